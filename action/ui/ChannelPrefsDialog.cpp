// The channel editors' preferences: the undo levels and what the editors draw, applied to
// every open editor, and written to the settings by Make Default.

#include "action/ChannelSettings.h"
#include "action/ui/ChannelWindow.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/ModalWindows.h"
#include "app/WindowHelp.h"
#include "base/Ini.h"

#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint16_t kGridBox = 13381;
constexpr std::uint16_t kInterfaceBox = 13382;
constexpr std::uint16_t kRulersBox = 13383;
constexpr std::uint16_t kCrossHairsBox = 13384;
constexpr std::uint16_t kToolBarBox = 13385;
constexpr std::uint16_t kLevelsField = 13386;
constexpr std::uint16_t kUnlimitedBox = 13388;
constexpr std::uint16_t kMakeDefault = 13171;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12008;

// Ties a check box to its bit in ChannelFlags and its settings key, so showing, applying and
// saving run over one table and a new switch needs only a row in it.
struct FlagBox {
    std::uint16_t id;
    std::uint16_t bit;
    const char* key;
};

constexpr FlagBox kBoxes[] = {
    {kGridBox, kChannelGrid, "Grid"},
    {kInterfaceBox, kChannelInterface, "Interface"},
    {kRulersBox, kChannelRulers, "Rulers"},
    {kCrossHairsBox, kChannelCrossHairs, "CrossHairs"},
    {kToolBarBox, kChannelShowTools, "ShowTools"},
};

bool Checked(win::HWND dialog, std::uint16_t id) {
    return GetButtonCheck(dialog, id) != 0;
}

void Init(win::HWND dialog) {
    for (const FlagBox& box : kBoxes)
        SetButtonCheck(dialog, box.id, (ChannelFlags & box.bit) != 0 ? 1 : 0);
    // A negative count means unlimited, and its size is still shown: -20 ticks the box and puts 20
    // in the disabled field, ready for when the box is cleared.
    SetButtonCheck(dialog, kUnlimitedBox, ChannelUndoLevels < 0 ? 1 : 0);
    SetEditBoxValueShort(dialog, kLevelsField, "%hd",
                         static_cast<std::int16_t>(std::abs(ChannelUndoLevels)));
    EnableControl(dialog, kLevelsField, ChannelUndoLevels >= 0);
}

// The level count as typed, without a sign, and negated while Unlimited is ticked.
std::int16_t LevelsOf(win::HWND dialog) {
    // Preset with the current count, so there is a value even if the field gives none.
    std::int16_t levels = static_cast<std::int16_t>(std::abs(ChannelUndoLevels));
    GetEditBoxValueShort(dialog, kLevelsField, &levels);
    levels = static_cast<std::int16_t>(std::abs(levels));
    return Checked(dialog, kUnlimitedBox) ? static_cast<std::int16_t>(-levels) : levels;
}

// Only the bits in the table change; the other bits of ChannelFlags, such as the move axes, stay
// as they are.
void Apply(win::HWND dialog) {
    for (const FlagBox& box : kBoxes)
        ChannelFlags = static_cast<std::uint16_t>(Checked(dialog, box.id) ? ChannelFlags | box.bit
                                                                          : ChannelFlags & ~box.bit);
    ChannelUndoLevels = LevelsOf(dialog);
}

void MakeDefault(win::HWND dialog) {
    // Read from the controls and not from the applied values, so what the dialog shows is saved
    // even before OK, and the open editors do not change.
    const std::int16_t levels = LevelsOf(dialog);
    char text[16];
    // The sign is stored apart from the count: -20 is written as 20 with UnlimitedUndo on.
    std::snprintf(text, sizeof text, "%d", std::abs(levels));
    WriteIniString("CHANNEL", "UndoLevels", text);
    WriteIniSwitch("CHANNEL", "UnlimitedUndo", levels < 0);
    for (const FlagBox& box : kBoxes)
        WriteIniSwitch("CHANNEL", box.key, Checked(dialog, box.id));
}

// Every editor lays itself out again and redraws with the new flags.
void RelayOutEditors() {
    ForEachWindow(kKindChannel, nullptr, nullptr, [](Window* object, void*) {
        if (win::IsWindow(object->window)) {
            // OnSize comes first because the flags decide the graph's and the tool bar's places;
            // Draw then paints with that layout at once.
            object->OnSize();
            object->Draw(0);
        }
        return 1;
    });
}

} // namespace

win::LONG_PTR ChannelWindow::ChannelPrefsDialog(WinMessage* message) {
    const win::HWND dialog = message->window;
    switch (message->message) {
    case win::WM_INITDIALOG:
        // Undone under WM_DESTROY, which comes however the dialog is closed, so no way out leaves
        // the other windows disabled.
        DisableAllWindows();
        CenterDialog(dialog);
        Init(dialog);
        return 1;
    case win::WM_COMMAND:
        switch (win::LOWORD(static_cast<std::uintptr_t>(message->wParam))) {
        case win::IDOK:
            // The flags have to be stored before RelayOutEditors, which lays out from them.
            Apply(dialog);
            win::EndDialog(dialog, 1);
            RelayOutEditors();
            return 1;
        // Drops what was not applied, but settings already written by Make Default stay written.
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return 1;
        case kUnlimitedBox:
            EnableControl(dialog, kLevelsField, !Checked(dialog, kUnlimitedBox));
            return 1;
        case kMakeDefault:
            MakeDefault(dialog);
            return 1;
        case kHelpButton:
            ShowDialogHelp(kHelpContext);
            return 1;
        default:
            return 0;
        }
    case win::WM_CLOSE:
        win::EndDialog(dialog, 0);
        return 1;
    case win::WM_DESTROY:
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

win::LONG_PTR ChannelPreferencesDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                           win::LPARAM lParam) {
    WinMessage packed{dialog, message, wParam, lParam};
    // A fresh object for each message only gives access to the member function. Nothing kept in it
    // lasts to the next message, so the dialog's state lives in its controls and the shared
    // settings.
    ChannelWindow temporary;
    return temporary.ChannelPrefsDialog(&packed);
}

void RunChannelPreferences(win::HWND owner) {
    RunDialog(owner, ChannelPreferencesDialogProc, "DlgChannelPreferences");
}
