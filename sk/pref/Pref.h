// Preferences: flags, enumerations, strings and values by number, kept in
// the local profile, the account blob and the character blob.
#pragma once
#include <cstdint>

enum PrefEnum : uint32_t {
    PREF_ENUM_REFLECTIONS     = 2,
    PREF_ENUM_SHADOW_QUALITY  = 4,
    PREF_ENUM_TERRAIN_QUALITY = 5,
};
enum PrefFlag : uint32_t {
    PREF_FLAG_POST_PROCESS          = 44,
    PREF_FLAG_SOUND_EAX             = 54,
    PREF_FLAG_SOUND_GLOBAL_FOCUS    = 55,
    PREF_FLAG_SOUND_HARDWARE3D      = 56,
    PREF_FLAG_SOUND_OPTIMIZE_STEREO = 78,
    PREF_FLAG_NO_LOD                = 84,
};
enum PrefString : uint32_t {
    PREF_STRING_EMAIL                   = 0,
    PREF_STRING_SECURITY_CHARACTER_NAME = 2,
};
enum PrefValue : uint32_t {
    PREF_VALUE_SOUND_QUALITY  = 19,
    PREF_VALUE_TERRITORY      = 21,
    PREF_VALUE_TEXTURE_LOD    = 22,
    PREF_VALUE_VOL_BACKGROUND = 24,
    PREF_VALUE_VOL_DIALOG     = 25,
    PREF_VALUE_VOL_EFFECT     = 26,
    PREF_VALUE_VOL_MUSIC      = 27,
    PREF_VALUE_VOL_UI         = 28,
    PREF_VALUE_SEALED_SEED    = 34,
    PREF_VALUE_VOL_MASTER     = 39,
};

// Main thread, during start-up: sets every default, then reads the local
// profile. Once per run.
void PrefInitialize();
// Saves the local preferences now when they changed (at quit).
void PrefFlushLocal();

uint32_t       PrefGetEnum(uint32_t pref);
uint32_t       PrefGetFlag(uint32_t pref);
uint32_t       PrefGetValue(uint32_t pref);
// Null only when the store has no text for the preference.
const wchar_t* PrefGetString(uint32_t pref);
