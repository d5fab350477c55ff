/*
 * Draws a sphere through RasterOutput into an off-screen ViewState and compares a hash of the
 * resulting pixels and depths with a recorded number for several option sets. FrameOutput hands
 * pixel writes and depth tests on to the view, which therefore holds the finished frame.
 * FrameDigest must allocate and clear before drawing, and hash before it frees the buffers.
 */
#include "base/ViewState.h"
#include "geometry/PatchOutput.h"
#include "geometry/Rasterizer.h"
#include "render/RenderOptions.h"
#include "render/RenderSettings.h"
#include "tests/geometry/ShadedSphereSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct FrameOutput : ViewOutput {
    explicit FrameOutput(ViewState& view) : view(view) {}
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override {
        view.PutPixel(x, y, rgb);
    }
    // The last argument is ignored; the view decides by position and depth.
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t) override {
        return view.DepthTestAndSet(x, y, depth);
    }
    ViewState& view;
};

// Continues from h, so that several blocks chain into one number that also depends on their order.
std::uint64_t Hash(std::uint64_t h, const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull; // FNV-1a
    return h;
}

// The pixels and depths of a z-buffer frame of a lathed sphere with a constant material,
// subdivided 16 times a patch, as one number.
std::uint64_t FrameDigest(std::uint16_t options) {
    test::ShadedSphere sphere(16, 7, 70.0f, 16);
    EXPECT_TRUE(sphere.found);

    ViewState view;
    view.TakeClientRect(0, 0, 159, 119);
    view.AllocBackBuffer();
    view.AllocDepthBuffer();
    view.ClearBackBuffer();
    FrameOutput frame(view);
    RasterOutput out(view, frame, options);
    out.currentMatrix = IdentityMatrix;
    out.currentMatrix.m[11] = 400.0f;
    EXPECT_EQ(EmitSegmentPatches(out, &sphere.segment, 0), 0);

    std::uint64_t h = 14695981039346656037ull;
    const BackBuffer& b = view.backBuffer;
    // The pixels start behind the header. Stride times rows takes in any padding at the row ends,
    // so those bytes count too.
    h = Hash(h, b.memory + kDibHeaderSize, static_cast<std::size_t>(b.stride) * b.rows);
    for (std::size_t t = 0; t < view.depthBuffer.count; ++t) {
        const float* tile = view.depthBuffer.tiles[t];
        // A tile can be null; one byte stands in for it, so that which tiles are absent also
        // affects the digest.
        h = tile == nullptr ? Hash(h, "-", 1)
                            : Hash(h, tile, sizeof(float) * kDepthTileSide * kDepthTileSide);
    }
    view.FreeDepthBuffer();
    view.FreeBackBuffer();
    return h;
}

// Every pixel and depth of the frame as the rasterizer drew it before it was made faster
// (digests taken from that rasterizer).
TEST(RasterFrame, PixelsAndDepthsStayThoseOfThePlainRasterizer) {
    // The last two cases add 8 to the options of the first two and expect the same digests, since
    // a constant material must look the same when evaluated per pixel.
    const struct {
        const char* name;
        std::uint16_t options;
        std::uint64_t digest;
    } cases[] = {
        {"Gouraud", kRenderZBuffer | kRenderGouraud, 16004240667512868548ull},
        {"Phong", kRenderZBuffer | kRenderGouraud | kRenderPhong, 11845089312356328358ull},
        {"flat", 0x204, 10019489669709439889ull},
        {"Gouraud, materials per pixel", kRenderZBuffer | kRenderGouraud | 8,
         16004240667512868548ull},
        {"Phong, materials per pixel", kRenderZBuffer | kRenderGouraud | kRenderPhong | 8,
         11845089312356328358ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameDigest(c.options), c.digest) << c.name;
}

} // namespace
