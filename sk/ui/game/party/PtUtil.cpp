// The party utility functions and the party entries' name label.
#include "sk/ui/game/party/PtUtil.h"
#include "base/os/Err.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/party/cli/PartyCli.h"
#include "engine/dialog/DlgMsg.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/game/hud/GmAgentStatus.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Answers the party windows' questions about party counts, the current mission's party rules, hero
// keys and invitations, and builds small frame pieces for them: stacked panels, the yes/no box and
// the entry label. Region type, mission flags and largest party come from one client data row
// through PtUtilGetMissionRow, so a test row changes all three at once. A missing row reads as 0,
// which the tests built on it treat like any other value. Counts and names are fetched at the
// call; the test row pointer is the one piece of state kept here.
constexpr uint32_t HERO_KEY_LIMIT = 0xFFFF;
constexpr uint32_t TEXT_NONE = 100298, TEXT_RATED = 2655, TEXT_YES = 25, TEXT_NO = 26;
constexpr uint32_t QUESTION_STYLES = 0x94000;
constexpr uint32_t MISSION_FLAG_NO_PARTY = 0x80000, MISSION_FLAG_NO_ENTER = 0x1000000;
constexpr uint32_t ENTER_REGIONS = 0x9BF3;
// A permutation of 0 to 4 indexed by display position, while CATEGORY_TEXT is indexed by the
// category itself. Position 0 shows category 1, whose text is 57784.
constexpr uint32_t CATEGORY_ORDER[PT_CATEGORY_END] = {1, 2, 0, 4, 3};
constexpr uint32_t CATEGORY_TEXT[PT_CATEGORY_END] = {57782, 57784, 57785, 57786, 57833};
// Registration and recognition both walk this list, so a message added here is followed and
// recognised together.
constexpr uint32_t MEMBER_MSGS[] = {UI_MSG_PARTY_HENCHMAN_ADDED,   UI_MSG_PARTY_HENCHMAN_REMOVED,
                                    UI_MSG_PARTY_HENCHMEN_CLEARED, UI_MSG_PARTY_HERO_ADDED,
                                    UI_MSG_PARTY_HERO_REMOVED,     UI_MSG_PARTY_PLAYER_ADDED,
                                    UI_MSG_PARTY_PLAYER_REMOVED,   UI_MSG_PARTY_EXTRA_COUNT_CHANGED};

// Holds the caller's pointer without copying the row, so a test must keep its row alive until it
// sets null again.
const uint32_t* s_testRow;

const uint32_t* MissionRow() { return PtUtilGetMissionRow(); }

// The label: an agent status control whose height leaves room above
// scale 1.
class CPtEntryName : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmAgentStatusProc; }
    void OnMeasure(void* record) override {
        // The base label measures first, because the lines below adjust the height it leaves in
        // the record.
        PassOn();
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        if (FrameGetScale() > 1)
            measure->wanted->height += 4;
        // Snapping comes last so that the added 4 is rounded along with the rest.
        measure->wanted->height = FrameSnapToPixel(measure->wanted->height);
    }
};

}  // namespace

CodedString PtUtilGetLeaderName(uint32_t party) {
    const PartyCliPlayer* leader = PartyCliGetPlayer(party, 0);
    ASSERT(leader && "leader");
    // Player 0 stands in for a missing leader, so nothing is read through the null entry if
    // execution goes on after the assert.
    return CharCliPlayerGetName(leader ? leader->player : 0);
}

uint32_t PtUtilGetMemberCount(uint32_t party) { return PtUtilGetPartySize(party) + PartyCliGetHenchmanCount(party); }

uint32_t PtUtilGetPartySize(uint32_t party) {
    return PartyCliGetPlayerCount(party) + PartyCliGetHeroCount(party) + PartyCliGetExtraCount(party);
}

uint32_t PtUtilGetMissionPartySize() {
    const uint32_t* row = MissionRow();
    return row ? row[MISSION_CLIENT_DATA_MAX_PARTY] : 0;
}

uint32_t PtUtilGetCategoryByIndex(uint32_t index) { return index < PT_CATEGORY_END ? CATEGORY_ORDER[index] : PT_CATEGORY_END; }

// The inverse of PtUtilGetCategoryByIndex: category 0 gives 2, category 3 gives 4, and 5 or more
// gives -1.
int32_t PtUtilGetCategoryPosition(uint32_t category) {
    for (uint32_t i = 0; i < PT_CATEGORY_END; ++i)
        if (CATEGORY_ORDER[i] == category)
            return (int32_t)i;
    return -1;
}

uint32_t PtUtilGetCategoryText(uint32_t category) {
    return category < PT_CATEGORY_END ? CATEGORY_TEXT[category] : TEXT_NONE;
}

const uint32_t* PtUtilGetMissionRow() {
    if (s_testRow)
        return s_testRow;
    const uint32_t mission = MissionCliGetMission();
    // The mission id is checked against the table size before the lookup, so an id outside the
    // table means no row.
    return mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
}

void PtUtilSetMissionRowForTest(const uint32_t* row) { s_testRow = row; }

uint32_t PtUtilGetRegionType() {
    const uint32_t* row = MissionRow();
    return row ? row[MISSION_CLIENT_DATA_REGION_TYPE] : 0;
}

uint32_t PtUtilGetMissionFlags() {
    const uint32_t* row = MissionRow();
    return row ? row[MISSION_CLIENT_DATA_FLAGS] : 0;
}

bool PtUtilIsBattleOutpost() {
    const uint32_t region = PtUtilGetRegionType();
    return (region == 4 || region == 15) && MissionCliGetMap() == MISSION_MAP_OUTPOST;
}

