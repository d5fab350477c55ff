#include "render/RenderTree.h"

#include "base/MessagePump.h"
#include "figure/Figure.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "material/ParticleEmitter.h"
#include "render/ParticleBlob.h"
#include "render/PatchIntersection.h"
#include "render/Primitives.h"
#include "render/TraceContext.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The one tree, with what its build made and the state of a build in progress.
struct TreeState {
    BinNode* root = nullptr;
    BinNode* builtBins = nullptr;
    PatchLeaf* builtLeaves = nullptr;

    bool building = false;
    bool buildOk = true;
    std::int16_t buildResult = 0;
    Figure* figure = nullptr;
    RenderGroup* lastObject = nullptr;
    std::uint16_t objectCount = 0;
};
constinit TreeState tree;

constexpr std::uint8_t kHiddenBit = 128;

// How far a hit may round past the box it lies in.
float DistanceMargin(float distance) {
    return 1e-3f * std::max(1.0f, std::fabs(distance));
}

// A search stops once the front candidate's entry lies beyond this.
float AnswerBound(float nearest) {
    return nearest + DistanceMargin(nearest);
}

float Component(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Twice the centre of the box on the axis.
float DoubledCentre(const RenderGroup* g, int axis) {
    return Component(g->boxMin, axis) + Component(g->boxMax, axis);
}

void Widen(Vector3& boxMin, Vector3& boxMax, const Vector3& lo, const Vector3& hi) {
    boxMin = {std::min(boxMin.x, lo.x), std::min(boxMin.y, lo.y), std::min(boxMin.z, lo.z)};
    boxMax = {std::max(boxMax.x, hi.x), std::max(boxMax.y, hi.y), std::max(boxMax.z, hi.z)};
}

// The slab test. Per axis the ray enters and leaves the slab at (minimum - origin) /
// direction and (maximum - origin) / direction, the nearer first; an axis the ray runs
// parallel to only asks that the origin lie within the slab, its bounds included. The box is
// met when the latest entry is not beyond the earliest exit (a ray along no axis at all
// meets the box it starts in at 0). Entry and exit come back as they are, negative ones
// too: boxes behind the origin are filtered by the search.
inline bool MeetBox(const Vector3& origin, const Vector3& direction, const Vector3& boxMin,
                    const Vector3& boxMax, float& entry, float& exit) {
    float near = 0.0f;
    float far = 0.0f;
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        const float d = Component(direction, k);
        const float o = Component(origin, k);
        const float lo = Component(boxMin, k);
        const float hi = Component(boxMax, k);
        if (d == 0.0f) { // both zeros
            if (o < lo || o > hi)
                return false;
            continue;
        }
        float t0 = (lo - o) / d;
        float t1 = (hi - o) / d;
        if (d < 0.0f)
            std::swap(t0, t1);
        near = any ? std::max(near, t0) : t0;
        far = any ? std::min(far, t1) : t1;
        any = true;
    }
    if (near > far)
        return false;
    entry = near;
    exit = far;
    return true;
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Splits the node; bin nodes of a build belong to the tree, those of an emitter to its
// attachment.
std::int16_t Split(RenderGroup* node, bool ofTheBuild) {
    if (PumpMessages())
        return kRenderCancelled;
    if (node->childCount <= kMaxFlatChildren)
        return 0;
    auto* a = new BinNode;
    auto* b = a != nullptr ? new BinNode : nullptr;
    if (b == nullptr) {
        delete a;
        return kNoBinNodeMemory;
    }
    if (ofTheBuild) {
        a->builtNext = b;
        b->builtNext = tree.builtBins;
        tree.builtBins = a;
    }

    RenderGroup* chain = node->FirstGroupChild();
    int axis = 0;
    float splitValue = 0.0f;
    bool byAxis = ChooseSplitAxis(chain, axis, splitValue);
    if (byAxis) {
        // Both halves must get children, or the split would never end; values that round
        // onto the split value, or are not numbers, are dealt alternately instead.
        int below = 0;
        int total = 0;
        for (const RenderGroup* g = chain; g != nullptr; g = g->nextSibling, ++total)
            below += DoubledCentre(g, axis) < splitValue ? 1 : 0;
        byAxis = below > 0 && below < total;
    }
    int dealt = 0;
    for (RenderGroup* g = chain; g != nullptr; ++dealt) {
        RenderGroup* next = g->nextSibling;
        const bool toA = byAxis ? DoubledCentre(g, axis) < splitValue : dealt % 2 == 1;
        PushChild(toA ? a : b, g);
        g = next;
    }
    UnionBounds(a->FirstGroupChild(), a->boxMin, a->boxMax);
    UnionBounds(b->FirstGroupChild(), b->boxMin, b->boxMax);
    node->firstChild = a;
    a->nextSibling = b;
    node->childCount = 2;
    if (const std::int16_t code = Split(a, ofTheBuild); code != 0)
        return code;
    return Split(b, ofTheBuild);
}

void AppendObject(RenderGroup* object) {
    object->nextSibling = nullptr;
    if (tree.lastObject == nullptr)
        tree.figure->firstChild = object;
    else
        tree.lastObject->nextSibling = object;
    tree.lastObject = object;
}

// The segment's patches as its children; false when a leaf cannot be had.
bool LinkPatchLeaves(Segment* segment, std::uint16_t& linked) {
    RenderGroup& group = *segment;
    group.firstChild = nullptr;
    group.childCount = 0;
    RenderGroup* last = nullptr;
    linked = 0;
    for (std::size_t k = 0; k < segment->patchCount; ++k) {
        auto* leaf = new PatchLeaf;
        if (leaf == nullptr)
            return false;
        if (!leaf->TakePatch(PatchAt(segment->patches, k))) {
            delete leaf; // a point that is not a number would spoil every box above it
            continue;
        }
        leaf->builtNext = tree.builtLeaves;
        tree.builtLeaves = leaf;
        if (last == nullptr)
            group.firstChild = leaf;
        else
            last->nextSibling = leaf;
        last = leaf;
        ++linked;
    }
    return true;
}

void UpdateChain(RenderGroup* first) {
    for (RenderGroup* g = first; g != nullptr; g = g->nextSibling) {
        // A leaf's children are pieces, which have no box to take.
        if (g->firstChild != nullptr && dynamic_cast<PatchLeaf*>(g) == nullptr)
            UpdateChain(g->FirstGroupChild());
        g->ComputeBounds();
    }
}

void DropChain(RenderGroup* first) {
    for (RenderGroup* g = first; g != nullptr; g = g->nextSibling) {
        g->DropChildren();
        if (g->firstChild != nullptr)
            DropChain(g->FirstGroupChild());
    }
}

void DestroyChain(RenderGroup* first) {
    while (first != nullptr) {
        RenderGroup* next = first->nextSibling;
        if (first->firstChild != nullptr)
            DestroyChain(first->FirstGroupChild());
        first->Destroy();
        first = next;
    }
}

void FreePiecesNow() {
    FreeAllPieces();
    if (TraceContext* context = ActiveTraceContext())
        context->Clear();
}

void ResetNow() {
    FreePiecesNow();
    if (tree.root != nullptr)
        DropChain(tree.root);
}

// The queue's order as one integer: the entry distance, then the later queued first. The
// entry's bits are made to sort as the floats do, zeros of either sign alike.
std::uint64_t QueueKey(float entry, std::uint32_t order) {
    const auto bits = std::bit_cast<std::uint32_t>(entry + 0.0f);
    const std::uint32_t sortable = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return (static_cast<std::uint64_t>(sortable) << 32) | (0xFFFFFFFFu - order);
}

std::uint32_t OrderOfKey(std::uint64_t key) {
    return 0xFFFFFFFFu - static_cast<std::uint32_t>(key);
}

bool GrowQueue(TraceContext& context) {
    const std::uint32_t capacity = std::max<std::uint32_t>(64, context.candidateCapacity * 2);
    auto* keys = static_cast<std::uint64_t*>(context.Allocate(capacity * sizeof(std::uint64_t)));
    auto* candidates =
        static_cast<RenderCandidate*>(context.Allocate(capacity * sizeof(RenderCandidate)));
    if (keys == nullptr || candidates == nullptr)
        return false;
    if (context.candidateCount != 0)
        std::memcpy(keys, context.queue, context.candidateCount * sizeof(std::uint64_t));
    if (context.queued != 0)
        std::memcpy(candidates, context.candidates, context.queued * sizeof(RenderCandidate));
    context.queue = keys;
    context.candidates = candidates;
    context.candidateCapacity = capacity;
    return true;
}

void KeepOpenToTheEnd(TraceContext& context) {
    context.searchToTheEnd = true;
    context.openUpTo = context.farthestEntry;
}

// Whether a candidate of the box would ever be opened: one that ends before the minimum
// distance, or that the search would stop before, is of no use.
bool WorthQueueing(const TraceContext& context, float entry, float exit) {
    return entry < kNoHit && exit > context.minimumDistance && entry <= context.openUpTo;
}

bool Queue(TraceContext& context, RenderGroup* object, float entry, float exit, bool figure) {
    if (!WorthQueueing(context, entry, exit))
        return true;
    if (context.queued == context.candidateCapacity && !GrowQueue(context))
        return false;
    const std::uint32_t order = context.queued++;
    context.candidates[order] = {entry, order, object, context.currentPatch, context.currentSegment,
                                 figure};
    const std::uint64_t key = QueueKey(entry, order);
    std::uint64_t* heap = context.queue;
    std::uint32_t i = context.candidateCount++;
    while (i > 0) {
        const std::uint32_t parent = (i - 1) / 2;
        if (heap[parent] <= key)
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = key;
    return true;
}

// The next node after `from` whose owner is `owner`: an object's exit.
HitNode* NextWithOwner(HitNode* from, const RenderObject* owner) {
    for (HitNode* n = from->next; n != nullptr; n = n->next)
        if (n->hit.owner == owner)
            return n;
    return nullptr;
}

const AnalyticPrimitive* AsPrimitive(const RenderObject* owner) {
    return dynamic_cast<const AnalyticPrimitive*>(owner);
}

bool OwnerIsBoolean(RenderObject* owner) {
    if (owner == nullptr)
        return false;
    if (owner->Kind() == kSegmentKind)
        return (static_cast<Segment*>(owner)->flags2 & kBooleanSegment) != 0;
    const AnalyticPrimitive* primitive = AsPrimitive(owner);
    return primitive != nullptr && (primitive->booleanFlags & kBooleanSegment) != 0;
}

Figure* FigureOfOwner(RenderObject* owner) {
    if (owner == nullptr)
        return nullptr;
    if (owner->Kind() == kSegmentKind)
        return static_cast<Segment*>(owner)->figure;
    const AnalyticPrimitive* primitive = AsPrimitive(owner);
    return primitive != nullptr && primitive->segment != nullptr ? primitive->segment->figure
                                                                 : nullptr;
}

// A node's first child as the search that queued it found it: a leaf's pieces may have been
// published by another search.
RenderObject* PublishedPieces(RenderGroup& node) {
    return std::atomic_ref<RenderObject*>(node.firstChild).load(std::memory_order_acquire);
}

// Opens the queued boxes nearest first; the answer is chosen from the hit list afterwards.
void WalkCandidates(TraceContext& context, const Vector3& origin, const Vector3& direction) {
    RenderCandidate candidate;
    while (PopCandidate(context, candidate)) {
        // Beyond the maximum distance, or beyond the answer.
        if (!(candidate.entry < kNoHit) || candidate.entry > context.openUpTo)
            return;
        if (candidate.figure)
            WalkObjects(context, candidate.object->FirstGroupChild(), origin, direction);
        else if (RenderObject* child = PublishedPieces(*candidate.object))
            child->Intersect(context, origin, direction);
    }
}

// Empties the search's lists however the search ends, a memory recovery included.
class SearchLists {
public:
    explicit SearchLists(TraceContext& context) : context(context) {}
    ~SearchLists() { context.Clear(); }
    SearchLists(const SearchLists&) = delete;
    SearchLists& operator=(const SearchLists&) = delete;

private:
    TraceContext& context;
};

// The pieces of a leaf: its own, or those published by another search meanwhile.
bool HasPieces(RenderGroup& leaf) {
    return PublishedPieces(leaf) != nullptr;
}

} // namespace

// ---- the tree's nodes -------------------------------------------------------------------

void RenderGroup::Intersect(TraceContext& context, const Vector3& origin,
                            const Vector3& direction) {
    for (RenderGroup* g : {this, nextSibling}) {
        float entry;
        float exit;
        if (g != nullptr && MeetBox(origin, direction, g->boxMin, g->boxMax, entry, exit))
            Queue(context, g, entry, exit, false);
    }
}

void PatchLeaf::Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) {
    for (PatchLeaf* leaf = this; leaf != nullptr;
         leaf = static_cast<PatchLeaf*>(leaf->nextSibling)) {
        float entry;
        float exit;
        if (!MeetBox(origin, direction, leaf->boxMin, leaf->boxMax, entry, exit) ||
            !WorthQueueing(context, entry, exit))
            continue;
        if (!HasPieces(*leaf) && !SubdividePatch(*leaf))
            return;
        context.currentPatch = leaf->patch;
        Queue(context, leaf, entry, exit, false);
    }
}

