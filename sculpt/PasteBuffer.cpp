#include "sculpt/PasteBuffer.h"

#include "action/Selection.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/ViewProjection.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/SplineList.h"

#include <deque>
#include <unordered_map>
#include <vector>

Spline* PasteBuffer = nullptr;

namespace {

// One source point that was given a copy.
struct Copied {
    ControlPoint* source;
    ControlPoint* copy;
    bool taken = false;
    bool dropped = false;
};

class SplineCopier {
public:
    SplineCopier(SelectionList* source, SelectionList* copies) : source(source), copies(copies) {}

    bool Run(Spline** tail) {
        if (!CopyPoints() || !BuildRuns()) {
            Abandon();
            return false;
        }
        LinkStacks();
        Spline** link = SplineListTail(tail);
        for (Spline* s : runs) {
            *link = s;
            link = &s->next;
        }
        return true;
    }

private:
    // Each point without a selected neighbour, and each hidden one, leaves the source; every
    // other gets a lone copy with its bias and smoothness.
    bool CopyPoints() {
        for (SelectionEntry* e = source->First(); e != nullptr;) {
            SelectionEntry* next = e->next;
            ControlPoint* p = e->point;
            const bool lone = p->prev != nullptr && p->next != nullptr &&
                              !source->Contains(p->prev) && !source->Contains(p->next);
            if (lone || (p->flags & kHidden) != 0) {
                DeselectPoint(source, p);
                e = next;
                continue;
            }
            ControlPoint* c = InsertControlPoint(nullptr, *p->position);
            if (c == nullptr)
                return false;
            CopyBias(c, p);
            c->flags = p->flags & kSmooth;
            if (!SelectPoint(copies, c, nullptr)) {
                FreeControlPoint(c);
                return false;
            }
            indexOf.emplace(p, copied.size());
            copied.push_back({p, c});
            e = next;
        }
        return true;
    }

    const Copied* Find(const ControlPoint* p) const {
        const auto found = indexOf.find(p);
        return found != indexOf.end() && !copied[found->second].dropped ? &copied[found->second]
                                                                        : nullptr;
    }

    Copied* Untaken(const ControlPoint* p) {
        const auto found = indexOf.find(p);
        if (found == indexOf.end() || copied[found->second].taken)
            return nullptr;
        return &copied[found->second];
    }

    // Every stretch of copied neighbours becomes one spline, in spline order.
    bool BuildRuns() {
        for (Copied& start : copied) {
            if (start.taken)
                continue;
            Spline* record = AllocSpline();
            if (record == nullptr)
                return false;
            start.taken = true;
            std::deque<Copied*> run{&start};
            ControlPoint* p = start.source->next;
            while (Copied* c = p != start.source && p != nullptr ? Untaken(p) : nullptr) {
                c->taken = true;
                run.push_back(c);
                p = p->next;
            }
            const bool closed = p == start.source;
            if (!closed) {
                for (p = start.source->prev; Copied* c = p != nullptr ? Untaken(p) : nullptr;
                     p = p->prev) {
                    c->taken = true;
                    run.push_front(c);
                }
            }
            if (run.size() < 2) {
                FreeSpline(record);
                DropCopy(start);
                continue;
            }
            for (std::size_t i = 0; i + 1 < run.size(); ++i) {
                run[i]->copy->next = run[i + 1]->copy;
                run[i + 1]->copy->prev = run[i]->copy;
            }
            if (closed) {
                run.back()->copy->next = run.front()->copy;
                run.front()->copy->prev = run.back()->copy;
                run.back()->copy->flags |= kClosesSpline;
            }
            record->first = run.front()->copy;
            runs.push_back(record);
        }
        return true;
    }

    void DropCopy(Copied& c) {
        DeselectPoint(copies, c.copy);
        FreeControlPoint(c.copy);
        DeselectPoint(source, c.source);
        c.dropped = true;
    }

    // A copy hangs below the copy of the nearest copied point above its source.
    void LinkStacks() {
        for (const Copied& c : copied) {
            if (c.dropped)
                continue;
            for (const ControlPoint* m = c.source->attachedTo; m != nullptr; m = m->attachedTo) {
                if (const Copied* above = Find(m)) {
                    c.copy->attachedTo = above->copy;
                    above->copy->attachedBelow = c.copy;
                    break;
                }
            }
        }
    }

    void Abandon() {
        ClearPointSelection(copies);
        for (Copied& c : copied) {
            if (!c.dropped)
                FreeControlPoint(c.copy);
        }
        for (Spline* s : runs)
            FreeSpline(s);
        copied.clear();
        runs.clear();
    }

