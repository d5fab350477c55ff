#include "render/FramePreload.h"

#include "base/ErrorLog.h"
#include "base/Projects.h"
#include "material/FrameImages.h"
#include "material/ImageCache.h"
#include "render/ProjectionMaps.h"
#include "render/TgaFile.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/ShadingTestSupport.h"
#include "tests/render/TgaTestSupport.h"

namespace {

using test::ExpectColour;
using test::Material;
using test::Matte;
using test::ShadingScene;

int loads = 0;
bool CountingTgaReader(int handle, ImageRecord* image, std::uint16_t options) {
    ++loads;
    return ReadTga(handle, image, options);
}

// Two floor halves, each wearing a planar map; the images are numbered TGA pictures.
class FramePreloadTest : public ::testing::Test {
protected:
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
    void TearDown() override {
        EndFrameImages();
        FreeMapList(&left->projectionMaps);
        FreeMapList(&right->projectionMaps);
        FreeImageCache();
        SetImageReader(kTgaReader, nullptr);
        SetCurrentProjectPath(String());
    }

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
        const int before = loads;
        onLeft = scene.Down(-100, 0);
        onRight = scene.Down(100, 0);
        EXPECT_EQ(loads, before) << "an image was loaded inside the trace";
        EndFrameImages();
    }

    test::ScratchDirectory dir;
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
    ASSERT_EQ(early->image, late->image);
    test::Shade a;
    test::Shade b;
    // At frame 2 the early map shows image 2, the one a frame later image 1.
    Frame(2, a, b);
    ExpectColour(a.colour, 0, 1, 0);
    ExpectColour(b.colour, 0, 0, 1);
    // The copy went with the frame; the record keeps what its first user asked.
    EXPECT_EQ(early->image->frameNumber, 2);
    Frame(3, a, b);
    ExpectColour(a.colour, 0, 1, 0);
    ExpectColour(b.colour, 0, 1, 0);
}

TEST_F(FramePreloadTest, ImagesAreKeptFromPurgesForTheFrame) {
    ProjectionMap* map = Map(left, "shot0001.tga", 0);
    PreloadFrameImages(&scene.figure->figure, 1);
    ASSERT_TRUE(map->image->HasPixels());
    EXPECT_NE(map->image->flags & kImageUnpacked, 0);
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
    Frame(3, a, b);
    ExpectColour(b.colour, 0, 0, 0);
}

} // namespace
