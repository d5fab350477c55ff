// The scan renderers with a scripted tracer: which samples each pixel takes, what it stores,
// draws and writes, and how a frame ends.

#include "render/ScanRenderers.h"

#include "base/Files.h"
#include "base/UserInteraction.h"
#include "choreography/Choreography.h"
#include "render/RenderErrors.h"
#include "render/RenderTree.h"
#include "render/TgaFile.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/FrameTestSupport.h"
#include "tests/render/PixelImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using test::HitColour;
using test::Miss;
using test::StubSample;
using test::StubSamples;

enum class Renderer { Plain, Oversampled, Adaptive, View };

const char* Name(Renderer r) {
    switch (r) {
    case Renderer::Plain:
        return "plain";
    case Renderer::Oversampled:
        return "oversampled";
    case Renderer::Adaptive:
        return "adaptive";
    case Renderer::View:
        return "view";
    }
    return "";
}

constexpr Renderer kStoring[] = {Renderer::Plain, Renderer::Oversampled, Renderer::Adaptive};
constexpr Renderer kAll[] = {Renderer::Plain, Renderer::Oversampled, Renderer::Adaptive,
                             Renderer::View};

using Pixel = std::array<std::uint8_t, 4>; // blue, green, red, alpha

// A region of the view and the work file it is rendered into, read back once it is done.
class StubFrame {
public:
    StubFrame(int left, int bottom, int right, int top, int threads = 1)
        : width(right - left + 1), height(top - bottom + 1) {
        scene.RenderRegion = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom),
                              static_cast<std::int16_t>(right), static_cast<std::int16_t>(top)};
        scene.Background[0] = 0.2f;
        scene.Background[1] = 0.4f;
        scene.Background[2] = 0.6f;
        scene.FrameNumber = 7.0f;
        EXPECT_TRUE(rows.Allocate(width, height, threads));
        frame.scene = &scene;
        frame.frameWidth = width;
        frame.frameHeight = height;
        frame.rows = &rows;
        frame.threads = threads;
        workName = scratch.Stored("temp.tga");
        frame.workFile = CreateTgaFile(workName, width, height, 32, false);
        EXPECT_NE(frame.workFile, -1);
    }
    ~StubFrame() { FinishTgaFile(frame.workFile, scene.Background, 1.0f, 32, 0); }
    StubFrame(const StubFrame&) = delete;
    StubFrame& operator=(const StubFrame&) = delete;

    std::int16_t Render(Renderer renderer, SampleSource& samples) {
        switch (renderer) {
        case Renderer::Plain:
            return RenderPlain(frame, samples);
        case Renderer::Oversampled:
            return RenderOversampled(frame, samples);
        case Renderer::Adaptive:
            return RenderAdaptive(frame, samples);
        case Renderer::View:
            return RenderToView(frame, samples);
        }
        return -1;
    }

    // The stored pixel at column and row index, as the work file holds it.
    Pixel Stored(int column, int row) const {
        std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 4);
        EXPECT_TRUE(ReadTgaRow(frame.workFile, line.data(), row, width, 32));
        return {line[column * 4u], line[column * 4u + 1], line[column * 4u + 2],
                line[column * 4u + 3]};
    }

    // The whole work file as it stands.
    std::string WorkBytes() const { return test::ReadWholeFile(ResolveHostPath(workName.CStr())); }

    test::ScratchDirectory scratch;
    ChoreographyRecord scene;
    PixelRows rows;
    ScanFrame frame;
    String workName;
    int width;
    int height;
};

constexpr Pixel kBackground{51, 102, 153, 0};
// The background as the view shows it: 0x00BBGGRR.
constexpr std::uint32_t kBackgroundShown = 0x336699;

// A colour of every sample that no two nearby samples share.
StubSample Noise(float x, float y) {
    auto bits = static_cast<std::uint32_t>(static_cast<int>(x * 8.0f)) * 73856093u ^
                static_cast<std::uint32_t>(static_cast<int>(y * 8.0f)) * 19349663u;
    bits = (bits ^ (bits >> 13)) * 0x5bd1e995u;
    const auto channel = [&](int shift) {
        return static_cast<float>((bits >> shift) & 0xFF) / 255.0f;
    };
    return HitColour(channel(0), channel(8), channel(16));
}

