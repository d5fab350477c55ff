// Menus and their items, the menu of a window, choosing items, and accelerator tables.

#include "WindowTest.h"

#include "platform/Accelerator.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Program.h"
#include "platform/Resources.h"
#include "platform/SystemInfo.h"
#include "platform/TestSeam.h"

#include <string>

using namespace win;

namespace {

// Checks menus first as plain objects, then attached to a frame, and last together with
// accelerator keys. One menu template and one key table are registered as resources and loaded by
// name, so the command ids defined here link menu items, keys and the WM_COMMAND messages expected
// at the frame. The window fixtures load the menu, build the frame and clear the log before a test
// begins. Choosing an item or typing a key queues messages, and these must be dispatched or run
// through the loop before the log shows their effect.
constexpr UINT kNew = 1998;
constexpr UINT kOpen = 1996;
constexpr UINT kExit = 1990;

// A flat list that describes a tree: MF_POPUP opens a level and MF_END marks the last item of one.
// Exit thus closes File, Help is the last entry of the bar and Contents closes Help, giving 2 bar
// entries and 4 items in File. The keys named after the tabs are label text; the accelerator table
// is separate.
const MenuTemplateItem kStartMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, kNew, "&New\tCtrl+N"},
    {MF_STRING, kOpen, "&Open...\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, kExit, "E&xit\tAlt+F4"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, 1974, "&Contents\t F1"},
};

