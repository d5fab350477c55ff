// The Fix Control Point dialog, answered as a user would.

#include "choreography/ui/FixControlPointDialog.h"

#include "action/ChannelSet.h"
#include "app/DialogLibrary.h"
#include "choreography/Choreography.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"
#include "geometry/ControlPoint.h"
#include "tests/app/DialogTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace win;

namespace {

// Exercises the dialog on lists of frames held per scene object for one control point. The fixture
// builds a small scene with a path and makes its second point current; each test fills the lists,
// runs the dialog with scripted steps and reads the lists back as text. Long frame lists are used
// so that shortened text would show up in the comparison.
constexpr int kCameraButton = 13250;
constexpr int kTargetButton = 13251;
constexpr int kLightButton = 13252;
constexpr int kFrames = 13256;

// Builds consecutive frames joined by commas: Frames(100, 3) gives "100,101,102", and a count of 0
// gives an empty string.
std::string Frames(int first, int count) {
    std::string text;
    for (int frame = first; frame < first + count; ++frame)
        text += (text.empty() ? "" : ",") + std::to_string(frame);
    return text;
}

std::string TakeText(FixedControlPoint** list, ControlPoint* point) {
    String text;
    TakeFixedFramesText(list, &text, point);
    // A String without text can return null, which std::string must not be built from, so a point
    // without frames reads as "".
    return text.CStr() != nullptr ? text.CStr() : "";
}

// The camera and its target on the selected path, the light on none; the current point is
// the path's second.
class FixControlPointDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        seam::ScriptAnswers(true);
        ASSERT_TRUE(CreateDefaultSceneObjects());
        ChoreographyRecord* scene = GetChoreography();
        auto* path = new Path;
        ControlPoint* first = InsertControlPoint(nullptr, {0, 0, 0});
        path->firstKey = first;
        // Inserted behind the first point, so it belongs to the same path through firstKey.
        point = InsertControlPoint(first, {0, 0, -50});
        scene->Paths = path;
        scene->Camera->path = path;
        scene->CameraTarget->path = path;
        SelectedPath = path;
        CurrentPathPoint = point;
    }

    void TearDown() override {
        ClearSceneRecord();
        EXPECT_TRUE(seam::TakeUnanswered().empty());
        seam::ScriptAnswers(false);
    }

    // Queues the steps, then opens the dialog and returns its result: 1 after OK, 0 after Cancel.
    static LONG_PTR Run(std::vector<std::function<void(HWND)>> steps) {
        std::vector<seam::DialogStep> script;
        for (auto& step : steps)
            script.emplace_back([step](HWND dialog) { step(dialog); });
        seam::AnswerDialog(std::move(script));
        return RunDialog(nullptr, FixControlPointDlgProc, "DlgFrameFixCP");
    }

    ControlPoint* point = nullptr;
};

TEST_F(FixControlPointDialogTest, TheItemsOnThePathKeepEveryFrameTyped) {
    ASSERT_TRUE(AddFixedFramesFromText(&CameraFixedPoints, Frames(100, 30).c_str(), point));
    ASSERT_TRUE(AddFixedFramesFromText(&CameraTargetFixedPoints, "7", point));
    std::string shown;
    bool cameraChecked = false;
    // Starts at the opposite of the expected value, so a step that never ran fails the test.
    bool lightEnabled = true;
    std::string targetShown;
    const std::string typed = Frames(200, 40);
    // Forty three-digit frames and 39 commas make 159 characters.
    ASSERT_GT(typed.size(), 80u);
    const LONG_PTR result = Run({[&](HWND d) {
        shown = ItemText(d, kFrames);
        cameraChecked = IsDlgButtonChecked(d, kCameraButton) != 0;
        lightEnabled = IsWindowEnabled(GetDlgItem(d, kLightButton)) != 0;
        SetDlgItemText(d, kFrames, typed.c_str());
        // Switching to the target replaces the box's text, so the camera's typed frames must be
        // stored at this moment; OK later finds only the target's "7" there.
        ClickDialogButton(d, kTargetButton);
        targetShown = ItemText(d, kFrames);
        ClickDialogButton(d, IDOK);
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, Frames(100, 30));
    EXPECT_TRUE(cameraChecked);
    EXPECT_FALSE(lightEnabled);
    EXPECT_EQ(targetShown, "7");
    EXPECT_EQ(TakeText(&CameraFixedPoints, point), typed);
    EXPECT_EQ(TakeText(&CameraTargetFixedPoints, point), "7");
}

TEST_F(FixControlPointDialogTest, CancelPutsEveryFrameBack) {
    ASSERT_TRUE(AddFixedFramesFromText(&CameraFixedPoints, Frames(1, 40).c_str(), point));
    const LONG_PTR result = Run({[&](HWND d) {
        SetDlgItemText(d, kFrames, "3");
        // Moves the typed "3" out of the box before Cancel, so the camera's forty frames have to
        // be restored in its list, not merely left unread.
        ClickDialogButton(d, kTargetButton);
        ClickDialogButton(d, IDCANCEL);
    }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TakeText(&CameraFixedPoints, point), Frames(1, 40));
    EXPECT_EQ(TakeText(&CameraTargetFixedPoints, point), "");
}

} // namespace
