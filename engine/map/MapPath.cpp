// Dependency lists of map chunks and the file text of map messages.
#include "engine/map/services/MapData.h"
#include "base/rtl/File.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"

#include <cstring>

// Writes a file name in readable form for messages: a name that carries an archive file id comes
// out as that id in hex, any other name as it stands. At most chars characters are meant for text,
// so callers pass the size of their own buffer.
void MapFileText(const wchar_t* filename, wchar_t* text, uint32_t chars) {
    uint32_t fileId = ExtractArchiveFileId(filename, nullptr);
    if (fileId)
        StrPrintf(text, chars, L"%#08x", fileId);
    else
        StrPrintf(text, chars, L"%s", filename);
}

// Accepts lengths from 1 to MAP_PATH_MAX_NAME, the same range MapPathWrite asserts; a rejected
// name is logged through MapFileText.
static bool MapPathCheckName(const wchar_t* name) {
    uint32_t length = StrLen(name);
    if (length >= 1 && length <= MAP_PATH_MAX_NAME)
        return true;
    wchar_t text[300];
    MapFileText(name, text, 300);
    LogMsg(2, L"MapPath: Invalid filename '%s'", text);
    return false;
}

// Appends to filenames without clearing it, each name with its terminator. On failure the list is
// as it was on entry.
bool MapPath(uint32_t dataLength, const void* data, TArray<wchar_t>* filenames) {
    ASSERT(dataLength);
    uint32_t bytes = dataLength;
    ASSERT(data);
    ASSERT(filenames);
    ByteReader in(data, bytes);
    uint32_t   signature;
    uint8_t    version;
    if (!in.Read(&signature) || !in.Read(&version)) {
        LogMsg(2, "MapPath: Invalid size");
        return false;
    }
    // Both signatures are read alike, but MapPathWrite emits only MAP_PATH_SIGNATURE.
    if (signature != MAP_PATH_SIGNATURE && signature != MAP_PATH_SIGNATURE_OLD) {
        LogMsg(2, "MapPath: Invalid signature (expected %x, found %x)", MAP_PATH_SIGNATURE, signature);
        return false;
    }
    if (version != 1) {
        LogMsg(2, "MapPath: Invalid version (found %u, expected %u)", (uint32_t)version, 1u);
        return false;
    }
    // The names, copied to aligned memory (a trailing odd byte is no character).
    TBaseArray<wchar_t> names;
    // The signature and version take 5 bytes, so 12 bytes of data leave 7, which make 3
    // characters.
    names.SetCount((uint32_t)(in.Left() / 2));
    in.Copy(names.Ptr(), names.Count() * 2);
    uint32_t       entry = filenames->Count();
    const wchar_t* cursor = names.Ptr();
    const wchar_t* end = names.Ptr() + names.Count();
    while (const wchar_t* name = StrNextInBlock(&cursor, end)) {
        if (!MapPathCheckName(name)) {
            // Drops the names already appended by this call, keeping those the caller had before.
            filenames->SetCount(entry);
            return false;
        }
        filenames->Append(name, StrLen(name) + 1);
    }
    return true;
}

// Takes names packed back to back and closed by an empty one. MapPath adds no such closing name,
// so its output needs one before it can be passed here.
void MapPathWrite(const wchar_t* filenames, TArray<uint8_t>* buffer) {
    ASSERT(filenames);
    ASSERT(buffer);
    uint32_t signature = MAP_PATH_SIGNATURE;
    uint8_t  version = 1;
    buffer->Append((const uint8_t*)&signature, 4);
    buffer->Add(version);
    for (const wchar_t* name = filenames; *name; name += StrLen(name) + 1) {
        uint32_t length = StrLen(name);
        bool     pathValid = length >= 1 && length <= MAP_PATH_MAX_NAME;
        ASSERT(pathValid);
        // The terminator is written too, as it alone separates names: "ab" takes 6 bytes. The
        // closing empty name is not written.
        buffer->Append((const uint8_t*)name, (length + 1) * 2);
    }
}
