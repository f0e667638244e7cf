// Character animation data and sequence selection.
//
// A character plays, for each of its 63 character animations, a sequence
// that depends on the animation and on its weapon class: the animation's
// base ids A and B, each tried as-is and through up to two fallback ids, each
// with the letters of the weapon classes that the class's list names. A
// lettered id is base * 23 + idx(letter) - 0x20000000. The choice for every
// (weapon class, animation) pair is resolved once per model and kept in the
// model's animation data, shared by every character of that model file and
// freed 60 s after the last one let go of it.
//
// Also the small sequence and action-point services that the character,
// gadget and item views share. Game thread.
#pragma once
#include "sk/agentview/AvModel.h"

#include <cstdint>

constexpr uint32_t CHAR_ANIMATIONS = 63;
constexpr uint32_t CHAR_ANIM_NONE = 63;
constexpr uint32_t CHAR_WEAPON_CLASSES = 12;
constexpr uint32_t SEQ_FALLBACKS = 2;
constexpr uint32_t SEQ_NONE = 0xFFFFFFFF;
// A slot of the pair table resolved to no sequence; other slots hold the
// index of the chosen run plus 1, or 0 while unresolved.
constexpr uint16_t CHAR_ANIM_SLOT_NONE = 0xFFFF;

struct CharAnimRow {
    uint32_t seqA;
    uint32_t seqB;       // SEQ_NONE: none
    uint32_t priority;   // above 768 it is not interrupted by a played sequence
    uint32_t flagByte;   // bit 0: on the first attempt only the own weapon class
    uint32_t setMaskA;
    uint32_t setMaskB;
    uint32_t clearWord;  // without bit 0x20, animation flag 0x20 is cleared on entering
    uint32_t lastWord;
};

struct CharWeaponClass {
    char    letter;
    uint8_t tries[8];  // the classes whose letters are tried, the class itself first
};

extern const CharAnimRow     CHAR_ANIM_TABLE[CHAR_ANIMATIONS];
extern const CharWeaponClass CHAR_WEAPON_CLASS_TABLE[CHAR_WEAPON_CLASSES];

// The lettered id of a base id ('\0' gives base * 23 - 0x20000061).
uint32_t CharAnimLetteredId(uint32_t base, char letter);

class CharAnimData;

CharAnimData* CharAnimGet(HModel model, bool collectIdleVariants);
void          CharAnimRelease(CharAnimData* data);
// The sequence of the pair: the chosen id, and its first index plus a random
// offset below the run's count; false (-1 and 0) when the model has none.
bool          CharAnimResolve(CharAnimData* data, uint32_t weaponClass, uint32_t animation, uint32_t* sequenceId,
                              uint32_t* sequenceIndex);
// The first index of the base id lettered with the class's letter, the
// letters of its second and third classes, then 'u'.
bool          CharAnimFindFirst(CharAnimData* data, uint32_t weaponClass, uint32_t baseId, uint32_t* index);
bool          CharAnimHasId(CharAnimData* data, uint32_t id);
// A random idle variant, SEQ_NONE when the model has none.
uint32_t      CharAnimRandomIdle(CharAnimData* data);
void          CharAnimActionMasks(uint32_t previous, uint32_t animation, uint32_t* set, uint32_t* clear);
int32_t       CharAnimGetRefCount(const CharAnimData* data);
// Releases every idle entry of the cache (the agent view's shut-down).
void          CharAnimShutdown();
void          CharAnimSetClockForTest(uint32_t (*clock)());

// Sequence services.
uint32_t AvSeqFallback(uint32_t sequence, uint32_t attempt);
// Registers the lettered fallbacks with the models, the first time only.
void     AvSeqRegisterFallbacks();
void     AvSeqForgetFallbacksForTest();
uint32_t ModelFindSequence(HModel model, uint32_t kind, uint32_t variant);
float    AvSeqDuration(HModel model, uint32_t sequenceIndex);
float    AvSeqTriggerTime(HModel model, uint32_t sequenceIndex, uint32_t key);

// Action points (link points of a model).
bool AvGetActionPoint(HModel model, uint32_t key, MathVec3* point);
bool AvGetActionPoints(HModel model, uint32_t key, uint32_t count, MathVec3* points);
void AvFreeActionPoints();

void AvLog(uint32_t level, const char* format, ...);
void AvLogNamed(uint32_t level, const wchar_t* codedName, const char* format, ...);
