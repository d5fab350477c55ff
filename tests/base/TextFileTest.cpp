/*
 * Checks reading text lines and document headers against temporary files with known bytes. Lines
 * writes a content, rewinds and collects what ReadTextLine returns until null, so a table can
 * compare whole files at once. The header tests write, rewind and parse in the same way, and the
 * tag test opens a fixture by name.
 */
#include "base/TextFile.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace test;

// Every line ReadTextLine gives for the content, until it gives null.
std::vector<std::string> Lines(const std::string& content, int size = kTextLineSize) {
    // tmpfile opens in binary mode, so carriage returns and ^Z reach ReadTextLine as they were
    // written, on every platform.
    std::FILE* f = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), f);
    std::rewind(f);
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    while (ReadTextLine(buffer.data(), size, f) != nullptr)
        lines.emplace_back(buffer.data());
    // Nothing more after the end, not even on a second try.
    EXPECT_EQ(ReadTextLine(buffer.data(), size, f), nullptr);
    std::fclose(f);
    return lines;
}

// A line whose characters differ, so that a lost or repeated one shows.
std::string Numbered(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

struct LineCase {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
};

// A piece holds at most 255 characters, so a line of 300 comes as 255 and then 45. An end of line
// that falls just behind a full piece belongs to it and must not appear as an extra empty line,
// but a lone carriage return there is text and opens the next piece. The ^Z literal is split in
// two because the hex escape would otherwise swallow the letters c and d.
TEST(TextFileTest, LinesComeWithoutTheirEndsAndNothingElseIsLost) {
    const std::string l300 = Numbered(300);
    const std::string l255 = Numbered(255);
    const LineCase cases[] = {
        {"a line", "abc\n", {"abc"}},
        {"a last line without line feed", "abc\nxyz", {"abc", "xyz"}},
        {"CRLF", "abc\r\nxyz\r\n", {"abc", "xyz"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"a lone carriage return is text", "a\rb\n", {"a\rb"}},
        {"300 characters", l300 + "\nnext\n", {l300.substr(0, 255), l300.substr(255), "next"}},
        {"255 characters and CRLF", l255 + "\r\nnext\n", {l255, "next"}},
        {"255 characters and a lone CR", l255 + "\rX\n", {l255, "\rX"}},
        {"^Z ends the file",
         "ab\x1A"
         "cd\nef\n",
         {"ab"}},
        {"^Z at a line start", "ab\n\x1A\n", {"ab"}},
        {"an empty file", "", {}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Lines(c.content), c.lines) << c.what;
}

TEST(TextFileTest, TheHeaderIsWrittenAndReadBack) {
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(WriteDocumentHeader(f, "SCUL", 2));
    std::rewind(f);
    char bytes[64] = {};
    // One byte less than the array is read, so the zero fill always terminates the text.
    std::fread(bytes, 1, sizeof bytes - 1, f);
    EXPECT_STREQ(bytes, "SCUL 2 0 1 0 0 0\n0\n");

    std::rewind(f);
    DocumentHeader header;
    ASSERT_TRUE(ReadDocumentHeader(f, &header));
    EXPECT_STREQ(header.tag, "SCUL");
    EXPECT_EQ(header.version, 2);
    EXPECT_EQ(header.PathPlatform(), 1);
    EXPECT_EQ(header.second, 0);
    std::fclose(f);

    // A header must be complete: the first text is one number short in its first line, the second
    // lacks its second line, and the last is empty.
    for (const char* bad : {"SCUL 2 0 1 0 0\n0\n", "SCUL 2 0 1 0 0 0\n", ""}) {
        f = std::tmpfile();
        std::fputs(bad, f);
        std::rewind(f);
        EXPECT_FALSE(ReadDocumentHeader(f, &header)) << bad;
        std::fclose(f);
    }
}

// The tag must match as a whole word and in case, so the prefix "SCU" is not enough. An empty name
// and a file that does not exist answer false.
TEST(TextFileTest, FileHasTagComparesTheFirstWordExactly) {
    ScopedSettings settings;
    const std::string arm = (fs::path(ZENTOR_TEST_FIXTURES) / "models" / "Arm.SEG").string();
    EXPECT_TRUE(FileHasTag(arm.c_str(), "SCUL"));
    EXPECT_FALSE(FileHasTag(arm.c_str(), "scul"));
    EXPECT_FALSE(FileHasTag(arm.c_str(), "SCU"));
    EXPECT_FALSE(FileHasTag("", "SCUL"));
    EXPECT_FALSE(FileHasTag((arm + ".missing").c_str(), "SCUL"));
}

} // namespace
