// The compressor chooser: what it lists and starts on, what each compressor lets the user
// set, what OK takes and what Cancel leaves.

#include "WindowTest.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/TestSeam.h"
#include "platform/VideoCompression.h"
#include "render/avi/AviCompressors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;

// The code is stored low byte first: 0x4D 'M', 0x4A 'J', 0x50 'P', 0x47 'G'.
constexpr DWORD kMjpg = 0x47504A4D;

// Reads the rows back through the combo box's own messages, so the tests see what the control
// holds. A count of zero or CB_ERR skips the loop and gives an empty list.
std::vector<std::string> Listed(HWND dialog) {
    std::vector<std::string> rows;
    const LRESULT count = SendDlgItemMessage(dialog, IDC_COMPRESSOR_LIST, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[128] = {};
        SendDlgItemMessage(dialog, IDC_COMPRESSOR_LIST, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    return rows;
}

std::string Text(HWND dialog, int id) {
    // Room for 127 characters and the terminator. The zero fill makes a control without text read
    // as an empty string.
    char text[128] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The user's click on a button reaches the dialog.
void ClickDialogButton(HWND dialog, int id) {
    // Packed as a real button packs it: id in the low word, notification code in the high word,
    // the button's handle in lParam. SendMessage returns after the dialog has handled the click.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Finds the first row whose whole text matches, letter case included. The result is -1 when no row
// does, so test it before using it as an index.
int RowOf(HWND dialog, const std::string& text) {
    const std::vector<std::string> rows = Listed(dialog);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text)
            return static_cast<int>(i);
    return -1;
}

// Each test fills a COMPVARS record, hands Choose a script of steps and then checks what the
// record holds. The steps run while the dialog is open, and the last one has to press OK or Cancel
// to close it.
class CompressorDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    }

    BOOL Choose(COMPVARS* options, std::vector<seam::DialogStep> steps,
                UINT flags = ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE) {
        // The script must be queued first: ICCompressorChoose is modal and does not return until
        // the dialog has closed.
        seam::AnswerDialog(std::move(steps));
        return ICCompressorChoose(owner, flags, nullptr, nullptr, options, "Compression Options");
    }

    HWND owner = nullptr;
};

// The step first notes what the dialog starts on, then changes quality, key frames and data rate,
// and presses OK.
TEST_F(CompressorDialogTest, ItStartsOnTheRecordAndOkTakesWhatTheUserSet) {
    COMPVARS options{};
    options.cbSize = sizeof options;
    // Marks the record as filled in, so its values are what the dialog starts on.
    options.dwFlags = ICMF_COMPVARS_VALID;
    options.fccHandler = 0x67706A6D; // "mjpg": codes are matched in any letter case
    // Quality runs to 10000 in the record and to 100 in the dialog, so 7500 shows as 75.
    options.lQ = 7500;
    options.lKey = 15;
    std::vector<std::string> rows;
    std::string title;
    std::string shownQuality;
    // Both flags start as the opposite of what is expected, so a step that never ran cannot pass.
    bool keyChecked = false;
    bool rateChecked = true;
    const BOOL chosen = Choose(&options, {[&](HWND dialog) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        title = caption;
        rows = Listed(dialog);
        shownQuality = Text(dialog, IDC_COMPRESSOR_QUALITY_TEXT);
        // The record has a key frame interval of 15 but a data rate of zero, so the first check is
        // on and the second off.
        keyChecked = IsDlgButtonChecked(dialog, IDC_COMPRESSOR_KEY_CHECK) == BST_CHECKED;
        rateChecked = IsDlgButtonChecked(dialog, IDC_COMPRESSOR_RATE_CHECK) == BST_CHECKED;
        const HWND bar = GetDlgItem(dialog, IDC_COMPRESSOR_QUALITY);
        // The thumb goes to 40, carried in the high word, and a page to the right adds 10. The
        // quality is then 50, which the record takes as 50 * 100 = 5000.
        SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40),
                    reinterpret_cast<LPARAM>(bar));
        SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(bar));
        SetDlgItemText(dialog, IDC_COMPRESSOR_KEY, "5");
        // The check starts off, so one click turns it on.
        SendDlgItemMessage(dialog, IDC_COMPRESSOR_RATE_CHECK, BM_CLICK, 0, 0);
        SetDlgItemText(dialog, IDC_COMPRESSOR_RATE, "100");
        ClickDialogButton(dialog, IDOK);
    }});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(title, "Compression Options");
    // Stops here on an empty list, because rows[0] is read next.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "Full Frames (Uncompressed)");
    // The extra row is the uncompressed choice, which heads the list and is no installed
    // compressor.
    EXPECT_EQ(rows.size(), InstalledAviCompressors().size() + 1);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Motion JPEG (MJPG)"), rows.end());
    EXPECT_EQ(shownQuality, "75");
    EXPECT_TRUE(keyChecked);
    EXPECT_FALSE(rateChecked);
    // The record went in with the lower case code and comes back with the compressor's own.
    EXPECT_EQ(options.fccHandler, kMjpg);
    EXPECT_EQ(options.lQ, 5000);
    EXPECT_EQ(options.lKey, 5);
    // The dialog takes kilobytes and the record bytes: 100 becomes 102400.
    EXPECT_EQ(options.lDataRate, 100 * 1024);
    // The type was zero on the way in, so OK must have filled it.
    EXPECT_EQ(options.fccType, ICTYPE_VIDEO);
    EXPECT_NE(options.dwFlags & ICMF_COMPVARS_VALID, 0u);
}

