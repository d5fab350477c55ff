/*
 * Runs the model side of a graph editor for keyed channels: it maps stored key positions to pixels
 * and back, picks and edits keys, and chooses which set, item and channel is shown. Everything
 * works on one ChannelEditorState, apart from a few global channel flags that hold the bias side
 * and the highlight. ShowChannelSet puts a set into the editor, edits then go through the
 * selection list and refresh the tangents, and ReleaseChannelSet or ForgetFreedChannelSet takes
 * the set out again. Keys form a linked list in rising x, where x is the frame number less one, so
 * frame 1 is x 0. Before a key is freed it must leave the selection and stop being the current
 * key.
 */
#include "action/ChannelEditor.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "action/ChannelTypeDescriptor.h"
#include "geometry/ControlPoint.h"
#include "geometry/SpanCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Pixels per frame for a set without a usable stored view. The factor then is its reciprocal,
// which gives one pixel per unit of value.
constexpr float kNeverShownScale = 31.0f;
// About 1/1.05, so the keys' frame range fills 95 percent of the graph's width.
constexpr float kFitFrameShare = 0.95238096f;
// About 1/1.1. Together with the margin of 0.05 of the range below the lowest key, this leaves the
// same margin above the highest.
constexpr float kFitValueShare = 0.90909094f;
constexpr float kFitMargin = 0.05f;
// Compared with a squared distance measured in frames, so a key farther than about 179 frames from
// the mouse is not picked.
constexpr float kPickLimit = 32000.0f;
constexpr float kMinimumZoom = 0.0001f;
// A move keeps keys a whole frame apart. Scaling may leave fractional frames and needs just a
// hundredth between keys.
constexpr float kMoveGap = 1.0f;
constexpr float kScaleGap = 0.01f;
// A walk that never ends is cut short: no owner has this many items of one type.
constexpr int kItemLimit = 100000;

constexpr std::uint16_t kComplementPoint = 1720;
constexpr std::uint16_t kComplementSpline = 1722;
constexpr std::uint16_t kGroupConnected = 1724;
constexpr std::uint16_t kComplementAll = 1726;
constexpr std::uint16_t kDeselectAll = 1728;
constexpr std::uint16_t kSelectAll = 1730;
constexpr std::uint16_t kHideOthers = 1731;

// Both tests are negated so that a NaN fails the first one and gives -32768 instead of reaching
// lround. Values beyond the 16-bit range stop at its ends.
std::int16_t ToPixel(float value) {
    if (!(value > -32768.0f))
        return -32768;
    if (!(value < 32767.0f))
        return 32767;
    return static_cast<std::int16_t>(std::lround(value));
}

bool IsEditable(const Channel& channel) {
    return (channel.flags & kChannelEditable) != 0;
}

// Gives null for any index outside the set, including the -1 that CurrentChannelIndex and
// ChannelOfKey return for "none", so their results can be passed in unchecked.
Channel* ChannelAt(const ChannelEditorState& editor, int index) {
    ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr || index < 0 || index >= set->channelCount)
        return nullptr;
    return &set->channels[index];
}

ControlPoint* LastKey(ControlPoint* key) {
    while (key != nullptr && key->next != nullptr)
        key = key->next;
    return key;
}

void RecomputeAround(ControlPoint* key) {
    if (key != nullptr)
        UpdateTangentsAround(key);
}

// Takes the key out of its channel and frees it; its neighbours' tangents follow.
void UnlinkKey(ChannelEditorState& editor, Channel& channel, ControlPoint* key) {
    // The selection and the current key hold plain pointers to the key, so both let go of it
    // before it is freed.
    DeselectPoint(&editor.selection, key);
    if (editor.currentKey == key)
        editor.currentKey = nullptr;
    ControlPoint* prev = key->prev;
    ControlPoint* next = key->next;
    if (prev != nullptr)
        prev->next = next;
    if (next != nullptr)
        next->prev = prev;
    if (channel.firstKey == key)
        channel.firstKey = next;
    FreeControlPoint(key);
    // When the first key went there is no earlier neighbour and the new first key is used. Both
    // are null once the channel is empty, which RecomputeAround lets pass.
    RecomputeAround(prev != nullptr ? prev : next);
}

// A channel whose first key lies after frame 1 gets a frame-1 key of that key's value.
void KeyFrameOneAgain(Channel& channel) {
    ControlPoint* first = channel.firstKey;
    // An empty channel stays empty, and x 0 is frame 1 already. This makes the call harmless on
    // channels that lost nothing.
    if (first == nullptr || first->position->x == 0.0f)
        return;
    // The insertion wants a spline, but a channel stores just its first key. The spline is a
    // temporary, so the channel's own head has to be set by hand below.
    Spline spline{first, nullptr};
    ControlPoint* key = InsertControlPointBefore(&spline, first, {0.0f, first->position->y, 0.0f});
    if (key == nullptr)
        return;
    key->id = NextKeyId();
    // The new key has no entry in the selection list, so its selected bit must be clear as well.
    key->flags = static_cast<std::uint16_t>(key->flags & ~(kSelected | kHidden));
    channel.firstKey = key;
}

// Whether the key lies before every other key of its channel.
bool IsFirstKey(const ControlPoint* key) {
    return key->prev == nullptr;
}

// Puts a moved key's x within its neighbours, `gap` frames from each; the first key of a
// channel at frame 1. Neighbours closer together than twice the gap keep the key where it was.
float KeepBetweenNeighbours(const ControlPoint* key, float x, float gap) {
    // With neighbours at x 4 and 9 and a gap of 1 the key may lie from 5 to 8, so a wish for 12
    // gives 8. With neighbours at 4 and 5 the bounds cross (5 and 4) and the key stays put;
    // std::clamp must not be called with crossed bounds.
    if (IsFirstKey(key))
        return 0.0f;
    const float low = key->prev->position->x + gap;
    if (key->next == nullptr)
        return std::max(x, low);
    const float high = key->next->position->x - gap;
    if (low > high)
        return key->position->x;
    return std::clamp(x, low, high);
}

