/*
 * Builds the surface record for a ray hit in a fixed order in which later steps overwrite earlier
 * ones: material layers, the patch's own colour, projection maps, decals, and last the bumps and
 * the diffuse factor. OwnerSurface first reduces the different kinds of owner to one set of
 * pointers that the other steps read. Shadow rays take a shorter way: if a transparency or
 * cookie-cut map or decal is present, it alone settles what passes, and otherwise the full
 * evaluation runs and its colour and transparency are turned into a transmission.
 */
#include "render/SurfaceEvaluation.h"

#include "geometry/Noise.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "material/LegacyMaterials.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/ParticleEmitter.h"
#include "material/WaveNoise.h"
#include "render/DecalPatch.h"
#include "render/Primitives.h"
#include "render/ProjectionMaps.h"
#include "render/TraceContext.h"
#include "sculpt/Decal.h"

#include <algorithm>

namespace {

constexpr float kRoughnessBump = 2.5f;
// The legacy kind whose wave sources bend the normal.
constexpr std::uint16_t kWaveListKind = 4;

void SetAll(float out[3], float value) {
    out[0] = out[1] = out[2] = value;
}

// The layers the hit wears, and the patch's own colour when it has one.
MaterialLayer* HitLayers(const RayHit& hit, const SurfaceOwner& owner, const float** colour) {
    *colour = nullptr;
    const Patch* patch = hit.patch;
    // Without a patch, without something attached to it, or on an object that is no patch surface,
    // the owner's layers apply.
    if (patch == nullptr || patch->material == nullptr || !hit.object->IsPatchSurface())
        return owner.layers;
    // The flag tells what the untyped material pointer holds, a PatchColor or a layer list, so it
    // has to be tested before either cast. A patch with only a colour still wears the owner's
    // layers; one with its own layers does not.
    if ((patch->flags & PATCH_COLOR) != 0) {
        *colour = static_cast<const PatchColor*>(patch->material)->color;
        return owner.layers;
    }
    return static_cast<MaterialLayer*>(patch->material);
}

void EvaluateLayers(MaterialLayer* layers, const Vector3& hitPoint, const Vector3& surfacePoint,
                    SurfaceValues& surface, float filterSize) {
    // Layers run in list order on the same record, so a later material works on what earlier ones
    // left. Layers without a material or with one of another kind are passed over.
    for (MaterialLayer* layer = layers; layer != nullptr; layer = layer->next) {
        MaterialNode* material = layer->material;
        if (material == nullptr || !IsSurfaceMaterialKind(material->Kind()))
            continue;
        // A fresh copy for each layer, since dividing by the scale changes it. A larger scale
        // stretches the pattern over more of the surface.
        Vector3 point = (layer->flag & kLayerUntransformed) != 0 ? hitPoint : surfacePoint;
        DivideVector(point, point, layer->scale);
        material->Evaluate(point, surface, filterSize);
    }
}

// The decals of the owner glued onto the hit's patch, one map after another.
template <class Visit>
void ForEachHitDecal(const RayHit& hit, const SurfaceOwner& owner, Visit visit) {
    if (owner.segment == nullptr || owner.segment->decals == nullptr || hit.patch == nullptr ||
        !hit.object->IsPatchSurface())
        return;
    Decal* decal = nullptr;
    DecalPatchMap* map = nullptr;
    // The last map found is handed back in so that the search goes on from it; null starts it.
    while (FindDecalPatch(owner.segment->decals, hit.patch->key, &decal, &map, map))
        visit(*decal, *map);
}

// The sum of the wave sources' displacements of every wave-list layer, added to the normal.
void AddWaveBumps(MaterialLayer* layers, const Vector3& point, int frame, Vector3& normal) {
    for (MaterialLayer* layer = layers; layer != nullptr; layer = layer->next) {
        // Kind 100 carries no wave list of its own.
        if (layer->material == nullptr || layer->material->Kind() != kWaveListKind)
            continue;
        // The cast rests on the kind test above.
        const auto* waves = static_cast<const LegacyMaterial4*>(layer->material)->waves;
        if (waves == nullptr)
            continue;
        Vector3 sum;
        for (const WaveSource* source = waves; source != nullptr; source = source->next) {
            Vector3 displacement;
            WaveDisplacement(*source, point, displacement, static_cast<float>(frame));
            AddVectors(sum, sum, displacement);
        }
        // Normalised after each layer, so with several wave layers the order matters: a later one
        // bends a normal that is already bent and back at unit length.
        AddVectors(normal, normal, sum);
        normal.Normalize();
    }
}

void AddRoughness(float roughness, const Vector3& point, float filterSize, Vector3& normal) {
    float noise[3];
    NoiseOctaves3(point, noise, filterSize);
    // A roughness of 0.2 scales the noise by 0.5 before it is added to the unit normal.
    const double scale = static_cast<double>(roughness) * kRoughnessBump;
    normal = {static_cast<float>(normal.x + noise[0] * scale),
              static_cast<float>(normal.y + noise[1] * scale),
              static_cast<float>(normal.z + noise[2] * scale)};
    normal.Normalize();
}

bool DecidesShadows(std::uint8_t type) {
    return type == kMapTransparency || type == kMapCookieCut;
}

// An occluder's map or decal: a sampled transparency map passes light by its brightness, a
// cookie-cut that misses passes all of it, and a sampled cookie-cut none.
void ShadowSample(std::uint8_t type, bool sampled, const float c[3], float w, float v,
                  float transmission[3]) {
    // Dark parts of a transparency map let light through: a channel of 0.25 with value 1 and
    // weight 0.8 passes 0.75 * 0.8 = 0.6. A missed transparency map or a sampled cookie-cut writes
    // nothing, so what earlier maps gave stays, or the initial 0.
    if (sampled && type == kMapTransparency) {
        for (int i = 0; i < 3; ++i)
            transmission[i] = (1.0f - c[i]) * v * w;
    } else if (!sampled && type == kMapCookieCut) {
        SetAll(transmission, 1.0f);
    }
}

} // namespace

