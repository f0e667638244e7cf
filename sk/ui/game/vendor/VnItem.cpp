// The vendor item entry and the quantity editor, with the class-message
// wrappers the pages use on both.
#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSpinner.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstdio>

namespace {

constexpr uint32_t CHILD_STYLES       = 0x300;
constexpr uint32_t DESC_VIEW_STYLES   = 0x20000;
constexpr uint32_t DESC_PAGE_STYLES   = 0x40000;
constexpr uint32_t IMAGE_FLAGS        = GMCTLITEMIMAGE_HIDE_FRAME_B;
// Marks an item that is in the inventory and either belongs to an equip set or is equipped;
// UpdateImageFlags chooses between the two flag words.
constexpr uint32_t IMAGE_FLAGS_IN_SET = IMAGE_FLAGS | GMCTLITEMIMAGE_MARK_A;
constexpr int32_t  DETAIL_NAME_STYLE  = 7;
constexpr int32_t  SELECTION_LAYER    = -1;
constexpr uint32_t TEXT_EMPTY         = 1;   // ""
constexpr uint32_t TIP_ALL_FLAGS      = 255;
// The design sizes of the forms ("VnItem", "VnItem-Detail", "VnQuantity").
constexpr FrameSize LIST_SIZE     = {320, 44};
constexpr FrameSize DETAIL_SIZE   = {344, 100};
constexpr FrameSize QUANTITY_SIZE = {160, 26};

// Writes nothing when the record or its target pointer is null; the OnMeasure callers answer 1 in
// either case.
void Measure(void* record, FrameSize size) {
    FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
    if (measure && measure->wanted)
        *measure->wanted = size;
}

}  // namespace

// --- The entry ---------------------------------------------------------------------------------

void CVnItem::OnCreate(void* record) {
    Create(CreateParam(record));
}

// The order matters: m_detail decides which children are made, and SetItem comes last because it
// sends to the image child and runs the virtual Refresh, which fills the name and, in the detail
// form, the description.
void CVnItem::Create(const void* createParam) {
    m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_ICON_RELEASED);
    FrameRegisterMsg(m_frameId, UI_MSG_ITEM_UPDATED);
    const GmCtlItemImageCreate image = {IMAGE_FLAGS, 0, 0, GM_CTL_ITEM_INVENTORY};
    // The entry takes the presses on its icon and name: a press selects it.
    uint32_t icon = FrameCreate(m_frameId, CHILD_STYLES, VN_ITEM_CHILD_IMAGE, GmCtlItemImageProc, &image, L"ImgItem");
    FrameSetMouseFlags(icon, 0, 0xFFFFFFFF);
    uint32_t name = FrameCreate(m_frameId, CHILD_STYLES, VN_ITEM_CHILD_NAME, CtlTextMlProc, nullptr, L"TxtName");
    FrameSetMouseFlags(name, 0, 0xFFFFFFFF);
    if (m_detail)
        FrameSetTextStyle(name, DETAIL_NAME_STYLE);
    uint32_t selection =
        FrameCreate(m_frameId, CHILD_STYLES, VN_ITEM_CHILD_SELECTION, GmCtlSelectionProc, nullptr, L"Selection");
    FrameSetLayer(selection, SELECTION_LAYER);
    if (m_detail) {
        const CtlViewChild page = {DESC_PAGE_STYLES, CtlTextMlProc, nullptr};
        FrameCreate(m_frameId, DESC_VIEW_STYLES, VN_ITEM_CHILD_DESC, UiCtlViewProc, &page, L"TxtDesc");
    }
    if (Msg().styles & VN_ITEM_STYLE_FORM)
        FrameApplyForm(m_frameId, m_detail ? L"VnItem-Detail" : L"VnItem");
    // With a null parameter the entry keeps item 0, and its icon, name and tooltip are left unset
    // until VN_ITEM_MSG_SET_ITEM arrives.
    if (createParam)
        SetItem((const uint32_t*)createParam);
}

// A null record means item 0. m_item is stored first because the tooltip and Refresh both read it.
// Setting the same item again is not short-cut: icon, tooltip and texts are all set anew.
void CVnItem::SetItem(const uint32_t* record) {
    m_item = record ? record[0] : 0;
    GmCtlItemImageItem item = {0, m_item, GM_CTL_ITEM_INVENTORY};
    FrameSendMsg(Child(VN_ITEM_CHILD_IMAGE), GMCTLITEMIMAGE_MSG_SET_ITEM, &item, nullptr);
    if (!m_detail)
        SetTooltip();
    Refresh(true);
}

