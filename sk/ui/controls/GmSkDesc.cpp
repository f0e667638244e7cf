// Skill descriptions: the description text with its three values filled in
// (a value that grows with the attribute shown over two levels and in light
// green), the attribute or title line it depends on and its type line; the
// level that scales a skill for an agent, its activation time and a time in
// quarters of a second.
//
// Of the skill's constant row it reads the attribute (51 none), the title
// track (48 none), the value pairs (pair 3 stands before pairs 1 and 2,
// each its value at rank 0, then at rank 15) and the concise and full
// description texts.
#include "sk/const/ConstText.h"
#include "sk/ui/controls/GmSk.h"

#include "base/os/Err.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/pref/Pref.h"

#include <cmath>
#include <string>

namespace {

constexpr uint32_t TYPE_NO_ATTRIBUTE = 8;
constexpr uint32_t TEXT_NUMBER = 4, TEXT_RANGE = 859, TEXT_TYPED = 876, TEXT_UNTYPED = 877,
                   TEXT_ATTRIBUTE = 878, TEXT_TITLE = 97702;
constexpr const wchar_t* SCALED_COLOUR = L"#8fff8f";
constexpr size_t         VALUE_ROOM   = 64;
// The quarter fractions by quarters mod 4 (none for whole units).
constexpr wchar_t FRACTION_WCHAR_LUT[4] = {0, 0x00BC, 0x00BD, 0x00BE};
// The words of the character's title record that the level reads, and the
// tier flag of a rank kept in tenths.
constexpr uint32_t TITLE_WORD_TIER = 2, TITLE_WORD_RANK_DIVISOR = 7;
constexpr uint32_t TIER_FLAG_TENTHS   = 0x1;
constexpr uint32_t TITLE_LEVEL_FACTOR = 30;

bool IsTitleSkill(const ConstSkillData* row) { return row->byte43 != CONST_TITLES; }


// The level of a title skill for the controlled character: its title's
// current tier rank x 30 over the title's rank divisor, at most 15.
uint32_t TitleLevel(uint32_t title, uint32_t agent) {
    if (CharCliAgentGetHero(agent))
        return 0;
    if (CharCliAgentGetControlled() != agent)
        ErrAssert("CharCliAgentGetControlled() == agentId", __FILE__, __LINE__);
    uint32_t cursor = 0;
    int32_t  index;
    while ((index = CharCliTitleEnum(&cursor)) >= 0 && (uint32_t)index != title) {
    }
    if (index < 0)
        return 0;
    const CharClient::Title*     record = CharCliTitleGet((uint32_t)index);
    const CharClient::TitleTier* tier   = record ? CharCliTitleGetTier(record->words[TITLE_WORD_TIER]) : nullptr;
    if (!tier || (tier->flags & TIER_FLAG_TENTHS))
        return 0;
    // A title without a divisor has no level: the server never sends one
    // for a title skill's track, and nothing may be divided by it.
    const uint32_t divisor = record->words[TITLE_WORD_RANK_DIVISOR];
    if (!divisor)
        return 0;
    const uint64_t level = (uint64_t)tier->rank * TITLE_LEVEL_FACTOR / divisor;
    return level < GM_SK_LEVEL_MAX ? (uint32_t)level : GM_SK_LEVEL_MAX;
}

}  // namespace

CodedString GmSkFormatValueRange(std::wstring* buffer, int32_t rank0, int32_t rank15, uint32_t levelLow,
                                 uint32_t levelHigh) {
    buffer->clear();
    buffer->reserve(VALUE_ROOM);
    const uint32_t  low    = ConstSkillInterpolate((int32_t)levelLow, rank0, rank15);
    const uint32_t  high   = ConstSkillInterpolate((int32_t)levelHigh, rank0, rank15);
    const bool      scaled = rank0 != rank15;
    const TextParam first = {TEXT_PARAM_NUM1, low}, second = {TEXT_PARAM_NUM1 + 1, high};
    CodedString     number = low == high ? TextEncode(TEXT_NUMBER, {first}) : TextEncode(TEXT_RANGE, {first, second});
    if (!scaled) {
        buffer->assign(number);
        return buffer->c_str();
    }
    buffer->assign(ConstTextInColour(SCALED_COLOUR, number));
    return buffer->c_str();
}

