// Stored files, kept versions and writing into the archive.
#include "net/filecli/FcStore.h"
#include "net/filecli/FcStoreData.h"
#include "net/filecli/FcDep.h"
#include "net/filecli/FcSrv.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/exe/ArcFile.h"
#include "base/rtl/exe/ArcFormat.h"

#include <algorithm>
#include <cstring>

// Each pass changes one id; a table of links cannot need more than a few.
static constexpr uint32_t MAX_ID_CHANGES = 32;

static FcStoreKindHook s_kindHook;

static ExeArchive* Arc(HArchive archive) { return (ExeArchive*)FileGetArchive(archive); }

static bool IdRange(ExeArchive* arc, uint32_t id, uint32_t* lo, uint32_t* hi) {
    return ArcFileGetIdRange(arc, id, lo, hi) != 0;
}

// Makes a plain older version a kept one: its base id and its file id with
// bit 31 refer to the content, the plain id goes.
static void Demote(ExeArchive* arc, uint32_t baseId, uint32_t id) {
    uint32_t keptBase = baseId | FILE_ID_RESERVED_BIT, kept = id | FILE_ID_RESERVED_BIT;
    if (!ArcFileExists(arc, keptBase, 0))
        ArcFileLink(arc, keptBase, id);
    if (!ArcFileExists(arc, kept, 0))
        ArcFileLink(arc, kept, id);
    ArcFileDelete(arc, id);
}

uint32_t FcStoreQuery(HArchive archive, uint32_t fileId, uint32_t baseId, uint32_t* held) {
    *held = 0;
    ExeArchive* arc = Arc(archive);
    uint32_t    lo = 0, hi = 0;
    if (IdRange(arc, fileId, &lo, &hi) && lo == baseId && hi == fileId)
        return 1;
    for (uint32_t pass = 0;; ++pass) {
        if (pass == MAX_ID_CHANGES) {
            LogMsg(1, "file %#x: the archive's links of base id %#x do not settle", fileId, baseId);
            return 0;
        }
        if (!IdRange(arc, baseId, &lo, &hi) && !IdRange(arc, baseId | FILE_ID_RESERVED_BIT, &lo, &hi))
            return 0;
        uint32_t plainLo = lo & ~FILE_ID_RESERVED_BIT, plainHi = hi & ~FILE_ID_RESERVED_BIT;
        if (plainLo < baseId) {
            ArcFileDelete(arc, lo);
        } else if (plainHi > fileId) {
            ArcFileDelete(arc, hi);
        } else if (!(lo & FILE_ID_RESERVED_BIT) && lo != fileId) {
            Demote(arc, baseId, lo);
        } else if (!(hi & FILE_ID_RESERVED_BIT) && hi != fileId) {
            Demote(arc, baseId, hi);
        } else {
            if (plainHi < fileId)
                *held = plainHi;
            else if (plainLo < fileId)
                *held = plainLo;
            return 0;
        }
    }
}

bool FcStoreReadKept(HArchive archive, uint32_t heldId, std::vector<uint8_t>* content) {
    content->clear();
    uint32_t error = 0;
    HFile    file = FileOpenStream(archive, heldId | FILE_ID_RESERVED_BIT, 0, FILE_OPEN_READ, &error);
    if (!file)
        return false;
    uint32_t    bytes = 0;
    const void* data = FileLock(file, &bytes);
    if (data && bytes && FcSrvSizeBuffer(content, bytes))
        memcpy(content->data(), data, bytes);
    if (data)
        FileUnlock(file, data);
    HandleClose(file);
    return !content->empty();
}

// The archive keeps a compressed stream only when it saves this much.
static constexpr uint32_t PACKED_SAVING = 8;

