#pragma once
// Lattice value noise and the repeatable random numbers of the particles.

#include "base/Vector3.h"

#include <cstdint>

inline constexpr int kRandomTableSize = 500;
inline constexpr int kNoiseTableSize = 1000;

// Fixed values in (0, 1); particle runs replay exactly because they never change.
extern const float RandomTable[kRandomTableSize];

// The lattice values, in (-0.5, 0.5); null until InitNoise.
extern float* NoiseTable;

// A position of its own in RandomTable, so that what draws from it replays whatever else
// draws from the table meanwhile.
class RandomSequence {
public:
    explicit RandomSequence(std::int32_t index = 0) { Seed(index); }
    // An index outside the table is reduced into it.
    void Seed(std::int32_t index) {
        position = (index % kRandomTableSize + kRandomTableSize) % kRandomTableSize;
    }
    // Advances by one, wrapping at the end, and returns that entry.
    float Next() {
        position = (position + 1) % kRandomTableSize;
        return RandomTable[position];
    }

private:
    std::int32_t position = 0;
};

// The program's own position: SeedRandom sets it and NextRandom draws from it.
void SeedRandom(std::int32_t index);
float NextRandom();

// Allocates and fills NoiseTable; false when it cannot be allocated. Resets the random
// position.
bool InitNoise();
// Gives NoiseTable back to the pool (for tests; the program keeps it for its lifetime).
void FreeNoise();

// In (-0.5, 0.5); 0 before InitNoise and at a point that is not finite.
float Noise3(const Vector3& p);
// Noise3 at p, at p + 1000 and at p - 1000 on every axis.
void Noise3Channels(const Vector3& p, float out[3]);
// The octave sums of Noise3 and of Noise3Channels.
float NoiseOctaves(const Vector3& p, float size);
void NoiseOctaves3(const Vector3& p, float out[3], float size);
