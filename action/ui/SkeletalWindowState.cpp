// What a skeletal window keeps of itself in a choreography file's window block and in a
// snapshot, and the window rebuilt from either.
//
// The figure is named by its depth-first index in the scene's figure tree and the action by
// its entry's index in the figure's script, counted row by row.

#include "action/ActionEditState.h"
#include "action/ui/SkeletalWindow.h"
#include "app/DocumentWindowState.h"
#include "base/CLocale.h"
#include "base/TextFile.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"

#include "platform/Window.h"

namespace {

// The count must match the leading numbers of the placement line that WriteState prints: first the
// figure's index, then the action entry's.
constexpr int kBlockIndexes = 2;

// What a restore takes before the window is made.
struct Restored {
    // The figure and the entry are borrowed from the scene. Both are non-null by the time
    // MakeWindow runs, since both restore paths give up earlier without them.
    Figure* figure = nullptr;
    ActionEntry* entry = nullptr;
    WindowPlacementValues placement;
    float frame = 1.0f;
    Vector3 cameraPosition;
};

// Expects a registered window whose view values are already in place. On false it leaves the
// window registered, and the caller has to unregister it. A recorded frame of 0.25 opens the
// window at 1, while 7.5 stays 7.5.
bool MakeWindow(SkeletalWindow& window, const Restored& restored) {
    const WindowPlacementValues& p = restored.placement;
    // A damaged block gives no frame before the first.
    const float frame = restored.frame >= 1.0f ? restored.frame : 1.0f;
    if (!InitSkeletalWindow(&window, restored.figure, p.normalLeft, p.normalTop,
                            PlacementExtent(p.normalLeft, p.normalRight),
                            PlacementExtent(p.normalTop, p.normalBottom),
                            static_cast<int>(p.showCommand), restored.entry, frame))
        return false;
    // The init call took just the normal rectangle and the show command. This hands over the whole
    // placement, including the flags and the minimized and maximized positions, and needs the
    // window to exist.
    ApplyWindowPlacement(window.window, p);
    // Set last, so a window that could not be made leaves the shared camera position as it was.
    CameraPosition = restored.cameraPosition;
    return true;
}

// Reads what WriteState wrote after the kind line, so the file must already stand past that line.
// On false, the window and the restored values may be partly filled, and the caller discards them.
bool ReadBlock(std::FILE* file, SkeletalWindow& window, Restored& restored) {
    char line[kTextLineSize];
    // The figure and the action entry.
    std::int16_t indexes[kBlockIndexes] = {};
    if (ReadTextLine(line, kTextLineSize, file) == nullptr ||
        !ScanIndexedPlacement(line, kBlockIndexes, indexes, &restored.placement))
        return false;
    const std::int16_t figureIndex = indexes[0];
    const std::int16_t entryIndex = indexes[1];
    std::int16_t view = 0;
    // These lines are read before the indexes are looked up, so an index that finds no figure
    // still leaves the file past them.
    if (!ReadFrameViewLines(file, window, &restored.frame, &view, &restored.cameraPosition))
        return false;
    restored.figure = FigureAtIndex(GetChoreography()->Figures, figureIndex);
    if (restored.figure == nullptr)
        return false;
    restored.entry = ActionEntryAtIndex(restored.figure->actionScript, entryIndex);
    // The order matters: the figure is prepared only once its entry is found and the view is
    // accepted.
    return restored.entry != nullptr && TakeRestoredView(window, view) &&
           PrepareRestoredFigure(window, restored.figure);
}

// The figure's or the action's file-name part is the record's.
bool SameName(const String& file, const String& recorded) {
    return file.FileNamePart().Equals(recorded);
}

} // namespace

// A window without an action state writes nothing at all, not even its kind line, so no half block
// ends up in the file.
void SkeletalWindow::WriteState(std::FILE* file) {
    if (actionState == nullptr)
        return;
    const WindowPlacementValues p = WindowPlacementOf(window);
    const ChoreographyRecord* scene = GetChoreography();
    CLocalePrint(file, "%d", kKindSkeletal);
    WriteNewline(file);
    // Twelve numbers on one line, in the order the restore scans them: the two indexes, then the
    // placement. Figure 2 with entry 5, flags 0 and show command 1 starts the line with "2 5 0 1".
    CLocalePrint(file, "%d %d %u %u %d %d %d %d %d %d %d %d", FigureIndexOf(scene->Figures, figure),
                 ActionEntryIndexOf(figure->actionScript, actionState->actionEntry), p.flags,
                 p.showCommand, p.minimizedX, p.minimizedY, p.maximizedX, p.maximizedY,
                 p.normalLeft, p.normalTop, p.normalRight, p.normalBottom);
    WriteNewline(file);
    WriteFrameViewLines(file, actionState->currentFrame, *this);
}

void SkeletalWindow::CaptureState(WindowStateRecord* record) {
    CaptureViewValues(*record, window, *this);
    record->kind = static_cast<std::int16_t>(kKindSkeletal);
    record->figureIndex =
        static_cast<std::int16_t>(FigureIndexOf(GetChoreography()->Figures, figure));
    record->figureFile = figure->fileName.FileNamePart();
    // Without an action state the record keeps its view, kind and figure, but its action index,
    // action file and frame stay as the caller passed them.
    if (actionState == nullptr)
        return;
    record->actionIndex = static_cast<std::int16_t>(
        ActionEntryIndexOf(figure->actionScript, actionState->actionEntry));
    if (actionState->actionEntry != nullptr)
        record->actionFile = actionState->actionEntry->actionFile.FileNamePart();
    record->frame = actionState->currentFrame;
}

// The window is registered before the block is read because the view values are read straight into
// it. Each failure after that must unregister it again.
SkeletalWindow* RestoreSkeletalWindow(std::FILE* file) {
    SkeletalWindow* window = RegisterSkeletalWindow();
    if (window == nullptr)
        return nullptr;
    window->ResetView();
    Restored restored;
    if (!ReadBlock(file, *window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    // What the file held is what the scene saved.
    restored.figure->changeBits &= static_cast<std::uint8_t>(~kFigureFileChanged);
    CurrentFrame = restored.frame;
    if (!MakeWindow(*window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}

// The indexes alone are not enough: if figures were added or removed since the snapshot, index 3
// may now be another figure. The recorded file names must match too. All this is checked before a
// window is registered, so a stale record needs no cleanup.
SkeletalWindow* RestoreSkeletalWindowFromRecord(const WindowStateRecord* record) {
    Figure* figure = FigureAtIndex(GetChoreography()->Figures, record->figureIndex);
    if (figure == nullptr || !SameName(figure->fileName, record->figureFile))
        return nullptr;
    ActionEntry* entry = ActionEntryAtIndex(figure->actionScript, record->actionIndex);
    if (entry == nullptr || !SameName(entry->actionFile, record->actionFile))
        return nullptr;
    SkeletalWindow* window = RegisterSkeletalWindow();
    if (window == nullptr)
        return nullptr;
    window->ResetView();
    Restored restored;
    restored.figure = figure;
    restored.entry = entry;
    restored.placement = record->placement;
    restored.frame = record->frame;
    CurrentFrame = record->frame;
    TakeViewValues(*record, *window, &restored.cameraPosition);
    // The three steps run in this order and stop at the first failure, so one cleanup serves them
    // all. Unlike the restore from a file, this path does not itself clear the figure's
    // file-changed bit.
    if (!TakeRestoredView(*window, record->viewNumber) || !PrepareRestoredFigure(*window, figure) ||
        !MakeWindow(*window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}