// The result points into the owner and must not outlive it. A null or unknown owner gets the
// defaults: no layers, the identity matrix and no render flags.
SurfaceOwner OwnerSurface(RenderObject* owner) {
    SurfaceOwner s;
    if (owner == nullptr)
        return s;
    if (owner->Kind() == kSegmentKind) {
        auto* segment = static_cast<Segment*>(owner);
        s.layers = segment->layers;
        s.matrix = &segment->posedMatrix;
        s.segment = segment;
        s.isSegment = true;
        s.renderFlags = segment->renderFlags;
    } else if (auto* primitive = dynamic_cast<AnalyticPrimitive*>(owner)) {
        s.layers = primitive->layers;
        s.matrix = &primitive->surfaceMatrix;
        // The segment is set while isSegment stays false: a primitive can reach its segment's
        // decals, but the projection maps are skipped.
        s.segment = const_cast<Segment*>(primitive->segment);
        s.renderFlags = primitive->renderFlags;
    } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(owner)) {
        // The render flags stay 0, so the tracer treats an emitter as visible and as receiving
        // shadows.
        s.layers = emitter->layers;
        s.matrix = &emitter->matrix;
    }
    return s;
}

void ApplyMapSample(std::uint8_t type, const float c[3], float w, float v, SurfaceValues& surface,
                    float& diffuse, std::uint16_t& flags) {
    // Colour maps blend with what is there by this factor. The other maps replace their value, so
    // the last map of a type wins.
    const float k = v * w;
    switch (type) {
    case kMapNormal:
        for (int i = 0; i < 3; ++i)
            surface.color[i] = surface.color[i] * (1.0f - k) + c[i] * k;
        break;
    case kMapTransparency:
        for (int i = 0; i < 3; ++i)
            surface.transparency[i] = (1.0f - c[i]) * k;
        flags |= kStraightThrough;
        break;
    case kMapSpecular:
        surface.specularity = k * c[2];
        break;
    case kMapDiffuse:
        // A sample that covers only partly moves the factor back towards 1: a channel of 0.4 with
        // weight 0.5 and value 1 gives 0.4 + 0.6 * 0.5 = 0.7. Only the last channel of the sample
        // is read, as for specular maps.
        diffuse = std::min(c[2] + (1.0f - c[2]) * (1.0f - w) * v, 1.0f);
        break;
    case kMapReflectivity:
        for (int i = 0; i < 3; ++i)
            surface.reflectivity[i] = c[i] * k;
        break;
    case kMapAmbiance:
        for (int i = 0; i < 3; ++i)
            surface.ambiance[i] = c[i] * k;
        break;
    case kMapCookieCut:
        // The map's value plays no part here. A weight of 0.75 gives a transparency of 0.25, while
        // full weight leaves the transparency earlier steps set.
        std::copy_n(c, 3, surface.color);
        // Where the image is partly covered, the surface lets the rest of the light through.
        if (w < 1.0f) {
            SetAll(surface.transparency, 1.0f - w);
            flags |= kStraightThrough;
        }
        break;
    default: // bumps bend the normal in the sampler
        break;
    }
}

void ApplyMapMiss(std::uint8_t type, SurfaceValues& surface, std::uint16_t& flags) {
    if (type != kMapCookieCut)
        return;
    // ShadeHit takes a straight transparency of 1 in all channels as clear and then skips lights
    // and reflection. A later map can still overwrite this.
    SetAll(surface.transparency, 1.0f);
    flags |= kStraightThrough;
}

