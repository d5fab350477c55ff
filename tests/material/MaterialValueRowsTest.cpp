// What the material window's Attributes panel shows of a node and keys into it, without the
// window: the value rows of each kind, the colour swatches, the window's frame.

#include "material/MaterialValueRows.h"
#include "MaterialTestSupport.h"
#include "action/ChannelKinds.h"
#include "base/ScrollPosition.h"
#include "material/AttributeNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test::NodePtr;

// Builds the node by hand with no keys set, so a channel reads from AttributeDefaults until a test
// keys it.
NodePtr<AttributeNode> Attribute() {
    NodePtr<AttributeNode> node(new AttributeNode);
    node->channels = test::MaterialChannels("ATTRIBUTE", kAttributeChannelCount,
                                            kChannelKindAttribute, AttributeDefaults);
    return node;
}

// Checker and noise nodes have channels but no rows on the panel, and a row of -1, no kind at all,
// gets the same empty group with the same height.
TEST(MaterialValueRows, EachKindHasItsGroupOfRows) {
    const struct {
        int row;
        int count;
        std::int16_t height;
    } groups[] = {{kAttributeRow, 12, 454}, {kCheckerRow, 0, 427}, {kNoiseRow, 0, 427},
                  {kSphericalRow, 9, 379},  {kParticleRow, 10, 415}, {-1, 0, 427}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.row);
        const MaterialValueGroup group = MaterialValueGroupOf(g.row);
        EXPECT_EQ(group.count, g.count);
        EXPECT_EQ(group.panelHeight, g.height);
        // Every channel of the kind once.
        unsigned seen = 0;
        // Sets one bit per channel. With 12 rows the mask must come to 4095, the low 12 bits; a
        // channel listed twice would leave another's bit unset. A group without rows gives 0 on
        // both sides.
        for (int i = 0; i < group.count; ++i)
            seen |= 1u << group.rows[i].channel;
        EXPECT_EQ(seen, (1u << g.count) - 1);
    }
    EXPECT_STREQ(MaterialRowName(kSphericalRow), "Spherical");
    EXPECT_EQ(MaterialRowKind(kParticleRow), 87);
    EXPECT_STREQ(MaterialRowChannelNames(kCheckerRow)[6], "Blur");
    EXPECT_STREQ(MaterialRowChannelNames(kAttributeRow)[8], "Refraction");
    EXPECT_EQ(MaterialRowName(5), nullptr);
}

// The control numbers do not follow channel order: Specular Blue, channel 11, has a lower edit
// number than Ambiance, channel 3. A row's channel must therefore be read from the row, not worked
// out from the control.
TEST(MaterialValueRows, RowsByControlWithTheirFormatsAndRanges) {
    const struct {
        int row;
        std::uint16_t edit;
        std::uint16_t scroll;
        int channel;
        const char* format;
        int minimum;
        int maximum;
    } cases[] = {
        {kAttributeRow, 10968, 10969, 0, "%hd", 0, 255},     // Red
        {kAttributeRow, 10984, 10985, 11, "%hd", 0, 255},    // Specular Blue
        {kAttributeRow, 10987, 10988, 3, "%.2f", 0, 100},    // Ambiance
        {kAttributeRow, 11002, 11003, 8, "%.2f", 0, 100},    // Refraction
        {kSphericalRow, 11051, 11052, 0, "%d", -1000, 1000}, // X Translate
        {kSphericalRow, 11060, 11061, 3, "%.2f", 0, 1000},   // X Scale
        {kSphericalRow, 11069, 11070, 6, "%.2f", 0, 100},    // Blur
        {kSphericalRow, 11075, 11076, 8, "%.2f", 0, 1000},   // Radius 2
        {kParticleRow, 11011, 11012, 0, "%d", 0, 100},       // Quantity
        {kParticleRow, 11038, 11039, 9, "%.2f", 0, 100},     // Strength
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        const MaterialValueRow* row = FindValueRowByEdit(c.row, c.edit);
        ASSERT_NE(row, nullptr);
        // Compares pointers: the edit field and its scroll bar must lead to one row, or the two
        // controls could disagree about range or channel.
        EXPECT_EQ(FindValueRowByScroll(c.row, c.scroll), row);
        EXPECT_EQ(row->channel, c.channel);
        EXPECT_STREQ(ValueFormatText(row->format), c.format);
        EXPECT_EQ(row->minimum, c.minimum);
        EXPECT_EQ(row->maximum, c.maximum);
    }
    // A group answers for its own controls only.
    EXPECT_EQ(FindValueRowByEdit(kSphericalRow, 10968), nullptr);
    EXPECT_EQ(FindValueRowByEdit(kCheckerRow, 11051), nullptr);
}

