/*
 * Checks the allocator, the reference counts, the comparison of states and the buffers of a flux.
 * Objects count the holders that refer to them: letting go of a part leaves it alive, while
 * kxDelete frees what nobody holds and returns whether it did. Several tests note the number of
 * allocations first and expect the same number at the end, so whatever they create in between must
 * be freed again.
 */
#include <sys/mman.h>

#include <random>

#include <gtest/gtest.h>

#include "kx/flux.h"
#include "kx/frame.h"
#include "kx/list.h"
#include "kx/memoryUse.h"
#include "kx/texture.h"
#include "toolkit/geometry.h"

namespace {

// Adds one to an outside counter when it is destroyed, which reveals a leak as well as a second
// deletion. The counter has to outlive the object.
class Counted : public kxObject {
public:
    explicit Counted(int& deaths) : deaths_(deaths) {}
    ~Counted() override { ++deaths_; }

private:
    int& deaths_;
};

TEST(Memory, ASceneWithSharedPartsIsFreedExactlyOnce) {
    const std::size_t before = kxGetNumAllocations();
    const std::size_t bytesBefore = kxGetBytesInUse();
    int deaths = 0;
    int foreign = 0;
    auto* data = new Counted(deaths);

    auto* texture = new kxTexture;
    kxTexImage(texture, arrayOf<std::uint8_t>({1, 0, 0, 0}), {1, 1, 1, 1});
    kxTexDetail(texture, 0, new kxTexture);
    auto* state = new kxGeoState;
    state->setAttr(KxStateAttrTexture, texture);
    state->setUserData(data);

    kxGeoSet* shared = triangleSet();
    kxGeoSet* other = triangleSet();
    shared->setGState(state);
    other->setGState(state);
    kxGeode* twice = geodeOf(shared, geodeOf(other));
    kxGroup* root =
        with(kxNewGroup(), {twice, twice, with(kxNewGroup(), {twice, geodeOf(shared)})});
    root->setUserData(getNamedUserDataSlot("test"), data);
    // User data may be a plain variable on the stack, which the graph must neither count
    // references on nor free.
    root->setUserData(&foreign);

    EXPECT_EQ(twice->getNumParents(), 3);
    // Gives 0 and frees nothing, because three parent links still hold the geode.
    EXPECT_EQ(kxDelete(twice), 0);
    EXPECT_EQ(kxDelete(root), 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kxGetNumAllocations(), before);
    EXPECT_EQ(kxGetBytesInUse(), bytesBefore);
}

TEST(Memory, WhatIsRemovedOrReplacedIsReleasedButNotFreed) {
    const kx::Ref<kxGroup> group = with(kxNewGroup(), {kxNewGroup(), kxNewGroup()});
    kxNode* first = group->getChild(0);
    kxNode* second = group->getChild(1);
    EXPECT_EQ(group->replaceChild(first, geodeOf()), 1);
    EXPECT_EQ(group->removeChild(second), 1);
    EXPECT_EQ(group->removeChild(second), 0);

    kxGeoSet* geoSet = static_cast<kxGeode*>(group->getChild(0))->getGSet(0);
    const kxVec3* coords = geoSet->coords().list;
    geoSet->setAttr(KxAttrCoords, KxBindOff, nullptr, nullptr);

    EXPECT_EQ(first->getNumParents(), 0);
    // Each deletion counts 1, so the sum of 3 says that nothing was still held and nothing had
    // been freed before.
    EXPECT_EQ(kxDelete(first) + kxUnrefDelete(second) + kxDelete(coords), 3);
}

TEST(Memory, ABlockKnowsItsSizeAndKeepsItsBytesWhenResized) {
    void* block = arrayOf<char>({'a', 'b', 'c'});
    for (const std::size_t size : {1000, 2, 0}) {
        block = kxMemory::realloc(block, size);
        EXPECT_EQ(kxMemory::getSize(block), size);
        EXPECT_TRUE(size == 0 || static_cast<char*>(block)[1] == 'b');
    }
    EXPECT_EQ(kxDelete(block), 1);
    // The product does not fit in size_t, and the size in the next line would wrap once the
    // allocator added more than 8 bytes of its own. Both must fail instead of giving a small
    // block.
    EXPECT_EQ(kxCalloc(SIZE_MAX / 2, 4, kxHeap), nullptr);
    EXPECT_EQ(kxMalloc(SIZE_MAX - 8, kxHeap), nullptr);
}

// Sizes are rounded into classes, and a freed block serves any other size of its class.
TEST(Memory, BlocksOfAnySizeKeepClearOfEachOtherWhenTheyAreReused) {
    struct Filled {
        kx::Owned<char> block;
        std::string contents;
    };
    std::minstd_rand random;
    std::vector<Filled> live(500);
    for (int turn = 0; turn < 5000; ++turn) {
        Filled& slot = live[random() % live.size()];
        if (slot.block) {
            ASSERT_TRUE(std::string_view(slot.block.get(), slot.contents.size()) == slot.contents);
        }
        // Every 500th turn allows almost 5 MiB, the others stay below a limit between 16 bytes and
        // 128 KiB. A size of zero can come up as well.
        const std::size_t limit = turn % 500 == 0 ? 5 << 20 : 16 << random() % 14;
        slot.contents.assign(random() % limit, static_cast<char>(turn));
        slot.block.reset(static_cast<char*>(kxMalloc(slot.contents.size(), kxHeap)));
        slot.contents.copy(slot.block.get(), slot.contents.size());
    }
}

TEST(Memory, AForeignPointerIsRecognisedWithoutReadingNearIt) {
    auto* unreadable =
        static_cast<char*>(mmap(nullptr, 8192, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    const kx::Owned<char[]> block(static_cast<char*>(kxCalloc(1, 100, kxHeap)));
    const kx::Ref<kxList> list = new kxList;
    char* object = reinterpret_cast<char*>(list.get());

    for (int offset = 1; offset <= 48; ++offset) {
        // The first base lies in the middle of a mapping that may not be read, so a look at the
        // bytes before or after the pointer would end the program.
        for (const char* base : {unreadable + 4096, block.get(), object}) {
            EXPECT_EQ(kxGetType(base + offset), nullptr) << offset;
        }
    }
    EXPECT_EQ(kxGetType(block.get()), kxMemory::getClassType());
    EXPECT_TRUE(kxIsOfType(object, kxObject::getClassType()));
    munmap(unreadable, 8192);
}

#ifdef ZELVANE_SANITIZE
TEST(MemoryDeathTest, TheSanitizerSeesOverrunsAndStalePointers) {
    // volatile keeps the compiler from dropping the stray write. That write happens in the child
    // process of the death test, so the block is still whole here when it is deleted.
    auto* block = static_cast<volatile char*>(kxMalloc(5, kxGetSharedArena()));
    EXPECT_DEATH(block[5] = 0, "heap-buffer-overflow");
    kxDelete(const_cast<char*>(block));
    EXPECT_DEATH(kxDelete(const_cast<char*>(block)), "heap-use-after-free");
}
#endif

TEST(Compare, StatesAreEqualByTheirSettingsAndUserData) {
    const auto make = [](const char* image) {
        kx::Ref<kxGeoState> state = new kxGeoState;
        auto* texture = new kxTexture;
        texture->setName(image);
        state->setAttr(KxStateAttrTexture, texture);
        state->setMode(KxStateTexturing, KxOn);
        return state;
    };
    const auto a = make("a.rgb");
    const auto same = make("a.rgb");
    EXPECT_EQ(kxCompare(a.get(), same.get()), 0);
    EXPECT_NE(kxCompare(a.get(), make("b.rgb").get()), 0);
    EXPECT_NE(kxCompare(a.get(), a->getAttr(KxStateAttrTexture)), 0);
    EXPECT_NE(kxCompare(a.get(), nullptr), 0);
    EXPECT_EQ(kxCompare(nullptr, nullptr), 0);
    // What the state sets for itself is not inherited, so both of its bits are absent from the
    // mask.
    EXPECT_EQ(kxGetGStateInherit(a.get()), KxStateAll & ~(KxStateTexturing | KxStateAttrTexture));

    int data = 0;
    same->setUserData(&data);
    EXPECT_NE(kxCompare(a.get(), same.get()), 0);
    same->setUserData(nullptr);
    EXPECT_EQ(kxCompare(a.get(), same.get()), 0);
}

TEST(Memory, ALongChainOfDetailTexturesIsFreedWithoutRecursion) {
    const std::size_t before = kxGetNumAllocations();
    kxTexture* base = nullptr;
    for (int i = 0; i < 200000; ++i) {
        // Each new texture holds the previous one as its detail, so deleting the last one sets off
        // a chain of 200000. Nested calls for each link could exhaust the stack.
        kxTexture* detail = std::exchange(base, kxNewTex(kxHeap));
        kxTexDetail(base, 0, detail);
    }
    kxDelete(base);
    EXPECT_EQ(kxGetNumAllocations(), before);
}

TEST(Flux, AReaderGetsTheNewestCompleteBufferAndEachKeepsItsContents) {
    const kx::Ref<kxFlux> flux = kxNewFlux(sizeof(int), 2, kxHeap);
    const auto current = [&] { return *static_cast<int*>(flux->getCurData()); };
    EXPECT_EQ(flux->getCurData(), nullptr);
    const int initial = 7;
    kxFluxInitData(flux.get(), &initial);

    for (const int value : {1, 2, 3}) {
        kxFrame();
        const int shown = current();
        auto* writable = static_cast<int*>(flux->getWritableData());
        // The first two turns each get a buffer that still holds the initial 7. The third gets the
        // first buffer back, with the 1 written there.
        EXPECT_EQ(*writable, value < 3 ? initial : 1);
        *writable = value;
        EXPECT_EQ(flux->getWritableData(), writable);
        // An unfinished write stays hidden from readers until writeComplete makes that buffer the
        // current one.
        EXPECT_EQ(current(), shown);
        flux->writeComplete();
        EXPECT_EQ(current(), value);
    }
}

TEST(Flux, AnObjectCanLieInABufferThatIsLargeEnough) {
    const kx::Ref<kxFlux> flux = kxNewFlux(sizeof(kxObject), 1, kxHeap);
    kxObject* object = new (flux->getBuffer(0)) kxObject;
    EXPECT_EQ(static_cast<void*>(object), flux->getBufferData(0));
    // A kxList does not fit into this buffer, so the allocation gives null and no constructor
    // runs.
    EXPECT_EQ(new (flux->getBuffer(0)) kxList, nullptr);
    object->checkDelete();
}

}  // namespace
