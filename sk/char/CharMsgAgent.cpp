// The receive rows of agents: monsters, players and their names, equipment,
// the team display, the observed agent and the agent view's records. Each
// reads its record and hands it to the agent operations of the character
// client or to the agent view.
#include "sk/char/CharMsgRecv.h"
#include "base/rtl/Log.h"
#include "sk/char/CharData.h"

using namespace CharClient;

namespace {

constexpr uint32_t COMPOSITE_ROOM = 8;
constexpr uint32_t VIEW_MSG135_WORDS = 18;
constexpr uint32_t VIEW_MSG137_WORDS = 6;
// The agent definition of gadgets, whose records the view applies apart.
constexpr uint32_t AGENT_DEF_GADGET = 2;

// Words straight to a view operation that takes them as they came.
void ViewWords(CharCliViewOp op, CCharReader& r, uint32_t count) {
    CharCliViewArg args[VIEW_MSG135_WORDS];
    for (uint32_t i = 0; i < count; ++i)
        args[i].u = r.U32();
    if (r.Done())
        CharWorld().view(op, args, count);
}

void OnEquipment(CCharReader& r, uint32_t slots) {
    uint32_t agent = r.U32();
    uint32_t items[CHAR_EQUIPMENT_SLOTS];
    r.Words(slots, items);
    if (r.Done())
        CharCliOnEquipment(agent, 0, slots, items);
}

// Whether the agent is a gadget; false also for an agent that is not there.
bool IsGadget(uint32_t agent, bool* exists) {
    uint32_t def = 0;
    void*    data = nullptr;
    *exists = CharWorld().agentGetDef(agent, &def, &data);
    return def == AGENT_DEF_GADGET;
}

}  // namespace

void CharMsgOnViewValuePair(CCharReader& r) {
    uint32_t agent = r.U32();
    float    a = r.F32(), b = r.F32();
    if (r.Done())
        CharView(CHAR_AV_SET_VALUE_PAIR, {CharArgU(agent), CharArgF(a), CharArgF(b)});
}

void CharMsgOnAgentRemoved(CCharReader& r) { CharMsgPass(r, CharCliOnAgentRemoved); }

void CharMsgOnViewApplyValue(CCharReader& r) {
    uint32_t agent = r.U32(), value = r.U32();
    if (r.Done())
        CharView(CHAR_AV_APPLY_VALUE, {CharArgU(agent), CharArgU(value)});
}

void CharMsgOnMonsterSet(CCharReader& r) {
    uint32_t      monster = r.U32();
    CharacterData data;
    r.Words(8, (uint32_t*)&data);
    const wchar_t* name = r.Str(8);
    if (r.Done())
        CharCliOnMonsterSet(monster, data, name);
}

void CharMsgOnMonsterComposites(CCharReader& r) {
    uint32_t        monster = r.U32(), count = 0;
    const uint32_t* ids = (const uint32_t*)r.Arr(COMPOSITE_ROOM, 4, &count);
    if (!r.Done())
        return;
    uint32_t local[COMPOSITE_ROOM];
    memcpy(local, ids, count * 4);
    CharCliOnMonsterComposites(monster, count, local);
}

void CharMsgOnPlayerName(CCharReader& r) { CharMsgPass<32>(r, CharCliOnPlayerName); }

// The primary profession comes from the appearance word; the first word
// after the level is the guild (word0, CharCliTypes.h).
void CharMsgOnPlayerSet(CCharReader& r) {
    uint32_t      player = r.U32(), agent = r.U32();
    CharacterData data = {};
    data.appearance = r.U32();
    data.level = r.U32();
    data.word0 = r.U32();
    data.classFlags = r.U32();
    const wchar_t* name = r.Str(32);
    if (!r.Done())
        return;
    data.professionPrimary = CharDataAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, data.appearance);
    CharCliOnPlayerSet(player, agent, data, name);
}

void CharMsgOnPlayerClear(CCharReader& r) { CharMsgPass(r, CharCliOnPlayerClear); }

// Shown only on the controlled character.
void CharMsgOnControlledEffect(CCharReader& r) {
    uint32_t agent = r.U32(), b = r.U32(), c = r.U32();
    if (r.Done() && agent && agent == CharCliAgentGetControlled())
        CharView(CHAR_AV_CONTROLLED_EFFECT, {CharArgU(b), CharArgU(c)});
}

void CharMsgOnEquipmentPair(CCharReader& r) { OnEquipment(r, 2); }

void CharMsgOnEquipmentAll(CCharReader& r) { OnEquipment(r, CHAR_EQUIPMENT_SLOTS); }

void CharMsgOnEquipmentSlot(CCharReader& r) {
    uint32_t agent = r.U32(), slot = r.U32(), item = r.U32();
    if (r.Done())
        CharCliOnEquipment(agent, slot, 1, &item);
}

void CharMsgOnFormation(CCharReader& r) { CharMsgPass(r, CharCliOnFormation); }

void CharMsgOnAgentSetAdd(CCharReader& r) { CharMsgPass(r, CharCliOnAgentSetAdd); }

void CharMsgOnViewMsg135(CCharReader& r) { ViewWords(CHAR_AV_MSG135, r, VIEW_MSG135_WORDS); }

