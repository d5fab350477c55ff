#pragma once
// A window class run by PanelWindowProc and a way to make window objects the program's way:
// register, make the object, then its window, which binds to it on its first message.

#include "app/Window.h"

#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MouseKeyState = 0;
        ToolMode = 0;
        className = "WndClassTest" + std::to_string(++classesMade);
        win::WNDCLASS windowClass{};
        windowClass.style = win::CS_OWNDC | win::CS_DBLCLKS;
        windowClass.lpfnWndProc = PanelWindowProc;
        windowClass.hInstance = win::ProgramInstance();
        windowClass.lpszClassName = className.c_str();
        ASSERT_NE(win::RegisterClass(&windowClass), 0);
    }

    void TearDown() override {
        for (WindowNode* node = WindowListHead(); node != nullptr; node = WindowListHead()) {
            if (node->object != nullptr && win::IsWindow(node->object->window)) {
                win::DestroyWindow(node->object->window);
            } else if (node->object != nullptr) {
                UnregisterWindow(node->object);
            } else {
                RemoveWindowNode(node);
            }
        }
        win::seam::DispatchPending();
        win::MSG message;
        while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) {
        }
        win::ReleaseCapture();
        win::UnregisterClass(className.c_str(), win::ProgramInstance());
        ToolMode = 0;
        MouseKeyState = 0;
    }

    template <class T> T* MakeWindowObject(std::uint16_t kind, int width = 200, int height = 150) {
        WindowNode* node = RegisterWindow();
        auto* object = new T;
        node->object = object;
        // Before the window, as document windows do: the dispatcher needs it from the start.
        object->kind = kind;
        win::HWND window =
            win::CreateWindow(className.c_str(), "probe", win::WS_POPUP | win::WS_VISIBLE, 40, 40,
                              width, height, nullptr, nullptr, win::ProgramInstance(), nullptr);
        if (window == nullptr) {
            UnregisterWindow(object);
            return nullptr;
        }
        win::seam::DispatchPending();
        return object;
    }

    std::string className;
    static inline int classesMade = 0;
};
