// Agent sounds: the file tables, the hit-rate window and the plays.
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvModel.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvTrigger.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Rand.h"

#include <cmath>

namespace {

constexpr uint32_t HIT_TABLE_KINDS = 7;
constexpr uint32_t TARGET_BITS = 10;
// Hit kinds 1..7 by target bit 1, 2, 4, ..., 512.
const uint32_t s_hitFiles[HIT_TABLE_KINDS][TARGET_BITS] = {
    { 79815, 87269, 79822, 79828, 175198, 89729, 79839, 79840, 175204, 79839 },
    { 78310, 111855, 78332, 78343, 175210, 111855, 78354, 78522, 175214, 78354 },
    { 78959, 78970, 78981, 78986, 175220, 111856, 79008, 79019, 175221, 79008 },
    { 175238, 175249, 175260, 175271, 175272, 175283, 175294, 175300, 175311, 175294 },
    { 205556, 205567, 205578, 205589, 205590, 205601, 205612, 205623, 205634, 205612 },
    { 205645, 205656, 205667, 205678, 205679, 205690, 205701, 205712, 205723, 205701 },
    { 80405, 79041, 79050, 79504, 175316, 111857, 79085, 79096, 175320, 79085 },
};
// Indexed by hit kind, with 0 meaning that the kind draws no crowd reaction. Only kinds 2, 3, 4, 5
// and 7 have one; the entries past the written ones are zero too.
const uint32_t s_crowdFiles[AV_SOUND_HIT_KINDS] = { 0, 0, 78952, 78953, 175227, 205545, 0, 35027 };
// Indexed by hit kind and used when the per-target table does not apply. Kinds 0 to 7 hold 0, so a
// table kind with an unlisted target bit ends up with no file.
const uint32_t s_defaultHitFiles[AV_SOUND_HIT_KINDS] = { 0,      0,      0,      0,      0,
                                                         0,      0,      0,      111858, 107746,
                                                         111859, 107738, 111861, 107742, 111860 };
// Hit kind 0 asks the model: two keys a target bit, then the generic key.
const uint32_t s_ownHitKeys[TARGET_BITS][2] = {
    { 0x301369ce, 0x314ac299 }, { 0x34bcbf43, 0x33d97c67 }, { 0x3002959e, 0x314ac299 },
    { 0x32f8e42d, 0x4c0ec2ab }, { 0x3732db6d, 0x32f8e42d }, { 0x33d97c67, 0x34bcbf43 },
    { 0x4c0ec2ab, 0x32f8e42d }, { 0x314ac299, 0x301369ce }, { 0x300f55e9, 0x314ac299 },
    { 0x4c0ec2ab, 0x32f8e42d },
};
constexpr uint32_t OWN_HIT_GENERIC_KEY = 0x371374d6;
// Footstep extras by layer, in the priority order of their state bits.
const uint32_t s_extraBits[4] = { 0x20, 0x2, 0x200, 0x40 };
// The first index is the layer; the columns pair one to one with s_extraBits, so both tables must
// be reordered together.
const uint32_t s_extraFiles[2][4] = { { 230139, 230040, 230106, 230073 }, { 230128, 230029, 230095, 230062 } };
const uint32_t s_modelKeys[6] = { 0x300f0aa8, 0xc0933155, 0x9d240aa8, 0x4fa575c2, 0x7f99cf5d, 0x3282286f };
const uint32_t s_effectFiles[AV_SOUND_EFFECTS] = { 230194 };
constexpr uint32_t WHOOSH_FILE = 301114;
constexpr uint32_t SCRIPTED_FILE = 276806;
constexpr uint32_t HIT_FLAGS = 0x1, HIT_FLAGS_OWN = 0x2001;
constexpr uint32_t SCRIPT_WHOOSH_MS = 0xf604410c;
constexpr uint32_t SCRIPT_HIT_A = 0xd2064289, SCRIPT_HIT_B = 0xd204d98e;
constexpr uint32_t SCRIPT_A = 0x590ba63d, SCRIPT_C = 0x590bc47e, SCRIPT_B_BIT = 0x590bc668;

constexpr float SLOT_SECONDS = 1.5f;
// The reciprocal of SLOT_SECONDS, kept by hand: change the two together, or the slot computed for
// a hit no longer matches the steps by which the window moves.
constexpr float SLOT_INVERSE = 0.6666667f;
constexpr float WINDOW_RESET_SECONDS = 12.0f;
constexpr uint32_t CROWD_HITS = 16;

// Map state: the hit-rate window, from start-up to shut-down.
struct RateWindow {
    // A ring of four slots of 1.5 seconds. ring is the index of the oldest slot, start the clock
    // time at which that slot begins, and total the sum of the four counts.
    uint32_t counts[4] = {};
    uint32_t ring = 0;
    double   start = 0.0;
    uint32_t total = 0;
};
struct Sounds {
    RateWindow                window;
    // Scratch for AvSoundPickModelSound, empty between calls. It holds name pointers only and does
    // not own the text.
    TArray<const wchar_t*>    reusableFiles;
} s_sounds;

const AvSoundPlayer s_layer = {
    [](const wchar_t* fileName, uint32_t flags, const MathVec3& p, float distanceScale) {
        return SndPlay3d(fileName, flags, { p.x, p.y, p.z }, distanceScale);
    },
    SndSetScriptValue,
    [](HSound sound) { HandleCloseSafe(sound); },
    SndGetQuality,
};
const AvSoundPlayer* s_player = &s_layer;

// Holds the name in its own buffer, so a temporary is good only until the end of the full
// expression that uses it. Do not keep its text pointer beyond the call.
struct FileName {
    wchar_t text[FILE_ID_MAX_PATH + 1] = {};
    explicit FileName(uint32_t fileId) { EmbedArchiveFileId(fileId, 0, text); }
};

HSound PlayFile(uint32_t fileId, uint32_t flags, const MathVec3& position, float distanceScale) {
    return s_player->play3d(FileName(fileId).text, flags, position, distanceScale);
}

// Adds a hit at the current clock time, first dropping slots that are too old. With start 0 and
// the clock at 7.0, n is 4: one step moves start to 1.5, empties the oldest slot and leaves n at
// 3, and the hit goes into that emptied slot, now the newest. The total therefore spans at most 6
// seconds.
void CountHit() {
    RateWindow& w = s_sounds.window;
    double t = AvTriggerGetClock();
    uint32_t n = 0;
    // After so long a gap no old slot could still count, so the window restarts at this hit
    // instead of being stepped forward.
    if (t - w.start >= WINDOW_RESET_SECONDS) {
        w = RateWindow{};
        w.start = t;
    } else {
        // A clock behind start is held to 0, because converting a negative double to unsigned is
        // undefined; such a hit counts in the oldest slot.
        n = (uint32_t)fmax(0.0, (t - w.start) * SLOT_INVERSE);
        for (; n > 3; --n) {
            w.start += SLOT_SECONDS;
            // The slot's count must leave the total before it is zeroed, or the total would no
            // longer equal the sum of the slots.
            w.total -= w.counts[w.ring];
            w.counts[w.ring] = 0;
            w.ring = (w.ring + 1) % 4;
        }
    }
    ++w.counts[(w.ring + n) % 4];
    ++w.total;
}

// One of the set bits, uniformly: r = random mod k lowest bits cleared.
uint32_t PickBit(uint32_t bits) {
    // For bits 0x16 there are three set bits: r = 0 gives 0x2, r = 1 gives 0x4 and r = 2 gives
    // 0x10. With one bit or none no random number is drawn, which also keeps the modulus from
    // being zero.
    uint32_t k = MathBitCount(bits);
    if (k > 1) {
        for (uint32_t r = RandGetUnsigned() % k; r; --r)
            bits &= bits - 1;
    }
    return bits & (0u - bits);
}

// The position of a single bit, so 512 gives 9. Zero gives 0 just as 1 does, so callers must rule
// out zero themselves.
uint32_t BitIndex(uint32_t bit) {
    uint32_t index = 0;
    while (bit > 1) {
        bit >>= 1;
        ++index;
    }
    return index;
}

}  // namespace

