#include "app/ProgramMessagePump.h"

#include "base/MessagePump.h"
#include "base/ViewState.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"

namespace {

constexpr win::UINT kPaintIcon = 0x0026;

constinit win::HWND renderWindow = nullptr;

class ProgramMessagePump final : public MessagePump {
public:
    bool Pump() override { return PumpWaitingMessages(); }
};

bool IsForRenderWindow(const win::MSG& message) {
    return message.hwnd == renderWindow;
}

bool IsPaint(const win::MSG& message) {
    return message.message == win::WM_PAINT || message.message == kPaintIcon;
}

} // namespace

win::HWND GetRenderWindow() {
    return renderWindow;
}

void SetRenderWindow(win::HWND window) {
    renderWindow = window;
}

bool PumpWaitingMessages() {
    win::MSG message{};
    while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) {
        if (message.message == win::WM_QUIT) {
            // Taken whatever was asked for: put back for the loop, and stop looking, or it
            // would be taken again at once.
            win::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (message.message == win::WM_KEYDOWN && message.wParam == win::VK_ESCAPE)
            return true;
        if (!IsForRenderWindow(message) && !IsPaint(message))
            continue;
        {
            // A view painted here must not leave its frame and matrices to the drawing or
            // posing that pumps.
            DrawingStateScope keep;
            win::TranslateMessage(&message);
            win::DispatchMessage(&message);
        }
        // A paint that left its window invalid would be handed out again at once.
        if (message.message == win::WM_PAINT && message.hwnd != nullptr)
            win::ValidateRect(message.hwnd, nullptr);
    }
    return false;
}

void InstallProgramMessagePump() {
    static ProgramMessagePump pump;
    SetMessagePump(&pump);
}
