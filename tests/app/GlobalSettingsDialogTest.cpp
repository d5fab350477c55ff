// The global preferences dialog, run the way the frame runs it and answered as a user would.

#include "app/GlobalSettingsDialog.h"
#include "tests/app/DialogTestSupport.h"

#include "app/DialogLibrary.h"
#include "app/MdiManagement.h"
#include "base/ErrorLog.h"
#include "base/GlobalSettings.h"
#include "base/Memory.h"
#include "base/ViewState.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/app/WindowTestFixture.h"
#include "tests/base/FileTestSupport.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/SystemInfo.h"
#include "platform/TestSeam.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace win;

namespace {

constexpr int kMemory = 14100;
constexpr int kPerspective = 14101;
constexpr int kErrorLog = 13172;
constexpr int kVariable = 14104;
constexpr int kCountNone = 14105;
constexpr int kCount4 = 14106;
constexpr int kCount16 = 14107;
constexpr int kCount64 = 14108;
constexpr int kDensity = 14109;
constexpr int kDensityValue = 14110;
constexpr int kSubdivisionGroup = 14111;
constexpr int kPreview = 14102;
constexpr int kRender = 14103;
constexpr int kMakeDefault = 13171;

void Click(HWND dialog, int id) {
    ClickDialogButton(dialog, id);
}

void Toggle(HWND dialog, int id) {
    ToggleDialogCheckBox(dialog, id);
}

void Scroll(HWND dialog, WORD code, int thumb = 0) {
    SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(thumb)),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, kDensity)));
}

class GlobalSettingsDialogTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        seam::ScriptAnswers(true);
        StartFrom8MegabytesAnd16Fixed();
    }

    static void StartFrom8MegabytesAnd16Fixed() {
        SetMemoryLimit(std::uint64_t{8192} << 10);
        ViewDisplayFlags = kShowTvSafe;
        DisableErrorLog();
        SubdivisionMultiplier = -3;
        SubdivisionCount = 16;
        DeriveSubdivisionSettings(false);
    }

    void TearDown() override {
        WindowFixture::TearDown();
        EXPECT_TRUE(seam::TakeUnanswered().empty());
        seam::ScriptAnswers(false);
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
        ViewDisplayFlags = 0;
        DisableErrorLog();
        SubdivisionMultiplier = 0;
        SubdivisionCount = 4;
        DeriveSubdivisionSettings(false);
    }

    // Runs the dialog as Ctrl+G does with no document open; `user` acts on it once.
    LONG_PTR Run(std::function<void(HWND)> user) {
        seam::AnswerDialog({[user](HWND dialog) { user(dialog); }});
        return RunDialog(nullptr, GlobalSettingsDlgProc, "DlgGlobalSettings");
    }

    test::ScopedSettings settings;
};

TEST_F(GlobalSettingsDialogTest, ShowsTheSettingsInForce) {
    Window* panel = MakeWindowObject<Window>(kKindToolsPanel);
    ASSERT_NE(panel, nullptr);
    bool panelEnabled = true;
    Run([&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, kMemory), "8192");
        EXPECT_FALSE(IsDlgButtonChecked(dialog, kPerspective));
        EXPECT_FALSE(IsDlgButtonChecked(dialog, kErrorLog));
        EXPECT_EQ(ItemText(dialog, kDensityValue), "-3");
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, kDensity), SB_CTL), -3);
        for (int id : {kCountNone, kCount4, kCount64}) {
            EXPECT_FALSE(IsDlgButtonChecked(dialog, id)) << id;
        }
        EXPECT_TRUE(IsDlgButtonChecked(dialog, kCount16));
        EXPECT_FALSE(IsDlgButtonChecked(dialog, kVariable));
        // Fixed subdivision: the counts take the choice, the density waits.
        for (int id : {kCountNone, kCount4, kCount16, kCount64, kSubdivisionGroup}) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
        }
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kDensity)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kDensityValue)));
        Toggle(dialog, kVariable);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCount16)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSubdivisionGroup)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kDensity)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kDensityValue)));
        panelEnabled = IsWindowEnabled(panel->window) != FALSE;
        Click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(panelEnabled);
    EXPECT_TRUE(IsWindowEnabled(panel->window));
}

// The user's changes: perspective and error log on, 64 fixed, memory 2048 kb.
void ChangeEverything(HWND dialog) {
    SetDlgItemText(dialog, kMemory, "2048");
    Toggle(dialog, kPerspective);
    Toggle(dialog, kErrorLog);
    CheckRadioButton(dialog, kCountNone, kCount64, kCount64);
    Click(dialog, kCount64);
    Scroll(dialog, SB_LINEDOWN);
}

