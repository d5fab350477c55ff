// The render and preview settings dialogs, run as the global preferences run them and
// answered as a user would.

#include "render/ui/RenderSettingsDialog.h"

#include "app/DialogLibrary.h"
#include "app/MdiManagement.h"
#include "app/ProgramUserInteraction.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "render/RenderSettings.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/app/WindowTestFixture.h"
#include "tests/base/FileTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/TestSeam.h"
#include "platform/VideoCompression.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace win;

namespace {

// Render settings.
constexpr int kFileName = 13615;
// Control numbers belong to their own dialog and repeat between the two lists: 13603 is the Fast
// group here and the Still button in the preview settings.
constexpr int kBrowse = 13616;
constexpr int kWireFrame = 13599;
constexpr int kFast = 13600;
constexpr int kPhoto = 13601;
constexpr int kWireFrameGroup = 13602;
constexpr int kFastGroup = 13603;
constexpr int kFlat = 13604;
constexpr int kHighlights = 13605;
constexpr int kShaded = 13606;
constexpr int kPhotoGroup = 13607;
constexpr int kShadows = 13608;
constexpr int kReflections = 13174;
constexpr int kAlpha = 13178;
constexpr int kAntiAliasGroup = 13175;
constexpr int kNone = 13609;
constexpr int kAnim = 13176;
constexpr int kStill = 13177;
constexpr int kShowDecals = 13611;
constexpr int kFrameNumber = 13173;
constexpr int kMono = 13179;
constexpr int kLeftEye = 13180;
constexpr int kRightEye = 13181;
constexpr int kSelection = 13617;
// The six size presets have consecutive numbers from here to kFilm, and the size and aspect edits
// follow up to kAspect, so tests loop over them. A preset's size mode is its distance from kMini
// plus 1: kVga gives 4 and kFilm gives 6.
constexpr int kMini = 13620;
constexpr int kVga = 13623;
constexpr int kFilm = 13625;
constexpr int kWidth = 13626;
constexpr int kHeight = 13627;
constexpr int kAspect = 13628;
constexpr int kFps = 13630;
constexpr int kStep = 13631;
constexpr int kAviSettings = 13172;
constexpr int kMakeDefault = 13171;

// Preview settings.
constexpr int kQuickFast = 13580;
constexpr int kQuickPhoto = 13581;
constexpr int kQuickShowDecals = 13590;
constexpr int kQuickFastGroup = 13582;
constexpr int kQuickFlat = 13583;
constexpr int kQuickHighlights = 13585;
constexpr int kQuickPhotoGroup = 13586;
constexpr int kQuickShadows = 13587;
constexpr int kQuickStill = 13603;
constexpr int kQuickMakeDefault = 13591;
// Listed by position, row by row from the top left, while the control numbers run downwards.
constexpr int kLightButtons[9] = {13600, 13599, 13598, 13597, 13596,
                                  13595, 13594, 13593, 13592};

// The file dialog's controls.
constexpr int kFileDialogName = 1152;
constexpr int kFileTypes = 1136;

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) != 0;
}

// A control counts as visible when its dialog is visible too, so this is meant for use while the
// dialog is on screen.
bool Shown(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// A click on a radio button or check box: it changes as the user's click changes it, and a
// disabled one takes no click.
void Choose(HWND dialog, int id) {
    // A check box flips at each click, so choosing it twice brings it back, while a radio button
    // stays chosen.
    if (Enabled(dialog, id))
        SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void Click(HWND dialog, int id) {
    ClickDialogButton(dialog, id);
}

// Runs the dialogs with scripted answers on a scratch configuration. The settings are globals, so
// SetUp loads the defaults afresh and TearDown resets the fields of the scene.
class RenderSettingsDialogTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Scripted answers are on before the settings load, so nothing in a test waits for a
        // person.
        seam::ScriptAnswers(true);
        LoadDefaults();
        InstallProgramUserInteraction();
    }

    // What the empty settings file of the scratch configuration gives, asking nobody where
    // the unknown temporary project lies.
    static void LoadDefaults() {
        // The interaction object is put aside during the load and handed back afterwards, so the
        // function can also be called in the middle of a test.
        UserInteraction* user = &GetUserInteraction();
        SetUserInteraction(nullptr);
        LoadSettings();
        SetUserInteraction(user);
    }

    void TearDown() override {
        // The interaction installed by SetUp is removed before the windows it works with go.
        SetUserInteraction(nullptr);
        WindowFixture::TearDown();
        // A question or dialog for which a test scripted no answer is reported here, after the
        // test's own checks.
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
        seam::ScriptAnswers(false);
        // The scene outlives the test; these are the fields that the dialogs write.
        ChoreographyRecord& scene = *GetChoreography();
        scene.OutputBits = 0;
        scene.RenderFlags = 0;
        scene.RenderStep = 1.0f;
        scene.OutputName = String("");
    }

    // Each step acts once the one before has been taken; a file dialog a step opens takes
    // `fileDialog`.
    static LONG_PTR Run(const char* name, win::DLGPROC procedure,
                        std::vector<std::function<void(HWND)>> steps,
                        std::vector<seam::DialogStep> fileDialog = {}) {
        // The steps are wrapped one by one into the type that the scripting takes.
        std::vector<seam::DialogStep> script;
        for (auto& step : steps) {
            script.emplace_back([step](HWND dialog) { step(dialog); });
        }
        // The scripts are queued in the order in which the dialogs open: the settings first, then
        // the dialog a step brings up from within.
        seam::AnswerDialog(std::move(script));
        if (!fileDialog.empty()) {
            seam::AnswerDialog(std::move(fileDialog));
        }
        // Returns the dialog's own result, 1 when its controls were taken and 0 after Cancel.
        return RunDialog(nullptr, procedure, name);
    }

    static LONG_PTR RunRender(std::vector<std::function<void(HWND)>> steps,
                              std::vector<seam::DialogStep> fileDialog = {}) {
        return Run("DlgRenderSettings", RenderSettingsDlgProc, std::move(steps),
                   std::move(fileDialog));
    }

    static LONG_PTR RunQuick(std::vector<std::function<void(HWND)>> steps) {
        return Run("DlgQuickRenderSettings", QuickRenderSettingsDlgProc, std::move(steps));
    }

    // Reading it gives the text of the settings file, empty until a dialog writes its defaults.
    test::ScopedSettings settings;
    test::ScratchDirectory scratch;
};

