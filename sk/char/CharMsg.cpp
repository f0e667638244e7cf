// The receive side of the character messages: each decoded record's fields
// become the arguments of one update operation of the character client
// (some forwarders call two).
#include "sk/char/CharMsg.h"
#include "sk/char/CharMsgPrivate.h"
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "sk/char/CharData.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgSpeech.h"
#include "sk/ui/msg/UiMsgVote.h"

using namespace CharClient;

namespace {

constexpr uint32_t HINT_ID_BIT_CLIENT = 0x10000000;

Point ReadPoint(CCharReader& r) {
    Point p{0.0f, 0.0f, 0, 0};
    p.x = r.F32();
    p.y = r.F32();
    return p;
}

void Broadcast(uint32_t msgId, const void* record) { CharBroadcast(msgId, (void*)record); }

// Broadcasts a record of words (floats given as their bits).
void BroadcastWords(uint32_t msgId, std::initializer_list<uint32_t> words) {
    uint32_t record[16] = {};
    uint32_t i = 0;
    for (uint32_t w : words)
        record[i++] = w;
    Broadcast(msgId, record);
}

uint32_t Bits(float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    return v;
}

void View(CharCliViewOp op, std::initializer_list<CharCliViewArg> args) { CharView(op, args); }

// 78 and 108: {a, b, c, 1, pointer to the word 4}, or {a, b, c, 0, null}.
void BroadcastTriple(uint32_t msgId, CCharReader& r) {
    static const uint32_t four = 4;
    struct {
        uint32_t        a, b, c, count;
        const uint32_t* word;
    } msg = {r.U32(), r.U32(), r.U32(), 0, nullptr};
    if (msg.a || msg.b || msg.c) {
        msg.count = 1;
        msg.word = &four;
    }
    Broadcast(msgId, &msg);
}

void OnHeroList(CCharReader& r) {
    uint32_t first = r.U32();
    uint32_t count = r.U32();
    TArray<HeroData> list;
    for (uint32_t i = 0; i < count; ++i) {
        HeroData hero = {};
        hero.hero = r.U32();
        uint32_t a = r.U32(), b = r.U32(), c = r.U32(), d = r.U32();
        hero.level = 20;
        hero.values[0] = a, hero.values[2] = b, hero.values[3] = c;
        hero.flags = d ? 2 : 0;
        list.Add(hero);
    }
    struct {
        uint32_t        first, count;
        const HeroData* records;
    } msg = {first, list.Count(), list.Ptr()};
    Broadcast(0x100000b5, &msg);
}

void OnHeroData(CCharReader& r, bool withLook) {
    uint32_t hero = r.U32();
    uint32_t level = r.U32();
    uint32_t values[5];
    r.Words(5, values);
    uint32_t disabled = r.U32();
    if (!withLook) {
        HeroDataAdd(hero, level, values, disabled, 0, nullptr, nullptr, nullptr);
        return;
    }
    uint32_t hasLook = r.U32();
    uint32_t lookItems[5], lookDyes[5];
    r.Words(5, lookItems);
    r.Words(5, lookDyes);
    HeroDataAdd(hero, level, values, disabled, hasLook, lookItems, lookDyes, r.Str(32));
}

void OnAgentViewRecord(uint32_t code, CCharReader& r) {
    uint32_t agent = r.U32();
    uint32_t def = 0;
    void*    data = nullptr;
    if (!CharWorld().agentGetDef(agent, &def, &data)) {
        if (code == 165) {
            LogMsg(2, "Message %u: agent %u does not exist", code, agent);
            return;
        }
    }
    bool gadget = def == 2;
    if (code == 165) {
        Point    p = ReadPoint(r);
        float    f = r.F32();
        uint32_t a = r.U32(), b = r.U32(), c = r.U32();
        View(gadget ? CHAR_AV_GADGET_APPLY_RECORD : CHAR_AV_APPLY_RECORD,
             {CharArgU(agent), CharArgF(p.x), CharArgF(p.y), CharArgF(f), CharArgU(a), CharArgU(b), CharArgU(c)});
    } else {
        uint32_t a = r.U32(), b = r.U32();
        View(gadget ? CHAR_AV_GADGET_APPLY_PAIR : CHAR_AV_APPLY_PAIR, {CharArgU(agent), CharArgU(a), CharArgU(b)});
    }
}

void OnMissionBits(CCharReader& r) {
    uint32_t       counts[5];
    const uint8_t* blocks[5];
    for (uint32_t i = 0; i < 5; ++i) {
        blocks[i] = (const uint8_t*)r.Arr(32, 4, &counts[i]);
        counts[i] *= 4;
    }
    CharCliOnMissionBits(counts, blocks);
}

void OnPrefValues(CCharReader& r) {
    uint32_t a = r.U32(), b = r.U32();
    const CharCliSession& session = CharSession();
    session.prefSetValue(34, b);
    session.prefSetValue(35, 20);
    for (uint32_t flag = 73; flag <= 77; ++flag)
        session.prefSetFlag(flag, 1);
    Broadcast(0x10000061, &b);
    CharBroadcast(0x1000005e, (void*)(uintptr_t)a);
}

// One server message: returns after calling its operation.
void Dispatch(uint32_t code, CCharReader& r) {
    Context* context = CharCliContext();
    uint32_t count = 0;
    switch (code) {
        case 49: {
            const wchar_t* name = r.Str(32);
            uint32_t       values[6];
            r.Words(6, values);
            CharCliOnAcctNameData(name, values);
            break;
        }
        case 50: CharCliOnAcctNameSetName(r.Str(32)); break;
        case 51: {
            uint32_t values[6];
            r.Words(6, values);
            CharCliOnAcctNameSetValues(values);
            break;
        }
        case 52: CharCliOnAcctNameNotice(r.At()); break;
        case 53: {
            uint32_t value = r.U32(), agent = r.U32();
            CharSession().partyOnMessage53(value, agent);
            break;
        }
        case 54: {
            uint32_t agent = r.U32();
            float    a = r.F32(), b = r.F32();
            View(CHAR_AV_SET_VALUE_PAIR, {CharArgU(agent), CharArgF(a), CharArgF(b)});
            break;
        }
        case 55: {
            uint32_t agent = r.U32();
            AttribOnModAck(agent, r.U32());
            break;
        }
        case 56: {
            uint32_t agent = r.U32(), avail = r.U32();
            AttribStateCreate(agent, avail, r.U32());
            break;
        }
        case 57: {
            uint32_t agent = r.U32();
            AttribSetPointsAvail(agent, r.U32());
            break;
        }
        case 58: {
            uint32_t agent = r.U32();
            AttribSetPointsTotal(agent, r.U32());
            break;
        }
        case 59: {
            uint32_t        agent = r.U32();
            const uint32_t* words = (const uint32_t*)r.Arr(48, 4, &count);
            uint32_t        n = count / 3;
            AttribSetAll(agent, n, words, words + n, words + 2 * n);
            break;
        }
        case 60: {
            uint32_t agent = r.U32(), attrib = r.U32(), base = r.U32();
            AttribSet(agent, attrib, base, r.U32());
            break;
        }
        case 61: {
            const wchar_t* text1 = r.Str(8);
            const wchar_t* text2 = r.Str(128);
            uint32_t       a = r.U32(), b = r.U32();
            struct {
                const wchar_t* text1;
                const wchar_t* text2;
                uint32_t       a;
                float          minusOne;
                uint32_t       b;
            } msg = {text1[0] ? text1 : nullptr, text2[0] ? text2 : nullptr, a, -1.0f, b};
            if (CharTextCoded("ShowLabel", a, text1) && CharTextCoded("ShowLabel", a, text2))
                Broadcast(0x10000029, &msg);
            break;
        }
        case 62: CharCliOnAgentRemoved(r.U32()); break;
        case 63: {
            uint32_t target = r.U32(), agent = r.U32(), skill = r.U32(), value = r.U32();
            BuffSourceAdd(target, agent, skill, value, r.U32());
            break;
        }
        case 64: {
            uint32_t agent = r.U32();
            BuffSourceRemove(agent, r.U32());
            break;
        }
        case 65: {
            uint32_t agent = r.U32(), source = r.U32(), skill = r.U32(), value = r.U32();
            BuffTargetAdd(agent, source, skill, value, r.U32());
            break;
        }
        case 66: {
            uint32_t agent = r.U32(), skill = r.U32(), value = r.U32(), buffId = r.U32();
            BuffTargetAddTimed(agent, skill, value, buffId, r.F32());
            break;
        }
        case 67: {
            uint32_t agent = r.U32(), value = r.U32(), buffId = r.U32();
            BuffTargetExtendTimed(agent, value, buffId, r.F32());
            break;
        }
        case 68: {
            uint32_t agent = r.U32();
            BuffTargetRemove(agent, r.U32());
            break;
        }
        case 69: {
            uint32_t a = r.U32(), b = r.U32();
            BroadcastWords(0x10000070, {a, b});
            break;
        }
        case 70: {
            uint32_t a = r.U32(), b = r.U32(), agent = r.U32();
            BroadcastWords(0x10000072, {a, b, agent});
            break;
        }
        case 71: {
            uint32_t a = r.U32(), b = r.U32();
            Point    p = ReadPoint(r);
            BroadcastWords(0x10000073, {a, b, Bits(p.x), Bits(p.y), 0, 0});
            break;
        }
        case 72: {
            uint32_t agent = r.U32();
            View(CHAR_AV_APPLY_VALUE, {CharArgU(agent), CharArgU(r.U32())});
            break;
        }
        case 73: {
            uint32_t       id = r.U32();
            Point          point = ReadPoint(r);
            uint32_t       mission = r.U32(), flags = r.U32();
            const wchar_t* name = r.Str(8);
            const wchar_t* text = r.Str(8);
            const wchar_t* text3 = r.Str(8);
            CharCliOnChallengeSet(id, point, mission, flags, name, text, text3, r.U32());
            break;
        }
        case 74: CharCliOnChallengeDone(r.U32()); break;
        case 75: {
            const void* data = r.Arr(64, 4, &count);
            CharCliOnChallengeDoneBits(count * 4, data);
            break;
        }
        case 76: {
            uint32_t       id = r.U32();
            const wchar_t* description = r.Str(128);
            CharCliOnChallengeDescription(id, description, r.Str(128));
            break;
        }
        case 77:
        case 81:
        case 83: {
            uint32_t id = r.U32();
            Point    point = ReadPoint(r);
            uint32_t mission = r.U32();
            (code == 77 ? CharCliOnChallengeMark : code == 81 ? CharCliOnChallengeMove : CharCliOnChallengeActivate)(
                id, point, mission);
            break;
        }
        case 78: BroadcastTriple(0x10000150, r); break;
        case 80: {
            uint32_t       id = r.U32(), flags = r.U32();
            const wchar_t* name = r.Str(8);
            const wchar_t* text = r.Str(8);
            const wchar_t* text3 = r.Str(8);
            CharCliOnChallengeAdd(id, flags, name, text, text3, r.U32());
            break;
        }
        case 82: CharCliOnChallengeRemove(r.U32()); break;
        case 84: {
            uint32_t id = r.U32();
            CharCliOnChallengeDescription2(id, r.Str(128));
            break;
        }
        case 86: {
            uint32_t      monster = r.U32();
            CharacterData data;
            r.Words(8, (uint32_t*)&data);
            CharCliOnMonsterSet(monster, data, r.Str(8));
            break;
        }
        case 87: {
            uint32_t        monster = r.U32();
            const uint32_t* ids = (const uint32_t*)r.Arr(8, 4, &count);
            uint32_t        local[8];
            memcpy(local, ids, count * 4);
            CharCliOnMonsterComposites(monster, count, local);
            break;
        }
        case 88: {
            uint32_t player = r.U32();
            CharCliOnPlayerName(player, r.Str(32));
            break;
        }
        case 89: {
            uint32_t      player = r.U32(), agent = r.U32();
            CharacterData data = {};
            data.appearance = r.U32();
            data.level = r.U32();
            data.flags = r.U32();
            data.classFlags = r.U32();
            data.professionPrimary = CharDataAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, data.appearance);
            CharCliOnPlayerSet(player, agent, data, r.Str(32));
            break;
        }
        case 90: CharCliOnPlayerClear(r.U32()); break;
        case 91: CharCliOnClientFlags(r.U32()); break;
        case 92: {
            uint32_t agent = r.U32(), b = r.U32(), c = r.U32();
            if (agent && agent == CharCliAgentGetControlled())
                View(CHAR_AV_CONTROLLED_EFFECT, {CharArgU(b), CharArgU(c)});
            break;
        }
        case 93: CharCliOnCodedTextPiece(r.Str(122)); break;
        case 94: {
            uint32_t player = r.U32();
            if (player & CHAR_CLASS_BASE_MASK)
                break;
            CharCliOnCodedTextMessage(player, r.U32());
            break;
        }
        case 95: {
            uint32_t agent = r.U32(), data = r.U32();
            CharCliOnCodedTextSpeech(agent, data, r.Str(8));
            break;
        }
        case 96: {
            uint32_t       data = r.U32();
            const wchar_t* name = r.Str(32);
            CharCliOnCodedTextFrom(name, data, r.Str(6));
            break;
        }
        case 97: {
            uint32_t player = r.U32();
            CharCliOnCodedTextPlayer(player, r.U32());
            break;
        }
        case 98: {
            uint32_t agent = r.U32(), mode = r.U32();
            HeroSetAiMode(agent, mode);
            PetSetAiMode(agent, mode);
            break;
        }
        case 99: {
            uint32_t agent = r.U32(), value = r.U32();
            HeroSetExtra(agent, value);
            PetSetExtra(agent, value);
            break;
        }
        case 100: {
            uint32_t agent = r.U32(), hotKey = r.U32();
            if (hotKey >= CHAR_SKILL_HOTKEYS) {
                LogMsg(2, "HotKeySetFlag (agent %u, hot key %u): dropped", agent, hotKey);
                break;
            }
            HotKeySetFlag(agent, hotKey, r.U32());
            break;
        }
        case 101: {
            uint32_t agent = r.U32();
            HotKeySetFlags(agent, r.U32());
            break;
        }
        case 102: {
            uint32_t agent = r.U32();
            CommandMoveToPoint(agent, ReadPoint(r));
            break;
        }
        case 103: CharCliOnGuidePoint(ReadPoint(r)); break;
        case 104: {
            uint32_t agent = r.U32(), skill = r.U32();
            HotKeyActivate(agent, skill, r.U32());
            break;
        }
        case 105: HotKeyDeactivate(r.U32()); break;
        case 106: CharCliOnFileId(r.U32()); break;
        case 107: {
            uint32_t a = r.U32(), b = r.U32();
            BroadcastWords(0x10000034, {b, Bits((float)a / 5.0f)});
            break;
        }
        case 108: BroadcastTriple(0x10000151, r); break;
        case 109:
        case 110:
        case 111: {
            uint32_t agent = r.U32();
            uint32_t items[CHAR_EQUIPMENT_SLOTS];
            if (code == 111) {
                uint32_t slot = r.U32();
                items[0] = r.U32();
                CharCliOnEquipment(agent, slot, 1, items);
            } else {
                uint32_t n = code == 109 ? 2 : CHAR_EQUIPMENT_SLOTS;
                r.Words(n, items);
                CharCliOnEquipment(agent, 0, n, items);
            }
            break;
        }
        case 112: CharCliOnFormation(r.U32()); break;
        case 113: CharCliOnAgentSetAdd(r.U32()); break;
        case 114: {
            uint32_t hero = r.U32(), agent = r.U32(), inventory = r.U32();
            HeroActivate(hero, agent, inventory, r.U32());
            break;
        }
        case 115: OnHeroData(r, false); break;
        case 116: OnHeroData(r, true); break;
        case 117: HeroDeactivate(r.U32()); break;
        case 118: HeroDisable(r.U32()); break;
        case 119: HeroEnable(r.U32()); break;
        case 120: OnHeroList(r); break;
        case 121: {
            uint32_t hero = r.U32();
            HeroSetValue(hero, r.U32());
            break;
        }
        case 122: {
            uint32_t       hintId = r.U32();
            const wchar_t* text = r.Str(8);
            uint32_t       seconds = r.U32(), a = r.U32(), b = r.U32();
            if (hintId & HINT_ID_BIT_CLIENT) {
                LogMsg(2, "Hint %u: a client hint id from the server dropped", hintId);
                break;
            }
            if (!CharTextCoded("Hint", hintId, text))
                break;
            struct {
                uint32_t       hintId;
                const wchar_t* text;
                uint32_t       ms, a, b;
            } msg = {hintId, text, seconds * 1000 + 500, a, b};
            Broadcast(0x100000df, &msg);
            break;
        }
        case 123: BroadcastWords(0x100000e0, {r.U32()}); break;
        case 124: CharCliOnBuildParam(r.U32()); break;
        case 125: break;  // a value no reader of this client asks for
        case 126: {
            uint32_t       a = r.U32();
            const wchar_t* text = r.Str(128);
            uint32_t       b = r.U32(), c = r.U32();
            struct {
                uint32_t       a;
                const wchar_t* text;
                uint32_t       b, c;
            } msg = {a, text, b, c};
            if (CharTextCoded("NpcDialogButton", b, text))
                Broadcast(0x100000a1, &msg);
            break;
        }
        case 128: CharCliOnCodedText2Piece(r.Str(122)); break;
        case 129: CharCliOnCodedText2Message(r.U32()); break;
        case 130: {
            uint32_t agent = r.U32(), skill = r.U32();
            BroadcastWords(0x100000a3, {agent, skill, SkillIsKnown(skill) ? 1u : 0u});
            break;
        }
        case 131: {
            uint32_t agent = r.U32(), kind = r.U32(), value = r.U32();
            (void)agent;
            switch (kind) {
                case 0: BroadcastWords(0x10000040, {value, value & 1, value & 2}); break;
                case 1: BroadcastWords(0x10000041, {value}); break;
                case 2: BroadcastWords(0x10000042, {value, value}); break;
                case 3: CharBroadcast(0x10000043, nullptr); break;
                case 4: CharBroadcast(0x10000044, nullptr); break;
                case 5: CharBroadcast(0x10000045, nullptr); break;
                default: break;
            }
            break;
        }
        case 132:
        case 216: {
            const uint32_t* values = (const uint32_t*)r.Arr(code == 132 ? 16 : 8, 4, &count);
            CharCliOnIntList(0, count, values);
            break;
        }
        case 217:
        case 250: {
            const uint32_t* values = (const uint32_t*)r.Arr(code == 217 ? 4 : 16, 4, &count);
            CharCliOnIntList(1, count, values);
            break;
        }
        case 225: {
            uint32_t        list = r.U32();
            const uint32_t* values = (const uint32_t*)r.Arr(16, 4, &count);
            CharCliOnIntList(list == 2 ? 1 : 0, count, values);
            break;
        }
        case 133: CharCliOnIntListDone(r.U32()); break;
        case 134: CharCliOnIntListPairDone(r.U32()); break;
        case 135:
        case 136:
        case 137: {
            CharCliViewArg args[18];
            uint32_t       n = code == 135 ? 18 : code == 136 ? 1 : 6;
            for (uint32_t i = 0; i < n; ++i)
                args[i].u = r.U32();
            CharWorld().view(code == 135 ? CHAR_AV_MSG135 : code == 136 ? CHAR_AV_MSG136 : CHAR_AV_MSG137, args, n);
            break;
        }
        case 138: {
            const uint32_t* data = (const uint32_t*)r.Arr(64, 4, &count);
            CharCliOnMapInitData(count, data);
            break;
        }
        case 139: {
            uint32_t x = r.U32(), y = r.U32();
            CharCliOnMapInitStart(x, y, r.U32());
            break;
        }
        case 140: {
            uint32_t x = r.U32();
            CharCliOnMapExplore(x, r.U32());
            break;
        }
        case 141: {
            uint32_t id = r.U32();
            Point    point = ReadPoint(r);
            uint32_t a = r.U32(), b = r.U32(), c = r.U32();
            CharCliOnMarkerSet(id, point, a, b, c, r.Str(8));
            break;
        }
        case 143: CharCliOnMarkerRemove(r.U32()); break;
        case 144: {
            uint32_t id = r.U32();
            CharCliOnMarkerValueA(id, r.U32());
            break;
        }
        case 145: {
            uint32_t id = r.U32();
            CharCliOnMarkerValueC(id, r.U32());
            break;
        }
        case 146: {
            uint32_t        a = r.U32(), b = r.U32();
            const uint32_t* words = (const uint32_t*)r.Arr(16, 4, &count);
            int32_t         pairs[32];
            for (uint32_t i = 0; i < count; ++i) {
                pairs[2 * i] = (int16_t)(words[i] & 0xFFFF);
                pairs[2 * i + 1] = (int16_t)(words[i] >> 16);
            }
            struct {
                uint32_t       a, b, count;
                const int32_t* pairs;
            } msg = {a, b, count, pairs};
            Broadcast(0x1000009c, &msg);
            break;
        }
        case 147: {
            uint32_t packed = r.U32(), value = r.U32();
            int32_t  msg[3] = {(int16_t)(packed & 0xFFFF), (int16_t)(packed >> 16), (int32_t)value};
            Broadcast(0x1000009d, msg);
            break;
        }
        case 148: {
            uint32_t agent = r.U32();
            CharCliOnAgentValue(agent, r.U32());
            break;
        }
        case 149: OnMissionBits(r); break;
        case 150: {
            uint32_t mission = r.U32();
            CharCliOnMissionBit(mission, r.U32());
            break;
        }
        case 151: {
            static const uint32_t four = 4;
            struct {
                uint32_t        flags1, flags2, a, b, c, count;
                const uint32_t* word;
            } msg = {r.U32(), r.U32(), r.U32(), r.U32(), r.U32(), 0, nullptr};
            if (msg.b || msg.c) {
                msg.count = 1;
                msg.word = &four;
            }
            Broadcast(0x10000153, &msg);
            break;
        }
        case 152: {
            uint32_t a = r.U32();
            CharCliOnQuadsDone(a, r.Str(128));
            break;
        }
        case 153: {
            uint32_t a = r.U32(), b = r.U32(), c = r.U32();
            CharCliOnQuad(a, b, c, r.U32());
            break;
        }
        case 154: {
            uint32_t mission = r.U32();
            CharCliOnMissionBitExtra(mission, r.U32());
            break;
        }
        case 155: {
            uint32_t agent = r.U32();
            CharCliOnAgentFlags(agent, r.U32());
            break;
        }
        case 156: {
            uint32_t agent = r.U32();
            CharCliOnAgentName(agent, r.Str(32));
            break;
        }
        case 157: {
            uint32_t agent = r.U32();
            MoraleSet(agent, r.U32());
            break;
        }
        case 158: {
            uint32_t agent = r.U32();
            float    s0 = r.F32();
            CharCliOnPoolScales(agent, s0, r.F32());
            break;
        }
        case 159: {
            // The flag between name and line picks the dialogue queue.
            UiMsgNpcDialogue msg = {};
            msg.agent = r.U32();
            msg.name = r.Str(32);
            msg.primary = r.U32() ? 1 : 0;
            msg.text = r.Str(122);
            if (!CharTextCoded("NpcDialogue", msg.agent, msg.name) ||
                !CharTextCoded("NpcDialogue", msg.agent, msg.text))
                break;
            Broadcast(UI_MSG_NPC_DIALOGUE, &msg);
            break;
        }
        case 160: {
            uint32_t agent = r.U32(), kind = r.U32();
            CharCliOnValue(kind, agent, 0, r.U32());
            break;
        }
        case 161: {
            uint32_t agent = r.U32(), kind = r.U32(), source = r.U32();
            CharCliOnValue(kind, agent, source, r.U32());
            break;
        }
        case 163: {
            uint32_t agent = r.U32(), kind = r.U32();
            CharCliOnValueFloat(kind, agent, 0, r.F32());
            break;
        }
        case 164: {
            uint32_t agent = r.U32(), kind = r.U32(), source = r.U32();
            CharCliOnValueFloat(kind, agent, source, r.F32());
            break;
        }
        case 162: {
            Point    p = ReadPoint(r);
            uint32_t agent = r.U32(), a = r.U32(), b = r.U32(), c = r.U32();
            View(CHAR_AV_QUEUE_EVENT, {CharArgF(p.x), CharArgF(p.y), CharArgU(agent), CharArgU(a), CharArgU(b),
                                       CharArgU(c)});
            break;
        }
        case 165:
        case 168: OnAgentViewRecord(code, r); break;
        case 166: {
            // The server gives no time and asks no shortening: the bubble stays
            // as long as its text needs and shows it whole.
            UiMsgMonolog msg = {};
            msg.agent = r.U32();
            msg.text = r.Str(122);
            if (CharTextCoded("Monolog", msg.agent, msg.text))
                Broadcast(UI_MSG_MONOLOG_SHOW, &msg);
            break;
        }
        case 167: {
            uint32_t agent = r.U32(), a = r.U32();
            View(CHAR_AV_SET_PROFESSIONS, {CharArgU(agent), CharArgU(a), CharArgU(r.U32())});
            break;
        }
        case 169: {
            Point point = ReadPoint(r);
            CharCliOnSound(point, r.U32());
            break;
        }
        case 170: {
            uint32_t agent = r.U32();
            View(CHAR_AV_ATTACH_FILE, {CharArgU(agent), CharArgU(r.U32()), CharArgU(4)});
            break;
        }
        case 171: {
            uint32_t agent = r.U32(), team = r.U32();
            CharCliOnDisplayAdd(agent, team, r.U32());
            break;
        }
        case 172: CharCliOnKeyedTextReset(); break;
        case 173: {
            uint32_t agent = r.U32(), manual = r.U32();
            ObserverWatchAgent(agent);
            if (manual)
                View(CHAR_AV_SET_MANUAL_AGENT, {CharArgU(agent)});
            break;
        }
        case 174: {
            uint32_t marker = r.U32();
            r.U32();
            ObserverWatchMarker(marker);
            View(CHAR_AV_SET_MANUAL_AGENT, {CharArgU(0)});
            break;
        }
        case 175: {
            uint32_t agent = r.U32();
            CharCliOnAgentMonsterOverride(agent, r.U32());
            break;
        }
        case 176: CharCliOnOwnName(r.Str(32)); break;
        case 177: {
            uint32_t player = r.U32();
            CharCliOnPlayerGroup(player, r.U32());
            break;
        }
        case 178: {
            uint32_t player = r.U32();
            CharCliOnPlayerLeader(player, r.U32());
            break;
        }
        case 179: {
            uint32_t       agent = r.U32(), owner = r.U32();
            const wchar_t* name = r.Str(32);
            uint32_t       v1 = r.U32(), v2 = r.U32();
            PetAdd(agent, owner, name, v1, v2, r.U32());
            break;
        }
        case 180: PetRemove(r.U32()); break;
        case 181: {
            uint32_t agent = r.U32();
            PetRename(agent, r.Str(32));
            break;
        }
        case 182: {
            const void* data = r.Arr(256, 1, &count);
            CharSession().prefApplyCharData(count, data);
            break;
        }
        case 183: {
            uint32_t agent = r.U32();
            OnProfessionSecondaryBits(agent, r.U32());
            break;
        }
        case 184: {
            uint32_t agent = r.U32(), primary = r.U32(), secondary = r.U32();
            ProfessionSet(agent, primary, secondary, r.U32());
            AttribRefreshList(agent);
            break;
        }
        case 185: CharCliOnValueTextNotice(); break;
        case 186: {
            const wchar_t* text = r.Str(128);
            CharCliOnValueTextAdd(text, r.U32());
            break;
        }
        case 187: CharCliOnValueTextClear(); break;
        case 188: {
            uint32_t key = r.U32(), value = r.U32();
            CharCliOnKeyedTextAdd(key, value, r.Str(128));
            break;
        }
        case 189: CharCliOnKeyedTextFlag(r.U32()); break;
        case 190: {
            uint32_t key = r.U32();
            CharCliOnKeyedTextSetText(key, r.Str(128));
            break;
        }
        case 191: {
            uint32_t agent = r.U32();
            if (agent && agent < context->agentOverrides.Count())
                View(CHAR_AV_SET_SCALE, {CharArgU(agent), CharArgU(context->agentOverrides[agent].scale)});
            if (agent && agent == CharCliAgentGetControlled())
                CharBroadcast(0x10000007, (void*)(uintptr_t)agent);
            break;
        }
        case 192: {
            const uint32_t* values = (const uint32_t*)r.Arr(64, 4, &count);
            CharCliOnScoreValues(count, values);
            break;
        }
        case 193: {
            uint32_t       a = r.U32(), b = r.U32(), c = r.U32();
            const wchar_t* text = r.Str(128);
            struct {
                uint32_t       a, data, value;
                const wchar_t* text;
                const wchar_t* text2;
            } msg = {a, b, c, text, r.Str(128)};
            if (CharTextCoded("ScoreSummary", a, msg.text) && CharTextCoded("ScoreSummary", a, msg.text2))
                Broadcast(0x10000158, &msg);
            break;
        }
        case 194: {
            uint32_t slices = r.U32();
            ScoreSetAll(slices, r.U32());
            CharBroadcast(0x10000159, nullptr);
            context->scoreList.SetCount(0);
            break;
        }
        case 195: {
            uint32_t slice = r.U32();
            ScoreAddSlice(slice, r.U32());
            uint32_t slices = ScoreGetSliceCount();
            Broadcast(0x1000015a, &slices);
            context->scoreList.SetCount(0);
            break;
        }
        case 196: {
            uint32_t kind = r.U32();
            CharCliOnEvent(kind, r.U32());
            break;
        }
        case 197: CharCliOnEventSource(r.U32()); break;
        case 198: {
            uint32_t kind = r.U32();
            CharCliOnEventList(kind, r.Str(122));
            break;
        }
        case 199: {
            uint32_t a = r.U32();
            BroadcastWords(0x100000b4, {a, r.U32()});
            break;
        }
        case 200: {
            uint32_t        kind = r.U32(), value = r.U32();
            const uint32_t* words = (const uint32_t*)r.Arr(16, 4, &count);
            uint32_t        local[17] = {count};
            memcpy(local + 1, words, count * 4);
            CharCliOnEvent3(kind, value, count, local + 1);
            break;
        }
        case 201: {
            uint32_t kind = r.U32(), value = r.U32();
            CharCliOnEvent2(kind, value, r.U32());
            break;
        }
        case 202: {
            uint32_t kind = r.U32();
            CharCliOnEvent1(kind, r.U32());
            break;
        }
        case 203: {
            uint32_t kind = r.U32();
            CharCliOnEventListFloat(kind, r.F32());
            break;
        }
        case 204: CharCliOnEventPairs(r.U32()); break;
        case 205: BroadcastWords(0x100000b9, {r.U32()}); break;
        case 206: {
            uint32_t kind = r.U32(), a = r.U32(), b = r.U32();
            CharCliOnEventTyped(kind, a, b, r.U32());
            break;
        }
        case 207: {
            uint32_t a = r.U32();
            BroadcastWords(0x100000ba, {15, a, r.U32()});
            break;
        }
        case 208: {
            uint32_t agent = r.U32();
            AdrenalineGain(agent, r.U32());
            break;
        }
        case 209: AdrenalineClear(r.U32()); break;
        case 210: {
            uint32_t agent = r.U32(), skill = r.U32(), copy = r.U32();
            AdrenalineSet(agent, skill, copy, r.U32());
            break;
        }
        case 211:
        case 227:
        case 228:
        case 229:
        case 231:
        case 232: {
            uint32_t agent = r.U32(), skill = r.U32(), copy = r.U32();
            if (code == 211)
                AdrenalineSpend(agent, skill, copy);
            else if (code == 229 && agent != CharCliAgentGetControlled())
                PendingAdd(agent, skill, copy);
            else if (code == 227 || code == 228)
                PendingRemove(agent, skill, copy);
            else if (code == 231)
                RechargeDone(agent, skill, copy);
            else if (code == 232)
                RechargeDisable(agent, skill, copy);
            break;
        }
        case 212:
        case 220: {
            const uint32_t* words = (const uint32_t*)r.Arr(128, 4, &count);
            (code == 212 ? OtherSkillBitsSetAll : SkillKnownSetAll)(count, words);
            break;
        }
        case 213: CharCliOnIntListsDone(); break;
        case 214: CharBroadcast(0x10000053, nullptr); break;
        case 215: {
            uint32_t target = r.U32(), source = r.U32();
            SkillReplace(target, source, r.U32());
            CharBroadcast(0x10000054, (void*)(uintptr_t)target);
            break;
        }
        case 218: {
            uint32_t agent = r.U32(), hotKey = r.U32(), skill = r.U32(), copy = r.U32();
            if (hotKey >= CHAR_SKILL_HOTKEYS) {
                LogMsg(2, "HotKeySetFromServer (agent %u, hot key %u): dropped", agent, hotKey);
                break;
            }
            HotKeySetFromServer(agent, hotKey, skill, copy);
            break;
        }
        case 219: {
            uint32_t        agent = r.U32(), skillCount = 0, copyCount = 0;
            const uint32_t* skills = (const uint32_t*)r.Arr(8, 4, &skillCount);
            const uint32_t* copies = (const uint32_t*)r.Arr(8, 4, &copyCount);
            uint32_t        create = r.U32();
            uint32_t        localCopies[8] = {};
            memcpy(localCopies, copies, copyCount * 4);
            HotKeyLoad(agent, skillCount, skills, localCopies, create);
            break;
        }
        case 221: {
            uint32_t skill = r.U32();
            SkillCopiesAdd(skill, r.U32());
            break;
        }
        case 222: {
            uint32_t skill = r.U32();
            SkillCopiesSet(skill, r.U32());
            break;
        }
        case 223: SkillRemove(r.U32()); break;
        case 224: OnPrefValues(r); break;
        case 226: CharCliOnIntListsDone2(r.U32()); break;
        case 230: {
            uint32_t agent = r.U32(), skill = r.U32(), copy = r.U32();
            RechargeStart(agent, skill, copy, r.U32());
            break;
        }
        case 233: {
            uint32_t agent = r.U32(), skill = r.U32(), copy = r.U32(), total = r.U32();
            RechargeSet(agent, skill, copy, total, r.F32());
            break;
        }
        case 234: {
            uint32_t values[CHAR_STATS];
            r.Words(CHAR_STATS, values);
            CharCliOnStats(values);
            break;
        }
        case 235:
        case 236:
        case 237:
        case 238: CharCliOnStatValue(code - 235, r.U32()); break;
        case 239: {
            uint32_t stat = r.U32();
            CharCliOnStatAdd(stat, r.U32());
            break;
        }
        case 240: {
            uint32_t bits = r.U32();
            CharCliOnStatVis(bits, r.U32());
            break;
        }
        case 241: {
            uint32_t agent = r.U32();
            CharCliOnConditionFlags(agent, r.U32());
            break;
        }
        case 242: {
            uint32_t agent = r.U32();
            CharCliOnConditionFlagsAlt(agent, r.U32());
            break;
        }
        case 243: CharCliOnTeamToken(r.U32()); break;
        case 244: {
            uint32_t index = r.U32(), flags = r.U32(), rank = r.U32();
            CharCliOnTitleTier(index, flags, rank, r.Str(8));
            break;
        }
        case 245: {
            uint32_t player = r.U32();
            CharCliOnPlayerValue(player, r.U32());
            break;
        }
        case 246: {
            uint32_t index = r.U32();
            CharCliOnTitleValue(index, r.U32());
            break;
        }
        case 247: {
            uint32_t index = r.U32();
            uint32_t words[8];
            r.Words(8, words);
            const wchar_t* name = r.Str(8);
            CharCliOnTitle(index, words, name, r.Str(8));
            break;
        }
        case 248: {
            uint32_t a = r.U32();
            BroadcastWords(0x100000bb, {a, r.U32()});
            break;
        }
        case 249: CharCliOnAgentGone(r.U32()); break;
        case 251: {
            const void* data = r.Arr(32, 4, &count);
            CharCliOnTitleBits(count * 4, data);
            break;
        }
        case 252: {
            uint32_t bit = r.U32(), a = r.U32();
            CharCliOnTitleBit(bit, a, r.U32());
            break;
        }
        case 253: {
            uint32_t a = r.U32();
            CharCliOnServerPair(a, r.U32());
            break;
        }
        case 254: {
            // The vote's record: the request's flag (a leech vote allowed), then the player named.
            UiMsgVoteStart msg = {};
            msg.name = r.Str(32);
            msg.leechAllowed = r.U32() ? 1 : 0;
            if (CharTextName("VoteStart", msg.leechAllowed, msg.name))
                Broadcast(UI_MSG_REPORT_PLAYER, &msg);
            break;
        }
        default:
            LogMsg(2, "Character message %u has no handler", code);
            break;
    }
}

}  // namespace

uint32_t CharMsgDispatch(const void* record, void*) {
    uint32_t code;
    memcpy(&code, record, 4);
    if (!PropGetValue(PROP_SLOT_CHAR)) {
        LogMsg(2, "Character message %u without a character context", code);
        return 1;
    }
    CCharReader reader(record);
    Dispatch(code, reader);
    return 1;
}
