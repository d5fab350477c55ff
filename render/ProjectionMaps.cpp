#include "render/ProjectionMaps.h"

#include "geometry/Segment.h"

#include <algorithm>
#include <cmath>

namespace {

Vector3 poleAxis{0.0f, 1.0f, 0.0f};
Vector3 seamAxis{-1.0f, 0.0f, 0.0f};

constexpr float kTurn = 6.28318f;
constexpr float kMaximumFilter = 4.0f;

// x less its whole part; a negative fraction counts as 0.
float Fraction(float x) {
    const float f = x - std::trunc(x);
    return f < 0.0f ? 0.0f : f;
}

bool Finite(float a, float b) {
    return std::isfinite(a) && std::isfinite(b);
}

// The slope of the red channel at the pixel bends the normal: towards the neighbours before
// it, or, where the image is level there, after it. A neighbour without a sample adds no
// slope.
void BumpNormal(ProjectionMap& map, int x, int y, float red, float filter, int frame,
                Vector3& normal) {
    const auto redOf = [&](int nx, int ny, float& value) {
        float sample[3];
        float unused;
        if (!SampleImageMap(*map.image, nx, ny, sample, &unused, filter, frame, map.sequence))
            return false;
        value = sample[2];
        return true;
    };
    float neighbour = 0.0f;
    float dU = redOf(x - 1, y, neighbour) ? neighbour - red : 0.0f;
    float dV = redOf(x, y - 1, neighbour) ? neighbour - red : 0.0f;
    if (dU == 0.0f && dV == 0.0f) {
        dU = redOf(x + 1, y, neighbour) ? red - neighbour : 0.0f;
        dV = redOf(x, y + 1, neighbour) ? red - neighbour : 0.0f;
        if (dU == 0.0f && dV == 0.0f)
            return;
    }
    normal.x -= dU * map.value;
    normal.y -= dV * map.value;
    normal.Normalize();
}

// Samples the map's image at the fractions' pixel, then bends the normal for a bump map.
bool SampleAt(ProjectionMap& map, Vector3& normal, int x, int y, float filter, int frame,
              float sample[3], float* weight) {
    if (!SampleImageMap(*map.image, x, y, sample, weight, filter, frame, map.sequence))
        return false;
    if (map.mapType == kMapBump)
        BumpNormal(map, x, y, sample[2], filter, frame, normal);
    return true;
}

// The angle round the pole from the seam, as a fraction of a turn; false for a point at the
// surface origin.
bool AroundThePole(const Vector3& point, Vector3& n, float& a) {
    n = point;
    if (n.Normalize() == 0.0f)
        return false;
    Vector3 e{n.x, 0.0f, n.z};
    if (e.Normalize() == 0.0f) {
        a = 0.0f; // on the pole axis
        return true;
    }
    const double cosine = std::clamp(DotProduct(e, seamAxis), -1.0, 1.0);
    a = static_cast<float>(std::acos(cosine)) / kTurn;
    if (e.z < 0.0f)
        a = 1.0f - a;
    return true;
}

} // namespace

void InitProjectionAxes() {
    poleAxis = {0.0f, 1.0f, 0.0f};
    seamAxis = {-1.0f, 0.0f, 0.0f};
}

bool SampleImageMap(ImageRecord& image, int x, int y, float sample[3], float* weight,
                    float filterPixels, int frame, const ImageSequenceSettings& sequence) {
    *weight = 0.0f;
    if (!(filterPixels > 1.0f) || (image.flags & kImageNeverFilter) != 0)
        return FetchImagePixel(image, x, y, sample, weight, frame, sequence);
    const double r = std::min(filterPixels, kMaximumFilter) / 2.0;
    const int i0 = static_cast<int>(std::trunc(x - r)) + 1;
    const int i1 = static_cast<int>(std::trunc(x + r));
    const int j0 = static_cast<int>(std::trunc(y - r)) + 1;
    const int j1 = static_cast<int>(std::trunc(y + r));
    float sum[3] = {};
    float weights = 0.0f;
    int counted = 0;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            float pixel[3];
            float coverage;
            if (!FetchImagePixel(image, i, j, pixel, &coverage, frame, sequence))
                continue;
            for (int k = 0; k < 3; ++k)
                sum[k] += pixel[k];
            weights += coverage;
            ++counted;
        }
    }
    if (counted == 0)
        return false;
    const float n = static_cast<float>(counted);
    for (int k = 0; k < 3; ++k)
        sample[k] = sum[k] / n;
    *weight = weights / n;
    return true;
}