TEST_F(RenderSettingsDialogTest, OpensOnTheSettingsInForce) {
    ChoreographyRecord& scene = *GetChoreography();
    // One state of the settings and what the dialog must show for it. Checked and shown are
    // separate lists because a button can hold its check while its group is hidden.
    struct Case {
        const char* name;
        std::uint16_t options;
        std::uint16_t sizeMode;
        std::uint16_t format;
        std::uint32_t eyes;
        bool alpha;
        std::vector<int> checked;
        std::vector<int> unchecked;
        std::vector<int> shown;
        std::vector<int> hidden;
    };
    // In the first case Shadows and Still are checked although Fast hides them. In the last one
    // the size mode is 0, so no preset is checked, and with neither eye set Mono is.
    const Case cases[] = {
        {"fast, flat, still, VGA, left eye, TGA",
         kRenderZBuffer | kRenderFlat | kRenderShadows | kRenderAntiAliasHigh |
             kRenderShowDecals | kRenderShowFrameNumber,
         4, kOutputTga, kRenderLeftEye, true,
         {kFast, kFlat, kShadows, kStill, kShowDecals, kFrameNumber, kVga, kLeftEye, kAlpha},
         {kWireFrame, kPhoto, kShaded, kHighlights, kReflections, kAnim, kNone, kSelection, kMono,
          kRightEye},
         {kFastGroup, kFlat, kShaded, kHighlights},
         {kWireFrameGroup, kPhotoGroup, kShadows, kAlpha, kAntiAliasGroup, kStill}},
        {"photo, highlights, anim, right eye",
         kRenderRayTrace | kRenderPhong | kRenderReflections | kRenderAntiAliasLow, 1, kOutputAvi,
         kRenderRightEye, false,
         {kPhoto, kHighlights, kReflections, kAnim, kMini, kRightEye},
         {kFast, kFlat, kShaded, kShadows, kAlpha, kStill, kShowDecals, kFrameNumber},
         {kPhotoGroup, kShadows, kReflections, kAlpha, kAntiAliasGroup, kNone, kAnim, kStill},
         {kWireFrameGroup, kFastGroup, kFlat, kHighlights}},
        {"wire frame, gouraud, custom size, mono",
         kRenderWireframe | kRenderGouraud, 0, kOutputDxf, 0, false,
         {kWireFrame, kShaded, kNone, kMono},
         {kFast, kPhoto, kMini, kVga, kFilm, kSelection},
         {kWireFrameGroup},
         {kFastGroup, kShaded, kPhotoGroup, kAntiAliasGroup, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderOptions = c.options;
        OutputSizeMode = c.sizeMode;
        OutputFormat = c.format;
        RenderWidth = 640;
        RenderHeight = 480;
        PixelAspect = 1.0f;
        RenderFrameRate = 24;
        scene.RenderStep = 2.0f;
        scene.RenderFlags = c.eyes;
        scene.OutputBits = c.alpha ? kOutputAlpha : 0;
        scene.OutputName = String("C:\\renders\\shot.avi");
        std::string format;
        // The checks run inside the open dialog, which then ends with Cancel, so a case does not
        // alter the settings.
        RunRender({[&](HWND dialog) {
            for (int id : c.checked)
                EXPECT_TRUE(Checked(dialog, id)) << id;
            for (int id : c.unchecked)
                EXPECT_FALSE(Checked(dialog, id)) << id;
            for (int id : c.shown)
                EXPECT_TRUE(Shown(dialog, id)) << id;
            for (int id : c.hidden)
                EXPECT_FALSE(Shown(dialog, id)) << id;
            // Decals can be chosen in the Fast mode alone; the button is greyed in the two others
            // but stays in place.
            EXPECT_EQ(Enabled(dialog, kShowDecals), (c.options & kRenderZBuffer) != 0);
            // The edit shows the file name without its folder, although the setting holds the full
            // path.
            EXPECT_EQ(ItemText(dialog, kFileName), "shot.avi");
            EXPECT_EQ(ItemText(dialog, kWidth), "640");
            EXPECT_EQ(ItemText(dialog, kHeight), "480");
            EXPECT_EQ(ItemText(dialog, kAspect), "1.000");
            EXPECT_EQ(ItemText(dialog, kFps), "24");
            EXPECT_EQ(ItemText(dialog, kStep), "2");
            EXPECT_TRUE(Enabled(dialog, kMini));
            EXPECT_TRUE(Enabled(dialog, kAviSettings));
            format = RenderFormatExtension();
            Click(dialog, IDCANCEL);
        }});
        // The three cases use TGA, AVI and DXF, so what is neither of the first two tested here
        // must be avi.
        EXPECT_EQ(format, c.format == kOutputTga ? "tga" : c.format == kOutputDxf ? "dxf" : "avi");
    }
}

TEST_F(RenderSettingsDialogTest, TheSelectionDisablesTheSizeAndKeepsIt) {
    // The size below is the Film preset's, so the test can tell a kept size from one filled in by
    // default.
    OutputSizeMode = kOutputSizeSelection;
    RenderWidth = 1440;
    RenderHeight = 972;
    PixelAspect = 0.909f;
    RunRender({[](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kSelection));
        // The range takes in the six presets and the width, height and aspect edits.
        for (int id = kMini; id <= kAspect; ++id)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_EQ(ItemText(dialog, kWidth), "1440");
        EXPECT_EQ(ItemText(dialog, kAspect), "0.909");
        // The box is checked on opening, so this click clears it and frees the size controls; the
        // second click greys them again.
        Choose(dialog, kSelection);
        for (int id = kMini; id <= kAspect; ++id)
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        Choose(dialog, kSelection);
        EXPECT_FALSE(Enabled(dialog, kWidth));
        Click(dialog, IDOK);
    }});
    // OK took the controls while they were greyed, and the width and height still came through
    // unchanged.
    EXPECT_EQ(OutputSizeMode, kOutputSizeSelection);
    EXPECT_EQ(RenderWidth, 1440);
    EXPECT_EQ(RenderHeight, 972);
}

