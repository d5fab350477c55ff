#pragma once
// The render tree: the posed scene as the ray tracer searches it.
//
// One root bin node; below it one child per figure; below each figure its models: a model's
// patches as patch leaves (under bin nodes wherever a node has nine or more children), or an
// analytic primitive. The particle emitters attached for a frame follow the root as its
// siblings. A ray is answered by a best-first walk over the boxes, nearest entry first;
// leaves are subdivided when a ray first enters them, and those pieces are dropped after the
// frame.
//
// The build's bin nodes and leaves come from the main pool and are freed by the next build
// or by ForgetRenderTree; figures, segments, primitives and emitters belong to their own
// subsystems and are only linked.

#include "geometry/BicubicPatch.h"
#include "render/RenderObject.h"

#include <cstdint>

class Figure;
class ParticleEmitter;
class Segment;
struct ChoreographyRecord;
struct Patch;

// The results of a build.
inline constexpr std::int16_t kRenderCancelled = 110;
inline constexpr std::int16_t kNoBinNodeMemory = 803;

// Nodes with more children than this are split in two.
inline constexpr std::uint16_t kMaxFlatChildren = 8;
// Children whose doubled box centres spread less than this are dealt alternately.
inline constexpr float kSplitRangeMinimum = 10.0f;
// Hits nearer the ray origin than this are the surface the ray starts from.
inline constexpr float kSelfHitDistance = 1.0f;

// The root, and the two halves a split makes of a node's children.
class BinNode : public RenderGroup {
public:
    BinNode* builtNext = nullptr; // the build's own list, freed with the tree
};

class PatchLeaf : public RenderGroup {
public:
    // For this leaf and every following one whose box the ray meets: subdivides it on the
    // first visit and queues it.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // Takes the patch afresh (its copy and box), after the model moved.
    void ComputeBounds() override;
    // Forgets the pieces, which the render pool's reset has freed.
    void DropChildren() override;
    // The collision search found the leaf: onto the query's stack of leaves.
    void CollectInBox(ContactQuery& query) override;

    // Makes the leaf's own copy of the patch and its box; false when the patch has a point
    // or a tangent that is not finite.
    bool TakePatch(Patch* source);

    Patch* patch = nullptr;
    // The patch oriented and with its nearly straight edges made straight, so that the
    // pieces and the normals at hits never read the model, whose tangents the display copy
    // and its neighbours share.
    BicubicPatch whole{};
    PatchLeaf* builtNext = nullptr;
};

class SubPatchLeaf : public RenderGroup {
public:
    // For this piece and the following one, as the leaf walk does, without changing the
    // current patch.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // The collision search tests whole patches, never their pieces.
    void CollectInBox(ContactQuery& query) override;

    // The part of the patch this piece covers. It stays after the piece is subdivided:
    // another search may be reading it to subdivide the piece at the same time.
    BicubicPatch piece{};
    const BicubicPatch* whole = nullptr; // its leaf's copy, for the normals
};

// ---- build and upkeep -----------------------------------------------------------------

// 0, 803 when a node cannot be had, or 110 when the user stops a split with Esc. With
// `single`, each figure of the list holds that one model instead of its own segments. The
// tree the last build made is freed first.
std::int16_t BuildRenderTree(Figure* firstFigure, Segment* single);
// Below the current figure: the segment, its following siblings and everything below them
// (a sub-figure's segments in place of a segment's children), each before its children.
void AddSegmentTree(Segment* segment);
// Links the segment's primitive, or its patches as leaves, into the current figure; a
// segment without patches is not linked.
std::int16_t AddModelToTree(Segment* segment);
// Splits a node of nine or more children into two bin nodes, and those again.
std::int16_t SplitBinNode(RenderGroup* node);
// The axis (0, 1, 2) to split the chain on and the value; false when the doubled box
// centres spread less than 10.0 on every axis.
bool ChooseSplitAxis(const RenderGroup* firstChild, int& axis, float& splitValue);
void PushChild(RenderGroup* node, RenderGroup* child);
// The union of the chain's boxes; an empty chain gives the inverted box that no ray meets.
void UnionBounds(const RenderGroup* firstChild, Vector3& boxMin, Vector3& boxMax);

// Every box below the root, children first, then the root's: after the objects moved.
void UpdateRenderTreeBounds();
// Frees every piece at once and leaves the built tree to be searched again; the calling
// thread's search lists go with them. Nothing happens while another thread traces: false.
bool ResetRenderTree();
// Frees what the build made (bin nodes and leaves, with the pieces); no tree afterwards.
void ForgetRenderTree();
BinNode* RenderTreeRoot();
bool HasRenderTree();
// Zero-filled memory from the main pool.
void* AllocRenderObject(std::size_t bytes);

// ---- search -------------------------------------------------------------------------------

// The one ray query of the scene: true when a hit was found, copied to `hit`. A search that
// meets no Boolean figure and no emitter stops once the nearest box left lies beyond its
// answer.
bool FindHits(TraceContext& context, const Vector3& origin, const Vector3& direction, RayHit& hit,
              float maximumDistance, bool shadowSearch);
// True when the ray's line meets the box; entry and exit along the ray, negative ones too.
bool RayBoxTest(const Vector3& origin, const Vector3& direction, const Vector3& boxMin,
                const Vector3& boxMax, float& entry, float& exit);
// Queues an object whose box the ray meets; false only when the arena is exhausted.
bool InsertCandidate(TraceContext& context, RenderGroup* object, float entry, float exit);
// Takes the front candidate and restores the segment and patch it was queued under.
bool PopCandidate(TraceContext& context, RenderCandidate& candidate);
// Records a hit at or beyond the minimum distance; false only when the arena is exhausted.
bool AddHit(TraceContext& context, const RayHit& hit);
void SetCurrentPatch(TraceContext& context, const Patch* patch);
HitNode* FirstHit(TraceContext& context);
// The hit that Boolean segments leave visible, or null.
HitNode* NextVisibleHit(TraceContext& context);
// The answer among the hits of everything but particles: the nearest beyond the surface the
// ray starts from, or the one Boolean segments leave visible; null for none.
HitNode* NearestSurfaceHit(TraceContext& context);

// The walk over a figure's objects: queues the segments whose boxes the ray meets and
// intersects primitives at once; hidden objects, and in a shadow search those that cast no
// shadows, are skipped.
void WalkObjects(TraceContext& context, RenderGroup* firstObject, const Vector3& origin,
                 const Vector3& direction);

// The walk over the figures of the root: queues those met, hidden ones skipped; a figure
// with a Boolean segment lowers the minimum distance to its box entry.
void WalkFigures(TraceContext& context, Figure* firstFigure, const Vector3& origin,
                 const Vector3& direction);

// The three flag bytes of an object that carries a surface (a segment or a primitive).
struct SurfaceFlags {
    std::uint8_t renderFlags;
    std::uint8_t booleanFlags;
    std::uint8_t displayMode;
};
SurfaceFlags ObjectSurfaceFlags(RenderObject* object);
inline constexpr std::uint8_t kBooleanSegment = 1;

// ---- emitters and the render view ----------------------------------------------------

// Hangs the emitter and its particles behind the root for a frame; false without a tree or
// when its split fails.
bool AttachEmitterToTree(ParticleEmitter* emitter);
// Takes it off again and frees the bin nodes its split made.
void DetachEmitterFromTree(ParticleEmitter* emitter);
