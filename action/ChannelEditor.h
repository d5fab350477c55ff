#pragma once
// The channel editor without its window: a curve editor of one channel set at a time.
//
// Every channel of the set is a curve of value over frames. The state below is what one
// editor holds; the functions are its rules: where the graph lies in the window, how keys
// map to pixels, picking, moving, scaling, bias edits, the paste buffer, the selection
// commands, choosing type, item and channel, and drawing. The window feeds them its client
// size, mouse, keys and canvas. Keys are edited in place; the editor keeps no copy of them.

#include "action/ChannelUndo.h"
#include "action/Selection.h"

#include <cstdint>
#include <vector>

struct ActionEditState;
struct Channel;
struct ChannelSet;
struct ChannelTypeDescriptor;
struct ControlPoint;

// ChannelFlags bits of the editors themselves; the settings' bits are in ChannelSettings.h.
// The current key is highlighted.
inline constexpr std::uint16_t kChannelHighlight = 0x1;
// Bias edits go to the in side of the keys, else to the out side.
inline constexpr std::uint16_t kChannelBiasIn = 0x2;
// Keys may move along the frame axis, along the value axis.
inline constexpr std::uint16_t kChannelMoveFrames = 0x4;
inline constexpr std::uint16_t kChannelMoveValues = 0x8;

// Where the graph lies in the client area, its right and bottom edges included, and the
// pixel of frame 1, value 0 before the view's offsets.
struct ChannelGraph {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::int16_t originX = 0;
    std::int16_t originY = 0;
};

struct ChannelEditorState {
    ChannelEditorState() = default;
    ChannelEditorState(const ChannelEditorState&) = delete;
    ChannelEditorState& operator=(const ChannelEditorState&) = delete;

    // The selected keys; only keys of editable channels are selected.
    SelectionList selection;
    // The set shown; null while there is none (its item has no set, or it was freed).
    ChannelSet* set = nullptr;
    // The key last picked or added; null when none.
    ControlPoint* currentKey = nullptr;
    // With rows, the owner's set types; without, the channel names of the one set.
    const ChannelTypeDescriptor* rows = nullptr;
    const char* const* channelNames = nullptr;
    std::uint16_t rowCount = 0;
    std::int16_t typeIndex = 0;
    std::int16_t itemIndex = 0;
    // The items of the current type that have a set, in the owner's walk order.
    struct Item {
        void* item;
        // Its set when the list was made: a freed set takes its item off the list.
        ChannelSet* set;
    };
    std::vector<Item> items;
    // The window kind of the owner and its action edit state, or null for an owner
    // without one.
    std::uint16_t ownerKind = 0;
    ActionEditState* ownerState = nullptr;
    UndoList undo;

    std::int16_t clientWidth = 0;
    std::int16_t clientHeight = 0;
    ChannelGraph graph;
    // The view: offsets in frames and values, pixels per frame, and the factor that makes
    // pixels per value out of pixels per frame.
    float offsetX = 0.0f;
    float offsetY = 5.0f;
    float scale = 31.0f;
    float factor = 1.0f / 31.0f;
};

// ---- layout and mapping --------------------------------------------------------------

// The graph within a client area of the size: room for the rulers, the Type and Item boxes
// when there are rows, the attribute column at the right and the tool bar at the bottom.
void LayoutChannelGraph(ChannelEditorState& editor, std::int16_t width, std::int16_t height,
                        std::uint16_t flags);
float PixelsPerValue(const ChannelEditorState& editor);
// The pixel of a key's x (frame - 1) and value, held within 16 bits.
std::int16_t ChannelScreenX(const ChannelEditorState& editor, float x);
std::int16_t ChannelScreenY(const ChannelEditorState& editor, float value);
// The x (frame - 1) and value under a pixel.
float ChannelXAtPixel(const ChannelEditorState& editor, float screenX);
float ChannelValueAtPixel(const ChannelEditorState& editor, float screenY);

// ---- the view -------------------------------------------------------------------------

// Takes the set's stored view, 31 pixels a frame and a value a frame for a set never shown;
// true for such a set, which the caller then fits once the graph is laid out.
bool TakeChannelView(ChannelEditorState& editor, const ChannelSet& set);
void StoreChannelView(const ChannelEditorState& editor, ChannelSet& set);
// Fits the keys of the shown channels into the graph when there are at least two; an axis
// over which they do not spread keeps its view. False when nothing changed.
bool ZoomChannelToFit(ChannelEditorState& editor);

// What a pan or zoom drag started from.
struct ChannelViewDrag {
    std::int16_t startX = 0;
    std::int16_t startY = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
    float pixelsPerValue = 1.0f;
};
ChannelViewDrag BeginChannelViewDrag(const ChannelEditorState& editor, std::int16_t x,
                                     std::int16_t y);
