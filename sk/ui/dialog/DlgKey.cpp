// The key bindings page and its key capture field.
#include "sk/ui/dialog/DlgKey.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlList.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/const/ConstKey.h"
#include "sk/const/ConstText.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

constexpr uint32_t KEYS          = CONST_KEYS;
// Stands for no captured key. It is negative, so it must be tested before a key is used as an
// index into the table.
constexpr int32_t  NO_KEY        = -1;
constexpr uint32_t LABEL_COLOR   = 0xFFFFEAB8;
constexpr uint32_t TEXT_NONE     = 1;
constexpr uint32_t TEXT_STATUS   = 164;
constexpr uint32_t TEXT_UNBOUND  = 165;
constexpr uint32_t ITEM_STYLE    = 0x4000;
enum : uint32_t {
    CHILD_HEADER = 0, CHILD_ACTIONS_LABEL = 1, CHILD_DESCRIPTION = 3, CHILD_KEYS_LABEL = 4, CHILD_CAPTURE_LABEL = 6,
};
// Key codes that Capture treats specially, depending on whether the field already shows text.
enum : uint32_t { CAPTURE_TAB = 9, CAPTURE_SHIFT_TAB = 20, CAPTURE_CTRL_TAB = 22, CAPTURE_CLEAR = 18 };

// The page's table and its copy from when the page opened (one page at a time).
struct {
    // Entry k is the action that key k triggers, and an entry equal to its own index means that
    // the key is unbound: keys[40] == 40 is a free key. A key therefore has at most one action,
    // while an action may have several keys.
    uint32_t keys[KEYS];
    // Written only in OnCreate, so Undo goes back to the bindings from when the page opened, not
    // just one step.
    uint32_t undo[KEYS];
    // The last key reported by the capture field, or NO_KEY; this is the key that Assign binds.
    int32_t  currKey;
    uint32_t instance;
} s_page;

// Compares the whole table bytewise, so the argument must point to at least KEYS entries.
bool DiffersFrom(const uint32_t* table) { return memcmp(s_page.keys, table, sizeof(s_page.keys)) != 0; }

// The page edits s_page.keys and not the preferences directly. Selecting an action fills its key
// list, the capture field reports a key, and the buttons run Command, which changes the table,
// refreshes the controls and stores the result at once. There is no separate confirm step; Undo is
// the way back.
class DlgKey : public CUiCtl {
public:
    // The action whose keys are listed and to which Assign binds. SelectAction is the only place
    // that changes it, after checking the range.
    uint32_t m_action = DLGKEY_FIRST_ACTION;

    ~DlgKey() override {
        if (!s_page.instance--)
            ErrAssert("!--s_instance", __FILE__, __LINE__);
    }

    // Both tables are loaded before the controls are made, because SelectAction and UpdateState
    // read them while the page is still being set up.
    void OnCreate(void*) override {
        if (s_page.instance++)
            ErrAssert("!s_instance++", __FILE__, __LINE__);
        s_page.currKey = NO_KEY;
        memcpy(s_page.keys, PrefGetKeys(), sizeof(s_page.keys));
        memcpy(s_page.undo, s_page.keys, sizeof(s_page.keys));
        if (uint32_t header = Text(CHILD_HEADER, 0x100, TextEncodeId(38703)))
            FrameSetTextStyle(header, 8);
        Label(CHILD_ACTIONS_LABEL, 167);
        CreateActionList();
        Text(CHILD_DESCRIPTION, 0x40100, nullptr);
        Label(CHILD_KEYS_LABEL, 169);
        if (uint32_t keys = FrameCreate(m_frameId, 0, DLGKEY_KEYS, UiCtlListProc, nullptr, nullptr))
            FrameSubclass(keys, UiCtlPanelProc, 0);
        Label(CHILD_CAPTURE_LABEL, 168);
        FrameCreate(m_frameId, 0x100, DLGKEY_CAPTURE, DlgKeyCaptureProc, nullptr, nullptr);
        if (uint32_t status = Text(DLGKEY_STATUS, 0x40100, nullptr))
            CtlTextSetColor(status, LABEL_COLOR);
        Button(DLGKEY_ASSIGN, 0x224102, 20, true);
        Button(DLGKEY_REMOVE, 0x220102, 21, false);
        Button(DLGKEY_DEFAULTS, 0x220100, 41930, true);
        Button(DLGKEY_UNDO, 0x220100, 41982, false);
        // Called directly so that the description and the key list are filled even when there is
        // no action list to select in.
        SelectAction(DLGKEY_FIRST_ACTION);
        if (uint32_t page = ActionPage())
            CtlFrameListSelect(page, DLGKEY_FIRST_ACTION);
        // The table was just copied to undo, so Undo rightly stays disabled as created, and only
        // the comparison with the defaults is left to do. This call also disables Assign, which
        // was created enabled.
        UpdateState(NO_KEY, false);
        Enable(DLGKEY_DEFAULTS, DiffersFrom(ConstKeyGetDefaultTable()));
    }