// The user's changes: Photo with shadows, Still, no alpha, Film, right eye, 12 a second, step 3.
void ChangeEverything(HWND dialog) {
    // No shading button is touched, so the shading in force stays. Film also fills in the size and
    // aspect, which is why no edit sets them here.
    Choose(dialog, kPhoto);
    Choose(dialog, kShadows);
    Choose(dialog, kStill);
    Choose(dialog, kFrameNumber);
    Choose(dialog, kRightEye);
    Choose(dialog, kFilm);
    SetDlgItemText(dialog, kFps, "12");
    SetDlgItemText(dialog, kStep, "3");
}

TEST_F(RenderSettingsDialogTest, OkAndTheCloseBoxTakeTheControlsCancelDropsThem) {
    // The three ways out of the dialog, with the result expected and whether the changes are kept.
    struct Case {
        const char* how;
        std::function<void(HWND)> end;
        LONG_PTR result;
        bool taken;
    };
    // The close box acts as OK, not as Cancel.
    const Case cases[] = {
        {"OK", [](HWND dialog) { Click(dialog, IDOK); }, 1, true},
        {"close box", [](HWND dialog) { SendMessage(dialog, WM_CLOSE, 0, 0); }, 1, true},
        {"Cancel", [](HWND dialog) { Click(dialog, IDCANCEL); }, 0, false},
    };
    ChoreographyRecord& scene = *GetChoreography();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A case that takes the controls changes the globals, so the defaults are loaded again
        // before the next one.
        LoadDefaults();
        // Alpha starts out on, so the click on it in the step turns it off.
        scene.OutputBits = kOutputAlpha;
        EXPECT_EQ(RunRender({[&c](HWND dialog) {
                      Choose(dialog, kAlpha);
                      ChangeEverything(dialog);
                      c.end(dialog);
                  }}),
                  c.result);
        if (c.taken) {
            // Gouraud comes from the defaults and the rest from the clicks: Photo is the ray trace
            // mode and Still the high antialiasing.
            EXPECT_EQ(RenderOptions, kRenderRayTrace | kRenderGouraud | kRenderShadows |
                                         kRenderAntiAliasHigh | kRenderShowFrameNumber);
            EXPECT_EQ(scene.OutputBits & kOutputAlpha, 0);
            // Film is the sixth preset, and it brings 1440 by 972 at an aspect of 0.909.
            EXPECT_EQ(OutputSizeMode, 6);
            EXPECT_EQ(RenderWidth, 1440);
            EXPECT_EQ(RenderHeight, 972);
            EXPECT_FLOAT_EQ(PixelAspect, 0.909f);
            EXPECT_EQ(RenderFrameRate, 12);
            EXPECT_EQ(scene.RenderStep, 3.0f);
            // The two eye bits exclude each other; with neither set the picture is mono.
            EXPECT_EQ(scene.RenderFlags & (kRenderRightEye | kRenderLeftEye), kRenderRightEye);
            EXPECT_EQ(OutputFormat, kOutputAvi);
        } else {
            // These are the defaults that LoadDefaults gave before the dialog opened.
            EXPECT_EQ(RenderOptions, kRenderWireframe | kRenderGouraud);
            EXPECT_EQ(scene.OutputBits & kOutputAlpha, kOutputAlpha);
            EXPECT_EQ(OutputSizeMode, 2);
            EXPECT_EQ(RenderFrameRate, 30);
        }
        // Only Make Default writes.
        EXPECT_EQ(settings.Read(), "");
    }
}

