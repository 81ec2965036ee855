/*
 * Turns a stored graph, whose objects refer to one another by key, into linked native objects.
 * Survey walks the table from the object at offset 0, collects nodes and arcs, and clears `sound`
 * when something does not fit. Only after that does Builder allocate and link. An object's address
 * in the table ties the two together, as both of Builder's maps are keyed by it.
 */
#include "libfltbhv/lnkDecode.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkStorage.h"
#include "libkxflt/common/record.h"

namespace lnk {
namespace {

using flt::Field;
using flt::Fields;
using Key = std::uint64_t;

namespace storedHead {
// Offsets count from the start of the object. Nodes and arcs share this head.
constexpr Field<Key> key{0};
constexpr Field<LnkType> type{16};
constexpr Field<std::uint32_t> flags{20};
}  // namespace storedHead

namespace storedNode {
constexpr Field<std::uint64_t> hasName{32};
constexpr Field<Key> next{56};
constexpr Field<Key> firstOutgoing{72};
constexpr Field<Key> firstIncoming{80};
constexpr Field<float> value{88};
constexpr Field<float> minimum{92};
constexpr Field<float> maximum{96};
constexpr Field<float> step{112};
constexpr std::size_t size = 144;
}  // namespace storedNode

namespace storedArc {
constexpr Field<LinkFieldCode> sourceField{36};
constexpr Field<LinkFieldCode> targetField{40};
constexpr Field<Key> nextOutgoing{48};
constexpr Field<Key> nextIncoming{56};
constexpr Field<Key> source{64};
constexpr Field<Key> target{72};
constexpr std::size_t size = 80;
}  // namespace storedArc

/// Several keys may lead to one object, so an object is known by where it lies.
using Place = const char*;

/// A node as it is stored, with the arcs that its two lists hold.
struct StoredNode {
    // The fields here and in both lists are views into the table's data, so the table must outlast
    // the survey.
    Fields fields;
    char* name;
    std::vector<Fields> outgoing;
    std::vector<Fields> incoming;
};

/// Follows the keys, and notes whether they describe something that can be built.
class Survey {
public:
    explicit Survey(const fltKeyTable& table) : table_(table), nameBytesLeft_(table.dataSize) {
        // The sets are shared by all nodes: an arc may stand in one outgoing and one incoming
        // list, but not in two of the same kind.
        Seen seenNodes, seenOutgoing, seenIncoming;
        const auto chain =
            follow(objectAt(0, storedNode::size), storedNode::next, seenNodes, &Survey::node);
        for (const Fields& fields : chain) {
            const auto outgoing = follow(arc(fields.get(storedNode::firstOutgoing)),
                                         storedArc::nextOutgoing, seenOutgoing, &Survey::arc);
            const auto incoming = follow(arc(fields.get(storedNode::firstIncoming)),
                                         storedArc::nextIncoming, seenIncoming, &Survey::arc);
            nodes.push_back({fields, nameOf(fields), outgoing, incoming});
            for (const Fields& stored : outgoing) {
                // Builder steps through these in the same order, so each outgoing arc needs an
                // entry, even when its ends are not found.
                arcEnds.push_back({placeOfNode(stored.get(storedArc::source)),
                                   placeOfNode(stored.get(storedArc::target))});
            }
        }
    }

    struct Ends {
        Place source;
        Place target;
    };

    bool sound = true;
    std::vector<StoredNode> nodes;  ///< the graph object first
    std::vector<Ends> arcEnds;      ///< of the outgoing arcs, node by node

private:
    using Seen = std::unordered_set<Place>;
    using Object = std::optional<Fields>;

    // The whole object must lie in the data: with 200 bytes, an arc of 80 may start at 120 but not
    // at 121.
    Object objectAt(std::int64_t offset, std::int64_t size) {
        if (offset >= 0 && offset + size <= table_.dataSize)
            return Fields(table_.data + offset, size);
        sound = false;
        return std::nullopt;
    }

    // Key 0, or a key without an entry, just gives nothing, which ends a list. An entry that
    // points outside the data clears `sound`.
    Object object(Key key, LnkType entryType, std::size_t size) {
        const fltKeyTableEntry* entry = key ? flt::findKeyEntry(table_, key, entryType) : nullptr;
        return entry ? objectAt(entry->offset, static_cast<std::int64_t>(size)) : std::nullopt;
    }

    // The lookup uses the plain type, whatever type the node's own head gives.
    Object node(Key key) { return object(key, LnkPlainNodeType, storedNode::size); }
    Object arc(Key key) { return object(key, LnkArcType, storedArc::size); }

    Place placeOfNode(Key key) {
        const Object found = node(key);
        return found ? found->data() : nullptr;
    }

    std::vector<Fields> follow(Object first, Field<Key> next, Seen& seen,
                               Object (Survey::*find)(Key)) {
        std::vector<Fields> list;
        for (Object at = first; at && sound; at = (this->*find)(at->get(next))) {
            // Clearing `sound` also ends the loop, so a list that runs in a circle cannot go on
            // forever.
            if (!seen.insert(at->data()).second) sound = false;
            list.push_back(*at);
        }
        return list;
    }

