// The Skeletal Preferences dialog "DlgSkeletalSettings": whether joint limits hold while
// dragging, whether the whole figure follows a drag, and the motion capture settings.

#include "action/ActionEditState.h"
#include "action/ui/SkeletalWindow.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/WindowHelp.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

namespace {

constexpr std::uint16_t kEnforceBox = 13130;
constexpr std::uint16_t kRealTimeBox = 13131;
constexpr std::uint16_t kDeviceList = 13132;
constexpr std::uint16_t kRateField = 13133;
constexpr std::uint16_t kDisplayModelBox = 13134;
constexpr std::uint16_t kMakeDefaultButton = 13171;
constexpr std::uint16_t kHelpContext = 12015;

// A check value other than 0 counts as on, so the result is a plain bool that SetBit and
// WriteSkeletalDefaults can take as it is.
bool Checked(win::HWND dialog, std::uint16_t id) {
    return GetButtonCheck(dialog, id) != 0;
}

// Changes one bit and keeps the rest of the word: with word 5 and bit 4, off gives 1, and on
// leaves 5.
void SetBit(std::uint32_t& word, std::uint32_t bit, bool on) {
    word = on ? word | bit : word & ~bit;
}

// The rate starts from CaptureRate, so there is a defined value to return even if the field yields
// no number.
std::int16_t TypedRate(win::HWND dialog) {
    std::int16_t rate = CaptureRate;
    GetEditBoxValueShort(dialog, kRateField, &rate);
    return rate;
}

void Init(win::HWND dialog, const ActionEditState& state) {
    // The joint limits belong to the action edit state, so each action can differ; the other two
    // boxes are program-wide bits in SkeletalFlags.
    SetButtonCheck(dialog, kEnforceBox, (state.flags & kEnforceConstraints) != 0 ? 1 : 0);
    SetButtonCheck(dialog, kRealTimeBox, (SkeletalFlags & kSkeletalRealTime) != 0 ? 1 : 0);
    SetButtonCheck(dialog, kDisplayModelBox, (SkeletalFlags & kSkeletalDisplayModel) != 0 ? 1 : 0);
    // Emptied before the one entry is added, so that filling the list again does not double it.
    ComboReset(dialog, kDeviceList);
    ComboAddString(dialog, kDeviceList, String("Polhemus"));
    ComboSetSelection(dialog, kDeviceList, 0);
    SetEditBoxValueShort(dialog, kRateField, "%hd", CaptureRate);
}

void Take(win::HWND dialog, ActionEditState& state) {
    SetBit(SkeletalFlags, kSkeletalRealTime, Checked(dialog, kRealTimeBox));
    SetBit(state.flags, kEnforceConstraints, Checked(dialog, kEnforceBox));
    SetBit(SkeletalFlags, kSkeletalDisplayModel, Checked(dialog, kDisplayModelBox));
    CaptureRate = TypedRate(dialog);
}

} // namespace

win::LONG_PTR SkeletalWindow::PreferencesDialog(WinMessage* message) {
    if (actionState == nullptr)
        return 0;
    ActionEditState& state = *actionState;
    return RunPreferencesMessage(
        message, {[&state](win::HWND dialog) { Init(dialog, state); },
                  [&state](win::HWND dialog) { Take(dialog, state); }, kMakeDefaultButton,
                  [](win::HWND dialog) {
                      // The values come straight from the controls, not from SkeletalFlags or the
                      // state, so the defaults are what the dialog shows even before Take has run.
                      WriteSkeletalDefaults(Checked(dialog, kRealTimeBox),
                                            Checked(dialog, kEnforceBox),
                                            Checked(dialog, kDisplayModelBox), TypedRate(dialog));
                  },
                  kHelpContext});
}
