#pragma once
// Records found by handle. A handle is a number, never reused, so a stale one finds nothing
// rather than a newer record.
// Private to the layer.

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace win::detail {

template <typename Handle, typename Record> class HandleTable {
public:
    // Each kind of handle starts at its own number, which tells them apart in a debugger.
    explicit HandleTable(std::uintptr_t first) : next_(first) {}

    Handle Add(Record record) {
        Handle handle = reinterpret_cast<Handle>(next_);
        next_ += 4;
        records_.emplace(next_ - 4, std::move(record));
        return handle;
    }
    Record* Find(Handle handle) {
        auto found = records_.find(reinterpret_cast<std::uintptr_t>(handle));
        return found == records_.end() ? nullptr : &found->second;
    }
    bool Remove(Handle handle) {
        return records_.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
    }
    void Clear() { records_.clear(); }

private:
    std::unordered_map<std::uintptr_t, Record> records_;
    std::uintptr_t next_;
};

} // namespace win::detail
