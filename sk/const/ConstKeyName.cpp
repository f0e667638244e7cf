// The coded names of keys and actions.
#include "sk/const/ConstText.h"

namespace {

constexpr uint32_t TEXT_LITERAL = 8;   // "%str1%"

}  // namespace

CodedString ConstKeyEncodeName(uint32_t key) {
    ConstKeyName name = ConstKeyGetName(key);
    if (name.character) {
        const wchar_t text[2] = {name.character, 0};
        return TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, text)});
    }
    if (name.family)
        return TextEncode(name.text, {TextParam(TEXT_PARAM_NUM1, name.number)});
    return TextEncodeId(name.text);
}
