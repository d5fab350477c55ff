#pragma once
// A fixture for window tests: classes whose procedures record every message they receive
// before answering it, windows that go at the end of each test, and an MDI frame on demand.

#include "platform/Mdi.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct Received {
    win::HWND window;
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A class whose procedure records and then answers by DefWindowProc.
    std::string RegisterRecordingClass(win::UINT classStyle = 0, win::HCURSOR cursor = nullptr);
    win::HWND MakeTopLevel(win::DWORD style, int x, int y, int width, int height,
                           win::HMENU menu = nullptr);
    win::HWND MakeChild(win::HWND parent, int x, int y, int width, int height,
                        const std::string& className, win::DWORD style = win::WS_VISIBLE);

    // A visible, active frame whose MDI client fills it; children come from NewMdiChild.
    void MakeMdiFrame(win::HMENU windowMenu = nullptr, win::HMENU frameMenu = nullptr);
    win::HWND NewMdiChild(const char* title, int x = 10, int y = 10, int width = 200,
                          int height = 150, win::DWORD style = 0);

    // What the procedures received, in order; only these messages when any are named.
    std::vector<Received> Log(std::initializer_list<win::UINT> messages = {}) const;
    std::vector<Received> LogOf(win::HWND window, win::UINT message) const;
    // Runs the messages until the window received the message, for a few seconds at most;
    // what it received of it.
    std::vector<Received> WaitFor(win::HWND window, win::UINT message);
    void ClearLog() { log_.clear(); }

    // The test's own answer to a message: true takes it, with *result.
    std::function<bool(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT*)> answer;

    win::HWND frame = nullptr;
    win::HWND mdiClient = nullptr;
    std::string childClass;
    win::UINT firstChildId = 9990;

private:
    friend struct Procedures;
    std::string NewClassName(const char* stem);
    std::string Register(win::WNDPROC procedure, win::UINT classStyle, win::HCURSOR cursor,
                         const char* stem);

    std::vector<Received> log_;
    std::vector<std::string> classes_;
    std::vector<win::HWND> windows_;
};
