/*
 * Opens and closes the help file through WinHelp and switches the click help mode on and off. The
 * show calls all go through CallHelp, which records a success in HelpOpened so that CloseHelp
 * knows whether there is anything to quit. Entering help mode saves the tool mode and cursor, and
 * leaving it puts them back, so the two must come in pairs. InstallHelp hands the entry points to
 * the window code.
 */
#include "app/Help.h"

#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/ProgramHandles.h"
#include "app/Window.h"
#include "app/WindowHelp.h"
#include "base/StringTable.h"
#include "platform/HelpViewer.h"
#include "platform/Program.h"
#include "platform/SystemInfo.h"

bool HelpOpened = false;
std::int16_t SavedHelpToolMode = 11;
win::HCURSOR SavedHelpCursor = nullptr;

namespace {

constexpr std::uint16_t kNoHelpFileId = 294;

bool DocumentWindowActive() {
    return ActiveWindowObject() != nullptr;
}

bool CallHelp(std::uint16_t fileNameId, win::UINT command, win::UINT_PTR data) {
    const String file = HelpFileName(fileNameId);
    // On failure HelpOpened is not touched, so an earlier success still makes CloseHelp send its
    // quit command.
    if (!win::WinHelp(FrameWindow(), file.CStr(), command, data)) {
        return false;
    }
    HelpOpened = true;
    return true;
}

} // namespace

String HelpFileName(std::uint16_t fileNameId) {
    // Any folder in the resource string is dropped; only its file name is looked for beside the
    // program.
    return FileBesideProgram(ResString(fileNameId).FileNamePart());
}

bool ShowHelpTopic(std::uint16_t fileNameId, std::uint16_t context) {
    return CallHelp(fileNameId, win::HELP_CONTEXT, context);
}

bool ShowHelpContents(std::uint16_t fileNameId) {
    return CallHelp(fileNameId, win::HELP_INDEX, 0);
}

bool ShowHelpOnHelp(std::uint16_t fileNameId) {
    return CallHelp(fileNameId, win::HELP_HELPONHELP, 0);
}

void CloseHelp(std::uint16_t fileNameId) {
    if (HelpOpened) {
        win::WinHelp(FrameWindow(), HelpFileName(fileNameId).CStr(), win::HELP_QUIT, 0);
    }
    HelpOpened = false;
}

void ShowHelpFailure() {
    MessageBoxById(kProductCaption, kNoHelpFileId, kBoxInformation);
}

void ShowDialogHelp(std::uint16_t context) {
    if (!ShowHelpTopic(kHelpFileNameId, context)) {
        ShowHelpFailure();
    }
}

void EnterHelpMode() {
    // A second entry would save help mode itself as the mode to go back to.
    if (!DocumentWindowActive() || IsHelpMode()) {
        return;
    }
    // Both values must be saved before the next lines overwrite them.
    SavedHelpToolMode = ToolMode;
    SavedHelpCursor = GetCustomCursor();
    ToolMode = kToolModeHelp;
    SetCursorByName("Help");
    SetHelpModeFlag(true);
}

void LeaveHelpMode() {
    // Without this check, a call outside help mode would put back an old tool mode and cursor.
    if (!DocumentWindowActive() || !IsHelpMode()) {
        return;
    }
    ToolMode = SavedHelpToolMode;
    SetCustomCursor(SavedHelpCursor);
    SetHelpModeFlag(false);
}

void ShowCommandHelp(std::uint16_t commandId) {
    // The command id itself serves as the help context number. Help mode ends below even when the
    // topic could not be shown.
    if (!ShowHelpTopic(kHelpFileNameId, commandId)) {
        ShowHelpFailure();
    }
    LeaveHelpMode();
}

void InstallHelp() {
    SetWindowHelp(EnterHelpMode, ShowHelpContents, LeaveHelpMode);
}
