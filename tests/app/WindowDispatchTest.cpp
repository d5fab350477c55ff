#include "app/Window.h"

#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace win;

namespace {

int destroyedProbes = 0;

// A window that notes the operations it is given.
class Probe : public Window {
public:
    ~Probe() override { ++destroyedProbes; }

    void OnButtonDown() override {
        calls.push_back("down");
        states.push_back(MouseKeyState);
        positions.push_back({mouseX, mouseY});
        if (destroyOnButton) {
            DestroyWindow(window);
        }
    }
    void OnButtonUp() override {
        calls.push_back("up");
        states.push_back(MouseKeyState);
    }
    void OnMouseMove() override { ++moves; }
    void OnCommand(WinMessage* message) override { commands.push_back(*message); }
    bool CanClose() override { return canClose; }
    void Cleanup() override { calls.push_back("cleanup"); }
    void OnMdiActivate(std::uint16_t activated, Window* activatedObject,
                       Window* deactivatedObject) override {
        calls.push_back(activated ? "activated" : "deactivated");
        activations.push_back({activatedObject, deactivatedObject});
    }

    std::vector<std::string> calls;
    std::vector<std::uint16_t> states;
    std::vector<POINT> positions;
    std::vector<WinMessage> commands;
    std::vector<std::pair<Window*, Window*>> activations;
    int moves = 0;
    bool canClose = true;
    bool destroyOnButton = false;
};

class WindowDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        destroyedProbes = 0;
        MouseKeyState = 0;
        ToolMode = 0;
        className = "WndClassDispatch" + std::to_string(++classesMade);
        WNDCLASS windowClass{};
        windowClass.style = CS_OWNDC | CS_DBLCLKS;
        windowClass.lpfnWndProc = PanelWindowProc;
        windowClass.hInstance = ProgramInstance();
        windowClass.lpszClassName = className.c_str();
        ASSERT_NE(RegisterClass(&windowClass), 0);
    }

    void TearDown() override {
        for (WindowNode* node = WindowListHead(); node != nullptr; node = WindowListHead()) {
            if (node->object != nullptr && IsWindow(node->object->window)) {
                DestroyWindow(node->object->window);
            } else if (node->object != nullptr) {
                UnregisterWindow(node->object);
            } else {
                RemoveWindowNode(node);
            }
        }
        seam::DispatchPending();
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        ReleaseCapture();
        UnregisterClass(className.c_str(), ProgramInstance());
        ToolMode = 0;
    }

    // The program's way: register, make the object, then its window, which binds to it.
    Probe* MakeProbe(std::uint16_t kind = kKindToolsPanel) {
        WindowNode* node = RegisterWindow();
        auto* probe = new Probe;
        node->object = probe;
        HWND window = CreateWindow(className.c_str(), "probe", WS_POPUP | WS_VISIBLE, 40, 40, 200,
                                   150, nullptr, nullptr, ProgramInstance(), nullptr);
        if (window == nullptr) {
            UnregisterWindow(probe);
            return nullptr;
        }
        probe->kind = kind;
        seam::DispatchPending();
        return probe;
    }

    std::string className;
    static inline int classesMade = 0;
};

TEST_F(WindowDispatchTest, FirstMessageBindsTheObjectBeingCreated) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(probe->window, nullptr);
    EXPECT_EQ(FindWindowObject(probe->window), probe);
    // WM_CREATE reached the object: it holds the window's own DC.
    EXPECT_NE(probe->dc, nullptr);

    // A window of the class with no object waiting gets the default processing alone and
    // takes no other window's object.
    HWND stray = CreateWindow(className.c_str(), "stray", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              ProgramInstance(), nullptr);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(FindWindowObject(stray), nullptr);
    EXPECT_EQ(FindWindowObject(probe->window), probe);
    DestroyWindow(stray);
}

TEST_F(WindowDispatchTest, UnboundObjectIsNeverFoundForANullHandle) {
    WindowNode* node = RegisterWindow();
    node->object = new Probe;
    EXPECT_EQ(FindWindowObject(nullptr), nullptr);
    EXPECT_EQ(FindUnboundWindowObject(), node->object);
}

