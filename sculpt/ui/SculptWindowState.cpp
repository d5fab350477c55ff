// What a Sculpt window keeps of itself in a choreography file's window block and in a
// snapshot, and the window rebuilt from either.

#include "base/CLocale.h"
#include "base/Matrix4x3.h"
#include "base/TextFile.h"
#include "base/ViewNavigation.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Window.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kPlacementValues = 10;

WindowPlacementValues PlacementOf(win::HWND window) {
    win::WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    win::GetWindowPlacement(window, &placement);
    WindowPlacementValues values;
    values.flags = placement.flags;
    values.showCommand = placement.showCmd;
    values.minimizedX = placement.ptMinPosition.x;
    values.minimizedY = placement.ptMinPosition.y;
    values.maximizedX = placement.ptMaxPosition.x;
    values.maximizedY = placement.ptMaxPosition.y;
    values.normalLeft = placement.rcNormalPosition.left;
    values.normalTop = placement.rcNormalPosition.top;
    values.normalRight = placement.rcNormalPosition.right;
    values.normalBottom = placement.rcNormalPosition.bottom;
    return values;
}

void ApplyPlacement(win::HWND window, const WindowPlacementValues& values) {
    win::WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = values.flags;
    placement.showCmd = values.showCommand;
    placement.ptMinPosition = {values.minimizedX, values.minimizedY};
    placement.ptMaxPosition = {values.maximizedX, values.maximizedY};
    placement.rcNormalPosition = {values.normalLeft, values.normalTop, values.normalRight,
                                  values.normalBottom};
    win::SetWindowPlacement(window, &placement);
}

// The size of a stored rectangle's side, its last pixel included; kept within what a window
// can be, however the numbers were damaged.
int Extent(std::int32_t from, std::int32_t to) {
    const std::int64_t extent = std::int64_t{to} - from + 1;
    return static_cast<int>(std::clamp<std::int64_t>(extent, 0, INT16_MAX));
}

// The figure and segment of a restored window, and what it takes of the stored view.
struct RestoredWindow {
    Segment* segment = nullptr;
    WindowPlacementValues placement;
    // Taken over only when the window is made.
    Vector3 cameraPosition;
};

// The view numbers, zooms and matrices of a restored view; false for a view number no
// window has.
bool TakeView(SculptWindow& window, std::int16_t view) {
    if (view < 0 || view >= kViewCount)
        return false;
    window.viewNumber = static_cast<std::uint16_t>(view);
    window.zoom = ClampZoom(window.zoom);
    for (float& saved : window.savedZoom)
        saved = ClampZoom(saved);
    MatrixFromEuler(window.viewMatrix, Origin, window.angles);
    TransposeRotation(window.viewMatrix, window.inverseViewMatrix);
    window.SetGridView(true);
    return true;
}

// The rest of both restores: the model loaded when it is not, the window made at the stored
// placement.
bool FinishRestore(SculptWindow& window, const RestoredWindow& restored) {
    Segment* segment = restored.segment;
    segment->dirty |= kDirtyDisplayStale;
    if (segment->baseSplines == nullptr && !LoadSegment(segment))
        return false;
    const WindowPlacementValues& p = restored.placement;
    if (!CreateSculptWindow(&window, segment, p.normalLeft, p.normalTop,
                            Extent(p.normalLeft, p.normalRight),
                            Extent(p.normalTop, p.normalBottom), static_cast<int>(p.showCommand)))
        return false;
    ApplyPlacement(window.window, p);
    CameraPosition = restored.cameraPosition;
    return true;
}

bool ReadLine(std::FILE* file, char* line) {
    return ReadTextLine(line, kTextLineSize, file) != nullptr;
}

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
    p.flags = static_cast<std::uint32_t>(flags);
    p.showCommand = static_cast<std::uint32_t>(showCommand);
    Figure* figure = FigureAtIndex(GetChoreography()->Figures, figureIndex);
    restored.segment = figure != nullptr ? SegmentAtIndex(figure, segmentIndex) : nullptr;
    if (restored.segment == nullptr)
        return false;
    std::int16_t view = 0;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%hd %f %f %f %f %f %f", &view, &window.zoom, &window.panX, &window.panY,
                    &window.eyeDistance, &window.verticalScale, &window.focalLength) != 7)
        return false;
    Vector3 birdsEye;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%f %f %f %f %f %f %f %f %f", &window.angles.x, &window.angles.y,
                    &window.angles.z, &restored.cameraPosition.x, &restored.cameraPosition.y,
                    &restored.cameraPosition.z, &birdsEye.z, &birdsEye.y, &birdsEye.x) != 9)
        return false;
    window.birdsEyeAngles = birdsEye;
    for (float& saved : window.savedZoom) {
        if (!ReadLine(file, line) || CLocaleScan(line, "%f", &saved) != 1)
            return false;
    }
    return TakeView(window, view);
}

} // namespace

