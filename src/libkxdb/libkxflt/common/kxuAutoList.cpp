/*
 * Implements a list that counts references on top of a plain kxList of pointers, and a set of
 * functions that offer it to callers with untyped pointers. Every cell that holds an element
 * accounts for one reference, so an element inserted twice is counted twice. Taking out or
 * overwriting one element lowers its count without deleting it, whereas reset, copy and the
 * destructor go through destroyElements, which can delete. The untyped functions turn a pointer
 * into its kxMemory before they change the list, and turn results back into data pointers.
 */
#include "libkxflt/common/kxuAutoList.h"

#include "kx/notify.h"

namespace {

// One type object serves all lists. The constructor calls init too, so the type exists by the time
// setType needs it.
kxType* classType = nullptr;

void retain(kxMemory* element) {
    if (element) element->ref();
}

// unref lowers the count but does not delete, so the pointer returned is still usable when the
// count has reached zero.
kxMemory* released(kxMemory* element) {
    if (element) element->unref();
    return element;
}

/// Null, with a warning, for a pointer that is not toolkit memory.
kxMemory* checked(const kxuAutoList* list, const char* operation, void* element) {
    kxMemory* memory = kxMemory::getMemory(element);
    if (!memory) {
        kxNotify(KxNotifyWarning, KxNotifyUsage, "%s::%s() - ( void* ) 0x%p is not a %s",
                 list->getTypeName(), operation, element, kxMemory::getClassType()->getName());
    }
    return memory;
}

void* dataOf(const kxMemory* element) {
    return element ? element->getData() : nullptr;
}

}  // namespace

void kxuAutoList::init() {
    if (!classType) classType = new kxType(kxObject::getClassType(), "kxuAutoList");
}

kxType* kxuAutoList::getClassType() {
    return classType;
}

// The inner list comes from the same arena as the object. A constructor cannot return null, so
// failure is thrown, and kxuNewAutoList turns it back into null.
kxuAutoList::kxuAutoList(int length) : list_(kxNewList(sizeof(kxMemory*), length, getArena())) {
    if (!list_) throw std::bad_alloc();
    init();
    setType(classType);
}

kxuAutoList::~kxuAutoList() {
    // The inner list holds bare pointers, so its elements must be released here before the member
    // frees the list itself.
    destroyElements(list_.get());
}

int kxuAutoList::compare(const kxMemory* other) const {
    // The parent's order decides first; the inner lists are compared only when it finds no
    // difference.
    if (const int order = parentCompare(other)) return order;
    return list_->compare(static_cast<const kxuAutoList*>(other)->list_.get());
}

int kxuAutoList::copy(const kxMemory* source) {
    if (!parentCopy(source)) return 0;
    const kxList& elements = *static_cast<const kxuAutoList*>(source)->list_;
    kx::Owned<kxList> other(kxNewList(elements.getElementSize(), elements.getNum(), getArena()));
    // The copy is built in a separate list, so a failure up to here leaves the present elements
    // and their counts untouched.
    if (!other || !other->copy(&elements)) return 0;
    // The new elements are taken before the old ones are let go, since some may be both.
    list_.swap(other);
    // An element in both lists with a count of 1 goes to 2 here and back to 1 below. In the
    // reverse order it would drop to 0 and be deleted while still listed.
    refElements();
    destroyElements(other.get());
    return 1;
}

int kxuAutoList::print(unsigned, unsigned, const char* prefix, FILE* file) {
    return std::fprintf(file ? file : stderr, "%s%s: 0x%p %d elts of %d bytes\n",
                        prefix ? prefix : "", getTypeName(), getData(), getNum(),
                        list_->getElementSize());
}

void kxuAutoList::insert(int index, kxMemory* element) {
    if (index < 0) return;
    list_->insert(index, element);
    // A null element makes an empty cell and takes no reference.
    retain(element);
}

