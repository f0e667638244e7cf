// The game view's reports at its creation: party markers, guild texts and
// the heroes' hints.
#include "sk/ui/game/GmViewReports.h"
#include "base/rtl/Array.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstKey.h"
#include "sk/const/ConstText.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/agenttext/AgentText.h"

namespace {

// Columns of a mission's client data row.
constexpr uint32_t DATA_KIND = 0;
constexpr uint32_t DATA_REGION_TYPE = 2;

// Actions whose keys the hints name.
constexpr uint32_t ACTION_HERO_PAGE = 143;   // the deck builder
constexpr uint32_t ACTION_INVENTORY = 139;

// Texts of the reports.
constexpr uint32_t TEXT_NAMED = 1643;             // a name, then a text
constexpr uint32_t TEXT_ATTRIBUTE_POINTS = 56362;
constexpr uint32_t TEXT_NO_SKILLS = 56560;
constexpr uint32_t TEXT_NO_WEAPON = 56561;
constexpr uint32_t TEXT_HERO_HINT = 82876;
constexpr uint32_t TEXT_HERO_HINT_BODY = 82779;
constexpr uint32_t TEXT_GUILD[GUILD_TEXTS] = {32921, 32922, 32923};

// Still silent at exactly 9 free points; 10 is the first count that can be reported.
constexpr uint32_t FREE_POINTS_QUIET = 9;
constexpr uint32_t KEY_UNBOUND = 116;   // the key code never bound
constexpr uint32_t HERO_HINT_KIND = 16;
constexpr uint32_t MISSION_FLAG_HERO_HINT = 0x40000;
// Two bits, 0x80000 and 0x10; either one set is enough to keep the markers away.
constexpr uint32_t MISSION_FLAGS_NO_MARKERS = 0x80010;
constexpr uint32_t EQUIP_SLOT_WEAPON = 0;

// The key name is the one parameter handed to the text, so a text passed here may need no other.
void ShowHint(uint32_t text, uint32_t action) {
    CommCliShowMessage(GM_REPORT_HERO_CHANNEL,
                       TextEncode(text, {TextParam(TEXT_PARAM_CODED1, GmViewGetActionKeyName(action))}));
}

// A failed lookup counts as an empty slot, so an agent whose skills can't be read is reported as
// having none. The copy value is fetched because the call wants a place for it; it is not used.
bool HasSkills(uint32_t agent) {
    for (uint32_t slot = 0; slot < CHAR_SKILL_HOTKEYS; ++slot) {
        uint32_t skill = 0, copy = 0;
        if (HotKeyGetSkill(agent, slot, &skill, &copy) && skill)
            return true;
    }
    return false;
}

}  // namespace

// Searches the table from key 0 upward, so the lowest key wins: an action bound to keys 30 and 50
// is named by 30. Entry 116 is skipped even if it holds the action. Without a table, or without a
// match, the action number itself goes to the same name encoder.
const wchar_t* GmViewGetActionKeyName(uint32_t action) {
    const uint32_t* keys = PrefGetKeys();
    for (uint32_t key = 0; keys && key < CONST_KEYS; ++key) {
        if (key != KEY_UNBOUND && keys[key] == action)
            return ConstKeyEncodeName(key);
    }
    return ConstKeyEncodeName(action);
}

void GmViewReportHeroAttributes(uint32_t agent, const wchar_t* poolName) {
    if (!agent || !CharCliAttribHasState(agent))
        return;   // not out, or its attributes have not arrived
    int32_t points = CharCliAttribGetPointsAvail(agent);
    int32_t total = CharCliAttribGetPointsTotal(agent);
    // Both tests must pass: 12 of 20 is reported (12 > 9, 12 > 10), 10 of 20 is not (10 > 10
    // fails), nor is 12 of 30 (12 > 15 fails). The half is rounded down, so 11 of 21 is reported.
    if (points <= (int32_t)FREE_POINTS_QUIET || points <= total / 2)
        return;
    // The pool's name is plain text and must be wrapped as a literal, while the agent's name is
    // already coded; either way TEXT_NAMED receives a coded first parameter.
    CodedString name = poolName && poolName[0]
                           ? TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, poolName)})
                           : CharCliAgentGetName(agent);
    CodedString report = TextEncode(TEXT_ATTRIBUTE_POINTS,
                                    {TextParam(TEXT_PARAM_NUM1, points),
                                     TextParam(TEXT_PARAM_CODED1, GmViewGetActionKeyName(ACTION_HERO_PAGE))});
    CommCliShowMessage(GM_REPORT_HERO_CHANNEL,
                       TextEncode(TEXT_NAMED, {TextParam(TEXT_PARAM_CODED1, name),
                                               TextParam(TEXT_PARAM_CODED1 + 1, report)}));
}

