// Item tooltips: the tip frames an item picture registers with
// FrameSetTooltip. Each shows the item's coded name (text style 7) and its
// description in two marked-up text children, is at most 400 units wide and
// builds its texts again when the item changes (UI_MSG_ITEM_UPDATED, whose
// parameter points at the item id).
//
// Five tips: a single item in one of three name forms (inventory, PvP and
// the item client's second form), an item named as a given type, a stack
// with its stack line, a pair of items, and an item element. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

// Create parameters (FrameSetTooltip copies them).
struct GmTipItemCreate {
    uint32_t item, nameFlags;
};
struct GmTipItemTypedCreate {
    uint32_t item, type, nameFlags;
};
struct GmTipItemStackCreate {
    uint32_t item, stackSize, nameFlags;   // a stack size of 0 counts as 1
};
struct GmTipItemPairCreate {
    uint32_t item, second, nameFlags;
};
struct GmTipItemElementCreate {
    uint32_t element;
};
static_assert(sizeof(GmTipItemCreate) == 8 && sizeof(GmTipItemTypedCreate) == 12 &&
                  sizeof(GmTipItemStackCreate) == 12 && sizeof(GmTipItemPairCreate) == 12 &&
                  sizeof(GmTipItemElementCreate) == 4,
              "create parameters are words");

// The name forms of the single-item tip.
enum : uint32_t {
    GMTIPITEM_VARIANT_ITEM   = 0,
    GMTIPITEM_VARIANT_PVP    = 1,
    GMTIPITEM_VARIANT_SECOND = 2,
    GMTIPITEM_VARIANTS       = 3,
};
// Children: the name, the description, and the pair's second name and
// description (the stack's line is child 2).
enum : uint32_t {
    GMTIPITEM_CHILD_DESC        = 0,
    GMTIPITEM_CHILD_NAME        = 1,
    GMTIPITEM_CHILD_SECOND_DESC = 2,
    GMTIPITEM_CHILD_STACK       = 2,
    GMTIPITEM_CHILD_SECOND_NAME = 3,
};
// A tip frame style: the name takes the character value of the agent whose
// inventory holds the item.
constexpr uint32_t GMTIPITEM_STYLE_OWNER = 0x1000;
constexpr float    GMTIPITEM_MAX_WIDTH   = 400.0f;
constexpr int32_t  GMTIPITEM_NAME_STYLE  = 7;

// The single-item tips, one procedure per name form.
uint32_t GmTipItemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmTipItemPvpProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmTipItemSecondProc(const FrameMsgHdr* hdr, void* param, void* result);
FrameProc GmTipItemVariantProc(uint32_t variant);   // null past the three
uint32_t GmTipItemTypedProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmTipItemStackProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmTipItemPairProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmTipItemElementProc(const FrameMsgHdr* hdr, void* param, void* result);

// The two texts stacked within the limits: the first child's size, then the
// second's within what is left of the height, 5 apart when the second has a
// height; never past the limits.
FrameSize GmTipItemMeasure(uint32_t first, uint32_t second, FrameSize limits);
// The stack line of a quantity in stacks of stackSize: text 1060 {name,
// whole stacks, size} with at least one whole stack, else 1061 {name, size}.
CodedString GmTipItemStackLine(CodedString name, uint32_t quantity, uint32_t stackSize);
