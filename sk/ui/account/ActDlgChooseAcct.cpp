// The choose-account dialog: the game accounts of a portal account, one of
// which the player picks once.
#include "sk/ui/account/ActDialogs.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/net/cli/GcPortalApi.h"
#include "sk/ui/shared/UiUrl.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/vendor/VnAcctName.h"

#include <cstring>
#include <cwchar>

namespace {

// Shows the account names as rows of a selectable list and hands the chosen one to the parent.
// OnCreate fetches the names, and each row keeps its own copy, which SelectedName reads back by
// message when the confirm button is updated or clicked. Selection and mouse state travel down
// from the row to a highlight frame behind its text. A double click goes through the confirm
// button, so both ways of choosing obey the same conditions, and FLAG_TRANSACTION_ISSUED limits
// the dialog to one choice.
enum : uint32_t {
    CHILD_TEXT    = 0,
    CHILD_LIST    = 1,
    CHILD_CANCEL  = 2,
    CHILD_CONFIRM = 3,
};
enum : uint32_t {
    FLAG_TRANSACTION_CONFIRMING = 1,
    FLAG_TRANSACTION_ISSUED     = 2,
};
// These numbers repeat in the highlight's messages with other meanings: 70 sent to a row means
// deselected, but sent to its highlight it carries the mouse state. Mark translates between the
// two, so a message must not be forwarded unchanged.
enum : uint32_t {
    ITEM_MSG_DESELECTED = 70,
    ITEM_MSG_SELECTED   = 71,
};
// An item's double click; a single click asks the list to select it.
constexpr uint32_t ITEM_NOTIFY_ACTIVATE = 8;
enum : uint32_t {
    HIGHLIGHT_MSG_HOVER  = 70,  // the mouse state: 1 over the item, 0 not
    HIGHLIGHT_MSG_SELECT = 71,  // 1 selected, 0 not
};
enum : uint32_t {
    ITEM_CHILD_HIGHLIGHT = 0,
    ITEM_CHILD_NAME      = 1,
};
// The capacity of the fetch buffer in OnCreate, and so the most rows the list can have.
constexpr uint32_t MAX_ACCOUNTS    = 64;
constexpr uint32_t NAME_COLOR      = 0xFFF0F0F0;
constexpr uint32_t SELECTED_COLOR  = 0xFFFFEAB8;
constexpr uint32_t NAME_FONT_FLAGS = 64;
constexpr float    ITEM_HEIGHT     = 32.0f;
constexpr uint32_t URL_ACCOUNT     = 10;
constexpr uint32_t LAYER_HIGHLIGHT = 0;

// The game's highlight art behind a name: selected, under the mouse, or both.
class CHighlight : public CUiCtl {
public:
    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, 0xffffffffu); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Adds the art only when its layer is asked for: layer 0 is bit 1 << 0 = 1 of the mask.
        if (paint && (paint->layers & (1u << LAYER_HIGHLIGHT)))
            UiArtAddHighlight(m_frameId, paint->frame, LAYER_HIGHLIGHT, m_selected, m_hover);
    }
    // param is a flag in pointer form and is never dereferenced: null means off, anything else on.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CHighlight* self = static_cast<CHighlight*>(ctl);
        switch (hdr->msgId) {
        case HIGHLIGHT_MSG_HOVER: self->Set(&self->m_hover, param != nullptr); return true;
        case HIGHLIGHT_MSG_SELECT: self->Set(&self->m_selected, param != nullptr); return true;
        default: return false;
        }
    }

private:
    // Clearing the layer drops the old art so that OnPaint adds it for the new state. The early
    // return spares that work when the same state is reported twice.
    void Set(bool* state, bool on) {
        if (*state == on)
            return;
        *state = on;
        FrameClearContentLayers(m_frameId, 1u << LAYER_HIGHLIGHT);
    }

    bool m_selected = false;
    bool m_hover    = false;
};
uint32_t HighlightProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CHighlight>(hdr, param, result);
}

