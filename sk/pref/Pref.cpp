// The preference store: values in memory, setters, defaults, save scheduling
// and the graphics recommendation.
#include "sk/pref/PrefInt.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "sk/param/Param.h"

#include <cmath>
#include <cwctype>

// Holds the preferences in s_store and decides when they are saved. Public setters pass their
// input to the setters ending in Int with save on, while defaults use the same setters with save
// off. A saving change marks its location dirty in PrefMarkDirty, which arms a timer; PrefOnFlush
// then uploads the account or character blob or saves the local data. PrefInitialize has to run
// first: it resets the schedule, sets the defaults and then loads the local data over them.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

namespace {

// Being the largest value, it loses to any real delay when PrefMarkDirty takes the smaller of the
// two.
constexpr uint32_t NO_TIMER = 0xffffffff;
// In milliseconds, counted from the first unsaved change.
const uint32_t     s_delay[] = {3000, 30000};   // by volatility: settings, windows

// A stored value that differs from the client value, by persistent id.
struct StoredEntry {
    uint32_t persistentId;
    uint32_t stored;
};

// The whole run.
struct Store {
    // Holds indexes into the catalogue's value lists, not the values themselves; PrefGetEnum
    // translates.
    uint32_t    enums[PREF_ENUMS];
    uint32_t    flags[PREF_FLAGS];
    uint32_t    values[PREF_VALUES];
    wchar_t     strings[PREF_STRINGS][PREF_STRING_CHARS];
    PrefWindow  windows[PREF_WINDOWS];
    uint32_t    keys[KEYS];
    // Sorted by persistentId, with storedCount entries in use. A mapped value without an entry has
    // a stored value equal to its client value.
    StoredEntry stored[PREF_VALUES];
    uint32_t    storedCount;
};
// Starts zeroed as a static, so flags marked 'K' are 0 until something sets them.
Store s_store;

// Save scheduling, per location.
uint32_t s_dirtyFlags;
// One bit per location. While it is set, s_firstChange holds the time of the first change that is
// not yet saved.
uint32_t s_firstChangeSet;
uint32_t s_firstChange[PREF_LOCATION_COUNT];
// The delay last armed for the location, or NO_TIMER.
uint32_t s_flushDelay[PREF_LOCATION_COUNT];
bool     s_initialized;

// Flag defaults by row: 0, 1, 'K' kept (set by no procedure), 'R' recommended.
const char s_flagDefaults[] = "00000000000111111K11K1011KKKKKKKKKKK00000000R111101000000111011111011K1111111101KK0000000000K";
// One character per flag row; the 1 taken off is the string's terminator. A new flag needs a new
// character at its row.
static_assert(sizeof(s_flagDefaults) - 1 == PREF_FLAGS, "flag defaults");

const PrefServices* s_services = &g_prefServices;

void Post(uint32_t msgId, uint32_t pref, uint32_t value) {
    PrefUiMsg msg = {pref, value};
    s_services->broadcast(msgId, &msg);
}
void PostWindow(uint32_t pref) {
    // The message points into the store, so a receiver reads the window's current state.
    PrefUiWindowMsg msg = {pref, &s_store.windows[pref]};
    s_services->broadcast(UI_MSG_PREF_WINDOW_CHANGED, &msg);
}

// --- Save scheduling ---------------------------------------------------------

void PrefOnFlushTimer(const EventMsg*, const void* payload);

void PrefOnFlush(uint32_t location) {
    ASSERT(s_dirtyFlags != 0);
    // A timer can still fire after PrefFlushLocal has saved its location; the cleared bit makes
    // that a no-op.
    if (!(s_dirtyFlags & (1u << location)))
        return;
    switch (location) {
        case PREF_LOCATION_ACCT:
        case PREF_LOCATION_CHAR: {
            TArray<uint8_t> blob;
            // Built at flush time, so one upload carries all the changes collected since the last
            // one.
            PrefBuildBlob(location, &blob);
            if (location == PREF_LOCATION_ACCT)
                s_services->uploadAccount(blob.Count(), blob.Ptr());
            else
                s_services->uploadChar(blob.Count(), blob.Ptr());
            break;
        }
        case PREF_LOCATION_LOCAL:
            if (!PrefSaveLocal()) {
                // Stays dirty: the next change or flush tries again.
                s_flushDelay[location] = NO_TIMER;
                return;
            }
            break;
        default: ASSERT_NO_CASE(location);
    }
    s_flushDelay[location] = NO_TIMER;
    s_dirtyFlags &= ~(1u << location);
    s_firstChangeSet &= ~(1u << location);
    s_firstChange[location] = s_services->now();
}

void PrefOnFlushTimer(const EventMsg*, const void* payload) {
    const EventTimerPayload* timer = (const EventTimerPayload*)payload;
    // PrefOnFlush asserts that something is dirty, so a late timer with nothing left to save has
    // to stop here.
    if (timer->param < PREF_LOCATION_COUNT && s_dirtyFlags)
        PrefOnFlush(timer->param);
}

// Arms the location's timer with the smaller of the delay already armed and what is left of this
// change's own delay. A window change at 0 arms 30000 ms; a setting changed at 1000 has 3000 -
// 1000 = 2000 left, so the timer is armed again with 2000 and both are saved together.
void PrefMarkDirty(uint32_t location, uint32_t volatility) {
    ASSERT(location < PREF_LOCATION_COUNT);
    ASSERT(volatility < arrsize(s_delay));
    // During playback changes stay in memory and are not scheduled for saving.
    if (s_services->isPlayback())
        return;
    uint32_t now     = s_services->now();
    uint32_t elapsed = 0;
    if (!(s_firstChangeSet & (1u << location))) {
        s_firstChangeSet |= 1u << location;
        s_firstChange[location] = now;
    } else {
        // Unsigned subtraction gives the right distance even when the clock has wrapped past 0 in
        // between.
        elapsed = now - s_firstChange[location];
    }
    uint32_t remaining = elapsed < s_delay[volatility] ? s_delay[volatility] - elapsed : 0;
    uint32_t interval  = s_flushDelay[location] < remaining ? s_flushDelay[location] : remaining;
    // The old timer goes first, so that a location does not end up with two.
    s_services->timerRemove(PrefOnFlushTimer, location);
    s_services->timerAdd((float)interval / 1000.0f, PrefOnFlushTimer, location);
    s_dirtyFlags |= 1u << location;
    s_flushDelay[location] = interval;
}

// Forgets unsaved changes without saving them. It leaves an armed timer in place, so
// PrefResetServerData removes that itself.
void ResetSchedule(uint32_t location) {
    ASSERT(location < arrsize(s_flushDelay));
    s_flushDelay[location] = NO_TIMER;
    s_firstChange[location] = s_services->now();
    s_dirtyFlags &= ~(1u << location);
    s_firstChangeSet &= ~(1u << location);
}

// --- Stored-value map ---------------------------------------------------------

StoredEntry* FindStored(uint32_t persistentId, uint32_t* at) {
    // Scans to the first entry whose id is not below persistentId. That index is reported even
    // when nothing is found, because SetStored inserts there.
    uint32_t i = 0;
    while (i < s_store.storedCount && s_store.stored[i].persistentId < persistentId)
        ++i;
    *at = i;
    return (i < s_store.storedCount && s_store.stored[i].persistentId == persistentId) ? &s_store.stored[i]
                                                                                        : nullptr;
}

void SetStored(uint32_t persistentId, uint32_t client, uint32_t stored) {
    uint32_t     at;
    StoredEntry* entry = FindStored(persistentId, &at);
    // Equal values need no entry, so an old one is taken out and the gap closed.
    if (stored == client) {
        if (entry) {
            for (uint32_t i = at + 1; i < s_store.storedCount; ++i)
                s_store.stored[i - 1] = s_store.stored[i];
            --s_store.storedCount;
        }
        return;
    }
    if (entry) {
        entry->stored = stored;
        return;
    }
    ASSERT(s_store.storedCount < arrsize(s_store.stored));
    // Moves entries from the end down so that none is overwritten. With ids 3 and 9, adding 5
    // gives at = 1: 9 moves to slot 2 and 5 takes slot 1.
    for (uint32_t i = s_store.storedCount; i > at; --i)
        s_store.stored[i] = s_store.stored[i - 1];
    s_store.stored[at] = {persistentId, stored};
    ++s_store.storedCount;
}

// The table must have at least one row, because callers use row 0 as the default.
const PrefMapping* MappingTable(const PrefValueInfo& info, uint32_t* count) {
    ASSERT(info.getMappingProc);
    const PrefMapping* table = info.getMappingProc(count);
    ASSERT(table);
    ASSERT(*count);
    return table;
}

// --- Defaults -------------------------------------------------------------------

void SetWindowDefaults() {
    // Covers the windows of every location, so PrefResetServerData resets them all as well.
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref) {
        PrefWindow window;
        PrefGetWindowDefaultRecord(pref, &window);
        PrefSetWindowInt(pref, window, false);
    }
}