TEST_F(GlobalSettingsDialogTest, OkAndTheCloseBoxTakeTheValuesCancelDropsThem) {
    struct Case {
        const char* how;
        std::function<void(HWND)> end;
        LONG_PTR result;
        bool taken;
    };
    const Case cases[] = {
        {"OK", [](HWND dialog) { Click(dialog, IDOK); }, 1, true},
        {"close box", [](HWND dialog) { SendMessage(dialog, WM_CLOSE, 0, 0); }, 1, true},
        {"Cancel", [](HWND dialog) { Click(dialog, IDCANCEL); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        StartFrom8MegabytesAnd16Fixed();
        EXPECT_EQ(Run([&c](HWND dialog) {
                      ChangeEverything(dialog);
                      c.end(dialog);
                  }),
                  c.result);
        EXPECT_EQ(GetMemoryLimit(),
                  c.taken ? std::uint64_t{2048} << 10 : std::uint64_t{8192} << 10);
        EXPECT_EQ(ViewDisplayFlags, c.taken ? (kShowTvSafe | kPerspectiveBirdsEye) : kShowTvSafe);
        EXPECT_EQ(IsErrorLogEnabled(), c.taken);
        EXPECT_EQ(SubdivisionCount, c.taken ? 64 : 16);
        EXPECT_EQ(SubdivisionLevel, c.taken ? 6 : 4);
        EXPECT_EQ(SubdivisionMultiplier, c.taken ? -2 : -3);
        EXPECT_FALSE(VariableSubdivision);
        // Only Make Default writes.
        EXPECT_EQ(settings.Read(), "");
    }
}

TEST_F(GlobalSettingsDialogTest, VariableSubdivisionTakesTheDensity) {
    Run([](HWND dialog) {
        Toggle(dialog, kVariable);
        Scroll(dialog, SB_LINEUP);
        Scroll(dialog, SB_LINEUP);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(VariableSubdivision);
    EXPECT_EQ(SubdivisionMultiplier, -5);
    EXPECT_EQ(SubdivisionLevel, kVariableSubdivisionLevel);
    EXPECT_FLOAT_EQ(SubdivisionFactor, 0.2f);
    // The count chosen before stays for when Variable goes off again.
    EXPECT_EQ(SubdivisionCount, 16);

    Run([](HWND dialog) {
        EXPECT_TRUE(IsDlgButtonChecked(dialog, kVariable));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCount16)));
        Toggle(dialog, kVariable);
        Click(dialog, IDOK);
    });
    EXPECT_FALSE(VariableSubdivision);
    EXPECT_EQ(SubdivisionLevel, 4);
}

TEST_F(GlobalSettingsDialogTest, TheMemoryFieldIsInKilobytes) {
    for (const char* typed : {"4096", " 4096 kb"}) {
        SCOPED_TRACE(typed);
        SetMemoryLimit(std::uint64_t{8192} << 10);
        Run([typed](HWND dialog) {
            SetDlgItemText(dialog, kMemory, typed);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(GetMemoryLimit(), std::uint64_t{4096} << 10);
        std::string shown;
        Run([&shown](HWND dialog) {
            shown = ItemText(dialog, kMemory);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(shown, "4096");
    }
}

// What is not a number of kilobytes, or none, or more than the machine has, is said so, and
// the dialog stays with the caret in the field; nothing is taken or written.
TEST_F(GlobalSettingsDialogTest, AMemoryLimitThatIsNoneKeepsTheDialogOpen) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    const std::string beyond = std::to_string((status.dwTotalPhys >> 10) + 1);
    const std::string message = "Max. Memory Used Must Be A Whole Number Of Kilobytes From 1 To [" +
                                std::to_string(status.dwTotalPhys >> 10) +
                                "], The Memory Of This Computer.";
    settings.Write("");
    for (const std::string& typed : {std::string("abc"), std::string("-5"), std::string("0"),
                                     std::string(""), std::string("12abc"),
                                     std::string("99999999999"), beyond}) {
        SCOPED_TRACE(typed);
        for (const int press : {IDOK, kMakeDefault, -1}) {
            SCOPED_TRACE(press);
            seam::AnswerMessageBox(IDOK);
            bool stayed = false;
            seam::AnswerDialog({[&typed, press](HWND dialog) {
                                    SetDlgItemText(dialog, kMemory, typed.c_str());
                                    if (press == -1)
                                        SendMessage(dialog, WM_CLOSE, 0, 0);
                                    else
                                        Click(dialog, press);
                                },
                                [&stayed](HWND dialog) {
                                    stayed = GetFocus() == GetDlgItem(dialog, kMemory);
                                    Click(dialog, IDCANCEL);
                                }});
            EXPECT_EQ(RunDialog(nullptr, GlobalSettingsDlgProc, "DlgGlobalSettings"), 0);
            EXPECT_TRUE(stayed);
            const auto boxes = seam::TakeShownMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, message);
            EXPECT_EQ(GetMemoryLimit(), std::uint64_t{8192} << 10);
            EXPECT_EQ(settings.Read(), "");
        }
    }
}

TEST_F(GlobalSettingsDialogTest, ScrollCodesMoveTheDensityWithinItsRange) {
    struct Case {
        int from;
        WORD code;
        int thumb;
        int to;
    };
    const Case cases[] = {
        {0, SB_LINEUP, 0, -1},      {-5, SB_LINEUP, 0, -5},   {0, SB_LINEDOWN, 0, 1},
        {5, SB_LINEDOWN, 0, 5},     {0, SB_PAGEUP, 0, -3},    {-4, SB_PAGEUP, 0, -5},
        {1, SB_PAGEDOWN, 0, 4},     {4, SB_PAGEDOWN, 0, 5},   {0, SB_THUMBPOSITION, 3, 3},
        {0, SB_THUMBTRACK, -2, -2}, {0, SB_THUMBTRACK, 9, 5}, {2, SB_TOP, 0, -5},
        {-2, SB_BOTTOM, 0, 5},      {2, SB_ENDSCROLL, 0, 2},
    };
    Run([&cases](HWND dialog) {
        HWND bar = GetDlgItem(dialog, kDensity);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.from);
            SetScrollPos(bar, SB_CTL, c.from, TRUE);
            SetDlgItemText(dialog, kDensityValue, std::to_string(c.from).c_str());
            Scroll(dialog, c.code, c.thumb);
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.to);
            EXPECT_EQ(ItemText(dialog, kDensityValue), std::to_string(c.to));
        }
        Click(dialog, IDCANCEL);
    });
}

