// Sequence services the views share: the fallback ids of sequences, the
// sequences of a kind, durations and trigger times.
#include "sk/agentview/AvCharAnim.h"
#include "base/os/Err.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/Rand.h"

#include <limits>

namespace {

// One sequence and what may stand in for it. The fallback entries serve AvSeqFallback, which hands
// them out by attempt number through the hash table. The modelFallback goes to the model code
// through AvSeqRegisterFallbacks, which walks the rows directly. In either column SEQ_NONE means
// there is nothing to offer.
struct FallbackRow {
    uint32_t sequence;
    uint32_t fallback[SEQ_FALLBACKS];
    uint32_t modelFallback;
};

// Fallbacks may point at each other: 0x305009be names 0x3176aba3 first, and 0x3176aba3 names
// 0x305009be. Code that followed the rows from one to the next could therefore loop forever. A row
// of SEQ_NONE alone, such as 0x33e47bf0, gives the same answers as having no row.
const FallbackRow FALLBACK_ROWS[] = {
    { 0x337c96c1, 0x3712868a, SEQ_NONE, 0x9f04883f },
    { 0x34d2901f, 0x337c96c1, 0x3712868a, 0x9f04883f },
    { 0x30213bc4, 0x3001eff5, SEQ_NONE, 0x9f04883f },
    { 0x3001dcfe, 0x337c96c1, 0x3712868a, 0x9f04883f },
    { 0x33e47bf0, SEQ_NONE, SEQ_NONE, SEQ_NONE },
    { 0x3001eff5, 0x338019b5, SEQ_NONE, 0x9f04883f },
    { 0x37128598, 0x3712868a, 0x33e46f23, SEQ_NONE },
    { 0x33e46e31, 0x33e46f23, SEQ_NONE, SEQ_NONE },
    { 0x370d234d, 0x33e48d3c, SEQ_NONE, SEQ_NONE },
    { 0x372f7bdc, 0x33e48df5, SEQ_NONE, SEQ_NONE },
    { 0x30022d0d, 0x3001ce8e, SEQ_NONE, SEQ_NONE },
    { 0x3001ce8e, 0x3001eff5, SEQ_NONE, 0x9f04883f },
    { 0x3011e7b1, 0x337c96c1, SEQ_NONE, 0x9f04883f },
    { 0x35b1c59c, 0x33e46f23, SEQ_NONE, SEQ_NONE },
    { 0x365bd0e4, 0x365bea51, 0x365be353, 0x9f04883f },
    { 0x37136d6f, 0x371386dc, 0x365bea51, 0x9f04883f },
    { 0x372d0c35, 0x372d25a2, 0x365bea51, 0x9f04883f },
    { 0x35a3bf31, 0x365be353, 0x365bea51, 0x9f04883f },
    { 0x365bea51, 0x37316ac3, 0x365be353, 0x9f04883f },
    { 0x371386dc, 0x365bea51, 0x365be353, 0x9f04883f },
    { 0x372d25a2, 0x365bea51, 0x365be353, 0x9f04883f },
    { 0x304ed229, 0x365bea51, 0x365be353, 0x9f04883f },
    { 0x304fef53, 0x365bea51, 0x365be353, 0x9f04883f },
    { 0x37316ac3, 0x365bea51, 0x365be353, 0x9f04883f },
    { 0x300025fb, 0x33e46f23, SEQ_NONE, SEQ_NONE },
    { 0x33e48d3c, 0x33e46f23, SEQ_NONE, SEQ_NONE },
    { 0x305ea15b, 0x30321b82, 0x3158bd67, 0x9f04883f },
    { 0x34249693, 0x35731eb7, 0x305009be, 0x9f04883f },
    { 0x30398267, 0x305009be, 0x337c96c1, 0x9f04883f },
    { 0x3160244c, 0x30398267, 0x305009be, 0x9f04883f },
    { 0x305009be, 0x3176aba3, 0x337c96c1, 0x9f04883f },
    { 0x3176aba3, 0x305009be, 0x337c96c1, 0x9f04883f },
    { 0x3869a0d8, 0x3712868a, SEQ_NONE, SEQ_NONE },
    { 0x37306e37, 0x305009be, 0x337c96c1, 0x9f04883f },
    { 0x30500ff1, 0x37306e37, 0x337c96c1, 0x9f04883f },
    { 0x35621277, 0x35731eb7, 0x305009be, 0x9f04883f },
    { 0x30321b82, 0x3158bd67, 0x3712868a, 0x9f04883f },
    { 0x3158bd67, 0x30321b82, 0x3712868a, 0x9f04883f },
    { 0x36557af2, 0x30321b82, 0x3158bd67, 0x9f04883f },
    { 0x3719e6e0, 0x30321b82, 0x33e46f23, 0x9f04883f },
    { 0x300f0b66, 0x3712868a, SEQ_NONE, SEQ_NONE },
    { 0x3712868a, 0x33e46f23, SEQ_NONE, SEQ_NONE },
    { 0x33d7112b, 0x300f0b66, 0x3712868a, SEQ_NONE },
    { 0x33e46f23, 0x3712868a, SEQ_NONE, SEQ_NONE },
    { 0x370d243f, 0x33d7112b, SEQ_NONE, SEQ_NONE },
    { 0x372f7cce, 0x370d243f, SEQ_NONE, SEQ_NONE },
    { 0x338019b5, SEQ_NONE, SEQ_NONE, SEQ_NONE },
    { 0x36ff1a97, 0x304fef10, 0x33e46f23, 0x9f04883f },
    { 0x304fef10, 0x36ff1a97, 0x33e46f23, 0x9f04883f },
    { 0x33e48df5, 0x33e48d3c, 0x33e46f23, SEQ_NONE },
    { 0x36738a6d, 0x338019b5, SEQ_NONE, SEQ_NONE },
    { 0x31b7057b, 0x300025fb, 0x33e46f23, SEQ_NONE },
    { 0x33bbd495, 0x300f0b66, 0x305009be, 0x9f04883f },
    { 0x337428c9, 0x365be353, SEQ_NONE, 0x9f04883f },
    { 0x3712c1c2, 0x365be353, SEQ_NONE, 0x9f04883f },
    { 0x372c6088, 0x365be353, SEQ_NONE, 0x9f04883f },
    { 0x365be353, 0x365bea51, 0x337428c9, 0x9f04883f },
};
constexpr uint32_t ROWS = sizeof(FALLBACK_ROWS) / sizeof(FALLBACK_ROWS[0]);
// Adding or removing a row stops the build here until the number is changed. HASH_SLOTS does not
// follow ROWS and must stay a power of two above it, because the masks need the power of two and
// the probes need an empty slot to stop at.
static_assert(ROWS == 57, "57 rows");
// The next power of two above the row count, doubled.
constexpr uint32_t HASH_SLOTS = 128;
// Used as an array, not as a string, so its length of nine includes the terminating zero.
const char         LETTERS[] = "bhwsutpd";

// Open addressing by the key hash, probing one slot on; an empty slot holds
// SEQ_NONE.
struct FallbackTable {
    FallbackRow slots[HASH_SLOTS];
    FallbackTable() {
        // Each slot has to read as empty before the first insert, since the probe below stops only
        // at SEQ_NONE.
        for (FallbackRow& slot : slots)
            slot.sequence = SEQ_NONE;
        // With 57 rows in 128 slots at least 71 stay empty, so the probe for a free slot ends. A
        // key whose slot is taken moves to the next one, and the mask wraps slot 127 round to 0.
        for (const FallbackRow& row : FALLBACK_ROWS) {
            uint32_t i = HashKeyU32(row.sequence) & (HASH_SLOTS - 1);
            while (slots[i].sequence != SEQ_NONE)
                i = (i + 1) & (HASH_SLOTS - 1);
            slots[i] = row;
        }
    }
    // Walks the same probe path as the constructor. An empty slot proves the key absent, because
    // an insert would have used that slot; this holds as long as rows are never removed from the
    // table.
    const FallbackRow* Find(uint32_t sequence) const {
        for (uint32_t i = HashKeyU32(sequence) & (HASH_SLOTS - 1);; i = (i + 1) & (HASH_SLOTS - 1)) {
            if (slots[i].sequence == sequence)
                return &slots[i];
            if (slots[i].sequence == SEQ_NONE)
                return nullptr;
        }
    }
};

// The table is built on the first call and shared from then on; it is never changed afterwards.
const FallbackTable& Table() {
    static const FallbackTable table;
    return table;
}

// Process state: the lettered fallbacks went to the models.
bool s_fallbacksRegistered;

}  // namespace