void AvSoundSetPlayerForTest(const AvSoundPlayer* player) {
    s_player = player ? player : &s_layer;
}

void AvSoundClose(HSound sound) {
    if (sound)
        s_player->close(sound);
}

void AvSoundStartup() {
    s_sounds.window = RateWindow{};
}

void AvSoundShutdown() {
    s_sounds.window = RateWindow{};
    s_sounds.reusableFiles.SetCount(0);
}

const wchar_t* AvSoundPickModelSound(HModel model, uint32_t key) {
    TArray<const wchar_t*>& files = s_sounds.reusableFiles;
    // The scratch list is shared, so a call made while another is still using it would mix two
    // models' files.
    ASSERT(!files.Count() && "!s_reusableFileArray.Count()");
    if (!model)
        return nullptr;
    AvModel().getSoundFiles(model, key, &files);
    const wchar_t* chosen = nullptr;
    if (files.Count())
        chosen = files[files.Count() > 1 ? RandGetUnsigned() % files.Count() : 0];
    // Empties the list for the next call's assertion while keeping its storage. The chosen pointer
    // stays usable because it points to the name, not into the list.
    files.SetAlloc(files.AllocCount(), 0);
    return chosen;
}

// A null name is accepted so that the result of AvSoundPickModelSound can be passed in unchecked.
HSound AvSoundPlayAt(const wchar_t* fileName, const MathVec3& position, bool own) {
    if (!fileName)
        return nullptr;
    return s_player->play3d(fileName, own ? AV_SOUND_FLAGS_OWN : AV_SOUND_FLAGS_ONE_SHOT, position, 1.0f);
}

