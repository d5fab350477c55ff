// The backdrop's palette file: a palette only when it is one, whole.

#include "setup/PaletteFile.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The header is the version and the count, two bytes each with the low byte first, then four bytes
// per entry. `count` is what the header claims and `entries` what follows, so the two can
// disagree.
std::string Palette(unsigned version, unsigned count, std::size_t entries) {
    std::string bytes = {static_cast<char>(version & 0xFF), static_cast<char>(version >> 8),
                         static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    for (std::size_t i = 0; i < entries; ++i)
        bytes += std::string{static_cast<char>(i), static_cast<char>(255 - i), 7, 0};
    return bytes;
}

TEST(PaletteFileTest, ReadsAWholePaletteAndNothingElse) {
    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
    const std::string stored = scratch.Stored("PALETTE.PAL").CStr();
    PaletteColours colours;
    // Nothing has been written yet, so this is the missing file.
    EXPECT_FALSE(ReadPaletteFile(stored, &colours));
    struct Case {
        std::string bytes;
        bool palette;
    };
    // A whole palette is 4 + 256 * 4 = 1028 bytes. The count of 16 comes with that same length, so
    // only the header can give it away.
    const Case cases[] = {
        {Palette(0x300, 256, 256), true},
        {Palette(0x300, 256, 255), false},
        {Palette(0x300, 256, 256) + "x", false},
        {Palette(0x200, 256, 256), false},
        {Palette(0x300, 16, 256), false},
        {"", false},
    };
    for (const Case& c : cases) {
        test::WriteWholeFile(scratch.path / "PALETTE.PAL", c.bytes);
        EXPECT_EQ(ReadPaletteFile(stored, &colours), c.palette) << c.bytes.size();
    }
    // The last case left the file empty, so a good palette is written again.
    test::WriteWholeFile(scratch.path / "PALETTE.PAL", Palette(0x300, 256, 256));
    ASSERT_TRUE(ReadPaletteFile(stored, &colours));
    EXPECT_EQ(colours[10].red, 10);
    EXPECT_EQ(colours[10].green, 245);
    EXPECT_EQ(colours[10].blue, 7);
}

} // namespace
