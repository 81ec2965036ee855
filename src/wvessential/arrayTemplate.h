// The template behind every typed array: a gap buffer, in which a run of edits at one place moves
// no elements. An instance is made with these macros:
//
//     WV_DECLARE_ARRAY(TIN_TriArray, TIN_Tri);  // the type, and TIN_TriArrayAppend and so on
//     WV_DEFINE_ARRAY(TIN_TriArray)             // in one source file
//     WV_ARRAY_TYPE(SlotArray, WVDICT_Slot);    // the type alone, for a private instance
//
// An array has no constructor or destructor, since longjmp passes over it: its owner calls init
// and purge. Assigning one copies the record, not the elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <type_traits>

#include "base/export.h"
#include "wvessential/wvassert.h"
#include "wvessential/wvmemorymgr.h"
#include "wvessential/wvsearch.h"

inline constexpr std::uint32_t ARRAY_MIN_CAPACITY = 16;

/// The elements in front of the gap start the block, and those behind it end the block.
struct WVARR_Array {
    void* data;
    std::uint32_t capacity;  ///< 0, or a power of two from ARRAY_MIN_CAPACITY
    std::uint32_t length;
    std::uint32_t firstpart;   ///< elements in front of the gap
    std::uint32_t secondpart;  ///< slots in the gap
    WVMEMMGR_MemoryMgr* memmgr;
};

/// The core, for elements of any size. A failed allocation is reported under `name`, and aborts.
KX_API void WVARR_UpCapacity(WVARR_Array* array, std::uint32_t wanted, std::size_t eltsize,
                             const char* name);
KX_API void WVARR_MoveGap(WVARR_Array* array, std::size_t eltsize, std::uint32_t pos);
KX_API void WVARR_Delete(WVARR_Array* array, std::uint32_t pos, std::uint32_t num,
                         std::size_t eltsize);
KX_API void WVARR_Resize(WVARR_Array* array, std::uint32_t length, std::size_t eltsize,
                         const char* name);

namespace wv {

/// Names a position rather than a slot, so it outlasts a move of the gap or the block.
template <class Container, class T>
struct ArrayIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    T& operator*() const { return (*array)[position]; }
    T* operator->() const { return &**this; }
    ArrayIterator& operator++() {
        ++position;
        return *this;
    }
    ArrayIterator operator++(int) { return {array, position++}; }
    bool operator==(const ArrayIterator&) const = default;

    Container* array = nullptr;
    std::uint32_t position = 0;
};

/// Elements are copied bitwise, and what they point to is not owned. A reference to one lasts until
/// the next call that moves the gap or the block. Positions are asserted.
template <class Self, class T>
struct Array : WVARR_Array {
    static_assert(std::is_trivially_copyable_v<T>);

    using Element = T;
    using Compare = int (*)(const T* a, const T* b);
    using iterator = ArrayIterator<Array, T>;
    using const_iterator = ArrayIterator<const Array, const T>;

    /// An initialised array, which owns no memory yet.
    static Self empty(WVMEMMGR_MemoryMgr* manager) {
        Self array;
        array.init(manager);
        return array;
    }

    /// An array whose record comes from the manager too, to be freed by destroy.
    static Self* create(WVMEMMGR_MemoryMgr* manager) {
        Self* array = allocate<Self>(manager);
        Self::instance.require(array, "array");
        array->init(manager);
        return array;
    }

    static void destroy(Self* array) {
        if (!array) return;
        array->purge();
        WVMEMMGR_Free(array->memmgr, array);
    }

    void init(WVMEMMGR_MemoryMgr* manager) {
        static_cast<WVARR_Array&>(*this) = {nullptr, 0, 0, 0, 0, manager};
    }

    /// Frees the block and changes no field: only init may follow.
    void purge() {
        if (data) WVMEMMGR_Free(memmgr, data);
    }

