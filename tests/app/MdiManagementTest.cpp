#include "app/DocumentView.h"
#include "app/StatusHelp.h"
#include "choreography/ui/DirectionWindow.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Mdi.h"
#include "platform/Menu.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> calls;

// A document window that notes what activation asks of its panels and when it is closed.
class ProbeDocument : public DocumentView {
public:
    void ShowPanels() override { calls.push_back(name + " show"); }
    void HidePanels() override { calls.push_back(name + " hide"); }
    void RefreshPanels() override { calls.push_back(name + " refresh"); }
    void OnClose() override {
        calls.push_back(name + " close");
        DocumentView::OnClose();
    }

    std::string name;
};

class MdiManagementTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        calls.clear();
        ASSERT_TRUE(Start());
        startMenu = win::GetMenu(FrameWindow());
    }

    ProbeDocument* Open(const char* name, std::uint16_t kind) {
        WindowNode* node = RegisterWindow();
        auto* probe = new ProbeDocument;
        node->object = probe;
        probe->name = name;
        probe->kind = kind;
        std::snprintf(probe->menuName, sizeof probe->menuName, "MenuDirect");
        probe->windowMenuIndex = 2;
        if (CreateMdiChild(DirectClassName(), name, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                           win::CW_USEDEFAULT, win::CW_USEDEFAULT, 0) == nullptr) {
            UnregisterWindow(probe);
            return nullptr;
        }
        Pump();
        return probe;
    }

    void Activate(Window* window) {
        win::SendMessage(MdiClientWindow(), win::WM_MDIACTIVATE,
                         reinterpret_cast<win::WPARAM>(window->window), 0);
        Pump();
    }

    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    win::HMENU startMenu = nullptr;
};

TEST_F(MdiManagementTest, ActivationSwitchesMenusAndPanelsByKind) {
    ProbeDocument* a = Open("A", kKindCharacter);
    ASSERT_NE(a, nullptr);
    const win::HMENU characterMenu = win::GetMenu(FrameWindow());
    EXPECT_NE(characterMenu, startMenu);
    EXPECT_EQ(CurrentFrameMenu, win::GetSubMenu(characterMenu, 2));
    EXPECT_FALSE(DefaultButtonBarShown);
    EXPECT_EQ(ActiveWindowObject(), a);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"A show"});

    // The same kind keeps the menu and only refreshes the panels.
    ProbeDocument* b = Open("B", kKindCharacter);
    EXPECT_EQ(win::GetMenu(FrameWindow()), characterMenu);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"B refresh"});

    // Another kind: a menu of its own, the old kind's panels go, the new kind's come; the
    // zoom mode survives.
    ToolMode = 26;
    ProbeDocument* c = Open("C", kKindSculpt);
    EXPECT_NE(win::GetMenu(FrameWindow()), characterMenu);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"B hide", "C show"}));
    EXPECT_EQ(ToolMode, 26);

    ToolMode = 3;
    Activate(a);
    EXPECT_EQ(ToolMode, 11);
    EXPECT_EQ(ActiveWindowObject(), a);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"C hide", "A show"}));

    // Closing goes kind by kind; the last window brings the start menu and bar back.
    CloseAllDocumentWindows();
    Pump();
    const std::vector<std::string> closing = TakeCalls();
    const auto at = [&](const std::string& call) {
        return std::find(closing.begin(), closing.end(), call) - closing.begin();
    };
    EXPECT_LT(at("C close"), at("A close"));
    EXPECT_LT(at("C close"), at("B close"));
    EXPECT_EQ(GetMdiChildCount(), 0);
    EXPECT_EQ(ActiveWindowObject(), nullptr);
    EXPECT_TRUE(DefaultButtonBarShown);
    EXPECT_TRUE(win::IsWindow(ButtonBarWindow()));
    char text[32] = {};
    win::GetMenuString(win::GetMenu(FrameWindow()), 1998, text, sizeof text, win::MF_BYCOMMAND);
    EXPECT_STREQ(text, "&New\tCtrl+N");
    EXPECT_EQ(win::GetMenuItemID(CurrentFrameMenu, 0), 1998u);
    (void)b;
    (void)c;
}

// The help of the character window's rotate tool does not stay in the status bar once the
// Sculpt window opens in the edit mode; a second window of the same kind keeps it.
TEST_F(MdiManagementTest, ActivatingAnotherKindBlanksTheStatusHelp) {
    ASSERT_TRUE(win::IsWindow(StatusBarWindow));
    const auto shown = [] {
        char text[128] = {};
        win::GetDlgItemText(StatusBarWindow, kStatusHelpText, text, sizeof text);
        return std::string(text);
    };
    ProbeDocument* a = Open("A", kKindCharacter);
    ASSERT_NE(a, nullptr);
    const String rotate("L-Click and drag to Rotate the selected Segment.");
    SetStatusHelpItems(String(" "), rotate);
    LastHelpSource = a->window;
    Open("B", kKindCharacter);
    EXPECT_EQ(shown(), rotate.CStr());
    Open("C", kKindSculpt);
    EXPECT_EQ(shown(), " ");
    EXPECT_EQ(LastHelpSource, StatusBarWindow);
}

TEST_F(MdiManagementTest, RestoringWindowsChangesMenusButNotPanels) {
    RestoringWindows = 1;
    ProbeDocument* a = Open("A", kKindCharacter);
    Open("B", kKindSculpt);
    RestoringWindows = 0;
    EXPECT_NE(win::GetMenu(FrameWindow()), startMenu);
    EXPECT_TRUE(TakeCalls().empty());
    (void)a;
}

// A child the client could not make is not counted, and neither is a window that is none of
// its children: the last real child still brings the start menu back.
TEST_F(MdiManagementTest, CountsOnlyChildrenReallyMade) {
    EXPECT_EQ(CreateMdiChild("NoSuchClass", "none", 0, 0, 100, 100, 0), nullptr);
    EXPECT_EQ(GetMdiChildCount(), 0);
    ProbeDocument* a = Open("A", kKindCharacter);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetMdiChildCount(), 1);
    DestroyMdiChild(StatusBarWindow);
    EXPECT_EQ(GetMdiChildCount(), 1);

    a->OnClose();
    Pump();
    EXPECT_EQ(GetMdiChildCount(), 0);
    EXPECT_TRUE(DefaultButtonBarShown);
}

TEST_F(MdiManagementTest, NewWindowsFollowAMaximizedActiveWindow) {
    ProbeDocument* a = Open("A", kKindCharacter);
    EXPECT_EQ(NewMdiChildShowMode(), 0);
    win::ShowWindow(a->window, win::SW_SHOWMAXIMIZED);
    Pump();
    EXPECT_EQ(NewMdiChildShowMode(), 3);
}

} // namespace