void CVnItem::UpdateImageFlags() {
    uint32_t flags = IMAGE_FLAGS;
    // The id test comes first, so an entry without an item skips the inventory queries and falls
    // back to the plain flags. An item in no set and in no equip slot also keeps the plain flags.
    if (m_item && ItemCliIsInInventory(m_item) &&
        (ItemCliGetEquipSetMask(m_item) || ItemCliGetEquipSlot(m_item) != ITEM_EQUIP_SLOT_NONE))
        flags = IMAGE_FLAGS_IN_SET;
    FrameSendMsg(Child(VN_ITEM_CHILD_IMAGE), GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)flags, nullptr);
}

// The base entry leaves the flags as they are. A kind that overrides this changes them in place,
// and Refresh compares the result with the standard flags afterwards.
void CVnItem::GetShowFlags(uint32_t* flags) {
    ASSERT(flags && "itemShowFlags");
}

// The base ignores its argument, which exists for overriding kinds: true from SetItem, false when
// only the context or the item's data changed. It sets the image flags again as well as the texts,
// since an update may have changed the item's set or slot.
void CVnItem::Refresh(bool) {
    UpdateImageFlags();
    const uint32_t standard = m_context ? VN_ITEM_SHOW_FLAGS_CONTEXT : VN_ITEM_SHOW_FLAGS;
    uint32_t       flags = standard;
    GetShowFlags(&flags);
    const wchar_t* name = nullptr;
    const wchar_t* description = nullptr;
    ItemCliGetNameEx(m_item, flags, m_context, &name, &description);
    // A null or empty name becomes the encoded TEXT_EMPTY, so the name of the previous item does
    // not stay on the child.
    CtlTextMlSetCodedText(Child(VN_ITEM_CHILD_NAME), name && name[0] ? name : TextEncodeId(TEXT_EMPTY));
    if (!m_detail)
        return;
    // Flags changed by the kind apply to the name alone. The description is fetched a second time
    // with the standard flags, after the name has already been handed to its child.
    if (flags != standard) {
        const wchar_t* unused = nullptr;
        ItemCliGetNameEx(m_item, standard, m_context, &unused, &description);
    }
    // The text belongs to the page inside the scrolling view, the CtlTextMlProc child described in
    // Create, not to the view frame itself.
    uint32_t page = CtlViewGetPage(Child(VN_ITEM_CHILD_DESC));
    CtlTextMlSetCodedText(page, description && description[0] ? description : TextEncodeId(TEXT_EMPTY));
}

void CVnItem::SetTooltip() {
    const GmTipItemCreate tip = {m_item, TIP_ALL_FLAGS};
    FrameSetTooltip(m_frameId, 0, GmTipItemProc, &tip, sizeof(tip));
}

// The entry does not select itself: it tells the parent, and the selection mark changes when
// VN_ITEM_MSG_SELECT or VN_ITEM_MSG_DESELECT comes back. A double click sends
// VN_ITEM_NOTIFY_DOUBLE in place of VN_ITEM_NOTIFY_PRESSED, not after it.
void CVnItem::OnMouseDown(void* record) {
    const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
    if (mouse && mouse->button == 0)
        FrameNotifyParent(m_frameId, mouse->doubleClick ? VN_ITEM_NOTIFY_DOUBLE : VN_ITEM_NOTIFY_PRESSED, 0, 0);
}

