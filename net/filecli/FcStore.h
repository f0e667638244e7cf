// The archive side of storing: whether a file is stored and current, the
// older version kept as the base of a delta download, and writing a verified
// file under its file id with its base id linked to it.
//
// Ids: a stored file is reachable under its file id and, once current, under
// its base id. An older version kept for a delta download is reachable under
// its file id and its base id with bit 31 set (FILE_ID_RESERVED_BIT); it goes
// once the newer version is stored.
#pragma once
#include "base/rtl/File.h"

#include <cstdint>
#include <vector>

// 1 when the file id is stored and its linked ids are exactly the base id
// and the file id. Otherwise 0 with *held the file id of an older version
// kept for a delta download (0 = none), after turning a plain older version
// into a kept one and deleting ids that cannot serve.
uint32_t FcStoreQuery(HArchive archive, uint32_t fileId, uint32_t baseId, uint32_t* held);
// The content of the kept version of heldId; false when it cannot be read.
bool     FcStoreReadKept(HArchive archive, uint32_t heldId, std::vector<uint8_t>* content);
// Writes the verified content as stream 0 of fileId (dropping any saved
// download), deletes the kept older versions of the base id and links the
// base id to the file. packed (may be null) is a checked compressed form of
// the content made without an old source, stored as it is when it saves
// room. false (logged) when the archive refuses.
bool     FcStoreWrite(HArchive archive, uint32_t fileId, uint32_t baseId, const void* data, uint32_t bytes,
                      const std::vector<uint8_t>* packed = nullptr);

template <typename T> class TArray;

// The expansion of received content by kind, which the downloader owns.
struct FcStoreKindHook {
    uint32_t (*getFlags)(uint32_t bytes, const void* data);
    void     (*expand)(uint32_t fileId, uint32_t bytes, const void* data, bool* failed, TArray<uint8_t>* newData,
                       void** incremental);
};
// Null: every file is stored as received.
void FcStoreSetKindHook(const FcStoreKindHook* hook);
// Base ids 4096 and 4097 carry dependency tables.
bool FcStoreIsDepTable(uint32_t baseId);
// The hook in force (members null when none).
const FcStoreKindHook& FcStoreGetKindHook();

// A received file on its way into the archive.
struct FcReceivedFile {
    uint32_t             fileId = 0;
    uint32_t             baseId = 0;
    uint32_t             heldId = 0;  // the delta base, 0 = none
    uint32_t             crc = 0;
    uint32_t             outputBytes = 0;
    uint32_t             transferBytes = 0;  // 0: data is the expanded output
    std::vector<uint8_t> data;
};

enum : uint32_t {
    FC_STORE_DONE    = 0,
    FC_STORE_REFETCH = 1,  // failed a check; nothing in the archive changed; request it again
    FC_STORE_FAILED  = 2,  // the archive refused the write
};

// Rebuilds the expanded file from the transfer bytes against its held
// version and checks its CRC (data already expanded is checked as it is);
// for a dependency table the ids only the old table named are deleted.
// FC_STORE_DONE (transfer bytes now 0) or FC_STORE_REFETCH.
// With `packed`, transfer bytes made without a held version are kept there
// (a compressed form of the file the archive can store as it is).
uint32_t FcStoreExpandTransfer(HArchive archive, FcReceivedFile* file, std::vector<uint8_t>* packed = nullptr);
// Expands the file against its held version, checks its CRC, expands its
// content by kind and writes it. Every check comes before the archive
// changes, so a failure leaves every stored file and kept version as it was.
uint32_t FcStoreFinish(HArchive archive, FcReceivedFile* file);
// Parks a file that cannot be finished now in its stream 0xFF, building the
// stream in the file's own buffer (its data is as it was afterwards); false
// when there is nothing to save, no memory or the archive refuses.
bool     FcStoreSave(HArchive archive, FcReceivedFile* file);
// Reads a parked file back (base and held ids as given). false when there is
// none or its stream is damaged; a damaged stream is deleted.
bool     FcStoreLoadSaved(HArchive archive, uint32_t fileId, FcReceivedFile* file);

// Once the dependency table is loaded: every stored content whose lowest id
// is a base id of at least 8192 that the table now gives another file id
// becomes the kept older version of that base id.
void     FcStoreCleanUp(HArchive archive);
