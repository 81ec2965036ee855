// Counted memory: plain blocks, and the base of every toolkit class.
//
// Whatever is new has no references. Deleting frees only what has none, and then releases what that
// held, freeing whatever falls to zero. A call that takes an untyped pointer accepts an object or
// the data of a block, and recognises anything else as foreign without reading near it.
//
// The toolkit is for one thread in each process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>

#include "base/export.h"

struct kxFluxMemory;

/// A class known at run time. It lives for the process, and so must its name.
class kxType {
public:
    constexpr kxType(const kxType* parent, const char* name) : parent_(parent), name_(name) {}

    const char* getName() const { return name_; }

    /// Whether this is `ancestor` or one of its descendants.
    bool isDerivedFrom(const kxType* ancestor) const {
        const kxType* type = this;
        while (type && type != ancestor) type = type->parent_;
        return type != nullptr;
    }

private:
    const kxType* parent_;
    const char* name_;
};

/// The arena argument that means the ordinary heap, which is private to a process.
inline constexpr void* kxHeap = nullptr;

/// Asks for a cull and a draw process for each pipe, and for an arena that they all share. Returns
/// 0, and changes nothing, once anything has been allocated or if the arena cannot be mapped.
KX_API int kxMultiprocess();

/// The arena that every process sees. While there is only one process it is the heap.
KX_API void* kxGetSharedArena();

class KX_CLASS kxMemory {
public:
    static kxType* getClassType();

    /// In the shared arena, in a given one, or in a flux's buffer (which goes on owning the bytes).
    /// `new` gives null when there is no room.
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, void* arena) noexcept;
    static void* operator new(std::size_t size, kxFluxMemory* buffer) noexcept;
    static void operator delete(void* object) noexcept;
    static void operator delete(void* object, void* arena) noexcept;
    static void operator delete(void*, kxFluxMemory*) noexcept {}

    /// A plain block of exactly `size` bytes, which may be 0. Null when there is no room.
    static void* malloc(std::size_t size, void* arena);
    static void* calloc(std::size_t count, std::size_t size, void* arena);
    /// Null, with the block unchanged, when there is no room or the block has references.
    static void* realloc(void* block, std::size_t size);

    /// The object that `pointer` stands for: itself, or the head of a block. Null if foreign.
    static kxMemory* getMemory(const void* pointer);
    static std::size_t getSize(const void* pointer);
    static bool isOfType(const void* pointer, const kxType* type);
    static int ref(const void* pointer);

    kxMemory() : kxMemory(getClassType()) {}
    kxMemory& operator=(const kxMemory&) = delete;
    virtual ~kxMemory() = default;

    /// 0 when equal. By default an object equals only itself, and others order by address.
    virtual int compare(const kxMemory* other) const;
    /// Takes on the contents of `source`; 0 when it cannot, which is the default.
    virtual int copy(const kxMemory* source);
    /// Describes the object on `file`, or on standard error for null. Returns what fprintf does.
    virtual int print(unsigned which, unsigned verbose, const char* prefix, FILE* file);
    /// The pointer that stands for this object: a block's data, and otherwise the object itself.
    virtual void* getData() const;

    kxType* getType() const { return type_; }
    const char* getTypeName() const { return type_->getName(); }
    bool isOfType(const kxType* type) const { return type_->isDerivedFrom(type); }
    bool isExactType(const kxType* type) const { return type_ == type; }

    /// The size that was asked for.
    std::size_t getSize() const { return getSize(getData()); }
    void* getArena() const;

    int getRef() const { return references_; }
    /// Both return the new count. `unref` never frees.
    int ref() { return addReferences(1); }
    int unref() { return references_ > 0 ? addReferences(-1) : 0; }
    /// Frees the object if it has no references; 1 when it did.
    int checkDelete();
    /// `unref`, then `checkDelete`: so it also frees an object that never had a reference.
    int unrefDelete() { return unref() == 0 ? checkDelete() : 0; }

protected:
    explicit kxMemory(kxType* type) : type_(type) {}
    /// A copy has no references.
    kxMemory(const kxMemory& source) : type_(source.type_) {}

    /// For the constructor of a class that has a type of its own.
    void setType(kxType* type) { type_ = type; }

private:
    friend int kxMultiprocess();

    // An atomic step waits for every write before it, so a process on its own does without.
    int addReferences(int change) {
        if (isMultiprocess_) return references_ += change;
        const int count = references_ + change;
        references_.store(count, std::memory_order_relaxed);
        return count;
    }

    static bool isMultiprocess_;

    kxType* type_;
    std::atomic<int> references_ = 0;
};

/// These take null and do nothing; a foreign pointer gets a warning. The deletes give 1 when they
/// freed the object.
KX_API int kxRef(const void* pointer);
KX_API int kxUnref(const void* pointer);
KX_API int kxDelete(const void* pointer);
KX_API int kxUnrefDelete(const void* pointer);

/// 0 for the same pointer, null included, and for objects whose `compare` says so.
KX_API int kxCompare(const void* a, const void* b);

/// These take null and foreign pointers, and give 0, null or an empty name.
KX_API int kxGetRef(const void* pointer);
KX_API kxType* kxGetType(const void* pointer);
KX_API const char* kxGetTypeName(const void* pointer);

/// How many objects and blocks are alive in this process's heap and in the shared arena.
KX_API std::size_t kxGetNumAllocations();

inline void* kxMalloc(std::size_t size, void* arena) {
    return kxMemory::malloc(size, arena);
}
inline void* kxCalloc(std::size_t count, std::size_t size, void* arena) {
    return kxMemory::calloc(count, size, arena);
}
inline bool kxIsOfType(const void* pointer, const kxType* type) {
    return kxMemory::isOfType(pointer, type);
}

/// The class face of the two deletes.
struct kxBuffer {
    static int checkDelete(const void* pointer) { return kxDelete(pointer); }
    static int unrefDelete(const void* pointer) { return kxUnrefDelete(pointer); }
};

namespace kx {

/// `object` as a T, or null if it is null or of another class.
template <class T>
T* cast(kxMemory* object) {
    return object && object->isOfType(T::getClassType()) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* cast(const kxMemory* object) {
    return cast<T>(const_cast<kxMemory*>(object));
}

}  // namespace kx