// One account name: its text over a highlight, one list item of the
// selectable list; a press notifies the list 7, a double press 8.
class CAccountItem : public CUiCtl {
public:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void* record) override {
        const void* createParam = CreateParam(record);
        // Copies at most VN_ACCT_NAME_CHARS - 1 characters into a zeroed array, so a longer name
        // is cut but still terminated. The copy is needed because the dialog clears the source
        // buffer once the rows exist.
        if (createParam)
            wcsncpy(m_name, (const wchar_t*)createParam, VN_ACCT_NAME_CHARS - 1);
        uint32_t highlight =
            FrameCreate(m_frameId, FRAME_STYLE_FILL_PARENT, ITEM_CHILD_HIGHLIGHT, HighlightProc, nullptr, nullptr);
        // Both children fill the row, so the layer of -1 is what keeps the highlight behind the
        // name.
        FrameSetLayer(highlight, -1);
        uint32_t text =
            FrameCreate(m_frameId, 0x20300 | FRAME_STYLE_FILL_PARENT, ITEM_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        CtlTextSetFormat(text, NAME_FONT_FLAGS);
        CtlTextSetText(text, m_name);
        CtlTextSetColor(text, NAME_COLOR);
    }
    // Changes the text colour and the highlight together, so the two cannot disagree about the
    // selection.
    void Mark(uint32_t selected) {
        CtlTextSetColor(Child(ITEM_CHILD_NAME), selected ? SELECTED_COLOR : NAME_COLOR);
        FrameSendMsg(Child(ITEM_CHILD_HIGHLIGHT), HIGHLIGHT_MSG_SELECT, (void*)(uintptr_t)selected, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CAccountItem* self = static_cast<CAccountItem*>(ctl);
        switch (hdr->msgId) {
        case ITEM_MSG_DESELECTED: self->Mark(0); return true;
        case ITEM_MSG_SELECTED: self->Mark(1); return true;
        case VN_ACCT_NAME_MSG_GET_NAME:
            ASSERT(param);  // "name"
            // Copies the whole array whatever the name's length, so the sender must supply room
            // for VN_ACCT_NAME_CHARS characters.
            memcpy(param, self->m_name, sizeof(self->m_name));
            return true;
        default: return false;
        }
    }
    // One row's height at the width offered; the list below is not asked.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{m->width, ITEM_HEIGHT};
        Answer(0);
    }
    void OnMouseFocus(void* record) override {
        // Passes record on as it came: here it is the mouse state itself, not a pointer to a
        // message, and the highlight tests it against null.
        FrameSendMsg(Child(ITEM_CHILD_HIGHLIGHT), HIGHLIGHT_MSG_HOVER, record, nullptr);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        // The row does not mark itself when pressed; it asks the list, and the colour changes only
        // when ITEM_MSG_SELECTED comes back.
        if (m && m->button == 0)
            FrameNotifyParent(m_frameId, m->doubleClick ? ITEM_NOTIFY_ACTIVATE : CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
    }

private:
    wchar_t m_name[VN_ACCT_NAME_CHARS] = {};
};
uint32_t AccountItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAccountItem>(hdr, param, result);
}

class CChooseAccount : public CUiCtl {
public:
    uint32_t m_flags = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The selectable list: the page of the scrolling view.
    uint32_t List() const { return CtlViewGetPage(Child(CHILD_LIST)); }

