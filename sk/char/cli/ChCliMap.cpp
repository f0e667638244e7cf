// Data assembled from several messages: the map-exploration bitmap (run
// length coded in pieces, then extended cell by cell), the mission bits,
// and the integer lists a later message hands over whole.
//
// Encoded exploration data: per 16 rows a block {u16 length, length run
// bytes}; runs alternate unexplored and explored cells starting with
// unexplored; a run is the sum of its bytes up to the first that is not 255,
// and every run after a block's first counts one more.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsgQuestComplete.h"

using namespace CharClient;

namespace {

// With a width that is a multiple of 32, 16 rows fill exactly width / 2 words, so a block starts
// and ends on a word boundary and can be decoded on its own.
constexpr uint32_t BLOCK_ROWS = 16;

// Rebuilds mapBits from the collected transfer bytes. The bitmap is zeroed first, so cells that no
// run reaches stay unexplored, and an empty transfer gives a wholly unexplored map.
void Decode(Context* context) {
    uint32_t x = context->accumMapInitDims[0], y = context->accumMapInitDims[1];
    context->mapDims[0] = x;
    context->mapDims[1] = y;
    // One bit per cell in 32-bit words: 64 x 48 cells make 96 words. The product is taken in 64
    // bits so that large dimensions cannot wrap, and a map above the limit gets no words, which
    // the queries below report as no map.
    context->mapBits.SetCount(x * (uint64_t)y / 32 <= CHAR_MAX_MAP_BITS / 32 ? (uint32_t)(x * (uint64_t)y / 32) : 0);
    if (context->mapBits.Count())
        context->mapBits.Zero(0, context->mapBits.Count());
    const uint8_t* data = context->accumMapInitData.Ptr();
    uint32_t       n = context->accumMapInitData.Count();
    uint32_t       offset = 0;
    uint32_t*      bits = context->mapBits.Ptr();
    uint32_t       words = context->mapBits.Count();
    // offset does not pass n, so n - offset cannot wrap; fewer than two bytes left means there is
    // no further length field and decoding stops.
    for (uint32_t block = 0; block < y / BLOCK_ROWS && n >= 2 && n - offset >= 2; ++block) {
        // The length is stored low byte first: bytes 0x10, 0x01 give 272.
        uint32_t length = data[offset] | (uint32_t)data[offset + 1] << 8;
        offset += 2;
        // A block that claims more bytes than remain is cut at the end of the data.
        uint32_t end = length < n - offset ? offset + length : n;
        // The words this block may write. At x = 64, block 1 covers words 32 to 63. The clamp to
        // outEnd below keeps overlong runs out of the next block and out of memory past the array.
        uint32_t out = (uint32_t)((uint64_t)BLOCK_ROWS * block * x / 32);
        uint32_t outEnd = (uint32_t)((uint64_t)BLOCK_ROWS * (block + 1) * x / 32);
        outEnd = outEnd < words ? outEnd : words;
        uint32_t v = 0, w = 0, mask = 1, base = 0;
        while (offset < end) {
            uint64_t run = base;
            // Sums one run. Bytes 255, 10 make 265; a run of exactly 255 needs a trailing 0 byte.
            // The run also ends when the block's bytes do.
            for (;;) {
                uint8_t byte = data[offset++];
                run += byte;
                if (byte != 255 || offset >= end)
                    break;
            }
            // Only the first run may be empty, which is how a block starts with explored cells.
            // For later runs a byte of 0 means one cell.
            base = 1;
            // Stops as soon as the block's words are full, so an oversized run costs no more than
            // the block's cells.
            for (uint64_t i = 0; i < run && out < outEnd; ++i) {
                if (v)
                    w |= mask;
                mask <<= 1;
                // The mask becomes zero when it is shifted out of bit 31, which marks a full word.
                // Cells are stored a word at a time, so cells in a word that is still incomplete
                // at the block's end are not written.
                if (!mask) {
                    bits[out++] = w;
                    w = 0;
                    mask = 1;
                }
            }
            v ^= 1;
        }
        offset = end;
    }
}

}  // namespace

