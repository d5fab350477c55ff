/*
 * Works out where the camera, the lights and their targets stand at a frame, and turns that into a
 * view's matrices and the output frame drawn over it. SetupDirectionView gets its positions
 * through SetPositionAtFrame and builds the camera and light views with LookAt. LayoutCameraFrame
 * fits the frame into the window, and RescaleCameraFrame follows a later zoom; DrawSafeFrames
 * draws from the result. SetupDirectionView and the two frame functions all write the view's
 * focalLength, so for a camera view the one called last decides the perspective.
 */
#include "choreography/DirectionView.h"

#include "action/ChannelSet.h"
#include "base/Matrix4x3.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionAngles.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/WindowState.h"
#include "geometry/ViewCanvas.h"
#include "render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// Indices into the camera's channel set, except kLightFocal, which counts in a light's set. They
// must match the order of the channels in those sets.
constexpr int kCameraFocal = 1;
constexpr int kCameraRoll = 3;
constexpr int kCameraPan = 4;
constexpr int kCameraTilt = 5;
constexpr int kCameraStereo = 11;
constexpr int kLightFocal = 8;
constexpr float kFocalScale = 6.0f;
constexpr float kFrameBorder = 10.0f;
constexpr float kRenderAreaBorder = -3.0f;
// One 640th: a frame 640 pixels wide has scale 1 and, by the next constant, a perspective distance
// of 600.
constexpr float kFrameScalePerPixel = 0.0015625f;
constexpr float kPerspectivePerScale = 600.0f;
constexpr std::int16_t kToolModeRenderArea = 19;

float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

std::int16_t RoundShort(float value) {
    return static_cast<std::int16_t>(std::lround(value));
}

// Looking from the eye at the target: the view matrix that puts the target straight ahead at
// the eye's distance, and the angles and distance of the view.
Matrix4x3 LookAt(ViewState& view, const Vector3& eye, const Vector3& target) {
    // Points from the target back to the eye; its length is the distance and its direction gives
    // the angles.
    const Vector3 toEye{eye.x - target.x, eye.y - target.y, eye.z - target.z};
    const float d = Length(toEye);
    view.eyeDistance = d;
    DirectionToAngles(toEye, view.angles);
    Matrix4x3 look;
    MatrixFromEuler(look, Origin, view.angles);
    Vector3 t = target;
    TransformPoint(look, t);
    // The turned target is moved to (0, 0, d). If it lands at (10, 20, 30) with d 500, the
    // translation is (-10, -20, 470).
    look.m[9] = -t.x;
    look.m[10] = -t.y;
    look.m[11] = d - t.z;
    return look;
}

// The eye of a stereo render, moved sideways from the camera.
Vector3 StereoEye(const ChoreographyRecord& record, const Vector3& camera, const Vector3& target,
                  float frame) {
    // The right eye wins when both flags are set; with neither, the camera is returned unmoved.
    const bool right = (record.RenderFlags & kRenderRightEye) != 0;
    const bool left = (record.RenderFlags & kRenderLeftEye) != 0 && !right;
    if (!right && !left)
        return camera;
    // The cross product with the Y axis has no Y part, so the eye moves level and at right angles
    // to the line of sight.
    Vector3 side;
    CrossProduct(side, Vector3{0.0f, 1.0f, 0.0f},
                 Vector3{target.x - camera.x, target.y - camera.y, target.z - camera.z});
    side.Normalize();
    const float spacing = ChannelValueAt(record.Camera, kCameraStereo, frame);
    const float sign = left ? 1.0f : -1.0f;
    return {camera.x + sign * side.x * spacing, camera.y + sign * side.y * spacing,
            camera.z + sign * side.z * spacing};
}

} // namespace

bool SetPositionAtFrame(const ChannelSet* set, float frame, float length, const Vector3& offPath,
                        Vector3* position) {
    // The position is not written here, so callers that want a fallback fill it in beforehand.
    if (set == nullptr || set->type != kChannelSetPresent)
        return false;
    if (set->path == nullptr) {
        *position = offPath;
        return true;
    }
    Vector3 direction;
    PathPositionAtFrame(*position, direction, frame, length, set);
    return true;
}

Vector3 CameraPositionAtFrame(const ChoreographyRecord& record, float frame) {
    // Filled first, so that a camera without a present set also stands at CameraPosition.
    Vector3 position = CameraPosition;
    SetPositionAtFrame(record.Camera, frame, record.Length, CameraPosition, &position);
    return position;
}

Vector3 CameraTargetAtFrame(const ChoreographyRecord& record, float frame) {
    Vector3 target = ZeroVector;
    SetPositionAtFrame(record.CameraTarget, frame, record.Length, ZeroVector, &target);
    return target;
}

