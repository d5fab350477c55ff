#pragma once
// A segment open for editing without a window: its base splines and display copy, its edit
// state, a front view 201 pixels square centred at (100, 100), and the windows' side of
// each operation recorded.

#include "action/Selection.h"
#include "base/Memory.h"
#include "base/String.h"
#include "base/UserInteraction.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/SplineList.h"
#include "tests/base/PoolBudget.h"
#include "tests/geometry/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace test {

// Every step an operation asks of the windows, in order, as short texts.
class RecordingFeedback : public EditFeedback {
public:
    void ShowCurrentSpan() override { Add("ShowCurrentSpan"); }
    void HideCurrentSpan() override { Add("HideCurrentSpan"); }
    void ToggleSelectionMarkers() override { Add("ToggleSelectionMarkers"); }
    void EraseSelectionMarkers() override { Add("EraseSelectionMarkers"); }
    void MarkCurrentPoint() override { Add("MarkCurrentPoint"); }
    void UnmarkCurrentPoint() override { Add("UnmarkCurrentPoint"); }
    void XorSpansAroundSelection() override { Add("XorSpansAroundSelection"); }
    void XorSpansAroundPoint(const ControlPoint* p) override {
        Add("XorSpansAroundPoint " + Id(p));
    }
    void XorSplineSpans(const ControlPoint* p) override { Add("XorSplineSpans " + Id(p)); }
    void DrawMarker(const ControlPoint* p, int style) override {
        Add("DrawMarker " + Id(p) + " " + std::to_string(style));
    }
    void TogglePivotMarker(int style) override {
        Add("TogglePivotMarker " + std::to_string(style));
    }
    void DrawOriginMarker(const Vector3&, int style) override {
        Add("DrawOriginMarker " + std::to_string(style));
    }
    void Draw(int hint) override { Add("Draw " + std::to_string(hint)); }
    void RefreshSiblingViews(int hint) override {
        Add("RefreshSiblingViews " + std::to_string(hint));
    }
    void SetMouseAbortArmed(bool armed) override {
        Add(std::string("SetMouseAbortArmed ") + (armed ? "1" : "0"));
    }
    void ShowPointPosition(const Vector3* p) override {
        shownPosition = p != nullptr ? *p : Vector3{};
        Add("ShowPointPosition");
    }
    void ShowCurrentPoint() override { Add("ShowCurrentPoint"); }
    void ShowPointNumber(std::int32_t n) override { Add("ShowPointNumber " + std::to_string(n)); }
    void ShowAlpha(float v) override { Add("ShowAlpha " + Number(v)); }
    void ShowGamma(float v) override { Add("ShowGamma " + Number(v)); }
    void ShowMagnitude(float v) override { Add("ShowMagnitude " + Number(v)); }
    void ShowRotateFields(float x, float y, float z) override {
        Add("ShowRotateFields " + Number(x) + " " + Number(y) + " " + Number(z));
    }
    void ShowScaleFields(float x, float y, float z) override {
        Add("ShowScaleFields " + Number(x) + " " + Number(y) + " " + Number(z));
    }
    void SetHideButton(bool pressed) override {
        Add(std::string("SetHideButton ") + (pressed ? "1" : "0"));
    }
    void RefillGroupList(const String& selected) override {
        Add("RefillGroupList " + std::string(selected.CStr() != nullptr ? selected.CStr() : ""));
    }
    void SetModified(bool changed) override {
        Add(std::string("SetModified ") + (changed ? "1" : "0"));
    }
    void InvalidateModel() override { Add("InvalidateModel"); }

    bool Has(const std::string& event) const {
        for (const std::string& e : events) {
            if (e == event)
                return true;
        }
        return false;
    }
    bool Modified() const { return Has("SetModified 1"); }
    void Clear() { events.clear(); }

    std::vector<std::string> events;
    Vector3 shownPosition;

private:
    void Add(std::string event) { events.push_back(std::move(event)); }
    static std::string Id(const ControlPoint* p) {
        return p != nullptr ? std::to_string(p->id) : "none";
    }
    static std::string Number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
        return text;
    }
};

// Message boxes and string requests, answered from a script and recorded.
class RecordingUser : public UserInteraction {
public:
    RecordingUser() { SetUserInteraction(this); }
    ~RecordingUser() override { SetUserInteraction(nullptr); }
    RecordingUser(const RecordingUser&) = delete;
    RecordingUser& operator=(const RecordingUser&) = delete;

    std::int16_t MessageById(std::uint16_t captionId, std::uint16_t textId,
                             std::int16_t type) override {
        EXPECT_EQ(captionId, kEditCaption);
        messages.push_back(textId);
        return type == 1 ? answer : 1;
    }
    bool RequestString(const String&, String* text) override {
        if (names.empty() || !names.front().has_value()) {
            if (!names.empty())
                names.pop_front();
            return false;
        }
        *text = String(names.front()->c_str());
        names.pop_front();
        return true;
    }

    std::vector<std::uint16_t> messages;
    std::int16_t answer = 1;
    std::deque<std::optional<std::string>> names;
};

// A segment with base splines in a cache entry of its own and a display copy.
class EditSegment {
public:
    EditSegment() {
        segment.baseSplines = NewSegmentFileEntry(String("test"), &segment.pivot);
        view.TakeClientRect(0, 0, 200, 200);
        SculptFlags = kAllAxisLimits;
        UndoEnabled = 1;
    }
    ~EditSegment() {
        SculptFlags = 0;
        UndoEnabled = 1;
    }
    EditSegment(const EditSegment&) = delete;
    EditSegment& operator=(const EditSegment&) = delete;