    // Routes child notifications by child code, then by kind; other combinations are ignored.
    void OnNotify(const FrameNotifyMsg* note) override {
        switch (note->childCode) {
        case DLGKEY_ACTIONS:
            if (note->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
                SelectAction((uint32_t)note->param);
                // Must follow SelectAction: whether Assign is allowed depends on the new m_action.
                // The captured key is kept, so it can be assigned to the action just picked.
                UpdateState(s_page.currKey, false);
            }
            break;
        case DLGKEY_KEYS:
            if (note->notifyId == CTL_LIST_NOTIFY_SELECTION)
                Enable(DLGKEY_REMOVE, (uint32_t)note->param != CTL_LIST_INDEX_NULL);
            break;
        case DLGKEY_CAPTURE:
            if (note->notifyId == DLGKEY_NOTIFY_KEY)
                UpdateState((int32_t)note->param, false);
            break;
        case DLGKEY_ASSIGN:
        case DLGKEY_REMOVE:
        case DLGKEY_DEFAULTS:
        case DLGKEY_UNDO:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Command(note->childCode);
            break;
        default:
            break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            Arrange(size->contentWidth, size->contentHeight);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Asks the view for the id of the list inside it; the result is 0 if the view is missing or
    // leaves page untouched.
    uint32_t ActionPage() const {
        uint32_t page = 0;
        if (uint32_t view = Child(DLGKEY_ACTIONS))
            FrameSendMsg(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    void Enable(uint32_t code, bool on) {
        if (uint32_t child = Child(code))
            FrameEnable(child, on ? 1 : 0);
    }
    uint32_t Text(uint32_t code, uint32_t styles, CodedString text) {
        return FrameCreate(m_frameId, styles, code, CtlTextProc, text, nullptr);
    }
    void Label(uint32_t code, uint32_t text) {
        if (uint32_t label = Text(code, 0, TextEncodeId(text)))
            CtlTextSetColor(label, LABEL_COLOR);
    }
    void Button(uint32_t code, uint32_t styles, uint32_t text, bool enabled) {
        uint32_t button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, TextEncodeId(text), nullptr);
        if (button && !enabled)
            FrameEnable(button, 0);
    }

    void CreateActionList() {
        uint32_t view = FrameCreate(m_frameId, 0x20000, DLGKEY_ACTIONS, UiCtlViewProc, nullptr, nullptr);
        if (!view)
            return;
        FrameSubclass(view, UiCtlPanelProc, 0);
        CtlViewChild content = {0, CtlFrameListSelectProc, nullptr};
        FrameSendMsg(view, CTL_VIEW_MSG_CREATE_PAGE, &content, nullptr);
        uint32_t page = ActionPage();
        if (!page)
            return;
        // The comparison is set before the items are added. It works on the item texts, so the
        // order shown need not follow the action numbers.
        CtlFrameListSetSortFunc(page, CtlTextSelectableCompare);
        // The action number serves as the item code, which lets OnCreate select by action and
        // OnNotify pass the selection's parameter straight to SelectAction. DLGKEY_ACTION_TERM
        // itself is excluded.
        for (uint32_t action = DLGKEY_FIRST_ACTION; action < DLGKEY_ACTION_TERM; ++action)
            CtlFrameListAddItem(page, {ITEM_STYLE, action, UiCtlTextSelectableProc, DlgKeyGetName(action)});
    }

    void SelectAction(uint32_t action) {
        if (action < DLGKEY_FIRST_ACTION || action >= DLGKEY_ACTION_TERM)
            ErrAssert("actionSelected", __FILE__, __LINE__);
        m_action = action;
        if (uint32_t description = Child(CHILD_DESCRIPTION)) {
            const uint32_t text = ConstKeyGetSpecialName(action);
            // An action without a description gets a null text, which replaces the one left from
            // the action before.
            CtlTextSetCodedText(description, text == CONST_NO_TEXT ? nullptr : TextEncodeId(text));
        }
        FillKeys();
    }

    // Rebuilds the key list by scanning the whole table for m_action. Remove is disabled first
    // because clearing the list drops the row it would act on.
    void FillKeys() {
        Enable(DLGKEY_REMOVE, false);
        uint32_t list = Child(DLGKEY_KEYS);
        if (!list)
            return;
        FrameSendMsg(list, CTL_LIST_MSG_CLEAR, nullptr, nullptr);
        for (uint32_t k = 0; k < KEYS; ++k) {
            if (s_page.keys[k] == m_action)
                AppendKey(k);
        }
    }

    void AppendKey(uint32_t key) {
        CtlListItem item = {};
        item.fieldMask   = CtlListItem::FIELD_PARAM | CtlListItem::FIELD_TEXT;
        item.row         = CTL_LIST_INDEX_NULL;
        // The key number travels with the row, since Remove has to get from the selected row back
        // to its table entry.
        item.param       = key;
        item.text        = (wchar_t*)DlgKeyGetName(key);
        FrameSendMsg(Child(DLGKEY_KEYS), CTL_LIST_MSG_INSERT_ROW, &item, nullptr);
    }

    // Records the captured key and refreshes Assign and the status line. Pass true for buttons
    // after the table has changed, so that Defaults and Undo are compared again.
    void UpdateState(int32_t key, bool buttons) {
        s_page.currKey = key;
        if (buttons) {
            Enable(DLGKEY_DEFAULTS, DiffersFrom(ConstKeyGetDefaultTable()));
            Enable(DLGKEY_UNDO, DiffersFrom(s_page.undo));
        }
        // This check also guards the table lookups below: the && chain stops before
        // s_page.keys[key] when the key is negative or too large.
        bool known = key >= 0 && (uint32_t)key < KEYS;
        // Assign is offered only for a bindable key that is not already bound to this action;
        // Command relies on this to avoid listing a key twice.
        Enable(DLGKEY_ASSIGN, known && (uint32_t)key != DLGKEY_NEVER_BOUND && s_page.keys[key] != m_action);
        uint32_t status = Child(DLGKEY_STATUS);
        if (!status)
            return;
        if (!known) {
            CtlTextSetCodedText(status, TextEncodeId(TEXT_NONE));
            return;
        }
        uint32_t    bound = s_page.keys[key];
        // An entry equal to its key means unbound: key 40 with value 40 shows the unbound text,
        // while any other value is shown as the name of the action it stands for.
        CodedString what  = bound == (uint32_t)key ? TextEncodeId(TEXT_UNBOUND) : DlgKeyGetName(bound);
        CtlTextSetCodedText(status, TextEncode(TEXT_STATUS, {TextParam(TEXT_PARAM_CODED1, what)}));
    }

    // Carries out a button click. The cases that change the table meet at the end, where the
    // controls are refreshed and the table is stored; an unknown button returns before that.
    void Command(uint32_t button) {
        // The key that the status line shows afterwards. Remove, Defaults and Undo keep the
        // captured key, so its status follows the changed table; Assign resets it.
        int32_t finish = s_page.currKey;
        switch (button) {
        case DLGKEY_ASSIGN:
            if (s_page.currKey < 0 || (uint32_t)s_page.currKey >= KEYS)
                ErrAssert("s_currKey < arrsize(s_keys)", __FILE__, __LINE__);
            // Overwrites the key's former action, so a key bound elsewhere moves to m_action
            // without a prompt.
            s_page.keys[s_page.currKey] = m_action;
            // One new row is enough here, because the other rows of this action have not changed.
            AppendKey((uint32_t)s_page.currKey);
            if (uint32_t capture = Child(DLGKEY_CAPTURE))
                CtlEditSetText(capture, L"");
            finish = NO_KEY;
            break;
        case DLGKEY_REMOVE: {
            uint32_t list = Child(DLGKEY_KEYS);
            uint32_t row  = CTL_LIST_INDEX_NULL;
            FrameSendMsg(list, CTL_LIST_MSG_GET_SELECTION, nullptr, &row);
            CtlListItem item = {};
            item.fieldMask   = CtlListItem::FIELD_PARAM;
            item.row         = row;
            // The item is fetched only for a real row. The check after it also rejects a parameter
            // outside the table before it is used as an index.
            if (row != CTL_LIST_INDEX_NULL)
                FrameSendMsg(list, CTL_LIST_MSG_GET_ITEM, &item, nullptr);
            if (row == CTL_LIST_INDEX_NULL || item.param >= KEYS)
                ErrAssert("item.index != CTL_LIST_INDEX_NULL", __FILE__, __LINE__);
            // Writing the key's own number marks it as unbound.
            s_page.keys[item.param] = item.param;
            FrameSendMsg(list, CTL_LIST_MSG_DELETE_ROW, (void*)(uintptr_t)row, nullptr);
            Enable(DLGKEY_REMOVE, false);
            break;
        }
        case DLGKEY_DEFAULTS:
            // Replaces the bindings of all actions, not only the selected one, so the key list has
            // to be filled again.
            memcpy(s_page.keys, ConstKeyGetDefaultTable(), sizeof(s_page.keys));
            FillKeys();
            break;
        case DLGKEY_UNDO:
            memcpy(s_page.keys, s_page.undo, sizeof(s_page.keys));
            FillKeys();
            break;
        default:
            return;
        }
        UpdateState(finish, true);
        PrefSetKeys(KEYS, s_page.keys);
    }

    // Places all children for the given size. Consuming placements shrink the margins they are
    // given, so the order of calls is the layout. Rectangles are left, bottom, right, top, with
    // bottom at 0 and top at height.
    void Arrange(float width, float height) {
        float     f       = FrameGetFontHeight(m_frameId);
        FrameRect margins = {0, 0, width, height};
        FramePlaceInMargins(Child(CHILD_HEADER), FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V,
                            &margins, nullptr);
        FrameMarginsShrink(f, FRAME_EDGE_TOP, &margins);
        // The right column is at least 162 wide and grows to fit the widest of its three texts.
        // With a width of 600, f = 16 and a status text 190 wide, the right column spans 410 to
        // 600 and the left one 0 to 394, one font height apart.
        float column = 162;
        for (uint32_t code : {(uint32_t)CHILD_KEYS_LABEL, (uint32_t)DLGKEY_STATUS, (uint32_t)CHILD_CAPTURE_LABEL}) {
            if (uint32_t child = Child(code)) {
                float w = FrameMeasureSize(child, {0, 0}).width;
                column  = w > column ? w : column;
            }
        }
        FrameRect right = {margins.right - column, margins.bottom, margins.right, margins.top};
        FrameRect left  = {margins.left, margins.bottom, margins.right - column - f, margins.top};
        FramePlaceInMargins(Child(CHILD_KEYS_LABEL), FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V,
                            &right, nullptr);
        FrameMarginsParams wide = {};
        wide.inputMask          = FRAME_MARGINS_MIN_WIDTH;
        wide.width              = 130;
        const uint32_t bottomUp = FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V;
        // The right column is stacked from the bottom up: Undo lowest, Defaults above it, then
        // Remove, Assign, the status, the capture field and its label, with half a font height
        // between groups.
        for (uint32_t code : {(uint32_t)DLGKEY_UNDO, (uint32_t)DLGKEY_DEFAULTS}) {
            // Each button gets its own copy, so nothing a placement may write into the parameters
            // reaches the next one.
            FrameMarginsParams p = wide;
            FramePlaceInMargins(Child(code), bottomUp, &right, &p);
        }
        FrameMarginsShrink(f / 2, FRAME_EDGE_BOTTOM, &right);
        for (uint32_t code : {(uint32_t)DLGKEY_REMOVE, (uint32_t)DLGKEY_ASSIGN}) {
            FrameMarginsParams p = wide;
            FramePlaceInMargins(Child(code), bottomUp, &right, &p);
        }
        FrameMarginsShrink(f / 2, FRAME_EDGE_BOTTOM, &right);
        FrameMarginsParams tall = {};
        tall.inputMask          = FRAME_MARGINS_MIN_HEIGHT;
        // Reserves room for two and a half lines (40 for f = 16), so that a short status text does
        // not pull the controls above it down.
        tall.height             = 2.5f * f;
        FramePlaceInMargins(Child(DLGKEY_STATUS), bottomUp | FRAME_PLACE_FILL_WIDTH, &right, &tall);
        FrameMarginsShrink(f / 2, FRAME_EDGE_BOTTOM, &right);
        FramePlaceInMargins(Child(DLGKEY_CAPTURE), bottomUp | FRAME_PLACE_FILL_WIDTH, &right, nullptr);
        FramePlaceInMargins(Child(CHILD_CAPTURE_LABEL), bottomUp | FRAME_PLACE_FILL_WIDTH, &right, nullptr);
        FrameMarginsShrink(f / 2, FRAME_EDGE_BOTTOM, &right);
        // Comes last in this column because it takes all the height that the others left over.
        FramePlaceInMargins(Child(DLGKEY_KEYS), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &right, nullptr);
        FramePlaceInMargins(Child(CHILD_ACTIONS_LABEL), FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V,
                            &left, nullptr);
        FrameMarginsParams description = {};
        description.inputMask          = FRAME_MARGINS_MIN_HEIGHT;
        description.height             = 4.5f * f;
        // Placed before the action list, which then fills what remains between the label and the
        // description.
        FramePlaceInMargins(Child(CHILD_DESCRIPTION), bottomUp | FRAME_PLACE_FILL_WIDTH, &left, &description);
        FramePlaceInMargins(Child(DLGKEY_ACTIONS), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &left, nullptr);
    }
};

// The capture field: remembers the key shown while its name is decoded.
// The key-capture field: every key pressed while it has the focus names
// itself there and is told to the parent.
class DlgKeyCapture : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlEditFieldProc; }

    // Answers without passing the character on, so that typing does not edit the field; its text
    // is set from key names alone.
    void OnChar(void*) override { Answer(1); }
    void OnKeyDown(void* record) override {
        if (record)
            Answer(Capture((const FrameKeyMsg*)record));
    }
    // Receives the name that Capture asked to have decoded and puts it in the field, replacing the
    // previous one.
    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        if (ready && ready->text)
            CtlEditSetText(m_frameId, ready->text);
        Answer(0);
    }

