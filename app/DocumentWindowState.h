#pragma once
// What the document windows keep of themselves in a choreography file's window block and in
// a snapshot, in the parts every kind writes alike: the window's placement, and the view
// lines after the block's first two lines.
//
// A block's view lines are the view number and six view values, the view's angles with the
// camera position and the saved Bird's Eye angles, and the nine saved zooms, one a line.

#include "base/Vector3.h"
#include "base/ViewState.h"
#include "choreography/WindowState.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>

// The values of the system's placement record, read and applied.
WindowPlacementValues WindowPlacementOf(win::HWND window);
void ApplyWindowPlacement(win::HWND window, const WindowPlacementValues& values);
// The size of a stored rectangle's side, its last pixel included; kept within what a window
// can be, however the numbers were damaged.
int PlacementExtent(std::int32_t from, std::int32_t to);

// The view lines of a block, CameraPosition among them.
void WriteViewLines(std::FILE* file, const ViewState& view);
// Their last ten lines alone: the angles with the camera position and the Bird's Eye angles,
// and the nine saved zooms; the direction window writes its own view line before them.
void WriteAngleAndZoomLines(std::FILE* file, const ViewState& view);
bool ReadAngleAndZoomLines(std::FILE* file, ViewState& view, Vector3* camera);
// The same read back into the view (its number into *viewNumber, unchecked) and the camera
// position into *camera; false when a line is missing or short. The view may be changed
// part way then.
bool ReadViewLines(std::FILE* file, ViewState& view, std::int16_t* viewNumber, Vector3* camera);
// The view lines of the windows that keep a current frame (direction, skeletal, muscle and
// spine): the frame before the view number and the six view values, then the same ten lines;
// read back as above, the frame into *frame.
void WriteFrameViewLines(std::FILE* file, float frame, const ViewState& view);
bool ReadFrameViewLines(std::FILE* file, ViewState& view, float* frame, std::int16_t* viewNumber,
                        Vector3* camera);

// The restored view number and the matrices of the restored angles; zooms that a damaged
// block made unusable are held at the smallest. False for a view number no window has.
bool TakeRestoredView(ViewState& view, std::int16_t viewNumber);

// The window's placement and the view values of a snapshot record, CameraPosition among them.
void CaptureViewValues(WindowStateRecord& record, win::HWND window, const ViewState& view);
// The record's view values into the view (not its number), the camera position into *camera.
void TakeViewValues(const WindowStateRecord& record, ViewState& view, Vector3* camera);
