#pragma once
// For tests: a user's mouse and keys, handed to the window system as real input, so that
// they reach the program the way the user's do, through the layer's event filter and
// queue; answers for message boxes and dialogs given ahead; and what windows show. Nothing
// here waits: each call delivers its input before it returns, and DispatchPending then runs
// what it queued.

#include "platform/Gdi.h"
#include "platform/ScriptedAnswers.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win::seam {

enum class Button { Left, Right, Middle };

// Modifier keys held during a mouse action or a key.
constexpr unsigned kShift = 1;
constexpr unsigned kControl = 2;
constexpr unsigned kAlt = 4;

// Positions are in the window's client coordinates.
void MoveMouse(HWND window, int x, int y, unsigned modifiers = 0);
void PressButton(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
void ReleaseButton(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
void Click(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
void DoubleClick(HWND window, int x, int y, Button button = Button::Left, unsigned modifiers = 0);
// A left click on the title bar of an MDI child.
void ClickCaption(HWND mdiChild);

// Keys go where the user's would: to the window system's focus window.
void PressKey(UINT virtualKey, unsigned modifiers = 0);
void ReleaseKey(UINT virtualKey, unsigned modifiers = 0);
void TypeKey(UINT virtualKey, unsigned modifiers = 0);

// Clicks the popup at `popupPosition` of the window's menu bar open, moves the mouse over
// the item with the command id and clicks it. False, with the menu closed again, when there
// is no such item.
bool ChooseMenuItem(HWND window, int popupPosition, UINT command);

// Where Qt shows the window's client area, in screen coordinates.
RECT ShownClientRect(HWND window);

// Takes, translates and dispatches every waiting message, WM_PAINT included, as a message
// loop would without accelerators; answers how many it dispatched. Inside a dialog step the
// dialog's own loop does this instead.
int DispatchPending();

// Answers for message boxes and modal dialogs. Once they are on, nothing waits for a user: a
// message box presses the next answer's button (its default button when none is left), and a
// modal dialog (DialogBox and the open, save and font dialogs) runs the next script: each
// step is called with the dialog whenever its message queue runs dry, and the dialog ends
// with -1 when the steps are used up before it ends itself. Choose colour takes the next
// colour answer; none is Cancel.
void ScriptAnswers(bool on);
void AnswerMessageBox(int button);
using detail::DialogStep;
void AnswerDialog(std::vector<DialogStep> steps);
void AnswerColorDialog(std::optional<COLORREF> colour);
// The message boxes shown since the last call, with the answers they gave.
using detail::ShownMessageBox;
std::vector<ShownMessageBox> TakeShownMessageBoxes();
// What had no answer: "dialog <name>", "message box <text>", "colour dialog".
std::vector<std::string> TakeUnanswered();
// The programs started since the last call while answers were on, which are not really
// started: each argument vector, the program first.
std::vector<std::vector<std::string>> TakeStartedPrograms();
void ForgetAnswers();

// The window manager's side. Tests run without one (the offscreen platform has none); a
// pretended one is stood in for by the offscreen platform, which then answers show states and
// keeps the normal geometry a window had when it was maximized, as a window manager does.
// None asks the display again.
void PretendWindowManager(std::optional<bool> present);

// What the layer asks of the window manager for a top-level window.
struct WindowHints {
    bool dialog = false;
    bool tool = false;
    // The window it is kept above, and whether it blocks that one as a modal window.
    HWND transientFor = nullptr;
    bool windowModal = false;
    // Neither sizing nor maximizing.
    bool fixedSize = false;
    bool minimizeButton = false;
    bool maximizeButton = false;
};
WindowHints HintsOf(HWND window);

// What a window manager does when the user clicks a window's frame: activates its Qt window.
void ActivateAsWindowManager(HWND window);
// A show state given by a window manager's own buttons: SW_RESTORE, SW_MAXIMIZE, SW_MINIMIZE.
void ShowAsWindowManager(HWND window, int command);
// The program window whose Qt window is active; none when the active Qt window is not one.
HWND QtActiveWindow();
// Whether the window's widgets are on the screen (its own, not its parent's).
bool ShownByQt(HWND window);

// Drags an MDI child's title bar by (dx, dy), then moves the pointer in one jump onto its
// maximize button and clicks it, as a tablet or remote desktop would.
void DragCaptionThenClickMaximize(HWND mdiChild, int dx, int dy);

// A window's surface as COLORREF values, row by row from the top; empty when it was never
// drawn on.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Picture ReadSurface(HWND window);
// The picture as a PNG file; false when it cannot be written.
bool SavePicture(const Picture& picture, const std::string& path);
// What the window's client widget paints now, children included.
Picture ShownPicture(HWND window);

// Where the window's widgets show it, in its parent's client coordinates (the screen's for
// a top-level window).
RECT ShownWindowRect(HWND window);
// The text a control's widget shows (a label, a button, an edit box, a combo box's choice).
std::string ShownText(HWND control);
bool ShownEnabled(HWND control);

// A click on a list box item, as the user's would be.
void ChooseListItem(HWND listBox, int index);
// The user picks a combo box item from its list.
void ChooseComboItem(HWND comboBox, int index);

} // namespace win::seam
