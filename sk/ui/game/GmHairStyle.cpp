// The stylist's window, its option strips, their icons and the preview
// (GmHairStyle.h).
#include "sk/ui/game/GmHairStyle.h"

#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlSlider.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmDollStrip.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

// The window keeps one chosen value per appearance slot and passes each change through Set, which
// clamps it, tells the preview doll and marks the matching strip or slider. Strips and preview are
// controls of their own, driven by messages; the strips report picks back as notices. Limits come
// first: SetSexSwap rebuilds the strips for the profession and sex, then bases and values go out,
// and a refresh draws the icons last. The choices are requested only after the confirmation box is
// answered, when Confirmed packs them into one appearance word.
constexpr uint32_t TEXT_APPLY = 87740, TEXT_CANCEL = 24, TEXT_RANDOM = 34;
constexpr uint32_t TEXT_INFO = 87540, TEXT_INFO_NONE = 87739;
constexpr uint32_t TEXT_SEX_SWAP = 84439, TEXT_HEADGEAR = 84440;
constexpr uint32_t TEXT_YES = 25, TEXT_NO = 26, TEXT_OK = 23;
constexpr uint32_t BUTTON_STYLE = 0x20000, CHECK_STYLE = 0x8100, PREVIEW_STYLE = 0x1040, ICON_CAMERA = 14;
constexpr uint32_t TIMER_FADE = 0;
constexpr uint32_t NO_UNITS_STYLE = 0x88000;
constexpr uint32_t SOUND_APPLY = 0x1023876;
constexpr uint32_t PREVIEW_TINT = 0xFF808080;
constexpr uint32_t EQUIP_SLOTS = 9, VIS_SLOT7 = 0x20, VIS_SLOT8 = 0x80;
constexpr uint32_t ITEM_TYPE_HELM = 16, ITEM_TYPE_HEADGEAR = 45;
// Marks a value, selection or strip that is not set yet. It lies above the slot ranges, so
// GmHairStyleBuildAppearance leaves such a slot as it is.
constexpr uint32_t NONE = 0xFFFFFFFF;

// One exception for the colour strip: a look with this profession, sex and style is drawn with the
// style in used instead. The row {4, 0, 19, 15} shows style 19 as style 15.
struct SwatchRow {
    uint8_t profession, sex, style, used;
};
const SwatchRow s_swatchStyles[] = {
    {4, 0, 19, 15},
    {3, 0, 0, 3}, {3, 0, 4, 3}, {3, 0, 5, 3}, {3, 0, 6, 3}, {3, 0, 7, 3}, {3, 0, 8, 3}, {3, 0, 17, 3},
    {3, 0, 18, 3}, {3, 0, 19, 3},
    {3, 1, 4, 3},
    {1, 0, 0, 3}, {1, 0, 1, 3}, {1, 0, 21, 3},
    {1, 1, 20, 10},
    {2, 0, 17, 4}, {2, 0, 20, 4},
    {2, 1, 22, 2},
    {10, 0, 1, 0},
    {10, 1, 6, 3},
    {8, 0, 2, 3},
    {9, 0, 3, 2},
};
static_assert(sizeof(s_swatchStyles) / sizeof(s_swatchStyles[0]) == 22, "22 swatch rows");

// Packing all ones gives the bits that belong to the slot. They are cleared first, so the old
// value cannot mix with the new one and the other slots stay untouched.
uint32_t SetSlot(uint32_t word, uint32_t slot, uint32_t value) {
    return (word & ~CharCliAppearancePack(slot, 0xFFFFFFFF)) | CharCliAppearancePack(slot, value);
}

// The limit of a slot's values: 0 for a choice the profession lacks.
uint32_t Highest(uint32_t count) { return count ? count - 1 : 0; }

// The controlled character's look, the word the server sent for it.
uint32_t PlayerAppearance() { return CharCliAgentGetAppearance(CharCliAgentGetControlled()); }

// These match the ranges GmHairStyleBuildAppearance accepts, and they cap the icon loops whatever
// last index arrives.
uint32_t IconLimit(uint32_t kind) { return kind == GM_HAIR_SLOT_STYLE ? 64 : 32; }

