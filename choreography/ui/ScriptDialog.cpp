/*
 * Edits the action script of one figure through a list and a set of fields, writing numbers and
 * flags straight into the script's entries. Commands reach ScriptCommand through
 * ActionListDlgProc, and most edits end in Refresh, which rebuilds the list and lets
 * SelectionChanged refill the fields where needed. All handlers share one module-wide state, so
 * the code serves one open dialog at a time. A skeletal window is never opened from inside the
 * dialog: EditEntry notes the entry and ends the dialog, and RunScriptDialog opens the window
 * after RunDialog has returned.
 */
#include "choreography/ui/ScriptDialog.h"

#include "action/ActionFile.h"
#include "action/ui/SkeletalWindow.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/WindowHelp.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/ui/FigureCombo.h"
#include "figure/Figure.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::uint16_t kFigureCombo = 13002;
constexpr std::uint16_t kTotalText = 13003;
constexpr std::uint16_t kEntryList = 13004;
constexpr std::uint16_t kEditButton = 13005;
constexpr std::uint16_t kOverlapBox = 13006;
constexpr std::uint16_t kStrideBox = 13013;
constexpr std::uint16_t kFileText = 13015;
constexpr std::uint16_t kStartBox = 13017;
constexpr std::uint16_t kEndBox = 13018;
constexpr std::uint16_t kFramesText = 13019;
constexpr std::uint16_t kWaitBox = 13020;
constexpr std::uint16_t kLengthBox = 13021;
constexpr std::uint16_t kHoldBox = 13022;
constexpr std::uint16_t kAddButton = 13025;
constexpr std::uint16_t kTweenButton = 13026;
constexpr std::uint16_t kOverloadButton = 13027;
constexpr std::uint16_t kDuplicateButton = 13028;
constexpr std::uint16_t kRemoveButton = 13029;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12000;
constexpr int kListTabStop = 108;

constexpr std::uint16_t kActionPromptStart = 273;
constexpr std::uint16_t kChangedPromptEnd = 271;
constexpr std::uint16_t kTroubleSavingAction = 153;
// The bit in an entry's flags that makes its removal ask about saving first.
constexpr std::uint16_t kSavedChange = 0x10;

// The numbers of an entry the fields show.
constexpr std::uint16_t kNumberBoxes[] = {kStartBox, kEndBox, kWaitBox, kLengthBox, kHoldBox};

struct ScriptDialogState {
    // Null before a figure is shown and again once the dialog ends; commands are ignored while it
    // is null.
    Figure* figure = nullptr;
    // The list line to select again after a refresh.
    int line = 0;
    // Points into the figure's script, and is null on a separator line or with no selection. It
    // must be set anew after entries are deleted.
    ActionEntry* selected = nullptr;
    // The entry the fields show; a refill only when another one is selected.
    ActionEntry* shown = nullptr;
    // False forces the next refill even when the selected entry equals the one in shown, as when
    // both are null on a fresh start.
    bool fieldsShown = false;
    // Filling a box tells of a change that the user did not make.
    bool filling = false;
};

ScriptDialogState state;

// Ids without a case of their own fall to the hold count, so callers pass only ids from
// kNumberBoxes.
std::int16_t* EntryField(ActionEntry* entry, std::uint16_t box) {
    switch (box) {
    case kStartBox:
        return &entry->start;
    case kEndBox:
        return &entry->end;
    case kWaitBox:
        return &entry->wait;
    case kLengthBox:
        return &entry->length;
    default:
        return &entry->hold;
    }
}

// The box's number, saturated to what a frame count can hold.
void ReadNumberBox(win::HWND dialog, std::uint16_t box, std::int16_t* field) {
    // Starts from the present number, so the field keeps it if the call leaves value untouched. A
    // typed 40000 is stored as 32767.
    std::int32_t value = *field;
    GetEditBoxValueLong(dialog, box, &value);
    *field = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, SHRT_MIN, SHRT_MAX));
}

void ShowNumber(win::HWND dialog, std::uint16_t id, std::int16_t value) {
    SetEditBoxValueShort(dialog, id, "%hd", value);
}

// Three spaces per row indent the name, so entries of row 2 start after six. The tab carries the
// span to the tab stop set when the dialog opens.
String ListLine(const ActionEntry* entry, int row) {
    String line = String::FromRepeatedChar(' ', 3 * row);
    line.Append(entry->actionFile.BaseName());
    line.Append("\t");
    line.Append(String::FromShort(static_cast<std::int16_t>(
        std::clamp(entry->Span(), static_cast<int>(SHRT_MIN), static_cast<int>(SHRT_MAX)))));
    return line;
}

