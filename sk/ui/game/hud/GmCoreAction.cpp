// Core actions: the offered set by target kind and allegiance, the default
// of a world click, the display order of a menu, and the requests each
// action sends.
#include "sk/ui/game/hud/GmCoreAction.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/frame/Frame.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Decides which actions a target offers, which of them is the default, and sends the chosen one to
// the game. The rules are plain functions of a GmCoreActionFacts record, and
// GmCoreActionGatherFacts fills that record from the live game, so GmCoreActionGetList and
// GmCoreActionGetDefault just gather and then apply a rule. Two numberings are in use: defaults
// and GmCoreActionPerform take a world action n, while lists and texts use codes,
// CORE_ACTION_WORLD_FIRST + n.
constexpr uint32_t STATUS_DEAD = 0x10;
constexpr uint32_t ITEM_FLAG_WEAPON = 0x2000000;
constexpr uint32_t INTERACT_DEAD = 0, INTERACT_APPROACH = 3, INTERACT_CALL = 10;

// The order a menu lists the actions in after the default.
constexpr uint32_t s_displayOrder[] = {0, 3, 5, 1, 2, 4};
// Only the number of entries is checked. Each action must also stand in the table exactly once,
// because the search in GmCoreActionListOf relies on finding every offered action here.
static_assert(sizeof(s_displayOrder) / sizeof(s_displayOrder[0]) == WORLD_ACTIONS, "display order covers all");

constexpr uint32_t Bit(uint32_t n) { return 1u << n; }

bool Hostile(uint32_t allegiance) { return allegiance == 2 || allegiance == AV_ALLEGIANCE_HOSTILE; }
bool Friendly(uint32_t allegiance) { return allegiance == 1 || allegiance == 4 || allegiance == 5; }

// The offered world actions as a bit set.
uint32_t OfferedSet(const GmCoreActionFacts& f) {
    if (f.type == AV_TYPE_GADGET)
        return Bit(WORLD_ACTION_APPROACH) | Bit(WORLD_ACTION_USE);
    if (f.type == AV_TYPE_ITEM)
        return Bit(WORLD_ACTION_APPROACH) | Bit(WORLD_ACTION_PICK_UP);
    if (f.type != AV_TYPE_CHAR)
        return Bit(WORLD_ACTION_APPROACH);
    uint32_t set = Bit(WORLD_ACTION_APPROACH);
    // Attack and interact are for the living with an allegiance from 1 to 6, and at most one of
    // them is offered. A hostile target without a weapon in the player's hand gets neither.
    const bool choosing = !f.dead && f.allegiance >= 1 && f.allegiance <= 6;
    if (choosing && Hostile(f.allegiance) && f.hasWeapon)
        set |= Bit(WORLD_ACTION_ATTACK);
    else if (choosing && (f.allegiance == 6 || (Friendly(f.allegiance) && f.outpost && f.canInteract)))
        set |= Bit(WORLD_ACTION_INTERACT);
    // Independent of the choice above, so trade can stand beside interact: a living friendly
    // player's character in an outpost that can be interacted with offers approach, interact and
    // trade.
    if (f.playerControls && f.allegiance != AV_ALLEGIANCE_HOSTILE)
        set |= Bit(WORLD_ACTION_TRADE);
    return set;
}

bool CallHeld(bool suppress) { return !suppress && GmChatIsCallTargetHeld(); }

}  // namespace

// Follows the same conditions as OfferedSet, and the two must change together: GmCoreActionListOf
// passes over a default that is not in the set and takes the display order instead.
uint32_t GmCoreActionDefaultOf(const GmCoreActionFacts& f) {
    if (f.type == AV_TYPE_GADGET)
        return WORLD_ACTION_USE;
    if (f.type == AV_TYPE_ITEM)
        return WORLD_ACTION_PICK_UP;
    if (f.type != AV_TYPE_CHAR)
        return WORLD_ACTION_NONE;
    // Tested before the allegiance, so a dead character is approached whatever side it was on.
    if (f.dead)
        return WORLD_ACTION_APPROACH;
    if (Hostile(f.allegiance))
        return f.hasWeapon ? WORLD_ACTION_ATTACK : WORLD_ACTION_APPROACH;
    if (f.allegiance == 6)
        return WORLD_ACTION_INTERACT;
    if (Friendly(f.allegiance))
        return f.outpost && f.canInteract ? WORLD_ACTION_INTERACT : WORLD_ACTION_APPROACH;
    // An allegiance in none of the groups has no default, although OfferedSet still lists approach
    // for it.
    return WORLD_ACTION_NONE;
}

