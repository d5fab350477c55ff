#pragma once
// The whole program started the way WinMain starts it, with settings and a projects list of
// the test's own, and taken down again after each test.

#include "app/ButtonBar.h"
#include "app/DrawButton.h"
#include "app/MdiManagement.h"
#include "app/Meter.h"
#include "app/ProgramHandles.h"
#include "app/WinMain.h"
#include "app/Window.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "tests/base/FileTestSupport.h"

#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The program's classes in the order start-up registers them.
inline std::vector<const char* (*)()> ProgramClassNames() {
    return {FrameClassName,      DirectClassName,   CharactClassName,  SculptClassName,
            ActionClassName,     MaterialClassName, WndClassName,      RenderClassName,
            DrawButtonClassName, MeterClassName,    MdiClientClassName};
}

inline bool IsClassRegistered(const char* name) {
    win::WNDCLASS windowClass{};
    return win::GetClassInfo(win::ProgramInstance(), name, &windowClass) != 0;
}

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Other window tests may have left some of the program's classes behind.
        for (auto name : ProgramClassNames()) {
            win::UnregisterClass(name(), win::ProgramInstance());
        }
        win::seam::ForgetAnswers();
        win::seam::TakeShownMessageBoxes();
        win::seam::TakeUnanswered();
        ChoreographyChanged = 0;
        DefaultButtonBarShown = true;
        FreeProjectList();
        test::WriteWholeFile(projects.path / "PROJECTS.VRN", projectsList);
        SetProjectListPath(projects.Stored("PROJECTS.VRN"));
    }

    void TearDown() override {
        ChoreographyChanged = 0;
        if (win::IsWindow(FrameWindow())) {
            win::DestroyWindow(FrameWindow());
        }
        Pump();
        EndProgram();
        for (WindowNode* node = WindowListHead(); node != nullptr; node = WindowListHead()) {
            if (node->object != nullptr) {
                UnregisterWindow(node->object);
            } else {
                RemoveWindowNode(node);
            }
        }
        for (auto name : ProgramClassNames()) {
            win::UnregisterClass(name(), win::ProgramInstance());
        }
        SetMdiChildCount(0);
        SetActiveMdiChild(nullptr);
        CurrentFrameMenu = nullptr;
        win::seam::ForgetAnswers();
    }

    bool Start() { return StartProgram(win::ProgramInstance()); }

    // After the frame went: the cleanup after the loop, then start-up again.
    bool Restart() {
        Pump();
        EndProgram();
        for (auto name : ProgramClassNames()) {
            win::UnregisterClass(name(), win::ProgramInstance());
        }
        SetMdiChildCount(0);
        SetActiveMdiChild(nullptr);
        DefaultButtonBarShown = true;
        return Start();
    }

    // What the message loop would do with everything waiting; notes WM_QUIT.
    void Pump() {
        win::MSG message{};
        while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) {
            if (message.message == win::WM_QUIT) {
                quitPosted = true;
                continue;
            }
            ProcessMessage(&message);
        }
    }

    std::string SettingsText() const { return settings.Read(); }

    std::string projectsList = "Anim:\tC:\\renders\nTemp:\tC:\\tmp\n";
    test::ScopedSettings settings;
    test::ScratchDirectory projects;
    bool quitPosted = false;
};
