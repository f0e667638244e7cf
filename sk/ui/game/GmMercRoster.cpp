// The mercenary roster, its portrait strip, its preview and the name
// confirmation (GmMercRoster.h).
#include "sk/ui/game/GmMercRoster.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmName.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlSpinner.h"
#include "sk/ui/game/GmDollStrip.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>
#include <string>

namespace {

constexpr uint32_t TEXT_REMOVE = 93651, TEXT_CANCEL = 24, TEXT_STORE = 93650, TEXT_CHATTER = 93650;
constexpr uint32_t TEXT_CONFIRM_PROMPT = 93646, TEXT_OK = 448;
constexpr uint32_t BUTTON_STYLE = 0x20000, SPINNER_STYLE = 0x8000, PREVIEW_STYLE = 0x1040, ICON_CAMERA = 0;
constexpr uint32_t TIMER_FADE = 0;
constexpr uint32_t CONFIRM_STYLE = 48;
constexpr uint32_t SPINNER_MSG_RANGE = 79;
constexpr uint32_t PREVIEW_TINT = 0xff808080;
constexpr uint32_t EQUIP_SLOTS = 9, VIS_SLOT7 = 0x10, VIS_SLOT8 = 0x40;
// Counts the terminating zero, so a typed name has at most 63 characters. The edit field's limit,
// the buffer read from it and the compare buffer all derive from this value and must stay in step.
constexpr uint32_t NAME_CHARS = 64;
// Stands for no selected portrait. It can't collide with a slot, since slots are below
// GM_MERC_SLOTS.
constexpr uint32_t NONE = 0xFFFFFFFF;

// Indexed by the chatter number, the same number that is handed to CharCliHeroSetLook when a hero
// is stored. The ids aren't in ascending order (index 10 is 93927, index 12 is 93895), so sorting
// the list would pair numbers with the wrong texts.
const uint32_t s_chatterText[GM_MERC_CHATTERS] = {93735, 93751, 93767, 93783, 93799, 93815, 93831,
                                                  93847, 93863, 93879, 93927, 93943, 93895, 93911};

// Tests the range before calling GmMercRosterHero, which asserts on it, so any number may be
// passed in. Null comes back for a slot out of range, and callers treat that the same as a record
// whose hasLook is zero: an empty slot.
const CharClient::HeroData* SlotHero(uint32_t slot) {
    return slot < GM_MERC_SLOTS ? CharCliHeroGetData(GmMercRosterHero(slot)) : nullptr;
}
bool Occupied(uint32_t slot) {
    const CharClient::HeroData* data = SlotHero(slot);
    return data && data->hasLook;
}

// The hero's five look entries as doll item models.
void SendLook(uint32_t doll, const CharClient::HeroData& data, bool headDefault) {
    // Each entry packs two 16-bit numbers: 0x00050012 splits into low 18 and high 5. An entry
    // whose low half is zero is skipped and sends nothing to the doll. The dye comes from the
    // parallel array at the same index.
    for (uint32_t k = 0; k < 5; ++k) {
        uint32_t low = data.lookItems[k] & 0xffff, high = data.lookItems[k] >> 16;
        if (!low)
            continue;
        // Only a missing high half is replaced, and only when the caller asks: the large preview
        // passes true, the portraits pass false. An entry 0x00000012 thus goes out as {18, 43,
        // dye} to the preview and {18, 0, dye} to a portrait.
        if (headDefault && !high)
            high = 43;
        const uint32_t model[3] = {low, high, data.lookDyes[k]};
        FrameSendMsg(doll, GMDOLL_MSG_ITEM_MODEL, (void*)model, nullptr);
    }
}

// Holds one doll icon per available slot. It doesn't mark a clicked portrait itself: the click
// goes up to the roster window, which decides on the slot and sends GM_MERC_PICKER_MSG_SELECT back
// down, so window, preview and strip agree on one selection.
class GmMercRosterPicker : public CUiCtl {
public:
    void OnCreate(void*) override { GmDollStripCreate(m_frameId); }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != GM_DOLL_STRIP_CHILD_VIEW || note->notifyId != CTL_FRAMELIST_NOTIFY_ITEM ||
            !note->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)note->param;
        // The code is checked against the icons in the strip, so the parent never receives a slot
        // that has no portrait.
        if (item->notifyId == GM_DOLL_ICON_NOTIFY_PICKED && item->itemCode < m_iconCount)
            FrameNotifyParent(m_frameId, GM_MERC_NOTIFY_PICKED, item->itemCode, 0);
    }
    // Occupied slots come in, empty ones stay clear.
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_FADE)
            return;
        const float progress = m_fade.Step(m_frameId, TIMER_FADE, timer->elapsed);
        // Occupancy is read again at each tick, not remembered from Refresh. At progress 0.5 an
        // occupied slot is half opaque and an empty one stays at 0.
        for (uint32_t slot = 0; slot < m_iconCount; ++slot)
            GmDollSetAlpha(GmDollStripIcon(m_frameId, slot), Occupied(slot) ? progress : 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmMercRosterPicker* self = static_cast<GmMercRosterPicker*>(ctl);
        const uint32_t      value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_MERC_PICKER_MSG_VALUE:
            self->m_value = value;
            self->Refresh();
            break;
        case GM_MERC_PICKER_MSG_SELECT: self->Select(value); break;
        case GM_MERC_PICKER_MSG_COUNT: self->SetCount(value); break;
        case GM_MERC_PICKER_MSG_REFRESH: self->Refresh(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t   m_iconCount = 0, m_selected = NONE;
    uint32_t   m_value = 0;   // kept for the owner; nothing reads it yet
    GmDollFade m_fade;

    // The strip needs both the old and the new slot, so m_selected may be overwritten only after
    // the call.
    void Select(uint32_t slot) {
        GmDollStripSelect(m_frameId, m_selected, slot);
        m_selected = slot;
    }
    // Rebuilds the strip only when the number changes; the same number again keeps icons and
    // selection. A rebuild forgets the selection, because the icon it referred to has been
    // cleared, so the owner has to send the count before the selection. New icons have no look
    // until Refresh runs.
    void SetCount(uint32_t count) {
        count = count < GM_MERC_SLOTS ? count : GM_MERC_SLOTS;
        if (count == m_iconCount)
            return;
        GmDollStripClear(m_frameId);
        m_iconCount = count;
        m_selected = NONE;
        for (uint32_t slot = 0; slot < count; ++slot)
            GmDollStripAdd(m_frameId, slot, ICON_CAMERA, &GM_DOLL_ART_ROSTER);
    }
    // Each slot's portrait: the hero's look and its five look entries, clear
    // until the fade brings it in.
    void Refresh() {
        for (uint32_t slot = 0; slot < m_iconCount; ++slot) {
            const uint32_t              icon = GmDollStripIcon(m_frameId, slot);
            const CharClient::HeroData* data = SlotHero(slot);
            const bool                  occupied = data && data->hasLook;
            // hasLook is more than a flag: its value is the appearance sent to the doll. An empty
            // slot sends 0, which replaces the look of a hero that was removed from it.
            FrameSendMsg(icon, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)(occupied ? data->hasLook : 0), nullptr);
            if (occupied)
                SendLook(icon, *data, false);
            GmDollSetAlpha(icon, 0);
            if (occupied) {
                const uint32_t preset[2] = {0, 1};
                FrameSendMsg(icon, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
            }
        }
        // Started after all icons have been set to alpha 0, so the portraits come in together from
        // clear under a single timer.
        m_fade.Start(m_frameId, TIMER_FADE);
    }
};

// Runs on top of GmDollProc, so its own frame is the doll and the GMDOLL messages go to m_frameId,
// unlike the picker, whose dolls are the icons of its strip.
class GmMercRosterPreview : public CUiCtl {
public:
    static FrameProc BaseProc() { return GmDollProc; }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 9, 0);
        const uint32_t tint[2] = {PREVIEW_TINT, 0};
        FrameSendMsg(m_frameId, GMDOLL_MSG_BACKDROP, (void*)tint, nullptr);
        const uint32_t view[3] = {1, 1, 6};
        FrameSendMsg(m_frameId, GMDOLL_MSG_VIEW, (void*)view, nullptr);
        const uint32_t preset[2] = {6, 1};
        FrameSendMsg(m_frameId, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
        // Worn items appear in the preview while an empty slot is selected, so inventory changes
        // have to reload it. Both messages arrive in ClassMsg.
        FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_ITEM_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_ITEM_REMOVED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmMercRosterPreview* self = static_cast<GmMercRosterPreview*>(ctl);
        switch (hdr->msgId) {
        case GM_MERC_PREVIEW_MSG_SLOT:
            // Compared at full pointer width before narrowing, so a large value can't be cut down
            // to a valid slot. A value out of range keeps the previous slot, yet the doll is still
            // reloaded and faded in again.
            if ((uintptr_t)param < GM_MERC_SLOTS)
                self->m_slot = (uint32_t)(uintptr_t)param;
            break;
        case UI_MSG_INVENTORY_ITEM_ADDED:
        case UI_MSG_INVENTORY_ITEM_REMOVED: break;
        default: return false;
        }
        // Reached by all three handled messages. The doll is loaded first, then made clear, then
        // the fade starts, so the new look is brought in from alpha 0 instead of switching in
        // view.
        self->Load();
        GmDollSetAlpha(self->m_frameId, 0);
        self->m_fade.Start(self->m_frameId, TIMER_FADE);
        *answer = 0;
        return true;
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_FADE)
            GmDollSetAlpha(m_frameId, m_fade.Step(m_frameId, TIMER_FADE, timer->elapsed));
    }

