// The weapon bar's frame: its slots, the grid they stand in, the selection
// and cycling of the active set and the server's answer to a switch.
#include "sk/ui/game/hud/GmWeaponBar.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t PREF_FIRST_SET = 13;   // flag preferences 13..16: sets 1..4 offered
constexpr int32_t  NO_SWITCH = -1;
// Fraction of a side that neighbouring slots share, so they stand 0.75 of a side apart. Inactive
// slots also draw at 0.75 of their frame, so with a side of 52 their squares just meet: one ends
// at 45.5 and the next begins at 39 + 6.5 = 45.5.
constexpr float    OVERLAP = 0.25f;

// The bar's state; its handlers are BarCtl's below.
struct Bar : CUiCtl {
    // The set read at creation or last confirmed by an answer. It stays as it was while a switch
    // waits, so a failed switch has a set to return to.
    uint32_t current = 0;
    // The requested set, 0..3, until an answer arrives; while it is not NO_SWITCH, Select ignores
    // every request.
    int32_t  pending = NO_SWITCH;
};

bool Offered(uint32_t set) { return PrefGetFlag(PREF_FIRST_SET + set) != 0; }

// The set number travels as the create data, which SlotCtl::OnCreate copies into the slot. The
// longest name, "Slot4" with its terminator, takes 6 of the 8 characters.
void CreateSlot(uint32_t frame, uint32_t set) {
    wchar_t name[8];
    swprintf(name, 8, L"Slot%u", set + 1);
    FrameCreate(frame, 0, GM_WEAPON_SLOT_CODE + set, GmWeaponSlotProc, &set, name);
}

// The slots learn the active set by the item client's own message.
void TellSlots(uint32_t frame, uint32_t set) {
    // The slots read the set from the second word of this message; the first stays 0.
    ItemCliEquipSetMsg m = {0, set};
    for (uint32_t s = 0; s < ITEM_PLAYER_EQUIP_SETS; ++s)
        if (uint32_t slot = FrameGetChild(frame, GM_WEAPON_SLOT_CODE + s))
            FrameSendMsg(slot, UI_MSG_EQUIP_SET_CHANGED, &m, nullptr);
}

// Clicks, the select message and Cycle all end here, so the range, pending and offered checks
// cover each of them.
void Select(Bar* bar, uint32_t set) {
    if (set >= ITEM_PLAYER_EQUIP_SETS) {
        LogMsg(2, "Weapon bar: no set %u", set);
        return;
    }
    if (bar->pending != NO_SWITCH || !Offered(set))
        return;
    if (set != bar->current) {
        // The slots start fading before the server has answered; a failure message later sends
        // them back to current.
        TellSlots(bar->m_frameId, set);
        // Set before the request goes out, because an answer is compared with pending and would
        // not match if it came during the calls below.
        bar->pending = (int32_t)set;
        CharCliWeaponSetSelect(set);
        GmWeaponBarAwaitSwitch(set);
    } else if (CharCliAgentGetLinkedAgent(CharCliAgentGetControlled())) {
        // Choosing the set already in hand requests no switch; with a linked agent it releases the
        // link instead.
        CharCliSendLinkRelease();
    }
    // Reached for a new set and for the current one alike. The items are those of the chosen set,
    // which may still be waiting for its answer, and a set with both hands empty sends nothing.
    if (GmChatIsCallTargetHeld()) {
        uint32_t items[2] = {0, 0};
        ItemCliGetEquipSetItems(set, items);
        if (items[0] || items[1])
            CharCliWeaponBarRequest(CharCliAgentGetControlled(), items[0], items[1]);
    }
}

void Cycle(Bar* bar, bool forward) {
    // current may be out of range if the item client had no valid set at creation, so it is asked
    // again here.
    uint32_t from = bar->current < ITEM_PLAYER_EQUIP_SETS ? bar->current : ItemCliGetActiveEquipSet();
    if (from >= ITEM_PLAYER_EQUIP_SETS)
        return;
    // Going back adds 3 modulo 4, which keeps the unsigned value from dropping below 0: from set 0
    // it gives 3. Sets not offered are skipped, and the walk ends at the starting set at the
    // latest, so it stops even when no set is offered.
    uint32_t set = from;
    do
        set = (set + (forward ? 1 : ITEM_PLAYER_EQUIP_SETS - 1)) % ITEM_PLAYER_EQUIP_SETS;
    while (set != from && !Offered(set));
    Select(bar, set);
}

// Places go by set number, not by the count of slots present: a set that is not offered leaves a
// gap and the others keep their places.
void Layout(uint32_t frame, float width, float height) {
    GmWeaponGrid grid = GmWeaponBarGrid(width, height);
    for (uint32_t s = 0; s < ITEM_PLAYER_EQUIP_SETS; ++s)
        if (uint32_t slot = FrameGetChild(frame, GM_WEAPON_SLOT_CODE + s)) {
            FrameRect r = GmWeaponBarSlotRect(grid, height, s);
            FrameSetRect(slot, FramePoint{r.left, r.bottom}, FrameSize{r.right - r.left, r.top - r.bottom});
        }
}

// Brings one slot in line with its preference. Testing both the flag and the child means a
// repeated message neither creates a second slot nor destroys a missing one.
void PrefChanged(uint32_t frame, uint32_t pref) {
    if (pref < PREF_FIRST_SET || pref >= PREF_FIRST_SET + ITEM_PLAYER_EQUIP_SETS)
        return;
    uint32_t set = pref - PREF_FIRST_SET;
    uint32_t slot = FrameGetChild(frame, GM_WEAPON_SLOT_CODE + set);
    if (Offered(set) && !slot)
        CreateSlot(frame, set);
    else if (!Offered(set) && slot)
        FrameDestroy(slot);
    FrameInvalidatePosition(frame);
}

