// The summary a character in play leaves with.
#include "sk/ui/char/UiChSummaryUpload.h"

#include "base/rtl/Log.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"

#include <cstring>

namespace {

struct Played {
    uint32_t bytes = 0;
    uint8_t  summary[CHAR_SUMMARY_MAX_BYTES] = {};
} s_played;

constexpr uint32_t APPEARANCE_SLOT_PRIMARY = 3;

bool IsProfession(uint32_t profession) { return profession < CHAR_PROFESSIONS; }

}  // namespace

void UiCharSummaryRememberPlayed(uint32_t bytes, const void* summary) {
    // Cleared before the checks, so a null or oversized summary leaves nothing remembered instead
    // of the one before it.
    s_played = Played{};
    if (!summary || bytes > CHAR_SUMMARY_MAX_BYTES)
        return;
    s_played.bytes = bytes;
    memcpy(s_played.summary, summary, bytes);
}

uint32_t UiCharSummaryGetPlayed(const uint8_t** summary) {
    // The pointer leads into the static buffer even when the count is 0, and the next
    // UiCharSummaryRememberPlayed changes what it points to.
    if (summary)
        *summary = s_played.summary;
    return s_played.bytes;
}

uint32_t UiCharSummaryUpdate(uint32_t baseBytes, const uint8_t* base, const UiSummaryLive& live,
                             uint8_t out[CHAR_SUMMARY_MAX_BYTES]) {
    CCharSummary summary;
    uint32_t     needsUpgrade = 0;
    if (baseBytes > CHAR_SUMMARY_MAX_BYTES || !summary.Unpack(baseBytes, base, &needsUpgrade))
        summary.Reset();
    // This refers into summary and is no copy, so what is needed from it must be read before Set
    // replaces the fields. The items go through the local arrays below and the other values are
    // passed by value.
    const CharSummaryFields& old = summary.Fields();

    const uint32_t appearance = live.appearance ? live.appearance : old.appearance;
    const uint32_t secondary  = live.known ? live.secondaryProfession : old.secondaryProfession;
    const uint32_t primary    = CharDataAppearanceUnpack(APPEARANCE_SLOT_PRIMARY, appearance);
    // The primary profession may not be none, while the secondary one is just held to the range.
    if (primary == CHAR_PROFESSION_NONE || !IsProfession(primary) || !IsProfession(secondary)) {
        LogMsg(2, "Character summary profession invalid (primary %u, secondary %u): not uploaded", primary,
               secondary);
        return 0;
    }

    // The items are the composite's: without one (no appearance) the stored
    // ones stay.
    const CharSummaryItem* items = live.appearance ? live.items : old.items;
    uint32_t               count = live.appearance ? live.itemCount : old.itemCount;
    if (count > CHAR_SUMMARY_MAX_ITEMS)
        count = CHAR_SUMMARY_MAX_ITEMS;
    uint32_t ids[CHAR_SUMMARY_MAX_ITEMS] = {}, colors[CHAR_SUMMARY_MAX_ITEMS] = {},
             thirds[CHAR_SUMMARY_MAX_ITEMS] = {};
    for (uint32_t i = 0; i < count; ++i) {
        ids[i]    = items[i].compositeId;
        colors[i] = items[i].color;
        thirds[i] = items[i].third;
    }
    // The answer of Set is not needed, since the summary is packed whether or not a value changed.
    // With a base that did not read, old.chapter is the reset value 1, which Set turns into 0 for
    // a PvP character.
    summary.Set(live.known ? live.isPvp : old.isPvp, live.useLocation, live.map, live.mapValue,
                live.locationInstance, appearance, old.chapter, count, ids, colors, thirds, secondary,
                live.known ? live.level : old.level, live.known ? live.flag : old.flag);
    return summary.Pack(out);
}