void FillList(win::HWND dialog) {
    ListReset(dialog, kEntryList);
    int row = 0;
    for (const ActionEntry* first = state.figure->actionScript; first != nullptr;
         first = first->nextRow, ++row) {
        if (row > 0)
            ListAddString(dialog, kEntryList, String(kOverloadLine));
        for (const ActionEntry* e = first; e != nullptr; e = e->next)
            ListAddString(dialog, kEntryList, ListLine(e, row));
    }
}

// A tween joins two neighbours, so the entry needs a following one, and neither of the two may be
// a tween itself.
bool CanAddTween(const ActionEntry* entry) {
    return entry != nullptr && entry->next != nullptr && !entry->IsTween() &&
           !entry->next->IsTween();
}

// The length box is the one control that either argument enables. A tween passes true and false
// and so leaves only its length editable here; no entry passes false twice.
void EnableFields(win::HWND dialog, bool numbers, bool others) {
    for (const std::uint16_t box : kNumberBoxes)
        EnableControl(dialog, box, box == kLengthBox ? numbers || others : others);
    for (const std::uint16_t id : {kDuplicateButton, kFileText, kOverlapBox})
        EnableControl(dialog, id, others);
}

// Writing to an edit box sends a change notice at once. The filling flag spans all the writes, so
// NumberCommand does not store half-filled boxes into the entry or start a refresh in the middle.
void FillFields(win::HWND dialog, ActionEntry* entry) {
    state.filling = true;
    if (entry == nullptr) {
        for (const std::uint16_t box : kNumberBoxes)
            ShowNumber(dialog, box, 0);
        ShowNumber(dialog, kFramesText, 0);
        SetControlText(dialog, kFileText, "");
        EnableFields(dialog, false, false);
        EnableControl(dialog, kStrideBox, false);
        SetButtonCheck(dialog, kOverlapBox, 0);
        SetButtonCheck(dialog, kStrideBox, 0);
    } else {
        for (const std::uint16_t box : kNumberBoxes)
            ShowNumber(dialog, box, *EntryField(entry, box));
        ShowNumber(dialog, kFramesText, entry->actionFrames);
        SetWindowTextString(GetControl(dialog, kFileText), entry->actionFile);
        const bool plain = !entry->IsTween();
        EnableFields(dialog, true, plain);
        // The stride option is offered only for an entry that has a stride length to use.
        EnableControl(dialog, kStrideBox, plain && entry->strideLength != 0.0f);
        SetButtonCheck(dialog, kOverlapBox, (entry->flags & kActionOverlap) != 0 ? 1 : 0);
        SetButtonCheck(dialog, kStrideBox, (entry->flags & kActionUseStride) != 0 ? 1 : 0);
    }
    state.filling = false;
    state.shown = entry;
    state.fieldsShown = true;
}

void SelectionChanged(win::HWND dialog) {
    const int line = ListGetSelection(dialog, kEntryList);
    // With nothing selected the old line is kept, so a later Refresh can still try to select it.
    if (line >= 0)
        state.line = line;
    ActionEntry* entry = line >= 0 ? EntryAtListLine(state.figure->actionScript, line) : nullptr;
    state.selected = entry;
    EnableControl(dialog, kTweenButton, CanAddTween(entry));
    // The refill is skipped for the same entry because Refresh also runs on each change of the
    // wait, length and hold boxes; rewriting them then would disturb the text being typed.
    if (!state.fieldsShown || entry != state.shown)
        FillFields(dialog, entry);
}

// Rebuilds the list from the script and selects the remembered line again. SelectionChanged is
// called directly, so state.selected matches the new list before any other command uses it.
void Refresh(win::HWND dialog) {
    FillList(dialog);
    ShowNumber(dialog, kTotalText,
               static_cast<std::int16_t>(
                   std::min(ScriptLength(state.figure->actionScript), static_cast<int>(SHRT_MAX))));
    ListSetSelection(dialog, kEntryList, state.line);
    SelectionChanged(dialog);
}

// The remembered line belongs to the former figure, so it goes back to the first, and the fields
// are refilled whatever they showed.
void ShowFigure(win::HWND dialog, Figure* figure) {
    state.figure = figure;
    state.line = 0;
    state.fieldsShown = false;
    Refresh(dialog);
}

