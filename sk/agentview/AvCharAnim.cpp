// Character animation data: the constant tables, the per-model data that
// caches the resolved sequence of every (weapon class, animation) pair, and
// the cache that shares it between the characters of one model file.
#include "sk/agentview/AvCharAnim.h"
#include "base/os/Err.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Handle.h"
#include "base/rtl/List.h"
#include "base/rtl/Rand.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <algorithm>
#include <iterator>

// Picks the model sequence to play for a character's animation and weapon class, using constant
// tables and data cached by model file name. CharAnimGet finds or builds the data and adds a
// reference for the caller; CharAnimResolve then fills its pair table lazily, so a search runs
// once per pair. CharAnimRelease returns the reference, and data held by the cache alone goes on
// an idle list. Get and Release also drive the sweep that frees old idle data. Tables are indexed
// by position, so the order of their rows is part of their meaning.
const CharAnimRow CHAR_ANIM_TABLE[CHAR_ANIMATIONS] = {
    { 0x33e48df5, SEQ_NONE, 0x0, 0, 0x0, 0x0, 0x0, 0 },
    { 0x33e48d3c, SEQ_NONE, 0x0, 0, 0x0, 0x0, 0x0, 0 },
    { 0x33e46f23, SEQ_NONE, 0x0, 0, 0x0, 0x0, 0x0, 0 },
    { 0x3712868a, SEQ_NONE, 0x1, 0, 0x0, 0x0, 0x20, 0 },
    { 0x372f7bdc, SEQ_NONE, 0x10, 0, 0x0, 0x0, 0x0, 4 },
    { 0x370d234d, 0x33e3fea7, 0x10, 0, 0x0, 0x0, 0x0, 4 },
    { 0x33e46e31, SEQ_NONE, 0x10, 0, 0x0, 0x0, 0x0, 4 },
    { 0x37128598, SEQ_NONE, 0x11, 0, 0x0, 0x0, 0x20, 4 },
    { 0x31b7057b, SEQ_NONE, 0x18, 0, 0x0, 0x0, 0x0, 4 },
    { 0x372f7cce, SEQ_NONE, 0x18, 0, 0x0, 0x0, 0x0, 4 },
    { 0x300025fb, SEQ_NONE, 0x18, 0, 0x0, 0x0, 0x0, 4 },
    { 0x370d243f, SEQ_NONE, 0x18, 0, 0x0, 0x0, 0x0, 4 },
    { (uint32_t)-3, SEQ_NONE, 0x20, 0, 0x2, 0x0, 0x0, 4 },
    { (uint32_t)-3, SEQ_NONE, 0x20, 0, 0x2, 0x0, 0x0, 0 },
    { 0x3001ce8e, SEQ_NONE, 0x30, 0, 0x0, 0x0, 0x0, 4 },
    { 0x30022d0d, SEQ_NONE, 0x30, 0, 0x0, 0x0, 0x0, 4 },
    { 0x33bbd495, SEQ_NONE, 0x30, 0, 0x0, 0x0, 0x0, 4 },
    { 0x365be353, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x337428c9, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x3712c1c2, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x372c6088, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x365bd0e4, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x37136d6f, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x372d0c35, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x365bea51, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x304ed229, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x304fef53, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x371386dc, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x372d25a2, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x35a3bf31, 0x0, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x365bf223, 0x37316ac3, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x36ff1a97, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x304fef10, SEQ_NONE, 0x40, 0, 0x8, 0x0, 0x0, 0 },
    { 0x35b1c59c, SEQ_NONE, 0x50, 0, 0x0, 0x0, 0x0, 4 },
    { 0x33d7112b, 0x300f0b66, 0x50, 0, 0x400, 0x0, 0x0, 4 },
    { 0x3712868a, SEQ_NONE, 0x110, 0, 0x0, 0x20, 0x0, 0 },
    { 0x30321b82, SEQ_NONE, 0x110, 0, 0x1, 0x0, 0x0, 0 },
    { 0x3158bd67, SEQ_NONE, 0x110, 0, 0x1, 0x0, 0x0, 0 },
    { 0x36557af2, SEQ_NONE, 0x110, 0, 0x1, 0x0, 0x0, 0 },
    { 0x3719e6e0, SEQ_NONE, 0x110, 0, 0x1, 0x0, 0x0, 0 },
    { 0x305ea15b, SEQ_NONE, 0x110, 0, 0x0, 0x0, 0x0, 0 },
    { 0x337c96c1, SEQ_NONE, 0x120, 0, 0x0, 0x20, 0x0, 4 },
    { 0x3001dcfe, SEQ_NONE, 0x120, 0, 0x0, 0x20, 0x0, 4 },
    { 0x3011e7b1, SEQ_NONE, 0x120, 0, 0x0, 0x20, 0x0, 4 },
    { 0x34d2901f, SEQ_NONE, 0x120, 1, 0x0, 0x20, 0x0, 4 },
    { (uint32_t)-4, SEQ_NONE, 0x120, 0, 0x0, 0x0, 0x0, 4 },
    { 0x34249693, SEQ_NONE, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x35621277, SEQ_NONE, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x30398267, SEQ_NONE, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x3160244c, SEQ_NONE, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x305009be, SEQ_NONE, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x3176aba3, SEQ_NONE, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x37306e37, 0x30500ff1, 0x120, 0, 0x1, 0x0, 0x0, 4 },
    { 0x338019b5, SEQ_NONE, 0x180, 0, 0x0, 0x0, 0x0, 4 },
    { 0x36738a6d, SEQ_NONE, 0x180, 0, 0x0, 0x0, 0x0, 4 },
    { 0x338019b5, 0x36d2d133, 0x200, 0, 0x410, 0x0, 0x0, 4 },
    { 0x3001eff5, SEQ_NONE, 0x201, 0, 0x410, 0x0, 0x0, 4 },
    { 0x33e47bf0, SEQ_NONE, 0x200, 0, 0x410, 0x0, 0x0, 0 },
    { 0x33d7112b, 0x300f0b66, 0x201, 0, 0x410, 0x0, 0x0, 4 },
    { (uint32_t)-2, SEQ_NONE, 0x300, 0, 0x0, 0x0, 0x0, 4 },
    { (uint32_t)-2, SEQ_NONE, 0x300, 0, 0x0, 0x0, 0x0, 0 },
    { 0x30213bc4, SEQ_NONE, 0x500, 0, 0x0, 0x0, 0x0, 7 },
    { 0x30213bc4, SEQ_NONE, 0x500, 0, 0x400, 0x0, 0x0, 4 },
};

