// Joins the pieces of a terrain that is spread over several files.
#pragma once

#include "wvtin/tin.h"

/// Copies each level of `source` into the same level of `destination`, which gains levels as
/// needed, and keeps the links between them. Strip numbers and `attrindex` are not copied. An edge
/// or a triangle whose vertices merge in the destination is left out, and its children lose their
/// parent. Raises TIN_ERR_TOPOLOGY where the two overlap along an edge.
KX_API void CATMERGE_MergeContents(TIN_TinArray* destination, const TIN_TinArray* source);
