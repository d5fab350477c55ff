/*
 * Finds the active model window and passes it on with the packed message. Handlers may use its
 * segment and edit state unchecked, but must not keep the message pointer.
 */
#include "sculpt/ui/ModelDialog.h"

#include "app/MdiManagement.h"
#include "app/Window.h"
#include "sculpt/ui/ModelWindow.h"

win::LONG_PTR ForwardToModelWindow(ModelDialog dialog, win::HWND window, win::UINT message,
                                   win::WPARAM wParam, win::LPARAM lParam) {
    auto* active = dynamic_cast<ModelWindow*>(ActiveWindowObject());
    if (active == nullptr || active->segment == nullptr || active->editState == nullptr)
        return 0;
    WinMessage packed{};
    packed.Set(window, message, wParam, lParam);
    return dialog(*active, &packed);
}