TEST_F(RenderSettingsDialogTest, ModeButtonsSwapTheOptionGroupsAndKeepTheirChecks) {
    RenderOptions = kRenderZBuffer | kRenderFlat;
    RunRender({[](HWND dialog) {
        // Hiding a group leaves its buttons as they are, so Flat stays checked out of sight.
        Choose(dialog, kPhoto);
        EXPECT_FALSE(Shown(dialog, kFlat));
        EXPECT_TRUE(Checked(dialog, kFlat));
        EXPECT_TRUE(Shown(dialog, kShadows));
        EXPECT_TRUE(Shown(dialog, kStill));
        EXPECT_FALSE(Enabled(dialog, kShowDecals));
        // Chosen while Photo shows it; the next steps go through both other modes to see whether
        // it lasts.
        Choose(dialog, kShadows);
        Choose(dialog, kWireFrame);
        EXPECT_TRUE(Shown(dialog, kWireFrameGroup));
        EXPECT_FALSE(Shown(dialog, kShadows));
        EXPECT_FALSE(Shown(dialog, kFastGroup));
        // Fast brings its shading buttons back and makes the decals available again, and the Photo
        // options stay hidden.
        Choose(dialog, kFast);
        EXPECT_TRUE(Shown(dialog, kFlat));
        EXPECT_TRUE(Enabled(dialog, kShowDecals));
        EXPECT_FALSE(Shown(dialog, kShadows));
        // The mode checked at OK is the one taken, so the step returns to Photo, where the shadows
        // apply.
        Choose(dialog, kPhoto);
        Click(dialog, IDOK);
    }});
    // The shading last chosen, and the shadows chosen while Photo showed them.
    EXPECT_EQ(RenderOptions, kRenderRayTrace | kRenderFlat | kRenderShadows);
}

TEST_F(RenderSettingsDialogTest, APresetFillsTheSizeAndAnEditInFocusMakesItCustom) {
    RunRender({[](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kMini + 1)); // Lo-Res
        // The preset writes its three values into the edits at once, before OK.
        Choose(dialog, kFilm);
        EXPECT_EQ(ItemText(dialog, kWidth), "1440");
        EXPECT_EQ(ItemText(dialog, kHeight), "972");
        EXPECT_EQ(ItemText(dialog, kAspect), "0.909");
        // The focus alone clears the preset, before a character has changed.
        SetFocus(GetDlgItem(dialog, kHeight));
        for (int id = kMini; id <= kFilm; ++id)
            EXPECT_FALSE(Checked(dialog, id)) << id;
        SetDlgItemText(dialog, kHeight, "500");
        Click(dialog, IDOK);
    }});
    // The width keeps the 1440 that Film filled in; only the height was edited afterwards.
    EXPECT_EQ(OutputSizeMode, kOutputSizeCustom);
    EXPECT_EQ(RenderWidth, 1440);
    EXPECT_EQ(RenderHeight, 500);
}