private:
    uint32_t   m_slot = 0;
    GmDollFade m_fade;

    // An occupied slot shows its hero's look bare but for the hero's own
    // look entries; an empty one the character being played as dressed.
    void Load() {
        FrameSendMsg(m_frameId, GMDOLL_MSG_COMPOSITE, nullptr, nullptr);
        const CharClient::HeroData* data = SlotHero(m_slot);
        if (data && data->hasLook) {
            FrameSendMsg(m_frameId, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)data->hasLook, nullptr);
            // Item 0 goes into all nine slots before the look entries are sent, so the played
            // character's gear, shown earlier for an empty slot, doesn't stay on the hero.
            for (uint32_t slot = 0; slot < EQUIP_SLOTS; ++slot) {
                const uint32_t none[3] = {0, slot, 0};
                FrameSendMsg(m_frameId, GMDOLL_MSG_SET_ITEM, (void*)none, nullptr);
            }
            SendLook(m_frameId, *data, true);
            return;
        }
        FrameSendMsg(m_frameId, GMDOLL_MSG_APPEARANCE,
                     (void*)(uintptr_t)CharCliAgentGetAppearance(CharCliAgentGetControlled()), nullptr);
        const uint32_t inventory = ItemCliGetPlayerInventoryId();
        const uint32_t visible = CharCliGetStatVisBits();
        // Slots 0 and 1 are left out here. Slots 7 and 8 are sent only if their visibility bit is
        // set: with visible at 0x10, slot 7 is sent and slot 8 is passed over. Without an
        // inventory the item sent is 0.
        for (uint32_t slot = 2; slot < EQUIP_SLOTS; ++slot) {
            if ((slot == 7 && !(visible & VIS_SLOT7)) || (slot == 8 && !(visible & VIS_SLOT8)))
                continue;
            const uint32_t worn[3] = {inventory ? ItemCliInventoryGetEquipped(inventory, slot) : 0, slot, 0};
            FrameSendMsg(m_frameId, GMDOLL_MSG_SET_ITEM, (void*)worn, nullptr);
        }
    }
};

