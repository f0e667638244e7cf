// The receive rows of challenges (quests), completion notices and hints:
// each reads its record and hands it to the challenge operations of the
// character client or broadcasts it to the windows.
#include "sk/char/CharMsgRecv.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsgHint.h"
#include "sk/ui/msg/UiMsgQuestComplete.h"

#include <algorithm>

using namespace CharClient;

namespace {

// 77, 81 and 83: {id, point, mission} for one challenge operation.
void OnChallengePoint(CCharReader& r, void (*op)(uint32_t id, const Point& point, uint32_t mission)) {
    uint32_t id = r.U32();
    Point    point = CharMsgReadPoint(r);
    uint32_t mission = r.U32();
    if (r.Done())
        op(id, point, mission);
}

// 78 and 108: {a, b, c}: a completion without notes whose one simple
// reward shows the three numbers (none when all are 0).
void BroadcastTriple(uint32_t msgId, CCharReader& r) {
    UiQuestReward reward = {UI_QUEST_REWARD_SIMPLE, {r.U32(), r.U32(), r.U32()}, {}};
    if (!r.Done())
        return;
    const bool         any = reward.values[0] || reward.values[1] || reward.values[2];
    UiMsgQuestComplete msg = {nullptr, any ? 1u : 0u, any ? &reward : nullptr};
    CharMsgBroadcast(msgId, &msg);
}

}  // namespace

void CharMsgOnChallengeSet(CCharReader& r) {
    uint32_t       id = r.U32();
    Point          point = CharMsgReadPoint(r);
    uint32_t       mission = r.U32(), flags = r.U32();
    const wchar_t* name = r.Str(8);
    const wchar_t* text = r.Str(8);
    const wchar_t* text3 = r.Str(8);
    uint32_t       value = r.U32();
    if (r.Done())
        CharCliOnChallengeSet(id, point, mission, flags, name, text, text3, value);
}

void CharMsgOnChallengeDone(CCharReader& r) { CharMsgPass(r, CharCliOnChallengeDone); }

void CharMsgOnChallengeDoneBits(CCharReader& r) {
    uint32_t    count = 0;
    const void* data = r.Arr(64, 4, &count);
    if (r.Done())
        CharCliOnChallengeDoneBits(count * 4, data);
}

void CharMsgOnChallengeDescription(CCharReader& r) { CharMsgPass<128>(r, CharCliOnChallengeDescription); }

void CharMsgOnChallengeMark(CCharReader& r) { OnChallengePoint(r, CharCliOnChallengeMark); }

void CharMsgOnCompletionNotice1(CCharReader& r) { BroadcastTriple(UI_MSG_COMPLETION_NOTICE_1, r); }

void CharMsgOnChallengeAdd(CCharReader& r) { CharMsgPass<8>(r, CharCliOnChallengeAdd); }

void CharMsgOnChallengeMove(CCharReader& r) { OnChallengePoint(r, CharCliOnChallengeMove); }

void CharMsgOnChallengeRemove(CCharReader& r) { CharMsgPass(r, CharCliOnChallengeRemove); }

void CharMsgOnChallengeActivate(CCharReader& r) { OnChallengePoint(r, CharCliOnChallengeActivate); }

void CharMsgOnChallengeDescription2(CCharReader& r) { CharMsgPass<128>(r, CharCliOnChallengeDescription2); }

void CharMsgOnCompletionNotice2(CCharReader& r) { BroadcastTriple(UI_MSG_COMPLETION_NOTICE_2, r); }

// The hint shows for its seconds and half a second more (a time too long
// for the record's milliseconds keeps the longest); the two words after the
// seconds are its image file and its kind.
void CharMsgOnHint(CCharReader& r) {
    uint32_t       hintId = r.U32();
    const wchar_t* text = r.Str(8);
    uint32_t       seconds = r.U32(), image = r.U32(), kind = r.U32();
    if (!r.Done())
        return;
    if (hintId & HINT_ID_BIT_CLIENT) {
        LogMsg(2, "Hint %u: a client hint id from the server dropped", hintId);
        return;
    }
    if (!CharTextCoded("Hint", hintId, text))
        return;
    const uint64_t ms = std::min<uint64_t>(seconds * uint64_t(1000) + 500, UINT32_MAX);
    UiMsgHint      msg = {hintId, text, image, (uint32_t)ms, kind};
    CharMsgBroadcast(UI_MSG_HINT, &msg);
}

void CharMsgOnHintRemove(CCharReader& r) {
    uint32_t hintId = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_HINT_REMOVE, {hintId});
}

// 151: {flags held, flags gained, a, b, c}: a mission without medals; the
// simple reward of a, b and c comes along when b or c is set.
void CharMsgOnCompletionNotice4(CCharReader& r) {
    const uint32_t held = r.U32(), gained = r.U32();
    UiQuestReward  reward = {UI_QUEST_REWARD_SIMPLE, {r.U32(), r.U32(), r.U32()}, {}};
    if (!r.Done())
        return;
    const bool                        any = reward.values[1] || reward.values[2];
    UiMsgQuestCompleteMissionNonMedal msg = {nullptr, any ? 1u : 0u, any ? &reward : nullptr, held, gained};
    CharMsgBroadcast(UI_MSG_COMPLETION_NOTICE_4, &msg);
}

void CharMsgOnQuadsDone(CCharReader& r) { CharMsgPass<128>(r, CharCliOnQuadsDone); }

void CharMsgOnQuad(CCharReader& r) { CharMsgPass(r, CharCliOnQuad); }