// A strip of icons offering every value of one appearance slot.
class GmHairStylePicker : public CUiCtl {
public:
    void OnCreate(void*) override { GmDollStripCreate(m_frameId); }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != GM_DOLL_STRIP_CHILD_VIEW || note->notifyId != CTL_FRAMELIST_NOTIFY_ITEM ||
            !note->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)note->param;
        if (item->notifyId != GM_DOLL_ICON_NOTIFY_PICKED)
            return;
        // m_iconCount holds the last index, not a number of icons, hence the <=. With a last index
        // of 4 the picks 0 to 4 are valid.
        ASSERT(m_iconCount != NONE && item->itemCode <= m_iconCount && "index <= m_iconCount");
        FrameNotifyParent(m_frameId, GM_HAIR_NOTIFY_PICKED, item->itemCode, 0);
    }

    // The base and kind messages store a value and redraw nothing, so a refresh has to follow a
    // new base. The kind must arrive before the last index, because Rebuild caps the icons by it;
    // the window therefore sends it right after creating the strip.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmHairStylePicker* self = static_cast<GmHairStylePicker*>(ctl);
        const uint32_t     value = (uint32_t)(uintptr_t)param;
        *answer = 0;
        switch (hdr->msgId) {
        case GM_HAIR_PICKER_MSG_BASE: self->m_base = value; break;
        case GM_HAIR_PICKER_MSG_SELECT: self->Select(value); break;
        case GM_HAIR_PICKER_MSG_LAST: self->Rebuild(value); break;
        case GM_HAIR_PICKER_MSG_KIND: self->m_kind = value; break;
        case GM_HAIR_PICKER_MSG_REFRESH:
            self->Refresh();
            GmDollStripScrollTo(self->m_frameId, self->m_selected);
            break;
        case GM_HAIR_PICKER_MSG_GET_ICON_WORD:
            *answer = self->IconWord(value);
            if (result)
                *(uint32_t*)result = *answer;
            break;
        default: return false;
        }
        return true;
    }

    // Refresh sets the icons to alpha 0 and starts this timer. Each tick takes one progress value
    // and gives it to the whole strip, so the icons appear together.
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_FADE)
            return;
        const float progress = m_fade.Step(m_frameId, TIMER_FADE, timer->elapsed);
        // NONE is tested apart because b <= NONE holds for every b, which would run the loop up to
        // the icon limit on a strip that was never built.
        for (uint32_t b = 0; m_iconCount != NONE && b <= m_iconCount && b < IconLimit(m_kind); ++b)
            GmDollSetAlpha(Icon(b), progress);
    }

private:
    uint32_t   m_base = 0, m_kind = GM_HAIR_SLOT_STYLE;
    uint32_t   m_selected = NONE, m_iconCount = NONE;
    GmDollFade m_fade;

    uint32_t Icon(uint32_t index) const { return GmDollStripIcon(m_frameId, index); }

    // The look for one icon is the base with this strip's slot set to the index. An index beyond
    // the limit gets the base unchanged.
    uint32_t IconWord(uint32_t index) const {
        if (index >= IconLimit(m_kind))
            return m_base;
        uint32_t word = SetSlot(m_base, m_kind, index);
        // A colour icon may need another style to show. With profession 4, sex 0 and style 19 in
        // the base, the icon word carries style 15 while the base keeps 19.
        if (m_kind == GM_HAIR_SLOT_COLOR) {
            const uint32_t profession = CharCliAppearanceUnpack(GM_HAIR_SLOT_PROF, word);
            const uint32_t sex = CharCliAppearanceUnpack(GM_HAIR_SLOT_SEX, word);
            const uint32_t style = CharCliAppearanceUnpack(GM_HAIR_SLOT_STYLE, word);
            word = SetSlot(word, GM_HAIR_SLOT_STYLE, GmHairStyleFixColorSwatchStyle(profession, sex, style));
        }
        return word;
    }

    // The strip is told both the old and the new index, so m_selected may change only after the
    // call.
    void Select(uint32_t index) {
        GmDollStripSelect(m_frameId, m_selected, index);
        m_selected = index;
    }

    // An unchanged last index keeps the icons and the selection. Otherwise the strip is emptied
    // and the selection forgotten, since it named an icon that is gone. A last index of 0 still
    // gives one icon. New icons are given no look here; Refresh sends it.
    void Rebuild(uint32_t last) {
        if (last == m_iconCount)
            return;
        GmDollStripClear(m_frameId);
        m_iconCount = last;
        m_selected = NONE;
        for (uint32_t b = 0; last != NONE && b <= last && b < IconLimit(m_kind); ++b)
            GmDollStripAdd(m_frameId, b, ICON_CAMERA, &GM_DOLL_ART_STYLIST);
    }

    // Sends each icon its look from the current base, so it belongs after a rebuild and after a
    // new base.
    void Refresh() {
        for (uint32_t b = 0; m_iconCount != NONE && b <= m_iconCount && b < IconLimit(m_kind); ++b) {
            const uint32_t icon = Icon(b);
            FrameSendMsg(icon, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)IconWord(b), nullptr);
            const uint32_t preset[2] = {3, 1};
            FrameSendMsg(icon, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
            GmDollSetAlpha(icon, 0);
        }
        m_fade.Start(m_frameId, TIMER_FADE);
    }
};

// The large doll: the chosen look wearing the character's equipment.
class GmHairStylePreview : public CUiCtl {
public:
    // The doll is the base control, so this class sends its GMDOLL messages to its own frame.
    // ClassMsg has to keep returning false for them.
    static FrameProc BaseProc() { return GmDollProc; }