// Sets the '0' and '1' flags of one location. 'R' flags need a recommendation and 'K' flags are
// skipped, so on a later reset both keep their current value when recommended is null.
void SetFlagDefaults(uint32_t location, const PrefGraphicsRecommendation* recommended) {
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref) {
        if (PrefCatFlag(pref).location != location)
            continue;
        char d = s_flagDefaults[pref];
        if (d == '0' || d == '1')
            PrefSetFlagInt(pref, (uint32_t)(d - '0'), false);
        else if (d == 'R' && recommended)
            PrefSetFlagInt(pref, recommended->postProcess, false);
    }
}

void SetAccountDefaults() {
    SetFlagDefaults(PREF_LOCATION_ACCT, nullptr);
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref) {
        const PrefValueInfo& info = PrefCatValue(pref);
        if (info.location != PREF_LOCATION_ACCT || !info.getMappingProc)
            continue;
        uint32_t count;
        // A mapped value's default is the client value of its table's first row.
        PrefSetValueInt(pref, MappingTable(info, &count)[0].clientValue, false);
    }
    PrefSetValueInt(PREF_VALUE_CLOCK_MODE, 0, false);
    PrefSetStringInt(PREF_STRING_SLOT_ORDER, L"", false);
    PrefSetKeysInt(PrefCatDefaultKeys(), false);
    // PrefSetKeysInt only stores the keys, so the remapping has to be handed over separately.
    s_services->setKeyRemap(s_store.keys);
}