void PatchLeaf::ComputeBounds() {
    if (!TakePatch(patch)) {
        boxMin = {kNoHit, kNoHit, kNoHit};
        boxMax = {-kNoHit, -kNoHit, -kNoHit};
    }
}

void PatchLeaf::DropChildren() {
    firstChild = nullptr;
}

bool PatchLeaf::TakePatch(Patch* source) {
    patch = source;
    PatchToBicubic(*source, IdentityMatrix, whole);
    for (const Vector3* v :
         {&whole.p0, &whole.p1, &whole.p2, &whole.p3, &whole.t0a, &whole.t1a, &whole.t2a,
          &whole.t3a, &whole.t0b, &whole.t1b, &whole.t2b, &whole.t3b})
        if (!IsFinite(*v))
            return false;
    StraightenFlatEdges(whole);
    // The box of the patch as the model has it, and of the straightened copy the pieces
    // come from.
    PatchBounds(*source, boxMin, boxMax);
    Vector3 lo;
    Vector3 hi;
    BicubicPatchBounds(whole, lo, hi);
    Widen(boxMin, boxMax, lo, hi);
    return true;
}

void SubPatchLeaf::Intersect(TraceContext& context, const Vector3& origin,
                             const Vector3& direction) {
    for (SubPatchLeaf* leaf = this; leaf != nullptr;
         leaf = static_cast<SubPatchLeaf*>(leaf->nextSibling)) {
        float entry;
        float exit;
        if (!MeetBox(origin, direction, leaf->boxMin, leaf->boxMax, entry, exit) ||
            !WorthQueueing(context, entry, exit))
            continue;
        if (!HasPieces(*leaf) && !SubdivideSubPatch(*leaf))
            return;
        Queue(context, leaf, entry, exit, false);
    }
}

