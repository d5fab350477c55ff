#pragma once
// The values that describe how a surface looks at one point.
//
// Colour triples are stored blue, green, red, each 0.0 to 1.0, as every colour of the
// program is.

#include <cstdint>

struct SurfaceValues {
    std::uint16_t presence = 0;
    float color[3] = {};
    // Three equal values; the sign selects the transparency method.
    float transparency[3] = {};
    float reflectivity[3] = {};
    float ambiance[3] = {};
    float specularColor[3] = {1.0f, 1.0f, 1.0f};
    float roughness = 0.0f;
    float refraction = 1.0f;
    float specularity = 0.0f;
};

// Presence 0, black, opaque and dull: every value 0.0 but the specular colour and the
// refraction index, which are 1.0.
void InitSurfaceValues(SurfaceValues& values);
