// The summary a character in play leaves with: the character summary it was
// played with (or the login server's record of it), brought up to date with
// what the game knows now, for the upload to the login server.
#pragma once
#include "sk/ui/char/UiChSummary.h"

#include <cstdint>

// What the game knows of the controlled character when it leaves. A zero
// appearance keeps the stored one; without `known` the level, secondary
// profession, play type and flag are kept too (the character client no
// longer holds the character); without `useLocation` the stored map and
// location stay.
struct UiSummaryLive {
    uint32_t        appearance;
    uint32_t        itemCount;  // at most CHAR_SUMMARY_MAX_ITEMS
    CharSummaryItem items[CHAR_SUMMARY_MAX_ITEMS];
    bool            known;
    uint32_t        level;
    uint32_t        secondaryProfession;  // 0 none, 1..10
    uint32_t        isPvp;
    uint32_t        flag;
    bool            useLocation;
    uint32_t        map;
    uint32_t        mapValue;
    uint32_t        locationInstance[4];
};

// Remembers the summary a character is played with (UiPlay): the base of its
// upload when the login server's list has no record of it yet, as for a
// character just created. Bytes past CHAR_SUMMARY_MAX_BYTES are not kept.
void UiCharSummaryRememberPlayed(uint32_t bytes, const void* summary);
// The remembered summary; its byte count (0: none).
uint32_t UiCharSummaryGetPlayed(const uint8_t** summary);

// Packs the base summary (bytes as a character record holds them; one that
// does not read starts from the reset summary) with the live values into out.
// Answers the byte count, or 0 with a log line when the primary profession
// (appearance slot 3) or the secondary one is not a profession: such a
// summary is not uploaded.
uint32_t UiCharSummaryUpdate(uint32_t baseBytes, const uint8_t* base, const UiSummaryLive& live,
                             uint8_t out[CHAR_SUMMARY_MAX_BYTES]);
