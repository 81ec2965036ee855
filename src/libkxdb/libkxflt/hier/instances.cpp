/*
 * Keeps the numbered definitions of a file and notes who wants a copy of them. A definition opens
 * a slot and waits, by its depth, for the first bead one level down, which becomes its root. A
 * reference looks its number up at once, so it finds only definitions that the walk has already
 * met, and leaves a pair in the file's list for resolving later.
 */
#include "libkxflt/hier/instances.h"

#include <algorithm>
#include <new>

#include "kx/list.h"
#include "kx/notify.h"
#include "libkxflt/common/scan.h"
#include "libkxflt/common/wvFile.h"

namespace flt {
namespace {

constexpr int definitionSlots = 2048;
constexpr Field<std::int32_t> definitionNumber{4};

/// The record behind the level that is nested in a record, or behind that record if there is none.
char* skipWithChildren(char* record) {
    char* head = nextRecord(record);
    while (op::isAncillary(Record(head).opcode())) head = nextRecord(head);
    if (Record(head).opcode() != op::push) return head;

    // The loop starts on a push, so the count is 1 before any pop can lower it, and it stops at
    // the matching pop or at the end of the file. Push, push, pop, pop counts 1, 2, 1, 0.
    std::size_t open = 0;
    do {
        if (Record(head).opcode() == op::push) ++open;
        if (Record(head).opcode() == op::pop) --open;
        head = nextRecord(head);
    } while (open > 0 && !Record(head).isEnd());
    return head;
}

/// The position in `instanceDefs`, or -1.
int FindInstDefIndexById(const WvFile* file, int id) {
    // The binary search needs slots in rising order, which `ConvertInstDef` ensures. A position is
    // not a number: with definitions 3 and 7, the slots are 0, 3, 7, and number 7 is at position
    // 2.
    const auto& slots = file->instanceDefs;
    const auto found = std::ranges::lower_bound(slots, id, {}, &InstDefSlot::id);
    return found != slots.end() && found->id == id ? static_cast<int>(found - slots.begin()) : -1;
}

template <class Entry>
void append(kxList* list, const Entry& entry) {
    void* block = kxMalloc(sizeof entry, kxHeap);
    if (block) kxAdd(list, new (block) Entry(entry));
}

}  // namespace

char* ConvertInstDef(WvFile* file, char* record, int depth) {
    const MutableRecord definition(record);
    const int id = definition.get(definitionNumber);
    // A number that is not above the last one moves up to the next: after 5, a definition numbered
    // 3 gets 6. This keeps the slots sorted and without duplicates.
    const int slot = std::max(id, file->lastDefIndex + 1);
    if (slot >= definitionSlots) {
        kxNotify(KxNotifyNotice, KxNotifyCheck,
                 "  instance def %d ignored, numbers must stay below %d", id, definitionSlots);
        // An earlier definition that still waits at this depth must not adopt a later bead.
        endDefinition(file, depth);
        return skipWithChildren(record);
    }

    definition.set(definitionNumber, slot);
    // Slot 0 has its number, and no root, even if no definition takes it.
    if (file->instanceDefs.empty() && slot > 0) file->instanceDefs.emplace_back();
    file->instanceDefs.push_back({.id = slot});
    file->lastDefIndex = slot;
    file->pendingDefDepth = depth;
    return nextRecord(record);
}

bool takeAsDefinitionRoot(WvFile* file, kxNode* node, int depth) {
    if (file->pendingDefDepth != depth - 1) return false;
    // The waiting definition is the last slot, since slot and wait are set together. Clearing the
    // wait keeps later siblings from replacing the root.
    file->instanceDefs.back().root = node;
    file->pendingDefDepth = noPendingDefinition;
    return true;
}

void endDefinition(WvFile* file, int depth) {
    if (file->pendingDefDepth >= depth) file->pendingDefDepth = noPendingDefinition;
}

// A definition that never got a root is passed over without a notice.
void ConvertInstRef(WvFile* file, Record record, kxGroup* parent) {
    const int id = record.get(definitionNumber);
    const int slot = FindInstDefIndexById(file, id);
    if (slot < 0) {
        kxNotify(KxNotifyNotice, KxNotifyCheck, "  could not find instance ref %d", id);
    } else if (kxNode* root = file->instanceDefs[slot].root) {
        AddInstRef(file->instanceRefs, parent, root);
    }
}

void AddInstRef(kxList* pairs, kxGroup* parent, kxNode* source) {
    append(pairs, InstRefPair{source, parent});
}

void AddReplication(kxList* replications, kxGroup* holder, kxNode* node, int count,
                    const kxMatrix& matrix) {
    // A negative count becomes 0, as the count is later charged to the budget.
    append(replications, ReplicationRec{node, holder, std::max(count, 0), matrix});
}

}  // namespace flt
