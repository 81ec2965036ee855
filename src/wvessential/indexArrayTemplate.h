// The template behind every index array: elements stay in the order in which they were added, so
// that a position can serve as an id, and an index lists those positions in key order.
//
//     struct ByName {
//         using Key = Name;
//         static Key keyOf(const Face& face);
//         static int compare(const Key& a, const Key& b);  // negative, 0 or positive
//     };
//     WV_DECLARE_INDEX_ARRAY(FaceIxArray, FaceArray, ByName);  // the type and its C functions
//     WV_DEFINE_INDEX_ARRAY(FaceIxArray)                       // in one source file
//
// As with the typed arrays, the owner calls init and purge.
#pragma once

#include <cstdint>
#include <optional>

#include "wvessential/backlog.h"
#include "wvessential/wvarray.h"

namespace wv {

/// The base of an order whose keys are the elements themselves.
template <class T>
struct ElementIsKey {
    using Key = T;
    static const T& keyOf(const T& element) { return element; }
};

}  // namespace wv

/// A position is an element's; an index position is a rank in key order. Adding and finding by key
/// take about logarithmic time. Calls that deal in index positions settle the backlog first.
template <class Self, class Elements, class Order>
struct WVIXA_IndexArray {
    using Element = typename Elements::Element;
    using Key = typename Order::Key;

    Elements elements;
    mutable IntArray index;    ///< whole only once the backlog is settled: see sortedIndex
    mutable IntArray backlog;  ///< entries on their way into the index

    /// Null when the manager has no memory.
    static Self* create(WVMEMMGR_MemoryMgr* memmgr) {
        Self* ixarray = wv::allocate<Self>(memmgr);
        if (ixarray) ixarray->init(memmgr);
        return ixarray;
    }

    static void destroy(Self* ixarray) {
        if (!ixarray) return;
        ixarray->purge();
        WVMEMMGR_Free(ixarray->elements.memmgr, ixarray);
    }

    void init(WVMEMMGR_MemoryMgr* memmgr) {
        elements.init(memmgr);
        index.init(memmgr);
        backlog.init(memmgr);
    }

    void purge() {
        elements.purge();
        index.purge();
        backlog.purge();
    }

    /// Keeps the blocks.
    void clear() {
        elements.clear();
        index.clear();
        backlog.clear();
    }

    void beCopyOf(const Self& orig) {
        elements.beCopyOf(orig.elements);
        index.beCopyOf(orig.index);
        backlog.beCopyOf(orig.backlog);
    }

    Self* copy() const {
        Self* clone = create(elements.memmgr);
        if (clone) clone->beCopyOf(static_cast<const Self&>(*this));
        return clone;
    }

    std::uint32_t size() const { return elements.size(); }
    std::uint32_t sizeOfIndex() const { return index.size() + backlog.size(); }

    /// Only set may change an element's key.
    Element& operator[](std::uint32_t pos) { return elements[pos]; }
    const Element& operator[](std::uint32_t pos) const { return elements[pos]; }
    auto begin() const { return elements.begin(); }
    auto end() const { return elements.end(); }

    /// The position of an element with this key.
    std::optional<int> find(const Key& key) const {
        const int* entry = wv::findSorted(index, backlog, comparingWith(key));
        return entry ? std::optional<int>(*entry) : std::nullopt;
    }

    /// The lowest position of the elements with this key. Like find, it leaves the backlog waiting.
    std::optional<int> findLowest(const Key& key) const {
        const int* entry = wv::findLowestSorted(index, backlog, comparingWith(key));
        return entry ? std::optional<int>(*entry) : std::nullopt;
    }

    /// The position of an element with the first key that is not below this one. Like find, and
    /// unlike searchIndex, it leaves the backlog waiting.
    std::optional<int> findFirstFrom(const Key& key) const {
        const int* entry =
            wv::findFirstSortedFrom(index, backlog, comparingWith(key), entryOrder());
        return entry ? std::optional<int>(*entry) : std::nullopt;
    }

    /// Adds the element even if its key is there already, and gives its position.
    int append(Element element) {
        const int pos = static_cast<int>(elements.append(element));
        wv::insertSorted(index, backlog, pos, entryOrder());
        return pos;
    }

    /// The position of the element with the same key, which is overwritten if `replace` says so,
    /// or else that of the element newly added.
    int define(Element element, bool replace) {
        const std::optional<int> pos = find(Order::keyOf(element));
        if (!pos) return append(element);
        if (replace) elements[*pos] = element;
        return *pos;
    }

    void set(int pos, Element element) {
        const bool keyChanges = comparingWith(Order::keyOf(element))(pos) != 0;
        if (keyChanges) removeEntryOf(pos);
        elements[pos] = element;
        if (keyChanges) wv::insertSorted(index, backlog, pos, entryOrder());
    }

    /// The elements behind `pos` move down by one. No key is read, so the owner may already have
    /// freed what the element points to.
    void erase(int pos) {
        for (IntArray* entries : {&index, &backlog}) {
            std::uint32_t kept = 0;
            for (const int entry : *entries) {
                if (entry != pos) (*entries)[kept++] = entry > pos ? entry - 1 : entry;
            }
            entries->resize(kept);
        }
        elements.erase(pos);
    }

    IntArray& sortedIndex() const {
        wv::settleSorted(index, backlog, entryOrder());
        return index;
    }

    wv::Place searchIndex(const Key& key) const { return sortedIndex().search(comparingWith(key)); }

    /// `ixpos` is what searchIndex gave for the element's key.
    int appendAndIndex(Element element, std::uint32_t ixpos) {
        const int pos = static_cast<int>(elements.append(element));
        sortedIndex().insert(ixpos, pos);
        return pos;
    }