void SetLocalDefaults() {
    PrefGraphicsRecommendation recommended;
    // Has to come first: the flags, enums and values below take their defaults from the
    // recommendation.
    PrefRecommendGraphics(false, &recommended);
    SetFlagDefaults(PREF_LOCATION_LOCAL, &recommended);
    struct {
        // index is a position in the enum's value list, not the value itself.
        uint32_t pref, index;
    } const enums[] = {
        {PREF_ENUM_MULTI_SAMPLE, 0}, {PREF_ENUM_REFLECTIONS, recommended.reflections},
        {PREF_ENUM_SHADER_QUALITY, 3}, {PREF_ENUM_SHADOW_QUALITY, recommended.shadowQuality},
        {PREF_ENUM_TERRAIN_QUALITY, recommended.terrainQuality}, {PREF_ENUM_UI_SCALE, 1}, {PREF_ENUM_FPS_LIMIT, 0},
    };
    for (const auto& e : enums)
        PrefSetEnumIndexInt(e.pref, e.index, false);
    struct {
        uint32_t pref, value;
    } const values[] = {
        {1, 0},   {2, 0},    {3, 18},   {4, 7},    {5, 18},   {6, 7},   {7, 50},  {8, 0},   {9, 1},
        {13, 0},  {14, 1024}, {15, 768}, {19, 2},  {22, recommended.textureLod}, {23, 0}, {24, 75}, {25, 75},
        {26, 75}, {27, 75},  {28, 75},  {30, 0},   {31, 0},   {32, 1024}, {33, 768}, {34, 0}, {35, 0},
        {36, 75}, {37, 100}, {38, 2},   {39, 100},
    };
    // These defaults go through the clamp procedure too, where the row has one.
    for (const auto& v : values)
        PrefSetValueInt(v.pref, v.value, false);
    uint32_t system = OsGetSystemLanguage();
    PrefSetValueInt(PREF_VALUE_LANGUAGE, system, false);
    PrefSetValueInt(PREF_VALUE_LANGUAGE_AUDIO, system, false);
}

}  // namespace

