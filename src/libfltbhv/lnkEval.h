// How values flow: each arc pulls the value at its source and delivers it at its target.
#pragma once

#include "base/export.h"
#include "libfltbhv/lnkData.h"
#include "libfltbhv/lnkModel.h"

/// One push of a new value through the graph.
struct LnkPropagation {
    LnkNode* node;
    double value;
    int error;  ///< once set, the arcs that are left are skipped
};

/// The value at the arc's source, or 1 where there is none. A formula pulls its own inputs first.
/// Within one call each formula is evaluated once, and where a cycle leads back to one that is
/// under way, it gives its previous result (0 at first). `error` becomes 1 when the source is a
/// formula that does not compile or evaluate. `propagation` and `error` may be null.
KX_API void LNK_getvalue(const LnkPropagation* propagation, LnkArc* arc, LnkData* result,
                         int* error);

/// Delivers to a field of a scene node, an input of a formula, or the value of a driver.
KX_API void LNK_setvalue(LnkArc* arc, const LnkData* value);

/// Pushes a node's new value along every arc that can be reached from it, and leaves those marked
/// visited. A node without outgoing arcs takes the value itself, through its incoming arcs.
///
/// A small graph can be made to need billions of evaluations. One whose nodes would together take
/// some tenths of a second to push once each is stopped for good, with a warning on standard error.
KX_API void LNK_UpdateLinks(LnkNode* node, float value);

/// Compiles the formula's text anew, and silently. The second argument has no meaning.
KX_API void LNK_CompileFormula(LnkFormulaNode* formula, int flag);