// Message 35's parameter: non-zero when the mouse came over the entry.
void CVnItem::OnMouseFocus(void* entered) {
    if (!m_detail)
        FrameSendMsg(Child(VN_ITEM_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED,
                     (void*)(uintptr_t)(entered ? 1 : 0), nullptr);
}

void CVnItem::OnMeasure(void* record) {
    Measure(record, m_detail ? DETAIL_SIZE : LIST_SIZE);
    Answer(1);
}

// The tooltip opens on the side of the screen with more room.
void CVnItem::OnRectChanged(void*) {
    const FrameRect rect = FrameGetRect(m_frameId);
    // Compares the entry's middle with the middle of the root: for a root 1000 wide, an entry from
    // 700 to 900 has its middle at 800, past 500, and counts as right. An entry exactly in the
    // middle counts as left.
    const bool      right = (rect.left + rect.right) / 2 > FrameGetRootSize().width / 2;
    FrameSetTooltipStyle(m_frameId, right ? 3 : 5, right ? 12 : 10, FramePoint{0, 0});
}

// Returns true when the message is consumed. The answer word stays 0 throughout; values go back
// through the result pointer.
bool CVnItem::ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
    CVnItem* item = static_cast<CVnItem*>(self);
    *answer = 0;
    // The kind comes first and can replace any base handling, broadcasts included: a kind that
    // returns true for UI_MSG_ITEM_UPDATED keeps the base Refresh below from running.
    if (item->OnKindMsg(hdr->msgId, param, result))
        return true;
    const uint32_t* words = (const uint32_t*)param;
    switch (hdr->msgId) {
    case VN_ITEM_MSG_DESELECT:
    case VN_ITEM_MSG_SELECT:
        FrameSendMsg(item->Child(VN_ITEM_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     (void*)(uintptr_t)(hdr->msgId == VN_ITEM_MSG_SELECT), nullptr);
        return true;
    // Clears the id alone; icon, texts and tooltip stay as they are. Later broadcasts for the old
    // item no longer match this entry.
    case VN_ITEM_MSG_FORGET: item->m_item = 0; return true;
    // The record is a single word, the item id, so both messages write the same value. The caller
    // must pass a result pointer.
    case VN_ITEM_MSG_GET_RECORD:
    case VN_ITEM_MSG_GET_ID:
        ASSERT(result && (hdr->msgId == VN_ITEM_MSG_GET_ID ? "itemId" : "itemInfo"));
        *(uint32_t*)result = item->m_item;
        return true;
    case VN_ITEM_MSG_SET_ITEM: item->SetItem(words); return true;
    case VN_ITEM_MSG_SET_CONTEXT: {
        const uint32_t context = (uint32_t)(uintptr_t)param;
        // An unchanged context skips the refresh and its name lookup.
        if (context != item->m_context) {
            item->m_context = context;
            item->Refresh(false);
        }
        return true;
    }
    case UI_MSG_ITEM_UPDATED:
        // The first word of the parameter is the item id. Id 0 is excluded so that an empty entry
        // does not react. Returning false leaves the broadcast unconsumed.
        if (words && words[0] == item->m_item && item->m_item)
            item->Refresh(false);
        return false;
    case UI_MSG_ITEM_ICON_RELEASED:
        // Here the parameter is the item id itself, not a pointer to it as in UI_MSG_ITEM_UPDATED.
        if ((uint32_t)(uintptr_t)param == item->m_item && item->m_item) {
            item->UpdateImageFlags();
            FrameClearContent(item->Child(VN_ITEM_CHILD_IMAGE));
        }
        return false;
    default: return false;
    }
}

uint32_t VnItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnItem>(hdr, param, result);
}

// --- The quantity editor -----------------------------------------------------------------------

uint32_t VnQuantityClamp(uint32_t wanted, uint32_t step, uint32_t maximum) {
    // Also keeps the modulo at the end from dividing by zero. With step 250 and maximum 1100, a
    // wanted 5000 gives 1100, 30 gives 250, and 700 gives 700 - 200 = 500.
    if (!step)
        step = 1;
    if (wanted > maximum)
        return maximum;
    if (wanted < step)
        return step;
    return wanted - wanted % step;
}

uint32_t VnQuantityParse(const wchar_t* text) {
    // 64 bits hold the overflow: n is at most 0xffffffff before each step, so ten times that plus
    // a digit still fits, and the test below catches it. "4294967296" gives 0xffffffff, "12a"
    // gives 12, and null gives 0.
    uint64_t n = 0;
    for (const wchar_t* p = text; p && *p >= L'0' && *p <= L'9'; ++p) {
        n = n * 10 + (uint32_t)(*p - L'0');
        if (n > 0xffffffffu)
            return 0xffffffffu;
    }
    return (uint32_t)n;
}

