// Finds the nodes of a link graph. A `root` is the scene node that carries the graph, and whatever
// is not there gives null.
#pragma once

#include "base/export.h"
#include "libfltbhv/lnkModel.h"

KX_API int LNK_IsDriver(const LnkNode* node);

/// 0 for anything but a driver.
KX_API float LNK_GetDriverMaxAmp(const LnkNode* node);
KX_API float LNK_GetDriverMinAmp(const LnkNode* node);
KX_API float LNK_GetDriverTimeStep(const LnkNode* node);

/// The first node of that name, deleted or not.
KX_API LnkNode* LNK_findnode(kxNode* root, const char* name);
/// The first bead of that scene node that is not deleted.
KX_API LnkBeadNode* LNK_findibead(kxNode* root, const kxNode* sceneNode);

/// `LNK_joinnode` of the nodes that `LNK_findnode` gives.
KX_API LnkArc* LNK_joinname(kxNode* root, const char* sourceName, const char* targetName);

/// These see only drivers that have an outgoing arc and are not deleted. In place of a node, an arc
/// stands for the head of its graph's chain when going forward, and for the last node when going
/// back.
KX_API LnkDriverNode* LNK_firstdriver(kxNode* root);
KX_API LnkDriverNode* LNK_lastdriver(kxNode* root);
KX_API LnkDriverNode* LNK_nextdriver(LnkHeader* from);
KX_API LnkDriverNode* LNK_prevdriver(LnkHeader* from);
