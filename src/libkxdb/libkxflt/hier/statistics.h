// How many beads a load read and how many nodes it made, for the report at its end.
#pragma once

class kxNode;

namespace flt {

struct HierarchyCounts {
    int FDOFCount = 0;
    int FGroupCount = 0;
    int FLODCount = 0;
    int FObjectCount = 0;
    int FSwitchCount = 0;
    int FCATCount = 0;
    int FLSourceCount = 0;

    int DCSCount = 0;
    int GroupCount = 0;
    int LODCount = 0;
    int LayerCount = 0;
    int SCSCount = 0;
    int SeqCount = 0;
    int SwitchCount = 0;
    int ASDCount = 0;
    int BBoardCount = 0;
    int GeodeCount = 0;
    int LSourceCount = 0;
    int CleanCount = 0;
};

/// Of the load in progress, over all its files.
inline HierarchyCounts counts;

/// Counts the nodes and geosets of a finished tree, once for each path to them.
void countTree(const kxNode* node);

void reportHierarchyStatistics();

}  // namespace flt