// Visits each channel's selected keys in the order in which moving them by a step of the
// sign never passes a neighbour still to be moved: from the far end of the move.
template <class Visit> void ForEachSelectedKey(ChannelEditorState& editor, bool fromLast, Visit visit) {
    ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr)
        return;
    for (int c = 0; c < set->channelCount; ++c) {
        Channel& channel = set->channels[c];
        // Take selected keys at x 3 and 4 moving by +1. From the last key, 4 goes to 5 and then 3
        // has room to go to 4. From the first, 3 would be stopped by the key still at 4. The visit
        // must not free keys, since the link to the following one is read after it returns.
        if (fromLast) {
            for (ControlPoint* key = LastKey(channel.firstKey); key != nullptr; key = key->prev)
                if (IsPointSelected(key))
                    visit(key);
        } else {
            for (ControlPoint* key = channel.firstKey; key != nullptr; key = key->next)
                if (IsPointSelected(key))
                    visit(key);
        }
    }
}

void RecomputeSelected(ChannelEditorState& editor) {
    UpdateSelectedTangents(editor.selection.First());
}

// The side being edited is a global flag, not part of the editor state, so reading and setting a
// bias through these helpers agree on the side.
bool BiasIn() {
    return (ChannelFlags & kChannelBiasIn) != 0;
}

// The two sides' gamma and magnitude fields of a key.
float& GammaOf(ControlPoint* key, bool in) {
    return in ? key->gammaIn : key->gammaOut;
}
float& MagnitudeOf(ControlPoint* key, bool in) {
    return in ? key->magnitudeIn : key->magnitudeOut;
}

template <class Change> void ChangeSelectedBias(ChannelEditorState& editor, Change change) {
    const bool in = BiasIn();
    for (SelectionEntry* e = editor.selection.First(); e != nullptr; e = e->next) {
        change(e->point, in);
        // A smooth key takes the same change on its other side too, so that the two sides do not
        // drift apart.
        if ((e->point->flags & kSmooth) != 0)
            change(e->point, !in);
    }
    RecomputeSelected(editor);
}

// Frees each selected key; a channel whose frame-1 key went is keyed at frame 1 again when
// `keyFrameOne`.
void RemoveSelected(ChannelEditorState& editor, bool keyFrameOne) {
    ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr)
        return;
    for (int c = 0; c < set->channelCount; ++c) {
        Channel& channel = set->channels[c];
        for (ControlPoint* key = channel.firstKey; key != nullptr;) {
            // The next key is read first because UnlinkKey frees this one.
            ControlPoint* next = key->next;
            if (IsPointSelected(key))
                UnlinkKey(editor, channel, key);
            key = next;
        }
        if (keyFrameOne)
            KeyFrameOneAgain(channel);
    }
    // Nothing is left selected: any entry left would name a freed key.
    ClearPointSelection(&editor.selection);
}

} // namespace

// ---- layout and mapping --------------------------------------------------------------

void LayoutChannelGraph(ChannelEditorState& editor, std::int16_t width, std::int16_t height,
                        std::uint16_t flags) {
    // With rulers, tools and a type row, a client area of 600 by 400 gives a graph from 50 to 487
    // across and from 27 to 343 down. The origin is the bottom edge and one pixel in from the left
    // edge. A very small client area can give a graph of negative size, which the fitting
    // functions test for.
    const bool rulers = (flags & kChannelRulers) != 0;
    const bool tools = (flags & kChannelShowTools) != 0;
    editor.clientWidth = width;
    editor.clientHeight = height;
    ChannelGraph& graph = editor.graph;
    graph.left = rulers ? 50 : 3;
    graph.top = editor.rowCount > 0 ? 27 : 3;
    graph.right = static_cast<std::int16_t>(width - 113);
    graph.bottom = static_cast<std::int16_t>(height - (rulers ? 22 : 3) - (tools ? 35 : 0));
    graph.originX = rulers ? 51 : 4;
    graph.originY = graph.bottom;
}

// The scale is pixels per frame and the factor is the ratio of vertical to horizontal zoom: scale
// 10 and factor 0.5 give 5 pixels per unit of value. Code that changes the scale alone therefore
// changes the vertical zoom as well.
float PixelsPerValue(const ChannelEditorState& editor) {
    return editor.scale * editor.factor;
}

// Takes a stored x, not a frame number. With the origin at 51, no offset and 10 pixels per frame,
// x 3 (frame 4) lands on pixel 81.
std::int16_t ChannelScreenX(const ChannelEditorState& editor, float x) {
    return ToPixel(editor.graph.originX + (x + editor.offsetX) * editor.scale);
}

// Screen y grows downward while values grow upward, hence the subtraction.
std::int16_t ChannelScreenY(const ChannelEditorState& editor, float value) {
    return ToPixel(editor.graph.originY - (value + editor.offsetY) * PixelsPerValue(editor));
}

// The inverse of ChannelScreenX apart from its rounding and limits. The scale must not be 0, which
// the zoom functions ensure by keeping it at kMinimumZoom or above.
float ChannelXAtPixel(const ChannelEditorState& editor, float screenX) {
    return (screenX - editor.graph.originX) / editor.scale - editor.offsetX;
}

float ChannelValueAtPixel(const ChannelEditorState& editor, float screenY) {
    return (editor.graph.originY - screenY) / PixelsPerValue(editor) - editor.offsetY;
}

// ---- the view -------------------------------------------------------------------------

bool TakeChannelView(ChannelEditorState& editor, const ChannelSet& set) {
    editor.offsetX = set.editorView[0];
    editor.offsetY = set.editorView[1];
    // A stored scale of -1 marks a set that has not been shown yet. Other unusable views, such as
    // a zero scale or a NaN, get the same default zoom but return false, so the result speaks of
    // the marker alone.
    const bool neverShown = set.editorView[2] == -1.0f;
    if (neverShown || !(set.editorView[2] > 0.0f) || !(set.editorView[3] != 0.0f) ||
        !std::isfinite(set.editorView[3])) {
        editor.scale = kNeverShownScale;
        editor.factor = 1.0f / kNeverShownScale;
    } else {
        editor.scale = set.editorView[2];
        editor.factor = set.editorView[3];
    }
    return neverShown;
}

