#include "sculpt/ui/SculptPrefsDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/WindowHelp.h"
#include "sculpt/EditState.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/ui/ModelWindow.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

namespace {

constexpr std::uint16_t kHelpContext = 12013;

bool Checked(win::HWND dialog, std::uint16_t id) {
    return GetButtonCheck(dialog, id) != 0;
}

// The spacing the field holds, or 0 when it holds no usable one.
std::int16_t TypedSpacing(win::HWND dialog) {
    std::int32_t typed = 0;
    GetEditBoxValueLong(dialog, kSculptSpacingField, &typed);
    return typed >= 1 && typed <= INT16_MAX ? static_cast<std::int16_t>(typed) : 0;
}

void SetSculptFlag(std::uint32_t bit, bool on) {
    SculptFlags = on ? SculptFlags | bit : SculptFlags & ~bit;
}

} // namespace

void InitSculptPrefsDialog(win::HWND dialog, const SculptEditState& state) {
    SetEditBoxValueLong(dialog, kSculptSpacingField, "%d", state.gridSpacing);
    if ((SculptFlags & kGridVisible) != 0)
        CheckButton(dialog, kSculptGridBox);
    if ((SculptFlags & kSnapToGrid) != 0)
        CheckButton(dialog, kSculptSnapBox);
    if (UndoEnabled != 0)
        CheckButton(dialog, kSculptUndoBox);
}

void ReadSculptPrefsDialog(win::HWND dialog, SculptEditState& state) {
    SetGridSpacing(state, TypedSpacing(dialog));
    SetSculptFlag(kGridVisible, Checked(dialog, kSculptGridBox));
    SetSculptFlag(kSnapToGrid, Checked(dialog, kSculptSnapBox));
    UndoEnabled = Checked(dialog, kSculptUndoBox) ? 1 : 0;
}

void SaveSculptPrefs(win::HWND dialog, const SculptEditState& state) {
    SculptDefaults defaults;
    defaults.gridVisible = Checked(dialog, kSculptGridBox);
    const std::int16_t typed = TypedSpacing(dialog);
    defaults.gridSpacing = typed != 0 ? typed : state.gridSpacing;
    defaults.snapToGrid = Checked(dialog, kSculptSnapBox);
    defaults.undo = Checked(dialog, kSculptUndoBox);
    WriteSculptDefaults(defaults);
}

win::LONG_PTR ModelWindow::PreferencesDialog(WinMessage* message) {
    return RunPreferencesMessage(
        message, {[this](win::HWND dialog) { InitSculptPrefsDialog(dialog, *editState); },
                  [this](win::HWND dialog) { ReadSculptPrefsDialog(dialog, *editState); },
                  kSculptMakeDefault,
                  [this](win::HWND dialog) { SaveSculptPrefs(dialog, *editState); },
                  kHelpContext});
}