// A dialog that lets the user confirm only after typing the given name. It reports OK or cancel to
// its parent and then destroys itself; the action that was confirmed is the parent's to carry out.
class GmNameConfirm : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void* record) override {
        const wchar_t* name = (const wchar_t*)CreateParam(record);
        // The name is copied because the caller's buffer may be short-lived: AskName passes a
        // local array. The member is compared with the typed text for as long as the dialog is
        // open. A null name becomes an empty one, which GmNameConfirmMatches never accepts.
        m_name = name ? name : L"";
        FrameCreate(m_frameId, 768, GM_NAME_CONFIRM_CHILD_PROMPT, CtlTextMlProc,
                    TextEncode(TEXT_CONFIRM_PROMPT, {TextParam(TEXT_PARAM_STR1, m_name.c_str())}), nullptr);
        const uint32_t edit =
            FrameCreate(m_frameId, 0x2c300, GM_NAME_CONFIRM_CHILD_EDIT, UiCtlEditFieldProc, nullptr, nullptr);
        CtlEditSetMaxChars(edit, NAME_CHARS - 1);
        FrameCreate(m_frameId, 0x24300, GM_NAME_CONFIRM_CHILD_OK, UiCtlBtnProc, TextEncodeId(TEXT_OK), nullptr);
        // Starts disabled because nothing has been typed yet. Each change in the edit field sets
        // the state again, so OK is also disabled when a matching name is altered.
        FrameEnable(FrameGetChild(m_frameId, GM_NAME_CONFIRM_CHILD_OK), 0);
        FrameCreate(m_frameId, 0x22300, GM_NAME_CONFIRM_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    nullptr);
        FrameSetTextStyle(m_frameId, 8);
        FrameSetKeyFocus(edit);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case GM_NAME_CONFIRM_CHILD_EDIT:
            if (note->notifyId == CTLEDIT_NOTIFY_CHANGED) {
                wchar_t typed[NAME_CHARS] = {};
                CtlEditGetText(FrameGetChild(m_frameId, GM_NAME_CONFIRM_CHILD_EDIT), NAME_CHARS, typed);
                typed[NAME_CHARS - 1] = 0;
                FrameEnable(FrameGetChild(m_frameId, GM_NAME_CONFIRM_CHILD_OK),
                            GmNameConfirmMatches(typed, m_name.c_str()) ? 1 : 0);
            }
            break;
        case GM_NAME_CONFIRM_CHILD_OK:
        case GM_NAME_CONFIRM_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                // The id is kept in a local because the parent may destroy this dialog while it
                // handles the notice, after which m_frameId must not be read. The validity test
                // then prevents destroying the frame twice.
                const uint32_t frame = m_frameId;
                FrameNotifyParent(frame, note->childCode == GM_NAME_CONFIRM_CHILD_OK ? GM_NAME_CONFIRM_NOTIFY_OK
                                                                                     : GM_NAME_CONFIRM_NOTIFY_CANCEL,
                                  0, 0);
                if (FrameIsValid(frame))
                    FrameDestroy(frame);
            }
            break;
        default: break;
        }
    }

