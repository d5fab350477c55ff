/*
 * Sends messages to real windows and checks which operation of the window object runs, what state
 * it sees and which result goes back. Subclasses of Window note their calls, either in their own
 * members or through Record in the list of the running fixture. Some tests go through SendMessage
 * or the message loop, while the table tests mostly call DispatchWindowMessage directly to read
 * its result. Others cover binding objects to handles, placing controls, walking and unregistering
 * windows, cursors, F1 and the OpenGL context. The mouse state word, the tool mode and the window
 * list are globals, so the order of steps within a test matters.
 */
#include "app/Window.h"

#include "app/CustomCursor.h"
#include "app/WindowHelp.h"
#include "app/WindowOpenGL.h"
#include "base/Memory.h"
#include "base/UserInteraction.h"
#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace win;

namespace {

// Kept outside the class because it is read after the probes themselves are gone.
int destroyedProbes = 0;

// A window that notes the operations it is given.
class Probe : public Window {
public:
    ~Probe() override { ++destroyedProbes; }

    // Double clicks arrive here too, so one double click can add more than one entry. The state
    // and position are noted first, before the window may be destroyed.
    void OnButtonDown() override {
        calls.push_back("down");
        states.push_back(MouseKeyState);
        positions.push_back({mouseX, mouseY});
        if (destroyOnButton) {
            // Destroying the window deletes this object while its own method is still running, so
            // no member may be touched after this call.
            DestroyWindow(window);
        }
    }
    void OnButtonUp() override {
        calls.push_back("up");
        states.push_back(MouseKeyState);
    }
    void OnMouseMove() override { ++moves; }
    // Copies the message, since the tests read it after the call that passed the pointer has
    // returned.
    void OnCommand(WinMessage* message) override { commands.push_back(*message); }
    bool CanClose() override { return canClose; }
    void Cleanup() override { calls.push_back("cleanup"); }
    // Each entry of activations holds the activated object first and the deactivated one second;
    // the second is null when no window lost the activation.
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

class WindowDispatchTest : public WindowFixture {
protected:
    // The counter outlives a test, so it starts over here.
    void SetUp() override {
        destroyedProbes = 0;
        WindowFixture::SetUp();
    }

    // A tools panel is the default because that kind gets no OpenGL context, unlike a direction
    // window.
    Probe* MakeProbe(std::uint16_t kind = kKindToolsPanel) { return MakeWindowObject<Probe>(kind); }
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

// An object still waiting for its window has a null handle itself, so a plain comparison of
// handles would match it when asked for null.
TEST_F(WindowDispatchTest, UnboundObjectIsNeverFoundForANullHandle) {
    WindowNode* node = RegisterWindow();
    node->object = new Probe;
    EXPECT_EQ(FindWindowObject(nullptr), nullptr);
    EXPECT_EQ(FindUnboundWindowObject(), node->object);
}

// One button with its modifiers and the state word expected inside each operation. The word at the
// release still holds the button's own bit, which is dropped once the operation has returned.
struct ButtonCase {
    const char* name;
    seam::Button button;
    unsigned modifiers;
    std::uint16_t stateAtDown;
    std::uint16_t stateAtUp;
};

// GoogleTest finds this function by the argument's type and prints the case name instead of the
// raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class MouseStateTest : public WindowDispatchTest,
                       public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseStateTest, ButtonMessagesRebuildTheStateWord) {
    const ButtonCase& c = GetParam();
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    // Press and release are dispatched one after the other, so each operation notes the word that
    // belongs to its own message.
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

// The expected words are sums of bits: 32 for the left button, 1 for the right, 4 for Shift and 2
// for Ctrl. The right button with Shift and Ctrl gives 1 + 4 + 2 = 7. After the release in the
// LeftShift case, 36 loses its 32 and 4 remains.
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
    // The right button stays down while the left one is pressed, so the second word is 32 + 1 =
    // 33.
    seam::PressButton(probe->window, 5, 6, seam::Button::Right);
    seam::DispatchPending();
    seam::PressButton(probe->window, 5, 6, seam::Button::Left);
    seam::DispatchPending();
    ASSERT_EQ(probe->states.size(), 2u);
    EXPECT_EQ(probe->states[1], 33);
    seam::ReleaseButton(probe->window, 5, 6, seam::Button::Left);
    seam::ReleaseButton(probe->window, 5, 6, seam::Button::Right);
    seam::DispatchPending();

    // The entries of the two presses above would otherwise mix with those of the double click.
    probe->states.clear();
    seam::DoubleClick(probe->window, 8, 9, seam::Button::Left, seam::kShift);
    seam::DispatchPending();
    // A left double click with Shift gives 32 + 8 + 4 = 44. The value is searched for rather than
    // indexed, because an ordinary press may be noted before it.
    EXPECT_NE(std::find(probe->states.begin(), probe->states.end(), 44), probe->states.end());
}

TEST_F(WindowDispatchTest, HelpModeKeepsTheStateButCallsNoOperation) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    seam::MoveMouse(probe->window, 1, 2);
    seam::DispatchPending();
    // Shows that moves do reach the probe outside help mode, so that the 0 further down means
    // something.
    EXPECT_GT(probe->moves, 0);
    probe->moves = 0;
    ToolMode = kToolModeHelp;
    seam::MoveMouse(probe->window, 30, 31);
    seam::PressButton(probe->window, 33, 34, seam::Button::Left, seam::kShift);
    seam::DispatchPending();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(probe->moves, 0);
    // The press still builds its word, 32 + 4, although no operation is called.
    EXPECT_EQ(MouseKeyState, 36);
    // The position is that of the press, the later of the two messages, and not the 30, 31 of the
    // move.
    EXPECT_EQ(probe->mouseX, 33);
    EXPECT_EQ(probe->mouseY, 34);
}

TEST_F(WindowDispatchTest, ResultDecidesWhetherDefaultProcessingRuns) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    // Kept aside because the probe is deleted together with its window further down, and the last
    // checks need the handle.
    HWND window = probe->window;