TEST(MaterialValueRows, ScrollBarsStepAndHoldTheirRange) {
    const MaterialValueRow& red = *FindValueRowByEdit(kAttributeRow, 10968);
    // Red typed 300 is keyed as typed; its bar stands at its end.
    EXPECT_EQ(ValueRowPosition(red, 300.0f), 255);
    EXPECT_EQ(ValueRowPosition(red, -4.0f), 0);
    EXPECT_EQ(ValueRowPosition(red, 127.9f), 127);
    // A line step is 1 and a page step 10, both held to the range: a page right from 250 would be
    // 260 and stops at 255. The thumb codes take the thumb's place and ignore the current
    // position.
    const struct {
        std::uint16_t code;
        int thumb;
        int position;
        int expected;
    } cases[] = {
        {kScrollLineRight, 0, 100, 101}, {kScrollLineLeft, 0, 100, 99},
        {kScrollPageRight, 0, 100, 110}, {kScrollPageLeft, 0, 100, 90},
        {kScrollThumbTrack, 37, 100, 37}, {kScrollThumbPosition, 254, 100, 254},
        {kScrollPageRight, 0, 250, 255}, {kScrollLineLeft, 0, 0, 0},
        {kScrollBottom, 0, 3, 255},      {kScrollTop, 0, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrolledValueRowPosition(red, c.code, c.thumb, c.position), c.expected)
            << "code " << c.code << " from " << c.position;
    const MaterialValueRow& translate = *FindValueRowByEdit(kSphericalRow, 11051);
    // The lower end need not be 0: -995 less a page is -1005, held at -1000.
    EXPECT_EQ(ScrolledValueRowPosition(translate, kScrollPageLeft, 0, -995), -1000);
}

TEST(MaterialValueRows, TheRefractionRowKeysTheChannelAsTheNodeReadsIt) {
    NodePtr<AttributeNode> node = Attribute();
    const MaterialValueRow& refraction = *FindValueRowByEdit(kAttributeRow, 11002);
    // The channel holds a percentage above 1, so a key of 50 becomes a refraction of 1 + 50/100 =
    // 1.5 in the node. The bar keeps showing the channel's own 50.
    ASSERT_TRUE(SetChannelKey(node->channels, refraction.channel, 1.0f, 50.0f));
    // The surface takes up the new key only when the node is brought to a frame.
    node->UpdateToFrame(1.0f);
    EXPECT_FLOAT_EQ(node->surface.refraction, 1.5f);
    EXPECT_EQ(ValueRowPosition(refraction, 50.0f), 50);
}

// A swatch packs red in the low byte, green in the next and blue above that. Each channel is held
// to 0 to 255 first, so that a green of 300 cannot spill into blue's bits.
TEST(MaterialValueRows, SwatchesShowTheChannelsAtTheFrame) {
    NodePtr<AttributeNode> node = Attribute();
    ChannelSet* set = node->channels;
    ASSERT_TRUE(SetChannelKey(set, 0, 1.0f, 0.0f));
    ASSERT_TRUE(SetChannelKey(set, 0, 11.0f, 200.0f));
    ASSERT_TRUE(SetChannelKey(set, 1, 1.0f, 300.0f)); // held at 255
    ASSERT_TRUE(SetChannelKey(set, 2, 1.0f, -5.0f));  // held at 0
    // Frame 6 lies between the two red keys. The test asks the channel for the value there, so it
    // does not depend on the shape of the curve, only on the swatch cutting off the fraction.
    const float between = ChannelValueAt(set, 0, 6.0f);
    ASSERT_GT(between, 0.0f);
    ASSERT_LT(between, 200.0f);
    EXPECT_EQ(MaterialSwatchColour(set, 6.0f, false),
              static_cast<std::uint32_t>(between) | 255u << 8);
    // At frame 1 red is 0, green 300 is held at 255 and blue -5 at 0, leaving only the green byte.
    EXPECT_EQ(MaterialSwatchColour(set, 1.0f, false), 255u << 8);
    // Past its last key at frame 11, red stays at 200.
    EXPECT_EQ(MaterialSwatchColour(set, 20.0f, false), 200u | 255u << 8);
    // The specular swatch keys and reads its own three.
    ASSERT_TRUE(KeySwatchColour(set, 4.0f, true, 0x102030));
    EXPECT_EQ(MaterialSwatchColour(set, 4.0f, true), 0x102030u);
    // 0x102030 splits into red 0x30 for channel 9 and blue 0x10 for channel 11. The diffuse
    // channels 0 to 2 are not what the specular swatch reads.
    EXPECT_EQ(ChannelValueAt(set, 9, 4.0f), 0x30);
    EXPECT_EQ(ChannelValueAt(set, 11, 4.0f), 0x10);
}

// Frames start at 1, so both ways of changing the frame hold that floor: a step back from 1 stays
// at 1, and a typed 0 or -7 becomes 1.
TEST(MaterialValueRows, TheWindowsFrameIsNeverBelowOne) {
    EXPECT_EQ(SteppedMaterialFrame(1.0f, -1), 1.0f);
    EXPECT_EQ(SteppedMaterialFrame(1.0f, 1), 2.0f);
    EXPECT_EQ(SteppedMaterialFrame(10.0f, -1), 9.0f);
    EXPECT_EQ(TypedMaterialFrame(0.0f), 1.0f);
    EXPECT_EQ(TypedMaterialFrame(-7.0f), 1.0f);
    EXPECT_EQ(TypedMaterialFrame(10.0f), 10.0f);
}

} // namespace
