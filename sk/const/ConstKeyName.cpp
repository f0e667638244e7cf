// The coded names of keys and actions.
#include "sk/const/ConstText.h"

// Encodes what ConstKeyGetName finds as a literal character, a numbered text or a plain text,
// testing the character first.
CodedString ConstKeyEncodeName(uint32_t key) {
    ConstKeyName name = ConstKeyGetName(key);
    if (name.character) {
        const wchar_t text[2] = {name.character, 0};
        return ConstTextLiteral(text);
    }
    if (name.family)
        return TextEncode(name.text, {TextParam(TEXT_PARAM_NUM1, name.number)});
    return TextEncodeId(name.text);
}
