#include "action/ChannelSettings.h"
#include "app/Palette.h"
#include "app/StatusHelp.h"
#include "base/Memory.h"
#include "base/ViewState.h"
#include "choreography/DirectionPrefs.h"
#include "geometry/Noise.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Menu.h"

#include <cstring>

namespace {

using StartupTest = ProgramFixture;

std::string MenuText(win::HMENU menu, win::UINT command) {
    char text[64] = {};
    win::GetMenuString(menu, command, text, sizeof text, win::MF_BYCOMMAND);
    return text;
}

// Each step leaves a trace that a later one depends on: the projects list resolves the
// render output name, the DIRECTION bits add to the flags GLOBAL sets, and the frame comes
// with the menu, the palette and the font made before it.
TEST_F(StartupTest, RunsTheChainInOrderAndShowsTheFrameMaximized) {
    settings.Write("[MEMORY]\nMaxMemory=8192\n[GLOBAL]\nPerspectiveBirdsEye=ON\n"
                   "[DIRECTION]\nTitleSafe=ON\nTVSafe=OFF\nGrid=off\n[CHANNEL]\nRulers=OFF\n");
    ViewDisplayFlags = 0x80;

    ASSERT_TRUE(Start());

    for (auto name : ProgramClassNames()) {
        EXPECT_TRUE(IsClassRegistered(name())) << name();
    }
    EXPECT_EQ(GetMemoryLimit(), 8192u * 1024u);
    EXPECT_NE(NoiseTable, nullptr);
    EXPECT_STREQ(GetChoreography()->OutputName.CStr(), "C:\\renders\\preview.avi");
    EXPECT_EQ(ViewDisplayFlags, kPerspectiveBirdsEye | kShowTitleSafe);
    EXPECT_EQ(DirectionDisplayFlags & (kDirectionGrid | kDirectionCameraCone),
              kDirectionCameraCone);
    EXPECT_EQ(ChannelFlags & (kChannelRulers | kChannelGrid), kChannelGrid);

    ASSERT_TRUE(win::IsWindow(FrameWindow()));
    char title[64] = {};
    win::GetWindowText(FrameWindow(), title, sizeof title);
    EXPECT_STREQ(title, "Zentor");
    EXPECT_EQ(MenuText(win::GetMenu(FrameWindow()), 1998), "&New\tCtrl+N");
    EXPECT_EQ(win::GetParent(MdiClientWindow()), FrameWindow());
    EXPECT_NE(GetProgramPalette(), nullptr);
    EXPECT_NE(ProgramFont(), nullptr);
    EXPECT_TRUE(win::IsWindow(StatusBarWindow));
    EXPECT_TRUE(win::IsWindow(ButtonBarWindow()));
    EXPECT_TRUE(win::IsZoomed(FrameWindow()));
}

TEST_F(StartupTest, QuitsThroughExitAndWritesOnlyThePlacement) {
    ASSERT_TRUE(Start());
    win::SendMessage(FrameWindow(), win::WM_COMMAND, 1990, 0);
    Pump();

    EXPECT_FALSE(win::IsWindow(FrameWindow()));
    EXPECT_TRUE(quitPosted);
    const std::string written = SettingsText();
    EXPECT_NE(written.find("[STATE]"), std::string::npos);
    EXPECT_NE(written.find("WindowPosition="), std::string::npos);
    EXPECT_EQ(written.find("[RENDER]"), std::string::npos);
}

TEST_F(StartupTest, RestoresAStoredPlacementAndBringsItOntoTheScreen) {
    settings.Write("[STATE]\nWindowPosition=0 1 -1 -1 -1 -1 -5000 -4000 -4400 -3600\n");
    ASSERT_TRUE(Start());

    EXPECT_FALSE(win::IsZoomed(FrameWindow()));
    win::RECT rect{};
    win::GetWindowRect(FrameWindow(), &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 600);
    EXPECT_EQ(rect.bottom - rect.top, 400);
}

// A failed registration stops at once: the classes before it stay, none after it is made,
// and nothing of the rest of the chain runs.
TEST_F(StartupTest, StopsAtAFailedClassRegistration) {
    const auto names = ProgramClassNames();
    for (std::size_t failing = 0; failing < names.size(); ++failing) {
        SCOPED_TRACE(names[failing]());
        ChannelFlags = 0xFFFF;
        win::WNDCLASS taken{};
        taken.lpfnWndProc = win::DefWindowProc;
        taken.hInstance = win::ProgramInstance();
        taken.lpszClassName = names[failing]();
        ASSERT_NE(win::RegisterClass(&taken), 0);

        EXPECT_EQ(WinMain(win::ProgramInstance(), nullptr, nullptr, 0), 0);

        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(IsClassRegistered(names[i]()), i <= failing) << names[i]();
        }
        EXPECT_EQ(FrameWindow(), nullptr);
        EXPECT_EQ(ChannelFlags, 0xFFFF);
        for (auto name : names) {
            win::UnregisterClass(name(), win::ProgramInstance());
        }
    }
}

} // namespace
