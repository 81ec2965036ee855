// Changes to a link graph. Given null, each `LNK_` call does nothing and gives null or 0.
//
// A node or arc of the file stays in the graph's arrays once it is removed, and each `LNK_` call
// but `LNK_markdelete` and `LNK_unmarkdelete` knows it as removed and does nothing with it. An arc
// made after the graph was read, as by `LNK_joinnode`, has a block of its own, which its removal
// frees: it must not be passed again.
#pragma once

#include <string_view>

#include "base/export.h"
#include "libfltbhv/lnkModel.h"

/// A new arc with zero field codes, last in both of its lists. Null unless the nodes are two
/// different nodes of the graph, neither is deleted, and the target is no driver.
KX_API LnkArc* LNK_joinnode(LnkGraph* graph, LnkNode* source, LnkNode* target);
KX_API LnkArc* LNK_attachdriver(LnkGraph* graph, LnkNode* source, LnkNode* target);

/// Replaces the arc by two that pass through the node, and gives the second.
KX_API LnkArc* LNK_insertnode(LnkGraph* graph, LnkNode* node, LnkArc* arc);

/// Take the object out of its graph and free it; a node's arcs go with it. The graph object stays.
KX_API void LNK_removearc(LnkArc* arc);
KX_API void LNK_removenode(LnkNode* node);

/// Free an object that is out of its graph already.
KX_API void LNK_freearc(LnkArc* arc);
KX_API void LNK_freenode(LnkNode* node);

/// Set and clear the deleted flag. Non-zero unless the object is null.
KX_API int LNK_markdelete(LnkHeader* object);
KX_API int LNK_unmarkdelete(LnkHeader* object);

/// Marks the object deleted, and parts a bead from its scene node.
KX_API void LNK_MarkDeleted(LnkHeader* object);

/// Copies the text; it takes effect when the formula is next compiled.
KX_API void LNK_SetFormula(LnkFormulaNode* formula, const char* text);

/// The name of an internal driver sets its "minimum,maximum,step", and is refused unless they make
/// a range with room for a step. That of a formula is brought up to date and compiled. 1 when done.
KX_API int LNK_rename(LnkNode* node, const char* text);

namespace lnk {

void addBead(LnkBeadList& list, LnkBeadNode& bead);
/// Takes the bead off its filter's list and makes it forget its scene node.
void detachBead(LnkBeadNode& bead);

/// The graph object included.
void LnkMarkNodesDeleted(LnkGraph& graph);

/// Gives the node a copy of its own; without memory for one it keeps its name.
void setName(LnkNode& node, std::string_view name);

/// For the types of internal driver that files have used.
bool isInternalDriverType(LnkType type);
void nameAfterRange(LnkDriverNode& node);

void appendOutgoing(LnkNode& source, LnkArc& arc);
void appendIncoming(LnkNode& target, LnkArc& arc);

}  // namespace lnk