    void OnCreate(void*) override {
        const uint32_t tint[2] = {PREVIEW_TINT, 0};
        FrameSendMsg(m_frameId, GMDOLL_MSG_BACKDROP, (void*)tint, nullptr);
        const uint32_t view[3] = {1, 1, 3};
        FrameSendMsg(m_frameId, GMDOLL_MSG_VIEW, (void*)view, nullptr);
        const uint32_t preset[2] = {3, 1};
        FrameSendMsg(m_frameId, GMDOLL_MSG_PRESET, (void*)preset, nullptr);
        // The doll wears the character's real equipment, so a change in the inventory has to dress
        // it again. ClassMsg treats both messages as a plain refresh.
        FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_ITEM_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_ITEM_REMOVED);
    }

    // Each setter stores one field and then rebuilds the whole look through Refresh, so the window
    // can send its values in any order. Fields not sent yet are NONE and leave the character's own
    // value in place.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmHairStylePreview* self = static_cast<GmHairStylePreview*>(ctl);
        const uint32_t      value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_HAIR_PREVIEW_MSG_FACE: self->m_face = value; break;
        case GM_HAIR_PREVIEW_MSG_SEX_SWAP: self->m_sexSwap = value != 0; break;
        case GM_HAIR_PREVIEW_MSG_COLOR: self->m_colour = value; break;
        case GM_HAIR_PREVIEW_MSG_STYLE: self->m_style = value; break;
        case GM_HAIR_PREVIEW_MSG_SIZE: self->m_size = value; break;
        case GM_HAIR_PREVIEW_MSG_SKIN: self->m_skin = value; break;
        case GM_HAIR_PREVIEW_MSG_HEADGEAR: self->m_headgear = value != 0; break;
        case UI_MSG_INVENTORY_ITEM_ADDED:
        case UI_MSG_INVENTORY_ITEM_REMOVED: break;
        default: return false;
        }
        self->Refresh();
        // Every change but the size brings the doll in again.
        if (hdr->msgId != GM_HAIR_PREVIEW_MSG_SIZE) {
            GmDollSetAlpha(self->m_frameId, 0);
            self->m_fade.Start(self->m_frameId, TIMER_FADE);
        }
        *answer = 0;
        return true;
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_FADE)
            GmDollSetAlpha(m_frameId, m_fade.Step(m_frameId, TIMER_FADE, timer->elapsed));
    }

private:
    uint32_t   m_face = NONE, m_colour = NONE, m_style = NONE, m_size = NONE, m_skin = NONE;
    bool       m_sexSwap = false, m_headgear = false;
    GmDollFade m_fade;

    // Dresses the doll slot by slot, then sends the look. The word starts from the character's
    // appearance each time, so the sex flip is applied once and does not toggle from one refresh
    // to the next.
    void Refresh() {
        const uint32_t inventory = ItemCliGetPlayerInventoryId();
        const uint32_t visible = CharCliGetStatVisBits();
        for (uint32_t slot = 0; slot < EQUIP_SLOTS; ++slot) {
            // Slots 7 and 8 each depend on a visibility bit. Without it the slot is passed over
            // and no message goes out for it.
            if ((slot == 7 && !(visible & VIS_SLOT7)) || (slot == 8 && !(visible & VIS_SLOT8)))
                continue;
            uint32_t    item = inventory ? ItemCliInventoryGetEquipped(inventory, slot) : 0;
            ItemCliData data;
            // Helms and headgear are replaced by item 0 unless the headgear box is checked. An
            // item whose data cannot be read is sent as it is.
            if (item && !m_headgear && ItemCliGetData(item, &data) &&
                (data.type == ITEM_TYPE_HEADGEAR || data.type == ITEM_TYPE_HELM))
                item = 0;
            const uint32_t worn[3] = {item, slot, 0};
            FrameSendMsg(m_frameId, GMDOLL_MSG_SET_ITEM, (void*)worn, nullptr);
        }
        const uint32_t word = GmHairStyleBuildAppearance(PlayerAppearance(), m_style, m_colour, m_skin, m_face,
                                                         m_size, m_sexSwap);
        FrameSendMsg(m_frameId, GMDOLL_MSG_APPEARANCE, (void*)(uintptr_t)word, nullptr);
    }
};

