// A list that holds a reference to each of its elements.
#pragma once

#include "kx/list.h"

/// An element that is taken out one by one is released but not freed, so that the caller can go on
/// using it. Resetting or deleting the list frees whatever falls to zero.
class KX_CLASS kxuAutoList : public kxObject {
public:
    static void init();
    /// Null before `init`.
    static kxType* getClassType();

    /// Empty, with room for `length` elements.
    explicit kxuAutoList(int length = 0);
    kxuAutoList(const kxuAutoList&) = delete;
    ~kxuAutoList() override;

    int compare(const kxMemory* other) const override;
    int copy(const kxMemory* source) override;
    int print(unsigned which, unsigned verbose, const char* prefix, FILE* file) override;

    int getNum() const { return list_->getNum(); }
    /// Null outside the list, and for an empty cell.
    kxMemory* get(int index) const { return static_cast<kxMemory*>(list_->get(index)); }

    void add(kxMemory* element) { insert(getNum(), element); }
    /// Both leave empty cells up to `index`, and ignore one that is negative.
    void insert(int index, kxMemory* element);
    void set(int index, kxMemory* element);

    /// These return the element, or null when there is none. `rem` takes the last.
    kxMemory* rem() { return removeIndex(getNum() - 1); }
    kxMemory* removeIndex(int index);

    /// These return where the element was, or -1 when it is absent.
    int remove(kxMemory* element);
    int replace(kxMemory* element, kxMemory* replacement);
    int move(int index, kxMemory* element) { return list_->move(index, element); }
    int search(const kxMemory* element) const { return list_->search(element); }
    /// The first element of that class, or of one derived from it.
    int search(kxType* type) const;

    void reset();

    /// Releases, with delete, every element of `list`.
    static void destroyElements(kxList* list);
    /// Takes one more reference to every element.
    void refElements();

private:
    kx::Owned<kxList> list_;
};

// The same operations on untyped pointers, each an object or the data of a block. Any other pointer
// gets a warning and changes nothing; a call that returns an index then gives -1.

KX_API void kxuInit();
KX_API kxType* kxuGetAutoListClassType();
KX_API kxuAutoList* kxuNewAutoList(int length, void* arena);
KX_API void kxuAdd(kxuAutoList* list, void* element);
KX_API void kxuInsert(kxuAutoList* list, int index, void* element);
KX_API int kxuMove(kxuAutoList* list, int index, void* element);
KX_API void* kxuRem(kxuAutoList* list);
KX_API int kxuRemove(kxuAutoList* list, void* element);
KX_API void* kxuRemoveIndex(kxuAutoList* list, int index);
KX_API int kxuReplace(kxuAutoList* list, void* element, void* replacement);
KX_API void kxuResetList(kxuAutoList* list);
KX_API void kxuSet(kxuAutoList* list, int index, void* element);
KX_API void* kxuGet(const kxuAutoList* list, int index);
KX_API int kxuGetNum(const kxuAutoList* list);
KX_API int kxuSearch(const kxuAutoList* list, void* element);
KX_API int kxuSearchForType(const kxuAutoList* list, kxType* type);
