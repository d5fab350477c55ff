#pragma once
// Scenes for the shading tests: flat patches and spheres in one figure, constant materials,
// lights, and rays traced down onto them.

#include "base/Memory.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "render/Primitives.h"
#include "render/Shading.h"
#include "render/TraceContext.h"
#include "tests/render/PixelImage.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test {

// A constant material wearing the surface, and a layer on it.
class Material {
public:
    explicit Material(const SurfaceValues& values) : node(new ConstantMaterial) {
        node->surface = values;
        layer.material = node;
    }
    ~Material() { delete node; }
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    ConstantMaterial* node;
    MaterialLayer layer;
};

// Opaque, dull, lit by nothing but the lights: the colour and the ambiance given.
inline SurfaceValues Matte(float blue, float green, float red, float ambiance = 0.0f) {
    SurfaceValues s;
    s.color[0] = blue;
    s.color[1] = green;
    s.color[2] = red;
    s.ambiance[0] = s.ambiance[1] = s.ambiance[2] = ambiance;
    return s;
}

// The flat rectangle from (x0, y0) to (x1, y1) at height z.
inline PatchSource FlatRectangle(float x0, float y0, float x1, float y1, float z) {
    PatchSource p = FlatSquare(x0, y0, 1.0f, z);
    p.corners[1].x = p.corners[2].x = x1;
    p.corners[2].y = p.corners[3].y = y1;
    const Vector3 alongU{x1 - x0, 0, 0};
    const Vector3 alongV{0, y1 - y0, 0};
    p.first[0] = p.second[0] = p.first[2] = p.second[2] = alongU;
    p.first[1] = p.second[1] = p.first[3] = p.second[3] = alongV;
    return p;
}

struct Shade {
    float colour[3] = {};
    float unshadowed[3] = {};
    float seeThrough = 1.0f;
    float distance = 0.0f;
};

// The scene record, its figure and lights, and the render tree over them, freed with it.
class ShadingScene {
public:
    ShadingScene() { scene.FocalDistance = 0.0f; }
    ~ShadingScene() {
        ForgetRenderTree();
        for (auto& s : spheres)
            s->primitive = nullptr;
    }
    ShadingScene(const ShadingScene&) = delete;
    ShadingScene& operator=(const ShadingScene&) = delete;

    // A model of the patches wearing the material; its segment.
    Segment* AddPatches(std::vector<PatchSource> patches, Material* material) {
        models.push_back(std::make_unique<PatchModel>(std::move(patches)));
        Segment* segment = models.back()->segment.get();
        segment->layers = material != nullptr ? &material->layer : nullptr;
        segment->posedMatrix = IdentityMatrix;
        segment->boundsMin = {-500.0f, -500.0f, -1.0f};
        segment->boundsMax = {500.0f, 500.0f, 1.0f};
        segments.push_back(segment);
        return segment;
    }
    // A floor square from (x, y) of the size at height z.
    Segment* AddSquare(float x, float y, float size, float z, Material* material) {
        return AddPatches({FlatSquare(x, y, size, z)}, material);
    }
    // A sphere of the radius at the centre, wearing the material.
    SpherePrimitive* AddSphere(const Vector3& centre, float radius, Material* material) {
        auto segment = std::make_unique<Segment>();
        segment->fileName = String("ball.prm");
        segment->boundsMin = {-radius, -radius, -radius};
        segment->boundsMax = {radius, radius, radius};
        segment->posedMatrix = IdentityMatrix;
        segment->layers = material != nullptr ? &material->layer : nullptr;
        auto sphere = std::make_unique<SpherePrimitive>();
        Matrix4x3 placement = IdentityMatrix;
        placement.m[9] = centre.x;
        placement.m[10] = centre.y;
        placement.m[11] = centre.z;
        sphere->Setup(placement, segment.get());
        segment->primitive = sphere.get();
        segments.push_back(segment.get());
        spheres.push_back(std::move(segment));
        sphereObjects.push_back(std::move(sphere));
        return sphereObjects.back().get();
    }
    LightRecord& AddLight(std::int16_t type, const Vector3& position, const Vector3& direction,
                          float distanceSquared = 1e12f) {
        lights.push_back(std::make_unique<LightRecord>());
        LightRecord& light = *lights.back();
        light.type = type;
        light.colour = {1.0f, 1.0f, 1.0f};
        light.position = position;
        light.direction = direction;
        light.direction.Normalize();
        light.distanceSquared = distanceSquared;
        for (std::size_t i = 0; i + 1 < lights.size(); ++i)
            lights[i]->next = lights[i + 1].get();
        scene.Lights = lights.front().get();
        return light;
    }
    void Build() {
        figure = std::make_unique<TestFigure>(segments);
        ASSERT_EQ(BuildRenderTree(&figure->figure, nullptr), 0);
    }

    Shade Trace(const Vector3& origin, const Vector3& direction) {
        Shade s;
        TraceScope scope(context);
        s.distance = TraceRay(scene, context, 0, 1.0f, origin, direction, s.colour, 1.0f,
                              s.unshadowed, s.seeThrough, 0.0f);
        return s;
    }
    // A primary ray straight down from (x, y, 1000).
    Shade Down(float x, float y) { return Trace({x, y, 1000.0f}, {0.0f, 0.0f, -1.0f}); }

    ChoreographyRecord scene;
    TraceContext context;
    std::vector<std::unique_ptr<PatchModel>> models;
    std::vector<std::unique_ptr<Segment>> spheres;
    std::vector<std::unique_ptr<SpherePrimitive>> sphereObjects;
    std::vector<Segment*> segments;
    std::vector<std::unique_ptr<LightRecord>> lights;
    std::unique_ptr<TestFigure> figure;
};

inline void ExpectColour(const float colour[3], float blue, float green, float red,
                         float tolerance = 1e-5f) {
    EXPECT_NEAR(colour[0], blue, tolerance);
    EXPECT_NEAR(colour[1], green, tolerance);
    EXPECT_NEAR(colour[2], red, tolerance);
}

} // namespace test