// Writes the four values in the order TakeChannelView reads them. Storing a real scale also
// replaces the -1 marker, so the set no longer counts as never shown.
void StoreChannelView(const ChannelEditorState& editor, ChannelSet& set) {
    set.editorView[0] = editor.offsetX;
    set.editorView[1] = editor.offsetY;
    set.editorView[2] = editor.scale;
    set.editorView[3] = editor.factor;
}

bool ZoomChannelToFit(ChannelEditorState& editor) {
    const ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr)
        return false;
    int count = 0;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (int c = 0; c < set->channelCount; ++c) {
        if ((set->channels[c].flags & kChannelShown) == 0)
            continue;
        for (const ControlPoint* key = set->channels[c].firstKey; key != nullptr; key = key->next) {
            const Vector3& p = *key->position;
            // The first key found seeds the bounds; starting from the zeros above would pull the
            // value 0 into the range.
            if (count++ == 0) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                continue;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // One key has no extent to fit, so the view stays untouched.
    if (count < 2)
        return false;
    const float width = static_cast<float>(editor.graph.right - editor.graph.left);
    const float height = static_cast<float>(editor.graph.bottom - editor.graph.top);
    const float frames = maxX - minX;
    const float values = maxY - minY;
    // Taken before the scale changes, so that a flat curve can keep its vertical zoom below.
    const float pixelsPerValue = PixelsPerValue(editor);
    bool changed = false;
    // A range of nothing would divide by zero: that axis keeps its view.
    if (frames > 0.0f && width > 0.0f) {
        // Frame 1 comes to the origin. A graph 420 pixels wide and keys from x 0 to 40 give 10
        // pixels per frame, so the last key stands 400 pixels from the origin.
        editor.offsetX = 0.0f;
        editor.scale = width / frames * kFitFrameShare;
        changed = true;
    }
    if (values > 0.0f && height > 0.0f) {
        // For a height of 220 and values from 0 to 10 the zoom becomes 20 pixels per unit and the
        // offset 0.5, so the lowest key lies 10 pixels above the bottom and the highest 10 below
        // the top. The factor is divided by the new scale, which is why the frame axis is fitted
        // first.
        editor.offsetY = -(minY - kFitMargin * values);
        editor.factor = height / values / editor.scale * kFitValueShare;
        changed = true;
    } else {
        editor.factor = pixelsPerValue / editor.scale;
    }
    return changed;
}

ChannelViewDrag BeginChannelViewDrag(const ChannelEditorState& editor, std::int16_t x,
                                     std::int16_t y) {
    // Keeps the view as it was at the mouse press. Later steps of the drag are worked out from
    // this start and not from the step before, so rounding does not add up.
    return {x, y, editor.offsetX, editor.offsetY, editor.scale, PixelsPerValue(editor)};
}

void PanChannelView(ChannelEditorState& editor, const ChannelViewDrag& drag, std::int16_t x,
                    std::int16_t y) {
    // The offset never rises above 0, which keeps the space before frame 1 from being pulled into
    // the graph.
    editor.offsetX = std::min(0.0f, drag.offsetX + (x - drag.startX) / editor.scale);
    editor.offsetY = drag.offsetY - (y - drag.startY) / PixelsPerValue(editor);
}

void ZoomChannelByDrag(ChannelEditorState& editor, const ChannelViewDrag& drag, std::int16_t x,
                       std::int16_t y) {
    // Each axis is scaled by the ratio of the mouse's distance from the origin now to that at the
    // press. With the origin at 51, a press at 151 and the mouse now at 251, the ratio is 200 to
    // 100 and the zoom doubles. As the offsets stay, the grabbed point follows the mouse. Crossing
    // the origin would turn the ratio negative, so the zoom stops at kMinimumZoom.
    const ChannelGraph& graph = editor.graph;
    float scale = drag.scale;
    float pixelsPerValue = drag.pixelsPerValue;
    // A drag begun on the origin's column or row cannot scale that axis.
    if (drag.startX != graph.originX)
        scale = std::max(kMinimumZoom, drag.scale * static_cast<float>(x - graph.originX) /
                                           static_cast<float>(drag.startX - graph.originX));
    if (drag.startY != graph.originY)
        pixelsPerValue =
            std::max(kMinimumZoom, drag.pixelsPerValue * static_cast<float>(y - graph.originY) /
                                       static_cast<float>(drag.startY - graph.originY));
    editor.scale = scale;
    // Dividing by the new scale keeps the two axes independent, because PixelsPerValue multiplies
    // the factor by it again.
    editor.factor = pixelsPerValue / scale;
}

bool ZoomChannelToBand(ChannelEditorState& editor, std::int16_t left, std::int16_t top,
                       std::int16_t right, std::int16_t bottom) {
    // The band may have been drawn in any direction, so its corners are put in order first.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const float width = static_cast<float>(editor.graph.right - editor.graph.left);
    const float height = static_cast<float>(editor.graph.bottom - editor.graph.top);
    if (right == left || bottom == top || !(width > 0.0f) || !(height > 0.0f))
        return false;
    // All four limits are read through the old view and must be taken before the scale, factor or
    // offsets change. The bottom pixel gives the low value.
    const float x0 = ChannelXAtPixel(editor, left);
    const float x1 = ChannelXAtPixel(editor, right);
    const float lowValue = ChannelValueAtPixel(editor, bottom);
    const float highValue = ChannelValueAtPixel(editor, top);
    const float scale = width / (x1 - x0);
    const float pixelsPerValue = height / (highValue - lowValue);
    if (!std::isfinite(scale) || !std::isfinite(pixelsPerValue) || !(scale > 0.0f) ||
        !(pixelsPerValue > 0.0f))
        return false;
    // The band's left edge and bottom edge come to the graph's.
    editor.scale = std::max(kMinimumZoom, scale);
    editor.factor = std::max(kMinimumZoom, pixelsPerValue) / editor.scale;
    // With the graph's left at 50, the origin at 51, 10 pixels per frame and a band starting at x
    // 5, the offset is -0.1 - 5 = -5.1, which draws x 5 at pixel 50. The limit of 0 is the same as
    // for panning.
    editor.offsetX = std::min(0.0f, (editor.graph.left - editor.graph.originX) / editor.scale - x0);
    editor.offsetY = (editor.graph.originY - editor.graph.bottom) / PixelsPerValue(editor) - lowValue;
    return true;
}

// ---- grid and rulers ------------------------------------------------------------------

namespace {

// The first step more than `wider` pixels apart; farther out, where the table ends, the last
// step times tens until the lines spread, so that they never crowd the graph.
template <std::size_t N>
float FirstStepWider(const float (&steps)[N], float pixelsPerUnit, float wider) {
    // A result of 0 means that no step fits this zoom; a caller must not advance a loop by it.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
        return 0.0f;
    for (float step : steps)
        if (step * pixelsPerUnit > wider)
            return step;
    float step = steps[N - 1] * 10.0f;
    // The upper bound ends the loop for zooms so tiny that no sensible step would spread the
    // lines.
    while (step * pixelsPerUnit <= wider && step < 1e30f)
        step *= 10.0f;
    return step;
}

} // namespace

// At 10 pixels per frame a step of 2 gives 20 pixels, too close, and 5 gives 50, so 5 is taken. At
// 0.1 pixels the table ends with 100 frames on 10 pixels, and the next step of 1000 gives 100.
float ChannelFrameStep(float pixelsPerFrame) {
    static constexpr float kSteps[] = {1, 2, 5, 10, 15, 20, 30, 50, 60, 100};
    return FirstStepWider(kSteps, pixelsPerFrame, 30.0f);
}

// At 3 pixels per unit a step of 5 gives 15 pixels and 10 gives 30, so the lines stand 10 apart.
float ChannelValueStep(float pixelsPerValue) {
    static constexpr float kSteps[] = {0.001f, 0.005f, 0.01f, 0.05f, 0.1f, 0.5f, 1,
                                       2,      5,      10,    25,    50,   100,  200,
                                       500,    1000,   2500,  5000,  10000};
    return FirstStepWider(kSteps, pixelsPerValue, 20.0f);
}

int ChannelStepDecimals(float step) {
    int decimals = 0;
    // The steps below 1 are exact in three decimals.
    for (double s = step; decimals < 3 && std::fabs(s - std::round(s)) > 1e-6; s *= 10.0)
        ++decimals;
    return decimals;
}

void FormatChannelFrameLabel(float frame, char* text, int size) {
    std::snprintf(text, static_cast<std::size_t>(size), "%g", frame);
}

void FormatChannelValueLabel(float value, float step, char* text, int size) {
    if (step >= 1.0f) {
        std::snprintf(text, static_cast<std::size_t>(size), "%g", value);
        return;
    }
    // The decimals come from the step and not from the value, so all labels of one ruler look
    // alike: with a step of 0.5 the value 2 reads "2.0".
    std::snprintf(text, static_cast<std::size_t>(size), "%.*f", ChannelStepDecimals(step), value);
}

// ---- channels and keys ----------------------------------------------------------------

const char* const* ChannelEditorNames(const ChannelEditorState& editor) {
    // A valid row of the type table provides the names; an editor without rows, or without a type
    // chosen, falls back on its own list.
    if (editor.rowCount > 0 && editor.rows != nullptr && editor.typeIndex >= 0 &&
        editor.typeIndex < editor.rowCount)
        return editor.rows[editor.typeIndex].channelNames;
    return editor.channelNames;
}

int ChannelOfKey(const ChannelSet* set, const ControlPoint* key) {
    if (set == nullptr || set->channels == nullptr || key == nullptr)
        return -1;
    // The key itself does not tell its channel, so the walk goes back to the first key and
    // compares that with each channel's head. This relies on firstKey being kept right by each
    // insertion and removal.
    const ControlPoint* first = key;
    while (first->prev != nullptr)
        first = first->prev;
    for (int c = 0; c < set->channelCount; ++c)
        if (set->channels[c].firstKey == first)
            return c;
    return -1;
}

int CurrentChannelIndex(const ChannelEditorState& editor) {
    const ChannelSet* set = editor.set;
    if (set == nullptr || set->currentChannel == nullptr || set->channels == nullptr)
        return -1;
    // The set holds the current channel as a pointer into its array, and the index is the distance
    // from the start. No current channel gives -1.
    const auto index = set->currentChannel - set->channels;
    return index >= 0 && index < set->channelCount ? static_cast<int>(index) : -1;
}

ChannelPick PickChannelKey(const ChannelEditorState& editor, std::int16_t x, std::int16_t y) {
    ChannelPick pick;
    const ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr)
        return pick;
    const float mouseX = ChannelXAtPixel(editor, x);
    const float mouseValue = ChannelValueAtPixel(editor, y);
    float nearest = kPickLimit;
    for (int c = 0; c < set->channelCount; ++c) {
        if (!IsEditable(set->channels[c]))
            continue;
        for (ControlPoint* key = set->channels[c].firstKey; key != nullptr; key = key->next) {
            const float dx = key->position->x - mouseX;
            // Multiplying by the factor turns a value difference into the number of frames that
            // look as long on screen. With scale 10 and factor 0.5, 2 frames and 4 units of value
            // are both 20 pixels and count the same. Of keys equally near, the first found wins.
            const float dy = (key->position->y - mouseValue) * editor.factor;
            const float distance = dx * dx + dy * dy;
            if (distance < nearest) {
                nearest = distance;
                pick.key = key;
                pick.channel = c;
            }
        }
    }
    if (pick.key == nullptr)
        return pick;
    // The in tangent shapes the span after the key, the out tangent the span before it; their
    // handles lie a third of the way along each.
    const Vector3& p = *pick.key->position;
    const Vector3& in = *pick.key->inTangent;
    const Vector3& out = *pick.key->outTangent;
    const auto distanceTo = [&](float hx, float hy) {
        const float sx = ChannelScreenX(editor, hx) - static_cast<float>(x);
        const float sy = ChannelScreenY(editor, hy) - static_cast<float>(y);
        return sx * sx + sy * sy;
    };
    // Here the distances are in pixels, between the mouse and the drawn handles. A tie, as when
    // both tangents are zero, gives the out side.
    pick.inSide = distanceTo(p.x - in.x * kOneThird, p.y - in.y * kOneThird) <
                  distanceTo(p.x + out.x * kOneThird, p.y + out.y * kOneThird);
    return pick;
}

