/*
 * Moves the direction windows' display switches and grid spacing between the shared settings, the
 * dialog's controls and the stored defaults. Two tables pair a check box with its flag bit, and
 * both filling the dialog and reading it back walk them, so the two directions stay in step.
 * Saving the defaults reads the controls directly and leaves the live settings as they are.
 * PreferencesDialog hands these functions to the shared preferences runner, with a callback that
 * redraws the direction windows.
 */
#include "choreography/ui/DirectionPrefsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/WindowHelp.h"
#include "base/ViewState.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/ui/DirectionWindow.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

namespace {

constexpr std::uint16_t kHelpContext = 12005;

// A new switch needs a row in one of the tables below and its own line in SaveDirectionPrefs,
// which does not use them.
struct FlagBox {
    std::uint16_t id;
    std::uint32_t bit;
};

constexpr FlagBox kDisplayBoxes[] = {
    {kDirectionLightConesBox, kDirectionLightCones},
    {kDirectionFogConeBox, kDirectionFogCones},
    {kDirectionGridBox, kDirectionGrid},
    {kDirectionCameraConeBox, kDirectionCameraCone},
};
constexpr FlagBox kViewBoxes[] = {
    {kDirectionTvSafeBox, kShowTvSafe},
    {kDirectionTitleSafeBox, kShowTitleSafe},
};

bool Checked(win::HWND dialog, std::uint16_t id) {
    return GetButtonCheck(dialog, id) != 0;
}

// A result of 1 lets the walk go on to the next window.
int RedrawDirection(Window* object, void*) {
    object->Draw(0);
    return 1;
}

} // namespace

void InitDirectionPrefsDialog(win::HWND dialog) {
    for (const FlagBox& box : kDisplayBoxes)
        SetButtonCheck(dialog, box.id, (DirectionDisplayFlags & box.bit) != 0 ? 1 : 0);
    for (const FlagBox& box : kViewBoxes)
        SetButtonCheck(dialog, box.id, (ViewDisplayFlags & box.bit) != 0 ? 1 : 0);
    // The cast drops a fraction: a spacing of 12.5 shows as 12.
    SetEditBoxValueShort(dialog, kDirectionSpacingField, "%hd",
                         static_cast<std::int16_t>(DirectionGridSpacing));
}

void ReadDirectionPrefsDialog(win::HWND dialog) {
    for (const FlagBox& box : kDisplayBoxes)
        DirectionDisplayFlags = Checked(dialog, box.id) ? DirectionDisplayFlags | box.bit
                                                        : DirectionDisplayFlags & ~box.bit;
    // The arithmetic is done as a wider integer, so the result is cast back to the byte.
    for (const FlagBox& box : kViewBoxes)
        ViewDisplayFlags = static_cast<std::uint8_t>(
            Checked(dialog, box.id) ? ViewDisplayFlags | box.bit : ViewDisplayFlags & ~box.bit);
    GetEditBoxValueFloat(dialog, kDirectionSpacingField, &DirectionGridSpacing);
}

void SaveDirectionPrefs(win::HWND dialog) {
    DirectionDefaults defaults;
    defaults.lightCones = Checked(dialog, kDirectionLightConesBox);
    defaults.fogCones = Checked(dialog, kDirectionFogConeBox);
    defaults.tvSafe = Checked(dialog, kDirectionTvSafeBox);
    defaults.titleSafe = Checked(dialog, kDirectionTitleSafeBox);
    defaults.grid = Checked(dialog, kDirectionGridBox);
    defaults.cameraCone = Checked(dialog, kDirectionCameraConeBox);
    // Gives the setting the live spacing before the field is read over it.
    defaults.gridSpacing = static_cast<std::int16_t>(DirectionGridSpacing);
    GetEditBoxValueShort(dialog, kDirectionSpacingField, &defaults.gridSpacing);
    WriteDirectionDefaults(defaults);
}

win::LONG_PTR DirectionWindow::PreferencesDialog(WinMessage* message) {
    return RunPreferencesMessage(
        message, {InitDirectionPrefsDialog, ReadDirectionPrefsDialog, kDirectionMakeDefault,
                  SaveDirectionPrefs, kHelpContext,
                  [] { ForEachWindow(kKindDirection, nullptr, nullptr, RedrawDirection); }});
}