// ---- build and upkeep -----------------------------------------------------------------

std::int16_t BuildRenderTree(Figure* firstFigure, Segment* single) {
    ForgetRenderTree();
    tree.buildOk = true;
    tree.buildResult = 0;
    tree.building = true;
    struct EndOfBuild {
        ~EndOfBuild() {
            tree.building = false;
            tree.figure = nullptr;
            tree.lastObject = nullptr;
        }
    } endOfBuild;

    auto* root = new BinNode;
    if (root == nullptr)
        return kNoBinNodeMemory;
    root->builtNext = tree.builtBins;
    tree.builtBins = root;
    tree.root = root;

    std::uint16_t figures = 0;
    RenderGroup* lastFigure = nullptr;
    for (Figure* f = firstFigure; f != nullptr && tree.buildOk; f = f->nextFigure) {
        tree.objectCount = 0;
        tree.figure = f;
        tree.lastObject = nullptr;
        f->firstChild = nullptr;
        f->nextSibling = nullptr;
        if (lastFigure == nullptr)
            root->firstChild = f;
        else
            lastFigure->nextSibling = f;
        lastFigure = f;
        ++figures;
        if (single != nullptr) {
            if (const std::int16_t code = AddModelToTree(single); code != 0)
                return code;
        } else {
            AddSegmentTree(f->root);
        }
        UnionBounds(f->FirstGroupChild(), f->boxMin, f->boxMax);
        f->childCount = tree.objectCount;
    }
    if (!tree.buildOk)
        return tree.buildResult;
    root->childCount = figures;
    UnionBounds(root->FirstGroupChild(), root->boxMin, root->boxMax);
    return 0;
}

