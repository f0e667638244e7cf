// The file dependency table: for every base id, the file id of its current
// version and the base ids that must be present with it. The table is itself
// an archive file (base id 4097).
//
// Table file: u32 0, then records until the end of the file, each u32 file
// id (nonzero), u32 base id (nonzero), the base ids it depends on (nonzero)
// and u32 0.
//
// The table comes from a server: a record naming an id with bit 31 set (the
// archive's temporary and kept-version ids) or one of the client's own files
// 1..3 is dropped with a log line; a base id named twice keeps its first
// record. Expansion never trusts the table's shape either: a dependency
// missing from the table fails it, and a dependency cycle is broken with a
// log line.
#pragma once
#include <cstdint>
#include <vector>

constexpr uint32_t FC_DEP_TABLE_BASE_ID = 4097;

enum : uint32_t {
    FC_DEP_LOADED          = 0,
    FC_DEP_SHORT           = 1,  // fewer than 4 bytes, or fewer than 8 where a record starts
    FC_DEP_BAD_HEADER      = 2,  // the first word is not 0
    FC_DEP_NO_FILE_ID      = 3,
    FC_DEP_NO_BASE_ID      = 4,
    FC_DEP_UNTERMINATED    = 5,  // the file ends inside a dependency list
};

struct FcDepPair {
    uint32_t fileId;
    uint32_t baseId;
};
static_assert(sizeof(FcDepPair) == 8, "pair is 8 bytes");

struct FcDepScratch;

// Parses a table and makes it the loaded one (any table loaded before is
// dropped). On an error the records before the bad one stay loaded.
uint32_t FcDepLoad(uint32_t size, const void* data);
// Replaces the base ids of `list` with the files to fetch: each requested
// base id with everything it depends on, every file after the files it
// depends on, each base id once. Base ids not in the table are dropped.
// With noDeps only the requested base ids, in request order. false (the list
// is then emptied and the reason logged) when a dependency is not in the table.
// *scratch is created on first use and may be reused.
bool     FcDepExpand(std::vector<FcDepPair>* list, FcDepScratch** scratch, bool noDeps);
void     FcDepFreeScratch(FcDepScratch* scratch);
// Appends every base id of the loaded table, in table order.
void     FcDepListAll(std::vector<FcDepPair>* list);
// Reads a table without loading it and appends each accepted record's pair;
// false (logged) for a malformed file, whose pairs read so far stay appended.
bool     FcDepParsePairs(uint32_t size, const void* data, std::vector<FcDepPair>* list);
// The file id of a base id in the loaded table, 0 when it is not there.
uint32_t FcDepGetFileId(uint32_t baseId);
void     FcDepFree();
