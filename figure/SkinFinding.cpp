#include "figure/SkinFinding.h"

#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/Skin.h"

#include <cmath>

namespace {

// Calls visit(base point, display point) for each point of the model, the display copy
// walked in step with the base splines.
template <class Visit> void ForEachModelPoint(const Segment& segment, Visit visit) {
    if (segment.baseSplines == nullptr)
        return;
    const Spline* display = segment.displaySplines;
    for (const Spline* base = *segment.baseSplines; base != nullptr && display != nullptr;
         base = base->next, display = display->next) {
        const ControlPoint* q = display->first;
        for (const ControlPoint* p = base->first; p != nullptr && q != nullptr;
             p = p->NextInWalk(), q = q->NextInWalk())
            visit(*p, *q);
    }
}

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Two points that both go on, or both come from somewhere, lie along the seam, not across.
bool CanPair(const ControlPoint& a, const ControlPoint& b) {
    const bool bothGoOn = a.next != nullptr && b.next != nullptr;
    const bool bothCome = a.prev != nullptr && b.prev != nullptr;
    return !bothGoOn && !bothCome;
}

} // namespace

SkinPair* FindSkinPairs(Segment* parent, Segment* segment) {
    SkinPair* pairs = nullptr;
    SkinPair** tail = &pairs;
    bool outOfMemory = false;
    ForEachModelPoint(*parent, [&](const ControlPoint& a, const ControlPoint& shownA) {
        if (outOfMemory)
            return;
        float reach = kSkinReach;
        const ControlPoint* found = nullptr;
        ForEachModelPoint(*segment, [&](const ControlPoint& b, const ControlPoint& shownB) {
            const float d = Distance(*shownA.position, *shownB.position);
            if (d <= reach && CanPair(a, b)) {
                found = &b;
                reach = d;
            }
        });
        if (found == nullptr)
            return;
        SkinPair* pair = AllocSkinPair();
        if (pair == nullptr) {
            outOfMemory = true;
            return;
        }
        pair->idA = a.id;
        pair->idB = found->id;
        *tail = pair;
        tail = &pair->next;
    });
    if (outOfMemory)
        FreeSkin(&pairs);
    return pairs;
}
