// The client's map files: stream 0 of a map's archive file holds the shipped
// (stripped) file, stream 1 the bloated file made from it. A stream 1 that
// fails to load is made again from stream 0 once per load.
#include "engine/map/services/MapData.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/event/Event.h"

// Loads a map by name, either from bytes the caller kept from an earlier load or from its file.
// MapLoadFile drives the rest: LoadAttempt reads stream 1, and when that fails for an archive
// file, Rebloat reads stream 0 and passes it to MapBloatFile, which writes a new stream 1 for the
// second attempt. File handles and locked data stay inside the function that opened them, so just
// the finished map and the kept bytes leave here.
static void LogFailed(const wchar_t* filename) {
    if (EventIsPlayback())
        return;
    wchar_t text[300];
    MapFileText(filename, text, 300);
    LogMsg(2, L"Map '%s' failed to load", text);
}

// One attempt on stream 1 (or the plain path).
static MapData* LoadAttempt(const wchar_t* filename, uint32_t fileId, uint32_t type, TArray<uint8_t>* keep,
                            MsProgress* progress) {
    uint32_t error = 0;
    // A file id of 0 means the name is not an archive name, so it is opened as a plain path.
    HFile    file = fileId ? FileOpenStream(nullptr, fileId, 1, FILE_OPEN_READ, &error)
                           : FileOpen(filename, FILE_OPEN_READ, &error);
    if (!file)
        return nullptr;
    MapData*    map = nullptr;
    uint32_t    bytes = 0;
    const void* data = FileLock(file, &bytes);
    // An empty stream counts as a failed load, which lets the caller try a re-bloat.
    if (data && bytes) {
        // The locked data goes away with the file, so the caller gets a copy. Passing the same
        // array to MapLoadFile again then loads without opening a file.
        if (keep)
            keep->Assign((const uint8_t*)data, bytes);
        map = MapDataLoad(type, filename, bytes, data, progress);
    }
    if (data)
        FileUnlock(file, data);
    HandleClose(file);
    return map;
}

// Bloats stream 0 of fileId into stream 1.
static bool Rebloat(uint32_t fileId, uint32_t type) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(nullptr, fileId, 0, FILE_OPEN_READ, &error);
    if (!file)
        return false;
    bool        ok = false;
    uint32_t    bytes = 0;
    const void* data = FileLock(file, &bytes);
    // The stream stays locked until MapBloatFile returns, because data points into it while stream
    // 1 is being written.
    if (data && bytes) {
        MsProgress      progress;
        TArray<uint8_t> buffer;
        ok = MapBloatFile(fileId, type, bytes, data, &buffer, &progress);
    }
    if (data)
        FileUnlock(file, data);
    HandleClose(file);
    return ok;
}

MapData* MapLoadFile(const wchar_t* filename, uint32_t type, TArray<uint8_t>* keep, MsProgress* progress) {
    if (keep && keep->Count()) {
        MapData* map = MapDataLoad(type, filename, keep->Count(), keep->Ptr(), progress);
        if (!map)
            LogFailed(filename);
        return map;
    }
    // This literal name asks for an empty map of the default size and touches no file.
    if (!StrCmp(filename, L"(null)")) {
        MapData* map = MapDataCreate(type, MAP_DEFAULT_DIMS, MAP_DEFAULT_DIMS, progress);
        ASSERT(map);
        return map;
    }
    uint32_t fileId = ExtractArchiveFileId(filename, nullptr);
    for (uint32_t attempt = 0;; ++attempt) {
        if (MapData* map = LoadAttempt(filename, fileId, type, keep, progress))
            return map;
        // A second failure ends the loop, and a plain path ends it at once because it has no
        // stream 0 to bloat from.
        if (attempt || !fileId)
            break;
        wchar_t text[300];
        MapFileText(filename, text, 300);
        LogMsg(1, L"Map file '%s' failed to load.  Attempting to re-bloat.", text);
        if (!Rebloat(fileId, type))
            break;
    }
    LogFailed(filename);
    return nullptr;
}

bool MapBloatFile(uint32_t fileId, uint32_t type, uint32_t bytes, const void* data, TArray<uint8_t>* buffer,
                  MsProgress* progress) {
    wchar_t filename[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, filename);
    buffer->SetCount(0);
    // Stream 1 is opened for writing only after the bloat succeeds, so a failed bloat leaves the
    // existing stream as it was.
    if (!MapDataBloat(filename, bytes, data, type, MAP_STAGE_BLOATED, progress, buffer, nullptr, 0))
        return false;
    uint32_t error = 0;
    HFile    file = FileOpenStream(nullptr, fileId, 1, FILE_OPEN_WRITE, &error);
    if (!file) {
        if (!EventIsPlayback()) {
            wchar_t text[300];
            MapFileText(filename, text, 300);
            LogMsg(2, L"Map '%s' could not be opened for writing", text);
        }
        return false;
    }
    FileWrite(file, buffer->Ptr(), buffer->Count());
    HandleClose(file);
    return true;
}
