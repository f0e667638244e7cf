// The inventory's equipment panel: the nine equipment slots of the agent the
// roster chose around its doll, the character's gold, the guild cape slot,
// the visibility toggles and the buttons of the equipment sets and the PvP
// equipment, and the looks the slots take for the character and a hero.
#include "sk/ui/game/GmInventory.h"
#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <cwchar>

namespace {

constexpr uint32_t TEXT_SETS = 1160, TEXT_PVP = 50515, TEXT_TEMPLATES_MENU = 54245;
constexpr uint32_t TEMPLATES_MENU_STYLES = 1;
constexpr int32_t  TEMPLATES_MENU_LAYER = 3;
constexpr uint32_t GOLD_STYLES = 0x9000;
// Pictures for empty slots, by slot index and in the same order as SLOT_NAMES: an empty slot 4
// (Helm) shows 0, slot 7 (Costume1) shows 14.
constexpr uint32_t SLOT_BACKGROUNDS[INV_EQUIP_SLOTS] = {6, 7, 1, 3, 0, 5, 2, 14, 9};
constexpr uint32_t CAPE_BACKGROUND = 18, CAPE_BACKGROUND_LOW = 17;
constexpr uint32_t CAPE_TIP = 804, CAPE_TIP_LOW = 805;
// Slots 0 and 1 are the hands; InvEquipSlotFlags treats slots below this number differently from
// the rest.
constexpr uint32_t HANDS = 2;
constexpr float    PANEL_WIDTH = 300, PANEL_HEIGHT = 330;
// The doll's backdrop: one picture for the controlled character, another
// for heroes.
constexpr uint32_t ART_CHARACTER = 0x1026C11, ART_HERO = 0x1026C12;

const wchar_t* const SLOT_NAMES[INV_EQUIP_SLOTS] = {L"PrimaryHand", L"SecondaryHand", L"ChestArmor",
                                                   L"LegArmor",    L"Helm",          L"Boots",
                                                   L"Gloves",      L"Costume1",      L"Costume2"};
// By toggle index. The cape must stay first, because UpdateCape reaches its toggle as
// INV_EQUIP_CHILD_FIRST_TOGGLE.
const wchar_t* const TOGGLE_NAMES[INV_EQUIP_TOGGLES] = {L"VisCape", L"VisHelm", L"VisCostume1", L"VisCostume2"};
// What a hero does not have here: gold, cape, costume slots and toggles
// (and the equipment-set button).
constexpr uint32_t CHARACTER_ONLY[] = {INV_EQUIP_CHILD_SETS,          INV_EQUIP_CHILD_GOLD,
                                       INV_EQUIP_CHILD_CAPE,          INV_EQUIP_CHILD_FIRST_TOGGLE,
                                       INV_EQUIP_CHILD_FIRST_TOGGLE + 1, INV_EQUIP_CHILD_FIRST_SLOT + 7,
                                       INV_EQUIP_CHILD_FIRST_SLOT + 8, INV_EQUIP_CHILD_FIRST_TOGGLE + 2,
                                       INV_EQUIP_CHILD_FIRST_TOGGLE + 3};

// The doll's backdrop over the whole child (class message 70: its art).
constexpr uint32_t BACKDROP_MSG_SET_ART = 70;
constexpr uint32_t ART_CELL = 32;
// Tiles one picture over its frame. It starts without art and paints nothing until the panel sends
// BACKDROP_MSG_SET_ART.
class CInvBackdrop : public CUiCtl {
public:
    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, ~0u); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 0x1) && m_art)
            UiArtGrid(m_frameId, paint->frame, m_art, ART_CELL, ART_CELL, 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != BACKDROP_MSG_SET_ART)
            return false;
        CInvBackdrop* self = static_cast<CInvBackdrop*>(ctl);
        self->m_art = (uint32_t)(uintptr_t)param;
        // Drops what was painted with the former art, so that OnPaint runs with the new one.
        FrameClearContent(self->m_frameId);
        *answer = 0;
        return true;
    }

private:
    uint32_t m_art = 0;
};
uint32_t InvBackdropProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInvBackdrop>(hdr, param, result);
}