// --- Services ---------------------------------------------------------------------


// --- Internal setters ----------------------------------------------------------

void PrefSetEnumIndexInt(uint32_t pref, uint32_t index, bool save) {
    const PrefEnumInfo& info = PrefCatEnum(pref);
    // The index must be valid here; PrefSetEnum makes one from a value.
    ASSERT(index < info.valueCount);
    if (s_store.enums[pref] == index)
        return;
    s_store.enums[pref] = index;
    if (save)
        PrefMarkDirty(info.location, 0);
    Post(UI_MSG_PREF_ENUM_CHANGED, pref, index);
}

void PrefSetFlagInt(uint32_t pref, uint32_t value, bool save) {
    const PrefFlagInfo& info = PrefCatFlag(pref);
    // Flags compare as true or false: going from 1 to 2 is no change, and the stored 1 stays.
    if ((value != 0) == (s_store.flags[pref] != 0))
        return;
    s_store.flags[pref] = value;
    if (save)
        PrefMarkDirty(info.location, 0);
    Post(UI_MSG_PREF_FLAG_CHANGED, pref, value);
}

// Cuts the text to PREF_STRING_CHARS - 1 characters. It neither compares with the old text nor
// broadcasts; PrefSetString does the comparing.
void PrefSetStringInt(uint32_t pref, const wchar_t* text, bool save) {
    const PrefStringInfo& info = PrefCatString(pref);
    wchar_t* dst = s_store.strings[pref];
    uint32_t i   = 0;
    for (; i < PREF_STRING_CHARS - 1 && text[i]; ++i)
        dst[i] = text[i];
    dst[i] = 0;
    if (save)
        PrefMarkDirty(info.location, 0);
}

void PrefSetKeysInt(const uint32_t* keys, bool save) {
    for (uint32_t i = 0; i < KEYS; ++i)
        s_store.keys[i] = keys[i];
    if (save)
        PrefMarkDirty(PREF_LOCATION_ACCT, 0);
}

// Clamps before comparing, so an out-of-range value that clamps to the current one changes
// nothing. Unlike the enum, flag and window setters it broadcasts nothing; PrefSetValue does that.
void PrefSetValueInt(uint32_t pref, uint32_t value, bool save) {
    const PrefValueInfo& info = PrefCatValue(pref);
    if (info.clampProc)
        value = info.clampProc(pref, value);
    if (s_store.values[pref] == value)
        return;
    s_store.values[pref] = value;
    if (info.getMappingProc) {
        uint32_t           count;
        const PrefMapping* table  = MappingTable(info, &count);
        uint32_t           stored = 0;
        uint32_t           i      = 0;
        // Finds the stored form by client value. If a row pairs client 7 with stored 2, setting 7
        // records 2 under the persistent id.
        while (i < count && table[i].clientValue != value)
            ++i;
        ASSERT(i < count);
        if (i < count)
            stored = table[i].storedValue;
        SetStored(info.persistentId, value, stored);
    }
    if (save)
        PrefMarkDirty(info.location, 0);
}

// Goes the other way, from stored form to client value. A stored value not in the table becomes
// row 0's client value; without a mapping both forms are the same.
void PrefSetValueStoredInt(uint32_t pref, uint32_t stored, bool save) {
    const PrefValueInfo& info  = PrefCatValue(pref);
    uint32_t             value = stored;
    if (info.getMappingProc) {
        uint32_t           count;
        const PrefMapping* table = MappingTable(info, &count);
        value                    = table[0].clientValue;
        for (uint32_t i = 0; i < count; ++i) {
            if (table[i].storedValue == stored) {
                value = table[i].clientValue;
                break;
            }
        }
    }
    PrefSetValueInt(pref, value, save);
}

void PrefSetWindowInt(uint32_t pref, const PrefWindow& window, bool save) {
    const PrefWindowInfo& info = PrefCatWindow(pref);
    // Equality is by rounded coordinates: a move from 10.2 to 10.4 is dropped and the store keeps
    // 10.2.
    if (PrefWindowEqual(s_store.windows[pref], window))
        return;
    s_store.windows[pref] = window;
    // Volatility 1 selects the 30 second delay.
    if (save)
        PrefMarkDirty(info.location, 1);
    PostWindow(pref);
}