    // An unhandled message falls through to the default procedure.
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("renamed"));
    char text[32] = {};
    GetWindowText(window, text, sizeof text);
    EXPECT_STREQ(text, "renamed");

    // WM_CLOSE is the object's alone: refusing keeps the window.
    probe->canClose = false;
    // The default procedure answers WM_CLOSE by destroying the window, so a window that survives
    // shows that it did not run.
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(destroyedProbes, 0);

    probe->canClose = true;
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // Closing the window also deletes its object, exactly once.
    EXPECT_EQ(destroyedProbes, 1);
    EXPECT_EQ(FindWindowObject(window), nullptr);
}

// A scroll message is turned into a WM_COMMAND that carries the scroll bar's control id, so
// OnCommand can handle it like other controls.
TEST_F(WindowDispatchTest, HScrollArrivesAsACommandFromTheScrollBar) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    HWND bar =
        CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 16, probe->window,
                     reinterpret_cast<HMENU>(std::uintptr_t{4321}), ProgramInstance(), nullptr);
    ASSERT_NE(bar, nullptr);
    const WORD code = 5;
    const WORD position = 77;
    // WM_HSCROLL has the code in the low word and the position in the high word.
    SendMessage(probe->window, WM_HSCROLL, MAKEWPARAM(code, position),
                reinterpret_cast<LPARAM>(bar));
    ASSERT_EQ(probe->commands.size(), 1u);
    const WinMessage& command = probe->commands[0];
    EXPECT_EQ(command.window, probe->window);
    EXPECT_EQ(command.message, WM_COMMAND);
    EXPECT_EQ(command.wParam, 4321u);
    // The two words have changed places on the way: the position is now low and the code high, so
    // lParam is 5 * 65536 + 77 = 327757.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(command.lParam)), position);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(command.lParam)), code);
}

TEST_F(WindowDispatchTest, SizeMessagesRewriteTheSizeFlags) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    SendMessage(probe->window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(10, 10));
    EXPECT_EQ(probe->sizeFlags, kSizeMaximized);
    // Compared for equality and not by a single bit, since the maximized flag from the step before
    // has to be gone.
    SendMessage(probe->window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(probe->sizeFlags, kSizeMinimized);
    SendMessage(probe->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    EXPECT_EQ(probe->sizeFlags, 0);
}

HWND frameClient = nullptr;

// A global handle is needed here because Windows calls this function without any pointer to the
// fixture. Until the MDI client exists it passes null, which covers the messages sent while the
// frame itself is being created.
LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(window, frameClient, message, wParam, lParam);
}

// Document windows are MDI children whose class has the child procedure.
class DocumentDispatchTest : public WindowDispatchTest {
protected:
    // Builds the frame first and the MDI client inside it, because documents can be created only
    // through a client.
    void SetUp() override {
        WindowDispatchTest::SetUp();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = FrameProc;
        windowClass.hInstance = ProgramInstance();
        windowClass.lpszClassName = "DispatchFrame";
        RegisterClass(&windowClass);
        // The same structure is registered a second time with the style, procedure and name
        // changed. CS_OWNDC gives each document a device context of its own for as long as it
        // lives.
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = ChildWindowProc;
        windowClass.lpszClassName = "DispatchDocument";
        RegisterClass(&windowClass);
        frame = CreateWindow("DispatchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20,
                             20, 700, 500, nullptr, nullptr, ProgramInstance(), nullptr);
        ASSERT_NE(frame, nullptr);
        // There is no window menu to list the documents in, and the client numbers its children
        // from 9990 on.
        CLIENTCREATESTRUCT create{nullptr, 9990};
        frameClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                                   0, 700, 450, frame, reinterpret_cast<HMENU>(std::uintptr_t{1}),
                                   ProgramInstance(), &create);
        ShowWindow(frame, SW_SHOW);
        seam::DispatchPending();
    }

    // The order matters. Destroying the frame takes the client and the documents with it, and
    // FrameProc still needs frameClient while that happens. A window class can be unregistered
    // only after its last window is gone, so the two classes come at the end.
    void TearDown() override {
        DestroyWindow(frame);
        WindowDispatchTest::TearDown();
        frameClient = nullptr;
        UnregisterClass("DispatchDocument", ProgramInstance());
        UnregisterClass("DispatchFrame", ProgramInstance());
    }

    // Registers the object first, because the child procedure looks for an object waiting for its
    // window when the first message arrives. WM_MDICREATE itself is not given the object.
    Probe* MakeDocument(const char* title) {
        WindowNode* node = RegisterWindow();
        auto* probe = new Probe;
        node->object = probe;
        // The kind is there before the window, which needs it from its first message on.
        probe->kind = kKindChannel;
        MDICREATESTRUCT create{
            "DispatchDocument", title, ProgramInstance(), 10, 10, 200, 150, 0, 0};
        // The client answers with the new window's handle, or 0 when the creation failed.
        if (SendMessage(frameClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
            // Takes the object out of the list and deletes it, so the pointer must not be
            // returned.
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
    // A newly created MDI child becomes the active one, so the first document is inactive at this
    // point.
    ASSERT_EQ(reinterpret_cast<HWND>(SendMessage(frameClient, WM_MDIGETACTIVE, 0, 0)),
              second->window);
    // Creating the two documents has already caused activations, which must not count below.
    first->calls.clear();
    first->activations.clear();
    second->activations.clear();

    SendMessage(first->window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(frameClient, WM_MDIGETACTIVE, 0, 0)),
              first->window);
    // The order is what matters: the document is active before its button operation runs, so the
    // operation can rely on it.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"activated", "down"}));
    ASSERT_EQ(first->activations.size(), 1u);
    EXPECT_EQ(first->activations[0].first, first);
    EXPECT_EQ(first->activations[0].second, second);
    // The document losing the activation is told as well, with the same activated object.
    ASSERT_EQ(second->activations.size(), 1u);
    EXPECT_EQ(second->activations[0].first, first);

    // The active document's own right click activates nothing.
    first->calls.clear();
    SendMessage(first->window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(first->calls, (std::vector<std::string>{"down"}));
}

// Covers a window that is destroyed, and its object deleted, while the dispatcher is still in the
// middle of calling one of its operations.
TEST_F(WindowDispatchTest, WindowClosingItselfInsideItsOperationLeavesTheLoopSound) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    Probe* other = MakeProbe();
    ASSERT_NE(other, nullptr);
    HWND window = probe->window;
    probe->destroyOnButton = true;
    // The press destroys the window, so whatever remains of the click no longer has a window to go
    // to.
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
    // With no cursor showing beforehand, the check below can pass only if the message set one.
    SetCursor(nullptr);
    // The result 0 ends the processing here, otherwise the default would put the class cursor
    // back.
    EXPECT_EQ(SendMessage(probe->window, WM_SETCURSOR, window, MAKELPARAM(HTCLIENT, 0)), 0);
    EXPECT_EQ(GetCursor(), probe->ownCursor);

    // A name that yields no cursor also takes away the one set before.
    probe->SetCursorByName("WakeUp");
    EXPECT_EQ(probe->ownCursor, nullptr);
}

TEST_F(WindowDispatchTest, ControlTableMakesAnchoredControls) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    // The specs are chained through their first member and controlTable gets the head, so the
    // chain runs from the label to the edit to the combo box.
    ControlSpec combo{nullptr, "COMBOBOX", 103, 0,  kControlTallComboItems, 10, 40,
                      80,      100,        "",  0x3};
    // With both anchor flags, 70 and 30 are distances from the right and bottom edges of the
    // client area to the control's upper left corner. In a client area 200 wide the edit would
    // stand at x 130.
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
        // This gives screen coordinates, while the specs are relative to the client area, so the
        // corner is converted before it is compared.
        GetWindowRect(control, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(probe->window, &corner);
        EXPECT_EQ(corner.x, placed.x) << placed.id;
        EXPECT_EQ(corner.y, placed.y) << placed.id;
    }
    // The spec was declared with style 0, so CreateControls writes the added style back into the
    // table entry itself.
    EXPECT_EQ(edit.style & ES_AUTOHSCROLL, ES_AUTOHSCROLL);
    EXPECT_EQ(seam::ShownText(GetDlgItem(probe->window, 102)), "abc");
    // An index of -1 asks for the height of the selection field rather than that of a list item.
    EXPECT_EQ(
        SendMessage(GetDlgItem(probe->window, 103), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0),
        30);
}

