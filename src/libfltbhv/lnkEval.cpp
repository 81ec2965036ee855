#include "libfltbhv/lnkEval.h"

#include <cstdio>
#include <cstring>

#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkExpr.h"
#include "libfltbhv/lnkQuery.h"
#include "libfltbhv/lnkScene.h"
#include "libfltbhv/lnkStorage.h"
#include "libfltbhv/lnkTrav.h"

namespace lnk {
namespace {

constexpr double defaultValue = 1.0;

/// Work is counted in units of some ten nanoseconds.
namespace cost {
constexpr std::int64_t arcOrNode = 1;
constexpr std::int64_t beadField = 40;
constexpr std::int64_t formulaCharacter = 1;
constexpr std::int64_t failedFormulaCharacter = 40;  // it is compiled again, or reported

/// For one push from every node. A full palette of ordinary links takes a hundredth of this.
constexpr std::int64_t roundLimit = 30'000'000;

std::int64_t ofArcEnd(const LnkNode& node) {
    return node.type == LnkBeadType ? beadField : arcOrNode;
}

std::int64_t ofEvaluation(const LnkFormulaNode& node) {
    const auto length = static_cast<std::int64_t>(node.name ? std::strlen(node.name) : 0);
    return length * (node.formula.failed ? failedFormulaCharacter : formulaCharacter);
}
}  // namespace cost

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
int fieldType(LnkNode& node, LinkFieldCode field) {
    if (!node.bead.list) return 0;
    if (sceneNodeExists(node)) return WVSRCHD_LinkType(node.bead.sceneNode, field);
    LNK_MarkDeleted(&node);  // as its filter would have done, had no clone kept that alive
    return 0;
}

/// Fetches the values at the sources of arcs, and evaluates no formula twice until it is restarted.
class Pull {
public:
    Pull(const LnkPropagation* propagation, LnkGraph& graph)
        : propagation_(propagation), graph_(graph) {
        restart();
    }

    void restart() {
        number_ = ++graph_.pulls;
        repeatable_ = true;
    }

    /// Whether evaluating again would do nothing but give the same results. A cycle moves on each
    /// time, and a failure is reported each time.
    bool isRepeatable() const { return repeatable_; }

    /// Of all that it has done, restarts notwithstanding.
    std::int64_t cost() const { return cost_; }

    /// False when the source is a formula that fails.
    bool evaluateSourceOf(const LnkArc& arc) {
        if (!isDue(arc.source)) return true;
        evaluateWithInputs(*arc.source);
        return !arc.source->formula.failed;
    }

    /// A formula there must have been reached already.
    LnkData valueAtSourceOf(const LnkArc& arc) {
        LnkData value = fromDouble(defaultValue);
        LnkNode* source = arc.source;
        cost_ += cost::ofArcEnd(*source);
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
                if (input->source->formula.underWay) repeatable_ = false;
                SetArgVal(*node, input->targetField, valueAtSourceOf(*input));
                input = input->nextIncoming;
            }
        }
    }

    /// Gives the first input to pull.
    LnkArc* begin(LnkFormulaNode& node, LnkArc* pulledBy) const {
        node.formula.pull = number_;
        node.formula.pulledBy = pulledBy;
        node.formula.underWay = true;
        if (!node.formula.compiled) LNK_CompileFormula(&node, 1);
        return node.formula.compiled ? node.incoming.first : nullptr;
    }

    void finish(LnkFormulaNode& node) {
        auto& formula = node.formula;
        int status = ExprOk;
        formula.result = formula.compiled
                             ? EXPR_EvaluateExpression(formula.compiled, LnkFormulaInputs,
                                                       formula.inputs, EvalErrorFunc, &status)
                             : defaultValue;
        formula.failed = !formula.compiled || status != ExprOk;
        formula.underWay = false;
        if (formula.failed) repeatable_ = false;
        cost_ += cost::ofEvaluation(node);
    }

    const LnkPropagation* propagation_;
    LnkGraph& graph_;
    std::uint64_t number_ = 0;
    bool repeatable_ = true;
    std::int64_t cost_ = 0;
};

/// One push of a node's new value. Its arcs share a pull for as long as nothing changes that a
/// formula can read, so a chain is evaluated once and not once for each of its links.
class Push {
public:
    Push(LnkNode& origin, float value)
        : propagation_{&origin, value, 0}, graph_(*origin.graph), pull_(&propagation_, graph_) {}

    void run() {
        LnkNode& origin = *propagation_.node;
        graph_.roundCost -= origin.pushCost;
        LNK_traverse(&origin, UpdateArcs, this);
        origin.pushCost = cost();
        graph_.roundCost += origin.pushCost;
    }

private:
    static void UpdateArcs(LnkHeader* object, void* data) {
        auto& push = *static_cast<Push*>(data);
        push.cost_ += cost::arcOrNode;
        if (isArc(object)) push.update(*static_cast<LnkArc*>(object));
    }

    void update(LnkArc& arc) {
        if (propagation_.error || (arc.flags & LnkVisited) || !isLive(arc.target)) return;
        if (graph_.roundCost + cost() > cost::roundLimit) return stopGraph();

        propagation_.error = !pull_.evaluateSourceOf(arc);
        if (propagation_.error) return;
        const LnkData value = pull_.valueAtSourceOf(arc);
        LNK_setvalue(&arc, &value);
        cost_ += cost::ofArcEnd(*arc.target);
        if (arc.target->type != LnkFormulaType || !pull_.isRepeatable()) pull_.restart();
    }

    std::int64_t cost() const { return cost_ + pull_.cost(); }

    void stopGraph() {
        std::fputs("Warning link graph needs too much work for a frame; Link Nodes deleted.\n",
                   stderr);
        LnkMarkNodesDeleted(graph_);
    }

    LnkPropagation propagation_;
    LnkGraph& graph_;
    Pull pull_;
    std::int64_t cost_ = 0;
};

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
    if (!isArc(arc) || isDeleted(*arc)) return;

    Pull pull(propagation, *arc->source->graph);
    if (!pull.evaluateSourceOf(*arc) && error) *error = 1;
    *result = pull.valueAtSourceOf(*arc);
}

void LNK_setvalue(LnkArc* arc, const LnkData* value) {
    if (!isArc(arc) || isDeleted(*arc) || !isLive(arc->target) || !value) return;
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
    if (leadsAnywhere(*node)) return Push(*node, value).run();

    const LnkData data = fromDouble(value);
    for (LnkArc* arc = node->incoming.first; arc; arc = arc->nextIncoming) LNK_setvalue(arc, &data);
}

void LNK_CompileFormula(LnkFormulaNode* node, int /*flag*/) {
    if (!isValid(node)) return;
    EXPR_FreeExpression(node->formula.compiled);
    node->formula.compiled = EXPR_CompileExpression(node->name, 1, nullptr);
}
