#include "action/ChannelEditor.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "geometry/ControlPoint.h"
#include "geometry/SpanCurve.h"
#include "geometry/Tangents.h"
#include "geometry/ViewCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

// A span is drawn as the pieces evaluation reads it in.
constexpr int kSpanSteps = 8;
constexpr int kMarkerHalf = 2;
constexpr int kTickLength = 4;
constexpr int kRulerBand = 20;

struct Box {
    float left, top, right, bottom;
};

Box GraphBox(const ChannelEditorState& editor) {
    const ChannelGraph& g = editor.graph;
    return {static_cast<float>(g.left), static_cast<float>(g.top), static_cast<float>(g.right),
            static_cast<float>(g.bottom)};
}

float ScreenX(const ChannelEditorState& editor, float x) {
    return editor.graph.originX + (x + editor.offsetX) * editor.scale;
}

float ScreenY(const ChannelEditorState& editor, float value) {
    return editor.graph.originY - (value + editor.offsetY) * PixelsPerValue(editor);
}

std::int16_t Pixel(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
}

// The part of the line inside the box, in floats, so that far-off ends neither wrap nor bend
// the line; nothing when it misses the box.
void DrawClippedLine(ViewCanvas& canvas, const Box& box, float x0, float y0, float x1, float y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    float t0 = 0.0f;
    float t1 = 1.0f;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return;
    }
    canvas.MoveTo(Pixel(x0 + t0 * dx), Pixel(y0 + t0 * dy));
    canvas.LineTo(Pixel(x0 + t1 * dx), Pixel(y0 + t1 * dy));
}

void DrawSpan(const ChannelEditorState& editor, ViewCanvas& canvas, const Box& box,
              const ControlPoint* p, const ControlPoint* n) {
    // A span wholly left or right of the graph adds nothing.
    const float from = ScreenX(editor, p->position->x);
    const float to = ScreenX(editor, n->position->x);
    if (std::max(from, to) < box.left || std::min(from, to) > box.right)
        return;
    ForwardDifferences walk;
    InitForwardDifferences(walk, *n->position, *p->position, *n->outTangent, *p->inTangent,
                           kSpanSteps);
    float x0 = ScreenX(editor, walk.value.x);
    float y0 = ScreenY(editor, walk.value.y);
    for (int step = 1; step <= kSpanSteps; ++step) {
        StepForwardDifferences(walk);
        if (step == kSpanSteps)
            walk.value = *p->position;
        const float x1 = ScreenX(editor, walk.value.x);
        const float y1 = ScreenY(editor, walk.value.y);
        DrawClippedLine(canvas, box, x0, y0, x1, y1);
        x0 = x1;
        y0 = y1;
    }
}

void DrawMarker(const ChannelEditorState& editor, ViewCanvas& canvas, const ControlPoint* key,
                bool editable, std::uint32_t colour) {
    const float sx = ScreenX(editor, key->position->x);
    const float sy = ScreenY(editor, key->position->y);
    const Box box = GraphBox(editor);
    if (sx < box.left - kMarkerHalf || sx > box.right + kMarkerHalf || sy < box.top - kMarkerHalf ||
        sy > box.bottom + kMarkerHalf)
        return;
    const std::int16_t x = Pixel(sx);
    const std::int16_t y = Pixel(sy);
    const bool selected = editable && (key->flags & kSelected) != 0;
    canvas.SelectPenColor(selected ? kChannelSelectedColour : colour);
    if (selected)
        canvas.FillRect(x - kMarkerHalf, y - kMarkerHalf, x + kMarkerHalf + 1, y + kMarkerHalf + 1);
    else
        canvas.OutlineRect(x - kMarkerHalf, y - kMarkerHalf, x + kMarkerHalf + 1,
                           y + kMarkerHalf + 1);
    if (key == editor.currentKey && (ChannelFlags & kChannelHighlight) != 0) {
        canvas.SelectPenColor(kChannelSelectedColour);
        canvas.OutlineRect(x - kMarkerHalf - 2, y - kMarkerHalf - 2, x + kMarkerHalf + 3,
                           y + kMarkerHalf + 3);
    }
}

