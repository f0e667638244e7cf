// The agent doll and its highlight overlay (GmAgentDoll.h).
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/controls/GmCtlSelection.h"

#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "base/rtl/File.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <cwchar>

namespace {

// Keeps one doll child dressed as a chosen agent by turning agent-level messages and game
// broadcasts into messages for that child. CAgentDoll creates the children and passes its small
// state to free functions that send looks on rather than store them. SetAgent refreshes everything
// in a fixed order: empty slots, model, cape, hidden parts, items. Broadcasts later repeat just
// the part that changed. A dropped item only broadcasts an equip request, and the worn slot
// follows from the inventory broadcasts. COverlay paints two optional arts around the doll.
constexpr uint32_t DOLL_STYLES          = 0x4080;
constexpr uint32_t HIGHLIGHT_STYLES     = 0x80;
constexpr uint32_t SHOWN_ITEM_SLOTS     = 5;
constexpr uint32_t HERO_BASIC           = 16;
constexpr uint32_t NO_PARTS             = 0xFF70;
constexpr uint32_t PRESET_PARTS         = 3;
constexpr uint32_t MISSION_HIDE_HELMET  = 0x40000;
constexpr uint32_t MISSION_SHOW_HELMET  = 0x40000000;
constexpr float    OVERLAY_GROW         = 4.0f;
constexpr uint32_t OVERLAY_STYLES       = 128;
constexpr uint32_t PAINT_PASS_1         = 0x1;
constexpr uint32_t PAINT_PASS_20        = 0x20;
constexpr uint32_t OVERLAY_FLAG_1       = 0x1;
constexpr uint32_t OVERLAY_FLAG_2       = 0x2;

// An agent of 0 means nobody is shown. The cape counts only while hasCape is true, since clearing
// the override leaves the old tabard in place.
struct AgentDoll {
    uint32_t    frame = 0;
    uint32_t    agent = 0;
    bool        hasCape = false;
    GuildTabard cape = {};
};

uint32_t Doll(const AgentDoll* a) { return FrameGetChild(a->frame, AGENT_DOLL_CHILD_DOLL); }

void ToDoll(const AgentDoll* a, uint32_t msg, const void* param) {
    if (uint32_t doll = Doll(a))
        FrameSendMsg(doll, msg, (void*)param, nullptr);
}
void ToDollValue(const AgentDoll* a, uint32_t msg, uintptr_t value) { ToDoll(a, msg, (const void*)value); }

void SetSlot(const AgentDoll* a, uint32_t slot, uint32_t item) {
    const uint32_t p[3] = {item, slot, 0};
    ToDoll(a, GMDOLL_MSG_SET_ITEM, p);
}

// Testing for a nonzero agent keeps an empty doll from counting as controlled should both ids be
// 0.
bool IsControlled(uint32_t agent) { return agent && agent == CharCliAgentGetControlled(); }

// Step 2: the doll shows the agent's own look.
void RebuildModel(const AgentDoll* a) {
    const uint32_t agent = a->agent;
    if (!agent)
        return;
    // Three sources are tried in turn. The controlled agent takes its appearance from the
    // composite summary and gets no item models here.
    if (IsControlled(agent)) {
        uint32_t summary[COMPOSITE_SUMMARY_WORDS] = {};
        CompositeGetSummary(nullptr, summary);
        ToDoll(a, GMDOLL_MSG_COMPOSITE, nullptr);
        ToDollValue(a, GMDOLL_MSG_APPEARANCE, summary[COMPOSITE_SUMMARY_APPEARANCE]);
        return;
    }
    if (uint32_t appearance = CharCliAgentGetAppearance(agent)) {
        ToDoll(a, GMDOLL_MSG_COMPOSITE, nullptr);
        ToDollValue(a, GMDOLL_MSG_APPEARANCE, appearance);
        for (uint32_t slot = 0; slot < SHOWN_ITEM_SLOTS; ++slot) {
            const uint32_t shown = CharCliAgentGetShownItem(agent, slot);
            if (shown & 0xFFFF) {
                // The low half is the item and the high half becomes the second word: 0x00030012
                // is sent as {0x12, 3, dye}. A zero low half sends nothing.
                const uint32_t p[3] = {shown & 0xFFFF, shown >> 16, CharCliAgentGetShownItemDye(agent, slot)};
                ToDoll(a, GMDOLL_MSG_ITEM_MODEL, p);
            }
        }
        return;
    }
    const CharClient::HeroActive* hero = CharCliAgentGetHero(agent);
    HModel    model = nullptr;
    uintptr_t composite = 0;
    // Reached only when the agent has no packed appearance. Both handles are closed below whether
    // or not the call succeeds, and only after the message carrying the composite has been sent.
    if (AvGetModel(agent, &model, &composite)) {
        const bool basic = hero && hero->hero == HERO_BASIC;
        ToDoll(a, basic ? GMDOLL_MSG_COMPOSITE_BASIC : GMDOLL_MSG_COMPOSITE, (HCompositePlayer)composite);
    }
    HandleCloseSafe(model);
    HandleCloseSafe((HCompositePlayer)composite);
}

// Step 4: the override, else the tabard of the player's guild for the
// controlled agent (none below the guild's cape standing), else none.
void RefreshCape(const AgentDoll* a) {
    // The override wins for whichever agent is shown, controlled or not.
    if (a->hasCape) {
        ToDoll(a, GMDOLL_MSG_CAPE, &a->cape);
        return;
    }
    const GuildTabard* cape = IsControlled(a->agent) ? GuildCliGetGuildCape(GuildCliGetPlayerGuild()) : nullptr;
    ToDoll(a, GMDOLL_MSG_CAPE, cape);
}

// Step 5.
void RefreshHidden(const AgentDoll* a) {
    uint32_t v = 0;
    if (IsControlled(a->agent)) {
        v = GmAgentDollHiddenEquipment(CharCliGetStatVisBits(), MissionCliGetMap() == MISSION_MAP_OUTPOST,
                                       MissionCliGetMissionFlags(), false);
    }
    // Applied here and not through the capeOverride argument, because it must also reach agents
    // that are not controlled, whose v is still 0. A v of 0x3 becomes 0xE.
    if (a->hasCape)
        v = (v & ~0x1u) | 0xC;
    const uint32_t p[2] = {0xFFFFFFFFu, v};
    ToDoll(a, GMDOLL_MSG_COMPOSITE_FLAGS, p);
}

// Step 1.
void SetAgent(AgentDoll* a, uint32_t agent) {
    // Setting the same agent again does nothing, so this cannot be used to force a refresh.
    if (agent == a->agent)
        return;
    a->agent = agent;
    uint32_t doll = Doll(a);
    FrameShow(doll, agent != 0);
    if (!agent) {
        FrameClearTooltip(doll);
        return;
    }
    // Emptied before the new look is sent, because the loop further down may fill only two slots
    // and the previous agent's items would stay in the rest.
    for (uint32_t slot = 0; slot < GMDOLL_SLOTS; ++slot)
        SetSlot(a, slot, 0);
    RebuildModel(a);
    RefreshCape(a);
    RefreshHidden(a);
    const uint32_t inventory = GmItemGetAgentInventory(agent);
    // With a packed appearance only slots 0 and 1 come from the inventory; for agents other than
    // the controlled one, RebuildModel has already sent the shown item models.
    const uint32_t slots     = CharCliAgentGetAppearance(agent) ? 2 : GMDOLL_SLOTS;
    for (uint32_t slot = 0; slot < slots; ++slot)
        SetSlot(a, slot, inventory ? ItemCliInventoryGetEquipped(inventory, slot) : 0);
    if (FrameTestStyles(a->frame, AGENT_DOLL_STYLE_NAME_TIP)) {
        CodedString name = CharCliAgentGetName(agent);
        if (name && name[0]) {
            // The size is in bytes and includes the terminator: a name of 5 characters is passed
            // as 6 * sizeof(wchar_t).
            FrameSetTooltip(doll, 0, UiTipPlainProc, name, (uint32_t)((wcslen(name) + 1) * sizeof(wchar_t)));
            FrameSetTooltipStyle(doll, 4, 2, FramePoint{0, 0});
        }
    }
}

// Made on the first art message and found by its child code afterwards, so repeated messages share
// one overlay.
uint32_t Overlay(AgentDoll* a) {
    if (uint32_t overlay = FrameGetChild(a->frame, AGENT_DOLL_CHILD_OVERLAY))
        return overlay;
    uint32_t overlay = FrameCreate(a->frame, OVERLAY_STYLES, AGENT_DOLL_CHILD_OVERLAY, GmAgentDollOverlayProc, nullptr,
                                   nullptr);
    FrameSetLayer(overlay, 2);
    return overlay;
}

// Messages 40 and 38.
void DragOver(const AgentDoll* a, const FrameDragTargetMsg& drag) {
    // A drag is refused by leaving *drag.accept as it was; it is written only to accept.
    if (!drag.accept || !a->agent)
        return;
    if (drag.type == AGENT_DOLL_DRAG_GOLD) {
        if (IsControlled(a->agent) && GmGoldGetMaxWithdraw())
            *drag.accept = AGENT_DOLL_CURSOR_GOLD;
        return;
    }
    if (drag.type != AGENT_DOLL_DRAG_ITEM || !drag.data)
        return;
    const uint32_t item = *(const uint32_t*)drag.data;
    // Armour is refused only when the agent has a hero entry: such an agent still takes an item
    // whose mask has no armour, and an agent without the entry takes both.
    if (GmItemGetAgentInventory(a->agent) && ItemCliCanEquip(item) &&
        (!GmItemEquipMaskHasArmor(GmItemGetEquipMask(item)) || !CharCliAgentGetHero(a->agent)))
        *drag.accept = AGENT_DOLL_CURSOR_EQUIP;
}

void Drop(const AgentDoll* a, const FrameDragTargetMsg& drag) {
    // Relies on the cursor value already in accept instead of repeating DragOver's tests, so both
    // must keep using the same value.
    if (drag.type != AGENT_DOLL_DRAG_ITEM || !drag.data || !drag.accept || *drag.accept != AGENT_DOLL_CURSOR_EQUIP)
        return;
    GmAgentDollEquip equip = {*(const uint32_t*)drag.data, a->agent};
    FrameBroadcastMsg(UI_MSG_EQUIP_ITEM, &equip, nullptr);
}

// UI_MSG_INVENTORY_ITEM_ADDED {inventory, item, slot, equipped} and _REMOVED
// {inventory, item, slot}.
void InventoryChanged(const AgentDoll* a, uint32_t msgId, const uint32_t* p) {
    // Inventory 0 is rejected first, or it would match an agent whose own inventory lookup gives
    // 0.
    if (!a->agent || !p[0] || p[0] != GmItemGetAgentInventory(a->agent))
        return;
    if (p[2] >= GMDOLL_SLOTS)
        return;   // a bag slot, not worn
    const bool added = msgId == UI_MSG_INVENTORY_ITEM_ADDED;
    // The removal record has only three words, so p[3] is read only for an addition. {inventory,
    // 55, 1, 1} puts item 55 in slot 1; the same addition with a last word of 0, or a removal,
    // empties the slot.
    SetSlot(a, p[2], added && p[3] ? p[1] : 0);
}

}  // namespace