// Runs the Add Action dialog as if the script figure were the selected one.
ActionChoice ChooseAction(win::HWND dialog, String* chosen) {
    return RunAddActionDialog(dialog, state.figure, chosen);
}

void EndScriptDialog(win::HWND dialog);

// The entry whose skeletal window opens when the dialog has gone: a window made while the
// dialog still holds the program would come without its panels.
struct PendingEdit {
    Figure* figure = nullptr;
    ActionEntry* entry = nullptr;
};
PendingEdit pendingEdit;

// The skeletal window on the entry, in place of the dialog.
void EditEntry(win::HWND dialog, ActionEntry* entry) {
    // A tween has no skeletal window to open, so the request is dropped and the dialog stays.
    if (entry == nullptr || entry->IsTween())
        return;
    // Must come before EndScriptDialog, which clears state.figure.
    pendingEdit = PendingEdit{state.figure, entry};
    EndScriptDialog(dialog);
}

// A new action is made in the skeletal window at once.
bool MakeIfNew(win::HWND dialog, ActionEntry* entry, const String& chosen, ActionChoice how) {
    if (!IsNewAction(chosen, how))
        return false;
    PrepareNewAction(state.figure, entry);
    EditEntry(dialog, entry);
    return true;
}

void AddAction(win::HWND dialog) {
    String chosen;
    const ActionChoice how = ChooseAction(dialog, &chosen);
    if (how == ActionChoice::kNone)
        return;
    ActionEntry* entry = AddActionToScript(state.figure, state.selected, chosen, how);
    if (entry == nullptr || MakeIfNew(dialog, entry, chosen, how))
        return;
    ++state.line;
    Refresh(dialog);
}

void AddOverload(win::HWND dialog) {
    String chosen;
    const ActionChoice how = ChooseAction(dialog, &chosen);
    if (how == ActionChoice::kNone)
        return;
    ActionEntry* entry = AddOverloadRow(state.figure, chosen, how);
    if (entry == nullptr || MakeIfNew(dialog, entry, chosen, how))
        return;
    state.line += 2;
    Refresh(dialog);
}

// False when the user keeps the entry.
bool AskToSaveRemoved(ActionEntry* entry) {
    // Without the saved-change bit there is nothing to ask, and the removal goes ahead.
    if ((entry->flags & kSavedChange) == 0)
        return true;
    String text = ResString(kActionPromptStart);
    text.Append(entry->actionFile.BaseName());
    text.Append(ResString(kChangedPromptEnd));
    const std::int16_t answer = MessageBoxText(kProductCaption, text, kBoxYesNoCancel);
    if (answer == kAnswerCancel)
        return false;
    // Answering No passes through to true and the change is dropped with the entry. After Yes, a
    // failed write keeps the entry, so the change is not lost.
    if (answer == kAnswerYes &&
        !WriteAction(entry->actionFile.WithoutExtension(), state.figure->root, entry)) {
        MessageBoxById(kProductCaption, kTroubleSavingAction, kBoxInformation);
        return false;
    }
    return true;
}

void RemoveSelected(win::HWND dialog) {
    ActionEntry* entry = state.selected;
    if (entry == nullptr || !AskToSaveRemoved(entry))
        return;
    // Nothing of the figure may go on pointing at the entry.
    ForgetPlayingEntries(state.figure);
    // Unlinks the entry first; deleting it while still linked would leave the script pointing at
    // freed memory.
    RemoveEntry(&state.figure->actionScript, entry);
    delete entry;
    // Taking an entry out can leave a tween without a neighbour to join.
    RemoveStrayTweens(&state.figure->actionScript);
    // state.shown still holds the deleted entry's address, so comparing with it proves nothing and
    // the refill is forced. Refresh also replaces state.selected, which is stale until then.
    state.fieldsShown = false;
    Refresh(dialog);
}

void ToggleFlag(win::HWND dialog, std::uint16_t box, std::uint16_t flag) {
    if (state.selected == nullptr)
        return;
    // Flips the bit in the entry and then sets the check mark from it, so the box shows what the
    // entry holds.
    state.selected->flags ^= flag;
    SetButtonCheck(dialog, box, (state.selected->flags & flag) != 0 ? 1 : 0);
}