void DrawChannel(ChannelEditorState& editor, ViewCanvas& canvas, int index, std::uint32_t colour) {
    Channel& channel = editor.set->channels[index];
    const Box box = GraphBox(editor);
    canvas.SelectPenColor(colour);
    ControlPoint* first = channel.firstKey;
    if (first == nullptr) {
        const float y = ScreenY(editor, ChannelDefault(editor.set, index));
        DrawClippedLine(canvas, box, box.left, y, box.right + 1.0f, y);
        return;
    }
    for (ControlPoint* key = first; key != nullptr; key = key->next)
        ComputeTangents(key);
    // Before the first key and after the last the value holds.
    const float firstY = ScreenY(editor, first->position->y);
    DrawClippedLine(canvas, box, box.left, firstY, ScreenX(editor, first->position->x), firstY);
    ControlPoint* last = first;
    for (ControlPoint* key = first; key->next != nullptr; key = key->next) {
        DrawSpan(editor, canvas, box, key, key->next);
        last = key->next;
    }
    const float lastY = ScreenY(editor, last->position->y);
    DrawClippedLine(canvas, box, ScreenX(editor, last->position->x), lastY, box.right + 1.0f, lastY);
    const bool editable = (channel.flags & kChannelEditable) != 0;
    for (const ControlPoint* key = first; key != nullptr; key = key->next)
        DrawMarker(editor, canvas, key, editable, colour);
}

// The whole multiples of the step in [low, high], at most `limit` of them; the visit gets
// each multiple.
template <class Visit> void ForEachMultiple(float step, float low, float high, int limit, Visit visit) {
    if (!(step > 0.0f) || !(high >= low))
        return;
    const double first = std::ceil(static_cast<double>(low) / step);
    const double last = std::floor(static_cast<double>(high) / step);
    int drawn = 0;
    for (double k = first; k <= last && drawn < limit; k += 1.0, ++drawn)
        visit(static_cast<float>(k * step));
}

struct GridSteps {
    float frame;
    float value;
};

GridSteps StepsOf(const ChannelEditorState& editor) {
    return {ChannelFrameStep(editor.scale), ChannelValueStep(PixelsPerValue(editor))};
}

void DrawGrid(const ChannelEditorState& editor, ViewCanvas& canvas, const GridSteps& steps) {
    const Box box = GraphBox(editor);
    const int width = editor.graph.right - editor.graph.left + 1;
    const int height = editor.graph.bottom - editor.graph.top + 1;
    canvas.SelectPenColor(kChannelGridColour);
    ForEachMultiple(steps.frame, ChannelXAtPixel(editor, box.left) + 1.0f,
                    ChannelXAtPixel(editor, box.right) + 1.0f, width, [&](float frame) {
                        const std::int16_t x = Pixel(ScreenX(editor, frame - 1.0f));
                        canvas.MoveTo(x, editor.graph.top);
                        canvas.LineTo(x, static_cast<std::int16_t>(editor.graph.bottom + 1));
                    });
    ForEachMultiple(steps.value, ChannelValueAtPixel(editor, box.bottom),
                    ChannelValueAtPixel(editor, box.top), height, [&](float value) {
                        const std::int16_t y = Pixel(ScreenY(editor, value));
                        canvas.MoveTo(editor.graph.left, y);
                        canvas.LineTo(static_cast<std::int16_t>(editor.graph.right + 1), y);
                    });
}

