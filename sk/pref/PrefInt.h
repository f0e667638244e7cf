// What the preference store's own files share: the internal setters the
// defaults, the local profile and the blobs use (no saving unless asked), the
// stored formats and the outside services the store calls, which tests replace.
#pragma once
#include "base/rtl/Array.h"
#include "base/services/Profile.h"
#include "engine/event/Event.h"
#include "sk/pref/Pref.h"

#include <cstdint>

// Internal setters; save marks the row's location dirty.
void     PrefSetEnumIndexInt(uint32_t pref, uint32_t index, bool save);
void     PrefSetFlagInt(uint32_t pref, uint32_t value, bool save);
void     PrefSetStringInt(uint32_t pref, const wchar_t* text, bool save);
void     PrefSetKeysInt(const uint32_t* keys, bool save);
void     PrefSetValueInt(uint32_t pref, uint32_t value, bool save);
void     PrefSetValueStoredInt(uint32_t pref, uint32_t stored, bool save);
void     PrefSetWindowInt(uint32_t pref, const PrefWindow& window, bool save);
uint32_t PrefGetEnumIndex(uint32_t pref);
void     PrefGetWindowDefaultRecord(uint32_t pref, PrefWindow* window);

// Blobs: the current versions and the writer and reader of either location.
constexpr uint32_t PREF_ACCT_VERSION = 8;
constexpr uint32_t PREF_CHAR_VERSION = 5;
void PrefBuildBlob(uint32_t location, TArray<uint8_t>* out);
void PrefApplyBlob(uint32_t location, uint32_t bytes, const void* data);

// The local profile in archive file 3.
constexpr uint32_t PREF_LOCAL_FILE_ID = 3;
// 1 written, 0 failed (logged).
uint32_t PrefSaveLocal();
// Test hook: writes the local profile instead of ProfileSave (1 written);
// null restores ProfileSave. The archive layer cannot be made to fail.
typedef uint32_t (*PrefLocalWriteProc)(HProfile profile, const wchar_t* path);
void     PrefSetLocalWriteProc(PrefLocalWriteProc proc);
// Test hook: forgets the inputs PrefSetGraphicsInputs handed over.
void     PrefForgetGraphicsInputs();
void     PrefLoadLocal();
// What PrefSetCharUploadProc set (null: none).
PrefUploadProc PrefGetCharUploadProc();

// Outside services. The product's table is in its own file so that a test
// executable can define g_prefServices with fakes instead.
struct PrefServices {
    uint32_t (*now)();
    void (*timerAdd)(float seconds, EventHandler handler, uint32_t param);
    void (*timerRemove)(EventHandler handler, uint32_t param);
    bool (*isPlayback)();
    void (*broadcast)(uint32_t msgId, void* param);
    void (*setKeyRemap)(const uint32_t* keys);
    uint32_t (*accountRegion)();
    void (*uploadAccount)(uint32_t bytes, const void* data);
    void (*uploadChar)(uint32_t bytes, const void* data);
    // Inputs of the recommendation with or without a device; false when
    // nothing can be asked (every input reads 0 then).
    bool (*graphicsInputs)(bool useDevice, PrefGraphicsInputs* in);
};
extern const PrefServices g_prefServices;