// What would stop a render or divide by nothing is made the least usable value; what does
// not scan keeps the value in use; a fractional step from the settings file stays while its
// text is left alone.
TEST_F(RenderSettingsDialogTest, EditsGiveUsableNumbers) {
    // The texts typed into the edits and the values that OK must make of them.
    struct Case {
        const char* width;
        const char* aspect;
        const char* fps;
        const char* step; // null: left as shown
        std::int16_t expectedWidth;
        float expectedAspect;
        std::uint16_t expectedFps;
        float expectedStep;
    };
    // Zero and negative numbers are raised to the minimum: 1 for width, rate and step, 0.001 for
    // the aspect. Words leave the values set below in the loop. "nan" does scan as a number, and
    // it must end at 0.001 too, although it compares as neither smaller nor larger than a limit.
    const Case cases[] = {
        {"0", "0", "0", "0", 1, 0.001f, 1, 1.0f},
        {"-5", "-1", "-3", "-2", 1, 0.001f, 1, 1.0f},
        {"abc", "x", "fast", "slow", 640, 1.0f, 25, 2.5f},
        {"800", "0.5", "60", nullptr, 800, 0.5f, 60, 2.5f},
        {"800", "nan", "60", "4", 800, 0.001f, 60, 4.0f},
    };
    ChoreographyRecord& scene = *GetChoreography();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Custom size with known values for each case, so a text that does not scan has something
        // recognisable to fall back on.
        OutputSizeMode = kOutputSizeCustom;
        RenderWidth = 640;
        PixelAspect = 1.0f;
        RenderFrameRate = 25;
        scene.RenderStep = 2.5f;
        std::string shownStep;
        RunRender({[&](HWND dialog) {
            shownStep = ItemText(dialog, kStep);
            SetDlgItemText(dialog, kWidth, c.width);
            SetDlgItemText(dialog, kAspect, c.aspect);
            SetDlgItemText(dialog, kFps, c.fps);
            // In the fourth case the edit keeps the text it opened with, and the step stays 2.5
            // rather than becoming the 2 on display.
            if (c.step != nullptr)
                SetDlgItemText(dialog, kStep, c.step);
            Click(dialog, IDOK);
        }});
        // The step is displayed as a whole number, so the text alone cannot give back the 2.5.
        EXPECT_EQ(shownStep, "2");
        EXPECT_EQ(RenderWidth, c.expectedWidth);
        EXPECT_FLOAT_EQ(PixelAspect, c.expectedAspect);
        EXPECT_EQ(RenderFrameRate, c.expectedFps);
        EXPECT_EQ(scene.RenderStep, c.expectedStep);
    }
}

std::string Lower(std::string text) {
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file dialog's answer: the type at that index of the filter (0 avi, 1 tga) and the name.
std::vector<seam::DialogStep> Save(int type, const std::string& name) {
    // The type is chosen in a step of its own, so the file dialog has taken it before the name is
    // typed and OK is clicked.
    return {[type](HWND fileDialog) {
                seam::ChooseComboItem(GetDlgItem(fileDialog, kFileTypes), type);
            },
            [name](HWND fileDialog) {
                SetDlgItemText(fileDialog, kFileDialogName, name.c_str());
                seam::Click(GetDlgItem(fileDialog, IDOK), 4, 4);
            }};
}

TEST_F(RenderSettingsDialogTest, BrowseTakesTheNameAndAsksWhenItsExtensionIsNotTheTypes) {
    // The lower-case folder is used both in the name typed and in the one expected, so letter case
    // cannot make them differ.
    const std::string folder = Lower(scratch.Stored().CStr());
    // One answer to the file dialog and its outcome. A null question means that no message box may
    // appear, and a null taken means that the old name stays.
    struct Case {
        const char* name;
        int type;
        int answer; // 0: no question expected
        const char* question;
        const char* shown;
        const char* taken; // below the folder
        std::uint16_t format;
    };
    // With the AVI type, shot.tga is renamed to shot.avi without a question. With the TGA type,
    // shot.avi raises one: Yes keeps the name and takes TGA, No keeps the old name and format. A
    // name without an extension gets that of the type.
    const Case cases[] = {
        {"shot.tga", 0, 0, nullptr, "shot.avi", "shot.avi", kOutputAvi},
        {"shot.avi", 1, IDYES,
         "You are about to save a [tga] file\n\nwith the extension [avi].\n\nIs this correct?",
         "shot.avi", "shot.avi", kOutputTga},
        {"shot.avi", 1, IDNO,
         "You are about to save a [tga] file\n\nwith the extension [avi].\n\nIs this correct?",
         "old.avi", nullptr, kOutputAvi},
        {"shot", 1, 0, nullptr, "shot.tga", "shot.tga", kOutputTga},
    };
    ChoreographyRecord& scene = *GetChoreography();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.answer));
        // An earlier case may have changed format and name, so both are set again.
        OutputFormat = kOutputAvi;
        scene.OutputName = String("C:\\renders\\old.avi");
        // An answer is queued when a question is expected; an unexpected one would be left
        // unanswered and fail in TearDown.
        if (c.answer != 0)
            seam::AnswerMessageBox(c.answer);
        std::string shown;
        // The click on Browse returns once the file dialog is closed, so the name can be read on
        // the next line, before OK takes it.
        RunRender({[&shown](HWND dialog) {
                       Click(dialog, kBrowse);
                       shown = ItemText(dialog, kFileName);
                       Click(dialog, IDOK);
                   }},
                  Save(c.type, folder + "\\" + c.name));
        // Taking the list empties it, so a box is counted for the case that caused it.
        const auto boxes = seam::TakeShownMessageBoxes();
        if (c.question == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.question);
        }
        EXPECT_EQ(shown, c.shown);
        // The full path is compared here, folder included, while the edit above showed the bare
        // name.
        const std::string taken = c.taken != nullptr ? folder + "\\" + c.taken : "C:\\renders\\old.avi";
        EXPECT_EQ(test::Show(scene.OutputName), taken);
        EXPECT_EQ(OutputFormat, c.format);
    }
}

