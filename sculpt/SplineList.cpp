/*
 * Works on linked lists of splines whose points form a second chain through prev and next. In a
 * closed spline the last point carries kClosesSpline and its next leads back to the first, so
 * whole-spline loops step with NextInWalk to stop there. Stacks are a separate chain through
 * attachedTo (above) and attachedBelow, which can cross splines, so edits that move or free a
 * point must mend both chains. Copying first builds the splines and then relinks the stacks, while
 * reversing takes hooks off their stacks, turns the points round and hangs the hooks back.
 */
#include "sculpt/SplineList.h"

#include "geometry/ControlPoint.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

template <class Visit> void ForEachPoint(Spline* list, Visit visit) {
    for (Spline* s = list; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            visit(p);
    }
}

template <class Visit> void ForEachPoint(const Spline* list, Visit visit) {
    for (const Spline* s = list; s != nullptr; s = s->next) {
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            visit(p);
    }
}

// Fills a freshly allocated point, dropping only the selection flag; kClosesSpline comes along, so
// walks over the copy end at the same place. The hook tangents are copied through their pointers,
// leaving the copy with vectors of its own. The prev, next and stack links are the caller's job.
void CopyPoint(ControlPoint* to, const ControlPoint* from) {
    CopyPointValues(to, from);
    to->flags = from->flags & static_cast<std::uint16_t>(~kSelected);
    to->spineLink = from->spineLink;
    if (from->IsHook()) {
        const HookPoint* h = AsHook(from);
        HookPoint* c = AsHook(to);
        c->parameter = h->parameter;
        *c->hookTangentA = *h->hookTangentA;
        *c->hookTangentB = *h->hookTangentB;
    }
}

bool HasStack(const ControlPoint* p) {
    return p->attachedTo != nullptr || p->attachedBelow != nullptr;
}

// Takes the point out of its stack and puts what remains of it below the last member of
// `keeper`'s stack.
void MoveRestOfStack(ControlPoint* point, ControlPoint* keeper) {
    // Chosen before the unlinking, while the point's own links still lead to the others. In a
    // stack T, point, B the rest is headed by T; when the point is itself the top, B heads it.
    ControlPoint* rest = point->attachedTo != nullptr ? StackTop(point) : point->attachedBelow;
    UnlinkFromStack(point);
    if (rest != nullptr)
        PushOnStack(keeper, rest);
}

// Turns a point's bias round for the opposite direction: the two sides change places and the
// angles change sign, while magnitudes only change places. An alphaIn of 10 and alphaOut of -5
// become 5 and -10.
void SwapBias(ControlPoint* p) {
    std::swap(p->alphaIn, p->alphaOut);
    std::swap(p->gammaIn, p->gammaOut);
    std::swap(p->magnitudeIn, p->magnitudeOut);
    p->alphaIn = -p->alphaIn;
    p->gammaIn = -p->gammaIn;
    p->alphaOut = -p->alphaOut;
    p->gammaOut = -p->gammaOut;
}

// The hooks directly below a point, on the span that starts there.
struct HookRun {
    // Ends the span in the old direction and therefore starts it in the new one, which makes it
    // the hooks' next anchor.
    ControlPoint* spanEnd;
    ControlPoint* top;
    ControlPoint* bottom;
};

// Takes the run of hooks out of the anchor's stack, their parameters turned round.
bool DetachHookRun(ControlPoint* anchor, HookRun& run) {
    // Only an unbroken run of hooks right under the anchor counts; the first ordinary point ends
    // it and stays in the anchor's stack. A point without a next starts no span, so it has no run.
    // Must be called before prev and next are swapped, because the span's end is read from the
    // anchor's next.
    ControlPoint* top = anchor->attachedBelow;
    if (anchor->next == nullptr || top == nullptr || !top->IsHook())
        return false;
    ControlPoint* bottom = top;
    while (bottom->attachedBelow != nullptr && bottom->attachedBelow->IsHook())
        bottom = bottom->attachedBelow;
    anchor->attachedBelow = bottom->attachedBelow;
    if (bottom->attachedBelow != nullptr)
        bottom->attachedBelow->attachedTo = anchor;
    top->attachedTo = nullptr;
    bottom->attachedBelow = nullptr;
    // The parameter is a fraction of the span, measured from its start: 0.25 from one end is 0.75
    // from the other.
    for (ControlPoint* h = top; h != nullptr; h = h->attachedBelow)
        AsHook(h)->parameter = 1.0f - AsHook(h)->parameter;
    run = {anchor->next, top, bottom};
    return true;
}