TEST(ScanRenderers, AnEmptySceneIsTheBackgroundWithNoAlphaInEveryMode) {
    for (Renderer renderer : kAll) {
        SCOPED_TRACE(Name(renderer));
        test::ViewIntoMemory view(16, 16);
        StubFrame f(-2, -1, 2, 1);
        StubSamples samples([](float, float) { return Miss(); });
        ASSERT_EQ(f.Render(renderer, samples), 0);
        if (renderer != Renderer::View) {
            for (int row = 0; row < f.height; ++row)
                for (int column = 0; column < f.width; ++column)
                    EXPECT_EQ(f.Stored(column, row), kBackground) << column << "," << row;
        }
        ASSERT_FALSE(view.frame.drawn.empty());
        for (const auto& d : view.frame.drawn)
            EXPECT_EQ(d.colour, kBackgroundShown);
    }
}

TEST(ScanRenderers, OverATemplateEveryAlphaIs255) {
    // The template spans the view; below its last row the scene's background shows.
    test::PixelImage picture(5, 2, [](int x, int y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(10 * x),
                                           static_cast<std::uint8_t>(100 + y), 7, 0};
    });
    for (Renderer renderer : kStoring) {
        SCOPED_TRACE(Name(renderer));
        StubFrame f(-2, -1, 2, 1);
        f.frame.templateImage = &picture.image;
        f.frame.frameHeight = 2; // rows 1 and 0 of the region show the picture's two rows
        StubSamples samples([](float x, float) {
            return x > 1.0f ? HitColour(1.0f, 1.0f, 1.0f) : Miss();
        });
        ASSERT_EQ(f.Render(renderer, samples), 0);
        for (int row = 0; row < f.height; ++row)
            for (int column = 0; column < f.width; ++column)
                EXPECT_EQ(f.Stored(column, row)[3], 255) << column << "," << row;
        // The top row over the picture's first row, its x from 0 at the view's left.
        EXPECT_EQ(f.Stored(1, 0), (Pixel{7, 100, 10, 255}));
        EXPECT_EQ(f.Stored(4, 0), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(f.Stored(2, 1), (Pixel{7, 101, 20, 255}));
        EXPECT_EQ(f.Stored(0, 2), (Pixel{51, 102, 153, 255}));
    }
}

// Rows and columns of a 3 x 3 region from (0, 2) at the top left to (2, 0).
int Count(StubSamples& samples, int column, int row) {
    return samples.SamplesOf(column, 2 - row);
}

TEST(ScanRenderers, AdaptiveTakesFiveSamplesOnAFlatSurfaceWhereItLooksCloser) {
    StubFrame f(0, 0, 2, 2);
    StubSamples samples([](float, float) { return HitColour(0.5f, 0.5f, 0.5f); });
    ASSERT_EQ(f.Render(Renderer::Adaptive, samples), 0);
    // The top row looks closer against the cleared row above it; the left column and the
    // bottom row never do; inside, the flat colour of the neighbours needs nothing more.
    const int expected[3][3] = {{1, 5, 5}, {1, 1, 1}, {1, 1, 1}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Count(samples, column, row), expected[row][column]) << column << "," << row;
    EXPECT_EQ(f.Stored(1, 0), (Pixel{127, 127, 127, 255}));
}

TEST(ScanRenderers, AdaptiveTakesAtMost21SamplesAPixel) {
    StubFrame f(0, 0, 5, 4);
    StubSamples samples(Noise);
    ASSERT_EQ(f.Render(Renderer::Adaptive, samples), 0);
    int most = 0;
    for (const auto& [pixel, count] : samples.perPixel)
        most = std::max(most, count);
    EXPECT_EQ(most, 21);
    // The corners of a pixel come no closer than an eighth of a pixel.
    for (const auto& [x, y] : samples.positions) {
        EXPECT_EQ(x * 8.0f, std::round(x * 8.0f));
        EXPECT_EQ(y * 8.0f, std::round(y * 8.0f));
    }
}

TEST(ScanRenderers, OneColumnAndTheBottomRowAreNeverRefined) {
    for (Renderer renderer : {Renderer::Oversampled, Renderer::Adaptive}) {
        SCOPED_TRACE(Name(renderer));
        {
            StubFrame f(3, -2, 3, 2);
            StubSamples samples(Noise);
            ASSERT_EQ(f.Render(renderer, samples), 0);
            EXPECT_EQ(samples.count.load(), 5);
        }
        StubFrame f(0, 0, 3, 2);
        StubSamples samples(Noise);
        ASSERT_EQ(f.Render(renderer, samples), 0);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(samples.SamplesOf(x, 0), 1) << x;
        EXPECT_GT(samples.SamplesOf(1, 1), 1);
    }
}