TEST_F(WindowDispatchTest, UnregisterDeletesThroughTheVirtualDestructor) {
    WindowNode* node = RegisterWindow();
    ASSERT_NE(node, nullptr);
    // Held through the base class, so the probe's counter rises only if the deletion goes through
    // the virtual destructor.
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

// The walk must not depend on a next entry it looked up before calling the function, because the
// function may remove that entry.
TEST_F(WindowDispatchTest, ForEachWindowSurvivesAFunctionClosingTheNextWindow) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 3; ++i) {
        probes.push_back(MakeProbe(kKindChannel));
        ASSERT_NE(probes.back(), nullptr);
    }
    // A window of another kind, which the first walk has to pass over.
    MakeProbe(kKindToolsPanel);
    // The callback is a plain function and can capture nothing, so its state travels through the
    // void pointer.
    struct Walk {
        std::vector<Probe*>* probes;
        int visited = 0;
    } walk{&probes};
    // The first probe's visit closes the second, which leaves the third: two visits in all. This
    // relies on the first probe being reached before the second; in the reverse order all three
    // would be visited.
    ForEachWindow(kKindChannel, nullptr, &walk, [](Window* object, void* argument) {
        auto* w = static_cast<Walk*>(argument);
        ++w->visited;
        if (object == (*w->probes)[0]) {
            DestroyWindow((*w->probes)[1]->window);
        }
        // Any further visit depends on this answer, as 1 lets the walk go on and 0 ends it.
        return 1;
    });
    EXPECT_EQ(walk.visited, 2);
    EXPECT_EQ(destroyedProbes, 1);

    // Excluded objects and a 0 answer both cut the visits short.
    walk.visited = 0;
    // No window here has kind 0, yet one is visited, so 0 does not select by kind. The answer 0
    // then stops the walk although more windows remain.
    ForEachWindow(0, probes[0], &walk, [](Window*, void* argument) {
        ++static_cast<Walk*>(argument)->visited;
        return 0;
    });
    EXPECT_EQ(walk.visited, 1);
    // The first probe is still there with the same kind.
    EXPECT_FALSE(probes[2]->IsOnlyOfKind());
}

// ---- the dispatch table -------------------------------------------------------------

std::vector<std::string>* recorded = nullptr;

// Calls are dropped while no list is set, which lets windows receive messages during their
// destruction after a fixture has cleared the pointer.
void Record(std::string call) {
    if (recorded != nullptr) {
        recorded->push_back(std::move(call));
    }
}