// Hangs the run, in reversed order, directly below the point that now starts its span.
void AttachReversedRun(const HookRun& run) {
    // Swapping the two links of each hook reverses the chain, so the next hook has to be saved
    // first. With the parameters already turned, hooks at 0.25 and 0.75 come back as 0.25 and 0.75
    // with their places exchanged, and ascending order stays ascending.
    for (ControlPoint* h = run.top; h != nullptr;) {
        ControlPoint* below = h->attachedBelow;
        std::swap(h->attachedTo, h->attachedBelow);
        h = below;
    }
    ControlPoint* start = run.spanEnd;
    ControlPoint* top = run.bottom;
    ControlPoint* bottom = run.top;
    top->attachedTo = start;
    // What already hung below the new anchor moves beneath the run, keeping the hooks directly
    // under the point that starts their span.
    bottom->attachedBelow = start->attachedBelow;
    if (start->attachedBelow != nullptr)
        start->attachedBelow->attachedTo = bottom;
    start->attachedBelow = top;
}

// Gives the address of the pointer that holds the spline, either the list head or a predecessor's
// next, so callers unlink it without treating the head as a special case. Null means the spline is
// not in the list.
Spline** LinkOf(Spline** list, const Spline* spline) {
    Spline** link = list;
    while (*link != nullptr && *link != spline)
        link = &(*link)->next;
    return *link != nullptr ? link : nullptr;
}

} // namespace

// ---- copies and ids -----------------------------------------------------------------

bool CopySplineList(const Spline* source, Spline** destination) {
    std::size_t count = 0;
    ForEachPoint(source, [&count](const ControlPoint*) { ++count; });
    // Stacks are rebuilt through the points' own links, which is what resolving the ids
    // gives whenever ids are unique, and stays right while new points share theirs.
    std::vector<std::pair<const ControlPoint*, ControlPoint*>> copies;
    // Each copy with the original above it. These links wait until every point has a copy, since
    // the point above may come later in the list.
    std::vector<std::pair<ControlPoint*, const ControlPoint*>> attached;
    copies.reserve(count);

    Spline* head = nullptr;
    Spline** tail = &head;
    for (const Spline* s = source; s != nullptr; s = s->next) {
        Spline* copy = AllocSpline();
        if (copy == nullptr) {
            // No stack links exist yet at this stage, so the partial copy can be freed by itself,
            // and the destination has not been touched.
            FreeSplineListCopy(&head);
            return false;
        }
        *tail = copy;
        tail = &copy->next;
        ControlPoint* last = nullptr;
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            ControlPoint* q = p->IsHook() ? AllocHookPoint() : AllocControlPoint();
            if (q == nullptr) {
                FreeSplineListCopy(&head);
                return false;
            }
            CopyPoint(q, p);
            if (last != nullptr) {
                last->next = q;
                q->prev = last;
            } else {
                copy->first = q;
            }
            // The closing point is the last one walked, so the copy's first point is known by now
            // and the ring can be completed.
            if (p->ClosesSpline()) {
                q->next = copy->first;
                copy->first->prev = q;
            }
            copies.emplace_back(p, q);
            if (p->attachedTo != nullptr)
                attached.emplace_back(q, p->attachedTo);
            last = q;
        }
    }

    // Sorted by address for the binary search below. std::less orders pointers to unrelated
    // objects, which the plain < operator does not guarantee.
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        return std::less<const ControlPoint*>()(a.first, b.first);
    });
    for (const auto& [q, above] : attached) {
        const auto found = std::lower_bound(
            copies.begin(), copies.end(), above, [](const auto& entry, const ControlPoint* key) {
                return std::less<const ControlPoint*>()(entry.first, key);
            });
        // A point above that lies outside the list leaves the copy unattached.
        if (found == copies.end() || found->first != above)
            continue;
        q->attachedTo = found->second;
        // The downward link is set from the upward one, so both directions agree even where the
        // original's lower neighbour was outside the list.
        found->second->attachedBelow = q;
    }
    *destination = head;
    return true;
}

void FreeSplineListCopy(Spline** head) {
    for (Spline* s = *head; s != nullptr;) {
        Spline* next = s->next;
        for (ControlPoint* p = s->first; p != nullptr;) {
            // The successor is read before the point is freed. Stack links are not mended here, so
            // a point outside the list that was stacked with one of these would keep a link to
            // freed memory.
            ControlPoint* after = p->NextInWalk();
            FreeControlPoint(p);
            p = after;
        }
        FreeSpline(s);
        s = next;
    }
    *head = nullptr;
}

void FreeSplineCopy(Spline** list) {
    FreeSplineListCopy(list);
}

void FreeSplineList(Spline** list) {
    for (Spline* s = *list; s != nullptr;) {
        Spline* next = s->next;
        FreeSplinePoints(s->first);
        FreeSpline(s);
        s = next;
    }
    *list = nullptr;
}

