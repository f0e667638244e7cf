// The equipment panel's visibility toggles: each a drop menu over one two-bit
// field of the character's visibility word (cape, helm, the two costume
// slots), its options and their texts and icons, the request a new choice
// sends, and the icon its button and entries draw.
#include "sk/ui/game/GmInventory.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>

namespace {

// Turns two-bit fields of one shared word into drop menus and back again through the TOGGLES
// table. CInvVisibilityStatus owns a menu, fills it when asked and sends a choice as masked bits,
// but keeps its old value until UI_MSG_VIS_BITS_CHANGED brings the new word. CInvVisibilityIcon
// draws the button and the entries, getting its value as the create parameter. Values index the
// text and icon tables and are shared between toggles, while the bits belong to one toggle.
constexpr uint32_t CHILD_MENU = 0, MENU_STYLES = 640;
constexpr uint32_t OPTIONS = 4, NO_TEXT = 100298;
constexpr float    SIDE = 24;

// The bits are already in their place in the word, so they compare directly with the masked word,
// with no shifting.
struct Option {
    uint32_t value, bits;
};
struct Toggle {
    uint32_t mask;
    Option   options[OPTIONS];
    uint32_t tip;
};
// The options of a row cover all four patterns under its mask, so a valid toggle always finds a
// value. For the second row, a word of 0x1b masked with 0x0c leaves 0x8, which is value 4. The
// order of options is also the order of the menu entries.
const Toggle TOGGLES[INV_EQUIP_TOGGLES] = {
    {0x03, {{0, 0x3}, {2, 0x1}, {5, 0x2}, {6, 0x0}}, 810},
    {0x0c, {{0, 0xc}, {2, 0x4}, {4, 0x8}, {3, 0x0}}, 811},
    {0x30, {{1, 0x30}, {2, 0x10}, {4, 0x20}, {3, 0x0}}, 89052},
    {0xc0, {{1, 0xc0}, {2, 0x40}, {4, 0x80}, {3, 0x0}}, 89053},
};
// Indexed by option value, 0 to 6, as VALUE_ICONS is; a new value needs an entry in both.
constexpr uint32_t VALUE_TEXTS[] = {812, 89054, 813, 816, 814, 815, 817};
// The first icon of a value's pair (the second is its highlighted look).
constexpr uint32_t VALUE_ICONS[] = {0, 0, 2, 6, 4, 4, 6};
// Value 3 when open gives 6 + 1 = 7, the last of the eight icons. A value past the table returns
// false and leaves the image untouched.
bool IconOf(uint32_t value, bool open, uint32_t* image) {
    if (value >= sizeof(VALUE_ICONS) / sizeof(VALUE_ICONS[0]))
        return false;
    *image = VALUE_ICONS[value] + (open ? 1 : 0);
    return true;
}

// The icon list (8 of 24 x 24), the entries' backgrounds (2) and the
// highlight, for every toggle.
constexpr uint32_t ART_ICONS = 0x1026C13, ART_BACKGROUNDS = 0x1026C14, ART_HIGHLIGHT = 0x1026C15;
HFrameImageList    s_iconImageList, s_backgroundImageList, s_highlightImageList;

class CInvVisibilityIcon : public CUiCtlMenuToggleLooks {
public:
    static FrameProc BaseProc() { return UiCtlMenuToggleProc; }

    static void ClassInit() {
        // The three lists must be empty here, or open handles would be overwritten and never
        // closed.
        if (s_iconImageList)
            ErrAssert("!s_iconImageList", __FILE__, __LINE__);
        if (s_backgroundImageList)
            ErrAssert("!s_backgroundImageList", __FILE__, __LINE__);
        if (s_highlightImageList)
            ErrAssert("!s_highlightImageList", __FILE__, __LINE__);
        s_iconImageList       = UiArtImageList(0, 24, 24, 128, 64, ART_ICONS, 8);
        s_backgroundImageList = UiArtImageList(0, 24, 24, 64, 32, ART_BACKGROUNDS, 2);
        s_highlightImageList  = UiArtImageList(0, 32, 32, 32, 32, ART_HIGHLIGHT, 1);
    }
    static void ClassTerm() {
        for (HFrameImageList* list : {&s_iconImageList, &s_backgroundImageList, &s_highlightImageList}) {
            // Clearing the handle is what lets a later ClassInit pass its assertions.
            HandleCloseSafe(*list);
            *list = nullptr;
        }
    }

protected:
    // The toggle's parts, drawn here instead of its plain colours.
    UiCtlMenuToggleArt Art() const override {
        // IconOf is handed over as a function, so the base toggle can ask for the image of a value
        // and open state itself.
        return {s_backgroundImageList, 1, 0, s_highlightImageList, s_iconImageList, IconOf};
    }
    float Side() const override { return SIDE; }
};

// One toggle's button. m_value mirrors the word last reported, not the player's last click.
class CInvVisibilityStatus : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The create parameter is the toggle's number itself, cast to a pointer, not the address
        // of a record.
        m_toggle = (uint32_t)(uintptr_t)CreateParam(record);
        // Checked at creation because UpdateTip and Fill index TOGGLES with m_toggle directly.
        if (m_toggle >= INV_EQUIP_TOGGLES)
            ErrAssert("toggle < INV_EQUIP_TOGGLES", __FILE__, __LINE__);
        // Read before the menu is made, since the menu's button starts with this value.
        m_value = InvVisibilityValue(m_toggle, CharCliGetStatVisBits());
        const UiCtlDropMenuCreate create = {InvVisibilityIconProc, (const void*)(uintptr_t)m_value};
        FrameCreate(m_frameId, MENU_STYLES, CHILD_MENU, UiCtlDropMenuProc, &create, nullptr);
        FrameRegisterMsg(m_frameId, UI_MSG_VIS_BITS_CHANGED);
        // Has to follow the menu's creation, because it asks the menu for its button.
        UpdateTip();
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {SIDE, SIDE};
        Answer(1);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect all = {0, 0, size->contentWidth, size->contentHeight};
        FramePlaceInMargins(Menu(), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &all, nullptr);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != CHILD_MENU)
            return;
        if (note->notifyId == UICTLDROPMENU_NOTIFY_FILL)
            Fill();
        else if (note->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN)
            Choose((uint32_t)note->param);
    }

    // The word changes only with the server's answer.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CInvVisibilityStatus* self = static_cast<CInvVisibilityStatus*>(ctl);
        const uint32_t*       words = (const uint32_t*)param;
        // The first word tells which bits changed and the second is the whole new word. A change
        // mask of 0x0c therefore concerns the second toggle and the others skip it.
        if (hdr->msgId == UI_MSG_VIS_BITS_CHANGED && words && (words[0] & InvVisibilityMask(self->m_toggle))) {
            // Stored first, because UpdateTip builds its text from m_value.
            self->m_value = InvVisibilityValue(self->m_toggle, words[1]);
            FrameSendMsg(self->Menu(), UICTLDROPMENU_MSG_SET_BUTTON_VALUE, (void*)(uintptr_t)self->m_value, nullptr);
            self->UpdateTip();
        }
        return false;
    }

