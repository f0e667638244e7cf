// The item type of a PvP item row. (Apart from the rows' reader, so that a
// test may stand in for it.)
#include "sk/ui/game/pvpitem/PvpItemCreate.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"

uint32_t PvpItemRowType(uint32_t index) {
    PvpItemRow row;
    return PvpItemGetItemRow(index, &row) ? row.type : PVP_ITEM_TYPE_NONE;
}
