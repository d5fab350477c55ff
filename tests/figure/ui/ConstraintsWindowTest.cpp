// The Constraints window over a character window on the sample figure: opening and closing
// it, where it opens, the joint-limit drags of its mode buttons, typed limits, its keys, and
// its place among the character window's panels.

#include "figure/ui/ConstraintsWindow.h"
#include "app/Controls.h"
#include "app/Notifications.h"
#include "app/PanelPlacement.h"
#include "figure/JointLimitAdjust.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

namespace {

using namespace test;
namespace seam = win::seam;

// Checks the panel by sending it and the character window the commands, keys, edit commits and
// mouse drags a user would cause, then reading the leg segment, the figure's change bits, the tool
// mode and the edit boxes. The fixture opens the walker with leftleg selected, and the panel
// itself starts closed, so each test opens it first. Where the panel stands and whether it is
// shown live in a global placement record that outlasts the window, so the fixture blanks it on
// both sides of a test. Messages are followed by Pump before the results are read.
constexpr std::uint16_t kConstraintsCommand = 1434;
constexpr int kWidth = 107;
constexpr int kHeight = 214;

class ConstraintsWindowTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // A blank placement has the position 0, 0, which counts as nothing remembered and opens
        // the panel centred.
        ConstraintsPanelPlacement() = PanelPlacement{};
        window = OpenWalker(&walker, "leftleg", true);
        ASSERT_NE(window, nullptr);
        leg = Part(walker, "leftleg");
    }

    void TearDown() override {
        // The panel is closed before the placement is blanked, because closing writes the panel's
        // position into it; the other order would carry this test's position into the next one.
        CloseConstraintsWindow();
        ConstraintsPanelPlacement() = PanelPlacement{};
        CharacterFixture::TearDown();
    }

    // Looks the panel up afresh on every call and gives null while it is closed, so a test can
    // compare with nullptr after a toggle instead of holding a stale handle.
    static win::HWND Constraints() {
        return ConstraintsWindowObject != nullptr ? ConstraintsWindowObject->window : nullptr;
    }

    // Finds the item by its command and not by its position. The text comes back raw, with the
    // mnemonic's ampersand and the tab before the shortcut.
    static std::string MenuText() {
        char text[64] = {};
        win::GetMenuString(win::GetMenu(FrameWindow()), kConstraintsCommand, text, sizeof text,
                           win::MF_BYCOMMAND);
        return text;
    }

    static std::string Field(std::uint16_t id) {
        char text[32] = {};
        GetEditBoxText(Constraints(), id, text, sizeof text);
        return text;
    }

    // Putting text in the box and committing it are separate steps: the second is a WM_COMMAND
    // with the field's id in the low word and the commit code in the high word.
    void Type(std::uint16_t id, const char* text) {
        SetEditBoxText(Constraints(), id, String(text));
        win::SendMessage(Constraints(), win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
        Pump();
    }

    // The mode button clicked, then a horizontal drag from the leg's joint.
    void DragLimit(std::uint16_t button, int dx) {
        win::SendMessage(Constraints(), win::WM_COMMAND, button, 0);
        Pump();
        const auto [x, y] = JointPixel(window, leg);
        seam::PressButton(window->window, x, y);
        Pump();
        // The drag goes by way of the halfway point, so the limit has to come out right over
        // several moves and not just one.
        seam::MoveMouse(window->window, x + dx / 2, y);
        Pump();
        seam::MoveMouse(window->window, x + dx, y);
        Pump();
        // Noted while the button is still down: the release may change the rotation again, and the
        // tests tell the angle shown during the drag from the one left after it.
        during = leg->rotation;
        seam::ReleaseButton(window->window, x + dx, y);
        Pump();
    }

    static win::RECT Placed() {
        win::RECT rect{};
        win::GetWindowRect(Constraints(), &rect);
        return rect;
    }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
    Segment* leg = nullptr;
    Vector3 during;
};

