#pragma once
// The edit state of a segment open in model windows: selection, current point, the pending
// undo step, grid spacing, editing flags, and what the decal and colour tools keep.
//
// Every model window of the segment shares the one record, so a selection made in one view
// shows in all. The segment owns it and destroys it with itself; closing a window never does.

#include "action/Selection.h"
#include "base/String.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

struct ColorGroup;
struct ControlPoint;
struct Decal;
class Figure;
class Segment;
struct Spline;

// editFlags bits.
// The current span runs from the current point to its next point; clear: from its previous
// point to it.
inline constexpr std::uint32_t SPAN_AFTER = 0x01;
// Unselected points are hidden (the Hide button shows pressed).
inline constexpr std::uint32_t POINTS_HIDDEN = 0x02;
// The current point is in the selection only because it is current.
inline constexpr std::uint32_t CURRENT_AUTO_SELECTED = 0x04;
// The segment is shown flattened; editing is refused.
inline constexpr std::uint32_t FLATTEN_MODE = 0x08;
// The display copy holds flattened positions.
inline constexpr std::uint32_t DISPLAY_FLATTENED = 0x40;

// Undo kinds.
inline constexpr std::int16_t kUndoNothing = 0;
inline constexpr std::int16_t kUndoMove = 1;
inline constexpr std::int16_t kUndoStructure = 2;
inline constexpr std::int16_t kUndoAddedPoint = 3;
inline constexpr std::int16_t kUndoPivot = 4;

// What a move undo puts back into one point, found again by its id.
struct UndoPoint {
    std::int32_t id;
    std::uint16_t flags;
    Vector3 position;
    float bias[6]; // alpha, gamma and magnitude in, then out
};

// The six template pictures (views 0 to 5) are window records: the window layer says how
// they are made and released.
struct EditStateTemplates;
using MakeTemplateImages = EditStateTemplates* (*)();
using ReleaseTemplateImages = void (*)(EditStateTemplates* images);
// Null for both leaves new edit states without template pictures.
void SetTemplateImageHooks(MakeTemplateImages make, ReleaseTemplateImages release);

// Where the decal overlay shows in its window, and how.
struct DecalOverlayPlace {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    bool shown = false;
    // Drawn as a frame while the mouse kept moving, not as the picture.
    bool frame = false;
    // The window code's handle of the window that shows it.
    const void* window = nullptr;
};

struct SculptEditState {
    Vector3 savedPivot;
    // One per selection entry, in list order, while a scale or rotate drag or an extrusion
    // along a spline runs; null otherwise.
    Vector3* savedPositions = nullptr;
    std::size_t savedPositionCount = 0;
    SelectionList selection;
    ControlPoint* currentPoint = nullptr;
    ControlPoint* currentDisplayPoint = nullptr;
    std::int16_t undoKind = kUndoNothing;
    std::int16_t gridSpacing = 0;
    std::uint32_t editFlags = 0;
    // The base splines as they were before a structural edit.
    Spline* undoSplines = nullptr;
    // The points a move undo restores, and the point an add undo deletes.
    UndoPoint* undoPoints = nullptr;
    std::size_t undoPointCount = 0;
    std::int32_t undoAddedPointId = 0;
    bool awaitingAddedPoint = false;
    String reserved[3];
    // The group last chosen in the group list; empty: none.
    String currentGroupName;
    DecalOverlayPlace decalOverlay;
    EditStateTemplates* templateImages = nullptr;
    Decal* currentDecal = nullptr;
    ColorGroup* currentColorGroup = nullptr;
    // The top-level figure that holds the segment, set by the first window of the segment.
    Figure* topFigure = nullptr;

    // Grid spacing 20, every axis limit of SculptFlags allowed, the template pictures made.
    SculptEditState();
    // Releases the template pictures and frees the undo copies and the saved positions.
    ~SculptEditState();
    SculptEditState(const SculptEditState&) = delete;
    SculptEditState& operator=(const SculptEditState&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* record) noexcept;
};

// The segment's edit state, made when it has none: then the display copy's hooks and
// tangents are recomputed. In every case no undo step is pending and the display copy is
// the base splines again. Null, with the segment unchanged, when no record can be had.
SculptEditState* ShareEditState(Segment& segment, bool* made = nullptr);
// What the segment's destructor calls.
void DestroyEditState(SculptEditState* state);

// Spacings below 1 are refused, keeping the spacing there was; false then.
bool SetGridSpacing(SculptEditState& state, int spacing);
