// Containers for the members of toolkit objects. Their storage is in the shared arena, so every
// process that sees an object sees its contents too.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/export.h"

/// Uncounted bytes in the shared arena. Throws std::bad_alloc when there is no room.
KX_API void* kxAllocateShared(std::size_t size);
KX_API void kxFreeShared(void* bytes, std::size_t size);

namespace kx {

template <class T>
struct SharedAllocator {
    using value_type = T;

    SharedAllocator() = default;
    template <class U>
    SharedAllocator(const SharedAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(kxAllocateShared(count * sizeof(T))); }
    void deallocate(T* elements, std::size_t count) { kxFreeShared(elements, count * sizeof(T)); }

    bool operator==(const SharedAllocator&) const = default;
};

template <class T>
using Vector = std::vector<T, SharedAllocator<T>>;

using String = std::basic_string<char, std::char_traits<char>, SharedAllocator<char>>;

/// A few values, each kept under a selector. Tables with the same entries compare equal.
template <class Value>
class Table {
public:
    using Entry = std::pair<int, Value>;

    /// Null for a selector that has no entry.
    const Value* find(int selector) const {
        for (const Entry& entry : entries_) {
            if (entry.first == selector) return &entry.second;
        }
        return nullptr;
    }

    Value get(int selector, Value unset = {}) const {
        const Value* value = find(selector);
        return value ? *value : unset;
    }

    /// Makes the entry if need be.
    Value& operator[](int selector) {
        auto place = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.first >= selector; });
        if (place == entries_.end() || place->first != selector) {
            place = entries_.emplace(place, selector, Value{});
        }
        return place->second;
    }

    /// For a table in which no entry means the same as a zero.
    void setOrErase(int selector, const Value& value) {
        if (value == Value{}) return erase(selector);
        (*this)[selector] = value;
    }

    void erase(int selector) {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.first == selector; });
    }

    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const Table&) const = default;

private:
    Vector<Entry> entries_;
};

}  // namespace kx