// Opens a transfer of byteCount bytes for CharCliOnMapInitData to fill. The width must be a
// multiple of 32, as Decode relies on whole words per row. A refused start also clears the
// transfer, so the pieces that follow it are dropped, while the bitmap already held stays as it
// was.
void CharCliOnMapInitStart(uint32_t dimX, uint32_t dimY, uint32_t byteCount) {
    Context* context = CharCliContext();
    if (dimX % 32 || (uint64_t)dimX * dimY > CHAR_MAX_MAP_BITS || byteCount > CHAR_MAX_MAP_BITS / 8) {
        LogMsg(2, "Map exploration (%u x %u, %u bytes) dropped", dimX, dimY, byteCount);
        context->accumMapInitData.SetCount(0);
        context->accumMapInitOffset = 0;
        return;
    }
    context->accumMapInitDims[0] = dimX;
    context->accumMapInitDims[1] = dimY;
    context->accumMapInitData.SetCount(byteCount);
    context->accumMapInitOffset = 0;
    // With no bytes announced, no data message would complete the transfer, so the empty map is
    // built at once.
    if (!byteCount)
        Decode(context);
}

void CharCliOnMapInitData(uint32_t wordCount, const uint32_t* data) {
    Context* context = CharCliContext();
    // True both when no transfer is open (0 >= 0) and when the buffer is already full.
    if (context->accumMapInitOffset >= context->accumMapInitData.Count()) {
        LogMsg(2, "Map exploration data without a transfer dropped");
        return;
    }
    uint32_t left = context->accumMapInitData.Count() - context->accumMapInitOffset;
    // Data comes in whole words, but the announced size need not be a multiple of four: 10 bytes
    // take three words, and the last two bytes are padding that is cut here.
    uint32_t bytes = wordCount * 4 < left ? wordCount * 4 : left;
    memcpy(context->accumMapInitData.Ptr() + context->accumMapInitOffset, data, bytes);
    context->accumMapInitOffset += bytes;
    if (context->accumMapInitOffset == context->accumMapInitData.Count()) {
        Decode(context);
        // Emptying the buffer closes the transfer; Decode has already put the result in mapBits.
        context->accumMapInitData.SetCount(0);
        context->accumMapInitOffset = 0;
    }
}

// Marks the cell and its neighbours, a 3 x 3 square clipped at the map's edges. Before a bitmap
// has been built the call does nothing.
void CharCliOnMapExplore(uint32_t x, uint32_t y) {
    Context* context = CharCliContext();
    if (!context->mapBits.Count())
        return;
    uint32_t dimX = context->mapDims[0], dimY = context->mapDims[1];
    if (x >= dimX || y >= dimY) {
        LogMsg(2, "Map exploration at (%u, %u) outside the map dropped", x, y);
        return;
    }
    // Steps one cell left without wrapping below 0. At x = 5 this gives x0 = 4 and span 3; at x =
    // 0 it gives x0 = 0 and span 2.
    uint32_t x0 = x - (x < 1 ? x : 1);
    uint32_t span = (x + 2 < dimX ? x + 2 : dimX) - x0;
    // At an edge a row is repeated instead of left out: y = 0 gives rows 0, 0, 1. Setting the same
    // bits twice changes nothing.
    uint32_t rows[3] = {y - (y < 1 ? y : 1), y, y + 1 < dimY - 1 ? y + 1 : dimY - 1};
    for (uint32_t row : rows) {
        for (uint32_t i = 0; i < span; ++i) {
            uint32_t cell = x0 + i + row * dimX;
            context->mapBits[cell / 32] |= 1u << (cell % 32);
        }
    }
    // The message has no payload, so listeners must fetch the bitmap again; it is sent even if the
    // cells were explored before.
    CharBroadcast(UI_MSG_MAP_BLOCKS_REVEALED, nullptr);
}

// Reports 0 x 0 while there is no bitmap, even if mapDims holds values. CharCliGetMapDims returns
// the stored dimensions without this check.
void CharCliMapBlockGetDims(uint32_t dims[2]) {
    const Context* context = CharCliContext();
    const bool     grid = context->mapBits.Count() != 0;
    dims[0] = grid ? context->mapDims[0] : 0;
    dims[1] = grid ? context->mapDims[1] : 0;
}

