#pragma once
// Segments with a model of their own for the muscle and spine tests: base splines in a
// model-cache entry and their display copy, and the registries emptied afterwards.

#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/Projects.h"
#include "choreography/ActionEntry.h"
#include "geometry/Segment.h"
#include "sculpt/SplineList.h"
#include "tests/geometry/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

// A segment of its own model; the model is built spline by spline, then Finish makes the
// display copy.
class ModelSegment {
public:
    explicit ModelSegment(const char* fileName = "C:\\models\\arm.seg") {
        segment = new Segment;
        segment->fileName = String(fileName);
        segment->scale = UnitScale;
        Vector3* pivot = nullptr;
        segment->baseSplines = NewSegmentFileEntry(segment->fileName, &pivot);
        segment->pivot = pivot;
    }
    ~ModelSegment() { delete segment; }
    ModelSegment(const ModelSegment&) = delete;
    ModelSegment& operator=(const ModelSegment&) = delete;

    std::vector<ControlPoint*> Add(const std::vector<Vector3>& positions, std::int32_t firstId) {
        return AddSpline(segment->baseSplines, positions, false, firstId);
    }
    void Finish() const {
        ASSERT_TRUE(CopySplineList(*segment->baseSplines, &segment->displaySplines));
    }

    ControlPoint* Base(std::int32_t id) const {
        return FindControlPoint(*segment->baseSplines, id);
    }
    ControlPoint* Display(std::int32_t id) const {
        return FindControlPoint(segment->displaySplines, id);
    }

    Segment* operator->() const { return segment; }
    Segment* get() const { return segment; }

private:
    Segment* segment;
};

// Empties the loaded actions, muscles and spines at the end of each test.
class MotionTest : public ::testing::Test {
protected:
    ~MotionTest() override {
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
        SetBaseDirectory(String());
    }

    ActionEntry* Entry(const char* actionFile, ActionEntry& entry) const {
        entry.actionFile = String(actionFile);
        return &entry;
    }

    ActionEntry entry;
};

inline int CountMuscleEntries() {
    int n = 0;
    for (const LoadedMuscles* e = FirstLoadedMuscles(); e != nullptr; e = e->next)
        ++n;
    return n;
}

inline int CountSpineEntries() {
    int n = 0;
    for (const LoadedSpines* e = FirstLoadedSpines(); e != nullptr; e = e->next)
        ++n;
    return n;
}

} // namespace test
