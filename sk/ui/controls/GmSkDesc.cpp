// Skill descriptions: the description string with its three values filled
// in (a value that grows with the attribute shown over two ranks and
// highlighted), the attribute or title it depends on, and the skill's type.
//
// Of the skill's constant row it reads the attribute (byte 42; 51 none), the
// title track (byte 43; 48 none) and the three value pairs at words 28 to 33
// (each the value at rank 0, then at rank 15).
#include "sk/ui/controls/GmSk.h"
#include "sk/const/Const.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiCountdown.h"

#include <string>

namespace {

constexpr uint32_t ATTRIBUTE_NONE = 51;
constexpr uint32_t TITLE_NONE = 48;
constexpr uint32_t VALUE_WORD = 28;
constexpr uint32_t SKILL_TYPE_NO_ATTRIBUTE = 8;
constexpr uint32_t TEXT_EMPTY = 1, TEXT_NUMBER = 4, TEXT_RANGE = 859, TEXT_TYPED = 876, TEXT_UNTYPED = 877,
                   TEXT_ATTRIBUTE = 878, TEXT_TITLE = 97702;
constexpr uint32_t TYPE_NONE_TEXT = 1;

}  // namespace

CodedString GmSkFormatValueRange(std::wstring* buffer, int32_t low, int32_t high, uint32_t rankA, uint32_t rankB) {
    uint32_t a = ConstSkillInterpolate((int32_t)rankA, low, high);
    uint32_t b = ConstSkillInterpolate((int32_t)rankB, low, high);
    CodedString middle = a == b ? TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, a)})
                                : TextEncode(TEXT_RANGE, {TextParam(TEXT_PARAM_NUM1, a), TextParam(2, b)});
    if (low != high) {
        std::wstring open = UiTextAppendLiteral(TextEncodeId(TEXT_EMPTY), L"<c=#8fff8f>");
        std::wstring joined = TextAppendCoded(open.c_str(), middle);
        middle = UiTextAppendLiteral(joined.c_str(), L"</c>");
    }
    buffer->assign(middle);
    return buffer->c_str();
}

CodedString GmSkFormatDescription(uint32_t skill, uint32_t rankA, uint32_t rankB, bool concise) {
    const ConstSkillData* data = ConstSkillGetData(skill);
    const uint32_t*       words = (const uint32_t*)data;
    std::wstring          values[3];
    for (uint32_t i = 0; i < 3; ++i)
        GmSkFormatValueRange(&values[i], (int32_t)words[VALUE_WORD + 2 * i], (int32_t)words[VALUE_WORD + 2 * i + 1], rankA, rankB);
    std::wstring dependency;
    if (data->byte43 == TITLE_NONE) {
        if (data->byte42 == ATTRIBUTE_NONE || data->type == SKILL_TYPE_NO_ATTRIBUTE)
            dependency = TextEncodeId(TEXT_EMPTY);
        else
            dependency = TextEncode(TEXT_ATTRIBUTE,
                                    {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstAttribGetName(data->byte42)))});
    } else {
        const uint32_t* title = ConstTitleGetClientData(data->byte43);
        dependency = TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(title[1]))});
    }
    std::wstring body = TextEncode(concise ? data->conciseText : data->descriptionText,
                                   {TextParam(TEXT_PARAM_CODED1, values[0].c_str()),
                                    TextParam(TEXT_PARAM_CODED1 + 1, values[1].c_str()),
                                    TextParam(TEXT_PARAM_CODED3, values[2].c_str())});
    uint32_t type = GmSkGetTypeTextId(skill, false);
    if (type == TYPE_NONE_TEXT)
        return TextEncode(TEXT_UNTYPED, {TextParam(TEXT_PARAM_CODED1, body.c_str()),
                                         TextParam(TEXT_PARAM_CODED1 + 1, dependency.c_str())});
    return TextEncode(TEXT_TYPED, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(type)),
                                   TextParam(TEXT_PARAM_CODED1 + 1, body.c_str()),
                                   TextParam(TEXT_PARAM_CODED3, dependency.c_str())});
}

CodedString GmSkDescriptionDefaultAs(uint32_t skill, bool concise) {
    uint32_t rank = ConstSkillGetData(skill)->byte43 != TITLE_NONE ? 15 : 12;
    return GmSkFormatDescription(skill, 0, rank, concise);
}

CodedString GmSkDescriptionDefault(uint32_t skill) { return GmSkDescriptionDefaultAs(skill, PrefGetFlag(50) != 0); }
