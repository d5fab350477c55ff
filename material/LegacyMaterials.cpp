#include "material/LegacyMaterials.h"

#include "base/ViewState.h"
#include "geometry/DocumentLines.h"
#include "geometry/Noise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159f;

// ---- reading ------------------------------------------------------------------------

// One line of `count` floats and, with `last`, a 16-bit number after them; nothing is
// stored unless all of them scan.
bool ReadFloats(DocumentReader& lines, float* out, int count, std::int16_t* last = nullptr) {
    const char* text = lines.NextLine();
    if (text == nullptr)
        return false;
    float values[9] = {};
    for (int i = 0; i < count; ++i)
        if (ScanNumber(text, &values[i]) != 1)
            return false;
    std::int16_t number = 0;
    if (last != nullptr && ScanNumber(text, &number) != 1)
        return false;
    std::copy_n(values, count, out);
    if (last != nullptr)
        *last = number;
    return true;
}

// The kinds that do not use their wave list still read it, to move past it.
bool SkipWaveSources(std::FILE* file) {
    WaveSource* dropped = nullptr;
    const bool read = ReadWaveSources(file, dropped);
    FreeWaveSources(dropped);
    return read;
}

// A line of one value, then a wave list that is dropped.
bool ReadValue(std::FILE* file, float& value) {
    DocumentReader lines(file);
    return ReadFloats(lines, &value, 1) && SkipWaveSources(lines.Stream());
}

// A line of `count` values, a colour triple and the value after it, then a wave list that
// is dropped.
bool ReadColourThenValue(std::FILE* file, int count, float (&colour)[3], float& value) {
    DocumentReader lines(file);
    float v[5];
    if (!ReadFloats(lines, v, count))
        return false;
    std::copy_n(v, 3, colour);
    value = v[3];
    return SkipWaveSources(lines.Stream());
}

// ---- evaluation ---------------------------------------------------------------------

float WaveTurbulenceNow(const WaveSource* waves, const Vector3& point) {
    return WaveTurbulence(waves, point, CurrentFrame);
}

// t to the power 2^exponent; an exponent of 0 or less leaves t.
float SquareRepeatedly(float t, std::int16_t exponent) {
    for (int i = 0; i < exponent; ++i)
        t *= t;
    return t;
}

Vector3 Divided(const Vector3& p, float scale) {
    const float s = scale != 0.0f ? scale : 1.0f;
    return {p.x / s, p.y / s, p.z / s};
}

Vector3 Scaled(const Vector3& p, float f) {
    return {p.x * f, p.y * f, p.z * f};
}

void ScaleColour(SurfaceValues& out, float factor) {
    for (float& c : out.color)
        c *= factor;
}

// Six octaves of |0.5 - noise| at the point divided by f = first, 2 first, ..., each
// weighted 1 / (f x weight).
float NoiseSum(const Vector3& point, float first, float weight) {
    float sum = 0.0f;
    float f = first;
    for (int octave = 0; octave < 6; ++octave, f *= 2.0f)
        sum += std::fabs(0.5f - Noise3(Divided(point, f))) / (f * weight);
    return sum;
}

// v - trunc(v), brought into 0..1 for negative v.
float Fraction(float v) {
    const float f = v - std::trunc(v);
    return f < 0.0f ? f + 1.0f : f;
}

bool IsMortar(const LegacyMaterial66& m, const Vector3& p) {
    bool shifted = false;
    if (m.brickHeight != 0.0f) {
        if (Fraction(p.y / m.brickHeight) <= m.fractionUp)
            return true;
        shifted = Fraction(p.y / (2.0f * m.brickHeight)) > 0.5f;
    }
    if (m.brickWidth != 0.0f) {
        const float g = p.x / m.brickWidth;
        if (Fraction(shifted ? g + 0.5f : g) <= m.fractionAcross)
            return true;
    }
    if (m.brickHeight != 0.0f) {
        const float h = p.z / m.brickHeight;
        if (shifted) {
            const float f = Fraction(h);
            return f <= m.fractionUp && f != 0.0f;
        }
        return Fraction(h + 0.5f) <= m.fractionUp;
    }
    return false;
}