// Owner of the chosen values. m_value is what the controls show now, m_current what the character
// had when the window opened, and m_highest the last allowed index per slot. Slot numbers index
// all three arrays, so they must stay below SLOTS.
class GmHairStyleWindow : public CUiCtl {
public:
    void OnCreate(void*) override {
        Button(GM_HAIR_CHILD_APPLY, BUTTON_STYLE, TEXT_APPLY, L"Apply");
        Button(GM_HAIR_CHILD_CANCEL, BUTTON_STYLE, TEXT_CANCEL, L"Cancel");
        Button(GM_HAIR_CHILD_RANDOM, BUTTON_STYLE, TEXT_RANDOM, L"Random");
        FrameCreate(m_frameId, PREVIEW_STYLE, GM_HAIR_CHILD_PREVIEW, GmHairStylePreviewProc, nullptr, L"Preview");
        FrameCreate(m_frameId, 0, GM_HAIR_CHILD_INFO, CtlTextMlProc, InfoText(), L"InfoText");
        const uint32_t cost = FrameCreate(m_frameId, 0, GM_HAIR_CHILD_COST, CtlTextMlProc,
                                          TextEncodeId(GM_HAIR_TEXT_COST_MAKEOVER), L"CostText");
        // Hidden until UpdateCost finds a change that has a cost text.
        FrameShow(cost, 0);
        Button(GM_HAIR_CHILD_SEX_SWAP, CHECK_STYLE, TEXT_SEX_SWAP, L"CheckboxGender");
        Button(GM_HAIR_CHILD_HEADGEAR, CHECK_STYLE, TEXT_HEADGEAR, L"CheckboxHelm");
        Picker(GM_HAIR_CHILD_STYLE_PICKER, GM_HAIR_SLOT_STYLE, L"HairStylePicker");
        Picker(GM_HAIR_CHILD_COLOR_PICKER, GM_HAIR_SLOT_COLOR, L"HairColorPicker");
        Picker(GM_HAIR_CHILD_FACE_PICKER, GM_HAIR_SLOT_FACE, L"FacePicker");
        Picker(GM_HAIR_CHILD_SKIN_PICKER, GM_HAIR_SLOT_SKIN, L"SkinColorPicker");
        const uint32_t slider = FrameCreate(m_frameId, 0, GM_HAIR_CHILD_SIZE, UiCtlSliderProc, nullptr, L"SizeSlider");
        CtlSliderRange range = {0, (int32_t)GM_HAIR_SIZE_HIGHEST};
        FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
        Label(L"FaceLabel", 84436);
        Label(L"StyleLabel", 84434);
        Label(L"ColorLabel", 84435);
        Label(L"ScaleLabel", 84438);
        Label(L"SkinColorLabel", 84437);
        FrameApplyForm(m_frameId, L"GmView-Hair");

        const uint32_t word = PlayerAppearance();
        m_current[GM_HAIR_SLOT_FACE] = CharCliAppearanceUnpack(GM_HAIR_SLOT_FACE, word);
        m_current[GM_HAIR_SLOT_COLOR] = CharCliAppearanceUnpack(GM_HAIR_SLOT_COLOR, word);
        m_current[GM_HAIR_SLOT_STYLE] = CharCliAppearanceUnpack(GM_HAIR_SLOT_STYLE, word);
        m_current[GM_HAIR_SLOT_SKIN] = CharCliAppearanceUnpack(GM_HAIR_SLOT_SKIN, word);
        // Size is stored as a four bit offset around 8: a stored 0 is slider position 8, and a
        // stored 12 gives (12 + 8) & 15 = 4. GmHairStyleBuildAppearance reverses it with (4 - 8) &
        // 15 = 12.
        m_current[GM_HAIR_SLOT_SIZE] = (CharCliAppearanceUnpack(GM_HAIR_SLOT_SIZE, word) + 8) & 15;
        // The order matters. SetSexSwap fills m_highest and builds the strips; before it, Set
        // would bring every value down to 0. The bases follow, and the refresh comes last because
        // it draws the icons from them.
        SetSexSwap(false);
        SendBases(PlayerAppearance());
        SetAll(m_current);
        UpdateCost();
        RefreshPickers();
    }

    // Notices are matched on both the child code and the notice number. A changed value is
    // followed by UpdateCost, since Set touches neither the cost line nor the Apply button.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        const uint32_t value = (uint32_t)note->param;
        switch (note->childCode) {
        case GM_HAIR_CHILD_STYLE_PICKER:
        case GM_HAIR_CHILD_COLOR_PICKER:
        case GM_HAIR_CHILD_FACE_PICKER:
        case GM_HAIR_CHILD_SKIN_PICKER:
            if (note->notifyId == GM_HAIR_NOTIFY_PICKED) {
                Set(PickerSlot(note->childCode), value);
                UpdateCost();
            }
            break;
        case GM_HAIR_CHILD_SIZE:
            if (note->notifyId == CTL_SLIDER_NOTIFY_RELEASED || note->notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                Set(GM_HAIR_SLOT_SIZE, value);
                UpdateCost();
            }
            break;
        case GM_HAIR_CHILD_RANDOM:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Randomise();
            break;
        case GM_HAIR_CHILD_SEX_SWAP:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                SexSwapChanged();
            break;
        // Headgear concerns the preview alone: the state goes straight to the doll, does not count
        // as a change and does not enter the appearance word.
        case GM_HAIR_CHILD_HEADGEAR:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameSendMsg(Child(GM_HAIR_CHILD_PREVIEW), GM_HAIR_PREVIEW_MSG_HEADGEAR,
                             (void*)(uintptr_t)Checked(GM_HAIR_CHILD_HEADGEAR), nullptr);
            break;
        case GM_HAIR_CHILD_APPLY:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED && m_changed)
                Apply();
            break;
        case GM_HAIR_CHILD_CONFIRM:
            // Button 6 is the one Apply labels yes. Other notices from the box lead to nothing
            // here.
            if (note->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                Confirmed();
            break;
        case GM_HAIR_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        default: break;
        }
    }

    // Lets others read a chosen value. A slot number of 8 or more answers NONE instead of reading
    // past the array.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmHairStyleWindow* self = static_cast<GmHairStyleWindow*>(ctl);
        if (hdr->msgId != GM_HAIR_MSG_GET_VALUE)
            return false;
        const uint32_t slot = (uint32_t)(uintptr_t)param;
        *answer = slot < SLOTS ? self->m_value[slot] : NONE;
        if (result)
            *(uint32_t*)result = *answer;
        return true;
    }

