#include "geometry/DocumentLines.h"

#include "base/CLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The readers scan their numbers without a format; what they store must be what the
// format would have stored.
TEST(DocumentLinesTest, NumbersScanAsTheirFormatsWould) {
    const char* lines[] = {"1 2 3",
                           "  7\t-8 9 ",
                           "1.5abc 4",
                           "+3 -0 5",
                           "40000 -40000 70000",
                           "1e50 -1e50 1e-50",
                           "nan inf -infinity",
                           "0x10 12",
                           "3 , 4",
                           "",
                           "  ",
                           "x 1 2",
                           "2147483648 9999999999 -1"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        float f[3] = {};
        float g[3] = {};
        const int n = ScanNumbers(line, &f[0], &f[1], &f[2]);
        const int m = CLocaleScan(line, "%f %f %f", &g[0], &g[1], &g[2]);
        EXPECT_EQ(n, std::max(m, 0));
        for (int i = 0; i < n; ++i) {
            if (std::isnan(g[i])) {
                EXPECT_TRUE(std::isnan(f[i]));
            } else {
                EXPECT_EQ(f[i], g[i]);
                EXPECT_EQ(std::signbit(f[i]), std::signbit(g[i]));
            }
        }

        std::int16_t s[2] = {};
        std::int16_t t[2] = {};
        long l = 0;
        long k = 0;
        EXPECT_EQ(ScanNumbers(line, &s[0], &s[1], &l),
                  std::max(0, CLocaleScan(line, "%hd %hd %ld", &t[0], &t[1], &k)));
        EXPECT_EQ(s[0], t[0]);
        EXPECT_EQ(s[1], t[1]);
        EXPECT_EQ(l, k);
    }
}

TEST(DocumentLinesTest, ALineTooLongForOneReadEndsTheDocument) {
    std::FILE* f = std::tmpfile();
    const std::string full(255, 'a');
    const std::string fits(254, 'b');
    std::fputs((fits + "\n" + full + "\nnext\n").c_str(), f);
    std::rewind(f);
    {
        DocumentReader lines(f);
        const char* line = lines.NextLine();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::string(line), fits);
        EXPECT_EQ(lines.NextLine(), nullptr);
    }
    std::fclose(f);
}

