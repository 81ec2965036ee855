// Every counted allocation has the same shape:
//
//   | size | kxMemory, or an object derived from it | the data, if it is a plain block |
//   0      8                                        32
//
// So an object lies 8 bytes into a granule and a block's data at the start of one, and a pointer's
// low bits tell which of the two it could be.

#include "kx/memory.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "kx/containers.h"
#include "kx/flux.h"
#include "kx/memoryUse.h"
#include "kx/notify.h"
#include "memory/arena.h"

namespace {

using kx::granule;

// The head of a plain block. Its data begins right behind it, and overriding getData is what lets
// getMemory tell a block from an object.
class Block final : public kxMemory {
public:
    void* getData() const override { return const_cast<Block*>(this + 1); }
};

constexpr std::size_t objectOffset = sizeof(std::size_t);
constexpr std::size_t dataOffset = objectOffset + sizeof(Block);
// Objects and block data thus never share an alignment, so a pointer can pass at most one of the
// two tests in getMemory.
static_assert(objectOffset % granule != 0 && dataOffset % granule == 0);

// Leaves room for the size word and the head, so adding them to a permitted size can't wrap round.
constexpr std::size_t largestSize = std::numeric_limits<std::ptrdiff_t>::max() - dataOffset;

std::uintptr_t addressOf(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

kx::Arena& arenaNamed(void* arena) {
    return arena ? *static_cast<kx::Arena*>(arena) : kx::heapArena();
}

// Valid only for an object with a counted allocation of its own, because one built in a flux's
// buffer has no size word before it.
std::size_t* startOf(const void* object) {
    return static_cast<std::size_t*>(const_cast<void*>(object)) - 1;
}

// The alignment must be tested as well, since marks are kept per granule: 0x1008 would otherwise
// find the mark that belongs to 0x1000.
bool isLiveStart(std::uintptr_t start) {
    return start % granule == 0 && kx::arenaAt(start).isMarked(start);
}

// The memory behind a pointer that a caller says is the toolkit's.
kxMemory* expectMemory(const void* pointer, const char* call) {
    kxMemory* memory = kxMemory::getMemory(pointer);
    // Null is let through without a warning; callers then return 0 or null.
    if (pointer && !memory) {
        kxNotify(KxNotifyWarning, KxNotifyUsage, "%s: %p is not toolkit memory", call, pointer);
#ifdef ZELVANE_SANITIZE
        // If the pointer is stale, this makes the sanitizer say where it was freed.
        static_cast<void>(*static_cast<const volatile char*>(pointer));
#endif
    }
    return memory;
}

}  // namespace

bool kxMemory::isMultiprocess_ = false;

kxType* kxMemory::getClassType() {
    // Made on first use, so the types of derived classes can ask for their parent in whatever
    // order statics are initialized.
    static kxType type(nullptr, "kxMemory");
    return &type;
}

void* kxMemory::operator new(std::size_t size) noexcept {
    return operator new(size, kxGetSharedArena());
}

void* kxMemory::operator new(std::size_t size, void* arena) noexcept {
    kx::Arena& source = arenaNamed(arena);
    auto* start = static_cast<std::size_t*>(source.allocate(objectOffset + size));
    // Because this operator is noexcept, a null result makes the new-expression skip the
    // constructor.
    if (!start) return nullptr;
    *start = size;
    // Marked only after the size is written, as getSize reads that word for any marked start.
    source.setMark(addressOf(start), true);
    return start + 1;
}

void* kxMemory::operator new(std::size_t size, kxFluxMemory* buffer) noexcept {
    // The object goes at the start of the buffer's data, a multiple of the granule. The address 8
    // bytes before it is therefore never a marked start, which is how operator delete knows to
    // leave the bytes to the buffer.
    return buffer && size <= getSize(buffer->data.get()) ? buffer->data.get() : nullptr;
}

void kxMemory::operator delete(void* object) noexcept {
    if (!isLiveStart(addressOf(object) - objectOffset)) return;  // it lies in a flux's buffer
    std::size_t* start = startOf(object);
    kx::Arena& source = kx::arenaAt(addressOf(start));
    // The mark goes first, while the bytes are still held. Once they are given back, a free list
    // may overwrite the size word.
    source.setMark(addressOf(start), false);
    source.deallocate(start, objectOffset + *start);
}

// The language calls this form when a constructor throws after the matching operator new, so the
// bytes are returned.
void kxMemory::operator delete(void* object, void*) noexcept {
    operator delete(object);
}

void* kxMemory::malloc(std::size_t size, void* arena) {
    void* place = size <= largestSize ? operator new(sizeof(Block) + size, arena) : nullptr;
    // The global placement new is needed: the class's own operator would take `place` for an
    // arena. A size of 0 still gives a block with a unique head.
    return place ? (::new (place) Block)->getData() : nullptr;
}

void* kxMemory::calloc(std::size_t count, std::size_t size, void* arena) {
    // Dividing avoids the overflow that multiplying would hide: 2^62 elements of 8 bytes would
    // wrap to 0. A size of 0 is kept out of the division.
    if (size != 0 && count > largestSize / size) return nullptr;
    void* block = malloc(count * size, arena);
    return block ? std::memset(block, 0, count * size) : nullptr;
}

void* kxMemory::realloc(void* block, std::size_t size) {
    kxMemory* memory = expectMemory(block, "kxMemory::realloc");
    // Objects can't be moved bytewise, and a block that is referenced must keep its address. Both
    // are refused with null and left untouched.
    if (!memory || memory == block || memory->getRef() > 0) return nullptr;
    void* resized = malloc(size, memory->getArena());
    // The old block survives a failure, so the caller still owns it.
    if (!resized) return nullptr;
    std::memcpy(resized, block, std::min(size, memory->getSize()));
    delete memory;
    return resized;
}

kxMemory* kxMemory::getMemory(const void* pointer) {
    const std::uintptr_t address = addressOf(pointer);
    // Covers null, and keeps the subtractions below from wrapping.
    if (address < dataOffset) return nullptr;
    auto* bytes = static_cast<char*>(const_cast<void*>(pointer));
    if (isLiveStart(address - objectOffset)) return reinterpret_cast<kxMemory*>(bytes);
    if (!isLiveStart(address - dataOffset)) return nullptr;
    auto* head = reinterpret_cast<kxMemory*>(bytes - sizeof(Block));
    // The address may also lie 24 bytes into a larger object, whose start is marked just the same.
    // Such an object's getData does not return this pointer, so it is turned down.
    return head->getData() == pointer ? head : nullptr;
}

std::size_t kxMemory::getSize(const void* pointer) {
    const kxMemory* memory = getMemory(pointer);
    if (!memory) return 0;
    // The stored size includes the head: a block of 100 bytes records 124. Asked by its data
    // pointer this gives 100, and by its head 124.
    return *startOf(memory) - (memory == pointer ? 0 : sizeof(Block));
}

bool kxMemory::isOfType(const void* pointer, const kxType* type) {
    const kxMemory* memory = getMemory(pointer);
    return memory && memory->isOfType(type);
}

int kxMemory::ref(const void* pointer) {
    return kxRef(pointer);
}

int kxMemory::compare(const kxMemory* other) const {
    if (this == other) return 0;
    // std::less orders unrelated pointers consistently, which a bare `<` does not promise.
    return std::less<const kxMemory*>()(this, other) ? -1 : 1;
}

// The base class has nothing it can copy, and 0 reports that; subclasses return 1 on success.
int kxMemory::copy(const kxMemory*) {
    return 0;
}

int kxMemory::print(unsigned, unsigned, const char* prefix, FILE* file) {
    return std::fprintf(file ? file : stderr, "%s%s: %p of %zu bytes\n", prefix ? prefix : "",
                        getTypeName(), getData(), getSize());
}

void* kxMemory::getData() const {
    return const_cast<kxMemory*>(this);
}

void* kxMemory::getArena() const {
    kx::Arena* arena = &kx::arenaAt(addressOf(this));
    // The heap is reported as kxHeap and not by its address; operator new accepts either the
    // shared arena or a null for the heap.
    return arena == kx::sharedArena() ? arena : kxHeap;
}

int kxMemory::checkDelete() {
    if (references_ > 0) return 0;
    // While it is being destroyed, nothing that refers back to it may free it a second time.
    references_.store(std::numeric_limits<int>::max() / 2, std::memory_order_relaxed);
    // The raised count leaves room both ways, so references taken and dropped by destructors
    // neither reach zero nor overflow.
    delete this;
    return 1;
}

int kxRef(const void* pointer) {
    kxMemory* memory = expectMemory(pointer, "kxRef");
    return memory ? memory->ref() : 0;
}

int kxUnref(const void* pointer) {
    kxMemory* memory = expectMemory(pointer, "kxUnref");
    return memory ? memory->unref() : 0;
}

int kxDelete(const void* pointer) {
    kxMemory* memory = expectMemory(pointer, "kxDelete");
    return memory ? memory->checkDelete() : 0;
}

int kxUnrefDelete(const void* pointer) {
    kxMemory* memory = expectMemory(pointer, "kxUnrefDelete");
    return memory ? memory->unrefDelete() : 0;
}

int kxCompare(const void* a, const void* b) {
    if (a == b) return 0;
    const kxMemory* first = kxMemory::getMemory(a);
    const kxMemory* second = kxMemory::getMemory(b);
    // Contents are compared only if both are toolkit memory; otherwise the addresses decide.
    if (first && second) return first->compare(second);
    return std::less<const void*>()(a, b) ? -1 : 1;
}

int kxGetRef(const void* pointer) {
    const kxMemory* memory = kxMemory::getMemory(pointer);
    return memory ? memory->getRef() : 0;
}

kxType* kxGetType(const void* pointer) {
    const kxMemory* memory = kxMemory::getMemory(pointer);
    return memory ? memory->getType() : nullptr;
}

const char* kxGetTypeName(const void* pointer) {
    const kxType* type = kxGetType(pointer);
    // An empty string and not null, so the result can be printed directly.
    return type ? type->getName() : "";
}

std::size_t kxGetNumAllocations() {
    const kx::Arena* shared = kx::sharedArena();
    return kx::heapArena().numMarks() + (shared ? shared->numMarks() : 0);
}

std::size_t kxGetBytesInUse() {
    const kx::Arena* shared = kx::sharedArena();
    return kx::heapArena().bytesInUse() + (shared ? shared->bytesInUse() : 0);
}

void* kxAllocateShared(std::size_t size) {
    // These bytes get no size word and no mark. getMemory doesn't know them, kxGetNumAllocations
    // leaves them out, and the caller must remember the size for kxFreeShared.
    void* bytes = arenaNamed(kxGetSharedArena()).allocate(size);
    if (!bytes) throw std::bad_alloc();
    return bytes;
}

void kxFreeShared(void* bytes, std::size_t size) {
    // The arena is found from the address, so this also suits bytes that came from the heap.
    kx::arenaAt(addressOf(bytes)).deallocate(bytes, size);
}
