#pragma once
// The running program with a new scene in a direction window, its renders going to a scratch
// folder through the render settings the test gives, and the scene taken down afterwards.

#include "app/MdiManagement.h"
#include "choreography/Choreography.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionWindow.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Message.h"
#include "platform/TestSeam.h"

#include <string>

class RenderProgramFixture : public ProgramFixture {
protected:
    // The RENDER section's keys besides the output name, which is `output` in the scratch
    // folder; the work files go to its temp folder.
    void StartWithScene(const std::string& renderKeys, const std::string& output) {
        settings.Write("[NETWORK]\nTempPath=" + std::string(out.Stored("temp").CStr()) +
                       "\n[RENDER]\nFilename=" + std::string(out.Stored(output).CStr()) + "\n" +
                       renderKeys);
        win::seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
        Pump();
        window = FindDirectionWindow();
        ASSERT_NE(window, nullptr);
        GetChoreography()->RenderStart = 1.0f;
        GetChoreography()->RenderEnd = 1.0f;
    }
    void TearDown() override {
        ChoreographyChanged = 0;
        CloseAllDocumentWindows();
        Pump();
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        ProgramFixture::TearDown();
    }

    test::ScratchDirectory out;
    DirectionWindow* window = nullptr;
};