std::FILE* StreamOf(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// The lines as the plain line reader gives them, one read at a time, up to the first that
// fills a whole read.
std::vector<std::string> PlainLines(const std::string& bytes) {
    std::FILE* f = StreamOf(bytes);
    std::vector<std::string> lines;
    char line[kTextLineSize];
    for (;;) {
        line[sizeof line - 2] = 0;
        if (ReadTextLine(line, sizeof line, f) == nullptr || line[sizeof line - 2] != 0)
            break;
        lines.emplace_back(line);
    }
    std::fclose(f);
    return lines;
}

std::vector<std::string> DocumentLinesOf(const std::string& bytes) {
    std::FILE* f = StreamOf(bytes);
    std::vector<std::string> lines;
    {
        DocumentReader reader(f);
        while (const char* line = reader.NextLine())
            lines.emplace_back(line);
    }
    std::fclose(f);
    return lines;
}

// The document reader reads ahead in a buffer of its own; the lines must be those the
// plain line reader gives: line ends of both kinds, a lone carriage return, 0x1A, a last
// line without its end, lines at and past the longest, and lines across its refills.
TEST(DocumentLinesTest, LinesAreThoseOfThePlainLineReader) {
    const std::string nul(1, '\0');
    std::vector<std::string> cases = {
        "",
        "\n",
        "a\nb\n",
        "a\r\nb\r\n",
        "a\rb\n",
        "a\r",
        "a\r\r\n",
        "last",
        "a\n\x1a"
        "b\n",
        "\x1a"
        "a\n",
        "a\x1a\n",
        "a\r\x1a",
        "x" + nul + "y\nz\n",
        std::string(254, 'a') + "\n" + "b\n",
        std::string(254, 'a') + "\r\n" + "b\n",
        std::string(254, 'a') + "\rb\n",
        std::string(255, 'a') + "\nb\n",
        std::string(256, 'a') + "\nb\n",
        std::string(254, 'a'),
        std::string(255, 'a'),
    };
    // Many lines of every length up to the longest, with both line ends, so that lines
    // straddle every refill of the buffer.
    std::string many;
    for (int i = 0; many.size() < 300000; ++i) {
        many += std::string(static_cast<std::size_t>(i % 255), static_cast<char>('a' + i % 26));
        many += i % 3 == 0 ? "\r\n" : "\n";
    }
    cases.push_back(many);
    cases.push_back(many + std::string(300, 'z') + "\nafter\n");
    for (const std::string& bytes : cases)
        EXPECT_EQ(DocumentLinesOf(bytes), PlainLines(bytes)) << bytes.substr(0, 40);
}

// A line too long for one read ends the document also when its last character that one
// read would take is a NUL, which a check of that character alone took for a short line.
TEST(DocumentLinesTest, ALongLineWithANulWhereOneReadEndsStillEndsTheDocument) {
    const std::string line = std::string(254, 'a') + std::string(1, '\0') + "12 13 14";
    EXPECT_EQ(DocumentLinesOf("1\n" + line + "\n2\n"), std::vector<std::string>{"1"});
}

TEST(DocumentLinesTest, AReaderGivesTheStreamBackAfterItsLastLine) {
    std::FILE* f = StreamOf("one\ntwo\nthree\n");
    {
        DocumentReader reader(f);
        ASSERT_STREQ(reader.NextLine(), "one");
    }
    char rest[16];
    ASSERT_NE(std::fgets(rest, sizeof rest, f), nullptr);
    EXPECT_STREQ(rest, "two\n");
    std::fclose(f);
}

// A reader of another kind (an old material's parameters, a wave list) goes on from the
// line after the last one given, and the document reader then goes on after what that one
// read; the end-of-text byte ends both.
TEST(DocumentLinesTest, AReaderHandsTheStreamOnAndGoesOnWhereTheOtherStops) {
    std::FILE* f = StreamOf("one\ntwo\nthree\nfour\x1a"
                            "five\n");
    DocumentReader reader(f);
    ASSERT_STREQ(reader.NextLine(), "one");
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, reader.Stream()), nullptr);
    EXPECT_STREQ(line, "two\n");
    EXPECT_STREQ(reader.NextLine(), "three");
    EXPECT_STREQ(reader.NextLine(), "four");
    EXPECT_EQ(reader.NextLine(), nullptr);
    EXPECT_EQ(std::fgetc(reader.Stream()), 0x1a);
    std::fclose(f);
}

// A reader that reads ahead cannot ask the stream whether the file is over; it answers
// itself, also after a reader of another kind took the stream.
TEST(DocumentLinesTest, TheEndIsMetWhereTheLastLineWasGiven) {
    struct Case {
        const char* text;
        int linesBeforeEnd;
    } const cases[] = {{"", 0}, {"one\ntwo\n", 2}, {"one\ntwo", 2}, {"one\n\x1arest\n", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::FILE* f = StreamOf(c.text);
        {
            DocumentReader reader(f);
            for (int i = 0; i < c.linesBeforeEnd; ++i) {
                EXPECT_FALSE(reader.AtEnd());
                EXPECT_NE(reader.NextLine(), nullptr);
            }
            EXPECT_TRUE(reader.AtEnd());
            EXPECT_EQ(reader.NextLine(), nullptr);
        }
        std::fclose(f);
    }
    std::FILE* f = StreamOf("one\ntwo\n");
    {
        DocumentReader reader(f);
        char line[16];
        ASSERT_NE(std::fgets(line, sizeof line, reader.Stream()), nullptr);
        EXPECT_FALSE(reader.AtEnd());
        ASSERT_NE(std::fgets(line, sizeof line, reader.Stream()), nullptr);
        EXPECT_TRUE(reader.AtEnd());
    }
    std::fclose(f);
}

TEST(DocumentLinesTest, SideFilesAreNamedAfterTheModel) {
    EXPECT_STREQ(SideFileName(String("C:\\a.b\\arm.seg"), ".grp").CStr(), "C:\\a.b\\arm.grp");
    EXPECT_STREQ(SideFileName(String("arm"), ".sur").CStr(), "arm.sur");
    // A '.' in a directory is no extension of the file.
    EXPECT_STREQ(SideFileName(String("anim.v2\\walk"), ".att").CStr(), "anim.v2\\walk.att");
    EXPECT_TRUE(FitsShort(32767));
    EXPECT_FALSE(FitsShort(32768));
    EXPECT_FALSE(FitsShort(-1));
}

} // namespace