private:
    static constexpr uint32_t SLOTS = 8;
    // Starting at NONE makes the first size differ from any clamped value, so Set does not take
    // its early return while the window is being created.
    uint32_t m_value[SLOTS] = {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
    uint32_t m_current[SLOTS] = {};
    uint32_t m_highest[SLOTS] = {};
    bool     m_sexSwap = false, m_changed = false;
    // The labels take successive child codes from here on, in the order OnCreate makes them.
    uint32_t m_nextLabel = GM_HAIR_CHILD_LABEL_FIRST;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Button(uint32_t code, uint32_t style, uint32_t text, const wchar_t* name) {
        FrameCreate(m_frameId, style, code, UiCtlBtnProc, TextEncodeId(text), name);
    }
    void Picker(uint32_t code, uint32_t kind, const wchar_t* name) {
        const uint32_t picker = FrameCreate(m_frameId, 0, code, GmHairStylePickerProc, nullptr, name);
        FrameSendMsg(picker, GM_HAIR_PICKER_MSG_KIND, (void*)(uintptr_t)kind, nullptr);
    }
    void Label(const wchar_t* name, uint32_t text) {
        FrameCreate(m_frameId, 0, m_nextLabel++, CtlTextProc, TextEncodeId(text), name);
    }
    bool Checked(uint32_t code) const {
        uint32_t checked = 0;
        FrameSendMsg(Child(code), CTLBTN_MSG_GET_CHECKED, nullptr, &checked);
        return checked != 0;
    }
    static const wchar_t* InfoText() {
        const uint32_t makeovers = AccountCliFeatureGetAvailable(GM_HAIR_FEATURE_MAKEOVER);
        const uint32_t sexChanges = AccountCliFeatureGetAvailable(GM_HAIR_FEATURE_SEX_CHANGE);
        if (!makeovers && !sexChanges)
            return TextEncodeId(TEXT_INFO_NONE);
        return TextEncode(TEXT_INFO, {TextParam(TEXT_PARAM_NUM1, makeovers), TextParam(TEXT_PARAM_NUM1 + 1, sexChanges)});
    }
    // The default stands for the skin picker; OnNotify calls this for the four picker codes only.
    static uint32_t PickerSlot(uint32_t code) {
        switch (code) {
        case GM_HAIR_CHILD_STYLE_PICKER: return GM_HAIR_SLOT_STYLE;
        case GM_HAIR_CHILD_COLOR_PICKER: return GM_HAIR_SLOT_COLOR;
        case GM_HAIR_CHILD_FACE_PICKER: return GM_HAIR_SLOT_FACE;
        default: return GM_HAIR_SLOT_SKIN;
        }
    }
    // Size has no strip and would fall through to the skin picker here, so callers must deal with
    // it beforehand.
    static uint32_t PickerOf(uint32_t slot) {
        switch (slot) {
        case GM_HAIR_SLOT_STYLE: return GM_HAIR_CHILD_STYLE_PICKER;
        case GM_HAIR_SLOT_COLOR: return GM_HAIR_CHILD_COLOR_PICKER;
        case GM_HAIR_SLOT_FACE: return GM_HAIR_CHILD_FACE_PICKER;
        default: return GM_HAIR_CHILD_SKIN_PICKER;
        }
    }
    static uint32_t PreviewMsg(uint32_t slot) {
        switch (slot) {
        case GM_HAIR_SLOT_FACE: return GM_HAIR_PREVIEW_MSG_FACE;
        case GM_HAIR_SLOT_COLOR: return GM_HAIR_PREVIEW_MSG_COLOR;
        case GM_HAIR_SLOT_STYLE: return GM_HAIR_PREVIEW_MSG_STYLE;
        case GM_HAIR_SLOT_SIZE: return GM_HAIR_PREVIEW_MSG_SIZE;
        default: return GM_HAIR_PREVIEW_MSG_SKIN;
        }
    }

    uint32_t Profession() const { return CharCliAppearanceUnpack(GM_HAIR_SLOT_PROF, PlayerAppearance()); }
    // Gives the sex the look would have after the change, so that limits and random picks fit the
    // swapped character.
    uint32_t Sex() const {
        const uint32_t sex = CharCliAppearanceUnpack(GM_HAIR_SLOT_SEX, PlayerAppearance());
        return m_sexSwap ? sex ^ 1 : sex;
    }

    // Turns counts into last indexes: 5 choices give 4. A count of 0 also gives 0, so the strip
    // still shows one icon. Sending the last index makes a strip rebuild itself if the number
    // differs.
    void UpdateLimits() {
        const uint32_t profession = Profession(), sex = Sex();
        for (uint32_t slot : {GM_HAIR_SLOT_FACE, GM_HAIR_SLOT_COLOR, GM_HAIR_SLOT_STYLE, GM_HAIR_SLOT_SKIN}) {
            m_highest[slot] = Highest(GmHairStyleChoiceCount(slot, profession, sex));
            FrameSendMsg(Child(PickerOf(slot)), GM_HAIR_PICKER_MSG_LAST, (void*)(uintptr_t)m_highest[slot], nullptr);
        }
        m_highest[GM_HAIR_SLOT_SIZE] = GM_HAIR_SIZE_HIGHEST;
    }

    // The one place that writes m_value after construction. It needs m_highest up to date and
    // leaves UpdateCost to the caller.
    void Set(uint32_t slot, uint32_t value) {
        value = GmHairStyleClamp(value, m_highest[slot]);
        // An unchanged size stops here, which ends the round trip if the slider reports back the
        // value it is given. The other slots go on even when unchanged, because a rebuilt strip
        // has lost its selection.
        if (slot == GM_HAIR_SLOT_SIZE && value == m_value[slot])
            return;
        m_value[slot] = value;
        FrameSendMsg(Child(GM_HAIR_CHILD_PREVIEW), PreviewMsg(slot), (void*)(uintptr_t)value, nullptr);
        if (slot == GM_HAIR_SLOT_SIZE)
            FrameSendMsg(Child(GM_HAIR_CHILD_SIZE), CTL_SLIDER_MSG_SET_VALUE, (void*)(uintptr_t)value, nullptr);
        else
            FrameSendMsg(Child(PickerOf(slot)), GM_HAIR_PICKER_MSG_SELECT, (void*)(uintptr_t)value, nullptr);
    }

    void SetAll(const uint32_t values[SLOTS]) {
        for (uint32_t slot : {GM_HAIR_SLOT_FACE, GM_HAIR_SLOT_COLOR, GM_HAIR_SLOT_STYLE, GM_HAIR_SLOT_SKIN,
                              GM_HAIR_SLOT_SIZE})
            Set(slot, values[slot]);
    }

    // Changes the limits but not the values. The caller has to run SetAll afterwards to bring them
    // within the new limits and mark them in the rebuilt strips.
    void SetSexSwap(bool swap) {
        m_sexSwap = swap;
        FrameSendMsg(Child(GM_HAIR_CHILD_PREVIEW), GM_HAIR_PREVIEW_MSG_SEX_SWAP, (void*)(uintptr_t)swap, nullptr);
        UpdateLimits();
    }

    // Counts through the child codes, so the four pickers must keep consecutive codes with style
    // first and skin last. RefreshPickers relies on the same order.
    void SendBases(uint32_t word) {
        for (uint32_t code = GM_HAIR_CHILD_STYLE_PICKER; code <= GM_HAIR_CHILD_SKIN_PICKER; ++code)
            FrameSendMsg(Child(code), GM_HAIR_PICKER_MSG_BASE, (void*)(uintptr_t)word, nullptr);
    }
    void RefreshPickers() {
        for (uint32_t code = GM_HAIR_CHILD_STYLE_PICKER; code <= GM_HAIR_CHILD_SKIN_PICKER; ++code)
            FrameSendMsg(Child(code), GM_HAIR_PICKER_MSG_REFRESH, nullptr, nullptr);
    }

    void SexSwapChanged() {
        SetSexSwap(Checked(GM_HAIR_CHILD_SEX_SWAP));
        // Entries 3, 4 and 6 go in as 0, so a slot with one of these numbers returns to its first
        // choice. The others keep their value within the new limits: with a last index of 4, a
        // kept 9 becomes 4.
        const uint32_t values[SLOTS] = {m_value[0], m_value[1], m_value[2], 0, 0, m_value[5], 0, m_value[7]};
        SetAll(values);
        UpdateCost();
        // The strips have to draw the sex now chosen, so their base is built anew from the
        // character's word with the flip applied. Icons drawn before this would still show the
        // previous sex, hence the refresh after it.
        SendBases(GmHairStyleBuildAppearance(PlayerAppearance(), GM_HAIR_NO_CHANGE, GM_HAIR_NO_CHANGE,
                                             GM_HAIR_NO_CHANGE, GM_HAIR_NO_CHANGE, 8, m_sexSwap));
        RefreshPickers();
    }

    // Each pick is below the count and so already within m_highest. The test for 0 avoids a
    // division by zero. Size and the sex swap are left as they are.
    void Randomise() {
        const uint32_t profession = Profession(), sex = Sex();
        for (uint32_t slot : {GM_HAIR_SLOT_FACE, GM_HAIR_SLOT_COLOR, GM_HAIR_SLOT_STYLE, GM_HAIR_SLOT_SKIN}) {
            const uint32_t count = GmHairStyleChoiceCount(slot, profession, sex);
            Set(slot, count ? RandGetUnsigned() % count : 0);
        }
        UpdateCost();
    }

    // A sex swap counts as a change even if all five values match. This has to run after each
    // batch of Set calls, because m_changed decides whether a click on Apply does anything.
    void UpdateCost() {
        bool changed = m_sexSwap;
        for (uint32_t slot : {GM_HAIR_SLOT_FACE, GM_HAIR_SLOT_COLOR, GM_HAIR_SLOT_STYLE, GM_HAIR_SLOT_SKIN,
                              GM_HAIR_SLOT_SIZE})
            changed = changed || m_value[slot] != m_current[slot];
        m_changed = changed;
        const uint32_t text = GmHairStyleCostText(changed, m_sexSwap,
                                                  AccountCliFeatureGetAvailable(GM_HAIR_FEATURE_MAKEOVER),
                                                  AccountCliFeatureGetAvailable(GM_HAIR_FEATURE_SEX_CHANGE));
        const uint32_t cost = Child(GM_HAIR_CHILD_COST);
        // With no change the text is 0: the line keeps its old words and is hidden.
        if (text)
            CtlTextMlSetCodedText(cost, TextEncodeId(text));
        FrameShow(cost, text ? 1 : 0);
        FrameEnable(Child(GM_HAIR_CHILD_APPLY), changed ? 1 : 0);
    }

    void Apply() {
        const uint32_t text = GmHairStyleApplyText(m_sexSwap, AccountCliFeatureGetAvailable(GM_HAIR_FEATURE_MAKEOVER),
                                                   AccountCliFeatureGetAvailable(GM_HAIR_FEATURE_SEX_CHANGE),
                                                   MissionCliIsGameMaster());
        // Boxes left from an earlier click are removed first, so that a new box does not share its
        // child code with an old one.
        for (uint32_t code : {GM_HAIR_CHILD_CONFIRM, GM_HAIR_CHILD_NO_UNITS})
            if (uint32_t old = Child(code))
                FrameDestroy(old);
        // This box has a child code of its own that OnNotify does not handle, so its button cannot
        // lead to Confirmed.
        if (text == GM_HAIR_TEXT_NO_UNITS) {
            const uint32_t box = FrameCreate(m_frameId, NO_UNITS_STYLE, GM_HAIR_CHILD_NO_UNITS, UiCtlMsgBoxProc,
                                             TextEncodeId(text), nullptr);
            if (box) {
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(TEXT_OK), nullptr);
            }
            return;
        }
        const uint32_t box = FrameCreate(m_frameId, UICTLMSGBOX_STYLES_CONFIRM, GM_HAIR_CHILD_CONFIRM,
                                         UiCtlMsgBoxProc, TextEncodeId(text), nullptr);
        if (!box)
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(TEXT_NO), nullptr);
    }

    // Starts from the character's word as it is now, so slots the window does not offer keep their
    // value. The checkbox is read from a child frame, so the window must not be destroyed before
    // the word is built.
    void Confirmed() {
        const uint32_t word = GmHairStyleBuildAppearance(PlayerAppearance(), m_value[GM_HAIR_SLOT_STYLE],
                                                         m_value[GM_HAIR_SLOT_COLOR], m_value[GM_HAIR_SLOT_SKIN],
                                                         m_value[GM_HAIR_SLOT_FACE], m_value[GM_HAIR_SLOT_SIZE],
                                                         Checked(GM_HAIR_CHILD_SEX_SWAP));
        CharCliRequest91(word);
        UiSoundPlayFile(SOUND_APPLY, 0);
        FrameDestroy(m_frameId);
    }
};

}  // namespace