void SelectChannelKey(ChannelEditorState& editor, ControlPoint* key) {
    SelectPoint(&editor.selection, key, nullptr);
}

void ToggleChannelKey(ChannelEditorState& editor, ControlPoint* key) {
    if (IsPointSelected(key))
        DeselectPoint(&editor.selection, key);
    else
        SelectPoint(&editor.selection, key, nullptr);
}

void DeselectAllChannelKeys(ChannelEditorState& editor) {
    ClearPointSelection(&editor.selection);
}

void DeselectChannelKeys(ChannelEditorState& editor, int channel) {
    // An index of -1 does nothing, so the result of CurrentChannelIndex can be passed as it is.
    Channel* c = ChannelAt(editor, channel);
    if (c == nullptr)
        return;
    for (ControlPoint* key = c->firstKey; key != nullptr; key = key->next)
        if (IsPointSelected(key))
            DeselectPoint(&editor.selection, key);
}

float SelectionPivot(const ChannelEditorState& editor) {
    float pivot = 0.0f;
    bool found = false;
    for (const SelectionEntry* e = editor.selection.First(); e != nullptr; e = e->next) {
        // The selection list need not be in frame order, so all entries are compared. The flag
        // keeps the initial 0 from winning over the real keys; an empty selection gives 0.
        if (!found || e->point->position->x < pivot)
            pivot = e->point->position->x;
        found = true;
    }
    return pivot;
}