TEST_F(ConstraintsWindowTest, CtrlROpensAndClosesItWithTheMenuTextFollowing) {
    EXPECT_EQ(MenuText(), "Show Con&straint Panel\tCtrl+R");
    // OnKeyDown is given only the key, so Ctrl is put into the global key state first and taken
    // out straight afterwards, or later keys would be read as Ctrl combinations.
    MouseKeyState |= kMouseCtrl;
    window->OnKeyDown('R');
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseCtrl);
    Pump();
    ASSERT_NE(Constraints(), nullptr);
    EXPECT_EQ(ConstraintsWindowObject->kind, kKindConstraintsPanel);
    char title[32] = {};
    win::GetWindowText(Constraints(), title, sizeof title);
    EXPECT_STREQ(title, "Constraints");
    EXPECT_EQ(MenuText(), "Hide Con&straint Panel\tCtrl+R");
    EXPECT_EQ(Field(kLatitudeMaxField), "180.00") << "the selected segment's limits";
    EXPECT_EQ(Field(kLongitudeMaxField), "360.00");
    EXPECT_EQ(GetButtonCheck(Constraints(), kCogLimitRoll), 1);

    window->SendCommand(kConstraintsCommand);
    Pump();
    EXPECT_EQ(Constraints(), nullptr);
    EXPECT_EQ(MenuText(), "Show Con&straint Panel\tCtrl+R");
}

TEST_F(ConstraintsWindowTest, OpensCentredOrPulledOntoTheScreen) {
    std::int16_t width = 0;
    std::int16_t height = 0;
    GetScreenSize(&width, &height);
    // The expected corner keeps the whole 107 by 214 panel on the screen. On a screen 800 wide, a
    // remembered x of 780 would end at 887, so the panel opens at 800 - 107 = 693.
    struct Case {
        const char* name;
        std::int16_t x, y;
        int left, top;
    } const cases[] = {
        {"nothing remembered: centred", 0, 0, (width - kWidth) / 2, (height - kHeight) / 2},
        {"remembered", 40, 30, 40, 30},
        {"partly off the right and bottom", static_cast<std::int16_t>(width - 20),
         static_cast<std::int16_t>(height - 20), width - kWidth, height - kHeight},
        {"partly off the left and top", -30, -12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetConstraintsPanelPosition(c.x, c.y);
        window->SendCommand(kConstraintsCommand);
        Pump();
        ASSERT_NE(Constraints(), nullptr);
        EXPECT_EQ(Placed().left, c.left);
        EXPECT_EQ(Placed().top, c.top);
        // The same command closes the panel again, so each case starts from a closed one and its
        // position is read only when it opens.
        window->SendCommand(kConstraintsCommand);
        Pump();
        std::int16_t x = 0;
        std::int16_t y = 0;
        GetConstraintsPanelPosition(&x, &y);
        EXPECT_EQ(x, c.left) << "closing remembers where it stood";
        EXPECT_EQ(y, c.top);
    }
}

TEST_F(ConstraintsWindowTest, AMinimumLatitudeDragTurnsTheSegmentToTheLimit) {
    window->SendCommand(kConstraintsCommand);
    Pump();
    // The latitude of 10 lies below the minimum of 40 the drag will set, so the segment has to
    // turn for the test to pass.
    leg->rotation = Vector3{10.0f, 0.0f, 0.0f};
    // The longitude range decides how low the minimum latitude may go: with 90 it can reach -180,
    // while the typed limits below show it held at 0 with a range of 310.
    leg->longitudeMax = 90.0f;
    DragLimit(kMinLatitudeTool, 80);
    EXPECT_FLOAT_EQ(leg->latitudeMin, 40.0f);
    EXPECT_FLOAT_EQ(during.x, 40.0f) << "the segment is shown at the limit while dragging";
    EXPECT_FLOAT_EQ(leg->rotation.x, 40.0f) << "the release brings 10 into the new limits";
    EXPECT_EQ(Field(kLatitudeMinField), "40.00");
    char shown[32] = {};
    GetEditBoxText(InfoPanelWindow(), kLatitudeField, shown, sizeof shown);
    EXPECT_STREQ(shown, "40.00") << "the Info panel's latitude";
    EXPECT_NE(walker->changeBits & kFigureFileChanged, 0);
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
    EXPECT_EQ(GetButtonCheck(Constraints(), kMinLatitudeTool), 0) << "back to the edit mode";

    // With a range of 90 the minimum reaches -180.
    DragLimit(kMinLatitudeTool, -1000);
    EXPECT_FLOAT_EQ(leg->latitudeMin, -180.0f);
    // A maximum longitude dragged below the minimum stops there.
    DragLimit(kMaxLongitudeTool, -1000);
    EXPECT_FLOAT_EQ(leg->longitudeMax, leg->longitudeMin);
}

TEST_F(ConstraintsWindowTest, ModeButtonsShowTheirModeAndCursor) {
    window->SendCommand(kConstraintsCommand);
    Pump();
    const std::pair<std::uint16_t, std::int16_t> buttons[] = {
        {kMinLatitudeTool, kModeMinLatitude},
        {kMaxLatitudeTool, kModeMaxLatitude},
        {kMinLongitudeTool, kModeMinLongitude},
        {kMaxLongitudeTool, kModeMaxLongitude}};
    for (const auto& [button, mode] : buttons) {
        seam::Click(GetControl(Constraints(), button), 5, 5);
        Pump();
        EXPECT_EQ(ToolMode, mode);
        EXPECT_EQ(GetButtonCheck(Constraints(), button), 1);
        // A refresh sets the buttons again from the current mode, so the check has to survive it
        // and not merely follow from the click.
        window->RefreshPanels();
        EXPECT_EQ(GetButtonCheck(Constraints(), button), 1);
    }
    std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
    seam::SavePicture(seam::ShownPicture(Constraints()),
                      std::string(ZENTOR_SCREENSHOTS) + "/constraints.png");
    // The help follows the tool mode, and the last button of the loop left it at the maximum
    // longitude; reordering the table changes the expected text.
    String help;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), "L-Click and drag to adjust the Maximum Longitude.");
}

