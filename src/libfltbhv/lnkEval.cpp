#include "libfltbhv/lnkEval.h"

#include <cstdio>

#include "libfltbhv/lnkExpr.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkScene.h"
#include "libfltbhv/lnkStorage.h"
#include "libfltbhv/lnkTrav.h"

namespace lnk {
namespace {

constexpr double defaultValue = 1.0;

void EvalErrorFunc(const char* message) {
    std::fprintf(stderr, "Evaluation Error: %s\n", message);
}

void SetArgVal(LnkFormulaNode& node, LinkFieldCode index, const LnkData& value) {
    if (index < 0 || index >= LnkFormulaInputs) return;
    double*& inputs = node.formula.inputs;
    if (!inputs) inputs = allocate<double>(LnkFormulaInputs);
    if (inputs) inputs[index] = toDouble(value);
}

/// 0 unless the node is a bead through which that field can be reached.
int fieldType(const LnkNode& node, LinkFieldCode field) {
    return node.bead.list && sceneNodeExists(node) ? WVSRCHD_LinkType(node.bead.sceneNode, field)
                                                   : 0;
}

/// One pull of the value at an arc's source.
class Pull {
public:
    Pull(const LnkPropagation* propagation, LnkGraph& graph)
        : propagation_(propagation), number_(++graph.pulls) {}

    /// False when the source is a formula that fails.
    bool evaluateSourceOf(const LnkArc& arc) {
        if (!isDue(arc.source)) return true;
        evaluateWithInputs(*arc.source);
        return !arc.source->formula.failed;
    }

    /// A formula there must have been reached already.
    LnkData valueAtSourceOf(const LnkArc& arc) const {
        LnkData value = fromDouble(defaultValue);
        const LnkNode* source = arc.source;
        if (!isLive(source)) return value;
        if (isOrigin(source)) return fromDouble(propagation_->value);
        if (LNK_IsDriver(source)) return fromDouble(source->driver.value);
        if (source->type == LnkFormulaType) return fromDouble(source->formula.result);
        if (fieldType(*source, arc.sourceField)) {
            WVSRCHD_GetLinkValue(source->bead.sceneNode, arc.sourceField, &value);
        }
        return value;
    }

private:
    bool isOrigin(const LnkNode* node) const { return propagation_ && propagation_->node == node; }

    bool isDue(const LnkNode* node) const {
        return isLive(node) && node->type == LnkFormulaType && !isOrigin(node) &&
               node->formula.pull != number_;
    }

    /// Goes upstream and back without recursion: each formula remembers the arc that waits for it.
    void evaluateWithInputs(LnkFormulaNode& wanted) {
        LnkNode* node = &wanted;
        LnkArc* input = begin(wanted, nullptr);
        for (;;) {
            if (!input) {
                finish(*node);
                if (node == &wanted) return;
                input = node->formula.pulledBy;
                node = input->target;
            } else if (isDeleted(*input)) {
                input = input->nextIncoming;
            } else if (isDue(input->source)) {
                node = input->source;
                input = begin(*node, input);
            } else {
                SetArgVal(*node, input->targetField, valueAtSourceOf(*input));
                input = input->nextIncoming;
            }
        }
    }

    /// Gives the first input to pull.
    LnkArc* begin(LnkFormulaNode& node, LnkArc* pulledBy) const {
        node.formula.pull = number_;
        node.formula.pulledBy = pulledBy;
        if (!node.formula.compiled) LNK_CompileFormula(&node, 1);
        return node.formula.compiled ? node.incoming.first : nullptr;
    }

    static void finish(LnkFormulaNode& node) {
        auto& formula = node.formula;
        int status = ExprOk;
        formula.result = formula.compiled
                             ? EXPR_EvaluateExpression(formula.compiled, LnkFormulaInputs,
                                                       formula.inputs, EvalErrorFunc, &status)
                             : defaultValue;
        formula.failed = !formula.compiled || status != ExprOk;
    }

    const LnkPropagation* propagation_;
    std::uint64_t number_;
};

void UpdateArcs(LnkHeader* object, void* data) {
    auto& propagation = *static_cast<LnkPropagation*>(data);
    if (propagation.error || object->type != LnkArcType || (object->flags & LnkVisited)) return;
    auto* arc = static_cast<LnkArc*>(object);
    if (!isLive(arc->target)) return;

    LnkData value;
    LNK_getvalue(&propagation, arc, &value, &propagation.error);
    if (!propagation.error) LNK_setvalue(arc, &value);
}

bool leadsAnywhere(const LnkNode& node) {
    const LnkArc* arc = node.outgoing.first;
    while (arc && isDeleted(*arc)) arc = arc->nextOutgoing;
    return arc != nullptr;
}

}  // namespace
}  // namespace lnk

using namespace lnk;

void LNK_getvalue(const LnkPropagation* propagation, LnkArc* arc, LnkData* result, int* error) {
    if (error) *error = 0;
    if (!result) return;
    *result = fromDouble(defaultValue);
    if (!isLive(arc)) return;

    Pull pull(propagation, *arc->source->graph);
    if (!pull.evaluateSourceOf(*arc) && error) *error = 1;
    *result = pull.valueAtSourceOf(*arc);
}

void LNK_setvalue(LnkArc* arc, const LnkData* value) {
    if (!isLive(arc) || !isLive(arc->target) || !value) return;
    LnkNode& target = *arc->target;
    if (LNK_IsDriver(&target)) {
        target.driver.value = static_cast<float>(toDouble(*value));
    } else if (target.type == LnkFormulaType) {
        SetArgVal(target, arc->targetField, *value);
    } else if (const int type = fieldType(target, arc->targetField)) {
        LnkData converted = *value;
        CastDataValue(static_cast<LnkDataType>(type), &converted);
        WVSRCHD_PutLinkValue(target.bead.sceneNode, arc->targetField, &converted);
    }
}

void LNK_UpdateLinks(LnkNode* node, float value) {
    if (!isLive(node)) return;
    if (LNK_IsDriver(node)) node->driver.value = value;
    if (leadsAnywhere(*node)) {
        LnkPropagation propagation{node, value, 0};
        LNK_traverse(node, UpdateArcs, &propagation);
        return;
    }
    const LnkData data = fromDouble(value);
    for (LnkArc* arc = node->incoming.first; arc; arc = arc->nextIncoming) LNK_setvalue(arc, &data);
}

void LNK_CompileFormula(LnkFormulaNode* node, int /*flag*/) {
    if (!isValid(node)) return;
    EXPR_FreeExpression(node->formula.compiled);
    node->formula.compiled = EXPR_CompileExpression(node->name, 1, nullptr);
}
