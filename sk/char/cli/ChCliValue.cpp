// Agent value updates: a kind, the agent, sometimes a source agent, and one
// integer or one float. Each is applied in order to the agent's value pools,
// to its character record, to its override record and a few context
// members, and finally to the agent view.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"

using namespace CharClient;

namespace {

// Turns each update into writes to the agent's value pools, then to its character record, then to
// overrides and view calls. Integer kinds go through ApplyPools and ApplyView, while the float
// entry point holds both switches itself. Pools are numbered differently on the two sides: the
// view's pool 0 goes with pool[0] and pool[1] here, and its pool 1 with pool[2]. Some kinds only
// park a value in the shared context for a later kind to use, so the order in which updates are
// applied matters.
constexpr uint32_t LAST_VIEW_KIND = 66;

// The argument's type matters: U given 0.4f would convert it to the integer 0, so floats have to
// go through F.
inline CharCliViewArg U(uint32_t v) { return CharArgU(v); }
inline CharCliViewArg F(float v) { return CharArgF(v); }

void ApplyPools(uint32_t kind, uint32_t agent, uint32_t value) {
    ValuePool& pools = CharValuePoolWrite(agent);
    uint32_t   now = CharNow();
    // False once the dead flag is stored in the pools, so condition flags applied before a new
    // maximum change what CharPoolSetMax is told.
    bool       keepGap = !(pools.flags & CHAR_STATUS_DEAD);
    switch (kind) {
        case 32:
            CharPoolSetFraction(&pools.pool[2], now, 1.0f);
            CharPoolSetRate(&pools.pool[2], now, 0.0f);
            break;
        case 41:
            // A maximum of 0 leaves both pools as they are; otherwise pool[0] and pool[1] get the
            // same one.
            if (value) {
                CharPoolSetMax(&pools.pool[0], now, value, keepGap);
                CharPoolSetMax(&pools.pool[1], now, value, keepGap);
            }
            break;
        case 42:
            if (value)
                CharPoolSetMax(&pools.pool[2], now, value, keepGap);
            break;
        default:
            break;
    }
}

// Reached only by kinds up to LAST_VIEW_KIND while the synth flag is clear. The override writes,
// the HeroSetLevel call and the pending action slots therefore depend on that flag as much as the
// view calls do.
void ApplyView(uint32_t kind, uint32_t agent, uint32_t source, uint32_t value) {
    Context* context = CharCliContext();
    switch (kind) {
        case 0:
            CharOverrideWrite(agent).scale = value;
            CharView(CHAR_AV_SET_SCALE, {U(agent), U(value)});
            break;
        case 1: CharView(CHAR_AV_ACTION0, {U(agent)}); break;
        case 2: CharView(CHAR_AV_ACTION1, {U(agent)}); break;
        case 3: CharView(CHAR_AV_ACTION2, {U(agent)}); break;
        case 4: CharView(CHAR_AV_ACTION3, {U(agent), U(source), U(0)}); break;
        case 6: CharView(CHAR_AV_EFFECT_SET, {U(agent), U(value), U(1)}); break;
        case 7: CharView(CHAR_AV_EFFECT_SET, {U(agent), U(value), U(0)}); break;
        case 9: CharView(CHAR_AV_EFFECT1, {U(agent)}); break;
        case 11: CharView(CHAR_AV_SHOW_BANG, {U(agent), U(value)}); break;
        case 12: CharView(CHAR_AV_CLEAR_BANG, {U(agent)}); break;
        case 13: CharView(CHAR_AV_KIND13, {U(agent)}); break;
        case 14:
        case 15:
            // For these two kinds source is an index from 0 to 4 into the override's arrays, not
            // an agent. Anything higher is logged and dropped before the array write and the view
            // call.
            if (source >= 5) {
                LogMsg(2, "Value update %u (agent %u): source slot %u dropped", kind, agent, source);
                return;
            }
            (kind == 14 ? CharOverrideWrite(agent).sourceValue : CharOverrideWrite(agent).sourceValue2)[source] =
                value;
            CharView(CHAR_AV_SET_SCALE, {U(agent), U(value)});
            break;
        case 19: CharView(CHAR_AV_MARK_NEXT_ACTION, {U(agent)}); break;
        case 20: CharView(CHAR_AV_EFFECT9, {U(agent), U(source), U(value)}); break;
        // Same view operation as kind 20, with the agent standing as its own source.
        case 21: CharView(CHAR_AV_EFFECT9, {U(agent), U(agent), U(value)}); break;
        case 23: case 24: case 25: case 26: case 27:
            // Kinds 23 to 27 fill slots 0 to 4 and show nothing themselves; kind 22 or 28 uses the
            // slots and clears them. The slots belong to the context, not to an agent, so another
            // agent's update in between would use them up.
            context->pendingAction[kind - 23] = value;
            break;
        case 22: {
            const uint32_t* a = context->pendingAction;
            // The first nonzero slot in the order 3, 4, 2 picks the action; slots 1 and 0 go out
            // only when those three are zero. For example, kind 26 with value 7 and then kind 22
            // with value 9 sends CHAR_AV_ACTION7 with 9 and 7.
            if (a[3])
                CharView(CHAR_AV_ACTION7, {U(agent), U(value), U(a[3])});
            else if (a[4])
                CharView(CHAR_AV_ACTION8, {U(agent), U(value), U(a[4])});
            else if (a[2])
                CharView(CHAR_AV_ACTION6, {U(agent), U(value), U(a[2])});
            else
                CharView(CHAR_AV_ACTION5, {U(agent), U(value), U(a[1]), U(a[0])});
            // Cleared after the calls above have read the slots, so the next action does not
            // inherit them. The size is taken from the member because a is only a pointer.
            memset(context->pendingAction, 0, sizeof(context->pendingAction));
            break;
        }
        case 28:
            // Ignores slots 2 to 4 and sets bit 0x10 in slot 0's value: a stored 3 goes out as
            // 0x13.
            CharView(CHAR_AV_ACTION5,
                     {U(agent), U(value), U(context->pendingAction[1]), U(context->pendingAction[0] | 0x10)});
            memset(context->pendingAction, 0, sizeof(context->pendingAction));
            break;
        case 29: CharView(CHAR_AV_KIND29, {U(agent), U(value)}); break;
        case 30: CharView(CHAR_AV_KIND30, {U(agent), U(value)}); break;
        case 31: CharView(CHAR_AV_KIND31, {U(agent), U(value)}); break;
        case 32:
            // Mirrors ApplyPools, which filled pool[2] and stopped its rate; the view knows that
            // pool as number 1.
            CharView(CHAR_AV_POOL_SET_RATE, {U(agent), U(1), F(0.0f)});
            CharView(CHAR_AV_POOL_SET_FRACTION, {U(agent), U(1), F(1.0f)});
            break;
        case 35: CharView(CHAR_AV_KIND35, {U(agent), F(0.4f)}); break;
        case 36:
            CharOverrideWrite(agent).level = value;
            CharView(CHAR_AV_SET_LEVEL, {U(agent), U(value)});
            break;
        case 37:
            CharOverrideWrite(agent).level = value;
            // Beyond what kind 36 does, the new level also goes to HeroSetLevel, and the view gets
            // a level-up instead of a plain level.
            HeroSetLevel(agent, value);
            CharView(CHAR_AV_LEVEL_UP, {U(agent), U(value)});
            break;
        case 38: CharView(CHAR_AV_KIND38, {U(agent), U(source), U(value)}); break;
        case 39: CharView(CHAR_AV_KIND39, {U(agent), U(value)}); break;
        case 41: CharView(CHAR_AV_POOL_SET_MAX, {U(agent), U(0), U(value)}); break;
        case 42: CharView(CHAR_AV_POOL_SET_MAX, {U(agent), U(1), U(value)}); break;
        case 45:
        case 57: CharView(CHAR_AV_KIND45, {U(agent)}); break;
        case 46: CharView(CHAR_AV_KIND46, {U(agent)}); break;
        case 47: CharView(CHAR_AV_KIND47, {U(agent)}); break;
        case 48: {
            // Goes to the UI as a broadcast, not to the view; the array lives on the stack, so it
            // is good only during the call.
            uint32_t msg[2] = {agent, value};
            CharBroadcast(UI_MSG_SKILL_USED, msg);
            break;
        }
        case 49: CharView(CHAR_AV_KIND49, {U(agent)}); break;
        case 50: CharView(CHAR_AV_KIND50, {U(agent), U(source), U(value)}); break;
        case 54: CharView(CHAR_AV_KIND54, {U(agent), U(0), U(value)}); break;
        case 58: CharView(CHAR_AV_KIND58, {U(agent)}); break;
        case 59: CharView(CHAR_AV_KIND59, {U(agent)}); break;
        case 60: CharView(CHAR_AV_KIND60, {U(agent), U(source), U(value)}); break;
        case 65: CharView(CHAR_AV_KIND65, {U(agent), U(value)}); break;
        case 66: CharView(CHAR_AV_KIND66, {U(agent), U(value)}); break;
        default:
            break;
    }
}

}  // namespace