// A clear visibility bit i sets hidden flag 1 << i, with one row of bits for outside an outpost
// and one for inside. For b = 0x41 outside, 0x4 and 0x10 are clear and v is 0x6; inside, none of
// the four bits is set and v is 0xF.
uint32_t GmAgentDollHiddenEquipment(uint32_t b, bool outpost, uint32_t missionFlags, bool capeOverride) {
    uint32_t v = 0;
    const uint32_t bits[2][4] = {{0x1, 0x4, 0x10, 0x40}, {0x2, 0x8, 0x20, 0x80}};
    for (uint32_t i = 0; i < 4; ++i)
        v |= (b & bits[outpost ? 1 : 0][i]) ? 0 : 1u << i;
    // The mission can only add hiding: its show flag cancels its hide flag but does not reveal
    // what the visibility bits hide. When the hide flag applies, 0x6 becomes 0xE.
    if (!outpost && (missionFlags & MISSION_HIDE_HELMET) && !(missionFlags & MISSION_SHOW_HELMET))
        v |= 0xC;
    if (capeOverride)
        v = (v & ~0x1u) | 0xC;
    return v;
}

namespace {

// The agent doll's messages answer 1 and the broadcasts 0; the doll's own
// messages and every other message stop here with 0.
uint32_t Command(AgentDoll* a, uint32_t msgId, void* param, void* result) {
    // Lower numbers are logged and not forwarded; the sender has to address the doll child itself.
    if (msgId < DOLL_MSG_EX) {
        LogMsg(2, "Agent doll: message %u belongs to the doll inside", msgId);
        return 0;
    }
    switch (msgId) {
    case AGENT_DOLL_MSG_SET_AGENT:
        SetAgent(a, (uint32_t)(uintptr_t)param);
        return 1;
    case AGENT_DOLL_MSG_BACKGROUND: {
        if (!FrameTestStyles(a->frame, AGENT_DOLL_STYLE_ENABLE_BACKGROUND) || !param) {
            LogMsg(2, "Agent doll: a background colour for a doll without a background");
            return 1;
        }
        // Only four bytes are read from the caller; the other four stay 0.
        uint8_t color[8] = {};
        memcpy(color, param, 4);
        ToDoll(a, GMDOLL_MSG_BACKDROP, color);
        // No agent supplies a look, so a fixed packed appearance goes out with a part mask of all
        // ones. The casts widen -1 to full pointer width.
        if (!a->agent) {
            ToDollValue(a, GMDOLL_MSG_APPEARANCE, CharCliAppearancePack(3, 1));
            ToDollValue(a, GMDOLL_MSG_PART_MASK, (uintptr_t)(intptr_t)-1);
        }
        return 1;
    }
    case AGENT_DOLL_MSG_ART_1:
    case AGENT_DOLL_MSG_ART_2:
        // Messages 86 and 87 become the overlay's 70 and 71. Even a null flag creates the overlay
        // if there is none yet.
        FrameSendMsg(Overlay(a), msgId == AGENT_DOLL_MSG_ART_1 ? 70 : 71, param, nullptr);
        return 1;
    case AGENT_DOLL_MSG_VIEW:
        ToDoll(a, GMDOLL_MSG_VIEW, param);
        return 1;
    case AGENT_DOLL_MSG_CAPE:
        // Set before the two refreshes, which both read it: the override changes the hidden flags
        // as well as the cape.
        a->hasCape = param != nullptr;
        if (param)
            a->cape = *(const GuildTabard*)param;
        RefreshCape(a);
        RefreshHidden(a);
        return 1;
    case AGENT_DOLL_MSG_PRESET: {
        const uint32_t* p = (const uint32_t*)param;
        if (!p)
            return 1;
        ToDoll(a, GMDOLL_MSG_PRESET, p);
        // Both conditions are needed for the special mask: {3, 1} sends 0xFF70, while {3, 0} and
        // {2, 1} send 0.
        ToDollValue(a, GMDOLL_MSG_PART_MASK, p[1] && p[0] == PRESET_PARTS ? NO_PARTS : 0);
        return 1;
    }
    case AGENT_DOLL_MSG_GET_AGENT:
        if (result)
            *(uint32_t*)result = a->agent;
        return 1;
    case UI_MSG_AGENT_CHAR_CREATED:
        if (param && *(const uint32_t*)param == a->agent)
            RebuildModel(a);
        return 0;
    case UI_MSG_CHAR_RECORD_CHANGED:
        // {..., agent}: the record's agent is its second word.
        if (param && a->agent && ((const uint32_t*)param)[1] == a->agent)
            RebuildModel(a);
        return 0;
    case UI_MSG_VIS_BITS_CHANGED:
        if (IsControlled(a->agent))
            RefreshHidden(a);
        return 0;
    case UI_MSG_GUILD_CHANGED:
    case UI_MSG_GUILD_LIST_RESET:
    case UI_MSG_GUILD_UPDATED:
        // The parameter is ignored, so any guild news fetches the tabard again.
        RefreshCape(a);
        return 0;
    case UI_MSG_INVENTORY_ITEM_ADDED:
    case UI_MSG_INVENTORY_ITEM_REMOVED:
        if (param)
            InventoryChanged(a, msgId, (const uint32_t*)param);
        return 0;
    default:
        return 0;
    }
}

class CAgentDoll : public CUiCtl {
public:
    void OnCreate(void*) override {
        m_doll.frame = m_frameId;
        if (FrameTestStyles(m_frameId, AGENT_DOLL_STYLE_HIGHLIGHT)) {
            uint32_t highlight = FrameCreate(m_frameId, HIGHLIGHT_STYLES, AGENT_DOLL_CHILD_HIGHLIGHT,
                                             GmCtlHighlightProc, nullptr, nullptr);
            FrameSetClassFlags(highlight, GmCtlHighlightProc, 1, 0);
            FrameSetLayer(highlight, 1);
            FrameSetMouseFlags(highlight, 0, 0xFFFFFFFFu);
        }
        const bool back = FrameTestStyles(m_frameId, AGENT_DOLL_STYLE_ENABLE_BACKGROUND) != 0;
        uint32_t doll = FrameCreate(m_frameId, back ? DOLL_STYLES | DOLL_STYLE_BACKGROUND : DOLL_STYLES,
                                    AGENT_DOLL_CHILD_DOLL, GmDollProc, nullptr, nullptr);
        FrameSetLayer(doll, 0);
        // Hidden until SetAgent is given an agent.
        FrameShow(doll, 0);
        FrameSetMouseFlags(m_frameId, 8, 0);
        // These are the broadcasts Command handles; a new broadcast case there needs its id here
        // too.
        for (uint32_t msg : {UI_MSG_AGENT_CHAR_CREATED, UI_MSG_CHAR_RECORD_CHANGED, UI_MSG_VIS_BITS_CHANGED,
                             UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_LIST_RESET, UI_MSG_GUILD_UPDATED,
                             UI_MSG_INVENTORY_ITEM_ADDED, UI_MSG_INVENTORY_ITEM_REMOVED})
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Only two notifications pass this test, which lets the choice below treat anything but
        // mouse-down as focus.
        if (n && n->childCode == AGENT_DOLL_CHILD_DOLL &&
            (n->notifyId == GMDOLL_NOTIFY_MOUSE_DOWN || n->notifyId == GMDOLL_NOTIFY_MOUSE_FOCUS))
            FrameNotifyParent(m_frameId,
                              n->notifyId == GMDOLL_NOTIFY_MOUSE_DOWN ? AGENT_DOLL_NOTIFY_MOUSE_DOWN
                                                                      : AGENT_DOLL_NOTIFY_MOUSE_FOCUS,
                              n->param, 0);
    }

