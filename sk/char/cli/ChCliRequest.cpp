// The player's requests to the game server: each checks what the server
// would refuse anyway (a character to act with, alive, the right kind of
// map), sometimes changes local state first, and calls one sender.
//
// Return convention of the requests that return a value: 0 sent; else the
// map kind that refuses it, ~(agentFlags >> 4) for a dead character, or the
// access bit the account lacks.
#include "sk/char/CharCliModules.h"
#include "sk/char/CharMsg.h"
#include "sk/const/Const.h"
#include "base/rtl/Prop.h"

#include <cmath>

using namespace CharClient;

namespace {

// CharCliHeroAdd takes ids 1 to 37; the kick, disable and look requests also take 38 itself. Id 0
// fails the assertion in all four.
constexpr uint32_t HEROES = 38;
constexpr uint32_t HERO_UNUSED = 0;
constexpr uint32_t CHAR_VOTES = 6;

uint32_t ChallengeKey(const Challenge& c) { return c.id; }

CChar* Controlled() { return CharCliContext()->playerControlledChar; }

// Null stands for both no character and a dead one. Requests that must report which of the two it
// was test Controlled and IsDead themselves and answer with DeadReason.
CChar* Alive() {
    CChar* c = Controlled();
    return c && !c->IsDead() ? c : nullptr;
}

// Inverting the shifted flags gives a large value: agentFlags 0x10 shifts to 1 and returns
// 0xFFFFFFFE.
uint32_t DeadReason(const CChar* c) { return ~(c->agentFlags >> 4); }

bool InGameMap() { return CharSession().missionGetMap() == MISSION_MAP_GAME; }

// The living controlled character, stopped.
CChar* AliveStopped() {
    // Callers use this as their condition, so the character has stopped locally before the message
    // goes out. A dead character is left as it is and nothing is sent.
    CChar* c = Alive();
    if (c)
        c->StopMoving();
    return c;
}

// The rectangle is half open: the low edges belong to the map and the high edges do not. With {0,
// 0, 100, 100}, (0, 50) is inside and (100, 50) is outside. If the map gives no rectangle, no
// point counts as inside. The point's plane is not looked at.
bool InsideMap(const Point& point) {
    float rect[4];
    if (!CharWorld().mapGetRect(rect))
        return false;
    return rect[0] <= point.x && point.x < rect[2] && rect[1] <= point.y && point.y < rect[3];
}

// The sign of forward picks the row and the sign of sideways the column, by exact comparison with
// zero, so even a tiny value counts as a direction. Backward with positive sideways is row 2,
// column 2, code 6. No input at all is row 1, column 1, which gives code 1, the same as straight
// forward.
uint32_t DirectionCode(float forward, float sideways) {
    uint32_t column = sideways < 0.0f ? 0 : sideways == 0.0f ? 1 : 2;
    static const uint32_t codes[3][3] = {{2, 1, 3}, {7, 1, 8}, {5, 4, 6}};
    uint32_t row = forward > 0.0f ? 0 : forward == 0.0f ? 1 : 2;
    return codes[row][column];
}

// Shared by both kinds of move when the character refuses one. The revalidation covers the agents
// as a whole, so it runs only if the character's position is no longer on the map.
void AfterFailedMove(CChar* c) {
    c->StopMoving();
    if (!CharWorld().mapContainsPosition(CharWorld().agentGetPosition(c->m_agent)))
        CharWorld().agentValidateAll();
}

}  // namespace

// --- Quests ---------------------------------------------------------------------------------

void CharCliQuestSetActive(uint32_t id) {
    Context*   context = CharCliContext();
    Challenge* ptr = CharSortedGet(context->challengeSortArray, id, ChallengeKey);
    // The id must be one the client holds. The readings in the quest log answer false for an
    // unknown id, but here the record is read straight afterwards.
    ASSERT(ptr);
    // Set before the broadcast, so a handler that reads the context already finds the new quest
    // active.
    context->activeChallenge = id;
    // A record without a marker has both coordinates at CharInf; one that differs is enough to
    // count as a point.
    bool hasPoint = ptr->point.x != CharInf() || ptr->point.y != CharInf();
    if (hasPoint) {
        // This lives on the stack of this block, so its address is good only while the broadcast
        // runs.
        struct {
            uint32_t id;
            Point    point;
            uint32_t mission, flags;
        } msg = {id, ptr->point, ptr->mission, ptr->flags};
        CharBroadcast(UI_MSG_QUEST_MARKER_MOVED, &msg);
    }
    // The second argument is 1 when the record has no point and 0 when the marker broadcast was
    // made.
    CharMsgSendQuestSetActive(id, hasPoint ? 0 : 1);
}