namespace {

constexpr uint32_t EDIT_STYLES    = 0x800000;
// Enough for 4294967295, the largest 32-bit value. Ten digits can still exceed it, as 9999999999
// does, which VnQuantityParse caps.
constexpr uint32_t EDIT_CHARS     = 10;
constexpr uint32_t SPINNER_STYLES = 0x8000;
constexpr uint32_t SPIN_SET_RANGE = 79;
constexpr uint32_t LABEL_STYLES   = 0x28000;
constexpr uint32_t TEXT_QUANTITY  = 1044;

// m_value is the quantity; the edit's text is a view of it that may differ while the user types.
// Typing goes through OnTyped, while the spinner and the page's messages go through Store. Only
// user changes notify the parent.
class CVnQuantity : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnQuantityCreate* create = (const VnQuantityCreate*)CreateParam(record);
        FrameCreate(m_frameId, LABEL_STYLES, VN_QUANTITY_CHILD_LABEL, CtlTextProc, TextEncodeId(TEXT_QUANTITY),
                    L"TxtLabel");
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLES, VN_QUANTITY_CHILD_EDIT, CtlEditProc, nullptr, L"Edit");
        FrameSubclass(edit, UiCtlEditBoxProc, 0);
        CtlEditSetMaxChars(edit, EDIT_CHARS);
        uint32_t spinner = FrameCreate(m_frameId, SPINNER_STYLES, VN_QUANTITY_CHILD_SPINNER, UiCtlSpinnerProc,
                                       nullptr, L"Spinner");
        uint32_t range[2] = {0, 1};
        FrameSendMsg(spinner, SPIN_SET_RANGE, range, nullptr);
        // Step and maximum are set before the value because the clamp uses them. Without a create
        // parameter all three stay 1.
        if (create) {
            m_step = create->step;
            m_max = create->maximum;
            m_value = VnQuantityClamp(create->value, m_step, m_max);
        }
        WriteText();
        FrameApplyForm(m_frameId, L"VnQuantity");
    }

    void OnMeasure(void* record) override {
        Measure(record, QUANTITY_SIZE);
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == VN_QUANTITY_CHILD_EDIT) {
            switch (n->notifyId) {
            case CTLEDIT_NOTIFY_CHANGED:
                // Ignores changes reported while WriteText is setting the text, so a value set by
                // the program is not read back as typed and announced to the parent.
                if (!m_writing)
                    OnTyped();
                break;
            // Replaces the typed text with the stored value: after typing 700 with step 250, the
            // edit shows 500 from here on.
            case CTLEDIT_NOTIFY_FOCUS_LOST: WriteText(); break;
            case CTLEDIT_NOTIFY_ENTER:
            case CTLEDIT_NOTIFY_ESCAPE:
            case CTLEDIT_NOTIFY_TAB:
                // Escape ends editing just as Enter and Tab do and restores nothing, since OnTyped
                // has already stored the typed value. The focus is dropped only if the edit still
                // holds it.
                if (FrameGetKeyFocus() == n->childId)
                    FrameSetKeyFocus(0);
                break;
            default: break;
            }
        } else if (n->childCode == VN_QUANTITY_CHILD_SPINNER) {
            if (n->notifyId == VN_QUANTITY_SPIN_DOWN)
                Spin(false);
            else if (n->notifyId == VN_QUANTITY_SPIN_UP)
                Spin(true);
        }
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnQuantity*   q = static_cast<CVnQuantity*>(self);
        const uint32_t value = (uint32_t)(uintptr_t)param;
        *answer = 0;
        switch (hdr->msgId) {
        case VN_QUANTITY_MSG_GET:
            if (result)
                *(uint32_t*)result = q->m_value;
            return true;
        // Takes effect at the next clamp, so a step sent before VN_QUANTITY_MSG_SET_MAX or
        // VN_QUANTITY_MSG_SET_VALUE is the one they use.
        case VN_QUANTITY_MSG_SET_STEP: q->m_step = value; return true;
        case VN_QUANTITY_MSG_SET_MAX:
            // Set before Store, which clamps against it: a value of 500 drops to 300 when the
            // maximum becomes 300.
            q->m_max = value;
            q->Store(q->m_value, false);
            return true;
        case VN_QUANTITY_MSG_SET_VALUE: q->Store(value, false); return true;
        default: return false;
        }
    }

