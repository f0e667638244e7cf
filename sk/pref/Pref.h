// Preferences: every client setting, typed and checked, by number within its
// family (enums, flags, strings, values, window records and the key table).
// Each preference belongs to one location: the account blob (uploaded to the
// login server), the character blob (handed to the character client) or the
// local profile (archive file 3, by name). Setters store, schedule the
// location's save (3 s after the first unsaved setting change, 30 s after a
// window change) and announce the change with a UI message broadcast to the
// frames. Numbers out of range and calls before PrefInitialize are assertion
// failures. Game thread after start-up; PrefInitialize runs on the main thread
// before the game context exists.
#pragma once
#include "sk/pref/PrefCatalog.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstdint>

enum PrefEnum : uint32_t {
    PREF_ENUM_CHAR_SORT_ORDER = 0,
    PREF_ENUM_MULTI_SAMPLE    = 1,
    PREF_ENUM_REFLECTIONS     = 2,
    PREF_ENUM_SHADER_QUALITY  = 3,
    PREF_ENUM_SHADOW_QUALITY  = 4,
    PREF_ENUM_TERRAIN_QUALITY = 5,
    PREF_ENUM_UI_SCALE        = 6,
    PREF_ENUM_FPS_LIMIT       = 7,
};
enum PrefFlag : uint32_t {
    PREF_FLAG_FILTER_HIGH           = 2,
    PREF_FLAG_FILTER_OFF            = 3,
    PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT = 19,
    PREF_FLAG_CONCISE_OFFER_PENDING = 37,  // the concise skill text offer is still to be shown
    PREF_FLAG_CHAT_FIRST_MESSAGE_HINT = 47,  // the chat's first-message hint shows in outposts
    PREF_FLAG_POST_PROCESS          = 44,
    PREF_FLAG_WINDOWED              = 46,
    PREF_FLAG_CONCISE_DESCRIPTIONS  = 50,  // skill descriptions in their concise form
    PREF_FLAG_SOUND_EAX             = 54,
    PREF_FLAG_SOUND_GLOBAL_FOCUS    = 55,
    PREF_FLAG_SOUND_HARDWARE3D      = 56,
    PREF_FLAG_VERTICAL_SYNC         = 65,
    PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC = 67,
    PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI    = 68,
    PREF_FLAG_SOUND_OPTIMIZE_STEREO = 78,
    PREF_FLAG_WINDOWED_FULLSCREEN   = 83,
    PREF_FLAG_NO_LOD                = 84,
    PREF_FLAG_CHAT_TIME_STAMPS      = 86,
};
enum PrefString : uint32_t {
    PREF_STRING_EMAIL                   = 0,
    PREF_STRING_SLOT_ORDER              = 1,
    PREF_STRING_SECURITY_CHARACTER_NAME = 2,
};
enum PrefValue : uint32_t {
    PREF_VALUE_AUTO_TOURN_PARTY_SORT = 0,
    PREF_VALUE_CHAT_STATE     = 1,
    PREF_VALUE_CHAT_TAB       = 2,
    PREF_VALUE_DISTRICT_LAST_LANGUAGE  = 3,   // DistrictLastVisitedLanguage's first row
    PREF_VALUE_DISTRICT_LAST_TERRITORY = 4,   // and its second
    PREF_VALUE_FULLSCREEN_GAMMA = 8,
    PREF_VALUE_INVENTORY_BAG  = 9,   // the inventory's last opened bag slot + 1 (0 none)
    PREF_VALUE_LANGUAGE       = 10,
    PREF_VALUE_LANGUAGE_AUDIO = 11,
    PREF_VALUE_LAST_DEVICE    = 12,
    PREF_VALUE_REFRESH        = 13,
    PREF_VALUE_SCREEN_SIZE_X  = 14,
    PREF_VALUE_SCREEN_SIZE_Y  = 15,
    PREF_VALUE_SOUND_QUALITY  = 19,
    PREF_VALUE_TERRITORY      = 21,
    PREF_VALUE_TEXTURE_LOD    = 22,
    PREF_VALUE_TEX_FILTER_MODE = 23,
    PREF_VALUE_VOL_BACKGROUND = 24,
    PREF_VALUE_VOL_DIALOG     = 25,
    PREF_VALUE_VOL_EFFECT     = 26,
    PREF_VALUE_VOL_MUSIC      = 27,
    PREF_VALUE_VOL_UI         = 28,
    PREF_VALUE_WINDOW_POS_X   = 30,
    PREF_VALUE_WINDOW_POS_Y   = 31,
    PREF_VALUE_WINDOW_SIZE_X  = 32,
    PREF_VALUE_WINDOW_SIZE_Y  = 33,
    PREF_VALUE_SEALED_SEED    = 34,
    PREF_VALUE_CAMERA_FOV     = 36,
    PREF_VALUE_CAMERA_ROTATION_SPEED = 37,
    PREF_VALUE_SCREEN_BORDERLESS     = 38,
    PREF_VALUE_VOL_MASTER     = 39,
    PREF_VALUE_CLOCK_MODE     = 40,
};