void CharCliQuestClearActive() {
    // ~0u is the value for no active quest. As in CharCliQuestSetActive, the context changes
    // first, then listeners hear of it, then the server.
    CharCliContext()->activeChallenge = ~0u;
    CharBroadcast(UI_MSG_QUEST_ACTIVE_CLEARED, nullptr);
    CharMsgSendQuestClearActive();
}

// CharCliQuestAbandon is a plain forward to this, so its callers must also pass an id the client
// still holds.
void CharCliQuestRequest(uint32_t id) {
    ASSERT(CharSortedGet(CharCliContext()->challengeSortArray, id, ChallengeKey));
    CharMsgSendQuestRequest(id);
}

// Reached through CharCliQuestRequestDetails, with the same demand on the id.
void CharCliQuestChallengeRequest(uint32_t id) {
    ASSERT(CharSortedGet(CharCliContext()->challengeSortArray, id, ChallengeKey));
    CharMsgSendQuestChallengeRequest(id);
}

// --- Heroes and commanded agents -------------------------------------------------------------

uint32_t CharCliHeroAdd(uint32_t hero) {
    ASSERT(hero < HEROES);
    ASSERT(hero != HERO_UNUSED);
    uint32_t map = CharSession().missionGetMap();
    if (map != MISSION_MAP_OUTPOST)
        return map;
    CharMsgSendHeroAdd(hero);
    return 0;
}

uint32_t CharCliHeroKick(uint32_t hero) {
    ASSERT(hero <= HEROES);
    ASSERT(hero != HERO_UNUSED);
    uint32_t map = CharSession().missionGetMap();
    if (map != MISSION_MAP_OUTPOST)
        return map;
    CharMsgSendHeroKick(hero);
    return 0;
}

void CharCliHeroDisable(uint32_t hero) {
    ASSERT(hero <= HEROES);
    ASSERT(hero != HERO_UNUSED);
    // The local changes are made on every kind of map; only the kick below depends on being in an
    // outpost.
    HeroDisable(hero);
    HeroUseOwnLook(hero, 0);
    if (CharSession().missionGetMap() == MISSION_MAP_OUTPOST)
        CharMsgSendHeroKick(hero);
    // Look 0 is kept for this call: CharCliHeroSetLook sends its set number plus one.
    CharMsgSendHeroLook(hero, 0);
}

void CharCliHeroSetLook(uint32_t hero, uint32_t lookSet) {
    ASSERT(hero <= HEROES);
    ASSERT(hero != HERO_UNUSED);
    // The same local switch that CharCliHeroDisable turns off with 0, here given the first word of
    // the composite summary.
    HeroUseOwnLook(hero, CharSession().compositeGetSummaryWord0());
    if (CharSession().missionGetMap() == MISSION_MAP_OUTPOST)
        CharMsgSendHeroKick(hero);
    // Shifted by one so that set 0 goes out as 1 and is not taken for the 0 of CharCliHeroDisable.
    CharMsgSendHeroLook(hero, lookSet + 1);
}

void CharCliSetAgentAiMode(uint32_t agent, uint32_t mode) {
    ASSERT(mode < CHAR_AI_MODES);
    CharMsgSendAgentAiMode(agent, mode);
}

void CharCliSendMarkerClick(uint32_t markerId) { CharMsgSendMarkerClick(markerId); }

// Any nonzero follow is sent as 1.
void CharCliSetObserverFollow(uint32_t follow) { CharMsgSendValue(37, follow ? 1 : 0); }