static bool WriteAndLink(HArchive archive, uint32_t fileId, uint32_t baseId, const void* data, uint32_t bytes,
                         const std::vector<uint8_t>* packed) {
    ExeArchive* arc = Arc(archive);
    ArcFileDelete(arc, fileId);
    uint32_t error = 0;
    HFile    file = FileOpenStream(archive, fileId, 0, FILE_OPEN_WRITE, &error);
    if (!file) {
        LogMsg(1, "file %#x: cannot be written into the archive (%u)", fileId, error);
        return false;
    }
    if (packed && !packed->empty() && packed->size() + PACKED_SAVING <= bytes)
        FileWritePacked(file, packed->data(), (uint32_t)packed->size(), bytes);
    else
        FileWrite(file, data, bytes);
    HandleClose(file);
    uint32_t lo = 0, hi = 0;
    for (uint32_t pass = 0; pass < MAX_ID_CHANGES && IdRange(arc, baseId | FILE_ID_RESERVED_BIT, &lo, &hi) &&
                            hi > fileId;
         ++pass)
        ArcFileDelete(arc, hi);
    if (baseId != fileId) {
        // A plain base id still naming another content would block the link.
        if (IdRange(arc, baseId, &lo, &hi) && (lo != baseId || hi != fileId))
            ArcFileDelete(arc, baseId);
        if (!ArcFileLink(arc, baseId, fileId)) {
            LogMsg(1, "file %#x: base id %#x cannot be linked to it", fileId, baseId);
            return false;
        }
    }
    return true;
}

bool FcStoreWrite(HArchive archive, uint32_t fileId, uint32_t baseId, const void* data, uint32_t bytes,
                  const std::vector<uint8_t>* packed) {
    // The archive's table is committed once, after every id has changed.
    ExeArchive* arc = Arc(archive);
    ArcSetAutoCommit(arc, false);
    bool written = WriteAndLink(archive, fileId, baseId, data, bytes, packed);
    ArcSetAutoCommit(arc, true);
    return written;
}

void FcStoreSetKindHook(const FcStoreKindHook* hook) { s_kindHook = hook ? *hook : FcStoreKindHook(); }

const FcStoreKindHook& FcStoreGetKindHook() { return s_kindHook; }

bool FcStoreIsDepTable(uint32_t baseId) { return baseId == 4096 || baseId == FC_DEP_TABLE_BASE_ID; }

uint32_t FcStoreExpandTransfer(HArchive archive, FcReceivedFile* file, std::vector<uint8_t>* packed) {
    if (!file->transferBytes) {
        if (file->data.size() != file->outputBytes ||
            FcFileCrc(file->fileId, file->data.data(), (uint32_t)file->data.size()) != file->crc) {
            LogMsg(1, "file %#x: CRC mismatch, requesting it again", file->fileId);
            return FC_STORE_REFETCH;
        }
        return FC_STORE_DONE;
    }
    std::vector<uint8_t> held, output;
    if (file->heldId && !FcStoreReadKept(archive, file->heldId, &held)) {
        LogMsg(1, "file %#x: held version %#x cannot be read, expanding without it", file->fileId, file->heldId);
        file->heldId = 0;
    }
    if (!FcExpandReceived(file->fileId, file->crc, file->outputBytes, file->data.data(), file->transferBytes,
                          held.empty() ? nullptr : held.data(), (uint32_t)held.size(), &output))
        return FC_STORE_REFETCH;
    // A new dependency table: the files only the old one named go.
    std::vector<uint32_t> obsolete;
    if (!held.empty() && FcStoreIsDepTable(file->baseId) &&
        FcDepObsoleteIds(held.data(), (uint32_t)held.size(), output.data(), (uint32_t)output.size(), &obsolete)) {
        ExeArchive* arc = Arc(archive);
        for (uint32_t id : obsolete)
            if (id != file->heldId && id != (file->heldId | FILE_ID_RESERVED_BIT) && id != file->baseId &&
                id != (file->baseId | FILE_ID_RESERVED_BIT))
                ArcFileDelete(arc, id);
    }
    if (packed && !file->heldId && file->transferBytes < file->outputBytes)
        packed->swap(file->data);
    file->data.swap(output);
    file->transferBytes = 0;
    return FC_STORE_DONE;
}