// The standing of the player's guild, or 0 without a guild, which spares callers a separate case.
uint32_t Standing() {
    const uint32_t guild = GuildCliGetPlayerGuild();
    return guild ? GuildCliGetGuildStanding(guild) : 0;
}

// The panel follows one agent. SetAgent fills everything that depends on it, and later messages
// renew only the part they concern: slots by item, the cape by guild, the gold by itself.
// Equipping is requested by broadcast; the slots change when the inventory messages arrive.
class CInvEquipment : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // These arrive in ClassMsg, so a new case there for a broadcast message needs its entry
        // here too.
        for (uint32_t msg : {UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_LIST_RESET, UI_MSG_GUILD_STANDING_CHANGED,
                             UI_MSG_INVENTORY_ITEM_ADDED, UI_MSG_INVENTORY_ITEM_REMOVED, UI_MSG_ITEM_UPDATED,
                             UI_MSG_INVENTORY_SELECTED_AGENT, UI_MSG_GOLD_CHARACTER_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_BACKGROUND, InvBackdropProc, nullptr, L"Background");
        FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_SETS, UiCtlBtnProc, TextEncodeId(TEXT_SETS), L"ConfigEquipSets");
        FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_DOLL, GmAgentDollProc, nullptr, L"Doll");
        for (uint32_t k = 0; k < INV_EQUIP_SLOTS; ++k) {
            uint32_t slot = FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_FIRST_SLOT + k, GmInvSlotProc, nullptr,
                                        SLOT_NAMES[k]);
            // A mask with one bit per equipment slot, so each slot is given just its own class:
            // slot 2 gets 4, slot 8 gets 256.
            FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_CLASSES, (void*)(uintptr_t)(1u << k), nullptr);
        }
        FrameCreate(m_frameId, GOLD_STYLES, INV_EQUIP_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
        // Decided once, at creation: the button exists only for a PvP character in an outpost, and
        // the code that looks for it must cope with its absence.
        if (CharCliIsPvpCharacter() && MissionCliGetMap() == MISSION_MAP_OUTPOST)
            FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_PVP, UiCtlBtnProc, TextEncodeId(TEXT_PVP), L"PvpItem");
        FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_CAPE, GmInvSlotProc, nullptr, L"Cape");
        // The equipment templates' menu: its storage kind for a character
        // of the role-playing game (style 1), none for a PvP character.
        uint32_t menu = FrameCreate(m_frameId, CharCliIsPvpCharacter() ? 0 : TEMPLATES_MENU_STYLES,
                                    INV_EQUIP_CHILD_TEMPLATES, TemplatesStorageMenuProc, nullptr, L"SaveLoad");
        FrameSetLayer(menu, TEMPLATES_MENU_LAYER);
        FrameSendMsg(menu, GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT, (void*)(uintptr_t)1, nullptr);
        CodedString tip = TextEncodeId(TEXT_TEMPLATES_MENU);
        // The size is in bytes and includes the terminating zero, hence the length plus 1 times
        // the character size.
        FrameSetTooltip(menu, 0, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
        for (uint32_t t = 0; t < INV_EQUIP_TOGGLES; ++t)
            FrameCreate(m_frameId, 0, INV_EQUIP_CHILD_FIRST_TOGGLE + t, InvVisibilityStatusProc,
                        (const void*)(uintptr_t)t, TOGGLE_NAMES[t]);
        // Applied after the children exist, as it is the step that follows their names and codes.
        FrameApplyForm(m_frameId, L"Inventory-Equipment");
        // Cape and gold do not wait for an agent. The equipment slots, the doll and the backdrop
        // stay unset until INV_EQUIP_MSG_SET_AGENT brings one other than 0.
        UpdateCape();
        UpdateGold();
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {PANEL_WIDTH, PANEL_HEIGHT};
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        if (note->childCode == INV_EQUIP_CHILD_SETS && note->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameNotifyParent(m_frameId, INV_EQUIP_NOTIFY_SETS, 0, 0);
        } else if (note->childCode == INV_EQUIP_CHILD_PVP && note->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameNotifyParent(m_frameId, INV_EQUIP_NOTIFY_PVP, 0, 0);
        } else if (note->childCode >= INV_EQUIP_CHILD_FIRST_SLOT &&
                   note->childCode < INV_EQUIP_CHILD_FIRST_SLOT + INV_EQUIP_SLOTS &&
                   note->notifyId == GM_INV_SLOT_NOTIFY_EQUIP) {
            const uint32_t item = (uint32_t)note->param;
            // Nothing is sent for no item, for the item the slot already holds, or while no agent
            // is chosen. m_items is left alone here; UpdateSlot changes it once the inventory has
            // changed.
            if (item && item != m_items[note->childCode - INV_EQUIP_CHILD_FIRST_SLOT] && m_agent) {
                GmAgentDollEquip equip = {item, m_agent};
                FrameBroadcastMsg(UI_MSG_EQUIP_ITEM, &equip, nullptr);
            }
        }
    }

    // Only INV_EQUIP_MSG_SET_AGENT is reported as handled. The broadcast cases do their work and
    // still return false, as unknown messages do.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CInvEquipment*  self = static_cast<CInvEquipment*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer               = 0;
        switch (hdr->msgId) {
        case INV_EQUIP_MSG_SET_AGENT: self->SetAgent((uint32_t)(uintptr_t)param); return true;
        case UI_MSG_INVENTORY_SELECTED_AGENT:   // the parameter points to the answer's word
            if (!param)
                ErrAssert("selectedAgentId", __FILE__, __LINE__);
            *(uint32_t*)param = self->m_agent;
            return false;
        case UI_MSG_INVENTORY_ITEM_ADDED:
        case UI_MSG_INVENTORY_ITEM_REMOVED:
            // The item is the second word in the added and removed messages, but the first in the
            // updated one.
            if (words)
                self->ItemChanged(words[1]);
            return false;
        case UI_MSG_ITEM_UPDATED:
            if (words)
                self->ItemChanged(words[0]);
            return false;
        case UI_MSG_GUILD_STANDING_CHANGED:
            // Changes in other guilds' standing do not touch the cape.
            if (words && words[0] == GuildCliGetPlayerGuild())
                self->UpdateCape();
            return false;
        case UI_MSG_GUILD_CHANGED:
        case UI_MSG_GUILD_LIST_RESET: self->UpdateCape(); return false;
        case UI_MSG_GOLD_CHARACTER_CHANGED: self->UpdateGold(); return false;
        default: return false;
        }
    }