    // Drags pass on; every message from FRAME_MSG_EX up is a command.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        AgentDoll* a = &static_cast<CAgentDoll*>(ctl)->m_doll;
        if (hdr->msgId == FRAME_MSG_DRAG_OVER && param)
            DragOver(a, *(const FrameDragTargetMsg*)param);
        else if (hdr->msgId == FRAME_MSG_DROP && param)
            Drop(a, *(const FrameDragTargetMsg*)param);
        // A handled drag still comes to this test, so acting on it does not by itself claim the
        // message.
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        *answer = Command(a, hdr->msgId, param, result);
        return true;
    }

private:
    AgentDoll m_doll;
};

// The highlight overlay: the two art flags set by messages 70 and 71.
class COverlay : public CUiCtl {
public:
    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFFu); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        FrameRect r = paint->frame;
        // Grows the frame by 4 on each side, with top as the larger y: 100 by 200 becomes 108 by
        // 208.
        r.left -= OVERLAY_GROW;
        r.bottom -= OVERLAY_GROW;
        r.right += OVERLAY_GROW;
        r.top += OVERLAY_GROW;
        const FrameArtDims dims = {32, 32};
        wchar_t path[FILE_ID_MAX_PATH];
        // Each art needs both its flag and its own paint pass. A record with both pass bits adds
        // the second art first.
        if ((paint->layers & PAINT_PASS_1) && (m_flags & OVERLAY_FLAG_2)) {
            UiArtPath(AGENT_DOLL_ART_2, path);
            FrameAddArtGridThirds(m_frameId, r, path, dims, 7, 26, 0, nullptr);
        }
        if ((paint->layers & PAINT_PASS_20) && (m_flags & OVERLAY_FLAG_1)) {
            UiArtPath(AGENT_DOLL_ART_1, path);
            FrameAddArtGridThirds(m_frameId, r, path, dims, 14, 26, 5, nullptr);
        }
    }
    // Messages 70 and 71 answer 1; every other from FRAME_MSG_EX up stops here with 0.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != 70 && hdr->msgId != 71)
            return hdr->msgId >= FRAME_MSG_EX;
        COverlay*      o      = static_cast<COverlay*>(ctl);
        const uint32_t bit    = hdr->msgId == 70 ? OVERLAY_FLAG_1 : OVERLAY_FLAG_2;
        const uint32_t before = o->m_flags;
        // Only the message's own bit changes: with flags 0x1, message 71 gives 0x3 for a nonzero
        // param and leaves 0x1 for null.
        o->m_flags            = param ? o->m_flags | bit : o->m_flags & ~bit;
        // Repeating a flag's current value leaves the painted content alone.
        if (o->m_flags != before)
            FrameClearContent(o->m_frameId);
        *answer = 1;
        return true;
    }

private:
    uint32_t m_flags = 0;
};

}  // namespace

uint32_t GmAgentDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAgentDoll>(hdr, param, result);
}

uint32_t GmAgentDollOverlayProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<COverlay>(hdr, param, result);
}
