/*
 * Keeps an ordered list of pointer-wide elements, which are matched by value and not followed.
 * Editing by element goes through `search`, and its -1 for a missing element is an index that the
 * editing calls ignore.
 */
#include "kx/list.h"

#include <cassert>

#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxList, kxObject)

kxList::kxList(int elementSize, int length) : kxObject(getClassType()), elementSize_(elementSize) {
    // Each element occupies a whole pointer, whatever its declared size, so nothing wider fits.
    assert(elementSize > 0 && elementSize <= static_cast<int>(sizeof(void*)));
    if (length > 0) elements_.reserve(length);
}

int kxList::compare(const kxMemory* other) const {
    // A zero here also proves that `other` is a kxList, which the cast below relies on.
    if (const int order = parentCompare(other)) return order;
    const auto& others = static_cast<const kxList*>(other)->elements_;
    if (elements_ == others) return 0;
    return elements_ < others ? -1 : 1;
}

int kxList::copy(const kxMemory* source) {
    // A null source or one of another exact type leaves this list as it was.
    if (!parentCopy(source)) return 0;
    const auto* list = static_cast<const kxList*>(source);
    elementSize_ = list->elementSize_;
    elements_ = list->elements_;
    return 1;
}

void kxList::set(int index, void* element) {
    if (index < 0) return;
    // Setting index 5 in a list of 2 makes its length 6.
    if (index >= getNum()) elements_.resize(index + std::size_t{1});
    elements_[index] = element;
}

void kxList::insert(int index, void* element) {
    if (index < 0) return;
    if (index > getNum()) elements_.resize(index);
    elements_.insert(elements_.begin() + index, element);
}

void* kxList::removeIndex(int index) {
    if (index < 0 || index >= getNum()) return nullptr;
    void* element = elements_[index];
    elements_.erase(elements_.begin() + index);
    return element;
}

int kxList::search(const void* element) const {
    const auto found = std::find(begin(), end(), element);
    return found == end() ? -1 : static_cast<int>(found - begin());
}

int kxList::remove(const void* element) {
    const int index = search(element);
    removeIndex(index);
    return index;
}

int kxList::replace(const void* element, void* replacement) {
    // If the element is missing, `set` gets -1 and adds nothing.
    const int index = search(element);
    set(index, replacement);
    return index;
}

int kxList::move(int index, void* element) {
    const int from = remove(element);
    // The index counts positions after the removal: moving A to 2 in A B C leaves B C, then gives
    // B C A. An index out of range means the end.
    if (from >= 0) insert(index < 0 || index > getNum() ? getNum() : index, element);
    return from;
}