uint32_t PrefGetEnumIndex(uint32_t pref) {
    PrefCatEnum(pref);
    return s_store.enums[pref];
}

void PrefGetWindowDefaultRecord(uint32_t pref, PrefWindow* window) {
    const PrefWindowInfo& info = PrefCatWindow(pref);
    *window = {(info.flags & PREF_WINDOW_SHOWN_BY_DEFAULT) ? 3u : 2u, 0, 0, 0, 0};
}

// --- Lifecycle -------------------------------------------------------------------

void PrefInitialize() {
    if (s_initialized)
        return;
    s_initialized = true;
    // Without this the zeroed s_flushDelay would count as an armed delay of 0, and a first change
    // would be due at once.
    for (uint32_t location = 0; location < PREF_LOCATION_COUNT; ++location)
        ResetSchedule(location);
    SetWindowDefaults();
    SetAccountDefaults();
    SetFlagDefaults(PREF_LOCATION_CHAR, nullptr);
    SetLocalDefaults();
    // Runs after the defaults so that loaded data wins. With the parameter set, the local defaults
    // stay.
    if (!ParamGetFlag(PARAM_PREFRESETLOCAL))
        PrefLoadLocal();
}

void PrefFlushLocal() {
    // Tests the dirty bit first because PrefOnFlush asserts that something is dirty.
    if (!s_initialized || !(s_dirtyFlags & (1u << PREF_LOCATION_LOCAL)) || s_services->isPlayback())
        return;
    PrefOnFlush(PREF_LOCATION_LOCAL);
}

// Puts the account and character data back to defaults. Unsaved changes to them are dropped, not
// uploaded, and local flags, enums and values stay.
void PrefResetServerData() {
    ASSERT(s_initialized);
    for (uint32_t location : {PREF_LOCATION_ACCT, PREF_LOCATION_CHAR}) {
        ResetSchedule(location);
        s_services->timerRemove(PrefOnFlushTimer, location);
    }
    SetWindowDefaults();
    SetAccountDefaults();
    SetFlagDefaults(PREF_LOCATION_CHAR, nullptr);
}

void PrefApplyAccountData(uint32_t bytes, const void* data) {
    ASSERT(s_initialized);
    ASSERT(bytes || !data);
    if (bytes)
        PrefApplyBlob(PREF_LOCATION_ACCT, bytes, data);
    // Comes after the blob, which may have changed the keys, and runs without one as well.
    s_services->setKeyRemap(s_store.keys);
}

void PrefApplyCharData(uint32_t bytes, const void* data) {
    ASSERT(s_initialized);
    ASSERT(bytes || !data);
    // Window 93 is hidden first, without saving, so it stays hidden unless the character's blob
    // shows it.
    PrefWindow window = s_store.windows[93];
    window.flags &= ~PREF_WINDOW_SHOWN;
    PrefSetWindowInt(93, window, false);
    if (bytes)
        PrefApplyBlob(PREF_LOCATION_CHAR, bytes, data);
}

// --- Reading ----------------------------------------------------------------------

uint32_t PrefGetEnum(uint32_t pref) {
    ASSERT(s_initialized);
    ASSERT(pref < PREF_ENUMS);
    // Repeats the asserted conditions so that a build without asserts answers 0 instead of reading
    // outside the arrays.
    if (!s_initialized || pref >= PREF_ENUMS)
        return 0;
    return (uint32_t)PrefCatEnum(pref).values[s_store.enums[pref]];
}

uint32_t PrefGetFlag(uint32_t pref) {
    ASSERT(s_initialized);
    ASSERT(pref < PREF_FLAGS);
    return (s_initialized && pref < PREF_FLAGS) ? s_store.flags[pref] : 0;
}

uint32_t PrefGetValue(uint32_t pref) {
    ASSERT(s_initialized);
    ASSERT(pref < PREF_VALUES);
    return (s_initialized && pref < PREF_VALUES) ? s_store.values[pref] : 0;
}

