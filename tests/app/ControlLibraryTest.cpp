// The control library on a panel made from a control table: drawn buttons that keep their
// state in the table, system controls by id, and the subclassed controls driven by the
// user's keys and clicks.

#include "app/ControlSubclass.h"
#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/Notifications.h"
#include "app/ProgramHandles.h"
#include "app/Window.h"
#include "tests/app/WindowTestFixture.h"

#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace win;

namespace {

// Paints of the drawn controls, by control.
std::map<HWND, int> paints;

// Counts paints per window so that a test can tell an immediate repaint from one still waiting in
// the queue. BeginPaint and EndPaint are needed although nothing is drawn: they validate the
// window, and without that WM_PAINT would keep coming.
LRESULT DrawnControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        // A window seen for the first time starts from 0, because operator[] creates its entry.
        ++paints[window];
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

constexpr const char* kDrawnClass = "DrawnControlTest";

// Records what the controls send to their parent. Messages are stored by value, so they can be
// examined after the dispatch that delivered them has returned.
class Panel : public Window {
public:
    void OnCommand(WinMessage* message) override { commands.push_back(*message); }
    void OnKeyDown(std::uint16_t virtualKey) override { keys.push_back(virtualKey); }

    std::vector<WinMessage> commands;
    std::vector<std::uint16_t> keys;
};

// Makes one table entry, 40 by 20, with no successor; MakePanel links the entries afterwards. The
// flags carry state such as pressed or disabled as well as the anchoring, while the style carries
// the kind of control.
ControlSpec Spec(const char* className, std::uint16_t id, std::uint32_t style,
                 std::uint16_t flags = 0, std::int16_t x = 0, std::int16_t y = 0,
                 const char* text = "") {
    ControlSpec spec{nullptr, className, id, 0, flags, x, y, 40, 20, "", style};
    // Copies at most one character less than the buffer holds. The initializer above has zeroed
    // the rest of the array, so text that is cut short is still terminated.
    std::strncpy(spec.text, text, sizeof spec.text - 1);
    return spec;
}

class ControlLibraryTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        paints.clear();
        WNDCLASS drawn{};
        drawn.style = CS_OWNDC;
        drawn.lpfnWndProc = DrawnControlProc;
        drawn.hInstance = ProgramInstance();
        drawn.lpszClassName = kDrawnClass;
        RegisterClass(&drawn);
    }

    void TearDown() override {
        // UnregisterClass fails while a window of the class exists, so it has to come after the
        // base teardown.
        WindowFixture::TearDown();
        UnregisterClass(kDrawnClass, ProgramInstance());
        // Help mode and the custom cursor are program-wide. They are reset here so that a test
        // which stops at a failed ASSERT does not pass them on to the next one.
        SetHelpModeFlag(false);
        SetCustomCursor(nullptr);
    }

    // The table is linked in the order given and must outlive the panel.
    Panel* MakePanel(std::vector<ControlSpec>& table) {
        // Writing the bound as i + 1 < size() keeps an empty table out of the loop, where size() -
        // 1 would wrap to a huge unsigned number. The last entry keeps its null next, which ends
        // the list.
        for (std::size_t i = 0; i + 1 < table.size(); ++i) {
            table[i].next = &table[i + 1];
        }
        Panel* panel = MakeWindowObject<Panel>(kKindToolsPanel, 400, 300);
        if (panel == nullptr) {
            return nullptr;
        }
        // The panel gets a raw pointer into the vector, so the table must not grow or be moved
        // afterwards. An empty vector has no element 0 to point at, hence the null.
        panel->controlTable = table.empty() ? nullptr : &table[0];
        panel->CreateControls();
        // Works off the messages caused by creation, first paints included, so that later counts
        // start from a quiet queue.
        seam::DispatchPending();
        return panel;
    }

    // Asks the window for its text and does not look at the table, so it shows what was typed or
    // set after creation.
    std::string Text(HWND window, std::uint16_t id) {
        String text;
        GetWindowTextString(GetDlgItem(window, id), &text);
        return text.CStr();
    }
};

