#include "app/ModalWindows.h"

#include "app/Window.h"

#include "platform/Window.h"

namespace {

int EnableOne(Window* object, void* enable) {
    if (win::IsWindow(object->window)) {
        win::EnableWindow(object->window, *static_cast<win::BOOL*>(enable));
    }
    return 1;
}

void EnableEvery(win::BOOL enable) {
    ForEachWindow(0, nullptr, &enable, EnableOne);
}

} // namespace

void DisableAllWindows() {
    EnableEvery(win::FALSE);
}

void EnableAllWindows() {
    EnableEvery(win::TRUE);
}

void ClearMouseState() {
    MouseKeyState = 0;
}
