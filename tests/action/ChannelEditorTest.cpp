// The channel editor's rules without a window: the graph, the view, picking, moving,
// scaling, bias, the paste buffer, removing and deleting, and choosing items.

#include "action/ChannelEditor.h"
#include "action/ChannelKinds.h"
#include "action/ChannelPasteBuffer.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "action/ChannelTypeDescriptor.h"
#include "geometry/ControlPoint.h"
#include "geometry/ViewCanvas.h"
#include "tests/action/ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::Keys;
using test::OwnedSet;
using KeyList = std::vector<std::pair<float, float>>;

constexpr std::uint16_t kAllViewFlags = kChannelRulers | kChannelShowTools;

// A three-channel set keyed at the (frame, value) pairs of channel 0, shown in an editor of
// 400 x 274 with rulers and tools; channel 0 current and editable.
class ChannelEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags = ChannelFlags;
        savedLevels = ChannelUndoLevels;
        ChannelFlags = kChannelMoveFrames | kChannelMoveValues;
        ChannelUndoLevels = -5;
        LayoutChannelGraph(editor, 400, 274, kAllViewFlags);
        ShowChannelSet(editor, set.get());
    }
    void TearDown() override {
        ReleaseChannelSet(editor);
        ChannelFlags = savedFlags;
        ChannelUndoLevels = savedLevels;
    }

    void Key(int channel, std::initializer_list<std::pair<float, float>> keys) {
        for (const auto& [frame, value] : keys)
            ASSERT_TRUE(SetChannelKey(set.get(), channel, frame, value));
    }
    ControlPoint* KeyAtFrame(int channel, float frame) {
        for (ControlPoint* k = set->channels[channel].firstKey; k != nullptr; k = k->next)
            if (k->position->x == frame - 1.0f)
                return k;
        return nullptr;
    }
    void Select(int channel, std::initializer_list<float> frames) {
        for (float frame : frames) {
            ControlPoint* key = KeyAtFrame(channel, frame);
            ASSERT_NE(key, nullptr) << frame;
            SelectChannelKey(editor, key);
        }
    }
    // Frames as the user counts them.
    KeyList Frames(int channel) {
        KeyList keys = Keys(set.get(), channel);
        for (auto& key : keys)
            key.first += 1.0f;
        return keys;
    }

    std::uint16_t savedFlags = 0;
    std::int16_t savedLevels = 0;
    OwnedSet set{CreateChannelSet("TEST", 3, kChannelKindMuscle, MuscleDefaults)};
    ChannelEditorState editor;
};

