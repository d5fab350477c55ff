/*
 * Lets the user edit the memory limit, view, error log and subdivision settings, and carries them
 * between the dialog's controls and the program's global values.
 * DocumentView::GlobalSettingsDialog receives the messages, fills the controls at the start and
 * hands button presses and scroll moves to GlobalSettingsCommand; a scroll is first turned into a
 * command message, so both take one path. Values are read back from the controls when they are
 * applied or saved as defaults, and the memory field is checked before either. Other windows are
 * disabled at WM_INITDIALOG and enabled again at WM_DESTROY.
 */
#include "app/GlobalSettingsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DocumentView.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/MdiManagement.h"
#include "app/ModalWindows.h"
#include "app/Notifications.h"
#include "app/ProgramHandles.h"
#include "app/WindowHelp.h"
#include "base/CLocale.h"
#include "base/ErrorLog.h"
#include "base/GlobalSettings.h"
#include "base/Memory.h"
#include "base/StringTable.h"
#include "base/ViewState.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::uint16_t kMemoryBox = 14100;
constexpr std::uint16_t kPerspectiveBox = 14101;
constexpr std::uint16_t kPreviewButton = 14102;
constexpr std::uint16_t kRenderButton = 14103;
constexpr std::uint16_t kVariableBox = 14104;
constexpr std::uint16_t kDensityBar = 14109;
constexpr std::uint16_t kDensityValue = 14110;
constexpr std::uint16_t kSubdivisionGroup = 14111;
constexpr std::uint16_t kErrorLogBox = 13172;
constexpr std::uint16_t kMakeDefaultButton = 13171;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12007;
constexpr std::uint16_t kMemoryRangeStart = 292;
constexpr std::uint16_t kMemoryRangeEnd = 293;

constexpr int kMinimumDensity = -5;
constexpr int kMaximumDensity = 5;
constexpr int kScrollPage = 3;

// Pairs a subdivision count with its button. Filling, reading and enabling all walk the table
// below, so the three agree on which button means which count.
struct CountButton {
    std::int16_t count;
    std::uint16_t id;
};
constexpr CountButton kCountButtons[] = {{0, 14105}, {4, 14106}, {16, 14107}, {64, 14108}};

bool IsChecked(win::HWND dialog, std::uint16_t id) {
    return GetButtonCheck(dialog, id) != 0;
}

// The count of the checked button; the one given when none is checked.
std::int16_t CheckedCount(win::HWND dialog, std::int16_t unchecked) {
    for (const CountButton& button : kCountButtons) {
        if (IsChecked(dialog, button.id)) {
            return button.count;
        }
    }
    return unchecked;
}

bool ScanMemoryBox(win::HWND dialog, std::int64_t* kilobytes) {
    char text[64] = {};
    GetEditBoxText(dialog, kMemoryBox, text, sizeof text);
    return ScanMemoryKilobytes(text, kilobytes);
}

// The physical memory of the machine in kilobytes; no bound when the system does not say.
std::int64_t MachineKilobytes() {
    // Windows wants dwLength set before the call. The shift turns bytes into kilobytes, so
    // 268435456 bytes give 262144; a result of zero becomes the largest value, which lets any
    // scanned number pass the upper check.
    win::MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    win::GlobalMemoryStatus(&status);
    const auto kilobytes = static_cast<std::int64_t>(status.dwTotalPhys >> 10);
    return kilobytes > 0 ? kilobytes : std::numeric_limits<std::int64_t>::max();
}

// The memory field holds a whole number of kilobytes from 1 to what the machine has. Anything
// else is no limit to take: the user hears what the field takes, and the caret goes back to
// it, so the dialog stays until it is mended or cancelled.
bool CheckMemoryBox(win::HWND dialog) {
    std::int64_t kilobytes = 0;
    const std::int64_t most = MachineKilobytes();
    if (ScanMemoryBox(dialog, &kilobytes) && kilobytes <= most) {
        return true;
    }
    // The message is put together from string 292, the machine's limit and string 293, so the user
    // sees the actual upper bound.
    String text = ResString(kMemoryRangeStart);
    text.Append(CLocaleString("%lld", static_cast<long long>(most)));
    text.Append(ResString(kMemoryRangeEnd));
    MessageBoxText(kProductCaption, text, kBoxExclamation);
    win::SetFocus(win::GetDlgItem(dialog, kMemoryBox));
    // Selecting from 0 to -1 marks the whole text, so the next typing replaces the rejected entry.
    win::SendDlgItemMessage(dialog, kMemoryBox, win::EM_SETSEL, 0, -1);
    return false;
}

