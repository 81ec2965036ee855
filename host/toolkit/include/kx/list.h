#pragma once

#include "kx/object.h"

/// A list of pointers, or of integers of that size. It holds no references.
class KX_CLASS kxList : public kxObject {
public:
    static kxType* getClassType();

    /// Empty, with room for `length` elements of at most a pointer's size.
    explicit kxList(int elementSize = sizeof(void*), int length = 0);

    int compare(const kxMemory* other) const override;
    int copy(const kxMemory* source) override;

    int getElementSize() const { return elementSize_; }
    int getNum() const { return static_cast<int>(elements_.size()); }
    /// Null outside the list.
    void* get(int index) const {
        return index >= 0 && index < getNum() ? elements_[index] : nullptr;
    }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

    void add(void* element) { elements_.push_back(element); }
    /// Both fill the list with nulls up to `index`, and ignore one that is negative.
    void set(int index, void* element);
    void insert(int index, void* element);
    /// Returns the element; null outside the list.
    void* removeIndex(int index);
    void reset() { elements_.clear(); }

    /// These work on the first such element and return where it was, or -1 when it is absent.
    int search(const void* element) const;
    int remove(const void* element);
    int replace(const void* element, void* replacement);
    /// An index outside the list means its end.
    int move(int index, void* element);

private:
    int elementSize_;
    kx::Vector<void*> elements_;
};

inline kxList* kxNewList(int elementSize, int length, void* arena) {
    return new (arena) kxList(elementSize, length);
}
inline int kxGetNum(const kxList* list) {
    return list->getNum();
}
inline void* kxGet(const kxList* list, int index) {
    return list->get(index);
}
inline void kxAdd(kxList* list, void* element) {
    list->add(element);
}
inline void kxSet(kxList* list, int index, void* element) {
    list->set(index, element);
}
inline int kxSearch(const kxList* list, const void* element) {
    return list->search(element);
}