// Returns the context's own words, not a copy. The next decoded transfer resizes and rewrites that
// array, so the pointer should not be kept.
const uint32_t* CharCliMapBlockGetBits(uint32_t* wordCount) {
    Context* context = CharCliContext();
    if (wordCount)
        *wordCount = context->mapBits.Count();
    return context->mapBits.Count() ? context->mapBits.Ptr() : nullptr;
}

namespace {
// Tells the interface when the second mode's availability turned.
void BroadcastAltModeTurn(bool before) {
    const bool now = CharCliHasAltMode();
    if (now == before)
        return;
    uint32_t flag = now ? 1 : 0;
    CharBroadcast(UI_MSG_ALT_MODE_AVAILABLE_CHANGED, &flag);
}
}  // namespace

// One bit in set 2 or set 3, for whichever mission, is enough.
bool CharCliHasAltMode() {
    const Context* context = CharCliContext();
    return context->missionBits[2].FindNextSet(0, ~0u) >= 0 || context->missionBits[3].FindNextSet(0, ~0u) >= 0;
}

// Replaces all five sets before the first broadcast, so listeners don't see a mix of old and new
// bits.
void CharCliOnMissionBits(const uint32_t counts[5], const uint8_t* const blocks[5]) {
    const bool altMode = CharCliHasAltMode();
    Context*   context = CharCliContext();
    CBitArray* sets[5] = {&context->missionBits[0], &context->missionBits[1], &context->missionBits[2],
                          &context->missionBits[3], &context->missionBitsExtra};
    for (uint32_t i = 0; i < 5; ++i)
        sets[i]->SetBytes(blocks[i], counts[i]);
    CharBroadcast(UI_MSG_CHAR_UNLOCKS_CHANGED, nullptr);
    BroadcastAltModeTurn(altMode);
}

// Bit 4 of flags picks the pair of sets, 1 the first set of the pair and 2 the second. Both are
// written, so a missing flag clears its bit: flags 6 clears the mission in set 2 and sets it in
// set 3.
void CharCliOnMissionBit(uint32_t mission, uint32_t flags) {
    const bool altMode = CharCliHasAltMode();
    Context*   context = CharCliContext();
    uint32_t pair = (flags & 4) ? 2 : 0;
    context->missionBits[pair].SetBit(mission, (flags & 1) != 0);
    context->missionBits[pair + 1].SetBit(mission, (flags & 2) != 0);
    CharBroadcast(UI_MSG_CHAR_UNLOCKS_CHANGED, nullptr);
    BroadcastAltModeTurn(altMode);
}

// Can only set the bit; clearing it takes a new full message. The extra set has no part in
// CharCliHasAltMode, so no turn is checked here.
void CharCliOnMissionBitExtra(uint32_t mission, uint32_t value) {
    CharCliContext()->missionBitsExtra.SetBit(mission, true);
    uint32_t msg[2] = {mission, value};
    CharBroadcast(UI_MSG_UNLOCK_NOTICE_HERO, msg);
}

// The order is the reverse of the message flags: a mission set with flags 1 lands in set 0 and
// reads back as 2, one set with flags 2 reads back as 1.
uint32_t CharCliMissionGetBits(uint32_t mission) {
    Context* context = CharCliContext();
    return 2 * context->missionBits[0].BitTest(mission) + context->missionBits[1].BitTest(mission);
}

uint32_t CharCliMissionGetAltModeBits(uint32_t mission) {
    Context* context = CharCliContext();
    return 2 * context->missionBits[2].BitTest(mission) + context->missionBits[3].BitTest(mission);
}

const uint32_t*   CharCliGetMapDims() { return CharCliContext()->mapDims; }
const CBitArray*  CharCliGetMissionSet(uint32_t which) {
    Context* context = CharCliContext();
    return which < 4 ? &context->missionBits[which] : &context->missionBitsExtra;
}
const TArray<uint32_t>* CharCliGetMapBits() { return &CharCliContext()->mapBits; }
const CBitArray*        CharCliGetTitleBits() { return &CharCliContext()->titleBits; }

// --- Accumulated lists ---------------------------------------------------------------------------

void CharCliOnIntList(uint32_t list, uint32_t count, const uint32_t* values) {
    TArray<uint32_t>& accum = CharCliContext()->accumIntList[list ? 1 : 0];
    if (CharBoundRoom(CHAR_BOUND_INT_LIST, accum.Count(), count, "IntList", list ? 1 : 0))
        accum.Append(values, count);
}

