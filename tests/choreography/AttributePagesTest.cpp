// The Attributes panel's pages without the panel: what each shows of its item at a frame, the
// channels its boxes and bars key, the scroll steps, the light's type buttons, and colours.

#include "choreography/AttributePages.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/AttributeItems.h"
#include "choreography/Choreography.h"
#include "choreography/FigurePlacement.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "figure/SurfaceAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Index of the light channel that holds kind and shadow in one number: 0 to 3 are sun, bulb, spot
// and klieg with a shadow, and 4 to 7 are the same four without, so 6 is a spot that casts none.
constexpr int kTypeChannel = 7;

// Holds one channel set for each page, built from the default tables, so a test can key a channel
// through one function and read it back through another. The sets are made anew for each test, so
// keys left by one test never reach the next.
class AttributePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera =
            CreateChannelSet("CAMERA", kCameraChannelCount, kChannelKindCamera, CameraDefaults);
        light = CreateChannelSet("LIGHT", kLightChannelCount, kChannelKindLight, LightDefaults);
        figureSet =
            CreateChannelSet("man.fig", kFigureChannelCount, kChannelKindFigure, FigureDefaults);
        target =
            CreateChannelSet("TARGET", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
    }
    void TearDown() override {
        // The loop takes the addresses of the members because FreeChannelSet wants a pointer to
        // the pointer. A test that lends one of these sets to another object has to take it back
        // before this runs.
        for (ChannelSet** set : {&camera, &light, &figureSet, &target})
            FreeChannelSet(set, PoolFree);
    }

    // The target case leaves the switch and shares the last return, so the function has a result
    // on every path.
    ChannelSet* SetOf(AttributePage page) const {
        switch (page) {
        case AttributePage::kCamera:
            return camera;
        case AttributePage::kLight:
            return light;
        case AttributePage::kFigure:
            return figureSet;
        case AttributePage::kTarget:
            break;
        }
        return target;
    }

    // Looks a box up by its control number. The result points into the given values, so these must
    // outlive it, and it is null when the page has no such box.
    static const AttributeFieldValue* Field(const AttributePageValues& values, std::uint16_t box) {
        for (const AttributeFieldValue& field : values.fields)
            if (field.box == box)
                return &field;
        return nullptr;
    }

    ChannelSet* camera = nullptr;
    ChannelSet* light = nullptr;
    ChannelSet* figureSet = nullptr;
    ChannelSet* target = nullptr;
};

TEST(AttributePageTables, EachTypeHasItsPageWithItsHeightAndLabels) {
    // Three item types share the target page, so its height of 88 and its single bar appear three
    // times.
    const struct {
        std::int16_t type;
        AttributePage page;
        std::int16_t height;
        std::size_t bars;
    } cases[] = {
        {kItemCamera, AttributePage::kCamera, 427, 9},
        {kItemCameraTarget, AttributePage::kTarget, 88, 1},
        {kItemLight, AttributePage::kLight, 290, 6},
        {kItemLightTarget, AttributePage::kTarget, 88, 1},
        {kItemFigure, AttributePage::kFigure, 329, 7},
        {kItemFigureTarget, AttributePage::kTarget, 88, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageOfItemType(c.type), c.page);
        EXPECT_EQ(PageHeight(c.page), c.height);
        EXPECT_EQ(PageBars(c.page).size(), c.bars);
    }
    // The figure page shows the three scales but not "All Scale", which places the figure
    // by itself once it is keyed.
    std::vector<std::string> labels;
    // Names are looked up by the bar's channel, not by its place in the list. The figure bars use
    // channels 0 to 3 and 5 to 7, so a bar added for channel 4 would show up here as an extra
    // label.
    for (const AttributeBar& bar : PageBars(AttributePage::kFigure))
        labels.push_back(PageChannelNames(AttributePage::kFigure)[bar.channel]);
    EXPECT_EQ(labels, (std::vector<std::string>{"Ease", "X Scale", "Y Scale", "Z Scale", "Roll",
                                                "Tilt", "Swivel"}));
}