void AvSoundPlayEffect(uint32_t effect, const MathVec3& position, bool own) {
    if (effect >= AV_SOUND_EFFECTS) {
        AvLog(2, "Agent sound effect %u unknown", effect);
        return;
    }
    // The handle is given up at once, as nothing more is set on the sound. A play may return null
    // and is passed on unchecked here, so a replacement player's close must accept null.
    s_player->close(AvSoundPlayAt(FileName(s_effectFiles[effect]).text, position, own));
}

uint32_t AvSoundFootstepKey(uint32_t tileClass, uint32_t profession, uint32_t foot) {
    if (!profession)
        profession = 2;
    // Used only for the range check. Class 12, profession 10 and foot 1 give 220 + 18 + 1 = 239,
    // the last entry; class 13 starts at 240 and is refused. For class 0 the subtraction wraps,
    // which is why the class is also tested for zero.
    uint32_t index = 20 * (tileClass - 1) + 2 * (profession - 1) + foot;
    if (!tileClass || !profession || profession > 10 || foot > 1 || index >= AV_SOUND_FOOTSTEP_KEYS)
        return 0;
    // Our models' footstep keys: one a class, profession and foot; class 12
    // sounds like class 2.
    uint32_t keyClass = tileClass == 12 ? 2 : tileClass;
    // The foot takes bit 0, the profession the bits above it and the class starts at bit 8, so the
    // fields cannot overlap. Class 3, profession 0 (taken as 2) and foot 1 give 0x3f500305.
    return 0x3f500000u | keyClass << 8 | profession << 1 | foot;
}

void AvSoundFootstep(HModel model, uint32_t foot, uint32_t profession, uint32_t tileClass, const MathVec3& position,
                     bool own) {
    uint32_t key = AvSoundFootstepKey(tileClass, profession, foot);
    if (!key)
        return;
    s_player->close(AvSoundPlayAt(AvSoundPickModelSound(model, key), position, own));
}

void AvSoundFootstepExtras(uint32_t layer, uint32_t stateBits, const MathVec3& position, bool own) {
    int32_t quality = s_player->quality();
    if (quality <= 0 || (!own && quality < 2) || layer > 1)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        // Only the first match plays. State bits 0x42 on layer 0 choose the file for 0x2, 230040,
        // because 0x2 stands before 0x40 in the order.
        if (stateBits & s_extraBits[i]) {
            s_player->close(AvSoundPlayAt(FileName(s_extraFiles[layer][i]).text, position, own));
            return;
        }
    }
}

const wchar_t* AvSoundHitFile(uint32_t hitKind, uint32_t targetBit) {
    // One buffer serves all calls, so the returned name lasts only until the next call; play it or
    // copy it before then.
    static wchar_t name[FILE_ID_MAX_PATH + 1];
    uint32_t fileId = 0;
    // Kind 2 with target bit 8 reads row 1, column 3, which is 78343. A combination of bits, or a
    // bit of 1024 or higher, falls through to the kind's default.
    if (hitKind >= 1 && hitKind <= HIT_TABLE_KINDS && MathIsPow2(targetBit) && targetBit < (1u << TARGET_BITS))
        fileId = s_hitFiles[hitKind - 1][BitIndex(targetBit)];
    else if (hitKind < AV_SOUND_HIT_KINDS)
        fileId = s_defaultHitFiles[hitKind];
    if (!fileId)
        return nullptr;
    EmbedArchiveFileId(fileId, 0, name);
    return name;
}

