// The direction window's Attributes panel and the Info panel's point fields in the running
// program, offscreen, on the sample stage: each page with its height and a picture of it, the
// item lists and ] and [, scrolling and typing values, the light's type, colour and name, the
// figure's modes, the swatches, the channel editor's items, and the path point fields.

#include "choreography/ui/DirectionWindow.h"

#include "action/ChannelSet.h"
#include "action/Selection.h"
#include "action/ui/ChannelWindow.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/Notifications.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "choreography/AttributeItems.h"
#include "choreography/AttributePages.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "choreography/SceneCommands.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionAttributes.h"
#include "choreography/ui/DirectionControls.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/SurfaceAttributes.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "tests/app/DocumentWindowTestSupport.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

constexpr int kFileNameField = 1152;
constexpr std::uint16_t kTypeList = 10820;
constexpr std::uint16_t kItemList = 10821;
constexpr std::uint16_t kFocalBox = 10864;
constexpr std::uint16_t kFocalBar = 10865;
constexpr std::uint16_t kRollBar = 10871;
constexpr std::uint16_t kRedBar = 10832;
constexpr std::uint16_t kXScaleBox = 10904;
constexpr std::uint16_t kNoFigureSelected = 245;

class DirectionAttributesTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        for (const char* name : {"stage.cho", "Crate"})
            fs::copy(fs::path(ZENTOR_SAMPLES) / name, scene.path / name,
                     fs::copy_options::recursive);
        AttributeItemType = kItemCamera;
        AttributeItemIndex = 0;
        Open("stage.cho");
        window = FindDirectionWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(ActiveWindowObject(), window);
        if (AttributesPanelWindow() == nullptr)
            window->CreateAttributesPanel();
        if (InfoPanelWindow() == nullptr)
            window->CreateInfoPanel();
        if (ToolsPanelWindow() == nullptr)
            window->CreateToolsPanel();
        Pump();
        ASSERT_NE(Panel(), nullptr);
        seam::TakeShownMessageBoxes();
        bulb = Scene().Lights;
        ASSERT_NE(bulb, nullptr);
        spot = bulb->next;
        ASSERT_NE(spot, nullptr);
        crate = Scene().Figures;
        ASSERT_NE(crate, nullptr);
    }
    void TearDown() override {
        ChoreographyChanged = 0;
        MouseKeyState = 0;
        CloseAllDocumentWindows();
        Pump();
        SetAttributesPanelVisible(false);
        SetInfoPanelVisible(false);
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        AttributeItemType = kItemCamera;
        AttributeItemIndex = 0;
        ProgramFixture::TearDown();
    }

    void Open(const std::string& name) {
        const std::string stored = scene.Stored(name).CStr();
        seam::AnswerDialog({[stored](win::HWND dialog) {
            win::SetDlgItemText(dialog, kFileNameField, stored.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1996, 0);
        Pump();
    }

    static ChoreographyRecord& Scene() { return *GetChoreography(); }
    static win::HWND Panel() { return AttributesPanelWindow(); }

    // The panel's height without its caption, as the panels are made.
    static int ClientHeight() {
        win::RECT frame{};
        win::GetWindowRect(Panel(), &frame);
        return frame.bottom - frame.top - GetCaptionHeight();
    }
    static bool Visible(std::uint16_t id) {
        return win::IsWindowVisible(GetControl(Panel(), id)) != 0;
    }
    static std::string Box(win::HWND panel, std::uint16_t id) {
        char text[64] = {};
        GetEditBoxText(panel, id, text, sizeof text);
        return text;
    }
    static std::string Box(std::uint16_t id) { return Box(Panel(), id); }
    static std::string ItemText(int index) {
        char text[64] = {};
        win::SendMessage(GetControl(Panel(), kItemList), win::CB_GETLBTEXT,
                         static_cast<win::WPARAM>(index), reinterpret_cast<win::LPARAM>(text));
        return text;
    }

    // The user picks the entry of a list of the panel.
    void Choose(std::uint16_t list, int index) {
        seam::ChooseComboItem(GetControl(Panel(), list), index);
        Pump();
    }
    void Type(win::HWND panel, std::uint16_t id, const char* text) {
        SetEditBoxText(panel, id, String(text));
        win::SendMessage(panel, win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
        Pump();
    }
    void Type(std::uint16_t id, const char* text) { Type(Panel(), id, text); }
    void Scroll(std::uint16_t bar, win::WORD code, win::WORD thumb = 0) {
        win::SendMessage(Panel(), win::WM_HSCROLL, win::MAKEWPARAM(code, thumb),
                         reinterpret_cast<win::LPARAM>(GetControl(Panel(), bar)));
        Pump();
    }
    void Click(std::uint16_t id, seam::Button button = seam::Button::Left) {
        seam::Click(GetControl(Panel(), id), 4, 4, button);
        Pump();
    }
    void Key(std::uint16_t key) {
        window->OnKeyDown(key);
        Pump();
    }
    static win::COLORREF SwatchMiddle(std::uint16_t id) {
        const seam::Picture picture = seam::ReadSurface(GetControl(Panel(), id));
        return picture.pixels.empty() ? 0xFFFFFFFFu
                                      : picture.At(picture.width / 2, picture.height / 2);
    }
    static void Screenshot(const std::string& name) {
        std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
        EXPECT_TRUE(seam::SavePicture(seam::ShownPicture(Panel()),
                                      std::string(ZENTOR_SCREENSHOTS) + "/" + name + ".png"));
    }

    DirectionWindow* window = nullptr;
    LightRecord* bulb = nullptr;
    LightRecord* spot = nullptr;
    Figure* crate = nullptr;
    test::ScratchDirectory scene;
};

TEST_F(DirectionAttributesTest, EachTypeShowsItsPageAtItsHeight) {
    EXPECT_EQ(ComboGetCount(Panel(), kTypeList), 6);
    const struct {
        std::int16_t type;
        const char* name;
        int height;
        std::uint16_t own;
        std::uint16_t other;
        const char* item;
    } cases[] = {
        {kItemCamera, "camera", 427, kFocalBox, 10823, "CAMERA"},
        {kItemCameraTarget, "target", 88, 10931, kFocalBox, "TARGET"},
        {kItemLight, "light", 290, 10823, 10931, "bulb"},
        {kItemLightTarget, "light-target", 88, 10932, 10823, "spot Target"},
        {kItemFigure, "figure", 329, 10891, 10932, "crate"},
        {kItemFigureTarget, "figure-target", 88, 10931, 10891, "crate Target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(kTypeList, c.type);
        EXPECT_EQ(AttributeItemType, c.type);
        EXPECT_EQ(ClientHeight(), c.height);
        EXPECT_TRUE(Visible(c.own));
        EXPECT_FALSE(Visible(c.other));
        EXPECT_EQ(ItemText(0), c.item);
        Screenshot(std::string("attributes-") + c.name);
    }
    Choose(kTypeList, kItemCamera);
    EXPECT_EQ(Box(kFocalBox), "100.0");
    EXPECT_EQ(GetScrollBarPos(Panel(), kFocalBar), 100);
}

TEST_F(DirectionAttributesTest, BracketsStepThroughTheLightsAndATypeWithoutItemsCollapses) {
    Choose(kTypeList, kItemLight);
    EXPECT_EQ(ComboGetCount(Panel(), kItemList), 2);
    Key(win::VK_OEM_6);
    EXPECT_EQ(AttributeItemIndex, 1);
    EXPECT_EQ(SelectedLight, spot);
    EXPECT_EQ(ComboGetSelection(Panel(), kItemList), 1);
    EXPECT_EQ(Box(10823), "spot");
    // A Spot without shadows.
    EXPECT_EQ(GetButtonCheck(Panel(), kSpotButton), 1);
    EXPECT_EQ(GetButtonCheck(Panel(), kShadowBox), 0);
    Key(win::VK_OEM_6);
    EXPECT_EQ(SelectedLight, bulb);
    Key(win::VK_OEM_4);
    EXPECT_EQ(SelectedLight, spot);

    // The crate leaves: no figure is left to show.
    Choose(kTypeList, kItemFigure);
    ASSERT_TRUE(TakeFigureOutOfScene(Scene(), crate));
    RefreshItemValues(window);
    EXPECT_EQ(ClientHeight(), kCollapsedPanelHeight);
    EXPECT_FALSE(Visible(kXScaleBox));
    EXPECT_TRUE(Visible(kTypeList));
    // Scrolling and the mode buttons change nothing then.
    Scroll(10905, win::SB_LINEDOWN);
    SelectedFigure = nullptr;
    window->SendCommand(kFigureBoundButton);
    Pump();
    const auto shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    Screenshot("attributes-collapsed");
    Choose(kTypeList, kItemCamera);
    EXPECT_EQ(ClientHeight(), 427);
}

TEST_F(DirectionAttributesTest, ScrollingKeysTheChannelAndTheEndOfAScrollRedraws) {
    Choose(kTypeList, kItemCamera);
    Scroll(kFocalBar, win::SB_LINEDOWN);
    EXPECT_EQ(Box(kFocalBox), "101.0");
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 1, 1.0f), 101.0f);
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    Scroll(kFocalBar, win::SB_THUMBTRACK, 150);
    EXPECT_EQ(Box(kFocalBox), "150.0");
    EXPECT_EQ(GetScrollBarPos(Panel(), kFocalBar), 150);
    Scroll(kFocalBar, win::SB_ENDSCROLL);
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 1, 1.0f), 150.0f);

    Scroll(kRollBar, win::SB_BOTTOM);
    Scroll(kRollBar, win::SB_LINEDOWN);
    EXPECT_EQ(Box(10870), "360.0");
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 3, 1.0f), 360.0f);
}