private:
    uint32_t m_step = 1, m_max = 1, m_value = 1;
    // True only during WriteText's call to CtlEditSetText.
    bool     m_writing = false;

    uint32_t Edit() const { return FrameGetChild(m_frameId, VN_QUANTITY_CHILD_EDIT); }

    void WriteText() {
        wchar_t text[16] = {};
        swprintf(text, 16, L"%u", m_value);
        m_writing = true;
        CtlEditSetText(Edit(), text);
        m_writing = false;
    }

    // The clamped value; the text is rewritten when it changed, the parent
    // told when the user chose it.
    void Store(uint32_t wanted, bool byUser) {
        const uint32_t value = VnQuantityClamp(wanted, m_step, m_max);
        // An equal value touches nothing, so text being typed is not overwritten and the parent is
        // not told.
        if (value == m_value)
            return;
        // Stored before the rest: WriteText formats m_value, and a parent that asks for
        // VN_QUANTITY_MSG_GET during the notification gets the new value.
        m_value = value;
        WriteText();
        if (byUser)
            FrameNotifyParent(m_frameId, VN_QUANTITY_NOTIFY_CHANGED, m_value, 0);
    }

    // The typed text stays as typed until the edit loses the focus.
    void OnTyped() {
        wchar_t text[EDIT_CHARS + 2] = {};
        CtlEditGetText(Edit(), EDIT_CHARS + 1, text);
        // Each change is clamped at once. With step 250 and maximum 1100, typing 700 stores 250
        // for "7", keeps it for "70", and stores 500 for "700"; the parent hears only of the
        // changes.
        const uint32_t value = VnQuantityClamp(VnQuantityParse(text), m_step, m_max);
        if (value == m_value)
            return;
        m_value = value;
        FrameNotifyParent(m_frameId, VN_QUANTITY_NOTIFY_CHANGED, m_value, 0);
    }

    void Spin(bool up) {
        const uint32_t step = m_step ? m_step : 1;
        uint32_t       wanted;
        // A sum that wraps past 32 bits is smaller than m_value and is replaced by the maximum.
        // Store clamps the result: with step 250 and maximum 1100, up from 1000 wants 1250 and
        // gives 1100, and down from 1100 wants 850 and gives 750.
        if (up)
            wanted = m_value + step < m_value ? m_max : m_value + step;
        else
            wanted = m_value < step ? step : m_value - step;
        Store(wanted, true);
    }
};

}  // namespace

uint32_t VnQuantityProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnQuantity>(hdr, param, result);
}

// --- The class-message wrappers ----------------------------------------------------------------

uint32_t UiCtlSend72NoArg(uint32_t frameId) { return FrameSendMsg(frameId, 72, nullptr, nullptr); }
// The number's meaning depends on the receiver: 72 is VN_ITEM_MSG_FORGET for an entry but
// VN_QUANTITY_MSG_SET_MAX for the quantity editor. The caller must know which kind of frame it
// holds.
uint32_t UiCtlSend72(uint32_t frameId, uintptr_t value) { return FrameSendMsg(frameId, 72, (void*)value, nullptr); }
uint32_t UiCtlSend73(uint32_t frameId, uintptr_t value) { return FrameSendMsg(frameId, 73, (void*)value, nullptr); }
uint32_t UiCtlSend75(uint32_t frameId, uintptr_t value) { return FrameSendMsg(frameId, 75, (void*)value, nullptr); }
uint32_t UiCtlSend76(uint32_t frameId, const void* pointer) {
    return FrameSendMsg(frameId, 76, (void*)pointer, nullptr);
}
// Reads the value of a quantity editor. Sent to an item entry, 70 is VN_ITEM_MSG_DESELECT: it
// clears the selection mark and 0 comes back.
uint32_t UiCtlQuery70(uint32_t frameId) {
    uint32_t out = 0;
    FrameSendMsg(frameId, 70, nullptr, &out);
    return out;
}
// Returns the procedure's answer, not the word written to out. An entry needs out to be non-null;
// a quantity editor takes 73 as VN_QUANTITY_MSG_SET_VALUE, here with value 0.
uint32_t UiCtlQuery73Out(uint32_t frameId, void* out) { return FrameSendMsg(frameId, 73, nullptr, out); }
// Gives an entry's item id, 0 when it holds none.
uint32_t UiCtlQuery74(uint32_t frameId) {
    uint32_t out = 0;
    FrameSendMsg(frameId, 74, nullptr, &out);
    return out;
}