void MoveSelectedKeys(ChannelEditorState& editor, float dx, float dy) {
    ForEachSelectedKey(editor, dx > 0.0f, [&](ControlPoint* key) {
        Vector3& p = *key->position;
        // Frames are rounded to whole ones just when the move has a frame part: x 7.4 moved by 2.3
        // becomes 10. A pure value move leaves fractional frames alone. In both cases a channel's
        // first key is held at x 0, while its value moves freely.
        if (dx != 0.0f)
            p.x = KeepBetweenNeighbours(key, std::floor(p.x + dx + 0.5f), kMoveGap);
        else if (IsFirstKey(key))
            p.x = 0.0f;
        p.y += dy;
    });
    RecomputeSelected(editor);
}

void ScaleSelectedKeys(ChannelEditorState& editor, float pivot, float f, float g) {
    // Stretching moves keys after the pivot to the right, so the last goes first; shrinking starts
    // with the first. With the pivot at 10 and a factor of 2, x 13 goes to 16. The result is not
    // rounded to whole frames, and values are scaled about 0, not about the pivot.
    ForEachSelectedKey(editor, f > 1.0f, [&](ControlPoint* key) {
        Vector3& p = *key->position;
        const float x = std::max(0.0f, (p.x - pivot) * f + pivot);
        p.x = KeepBetweenNeighbours(key, x, kScaleGap);
        p.y *= g;
    });
    RecomputeSelected(editor);
}

ControlPoint* AddChannelKey(ChannelEditorState& editor, std::int16_t x, std::int16_t y,
                            bool* added) {
    *added = false;
    // The new key goes into the current channel. Without one nothing happens, and the selection is
    // left as it was.
    const int channel = CurrentChannelIndex(editor);
    Channel* current = ChannelAt(editor, channel);
    if (current == nullptr)
        return nullptr;
    DeselectAllChannelKeys(editor);
    const float value = ChannelValueAtPixel(editor, y);
    // The pixel is rounded to the nearest stored x, and 1 is added to make a frame number: x 4.3
    // becomes 4, which is frame 5.
    float frame = std::floor(ChannelXAtPixel(editor, x) + 0.5f) + 1.0f;
    // An empty channel starts at frame 1, and nothing goes before a channel's first key.
    if (current->firstKey == nullptr || !(frame >= 1.0f))
        frame = 1.0f;
    const float t = frame - 1.0f;
    ControlPoint* existing = nullptr;
    for (ControlPoint* key = current->firstKey; key != nullptr; key = key->next)
        if (std::trunc(key->position->x + 0.5f) == t)
            existing = key;
    // A key already there takes the value: a move of that key, which undo puts back, not an
    // addition whose undo would take the key away.
    if (existing != nullptr) {
        // The key is selected and the undo level recorded before SetChannelKeyAndGet overwrites
        // the old value.
        SelectChannelKey(editor, existing);
        RecordChannelUndo(editor, kChannelUndoMove, ChannelUndoLevels);
    }
    ControlPoint* key = nullptr;
    if (!SetChannelKeyAndGet(editor.set, channel, frame, value, &key) || key == nullptr)
        return nullptr;
    *added = existing == nullptr;
    SelectChannelKey(editor, key);
    editor.currentKey = key;
    ChannelFlags = static_cast<std::uint16_t>(ChannelFlags | kChannelHighlight);
    return key;
}

// Reads the side that the setters below write. Without a current key the alpha is 0 and the
// magnitude 1.
float CurrentKeyAlpha(const ChannelEditorState& editor) {
    return editor.currentKey != nullptr ? GammaOf(editor.currentKey, BiasIn()) : 0.0f;
}

float CurrentKeyMagnitude(const ChannelEditorState& editor) {
    return editor.currentKey != nullptr ? MagnitudeOf(editor.currentKey, BiasIn()) : 1.0f;
}

void SetSelectionAlpha(ChannelEditorState& editor, float alpha) {
    // NaN is sorted out first because std::clamp would hand it back unchanged and it would end up
    // in the key.
    const float clamped = std::isnan(alpha) ? 0.0f : std::clamp(alpha, -180.0f, 180.0f);
    ChangeSelectedBias(editor, [clamped](ControlPoint* key, bool in) { GammaOf(key, in) = clamped; });
}

void SetSelectionMagnitude(ChannelEditorState& editor, float magnitude) {
    const float clamped = std::isnan(magnitude) ? 0.0f : std::max(0.0f, magnitude);
    ChangeSelectedBias(editor,
                       [clamped](ControlPoint* key, bool in) { MagnitudeOf(key, in) = clamped; });
}

