// Gold amounts as coded texts (apart from the item names, so that a test
// may stand in for those).
#include "sk/item/cli/ItemCliPrivate.h"

namespace {

// The string files' gold amount ("%num1%" and the gold mark) and the bare number.
constexpr uint32_t TEXT_MONEY        = 2960;
constexpr uint32_t TEXT_MONEY_NUMBER = 2961;

}  // namespace

CodedString ItemCliFormatMoney(uint32_t amount, uint32_t flags) {
    return TextEncode(flags & 1 ? TEXT_MONEY_NUMBER : TEXT_MONEY, {TextParam(TEXT_PARAM_NUM1, amount)});
}
