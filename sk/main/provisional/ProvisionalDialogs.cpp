// Stand-ins for the floating dialogs' windows and the start menu, which come
// with the screens of their own subsystems. Each logs once.
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/controls/GmCtlItemImage.h"

// An empty dialog frame of 320 x 240 units: the dialog class around it
// gives it its title, close button and placement.
uint32_t GmDialogStandInProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmDialogStandInProc");
    if (hdr->msgId == FRAME_MSG_MEASURE && param) {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)param;
        if (measure->wanted)
            *measure->wanted = FrameSize{320.0f, 240.0f};
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The inventory stand-in: the player's agent doll on the left (child 10)
// and a column of the nine equipment slots' pictures (children 0..8).
namespace {
constexpr uint32_t INV_CHILD_DOLL = 10;
constexpr float    INV_SLOT       = 24.0f;
}  // namespace

uint32_t GmInventoryStandInProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        NOT_YET("GmInventoryStandInProc");
        uint32_t doll = FrameCreate(hdr->frameId, AGENT_DOLL_STYLE_NAME_TIP, INV_CHILD_DOLL, GmAgentDollProc, nullptr,
                                    L"Doll");
        FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        const uint32_t inventory = ItemCliGetPlayerInventoryId();
        for (uint32_t slot = 0; slot < 9; ++slot) {
            uint32_t picture = FrameCreate(hdr->frameId, 0, slot, GmCtlItemImageProc, nullptr, nullptr);
            const GmCtlItemImageItem item = {0, inventory ? ItemCliInventoryGetEquipped(inventory, slot) : 0,
                                             GM_CTL_ITEM_INVENTORY};
            FrameSendMsg(picture, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&item, nullptr);
        }
        break;
    }
    case FRAME_MSG_SIZE:
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param) {
            FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
            for (uint32_t slot = 0; slot < 9; ++slot) {
                FrameMarginsParams p = {};
                p.inputMask = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
                p.width = p.height = INV_SLOT;
                FramePlaceInMargins(FrameGetChild(hdr->frameId, slot), FRAME_PLACE_RIGHT | FRAME_PLACE_TOP |
                                    FRAME_PLACE_CONSUME_V, &m, &p);
            }
            FrameRect left = {0, 0, size->contentWidth, size->contentHeight};
            FrameMarginsShrink(INV_SLOT + 4, FRAME_EDGE_RIGHT, &left);
            FramePlaceInMargins(FrameGetChild(hdr->frameId, INV_CHILD_DOLL),
                                FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &left, nullptr);
        }
        break;
    case FRAME_MSG_MEASURE:
        if (const FrameMeasureMsg* measure = (const FrameMeasureMsg*)param)
            if (measure->wanted)
                *measure->wanted = FrameSize{320.0f, 240.0f};
        return 0;
    default:
        break;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// Without the start menu nothing is withheld: every item counts as
// available, so a remembered window comes back with the view.
bool GmStartMenuIsItemAvailable(uint32_t) {
    NOT_YET("GmStartMenuIsItemAvailable");
    return true;
}