private:
    uint32_t     m_toggle = 0, m_value = INV_VIS_NO_VALUE;
    // A member, so the characters passed to FrameSetTooltip outlive the call to UpdateTip.
    std::wstring m_tip;

    uint32_t Menu() const { return FrameGetChild(m_frameId, CHILD_MENU); }

    void UpdateTip() {
        // The toggle's text takes the name of the current value as its parameter, so it has to be
        // rebuilt after each change.
        m_tip = TextEncode(TOGGLES[m_toggle].tip,
                           {TextParam(TEXT_PARAM_CODED1, TextEncodeId(InvVisibilityValueText(m_value)))});
        // On the menu's button, the frame under the mouse.
        uint32_t button = 0;
        FrameSendMsg(Menu(), UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &button);
        // Falls back to this frame if the menu reports no button. The size is in bytes and
        // includes the terminator, hence the + 1.
        FrameSetTooltip(button ? button : m_frameId, 0, UiTipPlainProc, m_tip.c_str(),
                        (uint32_t)((m_tip.size() + 1) * sizeof(wchar_t)));
    }

    // Only into an open list (the menu also asks when it is closed).
    void Fill() {
        if (!FrameGetChild(Menu(), UICTLDROPMENU_CHILD_ENTRIES))
            return;
        for (const Option& option : TOGGLES[m_toggle].options) {
            // A named string, since the entry record holds a pointer into it until the message has
            // been sent.
            std::wstring          label = TextEncodeId(InvVisibilityValueText(option.value));
            UiCtlDropMenuEntryAdd add   = {option.value,
                                           {nullptr, InvVisibilityIconProc, (const void*)(uintptr_t)option.value,
                                            label.c_str()}};
            FrameSendMsg(Menu(), UICTLDROPMENU_MSG_ADD_ENTRY, &add, nullptr);
        }
    }

    void Choose(uint32_t value) {
        uint32_t bits = 0;
        // Choosing the current value again, or one this toggle does not have, sends nothing.
        if (value == m_value || !InvVisibilityBits(m_toggle, value, &bits))
            return;
        const uint32_t mask = InvVisibilityMask(m_toggle);
        // The mask limits the request to this toggle's two bits. Value 4 on the third toggle sends
        // bits 0x20 under mask 0x30. m_value is left alone until the answer arrives.
        CharCliSetStatVisBits(mask & bits, mask);
    }
};

}  // namespace

// An unknown toggle gets mask 0, which matches no change.
uint32_t InvVisibilityMask(uint32_t toggle) { return toggle < INV_EQUIP_TOGGLES ? TOGGLES[toggle].mask : 0; }

uint32_t InvVisibilityValue(uint32_t toggle, uint32_t word) {
    if (toggle >= INV_EQUIP_TOGGLES)
        return INV_VIS_NO_VALUE;
    for (const Option& option : TOGGLES[toggle].options)
        if (option.bits == (word & TOGGLES[toggle].mask))
            return option.value;
    return INV_VIS_NO_VALUE;
}

// The reverse of InvVisibilityValue. Bits are written only on success, and the toggle matters:
// value 2 is 0x1 for the first toggle but 0x4 for the second.
bool InvVisibilityBits(uint32_t toggle, uint32_t value, uint32_t* bits) {
    if (toggle >= INV_EQUIP_TOGGLES)
        return false;
    for (const Option& option : TOGGLES[toggle].options)
        if (option.value == value) {
            *bits = option.bits;
            return true;
        }
    return false;
}

uint32_t InvVisibilityValueText(uint32_t value) {
    // Values past the table, such as one returned for an unknown toggle, get the NO_TEXT id if
    // they lie beyond its seven entries.
    return value < sizeof(VALUE_TEXTS) / sizeof(VALUE_TEXTS[0]) ? VALUE_TEXTS[value] : NO_TEXT;
}

uint32_t InvVisibilityIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInvVisibilityIcon>(hdr, param, result);
}

uint32_t InvVisibilityStatusProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CInvVisibilityStatus>(hdr, param, result);
}