// Every bar keys its channel and shows the value in the box before it.
TEST_F(AttributePagesTest, EveryBarKeysItsChannelAndShowsItInItsFormat) {
    // The 23 rows match the bar counts of the table test: 6 light, 9 camera, 7 figure and 1
    // target. Control numbers do not follow channel order: light bar 10841 keys channel 6 and
    // 10844 keys channel 5. The three light colours are shown with two decimals and the rest with
    // one.
    const struct {
        AttributePage page;
        std::uint16_t bar;
        int channel;
        const char* shown;
    } cases[] = {
        {AttributePage::kLight, 10832, 1, "12.00"},  {AttributePage::kLight, 10835, 2, "12.00"},
        {AttributePage::kLight, 10838, 3, "12.00"},  {AttributePage::kLight, 10841, 6, "12.0"},
        {AttributePage::kLight, 10844, 5, "12.0"},   {AttributePage::kLight, 10847, 8, "12.0"},
        {AttributePage::kCamera, 10862, 0, "12.0"},  {AttributePage::kCamera, 10865, 1, "12.0"},
        {AttributePage::kCamera, 10868, 2, "12.0"},  {AttributePage::kCamera, 10871, 3, "12.0"},
        {AttributePage::kCamera, 10874, 4, "12.0"},  {AttributePage::kCamera, 10877, 5, "12.0"},
        {AttributePage::kCamera, 10880, 11, "12.0"}, {AttributePage::kCamera, 10886, 9, "12.0"},
        {AttributePage::kCamera, 10889, 10, "12.0"}, {AttributePage::kFigure, 10902, 0, "12.0"},
        {AttributePage::kFigure, 10905, 1, "12.0"},  {AttributePage::kFigure, 10908, 2, "12.0"},
        {AttributePage::kFigure, 10911, 3, "12.0"},  {AttributePage::kFigure, 10914, 5, "12.0"},
        {AttributePage::kFigure, 10917, 6, "12.0"},  {AttributePage::kFigure, 10920, 7, "12.0"},
        {AttributePage::kTarget, 10932, 0, "12.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        ChannelSet* set = SetOf(c.page);
        // 12 lies inside the range of every bar listed, so the value comes back unchanged and a
        // wrong channel or format is what can fail here.
        const KeyedBar keyed = KeyItemChannel(c.page, set, c.bar, 12.0f, 5.0f);
        EXPECT_TRUE(keyed.keyed);
        // The box sits one control number below its bar: bar 10832 writes to box 10831.
        EXPECT_EQ(keyed.box, c.bar - 1);
        EXPECT_EQ(keyed.text, c.shown);
        EXPECT_EQ(keyed.position, 12);
        EXPECT_TRUE(HasChannelKeyAt(set, c.channel, 5));
        EXPECT_FLOAT_EQ(ChannelValueAt(set, c.channel, 5.0f), 12.0f);
    }
    // A bar of another page, or no set, keys nothing.
    EXPECT_FALSE(KeyItemChannel(AttributePage::kCamera, camera, 10832, 1.0f, 5.0f).keyed);
    EXPECT_FALSE(KeyItemChannel(AttributePage::kCamera, nullptr, 10862, 1.0f, 5.0f).keyed);
}

// Scrolling moves a line, a page, to the thumb or an end, and the value is held in the range
// before it is keyed; the end of a scroll keys where the bar stands.
TEST_F(AttributePagesTest, ScrollingStepsAndHoldsTheValueInTheBarsRange) {
    // Starting from 10, codes 0 and 1 move by one, 2 and 3 by ten, 4 and 5 take the thumb, and 6
    // and 7 jump to the ends. The end of a scroll ignores the thumb, here 0, and returns the
    // position.
    const struct {
        std::uint16_t code;
        int thumb;
        int position;
        int expected;
    } steps[] = {{0, 0, 10, 9},    {1, 0, 10, 11},  {2, 0, 10, 0},
                 {3, 0, 10, 20},   {4, 33, 10, 33}, {5, 34, 10, 34},
                 {6, 0, 10, -360}, {7, 0, 10, 360}, {kScrollEnd, 0, 10, 10}};
    for (const auto& s : steps)
        EXPECT_EQ(ItemScrollValue(s.code, s.thumb, s.position, -360, 360), s.expected) << s.code;

    // One line past the top of the range would be 361. The text, the bar and the stored key all
    // have to agree on 360.
    const int past = ItemScrollValue(1, 0, 360, -360, 360);
    const KeyedBar roll =
        KeyItemChannel(AttributePage::kCamera, camera, 10871, static_cast<float>(past), 1.0f);
    EXPECT_EQ(roll.text, "360.0");
    EXPECT_EQ(roll.position, 360);
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 3, 1.0f), 360.0f);
    // The low end is held as well: an aperture of 0 comes back as 2.0.
    const KeyedBar aperture = KeyItemChannel(AttributePage::kCamera, camera, 10868, 0.0f, 1.0f);
    EXPECT_EQ(aperture.text, "2.0");
}