TEST_F(RenderSettingsDialogTest, BrowseCancelledChangesNothing) {
    ChoreographyRecord& scene = *GetChoreography();
    scene.OutputName = String("C:\\renders\\old.avi");
    OutputFormat = kOutputAvi;
    std::string shown;
    // The file dialog gets Esc as its one step. OK follows in the settings, so a name left half
    // changed by Browse would be stored and noticed.
    RunRender({[&shown](HWND dialog) {
                   Click(dialog, kBrowse);
                   shown = ItemText(dialog, kFileName);
                   EXPECT_TRUE(Enabled(dialog, IDOK));
                   Click(dialog, IDOK);
               }},
              {[](HWND) { seam::TypeKey(VK_ESCAPE); }});
    EXPECT_EQ(shown, "old.avi");
    EXPECT_EQ(test::Show(scene.OutputName), "C:\\renders\\old.avi");
    EXPECT_EQ(OutputFormat, kOutputAvi);
}

TEST_F(RenderSettingsDialogTest, AviSettingsChooseTheMoviesCompressor) {
    // The fields are handler, key frame interval, quality, bytes and flags. Key, bytes, flags and
    // handler start at values other than those expected at the end.
    AviOptions = {0, 15, 7500, 0, 0};
    HWND settingsDialog = nullptr;
    bool settingsEnabled = true;
    // The row chosen in one step reaches the chooser before the next.
    const auto pickMotionJpeg = [&](HWND chooser) {
        // Read while the chooser is open, to see that the settings dialog takes no input until it
        // closes.
        settingsEnabled = IsWindowEnabled(settingsDialog) != FALSE;
        // The order of the list depends on the compressors installed, so the row is found by the
        // handler stored with it and not by a fixed position.
        const LRESULT count = SendDlgItemMessage(chooser, IDC_COMPRESSOR_LIST, CB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row)
            if (static_cast<DWORD>(SendDlgItemMessage(chooser, IDC_COMPRESSOR_LIST, CB_GETITEMDATA,
                                                      static_cast<WPARAM>(row), 0)) == 0x47504A4D)
                seam::ChooseComboItem(GetDlgItem(chooser, IDC_COMPRESSOR_LIST),
                                      static_cast<int>(row));
    };
    const auto setTheRest = [&](HWND chooser) {
        // The slider's position is a percentage and the stored quality is a hundred times that: 60
        // gives 6000.
        SendMessage(chooser, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60),
                    reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDC_COMPRESSOR_QUALITY)));
        SetDlgItemText(chooser, IDC_COMPRESSOR_KEY, "5");
        // The data rate counts when this box is checked, which sets flag 1. It is typed in
        // kilobytes and stored in bytes: 100 gives 102400.
        Choose(chooser, IDC_COMPRESSOR_RATE_CHECK);
        SetDlgItemText(chooser, IDC_COMPRESSOR_RATE, "100");
        Click(chooser, IDOK);
    };
    RunRender({[&](HWND dialog) {
                  // The handle is stored before the click, because the chooser's steps run inside
                  // that click and use it.
                  settingsDialog = dialog;
                  Click(dialog, kAviSettings);
                  EXPECT_TRUE(IsWindowEnabled(dialog));
                  // The settings end with Cancel, yet the compressor below is the chosen one: OK
                  // in the chooser takes its values at once.
                  Click(dialog, IDCANCEL);
              }},
              {pickMotionJpeg, setTheRest});
    EXPECT_FALSE(settingsEnabled) << "the settings wait for the chooser";
    EXPECT_EQ(AviOptions.handler, 0x47504A4D);
    EXPECT_EQ(AviOptions.quality, 6000);
    EXPECT_EQ(AviOptions.key, 5);
    EXPECT_EQ(AviOptions.bytes, 100 * 1024);
    EXPECT_EQ(AviOptions.flags, 1);
    // Cancel takes nothing of what was changed.
    const AviOptionsRecord chosen = AviOptions;
    RunRender({[&](HWND dialog) {
                  Click(dialog, kAviSettings);
                  Click(dialog, IDCANCEL);
              }},
              {[&](HWND chooser) {
                  seam::ChooseComboItem(GetDlgItem(chooser, IDC_COMPRESSOR_LIST), 0);
                  SetDlgItemText(chooser, IDC_COMPRESSOR_KEY, "9");
                  Click(chooser, IDCANCEL);
              }});
    // The whole record is compared, so a change to a field that the steps did not touch would show
    // too.
    EXPECT_EQ(std::memcmp(&AviOptions, &chosen, sizeof chosen), 0);
    // The options are global; later tests start from zeros.
    AviOptions = {};
}

