#pragma once
// Materials: what a surface is made of, evaluated point by point into surface values.
//
// A material is shared: the layers of segments and patches point at it, and it stays in
// the material list while they do.

#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "material/SurfaceValues.h"

#include <cstdint>

// Kind codes.
inline constexpr std::uint16_t kConstantMaterialKind = 0;
inline constexpr std::uint16_t kParticleMaterialKind = 87;
inline constexpr std::uint16_t kMaterialListKind = 100;

// Particle materials and material lists give no surface of their own.
inline bool IsSurfaceMaterialKind(std::uint16_t kind) {
    return kind != kParticleMaterialKind && kind != kMaterialListKind;
}

struct MaterialNode : PoolRecord {
    virtual ~MaterialNode() = default;

    virtual std::uint16_t Kind() const = 0;
    // Brings a material that changes over time to the frame.
    virtual void UpdateToFrame(float newFrame) { frame = newFrame; }
    // Fills the surface values at the point and returns 1. Layers are evaluated one after
    // another into the same record, each with weight 1.0.
    virtual int Evaluate(Vector3 point, SurfaceValues& out, float weight) = 0;

    MaterialNode* next = nullptr; // the material list's link
    String name;                  // the file name, or "default"
    float frame = 0.0f;
    SurfaceValues surface;
};

// The same surface values everywhere.
struct ConstantMaterial : MaterialNode {
    ConstantMaterial() { InitSurfaceValues(surface); }

    std::uint16_t Kind() const override { return kConstantMaterialKind; }
    int Evaluate(Vector3 point, SurfaceValues& out, float weight) override;
};