private:
    std::wstring m_name;
};

// Owns the selected slot and the chatter number; the preview and the picker are told of changes by
// message and report back only through notices. Select brings texts and buttons in line with the
// slot, and Refresh does so after hero data has changed.
class GmMercRosterWindow : public CUiCtl {
public:
    void OnCreate(void*) override {
        Button(GM_MERC_CHILD_REMOVE, TEXT_REMOVE, L"Apply");
        Button(GM_MERC_CHILD_CANCEL, TEXT_CANCEL, L"Cancel");
        const uint32_t spinner = FrameCreate(m_frameId, SPINNER_STYLE, GM_MERC_CHILD_CHATTER, UiCtlSpinnerProc,
                                             TextEncodeId(TEXT_CHATTER), L"SpinnerChatter");
        const int32_t range[2] = {0, 10};
        FrameSendMsg(spinner, SPINNER_MSG_RANGE, (void*)range, nullptr);
        Button(GM_MERC_CHILD_STORE, TEXT_STORE, L"Random");
        FrameCreate(m_frameId, PREVIEW_STYLE, GM_MERC_CHILD_PREVIEW, GmMercRosterPreviewProc, nullptr, L"Preview");
        FrameCreate(m_frameId, 0, GM_MERC_CHILD_INFO, CtlTextMlProc, nullptr, L"InfoText");
        FrameCreate(m_frameId, 0, GM_MERC_CHILD_CHATTER_TEXT, CtlTextMlProc, nullptr, L"CostText");
        FrameCreate(m_frameId, 0, GM_MERC_CHILD_PICKER, GmMercRosterPickerProc, nullptr, L"RosterPicker");
        FrameApplyForm(m_frameId, L"GmView-MercenaryRoster");
        // The order from here on matters. Select uses m_count, and the picker drops its selection
        // when its count changes, so the count goes out before Select(0). The picker's refresh
        // comes last and fills the icons that the count created.
        m_count = GmMercRosterSlotCount(AccountCliFeatureGetCount(GM_MERC_FEATURES[0]),
                                        AccountCliFeatureGetCount(GM_MERC_FEATURES[1]),
                                        AccountCliFeatureGetCount(GM_MERC_FEATURES[2]));
        FrameSendMsg(Child(GM_MERC_CHILD_PICKER), GM_MERC_PICKER_MSG_COUNT, (void*)(uintptr_t)m_count, nullptr);
        Select(0);
        ShowChatter();
        FrameSendMsg(Child(GM_MERC_CHILD_PICKER), GM_MERC_PICKER_MSG_REFRESH, nullptr, nullptr);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case GM_MERC_CHILD_REMOVE:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                AskName();
            break;
        case GM_MERC_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case GM_MERC_CHILD_STORE:
            // Tests the same conditions that enable the button in Select, but against the hero
            // data at the time of the click. A second mercenary of the same character is therefore
            // refused even if the button state is out of date.
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED && !Occupied(m_selected) && !StoredElsewhere()) {
                CharCliHeroSetLook(GmMercRosterHero(m_selected), m_chatter);
                Refresh();
            }
            break;
        case GM_MERC_CHILD_CHATTER:
            // Notice 7 steps forward and 6 steps back. The window keeps the chatter number itself
            // and wraps it at both ends; the spinner's own value isn't read.
            if (note->notifyId == 7 || note->notifyId == 6) {
                m_chatter = GmMercRosterStepChatter(m_chatter, note->notifyId == 7 ? 1 : -1);
                ShowChatter();
            }
            break;
        case GM_MERC_CHILD_PICKER:
            if (note->notifyId == GM_MERC_NOTIFY_PICKED)
                Select((uint32_t)note->param);
            break;
        case GM_MERC_CHILD_CONFIRM:
            if (note->notifyId == GM_NAME_CONFIRM_NOTIFY_OK && Occupied(m_selected)) {
                CharCliHeroDisable(GmMercRosterHero(m_selected));
                Refresh();
            }
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        GmMercRosterWindow* self = static_cast<GmMercRosterWindow*>(ctl);
        switch (hdr->msgId) {
        case GM_MERC_MSG_GET_SELECTED: *answer = self->m_selected; break;
        case GM_MERC_MSG_GET_CHATTER: *answer = self->m_chatter; break;
        case GM_MERC_MSG_GET_INFO: *answer = self->m_info; break;
        default: return false;
        }
        // The value is returned both ways, as the message's answer and through result when the
        // sender supplies a pointer.
        if (result)
            *(uint32_t*)result = *answer;
        return true;
    }

