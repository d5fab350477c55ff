/*
 * Follows one ray by mutual recursion: TraceRay looks for a hit and hands it to ShadeHit, which
 * evaluates the surface, adds ambient light and the lights' shares, then calls TraceRay again for
 * the mirrored and the transmitted ray. The context carries state between these calls: inside
 * tells whether the ray is within a refracting solid, rayKind is set before a trace starts, and
 * lightHit is the work record of the shadow rays. A nested trace may change inside, so ShadeHit
 * saves it before such a call and puts it back after. A branch ends at a miss, at the depth limit,
 * or when nothing worth tracing is left.
 */
#include "render/Shading.h"

#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "geometry/Segment.h"
#include "render/RenderTree.h"
#include "render/SurfaceEvaluation.h"
#include "render/TraceContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a weight, a transparency, a highlight or a transmission counts as nothing.
constexpr float kNegligible = 0.005f;
// Highlights are drawn only for exponents below this.
constexpr float kHighestExponent = 100.0f;
// A Klieg's cone widens from its width at the light to this at its focal distance.
constexpr float kKliegSpread = 640.0f;
constexpr float kFogSteepness = 5.4365636f;
// Inside a refracting object beyond this depth the ratio of the media is taken the other
// way round.
constexpr std::int16_t kRatioFlipDepth = 10;

constexpr int kSun = 0;
constexpr int kSpot = 2;
constexpr int kKlieg = 3;

void Copy(float out[3], const float from[3]) {
    std::copy_n(from, 3, out);
}

void SetAll(float out[3], float value) {
    out[0] = out[1] = out[2] = value;
}

float Dot(const Vector3& a, const Vector3& b) {
    return static_cast<float>(DotProduct(a, b));
}

// The part of q across the unit axis, and its length along it.
float AcrossAxis(const Vector3& q, const Vector3& axis, float& along) {
    // Signed: negative when q points against the axis, which is how LightAtPoint tells the lit
    // side of a Klieg. The return value relies on Normalize giving the length from before it
    // scaled the vector. With the axis (0, 0, 1) and q = (3, 4, -5), along is -5 and the result is
    // 5.
    along = Dot(q, axis);
    Vector3 across;
    ScaleVector(across, axis, along);
    SubtractVectors(across, q, across);
    return across.Normalize();
}

bool AnyAbove(const float values[3], float limit) {
    return values[0] > limit || values[1] > limit || values[2] > limit;
}

bool AllAtLeast(const float values[3], float limit) {
    return values[0] >= limit && values[1] >= limit && values[2] >= limit;
}

// The mirror direction at the normal, worked out once for a hit.
class Mirror {
public:
    // Keeps references to the normal and the direction, so both must outlive it and stay unchanged
    // until Direction has run. The cosine is |d . n| with the normal facing the viewer, which
    // makes d + 2cn the reflection. The work waits for the first request, as a surface without
    // highlight or reflection makes none.
    Mirror(const Vector3& normal, const Vector3& direction, float cosine)
        : normal(normal), direction(direction), cosine(cosine) {}
    const Vector3& Direction() {
        if (!made) {
            ScaleVector(mirror, normal, static_cast<double>(cosine) * 2.0);
            AddVectors(mirror, mirror, direction);
            mirror.Normalize();
            made = true;
        }
        return mirror;
    }

private:
    const Vector3& normal;
    const Vector3& direction;
    float cosine;
    Vector3 mirror;
    bool made = false;
};

// What the lights of one hit share. The references point at ShadeHit's locals and arguments, so
// the record must not outlive that call.
struct LightLoop {
    const ChoreographyRecord& scene;
    TraceContext& context;
    const RayHit& hit;
    const Vector3& normal;
    const SurfaceValues& surface;
    Mirror& mirror;
    float filterSize;
    bool receivesShadows;
    bool shadowsOn;
};