const uint32_t* GmViewGetMissionRow() {
    uint32_t mission = MissionCliGetMission();
    return mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
}

// Zero without a row, so callers can test bits without asking whether there is a mission.
uint32_t GmViewGetMissionFlags() {
    const uint32_t* row = GmViewGetMissionRow();
    return row ? row[MISSION_CLIENT_DATA_FLAGS] : 0;
}

void GmViewCreatePartyMarkers(uint32_t view, uint32_t mapKind, const uint32_t* missionRow, bool observing) {
    const uint32_t* row = missionRow;
    // The null test has to stay ahead of the column reads, which rely on the short circuit.
    if (mapKind != MISSION_MAP_OUTPOST || !row || row[DATA_KIND] == 1 || row[DATA_REGION_TYPE] == 13 ||
        row[DATA_REGION_TYPE] == 19 || (row[MISSION_CLIENT_DATA_FLAGS] & MISSION_FLAGS_NO_MARKERS))
        return;
    TArray<uint32_t> agents;
    AvEnumAgents(observing ? 0x100 : 0x2000100, &agents);
    for (uint32_t i = 0; i < agents.Count(); ++i) {
        // Agents without a player number are passed over.
        if (uint32_t player = AvGetCharPlayer(agents[i]))
            GmViewCreatePartyMarker(view, player);
    }
}

void GmViewShowGuildTexts(uint32_t mapKind) {
    if (mapKind != MISSION_MAP_OUTPOST)
        return;
    // The index picks both the guild's text and its frame in TEXT_GUILD, so text 2 is shown first,
    // inside 32923.
    for (uint32_t index : {2u, 0u, 1u}) {
        const wchar_t* text = GuildCliGetGuildText(index);
        if (text && text[0])
            CommCliShowMessage(GM_REPORT_GUILD_CHANNEL,
                               TextEncode(TEXT_GUILD[index], {TextParam(TEXT_PARAM_STR1, text)}));
    }
}

void GmViewReportHeroes(uint32_t mapKind, uint32_t missionFlags) {
    const bool explorable = mapKind == MISSION_MAP_GAME;
    uint32_t   cursor = 0;
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor)) {
        GmViewReportHeroAttributes(hero->agent, hero->name);
        // A pool hero without an agent can't be asked for skills or a weapon, but still reaches
        // the hint below.
        if (explorable && hero->agent) {
            if (!HasSkills(hero->agent))
                ShowHint(TEXT_NO_SKILLS, ACTION_HERO_PAGE);
            const CharClient::HeroActive* active = CharCliAgentGetHero(hero->agent);
            // A hero without an active record is treated as unarmed; the record is tested first
            // because the inventory number is read from it.
            if (!active || !ItemCliInventoryGetEquipped(active->inventoryId, EQUIP_SLOT_WEAPON))
                ShowHint(TEXT_NO_WEAPON, ACTION_INVENTORY);
        }
        GmViewReportHeroHint(hero->hero, missionFlags, GM_REPORT_HERO_CHANNEL);
    }
}

void GmViewReportHeroHint(uint32_t heroKind, uint32_t missionFlags, uint32_t channel) {
    if (heroKind == HERO_HINT_KIND && (missionFlags & MISSION_FLAG_HERO_HINT))
        CommCliShowMessage(channel,
                           TextEncode(TEXT_HERO_HINT, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(TEXT_HERO_HINT_BODY))}));
}