// Copies the label out of the menu, so the result outlives it. The buffer holds 63 characters and
// the terminator.
std::string Text(HMENU menu, UINT item, UINT flags) {
    char buffer[64];
    GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

TEST(MenuItems, MenuResourceLoadsAsBarAndPopupsEachTimeAnew) {
    AddMenuResource("MenuStart", kStartMenu);
    // Resource names match regardless of case: it was added as MenuStart.
    HMENU menu = LoadMenu(ProgramInstance(), "MENUSTART");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(Text(menu, 1, MF_BYPOSITION), "&Help");
    EXPECT_EQ(Text(file, kOpen, MF_BYCOMMAND), "&Open...\tCtrl+O");
    // A separator has the id 0, so its state flag is what identifies it.
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(Text(GetSubMenu(menu, 1), 0, MF_BYPOSITION), "&Contents\t F1");

    // A second load builds a separate menu, so each of the two has to be destroyed.
    HMENU another = LoadMenu(ProgramInstance(), "menustart");
    EXPECT_NE(another, menu);
    EXPECT_EQ(LoadMenu(ProgramInstance(), "NoSuchMenu"), nullptr);
    DestroyMenu(another);
    DestroyMenu(menu);
}

TEST(MenuItems, ItemsAreFoundByCommandInsidePopupsAndAnswerTheirPreviousState) {
    AddMenuResource("MenuStart", kStartMenu);
    HMENU menu = LoadMenu(ProgramInstance(), "MenuStart");
    HMENU file = GetSubMenu(menu, 0);
    // The answer is the state before the call: graying an enabled item returns MF_ENABLED, and
    // enabling it again returns MF_GRAYED.
    EXPECT_EQ(EnableMenuItem(menu, kOpen, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, kOpen, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(menu, kNew, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    // All bits set means that no item was found, here for an unknown id and below for a position
    // past the two bar entries.
    EXPECT_EQ(EnableMenuItem(menu, 4242, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(CheckMenuItem(menu, 9, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu);

    // The item is found through the bar although it sits in the File popup. It keeps position 3
    // but takes a new id, so looking for the old one fails afterwards.
    EXPECT_TRUE(ModifyMenu(menu, kExit, MF_BYCOMMAND | MF_STRING, 1991, "&Quit"));
    EXPECT_EQ(Text(file, 3, MF_BYPOSITION), "&Quit");
    EXPECT_EQ(GetMenuItemID(file, 3), 1991u);
    EXPECT_FALSE(ModifyMenu(menu, kExit, MF_BYCOMMAND | MF_STRING, 1, "gone"));

    // Destroying a menu takes its popups along; destroying again fails harmlessly.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(DestroyMenu(file));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

// Puts the template menu on a frame without a window menu, so no child entries are added to it.
class MenuOfWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        AddMenuResource("MenuStart", kStartMenu);
        menu = LoadMenu(ProgramInstance(), "MenuStart");
        MakeMdiFrame(nullptr, menu);
        ClearLog();
    }

    HMENU menu = nullptr;
};

TEST_F(MenuOfWindow, ChosenItemPostsItsCommandAfterMenuSelectFromTheMouse) {
    ASSERT_TRUE(seam::ChooseMenuItem(frame, 0, kOpen));
    MSG message;
    // Peeking without removing shows that the command was posted, not sent, and leaves it in the
    // queue for the dispatch below.
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, frame);
    // A high word of 0 marks a command from a menu; one from an accelerator carries 1.
    EXPECT_EQ(message.wParam, MAKEWPARAM(kOpen, 0));
    seam::DispatchPending();
    EXPECT_EQ(LogOf(frame, WM_COMMAND).size(), 1u);
    std::vector<Received> selects = LogOf(frame, WM_MENUSELECT);
    ASSERT_GE(selects.size(), 2u);
    // The last entry reports the closing of the menu, so the one before it is the final hover.
    // With four entries that is index 2.
    const Received& hovered = selects[selects.size() - 2];
    EXPECT_EQ(LOWORD(hovered.wParam), kOpen);
    EXPECT_EQ(HIWORD(hovered.wParam) & (MF_MOUSESELECT | MF_SYSMENU | MF_SEPARATOR),
              MF_MOUSESELECT);
    EXPECT_EQ(hovered.lParam, reinterpret_cast<LPARAM>(GetSubMenu(menu, 0)));
    // Closing the menu ends with flags 0xFFFF and no menu.
    EXPECT_EQ(HIWORD(selects.back().wParam), 0xFFFF);
    EXPECT_EQ(selects.back().lParam, 0);
}

TEST_F(MenuOfWindow, GrayedItemCannotBeChosen) {
    EnableMenuItem(menu, kNew, MF_BYCOMMAND | MF_GRAYED);
    // The log decides the outcome here, so the return value is not checked.
    seam::ChooseMenuItem(frame, 0, kNew);
    seam::DispatchPending();
    EXPECT_TRUE(LogOf(frame, WM_COMMAND).empty());
}

TEST_F(MenuOfWindow, MenuBarTakesItsHeightFromTheClientArea) {
    RECT withMenu;
    GetClientRect(frame, &withMenu);
    HMENU old = GetMenu(frame);
    EXPECT_EQ(old, menu);
    ClearLog();
    SetMenu(frame, nullptr);
    RECT without;
    GetClientRect(frame, &without);
    // Removing the menu gives its height back to the client area, with a single WM_SIZE.
    EXPECT_EQ(without.bottom - withMenu.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(LogOf(frame, WM_SIZE).size(), 1u);
    // A menu taken off its window is no longer destroyed along with it, so the test does this
    // itself.
    DestroyMenu(old);
}

TEST_F(MenuOfWindow, WindowMenuOfTheClientReplacesTheFramesMenu) {
    HMENU other = CreateMenu();
    HMENU windows = CreatePopupMenu();
    AppendMenu(other, MF_POPUP, reinterpret_cast<UINT_PTR>(windows), "&Window");
    HWND child = NewMdiChild("Doc");
    // wParam carries the new menu for the frame and lParam the popup that lists the children. The
    // result is the menu it replaces, which then belongs to the caller.
    HMENU previous = reinterpret_cast<HMENU>(SendMessage(mdiClient, WM_MDISETMENU,
                                                         reinterpret_cast<WPARAM>(other),
                                                         reinterpret_cast<LPARAM>(windows)));
    EXPECT_EQ(previous, menu);
    EXPECT_EQ(GetMenu(frame), other);
    // The child was made before this popup was set, so existing children have to be entered too.
    EXPECT_EQ(Text(windows, firstChildId, MF_BYCOMMAND), "&1 Doc");
    DestroyMenu(previous);
    DestroyWindow(child);
    // The popup had no items of its own, so nothing stays behind after the last child.
    EXPECT_EQ(GetMenuItemCount(windows), 0);
}

// The start-up accelerators: two virtual keys with Alt, four control characters.
const ACCEL kStartKeys[] = {
    {FVIRTKEY | FALT, VK_BACK, 1610},
    {FVIRTKEY | FALT, VK_RETURN, 10528},
    {0, 14, kNew},
    {0, 15, kOpen},
    {0, 19, 1994},
    {0, 7, 1968},
};

// Adds a key table and one focused child to the frame with the menu, so a key can end up as a
// command or as typed text.
class Accelerators : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The count must match the number of entries in the table.
        AddAcceleratorResource("StartKeys", kStartKeys, 6);
        table = LoadAccelerators(ProgramInstance(), "STARTKEYS");
        AddMenuResource("MenuStart", kStartMenu);
        MakeMdiFrame(nullptr, LoadMenu(ProgramInstance(), "MenuStart"));
        child = NewMdiChild("Doc");
        seam::DispatchPending();
        ClearLog();
    }

    // The program's message loop, until the queue is empty.
    void RunLoop() {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            // MDI keys are tried before the program's table. A message that either of them takes
            // must skip translation and dispatch, or the key would also reach the child.
            if (TranslateMDISysAccel(mdiClient, &message) ||
                TranslateAccelerator(frame, table, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }

    HACCEL table = nullptr;
    HWND child = nullptr;
};

TEST_F(Accelerators, KeysArriveAsCommandsAtTheFrame) {
    // Loading a table again returns the same handle, unlike a menu, which is built anew.
    EXPECT_EQ(LoadAccelerators(ProgramInstance(), "startkeys"), table);
    EXPECT_EQ(GetFocus(), child);
    struct Case {
        UINT key;
        unsigned modifiers;
        UINT command;
    } cases[] = {
        {'N', seam::kControl, kNew}, {'O', seam::kControl, kOpen}, {'S', seam::kControl, 1994},
        {'G', seam::kControl, 1968}, {VK_BACK, seam::kAlt, 1610},  {VK_RETURN, seam::kAlt, 10528},
    };
    for (const Case& c : cases) {
        ClearLog();
        seam::TypeKey(c.key, c.modifiers);
        RunLoop();
        std::vector<Received> commands = LogOf(frame, WM_COMMAND);
        ASSERT_EQ(commands.size(), 1u) << c.key;
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(static_cast<WORD>(c.command), 1)) << c.key;
        // A key used as a command must not be typed into the child as well.
        EXPECT_TRUE(LogOf(child, WM_CHAR).empty()) << c.key;
    }
    // Without Ctrl the key is typed into the child.
    ClearLog();
    seam::TypeKey('N');
    RunLoop();
    EXPECT_TRUE(LogOf(frame, WM_COMMAND).empty());
    ASSERT_EQ(LogOf(child, WM_CHAR).size(), 1u);
    // No Shift is held, so the key gives a small letter.
    EXPECT_EQ(LogOf(child, WM_CHAR)[0].wParam, static_cast<WPARAM>('n'));
}

TEST_F(Accelerators, DisabledMenuItemTakesItsKeyWithoutACommand) {
    // The accelerator looks up its command in the frame's menu, so graying the item there is
    // enough to block the key.
    EnableMenuItem(GetMenu(frame), kNew, MF_BYCOMMAND | MF_GRAYED);
    seam::TypeKey('N', seam::kControl);
    RunLoop();
    EXPECT_TRUE(LogOf(frame, WM_COMMAND).empty());
    EXPECT_TRUE(LogOf(child, WM_CHAR).empty());
}

TEST_F(Accelerators, CtrlF4ClosesTheActiveChildThroughTheLoop) {
    // The MDI step of the loop takes this key and closes the child, leaving the frame open.
    seam::TypeKey(VK_F4, seam::kControl);
    RunLoop();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(IsWindow(frame));
}

TEST_F(Accelerators, AltF4ClosesTheFrame) {
    // The key table has no entry for Alt+F4, so the close comes from the window's default handling
    // after dispatch.
    seam::TypeKey(VK_F4, seam::kAlt);
    RunLoop();
    EXPECT_EQ(LogOf(frame, WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(frame));
}

} // namespace
