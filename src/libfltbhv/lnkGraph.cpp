/*
 * Turns the records of a behaviour palette into a link graph tied to the scene, and empties that
 * graph again. Reading decodes the key table, matches beads to scene nodes, rewrites nodes from
 * older revisions, and then sweeps out whatever those passes marked deleted. Only the arcs that
 * survive are announced to the scene. The key table owns the graph from the moment it becomes the
 * table's root, and the scene root gets the table last.
 */
#include "libfltbhv/lnkGraph.h"

#include <cstdio>

#include "libfltbhv/lnkDecode.h"
#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkScene.h"
#include "libfltbhv/lnkSpelling.h"
#include "libfltbhv/lnkStorage.h"
#include "libfltbhv/lnkTrav.h"
#include "libkxflt/common/record.h"

namespace lnk {
namespace {

/// Before this revision a driver's arc held two masks of channels, and stored flags meant nothing.
constexpr int firstFieldCodeRevision = 1500;
constexpr int channelsPerMask = 32;

constexpr std::int32_t firstOldOperatorType = 0x12130001;
constexpr const char* oldOperators[] = {"+", "-", "*", "/", "==", "!=", ">", "<"};

// A bead without a match is only marked here, not removed, because its arcs still point at it;
// LnkCleanup takes them away together. A bead that is found takes the name DBL_get_id gives for
// the scene node, or keeps its own when there is none.
void findSceneNode(LnkBeadNode& node, kxNode* root) {
    kxNode* sceneNode = node.name ? DBL_id2i(root, node.name) : nullptr;
    if (!sceneNode) {
        LNK_markdelete(&node);
        std::fprintf(stderr, "Warning cannot find bead <%s>; Link Node deleted.\n",
                     node.name ? node.name : "");
        return;
    }
    node.bead.sceneNode = sceneNode;
    if (const char* name = DBL_get_id(sceneNode)) setName(node, name);
    fltNodeLink(sceneNode, &node);
}

bool isOldOperator(const LnkNode& node) {
    // The first test also keeps the difference from being negative, so it can serve as an index
    // into oldOperators. The range is 0x12130001 to 0x12130008.
    return node.type >= firstOldOperatorType &&
           node.type - firstOldOperatorType < std::ssize(oldOperators);
}

// Makes a formula of one input out of an operator with a constant: type 0x12130004 has index 3, so
// with an operand of 2.5 it becomes "x1 / 2.5". The longest finite results, like "x1 ==
// -1.17549e-38", have 18 characters and fit the buffer.
void updateOperator(LnkNode& node) {
    const float operand = node.driver.minimum;  // they share a place in the file
    char text[32];
    std::snprintf(text, sizeof text, "x1 %s %g", oldOperators[node.type - firstOldOperatorType],
                  operand);
    node.type = LnkFormulaType;
    LNK_SetFormula(&node, text);
}

void splitChannels(LnkArc& old) {
    LNK_markdelete(&old);
    // The source field supplies channels 0 to 31 and the target field 32 to 63, so masks of 5 and
    // 1 give arcs for channels 0, 2 and 32. Without the casts to unsigned, a source mask with its
    // top bit set would be sign-extended and fill the upper half.
    const std::uint64_t channels = static_cast<std::uint32_t>(old.sourceField) |
                                   std::uint64_t{static_cast<std::uint32_t>(old.targetField)}
                                       << channelsPerMask;
    for (int channel = 0; channel < 2 * channelsPerMask; ++channel) {
        if (!(channels >> channel & 1)) continue;
        if (LnkArc* arc = LNK_joinnode(old.source->graph, old.source, old.target)) {
            arc->targetField = channel;
        }
    }
}

void updateDriver(LnkDriverNode& node, int revision) {
    if (isInternalDriverType(node.type)) {
        node.type = LnkInternalDriverType;
        nameAfterRange(node);
    }
    if (revision < firstFieldCodeRevision && node.outgoing.first)
        splitChannels(*node.outgoing.first);
    // The negated test also catches a maximum that is not a number. A driver from 2 to 2 becomes
    // one from 2 to 3, so its range is not empty.
    if (!(node.driver.maximum > node.driver.minimum)) node.driver.maximum = node.driver.minimum + 1;
}

void LnkUpdate(LnkNode& node, int revision) {
    if (isOldOperator(node)) {
        updateOperator(node);
    } else if (LNK_IsDriver(&node)) {
        updateDriver(node, revision);
    } else if (node.type == LnkFormulaType) {
        updateSpelling(node);
    }
}

/// Removes what is marked deleted, and every arc that touches it.
void LnkCleanup(LnkGraph& graph) {
    // The visited chain runs through the arcs themselves, and an arc with its own block is gone
    // once removed, so the chain must be emptied first. Arcs go before nodes because the test
    // reads the flags of both ends.
    unmark(graph);
    forEachArc(graph, [](LnkArc& arc) {
        if (isDeleted(arc) || isDeleted(*arc.source) || (arc.target && isDeleted(*arc.target))) {
            LNK_removearc(&arc);
        }
    });
    forEachNode(graph, [](LnkNode& node) {
        if (isDeleted(node)) LNK_removenode(&node);
    });
}

void LnkConnect(LnkArc& arc) {
    const auto connect = [](const LnkNode* node, LinkFieldCode field) {
        if (node && node->bead.sceneNode) fltNodeLinkField(node->bead.sceneNode, field);
    };
    connect(arc.source, arc.sourceField);
    connect(arc.target, arc.targetField);
}

// The order matters: updating may replace arcs and mark the old ones, cleanup then drops these
// along with lost beads, and only after that are fields connected, so no scene node hears of an
// arc that is about to go.
void bringToLife(LnkGraph& graph, kxNode* root, int revision) {
    forEachNode(graph, [&](LnkNode& node) {
        if (node.type == LnkBeadType) findSceneNode(node, root);
    });
    forEachNode(graph, [&](LnkNode& node) { LnkUpdate(node, revision); });
    LnkCleanup(graph);
    forEachArc(graph, LnkConnect);

    // Nothing would tell a bead when a scene node without a filter goes.
    forEachNode(graph, [](LnkNode& node) {
        if (!node.bead.list) detachBead(node);
    });
}

void removeEverything(LnkGraph& graph) {
    LnkMarkNodesDeleted(graph);
    LnkCleanup(graph);
}

/// The root may be half destroyed by now, or long gone if a clone carried the table on.
void closeWithTable(void* rootWord) {
    auto& graph = *static_cast<LnkGraph*>(rootWord);
    removeEverything(graph);
    LNK_freenode(&graph);
    // Gives up the table's own use. If a driver context still counts as a user, the memory stays
    // until that one is released.
    releaseGraph(graph);
}

void readGraph(const char* header, kxNode* root, int revision) {
    fltKeyTable* table = fltKeyTableRead(header);
    LnkGraph* graph = table ? decodeGraph(*table, revision >= firstFieldCodeRevision) : nullptr;
    if (!graph) return fltKeyTableClose(table);

    // From here on closing the table also takes the graph down, so the graph needs no separate
    // owner.
    fltKeyTableRoot(table, graph, closeWithTable);
    bringToLife(*graph, root, revision);
    fltRootNodeLinkGraph(root, table);
}

}  // namespace
}  // namespace lnk

const char* LNK_read(const char* first, kxNode* root, int opcode, int revision) {
    lnk::readGraph(first, root, revision);

    // This runs whether or not a graph was made, so the caller can go on after the palette in
    // either case. With three records of the opcode followed by another kind, the third is
    // returned.
    flt::Record last(first);
    while (!last.next().isEnd() && last.next().opcode() == opcode) last = last.next();
    return last.data();
}

void LNK_close(kxNode* root) {
    // The emptied graph object stays on the root, and closeWithTable can still run on it later.
    if (LnkGraph* graph = fltGetRootNodeLinkGraph(root)) lnk::removeEverything(*graph);
}