// The range check comes first because the agent number selects the pools. An agent without a
// record still gets its pools, overrides and view calls.
void CharCliOnValue(uint32_t kind, uint32_t agent, uint32_t source, uint32_t value) {
    if (agent >= CHAR_MAX_AGENT_ID) {
        LogMsg(2, "Value update %u: agent %u out of range", kind, agent);
        return;
    }
    Context* context = CharCliContext();
    ApplyPools(kind, agent, value);
    CChar* record = CharFindAgent(agent);
    if (record)
        record->OnValueUpdate(kind, source, value);
    // These kinds name another agent as source, and the record turns toward it; a source of 0
    // means there is none to face.
    if ((kind == 4 || kind == 50 || kind == 60) && source && record)
        record->TurnToward(source);
    // Kept for the next float update of kind 16, 17, 18, 55 or 56 that reaches the view, which
    // passes it on and resets it to 0.
    if (kind == 10)
        context->pendingSkillValue = value;
    if (kind == 64)
        context->kind64Agent = agent;
    // A new case above 66 in ApplyView needs LAST_VIEW_KIND raised too, or this test returns
    // before the switch is reached.
    if ((context->clientFlags & CHAR_CLIENT_FLAG_SYNTH) || kind > LAST_VIEW_KIND)
        return;
    ApplyView(kind, agent, source, value);
}