private:
    // m_info is the text id last chosen by Select, kept so that GM_MERC_MSG_GET_INFO can report
    // it.
    uint32_t m_selected = 0, m_chatter = 0, m_count = 0, m_info = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Button(uint32_t code, uint32_t text, const wchar_t* name) {
        FrameCreate(m_frameId, BUTTON_STYLE, code, UiCtlBtnProc, TextEncodeId(text), name);
    }

    // Some slot holds a mercenary made from the character being played.
    bool StoredElsewhere() const {
        const wchar_t* own = CharCliGetOwnName();
        // Searches all GM_MERC_SLOTS slots, not just the m_count on offer, so a hero in a slot
        // that is currently unavailable still counts. Names are compared over at most 20
        // characters. A null or empty own name matches nothing.
        for (uint32_t slot = 0; own && *own && slot < GM_MERC_SLOTS; ++slot) {
            const CharClient::HeroData* data = SlotHero(slot);
            if (data && data->hasLook && wcsncmp(data->name, own, 20) == 0)
                return true;
        }
        return false;
    }

    void Select(uint32_t index) {
        m_selected = GmMercRosterSelectIndex(index, m_count);
        FrameSendMsg(Child(GM_MERC_CHILD_PREVIEW), GM_MERC_PREVIEW_MSG_SLOT, (void*)(uintptr_t)m_selected, nullptr);
        FrameSendMsg(Child(GM_MERC_CHILD_PICKER), GM_MERC_PICKER_MSG_SELECT, (void*)(uintptr_t)m_selected, nullptr);
        const CharClient::HeroData* data = SlotHero(m_selected);
        const bool                  occupied = data && data->hasLook;
        // Looked up only for an empty slot, which leaves three cases. Occupied: only remove is
        // enabled. Empty with the character already stored: both buttons are disabled and the
        // chatter controls hidden. Empty otherwise: storing is offered along with the chatter
        // controls.
        const bool                  stored = !occupied && StoredElsewhere();
        if (occupied) {
            // One element longer than the 20 characters copied. wcsncpy adds no terminator when
            // the source fills the limit, so the last zero from the initialiser ends a name of
            // full length.
            wchar_t name[21] = {};
            wcsncpy(name, data->name, 20);
            m_info = GM_MERC_TEXT_OCCUPIED;
            CtlTextMlSetCodedText(Child(GM_MERC_CHILD_INFO), TextEncode(m_info, {TextParam(TEXT_PARAM_STR1, name)}));
        } else {
            m_info = stored ? GM_MERC_TEXT_ALREADY : GM_MERC_TEXT_EMPTY;
            CtlTextMlSetCodedText(Child(GM_MERC_CHILD_INFO), TextEncodeId(m_info));
        }
        const bool offer = !occupied && !stored;
        FrameShow(Child(GM_MERC_CHILD_CHATTER), offer ? 1 : 0);
        FrameShow(Child(GM_MERC_CHILD_CHATTER_TEXT), offer ? 1 : 0);
        FrameEnable(Child(GM_MERC_CHILD_STORE), offer ? 1 : 0);
        FrameEnable(Child(GM_MERC_CHILD_REMOVE), occupied ? 1 : 0);
    }

    void ShowChatter() {
        CtlTextMlSetCodedText(Child(GM_MERC_CHILD_CHATTER_TEXT), TextEncodeId(GmMercRosterChatterText(m_chatter)));
    }

    // Called after a hero was stored or disabled. The picker reloads its portraits here because
    // Select alone only moves the mark in the strip; Select then redoes the info text and the
    // buttons, which depend on whether the slot is occupied.
    void Refresh() {
        FrameSendMsg(Child(GM_MERC_CHILD_PREVIEW), GM_MERC_PREVIEW_MSG_SLOT, (void*)(uintptr_t)m_selected, nullptr);
        FrameSendMsg(Child(GM_MERC_CHILD_PICKER), GM_MERC_PICKER_MSG_REFRESH, nullptr, nullptr);
        Select(m_selected);
    }

    void AskName() {
        const CharClient::HeroData* data = SlotHero(m_selected);
        if (!data || !data->hasLook)
            return;
        // A box that is still open is destroyed first, since the new one takes the same child code
        // and may be for another name.
        if (uint32_t old = Child(GM_MERC_CHILD_CONFIRM))
            FrameDestroy(old);
        wchar_t name[21] = {};
        wcsncpy(name, data->name, 20);
        const uint32_t box = FrameCreate(m_frameId, CONFIRM_STYLE, GM_MERC_CHILD_CONFIRM, GmNameConfirmProc, name,
                                         nullptr);
        if (box)
            FrameSubclass(box, UiCtlDlgProc, 0);
    }
};

}  // namespace

