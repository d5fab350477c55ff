/*
 * Moves a window's view between three forms: the live ViewState, the text lines of a file and the
 * snapshot record. Each writer and its reader must keep the same field order, since the lines
 * carry no names. Reading or taking values only fills in the fields; TakeRestoredView must follow
 * to accept the view number, clamp the zooms and rebuild the matrices. The camera position is
 * saved from the global CameraPosition but comes back through the caller's pointer.
 */
#include "app/DocumentWindowState.h"

#include "base/CLocale.h"
#include "base/TextFile.h"
#include "base/ViewNavigation.h"

#include "platform/Window.h"

#include <algorithm>
#include <iterator>

namespace {

bool ReadLine(std::FILE* file, char* line) {
    return ReadTextLine(line, kTextLineSize, file) != nullptr;
}

} // namespace

WindowPlacementValues WindowPlacementOf(win::HWND window) {
    win::WINDOWPLACEMENT placement{};
    // The system requires the structure's size here before the call.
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

void ApplyWindowPlacement(win::HWND window, const WindowPlacementValues& values) {
    win::WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = values.flags;
    placement.showCmd = values.showCommand;
    placement.ptMinPosition = {values.minimizedX, values.minimizedY};
    placement.ptMaxPosition = {values.maximizedX, values.maximizedY};
    placement.rcNormalPosition = {values.normalLeft, values.normalTop, values.normalRight,
                                  values.normalBottom};
    // One call sets the rectangle and the show state together, so a window stored maximized comes
    // back maximized and still knows its normal rectangle.
    win::SetWindowPlacement(window, &placement);
}

// Sides 100 and 739 give 640; a reversed pair such as 10 and 5 gives -4, held at 0. The sum is
// done in 64 bits because the extreme 32-bit values would overflow an int; the result stops at
// 32767.
int PlacementExtent(std::int32_t from, std::int32_t to) {
    const std::int64_t extent = std::int64_t{to} - from + 1;
    return static_cast<int>(std::clamp<std::int64_t>(extent, 0, INT16_MAX));
}

void WriteViewLines(std::FILE* file, const ViewState& view) {
    // %g keeps six significant digits, so 123.45678 is stored as 123.457 and a view read back may
    // differ slightly from the one written.
    CLocalePrint(file, "%d %g %g %g %g %g %g", view.viewNumber, static_cast<double>(view.zoom),
                 static_cast<double>(view.panX), static_cast<double>(view.panY),
                 static_cast<double>(view.eyeDistance), static_cast<double>(view.verticalScale),
                 static_cast<double>(view.focalLength));
    WriteNewline(file);
    WriteAngleAndZoomLines(file, view);
}

void WriteAngleAndZoomLines(std::FILE* file, const ViewState& view) {
    const Vector3& a = view.angles;
    const Vector3& b = view.birdsEyeAngles;
    // The Bird's Eye angles go out as z, y, x, the reverse of the view's own angles.
    // ReadAngleAndZoomLines scans them in that same order, so the two must change together.
    CLocalePrint(file, "%g %g %g %g %g %g %g %g %g", static_cast<double>(a.x),
                 static_cast<double>(a.y), static_cast<double>(a.z),
                 static_cast<double>(CameraPosition.x), static_cast<double>(CameraPosition.y),
                 static_cast<double>(CameraPosition.z), static_cast<double>(b.z),
                 static_cast<double>(b.y), static_cast<double>(b.x));
    WriteNewline(file);
    for (const float saved : view.savedZoom) {
        CLocalePrint(file, "%g", static_cast<double>(saved));
        WriteNewline(file);
    }
}

bool ReadViewLines(std::FILE* file, ViewState& view, std::int16_t* viewNumber, Vector3* camera) {
    char line[kTextLineSize];
    // All seven values must convert. The number goes into a signed variable of the caller's, so
    // that a negative one can still be recognised by TakeRestoredView.
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%hd %f %f %f %f %f %f", viewNumber, &view.zoom, &view.panX, &view.panY,
                    &view.eyeDistance, &view.verticalScale, &view.focalLength) != 7)
        return false;
    return ReadAngleAndZoomLines(file, view, camera);
}

