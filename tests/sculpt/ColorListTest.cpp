/*
 * Writes chains of colour groups to text and reads text back into chains, checking both the exact
 * bytes and the groups that result. Groups are built by hand, linked through their next pointers
 * and passed to Write, while Read fills the fixture's list from a string. Material file names are
 * stored relative to the base directory, so the fixture sets that to a scratch folder before a
 * test and resets it afterwards. Good text must survive a second writing unchanged, older versions
 * must give the same kind of groups, and damaged text must leave no list behind.
 */
#include "sculpt/ColorList.h"

#include "StreamTestSupport.h"
#include "base/Projects.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace test;

using Key = std::array<std::int32_t, 4>;

// The list is the one Read fills, and TearDown frees it. Chains a test builds itself are for that
// test to free.
class ColorListTest : public ::testing::Test {
protected:
    void SetUp() override { SetBaseDirectory(dir.Stored()); }
    void TearDown() override {
        FreeColorList(&list);
        SetBaseDirectory(String());
    }

    // Makes an unlinked group that the caller owns. The keys are four point ids each and are
    // copied into pool memory; with no keys the pointer keeps its default and the count is 0.
    static ColorGroup* Group(const char* name, float r, float g, float b, std::vector<Key> keys) {
        auto* group = new ColorGroup;
        group->name = String(name);
        group->color[0] = r;
        group->color[1] = g;
        group->color[2] = b;
        group->keyCount = static_cast<std::int16_t>(keys.size());
        if (!keys.empty()) {
            group->keys = static_cast<std::int32_t(*)[4]>(PoolAlloc(keys.size() * sizeof(Key)));
            for (std::size_t i = 0; i < keys.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    group->keys[i][k] = keys[i][static_cast<std::size_t>(k)];
        }
        return group;
    }

    // Copies the keys out in their stored order, so that they can be compared as values.
    static std::vector<Key> Keys(const ColorGroup* g) {
        std::vector<Key> keys;
        for (int i = 0; i < g->keyCount; ++i)
            keys.push_back({g->keys[i][0], g->keys[i][1], g->keys[i][2], g->keys[i][3]});
        return keys;
    }

    std::string Write(ColorGroup* first) {
        return WrittenText([first](std::FILE* f) { return WriteColorList(f, first); });
    }

    // Gives what ReadColorList returned. The tests call it with an empty list, and those that read
    // several texts free the list or check that it is null in between.
    bool Read(const std::string& content) {
        return ReadText(content, [this](std::FILE* f) { return ReadColorList(f, &list); });
    }

    ScopedSettings settings;
    ScratchDirectory dir;
    ColorGroup* list = nullptr;
};

TEST_F(ColorListTest, GroupsAreWrittenAndReadBackByteForByte) {
    ColorGroup* skin = Group("skin tone", 1, 0.5f, 0.25f, {{1, 2, 3, 4}, {5, 6, 7, 7}});
    // A material group: its red is -1 and it names a material file. In the text it gets the flag 1
    // and the file name, in place of a name and a colour.
    ColorGroup* wood = Group("", -1, 0, 0, {{8, 9, 10, 11}});
    wood->materialFile = dir.Stored("mats/Oak.mat");
    ColorGroup* plain = Group("", 0, 0, 1, {});
    skin->next = wood;
    wood->next = plain;

    const std::string written = Write(skin);
    // After the header and a 0 comes the number of groups. Each group then gives its key count,
    // its material flag, its name and colour or its file, and its keys. The file name comes out in
    // small letters, with a backslash and without the base directory.
    EXPECT_EQ(written, "COLO 4 0 1 0 0 0\n0\n3\n"
                       "2\n0\nskin tone\n1 0.5 0.25\n1 2 3 4\n5 6 7 7\n"
                       "1\n1\nmats\\oak.mat\n8 9 10 11\n"
                       "0\n0\nuntitled\n0 0 1\n");
    // Writing puts the name into the group itself, not just into the text, when a colour group has
    // none.
    EXPECT_STREQ(plain->name.CStr(), "untitled");

    ASSERT_TRUE(Read(written));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name.CStr(), "skin tone");
    EXPECT_EQ(Keys(list), (std::vector<Key>{{1, 2, 3, 4}, {5, 6, 7, 7}}));
    const ColorGroup* material = list->next;
    EXPECT_TRUE(material->IsMaterialGroup());
    EXPECT_EQ(material->name.Length(), 0);
    EXPECT_TRUE(material->materialFile.Equals(dir.Stored("mats/oak.mat")));
    EXPECT_EQ(Write(list), written);
    // The three groups are one chain, so freeing the first frees them all.
    FreeColorList(&skin);
}