// One step past the end wraps to the first choice; anything further stops at the last. With
// highest 4, a value of 5 gives 0 and 6 gives 4. The addition cannot overflow, because with
// highest 0xFFFFFFFF every value has already returned.
uint32_t GmHairStyleClamp(uint32_t value, uint32_t highest) {
    if (value <= highest)
        return value;
    return value == highest + 1 ? 0 : highest;
}

// A row must match on all three values; a style without a row comes back unchanged.
uint32_t GmHairStyleFixColorSwatchStyle(uint32_t profession, uint32_t sex, uint32_t style) {
    for (const SwatchRow& row : s_swatchStyles)
        if (row.profession == profession && row.sex == sex && row.style == style)
            return row.used;
    return style;
}

// Writes just the values in range; anything else, NONE included, leaves that slot of the word
// alone. The sex is flipped relative to the word passed in, so that word must not be swapped
// already, or the second flip undoes the first.
uint32_t GmHairStyleBuildAppearance(uint32_t word, uint32_t style, uint32_t colour, uint32_t skin, uint32_t face,
                                    uint32_t size, bool sexSwap) {
    if (style < 64)
        word = SetSlot(word, GM_HAIR_SLOT_STYLE, style);
    if (colour < 32)
        word = SetSlot(word, GM_HAIR_SLOT_COLOR, colour);
    if (skin < 32)
        word = SetSlot(word, GM_HAIR_SLOT_SKIN, skin);
    if (face < 32)
        word = SetSlot(word, GM_HAIR_SLOT_FACE, face);
    if (size <= GM_HAIR_SIZE_HIGHEST)
        word = SetSlot(word, GM_HAIR_SLOT_SIZE, (size - 8) & 15);
    if (sexSwap)
        word = SetSlot(word, GM_HAIR_SLOT_SEX, CharCliAppearanceUnpack(GM_HAIR_SLOT_SEX, word) ^ 1);
    return word;
}

