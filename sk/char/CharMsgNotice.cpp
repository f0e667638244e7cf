// The receive rows that reach past the character: camera jitter and screen
// effects, windows the server opens, the party's value, the client flags,
// files to download, the build parameter and the preferences stored with
// the character. Each reads its record and hands it on.
#include "sk/char/CharMsgRecv.h"

using namespace CharClient;

namespace {

constexpr uint32_t PREF_CHAR_DATA_ROOM = 256;

// The windows 131 opens, by its kind.
enum : uint32_t {
    OPEN_ACCOUNT_STORAGE  = 0,
    OPEN_TOURNAMENTS      = 1,
    OPEN_FEATS            = 2,
    OPEN_HAIR_STYLE       = 3,
    OPEN_MERCENARY_ROSTER = 4,
    OPEN_OFFER_RETURN     = 5,
};

}  // namespace

void CharMsgOnPartyValue(CCharReader& r) {
    uint32_t value = r.U32(), agent = r.U32();
    if (r.Done())
        CharSession().partyOnMessage53(value, agent);
}

void CharMsgOnCameraJitter(CCharReader& r) {
    uint32_t a = r.U32(), b = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CAMERA_JITTER, {a, b});
}

void CharMsgOnCameraJitterFromAgent(CCharReader& r) {
    uint32_t a = r.U32(), b = r.U32(), agent = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CAMERA_JITTER_FROM_AGENT, {a, b, agent});
}

void CharMsgOnCameraJitterAt(CCharReader& r) {
    uint32_t a = r.U32(), b = r.U32();
    Point    p = CharMsgReadPoint(r);
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CAMERA_JITTER_AT, {a, b, CharMsgBits(p.x), CharMsgBits(p.y), 0, 0});
}

void CharMsgOnClientFlags(CCharReader& r) { CharMsgPass(r, CharCliOnClientFlags); }

void CharMsgOnFileId(CCharReader& r) { CharMsgPass(r, CharCliOnFileId); }

// {b, a / 5 as a float}.
void CharMsgOnScreenEffect(CCharReader& r) {
    uint32_t a = r.U32(), b = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_SCREEN_EFFECT, {b, CharMsgBits((float)a / 5.0f)});
}

void CharMsgOnBuildParam(CCharReader& r) { CharMsgPass(r, CharCliOnBuildParam); }

// A value no reader of this client asks for.
void CharMsgOnUnreadValue(CCharReader& r) {
    r.U32();
    r.Done();
}

// Row 131 {agent, kind, value}: the feat board takes the agent (its title) and
// the value (the feat class); an unknown kind opens nothing.
void CharMsgOnOpenWindow(CCharReader& r) {
    uint32_t agent = r.U32(), kind = r.U32(), value = r.U32();
    if (!r.Done())
        return;
    switch (kind) {
        case OPEN_ACCOUNT_STORAGE:
            CharMsgBroadcastWords(UI_MSG_OPEN_ACCOUNT_STORAGE, {value, value & 1, value & 2});
            break;
        case OPEN_TOURNAMENTS: CharMsgBroadcastWords(UI_MSG_OPEN_TOURNAMENTS, {value}); break;
        case OPEN_FEATS: CharMsgBroadcastWords(UI_MSG_FEAT_BOARD_OPEN, {agent, value}); break;
        case OPEN_HAIR_STYLE: CharBroadcast(UI_MSG_OPEN_HAIR_STYLE, nullptr); break;
        case OPEN_MERCENARY_ROSTER: CharBroadcast(UI_MSG_OPEN_MERCENARY_ROSTER, nullptr); break;
        case OPEN_OFFER_RETURN: CharBroadcast(UI_MSG_OFFER_RETURN, nullptr); break;
        default: break;
    }
}

void CharMsgOnPrefCharData(CCharReader& r) {
    uint32_t    count = 0;
    const void* data = r.Arr(PREF_CHAR_DATA_ROOM, 1, &count);
    if (r.Done())
        CharSession().prefApplyCharData(count, data);
}
