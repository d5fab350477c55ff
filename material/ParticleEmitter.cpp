#include "material/ParticleEmitter.h"

#include "choreography/Choreography.h"
#include "geometry/BicubicPatch.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"
#include "material/MaterialLayer.h"
#include "material/MaterialRegistry.h"
#include "render/ParticleEmitterList.h"
#include "render/TraceContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsFiniteVector(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return VectorSum(a, ScaledVector(VectorDifference(b, a), t));
}

float Length(const Vector3& v) {
    return static_cast<float>(std::sqrt(DotProduct(v, v)));
}

// A count of particles, however large or strange the value it comes from.
std::int16_t SaturatedCount(double value) {
    if (!(value > std::numeric_limits<std::int16_t>::min()))
        return value != value ? 0 : std::numeric_limits<std::int16_t>::min();
    if (value >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value);
}

// Half the two triangles' parallelograms: c0 c1 c3 and c2 c1 c3. One that is not a number
// counts nothing.
float PatchArea(const BicubicPatch& b) {
    Vector3 first;
    Vector3 second;
    CrossProduct(first, VectorDifference(b.p1, b.p0), VectorDifference(b.p3, b.p0));
    CrossProduct(second, VectorDifference(b.p1, b.p2), VectorDifference(b.p3, b.p2));
    const float area = 0.5f * (Length(first) + Length(second));
    return std::isfinite(area) ? area : 0.0f;
}

// The patches of the array as the emission reads them: their corners and oriented tangents.
struct EmittingPatch {
    BicubicPatch shape;
    float area;
};

} // namespace

// ---- particles ------------------------------------------------------------------------------

bool Particle::IsFinite() const {
    return IsFiniteVector(position) && IsFiniteVector(velocity) && std::isfinite(radius);
}

void Particle::Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) {
    for (RenderGroup* g = this; g != nullptr; g = g->nextSibling) {
        float entry;
        float exit;
        if (!RayBoxTest(origin, direction, g->boxMin, g->boxMax, entry, exit))
            continue;
        auto* particle = static_cast<Particle*>(g);
        const float distances[2] = {entry, exit};
        for (std::uint8_t side = 0; side < 2; ++side) {
            const float t = distances[side];
            RayHit hit;
            hit.distance = t;
            hit.point = {origin.x + direction.x * t, origin.y + direction.y * t,
                         origin.z + direction.z * t};
            hit.object = particle;
            hit.owner = particle->emitter;
            hit.u = distances[1 - side]; // the blob search pairs entries with exits by it
            hit.pieceFlag = side;
            if (AddHit(context, hit) && hit.distance >= context.minimumDistance)
                context.particleHits = true;
        }
    }
}

// ---- the emitter ----------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter() {
    SurfaceValues defaults;
    InitSurfaceValues(defaults);
    layers = FindOrLoadMaterialNamed("default", &defaults, 1.0f);
}

ParticleEmitter::~ParticleEmitter() {
    FreeParticles();
    FreeLayerList(layers);
}

void ParticleEmitter::Move(Particle& p, float dt) const {
    p.speed = Length(p.velocity);
    p.position = VectorSum(p.position, ScaledVector(p.velocity, dt));
    if (p.speed > 0.0f)
        p.tailPoint = VectorDifference(p.position, ScaledVector(p.velocity, tailLength / p.speed));
    else
        p.tailPoint = p.position;
}

