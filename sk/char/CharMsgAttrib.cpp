// The receive rows of attributes and professions: each reads its record
// and hands it to the attribute or profession module.
#include "sk/char/CharMsgRecv.h"

void CharMsgOnAttribModAck(CCharReader& r) { CharMsgPass(r, AttribOnModAck); }

void CharMsgOnAttribStateCreate(CCharReader& r) { CharMsgPass(r, AttribStateCreate); }

void CharMsgOnAttribPointsAvail(CCharReader& r) { CharMsgPass(r, AttribSetPointsAvail); }

void CharMsgOnAttribPointsTotal(CCharReader& r) { CharMsgPass(r, AttribSetPointsTotal); }

// The array holds the attributes, then their base values, then their values.
void CharMsgOnAttribSetAll(CCharReader& r) {
    uint32_t        agent = r.U32(), count = 0;
    const uint32_t* words = (const uint32_t*)r.Arr(48, 4, &count);
    if (!r.Done())
        return;
    uint32_t n = count / 3;
    AttribSetAll(agent, n, words, words + n, words + 2 * n);
}

void CharMsgOnAttribSet(CCharReader& r) { CharMsgPass(r, AttribSet); }

void CharMsgOnProfessionSecondaryBits(CCharReader& r) { CharMsgPass(r, OnProfessionSecondaryBits); }

void CharMsgOnProfessionSet(CCharReader& r) {
    uint32_t agent = r.U32(), primary = r.U32(), secondary = r.U32(), pvpFlag = r.U32();
    if (!r.Done())
        return;
    ProfessionSet(agent, primary, secondary, pvpFlag);
    AttribRefreshList(agent);
}
