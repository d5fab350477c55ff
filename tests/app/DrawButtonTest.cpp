#include "app/DrawButton.h"

#include "app/Controls.h"
#include "app/ProgramHandles.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

using namespace win;

namespace {

constexpr std::uint16_t kFirstId = 101;
constexpr std::uint16_t kSecondId = 102;
constexpr std::uint16_t kFace = 20006;
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr std::uint32_t kStyleToggle = 0x2;

using seam::Button;

class DrawButtonFixture : public test::ProgramWindowFixture {
protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        parent = MakeWindowObject<test::CommandRecorder>(kKindToolsPanel, 200, 100);
        ASSERT_NE(parent, nullptr);
    }

    void TearDown() override {
        SetHelpModeFlag(false);
        ProgramWindowFixture::TearDown();
    }

    ControlSpec MakeSpec(std::uint16_t id, int x, std::uint32_t style, std::uint16_t flags = 0) {
        ControlSpec spec{};
        spec.className = DrawButtonClassName();
        spec.id = id;
        spec.bitmapOrValue = kFace;
        spec.flags = flags;
        spec.x = static_cast<std::int16_t>(x);
        spec.y = 10;
        spec.width = kButtonWidth;
        spec.height = kButtonHeight;
        spec.style = style;
        return spec;
    }

    void MakeButtons(std::uint32_t style, std::uint16_t firstFlags = 0,
                     std::uint16_t secondFlags = 0) {
        first = MakeSpec(kFirstId, 10, style, firstFlags);
        second = MakeSpec(kSecondId, 60, style, secondFlags);
        first.next = &second;
        parent->controlTable = &first;
        parent->CreateControls();
        firstButton = GetDlgItem(parent->window, kFirstId);
        secondButton = GetDlgItem(parent->window, kSecondId);
        ASSERT_NE(firstButton, nullptr);
        ASSERT_NE(secondButton, nullptr);
        seam::DispatchPending();
    }

    // The commands since the last call, as id and code.
    std::vector<std::pair<int, int>> TakeCommands() {
        seam::DispatchPending();
        std::vector<std::pair<int, int>> taken;
        for (const WinMessage& message : parent->commands) {
            taken.emplace_back(LOWORD(message.wParam), HIWORD(message.wParam));
        }
        parent->commands.clear();
        return taken;
    }

    static bool Checked(const ControlSpec& spec) { return (spec.flags & kControlPressed) != 0; }