// The numbers in each row are row indices of this same table, and each row starts with its own
// index. Moving or inserting a row means renumbering the lists. A list names 8 of the 12 classes;
// CharAnimResolve tries the other four afterwards.
const CharWeaponClass CHAR_WEAPON_CLASS_TABLE[CHAR_WEAPON_CLASSES] = {
    { 'u', { 0, 1, 9, 5, 3, 4, 8, 7 } },  { 's', { 1, 9, 5, 0, 3, 4, 8, 7 } },
    { 'w', { 2, 1, 9, 5, 0, 3, 4, 7 } },  { 'h', { 3, 4, 2, 1, 9, 0, 8, 7 } },
    { 'b', { 4, 1, 2, 9, 0, 3, 8, 7 } },  { 't', { 5, 1, 7, 8, 0, 4, 3, 9 } },
    { 'p', { 6, 3, 4, 0, 1, 8, 7, 9 } },  { 'r', { 7, 1, 2, 8, 9, 0, 4, 3 } },
    { 'c', { 8, 7, 1, 2, 9, 0, 3, 4 } },  { 'd', { 9, 1, 2, 5, 0, 3, 8, 4 } },
    { 'y', { 10, 3, 8, 2, 1, 0, 7, 9 } }, { 'a', { 11, 5, 1, 8, 2, 7, 3, 9 } },
};

uint32_t CharAnimLetteredId(uint32_t base, char letter) {
    int32_t ch = (uint8_t)letter;
    // Packs the letters into 23 values by leaving out k, v and z, which share the value of another
    // letter: k gives 9 like j, v gives 15 like q, z gives 21 like x. So a is 0, u is 19 and y is
    // 22. For base 0x30213bc4 the id is 0x32fc5e9c with a and 0x32fc5eaf with u; the product wraps
    // in 32 bits on the way.
    int32_t idx = (ch - 'a') - (ch >= 'k') - (ch >= 'v') - 4 * (ch == 'v') - (ch >= 'z') - (ch == 'z');
    return base * 23 + (uint32_t)idx - 0x20000000;
}