// Adds up the choices of three chapters. A profession or sex out of range is logged and gives 0
// before it can reach the lookup.
uint32_t GmHairStyleChoiceCount(uint32_t slot, uint32_t profession, uint32_t sex) {
    // The profession and sex come from the server's appearance word.
    if (profession == 0 || profession >= CHAR_PROFESSIONS || sex > 1) {
        LogMsg(2, "GmHairStyle: no appearance choices for profession %u, sex %u", profession, sex);
        return 0;
    }
    uint32_t count = 0;
    for (uint32_t chapter = 0; chapter < 3; ++chapter)
        count += ConstCharGetAppearanceCount(slot, chapter, profession, sex);
    return count;
}

// Zero means there is nothing to show. A plain makeover gets the sex change text when only that
// credit is left, as with 0 makeovers and 2 sex changes. With 0 of both it stays the makeover
// text.
uint32_t GmHairStyleCostText(bool changed, bool sexSwap, uint32_t freeMakeovers, uint32_t freeSexChanges) {
    if (!changed)
        return 0;
    return sexSwap || (!freeMakeovers && freeSexChanges) ? GM_HAIR_TEXT_COST_SEX_CHANGE : GM_HAIR_TEXT_COST_MAKEOVER;
}

// A sex change credit can pay for a makeover, but not the other way round. With 0 makeovers and 1
// sex change, a plain makeover asks to confirm a sex change; a swap with 3 makeovers and 0 sex
// changes reports no units. A game master passes with a count of 0 and still gets a confirmation
// text.
uint32_t GmHairStyleApplyText(bool sexSwap, uint32_t freeMakeovers, uint32_t freeSexChanges, bool gameMaster) {
    const bool     swap = sexSwap || !freeMakeovers;
    const uint32_t units = swap ? freeSexChanges : freeMakeovers;
    if (!gameMaster && !units)
        return GM_HAIR_TEXT_NO_UNITS;
    return swap ? GM_HAIR_TEXT_CONFIRM_SEX : GM_HAIR_TEXT_CONFIRM_MAKEOVER;
}

// Places the items left to right without gaps, each at its desired size. The y is the content
// height less the item's height: 40 in 100 gives 60, so items of different heights all end at the
// content height.
void GmHairStylePickerArrange(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    float x = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const FrameSize wanted = FrameGetDesiredSize(items[k]);
        FrameSetRect(items[k], FramePoint{x, size->contentHeight - wanted.height}, wanted);
        x += wanted.width;
    }
}

// Counterpart of GmHairStylePickerArrange: widths add up and the tallest item sets the height.
// Items of 30 by 40 and 20 by 50 want 50 by 50, and an empty list wants 0 by 0.
void GmHairStylePickerMeasure(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure) {
    FrameSize total = {0, 0};
    for (uint32_t k = 0; k < count; ++k) {
        const FrameSize wanted = FrameGetDesiredSize(items[k]);
        total.width += wanted.width;
        total.height = wanted.height > total.height ? wanted.height : total.height;
    }
    if (measure->wanted)
        *measure->wanted = total;
}

uint32_t GmHairStyleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmHairStyleWindow>(hdr, param, result);
}
uint32_t GmHairStylePickerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmHairStylePicker>(hdr, param, result);
}
uint32_t GmHairStylePreviewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmHairStylePreview>(hdr, param, result);
}