// No size is passed for out. At most four codes are written, three world actions for a character
// and the call; for an invalid target or an observer the result is 0 and out is untouched.
uint32_t GmCoreActionListOf(const GmCoreActionFacts& f, uint32_t* out) {
    if (!f.valid || f.observing)
        return 0;
    uint32_t count = 0;
    // With the player's own character as target, or that character dead, the call is the only
    // entry.
    if (!f.isControlled && !f.controlledDead) {
        uint32_t set = OfferedSet(f);
        uint32_t next = GmCoreActionDefaultOf(f);
        while (set) {
            // True on the first pass only when the default is none or not offered, and on each
            // later pass, since the action just listed has left the set. With bits 1, 2 and 4 set
            // and default 2 the list is 2, 1, 4.
            if (next >= WORLD_ACTIONS || !(set & Bit(next))) {
                uint32_t i = 0;
                while (i < WORLD_ACTIONS && !(set & Bit(s_displayOrder[i])))
                    ++i;
                next = s_displayOrder[i];
            }
            out[count++] = CORE_ACTION_WORLD_FIRST + next;
            set &= ~Bit(next);
        }
    }
    out[count++] = CORE_ACTION_CALL;
    return count;
}

bool GmCoreActionHasWeapon() {
    uint32_t inventory = ItemCliGetPlayerInventoryId();
    uint32_t item = inventory ? ItemCliInventoryGetEquipped(inventory, 0) : 0;
    ItemCliData data = {};
    if (!item || !ItemCliGetData(item, &data) || !(data.flags & ITEM_FLAG_WEAPON))
        return false;
    uint32_t controlled = CharCliAgentGetControlled();
    // The weapon does not count while the controlled character has a linked agent. With no
    // controlled character the item alone decides.
    return !controlled || !CharCliAgentGetLinkedAgent(controlled);
}

void GmCoreActionGatherFacts(uint32_t target, GmCoreActionFacts* out) {
    *out = {};
    out->valid = AvValidate(target);
    // Filled before the early return, so it holds for an invalid target too; the other facts then
    // stay zero.
    out->observing = MissionCliIsObserving();
    if (!out->valid)
        return;
    uint32_t controlled = CharCliAgentGetControlled();
    out->isControlled = target == controlled;
    out->controlledDead = controlled && (AvGetCharStatus(controlled) & STATUS_DEAD);
    out->type = AvGetType(target);
    // The character queries run for characters only. For gadgets, items and the rest these facts
    // keep the zeros set above.
    if (out->type == AV_TYPE_CHAR) {
        out->allegiance = AvGetAllegiance(target);
        out->dead = (AvGetCharStatus(target) & STATUS_DEAD) != 0;
        out->canInteract = AvIsCharFlagged(target);
        out->playerControls = AvGetCharPlayer(target) != 0;
        // Looked up for hostile targets only, the one case where the rules read it. False for
        // another target does not mean that no weapon is held.
        if (Hostile(out->allegiance))
            out->hasWeapon = GmCoreActionHasWeapon();
    }
    out->outpost = MissionCliGetMap() == MISSION_MAP_OUTPOST;
}

uint32_t GmCoreActionGetList(uint32_t target, uint32_t* out) {
    GmCoreActionFacts facts;
    GmCoreActionGatherFacts(target, &facts);
    return GmCoreActionListOf(facts, out);
}

namespace {
const GmCoreActionTestProcs* s_testProcs;
}  // namespace

void GmCoreActionSetTestProcs(const GmCoreActionTestProcs* procs) {
    // The pointer is kept, not a copy, so the record must outlive its use here. Either of its
    // functions may be null, and null for the whole record brings back the normal path.
    s_testProcs = procs;
}

