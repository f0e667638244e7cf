// What the interface tests' item client answers of an item's record and
// quantity: the tables the tests fill (an item not in them is unknown). The
// controls' tests clear them in their fixtures.
#pragma once
#include "sk/item/cli/ItemCli.h"

#include <cstdint>
#include <map>

struct UiItemFake {
    std::map<uint32_t, ItemCliData> items;       // ItemCliGetData
    std::map<uint32_t, uint32_t>    quantities;  // ItemCliGetQuantity (0 for an item not in it)
};
extern UiItemFake g_uiItems;
