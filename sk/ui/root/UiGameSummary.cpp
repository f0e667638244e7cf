// The controlled character's summary goes up to the login server when the
// game ends: the login client then keeps it in its character list, so that
// character select lists the character as it left the game (also a
// character created in this session, which the list did not have).
//
// Our readings where the game knows no more: the five items are the item
// composites of the composite's armour slots 2 to 6 (the slots the hero
// look copies), each with its packed dye as colour and 1 as third value for
// the second packing; the summary's flag is visibility bit 0x2 (the head
// shown); with mission 877 the map is the current mission and the map value
// the value given (0 from the teardown), and outside a mission the stored
// location stays. A guild hall's travel target is not known yet, so no
// location instance is stored.
#include "sk/ui/root/UiGame.h"

#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositeData.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/char/UiChSummaryUpload.h"

#include <cstring>

namespace {

constexpr uint32_t SUMMARY_FIRST_SLOT   = 2;
constexpr uint32_t VIS_BIT_HEAD         = 0x2;

void GatherComposite(UiSummaryLive* live) {
    uint32_t words[COMPOSITE_SUMMARY_WORDS];
    uint32_t dyes[COMPOSITE_SLOTS];
    CompositeGetSummary(nullptr, words);
    CompositeGetSlotDyes(nullptr, dyes);
    live->appearance = words[COMPOSITE_SUMMARY_APPEARANCE];
    for (uint32_t slot = SUMMARY_FIRST_SLOT;
         slot < COMPOSITE_SLOTS && live->itemCount < CHAR_SUMMARY_MAX_ITEMS; ++slot) {
        const uint32_t item = words[COMPOSITE_SUMMARY_ITEMS + slot];
        if (!item)
            continue;
        if (!CompositeIsItemComposite(item)) {
            LogMsg(2, "Character summary item invalid: %u in slot %u", item, slot);
            continue;
        }
        const uint32_t dye = dyes[slot];
        live->items[live->itemCount++] = {item, dye & 0xFFFF, (dye & COMPOSITE_DYE_SECOND_PACKING) ? 1u : 0u};
    }
}

void GatherCharacter(UiSummaryLive* live) {
    const CharClient::CharacterData* record = CharCliGetControlledRecord();
    if (!record)
        return;
    live->known               = true;
    live->level               = record->level;
    // An unknown secondary profession counts as none, as the info card reads it.
    live->secondaryProfession = record->professionSecondary < CHAR_PROFESSIONS ? record->professionSecondary : 0;
    live->isPvp               = CharCliIsPvpCharacter() ? 1 : 0;
    live->flag                = (CharCliGetStatVisBits() & VIS_BIT_HEAD) ? 1 : 0;
}

}  // namespace

void UiUploadCharSummary(uint32_t mission, uint32_t value) {
    const wchar_t* name = MissionCliGetCharacterName();
    if (!name || !name[0])
        return;
    UiSummaryLive live = {};
    GatherComposite(&live);
    GatherCharacter(&live);
    const uint32_t map = mission == MISSION_NONE ? MissionCliGetMission() : mission;
    live.useLocation   = map < MISSION_NONE;
    live.map           = map;
    live.mapValue      = value;

    // The login server's record when it has one, else the summary the
    // character was played with.
    GcApiCharacter record;
    const uint8_t* base  = nullptr;
    uint32_t       bytes = 0;
    if (GcApiFindCharacter(name, &record) && record.summaryBytes <= sizeof(record.summary)) {
        base  = record.summary;
        bytes = record.summaryBytes;
    } else {
        bytes = UiCharSummaryGetPlayed(&base);
    }
    uint8_t        summary[CHAR_SUMMARY_MAX_BYTES];
    const uint32_t size = UiCharSummaryUpdate(bytes, base, live, summary);
    if (!size)
        return;
    uint8_t guid[16];
    MissionCliGetCharacterGuid(guid);
    GcApiCreateCharacter(name, guid, size, summary);
}