void WriteFrameViewLines(std::FILE* file, float frame, const ViewState& view) {
    CLocalePrint(file, "%g %d %g %g %g %g %g %g", static_cast<double>(frame), view.viewNumber,
                 static_cast<double>(view.zoom), static_cast<double>(view.panX),
                 static_cast<double>(view.panY), static_cast<double>(view.eyeDistance),
                 static_cast<double>(view.verticalScale), static_cast<double>(view.focalLength));
    WriteNewline(file);
    WriteAngleAndZoomLines(file, view);
}

// The caller must know which kind of block it reads. A plain view line fails here for want of an
// eighth value, but a frame line given to ReadViewLines can pass its count of seven with the
// values shifted by one place.
bool ReadFrameViewLines(std::FILE* file, ViewState& view, float* frame, std::int16_t* viewNumber,
                        Vector3* camera) {
    char line[kTextLineSize];
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%f %hd %f %f %f %f %f %f", frame, viewNumber, &view.zoom, &view.panX,
                    &view.panY, &view.eyeDistance, &view.verticalScale, &view.focalLength) != 8)
        return false;
    return ReadAngleAndZoomLines(file, view, camera);
}

bool ReadAngleAndZoomLines(std::FILE* file, ViewState& view, Vector3* camera) {
    char line[kTextLineSize];
    // Scanned into a local first, so the view's Bird's Eye angles change only when all nine
    // numbers were read; the view's angles and the camera are written directly.
    Vector3 birdsEye;
    if (!ReadLine(file, line) ||
        CLocaleScan(line, "%f %f %f %f %f %f %f %f %f", &view.angles.x, &view.angles.y,
                    &view.angles.z, &camera->x, &camera->y, &camera->z, &birdsEye.z, &birdsEye.y,
                    &birdsEye.x) != 9)
        return false;
    view.birdsEyeAngles = birdsEye;
    // Each zoom needs a line of its own; a failure here leaves the zooms already read in place.
    for (float& saved : view.savedZoom) {
        if (!ReadLine(file, line) || CLocaleScan(line, "%f", &saved) != 1)
            return false;
    }
    return true;
}

// Call it once the zooms and angles are in the view. A refused number leaves the view as it was;
// the test comes before the cast, which would turn -1 into 65535.
bool TakeRestoredView(ViewState& view, std::int16_t viewNumber) {
    if (viewNumber < 0 || viewNumber >= kViewCount)
        return false;
    view.viewNumber = static_cast<std::uint16_t>(viewNumber);
    view.zoom = ClampZoom(view.zoom);
    for (float& saved : view.savedZoom)
        saved = ClampZoom(saved);
    // The inverse of a rotation is its transpose, so the second matrix is made from the first and
    // must be rebuilt after it.
    MatrixFromEuler(view.viewMatrix, Origin, view.angles);
    TransposeRotation(view.viewMatrix, view.inverseViewMatrix);
    return true;
}

void CaptureViewValues(WindowStateRecord& record, win::HWND window, const ViewState& view) {
    record.placement = WindowPlacementOf(window);
    record.viewNumber = static_cast<std::int16_t>(view.viewNumber);
    record.zoom = view.zoom;
    record.panX = view.panX;
    record.panY = view.panY;
    record.eyeDistance = view.eyeDistance;
    record.verticalScale = view.verticalScale;
    record.focalLength = view.focalLength;
    record.angles = view.angles;
    record.birdsEyeAngles = view.birdsEyeAngles;
    record.cameraPosition = CameraPosition;
    // Copied whole here and back again in TakeViewValues, so the two arrays must have the same
    // length.
    std::copy(std::begin(view.savedZoom), std::end(view.savedZoom), record.savedZooms);
}

// Copies the values as they stand: zooms are not clamped and the matrices still belong to the old
// angles until TakeRestoredView is called with the record's view number.
void TakeViewValues(const WindowStateRecord& record, ViewState& view, Vector3* camera) {
    view.zoom = record.zoom;
    view.panX = record.panX;
    view.panY = record.panY;
    view.eyeDistance = record.eyeDistance;
    view.verticalScale = record.verticalScale;
    view.focalLength = record.focalLength;
    view.angles = record.angles;
    view.birdsEyeAngles = record.birdsEyeAngles;
    *camera = record.cameraPosition;
    std::copy(std::begin(record.savedZooms), std::end(record.savedZooms), view.savedZoom);
}
