// The sample scene rendered as a user renders it, offscreen: File > Open of walk.cho, the
// Render tool and a drag over the camera's view, with settings that ask for ray tracing at
// 320 x 240; the frames land in the Targa project and frame 1 matches the picture stored when
// the sample was made (written again, on purpose only, with ZENTOR_WRITE_RENDER_FIXTURE set).
// The z-buffer and the wireframe write pictures too.

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "choreography/Choreography.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionWindow.h"
#include "render/RenderSettings.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/material/ImageFileTestSupport.h"

#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

constexpr int kFileNameField = 1152;
constexpr std::uint16_t kRenderTool = 10721;
constexpr int kPixels = 320 * 240;

class SampleRenderTest : public ProgramFixture {
protected:
    void SetUp() override {
        fs::copy(fs::path(ZENTOR_SAMPLES) / "walk.cho", scratch.path / "walk.cho");
        fs::copy(fs::path(ZENTOR_SAMPLES) / "Strider", scratch.path / "Strider",
                 fs::copy_options::recursive);
        projectsList = "Targa:\t" + std::string(scratch.Stored("Targa").CStr()) + "\nTemp:\t" +
                       std::string(scratch.Stored("temp").CStr()) + "\n";
        ProgramFixture::SetUp();
        settings.Write("[RENDER]\nRenderMode=RAYTRACE\nOutputSizePreset=LORES\n");
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        const std::string stored = scratch.Stored("walk.cho").CStr();
        seam::AnswerDialog({[stored](win::HWND dialog) {
            win::SetDlgItemText(dialog, kFileNameField, stored.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1996, 0);
        Pump();
        window = FindDirectionWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        ChoreographyChanged = 0;
        CloseAllDocumentWindows();
        Pump();
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        ProgramFixture::TearDown();
    }

    // The Render tool, and a drag across the view with the left button: the whole view.
    void RenderByDrag() {
        seam::Click(GetControl(ButtonBarWindow(), kRenderTool), 5, 5);
        Pump();
        ASSERT_EQ(ToolMode, 19);
        seam::PressButton(window->window, 40, 40);
        Pump();
        seam::MoveMouse(window->window, 120, 90);
        Pump();
        seam::ReleaseButton(window->window, 120, 90);
        Pump();
    }

    static std::string Identify(const fs::path& file) {
        return test::Output("/usr/bin/identify -format '%w %h' '" + file.string() + "' 2>&1");
    }

    fs::path Frame(int n) const { return scratch.path / "Targa" / ("walk" + std::to_string(n) + ".tga"); }

    test::ScratchDirectory scratch;
    DirectionWindow* window = nullptr;
};

TEST_F(SampleRenderTest, TheSampleRendersItsFramesIntoTheTargaProject) {
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty()) << "the sample opens without a message";
    EXPECT_EQ(window->viewNumber, kViewCamera);
    GetChoreography()->RenderStart = 1.0f;
    GetChoreography()->RenderEnd = 3.0f;
    RenderByDrag();
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    EXPECT_EQ(ToolMode, 11);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Identify(Frame(n)), "320 240") << n;
    EXPECT_FALSE(fs::exists(Frame(4)));

    const std::string stored = ZENTOR_TEST_FIXTURES "/render/walk1.tga";
    if (std::getenv("ZENTOR_WRITE_RENDER_FIXTURE") != nullptr)
        fs::copy_file(Frame(1), stored, fs::copy_options::overwrite_existing);
    const std::string counted = test::Output("/usr/bin/compare -metric AE -fuzz 2% '" +
                                             Frame(1).string() + "' '" + stored + "' null: 2>&1");
    EXPECT_LE(std::atof(counted.c_str()), kPixels * 0.005) << counted;
    // The walker moves: frame 3 is not frame 1.
    const std::string moved = test::Output("/usr/bin/compare -metric AE -fuzz 2% '" +
                                           Frame(3).string() + "' '" + stored + "' null: 2>&1");
    EXPECT_GT(std::atof(moved.c_str()), kPixels * 0.005) << moved;
}

TEST_F(SampleRenderTest, TheZBufferAndTheWireframeWritePicturesToo) {
    for (const std::uint16_t mode : {kRenderZBuffer, kRenderWireframe}) {
        SCOPED_TRACE(mode);
        RenderOptions = static_cast<std::uint16_t>(mode | kRenderGouraud);
        GetChoreography()->RenderStart = 2.0f;
        GetChoreography()->RenderEnd = 2.0f;
        RenderByDrag();
        EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
        EXPECT_EQ(Identify(Frame(2)), "320 240");
        fs::remove(Frame(2));
    }
}

} // namespace
