// The system controls: their messages, what they tell their parent and what the user does
// to them.

#include "WindowTest.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace win;

namespace {

// The controls are children of one logging parent. A test drives them by messages or through the
// seam, lets pending messages run, and then reads the control's state and the parent's log.
class Controls : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 320);
        // Messages from making the parent are run first and then forgotten, so the log holds just
        // what the test causes.
        seam::DispatchPending();
        ClearLog();
    }

    // Makes a visible child of the parent. The id is what its notifications carry and what the
    // GetDlgItem family looks up, so it should differ among the controls alive in a test.
    HWND Make(LPCSTR className, LPCSTR text, DWORD style, int id, int x = 10, int y = 10,
              int width = 160, int height = 24) {
        // For a child window the menu argument carries the control id, widened to pointer size
        // before the cast.
        HWND control = CreateWindow(
            className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), ProgramInstance(), nullptr);
        // An EXPECT, because the ASSERT macros need a function that returns void.
        EXPECT_NE(control, nullptr);
        return control;
    }

    // The notification codes the parent got from a control, in order.
    std::vector<WORD> Notifications(int id) const {
        std::vector<WORD> codes;
        for (const Received& r : LogOf(parent, WM_COMMAND)) {
            // WM_COMMAND has the control id in the low word and the notification code in the high
            // word. Other controls' entries are passed over. The log keeps growing until ClearLog,
            // so a later call returns the earlier codes too.
            if (LOWORD(r.wParam) == id)
                codes.push_back(HIWORD(r.wParam));
        }
        return codes;
    }

    std::string Text(HWND control) const {
        // Longer text would be cut to 511 characters.
        char buffer[512];
        GetWindowText(control, buffer, sizeof buffer);
        return buffer;
    }

    HWND parent = nullptr;
};

// Sends the printable bytes through the control and back, comparing text, length and
// notifications, then does the same for a short text through the dialog item calls.
TEST_F(Controls, EditTextKeepsEveryByteOfTheCodePage) {
    HWND edit = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 100);
    std::string bytes;
    for (int c = 0x20; c <= 0xFF; ++c) {
        // 0x7F is the DEL control character. Leaving it out makes 223 bytes: 224 from 0x20 to
        // 0xFF, less one.
        if (c != 0x7F)
            bytes += static_cast<char>(c);
    }
    SetWindowText(edit, bytes.c_str());
    EXPECT_EQ(Text(edit), bytes);
    EXPECT_EQ(GetWindowTextLength(edit), static_cast<int>(bytes.size()));
    // One SetWindowText makes one EN_CHANGE; the empty text given at creation made none.
    EXPECT_EQ(Notifications(100), std::vector<WORD>{EN_CHANGE});
    // In Windows-1252, 0x80 is the euro sign and 0xE9 an accented e. The space and the t end the
    // hex escapes, as neither is a hex digit.
    const char euro[] = "\x80 5,\xE9t\xE9";
    SetDlgItemText(parent, 100, euro);
    // Checks what is displayed; the lines after it check what the program reads back.
    EXPECT_EQ(seam::ShownText(edit), "\x80 5,\xE9t\xE9");
    char back[16];
    GetDlgItemText(parent, 100, back, sizeof back);
    EXPECT_STREQ(back, euro);
}

// Keys become WM_CHAR messages on their way to the edit, so a subclass can hold one back before
// the text changes. The test also follows focus, selection and deletion through the notifications.
TEST_F(Controls, EditTypingGoesThroughCharactersAndTellsTheParent) {
    HWND edit = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 101);
    // Static, because the window procedure is a lambda without captures and could not reach a
    // local variable.
    static WNDPROC original = nullptr;
    // A subclass keeps the digit 7 out, as the program's keeps Tab and Enter.
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        edit, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // Returning here keeps the character from the edit: no text is added and no EN_CHANGE
            // is sent.
            if (m == WM_CHAR && wp == '7')
                return 0;
            return CallWindowProc(original, w, m, wp, lp);
        })));
    // The click gives the edit the focus, which the typed keys below need.
    seam::Click(edit, 5, 5);
    seam::DispatchPending();
    EXPECT_EQ(GetFocus(), edit);
    // Letters arrive in lower case unless Shift is held, so Shift goes with X alone.
    for (UINT key : {'1', '7', '2', 'X'})
        seam::TypeKey(key, key == 'X' ? seam::kShift : 0);
    seam::DispatchPending();
    EXPECT_EQ(Text(edit), "12X");
    std::vector<WORD> codes = Notifications(101);
    EXPECT_EQ(codes.front(), EN_SETFOCUS);
    // One change each for 1, 2 and X, none for the 7.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 3);
    // The end of a selection is exclusive: 0 to 2 covers "12", so Delete leaves "X".
    SendMessage(edit, EM_SETSEL, 0, 2);
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    seam::TypeKey(VK_DELETE);
    seam::DispatchPending();
    EXPECT_EQ(Text(edit), "X");
    // Moving the focus to the parent makes EN_KILLFOCUS the latest code.
    SetFocus(parent);
    EXPECT_EQ(Notifications(101).back(), EN_KILLFOCUS);
}