void ParticleEmitter::Simulate() {
    if (choreography == nullptr)
        return;
    const float dt = choreography->SecondsPerFrame;
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    // 1. Gravity and drag.
    for (Particle* p = firstParticle; p != nullptr; p = p->nextParticle) {
        p->acceleration = VectorDifference(gravity, ScaledVector(p->velocity, drag));
        p->velocity = VectorSum(p->velocity, ScaledVector(p->acceleration, dt));
        p->flags &= static_cast<std::uint8_t>(~1u);
    }
    // 2. What the particles meet on their way.
    if (bounce && HasRenderTree()) {
        TraceContext context;
        for (Particle* p = firstParticle; p != nullptr; p = p->nextParticle)
            if (p->IsFinite())
                BounceOffScene(context, *p, dt);
    }
    // 3. Their moves.
    for (Particle* p = firstParticle; p != nullptr; p = p->nextParticle)
        Move(*p, dt);
    // 4. New ones, until there are as many as the quantity.
    if (particleCount > quantity)
        return;
    std::int16_t n = std::max<std::int16_t>(SaturatedCount(static_cast<double>(dt) * rate), 1);
    if (particleCount + n > quantity)
        n = static_cast<std::int16_t>(quantity - particleCount);
    if (n <= 0)
        return;
    const float spread = maximumRadius - minimumRadius;
    for (Particle* p = EmitParticles(n); p != nullptr; p = p->nextParticle) {
        p->birthTime = choreography->ParticleTime;
        p->radius = minimumRadius + random.Next() * spread;
        p->radiusSquared = p->radius * p->radius;
        const Vector3 normal = p->velocity;
        p->position = VectorSum(p->position, ScaledVector(normal, p->radius));
        const float k = random.Next() * velocity * 0.2f;
        p->velocity = VectorSum(ScaledVector(normal, velocity), ScaledVector(normal, k));
        p->mass = mass * p->radius * p->radius;
        Move(*p, dt);
    }
}

Particle* ParticleEmitter::EmitParticles(std::int16_t n) {
    // The segment's patches as they are now; without a segment there are none.
    patches = nullptr;
    patchCount = 0;
    if (segment == nullptr)
        return nullptr;
    // Stale patches are freed and found again; the render tree's leaves held the old ones.
    const bool freed = segment->PatchesStale() && segment->patches != nullptr;
    BuildPatches(segment); // a failure leaves what there is
    if (freed && HasRenderTree())
        ForgetRenderTree();
    patches = segment->patches;
    patchCount = static_cast<std::int16_t>(
        std::min<std::uint16_t>(segment->patchCount, std::numeric_limits<std::int16_t>::max()));
    if (n <= 0 || patches == nullptr || patchCount <= 0)
        return nullptr;

    // 1. Every patch's area and their total.
    ChunkArrayCursor cursor(&patches);
    double total = 0.0;
    for (std::int16_t i = 0; i < patchCount; ++i) {
        const auto* patch = static_cast<const Patch*>(cursor.At(static_cast<std::size_t>(i)));
        BicubicPatch shape;
        PatchToBicubic(*patch, IdentityMatrix, shape);
        total += PatchArea(shape);
    }
    // Nothing to share out: no area, or one too large to be a number.
    if (!(total > 0.0) || !std::isfinite(total))
        return nullptr;

    // 2. and 3. Each patch's whole share, at random points of it.
    Particle* first = nullptr;
    ChunkArrayCursor shares(&patches);
    std::int16_t made = 0;
    for (std::int16_t i = 0; i < patchCount && made < n; ++i) {
        const auto* patch = static_cast<const Patch*>(shares.At(static_cast<std::size_t>(i)));
        BicubicPatch shape;
        PatchToBicubic(*patch, IdentityMatrix, shape);
        std::int16_t k = SaturatedCount(PatchArea(shape) / total * n);
        if (made + k > n)
            k = static_cast<std::int16_t>(n - made);
        made = static_cast<std::int16_t>(made + k);
        if (k <= 0)
            continue;
        Vector3 normals[4];
        CornerNormals(shape, normals);
        for (std::int16_t j = 0; j < k; ++j) {
            if (particleCount == std::numeric_limits<std::int16_t>::max())
                return first;
            auto* p = new Particle;
            if (p == nullptr)
                return first;
            p->emitter = this;
            const float v = random.Next();
            const float u = random.Next();
            p->position = Lerp(Lerp(shape.p0, shape.p1, u), Lerp(shape.p3, shape.p2, u), v);
            // A zero normal stays zero: the particle starts at rest.
            p->velocity = Lerp(Lerp(normals[0], normals[1], u), Lerp(normals[3], normals[2], u), v);
            p->velocity.Normalize();
            if (lastParticle == nullptr)
                firstParticle = p;
            else
                lastParticle->nextParticle = p;
            lastParticle = p;
            ++particleCount;
            if (first == nullptr)
                first = p;
        }
    }
    return first;
}