void ResetSelectionAlpha(ChannelEditorState& editor) {
    // The editor's alpha is the gamma field; the alpha field, which turns a tangent out of the
    // frame-value plane, goes to 0 with it.
    ResetAlpha(editor.selection.First());
    ResetGamma(editor.selection.First());
}

void ResetSelectionMagnitude(ChannelEditorState& editor) {
    ResetMagnitude(editor.selection.First());
}

void ResetSelectionBias(ChannelEditorState& editor) {
    ResetBias(editor.selection.First());
}

void PeakSelectedKeys(ChannelEditorState& editor) {
    PeakSelectedPoints(editor.selection.First());
    RecomputeSelected(editor);
}

void SmoothSelectedKeys(ChannelEditorState& editor) {
    SmoothSelectedPoints(editor.selection.First());
    RecomputeSelected(editor);
}

void MoveCurrentKeyToFrame(ChannelEditorState& editor, float frame) {
    if (editor.currentKey == nullptr || !std::isfinite(frame))
        return;
    // The whole selection moves by the distance the current key has to go. For frame 12 and a
    // current key at x 8 that is 11 - 8 = 3 frames.
    MoveSelectedKeys(editor, frame - 1.0f - editor.currentKey->position->x, 0.0f);
}

void MoveCurrentKeyToValue(ChannelEditorState& editor, float value) {
    if (editor.currentKey == nullptr || !std::isfinite(value))
        return;
    // With a frame step of 0 the keys keep their frames, even fractional ones.
    MoveSelectedKeys(editor, 0.0f, value - editor.currentKey->position->y);
}

void ScaleSelectionByPercent(ChannelEditorState& editor, float percent, bool frames) {
    if (!std::isfinite(percent) || editor.selection.Empty())
        return;
    const float factor = percent * 0.01f;
    // The frame factor is at least 0.01, so a zero or negative percentage cannot collapse the keys
    // onto the pivot or reverse them. A value factor may be negative, which mirrors the curve
    // about 0, but its size is held to 0.01 too: 0 percent becomes 0.01 and -0.5 percent becomes
    // -0.01.
    if (frames)
        ScaleSelectedKeys(editor, SelectionPivot(editor), std::max(kScaleGap, factor), 1.0f);
    else
        ScaleSelectedKeys(editor, SelectionPivot(editor), 1.0f,
                          std::fabs(factor) < kScaleGap ? std::copysign(kScaleGap, factor)
                                                        : factor);
}

void RemoveSelectedKeys(ChannelEditorState& editor) {
    // Leaves the remaining keys at their frames, unlike DeleteSelectedKeys, which closes the gap
    // in time.
    RemoveSelected(editor, true);
}

void DeleteSelectedKeys(ChannelEditorState& editor) {
    ChannelSet* set = editor.set;
    if (set == nullptr || set->channels == nullptr || editor.selection.Empty())
        return;
    // The range of the selected keys has to be read now, as the removal frees them and empties the
    // list.
    float first = std::numeric_limits<float>::max();
    float last = -std::numeric_limits<float>::max();
    for (const SelectionEntry* e = editor.selection.First(); e != nullptr; e = e->next) {
        first = std::min(first, e->point->position->x);
        last = std::max(last, e->point->position->x);
    }
    // Frame 1 is not keyed again yet: a new key there would count as a key ahead of the gap and
    // hold back the shift below.
    RemoveSelected(editor, false);
    // The next key after the removed range, over the editable channels.
    float next = std::numeric_limits<float>::max();
    for (int c = 0; c < set->channelCount; ++c) {
        if (!IsEditable(set->channels[c]))
            continue;
        for (const ControlPoint* key = set->channels[c].firstKey; key != nullptr; key = key->next)
            if (key->position->x > last) {
                // Keys rise in x, so the first one past the range is this channel's nearest.
                next = std::min(next, key->position->x);
                break;
            }
    }
    if (next != std::numeric_limits<float>::max()) {
        // With keys removed at x 10 and 12 and the next one at 15 the gap is 5: the key at 15 goes
        // to 10 and one at 20 to 15. The gap is shared by the editable channels so that they stay
        // in step.
        const float gap = next - first;
        for (int c = 0; c < set->channelCount; ++c) {
            Channel& channel = set->channels[c];
            if (!IsEditable(channel))
                continue;
            ControlPoint* from = channel.firstKey;
            while (from != nullptr && from->position->x < next)
                from = from->next;
            if (from == nullptr)
                continue;
            // A key of this channel inside the range stays ahead of the keys that close in.
            float shift = gap;
            // If this channel still has a key at 11 and its next at 15, the shift is cut from 5 to
            // 15 - 11 - 1 = 3 and the key lands on 12. The lower limit of 0 keeps keys already
            // closer than a frame from being pushed later.
            if (from->prev != nullptr)
                shift = std::max(0.0f, std::min(gap, from->position->x - from->prev->position->x -
                                                         kMoveGap));
            for (ControlPoint* key = from; key != nullptr; key = key->next)
                key->position->x -= shift;
            // Starts one key earlier, since the span leading into the first shifted key has
            // changed its length.
            for (ControlPoint* key = from->prev != nullptr ? from->prev : from; key != nullptr;
                 key = key->next)
                UpdateTangentsAround(key);
        }
    }
    // Runs after the shift, because a later key may have closed in to x 0, and then no new key is
    // needed.
    for (int c = 0; c < set->channelCount; ++c)
        KeyFrameOneAgain(set->channels[c]);
}

ControlPoint* InsertKeyAtX(ChannelSet* set, int channel, float x, float value) {
    if (set == nullptr || set->channels == nullptr || channel < 0 || channel >= set->channelCount)
        return nullptr;
    Channel& c = set->channels[channel];
    ControlPoint* after = nullptr;
    for (ControlPoint* key = c.firstKey; key != nullptr && key->position->x <= x; key = key->next) {
        // An exact hit changes that key's value and keeps its id, so no two keys of the channel
        // share an x.
        if (key->position->x == x) {
            key->position->y = value;
            UpdateTangentsAround(key);
            return key;
        }
        after = key;
    }
    ControlPoint* key = nullptr;
    // With no key at or before x, the new one goes in front of the first. In an empty channel it
    // goes in after a null key and starts the list; in both cases it becomes the channel's head
    // below.
    if (after == nullptr && c.firstKey != nullptr) {
        Spline spline{c.firstKey, nullptr};
        key = InsertControlPointBefore(&spline, c.firstKey, {x, value, 0.0f});
    } else {
        key = InsertControlPoint(after, {x, value, 0.0f});
    }
    if (key == nullptr)
        return nullptr;
    // The frame is used as given: unlike AddChannelKey, nothing is rounded and the channel's first
    // key is not forced to frame 1.
    key->id = NextKeyId();
    if (after == nullptr)
        c.firstKey = key;
    return key;
}