// Pans with the mouse; the frame offset never goes above 0.
void PanChannelView(ChannelEditorState& editor, const ChannelViewDrag& drag, std::int16_t x,
                    std::int16_t y);
// Scales each axis by how much farther from the origin the mouse is than where the drag
// began; an axis whose start lay on the origin keeps its scale.
void ZoomChannelByDrag(ChannelEditorState& editor, const ChannelViewDrag& drag, std::int16_t x,
                       std::int16_t y);
// Fits the frames and values of the band into the graph; a band without width or height
// keeps the view. False when nothing changed.
bool ZoomChannelToBand(ChannelEditorState& editor, std::int16_t left, std::int16_t top,
                       std::int16_t right, std::int16_t bottom);

// ---- grid and rulers ------------------------------------------------------------------

// The frame step of the grid: the first of 1, 2, 5, 10, 15, 20, 30, 50, 60 and 100 frames
// more than 30 pixels apart, then hundreds times tens; 0 for a scale that is not a number.
float ChannelFrameStep(float pixelsPerFrame);
// The value step: the first of 0.001 ... 10000 more than 20 pixels apart, then further tens.
float ChannelValueStep(float pixelsPerValue);
// The decimals a ruler label of the step shows: as many as the step has, 0 from 1 up.
int ChannelStepDecimals(float step);
// A ruler label: frames "%g"; values "%g" from a step of 1, else with the step's decimals.
void FormatChannelFrameLabel(float frame, char* text, int size);
void FormatChannelValueLabel(float value, float step, char* text, int size);

// ---- channels and keys ----------------------------------------------------------------

// The names of the set's channels: the current row's, or the plain table.
const char* const* ChannelEditorNames(const ChannelEditorState& editor);
// The channel holding the key, -1 when none does.
int ChannelOfKey(const ChannelSet* set, const ControlPoint* key);
// The current channel and its index, -1 without one.
int CurrentChannelIndex(const ChannelEditorState& editor);

struct ChannelPick {
    ControlPoint* key = nullptr;
    int channel = -1;
    // The mouse lay nearer the key's in-tangent handle than its out-tangent handle.
    bool inSide = false;
};
// The key of an editable channel nearest the pixel: frames apart, with the value difference
// in frames' worth by the vertical factor, a squared distance under 32000. The first key
// met wins a tie.
ChannelPick PickChannelKey(const ChannelEditorState& editor, std::int16_t x, std::int16_t y);

void SelectChannelKey(ChannelEditorState& editor, ControlPoint* key);
void ToggleChannelKey(ChannelEditorState& editor, ControlPoint* key);
void DeselectAllChannelKeys(ChannelEditorState& editor);
// Deselects the keys of one channel.
void DeselectChannelKeys(ChannelEditorState& editor, int channel);
// The smallest x of the selected keys; 0 without a selection.
float SelectionPivot(const ChannelEditorState& editor);

// Adds the offset to every selected key. Frames snap to whole frames, each key stays at
// least a frame after the key before it and a frame before the key after it, and a
// channel's first key stays at frame 1; an offset of 0 frames leaves the frames alone.
void MoveSelectedKeys(ChannelEditorState& editor, float dx, float dy);
// x' = (x - pivot) f + pivot, at least 0, and y' = y g, each key at least 0.01 frame from
// its neighbours, the first key at frame 1.
void ScaleSelectedKeys(ChannelEditorState& editor, float pivot, float f, float g);

// A key of the current channel at the whole frame under the mouse and the value there: the
// frame's key takes the value (a Move step is recorded for it first, and nothing is added),
// else a new key goes in at its place, and into an empty channel at frame 1. It alone is
// selected, highlighted and current. Null without a current channel or memory; *added says
// whether the key is new.
ControlPoint* AddChannelKey(ChannelEditorState& editor, std::int16_t x, std::int16_t y,
                            bool* added);

// The editor's alpha is a key's gamma on the chosen side (kChannelBiasIn), clamped to
// -180 ... 180; its magnitude that side's magnitude, at least 0. Smooth keys get both sides.
float CurrentKeyAlpha(const ChannelEditorState& editor);
float CurrentKeyMagnitude(const ChannelEditorState& editor);
void SetSelectionAlpha(ChannelEditorState& editor, float alpha);
void SetSelectionMagnitude(ChannelEditorState& editor, float magnitude);
void ResetSelectionAlpha(ChannelEditorState& editor);
void ResetSelectionMagnitude(ChannelEditorState& editor);
void ResetSelectionBias(ChannelEditorState& editor);
void PeakSelectedKeys(ChannelEditorState& editor);
void SmoothSelectedKeys(ChannelEditorState& editor);