TEST_F(DirectionAttributesTest, ATypedValueKeysTheFrameAndNoNumberShowsTheValueAgain) {
    Choose(kTypeList, kItemCamera);
    DirectionFrame = 20.0f;
    window->StepFrame(kPreviousFrameTool);
    window->StepFrame(kNextFrameTool);
    Type(kFocalBox, "50");
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 1, 20.0f), 50.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 1, 1.0f), 100.0f);
    EXPECT_EQ(Box(kFocalBox), "50.0");
    // Beyond the bar's range the value is keyed as typed and the bar stands at its end.
    Type(kFocalBox, "250");
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 1, 20.0f), 250.0f);
    EXPECT_EQ(GetScrollBarPos(Panel(), kFocalBar), 200);
    Type(kFocalBox, "abc");
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 1, 20.0f), 250.0f);
    EXPECT_EQ(Box(kFocalBox), "250.0");
    // Stepping the frame shows the value there.
    window->StepFrame(kPreviousFrameTool);
    EXPECT_NE(Box(kFocalBox), "250.0");
}

TEST_F(DirectionAttributesTest, TheLightsTypeColourAndNameGoToItsSetsAndItsTarget) {
    Choose(kTypeList, kItemLight);
    Key(win::VK_OEM_6);
    ASSERT_EQ(SelectedLight, spot);
    Click(kKliegButton);
    EXPECT_FLOAT_EQ(ChannelValueAt(spot->channels, 7, 1.0f), 7.0f);
    Click(kShadowBox);
    EXPECT_FLOAT_EQ(ChannelValueAt(spot->channels, 7, 1.0f), 3.0f);
    Click(kSpotButton);
    Click(kShadowBox);
    EXPECT_FLOAT_EQ(ChannelValueAt(spot->channels, 7, 1.0f), 6.0f);

    seam::AnswerColorDialog(win::RGB(255, 0, 0));
    Click(kLightColourButton);
    EXPECT_FLOAT_EQ(ChannelValueAt(spot->channels, 1, 1.0f), 255.0f);
    EXPECT_FLOAT_EQ(ChannelValueAt(spot->channels, 2, 1.0f), 0.0f);
    EXPECT_EQ(Box(10831), "255.0");
    EXPECT_EQ(SwatchMiddle(kLightSwatch), win::RGB(255, 0, 0));
    seam::AnswerColorDialog(std::nullopt);
    Click(kLightColourButton);
    EXPECT_FLOAT_EQ(ChannelValueAt(spot->channels, 1, 1.0f), 255.0f);

    Type(10823, "beam");
    EXPECT_STREQ(spot->channels->name.CStr(), "beam");
    EXPECT_STREQ(spot->targetChannels->name.CStr(), "beam Target");
    EXPECT_EQ(ItemText(1), "beam");
    EXPECT_EQ(ComboGetSelection(Panel(), kItemList), 1);
    // The bulb has no target to rename.
    Key(win::VK_OEM_6);
    Type(10823, "glow");
    EXPECT_STREQ(bulb->channels->name.CStr(), "glow");
    EXPECT_EQ(bulb->targetChannels, nullptr);
}

