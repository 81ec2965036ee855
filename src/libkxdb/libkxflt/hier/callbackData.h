// Makes the records that the node callback and the behaviours get, from records of `CurWvFile`.
// Each result is a new block of the shared arena, or null if there is no room.
#pragma once

#include "libkxflt/common/callbackRecords.h"
#include "libkxflt/common/record.h"

class kxNode;
struct WvFile;

namespace flt {

/// Null for a null record.
COMMENTcb* NewCOMMENTcb(const char* record);

HEADERcb* NewHEADERcb(Record record);
GROUPcb* NewGROUPcb(Record record, kxSCS* transform);
OBJcb* NewOBJcb(Record record);
LODcb* NewLODcb(Record record, kxSCS* transform);
LODcb* NewLODFLOATcb(Record record, kxSCS* transform);
DOFcb* NewDOFcb(Record record);
DOFFLOATcb* NewDOFFLOATcb(Record record);
SWITCHcb* NewSWITCHcb(Record record, kxNode* holder);
TEXTcb* NewTEXTcb(Record record);
SOUNDcb* NewSOUNDcb(Record record);
EYEcb* NewEYEcb(Record record);
EYEcb* NewEYEFLOATcb(Record record);

/// From the record at the file's cursor.
CLIPPLANEcb* NewCLIPPLANEcb(const WvFile* file);

}  // namespace flt