// The centre pixel (1, 1) of a 3 x 3 region, its left and upper neighbours given; the other
// pixels hit grey.
struct RefineCase {
    const char* name;
    StubSample centre;
    StubSample left;
    StubSample above;
    int oversampled;
    int adaptive;
};

StubSample Grey(float red, float distance = 100.0f) {
    return HitColour(0.5f, 0.5f, red, distance);
}

// Halfway between two stored levels, so that the stored difference is exactly the one meant.
float Level(int level) {
    return (static_cast<float>(level) + 0.5f) / 255.0f;
}

TEST(ScanRenderers, RefinementLooksAtTheStoredLeftAndUpperPixels) {
    const RefineCase cases[] = {
        {"flat", Grey(Level(128)), Grey(Level(128)), Grey(Level(128)), 1, 1},
        {"8 redder than above", Grey(Level(136)), Grey(Level(128)), Grey(Level(128)), 4, 5},
        {"8 less red than left", Grey(Level(120)), Grey(Level(128)), Grey(Level(120)), 4, 5},
        {"7 redder", Grey(Level(135)), Grey(Level(128)), Grey(Level(128)), 1, 1},
        {"at distance 0", Grey(Level(200), 0.0f), Grey(Level(128)), Grey(Level(128)), 1, 1},
        {"missed beside hits", Miss(), Grey(Level(128)), Grey(Level(128)), 4, 1},
        {"missed beside misses", Miss(), Miss(), Miss(), 4, 1},
        {"left missed", Grey(Level(128)), Miss(), Grey(Level(128)), 4, 5},
        {"above missed", Grey(Level(128)), Grey(Level(128)), Miss(), 4, 5},
    };
    for (const RefineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = [&c](float x, float y) {
            const int px = static_cast<int>(std::ceil(x));
            const int py = static_cast<int>(std::floor(y));
            if (px == 1 && py == 1)
                return c.centre;
            if (px == 0 && py == 1)
                return c.left;
            if (px == 1 && py == 2)
                return c.above;
            return Grey(Level(128));
        };
        for (Renderer renderer : {Renderer::Oversampled, Renderer::Adaptive}) {
            SCOPED_TRACE(Name(renderer));
            StubFrame f(0, 0, 2, 2);
            StubSamples samples(answer);
            ASSERT_EQ(f.Render(renderer, samples), 0);
            EXPECT_EQ(samples.SamplesOf(1, 1),
                      renderer == Renderer::Oversampled ? c.oversampled : c.adaptive);
        }
    }
}

TEST(ScanRenderers, OversamplingAveragesTheHitsAndEveryShare) {
    // Pixel (1, 1) misses on its left half: the centre and the sample above it hit.
    StubFrame f(0, 0, 2, 2);
    StubSamples samples([](float x, float y) {
        if (std::ceil(x) == 1.0f && std::floor(y) == 1.0f) {
            if (x < 1.0f)
                return Miss();
            StubSample s = HitColour(y > 1.0f ? 1.0f : 0.0f, 0.5f, 0.0f);
            s.weight = 0.5f;
            return s;
        }
        return HitColour(0.0f, 0.5f, 0.0f);
    });
    ASSERT_EQ(f.Render(Renderer::Oversampled, samples), 0);
    std::vector<std::pair<float, float>> pixel;
    for (const auto& p : samples.positions)
        if (std::ceil(p.first) == 1.0f && std::floor(p.second) == 1.0f)
            pixel.push_back(p);
    const std::vector<std::pair<float, float>> expected = {
        {1.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.5f}, {1.0f, 1.5f}};
    EXPECT_EQ(pixel, expected);
    // Hits: blue 0 and 1, green 0.5 both; shares 0.5, 1, 1, 0.5: a = 0.75.
    const float a = 0.75f;
    const auto channel = [a](float colour, float background) {
        return static_cast<std::uint8_t>((1.0f - a) * colour * 255.0f + a * background * 255.0f);
    };
    EXPECT_EQ(f.Stored(1, 1), (Pixel{channel(0.5f, 0.2f), channel(0.5f, 0.4f), channel(0.0f, 0.6f),
                                     static_cast<std::uint8_t>((1.0f - a) * 255.0f)}));
}

