// The character summary codec: the versioned byte string (at most 64 bytes)
// that every character record carries, describing the character's look,
// equipment and whereabouts.
#pragma once
#include <cstdint>

constexpr uint32_t CHAR_SUMMARY_VERSION   = 6;
constexpr uint32_t CHAR_SUMMARY_MAX_ITEMS = 5;
constexpr uint32_t CHAR_SUMMARY_MAX_BYTES = 64;
// Bytes of a version-6 summary: a 37-byte head and 5 bytes per item.
constexpr uint32_t CHAR_SUMMARY_HEAD_BYTES = 37;
constexpr uint32_t CHAR_SUMMARY_ITEM_BYTES = 5;

struct CharSummaryItem {
    uint32_t compositeId;
    uint32_t color;
    uint32_t third;
};

struct CharSummaryFields {
    uint32_t        appearance;
    uint32_t        chapter;              // 0..15
    uint32_t        locationInstance[4];
    uint32_t        itemCount;            // at most CHAR_SUMMARY_MAX_ITEMS
    CharSummaryItem items[CHAR_SUMMARY_MAX_ITEMS];
    uint32_t        level;                // 0..31
    uint32_t        map;
    uint32_t        mapValue;
    uint32_t        isPvp;
    uint32_t        secondaryProfession;  // 0..15
    uint32_t        flag;
};

// Writes format version 6 into out (CHAR_SUMMARY_MAX_BYTES); the number of
// bytes written. Fields are cut to their widths; items past the fifth are
// left out.
uint32_t CharSummaryPack(const CharSummaryFields& fields, uint8_t out[CHAR_SUMMARY_MAX_BYTES]);
// Reads a summary: false for fewer than 2 bytes, a version above 6, more
// than 5 items or fewer bytes than the items need. An older version has no
// layout this client can convert: true with *needsUpgrade set and the fields
// zeroed.
bool CharSummaryUnpack(uint32_t bytes, const uint8_t* data, CharSummaryFields* out, uint32_t* needsUpgrade);