std::int16_t ShownMultiplier(win::HWND dialog) {
    // Starts from the multiplier in force, which is the answer if the read leaves the variable
    // untouched.
    std::int16_t multiplier = SubdivisionMultiplier;
    GetEditBoxValueShort(dialog, kDensityValue, &multiplier);
    return multiplier;
}

// The inner dialog enables every window when it ends; this one keeps them inert.
void RunInnerSettingsDialog(win::HWND dialog, win::DLGPROC procedure, const char* name) {
    // The inner dialog is run with the frame, not this dialog, as its window, so this one must be
    // disabled by hand or it could be used meanwhile. Afterwards the others are disabled before
    // this dialog is enabled, so that it ends up usable whatever DisableAllWindows touches.
    win::EnableWindow(dialog, win::FALSE);
    RunDialog(FrameWindow(), procedure, name);
    DisableAllWindows();
    win::EnableWindow(dialog, win::TRUE);
    win::SetFocus(dialog);
}

// Answers 1 for a command it handled and 0 for the rest. The low word of wParam is the control id,
// also for a converted scroll message.
win::LONG_PTR GlobalSettingsCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    switch (win::LOWORD(static_cast<std::uintptr_t>(message.wParam))) {
    case win::IDOK:
        if (CheckMemoryBox(dialog)) {
            ApplyGlobalSettings(dialog);
            win::EndDialog(dialog, 1);
        }
        return 1;
    case win::IDCANCEL:
        win::EndDialog(dialog, 0);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    case kMakeDefaultButton:
        // The dialog stays open and the running settings do not change; only the defaults are
        // written.
        if (CheckMemoryBox(dialog)) {
            SaveGlobalDefaults(dialog);
        }
        return 1;
    case kPreviewButton:
        RunInnerSettingsDialog(dialog, QuickRenderSettingsDlgProc, "DlgQuickRenderSettings");
        return 1;
    case kRenderButton:
        RunInnerSettingsDialog(dialog, RenderSettingsDlgProc, "DlgRenderSettings");
        return 1;
    case kVariableBox:
        // The argument is negated: checking the variable box turns the count buttons off and the
        // density controls on.
        EnableSubdivisionControls(dialog, !IsChecked(dialog, kVariableBox));
        return 1;
    case kDensityBar:
        // The text has to follow the bar, because ShownMultiplier reads this field and not the
        // bar's position.
        SetControlText(dialog, kDensityValue,
                       CLocaleString("%d", ScrollBarCommand(message)).CStr());
        return 1;
    default:
        return 0;
    }
}

} // namespace

void FillGlobalSettingsDialog(win::HWND dialog) {
    SetControlText(
        dialog, kMemoryBox,
        CLocaleString("%llu", static_cast<unsigned long long>(GetMemoryLimit() >> 10)).CStr());
    SetButtonCheck(dialog, kPerspectiveBox, (ViewDisplayFlags & kPerspectiveBirdsEye) != 0);
    SetButtonCheck(dialog, kErrorLogBox, IsErrorLogEnabled());
    SetControlText(dialog, kDensityValue, CLocaleString("%hd", SubdivisionMultiplier).CStr());
    SetScrollBarPos(dialog, kDensityBar, SubdivisionMultiplier, true);
    // If the count in force is not one of 0, 4, 16 and 64, no button is checked, and CheckedCount
    // later falls back to that same count.
    for (const CountButton& button : kCountButtons) {
        SetButtonCheck(dialog, button.id, button.count == SubdivisionCount);
    }
    SetButtonCheck(dialog, kVariableBox, VariableSubdivision);
    EnableSubdivisionControls(dialog, !VariableSubdivision);
}

// Checks no upper bound for memory itself; OK and the close box run CheckMemoryBox before calling
// it.
void ApplyGlobalSettings(win::HWND dialog) {
    // A limit that does not scan, or is no limit at all, leaves the one in force.
    std::int64_t kilobytes = 0;
    if (ScanMemoryBox(dialog, &kilobytes)) {
        SetMemoryLimit(static_cast<std::uint64_t>(kilobytes) << 10);
    }
    if (IsChecked(dialog, kPerspectiveBox)) {
        ViewDisplayFlags |= kPerspectiveBirdsEye;
    } else {
        ViewDisplayFlags &= static_cast<std::uint8_t>(~kPerspectiveBirdsEye);
    }
    if (IsChecked(dialog, kErrorLogBox)) {
        EnableErrorLog();
    } else {
        DisableErrorLog();
    }
    SubdivisionMultiplier = ShownMultiplier(dialog);
    SubdivisionCount = CheckedCount(dialog, SubdivisionCount);
    // Comes last, once the multiplier and count hold their new values. The state of the variable
    // box is handed over here and not stored by this method.
    DeriveSubdivisionSettings(IsChecked(dialog, kVariableBox));
}