uint32_t FcStoreFinish(HArchive archive, FcReceivedFile* file) {
    if (FcStoreExpandTransfer(archive, file) != FC_STORE_DONE)
        return FC_STORE_REFETCH;
    TArray<uint8_t> expanded;
    if (s_kindHook.expand) {
        bool failed = false;
        s_kindHook.expand(file->fileId, (uint32_t)file->data.size(), file->data.data(), &failed, &expanded, nullptr);
        if (failed)
            return FC_STORE_REFETCH;
    }
    const void* content = expanded.Count() ? (const void*)expanded.Ptr() : file->data.data();
    uint32_t    bytes = expanded.Count() ? expanded.Count() : (uint32_t)file->data.size();
    return FcStoreWrite(archive, file->fileId, file->baseId, content, bytes) ? FC_STORE_DONE : FC_STORE_FAILED;
}

bool FcStoreSave(HArchive archive, FcReceivedFile* file) {
    size_t bytes = file->data.size();
    if (!FcSavedAppendTrailer(&file->data, file->crc, file->outputBytes, file->transferBytes)) {
        if (bytes)
            LogMsg(1, "file %#x: no memory to save the download", file->fileId);
        return false;
    }
    uint32_t error = 0;
    HFile    out = FileOpenStream(archive, file->fileId, FC_SAVED_STREAM, FILE_OPEN_WRITE, &error);
    if (out) {
        FileWrite(out, file->data.data(), (uint32_t)file->data.size());
        HandleClose(out);
    } else {
        LogMsg(1, "file %#x: the download cannot be saved (%u)", file->fileId, error);
    }
    file->data.resize(bytes);
    return out != nullptr;
}

bool FcStoreLoadSaved(HArchive archive, uint32_t fileId, FcReceivedFile* file) {
    uint32_t error = 0;
    HFile    in = FileOpenStream(archive, fileId, FC_SAVED_STREAM, FILE_OPEN_READ, &error);
    if (!in)
        return false;
    uint32_t    size = 0;
    const void* bytes = FileLock(in, &size);
    FcSavedFile saved;
    bool        ok = bytes && FcSavedParse(fileId, bytes, size, &saved);
    if (bytes)
        FileUnlock(in, bytes);
    HandleClose(in);
    if (!ok) {
        ArcFileDelete(Arc(archive), fileId);
        return false;
    }
    file->fileId = fileId;
    file->crc = saved.crc;
    file->outputBytes = saved.outputBytes;
    file->transferBytes = saved.transferBytes;
    file->data.swap(saved.data);
    return true;
}

// Ids below this belong to the client itself and are never cleaned up.
static constexpr uint32_t CLEAN_UP_FIRST_ID = 8192;

void FcStoreCleanUp(HArchive archive) {
    ExeArchive* arc = Arc(archive);
    std::vector<FcDepPair> table;
    FcDepListAll(&table);
    auto byBase = [](const FcDepPair& a, const FcDepPair& b) { return a.baseId < b.baseId; };
    std::sort(table.begin(), table.end(), byBase);
    TArray<ArcFileRec> files;
    ArcListFiles(arc, &files);
    std::vector<std::pair<uint32_t, uint32_t>> contents;
    for (const ArcFileRec& file : files)
        contents.push_back({ file.lowestFileId, file.highestFileId });
    std::sort(contents.begin(), contents.end());
    contents.erase(std::unique(contents.begin(), contents.end()), contents.end());
    ArcSetAutoCommit(arc, false);
    for (const auto& [lowest, highest] : contents) {
        if ((lowest & FILE_ID_RESERVED_BIT) || lowest < CLEAN_UP_FIRST_ID)
            continue;
        auto it = std::lower_bound(table.begin(), table.end(), FcDepPair{ 0, lowest }, byBase);
        if (it == table.end() || it->baseId != lowest || it->fileId == highest)
            continue;
        Demote(arc, lowest, highest);
        if (highest != lowest)
            Demote(arc, lowest, lowest);
    }
    ArcSetAutoCommit(arc, true);
}
