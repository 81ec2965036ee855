#include "libkxflt/hier/resolveOrder.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "kx/list.h"
#include "kx/node.h"
#include "libkxflt/common/wvFile.h"

namespace flt {
namespace {

kxNode* targetOf(const Addition& addition) {
    return addition.clone ? addition.clone->parent : addition.replication->holder;
}

std::vector<Addition> inListOrder(const std::vector<WvFile*>& files) {
    std::vector<Addition> additions;
    for (const WvFile* file : files) {
        for (int i = kxGetNum(file->replications) - 1; i >= 0; --i) {
            additions.push_back(
                {.replication = static_cast<const ReplicationRec*>(kxGet(file->replications, i))});
        }
        for (const kxList* pairs : {file->externalRefs, file->instanceRefs}) {
            for (const void* pair : *pairs) {
                additions.push_back({.clone = static_cast<const InstRefPair*>(pair)});
            }
        }
    }
    return additions;
}

/// The additions and the nodes that they reach, as a graph: a clone leads to its source, a node to
/// its children and to the additions that will add to it, and a replication nowhere, since it
/// shares what it places. A clone comes after all that it leads to, unless that leads back to it:
/// then the strongly connected component that holds them has no right order, and keeps that of the
/// lists.
class Components {
public:
    explicit Components(std::vector<Addition> additions) : additions_(std::move(additions)) {
        for (int i = 0; i < std::ssize(additions_); ++i) {
            waiting_[targetOf(additions_[i])].push_back(i);
        }
        vertices_.resize(additions_.size());
    }

    std::vector<Addition> order() && {
        for (int i = 0; i < std::ssize(additions_); ++i) {
            if (!vertices_[i].isVisited()) search(i);
        }
        return std::move(order_);
    }

private:
    struct Vertex {
        const kxNode* node = nullptr;  ///< for a node; an addition's vertex has its position
        int index = -1;                ///< in the order of the search
        int lowest = -1;               ///< the least index that it reaches on the stack
        bool isOnStack = false;

        bool isVisited() const { return index >= 0; }
    };

    struct Frame {
        int vertex;
        std::size_t next = 0;  ///< of its successors
    };

    int vertexOf(const kxNode* node) {
        const auto [found, isNew] = nodeVertices_.try_emplace(node, std::ssize(vertices_));
        if (isNew) vertices_.push_back({.node = node});
        return found->second;
    }

    std::optional<int> successor(int vertex, std::size_t n) {
        const kxNode* node = vertices_[vertex].node;
        if (!node) {
            const InstRefPair* clone = additions_[vertex].clone;
            if (n > 0 || !clone || !clone->source) return std::nullopt;
            return vertexOf(clone->source);
        }
        const auto children = node->children();
        if (n < children.size()) return vertexOf(children[n]);
        const auto found = waiting_.find(node);
        n -= children.size();
        if (found == waiting_.end() || n >= found->second.size()) return std::nullopt;
        return found->second[n];
    }

    void open(int vertex) {
        Vertex& opened = vertices_[vertex];
        opened.index = opened.lowest = nextIndex_++;
        opened.isOnStack = true;
        stack_.push_back(vertex);
        frames_.push_back({vertex});
    }

    /// Tarjan's search, with a stack of its own, since the chains of sources have no bound.
    void search(int start) {
        open(start);
        while (!frames_.empty()) {
            const int vertex = frames_.back().vertex;
            if (const auto next = successor(vertex, frames_.back().next++)) {
                if (!vertices_[*next].isVisited()) {
                    open(*next);
                } else if (vertices_[*next].isOnStack) {
                    lower(vertex, vertices_[*next].index);
                }
                continue;
            }
            frames_.pop_back();
            if (!frames_.empty()) lower(frames_.back().vertex, vertices_[vertex].lowest);
            if (vertices_[vertex].lowest == vertices_[vertex].index) finish(vertex);
        }
    }

    void lower(int vertex, int index) {
        vertices_[vertex].lowest = std::min(vertices_[vertex].lowest, index);
    }

    void finish(int root) {
        std::vector<int> component;
        int vertex = -1;
        do {
            vertex = stack_.back();
            stack_.pop_back();
            vertices_[vertex].isOnStack = false;
            if (!vertices_[vertex].node) component.push_back(vertex);
        } while (vertex != root);
        std::ranges::sort(component);
        for (const int addition : component) order_.push_back(additions_[addition]);
    }

    std::vector<Addition> additions_;
    std::unordered_map<const kxNode*, std::vector<int>> waiting_;
    std::vector<Vertex> vertices_;  ///< the additions', then the nodes' as they are reached
    std::unordered_map<const kxNode*, int> nodeVertices_;
    std::vector<int> stack_;
    std::vector<Frame> frames_;
    int nextIndex_ = 0;
    std::vector<Addition> order_;
};

}  // namespace

std::vector<Addition> resolveOrder(const std::vector<WvFile*>& files) {
    return Components(inListOrder(files)).order();
}

}  // namespace flt