// A window that notes every operation the dispatcher reaches, and otherwise behaves as the
// root class does (closing excepted, so that the window stays).
class Recorder : public Window {
public:
    void OnButtonDown() override { Record("down"); }
    void OnButtonUp() override { Record("up"); }
    void OnMouseMove() override { Record("move"); }
    void OnKeyDown(std::uint16_t key) override { Record("key " + std::to_string(key)); }
    void OnCommand(WinMessage* message) override {
        Record("command");
        command = *message;
    }
    void OnSize() override { Record("size"); }
    void OnMove() override {
        Record("moved");
        Window::OnMove();
    }
    void OnDrawItem(WinMessage*) override { Record("drawitem"); }
    void OnGetMinMaxInfo(WinMessage* message) override {
        Record("minmax");
        // The root class fills in the smallest track size, which the table test checks after its
        // last row.
        Window::OnGetMinMaxInfo(message);
    }
    void OnFocus(int gained) override { Record("focus " + std::to_string(gained)); }
    void OnMdiActivate(std::uint16_t activated, Window*, Window*) override {
        Record("mdiactivate " + std::to_string(activated));
    }
    void OnClose() override { Record("close"); }
    void OnMenuSelect(WPARAM) override { Record("menuselect"); }
    int Draw(int hint) override {
        Record("draw " + std::to_string(hint));
        return 0;
    }

    WinMessage command{};
};

// The hook takes no argument, so it has to log through the global list.
void RecordPurge() {
    Record("purge");
}

// Where a row's lParam comes from when it is not a plain number.
enum class Param { Given, ThisWindow, ScrollBar, MinMaxInfo };

// One message and what must come of it. The calls are compared as a whole and in order, so an
// empty list demands that no noted operation runs.
struct DispatchRow {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Param lParamFrom;
    bool helpMode;
    std::vector<std::string> calls;
    // 0 means the message is done with, and 1 leaves it to the default processing, as WM_CLOSE and
    // WM_SETTEXT show.
    LRESULT result;
};

class DispatchTableTest : public WindowFixture {
protected:
    // Recording starts after the base fixture is up, so its own set-up cannot write into the list.
    void SetUp() override {
        WindowFixture::SetUp();
        recorded = &calls;
        SetPurgeHook(RecordPurge);
    }
    // The hook and the list are detached before the base fixture cleans up, so messages sent while
    // windows are destroyed are no longer noted.
    void TearDown() override {
        SetPurgeHook(nullptr);
        recorded = nullptr;
        WindowFixture::TearDown();
    }
    std::vector<std::string> calls;
};

constexpr UINT kCompacting = 0x0041;
constexpr UINT kCtlColorMsgBox = 0x0132;
constexpr UINT kCtlColorStatic = 0x0138;
// A flag in the high word of WM_MENUSELECT's wParam; the table expects OnMenuSelect to run only
// when it is set.
constexpr WORD kMouseSelection = 0x8000;