void CharCliCommandAgentTarget(uint32_t agent, uint32_t target) { CharMsgSendCommandAgentTarget(agent, target); }
void CharCliCommandAgent(uint32_t agent) { CharMsgSendCommandAgent(agent); }

void CharCliHotKeyRequest(uint32_t agent, uint32_t hotKey) {
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    CharMsgSendHotKeyRequest(agent, hotKey);
}

void CharCliCompassAgentPoint(uint32_t agent, float x, float y, uint32_t value) {
    // On another kind of map the point is dropped without a word to the caller.
    if (InGameMap())
        CharMsgSendCompassAgentPoint(agent, x, y, value);
}

void CharCliCompassPoint(float x, float y, uint32_t value) {
    if (InGameMap())
        CharMsgSendCompassPoint(x, y, value);
}

// Unlike the two point requests above, this is sent whatever the map kind.
void CharCliCompassDraw(uint32_t value, uint32_t count, const uint16_t (*knots)[2]) {
    CharMsgSendCompassDraw(value, count, knots);
}

// --- Skills ---------------------------------------------------------------------------------------

uint32_t CharCliUseSkill(uint32_t agent, uint32_t hotKey, uint32_t target, uint32_t extra) {
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    uint32_t map = CharSession().missionGetMap();
    if (map != MISSION_MAP_GAME)
        return map;
    CChar* c = Controlled();
    if (!c)
        return 1;
    if (c->IsDead())
        return DeadReason(c);
    // Both are filled by HotKeyGetSkill and may be read only after it returns true.
    uint32_t skill, copy;
    if (!HotKeyGetSkill(agent, hotKey, &skill, &copy))
        return 1;
    // The recharge value itself is the answer, so a nonzero result is not always one of the fixed
    // reasons.
    if (uint32_t recharge = HotKeyGetRecharge(agent, hotKey))
        return recharge;
    // The bound has to be tested before the id is used to fetch the skill's data.
    if (skill >= CONST_SKILLS)
        return 1;
    const ConstSkillData* data = ConstSkillGetData(skill);
    uint32_t              mission = CharSession().missionGetMission();
    uint32_t              denied = 0;
    // Missions 721 to 725 and the sealed deck missions skip the account's access test, and denied
    // stays 0 for them.
    if (!(mission >= 721 && mission <= 725) && !ConstSealedDeckIsMission(mission)) {
        uint32_t mask = CharCliIsPvpCharacter() ? CharSession().missionGetPvpAccess()
                                                : CharSession().missionGetPvmAccess();
        // The low five bits of byte25 choose one of 32 access bits, and the mask keeps the shift
        // below 32: a byte25 of 35 gives 35 & 31 = 3, so bit 8.
        uint32_t bit = 1u << (data->byte25 & 31);
        if (!(mask & bit))
            return bit;
        // Holds the tested bit even though the account has it; it is used just below as the answer
        // for kinds that cannot be used.
        denied = bit;
    }
    // Kinds 0 and 17 are refused even with access: with the tested bit if there was a test, else
    // with 1.
    if (data->kind == 0 || data->kind == 17)
        return denied ? denied : 1;
    // Kinds 3, 15, 16 and 20, and skills with the 0x800000 flag, let the character keep moving.
    // The refusals have all returned by now, so a refused use does not interrupt a walk.
    if (data->kind != 3 && data->kind != 15 && data->kind != 16 && data->kind != 20 && !(data->flags & 0x800000))
        c->StopMoving();
    PendingAdd(agent, skill, copy);
    // The agent is not passed on: it selects the hot key and the pending entry, while the message
    // carries target, skill, copy and extra.
    CharMsgSendSkillUse(data->kind == 14 ? 45 : 76, target, skill, copy, extra);
    return 0;
}

// True means the request was sent; false means there was no living character.
bool CharCliSendSkillAction(uint32_t id) {
    if (!Alive())
        return false;
    CharMsgSendValue(65, id);
    return true;
}

void CharCliSkillPlace(uint32_t id) {
    if (Alive())
        CharMsgSendValue(66, id);
}