void SculptWindow::WriteState(std::FILE* file) {
    const WindowPlacementValues p = PlacementOf(window);
    CLocalePrint(file, "%d", kKindSculpt);
    WriteNewline(file);
    CLocalePrint(file, "%d %d %u %u %d %d %d %d %d %d %d %d",
                 FigureIndexOf(GetChoreography()->Figures, segment->figure), SegmentIndex(segment),
                 p.flags, p.showCommand, p.minimizedX, p.minimizedY, p.maximizedX, p.maximizedY,
                 p.normalLeft, p.normalTop, p.normalRight, p.normalBottom);
    WriteNewline(file);
    CLocalePrint(file, "%d %g %g %g %g %g %g", viewNumber, static_cast<double>(zoom),
                 static_cast<double>(panX), static_cast<double>(panY),
                 static_cast<double>(eyeDistance), static_cast<double>(verticalScale),
                 static_cast<double>(focalLength));
    WriteNewline(file);
    CLocalePrint(file, "%g %g %g %g %g %g %g %g %g", static_cast<double>(angles.x),
                 static_cast<double>(angles.y), static_cast<double>(angles.z),
                 static_cast<double>(CameraPosition.x), static_cast<double>(CameraPosition.y),
                 static_cast<double>(CameraPosition.z), static_cast<double>(birdsEyeAngles.z),
                 static_cast<double>(birdsEyeAngles.y), static_cast<double>(birdsEyeAngles.x));
    WriteNewline(file);
    for (const float saved : savedZoom) {
        CLocalePrint(file, "%g", static_cast<double>(saved));
        WriteNewline(file);
    }
}

void SculptWindow::CaptureState(WindowStateRecord* record) {
    record->placement = PlacementOf(window);
    record->kind = static_cast<std::int16_t>(kKindSculpt);
    record->viewNumber = static_cast<std::int16_t>(viewNumber);
    record->zoom = zoom;
    record->panX = panX;
    record->panY = panY;
    record->eyeDistance = eyeDistance;
    record->verticalScale = verticalScale;
    record->focalLength = focalLength;
    record->angles = angles;
    record->birdsEyeAngles = birdsEyeAngles;
    record->cameraPosition = CameraPosition;
    std::copy(std::begin(savedZoom), std::end(savedZoom), record->savedZooms);
    Figure* figure = segment->figure;
    record->figureIndex =
        static_cast<std::int16_t>(FigureIndexOf(GetChoreography()->Figures, figure));
    record->segmentIndex = SegmentIndex(segment);
    record->figureFile = figure != nullptr ? figure->fileName.FileNamePart() : String();
    record->segmentFile = segment->fileName.FileNamePart();
}

SculptWindow* RestoreSculptWindow(std::FILE* file) {
    SculptWindow* window = RegisterSculptWindow();
    if (window == nullptr)
        return nullptr;
    RestoredWindow restored;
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
    if (figure != nullptr && figure->fileName.FileNamePart().Equals(record->figureFile)) {
        Segment* segment = SegmentAtIndex(figure, record->segmentIndex);
        if (segment != nullptr && segment->fileName.FileNamePart().Equals(record->segmentFile))
            restored.segment = segment;
    }
    bool ready = restored.segment != nullptr;
    if (ready) {
        window->zoom = record->zoom;
        window->panX = record->panX;
        window->panY = record->panY;
        window->eyeDistance = record->eyeDistance;
        window->verticalScale = record->verticalScale;
        window->focalLength = record->focalLength;
        window->angles = record->angles;
        window->birdsEyeAngles = record->birdsEyeAngles;
        restored.cameraPosition = record->cameraPosition;
        std::copy(std::begin(record->savedZooms), std::end(record->savedZooms), window->savedZoom);
        ready = TakeView(*window, record->viewNumber) && FinishRestore(*window, restored);
    }
    if (!ready) {
        UnregisterWindow(window);
        return nullptr;
    }
    return window;
}
