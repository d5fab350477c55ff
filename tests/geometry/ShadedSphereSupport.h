#pragma once
// A lathed sphere with one constant material, its patches found, under a light from above
// left, at a given subdivision count: the scene of the z-buffer frame benchmark and the
// rasterizer's frame test. Everything it changes is put back when it goes.

#include "base/GlobalSettings.h"
#include "choreography/Light.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "tests/geometry/PatchTestSupport.h"

namespace test {

class ShadedSphere {
public:
    ShadedSphere(int meridians, int rings, float radius, std::int16_t subdivisions)
        : savedCount(SubdivisionCount), savedLight(DefaultLight) {
        BuildSphere(model, meridians, rings, radius);
        segment.displaySplines = model.list;
        material.surface.color[0] = 0.9f;
        material.surface.color[1] = 0.6f;
        material.surface.color[2] = 0.3f;
        material.surface.specularity = 0.8f;
        for (float& a : material.surface.ambiance)
            a = 0.1f;
        layer.material = &material;
        segment.layers = &layer;
        found = BuildPatches(&segment);
        SubdivisionCount = subdivisions;
        DeriveSubdivisionSettings(false);
        DefaultLight.direction = {0.3f, -0.4f, -0.866f};
        DefaultLight.direction.Normalize();
        DefaultLight.colour = {1.0f, 1.0f, 1.0f};
    }
    ~ShadedSphere() {
        FreeSegmentPatches(&segment);
        segment.displaySplines = nullptr;
        segment.layers = nullptr;
        DefaultLight = savedLight;
        SubdivisionCount = savedCount;
        DeriveSubdivisionSettings(false);
    }
    ShadedSphere(const ShadedSphere&) = delete;
    ShadedSphere& operator=(const ShadedSphere&) = delete;

    Model model;
    Segment segment;
    ConstantMaterial material;
    MaterialLayer layer;
    bool found = false;

private:
    std::int16_t savedCount;
    LightRecord savedLight;
};

} // namespace test
