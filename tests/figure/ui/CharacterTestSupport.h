#pragma once
// The program running with a scene that holds copies of the sample figure walker, and
// character windows opened on them the way the direction window's Edit figure does.

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/Panels.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/Segment.h"
#include "geometry/SegmentWalk.h"
#include "tests/app/DocumentWindowTestSupport.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/base/FileTestSupport.h"
#include "tests/figure/ui/SampleWalker.h"

#include "platform/Cursor.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test {

class CharacterFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        CharacterFlags = kAllAxisLimits;
    }

    void TearDown() override {
        CloseAllDocumentWindows();
        Pump();
        FreeSceneFigures(&GetChoreography()->Figures);
        SelectedFigure = nullptr;
        ToolMode = kModeCharacterEdit;
        MouseKeyState = 0;
        win::seam::TakeUnanswered();
        ProgramFixture::TearDown();
    }

    // A copy of the sample figure in a folder of the scratch directory, added to the scene.
    Figure* AddWalker(const std::string& folder = "walker") {
        return AddSampleWalker(scratch, folder);
    }

    CharacterWindow* Open(Figure* figure) {
        EXPECT_EQ(OpenCharacterWindow(figure, 1.0f), 0);
        Pump();
        return dynamic_cast<CharacterWindow*>(ActiveWindowObject());
    }

    // A copy of the sample figure in a window of its own, the part selected and the Info
    // panel open when asked; the figure's change bits and the message boxes so far are
    // forgotten. Null when the window did not open.
    CharacterWindow* OpenWalker(Figure** walker, const char* selected, bool infoPanel) {
        *walker = AddWalker();
        if (*walker == nullptr)
            return nullptr;
        CharacterWindow* window = Open(*walker);
        if (window == nullptr)
            return nullptr;
        if (infoPanel && InfoPanelWindow() == nullptr)
            window->SendCommand(1976);
        window->editState->selected = Part(*walker, selected);
        window->SelectionChanged();
        Pump();
        (*walker)->changeBits = 0;
        win::seam::TakeShownMessageBoxes();
        return window;
    }

    // The segment of the model's base name.
    static Segment* Part(Figure* figure, const char* name) {
        return FindSegmentByName(String((std::string(name) + ".seg").c_str()), figure->root);
    }

    static std::string Title(const Window* window) { return WindowTitle(window); }

    static win::seam::Picture Surface(const Window* window) { return WindowSurface(window); }

    // The surface as a PNG under figure-screenshots/ in the build directory, to look at.
    static void SaveScreenshot(const Window* window, const std::string& name) {
        SaveWindowScreenshot(window, ZENTOR_SCREENSHOTS, name);
    }

    static std::vector<CharacterWindow*> CharacterWindows() {
        std::vector<CharacterWindow*> windows;
        ForEachWindow(kKindCharacter, nullptr, &windows, [](Window* object, void* list) {
            static_cast<std::vector<CharacterWindow*>*>(list)->push_back(
                static_cast<CharacterWindow*>(object));
            return 1;
        });
        return windows;
    }

    // Where the segment's joint shows in the window.
    static std::pair<int, int> JointPixel(CharacterWindow* window, Segment* segment) {
        Segment* saved = window->editState->selected;
        window->editState->selected = segment;
        UpdateFigurePose(window->figure, 1.0f, false);
        Vector3 p = window->editState->selectedPosition;
        window->editState->selected = saved;
        UpdateFigurePose(window->figure, 1.0f, false);
        TransformPoint(window->viewMatrix, p);
        return {window->centreX + static_cast<int>((p.x + window->panX) * window->zoom),
                window->centreY -
                    static_cast<int>((p.y + window->panY) * window->verticalScale * window->zoom)};
    }

    static bool Checked(win::HWND panel, std::uint16_t id) {
        return panel != nullptr && GetButtonCheck(panel, id) != 0;
    }

    ScratchDirectory scratch;
};

} // namespace test