// One light's contribution to the colour and the unshadowed colour.
void AddLight(LightLoop& loop, const LightRecord& light, float colour[3], float unshadowed[3]) {
    // a, b. The light's reach, on the side of the surface being shaded.
    LightReach reach;
    // Written as a negated comparison, so that a NaN product is rejected along with a light behind
    // or level with the surface.
    if (!LightAtPoint(light, loop.hit.point, reach) || !(Dot(loop.normal, reach.toLight) > 0.0f))
        return;
    Vector3 toLight = reach.toLight;
    float d = toLight.Normalize();
    const int kind = LightKind(light.type);
    // A sun has no position, so the length of its direction is no distance; the shadow ray has to
    // run on without a light to stop at.
    if (kind == kSun)
        d = kNoHit;

    // c. The shadow ray.
    bool arrives = true;
    float transmission[3] = {1.0f, 1.0f, 1.0f};
    const bool shadowed = LightCastsShadows(light.type);
    if (loop.receivesShadows && loop.shadowsOn && shadowed) {
        // ShadowTransmission overwrites the hit it is given, so it gets a copy; the lights that
        // follow still need the original.
        loop.context.lightHit = loop.hit;
        arrives = ShadowTransmission(loop.scene, loop.context, toLight, loop.context.lightHit, d,
                                     transmission, light, loop.filterSize, loop.context.inside);
    }

    // d. Diffuse.
    const float lightColour[3] = {light.colour.x, light.colour.y, light.colour.z};
    const float facing = Dot(loop.normal, toLight);
    float attenuation = 1.0f;
    // Inverse square falloff, capped so that a near light is never brighter than its own colour:
    // with distanceSquared 100, a point 20 away gets 100 / 400 = 0.25, and one 5 away gets 1
    // instead of 4.
    if (kind != kSun)
        attenuation = std::min(light.distanceSquared / (d * d), 1.0f);
    // Falls from 1 on a Klieg's axis to 0 at the edge of its cone: halfway out it is 1 - 0.25 =
    // 0.75.
    const float cone = kind == kKlieg ? 1.0f - reach.coneFraction * reach.coneFraction : 1.0f;
    float add[3];
    for (int i = 0; i < 3; ++i)
        add[i] = loop.surface.color[i] * facing * attenuation * lightColour[i] * cone;

    // e. Specular.
    if (!loop.context.inside && arrives && loop.surface.specularity > kNegligible) {
        // The exponent falls as specularity rises: 0.8 gives 0.04 * 500 + 8 = 28, while 0.5 gives
        // 133, which is over the limit and draws no highlight. Specularity therefore has to exceed
        // about 0.57 before this block adds anything.
        const float s = Dot(loop.mirror.Direction(), toLight);
        const float rough = 1.0f - loop.surface.specularity;
        const float exponent = rough * rough * 500.0f + 8.0f;
        if (s > kNegligible && exponent < kHighestExponent) {
            float p = std::pow(s, exponent);
            if (p > kNegligible) {
                if (kind != kSun)
                    p *= attenuation;
                for (int i = 0; i < 3; ++i)
                    add[i] += p * loop.surface.specularColor[i] * lightColour[i];
            }
        }
    }

    // f.
    for (int i = 0; i < 3; ++i) {
        // The unshadowed sum must be taken before the transmission is multiplied in. Without
        // shadows it gets no light from here at all. A surface that receives no shadows still
        // passes through the multiplication, with the transmission left at 1.
        if (loop.shadowsOn) {
            unshadowed[i] += add[i];
            if (shadowed)
                add[i] *= transmission[i];
        }
        colour[i] += add[i];
    }
}

// Which way the transmitted ray of a pass went.
enum class Pass { None, StraightThrough, Refracted };

} // namespace

void ClearShadingState(TraceContext& context) {
    context.inside = false;
    context.lightHit = RayHit{};
    ClearDecalMapState(context.decalMap);
}

