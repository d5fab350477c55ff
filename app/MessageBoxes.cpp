#include "app/MessageBoxes.h"

#include "app/ModalWindows.h"
#include "app/ProgramHandles.h"

#include "base/StringTable.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"

#include <optional>

namespace {

struct BoxStyle {
    win::UINT beep;
    win::UINT type;
};

std::optional<BoxStyle> StyleOf(std::int16_t type) {
    constexpr win::UINT kQuestion = win::MB_ICONQUESTION;
    switch (type) {
    case kBoxInformation:
        return BoxStyle{win::MB_OK, win::MB_OK | win::MB_ICONINFORMATION};
    case kBoxOkCancel:
        return BoxStyle{kQuestion, win::MB_OKCANCEL | kQuestion};
    case kBoxRetryCancel:
        return BoxStyle{kQuestion, win::MB_RETRYCANCEL | kQuestion};
    case kBoxYesNo:
        return BoxStyle{kQuestion, win::MB_YESNO | kQuestion};
    case kBoxYesNoCancel:
    case 6:
        return BoxStyle{kQuestion, win::MB_YESNOCANCEL | kQuestion};
    case kBoxAbortRetryIgnore:
        return BoxStyle{kQuestion, win::MB_ABORTRETRYIGNORE | kQuestion};
    case kBoxExclamation:
        return BoxStyle{win::MB_ICONEXCLAMATION, win::MB_OK | win::MB_ICONEXCLAMATION};
    default:
        return std::nullopt;
    }
}

std::int16_t AnswerOf(int button) {
    switch (button) {
    case win::IDOK:
    case win::IDRETRY:
    case win::IDYES:
        return kAnswerYes;
    case win::IDCANCEL:
        return kAnswerCancel;
    case win::IDIGNORE:
        return kAnswerIgnore;
    default:
        return kAnswerNo;
    }
}

const char* TextOf(const String& text) {
    return text.CStr() != nullptr ? text.CStr() : "";
}

} // namespace

std::int16_t MessageBoxById(std::uint16_t captionId, std::uint16_t textId, std::int16_t type) {
    return ShowMessageBox(ResString(captionId), ResString(textId), type);
}

std::int16_t MessageBoxText(std::uint16_t captionId, const String& text, std::int16_t type) {
    return ShowMessageBox(ResString(captionId), text, type);
}

std::int16_t ShowMessageBox(const String& caption, const String& text, std::int16_t type) {
    const std::optional<BoxStyle> style = StyleOf(type);
    if (!style) {
        return kAnswerNo;
    }
    // A button held when the box opens is not still held when it closes.
    ClearMouseState();
    DisableAllWindows();
    win::MessageBeep(style->beep);
    const int button = win::MessageBox(FrameWindow(), TextOf(text), TextOf(caption), style->type);
    EnableAllWindows();
    return AnswerOf(button);
}