namespace {

constexpr uint32_t SLOTS = CHAR_WEAPON_CLASSES * CHAR_ANIMATIONS;
// The least time between two sweeps. As sweeps run only from CharAnimGet and CharAnimRelease, idle
// data can outlive its 60 s until a later call comes.
constexpr uint32_t SWEEP_MS = 15000;
constexpr uint32_t IDLE_MS = 60000;
const uint32_t     IDLE_IDS[] = { 0x3036f616, 0x313ac9d1, 0x358f8a7b, 0x48a1b171, 0x5e4178ff, 0xbec590c6 };

// One run of neighbouring sequences that share an id: the index of the first in the model's own
// order, and how many there are.
struct DataEntry {
    uint32_t id;
    uint32_t first;
    uint32_t count;
};

}  // namespace

// Shared by reference count: one reference belongs to the cache and one to each CharAnimGet not
// yet released. A count of 1 therefore means no character is using it.
class CharAnimData : public CRefObject {
public:
    // Ignores case, which has to agree with the case-insensitive hash used when the entry is
    // added.
    bool operator==(const CHashKeyStrI& key) const { return !StrCmpI(m_name, key.GetString()); }

    // An owned copy, freed by the destructor.
    wchar_t*                  m_name = nullptr;
    uint16_t                  m_slots[SLOTS] = {};
    // Sorted by id once built, as Find needs. The slots hold positions in this array, so it must
    // not change after the first pair is resolved.
    TArray<DataEntry>         m_dataArray;
    TArray<uint32_t>          m_idleVariants;
    TArray<uint32_t>          m_modelIds;
    // Linked just while the cache holds the sole reference; m_releaseTime is meaningful during
    // that time.
    TLink<CharAnimData>       m_idleLink;
    uint32_t                  m_releaseTime = 0;
    THashLink<CharAnimData>   m_hashLink;

    ~CharAnimData() override { MemFree(m_name); }
    const DataEntry* Find(uint32_t id) const {
        const DataEntry* begin = m_dataArray.begin();
        const DataEntry* end = m_dataArray.end();
        // Finds the first entry not below the id; the test after it tells a match from a mere
        // neighbour or the end of the array.
        const DataEntry* it = std::lower_bound(begin, end, id, [](const DataEntry& e, uint32_t v) { return e.id < v; });
        return it != end && it->id == id ? it : nullptr;
    }
};