void AvSoundPlayHit(HModel model, uint32_t hitKind, uint32_t targetBits, const MathVec3& position,
                    float distanceScale, bool flagA, bool flagB, bool own) {
    // Counted before any check, so hits that end up silent still raise the rate.
    CountHit();
    if (hitKind >= AV_SOUND_HIT_KINDS) {
        AvLog(2, "Hit kind %u has no sounds", hitKind);
        return;
    }
    // The current hit is included, so the sixteenth in the window can already trigger this, with a
    // chance of one in six. The random number is drawn only once the other two conditions hold. It
    // comes ahead of the target check, so a hit without targets can still get its reaction.
    if (s_sounds.window.total >= CROWD_HITS && s_crowdFiles[hitKind] && RandGetUnsigned() % 6 == 0)
        s_player->close(PlayFile(s_crowdFiles[hitKind], AV_SOUND_FLAGS_ONE_SHOT, position, distanceScale));
    if (!targetBits) {
        AvLog(2, "Hit of kind %u without targets", hitKind);
        return;
    }
    uint32_t       bit = PickBit(targetBits);
    const wchar_t* file = nullptr;
    if (hitKind >= 1) {
        file = AvSoundHitFile(hitKind, bit);
    } else {
        uint32_t index = BitIndex(bit);
        if (index < TARGET_BITS) {
            // The first key that yields a file wins. After both keys come the generic key and then
            // the kind 3 row of the hit table, so a model without sounds of its own is still heard
            // for the listed target bits.
            for (uint32_t key : s_ownHitKeys[index])
                if (!file)
                    file = AvSoundPickModelSound(model, key);
        }
        if (!file)
            file = AvSoundPickModelSound(model, OWN_HIT_GENERIC_KEY);
        if (!file)
            file = AvSoundHitFile(3, bit);
    }
    if (!file)
        return;
    HSound sound = s_player->play3d(file, own ? HIT_FLAGS_OWN : HIT_FLAGS, position, distanceScale);
    if (!sound)
        return;
    // Script values need the open handle, so both switches are set before the close below.
    if (flagA)
        s_player->setScriptValue(sound, SCRIPT_HIT_A, 1);
    if (flagB)
        s_player->setScriptValue(sound, SCRIPT_HIT_B, 1);
    s_player->close(sound);
}

// The listed types give kinds 8 to 14, which have just one default file each, so the target does
// not change their sound. Any other type gives kind 3, whose file depends on the target bit.
uint32_t AvSoundHitKindOf(uint32_t type) {
    switch (type) {
    case 3: return 9;
    case 4: return 12;
    case 5: return 13;
    case 6: return 8;
    case 7:
    case 13: return 10;
    case 8: return 14;
    case 11: return 11;
    default: return 3;
    }
}

void AvSoundWhoosh(float duration, const MathVec3& from, const MathVec3& to, bool own) {
    // The sound sits nine tenths of the way along the path, close to the far end.
    MathVec3 at = { from.x + 0.9f * (to.x - from.x), from.y + 0.9f * (to.y - from.y), from.z + 0.9f * (to.z - from.z) };
    HSound sound = PlayFile(WHOOSH_FILE, own ? HIT_FLAGS_OWN : HIT_FLAGS, at, 1.0f);
    if (!sound)
        return;
    float ms = floorf((duration - 0.22f) * 1000.0f);
    // At least 100: a duration of 0.3 gives about 80 and is raised to 100. The upper cap keeps the
    // conversion to int32_t in range, and a NaN duration fails the comparison and also gives 100.
    s_player->setScriptValue(sound, SCRIPT_WHOOSH_MS, ms > 100.0f ? (int32_t)fminf(ms, 2.0e9f) : 100);
    s_player->close(sound);
}

HSound AvSoundPlayModelKey(HModel model, uint32_t keyIndex, const MathVec3& position, bool own) {
    if (!model || keyIndex >= sizeof(s_modelKeys) / sizeof(s_modelKeys[0]))
        return nullptr;
    return AvSoundPlayAt(AvSoundPickModelSound(model, s_modelKeys[keyIndex]), position, own);
}

void AvSoundPlayScripted(int32_t a, uint32_t b, int32_t c, const MathVec3& position, bool own) {
    HSound sound = PlayFile(SCRIPTED_FILE, own ? HIT_FLAGS_OWN : HIT_FLAGS, position, 1.0f);
    if (!sound)
        return;
    // Becomes the index of the highest set bit of b: 20 gives 4, and 0 leaves -1.
    int32_t highest = -1;
    for (uint32_t v = b; v; v >>= 1)
        ++highest;
    s_player->setScriptValue(sound, SCRIPT_A, a);
    s_player->setScriptValue(sound, SCRIPT_C, c);
    s_player->setScriptValue(sound, SCRIPT_B_BIT, highest);
    s_player->close(sound);
}

uint32_t AvSoundGetHitTotal() {
    // Old slots are dropped only when another hit is counted, so after a quiet spell this still
    // reports the earlier total.
    return s_sounds.window.total;
}
