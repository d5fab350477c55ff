#pragma once
// The program's own window classes of the panels, bars and drawn controls, registered for
// tests that run without WinMain, and a window that notes the commands it is given.

#include "app/DrawButton.h"
#include "app/Meter.h"
#include "app/ProgramHandles.h"
#include "app/Window.h"
#include "platform/Gdi.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"
#include "tests/app/WindowTestFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The classes WinMain registers, for tests that run without it. A class that is there
// already stays as it is; those registered here go again at Release, after their windows,
// so that a later test can start the program.
class ProgramClasses {
public:
    void Register() {
        constexpr win::UINT kOwnDcRedraw = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_OWNDC;
        const auto lightGrey = static_cast<win::HBRUSH>(win::GetStockObject(win::LTGRAY_BRUSH));
        Ensure(WndClassName(), PanelWindowProc, kOwnDcRedraw, lightGrey);
        Ensure(DrawButtonClassName(), DrawButton, kOwnDcRedraw, nullptr);
        Ensure(MeterClassName(), Meter, kOwnDcRedraw, lightGrey);
    }

    void Release() {
        for (const std::string& name : registered) {
            win::UnregisterClass(name.c_str(), AppInstance());
        }
        registered.clear();
    }

private:
    void Ensure(const char* name, win::WNDPROC procedure, win::UINT style, win::HBRUSH background) {
        win::WNDCLASS existing{};
        if (win::GetClassInfo(AppInstance(), name, &existing)) {
            return;
        }
        win::WNDCLASS windowClass{};
        windowClass.style = style;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = AppInstance();
        windowClass.hbrBackground = background;
        windowClass.lpszClassName = name;
        if (win::RegisterClass(&windowClass) != 0) {
            registered.emplace_back(name);
        }
    }

    std::vector<std::string> registered;
};

// A window test with the program's classes.
class ProgramWindowFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        classes.Register();
    }

    void TearDown() override {
        WindowFixture::TearDown();
        classes.Release();
    }

private:
    ProgramClasses classes;
};

class CommandRecorder : public Window {
public:
    void OnCommand(WinMessage* message) override { commands.push_back(*message); }
    std::vector<WinMessage> commands;
};

// The window's rectangle in its parent's client coordinates.
inline win::RECT RectInParent(win::HWND window, win::HWND parent) {
    win::RECT rect{};
    win::GetWindowRect(window, &rect);
    win::POINT corner{rect.left, rect.top};
    win::ScreenToClient(parent, &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left,
            corner.y + rect.bottom - rect.top};
}

inline win::seam::Picture Surface(win::HWND window) {
    win::seam::DispatchPending();
    return win::seam::ReadSurface(window);
}

} // namespace test
