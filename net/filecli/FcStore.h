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
// base id to the file. false (logged) when the archive refuses.
bool     FcStoreWrite(HArchive archive, uint32_t fileId, uint32_t baseId, const void* data, uint32_t bytes);