private:
    // m_inventory is derived from m_agent and the two are set together in SetAgent; 0 means no
    // agent or no inventory.
    uint32_t m_agent = 0, m_inventory = 0;
    // The item last sent to each slot. ItemChanged needs it to find the slot of an item that has
    // already left the inventory.
    uint32_t m_items[INV_EQUIP_SLOTS] = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Any chosen agent other than the controlled one counts as a hero; with no agent the panel
    // takes the character's look. Worked out on each call, so it follows a change of the
    // controlled agent.
    bool     Hero() const { return m_agent && m_agent != CharCliAgentGetControlled(); }

    void SetAgent(uint32_t agent) {
        // Choosing the same agent again does nothing, so this is no way to force a refresh.
        if (agent == m_agent)
            return;
        // Agent and inventory come first, because Hero and UpdateSlot, used by all the steps
        // below, read them.
        m_agent     = agent;
        m_inventory = agent ? GmItemGetAgentInventory(agent) : 0;
        SetBackdrop();
        for (uint32_t code : CHARACTER_ONLY)
            if (uint32_t child = Child(code))
                FrameShow(child, Hero() ? 0 : 1);
        for (uint32_t k = 0; k < INV_EQUIP_SLOTS; ++k)
            UpdateSlot(k);
        FrameSendMsg(Child(INV_EQUIP_CHILD_DOLL), AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(Child(INV_EQUIP_CHILD_TEMPLATES), GM_TEMPLATES_MENU_MSG_SET_AGENT, (void*)(uintptr_t)agent,
                     nullptr);
        // Must follow the loop over CHARACTER_ONLY: that shows the cape toggle for any character,
        // and UpdateCape hides it again when the guild's standing is too low.
        UpdateCape();
    }

    void SetBackdrop() {
        FrameSendMsg(Child(INV_EQUIP_CHILD_BACKGROUND), BACKDROP_MSG_SET_ART,
                     (void*)(uintptr_t)(Hero() ? ART_HERO : ART_CHARACTER), nullptr);
    }

    void UpdateSlot(uint32_t k) {
        if (k >= INV_EQUIP_SLOTS)
            ErrAssert("equipSlot < ITEM_EQUIP_SLOTS", __FILE__, __LINE__);
        uint32_t slot = Child(INV_EQUIP_CHILD_FIRST_SLOT + k);
        if (!slot)
            ErrAssert("slotFrame", __FILE__, __LINE__);
        // Filled in by the lookup. It stays false without an inventory, which does no harm, as an
        // empty slot is not dimmed.
        bool           shown = false;
        const uint32_t item  = m_inventory ? ItemCliInventoryGetEquipped(m_inventory, k, &shown) : 0;
        // Recorded along with the messages to the slot, so m_items matches what is on display.
        m_items[k]           = item;
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)item, nullptr);
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_FLAGS, (void*)(uintptr_t)InvEquipSlotFlags(k, Hero(), item, shown),
                     nullptr);
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_BACKGROUND, (void*)(uintptr_t)InvEquipSlotBackground(k, item != 0),
                     nullptr);
    }

    void ItemChanged(uint32_t item) {
        // Empty slots hold 0 in m_items, so an item of 0 would match every one of them.
        if (!item)
            return;
        for (uint32_t k = 0; k < INV_EQUIP_SLOTS; ++k)
            if (m_items[k] == item || (m_inventory && ItemCliInventoryGetEquipped(m_inventory, k) == item))
                UpdateSlot(k);
    }

    void UpdateCape() {
        const uint32_t standing = Standing();
        // The toggle needs both enough standing and the character's own view; a hero's panel hides
        // it whatever the guild.
        if (uint32_t toggle = Child(INV_EQUIP_CHILD_FIRST_TOGGLE))
            FrameShow(toggle, standing >= INV_CAPE_STANDING && !Hero() ? 1 : 0);
        uint32_t cape = Child(INV_EQUIP_CHILD_CAPE);
        // Set for heroes too, although their cape slot is hidden, so that it is right when the
        // character is chosen again.
        FrameSendMsg(cape, GM_INV_SLOT_MSG_SET_BACKGROUND, (void*)(uintptr_t)InvCapeBackground(standing), nullptr);
        const CodedString tip = TextEncodeId(InvCapeTooltip(standing));
        FrameSetTooltip(cape, 0, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
    }

    void UpdateGold() {
        FrameSendMsg(Child(INV_EQUIP_CHILD_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)ItemCliGetGold(), nullptr);
    }
};

}  // namespace