TEST_F(CompressorDialogTest, CancelLeavesTheRecordAsItWas) {
    COMPVARS options{};
    options.fccHandler = kMjpg;
    options.lQ = 1234;
    options.lKey = 7;
    // The whole record is compared byte for byte, which also catches a change to a field the step
    // never touched.
    const COMPVARS before = options;
    EXPECT_FALSE(Choose(&options, {[](HWND dialog) {
        // Row and interval are changed first, so that Cancel has something to throw away.
        seam::ChooseComboItem(GetDlgItem(dialog, IDC_COMPRESSOR_LIST), 0);
        SetDlgItemText(dialog, IDC_COMPRESSOR_KEY, "99");
        ClickDialogButton(dialog, IDCANCEL);
    }}));
    EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0);
}

// Walks one open dialog through Motion JPEG, full frames and, where installed, FFV1, noting which
// controls are enabled for each. A second dialog is then opened without the optional choices.
TEST_F(CompressorDialogTest, EachCompressorOffersWhatItTakes) {
    COMPVARS options{};
    options.dwFlags = ICMF_COMPVARS_VALID;
    options.fccHandler = kMjpg;
    struct Offered {
        bool quality;
        bool key;
        bool rate;
    };
    std::vector<Offered> offered;
    // Adds one entry per call, so the index in offered follows the order of the steps.
    const auto look = [&](HWND dialog) {
        offered.push_back({Enabled(dialog, IDC_COMPRESSOR_QUALITY),
                           Enabled(dialog, IDC_COMPRESSOR_KEY_CHECK),
                           Enabled(dialog, IDC_COMPRESSOR_RATE_CHECK)});
    };
    // Set in the second step, then read in the third and by the checks below, because FFV1 may not
    // be installed.
    bool lossless = false;
    // The choice of a row reaches the dialog after the step that made it.
    Choose(&options, {[&](HWND dialog) {
                          // Look before choosing: the dialog still stands on the record's
                          // compressor here.
                          look(dialog);
                          seam::ChooseComboItem(GetDlgItem(dialog, IDC_COMPRESSOR_LIST), 0);
                      },
                      [&](HWND dialog) {
                          look(dialog);
                          const int row = RowOf(dialog, "FFV1 (lossless) (FFV1)");
                          lossless = row >= 0;
                          if (lossless)
                              seam::ChooseComboItem(GetDlgItem(dialog, IDC_COMPRESSOR_LIST), row);
                      },
                      [&](HWND dialog) {
                          // Without FFV1 the row is still full frames, so there is no third entry
                          // to add.
                          if (lossless)
                              look(dialog);
                          ClickDialogButton(dialog, IDCANCEL);
                      }});
    ASSERT_GE(offered.size(), 2u);
    EXPECT_TRUE(offered[0].quality && offered[0].key && offered[0].rate) << "Motion JPEG";
    EXPECT_FALSE(offered[1].quality || offered[1].key || offered[1].rate) << "full frames";
    // The third entry exists only when FFV1 was found.
    if (lossless) {
        EXPECT_FALSE(offered[2].quality || offered[2].rate);
        EXPECT_TRUE(offered[2].key);
    }
    // Without the key frame and data rate choices, neither is shown.
    bool keyShown = true;
    // The flags are 0 this time. keyShown starts true, so the step has to run and find both
    // controls hidden to clear it.
    Choose(&options, {[&](HWND dialog) {
        keyShown = IsWindowVisible(GetDlgItem(dialog, IDC_COMPRESSOR_KEY_CHECK)) != FALSE ||
                   IsWindowVisible(GetDlgItem(dialog, IDC_COMPRESSOR_RATE)) != FALSE;
        ClickDialogButton(dialog, IDCANCEL);
    }},
           0);
    EXPECT_FALSE(keyShown);
}

// The second step can run only if the refused OK left the dialog open. It then mends the interval,
// and the same call ends with TRUE.
TEST_F(CompressorDialogTest, AKeyFrameIntervalThatIsNoNumberKeepsTheDialogOpen) {
    COMPVARS options{};
    options.dwFlags = ICMF_COMPVARS_VALID;
    options.fccHandler = kMjpg;
    options.lKey = 15;
    std::string refused;
    EXPECT_TRUE(Choose(&options, {[](HWND dialog) {
                                      SetDlgItemText(dialog, IDC_COMPRESSOR_KEY, "often");
                                      ClickDialogButton(dialog, IDOK);
                                  },
                                  [&](HWND dialog) {
                                      // Takes the message box that the OK of the step before
                                      // brought up.
                                      const auto boxes = seam::TakeShownMessageBoxes();
                                      // With no box shown, refused stays empty and the comparison
                                      // below fails.
                                      if (!boxes.empty())
                                          refused = boxes[0].text;
                                      SetDlgItemText(dialog, IDC_COMPRESSOR_KEY, "30");
                                      ClickDialogButton(dialog, IDOK);
                                  }}));
    EXPECT_EQ(refused, "Key frames come every 1 to 30000 frames.");
    EXPECT_EQ(options.lKey, 30);
}

} // namespace
