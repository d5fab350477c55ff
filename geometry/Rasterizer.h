#pragma once
// The scanline rasterizer of subdivided patches.
//
// Each finished sub-patch of a shaded draw arrives as a quadrilateral in view space. It is
// projected, filled row by row through the view's depth test and written into the view's
// back buffer, coloured from the patch's materials, the segment's projection maps and the
// decals glued onto the patch, and lit by the default light: Gouraud intensities, Phong
// highlights when asked, and the surface's ambiance.

#include "base/ViewState.h"
#include "geometry/ModelExport.h"
#include "geometry/PatchOutput.h"

#include <cstdint>

// True when the sub-patch was drawn or lies wholly outside the render rectangle; false when
// the user pressed Esc (polled first) or a decal's record cannot be had. `options` is the
// render settings word in use (RenderOptionsInUse).
bool RasterizePatch(ViewState& view, ViewOutput& output, const RasterPatch& patch,
                    std::uint16_t options);

// Where EmitSegmentPatches sends a shaded draw of a segment into a view: the sub-patches
// go to the rasterizer. While a scene is exported frame by frame or at one frame, its faces,
// quads and patches go to the open DXF, OBJ or RIB file, as a model's export sends them. The
// caller sets currentMatrix to the view's matrix after the segment's.
class RasterOutput : public ExportPatchOutput {
public:
    RasterOutput(ViewState& view, ViewOutput& output, std::uint16_t options)
        : view(view), output(output), options(options) {}

    bool RasterizePatch(const RasterPatch& patch) override;
    // Only an export's output can be taken back; a drawing that ran out of memory fails.
    bool OutputMark(std::size_t* mark) override;

private:
    ViewState& view;
    ViewOutput& output;
    std::uint16_t options;
};

// A render into a view value's own back buffer and depth tiles, without a window.
class ViewStateOutput final : public ViewOutput {
public:
    explicit ViewStateOutput(ViewState& view) : view(view) {}

    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override {
        view.PutPixel(x, y, rgb);
    }
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t) override {
        return view.DepthTestAndSet(x, y, depth);
    }

private:
    ViewState& view;
};
