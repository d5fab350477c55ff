// What a muscle or spine window keeps of itself in a choreography file's window block and in a
// snapshot, and the window rebuilt from either.
//
// The figure is named by its depth-first index in the scene's figure tree, the segment by its
// place in the figure's walk and the action by its entry's index in the figure's script.

#include "action/ActionEditState.h"
#include "action/ui/MuscleWindow.h"
#include "action/ui/SpineWindow.h"
#include "app/DocumentWindowState.h"
#include "base/CLocale.h"
#include "base/TextFile.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "geometry/SegmentWalk.h"
#include "geometry/Segment.h"
#include "sculpt/EditState.h"

#include "platform/Window.h"

namespace {

// How many leading numbers of a block's index line name objects; the placement values come after
// them. It must agree with the order SaveMuscleWindowState prints.
constexpr int kBlockIndexes = 3;

// What a restore takes before the window is made.
struct Restored {
    // The figure whose script and segment walk the other two were looked up in; MakeWindow makes
    // it the edit state's top figure when that has none.
    Figure* figure = nullptr;
    Segment* segment = nullptr;
    ActionEntry* entry = nullptr;
    WindowPlacementValues placement;
    float frame = 1.0f;
    Vector3 cameraPosition;
};

// The edit state's top figure wins over the segment's own figure, because the saved segment and
// action indexes count within the figure returned here. Null when neither source has one.
Figure* TopFigureOf(const MuscleWindow& window) {
    if (window.editState != nullptr && window.editState->topFigure != nullptr)
        return window.editState->topFigure;
    return window.segment != nullptr ? window.segment->figure : nullptr;
}

// Shared last stage of both restores. It needs segment and entry set and the window registered
// with its view already taken. On false the caller must unregister the window.
bool MakeWindow(MuscleWindow& window, const Restored& restored) {
    restored.segment->dirty |= kDirtyDisplayStale;
    if (!LoadWindowModel(restored.segment))
        return false;
    // Written as "at least 1, else 1", so 0, -3 and a NaN all become 1, while 12.5 stays as it is.
    const WindowPlacementValues& p = restored.placement;
    // A damaged block gives no frame before the first.
    const float frame = restored.frame >= 1.0f ? restored.frame : 1.0f;
    if (!InitMuscleWindow(&window, restored.segment, restored.entry, frame, p.normalLeft,
                          p.normalTop, PlacementExtent(p.normalLeft, p.normalRight),
                          PlacementExtent(p.normalTop, p.normalBottom),
                          static_cast<int>(p.showCommand)))
        return false;
    // Safe to dereference only after InitMuscleWindow succeeded, which gives the window its edit
    // state. That state is shared with the segment's other model windows, so a top figure already
    // there is kept.
    if (window.editState->topFigure == nullptr)
        window.editState->topFigure = restored.figure;
    // Has to follow InitMuscleWindow, which creates the window this placement is applied to.
    ApplyWindowPlacement(window.window, p);
    CameraPosition = restored.cameraPosition;
    return true;
}

// Reads in the order SaveMuscleWindowState writes, with the kind line already consumed. The lines
// are all read before any index is looked up, so an index that no longer resolves still leaves the
// file past this block.
bool ReadBlock(std::FILE* file, MuscleWindow& window, Restored& restored) {
    char line[kTextLineSize];
    // The figure, the segment and the action entry.
    std::int16_t indexes[kBlockIndexes] = {};
    if (ReadTextLine(line, kTextLineSize, file) == nullptr ||
        !ScanIndexedPlacement(line, kBlockIndexes, indexes, &restored.placement))
        return false;
    const std::int16_t figureIndex = indexes[0];
    const std::int16_t segmentIndex = indexes[1];
    const std::int16_t entryIndex = indexes[2];
    std::int16_t view = 0;
    if (!ReadFrameViewLines(file, window, &restored.frame, &view, &restored.cameraPosition))
        return false;
    restored.figure = FigureAtIndex(GetChoreography()->Figures, figureIndex);
    if (restored.figure == nullptr)
        return false;
    restored.segment = SegmentAtIndex(restored.figure, segmentIndex);
    restored.entry = ActionEntryAtIndex(restored.figure->actionScript, entryIndex);
    // The tests run left to right: a view number above kViewBirdsEye fails before TakeRestoredView
    // gets to change the window.
    return restored.segment != nullptr && restored.entry != nullptr &&
           view <= kViewBirdsEye && TakeRestoredView(window, view);
}

// The recorded name was already cut to its file name part by CaptureState, so only the live name
// is cut here.
bool SameName(const String& file, const String& recorded) {
    return file.FileNamePart().Equals(recorded);
}

// Any kind other than kKindSpine gives a muscle window. The view is reset first so that the values
// read later land on a known state.
MuscleWindow* Register(std::uint16_t kind) {
    MuscleWindow* window = kind == kKindSpine ? RegisterSpineWindow() : RegisterMuscleWindow();
    if (window != nullptr)
        window->ResetView();
    return window;
}

// The window is registered before reading because ReadBlock stores view values straight into it;
// every later failure therefore has to unregister it.
MuscleWindow* RestoreFromFile(std::uint16_t kind, std::FILE* file) {
    MuscleWindow* window = Register(kind);
    if (window == nullptr)
        return nullptr;
    Restored restored;
    if (!ReadBlock(file, *window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    // Set before MakeWindow, so code that runs while the window is being made already sees the
    // restored frame.
    CurrentFrame = restored.frame;
    if (!MakeWindow(*window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}

// An index alone may point at a different object once the scene has changed, so each one must also
// match its recorded file name. These checks come before registration, so their early returns have
// nothing to undo.
MuscleWindow* RestoreFromRecord(std::uint16_t kind, const WindowStateRecord* record) {
    Restored restored;
    restored.figure = FigureAtIndex(GetChoreography()->Figures, record->figureIndex);
    if (restored.figure == nullptr || !SameName(restored.figure->fileName, record->figureFile))
        return nullptr;
    restored.segment = SegmentAtIndex(restored.figure, record->segmentIndex);
    if (restored.segment == nullptr || !SameName(restored.segment->fileName, record->segmentFile))
        return nullptr;
    restored.entry = ActionEntryAtIndex(restored.figure->actionScript, record->actionIndex);
    if (restored.entry == nullptr || !SameName(restored.entry->actionFile, record->actionFile))
        return nullptr;
    MuscleWindow* window = Register(kind);
    if (window == nullptr)
        return nullptr;
    restored.placement = record->placement;
    restored.frame = record->frame;
    CurrentFrame = record->frame;
    TakeViewValues(*record, *window, &restored.cameraPosition);
    // One failure path serves all three steps, and the view is settled before the window is made.
    if (record->viewNumber > kViewBirdsEye || !TakeRestoredView(*window, record->viewNumber) ||
        !MakeWindow(*window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}

} // namespace

// Without an action state or a segment nothing is written, not even the kind line, so no partial
// block reaches the file.
void SaveMuscleWindowState(MuscleWindow& window, std::FILE* file) {
    if (window.actionState == nullptr || window.segment == nullptr)
        return;
    Figure* figure = TopFigureOf(window);
    const WindowPlacementValues p = WindowPlacementOf(window.window);
    CLocalePrint(file, "%d", window.kind);
    WriteNewline(file);
    // Three indexes, then ten placement values: flags, show command, and the minimized, maximized
    // and normal coordinates. ReadBlock scans this same line.
    CLocalePrint(file, "%d %d %d %u %u %d %d %d %d %d %d %d %d",
                 FigureIndexOf(GetChoreography()->Figures, figure),
                 SegmentIndexInFigure(figure, window.segment),
                 ActionEntryIndexOf(figure != nullptr ? figure->actionScript : nullptr,
                                    window.actionState->actionEntry),
                 p.flags, p.showCommand, p.minimizedX, p.minimizedY, p.maximizedX, p.maximizedY,
                 p.normalLeft, p.normalTop, p.normalRight, p.normalBottom);
    WriteNewline(file);
    // The frame comes from the shared action state, so windows editing the same entry save the
    // same one.
    WriteFrameViewLines(file, window.actionState->currentFrame, window);
}

// The kind number on the first line is what tells a spine block from a muscle block; the layout is
// the same.
void SaveSpineWindowState(SpineWindow& window, std::FILE* file) {
    SaveMuscleWindowState(window, file);
}

void MuscleWindow::WriteState(std::FILE* file) {
    SaveMuscleWindowState(*this, file);
}

// Fills the record as far as the window's state reaches: view and kind first, then figure and
// segment, then action and frame. An early return leaves the remaining fields as the caller passed
// them.
void MuscleWindow::CaptureState(WindowStateRecord* record) {
    CaptureViewValues(*record, window, *this);
    record->kind = static_cast<std::int16_t>(kind);
    Figure* figure = TopFigureOf(*this);
    if (figure == nullptr || segment == nullptr)
        return;
    record->figureIndex =
        static_cast<std::int16_t>(FigureIndexOf(GetChoreography()->Figures, figure));
    record->figureFile = figure->fileName.FileNamePart();
    record->segmentIndex = SegmentIndexInFigure(figure, segment);
    record->segmentFile = segment->fileName.FileNamePart();
    if (actionState == nullptr)
        return;
    record->actionIndex = static_cast<std::int16_t>(
        ActionEntryIndexOf(figure->actionScript, actionState->actionEntry));
    if (actionState->actionEntry != nullptr)
        record->actionFile = actionState->actionEntry->actionFile.FileNamePart();
    record->frame = actionState->currentFrame;
}

MuscleWindow* RestoreMuscleWindow(std::FILE* file) {
    return RestoreFromFile(kKindMuscle, file);
}

MuscleWindow* RestoreMuscleWindowFromRecord(const WindowStateRecord* record) {
    return RestoreFromRecord(kKindMuscle, record);
}

SpineWindow* RestoreSpineWindow(std::FILE* file) {
    // The downcast holds because Register makes a spine window for kKindSpine; a null result stays
    // null.
    return static_cast<SpineWindow*>(RestoreFromFile(kKindSpine, file));
}

SpineWindow* RestoreSpineWindowFromRecord(const WindowStateRecord* record) {
    return static_cast<SpineWindow*>(RestoreFromRecord(kKindSpine, record));
}