    // Whether the button shows the face with the bitmap id.
    static bool ShowsFace(HWND button, std::uint16_t face) {
        const seam::Picture shown = test::Surface(button);
        const HBITMAP bitmap = LoadBitmap(AppInstance(), MAKEINTRESOURCE(face));
        if (bitmap == nullptr || shown.width < kButtonWidth) {
            return false;
        }
        const HDC screen = GetDC(button);
        const HDC memory = CreateCompatibleDC(screen);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        bool same = true;
        for (int y = 0; y < kButtonHeight && same; ++y) {
            for (int x = 0; x < kButtonWidth && same; ++x) {
                same = GetPixel(memory, x, y) == shown.At(x, y);
            }
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
        ReleaseDC(button, screen);
        return same;
    }

    test::CommandRecorder* parent = nullptr;
    ControlSpec first{};
    ControlSpec second{};
    HWND firstButton = nullptr;
    HWND secondButton = nullptr;
};

struct ClickCase {
    const char* name;
    std::uint32_t style;
    std::uint16_t flags;
    Button button;
    bool releaseInside;
    bool checkedAfter;
    int code; // -1: no command
};

std::ostream& operator<<(std::ostream& out, const ClickCase& c) {
    return out << c.name;
}

class DrawButtonClickTest : public DrawButtonFixture,
                            public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DrawButtonClickTest, PressAndRelease) {
    const ClickCase& c = GetParam();
    MakeButtons(c.style, c.flags);
    seam::PressButton(firstButton, 5, 5, c.button);
    seam::MoveMouse(firstButton, c.releaseInside ? 8 : 100, 5);
    seam::ReleaseButton(firstButton, c.releaseInside ? 8 : 100, 5, c.button);
    const auto commands = TakeCommands();
    EXPECT_EQ(Checked(first), c.checkedAfter);
    if (c.code < 0) {
        EXPECT_TRUE(commands.empty());
    } else {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].first, kFirstId);
        EXPECT_EQ(commands[0].second, c.code);
    }
    EXPECT_FALSE(IsDrawButtonPressed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawButtonClickTest,
    ::testing::Values(
        ClickCase{"toggle released inside flips", kStyleToggle, 0, Button::Left, true, true, 0},
        ClickCase{"toggle released outside stays", kStyleToggle, 0, Button::Left, false, false, -1},
        ClickCase{"checked toggle released inside clears", kStyleToggle, kControlPressed,
                  Button::Left, true, false, 0},
        ClickCase{"momentary springs back", kStyleMomentary, 0, Button::Left, true, false, 0},
        ClickCase{"right click carries code 1", kStyleToggle, 0, Button::Right, true, true, 1},
        ClickCase{"disabled ignores clicks", kStyleToggle, kControlDisabled, Button::Left, true,
                  false, -1},
        ClickCase{"checked radio only sends", kStyleRadio, kControlPressed, Button::Left, true,
                  true, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(DrawButtonFixture, CrossingTheEdgeShowsWhatAReleaseWouldDo) {
    MakeButtons(kStyleToggle);
    seam::PressButton(firstButton, 5, 5);
    seam::DispatchPending();
    EXPECT_TRUE(Checked(first));
    seam::MoveMouse(firstButton, -20, 5);
    seam::DispatchPending();
    EXPECT_FALSE(Checked(first));
    seam::MoveMouse(firstButton, 6, 6);
    seam::DispatchPending();
    EXPECT_TRUE(Checked(first));
    seam::ReleaseButton(firstButton, 6, 6);
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<int, int>>{{kFirstId, 0}}));
}

TEST_F(DrawButtonFixture, MomentaryShowsPressedFaceWhileHeld) {
    MakeButtons(kStyleMomentary);
    EXPECT_TRUE(ShowsFace(firstButton, kFace));
    seam::PressButton(firstButton, 5, 5);
    seam::DispatchPending();
    EXPECT_TRUE(ShowsFace(firstButton, kFace + kCheckedFaceOffset));
    seam::ReleaseButton(firstButton, 5, 5);
    seam::DispatchPending();
    EXPECT_TRUE(ShowsFace(firstButton, kFace));
}

TEST_F(DrawButtonFixture, DisabledShowsItsOwnFace) {
    MakeButtons(kStyleToggle, kControlDisabled | kControlPressed);
    EXPECT_TRUE(ShowsFace(firstButton, kFace + kDisabledFaceOffset));
}

TEST_F(DrawButtonFixture, RadioReleasesTheRestOfItsGroup) {
    MakeButtons(kStyleRadio, kControlPressed, 0);
    first.style |= kStyleGroup;
    seam::Click(secondButton, 5, 5);
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<int, int>>{{kSecondId, 0}}));
    EXPECT_TRUE(Checked(second));
    EXPECT_FALSE(Checked(first));
}

TEST_F(DrawButtonFixture, HelpModeClickAsksForHelpWithoutChangingTheButton) {
    MakeButtons(kStyleToggle);
    SetHelpModeFlag(true);
    seam::Click(firstButton, 5, 5);
    seam::Click(firstButton, 5, 5, Button::Right);
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<int, int>>{{kFirstId, 0}, {kFirstId, 1}}));
    EXPECT_FALSE(Checked(first));
    EXPECT_FALSE(IsDrawButtonPressed());
}

// A message box that opens during a press takes the mouse away: the press is over, and the
// buttons go on working.
TEST_F(DrawButtonFixture, LosingTheCaptureEndsThePress) {
    MakeButtons(kStyleToggle);
    seam::PressButton(firstButton, 5, 5);
    seam::DispatchPending();
    ASSERT_TRUE(IsDrawButtonPressed());
    ASSERT_TRUE(Checked(first));

    seam::AnswerMessageBox(IDOK);
    MessageBox(parent->window, "Interrupted", "Zentor", MB_OK);
    seam::TakeShownMessageBoxes();
    EXPECT_FALSE(IsDrawButtonPressed());
    EXPECT_FALSE(Checked(first));
    EXPECT_TRUE(ShowsFace(firstButton, kFace));

    seam::ReleaseButton(firstButton, 5, 5);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_FALSE(Checked(first));

    seam::Click(secondButton, 5, 5);
    EXPECT_EQ(TakeCommands(), (std::vector<std::pair<int, int>>{{kSecondId, 0}}));
    EXPECT_TRUE(Checked(second));
}

} // namespace