std::int16_t EvaluateSurface(TraceContext& context, SurfaceValues& surface, Vector3& normal,
                             const RayHit& hit, float filterSize, std::uint16_t& flags, int frame) {
    // 1. A fresh record.
    InitSurfaceValues(surface);
    // Whatever the caller had in the flags is lost, so ShadeHit adds its own bit only after this
    // call.
    flags = 0;
    float diffuse = 1.0f;

    // 2. The layers, or the patch's own.
    const SurfaceOwner owner = OwnerSurface(hit.owner);
    const float* patchColour = nullptr;
    MaterialLayer* layers = HitLayers(hit, owner, &patchColour);

    // 3. The point in the owner's surface space.
    Vector3 surfacePoint = hit.point;
    TranslateRotatePoint(*owner.matrix, surfacePoint);

    // 4 and 5. Materials, then the patch's colour over theirs.
    EvaluateLayers(layers, hit.point, surfacePoint, surface, filterSize);
    // Only the colour is replaced; transparency, reflectivity and the other values from the
    // materials stay.
    if (patchColour != nullptr)
        std::copy_n(patchColour, 3, surface.color);

    float sample[3];
    float weight = 0.0f;
    // 6. Projection maps.
    if (owner.isSegment) {
        for (ProjectionMap* map = owner.segment->projectionMaps; map != nullptr; map = map->next) {
            // Bump maps bend the normal within the sampler, so the order of the list matters:
            // later maps and the decals are given the normal as already bent.
            if (SampleProjection(*owner.segment, normal, surfacePoint, *map, sample, &weight,
                                 filterSize, frame))
                ApplyMapSample(map->mapType, sample, weight, map->value, surface, diffuse, flags);
            else
                ApplyMapMiss(map->mapType, surface, flags);
        }
    }

    // 7. Decals glued onto the patch.
    ForEachHitDecal(hit, owner, [&](Decal& decal, const DecalPatchMap& map) {
        if (SampleDecal(context.decalMap, decal, map, sample, &weight, hit, normal, filterSize,
                        frame))
            ApplyMapSample(decal.type, sample, weight, decal.value, surface, diffuse, flags);
        else
            ApplyMapMiss(decal.type, surface, flags);
    });

    // 8 and 9. Bumps.
    AddWaveBumps(layers, surfacePoint, frame, normal);
    // Tested this late because the layers may set the roughness; at 0 the noise is not computed.
    if (surface.roughness > 0.0f)
        AddRoughness(surface.roughness, surfacePoint, filterSize, normal);

    // 10.
    for (float& component : surface.color)
        component *= diffuse;
    return 0;
}

void EvaluateShadowSurface(TraceContext& context, const Vector3& normal, const RayHit& hit,
                           float transmission[3], bool& solid, float filterSize, int frame) {
    // Starts out blocking everything; a map or decal has to let light through explicitly.
    SetAll(transmission, 0.0f);
    bool decided = false;
    const SurfaceOwner owner = OwnerSurface(hit.owner);
    if (owner.isSegment) {
        Vector3 point = hit.point;
        TranslateRotatePoint(*owner.matrix, point);
        // The samplers may bend the normal they are given, so they work on a throwaway copy.
        Vector3 unusedNormal = normal;
        float sample[3];
        float weight = 0.0f;
        for (ProjectionMap* map = owner.segment->projectionMaps; map != nullptr; map = map->next) {
            if (!DecidesShadows(map->mapType))
                continue;
            // Set whether or not the map yields a sample: a transparency map that misses, with no
            // other map or decal deciding, leaves 0 and blocks the light.
            decided = true;
            const bool sampled = SampleProjection(*owner.segment, unusedNormal, point, *map, sample,
                                                  &weight, filterSize, frame);
            ShadowSample(map->mapType, sampled, sample, weight, map->value, transmission);
        }
        ForEachHitDecal(hit, owner, [&](Decal& decal, const DecalPatchMap& map) {
            if (!DecidesShadows(decal.type))
                return;
            decided = true;
            const bool sampled = SampleDecal(context.decalMap, decal, map, sample, &weight, hit,
                                             unusedNormal, filterSize, frame);
            ShadowSample(decal.type, sampled, sample, weight, decal.value, transmission);
        });
    }
    // ShadowTransmission attenuates by such an occluder where it is hit, without treating it as a
    // volume the light enters and leaves.
    if (decided) {
        solid = false;
        return;
    }
    SurfaceValues surface;
    Vector3 bent = normal;
    std::uint16_t flags = 0;
    EvaluateSurface(context, surface, bent, hit, filterSize, flags, frame);
    // Adding 1 minus the mean keeps the tint but drops the brightness, so a grey surface passes
    // just its transparency. Colour (0.9, 0.6, 0.3) has m = 0.4 and gives 1.3, 1.0 and 0.7; at
    // transparency 0.5 that is 0.65, 0.5 and 0.35. Only the upper end is limited.
    const float m = (3.0f - (surface.color[0] + surface.color[1] + surface.color[2])) / 3.0f;
    for (int i = 0; i < 3; ++i)
        transmission[i] = std::min((surface.color[i] + m) * surface.transparency[i], 1.0f);
    solid = true;
}