void kxuAutoList::set(int index, kxMemory* element) {
    if (index < 0) return;
    // Setting the element that is already there is harmless: its count may go from 1 to 0 and back
    // to 1, since the release does not delete.
    released(get(index));
    list_->set(index, element);
    retain(element);
}

kxMemory* kxuAutoList::removeIndex(int index) {
    return released(static_cast<kxMemory*>(list_->removeIndex(index)));
}

int kxuAutoList::remove(kxMemory* element) {
    // For an absent element the index is -1: the removal then has nothing to release, and the
    // caller gets the -1.
    const int index = search(element);
    removeIndex(index);
    return index;
}

int kxuAutoList::replace(kxMemory* element, kxMemory* replacement) {
    // For an absent element the index is -1, which set ignores, so the replacement gains no
    // reference.
    const int index = search(element);
    set(index, replacement);
    return index;
}

int kxuAutoList::search(kxType* type) const {
    for (int i = 0; i < getNum(); ++i) {
        // Cells may be empty, so each is tested before its type is asked for.
        if (get(i) && get(i)->isOfType(type)) return i;
    }
    return -1;
}

void kxuAutoList::reset() {
    // The references are let go while the inner list still has the pointers; clearing it first
    // would lose them.
    destroyElements(list_.get());
    list_->reset();
}

void kxuAutoList::destroyElements(kxList* list) {
    // Lowers each count by one, so an element that is also referenced elsewhere survives.
    for (void* element : *list) {
        if (element) static_cast<kxMemory*>(element)->unrefDelete();
    }
}

void kxuAutoList::refElements() {
    for (void* element : *list_) retain(static_cast<kxMemory*>(element));
}

void kxuInit() {
    kxuAutoList::init();
}

kxType* kxuGetAutoListClassType() {
    return kxuAutoList::getClassType();
}

kxuAutoList* kxuNewAutoList(int length, void* arena) {
    try {
        return new (arena) kxuAutoList(length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void kxuAdd(kxuAutoList* list, void* element) {
    if (kxMemory* memory = checked(list, "add", element)) list->add(memory);
}

void kxuInsert(kxuAutoList* list, int index, void* element) {
    if (kxMemory* memory = checked(list, "insert", element)) list->insert(index, memory);
}

int kxuMove(kxuAutoList* list, int index, void* element) {
    kxMemory* memory = checked(list, "move", element);
    return memory ? list->move(index, memory) : -1;
}

void* kxuRem(kxuAutoList* list) {
    return dataOf(list->rem());
}

int kxuRemove(kxuAutoList* list, void* element) {
    kxMemory* memory = checked(list, "remove", element);
    return memory ? list->remove(memory) : -1;
}

void* kxuRemoveIndex(kxuAutoList* list, int index) {
    return dataOf(list->removeIndex(index));
}

int kxuReplace(kxuAutoList* list, void* element, void* replacement) {
    kxMemory* before = checked(list, "replace", element);
    // Both pointers are checked before anything changes. A bad first one ends the call with a
    // single warning.
    kxMemory* after = before ? checked(list, "replace", replacement) : nullptr;
    return after ? list->replace(before, after) : -1;
}

void kxuResetList(kxuAutoList* list) {
    list->reset();
}

void kxuSet(kxuAutoList* list, int index, void* element) {
    if (kxMemory* memory = checked(list, "set", element)) list->set(index, memory);
}

void* kxuGet(const kxuAutoList* list, int index) {
    // Null can mean an index outside the list or an empty cell; kxuGetNum tells the two apart.
    return dataOf(list->get(index));
}

int kxuGetNum(const kxuAutoList* list) {
    return list->getNum();
}

int kxuSearch(const kxuAutoList* list, void* element) {
    const kxMemory* memory = checked(list, "search", element);
    return memory ? list->search(memory) : -1;
}

int kxuSearchForType(const kxuAutoList* list, kxType* type) {
    return list->search(type);
}
