// The unpacked character summary the pre-game screens work with.
#pragma once
#include "sk/composite/CharSummary.h"

#include <cstdint>

constexpr uint32_t CHAR_SUMMARY_MAP_VALUE_RESET = 0x6E657762;

class CCharSummary {
public:
    CCharSummary() { Reset(); }
    void Reset();
    // 8 bytes are an appearance word alone and one zero byte an empty
    // appearance (both succeed with no map and no instance); anything else
    // goes through the codec. False (and a reset summary) when it fails.
    bool Unpack(uint32_t bytes, const uint8_t* data, uint32_t* needsUpgrade);
    // Stores new values; false (and nothing changed) when they equal the
    // stored ones. The location is taken only with useLocation and a map
    // whose summary keeps its location.
    bool Set(uint32_t isPvp, bool useLocation, uint32_t map, uint32_t mapValue, const uint32_t locationInstance[4],
             uint32_t appearance, uint32_t chapter, uint32_t itemCount, const uint32_t* compositeIds,
             const uint32_t* colors, const uint32_t* thirds, uint32_t secondaryProfession, uint32_t level,
             uint32_t flag);
    // The bytes written (at most CHAR_SUMMARY_MAX_BYTES).
    uint32_t Pack(uint8_t out[CHAR_SUMMARY_MAX_BYTES]) const;
    // False and zeros past the last item.
    bool     GetItem(uint32_t index, uint32_t* compositeId, uint32_t* color, uint32_t* third) const;
    uint32_t GetPrimaryProfession() const;
    bool     HasLocationInstance() const;

    const CharSummaryFields& Fields() const { return m_fields; }

private:
    CharSummaryFields m_fields;
};

// The column of a map's client data that picks the card art, and the flag
// that keeps the summary from storing the location (the map's name text is
// MISSION_CLIENT_DATA_NAME_TEXT).
constexpr uint32_t CLIENT_DATA_REGION         = 1;  // below 27: picks the card art
constexpr uint32_t CLIENT_DATA_FLAG_NO_LOCATION = 0x400;
