// The tome request: the tome item with the skill the player learns from
// it. (Apart from the other requests, so that a test may stand in for it.)
#include "sk/item/cli/ItemCliPrivate.h"

#include "base/rtl/Log.h"

void ItemCliUseTome(uint32_t tome, uint32_t skill) {
    if (!tome || !skill) {
        LogMsg(2, "Item: no tome request for item %u with skill %u", tome, skill);
        return;
    }
    const uint32_t record[3] = {115, tome, skill};
    ItemCliSend(sizeof(record), record);
}
