/*
 * Records the open document windows as a snapshot and rebuilds windows from one. For a new
 * snapshot each window writes its own state into a fresh record; for a recall the windows in place
 * are closed and each record is handed to the restore function of its kind. Bit 0x1 of
 * RestoringWindows is set while windows are closed and made, and every way out clears it.
 */
#include "choreography/ui/Snapshots.h"

#include "action/ui/MuscleWindow.h"
#include "action/ui/SkeletalWindow.h"
#include "action/ui/SpineWindow.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "choreography/Choreography.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/ui/CharacterWindow.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Window.h"

#include <vector>

namespace {

bool IsSnapshotKind(std::uint16_t kind) {
    return kind >= kFirstWindowBlockKind && kind <= kLastWindowBlockKind;
}

// Collects the windows into a vector first, because closing or making windows changes the registry
// list that is being walked.
std::vector<Window*> OpenDocumentWindows() {
    std::vector<Window*> windows;
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (node->object != nullptr && IsDocumentKind(node->object->kind) &&
            win::IsWindow(node->object->window))
            windows.push_back(node->object);
    return windows;
}

// Compares the pointer with the registry's before reading through it, so it may be called with an
// object that has already been destroyed.
bool IsStillOpen(const Window* object) {
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (node->object == object)
            return win::IsWindow(object->window);
    return false;
}

// Null means either that the restore function made no window or that the kind has no case here.
DocumentView* WindowOfRecord(const WindowStateRecord* record) {
    switch (record->kind) {
    case kKindDirection:
        return RestoreDirectionWindowFromRecord(record);
    case kKindCharacter:
        return RestoreCharacterWindowFromRecord(record);
    case kKindSculpt:
        return RestoreSculptWindowFromRecord(record);
    case kKindSkeletal:
        return RestoreSkeletalWindowFromRecord(record);
    case kKindMuscle:
        return RestoreMuscleWindowFromRecord(record);
    case kKindSpine:
        return RestoreSpineWindowFromRecord(record);
    default:
        return nullptr;
    }
}

} // namespace

bool AddSnapshot(Snapshot** list, const String& name) {
    Snapshot* snapshot = AppendSnapshot(list, name);
    if (snapshot == nullptr)
        return false;
    for (Window* object : OpenDocumentWindows()) {
        if (!IsSnapshotKind(object->kind))
            continue;
        WindowStateRecord* record = AppendWindowRecord(snapshot);
        if (record == nullptr)
            return false;
        // The cast holds because OpenDocumentWindows returns only objects of document kinds.
        static_cast<DocumentView*>(object)->CaptureState(record);
    }
    return true;
}

void RestoreSnapshotWindows(const Snapshot* snapshot) {
    if (Window* active = ActiveWindowObject(); active != nullptr && IsDocumentKind(active->kind))
        static_cast<DocumentView*>(active)->HidePanels();
    RestoringWindows |= 0x1;
    const std::vector<Window*> open = OpenDocumentWindows();
    Window* kept = nullptr;
    // Each match replaces the former, so the last direction window in the list is the one kept.
    for (Window* object : open)
        if (object->kind == kKindDirection)
            kept = object;
    // Closing one window may take others with it, so each is looked up again before its OnClose.
    for (Window* object : open)
        if (object != kept && IsStillOpen(object))
            object->OnClose();
    bool made = false;
    win::HWND maximized = nullptr;
    for (const WindowStateRecord* r = snapshot->records; r != nullptr; r = r->next) {
        DocumentView* window = WindowOfRecord(r);
        if (window == nullptr) {
            // A record of a foreign kind is skipped once a window has been made. If it comes
            // before that, or if a record of kinds 3 to 8 fails, the recall ends with the message.
            if (made && (r->kind < kFirstWindowBlockKind || r->kind > kLastWindowBlockKind))
                continue;
            MessageBoxById(kProductCaption, kTroubleRecallingSnapshot, kBoxExclamation);
            RestoringWindows &= static_cast<std::uint8_t>(~0x1);
            return;
        }
        made = true;
        if ((window->sizeFlags & kSizeMaximized) != 0)
            maximized = window->window;
    }
    if (maximized != nullptr && win::IsWindow(maximized))
        win::ShowWindow(maximized, win::SW_SHOWMAXIMIZED);
    RestoringWindows &= static_cast<std::uint8_t>(~0x1);
    // Asked for again, as the window active at the start may be closed by now.
    if (Window* active = ActiveWindowObject(); active != nullptr && IsDocumentKind(active->kind))
        static_cast<DocumentView*>(active)->ShowPanels();
    // The scene ends with its last direction window: the one kept goes only when the
    // snapshot brought another.
    if (kept != nullptr && IsStillOpen(kept)) {
        // Needs a fresh list, since the earlier one lacks the windows just made. One other
        // direction window is enough, and the loop stops so that the kept window is closed only
        // once.
        for (Window* object : OpenDocumentWindows())
            if (object != kept && object->kind == kKindDirection) {
                kept->OnClose();
                break;
            }
    }
}

bool RecallSnapshot(int n) {
    const Snapshot* snapshot = NthSnapshot(SnapshotList, n);
    if (snapshot == nullptr)
        return false;
    RestoreSnapshotWindows(snapshot);
    MarkChoreographyChanged();
    return true;
}

// An open direction window takes the mark through SetModified; the global flag is set here only
// when there is none.
void MarkChoreographyChanged() {
    if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr)
        direction->SetModified(true);
    else
        ChoreographyChanged |= kChoreographyModified;
}