bool PtUtilIsMemberMsg(uint32_t msgId) {
    for (uint32_t id : MEMBER_MSGS)
        if (id == msgId)
            return true;
    return false;
}

void PtUtilRegisterMemberMsgs(uint32_t frameId) {
    for (uint32_t id : MEMBER_MSGS)
        FrameRegisterMsg(frameId, id);
}

bool PtUtilCanMakeHeroKey(uint32_t player, uint32_t heroAgent) {
    return player < HERO_KEY_LIMIT && heroAgent < HERO_KEY_LIMIT;
}

// Player 5 with hero agent 0x12 gives 0x00050012. As 0xFFFF is refused for both halves, the
// largest key is 0xFFFEFFFE.
uint32_t PtUtilMakeHeroKey(uint32_t player, uint32_t heroAgent) {
    ASSERT(player < HERO_KEY_LIMIT && "player < 0xFFFF");
    ASSERT(heroAgent < HERO_KEY_LIMIT && "heroAgent < 0xFFFF");
    return player << 16 | (heroAgent & 0xFFFF);
}

void PtUtilSplitHeroKey(uint32_t key, uint32_t* player, uint32_t* heroAgent) {
    if (player)
        *player = key >> 16;
    if (heroAgent)
        *heroAgent = key & 0xFFFF;
}

// The owner is written out before the decision, so the caller gets it even when the answer is
// false. A nonzero owner settles the matter by player alone; the flag and henchman tests apply to
// agents without one.
bool PtUtilIsInvitable(uint32_t agent, uint32_t* player) {
    const uint32_t owner = AvGetCharPlayer(agent);
    if (player)
        *player = owner;
    if (owner)
        return !PartyCliFindPlayer(0, owner) && !PartyCliIsPlayerInvited(owner);
    return AvIsCharFlagged(agent) && !PartyCliFindHenchman(0, agent);
}

bool PtUtilIsShown(uint32_t frameId) { return frameId && FrameIsShown(frameId); }

namespace {
constexpr float STACK_MEASURE_HEIGHT = 10000;
}

// Must skip the same children and measure at the same width as PtUtilStack, or a panel sized with
// this sum would not fit what is placed in it.
float PtUtilStackHeight(uint32_t parent, const uint32_t* codes, uint32_t count, float width) {
    float height = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (uint32_t c = FrameGetChild(parent, codes[i]); c && FrameIsShown(c))
            height += FrameMeasureSize(c, {width, STACK_MEASURE_HEIGHT}).height;
    return height;
}

void PtUtilStack(uint32_t parent, const uint32_t* codes, uint32_t count, float width, float top, float raise) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t c = FrameGetChild(parent, codes[i]);
        if (!c || !FrameIsShown(c))
            continue;
        FrameSize s = FrameMeasureSize(c, {width, STACK_MEASURE_HEIGHT});
        // The rectangle starts at its lower edge. With top 100, raise 2 and heights 30 and 20, the
        // children start at 72 and 52; raise shifts them all alike and does not add up.
        FrameSetRect(c, {0, top - s.height + raise}, {width, s.height});
        top -= s.height;
    }
}
bool PtUtilIsEnabled(uint32_t frameId) { return frameId && FrameIsEnabled(frameId); }

uint32_t PtUtilShowQuestion(uint32_t parent, uint32_t code, CodedString text) {
    // The old box goes before the new one is made, so that two children never share the code by
    // which the parent finds the box and tells its notifications apart.
    if (uint32_t old = FrameGetChild(parent, code))
        FrameDestroy(old);
    uint32_t box = FrameCreate(parent, QUESTION_STYLES, code, UiCtlMsgBoxProc, text, nullptr);
    if (!FrameIsValid(box))
        return 0;
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(TEXT_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(TEXT_NO), nullptr);
    return box;
}

bool PtUtilCanFormParty() { return (PtUtilGetMissionFlags() & MISSION_FLAG_NO_PARTY) == 0; }

bool PtUtilHasEnterButton() {
    const uint32_t region = PtUtilGetRegionType();
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. The
    // mask accepts region types 0, 1, 4 to 9, 11, 12 and 15; without a mission row the region
    // reads as 0 and the flags as 0, which gives true.
    return region < 32 && (ENTER_REGIONS >> region & 1) && !(PtUtilGetMissionFlags() & MISSION_FLAG_NO_ENTER);
}

bool PtUtilIsRegion2() { return GcApiGetCurrentRegion() == 2; }

CodedString PtUtilGetTeamPartyName(uint32_t party) {
    const wchar_t* name = MissionCliTeamPartyGetName(party);
    if (!name)
        return nullptr;
    // A rating of 0 counts as unrated, and the plain name is returned without the wrapping text.
    const uint32_t rating = MissionCliTeamPartyGetRating(party);
    if (!rating)
        return name;
    return TextEncode(TEXT_RATED, {TextParam(TEXT_PARAM_NUM1, rating), TextParam(TEXT_PARAM_CODED1, name)});
}

uint32_t PtEntryNameStyles(uint32_t entryFrameId) {
    // The two additions below touch bits that are clear in both base values, so they act like
    // setting flags: an entry with all three styles gets 0x769000.
    uint32_t styles = FrameTestStyles(entryFrameId, 0x1000) ? 0x469000 : 0x468000;
    if (FrameTestStyles(entryFrameId, 0x2000))
        styles += 0x100000;
    if (FrameTestStyles(entryFrameId, 0x4000))
        styles += 0x200000;
    return styles;
}

uint32_t PtEntryNameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtEntryName>(hdr, param, result);
}
