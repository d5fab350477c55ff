#pragma once
// Projection maps: images projected onto a segment, and the samplers that find the image's
// colour at a surface point.

#include "base/Memory.h"
#include "base/Vector3.h"
#include "material/ImagePixel.h"

#include <cstdint>

class Segment;

// Map types.
inline constexpr std::uint8_t kMapNormal = 0;
inline constexpr std::uint8_t kMapTransparency = 1;
inline constexpr std::uint8_t kMapBump = 2;
inline constexpr std::uint8_t kMapSpecular = 9;
inline constexpr std::uint8_t kMapDiffuse = 10;
inline constexpr std::uint8_t kMapReflectivity = 11;
inline constexpr std::uint8_t kMapAmbiance = 16;
inline constexpr std::uint8_t kMapCookieCut = 17;

// Projection bits; neither of the first two is planar.
inline constexpr std::uint8_t kProjectCylindrical = 1;
inline constexpr std::uint8_t kProjectSpherical = 2;
inline constexpr std::uint8_t kProjectEnvironment = 4;

// A new map has the defaults the attributes dialog gives it: a normal planar map of its
// whole image once, at full strength, shown as a sequence.
struct ProjectionMap : PoolRecord {
    std::uint8_t mapType = kMapNormal;
    std::uint8_t projection = 0;
    std::uint8_t imageForInterface = 1; // 0 none, 1 sequence, 2 temporary
    ProjectionMap* next = nullptr;
    ImageRecord* image = nullptr; // in the image cache, not owned
    ImageRecord* interfaceImage = nullptr;
    std::int16_t repeatX = 1;
    std::int16_t repeatY = 1;
    float value = 1.0f; // the strength as a fraction
    ImageSequenceSettings sequence;
};

// A new map from the material pool; null when it cannot be had.
ProjectionMap* AllocProjectionMap();
void FreeProjectionMap(ProjectionMap* map);
// Frees every map of the list and empties it; the images stay in the cache.
void FreeMapList(ProjectionMap** list);

// The axes the cylindrical and spherical projections measure from: the pole (0, 1, 0) and
// the seam (-1, 0, 0). Set at start-up; never changed while a frame is traced.
void InitProjectionAxes();

// The image's colour at pixel (x, y), blue, green, red, and its weight (coverage). A filter
// wider than one pixel averages the box of about that width round the pixel (at most four
// pixels a side) over the pixels that count, unless the image is never filtered. False when
// no pixel counts.
bool SampleImageMap(ImageRecord& image, int x, int y, float sample[3], float* weight,
                    float filterPixels, int frame, const ImageSequenceSettings& sequence);

// Each is true, with the map image's colour and weight, when the point projects onto a pixel
// that counts. The point is in the owner's surface space and the image spans the owner's
// model bounds: planar across x and y, cylindrical round the y axis and up y, spherical by
// longitude and latitude about the surface origin; the repeats tile it. The filter size is
// the width of a screen pixel at the point in scene units (0 samples one pixel). A bump map
// bends the normal by the slope of the image's red channel and leaves the other values.
bool SamplePlanarProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                            ProjectionMap& map, float sample[3], float* weight, float filterSize,
                            int frame);
bool SampleCylindricalProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                                 ProjectionMap& map, float sample[3], float* weight,
                                 float filterSize, int frame);
bool SampleSphericalProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                               ProjectionMap& map, float sample[3], float* weight, float filterSize,
                               int frame);
// The projection the map's bits choose, the environment bit aside: planar when neither
// cylindrical nor spherical is set, else cylindrical, else spherical. A map with other bits
// gives no sample.
bool SampleProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                      ProjectionMap& map, float sample[3], float* weight, float filterSize,
                      int frame);
