// The projection-map edits of the Segment Attributes dialog, without a window: value limits
// by type, techniques, list lines, and adding and removing maps.

#include "figure/ProjectionMapEdit.h"
#include "material/ImageCache.h"
#include "render/ProjectionMaps.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectionMapEditTest, AValueIsHeldInTheLimitsOfItsType) {
    const struct {
        const char* name;
        std::uint8_t type;
        float typed;
        std::int16_t shown;
    } cases[] = {
        {"bump 500 kept", kMapBump, 500, 500},
        {"diffuse 150 held at 100", kMapDiffuse, 150, 100},
        {"normal below 0", kMapNormal, -20, 0},
        {"cookie-cut at most 100", kMapCookieCut, 101, 100},
        {"specular down to -32000", kMapSpecular, -40000, -32000},
        {"a fraction is shown whole", kMapReflectivity, 12.75f, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectionMap map;
        map.mapType = c.type;
        EXPECT_EQ(TypeMapValue(map, c.typed), c.shown);
        EXPECT_EQ(ShownMapValue(map), c.shown);
    }
    // A value kept from a type with wider limits is brought into the new type's.
    ProjectionMap map;
    map.mapType = kMapBump;
    TypeMapValue(map, 500);
    map.mapType = kMapDiffuse;
    EXPECT_EQ(ShownMapValue(map), 100);
    EXPECT_FLOAT_EQ(map.value, 1.0f) << "the map's value is corrected";
}

TEST(ProjectionMapEditTest, TypesAndTechniquesHaveTheirEntries) {
    const std::uint8_t types[] = {0, 1, 2, 9, 10, 11, 16, 17};
    for (int entry = 0; entry < kMapTypeEntries; ++entry) {
        EXPECT_EQ(MapTypeOfEntry(entry), types[entry]);
        EXPECT_EQ(MapTypeEntry(types[entry]), entry);
    }
    EXPECT_EQ(MapTypeEntry(5), 0);
    const struct {
        std::uint8_t bits;
        int entry;
    } techniques[] = {{0, 0}, {kProjectEnvironment, 0}, {1, 1}, {1 | 4, 1}, {2, 2}, {2 | 4, 2}};
    for (const auto& t : techniques)
        EXPECT_EQ(TechniqueEntry(t.bits), t.entry) << int(t.bits);
    EXPECT_EQ(WithTechnique(kProjectSpherical | kProjectEnvironment, 0), kProjectEnvironment);
    EXPECT_EQ(WithTechnique(kProjectSpherical | kProjectEnvironment, 1),
              kProjectCylindrical | kProjectEnvironment);
    EXPECT_EQ(WithTechnique(kProjectCylindrical, 2), kProjectSpherical);
}

class MapListTest : public ::testing::Test {
protected:
    ~MapListTest() override { FreeMapList(&list); }

    ProjectionMap* Add(ProjectionMap* after) {
        ProjectionMap* map = AllocProjectionMap();
        InsertMapAfter(&list, after, map);
        return map;
    }

    ProjectionMap* list = nullptr;
};

TEST_F(MapListTest, MapsGoAfterTheCurrentOneAndRemovingOneLeavesItsNeighbourCurrent) {
    ProjectionMap* a = Add(nullptr);
    ProjectionMap* c = Add(a);
    ProjectionMap* b = Add(a);
    EXPECT_EQ(MapIndex(list, a), 0);
    EXPECT_EQ(MapIndex(list, b), 1);
    EXPECT_EQ(MapAt(list, 2), c);
    EXPECT_EQ(MapAt(list, 3), nullptr);
    EXPECT_EQ(RemoveMap(&list, b), c) << "the next one";
    EXPECT_EQ(RemoveMap(&list, c), a) << "else the one before";
    EXPECT_EQ(RemoveMap(&list, a), nullptr) << "else none";
    EXPECT_EQ(list, nullptr);
}

TEST(ProjectionMapEditTest, ALineShowsTheTypeAndTheImagesFileName) {
    ImageRecord image;
    image.fileName = String("c:\\maps\\sky.tga");
    ProjectionMap map;
    map.mapType = kMapBump;
    map.image = &image;
    EXPECT_STREQ(MapListLine(map).CStr(), "Bump\tsky.tga");
    map.image = nullptr;
    map.mapType = kMapCookieCut;
    EXPECT_STREQ(MapListLine(map).CStr(), "Cookie-Cut\t");
}

} // namespace