void DrawRulers(const ChannelEditorState& editor, ViewCanvas& canvas, const GridSteps& steps) {
    const ChannelGraph& g = editor.graph;
    const Box box = GraphBox(editor);
    const auto bandTop = static_cast<std::int16_t>(g.bottom + 2);
    const auto bandBottom = static_cast<std::int16_t>(bandTop + kRulerBand);
    canvas.SelectPenColor(kChannelRulerColour);
    canvas.FillRect(0, bandTop, static_cast<std::int16_t>(g.right + 2), bandBottom);
    canvas.FillRect(0, static_cast<std::int16_t>(g.top - 1), static_cast<std::int16_t>(g.left - 1),
                    bandTop);
    char label[32];
    const int width = g.right - g.left + 1;
    const int height = g.bottom - g.top + 1;
    ForEachMultiple(steps.frame, ChannelXAtPixel(editor, box.left) + 1.0f,
                    ChannelXAtPixel(editor, box.right) + 1.0f, width, [&](float frame) {
                        const std::int16_t x = Pixel(ScreenX(editor, frame - 1.0f));
                        canvas.SelectPenColor(kChannelTextColour);
                        canvas.MoveTo(x, bandTop);
                        canvas.LineTo(x, static_cast<std::int16_t>(bandTop + kTickLength));
                        FormatChannelFrameLabel(frame, label, sizeof label);
                        canvas.DrawText(static_cast<std::int16_t>(x - 30),
                                        static_cast<std::int16_t>(bandTop + kTickLength),
                                        static_cast<std::int16_t>(x + 30), bandBottom, label,
                                        TextAlign::kCentre);
                    });
    ForEachMultiple(steps.value, ChannelValueAtPixel(editor, box.bottom),
                    ChannelValueAtPixel(editor, box.top), height, [&](float value) {
                        const std::int16_t y = Pixel(ScreenY(editor, value));
                        canvas.SelectPenColor(kChannelTextColour);
                        canvas.MoveTo(static_cast<std::int16_t>(g.left - 1 - kTickLength), y);
                        canvas.LineTo(static_cast<std::int16_t>(g.left - 1), y);
                        FormatChannelValueLabel(value, steps.value, label, sizeof label);
                        canvas.DrawText(0, static_cast<std::int16_t>(y - 8),
                                        static_cast<std::int16_t>(g.left - 2 - kTickLength),
                                        static_cast<std::int16_t>(y + 8), label, TextAlign::kRight);
                    });
}

void DrawSunkenFrame(const ChannelEditorState& editor, ViewCanvas& canvas) {
    const ChannelGraph& g = editor.graph;
    const auto left = static_cast<std::int16_t>(g.left - 1);
    const auto top = static_cast<std::int16_t>(g.top - 1);
    const auto right = static_cast<std::int16_t>(g.right + 1);
    const auto bottom = static_cast<std::int16_t>(g.bottom + 1);
    canvas.SelectPenColor(kChannelOtherColour);
    canvas.MoveTo(left, bottom);
    canvas.LineTo(left, top);
    canvas.LineTo(right, top);
    canvas.SelectPenColor(kChannelCurrentColour);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left, bottom);
}

} // namespace

void DrawChannelEditor(ChannelEditorState& editor, ViewCanvas& canvas, float ownerFrame,
                       std::uint16_t flags) {
    const ChannelGraph& g = editor.graph;
    if (g.right < g.left || g.bottom < g.top)
        return;
    const std::uint32_t pen = canvas.PenColor();
    ScopedRop copy(canvas, kRopCopyPen);
    DrawSunkenFrame(editor, canvas);
    canvas.SelectPenColor(0);
    canvas.FillRect(g.left, g.top, static_cast<std::int16_t>(g.right + 1),
                    static_cast<std::int16_t>(g.bottom + 1));
    const GridSteps steps = StepsOf(editor);
    if ((flags & kChannelGrid) != 0)
        DrawGrid(editor, canvas, steps);
    const Box box = GraphBox(editor);
    if (const float zero = ScreenY(editor, 0.0f); zero >= box.top && zero <= box.bottom) {
        canvas.SelectPenColor(kChannelZeroColour);
        DrawClippedLine(canvas, box, box.left, zero, box.right + 1.0f, zero);
    }
    canvas.SetClipRect(g.left, g.top, static_cast<std::int16_t>(g.right + 1),
                       static_cast<std::int16_t>(g.bottom + 1));
    ChannelSet* set = editor.set;
    const int current = CurrentChannelIndex(editor);
    if (set != nullptr && set->channels != nullptr) {
        for (int c = 0; c < set->channelCount; ++c)
            if (c != current && (set->channels[c].flags & kChannelShown) != 0)
                DrawChannel(editor, canvas, c, kChannelOtherColour);
        if (current >= 0) {
            if ((flags & kChannelCrossHairs) != 0) {
                canvas.SelectPenColor(kChannelCrossHairColour);
                const float x = ScreenX(editor, ownerFrame - 1.0f);
                const float y = ScreenY(editor, ChannelValueAt(set, current, ownerFrame));
                DrawClippedLine(canvas, box, x, box.top, x, box.bottom + 1.0f);
                DrawClippedLine(canvas, box, box.left, y, box.right + 1.0f, y);
            }
            DrawChannel(editor, canvas, current, kChannelCurrentColour);
        }
    }
    canvas.ClearClipRect();
    if ((flags & kChannelRulers) != 0)
        DrawRulers(editor, canvas, steps);
    canvas.SelectPenColor(pen);
}