CodedString GmSkFormatDescription(uint32_t skill, uint32_t levelLow, uint32_t levelHigh, bool concise) {
    const ConstSkillData* row = ConstSkillGetData(skill);
    std::wstring          values[3];
    for (uint32_t pair = 1; pair <= 3; ++pair) {
        const int32_t* value = ConstSkillGetValuePair(row, pair);
        GmSkFormatValueRange(&values[pair - 1], value[0], value[1], levelLow, levelHigh);
    }
    std::wstring dependency;
    if (IsTitleSkill(row))
        dependency = TextEncode(TEXT_TITLE,
                                {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstTitleGetClientData(row->byte43)[1]))});
    else if (row->byte42 != CONST_ATTRIBUTES && row->type != TYPE_NO_ATTRIBUTE)
        dependency = TextEncode(TEXT_ATTRIBUTE, {TextParam(TEXT_PARAM_CODED1, GmSkGetAttributeName(skill))});
    else
        dependency = TextEncodeId(GM_SK_TEXT_NONE);
    const std::wstring body =
        TextEncode(concise ? row->conciseText : row->fullText, {TextParam(TEXT_PARAM_CODED1, values[0].c_str()),
                                                                TextParam(TEXT_PARAM_CODED1 + 1, values[1].c_str()),
                                                                TextParam(TEXT_PARAM_CODED3, values[2].c_str())});
    const uint32_t type = GmSkGetTypeTextId(skill, false);
    if (type == GM_SK_TEXT_NONE)
        return TextEncode(TEXT_UNTYPED, {TextParam(TEXT_PARAM_CODED1, body.c_str()),
                                         TextParam(TEXT_PARAM_CODED1 + 1, dependency.c_str())});
    return TextEncode(TEXT_TYPED,
                      {TextParam(TEXT_PARAM_CODED1, TextEncodeId(type)), TextParam(TEXT_PARAM_CODED1 + 1, body.c_str()),
                       TextParam(TEXT_PARAM_CODED3, dependency.c_str())});
}

CodedString GmSkDescriptionDefaultAs(uint32_t skill, bool concise) {
    const uint32_t high = IsTitleSkill(ConstSkillGetData(skill)) ? GM_SK_LEVEL_DEFAULT_TITLE : GM_SK_LEVEL_DEFAULT;
    return GmSkFormatDescription(skill, 0, high, concise);
}

CodedString GmSkDescriptionDefault(uint32_t skill) {
    return GmSkDescriptionDefaultAs(skill, PrefGetFlag(GM_SK_PREF_CONCISE) != 0);
}

CodedString GmSkDescriptionAtLevel(uint32_t skill, uint32_t level) {
    return GmSkFormatDescription(skill, level, level, PrefGetFlag(GM_SK_PREF_CONCISE) != 0);
}

CodedString GmSkGetAttributeName(uint32_t skill) {
    const uint32_t attribute = ConstSkillGetData(skill)->byte42;
    return TextEncodeId(attribute == CONST_ATTRIBUTES ? GM_SK_TEXT_NONE : ConstAttribGetName(attribute));
}

uint32_t GmSkGetAttributeLevel(uint32_t skill, uint32_t agent) {
    ASSERT(skill);
    ASSERT(agent);
    const ConstSkillData* row = ConstSkillGetData(skill);
    if (IsTitleSkill(row))
        return TitleLevel(row->byte43, agent);
    if (row->byte42 == CONST_ATTRIBUTES)
        return 0;
    const CharClient::AttribEntry* entry = CharCliAttribGet(agent, row->byte42);
    return entry && entry->value > 0 ? (uint32_t)entry->value : 0;
}

float GmSkGetActivationTime(uint32_t skill) { return ConstSkillGetData(skill)->activationTime; }

CodedString GmSkFormatQuarters(float value) {
    if (!(value >= 0))
        ErrAssert("value >= 0", __FILE__, __LINE__);
    uint32_t quarters = 0;
    if (value > 0) {
        quarters = (uint32_t)std::nearbyint(value * 4);  // the default rounding: ties to even
        if (!quarters)
            quarters = 1;
    }
    CodedString text = quarters < 4 ? TextEncodeId(GM_SK_TEXT_NONE)
                                    : TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, quarters / 4)});
    if (const wchar_t fraction = FRACTION_WCHAR_LUT[quarters % 4]) {
        const wchar_t      literal[2] = {fraction, 0};
        const std::wstring whole(text);
        return TextAppendCoded(whole.c_str(), ConstTextLiteral(literal));
    }
    return text;
}
