// The recording character, mission, agent-view and chat answers of the
// interface tests (UiCharFakes.h).
#include "UiCharFakes.h"

#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/agentview/AgentView.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/api/GmApi.h"

// Answers the character, mission, hot key and agent-view calls of the windows under test from one
// shared table, g_uiChar, which a test fills directly or through the two setters. The getters look
// their arguments up there and hand out pointers, either into the maps or into two fixed record
// arrays that are refilled at each call. Attribute reads and skill uses also append a line of
// text, so a test can check what a window asked for and in which order. What one step sets stays
// in force until it is overwritten or the table is reset.
UiCharFake g_uiChar;

// The title record's words the skill texts read: the current tier and the
// rank divisor.
constexpr uint32_t TITLE_WORD_VALUE = 1, TITLE_WORD_TIER = 2, TITLE_WORD_DIVISOR = 7;

void UiCharSetAttrib(uint32_t agent, uint32_t attrib, int32_t value) {
    CharClient::AttribEntry entry     = {};
    entry.attrib                      = attrib;
    entry.value                       = value;
    g_uiChar.attribs[{agent, attrib}] = entry;
}

// Tiers are keyed by tier index alone, so two titles set at the same tier share one {flags, rank}
// pair and the later call wins.
void UiCharSetTitle(uint32_t title, uint32_t tier, uint32_t tierFlags, uint32_t rank, uint32_t divisor) {
    std::vector<uint32_t>& words = g_uiChar.titles[title];
    // Assigning eight zeros drops whatever an earlier call left and makes room for the divisor in
    // word 7, the last one CharCliTitleGet copies.
    words.assign(8, 0);
    // A non-zero value is what makes CharCliTitleEnum yield the title.
    words[TITLE_WORD_VALUE]   = 1;
    words[TITLE_WORD_TIER]    = tier;
    words[TITLE_WORD_DIVISOR] = divisor;
    g_uiChar.tiers[tier]      = {tierFlags, rank};
}

namespace {

// The records handed out: never destroyed, so that the character client's
// text class (whose code comes with the real client) is never freed here.
constexpr uint32_t     RECORDS = 64;
CharClient::Title*     s_title = new CharClient::Title[RECORDS];
CharClient::TitleTier* s_tier  = new CharClient::TitleTier[RECORDS];

}  // namespace

uint32_t                      CharCliAgentGetControlled() { return g_uiChar.controlled; }
uint32_t                      CharCliAgentGetAppearance(uint32_t) { return 0; }
// The pointer leads into the map itself, so it holds until that hero is erased or the table is
// reset.
const CharClient::HeroActive* CharCliAgentGetHero(uint32_t agent) {
    auto it = g_uiChar.heroes.find(agent);
    return it == g_uiChar.heroes.end() ? nullptr : &it->second;
}
const CharClient::AttribEntry* CharCliAttribGet(uint32_t agent, uint32_t attrib) {
    // Logged before the lookup, so a read of an attribute the test never set is recorded too.
    g_uiChar.calls.push_back("attrib " + std::to_string(agent) + " " + std::to_string(attrib));
    auto it = g_uiChar.attribs.find({agent, attrib});
    return it == g_uiChar.attribs.end() ? nullptr : &it->second;
}
// An agent has an attribute state once any of its attributes is set.
bool CharCliAttribHasState(uint32_t agent) {
    for (const auto& a : g_uiChar.attribs)
        if (a.first.first == agent)
            return true;
    return false;
}
// The cursor is the lowest index still to be looked at. With titles 3 and 9 and a cursor of 0, the
// calls return 3 (cursor 4), then 9 (cursor 10), then -1.
int32_t CharCliTitleEnum(uint32_t* cursor) {
    for (auto it = g_uiChar.titles.lower_bound(*cursor); it != g_uiChar.titles.end(); ++it) {
        // The size test covers word lists a test wrote into the table by hand, which may be
        // shorter than a full record.
        if (it->second.size() > TITLE_WORD_VALUE && it->second[TITLE_WORD_VALUE]) {
            *cursor = it->first + 1;
            return (int32_t)it->first;
        }
    }
    *cursor = UINT32_MAX;
    return -1;
}
const CharClient::Title* CharCliTitleGet(uint32_t index) {
    auto it = g_uiChar.titles.find(index);
    // The index also selects the slot in s_title, so 64 and above answer null even when the map
    // has an entry.
    if (it == g_uiChar.titles.end() || index >= RECORDS)
        return nullptr;
    // Missing words read as zero. The slot belongs to the index, so a pointer from an earlier call
    // shows the new words as well.
    for (uint32_t w = 0; w < 8; ++w)
        s_title[index].words[w] = w < it->second.size() ? it->second[w] : 0;
    return &s_title[index];
}
const CharClient::TitleTier* CharCliTitleGetTier(uint32_t index) {
    auto it = g_uiChar.tiers.find(index);
    if (it == g_uiChar.tiers.end() || index >= RECORDS)
        return nullptr;
    s_tier[index].flags = it->second.first;
    s_tier[index].rank  = it->second.second;
    return &s_tier[index];
}
bool CharCliIsPvpCharacter() { return g_uiChar.pvpCharacter; }

uint32_t MissionCliGetMission() { return g_uiChar.mission; }
uint32_t MissionCliGetPvpAccess() { return g_uiChar.pvpAccess; }
uint32_t MissionCliGetPvmAccess() { return g_uiChar.pvmAccess; }
bool     MissionCliIsChapterFive() { return g_uiChar.chapterFive; }

bool HotKeyGetSkill(uint32_t agent, uint32_t hotKey, uint32_t* skill, uint32_t* copy) {
    auto       it  = g_uiChar.hotkeys.find(hotKey);
    // Hot keys exist for the controlled agent only; another agent gets skill 0 and false.
    const bool has = agent == g_uiChar.controlled && it != g_uiChar.hotkeys.end();
    *skill         = has ? it->second : 0;
    *copy          = 0;
    // A slot that holds skill 0 counts as empty.
    return has && *skill;
}
bool CharCliAgentCanTarget(uint32_t targetType, uint32_t target) {
    return g_uiChar.targetable.count({targetType, target}) != 0;
}
uint32_t CharCliUseSkill(uint32_t agent, uint32_t hotKey, uint32_t target, uint32_t extra) {
    // The request is recorded whatever the answer will be; nothing here checks the hot key or the
    // target.
    g_uiChar.uses.push_back("use " + std::to_string(agent) + " " + std::to_string(hotKey) + " " +
                            std::to_string(target) + " " + std::to_string(extra));
    return g_uiChar.useAnswer;
}
// Agent 0 is invalid even if a test puts it into the set.
bool     AvValidate(uint32_t agent) { return agent && g_uiChar.valid.count(agent); }
uint32_t AvGetManualAgent() { return g_uiChar.manual; }
void     AvSetManualAgent(uint32_t agent) { g_uiChar.manual = agent; }
uint32_t AvGetAutoAgent() { return g_uiChar.automatic; }
bool     GmChatIsCallTargetHeld() { return g_uiChar.callHeld; }