    void OnCreate(void*) override {
        uint32_t text = FrameCreate(m_frameId, 0x100, CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
        FrameSendMsg(text, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)TextEncodeId(88097), nullptr);
        CtlViewChild page = {CTL_FRAMELIST_STYLE_KEEP_SELECTION | CTL_FRAMELIST_STYLE_SELECT_FIRST,
                             CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, CHILD_LIST, CtlViewProc, &page, nullptr);
        // The list is the view's page, so it can be fetched only after the view has been created.
        uint32_t list = List();
        FrameCreate(m_frameId, 0x20100, CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(24), nullptr);
        FrameCreate(m_frameId, 0x20100, CHILD_CONFIRM, UiCtlBtnProc, TextEncodeId(173), nullptr);

        // Static storage keeps this large array off the stack, but it outlives the call and is
        // shared by all instances, hence the clearing after the loop.
        static wchar_t names[MAX_ACCOUNTS][GCAPI_PORTAL_NAME_CHARS];
        uint32_t       count = GcApiGetPortalAccounts(names, MAX_ACCOUNTS);
        // The code of a row is its index in the fetched order, which sorting does not change.
        for (uint32_t i = 0; i < count; ++i)
            CtlFrameListAddItem(list, CtlFrameListItem{0, i, AccountItemProc, names[i]});
        memset(names, 0, sizeof(names));
        CtlFrameListSetSortFunc(list, VnAcctNameCompare);
        FrameSendMsg(list, CTL_FRAMELIST_MSG_SORT, nullptr, nullptr);
        // Asked for after the sort, because the top row need not have code 0: if the second name
        // fetched sorts first, this becomes 1.
        uint32_t first = 0;
        CtlFrameListRelated related = {CTL_FRAMELIST_FIRST, 0, nullptr, &first};
        FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_RELATED, &related, nullptr);
        // With no accounts, first is still 0 but names no row, so nothing is selected and the
        // confirm button is simply disabled.
        if (count)
            CtlFrameListSelect(list, first);
        if (count)
            UpdateConfirm();
        else
            FrameEnable(Child(CHILD_CONFIRM), 0);
    }

    // The selected name into name (VN_ACCT_NAME_CHARS); false without one.
    bool SelectedName(wchar_t* name) const {
        uint32_t              list      = List();
        CtlFrameListSelection selection = CtlFrameListGetSelection(list);
        if (!selection.hasSelection)
            return false;
        uint32_t item = CtlFrameListGetItemFrameId(list, selection.code);
        if (!item)
            return false;
        FrameSendMsg(item, VN_ACCT_NAME_MSG_GET_NAME, name, nullptr);
        // Ends the string inside the buffer whatever the row wrote, since the callers' arrays are
        // not initialised and go on to string functions.
        name[VN_ACCT_NAME_CHARS - 1] = 0;
        return true;
    }

    // Confirming needs a selection that differs from the account in use and no choice made yet.
    // With \"Abe\" current, selecting \"Abe\" disables the button and \"Zed\" enables it; a null
    // or empty current name rules nothing out.
    void UpdateConfirm() {
        bool enable = !(m_flags & (FLAG_TRANSACTION_CONFIRMING | FLAG_TRANSACTION_ISSUED));
        if (enable) {
            const wchar_t* current = CharCliGetAccountNameData();
            wchar_t        name[VN_ACCT_NAME_CHARS];
            if (!SelectedName(name))
                enable = false;
            else if (current && current[0] && !wcscmp(current, name))
                enable = false;
        }
        FrameEnable(Child(CHILD_CONFIRM), enable ? 1 : 0);
    }

    void Confirm() {
        ASSERT(!(m_flags & FLAG_TRANSACTION_ISSUED));
        wchar_t name[VN_ACCT_NAME_CHARS];
        bool    selected = SelectedName(name);
        ASSERT(selected);  // "selected"
        // Set before the parent is told, so that a click arriving during the notification cannot
        // issue a second choice. Nothing in this class clears it.
        m_flags |= FLAG_TRANSACTION_ISSUED;
        UpdateConfirm();
        // Comes last and passes a local array, so the parent must copy the name before it returns.
        FrameNotifyParent(m_frameId, ACTCHOOSEACCT_NOTIFY_CHOSEN, (uintptr_t)name, 0);
    }

    // With h = 300 the buttons take 0 to 32, the list 40 to 232 and the text 240 to 300, with gaps
    // of 8. At h = 100 the list's height would be -8 and is held at 0.
    void Layout(const FrameSizeMsg* size) {
        const float w = size->contentWidth, h = size->contentHeight;
        const float text = 60.0f, buttons = 32.0f;
        FrameSetRect(Child(CHILD_TEXT), FramePoint{0, h - text}, FrameSize{w, text});
        FrameSetRect(Child(CHILD_LIST), FramePoint{0, buttons + 8.0f},
                     FrameSize{w, h - text - buttons - 16.0f > 0 ? h - text - buttons - 16.0f : 0});
        FrameSetRect(Child(CHILD_CONFIRM), FramePoint{w - 240.0f, 0}, FrameSize{120.0f, buttons});
        FrameSetRect(Child(CHILD_CANCEL), FramePoint{w - 120.0f, 0}, FrameSize{120.0f, buttons});
    }

    void OnSize(void* record) override {
        if (record)
            Layout((const FrameSizeMsg*)record);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case CHILD_LIST:
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                ((const CtlFrameListNotify*)n->param)->notifyId == ITEM_NOTIFY_ACTIVATE) {
                // Clicking the button instead of calling Confirm applies the rules of
                // UpdateConfirm to a double click too: on the current account it does nothing.
                if (FrameIsEnabled(Child(CHILD_CONFIRM)))
                    CtlBtnClick(Child(CHILD_CONFIRM));
            } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
                UpdateConfirm();
            }
            break;
        case CHILD_CONFIRM:
            // Tests the flag here because Confirm asserts that it is not set.
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED && !(m_flags & FLAG_TRANSACTION_ISSUED))
                Confirm();
            break;
        case CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, ACTCHOOSEACCT_NOTIFY_CANCELLED, 0, 0);
            break;
        case CHILD_TEXT:
            if (n->notifyId == CTL_TEXTML_NOTIFY_LINK && n->param == 1)
                UiLaunchUrlById(URL_ACCOUNT);
            break;
        default:
            break;
        }
    }
};

}  // namespace

uint32_t ActDlgChooseAcctProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CChooseAccount>(hdr, param, result);
}
