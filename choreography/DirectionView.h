#pragma once
// A direction view's viewpoint at the current frame, the output frame a camera view shows,
// and the safe frames inside it.
//
// View 7 looks through the camera at its target, view 8 through the selected light; the
// others take their standard angles, or the Bird's Eye angles for view 6.

#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstdint>

class ViewCanvas;
struct ChannelSet;
struct ChoreographyRecord;
struct LightRecord;

inline constexpr std::uint32_t kSafeFrameColour = 0xFF00FF;
// Lights on no path stand here.
inline constexpr Vector3 kUnplacedLightPosition{0.0f, 0.0f, -2000.0f};

// Where the item of the set stands at the frame: on its path when it follows one, else the
// position given. False when the set is not present.
bool SetPositionAtFrame(const ChannelSet* set, float frame, float length, const Vector3& offPath,
                        Vector3* position);
// The camera: on its path, else CameraPosition. Its target: on its path, else the origin.
Vector3 CameraPositionAtFrame(const ChoreographyRecord& record, float frame);
Vector3 CameraTargetAtFrame(const ChoreographyRecord& record, float frame);
// A light: a light model's light where its model put it, else on its path, or at
// (0, 0, -2000) on none. Its target: the model's, the light target's path position, or
// false when it has no target set.
Vector3 LightPositionAtFrame(const LightRecord& light, float frame, float length);
bool LightTargetAtFrame(const LightRecord& light, float frame, float length, Vector3* target);
// The output's width over its height on screen: RenderWidth / RenderHeight x PixelAspect, or
// 4 / 3 while the render settings hold no size yet.
float OutputAspect();
// The camera's focal value: Focal Length x 6, at least 1.
float CameraFocalValue(const ChoreographyRecord& record, float frame);

// The viewpoint at CurrentFrame: the view's perspective distance, target point, angles (views
// 7 and 8) and matrices, the light view through the light given (none: the light view looks
// from the unplaced light's place).
void SetupDirectionView(ViewState& view, const ChoreographyRecord& record,
                        const LightRecord* selectedLight);

// The output frame centred in the client area with a border of 10 pixels (-3 while the tool
// mode is the render area), its width a whole multiple of 4; a camera view's zoom and
// perspective distance follow the frame's scale, and its pan is reset unless the tool mode is
// the render area. A client area without room for a frame keeps the frame (and zoom) it has.
void LayoutCameraFrame(ViewState& view, CameraFrameBox& frame, std::int16_t toolMode);
// Keeps the frame attached to the scene after the zoom changed from the frame's scale.
void RescaleCameraFrame(ViewState& view, CameraFrameBox& frame);

// The frame of a camera view on screen as its template picture covers it: left, top, width
// (whole groups of 4) and height.
struct ScreenFrame {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};
ScreenFrame CameraTemplateBox(const ViewState& view, const CameraFrameBox& frame);
// The frame's outline in magenta, with the TV-safe and title-safe frames that ViewDisplayFlags
// ask for; the canvas's pen comes back afterwards.
void DrawSafeFrames(const ViewState& view, const CameraFrameBox& frame, ViewCanvas& canvas);
