#include "platform/Accelerator.h"

#include "platform/CompiledResources.h"
#include "platform/HandleTable.h"
#include "platform/Keyboard.h"
#include "platform/Layer.h"
#include "platform/Menu.h"
#include "platform/MenuBar.h"
#include "platform/Message.h"
#include "platform/NamedResources.h"
#include "platform/Resources.h"
#include "platform/Window.h"

#include <vector>

namespace win::detail {

namespace {

constexpr LPARAM kAltDown = LPARAM{1} << 29;
constexpr WORD kFromAccelerator = 1;

struct AcceleratorTables {
    HandleTable<HACCEL, std::vector<ACCEL>> tables{0x30010};
    NamedResources<std::vector<ACCEL>> resources;
    // One table per resource, made on its first load.
    NamedResources<HACCEL> loaded;
};

AcceleratorTables& Tables() {
    static AcceleratorTables tables;
    return tables;
}

bool KeyDown(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool Matches(const ACCEL& entry, const MSG& message) {
    bool alt = (message.lParam & kAltDown) != 0 || KeyDown(VK_MENU);
    if (entry.fVirt & FVIRTKEY) {
        if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
            return false;
        return entry.key == message.wParam && ((entry.fVirt & FSHIFT) != 0) == KeyDown(VK_SHIFT) &&
               ((entry.fVirt & FCONTROL) != 0) == KeyDown(VK_CONTROL) &&
               ((entry.fVirt & FALT) != 0) == alt;
    }
    if (message.message != WM_CHAR && message.message != WM_SYSCHAR)
        return false;
    return entry.key == message.wParam && ((entry.fVirt & FALT) != 0) == alt;
}

} // namespace

void ForgetAllAccelerators() {
    AcceleratorTables& tables = Tables();
    tables.tables.Clear();
    tables.loaded = {};
}

} // namespace win::detail

namespace win {

using namespace detail;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (entries == nullptr || count <= 0)
        return nullptr;
    return Tables().tables.Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    return Tables().tables.Remove(table) ? TRUE : FALSE;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    AcceleratorTables& tables = Tables();
    if (const HACCEL* loaded = tables.loaded.Find(name);
        loaded != nullptr && tables.tables.Find(*loaded) != nullptr)
        return *loaded;
    std::vector<ACCEL> entries;
    if (const std::vector<ACCEL>* added = tables.resources.Find(name)) {
        entries = *added;
    } else if (const ResourceEntry* entry =
                   FindCompiledResource(ResourceKind::Accelerators, name)) {
        const auto* compiled = static_cast<const ResourceAccelerator*>(entry->data);
        for (std::size_t i = 0; i < entry->count; ++i)
            entries.push_back({compiled[i].flags, compiled[i].key, compiled[i].command});
    }
    if (entries.empty())
        return nullptr;
    HACCEL table = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
    tables.loaded.Add(name, table);
    return table;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* message) {
    if (message == nullptr || !IsWindow(window))
        return 0;
    const std::vector<ACCEL>* entries = Tables().tables.Find(table);
    if (entries == nullptr)
        return 0;
    for (const ACCEL& entry : *entries) {
        if (!Matches(entry, *message))
            continue;
        if (!IsCommandDisabled(GetMenu(window), entry.cmd))
            SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, kFromAccelerator), 0);
        return 1;
    }
    return 0;
}

void AddAcceleratorResource(LPCSTR name, const ACCEL* entries, int count) {
    if (entries != nullptr && count > 0)
        Tables().resources.Add(name, std::vector<ACCEL>(entries, entries + count));
}

} // namespace win