TEST(ScanRenderers, ThePreviewGrowsToWholeBlocksAndRunsFivePasses) {
    test::ViewIntoMemory view(16, 16);
    StubFrame f(-4, -4, 0, 0); // 5 x 5
    f.frame.frameWidth = 16;
    StubSamples samples([](float, float) { return HitColour(0.0f, 0.0f, 1.0f); });
    ASSERT_EQ(f.Render(Renderer::View, samples), 0);
    // Grown to 8 x 8, from (-4, 3) to (3, -4): 4, 12, 15, 12 and 20 samples.
    EXPECT_EQ(samples.count.load(), 63);
    std::vector<int> sizes;
    for (const auto& d : view.frame.drawn)
        sizes.push_back(d.size);
    std::vector<int> expected(4, 4);
    expected.insert(expected.end(), 12, 2);
    expected.insert(expected.end(), 47, 1);
    EXPECT_EQ(sizes, expected);
    bool aboveTheTop = false;
    for (const auto& [x, y] : samples.positions) {
        EXPECT_LT(x, 3.0f); // the rightmost column only by the blocks
        aboveTheTop = aboveTheTop || y == 4.0f;
    }
    EXPECT_TRUE(aboveTheTop);
    // Every pixel of the grown region is drawn: view columns 4 to 11, rows 5 to 12.
    for (int y = 5; y <= 12; ++y)
        for (int x = 4; x <= 11; ++x)
            EXPECT_EQ(view.frame.At(x, y), 0x0000FFu) << x << "," << y;
    // Nothing goes to the work file.
    EXPECT_EQ(f.WorkBytes().size(), 18u);
}

TEST(ScanRenderers, ThePreviewBlendsEachSampleWithItsOwnBackground) {
    test::ViewIntoMemory view(8, 8);
    // Every column of the template its own red.
    test::PixelImage picture(8, 8, [](int x, int) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(20 * x), 0, 0, 0};
    });
    StubFrame f(-4, -4, 3, 3);
    f.frame.frameWidth = 8;
    f.frame.frameHeight = 8;
    f.frame.templateImage = &picture.image;
    StubSamples samples([](float, float) {
        StubSample s = HitColour(0.0f, 0.0f, 0.0f);
        s.weight = 0.5f;
        return s;
    });
    ASSERT_EQ(f.Render(Renderer::View, samples), 0);
    for (const auto& d : view.frame.drawn) {
        // Half black, half the template at the sample's own column (the view's centre is
        // the template's); the bottom row maps below the template, onto the scene's background.
        const std::uint32_t expected =
            d.y == 8 ? 0x1A334Du : static_cast<std::uint32_t>(std::lround(0.5f * 20.0f * d.x));
        EXPECT_EQ(d.colour, expected) << d.x << "," << d.y;
    }
}

TEST(ScanRenderers, EscStopsWithTheFinishedRowsInTheWorkFile) {
    StubFrame f(0, 0, 3, 2);
    StubSamples samples([](float, float) { return HitColour(1.0f, 0.0f, 0.0f); });
    const test::EscapeAfter escape(6); // the second pixel of the second row
    EXPECT_EQ(f.Render(Renderer::Plain, samples), kRenderCancelled);
    EXPECT_EQ(samples.count.load(), 5);
    const std::string bytes = f.WorkBytes();
    ASSERT_EQ(bytes.size(), 18u + 4 * 4);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(f.Stored(column, 0), (Pixel{255, 0, 0, 255}));
    // The marker names the frame and the top row, the last one finished.
    EXPECT_EQ(bytes[5], 7);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(bytes[9], 0);
}

TEST(ScanRenderers, ASampleThatGivesUpEndsTheFrameWith107) {
    for (Renderer renderer : kAll) {
        SCOPED_TRACE(Name(renderer));
        // Only a refined pixel's extra samples give up, in the oversampled and adaptive.
        StubFrame f(0, 0, 3, 2);
        StubSamples samples([renderer](float x, float y) {
            const bool extra = x != std::floor(x) || y != std::floor(y);
            if (renderer == Renderer::Oversampled || renderer == Renderer::Adaptive
                    ? extra
                    : (x == 1.0f && y == 1.0f)) {
                StubSample s;
                s.distance = -1.0f;
                return s;
            }
            return Noise(x, y);
        });
        EXPECT_EQ(f.Render(renderer, samples), kRenderOutOfMemory);
    }
}

// What the status meter shows.
class MeterReadings final : public UserInteraction {
public:
    MeterReadings() { SetUserInteraction(this); }
    ~MeterReadings() override { SetUserInteraction(nullptr); }
    void SetStatusMeter(const String& caption, int value) override {
        readings.push_back(std::string(caption.CStr()) + " " + std::to_string(value));
    }
    std::vector<std::string> readings;
};

