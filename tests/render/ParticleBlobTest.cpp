/*
 * Traces rays at particles whose fields merge into blob surfaces and checks where they hit, which
 * object answers and what normal results. A test adds particles to the fixture's emitter, attaches
 * it behind a render tree and searches with the fixture's trace context; particles added later
 * need the tree forgotten and built again. Further tests call the march, field, normal and bounds
 * functions directly, or attach and detach repeatedly. The last part recomputes hits with a plain
 * walk over the whole hit list and demands exactly equal distances.
 */
#include "render/ParticleBlob.h"

#include "choreography/Choreography.h"
#include "material/ParticleEmitter.h"
#include "render/ParticleEmitterList.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

using test::FlatSquare;
using test::PatchModel;
using test::TestFigure;

const Vector3 kDown{0.0f, 0.0f, -1.0f};
const Vector3 kUp{0.0f, 0.0f, 1.0f};

class BlobTest : public ::testing::Test {
protected:
    // The tree refers to the emitter, so it is dropped while the emitter, a member of the fixture,
    // still exists.
    void TearDown() override {
        ForgetRenderTree();
        RemoveParticleEmitter(&emitter);
    }

    // Appends at the tail, so the emitter's list keeps the order in which a test adds its
    // particles. The squared radius is stored separately and has to agree with the radius, since
    // the field divides by it.
    Particle* Add(Vector3 position, float radius) {
        auto* p = new Particle;
        p->emitter = &emitter;
        p->position = position;
        p->radius = radius;
        p->radiusSquared = radius * radius;
        if (last == nullptr)
            emitter.firstParticle = p;
        else
            last->nextParticle = p;
        last = p;
        ++emitter.particleCount;
        return p;
    }

    // The tree of the figures (none: an empty root), the emitter hung behind it.
    void Attach(Figure* figures = nullptr) {
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_EQ(BuildRenderTree(figures, nullptr), 0);
        ASSERT_TRUE(AttachEmitterToTree(&emitter));
    }

    bool Trace(Vector3 origin, Vector3 direction, RayHit& hit) {
        return FindHits(context, origin, direction, hit, kNoHit, false);
    }

    ParticleEmitter emitter; // strength 80: threshold 0.2
    Particle* last = nullptr;
    TraceContext context;
};

TEST_F(BlobTest, ARayThroughTheCentreMeetsTheFirstMarchPointAboveTheTolerance) {
    constexpr float r = 20.0f;
    Particle* p = Add({0, 0, 0}, r);
    Attach();
    RayHit hit;
    ASSERT_TRUE(Trace({0, 0, 100}, kDown, hit));
    EXPECT_EQ(hit.object, p);
    EXPECT_EQ(hit.owner, &emitter);
    // The box is entered at z = 20 and is 40 deep, so the march steps by 0.4. At z = 16.8 the
    // field is about 0.087, at 16.4 about 0.107, the first value within 0.1 of the threshold 0.2:
    // the hit lies 16.4 from the centre.
    const float fromCentre = 100.0f - hit.distance;
    // r sqrt(1 - sqrt(0.1)) = 0.827 r, on the march's steps of 0.4; not 0.74 r, where the
    // field reaches the threshold.
    EXPECT_NEAR(fromCentre, 0.83f * r, 0.02f * r);
    EXPECT_GT(std::fabs(fromCentre - 0.74f * r), 0.05f * r);
    EXPECT_NEAR(hit.point.z, fromCentre, 1e-3f);
    // Its normal, from the search's own context.
    Vector3 normal;
    {
        // The surface normal is read from the context that is current on this thread, so the scope
        // has to be open around the call. Without it the same hit gives a zero normal, as checked
        // below.
        TraceScope tracing(context);
        hit.object->SurfaceNormal(hit, normal);
    }
    EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
    EXPECT_NEAR(normal.x, 0.0f, 1e-5f);
    p->SurfaceNormal(hit, normal);
    EXPECT_TRUE(VectorsEqual(normal, Vector3{})) << "outside a trace";
}

