// The receive rows of skill bars and the skill inventory: each reads its
// record and hands it to the skill module; a hot key past the bar is logged
// and dropped here.
#include "sk/char/CharMsgRecv.h"
#include "base/rtl/Log.h"

void CharMsgOnHotKeyFlag(CCharReader& r) {
    uint32_t agent = r.U32(), hotKey = r.U32(), on = r.U32();
    if (!r.Done())
        return;
    if (hotKey >= CHAR_SKILL_HOTKEYS) {
        LogMsg(2, "HotKeySetFlag (agent %u, hot key %u): dropped", agent, hotKey);
        return;
    }
    HotKeySetFlag(agent, hotKey, on);
}

void CharMsgOnHotKeyFlags(CCharReader& r) { CharMsgPass(r, HotKeySetFlags); }

void CharMsgOnHotKeyActivate(CCharReader& r) { CharMsgPass(r, HotKeyActivate); }

void CharMsgOnHotKeyDeactivate(CCharReader& r) { CharMsgPass(r, HotKeyDeactivate); }

void CharMsgOnNpcSkillPlace(CCharReader& r) {
    uint32_t agent = r.U32(), skill = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_NPC_SKILL_PLACE, {agent, skill, SkillIsKnown(skill) ? 1u : 0u});
}

void CharMsgOnAdrenalineGain(CCharReader& r) { CharMsgPass(r, AdrenalineGain); }

void CharMsgOnAdrenalineClear(CCharReader& r) { CharMsgPass(r, AdrenalineClear); }

void CharMsgOnAdrenalineSet(CCharReader& r) { CharMsgPass(r, AdrenalineSet); }

void CharMsgOnAdrenalineSpend(CCharReader& r) { CharMsgPass(r, AdrenalineSpend); }

void CharMsgOnOtherSkillBits(CCharReader& r) {
    uint32_t        count = 0;
    const uint32_t* words = (const uint32_t*)r.Arr(128, 4, &count);
    if (r.Done())
        OtherSkillBitsSetAll(count, words);
}

void CharMsgOnSkillCaptureEnd(CCharReader& r) {
    if (r.Done())
        CharBroadcast(UI_MSG_SKILL_CAPTURE_END, nullptr);
}

void CharMsgOnSkillReplace(CCharReader& r) {
    uint32_t target = r.U32(), source = r.U32(), sourceCopy = r.U32();
    if (!r.Done())
        return;
    SkillReplace(target, source, sourceCopy);
    CharBroadcast(UI_MSG_SKILL_REPLACED, (void*)(uintptr_t)target);
}

void CharMsgOnHotKeySet(CCharReader& r) {
    uint32_t agent = r.U32(), hotKey = r.U32(), skill = r.U32(), copy = r.U32();
    if (!r.Done())
        return;
    if (hotKey >= CHAR_SKILL_HOTKEYS) {
        LogMsg(2, "HotKeySetFromServer (agent %u, hot key %u): dropped", agent, hotKey);
        return;
    }
    HotKeySetFromServer(agent, hotKey, skill, copy);
}

// The copies past those the server sent are 0.
void CharMsgOnHotKeyLoad(CCharReader& r) {
    uint32_t        agent = r.U32(), skillCount = 0, copyCount = 0;
    const uint32_t* skills = (const uint32_t*)r.Arr(CHAR_SKILL_HOTKEYS, 4, &skillCount);
    const uint32_t* copies = (const uint32_t*)r.Arr(CHAR_SKILL_HOTKEYS, 4, &copyCount);
    uint32_t        create = r.U32();
    if (!r.Done())
        return;
    uint32_t localCopies[CHAR_SKILL_HOTKEYS] = {};
    memcpy(localCopies, copies, copyCount * 4);
    HotKeyLoad(agent, skillCount, skills, localCopies, create);
}

void CharMsgOnSkillsKnown(CCharReader& r) {
    uint32_t        count = 0;
    const uint32_t* words = (const uint32_t*)r.Arr(128, 4, &count);
    if (r.Done())
        SkillKnownSetAll(count, words);
}

void CharMsgOnSkillCopiesAdd(CCharReader& r) { CharMsgPass(r, SkillCopiesAdd); }

void CharMsgOnSkillCopiesSet(CCharReader& r) { CharMsgPass(r, SkillCopiesSet); }

void CharMsgOnSkillRemove(CCharReader& r) { CharMsgPass(r, SkillRemove); }

// A sealed deck: its seed in value preference 34, size 20, and every option
// of flag preferences 73 to 77 on; then the agent's bar is redrawn.
void CharMsgOnSealedDeck(CCharReader& r) {
    uint32_t agent = r.U32(), seed = r.U32();
    if (!r.Done())
        return;
    const CharCliSession& session = CharSession();
    session.prefSetValue(34, seed);
    session.prefSetValue(35, 20);
    for (uint32_t flag = 73; flag <= 77; ++flag)
        session.prefSetFlag(flag, 1);
    CharMsgBroadcast(UI_MSG_SEALED_DECK_CHANGED, &seed);
    CharBroadcast(UI_MSG_SKILL_BAR_CHANGED, (void*)(uintptr_t)agent);
}

// 227 and 228 mean the same: the bar no longer waits on the skill.
void CharMsgOnPendingRemove(CCharReader& r) { CharMsgPass(r, PendingRemove); }

void CharMsgOnPendingRemoveAlt(CCharReader& r) { CharMsgPass(r, PendingRemove); }

// The controlled character's pending skills are the client's own.
void CharMsgOnPendingAdd(CCharReader& r) {
    uint32_t agent = r.U32(), skill = r.U32(), copy = r.U32();
    if (r.Done() && agent != CharCliAgentGetControlled())
        PendingAdd(agent, skill, copy);
}

void CharMsgOnRechargeStart(CCharReader& r) { CharMsgPass(r, RechargeStart); }

void CharMsgOnRechargeDone(CCharReader& r) { CharMsgPass(r, RechargeDone); }

void CharMsgOnRechargeDisable(CCharReader& r) { CharMsgPass(r, RechargeDisable); }

void CharMsgOnRechargeSet(CCharReader& r) { CharMsgPass(r, RechargeSet); }