void CharCliSetStatVisBits(uint32_t bits, uint32_t mask) { CharMsgSendAgentValue(93, bits, mask); }
void CharCliTitleRequest(uint32_t title) { CharMsgSendValue(94, title); }
void CharCliTitlesWindowRequest() { CharMsgSendNoFields(95); }
void CharCliSkillCaptureRequest() { CharMsgSendNoFields(96); }
void CharCliSkillCaptureSelect(uint32_t value) { CharMsgSendValue(97, value); }

// --- Movement and facing ----------------------------------------------------------------------

void CharCliMoveInDirection(Vec2 direction, float distance, float forward, float sideways, bool send) {
    CChar* c = Alive();
    if (!c)
        return;
    uint32_t code = DirectionCode(forward, sideways);
    // Read before the local move, because the message must carry the starting point. From (10, 20)
    // with direction (1, 0) and distance 50, the destination is (60, 20) and the message holds
    // (10, 20) with the offset (50, 0).
    Point    position = CharWorld().agentGetPosition(c->m_agent);
    Point    destination = position;
    destination.x += direction.x * distance;
    destination.y += direction.y * distance;
    if (!c->MoveInDirection(position, direction, destination, code))
        AfterFailedMove(c);
    // A failed local move does not hold the message back; only send decides. With send false the
    // move stays local.
    if (send)
        CharMsgSendMoveInDirection(position, direction.x * distance, direction.y * distance, code);
}

void CharCliMoveToPoint(const Point& point) {
    // Tested first, so a point off the map leaves the current movement untouched.
    if (!InsideMap(point))
        return;
    CChar* c = Alive();
    if (!c)
        return;
    if (!c->MoveToPoint(point))
        AfterFailedMove(c);
    // Sent even when the local move failed and the character was stopped.
    CharMsgSendPoint(68, point);
}

void CharCliTurn(float rotation) {
    // The range is asserted even if there is no living character to turn.
    ASSERT((rotation >= -1.0f) && (rotation <= 1.0f));
    if (CChar* c = Alive())
        c->Turn(rotation);
}

void CharCliStopMove() {
    CChar* c = Controlled();
    if (!c)
        return;
    // Stopping comes before the report, so the position sent is the one the character rests at. A
    // dead character is stopped too, but CharCliReportPosition then sends nothing for it.
    c->StopMoving();
    CharCliReportPosition();
}

void CharCliSetCameraDirection(Vec2 direction) {
    if (CChar* c = Alive())
        c->cameraDir = direction;
}

// Can still be read when the character is dead, though setting it needs a living one. The zero
// vector stands for no character.
Vec2 CharCliGetCameraDirection() {
    CChar* c = Controlled();
    return c ? c->cameraDir : Vec2{0.0f, 0.0f};
}

bool CharCliIsMovingOnItsOwn() {
    CChar* c = Controlled();
    return c && (c->m_flags & CChar::FLAG_BLOCKED);
}

// Returns 1 when there is no character. The change is local; no sender is called.
uint32_t CharCliSetFacing(Vec2 vector) {
    CChar* c = Controlled();
    if (!c)
        return 1;
    if (c->IsDead())
        return DeadReason(c);
    c->SetFacing(vector.x, vector.y);
    return 0;
}

void CharCliSetMayTurn(bool on) {
    if (CChar* c = Controlled())
        c->SetMayTurn(on);
}

uint32_t CharCliReportPosition() {
    Context* context = CharCliContext();
    CChar*   c = Controlled();
    if (!c)
        return 1;
    if (c->IsDead())
        return DeadReason(c);
    Point position = CharWorld().agentGetPosition(c->m_agent);
    // A reference into the context, so the assignment further down updates the stored position.
    Point& last = context->lastSentPos;
    // Moves of less than one unit on both axes in the same plane are not sent. Since the stored
    // position changes only on a send, small steps add up: after three steps of 0.4 along x the
    // difference is 1.2 and the third is reported. A change of plane is always enough.
    if (std::fabs(position.x - last.x) < 1.0f && std::fabs(position.y - last.y) < 1.0f &&
        position.plane == last.plane)
        return position.plane;
    ASSERT(context->playerControlledChar == c);
    last = position;
    CharWorld().agentBind(c->m_agent, 0);
    CharMsgSendPoint(77, position);
    return 0;
}

