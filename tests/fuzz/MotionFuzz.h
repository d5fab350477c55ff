#pragma once
// What the muscle and spine targets share: two segments of one small model (a spline up the
// y axis starting with id 1, and two points beside it), and the registries emptied after each
// input.

#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "choreography/ActionEntry.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/SplineList.h"
#include "tests/fuzz/FuzzInput.h"

namespace fuzz {

class MotionModel {
public:
    MotionModel() {
        for (Segment*& s : segments) {
            s = new Segment;
            s->fileName = Stored("arm.seg");
            Vector3* pivot = nullptr;
            s->baseSplines = NewSegmentFileEntry(s->fileName, &pivot);
            s->pivot = pivot;
            AddSpline(s->baseSplines, {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}}, 1);
            AddSpline(s->baseSplines, {{5, 24, 0}, {-5, 1, 0}}, 4);
            CopySplineList(*s->baseSplines, &s->displaySplines);
        }
        entry.actionFile = Stored("walk.act");
    }
    ~MotionModel() {
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
        for (Segment* s : segments)
            delete s;
    }
    MotionModel(const MotionModel&) = delete;
    MotionModel& operator=(const MotionModel&) = delete;

    Segment* segments[2] = {};
    ActionEntry entry;

private:
    static void AddSpline(Spline** list, std::initializer_list<Vector3> positions,
                          std::int32_t firstId) {
        ControlPoint** first = AppendEmptySpline(list);
        if (first == nullptr)
            return;
        ControlPoint* last = nullptr;
        std::int32_t id = firstId;
        for (const Vector3& p : positions) {
            last = InsertControlPoint(last, p);
            if (last == nullptr)
                return;
            if (*first == nullptr)
                *first = last;
            last->id = id++;
        }
    }
};

} // namespace fuzz