    Spline*& Base() { return *segment.baseSplines; }
    Spline*& Display() { return segment.displaySplines; }

    // A new base spline through the positions, ids from `firstId` on (else after the
    // largest).
    std::vector<ControlPoint*> Add(const std::vector<Vector3>& positions, bool closed = false,
                                   std::int32_t firstId = 0) {
        return AddSpline(&Base(), positions, closed, firstId);
    }

    // The display copy made from the base splines and the edit state shared, as a window
    // opening on the segment does.
    void Open() {
        FreeSplineListCopy(&Display());
        ASSERT_TRUE(CopySplineList(Base(), &Display()));
        UpdateSplines(Base());
        UpdateSplines(Display());
        segment.maxPointId = MaxControlPointId(Base());
        ASSERT_NE(ShareEditState(segment), nullptr);
    }

    SculptEditState& State() { return *segment.editState; }
    EditContext Context(std::uint32_t keys = 0) {
        return EditContext{segment, *segment.editState, view, keys, feedback};
    }

    ControlPoint* Point(std::int32_t id) { return FindControlPoint(Base(), id); }
    ControlPoint* DisplayPoint(std::int32_t id) { return FindControlPoint(Display(), id); }
    // Selects the base points of the ids with their display copies.
    void Select(const std::vector<std::int32_t>& ids) {
        for (std::int32_t id : ids)
            ASSERT_TRUE(SelectPoint(&State().selection, Point(id), DisplayPoint(id))) << id;
    }
    void MakeCurrent(std::int32_t id, bool spanAfter = true) {
        State().currentPoint = Point(id);
        State().currentDisplayPoint = DisplayPoint(id);
        if (spanAfter)
            State().editFlags |= SPAN_AFTER;
        else
            State().editFlags &= ~SPAN_AFTER;
    }
    std::vector<std::int32_t> SelectedIds() {
        std::vector<std::int32_t> ids;
        for (const SelectionEntry* e = State().selection.First(); e != nullptr; e = e->next)
            ids.push_back(e->point->id);
        return ids;
    }
    // Screen pixel of a model point through the view.
    std::pair<std::int16_t, std::int16_t> Pixel(const Vector3& p) const {
        return {static_cast<std::int16_t>(view.centreX + p.x),
                static_cast<std::int16_t>(view.centreY - p.y)};
    }

    Segment segment;
    ViewState view;
    RecordingFeedback feedback;
};

inline int CountSplines(const Spline* list) {
    int n = 0;
    for (; list != nullptr; list = list->next)
        ++n;
    return n;
}

// The display copy has the base splines' shape: splines, points, closures, stacks, ids,
// positions and selection marks point for point.
inline void ExpectSameShape(Spline* base, Spline* display) {
    std::unordered_map<const ControlPoint*, const ControlPoint*> twin;
    std::vector<std::pair<const ControlPoint*, const ControlPoint*>> pairs;
    const Spline* d = display;
    for (const Spline* b = base; b != nullptr; b = b->next, d = d->next) {
        ASSERT_NE(d, nullptr) << "the display copy has fewer splines";
        ASSERT_NE(b->first, nullptr) << "a base spline without points";
        ASSERT_NE(d->first, nullptr) << "a display spline without points";
        const ControlPoint* dp = d->first;
        for (const ControlPoint* bp = b->first; bp != nullptr;
             bp = bp->NextInWalk(), dp = dp->NextInWalk()) {
            ASSERT_NE(dp, nullptr) << "a display spline is shorter, at id " << bp->id;
            twin.emplace(bp, dp);
            pairs.emplace_back(bp, dp);
        }
        ASSERT_EQ(dp, nullptr) << "a display spline is longer";
    }
    ASSERT_EQ(d, nullptr) << "the display copy has more splines";
    ExpectConsistent(base);
    ExpectConsistent(display);
    const auto twinOf = [&twin](const ControlPoint* p) -> const ControlPoint* {
        if (p == nullptr)
            return nullptr;
        const auto found = twin.find(p);
        return found != twin.end() ? found->second : reinterpret_cast<const ControlPoint*>(1);
    };
    for (const auto& [bp, dp] : pairs) {
        SCOPED_TRACE("point " + std::to_string(bp->id));
        EXPECT_EQ(bp->id, dp->id);
        EXPECT_EQ(bp->flags & (kClosesSpline | kSelected | kHook | kHidden),
                  dp->flags & (kClosesSpline | kSelected | kHook | kHidden));
        ExpectNear(*bp->position, *dp->position, 1e-4f);
        EXPECT_EQ(twinOf(bp->attachedTo), dp->attachedTo);
        EXPECT_EQ(twinOf(bp->attachedBelow), dp->attachedBelow);
    }
}

inline void ExpectSameShape(EditSegment& s) {
    ExpectSameShape(s.Base(), s.Display());
}

// Runs `operation` on fresh segments made by `make` with ever larger budgets until it
// succeeds; after every run `check` looks at the segment. The number of failed runs.
template <class Make, class Operation, class Check>
int FailEveryAllocation(Make make, Operation operation, Check check, int limit = 4000) {
    for (int step = 0; step < limit; ++step) {
        EditSegment s;
        make(s);
        bool done = false;
        {
            PoolBudget budget(static_cast<std::size_t>(step) * 16);
            done = operation(s);
        }
        check(s, done);
        if (::testing::Test::HasFatalFailure() || done)
            return step;
    }
    ADD_FAILURE() << "the operation never succeeded";
    return limit;
}

} // namespace test