ProjectionMap* AllocProjectionMap() {
    return new ProjectionMap;
}

void FreeProjectionMap(ProjectionMap* map) {
    delete map;
}

void FreeMapList(ProjectionMap** list) {
    for (ProjectionMap* map = *list; map != nullptr;) {
        ProjectionMap* next = map->next;
        FreeProjectionMap(map);
        map = next;
    }
    *list = nullptr;
}

bool SamplePlanarProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                            ProjectionMap& map, float sample[3], float* weight, float filterSize,
                            int frame) {
    if (map.image == nullptr)
        return false;
    const Vector3& lo = owner.boundsMin;
    const Vector3& hi = owner.boundsMax;
    const float extentX = hi.x - lo.x + 1.0f;
    const float extentY = hi.y - lo.y + 1.0f;
    if (!(extentX > 0.0f) || !(extentY > 0.0f))
        return false;
    const float u = (point.x - lo.x + 1.0f) / extentX * map.repeatX;
    const float v = (point.y - lo.y) / extentY * map.repeatY;
    if (!Finite(u, v))
        return false;
    const float w = map.image->width;
    const float h = map.image->height;
    const int x = static_cast<int>(Fraction(u) * w);
    const int y = static_cast<int>((1.0f - Fraction(v)) * (h - 1.0f));
    const float filter = filterSize * w / extentX * map.repeatX;
    return SampleAt(map, normal, x, y, filter, frame, sample, weight);
}

bool SampleCylindricalProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                                 ProjectionMap& map, float sample[3], float* weight,
                                 float filterSize, int frame) {
    if (map.image == nullptr)
        return false;
    const Vector3& lo = owner.boundsMin;
    const Vector3& hi = owner.boundsMax;
    const float extentY = hi.y - lo.y + 1.0f;
    Vector3 n;
    float a = 0.0f;
    if (!(extentY > 0.0f) || !AroundThePole(point, n, a))
        return false;
    const float u = a * map.repeatX;
    const float v = (point.y - lo.y + 1.0f) / extentY * map.repeatY;
    if (!Finite(u, v))
        return false;
    const float w = map.image->width;
    const float h = map.image->height;
    const int x = static_cast<int>((1.0f - Fraction(u)) * (w - 1.0f));
    const int y = static_cast<int>((1.0f - Fraction(v)) * (h - 1.0f));
    const float filter = filterSize * h / extentY * map.repeatY;
    return SampleAt(map, normal, x, y, filter, frame, sample, weight);
}

bool SampleSphericalProjection(const Segment&, Vector3& normal, const Vector3& point,
                               ProjectionMap& map, float sample[3], float* weight, float filterSize,
                               int frame) {
    if (map.image == nullptr)
        return false;
    Vector3 n;
    float a = 0.0f;
    if (!AroundThePole(point, n, a))
        return false;
    const float u = a * map.repeatX;
    const float v = static_cast<float>((1.0 - DotProduct(n, poleAxis)) / 2.0) * map.repeatY;
    if (!Finite(u, v))
        return false;
    const float w = map.image->width;
    const float h = map.image->height;
    const int x = static_cast<int>((1.0f - Fraction(u)) * (w - 1.0f));
    const int y = static_cast<int>(Fraction(v) * h);
    const float filter = filterSize * w / 360.0f;
    return SampleAt(map, normal, x, y, filter, frame, sample, weight);
}

bool SampleProjection(const Segment& owner, Vector3& normal, const Vector3& point,
                      ProjectionMap& map, float sample[3], float* weight, float filterSize,
                      int frame) {
    const std::uint8_t bits = map.projection & static_cast<std::uint8_t>(~kProjectEnvironment);
    if (bits == 0)
        return SamplePlanarProjection(owner, normal, point, map, sample, weight, filterSize, frame);
    if ((bits & kProjectCylindrical) != 0)
        return SampleCylindricalProjection(owner, normal, point, map, sample, weight, filterSize,
                                           frame);
    if ((bits & kProjectSpherical) != 0)
        return SampleSphericalProjection(owner, normal, point, map, sample, weight, filterSize,
                                         frame);
    return false;
}