TEST_F(BlobTest, TwoParticlesCloserThanTheirRadiiMergeIntoOneSurface) {
    // Alone, a particle 0.866 r aside leaves the field at 0.0625 on the ray, below 0.1.
    constexpr float r = 10.0f;
    constexpr float aside = 8.66f;
    Add({-aside, 0, 0}, r);
    Attach();
    RayHit hit;
    EXPECT_FALSE(Trace({0, 0, 100}, kDown, hit));
    ForgetRenderTree();
    // Both particles together give 0.125 at z = 0, within 0.1 of the threshold. The march from z =
    // 10 in steps of 0.2 first gets that close near z = 1.6, hence the tolerance of 2.
    Add({aside, 0, 0}, r);
    Attach();
    ASSERT_TRUE(Trace({0, 0, 100}, kDown, hit));
    EXPECT_NEAR(hit.point.z, 0.0f, 2.0f);
}

TEST_F(BlobTest, APatchInFrontOfTheParticlesIsTheAnswerAsItStands) {
    Add({0, 0, 0}, 10);
    PatchModel model({FlatSquare(-50, -50, 100, 30)});
    TestFigure f({model.segment.get()});
    // Built without the helper, so that the patch can be traced alone before the emitter is
    // attached. The later comparisons are exact because the patch's hit has to come through
    // unchanged.
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    RayHit alone;
    ASSERT_TRUE(Trace({1, 2, 100}, kDown, alone));
    ASSERT_TRUE(AttachEmitterToTree(&emitter));
    RayHit hit;
    ASSERT_TRUE(Trace({1, 2, 100}, kDown, hit));
    EXPECT_EQ(hit.owner, model.segment.get());
    EXPECT_EQ(hit.distance, alone.distance);
    EXPECT_EQ(hit.object, alone.object);
    EXPECT_EQ(hit.u, alone.u);
    EXPECT_EQ(hit.v, alone.v);
}

TEST_F(BlobTest, ABoxWhoseBlobTheRayMissesGivesWayToTheNextInterval) {
    Add({0, 0, 50}, 10);
    Particle* behind = Add({9, 9, 0}, 10);
    Attach();
    RayHit hit;
    // Through the first box's corner, 12.7 from its centre, then through the second's centre.
    ASSERT_TRUE(Trace({9, 9, 100}, kDown, hit));
    EXPECT_EQ(hit.object, behind);
    // From z = 10 in steps of 0.2, 8.2 is the first point where the field exceeds 0.1.
    EXPECT_NEAR(hit.point.z, 8.2f, 0.5f);
}

TEST_F(BlobTest, ARayLeavingASurfaceUnderAParticleSeesNeitherTheSurfaceNorTheParticle) {
    Add({0, 0, 0}, 10);
    PatchModel floor({FlatSquare(-50, -50, 100, 0)});
    TestFigure f({floor.segment.get()});
    Attach(&f.figure);
    RayHit hit;
    // The particle's entry lies behind the ray: its exit alone is no surface.
    EXPECT_FALSE(Trace({1, 1, 0}, kUp, hit));
}

// Along the ray lie the floor at 0, the box from 40 to 60 and the ceiling at 100. Once the box
// yields nothing, the search has to go on past it and still leave out the surface the ray starts
// on.
TEST_F(BlobTest, ASurfaceBeyondAMissedBoxIsFoundByTheSameRules) {
    Add({0, 0, 50}, 10);
    PatchModel floor({FlatSquare(-50, -50, 100, 0)});
    PatchModel ceiling({FlatSquare(-50, -50, 100, 100)});
    TestFigure f({floor.segment.get(), ceiling.segment.get()});
    Attach(&f.figure);
    RayHit hit;
    // From the floor, through the box's corner: the floor it starts on is no answer.
    ASSERT_TRUE(Trace({9, 9, 0}, kUp, hit));
    EXPECT_EQ(hit.owner, ceiling.segment.get());
    EXPECT_NEAR(hit.distance, 100.0f, 1e-3f);
}

TEST_F(BlobTest, ABlobBehindASurfaceInsideItsBoxStaysHidden) {
    Add({0, 0, 0}, 10);
    PatchModel cover({FlatSquare(-50, -50, 100, 9.5f)});
    TestFigure f({cover.segment.get()});
    Attach(&f.figure);
    RayHit hit;
    // The box starts at 10, the cover at 9.5, the blob's surface near 8.3.
    ASSERT_TRUE(Trace({0, 0, 100}, kDown, hit));
    // Choosing by box entry alone would give the particle, at distance 90 against the cover's
    // 90.5.
    EXPECT_EQ(hit.owner, cover.segment.get());
    EXPECT_NEAR(hit.distance, 90.5f, 1e-3f);
}