// The low two bits carry the kind, so 5 and 1 are the same kind. Any type outside 0 to 7 other
// than kLightLastType, negative ones included, falls back to a sun.
int LightKind(std::int16_t type) {
    if (type >= 0 && type <= 7)
        return type & 3;
    return type == kLightLastType ? kKlieg : kSun;
}

bool LightCastsShadows(std::int16_t type) {
    return type >= 0 && type < kLightNoShadow;
}

// The vector handed back is not normalised: for lights with a position its length is the distance,
// which AddLight reads off when it normalises. The cone fraction is cleared first, so it is 0 for
// everything but a Klieg that reaches the point.
bool LightAtPoint(const LightRecord& light, const Vector3& point, LightReach& reach) {
    reach.coneFraction = 0.0f;
    const int kind = LightKind(light.type);
    if (kind == kSun) {
        reach.toLight = light.direction;
        return true;
    }
    SubtractVectors(reach.toLight, light.position, point);
    if (kind != kSpot && kind != kKlieg)
        return true;
    Vector3 fromLight;
    NegateVector(fromLight, reach.toLight);
    float along = 0.0f;
    const float r = AcrossAxis(fromLight, light.direction, along);
    // Only the distance from the axis counts here; the position along it is not tested.
    if (kind == kSpot)
        return r <= light.width;
    // The direction points from the target to the light: a lit point lies against it.
    if (along > 0.0f)
        return false;
    // With a width of 40 and a focal value of 1000, a point 500 along the beam has a radius of 40
    // + 600 * 500 / 1000 = 340. Without a positive focal value the width stays constant. The test
    // below also turns away a radius of 0 or less, which keeps the division defined.
    float radius = light.width;
    if (light.focalValue > 0.0f)
        radius += (kKliegSpread - light.width) * -along / light.focalValue;
    if (!(radius > 0.0f) || !(r < radius))
        return false;
    reach.coneFraction = r / radius;
    return true;
}

float TraceRay(const ChoreographyRecord& scene, TraceContext& context, std::int16_t depth,
               float weight, const Vector3& origin, const Vector3& direction, float colour[3],
               float medium, float unshadowed[3], float& seeThrough, float distanceSoFar) {
    // The see-through factor is left as the caller passed it, here and on a miss below. Since
    // kNoHit is returned, a refracting caller does not attenuate the result.
    if (depth >= kMaximumTraceDepth) {
        SetAll(colour, 0.0f);
        SetAll(unshadowed, 0.0f);
        return kNoHit;
    }
    // For deeper rays ShadeHit has set the kind before calling.
    if (depth == 0)
        context.rayKind = kPrimaryRay;
    RayHit hit;
    if (!FindHits(context, origin, direction, hit, kNoHit, false)) {
        Copy(colour, scene.Background);
        Copy(unshadowed, scene.Background);
        return kNoHit;
    }
    Vector3 normal;
    hit.object->SurfaceNormal(hit, normal);
    ShadeHit(scene, context, depth, weight, normal, direction, hit, colour, medium, unshadowed,
             seeThrough, distanceSoFar);
    // An owner the camera does not see is shaded, but not reported.
    if ((OwnerSurface(hit.owner).renderFlags & kNotVisible) != 0) {
        // Overrides whatever ShadeHit stored, so that such an owner counts as a miss to the caller
        // although its colour stays in the result.
        seeThrough = 1.0f;
        return kNoHit;
    }
    return hit.distance;
}