uint32_t GmCoreActionGetDefault(uint32_t target) {
    if (s_testProcs && s_testProcs->getDefault)
        return s_testProcs->getDefault(target);
    GmCoreActionFacts facts;
    GmCoreActionGatherFacts(target, &facts);
    // Of the general facts only valid is tested: observing, isControlled and controlledDead, which
    // shorten or empty the list, do not change the default.
    return facts.valid ? GmCoreActionDefaultOf(facts) : WORLD_ACTION_NONE;
}

void GmCoreActionCall(uint32_t target) {
    // The status is read only for characters; any other target is sent as INTERACT_CALL.
    bool dead = AvIsCharacter(target) && (AvGetCharStatus(target) & STATUS_DEAD);
    CharCliAgentInteract(dead ? INTERACT_DEAD : INTERACT_CALL, target);
}

void GmCoreActionPerform(uint32_t n, uint32_t target, bool suppressCall) {
    // Comes before the checks, so a test sees the arguments just as the caller gave them.
    if (s_testProcs && s_testProcs->perform) {
        s_testProcs->perform(n, target, suppressCall);
        return;
    }
    // Takes n, not a list code; a caller holding a code must subtract CORE_ACTION_WORLD_FIRST
    // first. Whether the target offers the action is not checked here.
    if (n >= WORLD_ACTIONS || !AvValidate(target)) {
        LogMsg(2, "Core action %u on agent %u dropped", n, target);
        return;
    }
    const uint32_t call = CallHeld(suppressCall) ? 1 : 0;
    switch (n) {
    case WORLD_ACTION_ATTACK:
        CharCliCoreAction44(target, call);
        // Attacking the automatic target makes it the manual one as well; nothing is set when it
        // already is.
        if (target == AvGetAutoAgent() && target != AvGetManualAgent())
            AvSetManualAgent(target);
        break;
    case WORLD_ACTION_APPROACH:
        // A living character is approached by a request naming the agent. Anything else, a dead
        // character included, is approached by moving to its position at this moment, and an
        // invalid position gives no move.
        if (AvGetType(target) == AV_TYPE_CHAR && !(AvGetCharStatus(target) & STATUS_DEAD)) {
            CharCliCoreAction57(target);
        } else {
            AgentPoint point;
            AgentGetPosition(target, &point);
            if (AgentPointIsValid(point))
                GmWalkMoveToPoint(point.x, point.y, point.plane, 0);
        }
        // Neither way of approaching carries the call flag, so the call goes out as a request of
        // its own, even when there was no move.
        if (call)
            CharCliAgentInteract(INTERACT_APPROACH, target);
        break;
    case WORLD_ACTION_INTERACT: CharCliCoreAction63(target, call); break;
    case WORLD_ACTION_PICK_UP: CharCliCoreAction69(target, call); break;
    case WORLD_ACTION_TRADE: FrameBroadcastMsg(UI_MSG_TRADE_WITH_AGENT, (void*)(uintptr_t)target, nullptr); break;
    case WORLD_ACTION_USE: CharCliCoreAction87(target, call); break;
    default: break;
    }
}

// Takes list codes, not world actions, and gives 0 for a code it does not know. Approach alone has
// two texts, and as the code does not tell them apart the caller passes livingCharacter.
uint32_t GmCoreActionText(uint32_t code, bool livingCharacter) {
    switch (code) {
    case CORE_ACTION_CALL: return 38888;
    case CORE_ACTION_NONE: return 38889;
    case CORE_ACTION_WORLD_FIRST + WORLD_ACTION_ATTACK: return 38887;
    case CORE_ACTION_WORLD_FIRST + WORLD_ACTION_APPROACH: return livingCharacter ? 38890 : 38891;
    case CORE_ACTION_WORLD_FIRST + WORLD_ACTION_INTERACT: return 38892;
    case CORE_ACTION_WORLD_FIRST + WORLD_ACTION_PICK_UP: return 38893;
    case CORE_ACTION_WORLD_FIRST + WORLD_ACTION_TRADE: return 38894;
    case CORE_ACTION_WORLD_FIRST + WORLD_ACTION_USE: return 38895;
    default: return 0;
    }
}