TEST_F(BlobTest, AMarchWhoseStepsNoLongerMoveEndsWithoutAHit) {
    Particle* p = Add({0, 0, 0}, 10);
    const Particle* terms[] = {p};
    BlobInterval interval;
    // The interval only points at the array of terms, which therefore has to outlive it.
    interval.particles = terms;
    interval.count = 1;
    interval.threshold = 0.2f;
    RayHit hit;
    // Floats 64 apart around 1e9: a step of 0.64 leaves t where it is.
    EXPECT_FALSE(MarchBlob(context, interval, p, {0, 0, 0}, kUp, 1e9f, 1e9f + 64.0f, hit));
    // Far from every particle the field is the threshold below zero and the normal zero.
    EXPECT_FLOAT_EQ(BlobField(interval, {100, 0, 0}), -0.2f);
    // Set to something else first, so that the zero below shows the function wrote it.
    context.blobNormal = {1, 0, 0};
    BlobNormal(context, interval, {100, 0, 0});
    EXPECT_TRUE(VectorsEqual(context.blobNormal, Vector3{}));
    // The offset (0, 3, 4) has length 5, which gives the unit normal (0, 0.6, 0.8).
    BlobNormal(context, interval, {0, 3, 4});
    EXPECT_NEAR(context.blobNormal.y, 0.6f, 1e-6f);
    EXPECT_NEAR(context.blobNormal.z, 0.8f, 1e-6f);
    ResetBlobNormal(context);
    EXPECT_TRUE(VectorsEqual(context.blobNormal, Vector3{}));
}

TEST_F(BlobTest, StrangeParticlesStayOutOfTheBoxes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Add({0, 0, 0}, 10);
    Add({nan, 0, 0}, 10);
    Add({0, 0, 0}, std::numeric_limits<float>::infinity());
    Particle* fast = Add({0, 0, 0}, 10);
    // Position and radius are ordinary here: an infinite velocity is enough to keep a particle
    // out.
    fast->velocity = {0, std::numeric_limits<float>::infinity(), 0};
    Vector3 lo;
    Vector3 hi;
    EmitterBounds(&emitter, lo, hi);
    EXPECT_EQ(lo.x, -10.0f);
    EXPECT_EQ(hi.x, 10.0f);
    EXPECT_EQ(hi.z, 10.0f);
    // Starts at the second particle, since the first is the ordinary one that gave the bounds
    // above.
    for (Particle* p = emitter.firstParticle->nextParticle; p != nullptr; p = p->nextParticle)
        EXPECT_EQ(p->boxMin.x, kNoHit) << "the inverted box";
}

// Up to eight particles hang directly under the emitter as its children. The ninth makes it split
// them into two children, the first of which is a bin. At 30 apart with radius 10 the boxes do not
// touch, so the ray at x = 240 can meet only the last one.
TEST_F(BlobTest, NineParticlesAreSplitAndEightStayFlat) {
    for (int i = 0; i < 8; ++i)
        Add({static_cast<float>(i) * 30, 0, 0}, 10);
    Attach();
    EXPECT_EQ(emitter.childCount, 8);
    EXPECT_EQ(emitter.firstChild, emitter.firstParticle);
    ForgetRenderTree();
    Add({240, 0, 0}, 10);
    Attach();
    EXPECT_EQ(emitter.childCount, 2);
    EXPECT_NE(dynamic_cast<BinNode*>(emitter.firstChild), nullptr);
    EXPECT_EQ(dynamic_cast<Particle*>(emitter.firstChild), nullptr);
    RayHit hit;
    EXPECT_TRUE(Trace({240, 0, 100}, kDown, hit)) << "the last one is still met";
}