TEST_F(AttributePagesTest, ATypedValueIsKeyedAsTypedAndNoNumberKeysNothing) {
    // Box 10864 belongs to bar 10865, which keys camera channel 1.
    AttributeRefresh refresh = ApplyCameraField(camera, 10864, 250.0f, 20.0f);
    EXPECT_TRUE(refresh.keyed);
    EXPECT_TRUE(refresh.redraw);
    EXPECT_TRUE(refresh.refill);
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 1, 20.0f), 250.0f);
    // Frame 1 holds the default the camera had.
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 1, 1.0f), 100.0f);
    const AttributePageValues shown = FillCameraPage(camera, 20.0f);
    ASSERT_NE(Field(shown, 10864), nullptr);
    EXPECT_EQ(Field(shown, 10864)->text, "250.0");
    // The bar stops at 200 while the text and the key keep 250, so the range limits what is
    // dragged and not what is typed.
    EXPECT_EQ(Field(shown, 10864)->position, 200);

    // An empty optional stands for text that is no number. Nothing is keyed or redrawn, but refill
    // is still set, so the caller can put the stored value back in the box.
    refresh = ApplyCameraField(camera, 10864, std::nullopt, 20.0f);
    EXPECT_FALSE(refresh.keyed);
    EXPECT_FALSE(refresh.redraw);
    EXPECT_TRUE(refresh.refill);
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 1, 20.0f), 250.0f);
    EXPECT_FALSE(ApplyTargetField(target, 10931, std::nullopt, 3.0f).keyed);
    // A box of another page keys nothing.
    EXPECT_FALSE(ApplyLightField(light, 10864, 5.0f, 3.0f).refill);

    EXPECT_TRUE(ApplyTargetField(target, 10931, 40.0f, 3.0f).keyed);
    // Field points into a temporary page here. That works because the temporary lives until the
    // comparison is done; keeping the pointer for a later statement would leave it dangling.
    EXPECT_EQ(Field(FillTargetPage(target, 3.0f), 10931)->text, "40.0");
    EXPECT_FALSE(FillTargetPage(nullptr, 3.0f).shown);
}

TEST_F(AttributePagesTest, TheLightPageShowsItsKindShadowNameAndColour) {
    // Values outside 0 to 7 are held at the ends: -1 shows as a sun with a shadow, like 0, and 9
    // as a klieg without one, like 7.
    const struct {
        float type;
        std::uint16_t button;
        bool shadow;
    } cases[] = {{-1, kSunButton, true},  {0, kSunButton, true},   {1, kBulbButton, true},
                 {2, kSpotButton, true},  {3, kKliegButton, true}, {4, kSunButton, false},
                 {5, kBulbButton, false}, {6, kSpotButton, false}, {7, kKliegButton, false},
                 {9, kKliegButton, false}};
    for (const auto& c : cases) {
        // The key at frame 1 is replaced on each pass, so no case depends on the one before.
        ASSERT_TRUE(SetChannelKey(light, kTypeChannel, 1.0f, c.type));
        const AttributePageValues values = FillLightPage(light, 1.0f);
        EXPECT_EQ(values.lightTypeButton, c.button) << c.type;
        EXPECT_EQ(values.castsShadow, c.shadow) << c.type;
    }
    const AttributePageValues values = FillLightPage(light, 1.0f);
    EXPECT_STREQ(values.name.CStr(), "LIGHT");
    EXPECT_TRUE(values.nameEditable);
    // The default colour is 191 in all three channels, which is 0xBF in hexadecimal.
    EXPECT_EQ(values.swatch, 0xBFBFBFu);
    EXPECT_EQ(Field(values, 10831)->text, "191.0");
    // A name with the .lit ending makes the name read-only on the page.
    light->name = String("lamp.lit");
    EXPECT_FALSE(FillLightPage(light, 1.0f).nameEditable);
}