void AddSegmentTree(Segment* segment) {
    for (Segment* s = segment; s != nullptr && tree.buildOk; s = s->nextSibling) {
        if (const std::int16_t code = AddModelToTree(s); code != 0) {
            tree.buildOk = false;
            tree.buildResult = code;
            return;
        }
        AddSegmentTree(s->subFigureRoot != nullptr ? s->subFigureRoot : s->firstChild);
    }
}

std::int16_t AddModelToTree(Segment* segment) {
    RenderGroup* object = nullptr;
    if (segment->primitive != nullptr && std::strstr(segment->fileName.CStr(), ".prm") != nullptr) {
        object = static_cast<RenderGroup*>(segment->primitive);
    } else {
        if (segment->patchCount == 0)
            return 0;
        std::uint16_t linked = 0;
        if (!LinkPatchLeaves(segment, linked))
            return kNoBinNodeMemory;
        if (linked == 0)
            return 0;
        RenderGroup& group = *segment;
        group.childCount = linked;
        UnionBounds(group.FirstGroupChild(), group.boxMin, group.boxMax);
        if (const std::int16_t code = SplitBinNode(&group); code != 0)
            return code;
        object = &group;
    }
    AppendObject(object);
    if ((ObjectSurfaceFlags(object).booleanFlags & kBooleanSegment) != 0)
        tree.figure->booleanMarker |= kBooleanSegment;
    ++tree.objectCount;
    return 0;
}

