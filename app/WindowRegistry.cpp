#include "app/Window.h"

#include <utility>
#include <vector>

namespace {

WindowNode* WindowRegistry = nullptr;
std::uint64_t NextNodeSerial = 1;
// The node registered last, whose object's window is about to be created. Only its object
// is bound to a window that finds none, so that an older object left without a window is
// never handed to a window that is not its own.
WindowNode* NodeBeingCreated = nullptr;

WindowNode** LinkTo(const WindowNode* node) {
    WindowNode** link = &WindowRegistry;
    while (*link != nullptr && *link != node) {
        link = &(*link)->next;
    }
    return *link == node ? link : nullptr;
}

void Unlink(WindowNode** link) {
    WindowNode* node = *link;
    *link = node->next;
    if (node == NodeBeingCreated) {
        NodeBeingCreated = nullptr;
    }
}

void DeleteNodeAndObject(WindowNode** link) {
    WindowNode* node = *link;
    Unlink(link);
    Window* object = node->object;
    delete node;
    // Last, so that a destructor walking the registry no longer finds its own node.
    delete object;
}

} // namespace

WindowNode* RegisterWindow() {
    auto* node = new WindowNode;
    if (node == nullptr) {
        return nullptr;
    }
    node->serial = NextNodeSerial++;
    WindowNode** tail = &WindowRegistry;
    while (*tail != nullptr) {
        tail = &(*tail)->next;
    }
    *tail = node;
    NodeBeingCreated = node;
    return node;
}

WindowNode* WindowListHead() {
    return WindowRegistry;
}

void RemoveWindowNode(WindowNode* node) {
    if (WindowNode** link = LinkTo(node); node != nullptr && link != nullptr) {
        Unlink(link);
        delete node;
    }
}

bool IsWindowNodeRegistered(const WindowNode* node) {
    return node != nullptr && LinkTo(node) != nullptr;
}

void UnregisterWindow(Window* object) {
    if (object == nullptr) {
        return;
    }
    for (WindowNode** link = &WindowRegistry; *link != nullptr; link = &(*link)->next) {
        if ((*link)->object == object) {
            DeleteNodeAndObject(link);
            return;
        }
    }
}

void UnregisterWindowByHandle(win::HWND window) {
    if (window == nullptr) {
        return;
    }
    for (WindowNode** link = &WindowRegistry; *link != nullptr; link = &(*link)->next) {
        if ((*link)->object != nullptr && (*link)->object->window == window) {
            DeleteNodeAndObject(link);
            return;
        }
    }
}

Window* FindWindowObject(win::HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    for (WindowNode* node = WindowRegistry; node != nullptr; node = node->next) {
        if (node->object != nullptr && node->object->window == window) {
            return node->object;
        }
    }
    return nullptr;
}

Window* FindUnboundWindowObject() {
    if (NodeBeingCreated == nullptr || NodeBeingCreated->object == nullptr ||
        NodeBeingCreated->object->window != nullptr) {
        return nullptr;
    }
    return NodeBeingCreated->object;
}

Window* BindWindowBeingCreated(win::HWND window) {
    Window* object = window != nullptr ? FindUnboundWindowObject() : nullptr;
    if (object != nullptr) {
        object->window = window;
        NodeBeingCreated = nullptr;
    }
    return object;
}

void ForEachWindow(std::uint16_t kind, const Window* excluded, void* argument,
                   WindowVisitor function) {
    // The walk goes over a copy, so that a function may close any window; a node closed
    // meanwhile is skipped, and its address reused by a newer node is told apart by its
    // serial.
    std::vector<std::pair<const WindowNode*, std::uint64_t>> nodes;
    for (WindowNode* node = WindowRegistry; node != nullptr; node = node->next) {
        nodes.emplace_back(node, node->serial);
    }
    for (const auto& [node, serial] : nodes) {
        if (!IsWindowNodeRegistered(node) || node->serial != serial) {
            continue;
        }
        Window* object = node->object;
        if (object == nullptr || object == excluded || (kind != 0 && object->kind != kind)) {
            continue;
        }
        if (function(object, argument) == 0) {
            return;
        }
    }
}