// Shift+F5 frees the spot's sets: the panel lists the light that is left, and a scroll keys
// it.
TEST_F(DirectionAttributesTest, AScrollAfterTheLightWentKeysTheLightThatIsLeft) {
    Choose(kTypeList, kItemLight);
    Key(win::VK_OEM_6);
    ASSERT_EQ(SelectedLight, spot);
    // No item follows the selected path, so that the panel stays on the lights.
    SelectedPath = nullptr;
    seam::AnswerMessageBox(win::IDYES);
    MouseKeyState = kMouseShift;
    window->OnKeyDown(win::VK_F1 + 4);
    MouseKeyState = 0;
    Pump();
    ASSERT_EQ(Scene().Lights->next, nullptr);
    EXPECT_EQ(ComboGetCount(Panel(), kItemList), 1);
    Scroll(kRedBar, win::SB_LINEUP);
    EXPECT_FLOAT_EQ(ChannelValueAt(bulb->channels, 1, 1.0f), 190.0f);
}

TEST_F(DirectionAttributesTest, TheFigureModesGoToTheSelectedFigureOrWithTheRightButtonToAll) {
    Choose(kTypeList, kItemFigure);
    EXPECT_EQ(GetButtonCheck(Panel(), kFigureTrackTargetButton), 1);
    Click(kFigureBoundButton);
    EXPECT_EQ(crate->displayMode, 2);
    EXPECT_NE(crate->changeBits & kFigureRepose, 0);
    EXPECT_EQ(GetButtonCheck(Panel(), kFigureBoundButton), 1);
    Click(kFigureCurvedButton);
    EXPECT_EQ(crate->displayMode, 3);
    Key('C');
    EXPECT_EQ(crate->displayMode, 0);
    EXPECT_EQ(GetButtonCheck(Panel(), kFigureCurvedButton), 0);
    Click(kFigureNormalButton);
    EXPECT_EQ(crate->trackingMode, kTrackNormal);
    Click(kFigureTrackTargetButton);
    EXPECT_EQ(crate->trackingMode, kTrackTarget);
    Click(kFigureHideButton, seam::Button::Right);
    EXPECT_EQ(crate->displayMode, 0x80);
    Key('I');
    EXPECT_EQ(crate->displayMode, 0);
    Type(kXScaleBox, "200");
    EXPECT_FLOAT_EQ(ChannelValueAt(crate->channels, 1, 1.0f), 200.0f);

    SelectedFigure = nullptr;
    Click(kFigureVectorButton);
    EXPECT_EQ(crate->displayMode, 0);
    EXPECT_EQ(GetButtonCheck(Panel(), kFigureVectorButton), 0);
    const auto shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
}