TEST_F(BlobTest, AThousandFramesOfAttachingKeepTheMainPoolFlat) {
    // Fifty particles are more than the eight that stay flat, so each attach has to split them and
    // each detach has to undo that.
    for (int i = 0; i < 50; ++i)
        Add({static_cast<float>(i % 7) * 25, static_cast<float>(i / 7) * 25, 0}, 12);
    ASSERT_EQ(BuildRenderTree(nullptr, nullptr), 0);
    AttachParticleEmitters(); // not listed: nothing
    EXPECT_EQ(RenderTreeRoot()->nextSibling, nullptr);
    AddParticleEmitter(&emitter);
    // One round before the measurement, so that anything allocated once on first use does not
    // count as growth.
    AttachParticleEmitters();
    DetachParticleEmitters();
    const std::uint64_t used = test::PoolBytesInUse(MainPool);
    for (int round = 0; round < 1000; ++round) {
        AttachParticleEmitters();
        DetachParticleEmitters();
    }
    EXPECT_EQ(test::PoolBytesInUse(MainPool), used);
    EXPECT_EQ(RenderTreeRoot()->nextSibling, nullptr);
}

// Threads tracing one emitter at once, each with its own context, find what one finds alone:
// the particles are only read, and each blob's normal stays in its own search's context.
TEST_F(BlobTest, ThreadsTracingTheParticlesAtOnceFindWhatOneFinds) {
    std::mt19937 random(4);
    std::uniform_real_distribution<float> cloud(-60.0f, 60.0f);
    for (int i = 0; i < 60; ++i)
        Add({cloud(random), cloud(random), cloud(random)}, 12);
    Attach();
    constexpr int kSide = 48;
    struct Found {
        float distance = kNoHit;
        Vector3 normal;
    };
    // Writes only the elements of its own row in a vector already at full size, so threads on
    // different rows need no lock. A miss keeps the default distance and a zero normal, which
    // makes misses comparable too.
    const auto trace = [](TraceContext& own, int row, std::vector<Found>& out) {
        TraceScope tracing(own);
        for (int x = 0; x < kSide; ++x) {
            RayHit hit;
            const Vector3 origin{static_cast<float>(x - kSide / 2) * 2.5f,
                                 static_cast<float>(row - kSide / 2) * 2.5f, 200};
            Found& f = out[static_cast<std::size_t>(row * kSide + x)];
            if (FindHits(own, origin, kDown, hit, kNoHit, false)) {
                f.distance = hit.distance;
                // Taken before the next ray, because the context holds a single blob normal.
                hit.object->SurfaceNormal(hit, f.normal);
            }
        }
    };
    std::vector<Found> alone(kSide * kSide);
    for (int row = 0; row < kSide; ++row)
        trace(context, row, alone);
    std::vector<Found> shared(kSide * kSide);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            TraceContext own;
            // Thread 0 takes rows 0, 4, 8 and so on, thread 1 rows 1, 5, 9: no row is shared, and
            // neighbouring rows are traced at the same time.
            for (int row = t; row < kSide; row += 4)
                trace(own, row, shared);
        });
    for (std::thread& thread : threads)
        thread.join();
    int hits = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(shared[i].distance, alone[i].distance) << i;
        EXPECT_TRUE(VectorsEqual(shared[i].normal, alone[i].normal)) << i;
        hits += alone[i].distance < kNoHit ? 1 : 0;
    }
    // Guards against agreement on nothing but misses: more than 576 of the 2304 rays have to hit.
    EXPECT_GT(hits, kSide * kSide / 4);
}

// ---- the same numbers as the whole hit list gives -----------------------------------------

// The surface as one finds it walking every node of the list: each particle's exit looked
// for after its entry, the field summed over every exit not yet passed.
float ReferenceField(const HitNode* list, float t0, float threshold, const Vector3& p) {
    float field = 0.0f;
    for (const HitNode* n = list; n != nullptr; n = n->next) {
        // Only exits are summed, so a particle with both an entry and an exit in the list counts
        // once. The limit is the start of the interval, not the point being tested.
        if (n->hit.pieceFlag != 1 || n->hit.distance < t0)
            continue;
        const auto* q = static_cast<const Particle*>(n->hit.object);
        const float dx = p.x - q->position.x;
        const float dy = p.y - q->position.y;
        const float dz = p.z - q->position.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Beyond the radius the falloff turns negative and its square would grow again, so the
        // test is needed for the field to end there. Inside, a particle gives 1 at its centre and
        // 0.5625 at half its radius.
        if (d2 < q->radiusSquared) {
            const float falloff = 1.0f - d2 / q->radiusSquared;
            field += falloff * falloff;
        }
    }
    return field - threshold;
}

