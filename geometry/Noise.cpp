#include "geometry/Noise.h"

#include "base/Memory.h"

#include <algorithm>
#include <cmath>

float* NoiseTable = nullptr;

namespace {

RandomSequence programRandom;

// The fractional part of corner x step scatters neighbouring corners over the table.
constexpr float kLatticeStep = 0.628318f;

float Ease(float t) {
    const double u = t;
    if (u <= 0.5)
        return static_cast<float>(2.0 * u * u);
    return static_cast<float>(1.0 - 2.0 * (1.0 - u) * (1.0 - u));
}

// Index 0 .. (multiplier - 1) of an integer corner coordinate on one axis.
int LatticeHash(float corner, int multiplier) {
    const double f = static_cast<float>(static_cast<double>(corner) * kLatticeStep);
    const double frac = f - std::floor(f); // in [0, 1) also for negative corners
    return static_cast<int>(frac * multiplier);
}

float LatticeValue(float x, float y, float z) {
    const int index = LatticeHash(x, 199) + LatticeHash(y, 249) + LatticeHash(z, 332);
    return NoiseTable[index % kNoiseTableSize];
}

float Lerp(float a, float b, float s) {
    return static_cast<float>(a + (static_cast<double>(b) - a) * s);
}

bool IsFinite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

Vector3 Offset(const Vector3& p, float d) {
    return {p.x + d, p.y + d, p.z + d};
}

// Calls addOctave (point, weight) for octaves i = 0, 1, ... with the point times 2^i and
// the weight 1 / 2^i. The octaves counted so far are compared with w, which never exceeds
// 1, so every size gets exactly the first octave.
template <class AddOctave> void ForEachOctave(const Vector3& p, float size, AddOctave addOctave) {
    const double w = 1.0 / std::max(1.0, static_cast<double>(size));
    if (w <= 0.0)
        return;
    Vector3 point = p;
    double weight = 1.0;
    int octaves = 0;
    do {
        addOctave(point, weight);
        ++octaves;
        ScaleVector(point, point, 2.0);
        weight *= 0.5;
    } while (octaves < w);
}

} // namespace

void SeedRandom(std::int32_t index) {
    programRandom.Seed(index);
}

float NextRandom() {
    return programRandom.Next();
}

bool InitNoise() {
    if (!NoiseTable)
        NoiseTable = static_cast<float*>(PoolAlloc(kNoiseTableSize * sizeof(float)));
    if (!NoiseTable)
        return false;
    SeedRandom(0);
    for (int i = 0; i < kNoiseTableSize; ++i)
        NoiseTable[i] = static_cast<float>(NextRandom() - 0.5);
    return true;
}

void FreeNoise() {
    PoolFree(NoiseTable);
    NoiseTable = nullptr;
}

float Noise3(const Vector3& p) {
    // A point that is not finite has no cell.
    if (!NoiseTable || !IsFinite(p))
        return 0.0f;

    const float x0 = std::floor(p.x);
    const float y0 = std::floor(p.y);
    const float z0 = std::floor(p.z);
    const float x1 = x0 + 1.0f;
    const float y1 = y0 + 1.0f;
    const float z1 = z0 + 1.0f;
    const float sx = Ease(p.x - x0);
    const float sy = Ease(p.y - y0);
    const float sz = Ease(p.z - z0);

    const float v00 = Lerp(LatticeValue(x0, y0, z0), LatticeValue(x1, y0, z0), sx);
    const float v10 = Lerp(LatticeValue(x0, y1, z0), LatticeValue(x1, y1, z0), sx);
    const float v01 = Lerp(LatticeValue(x0, y0, z1), LatticeValue(x1, y0, z1), sx);
    const float v11 = Lerp(LatticeValue(x0, y1, z1), LatticeValue(x1, y1, z1), sx);
    const float v0 = Lerp(v00, v10, sy);
    const float v1 = Lerp(v01, v11, sy);
    return Lerp(v0, v1, sz);
}

void Noise3Channels(const Vector3& p, float out[3]) {
    out[0] = Noise3(p);
    out[1] = Noise3(Offset(p, 1000.0f));
    out[2] = Noise3(Offset(p, -1000.0f));
}

float NoiseOctaves(const Vector3& p, float size) {
    double sum = 0.0;
    ForEachOctave(p, size,
                  [&sum](const Vector3& point, double weight) { sum += Noise3(point) * weight; });
    return static_cast<float>(sum);
}

void NoiseOctaves3(const Vector3& p, float out[3], float size) {
    double sum[3] = {};
    ForEachOctave(p, size, [&sum](const Vector3& point, double weight) {
        float channels[3];
        Noise3Channels(point, channels);
        for (int i = 0; i < 3; ++i)
            sum[i] += channels[i] * weight;
    });
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(sum[i]);
}
