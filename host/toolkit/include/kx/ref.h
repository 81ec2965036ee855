// Handles that put the ownership of toolkit memory into types.
#pragma once

#include <memory>
#include <utility>

#include "kx/memory.h"

namespace kx {

/// One reference to a toolkit object, released with delete when the handle goes or is assigned to.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {
        if (object_) object_->ref();
    }
    Ref(const Ref& other) : object_(other.object_) {
        if (object_) object_->ref();
    }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) object_->unrefDelete();
    }

    T* get() const { return static_cast<T*>(object_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object_ != nullptr; }

    /// Gives up the reference without freeing the object, and returns it.
    T* release() {
        if (object_) object_->unref();
        return static_cast<T*>(std::exchange(object_, nullptr));
    }

    /// What a setter does: holds `object`, and releases the one before without freeing it.
    void replace(T* object) {
        release();
        *this = object;
    }

private:
    kxMemory* object_ = nullptr;  // the base, so that a member's T may be incomplete
};

/// Any pointer, with one reference to it if it is toolkit memory.
class Hold {
public:
    Hold() = default;
    Hold(void* pointer) : pointer_(pointer), memory_(kxMemory::getMemory(pointer)) {}

    void* get() const { return pointer_; }
    /// Null for a foreign pointer.
    kxMemory* memory() const { return memory_.get(); }

    /// Releases the pointer before without freeing it.
    void replace(void* pointer) {
        memory_.release();
        *this = pointer;
    }

    bool operator==(const Hold& other) const { return pointer_ == other.pointer_; }

private:
    void* pointer_ = nullptr;
    Ref<kxMemory> memory_;
};

struct Deleter {
    void operator()(const void* pointer) const { kxDelete(pointer); }
};

/// A block or an object that is deleted at the end of a scope. It takes no reference.
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

}  // namespace kx