    /// Keeps its own manager.
    void beCopyOf(const Self& orig) {
        if (this == &orig) return;
        reserve(orig.length);
        length = orig.length;
        firstpart = orig.firstpart;
        secondpart = capacity - length;
        if (length == 0) return;
        std::memcpy(slots(), orig.slots(), firstpart * sizeof(T));
        std::memcpy(slots() + firstpart + secondpart, orig.slots() + firstpart + orig.secondpart,
                    (length - firstpart) * sizeof(T));
    }

    Self* copy() const {
        Self* clone = create(memmgr);
        clone->beCopyOf(static_cast<const Self&>(*this));
        return clone;
    }

    std::uint32_t size() const { return length; }
    bool isEmpty() const { return length == 0; }

    T& operator[](std::uint32_t pos) { return slots()[slotOf(pos)]; }
    const T& operator[](std::uint32_t pos) const { return slots()[slotOf(pos)]; }
    T& back() { return (*this)[length - 1]; }
    const T& back() const { return (*this)[length - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, length}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, length}; }

    /// Moves the gap to the nearer end. The span lasts until the next change.
    std::span<T> contiguous() {
        moveGap(firstpart < length - firstpart ? 0 : length);
        return {firstpart != 0 ? slots() : slots() + secondpart, length};
    }

    void reserve(std::uint32_t wanted) {
        WVARR_UpCapacity(this, wanted, sizeof(T), Self::instance.name);
    }

    /// Added elements are not cleared.
    void resize(std::uint32_t newLength) {
        WVARR_Resize(this, newLength, sizeof(T), Self::instance.name);
    }

    void resize(std::uint32_t newLength, T fill) {
        const std::uint32_t oldLength = length;
        resize(newLength);
        for (std::uint32_t pos = oldLength; pos < newLength; ++pos) slots()[pos] = fill;
    }

    /// Keeps the block.
    void clear() { resize(0); }

    void insert(std::uint32_t pos, T value) {
        Self::instance.require(pos <= length, "pos <= length");
        Self::instance.require(length <= capacity, "length <= array->capacity");
        if (length == capacity) reserve(length + 1);
        moveGap(pos);
        slots()[pos] = value;
        ++length;
        ++firstpart;
        --secondpart;
        Self::instance.require(secondpart == capacity - length,
                               "array->secondpart == array->capacity - array->length");
    }

    /// Gives the new element's position.
    std::uint32_t append(T value) {
        insert(length, value);
        return length - 1;
    }

    void erase(std::uint32_t pos, std::uint32_t count = 1) {
        WVARR_Delete(this, pos, count, sizeof(T));
    }

    T remove(std::uint32_t pos) {
        const T value = (*this)[pos];
        erase(pos);
        return value;
    }

    T removeLast() { return remove(length - 1); }

    /// `order(a, b)` is negative, 0 or positive. It is safe with an order that contradicts itself,
    /// as one over numbers from a file may; std::sort is not.
    template <class Order>
    void sort(Order order) {
        if (length < 2) return;
        const auto call = [](const void* a, const void* b, void* context) -> int {
            return (*static_cast<Order*>(context))(*static_cast<const T*>(a),
                                                   *static_cast<const T*>(b));
        };
        qsort_r(contiguous().data(), length, sizeof(T), call, &order);
    }

    /// In a sorted array: `compareWithKey(element)` is negative for an element before the key.
    template <class CompareWithKey>
    Place search(CompareWithKey compareWithKey) const {
        return wv::search(length, [&](std::uint32_t pos) { return compareWithKey((*this)[pos]); });
    }

    /// The C library's bsearch, which passes the key first. Null when nothing matches.
    T* bsearch(const T* key, Compare order) {
        if (length == 0) return nullptr;
        const struct Query {
            const T* key;
            Compare order;
        } query{key, order};
        const auto call = [](const void* context, const void* element) {
            const auto* wanted = static_cast<const Query*>(context);
            return wanted->order(wanted->key, static_cast<const T*>(element));
        };
        return static_cast<T*>(std::bsearch(&query, contiguous().data(), length, sizeof(T), call));
    }