TEST_F(GlobalSettingsDialogTest, MakeDefaultWritesWhatTheDialogShows) {
    settings.Write("[GLOBAL]\nSubDivisions=8\n");
    LoadGlobalSettings();
    ViewDisplayFlags = kShowTvSafe;
    Run([](HWND dialog) {
        // A stored count that is none of the four checks no button and stays the default.
        for (int id : {kCountNone, kCount4, kCount16, kCount64}) {
            EXPECT_FALSE(IsDlgButtonChecked(dialog, id)) << id;
        }
        SetDlgItemText(dialog, kMemory, "2048");
        Toggle(dialog, kErrorLog);
        Toggle(dialog, kVariable);
        Scroll(dialog, SB_TOP);
        Click(dialog, kMakeDefault);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(settings.Read(), "[GLOBAL]\nSubDivisions=8\nPerspectiveBirdsEye=OFF\n"
                               "ErrorLog=ON\nVariableSubDivision=ON\n"
                               "SubDivisionMultiplier=-5\n"
                               "[MEMORY]\nMaxMemory=2048\n");
    // Written, not taken.
    EXPECT_FALSE(IsErrorLogEnabled());
    EXPECT_FALSE(VariableSubdivision);

    // OK keeps that count too.
    Run([](HWND dialog) { Click(dialog, IDOK); });
    EXPECT_EQ(SubdivisionCount, 8);
    EXPECT_EQ(SubdivisionLevel, 0);
}

TEST_F(GlobalSettingsDialogTest, TheRenderSettingsButtonsComeBackToThisDialog) {
    Window* panel = MakeWindowObject<Window>(kKindToolsPanel);
    ASSERT_NE(panel, nullptr);
    Run([panel](HWND dialog) {
        for (int id : {kPreview, kRender}) {
            seam::AnswerDialog({[](HWND inner) { Click(inner, IDCANCEL); }});
            Click(dialog, id);
            EXPECT_TRUE(IsWindowEnabled(dialog)) << id;
            EXPECT_EQ(GetFocus(), dialog) << id;
            EXPECT_FALSE(IsWindowEnabled(panel->window)) << id;
        }
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(IsWindowEnabled(panel->window));
}

class GlobalPreferencesKeyTest : public ProgramFixture {};

TEST_F(GlobalPreferencesKeyTest, CtrlGOpensThePreferencesOverTheFrame) {
    seam::ScriptAnswers(true);
    ASSERT_TRUE(Start());
    std::string caption;
    HWND owner = nullptr;
    seam::AnswerDialog({[&](HWND dialog) {
        char text[64] = {};
        GetWindowText(dialog, text, sizeof text);
        caption = text;
        owner = GetParent(dialog);
        Click(dialog, IDCANCEL);
    }});
    seam::TypeKey('G', seam::kControl);
    Pump();
    EXPECT_EQ(caption, "Global Preferences");
    EXPECT_EQ(owner, FrameWindow());
    seam::ScriptAnswers(false);
}

} // namespace
