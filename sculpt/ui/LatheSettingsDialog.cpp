/*
 * Runs the lathe settings dialog. Opening it disables the other windows and fills the fields from
 * LatheCrossSections; OK and the close box write a usable count back there and end with result 1,
 * while Cancel ends with 0 and writes nothing. The windows are enabled again when the dialog is
 * destroyed, so every way out passes through that step.
 */
#include "sculpt/ui/LatheSettingsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "sculpt/Extrude.h"
#include "sculpt/SculptPrefs.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

#include <limits>

namespace {

constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpFile = 5;
constexpr std::uint16_t kHelpContext = 12004;
constexpr std::int16_t kFullTurn = 360;

// The count typed, or 0 when the field holds no count the lathe can make.
std::int16_t TypedCount(win::HWND dialog) {
    // Starts at 0 so that a field that yields no number counts as no count. The range test comes
    // before the cast: 12 gives 12, while 40000 exceeds 32767 and gives 0.
    std::int32_t typed = 0;
    GetEditBoxValueLong(dialog, kLatheCrossSectionsField, &typed);
    return typed >= 1 && typed <= std::numeric_limits<std::int16_t>::max()
               ? static_cast<std::int16_t>(typed)
               : 0;
}

void TakeCount(win::HWND dialog) {
    // A count of 0 leaves LatheCrossSections as it was, yet the dialog still ends with 1.
    if (const std::int16_t count = TypedCount(dialog); count != 0)
        LatheCrossSections = count;
    win::EndDialog(dialog, 1);
}

} // namespace

win::LONG_PTR LatheSettingsDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                      win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        DisableAllWindows();
        CenterDialog(dialog);
        SetEditBoxValueShort(dialog, kLatheCrossSectionsField, "%hd", LatheCrossSections);
        SetEditBoxValueShort(dialog, kLatheStartAngleField, "%hd", 0);
        SetEditBoxValueShort(dialog, kLatheSpanField, "%hd", kFullTurn);
        return 1;
    case win::WM_COMMAND:
        // Edit fields send their notifications through WM_COMMAND too; this drops them, so only
        // clicks reach the switch below.
        if (win::HIWORD(static_cast<std::uintptr_t>(wParam)) != win::BN_CLICKED)
            return 0;
        switch (win::LOWORD(static_cast<std::uintptr_t>(wParam))) {
        case win::IDOK:
            TakeCount(dialog);
            return 1;
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return 1;
        case kLatheMakeDefault: {
            const std::int16_t count = TypedCount(dialog);
            WriteLatheCrossSections(count != 0 ? count : LatheCrossSections);
            return 1;
        }
        case kHelpButton:
            if (!ShowHelpTopic(kHelpFile, kHelpContext))
                ShowHelpFailure();
            return 1;
        default:
            return 0;
        }
    case win::WM_CLOSE:
        TakeCount(dialog);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}
