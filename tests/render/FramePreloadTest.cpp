/*
 * Checks that image sequences on projection maps and decals show the right picture for each frame,
 * and that tracing loads nothing itself. The fixture writes two numbered pictures, hangs maps on
 * two black floor halves and counts reads through a replacement TGA reader. A frame is preloaded,
 * traced with one ray per half and then ended, in that order, because the preload picks the
 * pictures and ending the frame lets them go. The last test skips the tracing and asks for a
 * decal's movie frames directly.
 */
#include "render/FramePreload.h"

#include "base/ErrorLog.h"
#include "base/Projects.h"
#include "material/FrameImages.h"
#include "material/ImageCache.h"
#include "render/DecalPatch.h"
#include "render/ProjectionMaps.h"
#include "render/TgaFile.h"
#include "render/avi/AviStreamWriter.h"
#include "sculpt/Decal.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/ShadingTestSupport.h"
#include "tests/render/TgaTestSupport.h"

namespace {

using test::ExpectColour;
using test::Material;
using test::Matte;
using test::ShadingScene;

int loads = 0;
// The count goes up before the read, so a failed read counts as a load too.
bool CountingTgaReader(int handle, ImageRecord* image, std::uint16_t options) {
    ++loads;
    return ReadTga(handle, image, options);
}

// Two floor halves, each wearing a planar map; the images are numbered TGA pictures.
class FramePreloadTest : public ::testing::Test {
protected:
    // The counting reader goes in before a test looks up its first image, so that load is counted
    // as well. Picture 1 traces as (0, 0, 1) and picture 2 as (0, 1, 0), so the colour alone tells
    // which one was sampled.
    void SetUp() override {
        loads = 0;
        SetImageReader(kTgaReader, CountingTgaReader);
        SetCurrentProjectPath(String(dir.path.c_str()));
        test::WriteWholeFile(dir.path / "shot0001.tga", test::TgaFilledBytes(2, 2, {255, 0, 0, 0}));
        test::WriteWholeFile(dir.path / "shot0002.tga", test::TgaFilledBytes(2, 2, {0, 255, 0, 0}));
        left = scene.AddSquare(-500, -500, 500, 0, &material);
        right = scene.AddSquare(0, -500, 500, 0, &material);
        scene.Build();
    }
    // Ending the frame first covers a test that stopped on a failed assertion with its frame still
    // open. The maps go before the cache because they point at its images.
    void TearDown() override {
        EndFrameImages();
        FreeMapList(&left->projectionMaps);
        FreeMapList(&right->projectionMaps);
        FreeImageCache();
        SetImageReader(kTgaReader, nullptr);
        SetCurrentProjectPath(String());
    }

    // The map replaces the segment's list, so a segment takes one map per test. The sequence runs
    // over images 1 and 2: with a wait of 0, frame 1 shows image 1 and frame 2 image 2; a wait of
    // 1 moves both one frame later.
    ProjectionMap* Map(Segment* segment, const char* file, std::int16_t wait) {
        ProjectionMap* map = AllocProjectionMap();
        map->image = FindOrLoadImage(dir.Stored(file), 1, 0);
        map->sequence = {wait, 1, 2, 1, 1, 0};
        segment->projectionMaps = map;
        return map;
    }

    // Preloads the frame and traces both halves; no image may load during the traces.
    void Frame(int frame, test::Shade& onLeft, test::Shade& onRight) {
        scene.scene.FrameNumber = static_cast<float>(frame);
        PreloadFrameImages(&scene.figure->figure, frame);
        // Read after the preload, whose own loads are allowed.
        const int before = loads;
        onLeft = scene.Down(-100, 0);
        onRight = scene.Down(100, 0);
        EXPECT_EQ(loads, before) << "an image was loaded inside the trace";
        EndFrameImages();
    }

