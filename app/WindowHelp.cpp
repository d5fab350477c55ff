#include "app/WindowHelp.h"

namespace {

EnterHelpModeFunction EnterHelpModeCall = nullptr;
ShowHelpContentsFunction ShowHelpContentsCall = nullptr;

} // namespace

void SetWindowHelp(EnterHelpModeFunction enterHelpMode, ShowHelpContentsFunction showContents) {
    EnterHelpModeCall = enterHelpMode;
    ShowHelpContentsCall = showContents;
}

void EnterWindowHelpMode() {
    if (EnterHelpModeCall != nullptr) {
        EnterHelpModeCall();
    }
}

bool ShowWindowHelpContents(std::uint16_t fileNameId) {
    return ShowHelpContentsCall != nullptr && ShowHelpContentsCall(fileNameId);
}
