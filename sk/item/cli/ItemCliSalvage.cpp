// The salvage requests of the game view's questions: records of the code
// alone. (Apart from the other requests, so that a test may stand in for them.)
#include "sk/item/cli/ItemCliPrivate.h"

namespace {

void SendCode(uint32_t code) { ItemCliSend(sizeof(code), &code); }

}  // namespace

void ItemCliSalvageCancel() { SendCode(126); }
void ItemCliSalvageEnd() { SendCode(127); }
void ItemCliSalvageConfirm() { SendCode(128); }
