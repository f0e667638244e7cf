// The receive rows of values: agent values and pool scales, condition flags,
// the character's statistics, titles, the score module and the server's
// pair of values. Each reads its record and hands it to the value
// operations of the character client.
#include "sk/char/CharMsgRecv.h"
#include "sk/ui/msg/UiMsgScore.h"

using namespace CharClient;

namespace {

constexpr uint32_t SCORE_VALUE_ROOM = 64;
constexpr uint32_t TITLE_WORDS = 8;
constexpr uint32_t TITLE_BIT_ROOM = 32;

// 235 to 238: the statistic value of that index.
void OnStatValue(CCharReader& r, uint32_t index) {
    uint32_t value = r.U32();
    if (r.Done())
        CharCliOnStatValue(index, value);
}

}  // namespace

void CharMsgOnPoolScales(CCharReader& r) { CharMsgPass(r, CharCliOnPoolScales); }

void CharMsgOnValue(CCharReader& r) {
    uint32_t agent = r.U32(), kind = r.U32(), value = r.U32();
    if (r.Done())
        CharCliOnValue(kind, agent, 0, value);
}

void CharMsgOnValueFromSource(CCharReader& r) {
    uint32_t agent = r.U32(), kind = r.U32(), source = r.U32(), value = r.U32();
    if (r.Done())
        CharCliOnValue(kind, agent, source, value);
}

void CharMsgOnValueFloat(CCharReader& r) {
    uint32_t agent = r.U32(), kind = r.U32();
    float    value = r.F32();
    if (r.Done())
        CharCliOnValueFloat(kind, agent, 0, value);
}

void CharMsgOnValueFloatFromSource(CCharReader& r) {
    uint32_t agent = r.U32(), kind = r.U32(), source = r.U32();
    float    value = r.F32();
    if (r.Done())
        CharCliOnValueFloat(kind, agent, source, value);
}

void CharMsgOnScoreValues(CCharReader& r) {
    uint32_t        count = 0;
    const uint32_t* values = (const uint32_t*)r.Arr(SCORE_VALUE_ROOM, 4, &count);
    if (r.Done())
        CharCliOnScoreValues(count, values);
}

// {team A, team B, unread word, text A, text B}, both texts coded; the teams
// are team colour ids (0 = none) and the third word is passed on unread.
void CharMsgOnScoreSummary(CCharReader& r) {
    uint32_t       a = r.U32(), b = r.U32(), c = r.U32();
    const wchar_t* text = r.Str(128);
    const wchar_t* text2 = r.Str(128);
    if (!r.Done())
        return;
    UiMsgScoreSummary msg = {a, text, b, text2, c};
    if (CharTextCoded("ScoreSummary", a, msg.textA) && CharTextCoded("ScoreSummary", a, msg.textB))
        CharMsgBroadcast(UI_MSG_SHOW_SCORE_SUMMARY, &msg);
}

// The score module takes the values 192 collected; they are then dropped.
void CharMsgOnScoreSetAll(CCharReader& r) {
    uint32_t slices = r.U32(), columns = r.U32();
    if (!r.Done())
        return;
    ScoreSetAll(slices, columns);
    CharBroadcast(UI_MSG_SCORE_HISTORY_RESET, nullptr);
    CharCliContext()->scoreList.SetCount(0);
}

void CharMsgOnScoreAddSlice(CCharReader& r) {
    uint32_t slice = r.U32(), columns = r.U32();
    if (!r.Done())
        return;
    ScoreAddSlice(slice, columns);
    uint32_t slices = ScoreGetSliceCount();
    CharMsgBroadcast(UI_MSG_SCORE_SLICE_ADDED, &slices);
    CharCliContext()->scoreList.SetCount(0);
}

void CharMsgOnStats(CCharReader& r) {
    uint32_t values[CHAR_STATS];
    r.Words(CHAR_STATS, values);
    if (r.Done())
        CharCliOnStats(values);
}

void CharMsgOnStatValue0(CCharReader& r) { OnStatValue(r, 0); }

void CharMsgOnStatValue1(CCharReader& r) { OnStatValue(r, 1); }

void CharMsgOnStatValue2(CCharReader& r) { OnStatValue(r, 2); }

void CharMsgOnStatValue3(CCharReader& r) { OnStatValue(r, 3); }

void CharMsgOnStatAdd(CCharReader& r) { CharMsgPass(r, CharCliOnStatAdd); }

void CharMsgOnStatVis(CCharReader& r) { CharMsgPass(r, CharCliOnStatVis); }

void CharMsgOnConditionFlags(CCharReader& r) { CharMsgPass(r, CharCliOnConditionFlags); }

void CharMsgOnConditionFlagsAlt(CCharReader& r) { CharMsgPass(r, CharCliOnConditionFlagsAlt); }

void CharMsgOnTeamToken(CCharReader& r) { CharMsgPass(r, CharCliOnTeamToken); }

void CharMsgOnTitleTier(CCharReader& r) { CharMsgPass<8>(r, CharCliOnTitleTier); }

void CharMsgOnTitleValue(CCharReader& r) { CharMsgPass(r, CharCliOnTitleValue); }

void CharMsgOnTitle(CCharReader& r) {
    uint32_t index = r.U32();
    uint32_t words[TITLE_WORDS];
    r.Words(TITLE_WORDS, words);
    const wchar_t* name = r.Str(8);
    const wchar_t* name2 = r.Str(8);
    if (r.Done())
        CharCliOnTitle(index, words, name, name2);
}

void CharMsgOnTitleBits(CCharReader& r) {
    uint32_t    count = 0;
    const void* data = r.Arr(TITLE_BIT_ROOM, 4, &count);
    if (r.Done())
        CharCliOnTitleBits(count * 4, data);
}

void CharMsgOnTitleBit(CCharReader& r) { CharMsgPass(r, CharCliOnTitleBit); }

void CharMsgOnServerPair(CCharReader& r) { CharMsgPass(r, CharCliOnServerPair); }
