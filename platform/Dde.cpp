/*
 * Plays the client library and the Program Manager's side of a conversation in one process. A
 * client initializes, makes string handles for service and topic, connects, and sends command
 * text, which is carried out before DdeClientTransaction returns; the callback is never used.
 * Handles are numbers cast to pointers, valid only as keys into the maps of the shared state, and
 * must not be dereferenced.
 */
#include "platform/Dde.h"

#include "platform/ProgramManager.h"

#include <map>
#include <set>
#include <string>

namespace win {

namespace {

// One counter numbers instances, strings and conversations alike, so a string's handle does not
// pass for a conversation. It starts at 1 because 0 would be a null handle.
struct DdeState {
    DWORD nextNumber = 1;
    std::set<DWORD> instances;
    std::map<std::uintptr_t, std::string> strings;
    std::map<std::uintptr_t, DWORD> conversations;
};

DdeState& State() {
    static DdeState state;
    return state;
}

template <class Handle> Handle ToHandle(std::uintptr_t number) {
    return reinterpret_cast<Handle>(number);
}

template <class Handle> std::uintptr_t Number(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    // Both texts must end together: "progman" matches "PROGMAN", but "PROGMANX" stops with a
    // character left over and does not.
    return i == a.size() && b[i] == 0;
}

const std::string* TextOf(HSZ handle) {
    const auto found = State().strings.find(Number(handle));
    return found != State().strings.end() ? &found->second : nullptr;
}

} // namespace

UINT DdeInitialize(DWORD* instance, PFNCALLBACK, DWORD command, DWORD) {
    if (instance == nullptr || (command & APPCMD_CLIENTONLY) == 0)
        return DMLERR_INVALIDPARAMETER;
    *instance = State().nextNumber++;
    State().instances.insert(*instance);
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance) {
    DdeState& state = State();
    // erase answers the next entry, which lets the map shrink while it is walked. Strings are not
    // tied to an instance and stay until DdeFreeStringHandle.
    for (auto at = state.conversations.begin(); at != state.conversations.end();)
        at = at->second == instance ? state.conversations.erase(at) : std::next(at);
    return state.instances.erase(instance) != 0 ? TRUE : FALSE;
}

HSZ DdeCreateStringHandle(DWORD instance, LPCSTR text, int) {
    DdeState& state = State();
    if (text == nullptr || state.instances.count(instance) == 0)
        return nullptr;
    const std::uintptr_t number = state.nextNumber++;
    state.strings[number] = text;
    return ToHandle<HSZ>(number);
}

BOOL DdeFreeStringHandle(DWORD, HSZ text) {
    return State().strings.erase(Number(text)) != 0 ? TRUE : FALSE;
}

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const void*) {
    DdeState& state = State();
    const std::string* serviceName = TextOf(service);
    const std::string* topicName = TextOf(topic);
    if (state.instances.count(instance) == 0 || serviceName == nullptr || topicName == nullptr ||
        !SameIgnoringCase(*serviceName, "PROGMAN") || !SameIgnoringCase(*topicName, "PROGMAN"))
        return nullptr;
    const std::uintptr_t number = state.nextNumber++;
    // Only the instance is remembered, so the client may free both string handles once it is
    // connected.
    state.conversations[number] = instance;
    return ToHandle<HCONV>(number);
}

BOOL DdeDisconnect(HCONV conversation) {
    return State().conversations.erase(Number(conversation)) != 0 ? TRUE : FALSE;
}

HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conversation, HSZ, UINT format,
                              UINT type, DWORD, DWORD* result) {
    if (result != nullptr)
        *result = 0;
    if (State().conversations.count(Number(conversation)) == 0 || type != XTYP_EXECUTE ||
        format != CF_TEXT || data == nullptr)
        return nullptr;
    // The data need not end in a zero, so the length decides how much is read.
    std::string text(reinterpret_cast<const char*>(data), length);
    // A terminating zero counted in the length ends the text there.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    if (!detail::ExecuteProgmanCommands(text))
        return nullptr;
    if (result != nullptr)
        *result = DDE_FACK;
    // The 1 is just a non-null mark of success; there is no data behind it.
    return ToHandle<HDDEDATA>(1);
}

} // namespace win