uint32_t PrefGetValueStored(uint32_t pref) {
    const PrefValueInfo& info = PrefCatValue(pref);
    uint32_t             at;
    const StoredEntry*   entry = info.getMappingProc ? FindStored(info.persistentId, &at) : nullptr;
    // No entry means that stored and client value are equal, so the client value is the answer.
    return entry ? entry->stored : s_store.values[pref];
}

const wchar_t* PrefGetString(uint32_t pref) {
    ASSERT(s_initialized);
    ASSERT(pref < PREF_STRINGS);
    // Points into the store, so the text changes with the next set of this preference.
    return (s_initialized && pref < PREF_STRINGS) ? s_store.strings[pref] : nullptr;
}

void PrefGetWindow(uint32_t pref, PrefWindow* window) {
    ASSERT(s_initialized);
    ASSERT(pref < PREF_WINDOWS);
    *window = s_store.windows[pref];
}

uint32_t PrefGetWindowVisible(uint32_t pref) {
    ASSERT(pref < PREF_WINDOWS);
    // Gives the masked bit, to be tested as zero or nonzero.
    return s_store.windows[pref].flags & PREF_WINDOW_SHOWN;
}

uint32_t PrefGetWindowDefault(uint32_t pref) {
    PrefWindow window;
    PrefGetWindowDefaultRecord(pref, &window);
    return PrefWindowEqual(window, s_store.windows[pref]) ? 1 : 0;
}

const uint32_t* PrefGetKeys() {
    ASSERT(s_initialized);
    return s_store.keys;
}

uint32_t PrefGetFilterLevel() {
    uint32_t region = s_services->accountRegion();
    // These two regions override the flags below.
    if (region == 5 || region == 6)
        return 3;
    // High is tested before off, so 2 wins if both flags are set; with neither set the level is 1.
    if (s_store.flags[PREF_FLAG_FILTER_HIGH])
        return 2;
    if (s_store.flags[PREF_FLAG_FILTER_OFF])
        return 0;
    return 1;
}

// --- Changing --------------------------------------------------------------------

void PrefSetEnum(uint32_t pref, uint32_t value) {
    ASSERT(s_initialized);
    const PrefEnumInfo& info  = PrefCatEnum(pref);
    // A value that is not in the list selects index 0, which is then saved like any other choice.
    uint32_t            index = 0;
    for (uint32_t i = 0; i < info.valueCount; ++i) {
        if ((uint32_t)info.values[i] == value) {
            index = i;
            break;
        }
    }
    PrefSetEnumIndexInt(pref, index, true);
}

uint32_t PrefSetFlag(uint32_t pref, uint32_t value) {
    ASSERT(s_initialized);
    PrefSetFlagInt(pref, value, true);
    // Answers with the state now stored, as 0 or 1.
    return s_store.flags[pref] != 0;
}

void PrefSetValue(uint32_t pref, uint32_t value) {
    ASSERT(s_initialized);
    const PrefValueInfo& info = PrefCatValue(pref);
    // For these rows a value that the clamp would change counts as the caller's mistake: it is
    // logged and asserted. PrefSetValueInt clamps it in any case.
    if (info.flags & PREF_VALUE_CLIENT_CHECKED) {
        ASSERT(info.clampProc);
        uint32_t clientValue  = value;
        uint32_t clampedValue = info.clampProc(pref, value);
        if (clampedValue != clientValue)
            LogMsg(2, "Pref: Client value out of range (pref: %u, value: %u, clamped: %u)", pref, clientValue,
                   clampedValue);
        ASSERT(clampedValue == clientValue);
    }
    PrefSetValueInt(pref, value, true);
    // Sent even when the value did not change, and read back from the store so that receivers get
    // the clamped value.
    Post(UI_MSG_PREF_VALUE_CHANGED, pref, s_store.values[pref]);
}

