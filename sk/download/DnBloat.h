// Received files by kind: which kind a file is, whether its expansion must run
// on the client context, and the expansion itself through the subsystem that
// owns the kind.
//
// Kinds: 0 stored as received; 1 "ATEX" texture (expanded, in steps);
// 2 server map (container type 1: must never reach the client); 3 map data
// (container type 3: processed on the client context, may be deferred,
// stored as received); 4 and 5 models (container types 2 and 5: the model
// subsystem stores the expanded form itself, in steps); 6 "ATTX" terrain
// texture (converted); 7 container type 8 (stored as received); 8 a
// container type that downloads never carry (4, 6, 7).
//
// Kinds 2 and 8 come from the server, so they fail the expansion with a log
// line rather than stop the program.
#pragma once
#include <cstdint>

template <typename T> class TArray;

enum : uint32_t {
    DN_BLOAT_PLAIN       = 0,
    DN_BLOAT_ATEX        = 1,
    DN_BLOAT_SERVER_MAP  = 2,
    DN_BLOAT_MAP_DATA    = 3,
    DN_BLOAT_MODEL       = 4,
    DN_BLOAT_MODEL5      = 5,
    DN_BLOAT_ATTX        = 6,
    DN_BLOAT_CONTAINER8  = 7,
    DN_BLOAT_INVALID     = 8,
};

enum : uint32_t {
    DN_BLOAT_FLAG_CLIENT_CONTEXT = 0x1,
    DN_BLOAT_FLAG_DEFERRABLE     = 0x2,
};

uint32_t DnBloatGetKind(uint32_t bytes, const void* data);
uint32_t DnBloatGetFlags(uint32_t bytes, const void* data);
// Runs the expansion of the file's kind. newData gets the expanded content
// (left empty when the file is stored as received); *failed is set when the
// expansion fails. incremental (may be null) is the state of a stepwise
// expansion, non-null while unfinished.
void     DnBloatExpand(uint32_t fileId, uint32_t bytes, const void* data, bool* failed, TArray<uint8_t>* newData,
                       void** incremental);
// Makes these the expansions storing runs for received files.
void     DnBloatRegister();