// One window takes all the rows in turn, so each row sets the tool mode and empties the list for
// itself.
TEST_F(DispatchTableTest, EachMessageReachesItsOperationWithItsResult) {
    // Some rows hold less obvious rules. A message number counts by its low 16 bits, so 0x10000 |
    // WM_COMMAND is still a command. WM_HSCROLL reaches OnCommand but answers 1, where WM_COMMAND
    // itself answers 0. OnMenuSelect runs for a choice by mouse, but not when 0x2000 or 0x0800 is
    // set as well. Shift does not reach OnKeyDown, although other keys do. The middle button
    // reaches no operation and is left to the default.
    const std::vector<DispatchRow> rows = {
        {"move", WM_MOVE, 0, MAKELPARAM(5, 6), Param::Given, false, {"moved"}, 1},
        {"size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(90, 80), Param::Given, false, {"size"}, 1},
        {"set focus", WM_SETFOCUS, 0, 0, Param::Given, false, {"focus 1"}, 1},
        {"kill focus", WM_KILLFOCUS, 0, 0, Param::Given, false, {"focus 0"}, 1},
        {"paint", WM_PAINT, 0, 0, Param::Given, false, {"draw 0"}, 0},
        {"close", WM_CLOSE, 0, 0, Param::Given, false, {"close"}, 0},
        {"min max", WM_GETMINMAXINFO, 0, 0, Param::MinMaxInfo, false, {"minmax"}, 1},
        {"draw item", WM_DRAWITEM, 0, 0, Param::Given, false, {"drawitem"}, 0},
        {"compacting", kCompacting, 0, 0, Param::Given, false, {"purge"}, 0},
        {"key down", WM_KEYDOWN, 'A', 0, Param::Given, false, {"key 65"}, 0},
        {"shift down", WM_KEYDOWN, VK_SHIFT, 0, Param::Given, false, {}, 0},
        {"key up", WM_KEYUP, 'A', 0, Param::Given, false, {}, 0},
        {"command", WM_COMMAND, 1518, 0, Param::Given, false, {"command"}, 0},
        {"high bits ignored", 0x10000 | WM_COMMAND, 1518, 0, Param::Given, false, {"command"}, 0},
        {"hscroll", WM_HSCROLL, MAKEWPARAM(5, 77), 0, Param::ScrollBar, false, {"command"}, 1},
        {"menu by mouse",
         WM_MENUSELECT,
         MAKEWPARAM(1518, kMouseSelection),
         0,
         Param::Given,
         false,
         {"menuselect"},
         1},
        {"menu by key", WM_MENUSELECT, MAKEWPARAM(1518, 0), 0, Param::Given, false, {}, 1},
        {"system menu",
         WM_MENUSELECT,
         MAKEWPARAM(1518, kMouseSelection | 0x2000),
         0,
         Param::Given,
         false,
         {},
         1},
        {"separator",
         WM_MENUSELECT,
         MAKEWPARAM(0, kMouseSelection | 0x0800),
         0,
         Param::Given,
         false,
         {},
         1},
        {"message box colour", kCtlColorMsgBox, 0, 0, Param::Given, false, {}, 1},
        {"static colour", kCtlColorStatic, 0, 0, Param::Given, false, {}, 1},
        {"mouse move", WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), Param::Given, false, {"move"}, 0},
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON, 0, Param::Given, false, {"down"}, 0},
        {"left up", WM_LBUTTONUP, 0, 0, Param::Given, false, {"up"}, 0},
        {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, 0, Param::Given, false, {"down"}, 0},
        {"right down", WM_RBUTTONDOWN, MK_RBUTTON, 0, Param::Given, false, {"down"}, 0},
        {"right up", WM_RBUTTONUP, 0, 0, Param::Given, false, {"up"}, 0},
        {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, 0, Param::Given, false, {"down"}, 0},
        {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, 0, Param::Given, false, {}, 1},
        {"middle up", WM_MBUTTONUP, 0, 0, Param::Given, false, {}, 1},
        {"middle double", WM_MBUTTONDBLCLK, MK_MBUTTON, 0, Param::Given, false, {}, 1},
        {"mdi activate", WM_MDIACTIVATE, 0, 0, Param::ThisWindow, false, {"mdiactivate 1"}, 0},
        {"other", WM_SETTEXT, 0, 0, Param::Given, false, {}, 1},
        // In help mode the mouse reaches no operation; keys and commands still do.
        {"help move", WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), Param::Given, true, {}, 0},
        {"help left down", WM_LBUTTONDOWN, MK_LBUTTON, 0, Param::Given, true, {}, 0},
        {"help left up", WM_LBUTTONUP, 0, 0, Param::Given, true, {}, 0},
        {"help right down", WM_RBUTTONDOWN, MK_RBUTTON, 0, Param::Given, true, {}, 0},
        {"help right up", WM_RBUTTONUP, 0, 0, Param::Given, true, {}, 0},
        {"help double", WM_LBUTTONDBLCLK, MK_LBUTTON, 0, Param::Given, true, {}, 0},
        {"help command", WM_COMMAND, 1518, 0, Param::Given, true, {"command"}, 0},
        {"help key", WM_KEYDOWN, 'A', 0, Param::Given, true, {"key 65"}, 0},
    };
    Recorder* recorder = MakeWindowObject<Recorder>(kKindToolsPanel);
    ASSERT_NE(recorder, nullptr);
    HWND bar =
        CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 16, recorder->window,
                     reinterpret_cast<HMENU>(std::uintptr_t{4321}), ProgramInstance(), nullptr);
    ASSERT_NE(bar, nullptr);
    // Zeroed and declared outside the loop, so that what the operation writes into it can be
    // checked once the rows are done.
    MINMAXINFO minMax{};
    for (const DispatchRow& row : rows) {
        SCOPED_TRACE(row.name);
        LPARAM lParam = row.lParam;
        // Handles and addresses are not known when the table is written, so these rows get their
        // lParam here.
        switch (row.lParamFrom) {
        case Param::ThisWindow:
            lParam = reinterpret_cast<LPARAM>(recorder->window);
            break;
        case Param::ScrollBar:
            lParam = reinterpret_cast<LPARAM>(bar);
            break;
        case Param::MinMaxInfo:
            lParam = reinterpret_cast<LPARAM>(&minMax);
            break;
        case Param::Given:
            break;
        }
        // Set for each row, so that a help row does not change the meaning of the next one.
        ToolMode = row.helpMode ? kToolModeHelp : 0;
        // Creating the window and its scroll bar, as well as the row before, may have left calls
        // in the list.
        calls.clear();
        // Built by hand and given straight to the dispatcher, because SendMessage would return the
        // window procedure's result, with any default processing already done.
        WinMessage message{recorder->window, row.message, row.wParam, lParam};
        EXPECT_EQ(DispatchWindowMessage(recorder, &message), row.result);
        EXPECT_EQ(calls, row.calls);
    }
    // Both started at 0, so a 1 shows that the operation worked on the structure lParam points to.
    EXPECT_EQ(minMax.ptMinTrackSize.x, 1);
    EXPECT_EQ(minMax.ptMinTrackSize.y, 1);
}

// The state word each button operation sees, and what is left of it afterwards.
class StateRecorder : public Window {
public:
    // The word goes into the text of the call, so one comparison checks both which operation ran
    // and what it saw.
    void OnButtonDown() override { Record("down " + std::to_string(MouseKeyState)); }
    void OnButtonUp() override { Record("up " + std::to_string(MouseKeyState)); }
};

// The keys are the MK_ flags Windows puts in wParam. The call holds the word during the operation
// and after holds what is left once the dispatcher returns.
struct MouseStateRow {
    const char* name;
    UINT message;
    WPARAM keys;
    const char* call;
    std::uint16_t after;
};

