/*
 * Gives the link engine a scene of three named nodes and a heap that is counted and can be made to
 * fail. The engine's callbacks and the fixture's methods work on the one global `world`, so a test
 * can put values into a node, step a driver and read back what arrived. The fixture's constructor
 * replaces that state, and its destructor checks that the blocks and bead lists are gone.
 */
#include "fakeScene.h"

#include <cstdlib>
#include <utility>

#include "libfltbhv/lnkEdit.h"
#include "libfltbhv/lnkGraph.h"
#include "libfltbhv/lnkQuery.h"
#include "libkxflt/common/linkMemory.h"

namespace {

struct World {
    std::map<std::string, kxNode> nodes;
    int liveBlocks = 0;
    // Goes down by one with each request; at 0 that request fails, and a negative value means that
    // none will.
    int blocksUntilFailure = -1;
    bool hasFailed = false;
} world;

kxNode* findNode(kxNode*, const char* name) {
    const auto found = world.nodes.find(name);
    return found == world.nodes.end() ? nullptr : &found->second;
}

const char* nameOf(kxNode* node) {
    return node->name.c_str();
}

// snprintf returns the length that the whole name needs, so a name that was cut short counts as
// not found.
int findAsNamed(const char* name, const char*, char* path, int) {
    return std::snprintf(path, LnkPathSize, "%s", name) < static_cast<int>(LnkPathSize);
}

std::string shownName(const LnkNode* node) {
    return node && node->name ? node->name : "?";
}

}  // namespace

// The failing request also takes the counter from 0 to -1, so a single request fails and later
// ones go through again.
void* IMM_getmemoryz(std::size_t size) {
    if (world.blocksUntilFailure >= 0 && world.blocksUntilFailure-- == 0) {
        world.hasFailed = true;
        return nullptr;
    }
    ++world.liveBlocks;
    return std::calloc(1, size);
}

void* IMM_getmemory(std::size_t size) {
    return IMM_getmemoryz(size);
}

void IMM_freememory(void* block) {
    if (block) --world.liveBlocks;
    std::free(block);
}

kxNode* (*DBL_id2i)(kxNode*, const char*) = findNode;
const char* (*DBL_get_id)(kxNode*) = nameOf;

void fltRootNodeLinkGraph(kxNode* root, fltKeyTable* table) {
    root->table = table;
}

LnkGraph* fltGetRootNodeLinkGraph(kxNode* root) {
    return root->table ? static_cast<LnkGraph*>(fltGetKeyTableRoot(root->table)) : nullptr;
}

void fltNodeLink(kxNode* node, LnkBeadNode* bead) {
    lnk::addBead(node->beads, *bead);
}

void fltNodeLinkField(kxNode* node, LinkFieldCode field) {
    node->linkedFields.push_back(field);
}

int WVSRCHD_LinkType(kxNode*, LinkFieldCode) {
    return LnkFloat;
}

// A field that has received nothing leaves `result` as the caller filled it.
void WVSRCHD_GetLinkValue(kxNode* node, LinkFieldCode field, LnkData* result) {
    const std::vector<float>& values = node->received[field];
    if (!values.empty()) LNK_SetDataFloat(result, values.back());
}

void WVSRCHD_PutLinkValue(kxNode* node, LinkFieldCode field, const LnkData* value) {
    EXPECT_EQ(value->type, LnkFloat);
    node->received[field].push_back(LNK_GetDataFloat(value));
}

bool lnk::sceneNodeExists(const LnkBeadNode&) {
    return true;
}

EngineTest::EngineTest() {
    world = {};
    for (const char* name : {"a", "b", "c"}) world.nodes[name].name = name;
}

// Both the graph and the contexts hold counted blocks, so both have to be released before the
// count is compared with 0.
EngineTest::~EngineTest() {
    closeTable();
    for (LnkDriverContext* context : contexts_) LNK_FreeDriver(context);
    EXPECT_EQ(world.liveBlocks, 0);
    for (const auto& [name, node] : world.nodes) EXPECT_EQ(node.beads.first, nullptr) << name;
}

bool EngineTest::failAllocationAfter(int count) {
    world.blocksUntilFailure = count;
    return std::exchange(world.hasFailed, false);
}

kxNode& EngineTest::sceneNode(const std::string& name) {
    return world.nodes.at(name);
}

LnkGraph* EngineTest::read(const std::string& records, int revision) {
    closeTable();
    const std::string image = records + std::string(4, '\0');
    LNK_read(image.data(), &root, 90, revision);
    return fltGetRootNodeLinkGraph(&root);
}

void EngineTest::closeTable() {
    // The table is detached before it is closed, so a second call passes null instead of the same
    // table.
    fltKeyTableClose(std::exchange(root.table, nullptr));
}

std::string EngineTest::outline() {
    std::string text;
    // Needs an open graph. The walk starts behind the head node, which is therefore not shown.
    for (const LnkNode* node = fltGetRootNodeLinkGraph(&root)->next; node; node = node->next) {
        text += (text.empty() ? "" : " ") + shownName(node);
        for (const LnkArc* arc = node->outgoing.first; arc; arc = arc->nextOutgoing) {
            text += ">" + shownName(arc->target) + ":" + std::to_string(arc->targetField);
        }
    }
    return text;
}

LnkDriverContext* EngineTest::contextFor(LnkNode* driver) {
    auto* context = static_cast<LnkDriverContext*>(IMM_getmemoryz(sizeof(LnkDriverContext)));
    LNK_SetDriver(context, &root, driver ? driver : LNK_firstdriver(&root), findAsNamed);
    return contexts_.emplace_back(context);
}

void EngineTest::step(LnkDriverContext* context, int steps) {
    for (int i = 0; i < steps; ++i) LNK_IntegrateDriver(context);
}