// The message points straight into the list, which is emptied right after the broadcast, so
// listeners must copy what they want to keep. List 1 is not touched.
void CharCliOnIntListDone(uint32_t a) {
    TArray<uint32_t>& list = CharCliContext()->accumIntList[0];
    struct {
        uint32_t        a, count;
        const uint32_t* values;
    } msg = {a, list.Count(), list.Ptr()};
    CharBroadcast(UI_MSG_CHAR_TRANSACTION_ITEMS, &msg);
    list.SetCount(0);
}

// Entry i of one list belongs to entry i of the other, so unequal lengths are dropped. Both lists
// are emptied either way, so leftovers don't join the next transfer.
void CharCliOnIntListPairDone(uint32_t a) {
    TArray<uint32_t>* lists = CharCliContext()->accumIntList;
    if (lists[0].Count() != lists[1].Count()) {
        LogMsg(2, "Paired lists of %u and %u entries dropped", lists[0].Count(), lists[1].Count());
    } else {
        struct {
            uint32_t        a, count;
            const uint32_t* first;
            const uint32_t* second;
        } msg = {a, lists[0].Count(), lists[0].Ptr(), lists[1].Ptr()};
        CharBroadcast(UI_MSG_CHAR_TRANSACTION_PRICES, &msg);
    }
    lists[0].SetCount(0);
    lists[1].SetCount(0);
}

// Here list 1 comes before list 0 in the message; CharCliOnIntListsDone2 sends them the other way
// round, with a in front. Neither requires equal lengths.
void CharCliOnIntListsDone() {
    TArray<uint32_t>* lists = CharCliContext()->accumIntList;
    struct {
        uint32_t        count1;
        const uint32_t* list1;
        uint32_t        count0;
        const uint32_t* list0;
    } msg = {lists[1].Count(), lists[1].Ptr(), lists[0].Count(), lists[0].Ptr()};
    CharBroadcast(UI_MSG_OPEN_SKILL_CAPTURE, &msg);
    lists[0].SetCount(0);
    lists[1].SetCount(0);
}

void CharCliOnIntListsDone2(uint32_t a) {
    TArray<uint32_t>* lists = CharCliContext()->accumIntList;
    struct {
        uint32_t        a, count0;
        const uint32_t* list0;
        uint32_t        count1;
        const uint32_t* list1;
    } msg = {a, lists[0].Count(), lists[0].Ptr(), lists[1].Count(), lists[1].Ptr()};
    CharBroadcast(UI_MSG_CHAR_TRANSACTION_SKILLS, &msg);
    lists[0].SetCount(0);
    lists[1].SetCount(0);
}

void CharCliOnQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Quad quad = {};
    quad.words[0] = a, quad.words[1] = b, quad.words[2] = c, quad.words[3] = d;
    TArray<Quad>& quads = CharCliContext()->quadList;
    if (CharBoundRoom(CHAR_BOUND_QUADS, quads.Count(), 1, "Quad", a))
        quads.Add(quad);
}

// Sends the collected quads together with the coded text. If the text is refused, the quads go
// too, or they would turn up in the next notice.
void CharCliOnQuadsDone(uint32_t a, const wchar_t* data) {
    TArray<Quad>& quads = CharCliContext()->quadList;
    if (!CharTextCoded("QuadsDone", a, data)) {
        quads.SetCount(0);
        return;
    }
    static_assert(sizeof(Quad) == sizeof(UiQuestReward), "the list is the notice's reward entries");
    UiMsgQuestCompleteMission msg = {data, quads.Count(), (const UiQuestReward*)quads.Ptr(), a};
    CharBroadcast(UI_MSG_COMPLETION_NOTICE_3, &msg);
    quads.SetCount(0);
}

// Collects the words that ScoreSetAll and ScoreAddSlice read. They check the total count, so a
// refused batch here makes them refuse the scores as well.
void CharCliOnScoreValues(uint32_t count, const uint32_t* values) {
    TArray<uint32_t>& list = CharCliContext()->scoreList;
    if (!CharBoundRoom(CHAR_BOUND_SCORES, list.Count(), count, "ScoreValues", count))
        return;
    list.Append(values, count);
}