void PrefSetString(uint32_t pref, const wchar_t* text) {
    ASSERT(s_initialized);
    ASSERT(text);
    const PrefStringInfo& info = PrefCatString(pref);
    wchar_t               filtered[PREF_STRING_CHARS];
    // The filter edits in place, so it works on a local copy, already cut to the stored length.
    if (info.filterProc) {
        uint32_t i = 0;
        for (; i < PREF_STRING_CHARS - 1 && text[i]; ++i)
            filtered[i] = text[i];
        filtered[i] = 0;
        info.filterProc(filtered);
        text = filtered;
    }
    const wchar_t* stored = s_store.strings[pref];
    uint32_t       i      = 0;
    bool           same   = true;
    for (;; ++i) {
        // Treats text as ending where the store would cut it, so a longer text with the same
        // beginning counts as unchanged.
        wchar_t a = stored[i], b = i < PREF_STRING_CHARS - 1 ? text[i] : 0;
        // Without the flag, a change of letter case alone, such as "Abc" to "abc", is not stored.
        if (!(info.flags & PREF_STRING_COMPARE_CASE)) {
            a = (wchar_t)towlower(a);
            b = (wchar_t)towlower(b);
        }
        if (a != b) {
            same = false;
            break;
        }
        if (!a)
            break;
    }
    if (!same)
        PrefSetStringInt(pref, text, true);
}

void PrefSetWindow(uint32_t pref, const PrefWindow& window) {
    ASSERT(s_initialized);
    PrefSetWindowInt(pref, window, true);
}

void PrefSetWindowVisible(uint32_t pref, uint32_t shown) {
    ASSERT(s_initialized);
    PrefCatWindow(pref);
    PrefWindow window = s_store.windows[pref];
    // Changes the shown bit alone; position and the other flags stay, and PrefSetWindowInt does
    // nothing if the bit was already right.
    window.flags      = shown ? (window.flags | PREF_WINDOW_SHOWN) : (window.flags & ~PREF_WINDOW_SHOWN);
    PrefSetWindowInt(pref, window, true);
}

void PrefResetWindow(uint32_t pref) {
    ASSERT(s_initialized);
    PrefWindow window;
    PrefGetWindowDefaultRecord(pref, &window);
    PrefSetWindowInt(pref, window, true);
}

void PrefSetKeys(uint32_t count, const uint32_t* keys) {
    ASSERT(s_initialized);
    ASSERT(count == KEYS);
    bool differs = false;
    // keys must hold KEYS entries. The comparison is done here because PrefSetKeysInt would mark
    // the account dirty even for identical keys.
    for (uint32_t i = 0; i < KEYS && !differs; ++i)
        differs = s_store.keys[i] != keys[i];
    if (!differs)
        return;
    PrefSetKeysInt(keys, true);
    s_services->setKeyRemap(s_store.keys);
}

void PrefSetFilterLevel(uint32_t level) {
    ASSERT(s_initialized);
    // Level 2 sets high and clears off, and level 0 does the reverse. Any other level clears both,
    // which PrefGetFilterLevel reads back as 1 outside its two special regions.
    PrefSetFlagInt(PREF_FLAG_FILTER_HIGH, level == 2, true);
    PrefSetFlagInt(PREF_FLAG_FILTER_OFF, level == 0, true);
}

// --- Windows and graphics ----------------------------------------------------------

bool PrefWindowEqual(const PrefWindow& a, const PrefWindow& b) {
    // Coordinates compare after rounding to the nearest whole number: 10.6 and 11.4 are equal,
    // while 10.4 and 10.6 are not.
    return a.flags == b.flags && std::lround(a.c1) == std::lround(b.c1) && std::lround(a.c2) == std::lround(b.c2) &&
           std::lround(a.c3) == std::lround(b.c3) && std::lround(a.c4) == std::lround(b.c4);
}

void PrefWindowToPlacement(const PrefWindow* window, PrefPlacement* position) {
    ASSERT(position);
    // Pairs of window bit and placement bit: window flags 0x22 give 1 | 4 = 5.
    // PrefGetWindowWithDefaults reads the same pairs backwards, so the two tables must stay alike.
    static const uint32_t map[][2] = {{2, 1}, {4, 2}, {0x20, 4}, {0x10, 8}, {8, 0x10}};
    position->flags = 0;
    for (const auto& m : map) {
        if (window->flags & m[0])
            position->flags |= m[1];
    }
    position->p1 = window->c1;
    // c2 and c4 change places: c4 becomes p2 and c2 becomes p4. The reverse function undoes this.
    position->p2 = window->c4;
    position->p3 = window->c3;
    position->p4 = window->c2;
}