void NumberCommand(win::HWND dialog, const WinMessage& message, std::uint16_t box) {
    ActionEntry* entry = state.selected;
    if (entry == nullptr || state.filling)
        return;
    // Start and end are stored only when their box loses the focus, so half-typed frame numbers do
    // not reach the entry. The other three are stored on each change, and the list and total
    // follow at once.
    if (box == kStartBox || box == kEndBox) {
        if (message.IsKillFocus())
            ReadNumberBox(dialog, box, EntryField(entry, box));
        return;
    }
    if (message.IsEditChange()) {
        ReadNumberBox(dialog, box, EntryField(entry, box));
        Refresh(dialog);
    }
}

void EndScriptDialog(win::HWND dialog) {
    win::EndDialog(dialog, 1);
    // EndDialog only marks the dialog for closing, and messages may still arrive. The null figure
    // makes ActionListDlgProc ignore further commands.
    state.figure = nullptr;
}

win::LONG_PTR ScriptCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    const std::uint16_t id = win::LOWORD(static_cast<std::uintptr_t>(message.wParam));
    // The number boxes share one handler and are matched before the switch. Their notices count as
    // handled even when NumberCommand does nothing with them.
    for (const std::uint16_t box : kNumberBoxes) {
        if (id == box) {
            NumberCommand(dialog, message, box);
            return 1;
        }
    }
    switch (id) {
    case win::IDOK:
        EndScriptDialog(dialog);
        return 1;
    case kFigureCombo:
        if (message.IsSelChange()) {
            if (Figure* figure = ComboFigure(dialog, kFigureCombo))
                ShowFigure(dialog, figure);
        }
        return 1;
    case kEntryList:
        if (message.IsDoubleClick())
            EditEntry(dialog, state.selected);
        else if (message.IsSelChange())
            SelectionChanged(dialog);
        return 1;
    case kEditButton:
        EditEntry(dialog, state.selected);
        return 1;
    case kOverlapBox:
        ToggleFlag(dialog, kOverlapBox, kActionOverlap);
        return 1;
    case kStrideBox:
        ToggleFlag(dialog, kStrideBox, kActionUseStride);
        return 1;
    case kAddButton:
        AddAction(dialog);
        return 1;
    case kOverloadButton:
        AddOverload(dialog);
        return 1;
    case kTweenButton:
        // Checks the selection again rather than relying on the button's enabled state; when no
        // tween could be made the list stays as it is.
        if (CanAddTween(state.selected) && AddTween(state.figure, state.selected) != nullptr)
            Refresh(dialog);
        return 1;
    case kDuplicateButton:
        if (state.selected != nullptr && DuplicateEntry(state.selected) != nullptr)
            Refresh(dialog);
        return 1;
    case kRemoveButton:
        RemoveSelected(dialog);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

} // namespace

Figure* ScriptFigure() {
    return state.figure;
}

ActionEntry* EntryAtListLine(ActionEntry* script, int line) {
    int at = 0;
    for (ActionEntry* row = script; row != nullptr; row = row->nextRow) {
        if (row != script && at++ == line)
            return nullptr;
        for (ActionEntry* e = row; e != nullptr; e = e->next)
            if (at++ == line)
                return e;
    }
    return nullptr;
}

void RunScriptDialog(win::HWND owner) {
    // Cleared so that a request from an earlier run cannot open a window now.
    pendingEdit = PendingEdit{};
    RunDialog(owner, ActionListDlgProc, "DlgActionList");
    // Taken over and cleared before the window opens, so no pointer to the entry stays behind
    // here.
    const PendingEdit edit = pendingEdit;
    pendingEdit = PendingEdit{};
    if (edit.entry != nullptr)
        OpenSkeletalWindow(edit.figure, edit.entry);
}

win::LONG_PTR ActionListDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam) {
    const WinMessage packed{dialog, message, wParam, lParam};
    switch (message) {
    case win::WM_INITDIALOG: {
        // Undone in WM_DESTROY, which is reached however the dialog ends.
        DisableAllWindows();
        CenterDialog(dialog);
        // Reset before the combo is filled: a command sent during the filling then meets a null
        // figure and is ignored.
        state = ScriptDialogState{};
        Figure* figure = FillFigureComboForDialog(dialog, kFigureCombo);
        const int stops[] = {kListTabStop};
        ListSetTabStops(dialog, kEntryList, 1, stops);
        if (figure != nullptr)
            ShowFigure(dialog, figure);
        return 1;
    }
    case win::WM_COMMAND:
        // The handlers dereference the figure without a check of their own, so this test must stay
        // in front of them.
        if (state.figure == nullptr)
            return 0;
        return ScriptCommand(packed);
    case win::WM_CLOSE:
        EndScriptDialog(dialog);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