bool ReferenceMarch(const HitNode* list, float threshold, const Vector3& o, const Vector3& d,
                    float t0, float t1, float& at) {
    // A hundredth of the interval but at least 0.1: an interval of 40 is walked in steps of 0.4,
    // one of 5 in steps of 0.1 instead of 0.05.
    float step = std::max((t1 - t0) * 0.01f, 0.1f);
    Vector3 p{o.x + d.x * t0, o.y + d.y * t0, o.z + d.z * t0};
    float t = t0;
    float f = ReferenceField(list, t0, threshold, p);
    if (std::fabs(f) < 0.1f) {
        at = t;
        return true;
    }
    bool above = f >= 0.0f;
    for (int steps = 0; steps < 10000; ++steps) {
        // The point is moved along rather than computed anew from the distance. The results are
        // compared exactly, so even this rounding matters.
        p = {p.x + d.x * step, p.y + d.y * step, p.z + d.z * step};
        const float next = t + step;
        // Ends at the exit, or when the step is too small to change the distance; without the
        // second test the loop would run to its limit on the spot.
        if (next == t || next >= t1)
            return false;
        t = next;
        f = ReferenceField(list, t0, threshold, p);
        // A step can jump right over the band of 0.1 around the surface. The march then turns back
        // with half the step, so 0.4 becomes -0.2 and, after another crossing, 0.1.
        if ((f < 0.0f && above) || (f > 0.0f && !above)) {
            step *= -0.5f;
            above = !above;
        }
        if (std::fabs(f) < 0.1f) {
            at = t;
            return true;
        }
    }
    return false;
}

bool ReferenceBlob(const HitNode* list, float threshold, const Vector3& o, const Vector3& d,
                   float& at) {
    float last = 0.0f;
    for (const HitNode* n = list; n != nullptr; n = n->next) {
        const HitNode* x = n->next;
        while (x != nullptr && x->hit.object != n->hit.object)
            x = x->next;
        // Without a later node of the same object there is no interval, which also passes over the
        // exits themselves. An interval ending before the last one marched is skipped: after 10 to
        // 30 gave nothing, 15 to 25 is left out but 15 to 40 is marched. Starting at 0, this also
        // drops exits behind the origin.
        if (x == nullptr || !(x->hit.distance < kNoHit) || x->hit.distance < last)
            continue;
        if (ReferenceMarch(list, threshold, o, d, n->hit.distance, x->hit.distance, at))
            return true;
        last = x->hit.distance;
    }
    return false;
}

TEST_F(BlobTest, PairingInOnePassAndSummingOnlyTheBoxesHeldGiveTheWholeListsNumbers) {
    std::mt19937 random(46);
    std::uniform_real_distribution<float> cloud(-100.0f, 100.0f);
    std::uniform_real_distribution<float> radius(10.0f, 30.0f);
    for (int i = 0; i < 200; ++i)
        Add({cloud(random), cloud(random), cloud(random)}, radius(random));
    Vector3 lo;
    Vector3 hi;
    // The bounds themselves are not used; the call is there for the box it gives each particle.
    EmitterBounds(&emitter, lo, hi);
    for (Particle* p = emitter.firstParticle; p != nullptr; p = p->nextParticle)
        p->nextSibling = p->nextParticle;
    int hits = 0;
    for (int ray = 0; ray < 400; ++ray) {
        const Vector3 origin{cloud(random), cloud(random), 400};
        Vector3 direction{cloud(random) * 0.001f, cloud(random) * 0.001f, -1};
        direction.Normalize();
        // Removes the previous ray's hits, which would otherwise mix with this ray's.
        context.Clear();
        emitter.firstParticle->Intersect(context, origin, direction);
        float expected = 0.0f;
        // The reference only reads the list, so the function under test then works on the same
        // hits.
        const bool reference =
            ReferenceBlob(context.hits, emitter.strengthFactor, origin, direction, expected);
        RayHit hit;
        const bool found = ResolveBlobHit(context, origin, direction, hit);
        ASSERT_EQ(found, reference) << "ray " << ray;
        if (found) {
            // Exact on purpose: summing the terms in another order or stepping differently can
            // already change the last bits.
            EXPECT_EQ(hit.distance, expected) << "ray " << ray;
            ++hits;
        }
    }
    context.Clear();
    EXPECT_GT(hits, 200);
}

} // namespace