struct ButtonCase {
    const char* name;
    seam::Button button;
    unsigned modifiers;
    std::uint16_t stateAtDown;
    std::uint16_t stateAtUp;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class MouseStateTest : public WindowDispatchTest,
                       public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseStateTest, ButtonMessagesRebuildTheStateWord) {
    const ButtonCase& c = GetParam();
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    seam::PressButton(probe->window, 17, 23, c.button, c.modifiers);
    seam::DispatchPending();
    seam::ReleaseButton(probe->window, 17, 23, c.button, c.modifiers);
    seam::DispatchPending();

    ASSERT_EQ(probe->calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(probe->states[0], c.stateAtDown);
    EXPECT_EQ(probe->states[1], c.stateAtUp);
    EXPECT_EQ(probe->positions[0].x, 17);
    EXPECT_EQ(probe->positions[0].y, 23);
    // The released button's bit goes after the operation; the modifiers stay.
    EXPECT_EQ(MouseKeyState, c.stateAtUp & ~(kMouseLeft | kMouseRight));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseStateTest,
    ::testing::Values(ButtonCase{"Left", seam::Button::Left, 0, 32, 32},
                      ButtonCase{"LeftShift", seam::Button::Left, seam::kShift, 36, 36},
                      ButtonCase{"LeftCtrl", seam::Button::Left, seam::kControl, 34, 34},
                      ButtonCase{"Right", seam::Button::Right, 0, 1, 1},
                      ButtonCase{"RightShiftCtrl", seam::Button::Right,
                                 seam::kShift | seam::kControl, 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowDispatchTest, OtherButtonHeldAndDoubleClickAddTheirBits) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    seam::PressButton(probe->window, 5, 6, seam::Button::Right);
    seam::DispatchPending();
    seam::PressButton(probe->window, 5, 6, seam::Button::Left);
    seam::DispatchPending();
    ASSERT_EQ(probe->states.size(), 2u);
    EXPECT_EQ(probe->states[1], 33);
    seam::ReleaseButton(probe->window, 5, 6, seam::Button::Left);
    seam::ReleaseButton(probe->window, 5, 6, seam::Button::Right);
    seam::DispatchPending();

    probe->states.clear();
    seam::DoubleClick(probe->window, 8, 9, seam::Button::Left, seam::kShift);
    seam::DispatchPending();
    EXPECT_NE(std::find(probe->states.begin(), probe->states.end(), 44), probe->states.end());
}

TEST_F(WindowDispatchTest, HelpModeKeepsTheStateButCallsNoOperation) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    seam::MoveMouse(probe->window, 1, 2);
    seam::DispatchPending();
    EXPECT_GT(probe->moves, 0);
    probe->moves = 0;
    ToolMode = kToolModeHelp;
    seam::MoveMouse(probe->window, 30, 31);
    seam::PressButton(probe->window, 33, 34, seam::Button::Left, seam::kShift);
    seam::DispatchPending();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(probe->moves, 0);
    EXPECT_EQ(MouseKeyState, 36);
    EXPECT_EQ(probe->mouseX, 33);
    EXPECT_EQ(probe->mouseY, 34);
}

TEST_F(WindowDispatchTest, ResultDecidesWhetherDefaultProcessingRuns) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    HWND window = probe->window;

    // An unhandled message falls through to the default procedure.
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("renamed"));
    char text[32] = {};
    GetWindowText(window, text, sizeof text);
    EXPECT_STREQ(text, "renamed");

    // WM_CLOSE is the object's alone: refusing keeps the window.
    probe->canClose = false;
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(destroyedProbes, 0);

    probe->canClose = true;
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(destroyedProbes, 1);
    EXPECT_EQ(FindWindowObject(window), nullptr);
}

TEST_F(WindowDispatchTest, HScrollArrivesAsACommandFromTheScrollBar) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    HWND bar =
        CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 16, probe->window,
                     reinterpret_cast<HMENU>(std::uintptr_t{4321}), ProgramInstance(), nullptr);
    ASSERT_NE(bar, nullptr);
    const WORD code = 5;
    const WORD position = 77;
    SendMessage(probe->window, WM_HSCROLL, MAKEWPARAM(code, position),
                reinterpret_cast<LPARAM>(bar));
    ASSERT_EQ(probe->commands.size(), 1u);
    const WinMessage& command = probe->commands[0];
    EXPECT_EQ(command.window, probe->window);
    EXPECT_EQ(command.message, WM_COMMAND);
    EXPECT_EQ(command.wParam, 4321u);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(command.lParam)), position);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(command.lParam)), code);
}