TEST_F(DispatchTableTest, ButtonMessagesBuildTheMouseStateWord) {
    // A double click adds 8, so a right double click with Ctrl gives 1 + 8 + 2 = 11. On a release
    // the message no longer lists the button, yet the operation sees its bit: left with Shift
    // gives 32 + 4 = 36 and leaves 4. The other button, still held, counts on a press but not on a
    // release, so the left button released while the right is down gives 32 and not 33, and leaves
    // 0.
    const std::vector<MouseStateRow> rows = {
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON, "down 32", 32},
        {"left down shift", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, "down 36", 36},
        {"left down ctrl", WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, "down 34", 34},
        {"left down right held", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, "down 33", 33},
        {"right down", WM_RBUTTONDOWN, MK_RBUTTON, "down 1", 1},
        {"right down shift", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, "down 5", 5},
        {"right down ctrl", WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, "down 3", 3},
        {"right down left held", WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, "down 33", 33},
        {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, "down 40", 40},
        {"left double shift", WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, "down 44", 44},
        {"left double ctrl", WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, "down 42", 42},
        {"left double right held", WM_LBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, "down 41", 41},
        {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, "down 9", 9},
        {"right double shift", WM_RBUTTONDBLCLK, MK_RBUTTON | MK_SHIFT, "down 13", 13},
        {"right double ctrl", WM_RBUTTONDBLCLK, MK_RBUTTON | MK_CONTROL, "down 11", 11},
        {"right double left held", WM_RBUTTONDBLCLK, MK_RBUTTON | MK_LBUTTON, "down 41", 41},
        {"left up", WM_LBUTTONUP, 0, "up 32", 0},
        {"left up shift", WM_LBUTTONUP, MK_SHIFT, "up 36", 4},
        {"left up ctrl", WM_LBUTTONUP, MK_CONTROL, "up 34", 2},
        {"left up right held", WM_LBUTTONUP, MK_RBUTTON, "up 32", 0},
        {"right up", WM_RBUTTONUP, 0, "up 1", 0},
        {"right up shift", WM_RBUTTONUP, MK_SHIFT, "up 5", 4},
        {"right up ctrl", WM_RBUTTONUP, MK_CONTROL, "up 3", 2},
        {"right up left held", WM_RBUTTONUP, MK_LBUTTON, "up 1", 0},
    };
    StateRecorder* recorder = MakeWindowObject<StateRecorder>(kKindToolsPanel);
    ASSERT_NE(recorder, nullptr);
    // The second pass expects the same words and positions as the first, but no calls.
    for (const bool helpMode : {false, true}) {
        for (const MouseStateRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (helpMode ? " in help mode" : ""));
            ToolMode = helpMode ? kToolModeHelp : 0;
            // Whatever the word held before is rebuilt from the message.
            MouseKeyState = 0x3F;
            calls.clear();
            // The x of -7 travels as the 16-bit value 65529 and has to be read back as signed.
            // Such positions occur when the mouse is captured and leaves the window to the left or
            // above.
            WinMessage message{recorder->window, row.message, row.keys, MAKELPARAM(-7, 12)};
            EXPECT_EQ(DispatchWindowMessage(recorder, &message), 0);
            EXPECT_EQ(calls,
                      helpMode ? std::vector<std::string>{} : std::vector<std::string>{row.call});
            // Since the word started as 0x3F, a bit that was not rebuilt would show here, for
            // instance an 8 after a plain press.
            EXPECT_EQ(MouseKeyState, row.after);
            EXPECT_EQ(recorder->mouseX, -7);
            EXPECT_EQ(recorder->mouseY, 12);
        }
    }
}

// ---- status help and cursors on WM_SETCURSOR ----------------------------------------

class HelpSeeker : public Window {
public:
    bool WantsModeHelp() override { return wantsModeHelp; }
    void ShowModeHelp() override { Record("mode help"); }
    // The parent is kept apart from the log because a window handle cannot be written into the
    // table of expected calls.
    void ShowControlHelp(HWND parent, std::uint16_t id) override {
        Record("control help " + std::to_string(id));
        helpParent = parent;
    }
    bool wantsModeHelp = false;
    HWND helpParent = nullptr;
};

// One position of the mouse together with the cursors in force. Help and cursor are decided
// separately, so a row can expect a help call and still leave the cursor alone.
struct CursorRow {
    const char* name;
    bool wantsModeHelp;
    bool overControl;
    WORD hitTest;
    bool customCursor;
    bool ownCursor;
    std::vector<std::string> calls;
    // 0 in the rows where a cursor was set, 1 in those where the choice is left to the default
    // processing.
    LRESULT result;
    // Which cursor shows afterwards: 'c' custom, 'o' own, '-' the one there was.
    char shown;
};

TEST_F(DispatchTableTest, SetCursorShowsHelpThenTheCursorInTurn) {
    // The rows fix the order of choice. A custom cursor comes before the window's own and applies
    // on the caption too, while the own cursor is limited to the client area. Over a control, the
    // control's help replaces the mode help even if the window wants that, and the own cursor
    // still shows.
    const std::vector<CursorRow> rows = {
        {"mode help over the client", true, false, HTCLIENT, false, false, {"mode help"}, 1, '-'},
        {"mode help not on the caption", true, false, HTCAPTION, false, false, {}, 1, '-'},
        {"no mode help", false, false, HTCLIENT, false, false, {}, 1, '-'},
        {"own cursor", false, false, HTCLIENT, false, true, {}, 0, 'o'},
        {"own cursor not on the caption", false, false, HTCAPTION, false, true, {}, 1, '-'},
        {"custom before own", true, false, HTCLIENT, true, true, {"mode help"}, 0, 'c'},
        {"custom on the caption", false, false, HTCAPTION, true, false, {}, 0, 'c'},
        {"control", false, true, HTCLIENT, false, false, {"control help 102"}, 1, '-'},
        {"control of a mode-help window",
         true,
         true,
         HTCLIENT,
         false,
         true,
         {"control help 102"},
         0,
         'o'},
    };
    HelpSeeker* seeker = MakeWindowObject<HelpSeeker>(kKindToolsPanel);
    ASSERT_NE(seeker, nullptr);
    // The id 102 is what the rows over a control expect to see in the help call.
    ControlSpec edit{nullptr, "EDIT", 102, 0, 0, 10, 10, 60, 20, "", 0};
    seeker->controlTable = &edit;
    seeker->CreateControls();
    HWND control = GetDlgItem(seeker->window, 102);
    ASSERT_NE(control, nullptr);
    // Put up before each row, so that a cursor the dispatcher did not touch can be recognised. The
    // two system cursors loaded here are shared and need not be destroyed.
    const HCURSOR marker = LoadCursor(nullptr, IDC_CROSS);
    const HCURSOR custom = LoadCursor(nullptr, IDC_WAIT);
    for (const CursorRow& row : rows) {
        SCOPED_TRACE(row.name);
        seeker->wantsModeHelp = row.wantsModeHelp;
        // The first name gives the window a cursor of its own and the second takes it away again,
        // so no row inherits the cursor of the one before.
        seeker->SetCursorByName(row.ownCursor ? "Glue" : "WakeUp");
        SetCustomCursor(row.customCursor ? custom : nullptr);
        SetCursor(marker);
        calls.clear();
        const HWND under = row.overControl ? control : seeker->window;
        // For WM_SETCURSOR, wParam names the window under the mouse, which may be a child of the
        // one receiving the message. The low word of lParam is the hit test and the high word the
        // mouse message.
        WinMessage message{seeker->window, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                           MAKELPARAM(row.hitTest, WM_MOUSEMOVE)};
        EXPECT_EQ(DispatchWindowMessage(seeker, &message), row.result);
        EXPECT_EQ(calls, row.calls);
        const HCURSOR expected = row.shown == 'c'   ? custom
                                 : row.shown == 'o' ? seeker->ownCursor
                                                    : marker;
        // Calling the dispatcher directly keeps the default procedure out, which would otherwise
        // replace the marker with the class cursor.
        EXPECT_EQ(GetCursor(), expected);
        // Only the rows over a control call ShowControlHelp, which is what sets helpParent.
        if (row.overControl) {
            EXPECT_EQ(seeker->helpParent, seeker->window);
        }
    }
    // The custom cursor is global and would otherwise carry over into later tests.
    SetCustomCursor(nullptr);
}

