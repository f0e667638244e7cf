// The scripted characters of the development login server and of the
// product's character select test: a PvE character, a PvP character and one
// whose summary is of a newer version than the client reads.
#pragma once
#include "GcTestServer.h"

#include "sk/char/CharData.h"
#include "sk/composite/CharSummary.h"

#include <vector>

inline std::vector<uint8_t> GcTestSummary(uint32_t profession, uint32_t secondary, uint32_t level, uint32_t chapter,
                                          uint32_t pvp, uint32_t map) {
    CharSummaryFields f   = {};
    f.appearance          = CharDataAppearancePack(3, profession);
    f.secondaryProfession = secondary;
    f.level               = level;
    f.chapter             = chapter;
    f.isPvp               = pvp;
    f.map                 = map;
    uint8_t  bytes[CHAR_SUMMARY_MAX_BYTES];
    uint32_t size = CharSummaryPack(f, bytes);
    return std::vector<uint8_t>(bytes, bytes + size);
}

inline std::vector<GcTestCharacterRecord> GcTestScriptedCharacters() {
    return {{1, 0, L"Alba Ward", GcTestSummary(2, 4, 17, 2, 0, 5)},
            {2, 0, L"Brann Veil", GcTestSummary(6, 0, 20, 0, 1, 0)},
            {3, 0, L"Odd One", {9, 0, 1, 2, 3}}};
}