    char* nameOf(Fields fields) {
        const Key key = fields.get(storedHead::key);
        if (!sound || !fields.get(storedNode::hasName)) return nullptr;
        // A missing entry leaves the node unnamed but the survey sound.
        if (!flt::findKeyEntry(table_, key, LnkNameType)) return nullptr;

        char* name = fltKeyTableFind(&table_, key, LnkNameType);
        const std::int64_t length = name ? std::ssize(std::string_view(name)) : 0;
        // Nodes may share a name, but not so that a small file holds vast formulas many times over.
        nameBytesLeft_ -= length;
        // The budget starts at the size of the data: in 1000 bytes, two nodes sharing a name of
        // 600 bring it to -200, which fails.
        sound = name && name + length < table_.data + table_.dataSize && nameBytesLeft_ >= 0;
        return name;
    }

    const fltKeyTable& table_;
    std::int64_t nameBytesLeft_;
};

/// Makes the native objects of a sound survey.
class Builder {
public:
    // Of the stored flags only LnkDeleted can survive, and only on request.
    Builder(const Survey& survey, bool keepDeletedFlags)
        : survey_(survey), flagMask_(keepDeletedFlags ? std::uint32_t{LnkDeleted} : 0) {}

    // The graph is retained before the arrays are allocated, so that the failure path can end in
    // releaseGraph. The three steps must keep their order: arcs look up their ends in nodes_, and
    // incoming lists look up arcs in arcs_.
    LnkGraph* build() {
        graph_ = allocate<LnkGraph>();
        if (!graph_) return nullptr;
        retainGraph(*graph_);
        // One spare element each, so that null can only mean failure.
        graph_->storedNodes = allocate<LnkNode>(survey_.nodes.size());
        graph_->storedArcs = allocate<LnkArc>(survey_.arcEnds.size() + 1);
        if (!graph_->storedNodes || !graph_->storedArcs) {
            releaseGraph(*graph_);
            return nullptr;
        }
        buildChain();
        buildOutgoingLists();
        buildIncomingLists();
        return graph_;
    }

private:
    void buildChain() {
        LnkNode* previous = nullptr;
        LnkNode* spare = graph_->storedNodes;
        for (const StoredNode& stored : survey_.nodes) {
            // The first stored node becomes the graph object itself, so three stored nodes use two
            // elements of the array.
            LnkNode* node = previous ? spare++ : graph_;
            NodeRead(*node, stored);
            nodes_[stored.fields.data()] = node;
            node->previous = previous;
            if (previous) previous->next = node;
            previous = node;
        }
        // NodeRead turns a stored graph type into a plain one, so the graph gets its type
        // afterwards and no other node can have it.
        graph_->type = LnkGraphType;
    }

    void buildOutgoingLists() {
        LnkArc* spare = graph_->storedArcs;
        auto ends = survey_.arcEnds.begin();
        for (const StoredNode& stored : survey_.nodes) {
            for (const Fields& fields : stored.outgoing) {
                // Advanced before the test below, so that a skipped arc does not shift the ends of
                // later ones.
                const auto [source, target] = *ends++;
                // An arc is built only from the list of its own source, so its source is never
                // null. Its target is null when the chain has no node at that place.
                if (source != stored.fields.data()) continue;
                LnkArc& arc = *spare++;
                ArcRead(arc, fields);
                arcs_[fields.data()] = &arc;
                arc.source = nodes_[source];
                arc.target = nodes_[target];
                appendOutgoing(*arc.source, arc);
            }
        }
    }

    // Keeps the order of the stored list. An arc is left out if it was not built or leads to
    // another node.
    void buildIncomingLists() {
        for (const StoredNode& stored : survey_.nodes) {
            LnkNode* node = nodes_[stored.fields.data()];
            for (const Fields& fields : stored.incoming) {
                LnkArc* arc = arcs_[fields.data()];
                if (arc && arc->target == node) appendIncoming(*node, *arc);
            }
        }
    }

    void NodeRead(LnkNode& node, const StoredNode& stored) const {
        const Fields& fields = stored.fields;
        LnkType type = fields.get(storedHead::type);
        if (type == LnkArcType || type == LnkGraphType) type = LnkPlainNodeType;
        initHeader(node, type, fields.get(storedHead::flags) & flagMask_);
        node.graph = graph_;
        node.name = stored.name;
        node.driver = {fields.get(storedNode::value), fields.get(storedNode::minimum),
                       fields.get(storedNode::maximum), fields.get(storedNode::step)};
    }

    // The stored type is not consulted, and the caller sets both ends.
    void ArcRead(LnkArc& arc, Fields fields) const {
        initHeader(arc, LnkArcType, fields.get(storedHead::flags) & flagMask_);
        arc.sourceField = fields.get(storedArc::sourceField);
        arc.targetField = fields.get(storedArc::targetField);
    }

    const Survey& survey_;
    std::uint32_t flagMask_;
    LnkGraph* graph_ = nullptr;
    // A place that holds no object of the graph gives null.
    std::unordered_map<Place, LnkNode*> nodes_;
    std::unordered_map<Place, LnkArc*> arcs_;
};

}  // namespace

// Null means an unsound survey or a failed allocation. No native object is made before the survey
// is complete.
LnkGraph* decodeGraph(const fltKeyTable& table, bool keepDeletedFlags) {
    const Survey survey(table);
    return survey.sound ? Builder(survey, keepDeletedFlags).build() : nullptr;
}

}  // namespace lnk
