/*
 * Joins, removes, renames and marks the nodes and arcs of a link graph while keeping its lists
 * consistent. An arc is in two lists at once, the outgoing one of its source and the incoming one
 * of its target, and may also be in the graph's chain of visited arcs; a bead may be in its
 * filter's list. Removal first takes an object out of these, then frees what it owns, and its own
 * block only if it was allocated singly.
 */
#include "libfltbhv/lnkEdit.h"

#include <cstdio>

#include "libfltbhv/lnkEval.h"
#include "libfltbhv/lnkExpr.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkSpelling.h"
#include "libfltbhv/lnkStorage.h"
#include "libfltbhv/lnkTrav.h"

namespace lnk {
namespace {

constexpr std::int32_t lastOldInternalDriverType = 0x12140003;

using NextArc = LnkArc* LnkArc::*;

// `next` picks which of the arc's two links is used. The arc's own link is not written, so it must
// be null on entry, or the list would run on past its end.
void append(LnkArcList& list, NextArc next, LnkArc& arc) {
    (list.last ? list.last->*next : list.first) = &arc;
    list.last = &arc;
    ++list.count;
}

void unlink(LnkArcList& list, NextArc next, LnkArc& arc) {
    LnkArc* before = nullptr;
    for (LnkArc* other = list.first; other != &arc; other = other->*next) {
        // The arc is not in this list, so the count must stay as it is.
        if (!other) return;
        before = other;
    }
    (before ? before->*next : list.first) = arc.*next;
    // The last arc's predecessor takes its place, or null when it was alone, which `append` reads
    // as an empty list.
    if (list.last == &arc) list.last = before;
    --list.count;
}

// Without this the visited chain would still lead to an arc whose memory may be gone.
void forgetVisit(LnkGraph& graph, LnkArc& arc) {
    LnkArc** link = &graph.visited;
    while (*link && *link != &arc) link = &(*link)->nextVisited;
    if (*link) *link = arc.nextVisited;
}

void removeArcs(const LnkArcList& list, NextArc next) {
    // The next arc is read before the call, which may free the present one.
    for (LnkArc* arc = list.first; arc;) LNK_removearc(std::exchange(arc, arc->*next));
}

void dropName(LnkNode& node) {
    if (node.ownsName) IMM_freememory(node.name);
    node.name = nullptr;
    node.ownsName = false;
}

// The walk has no test for the end: a bead whose `list` is set must be in that list.
void leaveList(LnkBeadNode& node) {
    if (!node.bead.list) return;
    LnkNode** link = &node.bead.list->first;
    while (*link != &node) link = &(*link)->bead.nextInList;
    *link = std::exchange(node.bead.nextInList, nullptr);
    node.bead.list = nullptr;
}

bool setRange(LnkDriverNode& node, const char* text) {
    float minimum, maximum, step;
    if (std::sscanf(text, "%f , %f , %f", &minimum, &maximum, &step) != 3) return false;
    // Written as a negated whole so that a NaN is refused too. "0,10,2" passes; "5,5,1" and
    // "0,10,12" do not.
    if (!(maximum > minimum && step != 0 && step <= maximum - minimum)) return false;
    node.driver = {node.driver.value, minimum, maximum, step};
    // The name is rebuilt from the numbers, so "0 , 10 , 2 x" becomes "0,10,2".
    nameAfterRange(node);
    return true;
}

}  // namespace

void addBead(LnkBeadList& list, LnkBeadNode& node) {
    // A bead is in one list at most, since both lists would share its single link.
    leaveList(node);
    node.bead.list = &list;
    node.bead.nextInList = std::exchange(list.first, &node);
}

void detachBead(LnkBeadNode& node) {
    leaveList(node);
    node.bead.sceneNode = nullptr;
}

void LnkMarkNodesDeleted(LnkGraph& graph) {
    forEachNode(graph, [](LnkNode& node) { LNK_markdelete(&node); });
}

void setName(LnkNode& node, std::string_view name) {
    char* copy = allocate<char>(name.size() + 1);
    if (!copy) return;
    // Copied before the old name is dropped, as `name` may be a view of it. No terminator is
    // written, so this relies on `allocate` giving zeroed memory.
    name.copy(copy, name.size());
    dropName(node);
    node.name = copy;
    node.ownsName = true;
}

bool isInternalDriverType(LnkType type) {
    return type >= LnkInternalDriverType && type <= lastOldInternalDriverType;
}

void nameAfterRange(LnkDriverNode& node) {
    // Three numbers of at most 12 characters, such as -1.17549e-38, two commas and the terminator
    // need 39 bytes.
    char name[64];
    std::snprintf(name, sizeof name, "%g,%g,%g", node.driver.minimum, node.driver.maximum,
                  node.driver.step);
    setName(node, name);
}

// Does one side only; the arc must also go through `appendIncoming`.
void appendOutgoing(LnkNode& source, LnkArc& arc) {
    append(source.outgoing, &LnkArc::nextOutgoing, arc);
}

void appendIncoming(LnkNode& target, LnkArc& arc) {
    append(target.incoming, &LnkArc::nextIncoming, arc);
}

}  // namespace lnk