TEST_F(Controls, EditLimitsAndAutomaticScrolling) {
    HWND limited = Make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 102);
    // The limit holds for typing: the fourth key finds three characters there and is refused.
    SendMessage(limited, EM_LIMITTEXT, 3, 0);
    SetFocus(limited);
    for (UINT key : {'A', 'B', 'C', 'D'})
        seam::TypeKey(key);
    seam::DispatchPending();
    EXPECT_EQ(Text(limited), "abc");
    // Without automatic scrolling the box takes only what it shows.
    HWND narrow = Make("EDIT", "", WS_BORDER, 103, 10, 60, 40, 24);
    // This box is 40 pixels wide and lacks ES_AUTOHSCROLL, so typing should stop once the text
    // fills it.
    SetFocus(narrow);
    for (int i = 0; i < 20; ++i)
        seam::TypeKey('W');
    seam::DispatchPending();
    // How many letters fit depends on the font, so the test asks for a range: at least one, and
    // fewer than ten of the twenty typed.
    EXPECT_GT(Text(narrow).size(), 0u);
    EXPECT_LT(Text(narrow).size(), 10u);
}

// Goes through a sorted single-selection list: order, selection, search, item data and deletion.
// Messages from the program must leave the parent untold, while a choice by the user must reach
// it.
TEST_F(Controls, ListBoxAnswersItsMessages) {
    HWND list =
        Make("LISTBOX", "", LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 200, 10, 10, 160, 120);
    for (const char* item : {"pear", "Apple", "fig", "banana"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    char text[32];
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        LRESULT length =
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        // The returned length leaves out the terminator.
        EXPECT_EQ(length, static_cast<LRESULT>(std::strlen(text)));
        order.push_back(text);
    }
    // LBS_SORT placed the rows, whatever order they were added in. The indexes below follow this
    // order: banana is 1, fig 2, pear 3.
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
    // A new list has no selection.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // Starting at -1 searches from the top. LB_FINDSTRING matches a beginning in any letter case,
    // so "BAN" finds banana at 1.
    EXPECT_EQ(
        SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BAN")),
        1);
    // The exact search wants the whole text, and no row is just "ban".
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("ban")),
              LB_ERR);
    SendMessage(list, LB_SETITEMDATA, 3, 4242);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), 4242);
    // Deleting answers with the number of rows left, here 3 of 4.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    // A list with single selection refuses to count its selection.
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
    // Lets any waiting notification arrive before the log is checked for having none.
    seam::DispatchPending();
    // Only the user's choice tells the parent.
    EXPECT_EQ(Notifications(200), std::vector<WORD>{});
    seam::ChooseListItem(list, 0);
    seam::DispatchPending();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    // The user's click brings the focus first and then the new selection.
    EXPECT_EQ(Notifications(200), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(Controls, MultipleSelectionListCountsItsSelection) {
    HWND list = Make("LISTBOX", "", LBS_MULTIPLESEL | WS_BORDER, 201, 10, 10, 160, 120);
    for (const char* item : {"a", "b", "c", "d"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // LB_SETSEL takes the new state in wParam and the row in lParam, the other way round from
    // LB_SETCURSEL, which has the row in wParam.
    SendMessage(list, LB_SETSEL, TRUE, 1);
    SendMessage(list, LB_SETSEL, TRUE, 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    int selected[4] = {};
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
    // The rows come back in ascending order, so the second one is 3.
    EXPECT_EQ(selected[1], 3);
    // LB_SETCURSEL is meant for single-selection lists, so this kind answers with an error.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR);
    // Row -1 stands for the whole list, so this clears both selections at once.
    SendMessage(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
}

// The column after a tab starts at the stop, counted in quarters of the average character
// width from the start of the text.
int FirstInkAfter(const seam::Picture& picture, int row, int from) {
    // The column given as from is itself looked at.
    for (int x = from; x < picture.width; ++x) {
        COLORREF c = picture.At(x, row);
        // Dark means that red, green and blue are all below half, so pale edge pixels of smoothed
        // letters don't count.
        if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128)
            return x;
    }
    return -1;
}

// The columns from the leftmost to the rightmost dark pixel of the picture.
int InkWidth(const seam::Picture& picture) {
    // The bounds start crossed over so that the first dark pixel sets both. A blank picture gives
    // minus its width, for example -39, so two blank pictures of different widths don't compare as
    // equal.
    int left = picture.width;
    int right = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            COLORREF c = picture.At(x, y);
            if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

// The panels' number fields are 39 pixels wide, without a border, in the program font (a face
// this machine lacks): a percentage shows whole there, not scrolled to its last digits.
TEST_F(Controls, NarrowBorderlessNumberFieldsShowTheirWholeText) {
    // The negative height asks for a character height of 12 pixels. Both edits share this font, so
    // it is deleted after they are gone.
    HFONT font = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x22, "Modern");
    for (const char* text : {"100.00", "-99.50", "360.00"}) {
        SCOPED_TRACE(text);
        // The two edits differ in width, 39 against 160 pixels, and stand at heights 100 and 130
        // so that neither covers the other.
        HWND narrow = Make("EDIT", text, ES_RIGHT | ES_AUTOHSCROLL, 104, 10, 100, 39, 20);
        HWND wide = Make("EDIT", text, ES_RIGHT | ES_AUTOHSCROLL, 105, 10, 130, 160, 20);
        for (HWND edit : {narrow, wide}) {
            // The font goes in before the text is set again, so the text arrives with the font
            // already in place.
            SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            SetWindowText(edit, text);
        }
        seam::DispatchPending();
        // The wide box has room to spare, so its ink is the full width of the text. A digit cut
        // off in the narrow box would make its ink narrower.
        EXPECT_EQ(InkWidth(seam::ShownPicture(narrow)), InkWidth(seam::ShownPicture(wide)));
        // Both go before the next round, which uses their ids again.
        DestroyWindow(narrow);
        DestroyWindow(wide);
    }
    DeleteObject(font);
}

// Draws a row of two letters with a tab between and measures the distance between them in the
// picture.
TEST_F(Controls, ListBoxTabStopsAreInDialogUnits) {
    HWND list = Make("LISTBOX", "", LBS_USETABSTOPS | WS_BORDER, 202, 10, 10, 300, 60);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("I\tI"));
    // A dialog unit is a quarter of the average character width. With a width of 8, a stop at 90
    // lies 90 * 8 / 4 = 180 pixels along.
    int stop = 90;
    EXPECT_TRUE(SendMessage(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
    seam::Picture shown = seam::ShownPicture(list);
    int quarter = LOWORD(GetDialogBaseUnits());
    int found = -1;
    int first = -1;
    // Goes down the picture until one row of pixels shows ink from both letters.
    for (int y = 0; y < shown.height && found < 0; ++y) {
        first = FirstInkAfter(shown, y, 0);
        // Three columns further on is past the stem of the first I, which would otherwise be found
        // again.
        if (first >= 0)
            found = FirstInkAfter(shown, y, first + 3);
    }
    ASSERT_GE(found, 0);
    // Both letters are I, so the blank space before each cancels out in the difference. Two pixels
    // are allowed for rounding.
    EXPECT_NEAR(found - first, stop * quarter / 4, 2);
}

// Covers the closed size, search, item heights and deletion, and ends with the rule the list box
// has too: program messages don't notify the parent, the user's choice does.
TEST_F(Controls, DropDownListComboBoxAnswersItsMessages) {
    HWND combo = Make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 300, 10, 10, 160, 120);
    RECT closed;
    GetWindowRect(combo, &closed);
    // The 120 given at creation includes the dropped list; the closed box is smaller.
    EXPECT_LT(closed.bottom - closed.top, 120);
    for (const char* item : {"Figure Files (fig)", "Segment Files (seg)", "All Files"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // Matches a beginning in any letter case and also selects the row it finds, as the next two
    // checks show.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("segment")),
              1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "Segment Files (seg)");
    char text[32];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 9);
    EXPECT_STREQ(text, "All Files");
    // No row begins with x, so nothing is found.
    EXPECT_EQ(
        SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")),
        CB_ERR);
    // Index -1 means the closed field, not a row of the list.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    GetWindowRect(combo, &closed);
    // The field's 20 pixels plus 6 for the frame around it.
    EXPECT_EQ(closed.bottom - closed.top, 26);
    SendMessage(combo, CB_SETITEMHEIGHT, 0, 18);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 18);
    // Answers with the number of rows left. "All Files" moves up from 2 to 1.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 2);
    seam::DispatchPending();
    EXPECT_EQ(Notifications(300), std::vector<WORD>{});
    seam::ChooseComboItem(combo, 1);
    seam::DispatchPending();
    EXPECT_EQ(Notifications(300), std::vector<WORD>{CBN_SELCHANGE});
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
}

// An automatic check box changes its own mark on a click. A plain one just tells its parent, which
// has to set the mark.
TEST_F(Controls, ButtonsCheckAsTheirKindSays) {
    HWND plain = Make("BUTTON", "Plain", BS_CHECKBOX, 400, 10, 10);
    HWND automatic = Make("BUTTON", "Auto", BS_AUTOCHECKBOX, 401, 10, 40);
    seam::Click(plain, 5, 5);
    seam::Click(automatic, 5, 5);
    seam::DispatchPending();
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(automatic, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(Notifications(400), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(Notifications(401), std::vector<WORD>{BN_CLICKED});
    CheckDlgButton(parent, 400, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent, 400), BST_CHECKED);
    // CheckDlgButton set the mark without a notification: the count is still the one from the
    // click.
    EXPECT_EQ(Notifications(400).size(), 1u);
}

// WS_GROUP begins a new group, so X, Y and Z belong together and Other stands alone. Checking one
// clears the rest of its own group and leaves the other group as it was.
TEST_F(Controls, AutomaticRadioButtonsUncheckTheirGroupOnly) {
    HWND first = Make("BUTTON", "X", BS_AUTORADIOBUTTON | WS_GROUP, 500, 10, 10);
    HWND second = Make("BUTTON", "Y", BS_AUTORADIOBUTTON, 501, 10, 40);
    HWND third = Make("BUTTON", "Z", BS_AUTORADIOBUTTON, 502, 10, 70);
    HWND other = Make("BUTTON", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 503, 10, 100);
    SendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    seam::Click(third, 5, 5);
    seam::DispatchPending();
    EXPECT_EQ(SendMessage(first, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(third, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    // Works on a range of ids: checks 501 and clears the others from 500 to 502, including Z,
    // which the click had checked.
    CheckRadioButton(parent, 500, 502, 501);
    EXPECT_EQ(IsDlgButtonChecked(parent, 501), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent, 502), BST_UNCHECKED);
}

// A radio button does not toggle: a second click leaves the mark in place, yet the parent still
// hears of it.
TEST_F(Controls, ACheckedAutomaticRadioButtonClickedStaysChecked) {
    HWND first = Make("BUTTON", "X", BS_AUTORADIOBUTTON | WS_GROUP, 510, 10, 10);
    HWND second = Make("BUTTON", "Y", BS_AUTORADIOBUTTON, 511, 10, 40);
    SendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
    seam::Click(first, 5, 5);
    seam::DispatchPending();
    EXPECT_EQ(SendMessage(first, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(Notifications(510), std::vector<WORD>{BN_CLICKED});
}

// The parent paints the button from WM_DRAWITEM, blue at rest and red while pressed. The test
// compares the data it was given with the pixels that result.
TEST_F(Controls, OwnerDrawnButtonIsDrawnByItsParentAndClicks) {
    std::vector<DRAWITEMSTRUCT> draws;
    // The hook sees the parent's messages: returning false leaves one to the usual handling,
    // returning true answers it with the value in result.
    answer = [&draws](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_DRAWITEM)
            return false;
        // Copied, because the structure belongs to the sender and can't be counted on after the
        // message. Its device context is for use during this call.
        DRAWITEMSTRUCT item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        draws.push_back(item);
        HBRUSH brush =
            CreateSolidBrush((item.itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
        FillRect(item.hDC, &item.rcItem, brush);
        // One brush is made per drawing, so each has to be freed again here.
        DeleteObject(brush);
        *result = TRUE;
        return true;
    };
    HWND button = Make("BUTTON", "", BS_OWNERDRAW, 600, 20, 20, 40, 30);
    seam::DispatchPending();
    // Stops if nothing was drawn, as back() needs an element.
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(draws.back().CtlID, 600u);
    EXPECT_EQ(draws.back().hwndItem, button);
    EXPECT_EQ(draws.back().rcItem.right, 40);
    // The point (20, 15) is the middle of the 40 by 30 button.
    EXPECT_EQ(seam::ShownPicture(button).At(20, 15), RGB(0, 0, 255));
    // Pressed without letting go, so that the selected look can be seen before the click is
    // complete.
    seam::PressButton(button, 10, 10);
    seam::DispatchPending();
    EXPECT_TRUE(draws.back().itemState & ODS_SELECTED);
    EXPECT_EQ(seam::ReadSurface(button).At(20, 15), RGB(255, 0, 0));
    seam::ReleaseButton(button, 10, 10);
    seam::DispatchPending();
    EXPECT_EQ(Notifications(600), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(seam::ReadSurface(button).At(20, 15), RGB(0, 0, 255));
}

// The bar reports what the user asks for and leaves its position alone; moving it is the program's
// part.
TEST_F(Controls, ScrollBarTellsItsParentAndMovesWhenTheProgramSaysSo) {
    HWND bar = Make("SCROLLBAR", "", SBS_HORZ, 700, 10, 10, 200, 18);
    SetScrollRange(bar, SB_CTL, 0, 50, TRUE);
    SetScrollPos(bar, SB_CTL, 10, TRUE);
    // Values outside the range, so the checks show that GetScrollRange wrote both.
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 50);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    // The right arrow.
    seam::Click(bar, 195, 9);
    seam::DispatchPending();
    std::vector<Received> scrolls = LogOf(parent, WM_HSCROLL);
    ASSERT_FALSE(scrolls.empty());
    // The request comes first and SB_ENDSCROLL closes it once the mouse button is up.
    EXPECT_EQ(LOWORD(scrolls.front().wParam), SB_LINERIGHT);
    EXPECT_EQ(scrolls.front().lParam, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(LOWORD(scrolls.back().wParam), SB_ENDSCROLL);
    // This parent never sets a new position, so the bar is still at 10.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
}

// A dragged thumb tells where it is at each move, before it is let go.
TEST_F(Controls, ADraggedThumbTellsItsPlaceAsItMoves) {
    HWND bar = Make("SCROLLBAR", "", SBS_HORZ, 701, 10, 10, 200, 18);
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    seam::DispatchPending();
    ClearLog();
    const auto thumb = [bar] {
        // The thumb's middle: the brightest stretch of the bar's middle row.
        const seam::Picture picture = seam::ShownPicture(bar);
        // Starts in the middle of the bar, where position 50 of 0 to 100 puts the thumb. Only a
        // strictly brighter pixel replaces it.
        int best = 100;
        // The 20 pixels left out at each end keep the arrows from being taken for the thumb.
        for (int x = 20; x < picture.width - 20; ++x)
            if (picture.At(x, 9) > picture.At(best, 9))
                best = x;
        return best;
    };
    const int x = thumb();
    seam::PressButton(bar, x, 9);
    seam::DispatchPending();
    // Four moves of 10 pixels, each handled before the next so that each can be reported.
    for (int dx = 10; dx <= 40; dx += 10) {
        seam::MoveMouse(bar, x + dx, 9);
        seam::DispatchPending();
    }
    std::vector<Received> scrolls = LogOf(parent, WM_HSCROLL);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(LOWORD(scrolls.back().wParam), SB_THUMBTRACK);
    // The high word carries the thumb's place. Dragged to the right from 50, it has to be larger.
    EXPECT_GT(HIWORD(scrolls.back().wParam), 50);
    // The program did not move the bar: it shows where the program left it once let go.
    ClearLog();
    // Let go exactly where the last move ended.
    seam::ReleaseButton(bar, x + 40, 9);
    seam::DispatchPending();
    scrolls = LogOf(parent, WM_HSCROLL);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(LOWORD(scrolls.back().wParam), SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
}

TEST_F(Controls, FontsGoToTheControlAndBack) {
    HWND label = Make("STATIC", "&Name", SS_LEFT, 800);
    // An ampersand marks the next letter as the access key and is not shown itself. SS_NOPREFIX
    // turns that off, so "A&B" below stays whole.
    EXPECT_EQ(seam::ShownText(label), "Name");
    HWND plain = Make("STATIC", "A&B", SS_NOPREFIX, 801, 10, 40);
    EXPECT_EQ(seam::ShownText(plain), "A&B");
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Modern");
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(SendMessage(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(GetDlgItem(parent, 801), plain);
    EnableWindow(plain, FALSE);
    EXPECT_FALSE(seam::ShownEnabled(plain));
    // The label still uses the font, so it goes first.
    DestroyWindow(label);
    DeleteObject(font);
}

} // namespace