bool ParticleEmitter::BounceOffScene(TraceContext& context, Particle& p, float dt) {
    Vector3 dir = p.velocity;
    if (dir.Normalize() == 0.0f)
        return false; // at rest: it meets nothing
    const Vector3 offset = ScaledVector(dir, p.radius);
    // From one unit behind the front, where the search takes nothing nearer than a unit for
    // the surface the ray starts on: a floor less than a unit before the front is met, not
    // passed. The surface the front rests on after a bounce lies a unit away, and is left.
    const Vector3 origin = VectorSum(p.position, ScaledVector(dir, p.radius - kSelfHitDistance));
    const float reach = dt * p.speed + kSelfHitDistance;
    const float nearest = kSelfHitDistance * (1.0f + 1e-3f) + 1e-3f * reach;
    Vector3 point;
    Vector3 normal;
    const bool met = RunWithMemoryRecovery(false, [&] {
        TraceScope tracing(context);
        RayHit hit;
        // The search's maximum only stops it opening boxes beyond; a hit can lie farther.
        if (!FindHits(context, origin, dir, hit, reach, false) || !(hit.distance <= reach) ||
            !(hit.distance > nearest))
            return false;
        point = hit.point;
        hit.object->SurfaceNormal(hit, normal);
        return true;
    });
    if (!met)
        return false;
    Vector3 reflected = VectorDifference(dir, ScaledVector(normal, 2.0 * DotProduct(normal, dir)));
    reflected.Normalize();
    p.velocity = ScaledVector(reflected, frictionFactor * p.speed);
    p.position = VectorDifference(point, offset);
    return true;
}

bool ParticleEmitter::Draw(const ViewState& view, ViewCanvas& canvas, ParticleDrawAbort aborted) {
    const std::uint32_t pen = canvas.PenColor();
    // The dot's share of the radius that the threshold leaves; outside 0..1 there is none.
    const float visible = 1.0f - strengthFactor * strengthFactor;
    const std::uint32_t version = ParticleEmittersVersion();
    bool complete = true;
    for (Particle* p = firstParticle; p != nullptr; p = p->nextParticle) {
        if (aborted != nullptr && aborted()) {
            complete = false;
            break;
        }
        // The poll may have let the particles go, and this emitter with them.
        if (ParticleEmittersVersion() != version) {
            canvas.SelectPenColor(pen);
            return false;
        }
        if (!p->IsFinite())
            continue;
        canvas.SelectPenColor(colour);
        if (p->radius > 0.0f) {
            float size = 0.0f;
            if (visible >= 0.0f)
                size = std::sqrt(p->radiusSquared * visible) * view.zoom;
            if (!std::isfinite(size))
                size = 0.0f;
            DrawDot3D(view, canvas, p->position, size);
        } else if (IsFiniteVector(p->tailPoint)) {
            SetPixel3D(view, canvas, p->position, colour);
            DrawLine3D(view, canvas, p->tailPoint, p->position);
        }
    }
    canvas.SelectPenColor(pen);
    return complete;
}

void ParticleEmitter::FreeParticles() {
    DetachEmitterFromTree(this); // its bin nodes lead to the particles
    if (firstParticle != nullptr)
        NoteParticleEmittersChanged();
    while (Particle* p = firstParticle) {
        firstParticle = p->nextParticle;
        delete p;
    }
    lastParticle = nullptr;
    particleCount = 0;
}