// Change messages; payload {u32 pref, u32 index or value}, or {u32 pref,
// pointer to the stored record} for windows.
// (UI_MSG_PREF_ENUM_CHANGED, _FLAG_, _VALUE_ and _WINDOW_CHANGED in UiMsg.h).
constexpr uint32_t PREF_STRING_CHARS = 256;   // units of a stored string, terminator included

// A window record: flags (bit 0 shown, bits 1 to 5 the placement's anchor
// bits) and four coordinates.
enum : uint32_t { PREF_WINDOW_SHOWN = 1 };
struct PrefWindow {
    uint32_t flags;
    float    c1, c2, c3, c4;
};
static_assert(sizeof(PrefWindow) == 20, "window record");
struct PrefUiMsg {
    uint32_t pref;
    uint32_t value;
};
struct PrefUiWindowMsg {
    uint32_t          pref;
    const PrefWindow* window;
};
// A frame placement: flags 1, 2, 4, 8, 0x10 and coordinates p1..p4.
struct PrefPlacement {
    uint32_t flags;
    float    p1, p2, p3, p4;
};

// The graphics recommendation, in this order.
struct PrefGraphicsRecommendation {
    uint32_t extra;
    uint32_t postProcess;
    uint32_t reflections;
    uint32_t shadowQuality;
    uint32_t terrainQuality;
    uint32_t textureLod;
};
// What the recommendation is made from: the capability word, video memory in
// bytes and the device metrics 20 and 21.
struct PrefGraphicsInputs {
    uint32_t caps;
    uint32_t videoMemory;
    uint32_t metric20;
    uint32_t metric21;
};

// --- Lifecycle -------------------------------------------------------------

// Sets every default, then reads the local profile unless the prefresetlocal
// switch is given. Once per run; later calls do nothing.
void PrefInitialize();
// Saves the local preferences now when they changed (at quit); nothing while
// a record file plays.
void PrefFlushLocal();
// After a login: drops pending account and character saves and sets their
// defaults again (windows, account, character). Local settings stay.
void PrefResetServerData();
// Apply a blob received for the account (then remaps the keys) or the
// character (first hides window 93). Zero bytes apply nothing; a blob that is
// too short, too new or cannot be upgraded changes nothing; a damaged one is
// applied up to the entry that fails. Nothing is saved.
void PrefApplyAccountData(uint32_t bytes, const void* data);
void PrefApplyCharData(uint32_t bytes, const void* data);
// Where the character blob goes up (the character client sets it before
// main; none: the blob is not sent).
typedef void (*PrefUploadProc)(uint32_t bytes, const void* data);
void PrefSetCharUploadProc(PrefUploadProc proc);

// --- Reading ---------------------------------------------------------------

uint32_t       PrefGetEnum(uint32_t pref);   // the allowed value, not its index
uint32_t       PrefGetFlag(uint32_t pref);
uint32_t       PrefGetValue(uint32_t pref);  // the client value
uint32_t       PrefGetValueStored(uint32_t pref);
// The stored text (empty when none); null only before initialisation.
const wchar_t* PrefGetString(uint32_t pref);
void           PrefGetWindow(uint32_t pref, PrefWindow* window);
uint32_t       PrefGetWindowVisible(uint32_t pref);
uint32_t       PrefGetWindowDefault(uint32_t pref);
const uint32_t* PrefGetKeys();   // KEYS entries
// 0 off, 1 mild, 2 strong; 3 where the account's region requires it.
uint32_t       PrefGetFilterLevel();

// --- Changing --------------------------------------------------------------

// A value that is not in the row's list selects index 0.
void     PrefSetEnum(uint32_t pref, uint32_t value);
// Flags compare as value != 0; returns the new state.
uint32_t PrefSetFlag(uint32_t pref, uint32_t value);
// Client-checked rows must be given values within their bounds. Posts the
// change message even when the value is unchanged.
void     PrefSetValue(uint32_t pref, uint32_t value);
// At most PREF_STRING_CHARS - 1 characters are kept. No message.
void     PrefSetString(uint32_t pref, const wchar_t* text);
void     PrefSetWindow(uint32_t pref, const PrefWindow& window);
void     PrefSetWindowVisible(uint32_t pref, uint32_t shown);
void     PrefResetWindow(uint32_t pref);
void     PrefSetKeys(uint32_t count, const uint32_t* keys);
void     PrefSetFilterLevel(uint32_t level);

// --- Windows and graphics --------------------------------------------------

// Flags equal and every coordinate equal after rounding.
bool PrefWindowEqual(const PrefWindow& a, const PrefWindow& b);
void PrefWindowToPlacement(const PrefWindow* window, PrefPlacement* placement);
void PrefGetWindowWithDefaults(uint32_t pref, const PrefPlacement& placement, PrefWindow* window);

void PrefRecommendGraphics(bool useDevice, PrefGraphicsRecommendation* out);
// The inputs of the recommendation, handed over by the interface start-up
// once the device exists (the store never asks the device itself: the device
// belongs to the game thread): the device's answers, and the adapter's with
// metrics 20 and 21 taken as 1. Until then the services' inputs are used.
void PrefSetGraphicsInputs(const PrefGraphicsInputs& device, const PrefGraphicsInputs& adapter);
void PrefRecommendGraphicsFrom(const PrefGraphicsInputs& in, PrefGraphicsRecommendation* out);
