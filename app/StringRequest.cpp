#include "app/StringRequest.h"

#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"

#include "base/CLocale.h"
#include "base/StringTable.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

String StringRequestPrompt;

namespace {

constexpr std::uint16_t kPromptText = 30000;
constexpr std::uint16_t kAnswerEdit = 4;
constexpr int kAnswerLimit = 256;

// The text the dialog edits. A String, so that an answer of the whole limit fits.
String requestText;

win::LONG_PTR StringRequestDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM) {
    switch (message) {
    case win::WM_INITDIALOG:
        CenterDialog(dialog);
        DisableAllWindows();
        SetWindowTextString(dialog, ResString(kProductCaption));
        SetControlText(dialog, kPromptText, StringRequestPrompt.CStr());
        SetEditBoxText(dialog, kAnswerEdit, requestText);
        LimitEditText(dialog, kAnswerEdit, kAnswerLimit);
        return win::TRUE;
    case win::WM_COMMAND:
        switch (win::LOWORD(static_cast<std::uintptr_t>(wParam))) {
        case win::IDOK:
            GetEditBoxString(dialog, kAnswerEdit, &requestText);
            win::EndDialog(dialog, 1);
            return win::TRUE;
        case win::IDCANCEL:
            win::EndDialog(dialog, 0);
            return win::TRUE;
        default:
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

int RunStringRequest(const String& prompt, String* text) {
    ClearMouseState();
    StringRequestPrompt = prompt;
    requestText = text->CStr() != nullptr ? *text : String("");
    if (RunDialog(FrameWindow(), StringRequestDlgProc, "DlgStringRequest") != 1) {
        return 0;
    }
    *text = requestText;
    return 1;
}

int RequestString(std::uint16_t promptId, String* text) {
    return RunStringRequest(ResString(promptId), text);
}

int RequestFloat(std::uint16_t promptId, float* value) {
    String text = CLocaleString("%f", static_cast<double>(*value));
    if (!RunStringRequest(ResString(promptId), &text)) {
        return 0;
    }
    if (text.CStr() != nullptr) {
        CLocaleScan(text.CStr(), "%f", value);
    }
    return 1;
}
