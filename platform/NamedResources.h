#pragma once
// The program's resources by name, which matches without regard to case.
// Private to the layer.

#include "platform/WinTypes.h"

#include <map>
#include <string>

namespace win::detail {

template <typename T> class NamedResources {
public:
    void Add(LPCSTR name, T value) {
        if (name != nullptr && !IS_INTRESOURCE(name))
            entries_[Key(name)] = std::move(value);
    }
    const T* Find(LPCSTR name) const {
        if (name == nullptr || IS_INTRESOURCE(name))
            return nullptr;
        auto found = entries_.find(Key(name));
        return found == entries_.end() ? nullptr : &found->second;
    }

private:
    static std::string Key(LPCSTR name) {
        std::string key = name;
        for (char& c : key)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return key;
    }

    std::map<std::string, T> entries_;
};

} // namespace win::detail