private:
    T* slots() const { return static_cast<T*>(data); }

    std::uint32_t slotOf(std::uint32_t pos) const {
        Self::instance.require(pos < length, "pos < array->length");
        return pos < firstpart ? pos : pos + secondpart;
    }

    void moveGap(std::uint32_t pos) {
        if (pos != firstpart) WVARR_MoveGap(this, sizeof(T), pos);
    }
};

/// The array that was passed to a C function as its parameter `name`.
template <class A>
A& checkedArray(A* array, const char* name = "array") {
    A::instance.require(array, name);
    A::instance.require(array->length <= array->capacity, "array->length <= array->capacity");
    return *array;
}

}  // namespace wv

// clang-format off

/// The C functions of the instance A, each as F(result, name, parameters, body).
#define WV_ARRAY_FUNCTIONS(F, A)                                                                   \
    F(void, A##Init, (A* array, WVMEMMGR_MemoryMgr* memmgr),                                       \
      WV_ASSERT(array); array->init(memmgr))                                                       \
    F(void, A##Purge, (A* array), wv::checkedArray(array).purge())                                 \
    F(A*, A##New, (WVMEMMGR_MemoryMgr* memmgr), return A::create(memmgr))                          \
    F(void, A##Free, (A* array), A::destroy(array))                                                \
    F(void, A##BeCopyOf, (A* clone, const A* orig),                                                \
      wv::checkedArray(clone, "clone").beCopyOf(wv::checkedArray(orig, "orig")))                   \
    F(A*, A##Copy, (const A* orig), return wv::checkedArray(orig, "orig").copy())                  \
    F(int, A##Length, (const A* array), return wv::checkedArray(array).size())                     \
    F(void, A##Resize, (A* array, int length), wv::checkedArray(array).resize(length))             \
    F(A::Element, A##Get, (const A* array, int pos), return wv::checkedArray(array)[pos])          \
    F(A::Element*, A##GetRef, (A* array, int pos), return &wv::checkedArray(array)[pos])           \
    F(void, A##Set, (A* array, int pos, A::Element value), wv::checkedArray(array)[pos] = value)   \
    F(A::Element*, A##Data, (A* array), return wv::checkedArray(array).contiguous().data())        \
    F(int, A##Append, (A* array, A::Element value), return wv::checkedArray(array).append(value))  \
    F(void, A##Insert, (A* array, int pos, A::Element value),                                      \
      WV_ASSERT(array); array->insert(pos, value))                                                 \
    F(A::Element, A##Remove, (A* array, int pos), return wv::checkedArray(array).remove(pos))      \
    F(void, A##Delete, (A* array, int pos, int num),                                               \
      WVARR_Delete(array, pos, num, sizeof(A::Element)))                                           \
    F(void, A##QSort, (A* array, A::Compare compare),                                              \
      wv::checkedArray(array).sort([compare](auto& a, auto& b) { return compare(&a, &b); }))       \
    F(A::Element*, A##BSearch, (A* array, const A::Element* key, A::Compare compare),              \
      return wv::checkedArray(array).bsearch(key, compare))

// clang-format on

#define WV_DECLARE_FUNCTION(Result, name, parameters, body) KX_API Result name parameters;
#define WV_DEFINE_FUNCTION(Result, name, parameters, body) \
    Result name parameters {                               \
        body;                                              \
    }

#define WV_ARRAY_TYPE(A, T)                                             \
    struct A : wv::Array<A, T> {                                        \
        static constexpr wv::Instance instance{#A, __FILE__, __LINE__}; \
    }

#define WV_DECLARE_ARRAY(A, T)                 \
    WV_ARRAY_TYPE(A, T);                       \
    WV_ARRAY_FUNCTIONS(WV_DECLARE_FUNCTION, A) \
    static_assert(sizeof(A) == sizeof(WVARR_Array))

#define WV_DEFINE_ARRAY(A) WV_ARRAY_FUNCTIONS(WV_DEFINE_FUNCTION, A)