using namespace lnk;

LnkArc* LNK_joinnode(LnkGraph* graph, LnkNode* source, LnkNode* target) {
    if (!isLive(source) || !isLive(target) || source->graph != graph || target->graph != graph) {
        return nullptr;
    }
    if (source == target || LNK_IsDriver(target)) return nullptr;

    auto* arc = allocate<LnkArc>();
    if (!arc) return nullptr;
    initHeader(*arc, LnkArcType, LnkAllocated);
    arc->source = source;
    arc->target = target;
    appendOutgoing(*source, *arc);
    appendIncoming(*target, *arc);
    return arc;
}

LnkArc* LNK_attachdriver(LnkGraph* graph, LnkNode* source, LnkNode* target) {
    return LNK_joinnode(graph, source, target);
}

LnkArc* LNK_insertnode(LnkGraph* graph, LnkNode* node, LnkArc* arc) {
    if (!graph || !isLive(node) || !isLive(arc)) return nullptr;
    // Both ends are read first, because the removal clears them and may free the arc. Its field
    // codes are not carried over.
    LnkNode* source = arc->source;
    LnkNode* target = arc->target;
    LNK_removearc(arc);
    LNK_joinnode(graph, source, node);
    return LNK_joinnode(graph, node, target);
}

void LNK_removearc(LnkArc* arc) {
    if (!isArc(arc)) return;
    // Must come while `source` is set, as the graph is reached through it.
    if (arc->flags & LnkVisited) forgetVisit(*arc->source->graph, *arc);
    unlink(arc->source->outgoing, &LnkArc::nextOutgoing, *arc);
    if (arc->target) unlink(arc->target->incoming, &LnkArc::nextIncoming, *arc);
    arc->source = arc->target = nullptr;
    LNK_freearc(arc);
}

void LNK_removenode(LnkNode* node) {
    // `previous` is null for the head of the chain and for a node already taken out.
    if (!isValid(node) || isArc(node) || !node->previous) return;
    removeArcs(node->outgoing, &LnkArc::nextOutgoing);
    removeArcs(node->incoming, &LnkArc::nextIncoming);
    node->previous->next = node->next;
    if (node->next) node->next->previous = node->previous;
    node->next = node->previous = nullptr;
    LNK_freenode(node);
}

void LNK_freearc(LnkArc* arc) {
    if (!arc) return;
    // An arc in the graph's arrays outlives this call, and the cleared `self` stays behind as its
    // mark.
    arc->self = nullptr;
    if (arc->flags & LnkAllocated) IMM_freememory(arc);
}

void LNK_freenode(LnkNode* node) {
    if (!node) return;
    dropName(*node);
    detachBead(*node);
    IMM_freememory(std::exchange(node->formula.inputs, nullptr));
    EXPR_FreeExpression(std::exchange(node->formula.compiled, nullptr));
    node->self = nullptr;
    if (node->flags & LnkAllocated) IMM_freememory(node);
}

int LNK_markdelete(LnkHeader* object) {
    if (object) object->flags |= LnkDeleted;
    return object != nullptr;
}

int LNK_unmarkdelete(LnkHeader* object) {
    if (object) object->flags &= ~LnkDeleted;
    return object != nullptr;
}

// For a bead `LNK_unmarkdelete` does not undo this: it clears the flag, but the list and the scene
// node stay forgotten.
void LNK_MarkDeleted(LnkHeader* object) {
    if (!isValid(object)) return;
    LNK_markdelete(object);
    if (!isArc(object)) detachBead(*static_cast<LnkNode*>(object));
}

void LNK_SetFormula(LnkFormulaNode* formula, const char* text) {
    if (isValid(formula) && text) setName(*formula, text);
}

int LNK_rename(LnkNode* node, const char* text) {
    if (!isValid(node) || !text || !*text) return 0;
    if (isInternalDriverType(node->type)) return setRange(*node, text);

    setName(*node, text);
    if (node->type == LnkFormulaType) {
        // Comes before the compilation, which reads the node's name. Text that does not compile
        // still gives 1.
        updateSpelling(*node);
        LNK_CompileFormula(node, 1);
    }
    return 1;
}