float Interference(const Vector3& p, float noiseGain, float frequency) {
    constexpr float k2 = 1.570795f;
    const float a = Noise3(p) * noiseGain;
    const float b = frequency;
    float pSum = k2 * std::sin(b * p.y);
    float qSum = k2 * std::sin(a * p.x);
    float r1 = 0.0f;
    float r2 = 0.0f;
    float w = 1.0f;
    float power = 1.0f;
    for (int k = 1; k <= 4; ++k) {
        power *= 2.0f;
        w *= 0.707f;
        pSum += k2 * w * std::sin(a * power * p.x);
        r1 = kPi * std::sin(0.5f * p.z * b * power) + pSum;
    }
    w = 1.0f;
    power = 1.0f;
    for (int k = 1; k <= 4; ++k) {
        power *= 2.0f;
        w *= 0.707f;
        qSum = 2.0f * qSum + k2 * w * std::sin(b * power * p.y);
        r2 = kPi * std::sin(0.5f * p.z * a * power) + qSum;
    }
    const float s = 4.0f * (k2 * 0.707f * 0.707f * 0.707f * 0.707f + kPi);
    return std::fabs(r1 * r2 / (2.0f * s));
}

} // namespace

bool IsLegacyMaterialKind(int kind) {
    switch (kind) {
    case 4:
    case 20:
    case 40:
    case 50:
    case 60:
    case 62:
    case 66:
    case 69:
    case 70:
    case 71:
    case 72:
    case 90:
        return true;
    default:
        return false;
    }
}

ConstantMaterial* NewLegacyMaterial(int kind) {
    switch (kind) {
    case 4:
        return new LegacyMaterial4;
    case 20:
        return new LegacyMaterial20;
    case 40:
        return new LegacyMaterial40;
    case 50:
        return new LegacyMaterial50;
    case 60:
        return new LegacyMaterial60;
    case 62:
        return new LegacyMaterial62;
    case 66:
        return new LegacyMaterial66;
    case 69:
        return new LegacyMaterial69;
    case 70:
        return new LegacyMaterial70;
    case 71:
        return new LegacyMaterial71;
    case 72:
        return new LegacyMaterial72;
    case 90:
        return new LegacyMaterial90;
    default:
        return nullptr;
    }
}

float CosineBand(float a, float b, float x) {
    if (x < a)
        return 0.0f;
    if (x > b || !(b > a))
        return 1.0f;
    return std::fabs(std::cos((x - a) / (b - a) * 2.0f * kPi));
}

void BlendColour(const float from[3], const float to[3], float t, float out[3]) {
    if (std::signbit(t) || !(t >= 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = from[i] + (to[i] - from[i]) * t;
}

// ---- kind 4 -------------------------------------------------------------------------

LegacyMaterial4::~LegacyMaterial4() {
    FreeWaveSources(waves);
}

int LegacyMaterial4::Evaluate(Vector3, SurfaceValues&, float) {
    return 1;
}

bool LegacyMaterial4::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    return ReadFloats(lines, values, 2) && ReadWaveSources(lines.Stream(), waves);
}

// ---- kind 20 ------------------------------------------------------------------------

LegacyMaterial20::~LegacyMaterial20() {
    FreeWaveSources(waves);
}

int LegacyMaterial20::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    float t =
        (std::sin(WaveTurbulenceNow(waves, point) * waveFactor + xFactor * point.x) + 1.0f) * 0.5f;
    t = SquareRepeatedly(t, exponent);
    BlendColour(out.color, color2, t, out.color);
    return 1;
}

bool LegacyMaterial20::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    float v[5];
    std::int16_t e = 0;
    if (!ReadFloats(lines, v, 5, &e))
        return false;
    std::copy_n(v, 3, color2);
    xFactor = v[3];
    waveFactor = v[4];
    exponent = e;
    return ReadWaveSources(lines.Stream(), waves);
}

// ---- kind 40 ------------------------------------------------------------------------

LegacyMaterial40::~LegacyMaterial40() {
    FreeWaveSources(waves);
}

int LegacyMaterial40::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    const float r = std::sqrt(point.z * point.z + point.x * point.x) * radialFactor;
    float t = (std::sin(WaveTurbulenceNow(waves, point) * waveFactor + r) + 1.0f) * 0.5f;
    t = SquareRepeatedly(t, exponent);
    BlendColour(out.color, color2, std::min(amount * t, 1.0f), out.color);
    return 1;
}

bool LegacyMaterial40::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    float v[6];
    std::int16_t e = 0;
    if (!ReadFloats(lines, v, 6, &e))
        return false;
    std::copy_n(v, 3, color2);
    amount = v[3];
    radialFactor = v[4];
    waveFactor = v[5];
    exponent = e;
    return ReadWaveSources(lines.Stream(), waves);
}

// ---- kind 50 ------------------------------------------------------------------------