uint32_t GmMercRosterSlotCount(uint32_t a, uint32_t b, uint32_t c) {
    // Added in 64 bits so that large counts can't wrap: 0xFFFFFFFF + 1 + 0 would be 0 in 32 bits,
    // but here it exceeds the limit and gives GM_MERC_SLOTS.
    const uint64_t sum = (uint64_t)a + b + c;
    return sum < GM_MERC_SLOTS ? (uint32_t)sum : GM_MERC_SLOTS;
}

// Slots map to consecutive hero ids, slot 0 being GM_MERC_FIRST_HERO. The slot must be in range;
// callers with an unchecked number go through SlotHero.
uint32_t GmMercRosterHero(uint32_t slot) {
    ASSERT(slot < GM_MERC_SLOTS);
    return GM_MERC_FIRST_HERO + slot;
}

uint32_t GmMercRosterSelectIndex(uint32_t index, uint32_t count) {
    // An index equal to the count falls back to the first slot: with a count of 3, index 2 stays 2
    // and index 3 becomes 0. With no slots at all, index 0 still gives 0, so the window always
    // holds a slot number below GM_MERC_SLOTS.
    return index == count || index >= GM_MERC_SLOTS ? 0 : index;
}

uint32_t GmMercRosterStepChatter(uint32_t chatter, int32_t delta) {
    // Signed arithmetic lets a step back from 0 show up as -1, which wraps to the last chatter. A
    // step forward from the last one wraps to 0.
    const int32_t next = (int32_t)chatter + delta;
    if (next < 0)
        return GM_MERC_CHATTERS - 1;
    return next >= (int32_t)GM_MERC_CHATTERS ? 0 : (uint32_t)next;
}

uint32_t GmMercRosterChatterText(uint32_t chatter) {
    // A number out of range gets the first text instead of reading past the table.
    return s_chatterText[chatter < GM_MERC_CHATTERS ? chatter : 0];
}

bool GmNameConfirmMatches(const wchar_t* typed, const wchar_t* name) {
    if (!typed || !name || !*name)
        return false;
    // GmNameNormalize works in place, so it is given a copy and the caller's text stays as typed.
    // Copying at most 63 characters into a zeroed buffer keeps it terminated. Only the typed side
    // is normalised; the expected name must match the result exactly, including case.
    wchar_t buffer[NAME_CHARS] = {};
    wcsncpy(buffer, typed, NAME_CHARS - 1);
    GmNameNormalize(buffer);
    return wcscmp(buffer, name) == 0;
}

uint32_t GmMercRosterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMercRosterWindow>(hdr, param, result);
}
uint32_t GmMercRosterPickerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMercRosterPicker>(hdr, param, result);
}
uint32_t GmMercRosterPreviewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMercRosterPreview>(hdr, param, result);
}
uint32_t GmNameConfirmProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmNameConfirm>(hdr, param, result);
}