TEST_F(RenderSettingsDialogTest, MakeDefaultWritesTheControlsNotTheSettingsInUse) {
    ChoreographyRecord& scene = *GetChoreography();
    scene.OutputName = String("C:\\renders\\old.avi");
    // The same field order as in the text expected below, where the handler 0x64697678 appears in
    // decimal as 1684633208.
    AviOptions = {0x64697678, 10, 5000, 300000, 2};
    RunRender({[](HWND dialog) {
        // The controls are changed, written by Make Default and then dropped by Cancel, so file
        // and globals end up different.
        ChangeEverything(dialog);
        Click(dialog, kMakeDefault);
        Click(dialog, IDCANCEL);
    }});
    // The whole text is compared, so the order of the keys counts as well. The name and the AVI
    // values come from the settings in use, the mode, size, rate and step from the changed
    // controls.
    EXPECT_EQ(settings.Read(), "[RENDER]\n"
                               "Filename=C:\\renders\\old.avi\n"
                               "RenderMode=RAYTRACE\n"
                               "ZBufferMode=GOURAUD\n"
                               "Shadows=ON\n"
                               "Reflections=OFF\n"
                               "AlphaBuffer=OFF\n"
                               "AntiAliasMode=HIGH\n"
                               "ShowDecals=OFF\n"
                               "OutputMode=SPECIFIC\n"
                               "OutputSizePreset=FILM\n"
                               "OutputWidth=1440\n"
                               "OutputHeight=972\n"
                               "OutputAspectRatio=0.909\n"
                               "FrameRate=12\n"
                               "Step=3\n"
                               "ShowFrameNumber=ON\n"
                               "RenderFormat=AVI\n"
                               "StereoMode=RIGHTEYE\n"
                               "[AVI]\n"
                               "Handler=1684633208\n"
                               "Key=10\n"
                               "Quality=5000\n"
                               "Bytes=300000\n"
                               "Flags=2\n");
    // Written, not taken.
    EXPECT_EQ(RenderOptions, kRenderWireframe | kRenderGouraud);
    // The file above says 12, while the rate in use is still the default 30.
    EXPECT_EQ(RenderFrameRate, 30);
    AviOptions = {};
}

TEST_F(RenderSettingsDialogTest, MakeDefaultWithNoShadingAndCustomSizeWritesNoShading) {
    RenderOptions = kRenderWireframe; // no shading bit, as no button is checked then
    OutputSizeMode = kOutputSizeCustom;
    RenderWidth = 100;
    RenderHeight = 50;
    PixelAspect = 2.0f;
    // QTM has no entry in the file types used by these tests; the format in use has to pass
    // through to the file.
    OutputFormat = kOutputQtm;
    RunRender({[](HWND dialog) {
        // The selection changes OutputMode, while the custom size is still written beside it.
        Choose(dialog, kSelection);
        Click(dialog, kMakeDefault);
        Click(dialog, IDCANCEL);
    }});
    const std::string written = settings.Read();
    // With no shading button checked the key is left out altogether, rather than written with an
    // invented value.
    EXPECT_EQ(written.find("ZBufferMode"), std::string::npos);
    // The aspect is written in its shortest form, 2, although the dialog's edit shows three
    // decimals.
    EXPECT_NE(written.find("OutputMode=SELECTION\nOutputSizePreset=CUSTOM\nOutputWidth=100\n"
                           "OutputHeight=50\nOutputAspectRatio=2\n"),
              std::string::npos);
    EXPECT_NE(written.find("RenderFormat=QTM\nStereoMode=MONO\n"), std::string::npos);
}

// Shares the fixture and gives the preview dialog's tests a group of their own.
class QuickRenderSettingsDialogTest : public RenderSettingsDialogTest {};