bool LegacyMaterial50::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    float v[6];
    if (!ReadFloats(lines, v, 6))
        return false;
    std::copy_n(v, 3, values + 3);
    std::copy_n(v + 3, 3, values);
    return SkipWaveSources(lines.Stream());
}

// ---- kind 60 ------------------------------------------------------------------------

int LegacyMaterial60::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    ScaleColour(out, Interference(point, noiseGain, frequency));
    return 1;
}

bool LegacyMaterial60::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    float v[5];
    if (!ReadFloats(lines, v, 5))
        return false;
    noiseGain = v[3];
    frequency = v[4];
    return SkipWaveSources(lines.Stream());
}

// ---- kind 62 ------------------------------------------------------------------------

int LegacyMaterial62::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    const float n = Noise3(Divided(point, scale));
    const float band = std::fabs(std::sin(n * frequency * 2.0f * kPi)) * 3.9f;
    const float* colours[] = {nullptr, color1, color2, color3};
    const int k = band >= 1.0f && band < 4.0f ? static_cast<int>(band) : 0;
    if (k != 0)
        std::copy_n(colours[k], 3, out.color);
    return 1;
}

bool LegacyMaterial62::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    float v[9];
    float f[2];
    if (!ReadFloats(lines, v, 9) || !ReadFloats(lines, f, 2))
        return false;
    std::copy_n(v, 3, color1);
    std::copy_n(v + 3, 3, color2);
    std::copy_n(v + 6, 3, color3);
    frequency = f[0];
    scale = f[1];
    return SkipWaveSources(lines.Stream());
}

// ---- kind 66 ------------------------------------------------------------------------

int LegacyMaterial66::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    if (IsMortar(*this, point))
        std::copy_n(mortar, 3, out.color);
    return 1;
}

bool LegacyMaterial66::ReadParameters(std::FILE* file) {
    DocumentReader lines(file);
    float v[6];
    float f[4];
    if (!ReadFloats(lines, v, 6) || !ReadFloats(lines, f, 4))
        return false;
    std::copy_n(v + 3, 3, mortar);
    brickWidth = f[0];
    brickHeight = f[1];
    fractionAcross = f[2];
    fractionUp = f[3];
    return SkipWaveSources(lines.Stream());
}

// ---- kinds 69, 70, 71 ---------------------------------------------------------------

int LegacyMaterial69::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    const float t = NoiseSum(point, 1.0f, 1.0f);
    ScaleColour(out, t * t * t * amplitude);
    return 1;
}

bool LegacyMaterial69::ReadParameters(std::FILE* file) {
    return ReadValue(file, amplitude);
}

int LegacyMaterial70::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    const float t = 4.0f * NoiseSum(point, 4.0f, 1.0f);
    BlendColour(out.color, color2, CosineBand(0.0001f, 0.003f, t * t * t * gain * 0.1f), out.color);
    return 1;
}

bool LegacyMaterial70::ReadParameters(std::FILE* file) {
    return ReadColourThenValue(file, 5, color2, gain);
}

int LegacyMaterial71::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    ScaleColour(out, amplitude * NoiseSum(point, 4.0f, 0.25f));
    return 1;
}

bool LegacyMaterial71::ReadParameters(std::FILE* file) {
    return ReadValue(file, amplitude);
}

// ---- kind 72 ------------------------------------------------------------------------

int LegacyMaterial72::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    const Vector3 d = Divided(point, scale);
    const Vector3 q{d.x + 0.2f * point.x, d.y + 0.2f * point.y, d.z + 0.2f * point.z};
    const float a = Noise3(q);
    const float b = Noise3(Scaled(q, 1.5f));
    const float c = Noise3(Scaled(q, 2.25f));
    BlendColour(out.color, color2, CosineBand(0.0f, 1.0f, (a + b + c) / 3.0f), out.color);
    return 1;
}

bool LegacyMaterial72::ReadParameters(std::FILE* file) {
    return ReadColourThenValue(file, 4, color2, scale);
}

// ---- kind 90 ------------------------------------------------------------------------

int LegacyMaterial90::Evaluate(Vector3 point, SurfaceValues& out, float) {
    out = surface;
    const Vector3 p = Divided(point, scale);
    Vector3 v{Noise3(p), Noise3(Scaled(p, 1.5f)), Noise3(Scaled(p, 2.25f))};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float upright = length > 0.0f ? std::fabs(v.y / length) : 0.0f;
    ScaleColour(out, upright);
    return 1;
}

bool LegacyMaterial90::ReadParameters(std::FILE* file) {
    return ReadValue(file, scale);
}
