#include "platform/ModalLoop.h"

#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace win::detail {

namespace {

// A script whose steps keep the queue busy forever still ends.
constexpr int kMostMessagesPerStep = 10000;

void Dispatch(HWND dialog, MSG& message) {
    if (dialog != nullptr && IsWindow(dialog) && IsDialogMessage(dialog, &message))
        return;
    TranslateMessage(&message);
    DispatchMessage(&message);
}

} // namespace

LoopEnd RunModalLoop(HWND dialog, const std::function<bool()>& done, DialogScript* script) {
    MSG message{};
    if (!AnswersScripted()) {
        while (!done()) {
            if (!GetMessage(&message, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return LoopEnd::Quit;
            }
            Dispatch(dialog, message);
        }
        return LoopEnd::Done;
    }
    int dispatched = 0;
    while (!done()) {
        if (dispatched < kMostMessagesPerStep && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return LoopEnd::Quit;
            }
            Dispatch(dialog, message);
            ++dispatched;
            continue;
        }
        // Taking the queue may have delivered what ended the dialog.
        if (done())
            break;
        if (script == nullptr || script->empty())
            return LoopEnd::ScriptUsedUp;
        DialogStep step = std::move(script->front());
        script->pop_front();
        dispatched = 0;
        step(dialog);
    }
    return LoopEnd::Done;
}

void WakeModalLoop() {
    PostMessage(nullptr, WM_NULL, 0, 0);
}

} // namespace win::detail