TEST_F(ConstraintsWindowTest, TypedLimitsWidenTheAngleAndMayCross) {
    window->SendCommand(kConstraintsCommand);
    Pump();
    // The longitude of 40 is below the minimum of 50 typed next, so it is pushed up to 50.
    leg->rotation = Vector3{20.0f, 40.0f, 0.0f};
    Type(kLongitudeMinField, "50");
    EXPECT_FLOAT_EQ(leg->longitudeMin, 50.0f);
    EXPECT_FLOAT_EQ(leg->rotation.y, 50.0f);
    Type(kLatitudeMaxField, "500");
    EXPECT_EQ(Field(kLatitudeMaxField), "180.00");
    Type(kLatitudeMinField, "-30");
    EXPECT_EQ(Field(kLatitudeMinField), "0.00") << "the longitude range is 310";
    // The maximum of 20 is now below the minimum of 50. It is kept as typed, unlike a drag, which
    // stops at the minimum, and the angle of 50 ends at 20, so the maximum has the last word when
    // the limits cross.
    Type(kLongitudeMaxField, "20");
    EXPECT_FLOAT_EQ(leg->longitudeMax, 20.0f) << "below the minimum, as typed";
    EXPECT_FLOAT_EQ(leg->rotation.y, 20.0f);
    EXPECT_NE(walker->changeBits & kFigureFileChanged, 0);
}

TEST_F(ConstraintsWindowTest, AKeyPressedInItActsOnTheCharacterWindow) {
    window->SendCommand(kConstraintsCommand);
    Pump();
    // The key goes to the panel's window, yet it is the character window's tool mode that must
    // change.
    win::SendMessage(Constraints(), win::WM_KEYDOWN, 'Z', 0);
    Pump();
    EXPECT_EQ(ToolMode, kModeZoom);
    win::SendMessage(Constraints(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    Pump();
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
}

TEST_F(ConstraintsWindowTest, HidingThePanelsRemembersItAndTheStateKeepsItBetweenRuns) {
    SetConstraintsPanelPosition(60, 50);
    window->SendCommand(kConstraintsCommand);
    Pump();
    // Hiding destroys the panel window but leaves the visible flag set, which is how ShowPanels
    // knows to bring it back.
    window->HidePanels();
    EXPECT_EQ(Constraints(), nullptr);
    EXPECT_TRUE(ConstraintsPanelVisible());
    window->ShowPanels();
    ASSERT_NE(Constraints(), nullptr);
    EXPECT_EQ(Placed().left, 60);

    window->HidePanels();
    SaveWindowState();
    // Blanked between saving and restoring, so the flag and the position 60, 50 can only come from
    // the saved state.
    ConstraintsPanelPlacement() = PanelPlacement{};
    RestoreWindowState();
    EXPECT_TRUE(ConstraintsPanelVisible());
    std::int16_t x = 0;
    std::int16_t y = 0;
    GetConstraintsPanelPosition(&x, &y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 50);
    window->ShowPanels();
    ASSERT_NE(Constraints(), nullptr);
    EXPECT_EQ(Placed().top, 50);

    // Closed by hand, it stays closed the next time the panels are shown.
    ConstraintsWindowObject->OnClose();
    window->HidePanels();
    window->ShowPanels();
    EXPECT_EQ(Constraints(), nullptr);
}

} // namespace