// x is mostly a fraction of a pool's maximum: the pools get it multiplied out, while the view gets
// the fraction itself.
void CharCliOnValueFloat(uint32_t kind, uint32_t agent, uint32_t source, float x) {
    if (agent >= CHAR_MAX_AGENT_ID) {
        LogMsg(2, "Value update %u: agent %u out of range", kind, agent);
        return;
    }
    Context*   context = CharCliContext();
    ValuePool& pools = CharValuePoolWrite(agent);
    uint32_t   now = CharNow();
    switch (kind) {
        case 16:
        case 55:
            // The change starts from the pool's value at this moment. With a maximum of 40, an x
            // of 0.25 is a change of 10.
            CharPoolSetDelta(&pools.pool[2], now, CharPoolGet(&pools.pool[2], now), x * pools.pool[2].max, true);
            break;
        // Capped at a full pool, so 1.3 becomes 1; a NaN fails the comparison and becomes 1 as
        // well. There is no lower bound here.
        case 33: CharPoolSetFraction(&pools.pool[0], now, x < 1.0f ? x : 1.0f); break;
        case 34: CharPoolSetFraction(&pools.pool[2], now, x < 1.0f ? x : 1.0f); break;
        case 43: CharPoolSetRate(&pools.pool[0], now, x * pools.pool[0].max); break;
        case 44: CharPoolSetRate(&pools.pool[2], now, x * pools.pool[2].max); break;
        case 52:
        case 62: {
            // The change to pool[0] starts from the smaller of the two current values. With
            // pool[1] at 80, pool[0] at 100 and a maximum of 200, an x of -0.1 starts from 80 and
            // changes by -20.
            float a = CharPoolGet(&pools.pool[1], now), b = CharPoolGet(&pools.pool[0], now);
            CharPoolSetDelta(&pools.pool[0], now, a < b ? a : b, x * pools.pool[0].max, true);
            break;
        }
        default:
            break;
    }
    if (CChar* record = CharFindAgent(agent))
        record->OnValueUpdateFloat(kind, x);
    if (context->clientFlags & CHAR_CLIENT_FLAG_SYNTH)
        return;
    switch (kind) {
        case 16:
        case 17:
        case 18:
            // The last argument tells the three kinds apart as 0, 1 or 2. Kinds 17 and 18 have no
            // case in the pool switch, so only kind 16 moves a pool.
            CharView(CHAR_AV_VALUE_EFFECT, {U(agent), U(source), F(x), U(context->pendingSkillValue), U(kind - 16)});
            // Used once: without a new kind 10 the next effect is sent with 0.
            context->pendingSkillValue = 0;
            break;
        case 33: CharView(CHAR_AV_POOL_SET_FRACTION, {U(agent), U(0), F(x)}); break;
        case 34: CharView(CHAR_AV_POOL_SET_FRACTION, {U(agent), U(1), F(x)}); break;
        case 43: CharView(CHAR_AV_POOL_SET_RATE, {U(agent), U(0), F(x)}); break;
        case 44: CharView(CHAR_AV_POOL_SET_RATE, {U(agent), U(1), F(x)}); break;
        case 52:
        // The third argument is the view's pool number, 0 here and 1 for kinds 55 and 56; the last
        // is 0 for the first kind of the pair and 1 for the second.
        case 53: CharView(CHAR_AV_KIND52, {U(agent), U(source), U(0), F(x), U(0), U(kind - 52)}); break;
        case 55:
        case 56:
            CharView(CHAR_AV_KIND52, {U(agent), U(source), U(1), F(x), U(context->pendingSkillValue), U(kind - 55)});
            context->pendingSkillValue = 0;
            break;
        case 61: CharView(CHAR_AV_KIND61, {U(agent), F(x)}); break;
        case 62: CharView(CHAR_AV_KIND62, {U(agent), U(0), F(x)}); break;
        case 63: CharView(CHAR_AV_KIND35, {U(agent), F(x)}); break;
        default:
            break;
    }
}

