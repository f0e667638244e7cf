// Version 6: u16 version, u16 map, u32 map value, u32 appearance, 4 x u32
// location instance, u32 bits (0-3 chapter, 4-8 level, 9 PvP, 10-13 secondary
// profession, 14 flag), u8 item count, 4 unused bytes, then per item u16
// composite id, u16 colour and u8 third value. Little-endian.
#include "sk/composite/CharSummary.h"

#include <cstring>

namespace {

void Put16(uint8_t* at, uint32_t v) {
    at[0] = (uint8_t)v;
    at[1] = (uint8_t)(v >> 8);
}
// Low half first: 0x12345678 is stored as 78 56 34 12. Put16 keeps only the low 16 bits, so v
// needs no mask here.
void Put32(uint8_t* at, uint32_t v) {
    Put16(at, v);
    Put16(at + 2, v >> 16);
}
uint32_t Get16(const uint8_t* at) { return at[0] | (uint32_t)at[1] << 8; }
uint32_t Get32(const uint8_t* at) { return Get16(at) | Get16(at + 2) << 16; }

// The count byte sits at 32 and the items start at 37; bytes 33 to 36 between them are the unused
// ones.
constexpr uint32_t AT_MAP = 2, AT_MAP_VALUE = 4, AT_APPEARANCE = 8, AT_INSTANCE = 12, AT_BITS = 28, AT_COUNT = 32,
                   AT_ITEMS = CHAR_SUMMARY_HEAD_BYTES;

}  // namespace

uint32_t CharSummaryPack(const CharSummaryFields& f, uint8_t out[CHAR_SUMMARY_MAX_BYTES]) {
    uint32_t count = f.itemCount < CHAR_SUMMARY_MAX_ITEMS ? f.itemCount : CHAR_SUMMARY_MAX_ITEMS;
    // Clears the whole buffer, not just the part written, so the unused head bytes and the tail
    // past the returned length are zero. The caller must therefore provide all 64 bytes even for a
    // summary without items.
    memset(out, 0, CHAR_SUMMARY_MAX_BYTES);
    Put16(out, CHAR_SUMMARY_VERSION);
    Put16(out + AT_MAP, f.map);
    Put32(out + AT_MAP_VALUE, f.mapValue);
    Put32(out + AT_APPEARANCE, f.appearance);
    for (uint32_t i = 0; i < 4; ++i)
        Put32(out + AT_INSTANCE + 4 * i, f.locationInstance[i]);
    // The masks keep an oversized value out of its neighbour's bits: level 32 becomes 0. Chapter
    // 2, level 20, no PvP, secondary profession 3 and no flag give 2 + 320 + 3072 = 0xD42.
    uint32_t bits = (f.chapter & 0xF) | (f.level & 0x1F) << 4 | (f.isPvp ? 1u : 0u) << 9 |
                    (f.secondaryProfession & 0xF) << 10 | (f.flag ? 1u : 0u) << 14;
    Put32(out + AT_BITS, bits);
    out[AT_COUNT] = (uint8_t)count;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* item = out + AT_ITEMS + CHAR_SUMMARY_ITEM_BYTES * i;
        Put16(item, f.items[i].compositeId);
        Put16(item + 2, f.items[i].color);
        item[4] = (uint8_t)f.items[i].third;
    }
    return CHAR_SUMMARY_HEAD_BYTES + CHAR_SUMMARY_ITEM_BYTES * count;
}

bool CharSummaryUnpack(uint32_t bytes, const uint8_t* data, CharSummaryFields* out, uint32_t* needsUpgrade) {
    *out          = CharSummaryFields{};
    *needsUpgrade = 0;
    if (bytes < 2 || !data)
        return false;
    uint32_t version = Get16(data);
    if (version > CHAR_SUMMARY_VERSION)
        return false;
    // Returns before the head's length check, so true alone does not mean the fields were read;
    // callers have to look at *needsUpgrade too.
    if (version < CHAR_SUMMARY_VERSION) {
        *needsUpgrade = 1;
        return true;
    }
    if (bytes < CHAR_SUMMARY_HEAD_BYTES)
        return false;
    uint32_t count = data[AT_COUNT];
    // The count comes from the data, so it is bounded before the loop below writes to out->items.
    // Two items need 37 + 10 = 47 bytes; extra trailing bytes are accepted.
    if (count > CHAR_SUMMARY_MAX_ITEMS || bytes < CHAR_SUMMARY_HEAD_BYTES + CHAR_SUMMARY_ITEM_BYTES * count)
        return false;
    out->map        = Get16(data + AT_MAP);
    out->mapValue   = Get32(data + AT_MAP_VALUE);
    out->appearance = Get32(data + AT_APPEARANCE);
    for (uint32_t i = 0; i < 4; ++i)
        out->locationInstance[i] = Get32(data + AT_INSTANCE + 4 * i);
    // Mirrors the packing in CharSummaryPack; bits 15 and up are ignored.
    uint32_t bits             = Get32(data + AT_BITS);
    out->chapter              = bits & 0xF;
    out->level                = bits >> 4 & 0x1F;
    out->isPvp                = bits >> 9 & 1;
    out->secondaryProfession  = bits >> 10 & 0xF;
    out->flag                 = bits >> 14 & 1;
    out->itemCount            = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* item        = data + AT_ITEMS + CHAR_SUMMARY_ITEM_BYTES * i;
        out->items[i].compositeId = Get16(item);
        out->items[i].color       = Get16(item + 2);
        out->items[i].third       = item[4];
    }
    return true;
}