TEST_F(WindowDispatchTest, SizeMessagesRewriteTheSizeFlags) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    SendMessage(probe->window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(10, 10));
    EXPECT_EQ(probe->sizeFlags, kSizeMaximized);
    SendMessage(probe->window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(probe->sizeFlags, kSizeMinimized);
    SendMessage(probe->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    EXPECT_EQ(probe->sizeFlags, 0);
}

HWND frameClient = nullptr;

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(window, frameClient, message, wParam, lParam);
}

// Document windows are MDI children whose class has the child procedure.
class DocumentDispatchTest : public WindowDispatchTest {
protected:
    void SetUp() override {
        WindowDispatchTest::SetUp();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = FrameProc;
        windowClass.hInstance = ProgramInstance();
        windowClass.lpszClassName = "DispatchFrame";
        RegisterClass(&windowClass);
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = ChildWindowProc;
        windowClass.lpszClassName = "DispatchDocument";
        RegisterClass(&windowClass);
        frame = CreateWindow("DispatchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20,
                             20, 700, 500, nullptr, nullptr, ProgramInstance(), nullptr);
        ASSERT_NE(frame, nullptr);
        CLIENTCREATESTRUCT create{nullptr, 9990};
        frameClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                                   0, 700, 450, frame, reinterpret_cast<HMENU>(std::uintptr_t{1}),
                                   ProgramInstance(), &create);
        ShowWindow(frame, SW_SHOW);
        seam::DispatchPending();
    }

    void TearDown() override {
        DestroyWindow(frame);
        WindowDispatchTest::TearDown();
        frameClient = nullptr;
        UnregisterClass("DispatchDocument", ProgramInstance());
        UnregisterClass("DispatchFrame", ProgramInstance());
    }

    Probe* MakeDocument(const char* title) {
        WindowNode* node = RegisterWindow();
        auto* probe = new Probe;
        node->object = probe;
        // The kind is there before the window, which needs it from its first message on.
        probe->kind = kKindChannel;
        MDICREATESTRUCT create{
            "DispatchDocument", title, ProgramInstance(), 10, 10, 200, 150, 0, 0};
        if (SendMessage(frameClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
            UnregisterWindow(probe);
            return nullptr;
        }
        seam::DispatchPending();
        return probe;
    }

    HWND frame = nullptr;
};

TEST_F(DocumentDispatchTest, RightButtonActivatesAnInactiveDocumentFirst) {
    Probe* first = MakeDocument("first");
    ASSERT_NE(first, nullptr);
    Probe* second = MakeDocument("second");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(reinterpret_cast<HWND>(SendMessage(frameClient, WM_MDIGETACTIVE, 0, 0)),
              second->window);
    first->calls.clear();
    first->activations.clear();
    second->activations.clear();

    SendMessage(first->window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(frameClient, WM_MDIGETACTIVE, 0, 0)),
              first->window);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"activated", "down"}));
    ASSERT_EQ(first->activations.size(), 1u);
    EXPECT_EQ(first->activations[0].first, first);
    EXPECT_EQ(first->activations[0].second, second);
    ASSERT_EQ(second->activations.size(), 1u);
    EXPECT_EQ(second->activations[0].first, first);

    // The active document's own right click activates nothing.
    first->calls.clear();
    SendMessage(first->window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(first->calls, (std::vector<std::string>{"down"}));
}