// The sought pointer is only compared, not read. A result of 0 is also what a listed point with id
// 0 gives.
std::int32_t PointIdInList(const Spline* list, const ControlPoint* point) {
    for (const Spline* s = list; s != nullptr; s = s->next) {
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            if (p == point)
                return p->id;
        }
    }
    return 0;
}

std::int32_t MaxControlPointId(const Spline* list) {
    bool any = false;
    std::int32_t largest = 0;
    ForEachPoint(list, [&](const ControlPoint* p) {
        // The first point sets the start value, so a list holding only the ids -5 and -2 gives -2
        // rather than 0.
        largest = any ? std::max(largest, p->id) : p->id;
        any = true;
    });
    return largest;
}

void RenumberControlPoints(Spline* list, std::int32_t* maximum) {
    // The threshold stays at the incoming maximum while the numbers grow. With a maximum of 10,
    // the ids 12, 3, 15 become 11, 3, 12 and the maximum becomes 12; when no id lies above it, it
    // stays as it was.
    PointRenumbering numbers(*maximum);
    ForEachPoint(list, [&numbers](ControlPoint* p) { numbers.Visit(p); });
    *maximum = numbers.Last();
}

// ---- finding ------------------------------------------------------------------------

Spline* FindSplineOfPoint(Spline* list, const ControlPoint* point) {
    for (Spline* s = list; s != nullptr; s = s->next) {
        for (const ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            if (p == point)
                return s;
        }
    }
    return nullptr;
}

ControlPoint* FindControlPoint(Spline* list, std::int32_t id) {
    for (Spline* s = list; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk()) {
            if (p->id == id)
                return p;
        }
    }
    return nullptr;
}

// Steps through both lists side by side and compares only base addresses, so the lists must have
// the same splines and points in the same order. Where one runs out first, the rest of the other
// goes unmatched.
ControlPoint* FindDisplayCopy(const Spline* base, Spline* display, const ControlPoint* point) {
    for (; base != nullptr && display != nullptr; base = base->next, display = display->next) {
        const ControlPoint* b = base->first;
        ControlPoint* d = display->first;
        for (; b != nullptr && d != nullptr; b = b->NextInWalk(), d = d->NextInWalk()) {
            if (b == point)
                return d;
        }
    }
    return nullptr;
}

std::unordered_map<std::int32_t, ControlPoint*> IndexPointsById(Spline* list) {
    std::unordered_map<std::int32_t, ControlPoint*> index;
    // emplace leaves an existing entry alone, which is what keeps the first of equal ids. The
    // index does not follow later changes of ids or freed points.
    ForEachPoint(list, [&index](ControlPoint* p) { index.emplace(p->id, p); });
    return index;
}

std::unordered_map<const ControlPoint*, Spline*> IndexSplinesByPoint(Spline* list) {
    std::unordered_map<const ControlPoint*, Spline*> index;
    for (Spline* s = list; s != nullptr; s = s->next) {
        for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
            index.emplace(p, s);
    }
    return index;
}

ControlPoint* LastStackMember(ControlPoint* point) {
    while (point->attachedBelow != nullptr)
        point = point->attachedBelow;
    return point;
}

// ---- structure ----------------------------------------------------------------------

Spline** SplineListTail(Spline** list) {
    // Works on links rather than splines, so an empty list yields the address of the head itself
    // and appending needs no extra case.
    while (*list != nullptr)
        list = &(*list)->next;
    return list;
}

ControlPoint** AppendEmptySpline(Spline** list) {
    Spline* spline = AllocSpline();
    if (spline == nullptr)
        return nullptr;
    *SplineListTail(list) = spline;
    return &spline->first;
}

void RemoveSpline(Spline** list, Spline* spline) {
    Spline** link = LinkOf(list, spline);
    if (link == nullptr)
        return;
    *link = spline->next;
    FreeSplinePoints(spline->first);
    FreeSpline(spline);
}

// In a closed spline A-B-C-D, cutting after B only moves the start: the ring link from D to A
// already exists, so the result reads C-D-A-B in the same record. In an open one the points after
// the cut need a second record at the end of the list.
bool SplitSplineAfter(Spline** list, ControlPoint* point, Spline** spare) {
    Spline* spline = FindSplineOfPoint(*list, point);
    if (spline == nullptr)
        return false;
    ControlPoint* after = point->next;
    // The last point of an open spline has nothing behind it, which counts as done; a given spare
    // is then left with the caller.
    if (after == nullptr)
        return true;
    ControlPoint* closing = spline->first;
    // Steps through next itself, so an open spline ends in null and a closed one stops at its
    // closing point.
    while (closing != nullptr && !closing->ClosesSpline())
        closing = closing->next;
    if (closing != nullptr) {
        closing->flags &= static_cast<std::uint16_t>(~kClosesSpline);
        spline->first = after;
    } else if (spare != nullptr && *spare != nullptr) {
        Spline* record = std::exchange(*spare, nullptr);
        *record = Spline{after, nullptr};
        *SplineListTail(list) = record;
    } else {
        // The record is obtained before any point link changes, so running out of memory leaves
        // the spline whole.
        ControlPoint** first = AppendEmptySpline(list);
        if (first == nullptr)
            return false;
        *first = after;
    }
    after->prev = nullptr;
    point->next = nullptr;
    return true;
}

