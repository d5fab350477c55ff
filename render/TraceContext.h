#pragma once
// The state of the ray searches and the shading of one thread.
//
// The render tree is one object, read by every search and changed during a trace only where
// a leaf publishes its pieces. Everything a search writes lives here: the candidate queue,
// the hit list and the arena they come from (reset after every search), the current segment
// and patch, the minimum distance and the shadow flag, and the ray counts; and everything
// shading writes: the inside flag, the light loop's work record and the decal map's curves.
// Several threads, each with its own context, trace one tree with the same results as one.

#include "base/Memory.h"
#include "render/DecalPatch.h"
#include "render/RenderObject.h"

#include <cstdint>

// TraceContext::rays: searches by the kind of ray they answer.
inline constexpr int kPrimaryRay = 0; // camera rays, and searches made outside shading
inline constexpr int kShadowRay = 1;
inline constexpr int kReflectedRay = 2;
inline constexpr int kTransmittedRay = 3;
inline constexpr int kRayKinds = 4;

class TraceContext {
public:
    TraceContext() = default;
    ~TraceContext();
    TraceContext(const TraceContext&) = delete;
    TraceContext& operator=(const TraceContext&) = delete;

    // n bytes from the arena, aligned for any node; null when the arena is exhausted.
    void* Allocate(std::size_t n);
    // Empties the candidate queue and the hit list and resets the arena.
    void Clear();

    // The object that owns hits added without an owner, and the patch being searched.
    RenderObject* currentSegment = nullptr;
    const Patch* currentPatch = nullptr;
    // Hits nearer than this are not recorded; boxes that end before it are not queued.
    float minimumDistance = 0.0f;
    // Objects that cast no shadows are skipped.
    bool shadowSearch = false;
    // False walks every candidate a search queues; the result is the same, only slower.
    bool earlyStop = true;
    // Searches made, by kind; a search that is not a shadow search counts as `rayKind`.
    std::uint64_t rays[kRayKinds] = {};
    int rayKind = kPrimaryRay;

    // Shading. The ray being shaded travels inside a refracting object.
    bool inside = false;
    // The light loop's shadow ray: where it starts, then what it meets.
    RayHit lightHit;
    // The decal map being sampled.
    DecalMapState decalMap;
    // The normal of the blob surface the last search found among particles; zero until one
    // is found.
    Vector3 blobNormal;

    // The search's lists. The queue is a heap of keys, each the entry distance and the
    // queueing order of a candidate, which is kept by that order; most searches need no
    // more room than the context's own, and the arena gives the rest.
    std::uint64_t* queue = ownQueue;
    RenderCandidate* candidates = ownCandidates;
    std::uint32_t candidateCount = 0; // waiting in the queue
    std::uint32_t queued = 0;         // queued by this search
    std::uint32_t candidateCapacity = kOwnQueue;
    HitNode* hits = nullptr;
    // The node the last hit went into: hits mostly come in rising distance, so the next one
    // is looked for from there.
    HitNode* lastHit = nullptr;
    // A particle added hits: the answer is chosen among blobs and surfaces.
    bool particleHits = false;
    // The nearest hit at 1.0 or more: what the search will answer unless a Boolean figure
    // or an emitter takes part, which keep the search open to the end. Boxes entered
    // beyond `openUpTo` are of no use, nor those beyond `farthestEntry`, the search's
    // maximum distance.
    float nearestAnswer = kNoHit;
    float openUpTo = kNoHit;
    float farthestEntry = kNoHit;
    bool searchToTheEnd = false;

private:
    static constexpr std::uint32_t kOwnQueue = 64;
    std::uint64_t ownQueue[kOwnQueue];
    RenderCandidate ownCandidates[kOwnQueue];
    Arena arena;
};

// Marks the context as tracing on this thread for its lifetime, so that no other thread's
// low-memory purge frees the pieces its hits point at. A search holds one; the driver of a
// pixel holds one across the pixel, whose shading keeps hits between searches. Nested
// scopes of one thread count once.
class TraceScope {
public:
    explicit TraceScope(TraceContext& context);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    TraceContext* previous;
};

// The context that is tracing on this thread, or null.
TraceContext* ActiveTraceContext();

// Runs `work` while no other thread traces, keeping new traces from starting meanwhile;
// false, and nothing run, while one does or another purge runs. What traces read (the pieces of the render pool,
// image pixels) may only be purged this way.
bool RunWhileNoOtherTrace(void (*work)());

// The lock of the render pool and of the counted heap behind the contexts' arenas, which
// are shared by every tracing thread. It may be taken again by the thread that holds it.
void LockRenderMemory();
void UnlockRenderMemory();

class RenderMemoryLock {
public:
    RenderMemoryLock() { LockRenderMemory(); }
    ~RenderMemoryLock() { UnlockRenderMemory(); }
    RenderMemoryLock(const RenderMemoryLock&) = delete;
    RenderMemoryLock& operator=(const RenderMemoryLock&) = delete;
};
