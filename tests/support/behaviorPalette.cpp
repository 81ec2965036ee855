/*
 * Builds a palette of nodes and arcs in memory as big-endian records, which table() then writes
 * out under their keys. A key is the place of an object in objects_, counted from 1, and 0 stands
 * for none. Nodes form a chain in both directions through lastNode_, and each arc is linked into
 * one list at its source and another at its target.
 */
#include "support/behaviorPalette.h"

namespace support {
namespace {

using Key = BehaviorPalette::Key;

constexpr std::int32_t nodeEntry = 0x12120001;
constexpr std::int32_t arcEntry = 0x12120002;
constexpr std::int32_t nameEntry = 0x12120004;
constexpr std::uint32_t graphType = 0x12120003;
constexpr std::size_t nodeSize = 144;
constexpr std::size_t arcSize = 80;

}  // namespace

// The graph record takes key 1 and is the head of the chain. objects_ has to exist before
// lastNode_ is initialised, as newObject adds to it.
BehaviorPalette::BehaviorPalette() : lastNode_(newObject(nodeSize, nodeEntry, graphType)) {}

Key BehaviorPalette::bead(const std::string& name) {
    return node(0x12120005, name);
}

Key BehaviorPalette::formula(const std::string& text) {
    return node(0x12150000, text);
}

Key BehaviorPalette::internalDriver(float minimum, float maximum, float step) {
    const Key key = node(0x12140001, std::nullopt);
    bytesOf(key).put<float>(92, minimum).put<float>(96, maximum).put<float>(112, step);
    return key;
}

Key BehaviorPalette::fileDriver(const std::string& fileName) {
    return node(0x12140005, fileName);
}

Key BehaviorPalette::variableDriver(const std::string& name) {
    return node(0x12140004, name);
}

Key BehaviorPalette::oldOperator(int kind, float operand) {
    const Key key = node(0x12130000 + kind, std::nullopt);
    bytesOf(key).put<float>(92, operand);
    return key;
}

Key BehaviorPalette::node(std::uint32_t type, const std::optional<std::string>& name) {
    const Key key = newObject(nodeSize, nodeEntry, type);
    objects_.back().name = name;
    // The first node has key 2, so it gets 1 as its predecessor and record 1 gets 2 as its
    // successor. An empty name still counts as a name.
    bytesOf(key).put<Key>(32, name ? 1 : 0).put<Key>(64, lastNode_);
    bytesOf(lastNode_).put<Key>(56, key);
    return lastNode_ = key;
}

// The field of the target comes before that of the source in the arguments, but after it in the
// record.
Key BehaviorPalette::arc(Key source, Key target, int targetField, int sourceField) {
    const Key key = newObject(arcSize, arcEntry, arcEntry);
    bytesOf(key).put<std::int32_t>(36, sourceField).put<std::int32_t>(40, targetField);
    bytesOf(key).put<Key>(64, source).put<Key>(72, target);
    append(key, source, true);
    append(key, target, false);
    return key;
}

// The object keeps its key, its links and its place in the table, so the other keys stay valid.
BehaviorPalette& BehaviorPalette::markDeleted(Key object) {
    bytesOf(object).put<std::uint32_t>(20, 0x20000000);
    return *this;
}

KeyTableWriter BehaviorPalette::table() const {
    KeyTableWriter table(90);
    Key key = 0;
    for (const Object& object : objects_) {
        table.add(++key, object.entryType, object.bytes.str());
        // The name is a second entry under the same key.
        if (object.name) table.addText(key, nameEntry, *object.name);
    }
    return table;
}

Key BehaviorPalette::newObject(std::size_t size, std::int32_t entryType, std::uint32_t type) {
    objects_.push_back({BigEndianBytes(size), entryType, std::nullopt, {}, {}});
    const Key key = objects_.size();
    bytesOf(key).put<Key>(0, key).put<std::uint32_t>(16, type);
    return key;
}

// An arc is in two lists at once and so has two links, at 48 for its source's list and at 56 for
// its target's. For a second outgoing arc, the first arc gets the new key at 48, the node still
// points to the first at 72, and its count at 52 becomes 2.
void BehaviorPalette::append(Key arc, Key node, bool outgoing) {
    Object& object = objects_.at(node - 1);
    ArcList& list = outgoing ? object.outgoing : object.incoming;
    if (list.last) {
        bytesOf(list.last).put<Key>(outgoing ? 48 : 56, arc);
    } else {
        object.bytes.put<Key>(outgoing ? 72 : 80, arc);
    }
    list.last = arc;
    object.bytes.put<std::int32_t>(outgoing ? 52 : 48, ++list.count);
}

}  // namespace support