ControlPoint* FindKeyById(const ChannelSet* set, int channel, std::int32_t id) {
    if (set == nullptr || set->channels == nullptr || channel < 0 || channel >= set->channelCount)
        return nullptr;
    // An id can be looked up after its key was freed, where a kept pointer would dangle; it then
    // finds nothing and gives null.
    for (ControlPoint* key = set->channels[channel].firstKey; key != nullptr; key = key->next)
        if (key->id == id)
            return key;
    return nullptr;
}

bool DeleteKeyById(ChannelEditorState& editor, int channel, std::int32_t id) {
    ControlPoint* key = FindKeyById(editor.set, channel, id);
    if (key == nullptr)
        return false;
    // The set and the channel index were checked by FindKeyById, which gives null for bad ones.
    Channel& c = editor.set->channels[channel];
    UnlinkKey(editor, c, key);
    // If the frame-1 key was deleted, the channel gets a new one with the value of the key that
    // now comes first.
    KeyFrameOneAgain(c);
    return true;
}

bool RunChannelSelectionCommand(ChannelEditorState& editor, std::uint16_t command) {
    ChannelSet* set = editor.set;
    // Without a current key the index is -1 and the channel null, so the three commands that work
    // on the current key's channel do nothing. The result says whether the command is known, not
    // whether it changed anything.
    const int keyChannel = ChannelOfKey(set, editor.currentKey);
    Channel* ofKey = ChannelAt(editor, keyChannel);
    switch (command) {
    case kComplementPoint:
        if (ofKey != nullptr && IsEditable(*ofKey))
            ToggleChannelKey(editor, editor.currentKey);
        return true;
    case kComplementSpline:
        if (ofKey != nullptr && IsEditable(*ofKey))
            ComplementSplineSelection(&editor.selection, ofKey->firstKey);
        return true;
    case kGroupConnected:
        if (ofKey != nullptr && IsEditable(*ofKey))
            for (ControlPoint* key = ofKey->firstKey; key != nullptr; key = key->next)
                SelectChannelKey(editor, key);
        return true;
    case kSelectAll:
        // With nothing selected, complementing selects all keys of the editable channels, so the
        // next case finishes the work.
        DeselectAllChannelKeys(editor);
        [[fallthrough]];
    case kComplementAll:
        if (set != nullptr && set->channels != nullptr)
            for (int c = 0; c < set->channelCount; ++c)
                if (IsEditable(set->channels[c]))
                    ComplementSplineSelection(&editor.selection, set->channels[c].firstKey);
        return true;
    case kDeselectAll:
        DeselectAllChannelKeys(editor);
        editor.currentKey = nullptr;
        ChannelFlags = static_cast<std::uint16_t>(ChannelFlags & ~kChannelHighlight);
        return true;
    case kHideOthers: {
        // With no current channel this is -1, which matches no channel, and all of them are
        // hidden.
        const int current = CurrentChannelIndex(editor);
        if (set == nullptr || set->channels == nullptr)
            return true;
        for (int c = 0; c < set->channelCount; ++c) {
            if (c == current)
                continue;
            // Hidden keys must not stay selected, since moving and scaling act on selected keys of
            // all channels, shown or not.
            DeselectChannelKeys(editor, c);
            set->channels[c].flags =
                static_cast<std::uint16_t>(set->channels[c].flags & ~(kChannelShown | kChannelEditable));
        }
        if (editor.currentKey != nullptr && ChannelOfKey(set, editor.currentKey) != current)
            editor.currentKey = nullptr;
        return true;
    }
    default:
        return false;
    }
}

// ---- type, item and channel -----------------------------------------------------------

void CollectChannelItems(ChannelEditorState& editor, void* owner) {
    // Cleared before the checks, so the items of an earlier type do not survive when this one has
    // none to offer.
    editor.items.clear();
    if (editor.rows == nullptr || editor.typeIndex < 0 || editor.typeIndex >= editor.rowCount)
        return;
    const ChannelTypeDescriptor& row = editor.rows[editor.typeIndex];
    if (row.itemWalk == nullptr || row.itemSet == nullptr)
        return;
    int walked = 0;
    // The first call of the walk takes the owner, the following ones the item before. Items
    // without a set are skipped, so an index into the list is not a position in the walk.
    for (void* item = row.itemWalk(owner, kChannelItemFirst); item != nullptr && walked < kItemLimit;
         item = row.itemWalk(item, kChannelItemNext), ++walked) {
        if (ChannelSet* set = row.itemSet(item); set != nullptr)
            editor.items.push_back({item, set});
    }
}

void LocateChannelSet(ChannelEditorState& editor, void* owner, const ChannelSet* set) {
    const std::int16_t start = editor.typeIndex;
    for (std::int16_t type = 0; type < static_cast<std::int16_t>(editor.rowCount); ++type) {
        // CollectChannelItems reads the type from the editor, so each type is set there to be
        // tried. On a find, the type, the list and the index already fit together; otherwise the
        // old type and its list are brought back.
        editor.typeIndex = type;
        CollectChannelItems(editor, owner);
        for (std::size_t i = 0; i < editor.items.size(); ++i)
            if (editor.items[i].set == set) {
                editor.itemIndex = static_cast<std::int16_t>(i);
                return;
            }
    }
    editor.typeIndex = start;
    CollectChannelItems(editor, owner);
    editor.itemIndex = 0;
}