void CharCliMapPointRequest(const Point& point) {
    // Asks the server about a point without stopping or moving the character.
    if (InsideMap(point) && Alive())
        CharMsgSendPoint(78, point);
}

// --- Agents, items and trade -----------------------------------------------------------------

void CharCliAgentInteract(uint32_t kind, uint32_t agent) { CharMsgSendAgentInteract(kind, agent); }
void CharCliAgentRequest38(uint32_t agent, uint32_t value) { CharMsgSendAgentValue(38, agent, value); }
void CharCliAgentRequest39(uint32_t agent, uint32_t value) { CharMsgSendAgentValue(39, agent, value); }
void CharCliSkillMonitorRequest(uint32_t agent, uint32_t value) { CharMsgSendAgentValue(42, agent, value); }
void CharCliWeaponBarRequest(uint32_t agent, uint32_t a, uint32_t b) { CharMsgSendWeaponBarRequest(agent, a, b); }

void CharCliCoreAction44(uint32_t agent, uint32_t value) {
    // Being dead is no obstacle here, unlike in the requests that go through AliveStopped.
    if (!InGameMap() || !Controlled())
        return;
    Controlled()->StopMoving();
    CharMsgSendAgentByte(44, agent, value);
}

void CharCliSendNoFieldRequest() {
    if (Alive())
        CharMsgSendNoFields(46);
}

void CharCliRequest47(uint32_t value) {
    if (Controlled())
        CharMsgSendValue(47, value);
}

void CharCliGameRequest50(uint32_t a, uint32_t b) {
    if (InGameMap())
        CharMsgSendGameRequest50(a, b);
}

// The form of CharCliGameRequest50 with the second value fixed at 1, which also tells the caller
// which map kind refused it.
uint32_t CharCliGameRequest50One(uint32_t a) {
    uint32_t map = CharSession().missionGetMap();
    if (map != MISSION_MAP_GAME)
        return map;
    CharMsgSendGameRequest50(a, 1);
    return 0;
}

void CharCliSendLinkRelease() {
    CChar* c = Controlled();
    // Nothing is sent unless the weapon type is a bundle and the first equipment entry is set.
    if (c && c->weaponType == CHAR_ITEM_TYPE_BUNDLE && c->equipment[0])
        CharMsgSendNoFields(52);
}

void CharCliGameRequest53(uint32_t value) { CharMsgSendValue(53, value); }
void CharCliItemRequest(uint32_t item) { CharMsgSendValue(54, item); }
void CharCliItemToAgent(uint32_t agent, uint32_t item) { CharMsgSendAgentValue(55, agent, item); }
void CharCliWeaponSetSelect(uint32_t slot) { CharMsgSendByte(56, slot); }

void CharCliCoreAction57(uint32_t agent) {
    if (AliveStopped())
        CharMsgSendValue(57, agent);
}

void CharCliGuildServiceBuy(uint32_t a, uint32_t b, uint32_t count, const uint32_t* items) {
    if (Alive())
        CharMsgSendGuildServiceBuy(a, b, count, items);
}

void CharCliGuildAdjustFaction(uint32_t a, uint32_t b, uint32_t c) {
    if (Alive())
        CharMsgSendGuildAdjustFaction(a, b, c);
}

void CharCliGuildRegister(uint32_t a, const wchar_t* name, const wchar_t* tag) {
    if (Alive())
        CharMsgSendGuildRegister(a, name, tag);
}

void CharCliGuildTabard(uint32_t a, const GuildTabard& tabard) {
    // The sender gets bare words, so this order is what gives each its meaning; new or moved
    // fields in GuildTabard must not disturb it.
    const uint32_t words[7] = {tabard.backgroundColor, tabard.patternColor, tabard.emblemColor, tabard.patternGroup,
                               tabard.pattern,         tabard.emblem,       tabard.overlay};
    if (Alive())
        CharMsgSendGuildTabard(a, words);
}

void CharCliCoreAction63(uint32_t agent, uint32_t value) {
    if (AliveStopped())
        CharMsgSendAgentByte(63, agent, value);
}