    SelectionList* source;
    SelectionList* copies;
    std::vector<Copied> copied;
    std::unordered_map<const ControlPoint*, std::size_t> indexOf;
    std::vector<Spline*> runs;
};

// The selection's base points, without display copies.
bool PrivateListOf(const SelectionList& selection, SelectionList* list) {
    for (const SelectionEntry* e = selection.First(); e != nullptr; e = e->next) {
        if (!SelectPoint(list, e->point, nullptr))
            return false;
    }
    return true;
}

} // namespace

bool CopySelectedSplines(Spline** tail, SelectionList* source, SelectionList* copies) {
    SplineCopier copier(source, copies);
    return copier.Run(tail);
}

bool CopyToPasteBuffer(EditContext& context) {
    FreeSplineCopy(&PasteBuffer);
    return CopySelectionRelativeToPivot(context, &PasteBuffer, false);
}

bool CopySelectionRelativeToPivot(EditContext& context, Spline** list, bool keepIds) {
    const SelectionList& selection = context.state.selection;
    SelectionList source;
    SelectionList copies;
    bool copied = PrivateListOf(selection, &source) && CopySelectedSplines(list, &source, &copies);
    if (copied) {
        const Vector3& pivot = Pivot(context);
        const SelectionEntry* from = source.First();
        for (const SelectionEntry* e = copies.First(); e != nullptr; e = e->next) {
            SubtractVectors(*e->point->position, *e->point->position, pivot);
            if (keepIds && from != nullptr) {
                e->point->id = from->point->id;
                from = from->next;
            }
        }
    }
    ClearPointSelection(&source);
    ClearPointSelection(&copies);
    MarkSelectedAgain(selection);
    return copied;
}

bool PasteFromBuffer(EditContext& context, bool atMouse, std::int16_t mouseX, std::int16_t mouseY) {
    if (context.segment.baseSplines == nullptr)
        return false;
    const ViewState& view = context.view;
    SculptEditState& state = context.state;
    Vector3 offset = Pivot(context);
    if (atMouse) {
        const float depth =
            state.currentPoint != nullptr ? ViewDepth(view, *state.currentPoint->position) : 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        ScreenToWorld(view, mouseX, mouseY, depth, x, y);
        offset = ViewToModel(view, {x, y, depth});
    }
    Spline** base = BaseSplines(context);
    const bool wasEmpty = *base == nullptr;

    SelectionList source;
    for (Spline* s = PasteBuffer; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            if (!SelectPoint(&source, p, nullptr)) {
                ClearPointSelection(&source);
                return false;
            }
        }
    }
    Spline** baseTail = SplineListTail(base);
    Spline** displayTail = SplineListTail(DisplaySplines(context));
    SelectionList baseCopies;
    SelectionList displayCopies;
    if (!CopySelectedSplines(baseTail, &source, &baseCopies)) {
        ClearPointSelection(&source);
        return false;
    }
    if (!CopySelectedSplines(displayTail, &source, &displayCopies)) {
        ClearPointSelection(&baseCopies);
        FreeSplineCopy(baseTail);
        ClearPointSelection(&source);
        return false;
    }
    UpdateSplines(*baseTail);
    UpdateSplines(*displayTail);

    // An empty model numbers its points from 1.
    if (wasEmpty)
        context.segment.maxPointId = 0;
    RenumberControlPoints(*base, &context.segment.maxPointId);
    const SelectionEntry* d = displayCopies.First();
    for (const SelectionEntry* b = baseCopies.First(); b != nullptr && d != nullptr;
         b = b->next, d = d->next) {
        AddVectors(*b->point->position, *b->point->position, offset);
        AddVectors(*d->point->position, *d->point->position, offset);
        d->point->id = b->point->id;
        SelectPoint(&state.selection, b->point, d->point);
    }
    ClearPointSelection(&baseCopies);
    ClearPointSelection(&displayCopies);
    ClearPointSelection(&source);
    MarkSelectedAgain(state.selection);
    return true;
}

bool CopySelection(EditContext& context) {
    if ((context.state.editFlags & CURRENT_AUTO_SELECTED) != 0) {
        ShowEditMessage(kMsgNothingGrouped);
        return false;
    }
    if (!CopyToPasteBuffer(context)) {
        ShowEditMessage(kMsgTroubleCopying);
        return false;
    }
    return true;
}