// ---- drawn buttons ------------------------------------------------------------------

struct RadioCase {
    const char* name;
    std::uint16_t checkedId;
    // Listed in table order, because the test collects the pressed ids by walking the table and
    // compares whole vectors.
    std::vector<std::uint16_t> pressedAfter;
};

void PrintTo(const RadioCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawnRadioTest : public ControlLibraryTest,
                       public ::testing::WithParamInterface<RadioCase> {};

TEST_P(DrawnRadioTest, CheckingARadioReleasesTheRestOfItsGroupOnly) {
    // Two groups, each started by a radio with the group bit; a toggle in between belongs to
    // the first group but is no radio.
    std::vector<ControlSpec> table{
        Spec(kDrawnClass, 11, kStyleGroup | kStyleRadio, kControlPressed),
        Spec(kDrawnClass, 12, kStyleRadio),
        Spec(kDrawnClass, 13, 0x2, kControlPressed),
        Spec(kDrawnClass, 14, kStyleRadio),
        Spec(kDrawnClass, 21, kStyleGroup | kStyleRadio),
        Spec(kDrawnClass, 22, kStyleRadio, kControlPressed),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    const RadioCase& c = GetParam();
    // The answer is the state the button ends up in, 1 for checked.
    EXPECT_EQ(SetButtonCheck(panel->window, c.checkedId, 1), 1);
    std::vector<std::uint16_t> pressed;
    for (const ControlSpec& spec : table) {
        if (GetButtonCheck(panel->window, spec.id)) {
            pressed.push_back(spec.id);
        }
    }
    // For id 14 the group runs from 11 to 14: 11 is released, 13 stays pressed because it is no
    // radio, and 22 lies past the next group bit. That gives 13, 14, 22.
    EXPECT_EQ(pressed, c.pressedAfter);
}

// The cases check the last and the first radio of the first group and both radios of the second.
// Ids 11 and 22 are pressed from the start, so checking them must leave them pressed and not
// toggle them.
INSTANTIATE_TEST_SUITE_P(Groups, DrawnRadioTest,
                         ::testing::Values(RadioCase{"LastOfFirstGroup", 14, {13, 14, 22}},
                                           RadioCase{"FirstOfFirstGroup", 11, {11, 13, 22}},
                                           RadioCase{"StartOfSecondGroup", 21, {11, 13, 21}},
                                           RadioCase{"InSecondGroup", 22, {11, 13, 22}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlLibraryTest, RadioGroupChecksInTableOrderOrBySystemIds) {
    std::vector<ControlSpec> table{
        Spec(kDrawnClass, 31, kStyleGroup | kStyleRadio, kControlPressed),
        Spec(kDrawnClass, 33, kStyleRadio),
        Spec(kDrawnClass, 32, kStyleRadio),
        Spec(kDrawnClass, 34, kStyleRadio),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    // From the first id's entry to the last id's, in table order: 34 is outside the range.
    table[3].flags |= kControlPressed;
    // The range is taken by position. The table holds 31, 33, 32, so asking for 31 to 32 covers 33
    // as well, although its number is above the last id.
    CheckRadioGroup(panel->window, 31, 32, 33);
    EXPECT_EQ(GetButtonCheck(panel->window, 31), 0);
    EXPECT_EQ(GetButtonCheck(panel->window, 33), 1);
    EXPECT_EQ(GetButtonCheck(panel->window, 32), 0);

    // Ids the table does not hold are system radio buttons, checked by id.
    std::vector<HWND> radios;
    for (int id = 201; id <= 203; ++id) {
        // BS_RADIOBUTTON is the kind that does not check itself, so the states read below come
        // from CheckRadioGroup. For a child window the menu argument carries the control id.
        radios.push_back(CreateWindow("BUTTON", "r", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0,
                                      100 + 20 * (id - 201), 60, 18, panel->window,
                                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)),
                                      ProgramInstance(), nullptr));
    }
    CheckRadioGroup(panel->window, 201, 203, 202);
    EXPECT_EQ(SendMessage(radios[0], BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(radios[1], BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(radios[2], BM_GETCHECK, 0, 0), 0);
    // GetButtonCheck also answers for a button that is not in the table, by asking the window.
    EXPECT_EQ(GetButtonCheck(panel->window, 202), 1);
}

// The three entries are a toggle (0x2), a push button (0x0) and a system check box. Each takes a
// different path through the same calls, and help mode is tried last because it blocks checking.
TEST_F(ControlLibraryTest, CheckingObeysTheButtonKindAndHelpMode) {
    std::vector<ControlSpec> table{
        Spec(kDrawnClass, 41, 0x2),
        Spec(kDrawnClass, 42, 0x0),
        Spec("BUTTON", 43, BS_AUTOCHECKBOX),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    HWND drawn = GetDlgItem(panel->window, 41);
    // Taken after MakePanel has dispatched the first paints, so an increase can be put down to the
    // check alone. No dispatch happens between here and the comparison.
    const int paintsBefore = paints[drawn];
    EXPECT_EQ(SetButtonCheck(panel->window, 41, 1), 1);
    EXPECT_TRUE(table[0].flags & kControlPressed);
    // Repainted at once, not at the next paint of the queue.
    EXPECT_GT(paints[drawn], paintsBefore);
    // The button was checked just above, so the toggle has to bring it back to 0.
    ToggleButton(panel->window, 41);
    EXPECT_EQ(GetButtonCheck(panel->window, 41), 0);

    // A push button cannot be checked.
    EXPECT_EQ(SetButtonCheck(panel->window, 42, 1), 0);
    EXPECT_EQ(table[1].flags & kControlPressed, 0);

    // A system button of the table is checked by the system.
    CheckButton(panel->window, 43);
    EXPECT_EQ(SendDlgItemMessage(panel->window, 43, BM_GETCHECK, 0, 0), 1);
    // The pressed bit in the table stays clear: a system button keeps its state in its window, and
    // the table is not the place to read it.
    EXPECT_EQ(table[2].flags & kControlPressed, 0);

    // In help mode a click asks for help, so nothing is checked.
    SetHelpModeFlag(true);
    // The toggle above left 41 released, so a 0 here shows that the call was refused and not that
    // the state was already set.
    EXPECT_EQ(SetButtonCheck(panel->window, 41, 1), 0);
    EXPECT_EQ(GetButtonCheck(panel->window, 41), 0);
}

TEST_F(ControlLibraryTest, StickyButtonsAreReleasedButTheKeptOne) {
    std::vector<ControlSpec> table{
        Spec(kDrawnClass, 51, kStyleSticky | 0x2, kControlPressed),
        Spec(kDrawnClass, 52, kStyleSticky | kStyleRadio, kControlPressed),
        Spec(kDrawnClass, 53, 0x2, kControlPressed),
        Spec(kDrawnClass, 54, kStyleSticky | 0x2, kControlPressed),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    // All four entries start pressed. 51 and 54 are sticky and are released, 52 is sticky but
    // named as the one to keep, and 53 has no sticky bit and is left alone. Sticky works for
    // toggles and radios alike.
    UncheckStickyButtons(panel->window, 52);
    EXPECT_EQ(GetButtonCheck(panel->window, 51), 0);
    EXPECT_EQ(GetButtonCheck(panel->window, 52), 1);
    EXPECT_EQ(GetButtonCheck(panel->window, 53), 1);
    EXPECT_EQ(GetButtonCheck(panel->window, 54), 0);
}

// Compares where the disabled state is kept. For a drawn control it is a flag in the table entry,
// for a system control it is the window's own enabled state, so IsControlEnabled, which follows
// the window, cannot tell that a drawn control is disabled.
TEST_F(ControlLibraryTest, EnablingADrawnControlKeepsTheStateInItsSpec) {
    std::vector<ControlSpec> table{
        Spec(kDrawnClass, 61, 0x2),
        Spec("BUTTON", 62, BS_PUSHBUTTON),
        Spec("EDIT", 63, WS_BORDER),
        Spec("SCROLLBAR", 64, 0),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    // The fields and sliders of a table are the system's controls, disabled by the system.
    for (const std::uint16_t id : {63, 64}) {
        // Both directions are tried, since a new control is enabled and testing only the second
        // call would prove nothing.
        EnableControl(panel->window, id, false);
        EXPECT_FALSE(IsControlEnabled(panel->window, id)) << id;
        EnableControl(panel->window, id, true);
        EXPECT_TRUE(IsControlEnabled(panel->window, id)) << id;
    }
    HWND drawn = GetDlgItem(panel->window, 61);
    // The count is read again before each change. Disabling and enabling must each repaint at
    // once, with no dispatch in between.
    int paintsBefore = paints[drawn];
    EnableControl(panel->window, 61, false);
    EXPECT_EQ(table[0].flags & kControlDisabled, kControlDisabled);
    EXPECT_GT(paints[drawn], paintsBefore);
    // The drawn control's window stays enabled: the control draws and refuses itself.
    EXPECT_TRUE(IsControlEnabled(panel->window, 61));
    paintsBefore = paints[drawn];
    EnableControl(panel->window, 61, true);
    EXPECT_EQ(table[0].flags & kControlDisabled, 0);
    EXPECT_GT(paints[drawn], paintsBefore);

    EnableControl(panel->window, 62, false);
    EXPECT_FALSE(IsControlEnabled(panel->window, 62));
    // The table flag is untouched, because the system draws and disables this button itself.
    EXPECT_EQ(table[1].flags & kControlDisabled, 0);
    // A control that is not there is no error.
    EnableControl(panel->window, 999, false);
    EXPECT_FALSE(IsControlEnabled(panel->window, 999));
    // A null panel is answered with 0, just like a control that is not checked.
    EXPECT_EQ(GetButtonCheck(nullptr, 61), 0);
}

// Tab stops are 71, 73 and 74; the static text and 72 lack the style and are passed over. Both
// searches start from the given control's place in the table and wrap at its ends.
TEST_F(ControlLibraryTest, TabOrderFollowsTheTableAndWraps) {
    std::vector<ControlSpec> table{
        Spec("EDIT", 71, kStyleTabStop | WS_BORDER),
        Spec("STATIC", 65535, 0),
        Spec("EDIT", 72, WS_BORDER),
        Spec("EDIT", 73, kStyleTabStop | WS_BORDER),
        Spec("EDIT", 74, kStyleTabStop | WS_BORDER),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    auto control = [panel](std::uint16_t id) { return GetDlgItem(panel->window, id); };
    struct Step {
        std::uint16_t from, next, previous;
    };
    // From 72, which is no tab stop itself, the search still works: forward gives 73 and backward
    // 71. From 74 forward the table ends, so the search wraps to 71, and from 71 backward it wraps
    // to 74.
    for (const Step& step :
         {Step{71, 73, 74}, Step{72, 73, 71}, Step{73, 74, 71}, Step{74, 71, 73}}) {
        EXPECT_EQ(NextTabControl(control(step.from)), control(step.next)) << step.from;
        EXPECT_EQ(PreviousTabControl(control(step.from)), control(step.previous)) << step.from;
    }

    // With one tab stop the search from 81 comes round to its start and answers null, so there is
    // nowhere to go. From 82 the same stop is a valid target.
    std::vector<ControlSpec> alone{Spec("EDIT", 81, kStyleTabStop), Spec("EDIT", 82, 0)};
    Panel* single = MakePanel(alone);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(NextTabControl(GetDlgItem(single->window, 81)), nullptr);
    EXPECT_EQ(PreviousTabControl(GetDlgItem(single->window, 81)), nullptr);
    EXPECT_EQ(NextTabControl(GetDlgItem(single->window, 82)), GetDlgItem(single->window, 81));
}

TEST_F(ControlLibraryTest, AnchoredControlsFollowTheEdgesAfterASizeChange) {
    std::vector<ControlSpec> table{
        Spec(kDrawnClass, 91, 0x2, kControlFromRight | kControlFromBottom, 50, 30),
        Spec(kDrawnClass, 92, 0x2, 0, 10, 10),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    // The panel grows after its controls were placed, so the anchored one has to be moved again.
    // LayoutControls works from the client size at the time of the call, which is why it follows
    // the resize.
    MoveWindow(panel->window, 40, 40, 500, 360, TRUE);
    LayoutControls(panel->window);
    RECT client{};
    GetClientRect(panel->window, &client);
    auto origin = [panel](std::uint16_t id) {
        RECT rect{};
        // GetWindowRect gives screen coordinates, while the table's x and y are relative to the
        // panel's client area, so the corner has to be converted before comparing.
        GetWindowRect(GetDlgItem(panel->window, id), &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(panel->window, &corner);
        return corner;
    };
    // With the anchoring flags, x and y are distances from the right and bottom edges to the
    // control's top left corner. A client width of 480 and an x of 50 put the left edge at 430.
    EXPECT_EQ(origin(91).x, client.right - 50);
    EXPECT_EQ(origin(91).y, client.bottom - 30);
    EXPECT_EQ(origin(92).x, 10);
    EXPECT_EQ(origin(92).y, 10);
}

TEST_F(ControlLibraryTest, ColorSwatchKeepsItsSunkenFrame) {
    std::vector<ControlSpec> table{Spec(kDrawnClass, 95, 0)};
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    DrawColorSwatch(panel->window, 95, RGB(10, 200, 30));
    seam::Picture shown = seam::ReadSurface(GetDlgItem(panel->window, 95));
    // The size is asserted before any pixel is read, because the coordinates below run up to 39
    // and 19, the last column and row of a 40 by 20 picture.
    ASSERT_EQ(shown.width, 40);
    ASSERT_EQ(shown.height, 20);
    // The left and top edges are grey and the right and bottom edges white, each one pixel thick.
    // The color fills what lies between, from (1, 1) to (38, 18), so both of its outermost corners
    // are read.
    EXPECT_EQ(shown.At(0, 5), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(shown.At(20, 0), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(shown.At(39, 5), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(shown.At(20, 19), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(shown.At(1, 1), RGB(10, 200, 30));
    EXPECT_EQ(shown.At(38, 18), RGB(10, 200, 30));
}

// ---- values of edit, list and combo boxes -------------------------------------------

struct ShortCase {
    const char* text;
    // The variable holds 7 before the read, so 7 here means that nothing was scanned and the old
    // value stayed.
    std::int16_t expected;
    // The length of the text in the box, not the number of values scanned.
    int answer;
};

TEST_F(ControlLibraryTest, EditValuesScanOrStayAndAnswerTheLength) {
    std::vector<ControlSpec> table{Spec("EDIT", 101, 0)};
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    HWND window = panel->window;
    // "x12" has no leading number, so 7 stays while the answer is 3. "-5 apples" scans up to the
    // space and gives -5, with 9 for the whole text. A caller therefore cannot take a nonzero
    // answer as proof of a number.
    for (const ShortCase& c : {ShortCase{"x12", 7, 3}, ShortCase{"42", 42, 2},
                               ShortCase{"-5 apples", -5, 9}, ShortCase{"", 7, 0}}) {
        SetEditBoxText(window, 101, String(c.text));
        std::int16_t value = 7;
        EXPECT_EQ(GetEditBoxValueShort(window, 101, &value), c.answer) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }

    SetEditBoxValueFloat(window, 101, "%.2f", 1.5f);
    EXPECT_EQ(Text(window, 101), "1.50");
    float f = 0;
    // The format turned 1.5 into "1.50", so the answer is 4 characters.
    EXPECT_EQ(GetEditBoxValueFloat(window, 101, &f), 4);
    EXPECT_FLOAT_EQ(f, 1.5f);
    // This value needs 32 bits, so a read that went through a short would lose it.
    SetEditBoxValueLong(window, 101, "%ld", -2000000000);
    std::int32_t l = 0;
    GetEditBoxValueLong(window, 101, &l);
    EXPECT_EQ(l, -2000000000);
    SetEditBoxValueShort(window, 101, "%hd", -3);
    EXPECT_EQ(Text(window, 101), "-3");
    // However wide the caller's format makes the value.
    SetEditBoxValueFloat(window, 101, "%300.1f", 2.5f);
    // A width of 300 pads the three characters of "2.5" with 297 spaces, so the text is 300
    // characters long and must arrive uncut.
    EXPECT_EQ(Text(window, 101), std::string(297, ' ') + "2.5");

    // A missing box is no error: nothing is read or written.
    std::int16_t untouched = 9;
    EXPECT_EQ(GetEditBoxValueShort(window, 555, &untouched), 0);
    EXPECT_EQ(GetEditBoxValueShort(nullptr, 101, &untouched), 0);
    EXPECT_EQ(untouched, 9);
    EXPECT_EQ(SetEditBoxText(nullptr, 101, String("x")), 0);
    // Filled beforehand, so the empty string below shows that a text read clears the caller's
    // buffer even when the box is missing. The numeric reads above leave their variable as it was.
    char buffer[4] = "abc";
    EXPECT_EQ(GetEditBoxText(window, 555, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ControlLibraryTest, TextReadsAreBoundedOrWhole) {
    std::vector<ControlSpec> table{Spec("EDIT", 111, 0), Spec("COMBOBOX", 112, CBS_DROPDOWNLIST)};
    // A combo box's height includes its dropped list, so the usual 20 would leave no room for the
    // entries.
    table[1].height = 100;
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    HWND window = panel->window;
    const std::string longText(300, 'q');

    SetEditBoxText(window, 111, String(longText.c_str()));
    char small[16];
    // A buffer of 16 takes 15 characters and the terminator. The answer counts the characters
    // copied, not the 300 in the box.
    EXPECT_EQ(GetEditBoxText(window, 111, small, sizeof small), 15);
    EXPECT_EQ(std::string(small), longText.substr(0, 15));
    String whole;
    // Reading into a String has no such limit, and the whole length is answered.
    EXPECT_EQ(GetEditBoxString(window, 111, &whole), 300);
    EXPECT_EQ(std::string(whole.CStr()), longText);
    SetEditBoxText(window, 111, String());
    GetEditBoxString(window, 111, &whole);
    // The string held 300 characters from the previous read. Reading an empty box must replace
    // them with an empty text that still has a valid pointer.
    ASSERT_NE(whole.CStr(), nullptr);
    EXPECT_EQ(whole.Length(), 0);

    // Nothing selected yet.
    EXPECT_EQ(ComboGetSelectedTextBuffer(window, 112, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    // The box has no sorting style, so entries keep the order in which they are added: "short" is
    // 0 and the long text is 1.
    ComboAddString(window, 112, String("short"));
    ComboAddString(window, 112, String(longText.c_str()));
    EXPECT_EQ(ComboGetCount(window, 112), 2);
    ComboSetSelection(window, 112, 1);
    // Overwrites the buffer, old terminator included, so the read has to supply its own.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(ComboGetSelectedTextBuffer(window, 112, small, sizeof small), 15);
    EXPECT_EQ(std::string(small), longText.substr(0, 15));
    String selected;
    EXPECT_EQ(ComboGetSelectedText(window, 112, &selected), 300);
    EXPECT_EQ(std::string(selected.CStr()), longText);
    // The text is matched as a prefix: "sh" finds "short" and selects entry 0.
    ComboSelectString(window, 112, String("sh"));
    EXPECT_EQ(ComboGetSelection(window, 112), 0);
    // A missing control and a null window both answer -1, the same as no selection.
    EXPECT_EQ(ComboGetSelection(window, 999), -1);
    EXPECT_EQ(ListGetSelection(nullptr, 112), -1);
}

// ---- the subclassed controls under the user's input ---------------------------------

struct CommitCase {
    const char* name;
    // Typed over the selected text "abc".
    const char* typed;
    bool escape;
    const char* textAfter;
    // True when exactly one commit must reach the parent, false when there must be none.
    bool commits;
};

void PrintTo(const CommitCase& c, std::ostream* out) {
    *out << c.name;
}

class EditCommitTest : public ControlLibraryTest,
                       public ::testing::WithParamInterface<CommitCase> {};

TEST_P(EditCommitTest, LeavingTheBoxTellsTheParentOnlyOfARealChange) {
    std::vector<ControlSpec> table{Spec("EDIT", 121, kStyleTabStop | WS_BORDER, 0, 10, 10, "abc")};
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    HWND edit = GetDlgItem(panel->window, 121);
    // The box is entered by a click, as a user would do it. The focus is asserted afterwards,
    // since typed keys go to the focused window and the rest would mean nothing without it.
    seam::Click(edit, 5, 5);
    seam::DispatchPending();
    ASSERT_EQ(GetFocus(), edit);
    // Selecting from 0 to -1 marks the whole text, so the first typed letter replaces "abc"
    // instead of adding to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    const CommitCase& c = GetParam();
    for (const char* letter = c.typed; *letter != 0; ++letter) {
        // Letter keys are named by their capital letter, whichever case is typed. 'b' becomes 'b'
        // - 'a' + 'A', which is 'B' without Shift, while a capital is sent as it is with Shift.
        const bool capital = *letter >= 'A' && *letter <= 'Z';
        seam::TypeKey(capital ? *letter : *letter - 'a' + 'A', capital ? seam::kShift : 0);
    }
    seam::DispatchPending();
    // Enter leaves the box, and so does Esc.
    seam::TypeKey(c.escape ? VK_ESCAPE : VK_RETURN);
    seam::DispatchPending();
    EXPECT_EQ(GetFocus(), panel->window);
    EXPECT_EQ(Text(panel->window, 121), c.textAfter);
    int commits = 0;
    for (const WinMessage& command : panel->commands) {
        // The box may send other notifications while it is edited, so commits are picked out and
        // not the number of commands.
        if (command.IsEditCommit()) {
            ++commits;
            EXPECT_EQ(LOWORD(command.wParam), 121);
            EXPECT_EQ(reinterpret_cast<HWND>(command.lParam), edit);
        }
    }
    EXPECT_EQ(commits, c.commits ? 1 : 0);
}

// Typing "ABC" over "abc" keeps the new text but sends no commit, so the comparison ignores case.
// Esc puts the old text back before the box is left, and for that reason there is no change to
// report.
INSTANTIATE_TEST_SUITE_P(Edits, EditCommitTest,
                         ::testing::Values(CommitCase{"CaseOnly", "ABC", false, "ABC", false},
                                           CommitCase{"Changed", "abd", false, "abd", true},
                                           CommitCase{"EscapeRestores", "abd", true, "abc", false},
                                           CommitCase{"TypedBackTheSame", "abc", false, "abc",
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlLibraryTest, TabMovesAlongTheTableAndSelectsTheNextText) {
    std::vector<ControlSpec> table{
        Spec("EDIT", 131, kStyleTabStop | WS_BORDER, 0, 10, 10, "one"),
        Spec("EDIT", 132, WS_BORDER, 0, 10, 40, "skipped"),
        Spec("EDIT", 133, kStyleTabStop | WS_BORDER, 0, 10, 70, "three"),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    HWND first = GetDlgItem(panel->window, 131);
    HWND third = GetDlgItem(panel->window, 133);
    seam::Click(first, 5, 5);
    seam::DispatchPending();
    // Tab passes over 132, which lies between the two boxes in the table but has no tab stop
    // style.
    seam::TypeKey(VK_TAB);
    seam::DispatchPending();
    EXPECT_EQ(GetFocus(), third);
    // Both start at 9, a value the message cannot return for a five letter text, so the 0 and 5
    // below must have been written by it.
    DWORD start = 9, end = 9;
    SendMessage(third, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    // Shift+Tab goes back; the Tab is never typed into a box.
    seam::PressKey(VK_SHIFT);
    seam::TypeKey(VK_TAB, seam::kShift);
    seam::ReleaseKey(VK_SHIFT);
    seam::DispatchPending();
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(Text(panel->window, 131), "one");
    EXPECT_EQ(Text(panel->window, 133), "three");
}

TEST_F(ControlLibraryTest, ButtonsAndListsHandTheirKeysToTheParent) {
    std::vector<ControlSpec> table{
        Spec("BUTTON", 141, BS_PUSHBUTTON, 0, 10, 10, "Go"),
        Spec("LISTBOX", 142, WS_BORDER, 0, 10, 40),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    for (std::uint16_t id : {141, 142}) {
        // Cleared for each control, so that the exact comparison below shows one key from this
        // control and not a leftover.
        panel->keys.clear();
        HWND control = GetDlgItem(panel->window, id);
        SetFocus(control);
        seam::TypeKey('K');
        seam::DispatchPending();
        // The key does more than reach the parent: the focus moves there as well, so following
        // keys no longer go to the control.
        EXPECT_EQ(GetFocus(), panel->window) << id;
        EXPECT_EQ(panel->keys, std::vector<std::uint16_t>{'K'}) << id;
    }
}

TEST_F(ControlLibraryTest, HelpModeTurnsClicksIntoHelpRequests) {
    std::vector<ControlSpec> table{
        Spec("BUTTON", 151, BS_PUSHBUTTON, 0, 10, 10, "Go"),
        Spec("EDIT", 152, WS_BORDER, 0, 10, 40, "text"),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    SetHelpModeFlag(true);
    for (std::uint16_t id : {151, 152}) {
        panel->commands.clear();
        seam::Click(GetDlgItem(panel->window, id), 5, 5);
        seam::DispatchPending();
        // One help request with the id and code 0; a button click would have been a second.
        ASSERT_EQ(panel->commands.size(), 1u) << id;
        EXPECT_EQ(LOWORD(panel->commands[0].wParam), id);
        EXPECT_TRUE(panel->commands[0].IsClicked());
        // Even the edit box, which a click would normally enter, does not keep the focus in help
        // mode.
        EXPECT_EQ(GetFocus(), panel->window) << id;
    }
    // The same button is clicked again as a counter-check: with the mode off it sends its ordinary
    // command, which carries the control's window handle.
    SetHelpModeFlag(false);
    panel->commands.clear();
    seam::Click(GetDlgItem(panel->window, 151), 5, 5);
    seam::DispatchPending();
    ASSERT_EQ(panel->commands.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(panel->commands[0].lParam), GetDlgItem(panel->window, 151));
}

TEST_F(ControlLibraryTest, ControlsShowTheCustomCursorAndTheProgramFont) {
    // The font is made before the panel so that it exists by the time the controls are created.
    CreateProgramFont();
    std::vector<ControlSpec> table{
        Spec("BUTTON", 161, BS_PUSHBUTTON, 0, 10, 10, "Go"),
        Spec("EDIT", 162, WS_BORDER, 0, 10, 40),
    };
    Panel* panel = MakePanel(table);
    ASSERT_NE(panel, nullptr);
    HWND button = GetDlgItem(panel->window, 161);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0)), ProgramFont());
    EXPECT_EQ(
        reinterpret_cast<HFONT>(SendMessage(GetDlgItem(panel->window, 162), WM_GETFONT, 0, 0)),
        ProgramFont());

    SetCursorByName("Snooze");
    HCURSOR busy = GetCustomCursor();
    ASSERT_NE(busy, nullptr);
    // Clears the cursor first, so that finding the busy one afterwards must be the work of the
    // WM_SETCURSOR handling.
    SetCursor(nullptr);
    // TRUE tells the system that the cursor has been set and that no further handling is wanted.
    // Otherwise the class cursor could replace it.
    EXPECT_EQ(SendMessage(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button),
                          MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), busy);
    SetCursorByName("WakeUp");
    EXPECT_EQ(GetCustomCursor(), nullptr);
    // Ending the custom cursor shows the arrow straight away, without waiting for the next
    // WM_SETCURSOR.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    DeleteProgramFont();
}

} // namespace