    /// Mends the index after keys were changed in place.
    void sortIndex() { sortedIndex().sort(entryOrder()); }

    /// A function that compares the element named by an index entry with `key`.
    auto comparingWith(const Key& key) const {
        return [this, key](int pos) { return Order::compare(Order::keyOf(elements[pos]), key); };
    }

private:
    auto entryOrder() const {
        return [this](int a, int b) {
            return Order::compare(Order::keyOf(elements[a]), Order::keyOf(elements[b]));
        };
    }

    // Among equal keys a search may land on any entry, so the whole run is looked through.
    void removeEntryOf(int pos) {
        const auto compareWithKey = comparingWith(Order::keyOf(elements[pos]));
        std::uint32_t ixpos = sortedIndex().search(compareWithKey).position;
        while (ixpos > 0 && compareWithKey(index[ixpos - 1]) == 0) --ixpos;
        for (; ixpos < index.size() && compareWithKey(index[ixpos]) == 0; ++ixpos) {
            if (index[ixpos] == pos) return index.erase(ixpos);
        }
    }
};

namespace wv {

/// The index array that was passed to a C function as its parameter `name`.
template <class X>
X& checkedIndexArray(X* ixarray, const char* name = "ixarray") {
    X::instance.require(ixarray, name);
    return *ixarray;
}

}  // namespace wv

// clang-format off

/// The C functions of the instance X, each as F(result, name, parameters, body).
#define WV_INDEX_ARRAY_FUNCTIONS(F, X)                                                             \
    F(void, X##Init, (X* ixarray, WVMEMMGR_MemoryMgr* memmgr),                                     \
      wv::checkedIndexArray(ixarray).init(memmgr))                                                 \
    F(void, X##Purge, (X* ixarray), wv::checkedIndexArray(ixarray).purge())                        \
    F(X*, X##New, (WVMEMMGR_MemoryMgr* memmgr), return X::create(memmgr))                          \
    F(void, X##Free, (X* ixarray), X::destroy(ixarray))                                            \
    F(void, X##BeCopyOf, (X* clone, const X* orig),                                                \
      wv::checkedIndexArray(clone, "clone").beCopyOf(wv::checkedIndexArray(orig, "orig")))         \
    F(X*, X##Copy, (const X* orig), return wv::checkedIndexArray(orig, "orig").copy())             \
    F(int, X##Length, (const X* ixarray), return wv::checkedIndexArray(ixarray).size())            \
    F(int, X##LengthOfIndex, (const X* ixarray),                                                   \
      return wv::checkedIndexArray(ixarray).sizeOfIndex())                                         \
    F(X::Element, X##Get, (const X* ixarray, int pos), return wv::checkedIndexArray(ixarray)[pos]) \
    F(X::Element*, X##GetRef, (X* ixarray, int pos), return &wv::checkedIndexArray(ixarray)[pos])  \
    F(int, X##GetIndex, (const X* ixarray, int ixpos),                                             \
      return wv::checkedIndexArray(ixarray).sortedIndex()[ixpos])                                  \
    F(X::Element, X##GetAtIndex, (const X* ixarray, int ixpos),                                    \
      return X##Get(ixarray, X##GetIndex(ixarray, ixpos)))                                         \
    F(X::Element*, X##GetRefAtIndex, (X* ixarray, int ixpos),                                      \
      return X##GetRef(ixarray, X##GetIndex(ixarray, ixpos)))                                      \
    F(int, X##SearchIndex, (const X* ixarray, const X::Key* key, int* ixpos),                      \
      WV_ASSERT(ixarray); WV_ASSERT(key); WV_ASSERT(ixpos);                                        \
      return ixarray->searchIndex(*key).report(ixpos))                                             \
    F(void, X##SortIndex, (X* ixarray), wv::checkedIndexArray(ixarray).sortIndex())                \
    F(int, X##AppendAndIndex, (X* ixarray, X::Element element, int ixpos),                         \
      return wv::checkedIndexArray(ixarray).appendAndIndex(element, ixpos))                        \
    F(int, X##Define, (X* ixarray, X::Element element, int replace),                               \
      return wv::checkedIndexArray(ixarray).define(element, replace != 0))                         \
    F(int, X##Append, (X* ixarray, X::Element element),                                            \
      return wv::checkedIndexArray(ixarray).append(element))                                       \
    F(void, X##DeleteFromIndex, (X* ixarray, int ixpos),                                           \
      wv::checkedIndexArray(ixarray).sortedIndex().erase(ixpos))                                   \
    F(void, X##Delete, (X* ixarray, int pos), wv::checkedIndexArray(ixarray).erase(pos))           \
    F(void, X##Set, (X* ixarray, int pos, X::Element element),                                     \
      wv::checkedIndexArray(ixarray).set(pos, element))                                            \
    F(void, X##Empty, (X* ixarray), wv::checkedIndexArray(ixarray).clear())

// clang-format on

#define WV_DECLARE_INDEX_ARRAY(X, Elements, Order)                      \
    struct X : WVIXA_IndexArray<X, Elements, Order> {                   \
        static constexpr wv::Instance instance{#X, __FILE__, __LINE__}; \
    };                                                                  \
    WV_INDEX_ARRAY_FUNCTIONS(WV_DECLARE_FUNCTION, X)                    \
    static_assert(std::is_trivially_destructible_v<X>)

#define WV_DEFINE_INDEX_ARRAY(X) WV_INDEX_ARRAY_FUNCTIONS(WV_DEFINE_FUNCTION, X)
