/*
 * Looks up built-in texts by number, into a String or a caller's buffer; both loaders return 1 for
 * a known id and 0 for a missing one, which still yields a failure text.
 */
#include "base/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Show(const String& s) {
    return s.CStr() == nullptr ? "<null>" : s.CStr();
}

TEST(StringTableTest, TextsAreTheProgramsOwn) {
    EXPECT_EQ(Show(ResString(301)), "Zentor");
    EXPECT_EQ(Show(ResString(6)), "zentor.ini");
    EXPECT_EQ(Show(ResString(204)), "Requires Newer Software");
    // Escapes of the script are real characters in the program.
    EXPECT_EQ(Show(ResString(271)), "] Has Changed.\n\nDo You Want To Save Changes?");
    EXPECT_EQ(Show(ResString(260)), "Hide T&ool Panel\tCtrl+T");
    EXPECT_EQ(Show(ResString(314)), "Bird's Eye");
}

TEST(StringTableTest, AMissingIdShowsTheFailureText) {
    String s;
    EXPECT_EQ(LoadResString(9999, &s), 0);
    EXPECT_EQ(Show(s), "GRS Failed #9999\n");
    EXPECT_EQ(FindResString(9999), nullptr);
    EXPECT_EQ(LoadResString(29, &s), 1);
    EXPECT_EQ(Show(s), "Create Directory Error");
}

TEST(StringTableTest, TheBufferIsNeverOverrun) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size counts the terminator: 6 leaves room for the five characters of "Proje" and a null
    // byte, so buffer[6] keeps its filler.
    EXPECT_EQ(LoadResBuffer(28, buffer, 6), 1);
    EXPECT_STREQ(buffer, "Proje");
    EXPECT_EQ(buffer[6], 'x');
    EXPECT_EQ(LoadResBuffer(65535, buffer, 6), 0);
    EXPECT_STREQ(buffer, "GRS F");
}

} // namespace