bool ChooseChannelType(ChannelEditorState& editor, void* owner, std::int16_t type) {
    if (editor.rows == nullptr || type < 0 || type >= editor.rowCount)
        return false;
    const ChannelTypeDescriptor& row = editor.rows[type];
    if (row.itemWalk == nullptr || row.itemSet == nullptr)
        return false;
    // The owner's current item is asked for before anything changes, so a type without a set to
    // show is refused with the editor left as it was.
    void* item = row.itemWalk(owner, kChannelItemCurrent);
    ChannelSet* set = item != nullptr ? row.itemSet(item) : nullptr;
    if (set == nullptr)
        return false;
    editor.typeIndex = type;
    CollectChannelItems(editor, owner);
    editor.itemIndex = 0;
    // The current item is found by its pointer; if the walk does not list it, the first item stays
    // chosen.
    for (std::size_t i = 0; i < editor.items.size(); ++i)
        if (editor.items[i].item == item)
            editor.itemIndex = static_cast<std::int16_t>(i);
    return true;
}

bool ChooseChannelItem(ChannelEditorState& editor, std::int16_t index) {
    if (editor.rows == nullptr || index < 0 || static_cast<std::size_t>(index) >= editor.items.size())
        return false;
    const ChannelTypeDescriptor& row = editor.rows[editor.typeIndex];
    // The set is asked for again, since the item may have another one by now, and the list is
    // brought up to date with it.
    ChannelSet* set = row.itemSet(editor.items[index].item);
    if (set == nullptr)
        return false;
    editor.items[index].set = set;
    editor.itemIndex = index;
    return true;
}

bool ShowChannelSet(ChannelEditorState& editor, ChannelSet* set) {
    ChannelSet* old = editor.set;
    // The old set's keys lose their selection and the undo levels go before the set is changed, as
    // both refer to the old keys.
    DeselectAllChannelKeys(editor);
    editor.currentKey = nullptr;
    editor.undo.Clear();
    if (old != nullptr && old != set) {
        std::copy(std::begin(old->editorPlacement), std::end(old->editorPlacement),
                  std::begin(set->editorPlacement));
        StoreChannelView(editor, *old);
        old->currentChannel = nullptr;
    }
    editor.set = set;
    if (set == nullptr)
        return false;
    const bool neverShown = TakeChannelView(editor, *set);
    // The remembered index may not fit the set: 7 in a set of three channels becomes 2. Choosing
    // the channel also makes it shown and editable.
    if (set->channelCount > 0 && set->channels != nullptr)
        ChooseChannel(editor, std::clamp<int>(set->currentChannelIndex, 0, set->channelCount - 1));
    return neverShown;
}

void ChooseChannel(ChannelEditorState& editor, int channel) {
    Channel* c = ChannelAt(editor, channel);
    if (c == nullptr)
        return;
    // The pointer says that a channel is current now, and the index remembers it. Releasing a set
    // clears just the pointer, so the next showing opens on the same channel.
    editor.set->currentChannel = c;
    editor.set->currentChannelIndex = static_cast<std::int16_t>(channel);
    c->flags = static_cast<std::uint16_t>(c->flags | kChannelShown | kChannelEditable);
}

namespace {

void DropCurrentChannel(ChannelEditorState& editor) {
    // The index comes from the current channel pointer and must be taken before that is cleared.
    // Callers have made sure that there is a current channel, and with it a set.
    const int current = CurrentChannelIndex(editor);
    DeselectChannelKeys(editor, current);
    if (editor.currentKey != nullptr && ChannelOfKey(editor.set, editor.currentKey) == current)
        editor.currentKey = nullptr;
    editor.set->currentChannel = nullptr;
}

} // namespace

void SetCurrentChannelVisible(ChannelEditorState& editor, bool visible) {
    Channel* c = ChannelAt(editor, CurrentChannelIndex(editor));
    if (c == nullptr)
        return;
    if (visible) {
        // Showing a channel does not make it editable again; hiding takes both away and leaves no
        // channel current.
        c->flags = static_cast<std::uint16_t>(c->flags | kChannelShown);
        return;
    }
    c->flags = static_cast<std::uint16_t>(c->flags & ~(kChannelShown | kChannelEditable));
    DropCurrentChannel(editor);
}

void SetCurrentChannelEditable(ChannelEditorState& editor, bool editable) {
    Channel* c = ChannelAt(editor, CurrentChannelIndex(editor));
    if (c == nullptr)
        return;
    if (editable) {
        // An editable channel is also a shown one. Taking editing away leaves the curve visible,
        // but its keys can no longer be picked and the channel stops being current.
        c->flags = static_cast<std::uint16_t>(c->flags | kChannelShown | kChannelEditable);
        return;
    }
    c->flags = static_cast<std::uint16_t>(c->flags & ~kChannelEditable);
    DropCurrentChannel(editor);
}

void ReleaseChannelSet(ChannelEditorState& editor) {
    ChannelSet* set = editor.set;
    if (set == nullptr)
        return;
    // The view goes back into the set, so the next TakeChannelView opens it where it was left.
    StoreChannelView(editor, *set);
    // No key keeps a selected bit once its list is gone.
    DeselectAllChannelKeys(editor);
    editor.currentKey = nullptr;
    editor.undo.Clear();
    set->currentChannel = nullptr;
    editor.set = nullptr;
}

bool ForgetFreedChannelSet(ChannelEditorState& editor, const ChannelSet* set) {
    bool listed = false;
    for (std::size_t i = 0; i < editor.items.size();) {
        if (editor.items[i].set == set) {
            // Erasing moves the next item to this place, so the index does not advance.
            editor.items.erase(editor.items.begin() + static_cast<std::ptrdiff_t>(i));
            listed = true;
            continue;
        }
        ++i;
    }
    // A set that was listed but is not the one shown leaves the selection, the undo levels and the
    // view untouched. The result tells whether the editor knew the set at all.
    if (editor.set != set)
        return listed;
    // The keys are still there while the set is freed: their selected bits can be cleared.
    DeselectAllChannelKeys(editor);
    editor.currentKey = nullptr;
    // The undo levels belong to the set being freed. Unlike in ReleaseChannelSet, the view is not
    // stored, as the set will not be shown again.
    editor.undo.Clear();
    editor.set = nullptr;
    return true;
}