void PrefGetWindowWithDefaults(uint32_t pref, const PrefPlacement& placement, PrefWindow* window) {
    ASSERT(window);
    static const uint32_t map[][2] = {{2, 1}, {4, 2}, {0x20, 4}, {0x10, 8}, {8, 0x10}};
    PrefCatWindow(pref);
    *window = s_store.windows[pref];
    // Keeps just the shown bit from the store; the remaining flags and the coordinates come from
    // the placement. Placement flags 5 add 2 | 0x20 = 0x22.
    window->flags &= PREF_WINDOW_SHOWN;
    for (const auto& m : map) {
        if (placement.flags & m[1])
            window->flags |= m[0];
    }
    window->c1 = placement.p1;
    window->c2 = placement.p4;
    window->c3 = placement.p3;
    window->c4 = placement.p2;
}

void PrefRecommendGraphicsFrom(const PrefGraphicsInputs& in, PrefGraphicsRecommendation* out) {
    uint32_t caps = in.caps;
    // Rounds to the nearest unit of 2^20, in 64 bits so that the added half cannot overflow a
    // 32-bit size. 31.5 units become 32 and pass the mb < 32 test below.
    uint32_t mb   = (uint32_t)(((uint64_t)in.videoMemory + 0x80000) >> 20);
    out->extra    = ((caps & 0x808000) == 0x808000 && in.metric20 >= 2) ? 1 : 0;
    out->postProcess =
        ((caps & 0x8000) && mb >= 64 && (caps & 0x800000) && in.metric20 >= 1) ? 1 : 0;
    if (!(caps & 0x100) || mb < 32)
        out->reflections = 0;
    else
        out->reflections = in.metric21 < 1 ? 1 : 2 + (in.metric21 >= 2 ? 1 : 0);
    // Needs more than 32, so a size of exactly 32 can get reflections but stays at shadow quality
    // 1.
    out->shadowQuality = (mb > 32 && in.metric21 >= 1) ? 2 : 1;
    // One nonzero metric is enough to reach 2; 3 also needs more than 32 and the 0x8000 bit.
    if (mb >= 16 && (caps & 0x100) && (in.metric20 || in.metric21))
        out->terrainQuality = (mb > 32 && (caps & 0x8000)) ? 3 : 2;
    else
        out->terrainQuality = 1;
    // Runs the other way from the fields above: less memory gives a larger number, 2 up to 8, 1 up
    // to 16 and 0 beyond.
    out->textureLod = mb <= 8 ? 2 : (mb <= 16 ? 1 : 0);
}

// Process lifetime: the inputs the interface start-up handed over.
static struct {
    bool               known;
    PrefGraphicsInputs device, adapter;
} s_graphicsInputs;

void PrefSetGraphicsInputs(const PrefGraphicsInputs& device, const PrefGraphicsInputs& adapter) {
    s_graphicsInputs = {true, device, adapter};
}

// After this PrefRecommendGraphics asks the services again.
void PrefForgetGraphicsInputs() { s_graphicsInputs = {}; }

void PrefRecommendGraphics(bool useDevice, PrefGraphicsRecommendation* out) {
    // Inputs handed over earlier come first, then the services. If both fail, zeroed inputs give
    // the lowest result: no reflections, shadow and terrain quality 1, texture level 2.
    PrefGraphicsInputs in = {};
    if (s_graphicsInputs.known)
        in = useDevice ? s_graphicsInputs.device : s_graphicsInputs.adapter;
    else if (!s_services->graphicsInputs(useDevice, &in))
        in = {};
    PrefRecommendGraphicsFrom(in, out);
}

// Set before main (static initialisation of the character client), so it
// lives outside the state that PrefInitialize resets.
static PrefUploadProc s_charUploadProc;

void PrefSetCharUploadProc(PrefUploadProc proc) {
    s_charUploadProc = proc;
}

// Null until a procedure has been set.
PrefUploadProc PrefGetCharUploadProc() {
    return s_charUploadProc;
}