TEST(ScanRenderers, TheMeterShowsTheRowsDone) {
    {
        MeterReadings meter;
        StubFrame f(0, 0, 3, 3);
        StubSamples samples([](float, float) { return Miss(); });
        ASSERT_EQ(f.Render(Renderer::Plain, samples), 0);
        EXPECT_EQ(meter.readings, (std::vector<std::string>{"Raytracing 0", "Raytracing 25",
                                                            "Raytracing 50", "Raytracing 75"}));
    }
    MeterReadings meter;
    StubFrame f(0, 0, 3, 3);
    StubSamples samples([](float, float) { return Miss(); });
    ASSERT_EQ(f.Render(Renderer::View, samples), 0);
    // Pass by pass, a fifth each: pass 0 has rows 3 and -1 of the 4 x 4 region, step 4.
    ASSERT_GE(meter.readings.size(), 2u);
    EXPECT_EQ(meter.readings[0], "Raytracing 20");
    EXPECT_EQ(meter.readings[1], "Raytracing 30");
    // Passes 2 and 4 also sample the row above the top; the meter stops at a full frame.
    EXPECT_EQ(meter.readings.back(), "Raytracing 100");
}

TEST(ScanRenderers, ARegionWithoutPixelsRendersNothing) {
    for (Renderer renderer : kAll) {
        SCOPED_TRACE(Name(renderer));
        test::ViewIntoMemory view(8, 8);
        StubFrame f(0, 0, 0, 0);
        f.scene.RenderRegion = {0, 1, -1, 0};
        StubSamples samples(Noise);
        EXPECT_EQ(f.Render(renderer, samples), 0);
        EXPECT_EQ(samples.count.load(), 0);
        EXPECT_TRUE(view.frame.drawn.empty());
    }
}

// Everything a frame leaves: the work file and what it drew, in order.
struct Rendered {
    std::int16_t result;
    std::string work;
    std::vector<test::MemoryFrame::Drawn> drawn;
};

Rendered RenderOnThreads(Renderer renderer, int threads, bool withTemplate) {
    test::PixelImage picture(12, 10, [](int x, int y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 20),
                                           static_cast<std::uint8_t>(y * 25), 99, 0};
    });
    test::ViewIntoMemory view(12, 10);
    StubFrame f(-6, -4, 5, 5, threads);
    if (withTemplate)
        f.frame.templateImage = &picture.image;
    StubSamples samples([](float x, float y) {
        // A disc of noise in the background.
        return x * x + y * y < 16.0f ? Noise(x, y) : Miss();
    });
    Rendered r;
    r.result = f.Render(renderer, samples);
    FinishTgaFile(f.frame.workFile, f.scene.Background, 1.0f, 32, 0);
    f.frame.workFile = -1;
    r.work = f.WorkBytes();
    r.drawn = view.frame.drawn;
    return r;
}

TEST(ScanRenderers, SeveralThreadsGiveWhatOneGives) {
    for (Renderer renderer : kAll) {
        for (bool withTemplate : {false, true}) {
            SCOPED_TRACE(std::string(Name(renderer)) + (withTemplate ? " over a template" : ""));
            const Rendered one = RenderOnThreads(renderer, 1, withTemplate);
            ASSERT_EQ(one.result, 0);
            for (int threads : {2, 4, 8}) {
                SCOPED_TRACE(threads);
                const Rendered several = RenderOnThreads(renderer, threads, withTemplate);
                EXPECT_EQ(several.result, 0);
                EXPECT_EQ(several.work, one.work);
                EXPECT_EQ(several.drawn, one.drawn);
            }
        }
    }
}

TEST(ScanRenderers, OnSeveralThreadsTheFirstRowThatGivesUpEndsTheFrame) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        test::ViewIntoMemory view(12, 10);
        StubFrame f(-6, -4, 5, 5, threads);
        StubSamples samples([](float x, float y) {
            if (y == 1.0f && x == 2.0f) {
                StubSample s;
                s.distance = -1.0f;
                return s;
            }
            return Noise(x, y);
        });
        EXPECT_EQ(f.Render(Renderer::Oversampled, samples), kRenderOutOfMemory);
        // Rows 5 to 2 are written, the row of y = 1 shows its first eight pixels.
        EXPECT_EQ(f.WorkBytes().size(), 18u + 4 * 12 * 4);
        EXPECT_EQ(view.frame.drawn.size(), 4u * 12 + 8);
    }
}

} // namespace