// Left of the player's bars at the bottom centre: one row of four. A
// centred edge is told from the centre, the left one leftwards.
const FramePosition s_place = {FRAME_ANCHOR_BOTTOM, 372, 96, -164, 148};

const uint32_t s_messages[] = {UI_MSG_PREF_FLAG_CHANGED, UI_MSG_EQUIP_SET_CHANGED, UI_MSG_EQUIP_SET_FAILED};

class BarCtl : public Bar {
public:
    void OnCreate(void*) override {
        // Read before the slots are created; each slot asks the item client for the active set
        // itself.
        current = ItemCliGetActiveEquipSet();
        for (uint32_t msg : s_messages)
            FrameRegisterMsg(m_frameId, msg);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameSetPosition(m_frameId, &s_place);
        for (uint32_t s = 0; s < ITEM_PLAYER_EQUIP_SETS; ++s)
            if (Offered(s))
                CreateSlot(m_frameId, s);
        Answer(1);
    }
    void OnDestroy() override {
        for (uint32_t msg : s_messages)
            FrameUnregisterMsg(m_frameId, msg);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // The child code is checked at both ends before the subtraction, so a notification from
        // some other child cannot turn into a set number.
        if (n && n->notifyId == GM_WEAPON_SLOT_NOTIFY_SELECT && n->childCode >= GM_WEAPON_SLOT_CODE &&
            n->childCode < GM_WEAPON_SLOT_CODE + ITEM_PLAYER_EQUIP_SETS)
            Select(this, n->childCode - GM_WEAPON_SLOT_CODE);
        Answer(1);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Layout(m_frameId, size->contentWidth, size->contentHeight);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        if (const FrameMeasureMsg* m = (const FrameMeasureMsg*)param)
            if (m->wanted)
                *m->wanted = GmWeaponBarGridSize(GmWeaponBarGrid(m->width, m->height));
        Answer(1);
    }
    // Every class message stops here.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        Bar*            bar   = static_cast<BarCtl*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer               = 0;
        switch (hdr->msgId) {
        case GM_WEAPON_BAR_SELECT:
            if (words)
                Select(bar, words[0]);
            break;
        case GM_WEAPON_BAR_CYCLE:
            if (words)
                Cycle(bar, words[0] != 0);
            break;
        case UI_MSG_EQUIP_SET_CHANGED:
            if (words) {
                // Only the answer to the waiting request moves current. The slots are told again,
                // which restarts their clock; those already at rest stop at their next step.
                if ((int32_t)words[1] == bar->pending) {
                    bar->current = words[1];
                    TellSlots(bar->m_frameId, bar->current);
                }
                bar->pending = NO_SWITCH;
            }
            break;
        case UI_MSG_EQUIP_SET_FAILED:
            bar->pending = NO_SWITCH;
            // current was never changed by the request, so this fades the old set back in and the
            // refused one out.
            TellSlots(bar->m_frameId, bar->current);
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words)
                PrefChanged(bar->m_frameId, words[0]);
            break;
        default: return true;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

// With 169 x 52 the ratio is 3.25, and the targets 0.25, 1 and 4 miss it by 3, 2.25 and 0.75, so 4
// columns win. Both limits then give 52: 169 / (4 - 0.75) and 52 / 1.
GmWeaponGrid GmWeaponBarGrid(float width, float height) {
    // Written as a negation so that a NaN height also ends here, before the division.
    if (!(height > 0.0f))
        return GmWeaponGrid{4, 1, 0.0f};
    const float ratio = width / height;
    uint32_t    columns = 1;
    // The strict comparison keeps the smaller column count on a tie: a ratio of 0.625 lies 0.375
    // from both 0.25 and 1, and 1 column stays.
    for (uint32_t c : {1u, 2u, 4u})
        if (fabsf((float)(c * c) / 4.0f - ratio) < fabsf((float)(columns * columns) / 4.0f - ratio))
            columns = c;
    uint32_t rows = ITEM_PLAYER_EQUIP_SETS / columns;
    float    across = width / ((float)columns - (float)(columns - 1) * OVERLAP);
    float    down = height / ((float)rows - (float)(rows - 1) * OVERLAP);
    return GmWeaponGrid{columns, rows, across < down ? across : down};
}

// Two columns of side 52 in a height of 91 have a step of 39: slot 0 gets y = 91 - 0 - 52 = 39,
// and slot 2, first in the lower row, gets y = 91 - 39 - 52 = 0.
FrameRect GmWeaponBarSlotRect(const GmWeaponGrid& grid, float height, uint32_t slot) {
    float step = (1.0f - OVERLAP) * grid.side;
    float x = step * (float)(slot % grid.columns);
    float y = height - step * (float)(slot / grid.columns) - grid.side;
    return FrameRect{x, y, x + grid.side, y + grid.side};
}

// Each neighbour after the first adds only 0.75 of a side: four columns of 52 take 208 - 39 = 169.
FrameSize GmWeaponBarGridSize(const GmWeaponGrid& grid) {
    float s = grid.side;
    return FrameSize{s * (float)grid.columns - s * (float)(grid.columns - 1) * OVERLAP,
                     s * (float)grid.rows - s * (float)(grid.rows - 1) * OVERLAP};
}

uint32_t GmWeaponBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<BarCtl>(hdr, param, result);
}