Vector3 LightPositionAtFrame(const LightRecord& light, float frame, float length) {
    // Tested before the channels: a model's light has its place from the model, whatever its sets
    // hold.
    if (IsModelLight(&light))
        return light.position;
    Vector3 position = kUnplacedLightPosition;
    SetPositionAtFrame(light.channels, frame, length, kUnplacedLightPosition, &position);
    return position;
}

bool LightTargetAtFrame(const LightRecord& light, float frame, float length, Vector3* target) {
    if (IsModelLight(&light)) {
        *target = light.target;
        return true;
    }
    *target = ZeroVector;
    return SetPositionAtFrame(light.targetChannels, frame, length, ZeroVector, target);
}

float OutputAspect() {
    // The negated comparison also turns away a PixelAspect that is not a number. A size of 640 x
    // 480 with a pixel aspect of 1 gives 1.333.
    if (RenderWidth <= 0 || RenderHeight <= 0 || !(PixelAspect > 0.0f))
        return 4.0f / 3.0f;
    return static_cast<float>(RenderWidth) / static_cast<float>(RenderHeight) * PixelAspect;
}

float CameraFocalValue(const ChoreographyRecord& record, float frame) {
    // A channel value of 50 gives 300; values so small that they come below 1, and negative ones,
    // give 1.
    return std::max(ChannelValueAt(record.Camera, kCameraFocal, frame) * kFocalScale, 1.0f);
}

void SetupDirectionView(ViewState& view, const ChoreographyRecord& record,
                        const LightRecord* selectedLight) {
    const float frame = CurrentFrame;
    // Views other than the camera's and a selected light's keep this 0, which means no
    // perspective.
    view.focalLength = 0.0f;
    Vector3 camera = CameraPositionAtFrame(record, frame);
    Vector3 target = CameraTargetAtFrame(record, frame);
    view.targetPoint = target;
    switch (view.viewNumber) {
    case kViewCamera: {
        // Moved before LookAt, so that the eye distance and the angles are those of the stereo
        // eye.
        camera = StereoEye(record, camera, target, frame);
        view.focalLength = CameraFocalValue(record, frame);
        Matrix4x3 pan;
        MatrixFromEuler(pan, Origin,
                        Vector3{ChannelValueAt(record.Camera, kCameraTilt, frame), 0.0f,
                                ChannelValueAt(record.Camera, kCameraPan, frame)});
        Matrix4x3 roll;
        MatrixFromEuler(roll, Origin,
                        Vector3{0.0f, ChannelValueAt(record.Camera, kCameraRoll, frame), 0.0f});
        const Matrix4x3 look = LookAt(view, camera, target);
        Matrix4x3 turned;
        // The roll and the pan with tilt are both made at Origin, so look brings in the
        // translation. The order of the two products matters, as turns do not commute.
        MultiplyAffine34(roll, pan, turned);
        MultiplyAffine34(turned, look, view.viewMatrix);
        TransposeRotation(view.viewMatrix, view.inverseViewMatrix);
        break;
    }
    case kViewLight: {
        // Starting values for a view without a selected light; the aim is the camera's target when
        // that follows a path, else the origin.
        Vector3 eye = kUnplacedLightPosition;
        Vector3 aim = record.CameraTarget != nullptr && record.CameraTarget->path != nullptr
                          ? target
                          : ZeroVector;
        if (selectedLight != nullptr) {
            eye = LightPositionAtFrame(*selectedLight, frame, record.Length);
            // A separate variable, because LightTargetAtFrame writes zero even when it returns
            // false, which would wipe out the fallback aim.
            Vector3 lightTarget;
            if (LightTargetAtFrame(*selectedLight, frame, record.Length, &lightTarget))
                aim = lightTarget;
            // A Focal Length of 0 would leave the light's view without perspective.
            view.focalLength = std::max(
                ChannelValueAt(selectedLight->channels, kLightFocal, frame) * kFocalScale, 1.0f);
        }
        view.viewMatrix = LookAt(view, eye, aim);
        TransposeRotation(view.viewMatrix, view.inverseViewMatrix);
        break;
    }
    default:
        view.SetViewRotation(view.viewNumber);
        break;
    }
    SetCurrentMatrix(view.viewMatrix);
}