void CharCliCoreAction69(uint32_t agent, uint32_t value) {
    if (AliveStopped())
        CharMsgSendAgentByte(69, agent, value);
}

void CharCliTemplateRequest(uint32_t agent, uint32_t value) { CharMsgSendAgentByte(71, agent, value); }
void CharCliAgentRequest72(uint32_t agent) { CharMsgSendValue(72, agent); }
void CharCliRequest73(uint32_t value) { CharMsgSendByte(73, value); }
void CharCliRequest74(uint32_t value) { CharMsgSendValue(74, value); }

void CharCliPrefUpload(uint32_t bytes, const void* data) {
    // At most 256 bytes are passed on: a size of 300 becomes 256, and the rest is left out.
    if (PropGetValue(PROP_SLOT_CHAR) && Controlled())
        CharMsgSendPrefUpload(bytes < 256 ? bytes : 256, data);
}

void CharCliCoreAction79(uint32_t agent) {
    if (AliveStopped())
        CharMsgSendValue(79, agent);
}

void CharCliTraderRequest(uint32_t value) {
    if (Alive())
        CharMsgSendByte(81, value);
}

void CharCliTraderQuote(uint32_t a, uint32_t flag, uint32_t b, uint32_t giveCount, const uint32_t* give, uint32_t c,
                        uint32_t recvCount, const uint32_t* recv) {
    if (Alive())
        CharMsgSendTraderQuote(a, flag, b, giveCount, give, c, recvCount, recv);
}

uint32_t CharCliTransactItems(uint32_t kind, uint32_t a, uint32_t giveCount, const uint32_t* giveItems,
                              const uint32_t* giveQuantities, uint32_t b, uint32_t recvCount,
                              const uint32_t* recvItems, const uint32_t* recvQuantities) {
    CChar* c = Controlled();
    if (!c)
        return 0;
    if (c->IsDead())
        return DeadReason(c);
    // Quantities that match the full stacks are replaced by null. For stacks of 5 and 12, asking
    // for 5 and 12 sends null, while 5 and 3 sends the whole array, since one difference keeps it.
    // A giveCount of 0 also ends in null. The received quantities are passed as given.
    if (giveQuantities) {
        bool differs = false;
        for (uint32_t i = 0; i < giveCount; ++i)
            differs |= giveQuantities[i] != CharSession().itemGetQuantity(giveItems[i]);
        if (!differs)
            giveQuantities = nullptr;
    }
    CharMsgSendTransact(kind, a, giveCount, giveItems, giveQuantities, b, recvCount, recvItems, recvQuantities);
    return 0;
}

void CharCliAccountNameChange(uint32_t a, const wchar_t* name) {
    if (Alive())
        CharMsgSendAccountNameChange(a, name);
}

void CharCliItemHelper(uint32_t a, uint32_t b, uint32_t c) { CharMsgSendItemHelper(a, b, c); }
void CharCliItemHelperAgent(uint32_t agent, uint32_t a, uint32_t b, uint32_t c) {
    CharMsgSendItemHelperAgent(agent, a, b, c);
}

void CharCliCoreAction87(uint32_t agent, uint32_t value) {
    if (AliveStopped())
        CharMsgSendAgentByte(87, agent, value);
}

void CharCliAgentRequest88(uint32_t agent, uint32_t value) {
    if (AliveStopped())
        CharMsgSendAgentValue(88, agent, value);
}

// Reports the same way as CharCliSendSkillAction: false when no living character could send it.
bool CharCliSendGadgetAction(uint32_t value) {
    if (!Alive())
        return false;
    CharMsgSendValue(89, value);
    return true;
}

void CharCliRequest91(uint32_t value) { CharMsgSendValue(91, value); }
void CharCliCharCreateRequest(uint32_t a, uint32_t b) { CharMsgSendCharCreateRequest(a, b); }

void CharCliVote(const wchar_t* name, uint32_t vote) {
    // Votes run from 0 to 5.
    ASSERT(vote < CHAR_VOTES);
    CharMsgSendVote(name, vote);
}