// The typed frame and value: the selection moves so that the current key lands there.
void MoveCurrentKeyToFrame(ChannelEditorState& editor, float frame);
void MoveCurrentKeyToValue(ChannelEditorState& editor, float value);
// In Scale mode a typed percentage scales the selection about its pivot along one axis.
void ScaleSelectionByPercent(ChannelEditorState& editor, float percent, bool frames);

// Remove: the selected keys go, and a channel whose first key is then after frame 1 gets a
// key at frame 1 with that key's value.
void RemoveSelectedKeys(ChannelEditorState& editor);
// Delete: as Remove, and in every editable channel the keys from the next key after the
// removed range on move left to close the gap, none past the key before them.
void DeleteSelectedKeys(ChannelEditorState& editor);
// A key of the channel at exactly that x: the key already there takes the value, else a new
// key with the next id goes in at its place. Null when memory runs out.
ControlPoint* InsertKeyAtX(ChannelSet* set, int channel, float x, float value);
// Takes the key with the id out of the channel, keeping frame 1 keyed as Remove does.
bool DeleteKeyById(ChannelEditorState& editor, int channel, std::int32_t id);
// The key of the channel with the id, or null.
ControlPoint* FindKeyById(const ChannelSet* set, int channel, std::int32_t id);

// The selection commands 1720 Complement Point, 1722 Complement Spline, 1724 Group
// Connected, 1726 Complement All, 1728 Deselect All, 1730 Select All and 1731 Hide Others;
// false for another command.
bool RunChannelSelectionCommand(ChannelEditorState& editor, std::uint16_t command);

// ---- type, item and channel -----------------------------------------------------------

// The current row's items that have a set, walked from the owner.
void CollectChannelItems(ChannelEditorState& editor, void* owner);
// The row and item whose set is the set, over every row walked from the owner; without one
// the editor stays on its type with that row's items listed.
void LocateChannelSet(ChannelEditorState& editor, void* owner, const ChannelSet* set);
// The row's item to show for the owner; false, with the editor as it was, when it has no
// set. Otherwise the editor lists the row's items and shows the item.
bool ChooseChannelType(ChannelEditorState& editor, void* owner, std::int16_t type);
// Shows the listed item's set; false when it has none now.
bool ChooseChannelItem(ChannelEditorState& editor, std::int16_t index);
// Shows the set in place of the one shown: it takes the old set's placement, its own view,
// no selection and an empty history; its current channel is chosen. True when the set was
// never shown, for the caller to fit once the graph is laid out.
bool ShowChannelSet(ChannelEditorState& editor, ChannelSet* set);
// Makes the channel current, shown and editable.
void ChooseChannel(ChannelEditorState& editor, int channel);
// Unticking either box deselects the channel's keys and leaves no current channel.
void SetCurrentChannelVisible(ChannelEditorState& editor, bool visible);
void SetCurrentChannelEditable(ChannelEditorState& editor, bool editable);
// Before the editor goes: the view into the set, the current channel's keys deselected and
// the set's current channel cleared.
void ReleaseChannelSet(ChannelEditorState& editor);
// The set shown is being freed: the editor lets go of it, its keys and its history at once.
// True when the editor showed it or listed it as an item.
bool ForgetFreedChannelSet(ChannelEditorState& editor, const ChannelSet* set);

// ---- drawing --------------------------------------------------------------------------

class ViewCanvas;

// Colours of the editor's drawing, 0x00BBGGRR.
inline constexpr std::uint32_t kChannelGridColour = 0x004080;
inline constexpr std::uint32_t kChannelZeroColour = 0x0000FF;
inline constexpr std::uint32_t kChannelOtherColour = 0x808080;
inline constexpr std::uint32_t kChannelCurrentColour = 0xFFFFFF;
inline constexpr std::uint32_t kChannelCrossHairColour = 0xFF00FF;
inline constexpr std::uint32_t kChannelSelectedColour = 0x00FFFF;
inline constexpr std::uint32_t kChannelRulerColour = 0xC0C0C0;
inline constexpr std::uint32_t kChannelTextColour = 0x000000;

// The graph with its sunken frame, the grid, the value-0 line, every shown channel as its
// curve and key markers (the current channel last, in white, after the cross hairs at the
// owner's frame) and the rulers, as the flags say. Curves are the spans as evaluation walks
// them, so the curve seen is the value posed; each key's tangents are recomputed first.
void DrawChannelEditor(ChannelEditorState& editor, ViewCanvas& canvas, float ownerFrame,
                       std::uint16_t flags);