TEST_F(DirectionAttributesTest, TheSwatchesDrawTheActiveWindowsColoursByTheirIds) {
    Choose(kTypeList, kItemCamera);
    EXPECT_EQ(SwatchMiddle(kBackgroundSwatch), win::RGB(0, 0, 0));
    seam::AnswerColorDialog(win::RGB(10, 200, 30));
    Click(kBackgroundButton);
    EXPECT_FLOAT_EQ(ChannelValueAt(Scene().Camera, 7, 1.0f), 200.0f);
    EXPECT_EQ(SwatchMiddle(kBackgroundSwatch), win::RGB(10, 200, 30));
    Choose(kTypeList, kItemLight);
    EXPECT_EQ(SwatchMiddle(kLightSwatch), win::RGB(191, 191, 191));

    // Without a selected light the light's swatch draws nothing; a draw-item message asking
    // for less than the whole item is left alone.
    const auto drawItem = [](std::uint16_t id, win::UINT action) {
        win::DRAWITEMSTRUCT item{};
        item.CtlType = win::ODT_BUTTON;
        item.CtlID = id;
        item.itemAction = action;
        item.hwndItem = GetControl(Panel(), id);
        item.hDC = win::GetDC(item.hwndItem);
        win::GetClientRect(item.hwndItem, &item.rcItem);
        win::SendMessage(Panel(), win::WM_DRAWITEM, id, reinterpret_cast<win::LPARAM>(&item));
        win::ReleaseDC(item.hwndItem, item.hDC);
    };
    ApplyLightField(bulb->channels, 10831, 0.0f, 1.0f);
    drawItem(kLightSwatch, win::ODA_FOCUS);
    EXPECT_EQ(SwatchMiddle(kLightSwatch), win::RGB(191, 191, 191));
    LightRecord* selected = SelectedLight;
    SelectedLight = nullptr;
    drawItem(kLightSwatch, win::ODA_DRAWENTIRE);
    EXPECT_EQ(SwatchMiddle(kLightSwatch), win::RGB(191, 191, 191));
    SelectedLight = selected;
    drawItem(kLightSwatch, win::ODA_DRAWENTIRE);
    EXPECT_EQ(seam::ReadSurface(GetControl(Panel(), kLightSwatch)).At(10, 10),
              win::RGB(0, 191, 191));
    // The material window's swatches draw nothing while there is none.
    drawItem(10966, win::ODA_DRAWENTIRE);

    // With a character window active the segment's swatches are its own.
    ASSERT_EQ(OpenCharacterWindow(crate, 1.0f), 0);
    Pump();
    Window* character = ActiveWindowObject();
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->kind, kKindCharacter);
    if (Panel() == nullptr)
        static_cast<DocumentView*>(character)->CreateAttributesPanel();
    Pump();
    ASSERT_NE(GetControl(Panel(), kDiffuseSwatch), nullptr);
    auto* characterWindow = static_cast<CharacterWindow*>(character);
    ASSERT_NE(characterWindow->editState, nullptr);
    characterWindow->editState->selected = crate->root;
    const SurfaceValues* surface = FirstLayerSurface(*crate->root);
    ASSERT_NE(surface, nullptr);
    for (const std::uint16_t id : {kDiffuseSwatch, kSpecularSwatch}) {
        DrawColorSwatch(Panel(), id, win::RGB(1, 2, 3));
        drawItem(id, win::ODA_DRAWENTIRE);
    }
    EXPECT_EQ(SwatchMiddle(kDiffuseSwatch), SurfaceColourRgb(surface->color));
    EXPECT_EQ(SwatchMiddle(kSpecularSwatch), SurfaceColourRgb(surface->specularColor));

    // The direction window's operations leave the character window's panel as it is.
    const int height = ClientHeight();
    FollowSelectedPath(window);
    RefreshItemValues(window);
    CollapseAttributesPanel();
    EXPECT_EQ(ClientHeight(), height);
    EXPECT_TRUE(Visible(kDiffuseSwatch));
}

