// Received files by kind and their expansion.
#include "sk/download/DnBloat.h"
#include "net/filecli/FcStore.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"
#include "engine/gr/GrImage.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"

#include <cstring>

// Tells a received file's kind from its leading bytes and hands it to the image, map or model code
// for expansion. DnBloatRegister installs the flag and expansion functions as the storing hook, so
// it must run before storing can use them. Both functions work out the kind afresh; only the
// caller's incremental pointer links the steps of one expansion.
static constexpr uint32_t FOURCC_ATEX = 'A' | 'T' << 8 | 'E' << 16 | (uint32_t)'X' << 24;
static constexpr uint32_t FOURCC_ATTX = 'A' | 'T' << 8 | 'T' << 16 | (uint32_t)'X' << 24;

uint32_t DnBloatGetKind(uint32_t bytes, const void* data) {
    // The word compare below needs four bytes.
    if (bytes <= 3 || !data)
        return DN_BLOAT_PLAIN;
    switch (RiffGetType(bytes, data)) {
        case 0:
            break;
        case 1: return DN_BLOAT_SERVER_MAP;
        case 2: return DN_BLOAT_MODEL;
        case 3: return DN_BLOAT_MAP_DATA;
        case 5: return DN_BLOAT_MODEL5;
        case 8: return DN_BLOAT_CONTAINER8;
        default: return DN_BLOAT_INVALID;
    }
    uint32_t word;
    // Copied rather than cast, since data may be unaligned.
    memcpy(&word, data, 4);
    if (word == FOURCC_ATEX)
        return DN_BLOAT_ATEX;
    if (word == FOURCC_ATTX)
        return DN_BLOAT_ATTX;
    return DN_BLOAT_PLAIN;
}

uint32_t DnBloatGetFlags(uint32_t bytes, const void* data) {
    return DnBloatGetKind(bytes, data) == DN_BLOAT_MAP_DATA
               ? DN_BLOAT_FLAG_CLIENT_CONTEXT | DN_BLOAT_FLAG_DEFERRABLE
               : 0;
}

void DnBloatExpand(uint32_t fileId, uint32_t bytes, const void* data, bool* failed, TArray<uint8_t>* newData,
                   void** incremental) {
    *failed = false;
    uint32_t kind = DnBloatGetKind(bytes, data);
    uint32_t ok = 1;
    switch (kind) {
        case DN_BLOAT_PLAIN:
        case DN_BLOAT_CONTAINER8:
            return;
        case DN_BLOAT_SERVER_MAP:
            LogMsg(1, "file %#x: a server map, refused", fileId);
            *failed = true;
            return;
        case DN_BLOAT_INVALID:
            LogMsg(1, "file %#x: a container type downloads never carry, refused", fileId);
            *failed = true;
            return;
        case DN_BLOAT_ATEX:
            ok = GrImageBloat(bytes, data, newData, incremental);
            break;
        case DN_BLOAT_MAP_DATA:
            ok = MapBloatArchiveFile(fileId, bytes, data, nullptr, nullptr, 0);
            break;
        case DN_BLOAT_MODEL:
        case DN_BLOAT_MODEL5:
            ok = ModelRebloat(fileId, bytes, data, incremental);
            break;
        case DN_BLOAT_ATTX:
            // ok stays 1 here, so this kind cannot fail below.
            MapConvertAttx(bytes, data, newData);  // its result is not checked
            break;
    }
    // Tested before ok, so an unfinished expansion is neither failed nor compared yet.
    if (incremental && *incremental)
        return;  // more steps to come
    if (!ok) {
        *failed = true;
        return;
    }
    // Only logs. The size test comes first to keep memcmp in bounds: 80 new bytes against 100
    // received are reported without comparing.
    if (newData->Count() && (newData->Count() < bytes || memcmp(newData->Ptr(), data, bytes)))
        LogMsg(2, "Bloating mismatch %#x type %u", fileId, kind);
}

void DnBloatRegister() {
    // Static, so the hook outlives this call.
    static const FcStoreKindHook hook = { DnBloatGetFlags, DnBloatExpand };
    FcStoreSetKindHook(&hook);
}
