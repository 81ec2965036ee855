// Stands in for the scene graph and the memory that the link engine asks for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "libfltbhv/lnkDriver.h"
#include "libfltbhv/lnkScene.h"
#include "support/behaviorPalette.h"

/// A node that remembers all that is done to it.
class kxNode {
public:
    std::string name;
    LnkBeadList beads{};
    std::vector<LinkFieldCode> linkedFields;
    std::map<LinkFieldCode, std::vector<float>> received;
    fltKeyTable* table = nullptr;
};

/// Checks that the engine gives back every block that it takes.
class EngineTest : public testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    /// The request for a block after the next `count` fails. False when none has failed since the
    /// call before.
    static bool failAllocationAfter(int count);

    /// Beads can name "a", "b" and "c".
    static kxNode& sceneNode(const std::string& name);

    /// Closes the graph before, and gives the new one or null.
    LnkGraph* read(const std::string& records, int revision = 1540);
    LnkGraph* read(const support::BehaviorPalette& palette, int revision = 1540) {
        return read(palette.records(), revision);
    }
    void closeTable();

    /// The nodes in chain order, each with the targets and fields of its arcs: "f>a:2>b:0 a b".
    std::string outline();

    /// A context for the driver, or for the first, that lasts as long as the test.
    LnkDriverContext* contextFor(LnkNode* driver = nullptr);
    static void step(LnkDriverContext* context, int steps = 1);

    kxNode root;

private:
    std::vector<LnkDriverContext*> contexts_;
};
