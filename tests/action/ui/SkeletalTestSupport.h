#pragma once
// The program running with a scene that holds copies of the sample figure walker, each with
// an action of its own in its script, and skeletal windows opened on them the way the Script
// dialog's Edit does.

#include "action/ActionEditState.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "action/ui/SkeletalWindow.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/Panels.h"
#include "base/Projects.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/InverseKinematics.h"
#include "geometry/Segment.h"
#include "tests/app/DocumentWindowTestSupport.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/ui/SampleWalker.h"

#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test {

class SkeletalFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        CharacterFlags = kAllAxisLimits;
        SkeletalFlags |= kSkeletalRealTime;
        savedProject = GetCurrentProjectPath();
        SetCurrentProjectPath(scratch.Stored("project"));
        std::filesystem::create_directories(scratch.path / "project");
    }

    void TearDown() override {
        CloseAllDocumentWindows();
        Pump();
        FreeSceneFigures(&GetChoreography()->Figures);
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
        SelectedFigure = nullptr;
        ToolMode = kModeSkeletalEdit;
        MouseKeyState = 0;
        SetCurrentProjectPath(savedProject);
        win::seam::TakeUnanswered();
        ProgramFixture::TearDown();
    }

    // A copy of the sample figure in a folder of the scratch directory, added to the scene,
    // with a new action of one frame as its script.
    Figure* AddWalker(const std::string& folder = "walker") {
        Figure* figure = AddSampleWalker(scratch, folder);
        if (figure == nullptr)
            return nullptr;
        auto* entry = new ActionEntry;
        entry->actionFile = scratch.Stored(folder + "/action/wave.act");
        entry->start = entry->end = entry->length = entry->actionFrames = 1;
        figure->actionScript = entry;
        return figure;
    }

    SkeletalWindow* Open(Figure* figure) {
        EXPECT_EQ(OpenSkeletalWindow(figure, figure->actionScript), 0);
        Pump();
        return dynamic_cast<SkeletalWindow*>(ActiveWindowObject());
    }

    // A walker in a window of its own with the Info panel open and the part selected; the
    // message boxes so far are forgotten.
    SkeletalWindow* OpenWalker(Figure** walker, const char* selected) {
        *walker = AddWalker();
        if (*walker == nullptr)
            return nullptr;
        SkeletalWindow* window = Open(*walker);
        if (window == nullptr)
            return nullptr;
        if (InfoPanelWindow() == nullptr)
            window->SendCommand(1976);
        if (selected != nullptr) {
            window->editState->selected = Part(*walker, selected);
            window->SelectionChanged();
        }
        Pump();
        win::seam::TakeShownMessageBoxes();
        return window;
    }

    static Segment* Part(Figure* figure, const char* name) {
        return FindSegmentByName(String((std::string(name) + ".seg").c_str()), figure->root);
    }

    // The open windows of the kind, as their class.
    template <class Kind> static std::vector<Kind*> WindowsOf(std::uint16_t kind) {
        std::vector<Kind*> windows;
        ForEachWindow(kind, nullptr, &windows, [](Window* object, void* list) {
            if (win::IsWindow(object->window))
                static_cast<std::vector<Kind*>*>(list)->push_back(static_cast<Kind*>(object));
            return 1;
        });
        return windows;
    }

    static std::vector<SkeletalWindow*> SkeletalWindows() {
        return WindowsOf<SkeletalWindow>(kKindSkeletal);
    }

    // Where a point of the figure shows in the window.
    static std::pair<int, int> Pixel(const SkeletalWindow* window, Vector3 p) {
        TransformPoint(window->viewMatrix, p);
        return {window->centreX + static_cast<int>((p.x + window->panX) * window->zoom),
                window->centreY -
                    static_cast<int>((p.y + window->panY) * window->verticalScale * window->zoom)};
    }

    static std::string Title(const Window* window) { return WindowTitle(window); }

    // The surface as a PNG under skeletal-screenshots/ in the build directory, to look at.
    static void SaveScreenshot(const Window* window, const std::string& name) {
        SaveWindowScreenshot(window, ZENTOR_SCREENSHOTS, name);
    }

    static float Value(const Segment* s, int channel, float frame) {
        return ChannelValueAt(SkeletalSetOf(s), channel, frame);
    }

    static std::string Field(win::HWND panel, std::uint16_t id) {
        char text[32] = {};
        GetEditBoxText(panel, id, text, sizeof text);
        return text;
    }

    // The edit box takes the text and is left, as the user commits it.
    void Type(SkeletalWindow* window, win::HWND panel, std::uint16_t id, const char* text) {
        SetEditBoxText(panel, id, String(text));
        win::SendMessage(window->window, win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
        Pump();
    }

    ScratchDirectory scratch;
    String savedProject;
};

} // namespace test
