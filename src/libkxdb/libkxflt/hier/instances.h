// Subtrees that stand in several places: instances, replications and repeated references. The walk
// only notes them, because a clone must copy a finished subtree; they are resolved after it.
#pragma once

#include "kx/matrix.h"
#include "libkxflt/common/record.h"

class kxGroup;
class kxList;
class kxNode;
struct WvFile;

namespace flt {

/// `parent` is to get a clone of `source`.
struct InstRefPair {
    kxNode* source;
    kxGroup* parent;
};

/// `holder` has `node`, and is to get it `count` more times: moved by `matrix` once, twice, ...
struct ReplicationRec {
    kxNode* node;
    kxGroup* holder;
    int count;
    kxMatrix matrix;
};

/// Opens a slot whose root will be the first bead one level down. Returns the record at which the
/// walk goes on.
char* ConvertInstDef(WvFile* file, char* record, int depth);

/// Makes the node of a bead at `depth` the root of the definition that waits for one, if any does.
bool takeAsDefinitionRoot(WvFile* file, kxNode* node, int depth);

/// A definition at `depth` or deeper no longer waits for a root.
void endDefinition(WvFile* file, int depth);

void ConvertInstRef(WvFile* file, Record record, kxGroup* parent);

/// Both append a block of toolkit memory to the list.
void AddInstRef(kxList* pairs, kxGroup* parent, kxNode* source);
void AddReplication(kxList* replications, kxGroup* holder, kxNode* node, int count,
                    const kxMatrix& matrix);

}  // namespace flt