    // Follows the keyboard focus: the extra keys are registered while the field has it and
    // released with the same arguments when it goes. A null param counts as losing the focus. It
    // returns false on every path, the focus message included.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId != FRAME_MSG_KEY_FOCUS)
            return false;
        const uint32_t frameId = ctl->m_frameId;
        bool           gained  = param && *(const uint32_t*)param;
        for (uint32_t key = 32; key <= 43; ++key) {
            if (gained)
                FrameRegisterKey(frameId, key, 4);
            else
                FrameUnregisterKey(frameId, key, 4);
        }
        if (gained)
            FrameRegisterKey(frameId, CAPTURE_TAB, 1);
        else
            FrameUnregisterKey(frameId, CAPTURE_TAB, 1);
        return false;
    }

private:
    // The answer to a key pressed in the field.
    uint32_t Capture(const FrameKeyMsg* key) {
        uint32_t frameId = m_frameId;
        // The Tab variants and the clear key have two roles: in an empty field they are captured
        // like other keys, while in a filled one they do their usual job. This way they can still
        // be bound.
        bool     empty   = CtlEditGetTextLength(frameId) == 0;
        switch (key->key) {
        case CAPTURE_TAB:
        case CAPTURE_SHIFT_TAB:
        case CAPTURE_CTRL_TAB:
            if (!empty)
                return PassOn();
            break;
        // Swallowed without a name or a notification; UpdateState also refuses to enable Assign
        // for this key.
        case DLGKEY_NEVER_BOUND:
            return 1;
        case CAPTURE_CLEAR:
            if (!empty) {
                CtlEditSetText(frameId, L"");
                // The cast through intptr_t extends the sign of -1 to pointer width, and the
                // parent's cast to int32_t turns it back into NO_KEY.
                FrameNotifyParent(frameId, DLGKEY_NOTIFY_KEY, (uintptr_t)(intptr_t)NO_KEY, 0);
                return 1;
            }
            break;
        default:
            break;
        }
        // Codes outside the key table have no name and bind nothing.
        if (key->key >= KEYS)
            return 1;
        // The name arrives later in OnTextReady, but the parent is told of the key right away, so
        // the status and Assign do not wait for the text.
        FrameTextDecode(frameId, DlgKeyGetName(key->key), key->key);
        FrameNotifyParent(frameId, DLGKEY_NOTIFY_KEY, key->key, 0);
        return 1;
    }
};

}  // namespace

// Used for keys and for actions alike: the action list, the key list, the status line and the
// capture field all get their names here.
CodedString DlgKeyGetName(uint32_t key) { return ConstKeyEncodeName(key); }

uint32_t DlgKeyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgKey>(hdr, param, result);
}

uint32_t DlgKeyCaptureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgKeyCapture>(hdr, param, result);
}
