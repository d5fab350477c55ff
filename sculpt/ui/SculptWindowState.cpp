// What a Sculpt window keeps of itself in a choreography file's window block and in a
// snapshot, and the window rebuilt from either.

#include "app/DocumentWindowState.h"
#include "base/CLocale.h"
#include "base/TextFile.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Window.h"

#include <cstdint>

namespace {

// The placement line holds two indexes and then these ten values: flags, show command, minimized
// and maximized x and y, and the four normal edges. A full line therefore converts 2 + 10 = 12
// numbers.
constexpr int kPlacementValues = 10;

// The figure and segment of a restored window, and what it takes of the stored view.
struct RestoredWindow {
    // Stays null until an index, and for a snapshot also the names, has led to a segment.
    // FinishRestore dereferences it without a check, so both callers test it first.
    Segment* segment = nullptr;
    WindowPlacementValues placement;
    // Taken over only when the window is made.
    Vector3 cameraPosition;
};

// A restored Sculpt view shows its grid.
bool TakeView(SculptWindow& window, std::int16_t view) {
    if (!TakeRestoredView(window, view))
        return false;
    window.SetGridView(true);
    return true;
}

// The rest of both restores: the model loaded when it is not, the window made at the stored
// placement.
bool FinishRestore(SculptWindow& window, const RestoredWindow& restored) {
    Segment* segment = restored.segment;
    segment->dirty |= kDirtyDisplayStale;
    // Null baseSplines counts as not loaded. A segment that already has splines is not read from
    // its file again, so edits made in another window of it survive the restore.
    if (segment->baseSplines == nullptr && !LoadSegment(segment))
        return false;
    const WindowPlacementValues& p = restored.placement;
    // The stored placement has edges while the window is made from a position and a size, hence
    // the two extents.
    if (!CreateSculptWindow(&window, segment, p.normalLeft, p.normalTop,
                            PlacementExtent(p.normalLeft, p.normalRight),
                            PlacementExtent(p.normalTop, p.normalBottom),
                            static_cast<int>(p.showCommand)))
        return false;
    // This needs the window handle, which exists once the creation has succeeded.
    ApplyWindowPlacement(window.window, p);
    // The camera position is shared state outside the window, so it is set last; a restore that
    // fails earlier leaves it as it was.
    CameraPosition = restored.cameraPosition;
    return true;
}

bool ReadLine(std::FILE* file, char* line) {
    return ReadTextLine(line, kTextLineSize, file) != nullptr;
}

// Takes the lines in the order WriteState puts them: the placement line, then the view lines. On
// false the window may already hold part of the stored view, and the caller has to unregister it.
bool ReadBlock(std::FILE* file, SculptWindow& window, RestoredWindow& restored) {
    char line[kTextLineSize];
    std::int16_t figureIndex = 0;
    std::int16_t segmentIndex = 0;
    WindowPlacementValues& p = restored.placement;
    std::int32_t flags = 0;
    std::int32_t showCommand = 0;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%hd %hd %d %d %d %d %d %d %d %d %d %d", &figureIndex, &segmentIndex,
                    &flags, &showCommand, &p.minimizedX, &p.minimizedY, &p.maximizedX,
                    &p.maximizedY, &p.normalLeft, &p.normalTop, &p.normalRight,
                    &p.normalBottom) != 2 + kPlacementValues)
        return false;
    // The scan's %d needs signed targets, so these two go through locals before they reach the
    // unsigned fields.
    p.flags = static_cast<std::uint32_t>(flags);
    p.showCommand = static_cast<std::uint32_t>(showCommand);
    Figure* figure = FigureAtIndex(GetChoreography()->Figures, figureIndex);
    // A figure index that leads nowhere gives a null segment too, so the one test below covers
    // both indexes.
    restored.segment = figure != nullptr ? SegmentAtIndex(figure, segmentIndex) : nullptr;
    if (restored.segment == nullptr)
        return false;
    std::int16_t view = 0;
    if (!ReadViewLines(file, window, &view, &restored.cameraPosition))
        return false;
    return TakeView(window, view);
}

} // namespace

// The order and number of values here are the format ReadBlock scans; a value added on one side
// must be added on the other, and kPlacementValues changed with it.
void SculptWindow::WriteState(std::FILE* file) {
    const WindowPlacementValues p = WindowPlacementOf(window);
    CLocalePrint(file, "%d", kKindSculpt);
    WriteNewline(file);
    CLocalePrint(file, "%d %d %u %u %d %d %d %d %d %d %d %d",
                 FigureIndexOf(GetChoreography()->Figures, segment->figure), SegmentIndex(segment),
                 p.flags, p.showCommand, p.minimizedX, p.minimizedY, p.maximizedX, p.maximizedY,
                 p.normalLeft, p.normalTop, p.normalRight, p.normalBottom);
    WriteNewline(file);
    WriteViewLines(file, *this);
}

void SculptWindow::CaptureState(WindowStateRecord* record) {
    CaptureViewValues(*record, window, *this);
    record->kind = static_cast<std::int16_t>(kKindSculpt);
    Figure* figure = segment->figure;
    record->figureIndex =
        static_cast<std::int16_t>(FigureIndexOf(GetChoreography()->Figures, figure));
    record->segmentIndex = SegmentIndex(segment);
    // The file names go along with the indexes because an index alone can come to mean another
    // segment once the scene changes. RestoreSculptWindowFromRecord compares them.
    record->figureFile = figure != nullptr ? figure->fileName.FileNamePart() : String();
    record->segmentFile = segment->fileName.FileNamePart();
}

SculptWindow* RestoreSculptWindow(std::FILE* file) {
    SculptWindow* window = RegisterSculptWindow();
    if (window == nullptr)
        return nullptr;
    RestoredWindow restored;
    // The window is registered before anything is read, since the view is stored straight into it.
    // A failure in either step must take it out of the registry again.
    if (!ReadBlock(file, *window, restored) || !FinishRestore(*window, restored)) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}

SculptWindow* RestoreSculptWindowFromRecord(const WindowStateRecord* record) {
    SculptWindow* window = RegisterSculptWindow();
    if (window == nullptr)
        return nullptr;
    RestoredWindow restored;
    restored.placement = record->placement;
    Figure* figure = FigureAtIndex(GetChoreography()->Figures, record->figureIndex);
    // If segment 2 was removed since the snapshot and the old segment 3 moved up, index 2 finds a
    // segment with another file name, and the restore fails instead of opening the wrong model.
    if (figure != nullptr && figure->fileName.FileNamePart().Equals(record->figureFile)) {
        Segment* segment = SegmentAtIndex(figure, record->segmentIndex);
        if (segment != nullptr && segment->fileName.FileNamePart().Equals(record->segmentFile))
            restored.segment = segment;
    }
    bool ready = restored.segment != nullptr;
    if (ready) {
        TakeViewValues(*record, *window, &restored.cameraPosition);
        // The view has to be in the window before FinishRestore makes its MDI child; a refused
        // view stops here, before a model is loaded.
        ready = TakeView(*window, record->viewNumber) && FinishRestore(*window, restored);
    }
    if (!ready) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}