void CharMsgOnViewMsg136(CCharReader& r) { ViewWords(CHAR_AV_MSG136, r, 1); }

void CharMsgOnViewMsg137(CCharReader& r) { ViewWords(CHAR_AV_MSG137, r, VIEW_MSG137_WORDS); }

void CharMsgOnAgentValue(CCharReader& r) { CharMsgPass(r, CharCliOnAgentValue); }

void CharMsgOnAgentFlags(CCharReader& r) { CharMsgPass(r, CharCliOnAgentFlags); }

void CharMsgOnAgentName(CCharReader& r) { CharMsgPass<32>(r, CharCliOnAgentName); }

void CharMsgOnViewQueueEvent(CCharReader& r) {
    Point    p = CharMsgReadPoint(r);
    uint32_t agent = r.U32(), a = r.U32(), b = r.U32(), c = r.U32();
    if (r.Done())
        CharView(CHAR_AV_QUEUE_EVENT,
                 {CharArgF(p.x), CharArgF(p.y), CharArgU(agent), CharArgU(a), CharArgU(b), CharArgU(c)});
}

// The agent must exist; a gadget's record goes to the gadget's operation.
void CharMsgOnViewRecord(CCharReader& r) {
    uint32_t agent = r.U32();
    Point    p = CharMsgReadPoint(r);
    float    f = r.F32();
    uint32_t a = r.U32(), b = r.U32(), c = r.U32();
    if (!r.Done())
        return;
    bool exists = false;
    bool gadget = IsGadget(agent, &exists);
    if (!exists) {
        LogMsg(2, "Message %u: agent %u does not exist", r.Code(), agent);
        return;
    }
    CharView(gadget ? CHAR_AV_GADGET_APPLY_RECORD : CHAR_AV_APPLY_RECORD,
             {CharArgU(agent), CharArgF(p.x), CharArgF(p.y), CharArgF(f), CharArgU(a), CharArgU(b), CharArgU(c)});
}

void CharMsgOnViewProfessions(CCharReader& r) {
    uint32_t agent = r.U32(), primary = r.U32(), secondary = r.U32();
    if (r.Done())
        CharView(CHAR_AV_SET_PROFESSIONS, {CharArgU(agent), CharArgU(primary), CharArgU(secondary)});
}

// A pair for an agent that is not there goes to the plain operation.
void CharMsgOnViewPair(CCharReader& r) {
    uint32_t agent = r.U32(), a = r.U32(), b = r.U32();
    if (!r.Done())
        return;
    bool exists = false;
    bool gadget = IsGadget(agent, &exists);
    CharView(gadget ? CHAR_AV_GADGET_APPLY_PAIR : CHAR_AV_APPLY_PAIR, {CharArgU(agent), CharArgU(a), CharArgU(b)});
}

void CharMsgOnViewAttachFile(CCharReader& r) {
    uint32_t agent = r.U32(), fileId = r.U32();
    if (r.Done())
        CharView(CHAR_AV_ATTACH_FILE, {CharArgU(agent), CharArgU(fileId), CharArgU(4)});
}

void CharMsgOnDisplayAdd(CCharReader& r) { CharMsgPass(r, CharCliOnDisplayAdd); }

void CharMsgOnObserveAgent(CCharReader& r) {
    uint32_t agent = r.U32(), manual = r.U32();
    if (!r.Done())
        return;
    ObserverWatchAgent(agent);
    if (manual)
        CharView(CHAR_AV_SET_MANUAL_AGENT, {CharArgU(agent)});
}

// The row's second field is read by no one.
void CharMsgOnObserveMarker(CCharReader& r) {
    uint32_t marker = r.U32();
    r.U32();
    if (!r.Done())
        return;
    ObserverWatchMarker(marker);
    CharView(CHAR_AV_SET_MANUAL_AGENT, {CharArgU(0)});
}

void CharMsgOnAgentMonsterOverride(CCharReader& r) { CharMsgPass(r, CharCliOnAgentMonsterOverride); }

void CharMsgOnOwnName(CCharReader& r) { CharMsgPass<32>(r, CharCliOnOwnName); }

void CharMsgOnPlayerGroup(CCharReader& r) { CharMsgPass(r, CharCliOnPlayerGroup); }

void CharMsgOnPlayerLeader(CCharReader& r) { CharMsgPass(r, CharCliOnPlayerLeader); }

// The view takes the agent's override scale again; the windows hear of the
// controlled character.
void CharMsgOnAgentScale(CCharReader& r) {
    uint32_t agent = r.U32();
    if (!r.Done())
        return;
    Context* context = CharCliContext();
    if (agent && agent < context->agentOverrides.Count())
        CharView(CHAR_AV_SET_SCALE, {CharArgU(agent), CharArgU(context->agentOverrides[agent].scale)});
    // Every window reads this message's agent through a pointer.
    if (agent && agent == CharCliAgentGetControlled())
        CharBroadcast(UI_MSG_AGENT_CHAR_CREATED, &agent);
}

void CharMsgOnPlayerValue(CCharReader& r) { CharMsgPass(r, CharCliOnPlayerValue); }

void CharMsgOnAgentGone(CCharReader& r) { CharMsgPass(r, CharCliOnAgentGone); }