TEST_F(WindowDispatchTest, WindowClosingItselfInsideItsOperationLeavesTheLoopSound) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    Probe* other = MakeProbe();
    ASSERT_NE(other, nullptr);
    HWND window = probe->window;
    probe->destroyOnButton = true;
    seam::Click(window, 10, 10);
    seam::DispatchPending();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(destroyedProbes, 1);
    EXPECT_EQ(FindWindowObject(window), nullptr);
    // The loop goes on serving the other window.
    seam::Click(other->window, 12, 13);
    seam::DispatchPending();
    EXPECT_EQ(other->calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(WindowDispatchTest, OwnCursorShowsOverTheClientAreaOnly) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    const auto window = reinterpret_cast<WPARAM>(probe->window);
    // Without a cursor of its own the class cursor applies.
    EXPECT_EQ(SendMessage(probe->window, WM_SETCURSOR, window, MAKELPARAM(HTCLIENT, 0)),
              DefWindowProc(probe->window, WM_SETCURSOR, window, MAKELPARAM(HTCLIENT, 0)));

    probe->SetCursorByName("Glue");
    ASSERT_NE(probe->ownCursor, nullptr);
    SetCursor(nullptr);
    EXPECT_EQ(SendMessage(probe->window, WM_SETCURSOR, window, MAKELPARAM(HTCLIENT, 0)), 0);
    EXPECT_EQ(GetCursor(), probe->ownCursor);

    probe->SetCursorByName("WakeUp");
    EXPECT_EQ(probe->ownCursor, nullptr);
}

TEST_F(WindowDispatchTest, ControlTableMakesAnchoredControls) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    ControlSpec combo{nullptr, "COMBOBOX", 103, 0,  kControlTallComboItems, 10, 40,
                      80,      100,        "",  0x3};
    ControlSpec edit{&combo, "EDIT", 102,   0, kControlFromRight | kControlFromBottom, 70, 30,
                     60,     20,     "abc", 0};
    ControlSpec label{&edit, "STATIC", 65535, 0, 0, 5, 6, 50, 16, "Name", 0};
    probe->controlTable = &label;
    probe->CreateControls();
    seam::DispatchPending();

    RECT client{};
    GetClientRect(probe->window, &client);
    struct Placed {
        std::uint16_t id;
        int x, y;
    };
    for (const Placed& placed :
         {Placed{102, client.right - 70, client.bottom - 30}, Placed{103, 10, 40}}) {
        HWND control = GetDlgItem(probe->window, placed.id);
        ASSERT_NE(control, nullptr) << placed.id;
        RECT rect{};
        GetWindowRect(control, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(probe->window, &corner);
        EXPECT_EQ(corner.x, placed.x) << placed.id;
        EXPECT_EQ(corner.y, placed.y) << placed.id;
    }
    EXPECT_EQ(edit.style & ES_AUTOHSCROLL, ES_AUTOHSCROLL);
    EXPECT_EQ(seam::ShownText(GetDlgItem(probe->window, 102)), "abc");
    EXPECT_EQ(
        SendMessage(GetDlgItem(probe->window, 103), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0),
        30);
}

TEST_F(WindowDispatchTest, UnregisterDeletesThroughTheVirtualDestructor) {
    WindowNode* node = RegisterWindow();
    ASSERT_NE(node, nullptr);
    Window* object = new Probe;
    node->object = object;
    UnregisterWindow(object);
    EXPECT_EQ(destroyedProbes, 1);
    EXPECT_FALSE(IsWindowNodeRegistered(node));
    // Again, and for a handle nobody has: nothing happens.
    UnregisterWindow(object);
    UnregisterWindowByHandle(reinterpret_cast<HWND>(std::uintptr_t{0x1234}));
    EXPECT_EQ(destroyedProbes, 1);
}

TEST_F(WindowDispatchTest, ForEachWindowSurvivesAFunctionClosingTheNextWindow) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 3; ++i) {
        probes.push_back(MakeProbe(kKindChannel));
        ASSERT_NE(probes.back(), nullptr);
    }
    MakeProbe(kKindToolsPanel);
    struct Walk {
        std::vector<Probe*>* probes;
        int visited = 0;
    } walk{&probes};
    ForEachWindow(kKindChannel, nullptr, &walk, [](Window* object, void* argument) {
        auto* w = static_cast<Walk*>(argument);
        ++w->visited;
        if (object == (*w->probes)[0]) {
            DestroyWindow((*w->probes)[1]->window);
        }
        return 1;
    });
    EXPECT_EQ(walk.visited, 2);
    EXPECT_EQ(destroyedProbes, 1);

    // Excluded objects and a 0 answer both cut the visits short.
    walk.visited = 0;
    ForEachWindow(0, probes[0], &walk, [](Window*, void* argument) {
        ++static_cast<Walk*>(argument)->visited;
        return 0;
    });
    EXPECT_EQ(walk.visited, 1);
    EXPECT_FALSE(probes[2]->IsOnlyOfKind());
}

} // namespace
