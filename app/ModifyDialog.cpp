#include "app/ModifyDialog.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/FileDialogs.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"
#include "base/Projects.h"
#include "base/StringTable.h"
#include "base/UserInteraction.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cstring>

namespace {

constexpr std::uint16_t kNameText = 403;
constexpr int kNameSize = 256;

char shownName[kNameSize] = {};
std::uint16_t shownTitle = 0;
std::int16_t shownMode = 0;

win::LONG_PTR ModifyDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        CenterDialog(dialog);
        DisableAllWindows();
        SetWindowTextString(dialog, ResString(shownTitle));
        SetControlText(dialog, kNameText, shownName);
        if (shownMode == kModifyDirectory)
            EnableControl(dialog, static_cast<std::uint16_t>(kModifyButton), false);
        if (shownMode == kModifyFile)
            EnableControl(dialog, static_cast<std::uint16_t>(kModifyNewButton), false);
        return win::TRUE;
    case win::WM_COMMAND: {
        const auto id = static_cast<std::int16_t>(win::LOWORD(wParam));
        if (id == kModifyButton || id == kModifyNewButton || id == kModifyDeleteButton ||
            id == kModifyCancelButton) {
            win::EndDialog(dialog, id);
            return win::TRUE;
        }
        return win::FALSE;
    }
    case win::WM_DESTROY:
        EnableAllWindows();
        return win::FALSE;
    default:
        return win::FALSE;
    }
}

} // namespace

std::int16_t RunDlgModify(std::uint16_t titleId, String* name, std::int16_t mode) {
    std::memset(shownName, 0, sizeof shownName);
    if (name->CStr() != nullptr)
        std::strncpy(shownName, name->CStr(), sizeof shownName - 1);
    shownTitle = titleId;
    shownMode = mode;
    const win::HWND fileDialog = RunningFileDialog();
    const win::LONG_PTR button =
        RunDialog(fileDialog != nullptr ? fileDialog : FrameWindow(), ModifyDlgProc, "DlgModify");
    *name = String(shownName);
    return button > 0 ? static_cast<std::int16_t>(button) : kModifyCancelButton;
}
