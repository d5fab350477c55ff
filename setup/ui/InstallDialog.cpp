// The install dialog: the parts, the destination and the room they need, the location
// dialog, the order of the install steps and the closing dialog.

#include "setup/ui/Setup.h"
#include "setup/ui/SetupTexts.h"

#include "setup/SetupInf.h"
#include "setup/SetupPaths.h"

#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/MeterBar.h"
#include "platform/Window.h"

#include <string>

namespace {

// A control that does not exist reads as an empty string. A text of 5 characters gets a buffer of
// 6 for the closing null, which the resize removes.
std::string DialogText(win::HWND dialog, int id) {
    const win::HWND control = win::GetDlgItem(dialog, id);
    const int length = control != nullptr ? win::GetWindowTextLength(control) : 0;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    win::GetDlgItemText(dialog, id, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The destination as the dialog shows it and the check boxes.
void ReadChoices(win::HWND dialog) {
    SetupState& state = Setup();
    // The control, not the state, is the source here, so a new destination has to be shown by
    // ShowSpaceFigures before the next read. Otherwise the old text would overwrite it.
    state.destination = DialogText(dialog, kDestinationText);
    state.program = win::IsDlgButtonChecked(dialog, kChoiceProgram) == win::BST_CHECKED;
    state.tutorials = win::IsDlgButtonChecked(dialog, kChoiceTutorials) == win::BST_CHECKED;
}

// The null caption leaves the message box with its default title.
void Inform(win::HWND owner, win::UINT textId, win::UINT type) {
    win::MessageBox(owner, Text(textId).c_str(), nullptr, type);
}

// Without an owner window, the task-modal flag is what keeps the installer's other windows from
// taking input meanwhile.
void InformSetup(win::UINT textId) {
    win::MessageBox(nullptr, Text(textId).c_str(), Text(kCaptionSetupLower).c_str(),
                    win::MB_ICONINFORMATION | win::MB_TASKMODAL);
}

void Install(win::HWND dialog) {
    SetupState& state = Setup();
    ReadChoices(dialog);
    // The room is measured again: the disk may have filled since, or the drive gone.
    const int room = CheckDriveSpace();
    // Shown even when the check failed, since the measurement has changed the free space. The
    // dialog then stays open for another choice.
    ShowSpaceFigures(dialog);
    if (!room)
        return;
    // Success or not, the status dialog is destroyed afterwards and the install dialog ends with
    // this result, so a failed run is not repeated from the same dialog.
    const int result = RunInstall(dialog);
    if (state.statusDialog != nullptr)
        win::DestroyWindow(state.statusDialog);
    state.statusDialog = nullptr;
    win::EndDialog(dialog, result);
}

} // namespace

// The order matters: the script's path is built from the source directory, the meter class is
// checked before the status dialog is created, and the default directory can be asked for just
// after the script has loaded. Zero makes InstallDlgProc quit the installer.
int LoadMeterAndInf(win::HWND installDialog) {
    SetupState& state = Setup();
    state.sourceDirectory = ModuleDirectory(SetupModulePath());
    win::WNDCLASS meter{};
    if (!win::GetClassInfo(state.instance, win::kMeterClass, &meter)) {
        Inform(nullptr, kTextNoMeter, win::MB_ICONSTOP);
        return 0;
    }
    std::string script = JoinPath(state.sourceDirectory, "SETUP.INF");
    const win::HCURSOR old = win::SetCursor(win::LoadCursor(nullptr, win::IDC_WAIT));
    // For this query the string is input, the path of the script to load; kQueryDefDir below uses
    // the same parameter for its answer.
    const std::int32_t loaded = QuerySetupInf(kQueryLoad, 0, &script);
    // Restored before the result is tested, so that the error message does not appear under a wait
    // cursor.
    win::SetCursor(old);
    if (loaded != kInfLoaded) {
        Inform(nullptr, kTextNoScript, win::MB_ICONSTOP);
        return 0;
    }
    state.statusDialog = win::CreateDialog(state.instance, "DLGSTATUS", installDialog, StatusDlgProc);
    if (state.statusDialog == nullptr)
        return 0;
    std::string defaultDirectory;
    QuerySetupInf(kQueryDefDir, 0, &defaultDirectory);
    state.destination = StoredLocation(defaultDirectory);
    // With a need of 0 the check below cannot complain about too little room, just about an empty
    // destination or a drive without free space. Its result is not used: the user can still choose
    // another location in the dialog.
    state.totalSpace = 0;
    CheckDriveSpace();
    return 1;
}

// Computes the total that CheckDriveSpace compares against, but shows the free space as last
// measured. If the script gives 3000 for the program and 500 for the tutorials, the total is 3500;
// with the tutorials unchecked their figure becomes 0 and the total 3000.
void ShowSpaceFigures(win::HWND installDialog) {
    SetupState& state = Setup();
    win::SetDlgItemText(installDialog, kDestinationText, state.destination.c_str());
    const std::int64_t program = state.program ? QuerySetupInf(kQuerySpaceNeeded, 0, nullptr) : 0;
    const std::int64_t tutorials =
        state.tutorials ? QuerySetupInf(kQueryTutorialSpaceNeeded, 0, nullptr) : 0;
    state.totalSpace = program + tutorials;
    win::SetDlgItemText(installDialog, kProgramSpace, std::to_string(program).c_str());
    win::SetDlgItemText(installDialog, kTutorialSpace, std::to_string(tutorials).c_str());
    win::SetDlgItemText(installDialog, kTotalSpace, std::to_string(state.totalSpace).c_str());
    win::SetDlgItemText(installDialog, kFreeSpace, std::to_string(state.freeSpace).c_str());
}

// Returns 1 when the destination has room and otherwise tells the user why not. The free space in
// the state is renewed on each path, so the figures can be shown after a failure too.
int CheckDriveSpace() {
    SetupState& state = Setup();
    if (state.destination.empty()) {
        state.freeSpace = 0;
        Inform(nullptr, kTextNoDestination, win::MB_ICONINFORMATION);
        return 0;
    }
    state.freeSpace = FreeSpaceKb(state.destination);
    if (state.freeSpace == 0) {
        Inform(nullptr, kTextInvalidDrive, win::MB_ICONINFORMATION);
        return 0;
    }
    // The script's figures are compared directly with kilobytes, so they have to be in that unit.
    // An exact fit passes: 3000 needed and 3000 free is enough, 2999 free is not.
    if (state.freeSpace < static_cast<std::uint64_t>(state.totalSpace)) {
        Inform(nullptr, kTextSpaceTooLow, win::MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

win::LONG_PTR InstallDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                             win::LPARAM) {
    SetupState& state = Setup();
    switch (message) {
    case win::WM_INITDIALOG:
        CenterWindow(dialog);
        // Set before ShowSpaceFigures runs, which counts the room for chosen parts alone.
        state.program = true;
        state.tutorials = true;
        if (!LoadMeterAndInf(dialog)) {
            // The installer ends without installing.
            win::PostQuitMessage(0);
            return win::TRUE;
        }
        win::CheckDlgButton(dialog, kChoiceProgram, win::BST_CHECKED);
        win::CheckDlgButton(dialog, kChoiceTutorials, win::BST_CHECKED);
        ShowSpaceFigures(dialog);
        // Enter installs.
        win::SetFocus(win::GetDlgItem(dialog, kInstallButton));
        // FALSE keeps the focus that was just set; TRUE would let the dialog manager move it to
        // its own first control.
        return win::FALSE;
    case win::WM_COMMAND: {
        const int id = win::LOWORD(wParam);
        if (id == win::IDCANCEL) {
            win::EndDialog(dialog, 0);
        } else if (id >= kChoiceProgram && id <= kChoiceLast) {
            // Both check boxes are read again whichever was clicked. The test above relies on the
            // choice ids forming one unbroken range with no other control's id in it.
            ReadChoices(dialog);
            ShowSpaceFigures(dialog);
        } else if (id == kSetLocationButton) {
            ReadChoices(dialog);
            // Just 1, the result of OK, means a new destination to display. After Cancel the
            // figures are still right.
            if (win::DialogBox(state.instance, "DLGLOCATION", dialog, LocationDlgProc) == 1)
                ShowSpaceFigures(dialog);
            win::SetFocus(win::GetDlgItem(dialog, kInstallButton));
        } else if (id == kInstallButton) {
            Install(dialog);
        } else {
            return win::FALSE;
        }
        return win::TRUE;
    }
    default:
        return win::FALSE;
    }
}

win::LONG_PTR LocationDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM) {
    SetupState& state = Setup();
    switch (message) {
    case win::WM_INITDIALOG: {
        CenterWindow(dialog);
        const win::HWND edit = win::GetDlgItem(dialog, kLocationEdit);
        win::SetWindowText(edit, state.destination.c_str());
        // Selects the whole text, so that typing replaces the old location.
        win::SendMessage(edit, win::EM_SETSEL, 0, -1);
        win::SetFocus(edit);
        return win::FALSE;
    }
    case win::WM_COMMAND:
        switch (win::LOWORD(wParam)) {
        case kLocationOk:
            // As typed, in its own case; a host path or a name below home becomes stored.
            state.destination = StoredLocation(DialogText(dialog, kLocationEdit));
            // The result does not hold the dialog open: the user has been told of a bad location,
            // and Install checks again before anything is copied.
            CheckDriveSpace();
            win::EndDialog(dialog, 1);
            return win::TRUE;
        case kLocationCancel:
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return win::TRUE;
        default:
            return win::FALSE;
        }
    default:
        return win::FALSE;
    }
}

// The closing text comes in as the parameter of WM_INITDIALOG. OK and Cancel both end with 1, so
// the caller cannot tell them apart.
win::LONG_PTR CompleteDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam) {
    switch (message) {
    case win::WM_INITDIALOG:
        CenterWindow(dialog);
        win::SetDlgItemText(dialog, kCompleteText, reinterpret_cast<const char*>(lParam));
        return win::TRUE;
    case win::WM_COMMAND:
        if (win::LOWORD(wParam) == win::IDOK || win::LOWORD(wParam) == win::IDCANCEL) {
            win::EndDialog(dialog, 1);
            return win::TRUE;
        }
        return win::FALSE;
    default:
        return win::FALSE;
    }
}

// Directories and files come first and are essential: if either step fails, the install stops
// there. The projects list, the group and the fonts are each tried whatever became of the one
// before.
int RunInstall(win::HWND installDialog) {
    SetupState& state = Setup();
    const win::HWND status = state.statusDialog;
    win::ShowWindow(status, win::SW_SHOW);
    win::UpdateWindow(status);
    if (!MakeDirectoryTree(status)) {
        win::ShowWindow(status, win::SW_HIDE);
        Inform(installDialog, kTextNoDirectories, win::MB_ICONSTOP);
        return 0;
    }
    if (!CopyAllFiles(installDialog, status)) {
        win::ShowWindow(status, win::SW_HIDE);
        Inform(installDialog, kTextNotAllCopied, win::MB_ICONSTOP);
        return 0;
    }
    // A later failure just lowers the result. If the group cannot be made, the user is told, the
    // fonts are still installed and 0 is returned.
    int result = 1;
    if (!UpdateProjectsStep(status)) {
        InformSetup(kTextNoProjectsFile);
        result = 0;
    }
    if (!CreateProgramGroup(state.destination, status)) {
        InformSetup(kTextNoGroup);
        result = 0;
    }
    if (!InstallFonts(installDialog, status, state.sourceDirectory)) {
        InformSetup(kTextNoFonts);
        result = 0;
    }
    win::ShowWindow(status, win::SW_HIDE);
    return result;
}