std::int16_t SplitBinNode(RenderGroup* node) {
    return Split(node, tree.building);
}

bool ChooseSplitAxis(const RenderGroup* firstChild, int& axis, float& splitValue) {
    float lo[3] = {0.0f, 0.0f, 0.0f};
    float hi[3] = {0.0f, 0.0f, 0.0f};
    for (const RenderGroup* g = firstChild; g != nullptr; g = g->nextSibling) {
        for (int k = 0; k < 3; ++k) {
            const float s = DoubledCentre(g, k);
            lo[k] = g == firstChild ? s : std::min(lo[k], s);
            hi[k] = g == firstChild ? s : std::max(hi[k], s);
        }
    }
    const float range[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    axis = 0;
    if (range[1] > range[axis])
        axis = 1;
    if (range[2] > range[axis])
        axis = 2;
    splitValue = (hi[axis] + lo[axis]) * 0.5f;
    return range[axis] >= kSplitRangeMinimum;
}

void PushChild(RenderGroup* node, RenderGroup* child) {
    child->nextSibling = node->FirstGroupChild();
    node->firstChild = child;
    ++node->childCount;
}

void UnionBounds(const RenderGroup* firstChild, Vector3& boxMin, Vector3& boxMax) {
    boxMin = {kNoHit, kNoHit, kNoHit};
    boxMax = {-kNoHit, -kNoHit, -kNoHit};
    for (const RenderGroup* g = firstChild; g != nullptr; g = g->nextSibling)
        Widen(boxMin, boxMax, g->boxMin, g->boxMax);
}

void UpdateRenderTreeBounds() {
    if (tree.root == nullptr)
        return;
    UpdateChain(tree.root->FirstGroupChild());
    tree.root->ComputeBounds();
}

bool ResetRenderTree() {
    return RunWhileNoOtherTrace(ResetNow);
}

void ForgetRenderTree() {
    while (tree.root != nullptr && tree.root->nextSibling != nullptr)
        DetachEmitterFromTree(static_cast<ParticleEmitter*>(tree.root->nextSibling));
    // Only what the build made is touched: the figures and segments it linked may be gone
    // already, and their links into the tree are never read without one.
    if (tree.root != nullptr)
        RunWhileNoOtherTrace(FreePiecesNow);
    tree.root = nullptr;
    while (BinNode* b = tree.builtBins) {
        tree.builtBins = b->builtNext;
        delete b;
    }
    while (PatchLeaf* leaf = tree.builtLeaves) {
        tree.builtLeaves = leaf->builtNext;
        delete leaf;
    }
}

BinNode* RenderTreeRoot() {
    return tree.root;
}

bool HasRenderTree() {
    return tree.root != nullptr;
}

void* AllocRenderObject(std::size_t bytes) {
    return PoolAllocMaterial(bytes);
}

// ---- search -------------------------------------------------------------------------------

bool FindHits(TraceContext& context, const Vector3& origin, const Vector3& direction, RayHit& hit,
              float maximumDistance, bool shadowSearch) {
    ++context.rays[shadowSearch ? kShadowRay : context.rayKind];
    if (tree.root == nullptr || !IsFinite(origin) || !IsFinite(direction))
        return false;
    TraceScope scope(context);
    SearchLists lists(context);
    context.minimumDistance = 0.0f;
    context.shadowSearch = shadowSearch;
    context.currentSegment = nullptr;
    context.currentPatch = nullptr;
    context.farthestEntry = maximumDistance + 1.0f;
    context.openUpTo = context.farthestEntry;

    // The root, then the emitters hung behind it; an emitter met keeps the search open.
    for (RenderGroup* g = tree.root; g != nullptr; g = g->nextSibling) {
        float entry;
        float exit;
        if (!MeetBox(origin, direction, g->boxMin, g->boxMax, entry, exit))
            continue;
        if (g != tree.root)
            KeepOpenToTheEnd(context);
        Queue(context, g, entry, exit, false);
    }
    WalkCandidates(context, origin, direction);

    if (context.hits == nullptr)
        return false;
    // Particles met anywhere along the ray may show a blob before the nearest surface.
    if (context.particleHits)
        return ResolveBlobHit(context, origin, direction, hit);
    const HitNode* chosen = NearestSurfaceHit(context);
    if (chosen == nullptr)
        return false;
    hit = chosen->hit;
    return true;
}

HitNode* NearestSurfaceHit(TraceContext& context) {
    const auto surface = [&](HitNode* n) {
        while (n != nullptr && context.particleHits && n->hit.object->Kind() == kParticleKind)
            n = n->next;
        return n;
    };
    // Every hit this near is the surface the ray starts from; a shared edge or diagonal
    // gives it twice.
    HitNode* chosen = surface(context.hits);
    while (chosen != nullptr && std::fabs(chosen->hit.distance) < kSelfHitDistance)
        chosen = surface(chosen->next);
    if (chosen == nullptr)
        return nullptr;
    if (!OwnerIsBoolean(chosen->hit.owner) && chosen->hit.distance >= -kSelfHitDistance)
        return chosen;
    // The Boolean resolution looks at surfaces only.
    if (context.particleHits)
        for (HitNode* n = context.hits; n != nullptr; n = n->next)
            if (n->hit.object->Kind() == kParticleKind)
                n->flags |= kHitTaken;
    return NextVisibleHit(context);
}

bool RayBoxTest(const Vector3& origin, const Vector3& direction, const Vector3& boxMin,
                const Vector3& boxMax, float& entry, float& exit) {
    return MeetBox(origin, direction, boxMin, boxMax, entry, exit);
}

bool InsertCandidate(TraceContext& context, RenderGroup* object, float entry, float exit) {
    return Queue(context, object, entry, exit, false);
}

bool PopCandidate(TraceContext& context, RenderCandidate& candidate) {
    if (context.candidateCount == 0)
        return false;
    std::uint64_t* heap = context.queue;
    candidate = context.candidates[OrderOfKey(heap[0])];
    const std::uint32_t n = --context.candidateCount;
    const std::uint64_t last = heap[n];
    std::uint32_t i = 0;
    for (;;) {
        std::uint32_t child = 2 * i + 1;
        if (child >= n)
            break;
        if (child + 1 < n && heap[child + 1] < heap[child])
            ++child;
        if (last <= heap[child])
            break;
        heap[i] = heap[child];
        i = child;
    }
    if (n > 0)
        heap[i] = last;
    context.currentSegment = candidate.segment;
    context.currentPatch = candidate.patch;
    return true;
}

bool AddHit(TraceContext& context, const RayHit& hit) {
    if (!(hit.distance >= context.minimumDistance)) // not a number is not recorded either
        return true;
    void* memory = context.Allocate(sizeof(HitNode));
    if (memory == nullptr)
        return false;
    auto* node = new (memory) HitNode{nullptr, 0, hit};
    if (node->hit.owner == nullptr)
        node->hit.owner = context.currentSegment;
    node->hit.patch = context.currentPatch;
    HitNode** link = &context.hits;
    if (context.lastHit != nullptr && context.lastHit->hit.distance < hit.distance)
        link = &context.lastHit->next;
    while (*link != nullptr && (*link)->hit.distance < hit.distance)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
    context.lastHit = node;
    if (hit.distance >= kSelfHitDistance && hit.distance < context.nearestAnswer) {
        context.nearestAnswer = hit.distance;
        if (context.earlyStop && !context.searchToTheEnd)
            context.openUpTo = std::min(context.openUpTo, AnswerBound(hit.distance));
    }
    return true;
}

void SetCurrentPatch(TraceContext& context, const Patch* patch) {
    context.currentPatch = patch;
}

HitNode* FirstHit(TraceContext& context) {
    return context.hits;
}

HitNode* NextVisibleHit(TraceContext& context) {
    for (;;) {
        HitNode* h = context.hits;
        while (h != nullptr && ((h->flags & kHitTaken) != 0 || OwnerIsBoolean(h->hit.owner)))
            h = h->next;
        if (h == nullptr)
            return nullptr;
        h->flags |= kHitTaken;
        HitNode* exitOfH = NextWithOwner(h, h->hit.owner);
        if (exitOfH != nullptr) {
            exitOfH->flags |= kHitTaken;
            if (exitOfH->hit.distance < -kSelfHitDistance)
                continue; // the whole object lies behind
        }
        // The farthest exit of a cutter of the same figure entered before H (or anywhere,
        // when H lies at the ray's start).
        HitNode* cutExit = nullptr;
        const Figure* figure = FigureOfOwner(h->hit.owner);
        for (HitNode* n = context.hits; n != nullptr; n = n->next) {
            if (n == h && h->hit.distance >= kSelfHitDistance)
                break;
            RenderObject* owner = n->hit.owner;
            if (!OwnerIsBoolean(owner) || owner->Kind() != kSegmentKind ||
                static_cast<Segment*>(owner)->figure != figure)
                continue;
            HitNode* x = NextWithOwner(n, owner);
            if (x != nullptr && (cutExit == nullptr || x->hit.distance > cutExit->hit.distance))
                cutExit = x;
        }
        if (cutExit != nullptr && h->hit.distance < cutExit->hit.distance) {
            if (cutExit->hit.distance <= 0.0f ||
                (exitOfH != nullptr && exitOfH->hit.distance <= cutExit->hit.distance))
                continue; // cut away along the ray
            return cutExit;
        }
        if (h->hit.distance > 0.0f)
            return h;
    }
}

void WalkObjects(TraceContext& context, RenderGroup* firstObject, const Vector3& origin,
                 const Vector3& direction) {
    for (RenderGroup* object = firstObject; object != nullptr; object = object->nextSibling) {
        const SurfaceFlags flags = ObjectSurfaceFlags(object);
        if ((flags.displayMode & kHiddenBit) != 0)
            continue;
        if (context.shadowSearch && (flags.renderFlags & kCastsNoShadow) != 0)
            continue;
        float entry;
        float exit;
        if (!MeetBox(origin, direction, object->boxMin, object->boxMax, entry, exit))
            continue;
        if (object->firstChild == nullptr) {
            // An analytic primitive is tested at once; a segment has children once linked.
            if (object->Kind() != kSegmentKind)
                object->Intersect(context, origin, direction);
            continue;
        }
        context.currentSegment = object;
        Queue(context, object, entry, exit, false);
    }
}

void WalkFigures(TraceContext& context, Figure* firstFigure, const Vector3& origin,
                 const Vector3& direction) {
    for (RenderGroup* g = firstFigure; g != nullptr; g = g->nextSibling) {
        auto* figure = static_cast<Figure*>(g);
        if ((figure->displayMode & kHiddenBit) != 0)
            continue;
        float entry;
        float exit;
        if (!MeetBox(origin, direction, figure->boxMin, figure->boxMax, entry, exit))
            continue;
        if ((figure->booleanMarker & kBooleanSegment) != 0) {
            // Hits behind the origin, as far back as the figure's box, take part in the
            // Boolean resolution; a little farther, so that a flat wall on the box's edge,
            // whose box ends right there, is not lost.
            context.minimumDistance =
                std::min(context.minimumDistance, entry - DistanceMargin(entry));
            KeepOpenToTheEnd(context);
        }
        Queue(context, figure, entry, exit, true);
    }
}

SurfaceFlags ObjectSurfaceFlags(RenderObject* object) {
    if (object->Kind() == kSegmentKind) {
        const auto* segment = static_cast<const Segment*>(object);
        return {segment->renderFlags, segment->flags2, segment->displayMode};
    }
    // Only segments and primitives are objects of a figure.
    const auto* primitive = static_cast<const AnalyticPrimitive*>(object);
    return {primitive->renderFlags, primitive->booleanFlags, primitive->displayMode};
}

// ---- emitters -----------------------------------------------------------------------------

bool AttachEmitterToTree(ParticleEmitter* emitter) {
    if (tree.root == nullptr)
        return false;
    DetachEmitterFromTree(emitter); // twice on the chain would make it a loop
    RenderGroup* last = tree.root;
    while (last->nextSibling != nullptr)
        last = last->nextSibling;
    last->nextSibling = emitter;
    emitter->nextSibling = nullptr;
    emitter->firstChild = emitter->firstParticle;
    emitter->childCount = 0;
    for (Particle* p = emitter->firstParticle; p != nullptr; p = p->nextParticle) {
        p->nextSibling = p->nextParticle;
        ++emitter->childCount;
    }
    EmitterBounds(emitter, emitter->boxMin, emitter->boxMax);
    return Split(emitter, false) == 0;
}

void DetachEmitterFromTree(ParticleEmitter* emitter) {
    if (tree.root == nullptr)
        return;
    for (RenderGroup** link = &tree.root->nextSibling; *link != nullptr;
         link = &(*link)->nextSibling) {
        if (*link != emitter)
            continue;
        *link = emitter->nextSibling;
        emitter->nextSibling = nullptr;
        DestroyChain(emitter->FirstGroupChild());
        emitter->firstChild = nullptr;
        emitter->childCount = 0;
        return;
    }
}
