#include "platform/WindowRecord.h"

#include "platform/HandleTable.h"

#include <QVariant>

#include <algorithm>
#include <cstdint>

namespace win::detail {

namespace {

const char* const kWindowProperty = "zentorWindow";
const char* const kPartProperty = "zentorPart";

struct WindowTable {
    HandleTable<HWND, std::unique_ptr<WindowRecord>> records{0x10010};
    std::vector<HWND> topLevels;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

std::uintptr_t Key(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

void AppendWithChildren(HWND window, std::vector<HWND>& out) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return;
    out.push_back(window);
    for (HWND child : record->children)
        AppendWithChildren(child, out);
}

} // namespace

WindowRecord* Lookup(HWND window) {
    std::unique_ptr<WindowRecord>* record = Table().records.Find(window);
    return record != nullptr ? record->get() : nullptr;
}

HWND AddWindow(std::unique_ptr<WindowRecord> record) {
    WindowTable& table = Table();
    WindowRecord* parent = record->IsChild() ? Lookup(record->parent) : nullptr;
    WindowRecord* added = record.get();
    HWND handle = table.records.Add(std::move(record));
    added->handle = handle;
    if (parent != nullptr)
        parent->children.push_back(handle);
    else
        table.topLevels.push_back(handle);
    return handle;
}

void RemoveWindow(HWND window) {
    WindowTable& table = Table();
    WindowRecord* found = Lookup(window);
    if (found == nullptr)
        return;
    WindowRecord& record = *found;
    auto unlink = [window](std::vector<HWND>& list) {
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
    };
    if (WindowRecord* parent = Lookup(record.parent); parent != nullptr && record.IsChild())
        unlink(parent->children);
    unlink(table.topLevels);
    table.records.Remove(window);
}

const std::vector<HWND>& TopLevelWindows() {
    return Table().topLevels;
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> all;
    for (HWND top : Table().topLevels)
        AppendWithChildren(top, all);
    return all;
}

HWND TopLevelOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    while (record != nullptr && record->IsChild()) {
        const WindowRecord* parent = Lookup(record->parent);
        if (parent == nullptr)
            break;
        record = parent;
    }
    return record == nullptr ? nullptr : record->handle;
}

bool IsInputBlocked(HWND window) {
    for (const WindowRecord* record = Lookup(window); record != nullptr;
         record = record->IsChild() ? Lookup(record->parent) : nullptr) {
        if (!record->IsEnabled())
            return true;
    }
    return false;
}

bool IsShown(HWND window) {
    for (const WindowRecord* record = Lookup(window); record != nullptr;
         record = record->IsChild() ? Lookup(record->parent) : nullptr) {
        if (!record->IsVisible())
            return false;
    }
    return Lookup(window) != nullptr;
}

void TagWidget(QWidget* widget, HWND window, WidgetPart part) {
    widget->setProperty(kWindowProperty, QVariant::fromValue<qulonglong>(Key(window)));
    widget->setProperty(kPartProperty, static_cast<int>(part));
}

WidgetOwner FindWidgetOwner(QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return {};
    for (QWidget* widget = static_cast<QWidget*>(object); widget != nullptr;
         widget = widget->parentWidget()) {
        QVariant tag = widget->property(kWindowProperty);
        if (tag.isValid()) {
            HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(tag.toULongLong()));
            if (Lookup(window) == nullptr)
                return {};
            return {window, static_cast<WidgetPart>(widget->property(kPartProperty).toInt()),
                    widget};
        }
        if (widget->isWindow())
            break;
    }
    return {};
}

QWidget* ClientWidgetOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record == nullptr ? nullptr : record->client.data();
}

} // namespace win::detail