// Touches pool[1] alone, with both scales as fractions of its maximum: with 300, scales of 0.5 and
// 0.01 give a value of 150 and a rate of 3. The view call does not depend on the synth flag.
void CharCliOnPoolScales(uint32_t agent, float scale0, float scale1) {
    if (agent >= CHAR_MAX_AGENT_ID) {
        LogMsg(2, "Pool scales: agent %u out of range", agent);
        return;
    }
    ValuePool& pools = CharValuePoolWrite(agent);
    uint32_t   now = CharNow();
    CharPoolSetValue(&pools.pool[1], now, scale0 * pools.pool[1].max);
    CharPoolSetRate(&pools.pool[1], now, scale1 * pools.pool[1].max);
    CharView(CHAR_AV_POOL_SET, {U(agent), U(0), F(scale0), F(scale1)});
}

// Shared by both flag messages, which differ only in the view operation. Here the view is told
// before the record.
static void OnConditionFlags(uint32_t agent, uint32_t flags, CharCliViewOp op) {
    if (agent >= CHAR_MAX_AGENT_ID) {
        LogMsg(2, "Condition flags: agent %u out of range", agent);
        return;
    }
    ValuePool& pools = CharValuePoolWrite(agent);
    // Replaces the whole set, so a flag missing from the message is cleared.
    pools.flags = flags;
    if (flags & CHAR_STATUS_DEAD) {
        uint32_t now = CharNow();
        // Death empties every pool and stops its rate, leaving the maximum alone. The time is
        // stamped along with them so that the zero counts from now.
        for (CharPool& pool : pools.pool) {
            pool.value = 0.0f;
            pool.rate = 0.0f;
            pool.timeMs = now;
        }
    }
    CharView(op, {U(agent), U(flags)});
    if (CChar* record = CharFindAgent(agent))
        record->SetAgentFlags(flags);
}

void CharCliOnConditionFlags(uint32_t agent, uint32_t flags) { OnConditionFlags(agent, flags, CHAR_AV_SET_FLAGS); }
void CharCliOnConditionFlagsAlt(uint32_t agent, uint32_t flags) {
    OnConditionFlags(agent, flags, CHAR_AV_SET_FLAGS_ALT);
}