    test::ScratchDirectory dir;
    // Black, so a half without a usable image traces as (0, 0, 0).
    Material material{Matte(0, 0, 0, 1)};
    ShadingScene scene;
    Segment* left = nullptr;
    Segment* right = nullptr;
};

TEST_F(FramePreloadTest, ASequenceShowsTheImageOfEachFrame) {
    Map(left, "shot0001.tga", 0);
    test::Shade a;
    test::Shade b;
    Frame(1, a, b);
    ExpectColour(a.colour, 0, 0, 1);
    ExpectColour(b.colour, 0, 0, 0);
    Frame(2, a, b);
    ExpectColour(a.colour, 0, 1, 0);
    EXPECT_EQ(loads, 2); // the first lookup, and image 2 for frame 2
    Frame(3, a, b);      // the sequence holds its last image
    ExpectColour(a.colour, 0, 1, 0);
    EXPECT_EQ(loads, 2);
}

TEST_F(FramePreloadTest, TwoMapsOnOneFileWithOtherTimingEachSeeTheirOwnImage) {
    ProjectionMap* early = Map(left, "shot0001.tga", 0);
    ProjectionMap* late = Map(right, "shot0001.tga", 1);
    // The test rests on this: one shared record has to serve two different images within a single
    // frame.
    ASSERT_EQ(early->image, late->image);
    test::Shade a;
    test::Shade b;
    // At frame 2 the early map shows image 2, the one a frame later image 1.
    Frame(2, a, b);
    ExpectColour(a.colour, 0, 1, 0);
    ExpectColour(b.colour, 0, 0, 1);
    // The copy went with the frame; the record keeps what its first user asked.
    EXPECT_EQ(early->image->frameNumber, 2);
    // The early map holds its last image while the late one reaches image 2, so both halves agree.
    Frame(3, a, b);
    ExpectColour(a.colour, 0, 1, 0);
    ExpectColour(b.colour, 0, 1, 0);
}

TEST_F(FramePreloadTest, ImagesAreKeptFromPurgesForTheFrame) {
    ProjectionMap* map = Map(left, "shot0001.tga", 0);
    PreloadFrameImages(&scene.figure->figure, 1);
    ASSERT_TRUE(map->image->HasPixels());
    EXPECT_NE(map->image->flags & kImageUnpacked, 0);
    // Neither purge may take the pixels while the frame is open; the same purge after the frame
    // has ended does.
    PurgeImages();
    PurgeVolatileImages();
    EXPECT_TRUE(map->image->HasPixels());
    EndFrameImages();
    PurgeImages();
    EXPECT_FALSE(map->image->HasPixels());
}

TEST_F(FramePreloadTest, AnImageThatCannotBeHadGivesNoSample) {
    Map(left, "missing0001.tga", 0);
    test::Shade a;
    test::Shade b;
    Frame(1, a, b);
    ExpectColour(a.colour, 0, 0, 0);
    // Before its first image the sequence shows nothing either.
    Map(right, "shot0001.tga", 5);
    // With a wait of 5, image 1 would first show at frame 6.
    Frame(3, a, b);
    ExpectColour(b.colour, 0, 0, 0);
}

// A decal playing an AVI file: image n of its sequence is frame n of the movie.
TEST(MovieSequence, ADecalOnAnAviShowsFrameNAsImageN) {
    test::ScratchDirectory dir;
    const std::uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000}; // red, green, blue
    AviStreamWriter writer;
    ASSERT_EQ(writer.Open(dir.Stored("clip.avi"), 4, 2, 10, {}), kAviOk);
    for (int n = 0; n < 3; ++n) {
        std::vector<std::uint8_t> bits(4 * 2 * 3);
        // The colours keep red in the low byte, while the bitmap wants blue first. Four pixels of
        // 3 bytes make rows of 12, already a multiple of 4, so no padding is needed.
        for (std::size_t i = 0; i < bits.size(); i += 3) {
            bits[i] = static_cast<std::uint8_t>(colours[n] >> 16);
            bits[i + 1] = static_cast<std::uint8_t>(colours[n] >> 8);
            bits[i + 2] = static_cast<std::uint8_t>(colours[n]);
        }
        ASSERT_EQ(writer.WriteFrame(bits.data(), static_cast<std::uint32_t>(bits.size()), n),
                  kAviOk);
    }
    ASSERT_EQ(writer.Close(), kAviOk);
    Decal decal;
    decal.image = FindOrLoadImage(dir.Stored("clip.avi"), 1, 0);
    ASSERT_NE(decal.image, nullptr);
    decal.start = 1;
    decal.end = 3;
    decal.step = 1;
    decal.hold = 1;
    for (int frame = 1; frame <= 3; ++frame) {
        // The scope ends with each pass, so one movie frame is let go before the next is asked
        // for.
        const FrameImagesScope scope(frame);
        const ImageRecord* shown = PreloadFrameImage(decal.image, DecalSequence(decal));
        ASSERT_NE(shown, nullptr) << frame;
        EXPECT_EQ(shown->width, 4);
        EXPECT_EQ(ImagePixelAt(*shown, 3, 1), colours[frame - 1]) << frame;
    }
    FreeImageCache();
}

} // namespace