void ReverseSpline(Spline* spline) {
    ControlPoint* first = spline->first;
    if (first == nullptr)
        return;
    std::vector<HookRun> runs;
    std::vector<ControlPoint*> points;
    // Gathers the points and takes off every run of hooks while the next links still run in the
    // old direction; turning points during this walk would send it backwards.
    for (ControlPoint* p = first; p != nullptr; p = p->NextInWalk()) {
        points.push_back(p);
        HookRun run;
        if (DetachHookRun(p, run))
            runs.push_back(run);
    }
    for (ControlPoint* p : points) {
        std::swap(p->prev, p->next);
        SwapBias(p);
        // The vectors exchange their values while the pointers stay, so each point keeps its own
        // storage.
        std::swap(*p->inTangent, *p->outTangent);
    }
    ControlPoint* last = points.back();
    spline->first = last;
    // A closed A-B-C becomes C-B-A: the swapped links already form the ring, and only the closing
    // flag has to move from C to A.
    if (last->ClosesSpline()) {
        last->flags &= static_cast<std::uint16_t>(~kClosesSpline);
        first->flags |= kClosesSpline;
    }
    // Runs go back only after all have been taken off; otherwise a later anchor would pick up a
    // run that had just been turned and turn it again.
    for (const HookRun& run : runs)
        AttachReversedRun(run);
}

// Both points must be ends of open splines; the code checks only that they lie in two different
// splines of the list. Point a is freed unless it alone has a stack, in which case b goes instead.
// When both have one, the rest of a's stack moves under b's.
void JoinSplineEnds(Spline** list, ControlPoint* a, ControlPoint* b) {
    Spline* splineA = FindSplineOfPoint(*list, a);
    Spline* splineB = FindSplineOfPoint(*list, b);
    if (splineA == nullptr || splineB == nullptr || splineA == splineB)
        return;
    ControlPoint* removed = a;
    ControlPoint* survivor = b;
    Spline* removedSpline = splineA;
    Spline* survivorSpline = splineB;
    if (HasStack(a) && !HasStack(b)) {
        std::swap(removed, survivor);
        std::swap(removedSpline, survivorSpline);
    } else if (HasStack(a)) {
        MoveRestOfStack(a, b);
    }
    // The survivor has to end its spline and the removed point has to start its own, so each
    // spline facing the wrong way is reversed. Joining C of A-B-C with Z of X-Y-Z turns the second
    // into Z-Y-X and gives A-B-C-Y-X.
    if (survivor->prev == nullptr)
        ReverseSpline(survivorSpline);
    if (removed->next == nullptr)
        ReverseSpline(removedSpline);
    survivor->next = removed->next;
    if (removed->next != nullptr)
        removed->next->prev = survivor;
    survivor->alphaIn = removed->alphaIn;
    survivor->gammaIn = removed->gammaIn;
    survivor->magnitudeIn = removed->magnitudeIn;
    if (Spline** link = LinkOf(list, removedSpline)) {
        *link = removedSpline->next;
        // Only the record goes; its points now belong to the survivor's spline through the next
        // links.
        FreeSpline(removedSpline);
    }
    FreeControlPoint(removed);
}

// Expects the last point as removed and the first as kept. In A-B-C-D with D merged into A, C
// becomes the closing point and its next leads to A. A removed point without a predecessor leaves
// everything as it is.
void MergeCloseSpline(ControlPoint* removed, ControlPoint* kept) {
    if (removed == kept || removed->prev == nullptr)
        return;
    kept->prev = removed->prev;
    removed->prev->next = kept;
    removed->prev->flags |= kClosesSpline;
    // The others in the removed point's stack must be moved before it is freed, or they would keep
    // links to it.
    MoveRestOfStack(removed, kept);
    FreeControlPoint(removed);
}

void PushOnStack(ControlPoint* member, ControlPoint* point) {
    // Linking a stack beneath itself would make the chain a loop, and LastStackMember would then
    // not end.
    if (StackTop(point) == StackTop(member))
        return;
    ControlPoint* last = LastStackMember(member);
    // Overwrites the point's upward link, which is why the point has to head its stack: a member
    // above it would go on pointing down at it.
    point->attachedTo = last;
    last->attachedBelow = point;
}
