// The link graph: drivers that make values, formulas that combine them and beads that stand for
// scene nodes, joined by arcs that carry a value from a field of one node to a field of another.
#pragma once

#include <cstdint>

class kxNode;
struct ExprTree;
struct LnkArc;
struct LnkGraph;
struct LnkNode;

/// The codes are those of the file, which may hold others: nodes that do nothing.
enum LnkType : std::int32_t {
    LnkPlainNodeType = 0x12120001,
    LnkArcType = 0x12120002,
    LnkGraphType = 0x12120003,
    LnkNameType = 0x12120004,
    LnkBeadType = 0x12120005,
    LnkInternalDriverType = 0x12140001,
    LnkVariableDriverType = 0x12140004,
    LnkFileDriverType = 0x12140005,
    LnkFormulaType = 0x12150000,
};

enum LnkFlag : std::uint32_t {
    LnkAllocated = 0x80000000,  ///< has a block of its own, which goes when it is removed
    LnkDeleted = 0x20000000,    ///< is passed over, and waits for removal
    LnkVisited = 0x10000000,    ///< an arc that a walk has followed
};

/// Names a field of a bead. For a formula it is the index of an input.
using LinkFieldCode = std::int32_t;

constexpr int LnkFormulaInputs = 8;

struct LnkHeader {
    LnkHeader* self;  ///< null once the object has been removed
    LnkType type;
    std::uint32_t flags;
};

struct LnkArcList {
    LnkArc* first;
    LnkArc* last;
    int count;
};

/// The beads that one filter serves; several may name the same scene node.
struct LnkBeadList {
    LnkNode* first;
};

struct LnkNode : LnkHeader {
    LnkGraph* graph;
    LnkNode* next;
    LnkNode* previous;
    LnkArcList outgoing;
    LnkArcList incoming;

    /// The scene node's name, a formula's text, a data file's name, or an internal driver's
    /// "minimum,maximum,step". May be null.
    char* name;
    bool ownsName;  ///< or else it lies in the key table

    std::int64_t pushCost;  ///< of the newest push that began here

    struct {
        kxNode* sceneNode;
        LnkBeadList* list;  ///< in the scene node's filter
        LnkNode* nextInList;
    } bead;

    struct {
        float value;
        float minimum;
        float maximum;
        float step;
    } driver;

    struct {
        double* inputs;  ///< made on first use, like `compiled`
        ExprTree* compiled;
        double result;       ///< of the newest evaluation
        std::uint64_t pull;  ///< the newest pull that reached it
        LnkArc* pulledBy;
        bool underWay;
        bool failed;
    } formula;
};

using LnkBeadNode = LnkNode;
using LnkDriverNode = LnkNode;
using LnkFormulaNode = LnkNode;

struct LnkArc : LnkHeader {
    LinkFieldCode sourceField;
    LinkFieldCode targetField;
    LnkArc* nextOutgoing;
    LnkArc* nextIncoming;
    LnkNode* source;
    LnkNode* target;  ///< null when the file names none

    // Walks keep their trail in the arcs, so a graph of any depth needs no stack.
    LnkArc* reachedBy;
    LnkArc* nextVisited;
};

/// The head of the chain of nodes. The nodes and arcs of the file stay in its two arrays when they
/// are removed, so a pointer to one is safe to test for as long as the graph has a user.
struct LnkGraph : LnkNode {
    LnkNode* storedNodes;
    LnkArc* storedArcs;
    int users;  ///< its key table, and each driver context
    LnkArc* visited;
    std::uint64_t pulls;
    std::int64_t roundCost;  ///< the sum of every node's `pushCost`
};

namespace lnk {

inline bool isValid(const LnkHeader* object) {
    return object && object->self == object;
}

inline bool isArc(const LnkHeader* object) {
    return isValid(object) && object->type == LnkArcType;
}

inline bool isDeleted(const LnkHeader& object) {
    return object.flags & LnkDeleted;
}

inline bool isLive(const LnkHeader* object) {
    return isValid(object) && !isDeleted(*object);
}

}  // namespace lnk