// Attempt 0 is the sequence itself and later attempts read its row. For 0x34d2901f, attempts 0, 1
// and 2 give 0x34d2901f, 0x337c96c1 and 0x3712868a. Callers should keep passing the original
// sequence and raise only the attempt, since passing a fallback back in would start on that
// fallback's own row.
uint32_t AvSeqFallback(uint32_t sequence, uint32_t attempt) {
    ASSERT(attempt <= SEQ_FALLBACKS);
    if (!attempt)
        return sequence;
    const FallbackRow* row = Table().Find(sequence);
    return row ? row->fallback[attempt - 1] : SEQ_NONE;
}

// Sends the list once per process; later calls return at the flag.
void AvSeqRegisterFallbacks() {
    if (s_fallbacksRegistered)
        return;
    s_fallbacksRegistered = true;
    TArray<uint32_t> pairs;
    for (const FallbackRow& row : FALLBACK_ROWS) {
        // Rows without a model fallback add nothing. Each other row adds nine pairs, all with the
        // same fallback: one for each lettered id of the sequence.
        if (row.modelFallback == SEQ_NONE)
            continue;
        for (const char& letter : LETTERS) {  // the eight letters and the terminating zero
            pairs.Add(CharAnimLetteredId(row.sequence, letter));
            pairs.Add(row.modelFallback);
        }
    }
    // The array is flat, lettered id then fallback, so its count is halved and the pointer is cast
    // to pairs. Both Add calls above must stay together and in that order.
    AvModel().setSequenceFallbacks(pairs.Count() / 2, (const uint32_t(*)[2])pairs.Ptr());
}