void ShadeHit(const ChoreographyRecord& scene, TraceContext& context, std::int16_t depth,
              float weight, Vector3& normal, const Vector3& direction, const RayHit& hit,
              float colour[3], float medium, float unshadowed[3], float& seeThrough,
              float distanceSoFar) {
    // 1. The surface, seen from the viewer's side.
    const float total = hit.distance + distanceSoFar;
    // The previous primary ray of this context may have ended with the flag set.
    if (depth == 0)
        context.inside = false;
    // Turned before the evaluation so that bumps bend a normal that faces the viewer, and again
    // after it because they may push it over. The mirror and Refract both need the normal against
    // the direction.
    if (Dot(direction, normal) > 0.0f)
        NegateVector(normal, normal);
    // The filter widens with the whole path, not just the last leg: 300 behind a mirror that is
    // 200 away, with a focal distance of 250, gives 500 / 250 = 2.
    const float filterSize = scene.FocalDistance != 0.0f ? total / scene.FocalDistance : 0.0f;
    SurfaceValues surface;
    std::uint16_t flags = 0;
    const int frame = static_cast<int>(scene.FrameNumber);
    EvaluateSurface(context, surface, normal, hit, filterSize, flags, frame);
    if (Dot(direction, normal) > 0.0f)
        NegateVector(normal, normal);
    const float cosine = std::fabs(Dot(direction, normal));
    Mirror mirror(normal, direction, cosine);

    // 2. Ambient light.
    for (int i = 0; i < 3; ++i) {
        // The surface's own ambiance comes first and the global one fills part of the rest: 0.2
        // with a global 0.5 gives 0.2 + 0.8 * 0.5 = 0.6.
        const float a = surface.ambiance[i];
        colour[i] = unshadowed[i] = surface.color[i] * (a + (1.0f - a) * scene.GlobalAmbiance);
    }

    // 3. Transparency kind.
    float* t = surface.transparency;
    // The sign of the first channel speaks for all three: a negative transparency means straight
    // through, with its size as the amount.
    if (t[0] < 0.0f) {
        for (int i = 0; i < 3; ++i)
            t[i] = -t[i];
        flags |= kStraightThrough;
    }
    const bool straight = (flags & kStraightThrough) != 0;
    // Step 8 weighs the surface's colour by 1 - t, which is 0 at a transparency of 1, so lighting
    // or reflecting such a surface would be wasted.
    const bool clear = straight && AllAtLeast(t, 1.0f);
    const bool shadowsOn = (scene.RenderFlags & kTraceShadows) != 0;

    // 4. Lights.
    if (!context.inside && !clear) {
        LightLoop loop{scene,      context,
                       hit,        normal,
                       surface,    mirror,
                       filterSize, (OwnerSurface(hit.owner).renderFlags & kReceivesNoShadow) == 0,
                       shadowsOn};
        for (const LightRecord* light = scene.Lights; light != nullptr; light = light->next)
            AddLight(loop, *light, colour, unshadowed);
    }

    // 5. Reflection. At the depth before the last a surface that reflects starts no secondary
    // ray at all.
    bool transmits = true;
    if (!context.inside && (scene.RenderFlags & kTraceReflections) != 0 && !clear) {
        // The weight shrinks with each reflection and ends a chain of dull mirrors early: at
        // reflectivity 0.1 it goes 0.1, 0.01, 0.001, and the third ray is not traced. Transmitted
        // rays pass the weight on unchanged.
        const float w =
            std::max({surface.reflectivity[0], surface.reflectivity[1], surface.reflectivity[2]}) *
            weight;
        // Tested ahead of the weight, so at this depth the reflectivity plays no part. With
        // transmits false neither branch of step 6 runs, and seeThrough keeps the value it came
        // with.
        if (depth >= kMaximumTraceDepth - 1) {
            transmits = false;
        } else if (w > kNegligible) {
            float reflected[3];
            float reflectedUnshadowed[3];
            // Background seen in a mirror must not make the mirror itself see-through, so the
            // reflected ray's factor is dropped.
            float scratchSeeThrough = 1.0f;
            const bool inside = context.inside;
            context.rayKind = kReflectedRay;
            TraceRay(scene, context, static_cast<std::int16_t>(depth + 1), w, hit.point,
                     mirror.Direction(), reflected, medium, reflectedUnshadowed, scratchSeeThrough,
                     total);
            context.inside = inside;
            for (int i = 0; i < 3; ++i) {
                colour[i] += reflected[i] * surface.reflectivity[i];
                if (shadowsOn)
                    unshadowed[i] += reflectedUnshadowed[i] * surface.reflectivity[i];
            }
        }
    }

    // 6. Transparency.
    Pass pass = Pass::None;
    float transmitted[3] = {};
    float transmittedUnshadowed[3] = {};
    if (transmits && depth < kMaximumTraceDepth - 1 && AnyAbove(t, kNegligible)) {
        context.rayKind = kTransmittedRay;
        const auto child = static_cast<std::int16_t>(depth + 1);
        if (straight) {
            const bool inside = context.inside;
            TraceRay(scene, context, child, weight, hit.point, direction, transmitted, 1.0f,
                     transmittedUnshadowed, seeThrough, total);
            context.inside = inside;
            pass = Pass::StraightThrough;
        } else {
            // From air into a medium of refraction 1.5 the ratio is 1 / 1.5, about 0.67; from
            // within it is 1.5 up to the flip depth.
            float ratio = medium / surface.refraction;
            if (context.inside)
                ratio = depth > kRatioFlipDepth ? 1.0f / surface.refraction : surface.refraction;
            Vector3 bent;
            float childMedium = 1.0f;
            // True means the ray crossed the surface, so the side changes. False means it was
            // thrown back by total internal reflection and goes on within the solid.
            if (Refract(ratio, direction, normal, bent, cosine)) {
                context.inside = !context.inside;
            } else {
                context.inside = true;
                childMedium = surface.refraction;
            }
            // This is the child's side, not that of the present hit, and it stays in the context
            // afterwards: when the ray went into a solid, step 7 finds inside set and adds no fog.
            const bool inside = context.inside;
            const float distance =
                TraceRay(scene, context, child, weight, hit.point, bent, transmitted, childMedium,
                         transmittedUnshadowed, seeThrough, total);
            context.inside = inside;
            // Charged only for a leg that runs within the solid and ends on a hit. A pane of
            // transparency 0.5 thus passes 0.5, since the hit where the ray leaves does not
            // attenuate again.
            if (distance < kNoHit && inside) {
                for (int i = 0; i < 3; ++i) {
                    const float f = t[i] > kNegligible ? t[i] : 0.0f;
                    transmitted[i] *= f;
                    transmittedUnshadowed[i] *= f;
                }
            }
            pass = Pass::Refracted;
        }
        // The first channel stands for all three. Two panes of 0.5 in front of the background
        // leave 1 * 0.5 * 0.5 = 0.25.
        seeThrough *= t[0];
    } else if (transmits) {
        // Nothing shows through an opaque surface, whatever value the caller passed in.
        seeThrough = 0.0f;
    }

    // 7. Fog.
    float fog = 0.0f;
    if (!context.inside && scene.FogDistance > 0.0f) {
        const float f = total / scene.FogDistance;
        // Beyond the fog distance the background replaces everything, including light already
        // gathered from secondary rays.
        if (f > 1.0f) {
            Copy(colour, scene.Background);
            Copy(unshadowed, scene.Background);
            return;
        }
        // The mean of a steep exponential and a straight line: at half the fog distance it is
        // (0.934 + 0.5) / 2, about 0.72, and at the full distance about 0.998, so the switch to
        // pure background hardly shows.
        fog = ((1.0f - std::exp(-kFogSteepness * f)) + f) * 0.5f;
        // Done before the transmitted light is added, because that light was already fogged over
        // its own, longer path.
        for (int i = 0; i < 3; ++i)
            colour[i] = colour[i] * (1.0f - fog) + scene.Background[i] * fog;
    }

    // 8. The transmitted light.
    if (pass == Pass::StraightThrough) {
        for (int i = 0; i < 3; ++i) {
            colour[i] = colour[i] * (1.0f - t[i]) + transmitted[i] * t[i];
            if (shadowsOn) {
                unshadowed[i] += (scene.Background[i] - unshadowed[i]) * fog;
                unshadowed[i] = unshadowed[i] * (1.0f - t[i]) + transmittedUnshadowed[i] * t[i];
            }
        }
    } else if (pass == Pass::Refracted) {
        for (int i = 0; i < 3; ++i) {
            colour[i] += transmitted[i];
            if (shadowsOn)
                unshadowed[i] += transmittedUnshadowed[i];
        }
    }
}