TEST_F(DirectionAttributesTest, TheChannelEditorsItemsAreTheScenesAndSwitchingShowsTheOtherSet) {
    Key(win::VK_F1 + 2);
    ChannelWindow* editor = nullptr;
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (node->object != nullptr && node->object->kind == kKindChannel)
            editor = static_cast<ChannelWindow*>(node->object);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ComboGetCount(editor->window, kChannelTypeBox), 6);
    const auto choose = [this, editor](std::uint16_t id, int index) {
        const win::HWND control = GetControl(editor->window, id);
        win::SendMessage(control, win::CB_SETCURSEL, static_cast<win::WPARAM>(index), 0);
        win::SendMessage(editor->window, win::WM_COMMAND, win::MAKEWPARAM(id, 1),
                         reinterpret_cast<win::LPARAM>(control));
        Pump();
    };
    choose(kChannelTypeBox, kItemLight);
    EXPECT_EQ(ComboGetCount(editor->window, kChannelItemBox), 2);
    choose(kChannelItemBox, 1);
    EXPECT_EQ(editor->Set(), spot->channels);
    choose(kChannelTypeBox, kItemFigureTarget);
    EXPECT_EQ(editor->Set(), crate->channels->chained);
}

TEST_F(DirectionAttributesTest, APickedPointShowsItsPlaceAndBiasAndTypedValuesMoveAndBendIt) {
    const win::HWND info = InfoPanelWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Box(info, kPointXField), "");
    Path* walkway = Scene().Paths;
    ControlPoint* point = walkway->firstKey;
    SelectedPath = walkway;
    CurrentPathPoint = point;
    SelectPoint(&PathPointSelection, point, nullptr);
    window->FillInfoPanel();
    EXPECT_EQ(Box(info, kPointXField), "400.00");
    EXPECT_EQ(Box(info, kPointYField), "250.00");
    EXPECT_EQ(Box(info, kPointZField), "-100.00");
    EXPECT_EQ(Box(info, kMagnitudeField), "100.00");
    Type(info, kPointXField, "450");
    EXPECT_FLOAT_EQ(point->position->x, 450.0f);
    EXPECT_EQ(Box(info, kPointXField), "450.00");
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    Type(info, kPointYField, "up");
    EXPECT_FLOAT_EQ(point->position->y, 250.0f);
    EXPECT_EQ(Box(info, kPointYField), "250.00");
    Type(info, kAlphaField, "200");
    EXPECT_EQ(Box(info, kAlphaField), "180.00");
    EXPECT_FLOAT_EQ(point->alphaOut, 180.0f);
    Type(info, kMagnitudeField, "-5");
    EXPECT_EQ(Box(info, kMagnitudeField), "0.00");
    // Ctrl+Z puts the typed place back, and the fields follow.
    window->SendCommand(kUndoCommand);
    Pump();
    EXPECT_FLOAT_EQ(point->position->x, 400.0f);
    EXPECT_EQ(Box(info, kPointXField), "400.00");
}

} // namespace