namespace {

// Process state: the cache of animation data by model file name.
struct Cache {
    THashTable<CharAnimData, CHashKeyStrI> byName{ HASH_OFFSET(CharAnimData, m_hashLink) };
    TList<CharAnimData>                    idle{ RtlMemberOffset(&CharAnimData::m_idleLink) };
    uint32_t                               lastSweep = 0;
    uint32_t (*clock)() = TimeGetMs;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

void Sweep() {
    Cache&   cache = TheCache();
    uint32_t now = cache.clock();
    // The signed difference stays right when the millisecond counter wraps: from 0xFFFFF000 to
    // 0x00000800 it is 6144, so no sweep is due yet.
    if ((int32_t)(now - cache.lastSweep) < (int32_t)SWEEP_MS)
        return;
    cache.lastSweep = now;
    for (CharAnimData* data = cache.idle.Head(); data;) {
        // Read before the release, which may delete the current entry and its link with it.
        CharAnimData* next = cache.idle.Next(data);
        if ((int32_t)(now - data->m_releaseTime) > (int32_t)IDLE_MS) {
            // Both links are undone before the cache's last reference goes, so neither the list
            // nor the table points at freed memory.
            cache.idle.Unlink(data);
            cache.byName.Unlink(data);
            data->Release();
        }
        data = next;
    }
}

CharAnimData* Build(HModel model, const wchar_t* name, bool collect) {
    CharAnimData* data = new CharAnimData();
    data->m_name = StrDup(name);
    TArray<uint32_t> ids;
    AvModel().getSequenceIds(model, &ids);
    AvModel().getRecordIds(model, &data->m_modelIds);
    std::sort(data->m_modelIds.begin(), data->m_modelIds.end());
    // Collapses equal neighbours into one entry: ids A, A, B become A with first 0 and count 2,
    // and B with first 2 and count 1.
    for (uint32_t i = 0; i < ids.Count();) {
        uint32_t run = 1;
        while (i + run < ids.Count() && ids[i + run] == ids[i])
            ++run;
        ASSERT(data->m_dataArray.Count() < CHAR_ANIM_SLOT_NONE);
        data->m_dataArray.Add({ ids[i], i, run });
        // The remainder by 23 gives back the letter value, and 4 is the letter e. It is a cheap
        // filter before the search in the list of idle ids.
        if (collect && (ids[i] - 0x30000000) % 23 == 4 && std::find(std::begin(IDLE_IDS), std::end(IDLE_IDS), ids[i]) != std::end(IDLE_IDS))
            data->m_idleVariants.Add(ids[i]);
        i += run;
    }
    // Sorted after the runs are recorded, so the first index in each entry still refers to the
    // model's own order.
    std::sort(data->m_dataArray.begin(), data->m_dataArray.end(),
              [](const DataEntry& a, const DataEntry& b) { return a.id < b.id; });
    return data;
}

}  // namespace

CharAnimData* CharAnimGet(HModel model, bool collectIdleVariants) {
    Cache&  cache = TheCache();
    wchar_t name[260];
    // Terminated here and again at the last element after the call, so the name is a valid string
    // even if nothing was written or the buffer was filled.
    name[0] = 0;
    AvModel().getFileName(model, 260, name);
    name[259] = 0;
    // Has to run before the lookup: afterwards it could free the very idle entry that was just
    // found.
    Sweep();
    CharAnimData* data = cache.byName.Find(CHashKeyStrI(name));
    // The idle variants are gathered during the build alone, so for data already cached the
    // collectIdleVariants argument has no effect.
    if (!data) {
        data = Build(model, name, collectIdleVariants);
        data->AddRef();  // the cache's reference
        cache.byName.Add(data, StrHashI(data->m_name));
    } else if (cache.idle.IsLinked(data)) {
        // Back in use, so it leaves the idle list and a sweep can no longer free it. The caller's
        // reference is added below.
        cache.idle.Unlink(data);
    }
    data->AddRef();
    return data;
}

void CharAnimRelease(CharAnimData* data) {
    Cache& cache = TheCache();
    data->Release();
    // Reading the count after the release is valid because the cache still holds its reference.
    // When that is the last one, the idle period starts now.
    if (data->GetRefCount() == 1) {
        data->m_releaseTime = cache.clock();
        cache.idle.Link(data, LIST_LINK_BEFORE, nullptr);
    }
    Sweep();
}

int32_t CharAnimGetRefCount(const CharAnimData* data) {
    return data->GetRefCount();
}

void CharAnimShutdown() {
    Cache& cache = TheCache();
    // Takes the head each time because the body unlinks it. Data still held by a character is not
    // on this list and stays in the table.
    while (CharAnimData* data = cache.idle.Head()) {
        ASSERT(data->GetRefCount() == 1);
        cache.idle.Unlink(data);
        cache.byName.Unlink(data);
        data->Release();
    }
}

void CharAnimSetClockForTest(uint32_t (*clock)()) {
    TheCache().clock = clock ? clock : TimeGetMs;
    // Restarts the sweep interval on the new clock, so times from two different clocks are not
    // subtracted. A null clock restores TimeGetMs.
    TheCache().lastSweep = clock ? clock() : 0;
}

bool CharAnimResolve(CharAnimData* data, uint32_t weaponClass, uint32_t animation, uint32_t* sequenceId,
                     uint32_t* sequenceIndex) {
    ASSERT(weaponClass < CHAR_WEAPON_CLASSES);
    ASSERT(animation < CHAR_ANIMATIONS);
    uint16_t& slot = data->m_slots[weaponClass + CHAR_WEAPON_CLASSES * animation];
    if (!slot) {
        // Marked as not found before the search. The loops run on while this mark stands, and if
        // it is never replaced the failure is remembered, so the pair is not searched again.
        slot = CHAR_ANIM_SLOT_NONE;
        const CharAnimRow&     row = CHAR_ANIM_TABLE[animation];
        const CharWeaponClass& cls = CHAR_WEAPON_CLASS_TABLE[weaponClass];
        const uint32_t         bases[2] = { row.seqA, row.seqB };
        // Base A is tried with its fallbacks before base B is looked at.
        for (uint32_t b = 0; b < 2 && slot == CHAR_ANIM_SLOT_NONE; ++b) {
            if (bases[b] == SEQ_NONE)
                continue;
            for (uint32_t attempt = 0; attempt <= SEQ_FALLBACKS && slot == CHAR_ANIM_SLOT_NONE; ++attempt) {
                uint32_t base = AvSeqFallback(bases[b], attempt);
                if (base == SEQ_NONE)
                    continue;
                // With bit 0 set, the first attempt looks up the own class's letter alone; the
                // fallback attempts use the full list of 8 regardless.
                uint32_t tries = attempt == 0 && (row.flagByte & 1) ? 1 : 8;
                bool     tried[CHAR_WEAPON_CLASSES] = {};
                for (uint32_t i = 0; i < tries && slot == CHAR_ANIM_SLOT_NONE; ++i) {
                    uint32_t c = cls.tries[i];
                    tried[c] = true;
                    if (const DataEntry* e = data->Find(CharAnimLetteredId(base, CHAR_WEAPON_CLASS_TABLE[c].letter)))
                        slot = (uint16_t)(e - data->m_dataArray.begin() + 1);
                }
                // Last resort for this base: the classes not in the list, in table order. It is
                // skipped when the attempt was limited to the own class.
                for (uint32_t c = 0; tries > 1 && c < CHAR_WEAPON_CLASSES && slot == CHAR_ANIM_SLOT_NONE; ++c) {
                    if (tried[c])
                        continue;
                    if (const DataEntry* e = data->Find(CharAnimLetteredId(base, CHAR_WEAPON_CLASS_TABLE[c].letter)))
                        slot = (uint16_t)(e - data->m_dataArray.begin() + 1);
                }
            }
        }
    }
    if (slot == CHAR_ANIM_SLOT_NONE) {
        *sequenceId = SEQ_NONE;
        *sequenceIndex = 0;
        return false;
    }
    // Undoes the plus 1 stored in the slot. The run is fixed per pair but the member is drawn on
    // each call: first 7 with count 3 gives 7, 8 or 9, while a single sequence draws no random
    // number.
    const DataEntry& e = data->m_dataArray[slot - 1u];
    *sequenceId = e.id;
    *sequenceIndex = e.first + (e.count >= 2 ? RandGetUnsigned() % e.count : 0);
    return true;
}

// Looks up directly on each call, with no slot cache and no fallback ids, and takes the run's
// first sequence without a random pick. On failure index is left unwritten.
bool CharAnimFindFirst(CharAnimData* data, uint32_t weaponClass, uint32_t baseId, uint32_t* index) {
    ASSERT(weaponClass < CHAR_WEAPON_CLASSES);
    const CharWeaponClass& cls = CHAR_WEAPON_CLASS_TABLE[weaponClass];
    const char letters[4] = { cls.letter, CHAR_WEAPON_CLASS_TABLE[cls.tries[1]].letter,
                              CHAR_WEAPON_CLASS_TABLE[cls.tries[2]].letter, 'u' };
    for (char letter : letters) {
        if (const DataEntry* e = data->Find(CharAnimLetteredId(baseId, letter))) {
            *index = e->first;
            return true;
        }
    }
    return false;
}

bool CharAnimHasId(CharAnimData* data, uint32_t id) {
    // Searches the model's record ids, a separate list from the sequence ids; the sort in Build
    // makes the binary search valid.
    return std::binary_search(data->m_modelIds.begin(), data->m_modelIds.end(), id);
}

uint32_t CharAnimRandomIdle(CharAnimData* data) {
    // Also keeps the remainder below from dividing by zero.
    if (!data->m_idleVariants.Count())
        return SEQ_NONE;
    return data->m_idleVariants[RandGetUnsigned() % data->m_idleVariants.Count()];
}

void CharAnimActionMasks(uint32_t previous, uint32_t animation, uint32_t* set, uint32_t* clear) {
    ASSERT(animation < CHAR_ANIMATIONS);
    const CharAnimRow& row = CHAR_ANIM_TABLE[animation];
    *set = row.setMaskA | row.setMaskB;
    *clear = (row.clearWord & 0x20) ? 0 : 0x20;
    // Takes back what the previous animation set through its mask A; its mask B is not undone
    // here. CHAR_ANIM_NONE fails the test and adds nothing. Going from animation 17, whose mask A
    // is 0x8, to animation 0 gives set 0 and clear 0x28.
    if (previous < CHAR_ANIMATIONS)
        *clear |= CHAR_ANIM_TABLE[previous].setMaskA;
}
