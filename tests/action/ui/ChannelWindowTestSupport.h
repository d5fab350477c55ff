#pragma once
// The channel editors open in the running program, for the tests of their owners.

#include "action/ui/ChannelWindow.h"
#include "app/Window.h"

#include "platform/Window.h"

#include <vector>

namespace test {

// In the registry's order, the last opened last.
inline std::vector<ChannelWindow*> OpenChannelEditors() {
    std::vector<ChannelWindow*> found;
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (node->object != nullptr && node->object->kind == kKindChannel &&
            win::IsWindow(node->object->window))
            found.push_back(static_cast<ChannelWindow*>(node->object));
    return found;
}

} // namespace test