bool ShadowTransmission(const ChoreographyRecord& scene, TraceContext& context,
                        const Vector3& toLight, RayHit& hit, float distance, float transmission[3],
                        const LightRecord&, float filterSize, bool inside) {
    SetAll(transmission, 1.0f);
    const int frame = static_cast<int>(scene.FrameNumber);
    // A copy, since the search overwrites the hit that holds the starting point.
    Vector3 from = hit.point;
    bool found = FindHits(context, from, toLight, hit, distance, true);
    while (found && AnyAbove(transmission, 0.0f)) {
        // What an occluder lets through does not depend on its normal, which only a light
        // leaving a solid needs.
        Vector3 normal;
        float occluder[3];
        bool solid = false;
        EvaluateShadowSurface(context, normal, hit, occluder, solid, filterSize, frame);
        float factor = 1.0f;
        bool attenuate = true;
        if (!inside) {
            // Solids are met in pairs of hits. The one where light enters only sets the flag,
            // unless the solid is opaque in all channels, which ends the search at once. An
            // occluder that is no solid attenuates here and leaves the light outside.
            if (solid) {
                if (occluder[0] < kNegligible && occluder[1] < kNegligible &&
                    occluder[2] < kNegligible) {
                    SetAll(transmission, 0.0f);
                    return false;
                }
                // The light enters the solid; it is attenuated where it leaves.
                inside = true;
                attenuate = false;
            }
        } else {
            if (solid) {
                hit.object->SurfaceNormal(hit, normal);
                // Brightens light that leaves along the normal, up to twofold, and fades fast: a
                // cosine of 0.9 adds only about 0.005.
                factor = 1.0f + std::pow(std::fabs(Dot(toLight, normal)), 50.0f);
            }
            inside = false;
        }
        if (attenuate)
            for (int i = 0; i < 3; ++i)
                transmission[i] =
                    occluder[i] > kNegligible ? transmission[i] * occluder[i] * factor : 0.0f;
        // Keeps the search from running past the light: with the light 10 away and an occluder at
        // 4, 6 remain.
        distance -= hit.distance;
        from = hit.point;
        found = FindHits(context, from, toLight, hit, distance, true);
    }
    // The exit factor can carry a channel over 1, as 0.8 * 2 = 1.6. The cap waits until the end,
    // so later occluders work on the uncapped value.
    for (int i = 0; i < 3; ++i)
        transmission[i] = std::min(transmission[i], 1.0f);
    return AnyAbove(transmission, kNegligible);
}

bool Refract(float ratio, const Vector3& direction, const Vector3& normal, Vector3& out,
             float cosine) {
    // Both vectors must have unit length, with the normal against the direction. The output must
    // not be the direction itself, as it is written before the direction is last read.
    if (ratio == 1.0f) {
        out = direction;
        return true;
    }
    const double e = ratio;
    const double c = cosine;
    // The squared cosine of the refracted angle. From within at ratio 1.5, a cosine of 0.8 gives 1
    // - 2.25 * 0.36 = 0.19 and the ray leaves; a cosine of 0.6 gives -0.44, so there is no
    // refracted ray and the mirror direction is returned.
    const double k = 1.0 - e * e * (1.0 - c * c);
    Vector3 scaled;
    if (k < 0.0) {
        ScaleVector(out, normal, c * 2.0);
        AddVectors(out, out, direction);
        return false;
    }
    ScaleVector(out, normal, e * c - std::sqrt(k));
    AddVectors(out, out, ScaleVector(scaled, direction, e));
    return true;
}
