// Agent sounds: the one-shot sounds of agent views. Footsteps by ground
// class and profession, footstep extras by character state, hit sounds by
// hit kind and target part (with a crowd reaction when many hits come close
// together), a passing whoosh, scripted sounds and sounds a model names by
// key. A file is chosen here and handed to the sound layer at a world
// position; the sound layer owns playback. Game thread.
#pragma once
#include "engine/model/Model.h"
#include "engine/sound/Snd.h"
#include "base/rtl/Math.h"

#include <cstdint>

constexpr uint32_t AV_SOUND_EFFECTS = 1;
constexpr uint32_t AV_SOUND_HIT_KINDS = 15;
constexpr uint32_t AV_SOUND_FOOTSTEP_KEYS = 240;
// Play flags: a positional one-shot and the view agent's own.
constexpr uint32_t AV_SOUND_FLAGS_ONE_SHOT = 0x41;
constexpr uint32_t AV_SOUND_FLAGS_OWN = 0x2041;

// The sound layer as these sounds use it; tests listen through their own.
struct AvSoundPlayer {
    HSound  (*play3d)(const wchar_t* fileName, uint32_t flags, const MathVec3& position, float distanceScale);
    void    (*setScriptValue)(HSound sound, uint32_t key, int32_t value);
    void    (*close)(HSound sound);
    int32_t (*quality)();
};
// Null restores the sound layer's.
void AvSoundSetPlayerForTest(const AvSoundPlayer* player);

// Closes a handle these plays returned.
void AvSoundClose(HSound sound);

// AvSoundStartup and AvSoundShutdown (AvModules.h) build and free the hit
// table and clear the hit-rate window.

// A file of the model's list for the key, uniformly at random among several;
// null when the model has none (or is null). The name stays the model's.
const wchar_t* AvSoundPickModelSound(HModel model, uint32_t key);
// Plays with AV_SOUND_FLAGS_ONE_SHOT, or AV_SOUND_FLAGS_OWN when own; the
// handle is the caller's (null when nothing played).
HSound AvSoundPlayAt(const wchar_t* fileName, const MathVec3& position, bool own);
// effect < AV_SOUND_EFFECTS: the effect's file; others play nothing (logged).
void   AvSoundPlayEffect(uint32_t effect, const MathVec3& position, bool own);
// The footstep key of ground class 1..12, profession 0..10 (0 counts as 2)
// and foot (0 left, 1 right); 0 when the entry is outside the table.
uint32_t AvSoundFootstepKey(uint32_t tileClass, uint32_t profession, uint32_t foot);
// The model's sound of the footstep key. Class 0 or a class past the table
// plays nothing.
void   AvSoundFootstep(HModel model, uint32_t foot, uint32_t profession, uint32_t tileClass,
                       const MathVec3& position, bool own);
// Only at sound quality above 0 (at least 2 unless own), for layers 0 and 1:
// the first of the state bits 0x20, 0x2, 0x200, 0x40 selects the file.
void   AvSoundFootstepExtras(uint32_t layer, uint32_t stateBits, const MathVec3& position, bool own);
// One hit: counted in the rate window (a crowd reaction may follow), then one
// of the target bits at random chooses the sound. Target bits 0 play nothing
// (logged). flagA and flagB set the sound's two script switches.
void   AvSoundPlayHit(HModel model, uint32_t hitKind, uint32_t targetBits, const MathVec3& position,
                      float distanceScale, bool flagA, bool flagB, bool own);
uint32_t AvSoundHitKindOf(uint32_t type);
// The file the hit table gives kind (1..7) and one target bit, or the kind's
// default; null when neither.
const wchar_t* AvSoundHitFile(uint32_t hitKind, uint32_t targetBit);
void   AvSoundWhoosh(float duration, const MathVec3& from, const MathVec3& to, bool own);
// Key index 0..5 of the model's sound keys; null model or index: nothing.
HSound AvSoundPlayModelKey(HModel model, uint32_t keyIndex, const MathVec3& position, bool own);
void   AvSoundPlayScripted(int32_t a, uint32_t b, int32_t c, const MathVec3& position, bool own);

// The hit-rate window's total (tests).
uint32_t AvSoundGetHitTotal();
