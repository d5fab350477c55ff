#include "render/ParticleBlob.h"

#include "material/ParticleEmitter.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Within 0.1 of the threshold the march has found the surface.
constexpr float kSurfaceTolerance = 0.1f;
// An interval is marched in a hundred steps, none shorter than this.
constexpr float kStepsPerInterval = 0.01f;
constexpr float kShortestStep = 0.1f;
// A march that halves its step back and forth this often finds no surface.
constexpr int kMostMarchSteps = 10000;

// How far a distance may round past the box it was found at.
float DistanceMargin(float distance) {
    return 1e-3f * std::max(1.0f, std::fabs(distance));
}

bool IsParticleHit(const HitNode* n) {
    return n->hit.object->Kind() == kParticleKind;
}

Vector3 Along(const Vector3& origin, const Vector3& direction, float t) {
    return {origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t};
}

float SquaredDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The particles of the interval from t0: those whose exits at t0 or later the list holds,
// from the first node at t0 on, in list order, and which the ray has entered by `upTo`.
// Exits beyond `last` belong to boxes entered later. False when the context has no room.
bool GatherInterval(TraceContext& context, HitNode* runStart, float t0, float upTo, float last,
                    BlobInterval& interval) {
    const auto takesPart = [&](const HitNode* n) {
        return n->hit.pieceFlag == 1 && n->hit.distance >= t0 && n->hit.u <= upTo &&
               IsParticleHit(n);
    };
    int count = 0;
    for (const HitNode* n = runStart; n != nullptr && n->hit.distance <= last; n = n->next)
        count += takesPart(n) ? 1 : 0;
    interval.count = 0;
    if (count == 0)
        return true;
    auto* particles =
        static_cast<const Particle**>(context.Allocate(sizeof(const Particle*) * count));
    if (particles == nullptr)
        return false;
    for (const HitNode* n = runStart; n != nullptr && interval.count < count; n = n->next)
        if (takesPart(n))
            particles[interval.count++] = static_cast<const Particle*>(n->hit.object);
    interval.particles = particles;
    return true;
}

} // namespace

void EmitterBounds(ParticleEmitter* emitter, Vector3& boxMin, Vector3& boxMax) {
    UnionBounds(nullptr, boxMin, boxMax);
    for (Particle* p = emitter->firstParticle; p != nullptr; p = p->nextParticle) {
        const Vector3& c = p->position;
        const float r = p->radius;
        p->boxMin = {c.x - r, c.y - r, c.z - r};
        p->boxMax = {c.x + r, c.y + r, c.z + r};
        if (!p->IsFinite()) {
            UnionBounds(nullptr, p->boxMin, p->boxMax);
            continue;
        }
        boxMin = {std::min(boxMin.x, p->boxMin.x), std::min(boxMin.y, p->boxMin.y),
                  std::min(boxMin.z, p->boxMin.z)};
        boxMax = {std::max(boxMax.x, p->boxMax.x), std::max(boxMax.y, p->boxMax.y),
                  std::max(boxMax.z, p->boxMax.z)};
    }
}

