#pragma once
// The program's resources by name, which matches without regard to case; a resource named
// by number is also found as "#number".
// Private to the layer.

#include "platform/WinTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace win::detail {

template <typename T> class NamedResources {
public:
    void Add(LPCSTR name, T value) {
        if (name != nullptr)
            entries_[Key(name)] = std::move(value);
    }
    const T* Find(LPCSTR name) const {
        if (name == nullptr)
            return nullptr;
        auto found = entries_.find(Key(name));
        return found == entries_.end() ? nullptr : &found->second;
    }

    static std::string Key(LPCSTR name) {
        if (IS_INTRESOURCE(name))
            return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
        std::string key = name;
        for (char& c : key)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return key;
    }

private:
    std::map<std::string, T> entries_;
};

} // namespace win::detail
