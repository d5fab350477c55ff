#pragma once
// The program running with a scene of one-segment figures whose models are copies of the
// sample models, and Sculpt windows opened on them the way the character window will.

#include "action/Selection.h"
#include "app/MdiManagement.h"
#include "choreography/Choreography.h"
#include "choreography/FigureList.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "render/RenderSettings.h"
#include "sculpt/EditState.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/ui/SculptWindow.h"
#include "tests/app/DocumentWindowTestSupport.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/base/FileTestSupport.h"

#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class SculptFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        SculptFlags = 0;
        UndoEnabled = 1;
        savedRenderOptions = RenderOptions;
    }

    void TearDown() override {
        CloseAllDocumentWindows();
        Pump();
        // A new scene frees the figures of the old one: what is left is the scene's.
        FreeSceneFigures(&GetChoreography()->Figures);
        figures.clear();
        SculptFlags = 0;
        UndoEnabled = 1;
        RenderOptions = savedRenderOptions;
        win::seam::TakeUnanswered();
        ProgramFixture::TearDown();
    }

    // A figure of the scene whose one segment shows a copy of the sample model; its model is
    // loaded unless said otherwise.
    Segment* AddSample(const std::string& name, bool load = true) {
        // Each figure in a folder of its own, so that every copy keeps the sample's name.
        const std::string folder = std::to_string(figures.size());
        std::filesystem::create_directories(models.path / folder);
        const std::string copy = folder + "/" + name;
        std::filesystem::copy_file(std::filesystem::path(ZENTOR_SAMPLES) / "models" / name,
                                   models.path / copy);
        copies.push_back(models.path / copy);
        auto* segment = new Segment;
        segment->fileName = models.Stored(copy);
        if (load) {
            EXPECT_TRUE(LoadSegment(segment));
        }
        const std::string base = name.substr(0, name.rfind('.'));
        auto* figure = new Figure(segment, models.Stored(folder + "/" + base + ".fig"));
        SetSegmentOwners(figure);
        AppendFigure(&GetChoreography()->Figures, figure);
        figures.push_back(figure);
        return segment;
    }

    // The model's base name, as the title shows it.
    static std::string BaseName(const Segment* segment) {
        return segment->fileName.BaseName().CStr();
    }

    SculptWindow* Open(Segment* segment) {
        EXPECT_EQ(OpenSculptWindow(segment), 0);
        Pump();
        return dynamic_cast<SculptWindow*>(ActiveWindowObject());
    }

    static std::string Title(const Window* window) { return WindowTitle(window); }

    static win::seam::Picture Surface(const Window* window) { return WindowSurface(window); }

    // The surface as a PNG under sculpt-screenshots/ in the build directory, to look at.
    static void SaveScreenshot(const Window* window, const std::string& name) {
        SaveWindowScreenshot(window, ZENTOR_SCREENSHOTS, name);
    }

    // Every Sculpt window in the registry's order.
    static std::vector<SculptWindow*> SculptWindows() {
        std::vector<SculptWindow*> windows;
        ForEachWindow(kKindSculpt, nullptr, &windows, [](Window* object, void* list) {
            static_cast<std::vector<SculptWindow*>*>(list)->push_back(
                static_cast<SculptWindow*>(object));
            return 1;
        });
        return windows;
    }

    ScratchDirectory models;
    std::vector<Figure*> figures;
    // The model file of each figure's segment.
    std::vector<std::filesystem::path> copies;
    std::uint16_t savedRenderOptions = 0;
};

inline bool SameMatrix(const Matrix4x3& a, const Matrix4x3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The screen pixel of a model point in the window's view.
inline std::pair<int, int> PixelOf(const ViewState& view, const Vector3& p) {
    Vector3 v = p;
    TransformPoint(view.viewMatrix, v);
    return {view.centreX + static_cast<int>((v.x + view.panX) * view.zoom),
            view.centreY - static_cast<int>((v.y + view.panY) * view.verticalScale * view.zoom)};
}

} // namespace test
