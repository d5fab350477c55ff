#pragma once
// What the action-file targets share: a small figure whose segments the input may name (two
// of them share one model), and what a reader left behind put to use and freed.

#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "choreography/ActionEntry.h"
#include "figure/SegmentTree.h"
#include "geometry/Segment.h"
#include "tests/fuzz/FuzzInput.h"

namespace fuzz {

class ActionFigure {
public:
    ActionFigure() {
        root = Add("body.seg", nullptr);
        Segment* hip = Add("hip.seg", root);
        Add("leg.seg", hip);
        Add("leg.seg", hip);
        Add("left arm.seg", root);
    }
    ~ActionFigure() {
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
        FreeSegmentTree(&root);
        SetBaseDirectory(String());
    }
    ActionFigure(const ActionFigure&) = delete;
    ActionFigure& operator=(const ActionFigure&) = delete;

    // Every bound set evaluated, as posing would.
    void Use() const { Evaluate(root); }

    Segment* root = nullptr;
    ActionEntry entry;

private:
    static void Evaluate(const Segment* first) {
        for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
            if (const ChannelSet* set = SkeletalSetOf(s))
                for (int i = 0; i < set->channelCount; ++i)
                    for (const float frame : {-3.0f, 1.0f, 7.5f, 1e6f})
                        ChannelValueAt(set, i, frame);
            Evaluate(s->firstChild);
        }
    }

    Segment* Add(const char* model, Segment* parent) {
        auto* s = new Segment;
        s->fileName = Stored(model);
        s->scale = UnitScale;
        if (parent != nullptr)
            AppendChild(parent, s);
        return s;
    }
};

} // namespace fuzz
