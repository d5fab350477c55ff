#include "base/Memory.h"
#include "geometry/BicubicPatch.h"
#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "geometry/PatchFinder.h"
#include "geometry/PatchOutput.h"
#include "geometry/Segment.h"
#include "geometry/Subdivision.h"

namespace {

constexpr std::int16_t kOutOfMemory = 107;
constexpr std::int16_t kCannotBuild = 110;
constexpr std::int16_t kGaveUp = -1;

bool HasHiddenCorner(const Patch& p) {
    for (int k = 0; k < 4; ++k)
        if ((p.flags & kCornerIsPoint[k]) != 0 && (p.corners[k]->flags & kHidden) != 0)
            return true;
    return false;
}

SubdivisionMaterial MaterialFor(std::uint32_t mode, const Segment& segment, const Patch& patch,
                                const PatchColor** colour) {
    *colour = nullptr;
    if ((mode & kEmitDxf) != 0)
        return {SubdivisionTarget::Dxf, nullptr};
    if ((mode & kEmitObj) != 0)
        return {SubdivisionTarget::Obj, nullptr};
    if ((mode & kEmit3dmf) != 0)
        return {SubdivisionTarget::Format3dmf, nullptr};
    if (patch.material == nullptr)
        return {SubdivisionTarget::Raster, segment.layers};
    if ((patch.flags & PATCH_COLOR) != 0) {
        *colour = static_cast<const PatchColor*>(patch.material);
        return {SubdivisionTarget::Raster, segment.layers};
    }
    return {SubdivisionTarget::Raster, static_cast<MaterialLayer*>(patch.material)};
}

std::int16_t EmitPass(PatchOutput& view, Segment& segment, std::uint32_t mode) {
    ChunkArrayCursor patches(&segment.patches);
    for (std::size_t i = 0; i < segment.patchCount; ++i) {
        const Patch* patch = static_cast<const Patch*>(patches.At(i));
        if (HasHiddenCorner(*patch))
            continue;
        BicubicPatch* b = AllocBicubicPatch();
        if (b == nullptr)
            return kOutOfMemory;
        PatchToBicubic(*patch, view.currentMatrix, *b);
        const PatchColor* colour;
        const SubdivisionMaterial material = MaterialFor(mode, segment, *patch, &colour);
        if (!SubdividePatches(view, b, static_cast<std::uint16_t>(i + 1), &segment, material,
                              patch->key, colour))
            return kCannotBuild;
    }
    return 0;
}

// Drawing during a pass (a paint served by the pump) would clobber the pass's output.
constinit bool emitting = false;

struct EmittingFlag {
    EmittingFlag() { emitting = true; }
    ~EmittingFlag() { emitting = false; }
};

} // namespace

std::int16_t EmitSegmentPatches(PatchOutput& view, Segment* segment, std::uint32_t mode) {
    if (emitting)
        return kCannotBuild;
    EmittingFlag flag;
    const std::uint32_t pen = view.PenColor();
    std::int16_t result = kCannotBuild;
    if (BuildPatches(segment)) {
        if ((mode & kEmitRib) != 0) {
            view.RibWritePatches(*segment);
            return 0;
        }
        std::size_t mark = 0;
        const bool rewindable = view.OutputMark(&mark);
        int arrival = 0;
        result = RunWithMemoryRecovery<std::int16_t>(kGaveUp, [&]() -> std::int16_t {
            if (arrival++ > 0) {
                if (!rewindable)
                    return kOutOfMemory;
                view.RewindOutput(mark);
            }
            return EmitPass(view, *segment, mode);
        });
    }
    view.SelectPenColor(pen);
    return result;
}
