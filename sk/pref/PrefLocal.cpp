// The local preferences: a text profile kept as archive file 3, one section
// "Prefs" whose keys are the names of the local rows. Flags are stored as 0 or
// 1, enums as the index into the row's list, values as the client value and
// strings as text. The file is outside input: every number read goes through
// the row's checks before it is used.
#include "sk/pref/PrefInt.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/services/Profile.h"

namespace {

// The load and save halves below share this section name, so a change here leaves keys already in
// a player's file unread.
const wchar_t s_section[] = L"Prefs";

void LocalPath(wchar_t path[FILE_ID_MAX_PATH]) { EmbedArchiveFileId(PREF_LOCAL_FILE_ID, 0, path); }

// Current values serve as the fallbacks, so the rows need their defaults before a load. Passing
// false for save keeps loading from marking the local location dirty.
void LoadFlags(HProfile profile) {
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_FLAG, PREF_LOCATION_LOCAL, &cursor, &pref)) {
        const PrefFlagInfo& info = PrefCatFlag(pref);
        // Flag rows may have no name; such a row has no key, and PrefSaveLocal skips it in the
        // same way.
        if (info.name)
            PrefSetFlagInt(pref, ProfileGetUnsigned(profile, s_section, info.name, PrefGetFlag(pref), 0), false);
    }
}

void LoadEnums(HProfile profile) {
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_ENUM, PREF_LOCATION_LOCAL, &cursor, &pref)) {
        const PrefEnumInfo& info  = PrefCatEnum(pref);
        uint32_t            index = ProfileGetUnsigned(profile, s_section, info.name, PrefGetEnumIndex(pref), 0);
        // With valueCount 4, index 3 is applied, while 4 is logged and skipped. The test must come
        // before the setter, which takes an index into the row's list.
        if (index >= info.valueCount) {
            // Keeps its current value: the index names no allowed value.
            LogMsg(2, L"Pref: local profile, %s index %u out of range", info.name, index);
            continue;
        }
        PrefSetEnumIndexInt(pref, index, false);
    }
}

void LoadValues(HProfile profile) {
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_VALUE, PREF_LOCATION_LOCAL, &cursor, &pref)) {
        const PrefValueInfo& info  = PrefCatValue(pref);
        uint32_t             value = ProfileGetUnsigned(profile, s_section, info.name, PrefGetValueStored(pref), 0);
        // This test only decides whether to log; the number goes on to PrefSetValueStoredInt as
        // read. Rows with a getMappingProc are left out of the test.
        if (!info.getMappingProc && info.clampProc && info.clampProc(pref, value) != value)
            LogMsg(2, L"Pref: local profile, %s value %u out of range", info.name, value);
        PrefSetValueStoredInt(pref, value, false);
    }
}

void LoadStrings(HProfile profile) {
    uint32_t cursor = 0, pref;
    while (PrefCatNext(PREF_FAMILY_STRING, PREF_LOCATION_LOCAL, &cursor, &pref)) {
        const PrefStringInfo& info = PrefCatString(pref);
        PrefSetStringInt(pref, ProfileGetString(profile, s_section, info.name, PrefGetString(pref), 0), false);
    }
}

}  // namespace

void PrefLoadLocal() {
    wchar_t path[FILE_ID_MAX_PATH];
    LocalPath(path);
    HProfile profile = ProfileCreate();
    // When the file cannot be added no row is touched and the values in memory stand. The profile
    // is closed on either path.
    if (ProfileAddFile(profile, path)) {
        LoadFlags(profile);
        LoadEnums(profile);
        LoadValues(profile);
        LoadStrings(profile);
    }
    HandleClose(profile);
}

static PrefLocalWriteProc s_writeProc;

void PrefSetLocalWriteProc(PrefLocalWriteProc proc) { s_writeProc = proc; }

// Fills a new profile from the values in memory without reading the old file first, then hands it
// to the test hook or ProfileSave.
uint32_t PrefSaveLocal() {
    HProfile profile = ProfileCreate();
    uint32_t cursor  = 0, pref;
    while (PrefCatNext(PREF_FAMILY_FLAG, PREF_LOCATION_LOCAL, &cursor, &pref)) {
        if (PrefCatFlag(pref).name)
            ProfileSetValue(profile, s_section, PrefCatFlag(pref).name, PrefGetFlag(pref) ? 1 : 0, 0);
    }
    // PrefCatNext keeps its place in cursor, so the walk of the next family has to start from 0
    // again.
    cursor = 0;
    while (PrefCatNext(PREF_FAMILY_ENUM, PREF_LOCATION_LOCAL, &cursor, &pref))
        ProfileSetValue(profile, s_section, PrefCatEnum(pref).name, PrefGetEnumIndex(pref), 0);
    cursor = 0;
    while (PrefCatNext(PREF_FAMILY_VALUE, PREF_LOCATION_LOCAL, &cursor, &pref))
        ProfileSetValue(profile, s_section, PrefCatValue(pref).name, PrefGetValue(pref), 0);
    cursor = 0;
    while (PrefCatNext(PREF_FAMILY_STRING, PREF_LOCATION_LOCAL, &cursor, &pref))
        ProfileSetString(profile, s_section, PrefCatString(pref).name, PrefGetString(pref), 0);
    wchar_t path[FILE_ID_MAX_PATH];
    LocalPath(path);
    uint32_t written = s_writeProc ? s_writeProc(profile, path) : ProfileSave(profile, path);
    // Closed before the result is looked at, so a failed write releases the profile too.
    HandleClose(profile);
    if (!written)
        LogMsg(2, "Failed to write preferences file to archive.");
    return written;
}
