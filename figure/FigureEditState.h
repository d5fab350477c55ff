#pragma once
// The edit state of a figure, shared by every character window that shows it: which segment
// is selected and where posing left its parent.
//
// The template pictures behind each view hold bitmaps of the window system, so the windows
// keep them; the state keeps only what the core reads and writes.

#include "base/EditStateMemory.h"
#include "base/Matrix4x3.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

class Segment;
struct IkHandle;

// The character windows' flag word. Its twelve low bits allow the tools to act along each
// axis: translate X, Y, Z (0x1, 0x2, 0x4), scale X, Y, Z (0x8, 0x10, 0x20), rotate latitude,
// roll, longitude (0x40, 0x80, 0x100) and the COG rotation's latitude, roll, longitude
// (0x200, 0x400, 0x800).
extern std::uint32_t CharacterFlags;
inline constexpr std::uint32_t kAllAxisLimits = 0xfff;

// FigureEditState::flags: the pose is stale; the skeletal windows' pose of the frame is
// current.
inline constexpr std::uint32_t kPoseStale = 0x1;
inline constexpr std::uint32_t kPoseValid = 0x2;

// What the skeletal window's undo puts back: nothing, the angles of an IK drag's chains, or a
// translation with the angles of the chains below it.
inline constexpr std::int16_t kUndoNone = 0;
inline constexpr std::int16_t kUndoIkDrag = 6;
inline constexpr std::int16_t kUndoTranslation = 7;

// The template pictures of the views 0 to 5 are window records: the window layer says how
// they are made and released. Null for both leaves new edit states without them.
struct FigureEditStateTemplates;
using MakeFigureTemplates = FigureEditStateTemplates* (*)();
using ReleaseFigureTemplates = void (*)(FigureEditStateTemplates* images);
void SetFigureTemplateHooks(MakeFigureTemplates make, ReleaseFigureTemplates release);

struct FigureEditState {
    // Nothing selected, the parent unscaled, and every axis limit of CharacterFlags set:
    // a window on a new figure starts with every axis free whatever another figure's
    // window had cleared.
    FigureEditState();
    // Releases the template pictures.
    ~FigureEditState();
    FigureEditState(const FigureEditState&) = delete;
    FigureEditState& operator=(const FigureEditState&) = delete;

    static void* operator new(std::size_t n) noexcept { return AllocFigureEditState(n); }
    static void operator delete(void* p) noexcept { FreeFigureEditState(p); }

    // The parent of the selected segment, null for the root; written by posing.
    Segment* parent = nullptr;
    Segment* selected = nullptr;
    // The parent's posed matrix, and that matrix turned back by the parent's base rotation:
    // the turn the parent made away from its rest orientation.
    Matrix4x3 parentMatrix;
    Matrix4x3 parentChangeMatrix;
    std::uint32_t flags = 0;
    // The scale accumulated down to the parent; posing writes the same value into both.
    Vector3 parentScale{1.0f, 1.0f, 1.0f};
    Vector3 parentScaleCopy{1.0f, 1.0f, 1.0f};
    // The posed position of the selected segment.
    Vector3 selectedPosition;
    // Null when the window layer installed no hooks or they could not be made.
    FigureEditStateTemplates* templateImages = nullptr;
    // The skeletal windows' undo: its kind, the handle of an IK drag, the segment of a
    // translation and the translation it had.
    std::int16_t undoKind = kUndoNone;
    IkHandle* undoHandle = nullptr;
    Segment* undoSegment = nullptr;
    Vector3 undoTranslation;
};