// Clears only the flag; the model code is not told, and the next AvSeqRegisterFallbacks sends the
// whole list again.
void AvSeqForgetFallbacksForTest() {
    s_fallbacksRegistered = false;
}

// Picks one sequence from the model's consecutive run for a kind. Variants count from 1 and wrap:
// with count 3, variant 5 gives start + 4 % 3, which is start + 1. Variant 0 picks at random.
uint32_t ModelFindSequence(HModel model, uint32_t kind, uint32_t variant) {
    uint32_t count, start;
    AvModel().getSequenceRange(model, kind, &count, &start);
    if (!count)
        return SEQ_NONE;
    // A single candidate is returned before the random branch, so no random number is drawn for
    // it.
    if (count == 1)
        return start;
    if (variant)
        return start + (variant - 1) % count;
    return start + RandGetUnsigned() % count;
}

float AvSeqDuration(HModel model, uint32_t sequenceIndex) {
    // A missing sequence counts as one second long, so a caller gets a usable, nonzero length.
    if (sequenceIndex == SEQ_NONE)
        return 1.0f;
    AvSeqInfo info;
    AvModel().querySequence(model, sequenceIndex, &info);
    return info.duration;
}

// The first trigger with the key wins. Without a sequence, a trigger list or a match the answer is
// infinity, which compares later than any finite time, so a caller waiting for the trigger never
// reaches it.
float AvSeqTriggerTime(HModel model, uint32_t sequenceIndex, uint32_t key) {
    if (sequenceIndex != SEQ_NONE) {
        uint32_t            count = 0;
        const AvSeqTrigger* triggers = AvModel().getSequenceTriggers(model, sequenceIndex, &count);
        for (uint32_t i = 0; triggers && i < count; ++i) {
            if (triggers[i].value == key)
                return triggers[i].seconds;
        }
    }
    return std::numeric_limits<float>::infinity();
}
