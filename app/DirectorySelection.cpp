/*
 * Lets the user pick a directory with the system's Open dialog, although that dialog can only end
 * with a file. RunDirectorySelection fills the request and opens it; the hook hides the file
 * controls, and on the template's own OK button enters a placeholder file name and presses the
 * hidden system OK. The directory is then cut from the path that comes back.
 */
#include "app/DirectorySelection.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "platform/CommonDialogs.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr std::uint16_t kDirectoryTemplate = 1537;
constexpr std::uint16_t kProjectNameEdit = 211;
constexpr std::uint16_t kOwnOk = 100;
constexpr std::uint16_t kFileNameField = 1152;
constexpr std::uint16_t kFileList = 1120;
constexpr std::uint16_t kFileTypes = 1136;
constexpr int kPathSize = 256;
// The file the system dialog ends with, in the directory the user went to.
constexpr const char* kPlaceholderFile = "dummy";

// Carries the project name between RunDirectorySelection and the hook: set before the dialog
// opens, shown when it starts, read back on OK. There is only one, so two of these dialogs cannot
// run at once.
String editedName;

win::UINT_PTR DirectorySelectionHook(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM) {
    if (message == win::WM_INITDIALOG) {
        for (std::uint16_t hidden :
             {kFileNameField, kFileList, kFileTypes, std::uint16_t{win::IDOK}})
            HideControl(dialog, hidden);
        CenterDialog(dialog);
        SetEditBoxText(dialog, kProjectNameEdit, editedName);
        SelectAllEditText(dialog, kProjectNameEdit);
        FocusControl(dialog, kProjectNameEdit);
        // FALSE tells the system to leave the focus where it was just put.
        return win::FALSE;
    }
    if (message == win::WM_COMMAND && win::LOWORD(wParam) == kOwnOk &&
        win::HIWORD(wParam) == win::BN_CLICKED) {
        GetEditBoxString(dialog, kProjectNameEdit, &editedName);
        const int length = editedName.Length();
        // "robot" becomes "robot:", "robot:" stays, and an empty name becomes ":". The length is
        // tested first because an empty name has no last character.
        if (length == 0 || editedName.CharAt(length - 1) != ':')
            editedName.Append(":");
        SetControlText(dialog, kFileNameField, kPlaceholderFile);
        PostOk(dialog);
        return win::TRUE;
    }
    return 0;
}

} // namespace

bool RunDirectorySelection(std::uint16_t titleId, String* projectName, String* directory) {
    ClearMouseState();
    const String title = ResString(titleId);
    char path[kPathSize] = {};
    const String start = directory->CStr() != nullptr ? *directory : String("");
    editedName = projectName->CStr() != nullptr ? *projectName : String("");

    win::OPENFILENAME request{};
    request.lStructSize = sizeof request;
    const win::HWND fileDialog = RunningFileDialog();
    request.hwndOwner = fileDialog != nullptr ? fileDialog : FrameWindow();
    request.hInstance = AppInstance();
    request.lpstrFile = path;
    request.nMaxFile = kPathSize;
    request.lpstrInitialDir = start.CStr();
    request.lpstrTitle = title.CStr();
    request.Flags = win::OFN_HIDEREADONLY | win::OFN_ENABLEHOOK | win::OFN_ENABLETEMPLATE;
    request.lpfnHook = DirectorySelectionHook;
    request.lpTemplateName = win::MAKEINTRESOURCE(kDirectoryTemplate);
    // On cancel or failure both of the caller's strings stay as they were.
    if (!win::GetOpenFileName(&request))
        return false;
    *projectName = editedName;
    String chosen(path);
    *directory = chosen.DirectoryPart();
    return true;
}