// ---- F1 ---------------------------------------------------------------------------

int helpModeEntered = 0;
// Global like the counter, because the help hooks are plain functions without an argument for the
// test's own data.
std::vector<std::uint16_t> contentsAsked;
bool contentsOpen = false;

void CountHelpMode() {
    ++helpModeEntered;
}

// Stands in for opening the help contents. The answer, chosen by the row, tells the caller whether
// they opened.
bool AskContents(std::uint16_t fileNameId) {
    contentsAsked.push_back(fileNameId);
    return contentsOpen;
}

// Takes the place of real message boxes, which would wait for a user and hold up the test.
class MessageRecorder : public UserInteraction {
public:
    std::int16_t MessageById(std::uint16_t captionId, std::uint16_t textId,
                             std::int16_t type) override {
        shown.push_back({captionId, textId, type});
        return 0;
    }
    struct Shown {
        std::uint16_t caption, text;
        std::int16_t type;
        // EXPECT_EQ needs this to compare a whole message at once.
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
};

// The first three flags set up the row: whether Shift is held, whether both help hooks are
// installed or neither, and whether the contents open. The three numbers are how often each
// outcome must occur.
struct F1Row {
    const char* name;
    bool shift;
    bool helpInstalled;
    bool opens;
    int helpModes;
    std::size_t contentsCalls;
    std::size_t messages;
};

TEST_F(DispatchTableTest, F1OpensTheContentsAndShiftF1EntersHelpMode) {
    // Plain F1 asks for the contents and shows one message if they do not open or no hook is
    // installed. Shift+F1 enters help mode without asking for the contents, and without hooks it
    // does nothing at all, not even show a message.
    const std::vector<F1Row> rows = {
        {"contents", false, true, true, 0, 1, 0},
        {"contents missing", false, true, false, 0, 1, 1},
        {"no help at all", false, false, false, 0, 0, 1},
        {"help mode", true, true, true, 1, 0, 0},
        {"help mode without help", true, false, false, 0, 0, 0},
    };
    Recorder* recorder = MakeWindowObject<Recorder>(kKindToolsPanel);
    ASSERT_NE(recorder, nullptr);
    MessageRecorder messages;
    // The recorder lives on the stack, so it has to be detached again before the test returns.
    SetUserInteraction(&messages);
    for (const F1Row& row : rows) {
        SCOPED_TRACE(row.name);
        helpModeEntered = 0;
        contentsAsked.clear();
        messages.shown.clear();
        contentsOpen = row.opens;
        SetWindowHelp(row.helpInstalled ? CountHelpMode : nullptr,
                      row.helpInstalled ? AskContents : nullptr);
        calls.clear();
        // Shift is sent as a key message of its own ahead of F1, and released after it.
        if (row.shift) {
            SendMessage(recorder->window, WM_KEYDOWN, VK_SHIFT, 0);
        }
        SendMessage(recorder->window, WM_KEYDOWN, VK_F1, 0);
        SendMessage(recorder->window, WM_KEYUP, VK_F1, 0);
        if (row.shift) {
            SendMessage(recorder->window, WM_KEYUP, VK_SHIFT, 0);
        }
        // F1 is the window's own key, never the class's.
        EXPECT_TRUE(calls.empty());
        // Checked in each row, so that plain F1 is also shown not to enter help mode.
        EXPECT_EQ(helpModeEntered, row.helpModes);
        EXPECT_EQ(contentsAsked.size(), row.contentsCalls);
        // The list is empty in rows that do not ask for the contents, and then has no first entry
        // to look at.
        if (!contentsAsked.empty()) {
            EXPECT_EQ(contentsAsked[0], kHelpFileNameId);
        }
        ASSERT_EQ(messages.shown.size(), row.messages);
        if (row.messages > 0) {
            EXPECT_EQ(messages.shown[0], (MessageRecorder::Shown{301, 294, 0}));
        }
        // No modifier bit may stay behind once Shift is released.
        EXPECT_EQ(MouseKeyState, 0);
    }
    SetWindowHelp(nullptr, nullptr);
    SetUserInteraction(nullptr);
}

// ---- binding and finding -------------------------------------------------------------

TEST_F(WindowDispatchTest, OnlyTheObjectBeingCreatedIsBound) {
    // An object left without a window, as by a creator that gave up without unregistering.
    WindowNode* node = RegisterWindow();
    auto* abandoned = new Probe;
    node->object = abandoned;

    // Two objects now have no window, the abandoned one and the new one, so a search for just any
    // null handle could bind the wrong one.
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(FindWindowObject(probe->window), probe);
    EXPECT_EQ(abandoned->window, nullptr);

    // Neither a window of the class made afterwards nor a foreign handle takes the old one.
    HWND stray = CreateWindow(className.c_str(), "stray", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              ProgramInstance(), nullptr);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(abandoned->window, nullptr);
    EXPECT_EQ(FindWindowObject(stray), nullptr);
    // A control of a system class has its own window procedure and no object in the list, so its
    // handle must find nothing.
    HWND foreign = CreateWindow("STATIC", "x", WS_CHILD, 0, 0, 5, 5, probe->window, nullptr,
                                ProgramInstance(), nullptr);
    EXPECT_EQ(FindWindowObject(foreign), nullptr);
    // The abandoned object still has no window, but it does not count as waiting, since no
    // creation is under way for it.
    EXPECT_EQ(FindUnboundWindowObject(), nullptr);
    DestroyWindow(stray);

    // An MDI activation with no window losing it finds no object for handle 0.
    probe->activations.clear();
    // The wParam is the handle of the window being deactivated, here 0. The abandoned object also
    // has a null handle and would turn up as the second entry if handles were merely compared.
    SendMessage(probe->window, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(probe->window));
    ASSERT_EQ(probe->activations.size(), 1u);
    EXPECT_EQ(probe->activations[0].first, probe);
    EXPECT_EQ(probe->activations[0].second, nullptr);
}

TEST_F(WindowDispatchTest, GivingUpOnACreationLeavesNoObjectWaiting) {
    WindowNode* node = RegisterWindow();
    // The node was not given an object, so it is taken off the list directly and not through
    // UnregisterWindow.
    RemoveWindowNode(node);
    HWND stray = CreateWindow(className.c_str(), "stray", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              ProgramInstance(), nullptr);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(FindWindowObject(stray), nullptr);
    // The stray window has added nothing to the list, and the removed node is gone from it.
    EXPECT_EQ(WindowListHead(), nullptr);
    DestroyWindow(stray);
}

// ---- size, paint and the direction window's OpenGL context ---------------------------

TEST_F(WindowDispatchTest, SizeMovesTheAnchoredControls) {
    Probe* probe = MakeProbe();
    ASSERT_NE(probe, nullptr);
    // Anchored by its distance from the right and bottom edges, so its place has to change with
    // the window's size.
    ControlSpec anchored{nullptr, "STATIC", 201, 0, kControlFromRight | kControlFromBottom, 30, 20,
                         20,      10,       "",  0};
    // Without anchor flags, 5 and 5 count from the upper left corner and stay valid at any size.
    ControlSpec fixed{&anchored, "STATIC", 202, 0, 0, 5, 5, 20, 10, "", 0};
    probe->controlTable = &fixed;
    probe->CreateControls();
    // The controls were placed for the old size, and this change sends the window the WM_SIZE that
    // has to move them.
    MoveWindow(probe->window, 40, 40, 300, 250, TRUE);
    seam::DispatchPending();
    RECT client{};
    GetClientRect(probe->window, &client);
    // The expected places follow from the client area after the change: at a width of 300, control
    // 201 stands at x 270, while 202 stays at 5.
    for (const auto& [id, x, y] :
         {std::tuple<int, LONG, LONG>{201, client.right - 30, client.bottom - 20},
          std::tuple<int, LONG, LONG>{202, 5, 5}}) {
        RECT rect{};
        GetWindowRect(GetDlgItem(probe->window, id), &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(probe->window, &corner);
        EXPECT_EQ(corner.x, x) << id;
        EXPECT_EQ(corner.y, y) << id;
    }
}

// There is one global context for the windows of this kind. The test follows it from the first
// window to the second and until its deletion with the last.
TEST_F(WindowDispatchTest, DirectionWindowsKeepTheOneOpenGLContext) {
    Probe* first = MakeProbe(kKindDirection);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(OpenGLContext, nullptr);
    // A device context needs a pixel format before an OpenGL context can be made for it, so 0
    // would mean that step was left out.
    EXPECT_NE(GetPixelFormat(first->dc), 0);
    SendMessage(first->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100));
    // Handling the size makes the context current on this window's device context, which OpenGL
    // calls need to have any effect.
    EXPECT_EQ(wglGetCurrentContext(), OpenGLContext);
    EXPECT_EQ(wglGetCurrentDC(), first->dc);

    // A second direction window takes the context over; the older one's closing leaves it.
    Probe* second = MakeProbe(kKindDirection);
    ASSERT_NE(second, nullptr);
    // The global goes back to null when the last direction window closes, so the handle is kept
    // here for the checks after that.
    const HGLRC context = OpenGLContext;
    ASSERT_NE(context, nullptr);
    DestroyWindow(first->window);
    EXPECT_EQ(OpenGLContext, context);
    // UpdateWindow sends WM_PAINT at once, but only if some area is marked as invalid, which this
    // call sees to.
    InvalidateRect(second->window, nullptr, FALSE);
    UpdateWindow(second->window);
    EXPECT_EQ(wglGetCurrentContext(), context);
    // The context is the same, but painting has tied it to the second window; the first one's
    // device context went with its window.
    EXPECT_EQ(wglGetCurrentDC(), second->dc);

    DestroyWindow(second->window);
    EXPECT_EQ(OpenGLContext, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // Deleting the context again has to fail, which shows that it was really deleted and that the
    // global was not merely cleared.
    EXPECT_FALSE(wglDeleteContext(context));

    // No other kind gets a context.
    Probe* panel = MakeProbe(kKindToolsPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(OpenGLContext, nullptr);
    // A pixel format can be set only once for a window, and a panel that draws without OpenGL
    // keeps none.
    EXPECT_EQ(GetPixelFormat(panel->dc), 0);
}

} // namespace