// Works from its arguments alone. A filled but inactive slot 3 of a hero is dimmed and locked;
// slot 1 of the same hero, filled and active, only has its tip below, since the hands are not
// locked.
uint32_t InvEquipSlotFlags(uint32_t slot, bool hero, bool filled, bool active) {
    uint32_t flags = 0;
    // An empty slot is not dimmed, whatever active says.
    if (filled && !active)
        flags |= GM_INV_SLOT_DIMMED;
    if (slot < HANDS)
        flags |= GM_INV_SLOT_TIP_BELOW;
    else if (hero)
        flags |= GM_INV_SLOT_LOCKED;
    return flags;
}

uint32_t InvEquipSlotBackground(uint32_t slot, bool filled) {
    // The range test also guards the table: an index past the last slot gets the filled background
    // instead of reading beyond the array.
    if (filled || slot >= INV_EQUIP_SLOTS)
        return GM_INV_SLOT_BACKGROUND_FILLED;
    return SLOT_BACKGROUNDS[slot];
}

// Uses the same threshold as InvCapeTooltip and the toggle in UpdateCape, so picture, tip and
// toggle change together; a standing equal to INV_CAPE_STANDING is enough.
uint32_t InvCapeBackground(uint32_t standing) {
    return standing >= INV_CAPE_STANDING ? CAPE_BACKGROUND : CAPE_BACKGROUND_LOW;
}

uint32_t InvCapeTooltip(uint32_t standing) { return standing >= INV_CAPE_STANDING ? CAPE_TIP : CAPE_TIP_LOW; }

// The entry point for the whole panel; the instance behind it creates its children in OnCreate.
uint32_t InvEquipmentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInvEquipment>(hdr, param, result);
}
