#pragma once
// Where a segment's patches go: the view that draws them or the writer that exports them.
//
// EmitSegmentPatches hands every patch of a segment to one output chosen by the mode word:
// RenderMan patches straight from the patch records, or the subdivider with DXF faces, OBJ
// faces, 3DMF faces or shaded drawing as the destination of its sub-patches. The window
// code and the exporters fill in the destinations; one they do not offer fails.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

#include <cstddef>
#include <cstdint>

struct MaterialLayer;
struct PatchColor;
class Segment;

// Bits of the mode word; the first that is set decides.
inline constexpr std::uint32_t kEmitRib = 128;
inline constexpr std::uint32_t kEmitDxf = 64;
inline constexpr std::uint32_t kEmitObj = 256;
inline constexpr std::uint32_t kEmit3dmf = 8192;

// A finished sub-patch on its way to the rasterizer.
struct RasterPatch {
    Vector3 corners[4];
    Vector3 normals[4];
    std::int32_t key[4];
    float uMin, uMax, vMin, vMax;
    std::uint16_t patchNumber; // the patch's index + 1
    Segment* segment;
    MaterialLayer* layers; // the segment's with a colour, which replaces their colour
    const PatchColor* colour;
};

class PatchOutput {
public:
    virtual ~PatchOutput() = default;

    // Corners are placed and tangents turned by this transform: the view's matrix after the
    // segment's when drawing, whatever the last redraw left for a Segment > Export.
    Matrix4x3 currentMatrix = IdentityMatrix;

    virtual std::uint32_t PenColor() { return 0; }
    virtual void SelectPenColor(std::uint32_t) {}

    virtual void RibWritePatches(Segment&) {}
    virtual bool DxfWriteFace(const Vector3&, const Vector3&, const Vector3&, const Vector3&) {
        return false;
    }
    virtual bool ObjAddQuad(const Vector3&, const Vector3&, const Vector3&, const Vector3&) {
        return false;
    }
    // False when the user pressed Esc or the drawing could not go on.
    virtual bool RasterizePatch(const RasterPatch&) { return false; }

    // A pass that ran out of memory starts again from its first patch: what it wrote must
    // be taken back first. An output that cannot take its output back gives no mark, and
    // the pass then fails instead of writing twice.
    virtual bool OutputMark(std::size_t* mark) {
        *mark = 0;
        return false;
    }
    virtual void RewindOutput(std::size_t) {}
};

// 0 success, 107 a patch could not be had, 110 the patches could not be built or the output
// failed (Esc, a full OBJ buffer, every 3DMF output, an output already running), -1 when
// memory ran out a second time.
std::int16_t EmitSegmentPatches(PatchOutput& view, Segment* segment, std::uint32_t mode);