TEST_F(QuickRenderSettingsDialogTest, TheLightButtonFollowsTheSignsOfTheDirection) {
    struct Case {
        Vector3 direction;
        int button; // index, top left first
    };
    // The sign of x picks the column and the sign of y the row, with 0 as the middle; the amounts
    // do not matter. (0.1, 0.9, -0.1) is right and top, index 2, and (-0.2, -0.2, -0.9) is left
    // and bottom, index 6.
    const Case cases[] = {
        {{-0.577f, 0.577f, -0.577f}, 0}, {{0.0f, 0.3f, -0.9f}, 1}, {{0.1f, 0.9f, -0.1f}, 2},
        {{-1.0f, 0.0f, 0.0f}, 3},        {{0.0f, 0.0f, -1.0f}, 4}, {{0.707f, 0.0f, -0.707f}, 5},
        {{-0.2f, -0.2f, -0.9f}, 6},      {{0.0f, -1.0f, 0.0f}, 7}, {{0.5f, -0.5f, -0.5f}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DefaultLight.direction = c.direction;
        RunQuick({[&c](HWND dialog) {
            // The buttons are checked one by one, so a second one lit by mistake fails as well.
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(Checked(dialog, kLightButtons[i]), i == c.button) << i;
            Click(dialog, IDCANCEL);
        }});
    }
}

TEST_F(QuickRenderSettingsDialogTest, OkTakesTheModeOptionsAndLight) {
    QuickRenderOptions = kRenderZBuffer | kRenderFlat | kRenderShowDecals;
    DefaultLight.direction = {0.0f, 0.0f, -1.0f};
    // An uneven colour, so that it shows whether OK replaces the light's colour along with its
    // direction.
    DefaultLight.colour = {1.0f, 0.2f, 0.3f};
    RunQuick({[](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kQuickFast));
        EXPECT_TRUE(Shown(dialog, kQuickFastGroup));
        EXPECT_FALSE(Shown(dialog, kQuickPhotoGroup));
        EXPECT_TRUE(Checked(dialog, kQuickFlat));
        EXPECT_TRUE(Enabled(dialog, kQuickShowDecals));
        // As in the render settings, Photo hides the shading buttons and greys the decals without
        // clearing them.
        Choose(dialog, kQuickPhoto);
        EXPECT_FALSE(Shown(dialog, kQuickFlat));
        EXPECT_TRUE(Shown(dialog, kQuickShadows));
        EXPECT_FALSE(Enabled(dialog, kQuickShowDecals));
        Choose(dialog, kQuickShadows);
        Choose(dialog, kQuickStill);
        Choose(dialog, kLightButtons[2]);
        Click(dialog, IDOK);
    }});
    // Flat and the decals were out of reach when OK was clicked, but their checks were still read.
    // Still gives the high antialiasing.
    EXPECT_EQ(QuickRenderOptions, kRenderRayTrace | kRenderFlat | kRenderShadows |
                                      kRenderAntiAliasHigh | kRenderShowDecals);
    // Button 2 is the top right one, so x and y are positive. Three equal parts of 0.577 make a
    // direction of length 1.
    EXPECT_FLOAT_EQ(DefaultLight.direction.x, 0.577f);
    EXPECT_FLOAT_EQ(DefaultLight.direction.y, 0.577f);
    EXPECT_FLOAT_EQ(DefaultLight.direction.z, -0.577f);
    // OK sets the colour to an even 0.7, whatever it was before.
    EXPECT_FLOAT_EQ(DefaultLight.colour.x, 0.7f);
    EXPECT_FLOAT_EQ(DefaultLight.colour.z, 0.7f);
    EXPECT_EQ(settings.Read(), "");
}

TEST_F(QuickRenderSettingsDialogTest, MakeDefaultWritesTheControls) {
    QuickRenderOptions = kRenderZBuffer | kRenderPhong;
    // x is 0 and y negative, which is the middle of the bottom row; the file names it BOTTOM.
    DefaultLight.direction = {0.0f, -0.707f, -0.707f};
    RunQuick({[](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, kQuickHighlights));
        Choose(dialog, kQuickPhoto);
        Choose(dialog, kQuickStill);
        Choose(dialog, kQuickShowDecals); // disabled for Photo: the click does nothing
        Click(dialog, kQuickMakeDefault);
        Click(dialog, IDCANCEL);
    }});
    // Shading and light were not touched and are written as the dialog showed them: Highlights is
    // PHONG. Mode and antialiasing come from the clicks.
    EXPECT_EQ(settings.Read(), "[QUICKRENDER]\n"
                               "RenderMode=RAYTRACE\n"
                               "ZBufferMode=PHONG\n"
                               "Shadows=OFF\n"
                               "Reflections=OFF\n"
                               "AntiAliasMode=HIGH\n"
                               "ShowDecals=OFF\n"
                               "DefaultLightSource=BOTTOM\n");
    // Make Default wrote the file, and Cancel left the options in use as they were.
    EXPECT_EQ(QuickRenderOptions, kRenderZBuffer | kRenderPhong);
}

} // namespace