TEST_F(AttributePagesTest, TheTypeButtonsKeyTheKindWithTheShadowBox) {
    ASSERT_TRUE(SetChannelKey(light, kTypeChannel, 1.0f, 6.0f));
    EXPECT_EQ(FillLightPage(light, 1.0f).lightTypeButton, kSpotButton);
    // The button gives the kind, 3 for klieg, and a missing shadow adds 4, hence 7. With the
    // shadow box checked the same button keys plain 3.
    EXPECT_TRUE(ApplyLightType(light, kKliegButton, false, 1.0f));
    EXPECT_FLOAT_EQ(ChannelValueAt(light, kTypeChannel, 1.0f), 7.0f);
    EXPECT_TRUE(ApplyLightType(light, kKliegButton, true, 1.0f));
    EXPECT_FLOAT_EQ(ChannelValueAt(light, kTypeChannel, 1.0f), 3.0f);
    // The shadow box with no kind checked keys nothing.
    EXPECT_FALSE(ApplyLightType(light, 0, false, 1.0f));
    EXPECT_FLOAT_EQ(ChannelValueAt(light, kTypeChannel, 1.0f), 3.0f);
}

// A colour channel typed past 255 shows as 255, not as the byte it wraps to.
TEST_F(AttributePagesTest, ColoursTurnedIntoBytesSaturate) {
    // The three boxes cover both ends and a fraction: 300 becomes 255, -20 becomes 0, and 12.9
    // loses its fraction and becomes 12. Red is the lowest byte of the colour, so the swatch reads
    // 0x0C00FF.
    ASSERT_TRUE(ApplyLightField(light, 10831, 300.0f, 1.0f).keyed);
    ASSERT_TRUE(ApplyLightField(light, 10834, -20.0f, 1.0f).keyed);
    ASSERT_TRUE(ApplyLightField(light, 10837, 12.9f, 1.0f).keyed);
    const AttributePageValues values = FillLightPage(light, 1.0f);
    EXPECT_EQ(values.swatch, 0x0C00FFu);
    EXPECT_EQ(Field(values, 10831)->position, 255);
    // The limit applies to the bar and the swatch alone; the typed 300 is still what the channel
    // holds.
    EXPECT_EQ(Field(values, 10831)->text, "300.0");
    EXPECT_EQ(ChannelColour(light, kLightRedChannel, 1.0f), 0x0C00FFu);

    // Splitting a colour uses the same byte order: 0x11 goes to red in channel 6, 0x22 to channel
    // 7 and 0x33 to channel 8.
    ASSERT_TRUE(KeyChannelColour(camera, kBackgroundRedChannel, 0x332211u, 4.0f));
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 6, 4.0f), 0x11);
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 7, 4.0f), 0x22);
    EXPECT_FLOAT_EQ(ChannelValueAt(camera, 8, 4.0f), 0x33);
    EXPECT_EQ(FillCameraPage(camera, 4.0f).swatch, 0x332211u);
}

TEST_F(AttributePagesTest, TheFigurePageShowsItsModesAndAKeyedAllScaleStaysInForce) {
    auto* figure = new Figure;
    // The figure borrows the fixture's set, which TearDown frees.
    figure->channels = figureSet;
    figure->displayMode = 2;
    figure->trackingMode = kTrackTarget;
    AttributePageValues values = FillFigurePage(figure, 1.0f);
    EXPECT_EQ(values.drawModeButton, kFigureBoundButton);
    EXPECT_EQ(values.trackingButton, kFigureTrackTargetButton);
    // The high bit wins over the low bits: 0x83 also has 0x03 set, yet the page checks Hide.
    figure->displayMode = 0x83;
    EXPECT_EQ(FillFigurePage(figure, 1.0f).drawModeButton, kFigureHideButton);
    figure->displayMode = 0;
    EXPECT_EQ(FillFigurePage(figure, 1.0f).drawModeButton, 0);
    EXPECT_FALSE(FillFigurePage(nullptr, 1.0f).shown);

    // Channel 4 is the scale without a bar. Its 50 percent gives 0.5 on the axes, although X Scale
    // has just been keyed to 300, which alone would give 3.
    ASSERT_TRUE(SetChannelKey(figureSet, 4, 1.0f, 50.0f));
    ASSERT_TRUE(ApplyFigureField(figureSet, 10904, 300.0f, 1.0f).keyed);
    EXPECT_FLOAT_EQ(ChannelValueAt(figureSet, 1, 1.0f), 300.0f);
    ChoreographyRecord record;
    Matrix4x3 matrix;
    Vector3 scale;
    ComputeFigurePlacement(IdentityMatrix, *figure, 1.0f, record, matrix, scale, false);
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 0.5f);
    // The set is detached before the figure is deleted, so that it stays with the fixture and is
    // freed once.
    figure->channels = nullptr;
    delete figure;
}

} // namespace
