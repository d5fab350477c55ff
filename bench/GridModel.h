#pragma once
// The generated models of the modelling benchmarks: grids of 10,000 and 100,000 control
// points open for editing, without windows.
//
// A grid is `rows` row splines of `columns` points and `columns` column splines of `rows`
// points, every column point stacked below the row point at its crossing.

#include "action/Selection.h"
#include "base/String.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/SplineList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace bench {

struct GridSize {
    int rows;
    int columns;
    std::int64_t Points() const { return 2LL * rows * columns; }
};

inline GridSize SizeOf(const benchmark::State& state) {
    return state.range(0) == 10000 ? GridSize{50, 100} : GridSize{200, 250};
}

// The windows are not there: every step they would draw is dropped.
using NoWindows = WindowlessEditFeedback;

// A grid segment open for editing in a front view that shows all of it.
class GridModel {
public:
    explicit GridModel(GridSize size) : size(size) {
        segment.baseSplines = NewSegmentFileEntry(String("grid"), &segment.pivot);
        Build();
        CopySplineList(*segment.baseSplines, &segment.displaySplines);
        UpdateSplines(segment.displaySplines);
        segment.maxPointId = static_cast<std::int32_t>(size.Points());
        ShareEditState(segment);
        view.TakeClientRect(0, 0, 999, 999);
        ZoomToFit(view, segment);
    }

    EditContext Context() { return Context(windows); }
    EditContext Context(EditFeedback& feedback) {
        return EditContext{segment, *segment.editState, view, 0, feedback};
    }
    SelectionList& Selection() { return segment.editState->selection; }

    // The row splines' points in the left half of the grid and the column splines there.
    void SelectLeftHalf() {
        ClearPointSelection(&Selection());
        Spline* bs = *segment.baseSplines;
        Spline* ds = segment.displaySplines;
        for (int s = 0; bs != nullptr; ++s, bs = bs->next, ds = ds->next) {
            ControlPoint* d = ds->first;
            int i = 0;
            for (ControlPoint* b = bs->first; b != nullptr; b = b->next, d = d->next, ++i) {
                const bool row = s < size.rows;
                if ((row && i < size.columns / 2) || (!row && s - size.rows < size.columns / 2))
                    SelectPoint(&Selection(), b, d);
            }
        }
    }

    // The window pixels of the left half of the grid.
    void LeftHalfRectangle(std::int16_t& x0, std::int16_t& y0, std::int16_t& x1,
                           std::int16_t& y1) const {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        ProjectFromCentre(view, {-0.5f, static_cast<float>(size.rows), 0}, left, top);
        ProjectFromCentre(view, {static_cast<float>(size.columns / 2) - 0.5f, -0.5f, 0}, right,
                          bottom);
        x0 = static_cast<std::int16_t>(view.centreX + left);
        y0 = static_cast<std::int16_t>(view.centreY - top);
        x1 = static_cast<std::int16_t>(view.centreX + right);
        y1 = static_cast<std::int16_t>(view.centreY - bottom);
    }

    Segment segment;
    ViewState view;

private:
    ControlPoint* NewPoint(ControlPoint* last, float x, float y, std::int32_t id) {
        ControlPoint* p = InsertControlPoint(last, {x, y, 0});
        p->id = id;
        return p;
    }

    void Build() {
        Spline** list = segment.baseSplines;
        std::vector<ControlPoint*> crossing(static_cast<std::size_t>(size.rows * size.columns));
        std::int32_t id = 1;
        for (int r = 0; r < size.rows; ++r) {
            ControlPoint* last = nullptr;
            ControlPoint** first = AppendEmptySpline(list);
            for (int c = 0; c < size.columns; ++c) {
                last = NewPoint(last, static_cast<float>(c), static_cast<float>(r), id++);
                if (c == 0)
                    *first = last;
                crossing[static_cast<std::size_t>(r * size.columns + c)] = last;
            }
        }
        for (int c = 0; c < size.columns; ++c) {
            ControlPoint* last = nullptr;
            ControlPoint** first = AppendEmptySpline(list);
            for (int r = 0; r < size.rows; ++r) {
                last = NewPoint(last, static_cast<float>(c), static_cast<float>(r), id++);
                if (r == 0)
                    *first = last;
                PushOnStack(crossing[static_cast<std::size_t>(r * size.columns + c)], last);
            }
        }
    }

    GridSize size;
    NoWindows windows;
};

} // namespace bench