// Reads the controls into a fresh record and leaves the running settings alone. If the memory text
// does not scan, memoryKilobytes keeps the value the record started with.
void SaveGlobalDefaults(win::HWND dialog) {
    GlobalDefaults defaults;
    std::int64_t kilobytes = 0;
    if (ScanMemoryBox(dialog, &kilobytes)) {
        defaults.memoryKilobytes = kilobytes;
    }
    defaults.perspectiveBirdsEye = IsChecked(dialog, kPerspectiveBox);
    defaults.errorLog = IsChecked(dialog, kErrorLogBox);
    defaults.variableSubdivision = IsChecked(dialog, kVariableBox);
    defaults.multiplier = ShownMultiplier(dialog);
    // With no count checked the count in force stays the default, as OK would keep it.
    defaults.count = CheckedCount(dialog, SubdivisionCount);
    WriteGlobalDefaults(defaults);
}

void EnableSubdivisionControls(win::HWND dialog, bool on) {
    for (const CountButton& button : kCountButtons) {
        EnableControl(dialog, button.id, on);
    }
    EnableControl(dialog, kSubdivisionGroup, on);
    EnableControl(dialog, kDensityBar, !on);
    EnableControl(dialog, kDensityValue, !on);
}

// The low word of lParam holds the thumb position and the high word the scroll code. Steps are
// added to the bar's present position and the sum is then held within its range: with a range of
// -5 to 5, a page down from 4 gives 7, which becomes 5.
int ScrollBarCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    const auto id = win::LOWORD(static_cast<std::uintptr_t>(message.wParam));
    const auto halves = static_cast<std::uintptr_t>(message.lParam);
    int position = GetScrollBarPos(dialog, id);
    int minimum = 0;
    int maximum = 0;
    GetScrollBarRange(dialog, id, &minimum, &maximum);
    switch (win::HIWORD(halves)) {
    case win::SB_LINEUP:
        position -= 1;
        break;
    case win::SB_LINEDOWN:
        position += 1;
        break;
    case win::SB_PAGEUP:
        position -= kScrollPage;
        break;
    case win::SB_PAGEDOWN:
        position += kScrollPage;
        break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK:
        // The cast to a signed 16-bit value keeps negative positions: 0xFFFD is read as -3, not
        // 65533, which the limit below would turn into the maximum.
        position = static_cast<std::int16_t>(win::LOWORD(halves));
        break;
    case win::SB_TOP:
        position = minimum;
        break;
    case win::SB_BOTTOM:
        position = maximum;
        break;
    // Other codes, such as the end of a scroll, leave the position where it is.
    default:
        break;
    }
    if (position > maximum) {
        position = maximum;
    }
    if (position < minimum) {
        position = minimum;
    }
    // A scroll bar does not keep a new position by itself; without this call the thumb would jump
    // back after a drag.
    SetScrollBarPos(dialog, id, position, true);
    return position;
}

win::LONG_PTR DocumentView::GlobalSettingsDialog(WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG:
        DisableAllWindows();
        CenterDialog(dialog);
        // The range must be set before the fill, which sets the position: a negative multiplier
        // such as -3 needs a range that reaches below zero.
        SetScrollBarRange(dialog, kDensityBar, kMinimumDensity, kMaximumDensity, true);
        FillGlobalSettingsDialog(dialog);
        return 1;
    case win::WM_COMMAND:
        return GlobalSettingsCommand(*message);
    case win::WM_HSCROLL:
        return GlobalSettingsCommand(WinMessage::FromScroll(*message));
    case win::WM_CLOSE:
        if (CheckMemoryBox(dialog)) {
            ApplyGlobalSettings(dialog);
            win::EndDialog(dialog, 1);
        }
        return 1;
    case win::WM_DESTROY:
        // EndDialog leads here from OK, Cancel and the close box alike, so the windows disabled at
        // the start are enabled again on each of these ways out.
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
