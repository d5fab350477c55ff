#pragma once
// The ray tracer benchmarks' scene: a 16 x 16 grid of bumpy bicubic patches over a floor, one
// point light, and a 640 x 480 camera looking down at the grid.

#include "base/Vector3.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "material/MaterialLayer.h"
#include "material/MaterialNode.h"
#include "material/PatternNodes.h"
#include "render/RenderTree.h"
#include "render/Shading.h"
#include "tests/render/RenderTreeSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kGrid = 16;
inline constexpr float kCell = 10.0f;

inline constexpr Vector3 kEye{80.0f, -110.0f, 120.0f};
inline constexpr Vector3 kTarget{80.0f, 70.0f, 0.0f};
inline constexpr Vector3 kLight{40.0f, -60.0f, 300.0f};
inline constexpr float kHorizontalFieldOfView = 55.0f;

inline float Bumps(float x, float y) {
    return 3.0f * std::sin(x / 7.0f) * std::cos(y / 9.0f) + 2.0f * std::sin((x + y) / 13.0f);
}

inline std::vector<test::PatchSource> Grid() {
    std::vector<test::PatchSource> patches;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i)
            patches.push_back(test::HeightFieldPatch(Bumps, static_cast<float>(i) * kCell,
                                                     static_cast<float>(j) * kCell, kCell));
    return patches;
}

// The floor below the grid.
inline test::PatchSource Floor() {
    return test::FlatSquare(-400, -400, 960, -8);
}

// In floats, as a pixel loop makes its rays.
inline Vector3 Unit(const Vector3& v) {
    const float scale = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x * scale, v.y * scale, v.z * scale};
}

struct Camera {
    Camera() {
        forward = Unit({kTarget.x - kEye.x, kTarget.y - kEye.y, kTarget.z - kEye.z});
        CrossProduct(right, forward, Vector3{0, 0, 1});
        right = Unit(right);
        CrossProduct(up, right, forward);
        up = Unit(up);
        constexpr double kPi = 3.14159265358979323846;
        pixel = static_cast<float>(2.0 * std::tan(kHorizontalFieldOfView * kPi / 360.0) / kWidth);
    }
    // The primary ray of pixel (x, y), y = 0 the top row.
    Vector3 Direction(int x, int y) const {
        const float sx = (static_cast<float>(x) - kWidth / 2 + 0.5f) * pixel;
        const float sy = (kHeight / 2 - static_cast<float>(y) - 0.5f) * pixel;
        return Unit({forward.x + sx * right.x + sy * up.x, forward.y + sx * right.y + sy * up.y,
                     forward.z + sx * right.z + sy * up.z});
    }
    Vector3 forward, right, up;
    float pixel; // the width of a pixel at distance 1
};

// A constant material of one colour, with the fields a checker blends.
inline ConstantMaterial* Constant(float blue, float green, float red, float ambiance,
                                  float reflectivity, float specularity) {
    auto* m = new ConstantMaterial;
    SurfaceValues& s = m->surface;
    s.presence = kPresenceRed | kPresenceGreen | kPresenceBlue | kPresenceAmbiance |
                 kPresenceReflectivity | kPresenceSpecularity;
    s.color[0] = blue;
    s.color[1] = green;
    s.color[2] = red;
    for (int i = 0; i < 3; ++i) {
        s.ambiance[i] = ambiance;
        s.reflectivity[i] = reflectivity;
    }
    s.specularity = specularity;
    return m;
}

// The scene shaded: the grid blue and a little shiny over a checker floor of 40-unit cells
// that reflects, one bulb casting shadows, reflections on, the render tree built.
class ShadedScene {
public:
    ShadedScene()
        : gridMaterial(Constant(0.8f, 0.5f, 0.2f, 0.15f, 0.0f, 0.7f)), checker(new CheckerNode),
          gridLayer(gridMaterial), floorLayer(checker), grid(Grid()), floor({Floor()}),
          figure({grid.segment.get(), floor.segment.get()}) {
        checker->cellSize[0] = checker->cellSize[1] = 40.0f;
        checker->childA = Constant(0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.0f);
        checker->childB = Constant(0.2f, 0.2f, 0.25f, 0.1f, 0.1f, 0.0f);
        for (test::PatchModel* model : {&grid, &floor})
            model->segment->posedMatrix = IdentityMatrix;
        grid.segment->layers = &gridLayer;
        floor.segment->layers = &floorLayer;
        built = BuildRenderTree(&figure.figure, nullptr) == 0;
        light.type = kLightBulb;
        light.colour = {1.0f, 1.0f, 1.0f};
        light.position = kLight;
        light.direction = {0.0f, 0.0f, 1.0f};
        light.distanceSquared = 1e6f;
        scene.FrameNumber = 1.0f;
        scene.RenderFlags = kTraceShadows | kTraceReflections;
        scene.Lights = &light;
        scene.FocalDistance = 1.0f / camera.pixel; // a pixel's width at distance 1
        scene.Background[0] = 0.35f;
        scene.Background[1] = 0.2f;
        scene.Background[2] = 0.1f;
    }
    ~ShadedScene() {
        ForgetRenderTree();
        delete checker;
        delete gridMaterial;
    }
    ShadedScene(const ShadedScene&) = delete;
    ShadedScene& operator=(const ShadedScene&) = delete;

    ConstantMaterial* gridMaterial;
    CheckerNode* checker;
    MaterialLayer gridLayer;
    MaterialLayer floorLayer;
    test::PatchModel grid;
    test::PatchModel floor;
    test::TestFigure figure;
    bool built = false;
    const Camera camera;
    LightRecord light;
    ChoreographyRecord scene;
};

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
