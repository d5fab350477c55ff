/*
 * Gives window tests a log of what their window procedures received and a way to answer messages
 * themselves. SetUp makes the running test current, and the procedures find it through that
 * pointer: they record the message, offer it to the test's answer, and otherwise pass it to the
 * default procedure for their kind of window. The make functions register classes under fresh
 * names, and the fixture notes the classes and its top-level windows. TearDown destroys the
 * windows before it unregisters the classes and drops the current test last, so that the messages
 * of destruction still find it.
 */
#include "WindowTest.h"

#include "platform/Program.h"
#include "platform/TestSeam.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

using namespace win;

namespace {

// Window procedures are plain functions without a context argument, so they reach the fixture
// through this. While it is null, messages go unrecorded to the default procedures.
WindowTest* current = nullptr;
// Not reset between tests, so a class that could not be unregistered never clashes with a later
// name.
int classesMade = 0;

} // namespace

struct Procedures {
    // Records before asking the test, so a message the test answers is in the log too. True means
    // that *result is the reply and the default procedure must be left out.
    static bool Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (current == nullptr)
            return false;
        current->log_.push_back({window, message, wParam, lParam});
        return current->answer && current->answer(window, message, wParam, lParam, result);
    }

    static LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (Record(window, message, wParam, lParam, &result))
            return result;
        return DefWindowProc(window, message, wParam, lParam);
    }

    static LRESULT MdiChild(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (Record(window, message, wParam, lParam, &result))
            return result;
        return DefMDIChildProc(window, message, wParam, lParam);
    }

    static LRESULT Frame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (Record(window, message, wParam, lParam, &result))
            return result;
        // Still null while the frame itself is being created, because MakeMdiFrame makes the
        // client afterwards.
        HWND client = current != nullptr ? current->mdiClient : nullptr;
        return DefFrameProc(window, client, message, wParam, lParam);
    }
};

void WindowTest::SetUp() {
    current = this;
    // No answer, shown box or unanswered dialog of another test is left over.
    seam::ForgetAnswers();
}

void WindowTest::TearDown() {
    // A test may have destroyed some of these already; DestroyWindow then returns false, which is
    // ignored.
    for (HWND window : windows_)
        DestroyWindow(window);
    seam::DispatchPending();
    MSG message;
    // Discards whatever is still queued without dispatching it, so that the next test starts with
    // an empty queue.
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    ReleaseCapture();
    for (const std::string& name : classes_)
        UnregisterClass(name.c_str(), ProgramInstance());
    answer = nullptr;
    current = nullptr;
}

std::string WindowTest::NewClassName(const char* stem) {
    return std::string(stem) + std::to_string(++classesMade);
}

std::string WindowTest::Register(WNDPROC procedure, UINT classStyle, HCURSOR cursor,
                                 const char* stem) {
    std::string name = NewClassName(stem);
    WNDCLASS windowClass{};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ProgramInstance();
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = name.c_str();
    // An ASSERT returns without a value and cannot be used in a function that returns one, so a
    // failure is noted and the name is still handed back.
    EXPECT_NE(RegisterClass(&windowClass), 0);
    classes_.push_back(name);
    return name;
}

std::string WindowTest::RegisterRecordingClass(UINT classStyle, HCURSOR cursor) {
    return Register(Procedures::Plain, classStyle, cursor, "RecordingClass");
}

HWND WindowTest::MakeTopLevel(DWORD style, int x, int y, int width, int height, HMENU menu) {
    std::string name = RegisterRecordingClass();
    HWND window = CreateWindow(name.c_str(), "Top", style, x, y, width, height, nullptr, menu,
                               ProgramInstance(), nullptr);
    // Added even when creation failed, so the list can hold null.
    windows_.push_back(window);
    return window;
}

HWND WindowTest::MakeChild(HWND parent, int x, int y, int width, int height,
                           const std::string& className, DWORD style) {
    // Not added to the window list, since a child is destroyed with its parent. The 7 in the menu
    // argument is the child's identifier.
    return CreateWindow(className.c_str(), "Child", WS_CHILD | style, x, y, width, height, parent,
                        reinterpret_cast<HMENU>(std::uintptr_t{7}), ProgramInstance(), nullptr);
}

void WindowTest::MakeMdiFrame(HMENU windowMenu, HMENU frameMenu) {
    std::string frameClass = Register(Procedures::Frame, 0, nullptr, "FrameClass");
    childClass = Register(Procedures::MdiChild, 0, nullptr, "MdiChildClass");
    frame = CreateWindow(frameClass.c_str(), "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20,
                         700, 500, nullptr, frameMenu, ProgramInstance(), nullptr);
    windows_.push_back(frame);
    // Read while the client is being created, so a test that wants another firstChildId has to set
    // it before calling MakeMdiFrame.
    CLIENTCREATESTRUCT create{windowMenu, firstChildId};
    RECT client;
    GetClientRect(frame, &client);
    mdiClient =
        CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                     client.right, client.bottom, frame, reinterpret_cast<HMENU>(std::uintptr_t{1}),
                     ProgramInstance(), &create);
    ShowWindow(frame, SW_SHOW);
    seam::DispatchPending();
}

HWND WindowTest::NewMdiChild(const char* title, int x, int y, int width, int height, DWORD style) {
    MDICREATESTRUCT create{
        childClass.c_str(), title, ProgramInstance(), x, y, width, height, style, 0};
    return reinterpret_cast<HWND>(
        SendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

std::vector<Received> WindowTest::Log(std::initializer_list<UINT> messages) const {
    std::vector<Received> chosen;
    for (const Received& received : log_) {
        // An empty list selects the whole log.
        if (messages.size() == 0 ||
            std::find(messages.begin(), messages.end(), received.message) != messages.end())
            chosen.push_back(received);
    }
    return chosen;
}

std::vector<Received> WindowTest::LogOf(HWND window, UINT message) const {
    std::vector<Received> chosen;
    for (const Received& received : log_) {
        if (received.window == window && received.message == message)
            chosen.push_back(received);
    }
    return chosen;
}

// Looks at the log before running anything, so a message received earlier ends the wait at once;
// clear the log first to wait for a new one. After ten seconds it gives up and returns an empty
// list, which the caller has to check.
std::vector<Received> WindowTest::WaitFor(HWND window, UINT message) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (LogOf(window, message).empty() && std::chrono::steady_clock::now() < until) {
        seam::DispatchPending();
        // The short pause gives other threads time to post without keeping the processor busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return LogOf(window, message);
}
