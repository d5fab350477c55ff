#include "platform/WindowClass.h"

#include <algorithm>
#include <vector>

namespace win::detail {

namespace {

struct RegisteredClass {
    std::shared_ptr<ClassRecord> record;
    ATOM atom = 0;
};

struct ClassTable {
    std::vector<RegisteredClass> classes;
    ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

bool SameName(const std::string& a, LPCSTR b) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    std::size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return i == a.size() && b[i] == 0;
}

RegisteredClass* FindRegistered(HINSTANCE instance, LPCSTR name, bool system) {
    for (RegisteredClass& entry : Classes().classes) {
        if (entry.record->system == system &&
            (system || entry.record->info.hInstance == instance) &&
            SameName(entry.record->name, name))
            return &entry;
    }
    return nullptr;
}

ATOM Register(const WNDCLASS& windowClass, bool system) {
    if (windowClass.lpszClassName == nullptr || IS_INTRESOURCE(windowClass.lpszClassName) ||
        windowClass.lpfnWndProc == nullptr)
        return 0;
    if (FindRegistered(windowClass.hInstance, windowClass.lpszClassName, system) != nullptr)
        return 0;
    auto record = std::make_shared<ClassRecord>();
    record->name = windowClass.lpszClassName;
    record->info = windowClass;
    record->info.lpszClassName = record->name.c_str();
    if (windowClass.lpszMenuName != nullptr && !IS_INTRESOURCE(windowClass.lpszMenuName)) {
        record->menuName = windowClass.lpszMenuName;
        record->info.lpszMenuName = record->menuName.c_str();
    }
    record->system = system;
    ClassTable& table = Classes();
    ATOM atom = table.nextAtom++;
    table.classes.push_back({std::move(record), atom});
    return atom;
}

} // namespace

std::shared_ptr<ClassRecord> FindClass(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name))
        return nullptr;
    if (RegisteredClass* own = FindRegistered(instance, name, false))
        return own->record;
    if (RegisteredClass* system = FindRegistered(nullptr, name, true))
        return system->record;
    return nullptr;
}

void RegisterSystemClass(const WNDCLASS& windowClass) {
    Register(windowClass, true);
}

void ForgetAllClasses() {
    Classes().classes.clear();
}

} // namespace win::detail

namespace win {

using namespace detail;

ATOM RegisterClass(const WNDCLASS* windowClass) {
    return windowClass == nullptr ? 0 : Register(*windowClass, false);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    if (className == nullptr || IS_INTRESOURCE(className))
        return FALSE;
    RegisteredClass* entry = FindRegistered(instance, className, false);
    if (entry == nullptr || entry->record->windowCount > 0)
        return FALSE;
    auto& classes = Classes().classes;
    classes.erase(classes.begin() + (entry - classes.data()));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass) {
    std::shared_ptr<ClassRecord> record = FindClass(instance, className);
    if (record == nullptr || windowClass == nullptr)
        return FALSE;
    *windowClass = record->info;
    return TRUE;
}

} // namespace win