bool ResolveBlobHit(TraceContext& context, const Vector3& origin, const Vector3& direction,
                    RayHit& hit) {
    const HitNode* surface = NearestSurfaceHit(context);
    const float surfaceDistance = surface != nullptr ? surface->hit.distance : kNoHit;
    // One pass over the list: the first node at the distance of the node looked at, and the
    // farthest exit of the boxes entered up to the end of the interval being marched, whose
    // end never goes back.
    HitNode* runStart = nullptr;
    HitNode* entered = context.hits;
    float farthestExit = -kNoHit;
    float last = 0.0f;
    for (HitNode* n = context.hits; n != nullptr; n = n->next) {
        if (runStart == nullptr || n->hit.distance != runStart->hit.distance)
            runStart = n;
        if (!(n->hit.distance < surfaceDistance))
            break;
        if (n->hit.pieceFlag != 0 || !IsParticleHit(n))
            continue;
        const float t0 = n->hit.distance;
        const float t1 = n->hit.u;
        // A box the ray starts in shows no surface: the ray leaves it.
        if (t0 < 0.0f || !(t1 < kNoHit) || t1 < last)
            continue;
        const float upTo = t1 + DistanceMargin(t1);
        for (; entered != nullptr && entered->hit.distance <= upTo; entered = entered->next)
            if (entered->hit.pieceFlag == 0 && IsParticleHit(entered))
                farthestExit = std::max(farthestExit, entered->hit.u);
        auto* particle = static_cast<Particle*>(n->hit.object);
        BlobInterval interval;
        interval.threshold = particle->emitter != nullptr ? particle->emitter->strengthFactor : 0;
        if (GatherInterval(context, runStart, t0, upTo, std::max(upTo, farthestExit), interval) &&
            MarchBlob(context, interval, particle, origin, direction, t0, t1, hit)) {
            if (hit.distance < surfaceDistance)
                return true;
            break; // behind the surface
        }
        last = t1;
    }
    if (surface == nullptr)
        return false;
    hit = surface->hit;
    return true;
}

float BlobField(const BlobInterval& interval, const Vector3& p) {
    float field = 0.0f;
    for (int i = 0; i < interval.count; ++i) {
        const Particle& q = *interval.particles[i];
        const float d2 = SquaredDistance(p, q.position);
        if (d2 < q.radiusSquared) {
            const float falloff = 1.0f - d2 / q.radiusSquared;
            field += falloff * falloff;
        }
    }
    return field - interval.threshold;
}

bool MarchBlob(TraceContext& context, const BlobInterval& interval, Particle* particle,
               const Vector3& origin, const Vector3& direction, float t0, float t1, RayHit& hit) {
    float step = std::max((t1 - t0) * kStepsPerInterval, kShortestStep);
    Vector3 p = Along(origin, direction, t0);
    float t = t0;
    const auto found = [&] {
        hit = RayHit{};
        hit.distance = t;
        hit.point = p;
        hit.object = particle;
        hit.owner = particle->emitter;
        BlobNormal(context, interval, p);
        return true;
    };
    // False at the end of the interval, or where a step no longer moves along the ray.
    const auto advance = [&] {
        p = {p.x + direction.x * step, p.y + direction.y * step, p.z + direction.z * step};
        const float next = t + step;
        const bool moved = next != t;
        t = next;
        return moved && t < t1;
    };
    float f = BlobField(interval, p);
    if (std::fabs(f) < kSurfaceTolerance)
        return found();
    bool above = f >= 0.0f;
    if (!advance())
        return false;
    for (int steps = 0; steps < kMostMarchSteps; ++steps) {
        f = BlobField(interval, p);
        if ((f < 0.0f && above) || (f > 0.0f && !above)) {
            step *= -0.5f; // back over the threshold, in smaller steps
            above = !above;
        }
        if (std::fabs(f) < kSurfaceTolerance)
            return found();
        if (!advance())
            return false;
    }
    return false;
}

void BlobNormal(TraceContext& context, const BlobInterval& interval, const Vector3& point) {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int count = 0;
    for (int i = 0; i < interval.count; ++i) {
        const Particle& q = *interval.particles[i];
        if (!(SquaredDistance(point, q.position) < q.radiusSquared))
            continue;
        x += static_cast<double>(point.x) - q.position.x;
        y += static_cast<double>(point.y) - q.position.y;
        z += static_cast<double>(point.z) - q.position.z;
        ++count;
    }
    ResetBlobNormal(context);
    if (count == 0)
        return;
    Vector3 normal{static_cast<float>(x / count), static_cast<float>(y / count),
                   static_cast<float>(z / count)};
    normal.Normalize();
    context.blobNormal = normal;
}

void ResetBlobNormal(TraceContext& context) {
    context.blobNormal = Vector3{};
}

void Particle::SurfaceNormal(const RayHit&, Vector3& normal) {
    const TraceContext* context = ActiveTraceContext();
    normal = context != nullptr ? context->blobNormal : Vector3{};
}