TEST(ChannelGraphTest, TheGraphLeavesRoomForRulersBoxesAndTools) {
    struct Case {
        const char* name;
        std::uint16_t rows;
        std::uint16_t flags;
        ChannelGraph graph;
    };
    const Case cases[] = {
        {"rulers and tools", 0, kChannelRulers | kChannelShowTools, {50, 3, 287, 217, 51, 217}},
        {"neither", 0, 0, {3, 3, 287, 271, 4, 271}},
        {"rows and rulers", 6, kChannelRulers, {50, 27, 287, 252, 51, 252}},
        {"rows and tools", 1, kChannelShowTools, {3, 27, 287, 236, 4, 236}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelEditorState editor;
        editor.rowCount = c.rows;
        LayoutChannelGraph(editor, 400, 274, c.flags);
        const ChannelGraph& g = editor.graph;
        EXPECT_EQ(std::vector<int>({g.left, g.top, g.right, g.bottom, g.originX, g.originY}),
                  std::vector<int>({c.graph.left, c.graph.top, c.graph.right, c.graph.bottom,
                                    c.graph.originX, c.graph.originY}));
    }
}

TEST(ChannelGraphTest, KeysMapToPixelsThroughOffsetsScaleAndFactor) {
    ChannelEditorState editor;
    LayoutChannelGraph(editor, 400, 274, kAllViewFlags);
    editor.offsetX = -2.0f;
    editor.offsetY = 5.0f;
    editor.scale = 10.0f;
    editor.factor = 0.5f;
    // Frame 4 (x 3) lies one frame right of the origin; value 15 twenty values above it.
    EXPECT_EQ(ChannelScreenX(editor, 3.0f), 61);
    EXPECT_EQ(ChannelScreenY(editor, 15.0f), 217 - 100);
    EXPECT_FLOAT_EQ(ChannelXAtPixel(editor, 61.0f), 3.0f);
    EXPECT_FLOAT_EQ(ChannelValueAtPixel(editor, 117.0f), 15.0f);
}

TEST(ChannelGridTest, StepsAreTheFirstWiderThanThirtyAndTwentyPixels) {
    struct Case {
        float pixels;
        float step;
    };
    const Case frames[] = {{30.0f, 2.0f},  {30.01f, 1.0f}, {15.0f, 5.0f},
                           {15.01f, 2.0f}, {0.31f, 100.0f}, {0.29f, 1000.0f}};
    for (const Case& c : frames)
        EXPECT_FLOAT_EQ(ChannelFrameStep(c.pixels), c.step) << c.pixels;
    const Case values[] = {{20.0f, 2.0f},    {20.01f, 1.0f},     {40.0f, 1.0f},
                           {40.01f, 0.5f},   {20000.0f, 0.005f}, {20001.0f, 0.001f},
                           {0.00201f, 10000.0f}, {0.0019f, 100000.0f}};
    for (const Case& c : values)
        EXPECT_FLOAT_EQ(ChannelValueStep(c.pixels), c.step) << c.pixels;
    // Far out the steps keep growing, so that lines never crowd the graph.
    for (float pixels : {1e-3f, 1e-6f, 1e-12f}) {
        EXPECT_GT(ChannelFrameStep(pixels) * pixels, 30.0f) << pixels;
        EXPECT_GT(ChannelValueStep(pixels) * pixels, 20.0f) << pixels;
    }
    EXPECT_EQ(ChannelFrameStep(0.0f), 0.0f);
    EXPECT_EQ(ChannelValueStep(-1.0f), 0.0f);
}

TEST(ChannelGridTest, RulerLabelsShowTheStepsDecimals) {
    struct Case {
        float value;
        float step;
        const char* text;
    };
    const Case cases[] = {
        {25.0f, 25.0f, "25"},  {2.5f, 0.5f, "2.5"},    {0.05f, 0.05f, "0.05"},
        {0.1f, 0.005f, "0.100"}, {-3.0f, 1.0f, "-3"}, {1.25f, 0.01f, "1.25"},
    };
    for (const Case& c : cases) {
        char text[32];
        FormatChannelValueLabel(c.value, c.step, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    char frame[32];
    FormatChannelFrameLabel(120.0f, frame, sizeof frame);
    EXPECT_STREQ(frame, "120");
}

TEST_F(ChannelEditorTest, ZoomToFitFillsTheGraphAndKeepsAnAxisWithoutRange) {
    Key(0, {{1, 0}, {20, 100}});
    ASSERT_TRUE(ZoomChannelToFit(editor));
    // A graph of 237 x 214 pixels over 19 frames and 100 values.
    EXPECT_FLOAT_EQ(editor.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(editor.offsetY, 5.0f);
    EXPECT_FLOAT_EQ(editor.scale, 237.0f / 19.0f * 0.95238096f);
    EXPECT_FLOAT_EQ(PixelsPerValue(editor), 214.0f / 100.0f * 0.90909094f);
    EXPECT_NEAR(ChannelScreenX(editor, 19.0f), 51 + 226, 1);
    EXPECT_NEAR(ChannelScreenY(editor, 100.0f), 13, 1);

    // Two keys of one value: the values keep their pixels per value.
    ReleaseChannelSet(editor);
    OwnedSet flat(CreateChannelSet("FLAT", 1, kChannelKindTarget, TargetDefaults));
    ASSERT_TRUE(SetChannelKey(flat.get(), 0, 11.0f, 0.0f));
    LayoutChannelGraph(editor, 400, 274, kAllViewFlags);
    ShowChannelSet(editor, flat.get());
    editor.offsetY = 7.0f;
    const float pixelsPerValue = PixelsPerValue(editor);
    ASSERT_TRUE(ZoomChannelToFit(editor));
    EXPECT_FLOAT_EQ(editor.scale, 237.0f / 10.0f * 0.95238096f);
    EXPECT_FLOAT_EQ(editor.offsetY, 7.0f);
    EXPECT_FLOAT_EQ(PixelsPerValue(editor), pixelsPerValue);
    ReleaseChannelSet(editor);
}

TEST_F(ChannelEditorTest, ZoomToFitNeedsTwoKeysAndAFrameRange) {
    Key(0, {{1, 5}});
    const float scale = editor.scale;
    EXPECT_FALSE(ZoomChannelToFit(editor));
    EXPECT_EQ(editor.scale, scale);
    // Two keys, both at frame 1 in two channels: only the values fit.
    Key(1, {{1, 50}});
    ASSERT_TRUE(ZoomChannelToFit(editor));
    EXPECT_EQ(editor.scale, scale);
    EXPECT_FLOAT_EQ(PixelsPerValue(editor), 214.0f / 45.0f * 0.90909094f);
}

TEST_F(ChannelEditorTest, ViewDragsKeepTheViewWhereTheyWouldDivideByZero) {
    editor.scale = 10.0f;
    editor.factor = 0.5f;
    const ChannelGraph& g = editor.graph;
    // A zoom drag that starts on the origin's column and row scales nothing.
    const ChannelViewDrag onOrigin = BeginChannelViewDrag(editor, g.originX, g.originY);
    ZoomChannelByDrag(editor, onOrigin, 200, 10);
    EXPECT_FLOAT_EQ(editor.scale, 10.0f);
    EXPECT_FLOAT_EQ(PixelsPerValue(editor), 5.0f);
    // Twice as far from the origin: twice the scale; past the origin the scale stays positive.
    const ChannelViewDrag drag = BeginChannelViewDrag(editor, g.originX + 50, g.originY - 20);
    ZoomChannelByDrag(editor, drag, g.originX + 100, g.originY - 40);
    EXPECT_FLOAT_EQ(editor.scale, 20.0f);
    EXPECT_FLOAT_EQ(PixelsPerValue(editor), 10.0f);
    ZoomChannelByDrag(editor, drag, g.originX - 100, g.originY);
    EXPECT_FLOAT_EQ(editor.scale, 0.0001f);
    EXPECT_FLOAT_EQ(PixelsPerValue(editor), 0.0001f);

    // A band of no width or height keeps the view.
    editor.scale = 10.0f;
    editor.factor = 0.5f;
    EXPECT_FALSE(ZoomChannelToBand(editor, 100, 50, 100, 90));
    EXPECT_FALSE(ZoomChannelToBand(editor, 100, 50, 140, 50));
    EXPECT_FLOAT_EQ(editor.scale, 10.0f);
    // A band over frames 6 to 11 and values 10 to 20 fills the graph.
    ASSERT_TRUE(ZoomChannelToBand(editor, ChannelScreenX(editor, 5.0f), ChannelScreenY(editor, 20.0f),
                                  ChannelScreenX(editor, 10.0f), ChannelScreenY(editor, 10.0f)));
    EXPECT_NEAR(editor.scale, 237.0f / 5.0f, 0.5f);
    EXPECT_NEAR(PixelsPerValue(editor), 214.0f / 10.0f, 0.5f);
    EXPECT_NEAR(ChannelScreenY(editor, 10.0f), g.bottom, 1);

    // Panning never moves frame 1 right of the origin.
    const ChannelViewDrag pan = BeginChannelViewDrag(editor, 100, 100);
    PanChannelView(editor, pan, 400, 100);
    EXPECT_FLOAT_EQ(editor.offsetX, 0.0f);
}

TEST_F(ChannelEditorTest, PickTakesTheNearestEditableKeyTheFirstOnATieAndTheSideOfTheClick) {
    Key(0, {{1, 0}, {3, 0}});
    Key(1, {{2, 0}});
    editor.scale = 20.0f;
    editor.factor = 1.0f / 20.0f;
    const std::int16_t y = ChannelScreenY(editor, 0.0f);
    // Halfway between the keys of channel 0; channel 1 is not editable.
    ChannelPick pick = PickChannelKey(editor, ChannelScreenX(editor, 1.0f), y);
    EXPECT_EQ(pick.key, KeyAtFrame(0, 1));
    EXPECT_EQ(pick.channel, 0);
    set->channels[1].flags |= kChannelEditable;
    pick = PickChannelKey(editor, ChannelScreenX(editor, 1.0f), y);
    EXPECT_EQ(pick.key, KeyAtFrame(1, 2));
    EXPECT_EQ(pick.channel, 1);
    // Right of a key lies the span its in tangent shapes; left of it the out tangent's.
    ASSERT_TRUE(SetChannelKey(set.get(), 0, 5.0f, 0.0f));
    set->channels[1].flags &= static_cast<std::uint16_t>(~kChannelEditable);
    pick = PickChannelKey(editor, ChannelScreenX(editor, 2.3f), y);
    EXPECT_EQ(pick.key, KeyAtFrame(0, 3));
    EXPECT_TRUE(pick.inSide);
    pick = PickChannelKey(editor, ChannelScreenX(editor, 1.7f), y);
    EXPECT_EQ(pick.key, KeyAtFrame(0, 3));
    EXPECT_FALSE(pick.inSide);
    // Nothing editable: no key.
    set->channels[0].flags &= static_cast<std::uint16_t>(~kChannelEditable);
    set->channels[1].flags &= static_cast<std::uint16_t>(~kChannelEditable);
    EXPECT_EQ(PickChannelKey(editor, 60, y).key, nullptr);
}

TEST_F(ChannelEditorTest, MovesSnapToFramesKeepNeighboursApartAndFrameOneFirst) {
    struct Case {
        const char* name;
        std::vector<float> selected;
        float dx;
        float dy;
        KeyList after;
    };
    const Case cases[] = {
        {"the first key stays at frame 1", {1}, 3.0f, 2.0f, {{1, 12}, {5, 50}, {10, 100}}},
        {"no frames moved: only values", {5}, 0.0f, -7.5f, {{1, 10}, {5, 42.5f}, {10, 100}}},
        {"stops a frame after the key before", {5}, -9.0f, 0.0f, {{1, 10}, {2, 50}, {10, 100}}},
        {"stops a frame before the key after", {5}, 20.0f, 0.0f, {{1, 10}, {9, 50}, {10, 100}}},
        {"snaps x + 0.5 down", {5}, 1.49f, 0.0f, {{1, 10}, {6, 50}, {10, 100}}},
        {"snaps x + 0.5 down at one half", {5}, 1.5f, 0.0f, {{1, 10}, {7, 50}, {10, 100}}},
        {"neighbours moved together", {5, 10}, 3.0f, 0.0f, {{1, 10}, {8, 50}, {13, 100}}},
        {"all of them", {1, 5, 10}, -2.0f, 1.0f, {{1, 11}, {3, 51}, {8, 101}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeChannelKeys(set->channels[0].firstKey, PoolFree);
        set->channels[0].firstKey = nullptr;
        Key(0, {{1, 10}, {5, 50}, {10, 100}});
        DeselectAllChannelKeys(editor);
        for (float frame : c.selected)
            Select(0, {frame});
        MoveSelectedKeys(editor, c.dx, c.dy);
        EXPECT_EQ(Frames(0), c.after);
        DeselectAllChannelKeys(editor);
    }
}

TEST_F(ChannelEditorTest, ScalingKeepsAHundredthOfAFrameApartAndNoKeyBelowFrameOne) {
    Key(0, {{1, 10}, {5, 50}, {9, 90}, {20, 0}});
    Select(0, {5, 9});
    // About the first selected key: frame 9 comes to 5.04, a hundredth after frame 5.
    ScaleSelectedKeys(editor, SelectionPivot(editor), 0.001f, 2.0f);
    KeyList keys = Frames(0);
    EXPECT_FLOAT_EQ(keys[1].first, 5.0f);
    EXPECT_FLOAT_EQ(keys[2].first, 5.01f);
    EXPECT_FLOAT_EQ(keys[1].second, 100.0f);
    EXPECT_FLOAT_EQ(keys[2].second, 180.0f);
    ScaleSelectedKeys(editor, SelectionPivot(editor), 10000.0f, 1.0f);
    keys = Frames(0);
    EXPECT_FLOAT_EQ(keys[2].first, 19.99f);

    // About a pivot right of the keys, x goes negative and stops at 0: frame 1 for the key
    // after the first, held a hundredth after it.
    DeselectAllChannelKeys(editor);
    Select(0, {5});
    ScaleSelectedKeys(editor, 8.0f, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(Frames(0)[1].first, 1.01f);
    // A scaled first key stays at frame 1.
    DeselectAllChannelKeys(editor);
    Select(0, {1});
    ScaleSelectedKeys(editor, -4.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(Frames(0)[0].first, 1.0f);
}

TEST_F(ChannelEditorTest, BiasGoesToTheChosenSideAndSmoothKeysGetBoth) {
    Key(0, {{1, 0}, {5, 50}, {9, 0}});
    ControlPoint* smooth = KeyAtFrame(0, 5);
    ControlPoint* peak = KeyAtFrame(0, 9);
    peak->flags &= static_cast<std::uint16_t>(~kSmooth);
    Select(0, {5, 9});
    editor.currentKey = peak;
    ChannelFlags |= kChannelBiasIn;
    SetSelectionAlpha(editor, 200.0f);
    EXPECT_FLOAT_EQ(peak->gammaIn, 180.0f);
    EXPECT_FLOAT_EQ(peak->gammaOut, 0.0f);
    EXPECT_FLOAT_EQ(smooth->gammaIn, 180.0f);
    EXPECT_FLOAT_EQ(smooth->gammaOut, 180.0f);
    EXPECT_FLOAT_EQ(CurrentKeyAlpha(editor), 180.0f);
    ChannelFlags &= static_cast<std::uint16_t>(~kChannelBiasIn);
    SetSelectionAlpha(editor, -300.0f);
    EXPECT_FLOAT_EQ(peak->gammaOut, -180.0f);
    EXPECT_FLOAT_EQ(peak->gammaIn, 180.0f);
    SetSelectionMagnitude(editor, -5.0f);
    EXPECT_FLOAT_EQ(peak->magnitudeOut, 0.0f);
    EXPECT_FLOAT_EQ(peak->magnitudeIn, 1.0f);
    // The magnitude box shows percent.
    char box[16];
    std::snprintf(box, sizeof box, "%.2f", CurrentKeyMagnitude(editor) * 100.0f);
    EXPECT_STREQ(box, "0.00");
    ResetSelectionMagnitude(editor);
    std::snprintf(box, sizeof box, "%.2f", CurrentKeyMagnitude(editor) * 100.0f);
    EXPECT_STREQ(box, "100.00");
    ResetSelectionAlpha(editor);
    EXPECT_FLOAT_EQ(peak->gammaIn, 0.0f);
    EXPECT_FLOAT_EQ(smooth->gammaOut, 0.0f);
}

TEST_F(ChannelEditorTest, AddPutsAKeyAtTheWholeFrameUnderTheMouse) {
    editor.scale = 10.0f;
    editor.factor = 0.1f;
    editor.offsetY = 0.0f;
    bool added = false;
    // Into the empty channel: at frame 1, wherever the click.
    ControlPoint* key = AddChannelKey(editor, ChannelScreenX(editor, 6.3f), ChannelScreenY(editor, 100.0f), &added);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(added);
    EXPECT_EQ(Frames(0), (KeyList{{1, 100}}));
    key = AddChannelKey(editor, ChannelScreenX(editor, 8.6f), ChannelScreenY(editor, 200.0f), &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(Frames(0), (KeyList{{1, 100}, {10, 200}}));
    EXPECT_EQ(editor.currentKey, key);
    EXPECT_EQ(editor.selection.Count(), 1u);
    EXPECT_TRUE(IsPointSelected(key));
    EXPECT_NE(ChannelFlags & kChannelHighlight, 0);
    // On the frame of a key: that key takes the value, recorded as a move of it.
    key = AddChannelKey(editor, ChannelScreenX(editor, 9.2f), ChannelScreenY(editor, 150.0f), &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(Frames(0), (KeyList{{1, 100}, {10, 150}}));
    ASSERT_TRUE(UndoChannelEdit(editor));
    EXPECT_EQ(Frames(0), (KeyList{{1, 100}, {10, 200}}));
    // Without a current channel nothing is added.
    set->currentChannel = nullptr;
    EXPECT_EQ(AddChannelKey(editor, 100, 100, &added), nullptr);
}

TEST_F(ChannelEditorTest, PastingAtFrameThirtyShiftsLaterKeysByTheSpan) {
    Key(0, {{1, 0}, {10, 10}, {12, 12}, {20, 20}, {30, 30}, {40, 40}});
    Select(0, {10, 12});
    ASSERT_TRUE(CopySelectedKeys(editor));
    EXPECT_TRUE(editor.selection.Empty());
    ASSERT_NE(TheChannelPasteBuffer().First(), nullptr);
    EXPECT_FLOAT_EQ(TheChannelPasteBuffer().First()->span, 9.0f);
    editor.currentKey = KeyAtFrame(0, 30);
    ChannelFlags |= kChannelHighlight;
    ASSERT_TRUE(PasteChannelKeys(editor));
    EXPECT_EQ(Frames(0), (KeyList{{1, 0}, {10, 10}, {12, 12}, {20, 20}, {30, 10}, {32, 12}, {50, 40}}));
    EXPECT_EQ(editor.selection.Count(), 2u);
    EXPECT_TRUE(IsPointSelected(KeyAtFrame(0, 32)));

    // Without a current key, or without a current channel, a paste does nothing.
    DeselectAllChannelKeys(editor);
    editor.currentKey = nullptr;
    EXPECT_FALSE(PasteChannelKeys(editor));
    set->currentChannel = nullptr;
    EXPECT_FALSE(PasteChannelKeys(editor));
}

TEST_F(ChannelEditorTest, PastingOverASelectionIntoAnEmptyChannelKeysFrameOne) {
    Key(0, {{1, 0}, {10, 10}, {30, 30}});
    Select(0, {10});
    ASSERT_TRUE(CopySelectedKeys(editor));
    set->channels[0].flags = kChannelShown;
    ChooseChannel(editor, 2);
    // Keys selected and none highlighted: the selection goes, and the paste lands where it
    // was, in the current channel.
    Key(1, {{6, 6}});
    set->channels[1].flags |= kChannelEditable;
    Select(1, {6});
    ChannelFlags &= static_cast<std::uint16_t>(~kChannelHighlight);
    ASSERT_TRUE(PasteChannelKeys(editor));
    EXPECT_EQ(Frames(1), (KeyList{{1, 0}}));
    EXPECT_EQ(Frames(2), (KeyList{{1, 0}, {6, 10}}));
    EXPECT_EQ(editor.currentKey, KeyAtFrame(2, 6));
}

TEST_F(ChannelEditorTest, RemoveKeysFrameOneAgainAndDeleteClosesTheGap) {
    Key(0, {{1, 5}, {4, 40}, {8, 80}});
    Select(0, {4, 8});
    RemoveSelectedKeys(editor);
    EXPECT_EQ(Frames(0), (KeyList{{1, 5}}));

    Key(0, {{4, 40}, {8, 80}});
    Select(0, {1});
    RemoveSelectedKeys(editor);
    EXPECT_EQ(Frames(0), (KeyList{{1, 40}, {4, 40}, {8, 80}}));
    EXPECT_TRUE(editor.selection.Empty());

    Key(1, {{1, 1}, {3, 3}, {6, 6}, {9, 9}});
    set->channels[1].flags |= kChannelEditable;
    // Frames 4 and 5 of channel 0 (only 4 is a key) and 3 of channel 1 go; the next key
    // after them, frame 6, closes in to frame 3.
    ASSERT_TRUE(SetChannelKey(set.get(), 0, 5.0f, 50.0f));
    Select(0, {4, 5});
    Select(1, {3});
    editor.currentKey = KeyAtFrame(0, 4);
    DeleteChannelSelection(editor);
    EXPECT_EQ(editor.currentKey, nullptr);
    EXPECT_EQ(Frames(0), (KeyList{{1, 40}, {5, 80}}));
    EXPECT_EQ(Frames(1), (KeyList{{1, 1}, {3, 6}, {6, 9}}));
    // A key inside the removed range keeps the keys closing in from passing it.
    Key(2, {{1, 0}, {4, 4}, {9, 9}});
    set->channels[2].flags |= kChannelEditable;
    Select(0, {1});
    Select(1, {3, 6});
    DeleteChannelSelection(editor);
    EXPECT_EQ(Frames(2), (KeyList{{1, 0}, {4, 4}, {5, 9}}));
}

TEST_F(ChannelEditorTest, SelectionCommandsWorkOnTheCurrentKeyItsChannelAndAll) {
    Key(0, {{1, 0}, {2, 2}, {3, 3}});
    Key(1, {{1, 0}, {5, 5}});
    set->channels[1].flags |= kChannelEditable;
    editor.currentKey = KeyAtFrame(0, 2);
    RunChannelSelectionCommand(editor, 1720);
    EXPECT_EQ(editor.selection.Count(), 1u);
    RunChannelSelectionCommand(editor, 1722);
    EXPECT_EQ(editor.selection.Count(), 2u);
    EXPECT_FALSE(IsPointSelected(editor.currentKey));
    RunChannelSelectionCommand(editor, 1724);
    EXPECT_EQ(editor.selection.Count(), 3u);
    RunChannelSelectionCommand(editor, 1726);
    EXPECT_EQ(editor.selection.Count(), 2u);
    RunChannelSelectionCommand(editor, 1730);
    EXPECT_EQ(editor.selection.Count(), 5u);
    RunChannelSelectionCommand(editor, 1731);
    EXPECT_EQ(editor.selection.Count(), 3u);
    EXPECT_EQ(set->channels[1].flags & (kChannelShown | kChannelEditable), 0);
    EXPECT_EQ(set->channels[0].flags & kChannelEditable, kChannelEditable);
    RunChannelSelectionCommand(editor, 1728);
    EXPECT_TRUE(editor.selection.Empty());
    EXPECT_EQ(editor.currentKey, nullptr);
    EXPECT_FALSE(RunChannelSelectionCommand(editor, 1729));
}

TEST_F(ChannelEditorTest, UntickingVisibleOrEditableLeavesNoCurrentChannel) {
    Key(0, {{1, 0}, {2, 2}});
    Select(0, {2});
    editor.currentKey = KeyAtFrame(0, 2);
    SetCurrentChannelEditable(editor, false);
    EXPECT_EQ(set->currentChannel, nullptr);
    EXPECT_TRUE(editor.selection.Empty());
    EXPECT_EQ(editor.currentKey, nullptr);
    EXPECT_EQ(set->channels[0].flags, kChannelShown);
    ChooseChannel(editor, 0);
    EXPECT_EQ(set->channels[0].flags, kChannelShown | kChannelEditable);
    SetCurrentChannelVisible(editor, false);
    EXPECT_EQ(set->channels[0].flags, 0);
    EXPECT_EQ(CurrentChannelIndex(editor), -1);
}

// Rows of two items with a set each and one without; the owner's current item is the
// second.
struct Item {
    ChannelSet* set;
};
Item items[3];
void* WalkItems(void* context, int mode) {
    if (mode == kChannelItemFirst)
        return &items[0];
    if (mode == kChannelItemCurrent)
        return context != nullptr ? context : &items[1];
    auto* item = static_cast<Item*>(context);
    return item < &items[2] ? item + 1 : nullptr;
}
ChannelSet* SetOfItem(void* item) {
    return static_cast<Item*>(item)->set;
}
const ChannelTypeDescriptor kRows[] = {
    {"Muscle", MuscleChannelNames(), 0, WalkItems, SetOfItem},
};

TEST_F(ChannelEditorTest, SwitchingItemsKeepsEachSetsViewAndClearsTheHistory) {
    ReleaseChannelSet(editor);
    set->editorView[2] = -1.0f;
    OwnedSet second(CreateChannelSet("SECOND", 3, kChannelKindMuscle, MuscleDefaults));
    items[0] = {set.get()};
    items[1] = {nullptr};
    items[2] = {second.get()};
    editor.rows = kRows;
    editor.rowCount = 1;
    // The owner's current item has no set: the type cannot be chosen.
    EXPECT_FALSE(ChooseChannelType(editor, nullptr, 0));
    ASSERT_TRUE(ChooseChannelType(editor, &items[2], 0));
    ASSERT_EQ(editor.items.size(), 2u);
    EXPECT_EQ(editor.itemIndex, 1);
    EXPECT_TRUE(ShowChannelSet(editor, second.get()));
    set->editorPlacement[0] = 7;
    second->editorPlacement[0] = 70;
    editor.scale = 3.0f;
    Key(0, {{1, 0}});
    ASSERT_TRUE(SetChannelKey(second.get(), 0, 4.0f, 4.0f));
    SelectChannelKey(editor, second->channels[0].firstKey->next);
    ASSERT_TRUE(RecordChannelUndo(editor, kChannelUndoMove, 5));

    ASSERT_TRUE(ChooseChannelItem(editor, 0));
    EXPECT_TRUE(ShowChannelSet(editor, set.get()));
    EXPECT_EQ(second->editorView[2], 3.0f);
    EXPECT_EQ(second->currentChannel, nullptr);
    EXPECT_EQ(set->editorPlacement[0], 70);
    EXPECT_EQ(editor.undo.Count(), 0);
    EXPECT_TRUE(editor.selection.Empty());
    EXPECT_EQ(set->currentChannel, &set->channels[0]);
    editor.scale = 9.0f;
    ASSERT_TRUE(ChooseChannelItem(editor, 1));
    EXPECT_FALSE(ShowChannelSet(editor, second.get()));
    EXPECT_EQ(editor.scale, 3.0f);
    EXPECT_EQ(set->editorView[2], 9.0f);
    ReleaseChannelSet(editor);
}

TEST_F(ChannelEditorTest, AFreedSetIsForgottenAtOnce) {
    Key(0, {{1, 0}, {2, 2}});
    Select(0, {2});
    editor.currentKey = KeyAtFrame(0, 2);
    ASSERT_TRUE(RecordChannelUndo(editor, kChannelUndoMove, 5));
    OwnedSet other(CreateChannelSet("OTHER", 1, kChannelKindTarget, TargetDefaults));
    EXPECT_FALSE(ForgetFreedChannelSet(editor, other.get()));
    EXPECT_TRUE(ForgetFreedChannelSet(editor, set.get()));
    EXPECT_EQ(editor.set, nullptr);
    EXPECT_EQ(editor.currentKey, nullptr);
    EXPECT_TRUE(editor.selection.Empty());
    EXPECT_EQ(editor.undo.Count(), 0);
    // Nothing of the editor touches a set it has not got.
    MoveSelectedKeys(editor, 1.0f, 1.0f);
    RemoveSelectedKeys(editor);
    EXPECT_FALSE(PasteChannelKeys(editor));
    EXPECT_FALSE(UndoChannelEdit(editor));
    ReleaseChannelSet(editor);
}

} // namespace

namespace {

TEST(ChannelDrawingTest, CurvesDefaultsGridAndRulersLandOnTheirPixels) {
    const std::uint16_t savedFlags = ChannelFlags;
    ChannelFlags = kChannelGrid | kChannelRulers | kChannelShowTools;
    OwnedSet set(CreateChannelSet("DRAW", 3, kChannelKindFigure, FigureDefaults));
    ASSERT_TRUE(SetChannelKey(set.get(), 0, 1.0f, 20.0f));
    ASSERT_TRUE(SetChannelKey(set.get(), 0, 5.0f, 20.0f));
    ChannelEditorState editor;
    LayoutChannelGraph(editor, 400, 274, ChannelFlags);
    ShowChannelSet(editor, set.get());
    editor.scale = 20.0f;
    editor.factor = 0.05f;
    editor.offsetY = 0.0f;
    MemoryCanvas canvas(400, 274, 0xC0C0C0);
    DrawChannelEditor(editor, canvas, 1.0f, ChannelFlags);
    // The current channel in white along value 20, the keyless channels at their default of
    // 100 in grey, the value-0 line in red at the bottom.
    const int x = ChannelScreenX(editor, 6.5f);
    EXPECT_EQ(canvas.At(x, ChannelScreenY(editor, 20.0f)), kChannelCurrentColour);
    EXPECT_EQ(canvas.At(x, ChannelScreenY(editor, 100.0f)), kChannelOtherColour);
    EXPECT_EQ(canvas.At(x, ChannelScreenY(editor, 0.0f)), kChannelZeroColour);
    EXPECT_EQ(canvas.At(ChannelScreenX(editor, 1.0f), editor.graph.top + 5), kChannelGridColour);
    // The markers of the keys, and the labels of the rulers.
    EXPECT_EQ(canvas.At(ChannelScreenX(editor, 4.0f) - 2, ChannelScreenY(editor, 20.0f) - 2),
              kChannelCurrentColour);
    bool six = false;
    bool hundred = false;
    for (const MemoryCanvas::Text& text : canvas.Texts()) {
        six = six || text.text == "6";
        hundred = hundred || text.text == "100";
    }
    EXPECT_TRUE(six);
    EXPECT_TRUE(hundred);
    // Nothing is drawn outside the graph but its frame and the rulers.
    EXPECT_EQ(canvas.At(editor.graph.right + 20, editor.graph.top + 20), 0xC0C0C0u);
    ReleaseChannelSet(editor);
    ChannelFlags = savedFlags;
}

TEST(ChannelDrawingTest, AFarZoomOutDrawsAFewGridLinesAtOnce) {
    const std::uint16_t savedFlags = ChannelFlags;
    ChannelFlags = kChannelGrid | kChannelRulers;
    ChannelEditorState editor;
    LayoutChannelGraph(editor, 400, 274, ChannelFlags);
    editor.scale = 1e-7f;
    editor.factor = 1.0f;
    editor.offsetY = 1e9f;
    MemoryCanvas canvas(400, 274);
    DrawChannelEditor(editor, canvas, 1.0f, ChannelFlags);
    EXPECT_LT(canvas.Texts().size(), 40u);
    ChannelFlags = savedFlags;
}

} // namespace