void LayoutCameraFrame(ViewState& view, CameraFrameBox& frame, std::int16_t toolMode) {
    // The negative border lets the frame reach 3 pixels beyond the client area on each side that
    // limits it.
    const float border = toolMode == kToolModeRenderArea ? kRenderAreaBorder : kFrameBorder;
    const float right = view.clientWidth;
    const float bottom = view.clientHeight;
    // A window not sized yet, or too small for a frame, keeps the frame it has: a frame
    // without width would make the zoom 0.
    if (right <= 0.0f || bottom <= 0.0f || !(view.verticalScale > 0.0f))
        return;
    const float output = OutputAspect();
    // The window's aspect in the output's terms. When the output is at least as wide as this, the
    // window's width limits the frame, otherwise its height. A client area of 820 x 620 with a
    // vertical scale of 1 shows 1.32; an output of 4 / 3 is wider, so the frame becomes 800 x 600
    // and its scale 1.25.
    const float shown = right / bottom * view.verticalScale;
    float width = output >= shown ? right - 2.0f * border
                                  : (bottom - 2.0f * border) / view.verticalScale * output;
    // A width below 4 becomes 0 here and a negative one stays at or below 0; the next test drops
    // both before the frame is touched.
    width -= std::fmod(width, 4.0f);
    if (!(width > 0.0f))
        return;
    frame.width = width;
    frame.height = width / output * view.verticalScale;
    frame.left = view.centreX - width / 2.0f;
    frame.top = view.centreY - frame.height / 2.0f;
    frame.scale = width * kFrameScalePerPixel;
    // Other views get the frame too, but their zoom, perspective and pan are left alone.
    if (view.viewNumber != kViewCamera)
        return;
    view.zoom = frame.scale;
    view.focalLength = frame.scale * kPerspectivePerScale;
    if (toolMode != kToolModeRenderArea) {
        view.panX = 0.0f;
        view.panY = 0.0f;
    }
}

void RescaleCameraFrame(ViewState& view, CameraFrameBox& frame) {
    // The scale the frame was last fitted to, against the zoom now wanted. Distances from the
    // view's centre grow by z / s: with s 1, z 2 and the centre at 400, a left edge at 100 goes to
    // -200. A scale of 0 is a frame not laid out yet and cannot be divided by.
    const float s = frame.scale;
    const float z = view.zoom;
    if (s == 0.0f)
        return;
    frame.left = view.centreX + (frame.left - view.centreX) / s * z;
    frame.top = view.centreY + (frame.top - view.centreY) / s * z;
    frame.width *= z / s;
    frame.height *= z / s;
    frame.scale = z;
    view.focalLength = z * kPerspectivePerScale;
}

ScreenFrame CameraTemplateBox(const ViewState& view, const CameraFrameBox& frame) {
    ScreenFrame box;
    // The pan is in units before the zoom, so it is multiplied up to pixels; the vertical pan
    // counts upwards while the box's top counts downwards.
    box.left = RoundShort(frame.left + view.panX * view.zoom);
    box.top = RoundShort(frame.top - view.panY * view.zoom);
    // Cut to a whole number first, then to a group of 4: 803.9 gives 803 and then 800.
    box.width = static_cast<std::int16_t>(static_cast<std::int16_t>(frame.width) / 4 * 4);
    box.height = RoundShort(frame.height);
    return box;
}

void DrawSafeFrames(const ViewState& view, const CameraFrameBox& frame, ViewCanvas& canvas) {
    const ScreenFrame r = CameraTemplateBox(view, frame);
    const std::uint32_t pen = canvas.PenColor();
    canvas.SelectPenColor(kSafeFrameColour);
    canvas.OutlineRect(r.left, r.top, static_cast<std::int16_t>(r.left + r.width),
                       static_cast<std::int16_t>(r.top + r.height));
    // Takes the insets as shares of the frame's width and height. The corner is a share of the
    // width in both directions, which keeps it as round across as down. For a frame of 800 x 600
    // the TV-safe box is inset by 70 and 46 pixels with corners of 133.
    const auto inset = [&](float dx, float dy, float corner) {
        const std::int16_t x = RoundShort(dx * r.width);
        const std::int16_t y = RoundShort(dy * r.height);
        const std::int16_t c = RoundShort(corner * r.width);
        canvas.RoundRect(static_cast<std::int16_t>(r.left + x),
                         static_cast<std::int16_t>(r.top + y),
                         static_cast<std::int16_t>(r.left + r.width - x),
                         static_cast<std::int16_t>(r.top + r.height - y), c, c);
    };
    if ((ViewDisplayFlags & kShowTvSafe) != 0)
        inset(0.088f, 0.076f, 0.166f);
    if ((ViewDisplayFlags & kShowTitleSafe) != 0)
        inset(0.136f, 0.123f, 0.145f);
    canvas.SelectPenColor(pen);
}
