/*
 * Handles the messages of the snapshot dialog and the common part of every preferences dialog run
 * through RunPreferencesMessage. Both disable all windows at WM_INITDIALOG and enable them again
 * at WM_DESTROY, so each way of ending a dialog passes through the same restoring step. The
 * snapshot dialog works directly on the global SnapshotList and finds a snapshot by its row, so
 * the list box is refilled whenever that list changes.
 */
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DocumentView.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/StringRequest.h"
#include "app/WindowHelp.h"
#include "base/CLocale.h"
#include "choreography/WindowState.h"
#include "choreography/ui/Snapshots.h"

#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

// The snapshot dialog: the render settings dialogs are the renderer's (render/ui).

namespace {

constexpr std::uint16_t kSnapshotList = 14110;
constexpr std::uint16_t kAddButton = 14111;
constexpr std::uint16_t kRemoveButton = 14112;
constexpr std::uint16_t kRecallButton = 14113;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kSnapshotHelp = 12023;
// Snapshots past these have no key.
constexpr int kKeyedSnapshots = 9;

// Row n must stand for the nth node of SnapshotList, because SelectedSnapshot counts nodes by row.
// The first row reads "name, tab, Ctrl+1" and the ninth ends in Ctrl+9; from the tenth on the name
// stands alone. The selection goes back to the first row after each refill.
void FillSnapshotList(win::HWND dialog) {
    ListReset(dialog, kSnapshotList);
    int n = 0;
    for (const Snapshot* s = SnapshotList; s != nullptr; s = s->next, ++n) {
        // CStr can be null, which %s must not be given.
        const char* name = s->name.CStr() != nullptr ? s->name.CStr() : "";
        ListAddString(dialog, kSnapshotList,
                      n < kKeyedSnapshots ? CLocaleString("%s\tCtrl+%d", name, n + 1)
                                          : String(name));
    }
    ListSetSelection(dialog, kSnapshotList, 0);
}

Snapshot* SelectedSnapshot(win::HWND dialog) {
    return NthSnapshot(SnapshotList, ListGetSelection(dialog, kSnapshotList));
}

void AddNamedSnapshot(win::HWND dialog) {
    // The dialog takes no input while the name is asked for. It is enabled again before the answer
    // is tested, so that a cancelled request does not leave it dead.
    win::EnableWindow(dialog, win::FALSE);
    String name;
    const bool named = RequestString(kSnapshotNamePrompt, &name) != 0;
    win::EnableWindow(dialog, win::TRUE);
    if (!named)
        return;
    if (!AddSnapshot(&SnapshotList, name))
        MessageBoxById(kProductCaption, kTroubleAddingSnapshot, kBoxExclamation);
    FillSnapshotList(dialog);
    MarkChoreographyChanged();
}

// The dialog ends first: the windows it was opened from may go with the recall.
void RecallSelected(win::HWND dialog) {
    // Read before the dialog ends, since the selection lives in its list box.
    const Snapshot* snapshot = SelectedSnapshot(dialog);
    win::EndDialog(dialog, 1);
    if (snapshot == nullptr)
        return;
    RestoreSnapshotWindows(snapshot);
    MarkChoreographyChanged();
}

} // namespace

win::LONG_PTR DocumentView::SnapshotDialog(WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG: {
        DisableAllWindows();
        CenterDialog(dialog);
        // The tab in a row's text lines up the key names at this stop.
        const int stops[] = {80};
        ListSetTabStops(dialog, kSnapshotList, 1, stops);
        FillSnapshotList(dialog);
        return 1;
    }
    case win::WM_COMMAND:
        switch (win::LOWORD(static_cast<std::uintptr_t>(message->wParam))) {
        case kSnapshotList:
            // Other list box notifications arrive under the same id and are answered without
            // action.
            if (message->IsDoubleClick())
                RecallSelected(dialog);
            return 1;
        case kAddButton:
            AddNamedSnapshot(dialog);
            return 1;
        case kRemoveButton:
            if (Snapshot* snapshot = SelectedSnapshot(dialog); snapshot != nullptr) {
                RemoveSnapshot(&SnapshotList, snapshot);
                // Refilling also renumbers the keys: with the second snapshot gone, the former
                // third shows Ctrl+2.
                FillSnapshotList(dialog);
                MarkChoreographyChanged();
            }
            return 1;
        case kRecallButton:
            RecallSelected(dialog);
            return 1;
        case win::IDOK:
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return 1;
        case kHelpButton:
            ShowDialogHelp(kSnapshotHelp);
            return 1;
        default:
            return 0;
        }
    case win::WM_CLOSE:
        win::EndDialog(dialog, 0);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

void DocumentView::TakePreferences(win::HWND dialog, const PreferencesSteps& steps) {
    // The values are read while the controls still exist. EndDialog only hides the dialog and
    // marks it to end, so the redraw runs before WM_DESTROY enables the windows.
    steps.take(dialog);
    win::EndDialog(dialog, 1);
    if (steps.redraw)
        steps.redraw();
    else
        RefreshSiblingViews(0);
}

win::LONG_PTR DocumentView::RunPreferencesMessage(WinMessage* message,
                                                  const PreferencesSteps& steps) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG:
        DisableAllWindows();
        CenterDialog(dialog);
        steps.show(dialog);
        return 1;
    case win::WM_COMMAND: {
        const std::uint16_t command = win::LOWORD(static_cast<std::uintptr_t>(message->wParam));
        // An if chain, because makeDefaultButton is known only at run time and cannot be a case
        // label.
        if (command == win::IDOK) {
            TakePreferences(dialog, steps);
        } else if (command == win::IDCANCEL) {
            win::EndDialog(dialog, 0);
        } else if (command == steps.makeDefaultButton) {
            steps.makeDefault(dialog);
        } else if (command == kHelpButton) {
            ShowDialogHelp(steps.helpContext);
        } else {
            return 0;
        }
        return 1;
    }
    case win::WM_CLOSE:
        TakePreferences(dialog, steps);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