TEST_F(ColorListTest, OlderVersionsNameTheirGroupsTheirOwnWay) {
    // The versions differ in what follows the key count. Version 1 has the colour at once, version
    // 2 a material flag and then a colour or a file, and version 3 a name before the flag. A
    // material group ends up without a name even in version 3, where the text calls it oak.
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> names;
        std::vector<bool> material;
    } cases[] = {
        {"version 1: colours only", "COLO 1 0 1 0 0 0\n0\n1\n1\n1 0 0\n1 2 3 4\n", {""}, {false}},
        {"version 2: untitled colours",
         "COLO 2 0 1 0 0 0\n0\n2\n0\n0\n1 0 0\n0\n1\nwood.mat\n",
         {"Untitled", ""},
         {false, true}},
        {"version 3: every group named first",
         "COLO 3 0 1 0 0 0\n0\n2\n0\nred\n0\n1 0 0\n0\noak\n1\nwood.mat\n",
         {"red", ""},
         {false, true}},
        {"no groups", "COLO 4 0 1 0 0 0\n0\n0\n", {}, {}},
        {"a negative group count", "COLO 4 0 1 0 0 0\n0\n-1\n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Read(c.content));
        std::vector<std::string> names;
        std::vector<bool> material;
        for (const ColorGroup* g = list; g != nullptr; g = g->next) {
            // An empty name may come back as a null pointer, which a std::string can't be made
            // from.
            names.push_back(g->name.CStr() != nullptr ? g->name.CStr() : "");
            material.push_back(g->IsMaterialGroup());
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(material, c.material);
        FreeColorList(&list);
    }
}

TEST_F(ColorListTest, ADamagedListIsNotReadAtAll) {
    // Announces two groups but holds one that is whole. The cases that add to it damage the second
    // group, so the reader has to drop the first one again, which it has already read.
    const std::string h = "COLO 4 0 1 0 0 0\n0\n2\n1\n0\nok\n1 1 1\n1 2 3 4\n";
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"an empty file", ""},
        {"another tag", "CULO 4 0 1 0 0 0\n0\n0\n"},
        {"a header of six fields", "COLO 4 0 1 0 0\n0\n0\n"},
        {"no count", "COLO 4 0 1 0 0 0\n0\n"},
        {"a group missing", h},
        {"a negative key count", h + "-1\n0\nbad\n1 1 1\n"},
        {"no material flag", h + "0\n"},
        {"no name", h + "0\n0\n"},
        {"a colour of two numbers", h + "0\n0\nbad\n1 1\n"},
        {"a material name of nothing but ..", h + "0\n1\n..\\\n"},
        {"keys cut short", h + "2\n0\nbad\n1 1 1\n1 2 3 4\n"},
        {"a key of three ids", h + "1\n0\nbad\n1 1 1\n1 2 3\n"},
        {"a version 1 colour of one number", "COLO 1 0 1 0 0 0\n0\n1\n0\n1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Read(c.content));
        EXPECT_EQ(list, nullptr);
    }
}

TEST_F(ColorListTest, AListTooLongForItsCountIsRefused) {
    ScriptedUser user;
    ColorGroup* first = nullptr;
    // One group more than the 32767 that a signed 16-bit count can hold. New groups go in front,
    // which saves walking the chain each time.
    for (int i = 0; i < 32768; ++i) {
        ColorGroup* g = Group("x", 0, 0, 0, {});
        g->next = first;
        first = g;
    }
    std::FILE* f = std::tmpfile();
    EXPECT_FALSE(WriteColorList(f, first));
    // The count is checked before the header goes out, so a refused list leaves the file empty.
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 46);
    FreeColorList(&first);
}

} // namespace
