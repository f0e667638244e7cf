// The salvage window: opened by the game view with the server's answer to a
// salvage start, it offers up to three upgrade components to take off the
// item and, where allowed, the item's materials. The player picks one and
// confirms, or cancels; closing the window by its title bar cancels. The
// kit leaving the inventory closes it. Destroyed without the multiple flag
// (a stack of one) it tells the game view the salvage session is over
// (UI_MSG_SALVAGE_KIT_SELECTED {0, 0}). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Create parameter: the game view's GmSalvageRecord {name item, the three
// offered components (0 none), the salvaged item, the kit}.
uint32_t SalvageProc(const FrameMsgHdr* hdr, void* param, void* result);
// One option of the list: a component (its image, name and description) or
// the materials (the salvaged item's image when its data flags have 0x80000,
// else the materials picture). Create parameter: a SalvageOptionCreate.
struct SalvageOptionCreate {
    uint32_t component;   // 0: the materials
    uint32_t shownItem;   // the materials option: the item to show, 0 the picture
};
static_assert(sizeof(SalvageOptionCreate) == 8, "salvage option record");
uint32_t SalvageOptionProc(const FrameMsgHdr* hdr, void* param, void* result);

// Children.
enum : uint32_t {
    SALVAGE_CHILD_CONFIRM = 0,
    SALVAGE_CHILD_CANCEL  = 1,
    SALVAGE_CHILD_SALVAGE = 2,
    SALVAGE_CHILD_EXPLAIN = 3,
    SALVAGE_CHILD_QUESTION = 4,
    SALVAGE_CHILD_OPTIONS = 5,
    SALVAGE_CHILD_PICTURE = 6,
};
// The option codes: 0..2 a component, 3 the materials.
constexpr uint32_t SALVAGE_OPTION_MATERIALS = 3;
// The salvage picture art: 3 images of 64 x 64 on a 256 x 64 page. The
// options' own pictures: 11 images of 64 x 64 on a 256 x 192 page, the
// materials option showing SALVAGE_OPTION_PICTURE_MATERIALS. A selected
// option draws the item slots' background 13 (their art by the player's
// appearance) behind its picture.
constexpr uint32_t SALVAGE_PICTURE_ART = 0x1024A41;
constexpr uint32_t SALVAGE_OPTION_ART = 0x1024A43, SALVAGE_OPTION_PICTURES = 11,
                   SALVAGE_OPTION_PICTURE_MATERIALS = 3, SALVAGE_OPTION_SELECTED_BACKGROUND = 13;

// Whether the materials are offered: not for a name item whose data flags
// have 0x100 or 0x1000, or whose formula is none (1498), nor with a kit of
// class 6.
bool     InvSalvageOffersMaterials(uint32_t nameItemFlags, uint32_t formula, uint32_t kitClass);
// The question: text 50580 for a stack, else 38527 with a component
// offered, else 51162.
uint32_t InvSalvageQuestion(bool multiple, bool anyComponent);
// What the salvage button does with the chosen option.
enum : uint32_t {
    INV_SALVAGE_ASK_FIRST       = 0,   // the materials over offered components: confirm first
    INV_SALVAGE_MATERIALS_OPEN  = 1,   // the materials; more of the stack is left: the window stays
    INV_SALVAGE_MATERIALS_CLOSE = 2,   // the materials; the window closes
    INV_SALVAGE_COMPONENT_CLOSE = 3,   // the component; the window closes
};
uint32_t InvSalvageOnPress(uint32_t option, bool anyComponent, uint32_t quantityNow);

// The percentage the explanation of a component shows: 0 for a kit of class
// 6, else trunc((0.5 - 0.03 t) x 100) with 0.03 in single precision (t = 1
// gives 47), t the ranks of the two salvage titles together; never below 0.
uint32_t InvSalvagePercent(uint32_t titleRanks, uint32_t kitClass);
