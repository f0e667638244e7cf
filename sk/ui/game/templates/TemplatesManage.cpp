// The template manager, its pages and the rename dialog (TemplatesManage.h).
#include "sk/ui/game/templates/TemplatesManage.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/templates/TemplatesActions.h"
#include "sk/ui/game/templates/TemplatesList.h"
#include "sk/ui/game/templates/TemplatesListRules.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/game/templates/TemplatesSummary.h"

#include <string>

namespace {

// Builds a paged window in which stored templates are deleted, renamed and browsed by folder.
// Manage owns the pages control and adds one ManagePage for skills and one for equipment. A page
// keeps no copy of the selection: it asks its list whenever a button state or an action depends on
// it. Requests travel upward as notifications: a page asks Manage to close, and the Rename dialog,
// a child of the page, asks it for the folder, which the page has its list fill in. The Arrange
// methods serve both measuring and placing, so the two must follow the same sums.
constexpr uint32_t PAGES_STYLES      = 0x80;
constexpr uint32_t BUTTON_STYLES     = 0x20100;
constexpr uint32_t DIALOG_STYLES     = 0x30;
constexpr uint32_t DIALOG_FLAGS      = 65;
constexpr uint32_t RENAME_STYLES     = 0x20300;
constexpr uint32_t LABEL_STYLES      = 0x300;
constexpr uint32_t TEXT_CLOSE        = 40;
constexpr uint32_t TEXT_DELETE       = 54202;
constexpr uint32_t TEXT_OPEN         = 59775;
constexpr uint32_t TEXT_PARENT       = 27;
constexpr uint32_t TEXT_REFRESH      = 59046;
constexpr uint32_t TEXT_RENAME       = 63266;
constexpr uint32_t TEXT_RENAME_LABEL = 63267;
constexpr uint32_t TEXT_RENAME_TITLE = 63268;
constexpr uint32_t TEXT_CANCEL       = 24;
constexpr uint32_t TEXT_PAGE_SKILLS  = 54206;
constexpr uint32_t TEXT_PAGE_EQUIP   = 54205;
constexpr int32_t  DEFAULT_WIDTH     = 370;
constexpr int32_t  DEFAULT_HEIGHT    = 200;
constexpr float    BUTTON_MIN_WIDTH  = 100;
constexpr float    UNITS             = 2;
// Far taller than the default window, so that in measuring only the width acts as a limit.
constexpr float    MEASURE_HEIGHT    = 10000;

// The encoded text travels as the button's create parameter. The returned frame id lets a caller
// disable or hide the button in the same expression.
uint32_t MakeButton(uint32_t parent, uint32_t styles, uint32_t code, uint32_t text, const wchar_t* name) {
    return FrameCreate(parent, styles, code, UiCtlBtnProc, TextEncodeId(text), name);
}

// A button's size, at least BUTTON_MIN_WIDTH wide.
FrameSize ButtonSize(uint32_t button, float width) {
    FrameSize s = FrameMeasureSize(button, {width, MEASURE_HEIGHT});
    // A button that measures 64 wide gives 100, one of 130 stays 130. Both Arrange methods measure
    // through here, so the wanted size and the placed size agree.
    s.width     = s.width > BUTTON_MIN_WIDTH ? s.width : BUTTON_MIN_WIDTH;
    return s;
}

// --- Rename dialog -------------------------------------------------------------------

class Rename : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        // The parameter is the template id itself carried in a pointer, not an address, so it must
        // not be dereferenced.
        m_template = (uint32_t)(uintptr_t)CreateParam(record);
        FrameSubclass(m_frameId, UiCtlDlgProc, DIALOG_FLAGS);
        FrameSetTitle(m_frameId, TextEncode(TEXT_RENAME_TITLE, {TextParam(TEXT_PARAM_STR1,
                                                                         AccountCliTemplateGetName(m_template))}));
        MakeButton(m_frameId, RENAME_STYLES, TEMPLATES_RENAME_CHILD_CANCEL, TEXT_CANCEL, L"BtnCancel");
        // Starts disabled because the edit field starts empty; OnNotify enables it once there is a
        // name.
        FrameEnable(MakeButton(m_frameId, RENAME_STYLES, TEMPLATES_RENAME_CHILD_RENAME, TEXT_RENAME, L"BtnRename"), 0);
        const uint32_t edit = FrameCreate(m_frameId, RENAME_STYLES, TEMPLATES_RENAME_CHILD_EDIT, UiCtlEditFieldProc,
                                          nullptr, L"EditName");
        // The same constant sizes the buffer in Name(), so a full field of 260 characters still
        // fits there with its terminator.
        CtlEditSetMaxChars(edit, TEMPLATES_NAME_MAX_CHARS);
        FrameCreate(m_frameId, LABEL_STYLES, TEMPLATES_RENAME_CHILD_LABEL, CtlTextProc,
                    TextEncodeId(TEXT_RENAME_LABEL), L"TxtName");
        FrameSetKeyFocus(edit);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        // Edit notifications are handled and left here, so that their ids are not compared with
        // the button's click id below.
        if (note->childCode == TEMPLATES_RENAME_CHILD_EDIT) {
            // Runs at each change, so deleting the last character disables the button again.
            if (note->notifyId == CTLEDIT_NOTIFY_CHANGED)
                FrameEnable(Child(TEMPLATES_RENAME_CHILD_RENAME), Name().empty() ? 0 : 1);
            else if (note->notifyId == CTLEDIT_NOTIFY_ENTER)
                DoRename();
            return;
        }
        if (note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        if (note->childCode == TEMPLATES_RENAME_CHILD_CANCEL)
            FrameDestroy(m_frameId);
        else if (note->childCode == TEMPLATES_RENAME_CHILD_RENAME)
            DoRename();
    }

private:
    // Set once in OnCreate. A selection change in the list while the dialog is open does not alter
    // which template is renamed.
    uint32_t m_template = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    std::wstring Name() const {
        // One element more than the limit for the terminator. It is zeroed, so the name reads as
        // empty if nothing is written to it.
        wchar_t buffer[TEMPLATES_NAME_MAX_CHARS + 1] = {};
        CtlEditGetText(Child(TEMPLATES_RENAME_CHILD_EDIT), TEMPLATES_NAME_MAX_CHARS + 1, buffer);
        return buffer;
    }

    void DoRename() {
        const std::wstring name = Name();
        // Enter in the edit field gets here without the button, so the button's rule is checked
        // again: no name, no rename, and the dialog stays open.
        if (name.empty() || !FrameIsEnabled(Child(TEMPLATES_RENAME_CHILD_RENAME)))
            return;
        wchar_t path[TEMPLATES_LIST_PATH_CHARS] = {};
        // The page answers by having its list write into this local buffer, so the answer has to
        // be complete when the call returns. The path cannot be asked for after the dialog is
        // destroyed.
        FrameNotifyParent(m_frameId, TEMPLATES_RENAME_NOTIFY_GET_PATH, (uintptr_t)path, 0);
        // Ends the text within the buffer however much of it was filled.
        path[TEMPLATES_LIST_PATH_CHARS - 1] = 0;
        // An empty path, which is also what remains when the parent gives no answer, is passed as
        // a single backslash.
        TemplatesRenameStored(m_template, path[0] ? path : L"\\", name.c_str());
        // Comes last, since m_template and the parent link are needed above. The dialog closes
        // whatever the rename did.
        FrameDestroy(m_frameId);
    }

    // The label and the edit in a row above the buttons: cancel at the
    // right, rename left of it.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // The font height serves as the gap between controls, so the spacing grows with the font.
        const float     L      = FrameGetFontHeight(m_frameId);
        const uint32_t  cancel = Child(TEMPLATES_RENAME_CHILD_CANCEL), rename = Child(TEMPLATES_RENAME_CHILD_RENAME);
        const uint32_t  label = Child(TEMPLATES_RENAME_CHILD_LABEL), edit = Child(TEMPLATES_RENAME_CHILD_EDIT);
        const FrameSize c = ButtonSize(cancel, width), r = ButtonSize(rename, width);
        const FrameSize l = FrameMeasureSize(label, {width, MEASURE_HEIGHT});
        // The edit gets what the label and one gap leave: at width 400 with a label of 80 and L =
        // 10, that is 310.
        const FrameSize e = FrameMeasureSize(edit, {width - l.width - L, MEASURE_HEIGHT});
        const float     rowHeight = l.height > e.height ? l.height : e.height;
        const float     buttons   = c.height > r.height ? c.height : r.height;
        // Measuring only: reports the wider of the two rows and places nothing. Buttons of 100 and
        // 120 with L = 10 need 230; a label of 80 and an edit of 200 need 290, so 290 is wanted.
        if (wanted) {
            *wanted = {c.width + L + r.width > l.width + L + e.width ? c.width + L + r.width : l.width + L + e.width,
                       rowHeight + L + buttons};
            return;
        }
        // Y counts up from the bottom edge, so 0 is the button row. At width 400, L = 10, cancel
        // 100 and rename 120 wide, cancel starts at 300 and rename at 170.
        FrameSetRect(cancel, {width - c.width, 0}, c);
        FrameSetRect(rename, {width - c.width - L - r.width, 0}, r);
        FrameSetRect(label, {0, buttons + L}, {l.width, rowHeight});
        FrameSetRect(edit, {l.width + L, buttons + L}, {width - l.width - L, rowHeight});
        (void)height;
    }
};

// --- Manager page --------------------------------------------------------------------

class ManagePage : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        m_type = (uint32_t)(uintptr_t)CreateParam(record);
        // An unknown type is logged and shown as skills, so the list below gets a type in range.
        if (m_type >= ACCOUNT_TEMPLATE_TYPES) {
            LogMsg(2, "Template manager page: type %u is none", m_type);
            m_type = ACCOUNT_TEMPLATE_TYPE_SKILL;
        }
        MakeButton(m_frameId, BUTTON_STYLES, TEMPLATES_MANAGE_PAGE_CHILD_CLOSE, TEXT_CLOSE, L"BtnClose");
        FrameEnable(MakeButton(m_frameId, BUTTON_STYLES, TEMPLATES_MANAGE_PAGE_CHILD_DELETE, TEXT_DELETE, L"BtnDelete"),
                    0);
        FrameShow(MakeButton(m_frameId, BUTTON_STYLES, TEMPLATES_MANAGE_PAGE_CHILD_OPEN, TEXT_OPEN, L"BtnOpen"), 0);
        MakeButton(m_frameId, BUTTON_STYLES, TEMPLATES_MANAGE_PAGE_CHILD_REFRESH, TEXT_REFRESH, L"BtnRefresh");
        FrameEnable(MakeButton(m_frameId, BUTTON_STYLES, TEMPLATES_MANAGE_PAGE_CHILD_RENAME, TEXT_RENAME, L"BtnRename"),
                    0);
        const uint32_t list = FrameCreate(m_frameId, 0, TEMPLATES_MANAGE_PAGE_CHILD_LIST, TemplatesListProc, nullptr,
                                          L"List");
        // The list is created without a parameter and learns its type here. This precedes
        // UpdateButtons, which asks the list for its selection.
        FrameSendMsg(list, TEMPLATES_LIST_MSG_SET_TYPE, (void*)(uintptr_t)m_type, nullptr);
        UpdateButtons();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case TEMPLATES_MANAGE_PAGE_CHILD_LIST:
            // Both matter: the selection can change its kind or vanish when the contents change,
            // not just when the user picks another entry.
            if (note->notifyId == TEMPLATES_LIST_NOTIFY_CHANGED || note->notifyId == TEMPLATES_LIST_NOTIFY_SELECTED)
                UpdateButtons();
            return;
        // Must be told apart by child code before the id is looked at:
        // TEMPLATES_RENAME_NOTIFY_GET_PATH and TEMPLATES_MANAGE_PAGE_NOTIFY_CLOSE are both 6.
        case TEMPLATES_MANAGE_PAGE_CHILD_DIALOG:
            // The dialog's buffer address is handed on as the result pointer, so the list writes
            // straight into DoRename's path array.
            if (note->notifyId == TEMPLATES_RENAME_NOTIFY_GET_PATH && note->param)
                FrameSendMsg(List(), TEMPLATES_LIST_MSG_GET_PATH, nullptr, (void*)note->param);
            else if (note->notifyId == TEMPLATES_RENAME_NOTIFY_GET_TYPE && note->param)
                *(uint32_t*)note->param = m_type;
            return;
        default: break;
        }
        if (note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        switch (note->childCode) {
        case TEMPLATES_MANAGE_PAGE_CHILD_CLOSE:
            // The page does not destroy itself; the notification goes up through the pages control
            // to Manage, which closes the whole window.
            FrameNotifyParent(m_frameId, TEMPLATES_MANAGE_PAGE_NOTIFY_CLOSE, 0, 0);
            break;
        case TEMPLATES_MANAGE_PAGE_CHILD_DELETE: Delete(); break;
        case TEMPLATES_MANAGE_PAGE_CHILD_OPEN:
            FrameSendMsg(List(), TEMPLATES_LIST_MSG_OPEN_SELECTED, nullptr, nullptr);
            // Opening a folder replaces what the list shows, so the buttons are set again from the
            // selection that results.
            UpdateButtons();
            break;
        case TEMPLATES_MANAGE_PAGE_CHILD_REFRESH: FrameSendMsg(List(), TEMPLATES_LIST_MSG_REFRESH, nullptr, nullptr); break;
        case TEMPLATES_MANAGE_PAGE_CHILD_RENAME: StartRename(); break;
        default: break;
        }
    }

private:
    uint32_t m_type = ACCOUNT_TEMPLATE_TYPE_SKILL;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return Child(TEMPLATES_MANAGE_PAGE_CHILD_LIST); }

    // Delete and open share one place in the row: exactly one of them is shown after this runs,
    // and Arrange skips the hidden one.
    void UpdateButtons() {
        const TemplatesListSelection s      = TemplatesListGetSelection(List());
        const uint32_t               open   = Child(TEMPLATES_MANAGE_PAGE_CHILD_OPEN);
        const uint32_t               remove = Child(TEMPLATES_MANAGE_PAGE_CHILD_DELETE);
        if (!s.isTemplate) {
            // Without a template selected, a nonzero id is a folder to open; id 0 turns the same
            // button into the way to the parent folder.
            CtlBtnSetCodedText(open, TextEncodeId(s.id ? TEXT_OPEN : TEXT_PARENT));
            FrameShow(open, 1);
            FrameShow(remove, 0);
        } else {
            FrameShow(remove, 1);
            FrameEnable(remove, s.id ? 1 : 0);
            FrameShow(open, 0);
        }
        FrameEnable(Child(TEMPLATES_MANAGE_PAGE_CHILD_RENAME), s.isTemplate ? 1 : 0);
    }

    void Delete() {
        const TemplatesListSelection s = TemplatesListGetSelection(List());
        // The selection is read anew rather than taken from the button state, so a click that
        // finds no template selected deletes nothing.
        if (!s.isTemplate || !s.id) {
            LogMsg(2, "Template manager: delete without a selected template");
            return;
        }
        TemplatesDeleteStored(s.id);
        // The deleted id may have been the selected one, so the buttons are set from whatever the
        // list now reports.
        UpdateButtons();
    }

    void StartRename() {
        const TemplatesListSelection s = TemplatesListGetSelection(List());
        if (!s.isTemplate || !s.id)
            return;
        // At most one rename dialog per page: the old one goes first, since both would carry the
        // same child code and Child() looks dialogs up by it.
        if (uint32_t old = Child(TEMPLATES_MANAGE_PAGE_CHILD_DIALOG))
            FrameDestroy(old);
        // Created as a child of this page, so that its path request arrives in OnNotify. The id is
        // passed by value in the pointer.
        FrameCreate(m_frameId, DIALOG_STYLES, TEMPLATES_MANAGE_PAGE_CHILD_DIALOG, TemplatesRenameProc,
                    (const void*)(uintptr_t)s.id, L"Rename");
    }

    // The close button at the bottom right, delete or open left of it, then
    // rename; refresh at the bottom left; the list above them.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // right is the edge at which the next button ends; used sums the widths for measuring. At
        // width 370 with close 100, delete 100 and rename 110, the buttons start at 270, 170 and
        // 60.
        float right = width, tallest = 0, used = 0;
        for (uint32_t code : {TEMPLATES_MANAGE_PAGE_CHILD_CLOSE, TEMPLATES_MANAGE_PAGE_CHILD_DELETE,
                              TEMPLATES_MANAGE_PAGE_CHILD_OPEN, TEMPLATES_MANAGE_PAGE_CHILD_RENAME}) {
            const uint32_t button = Child(code);
            // A hidden button takes no room, so the ones after it move right to close the gap.
            if (!FrameIsShown(button))
                continue;
            const FrameSize s = ButtonSize(button, width);
            if (!wanted)
                FrameSetRect(button, {right - s.width, 0}, s);
            right -= s.width;
            used += s.width;
            tallest = s.height > tallest ? s.height : tallest;
        }
        const uint32_t  refresh = Child(TEMPLATES_MANAGE_PAGE_CHILD_REFRESH);
        const FrameSize r       = ButtonSize(refresh, width);
        tallest                 = r.height > tallest ? r.height : tallest;
        // Refresh counts towards the row height too, so the list clears every button. A tallest
        // button of 20 puts the list at 22.
        const float bottom      = tallest + UNITS;
        if (wanted) {
            // The wider of button row and list decides. The dialog is left out, so opening it does
            // not change the size the page asks for.
            const FrameSize list = FrameMeasureSize(List(), {width, MEASURE_HEIGHT});
            *wanted = {used + r.width > list.width ? used + r.width : list.width, bottom + list.height};
            return;
        }
        FrameSetRect(refresh, {0, 0}, r);
        // At height 200 and bottom 22 the list gets 178; a page lower than its button row gives it
        // 0 rather than a negative height.
        FrameSetRect(List(), {0, bottom}, {width, height > bottom ? height - bottom : 0});
        if (uint32_t dialog = Child(TEMPLATES_MANAGE_PAGE_CHILD_DIALOG)) {
            // Centred on the page: a dialog 250 wide on a page of 370 starts at x = 60.
            const FrameSize d = FrameMeasureSize(dialog, {width, height});
            FrameSetRect(dialog, {(width - d.width) / 2, (height - d.height) / 2}, d);
        }
    }
};

// --- Manager -------------------------------------------------------------------------

class Manage : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // Here the parameter is a pointer to the type, unlike the page and the rename dialog,
        // which get their value in the pointer itself.
        const uint32_t* initial = (const uint32_t*)CreateParam(record);
        ASSERT(initial && "msg.createParam");
        // A null parameter is treated like ACCOUNT_TEMPLATE_TYPES, the value for no particular
        // type, and ends up as skills.
        uint32_t type = initial ? *initial : ACCOUNT_TEMPLATE_TYPES;
        if (type == ACCOUNT_TEMPLATE_TYPES)
            type = ACCOUNT_TEMPLATE_TYPE_SKILL;
        ASSERT(type < ACCOUNT_TEMPLATE_TYPES && "initialTemplateType < ACCOUNT_TEMPLATE_TYPES");
        // Repeats the asserted condition as a fallback, so the page selection below gets a type in
        // range even where the assert does not stop.
        if (type >= ACCOUNT_TEMPLATE_TYPES)
            type = ACCOUNT_TEMPLATE_TYPE_SKILL;
        const uint32_t pages = FrameCreate(m_frameId, PAGES_STYLES, TEMPLATES_MANAGE_CHILD_PAGES, UiCtlPageProc,
                                           nullptr, L"Pages");
        const CtlPageAdd skills = {TextEncodeId(TEXT_PAGE_SKILLS), 0, ACCOUNT_TEMPLATE_TYPE_SKILL,
                                   TemplatesManagePageProc, (const void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_SKILL};
        CtlPageAddPage(pages, skills);
        const CtlPageAdd equip = {TextEncodeId(TEXT_PAGE_EQUIP), 0, ACCOUNT_TEMPLATE_TYPE_EQUIP,
                                  TemplatesManagePageProc, (const void*)(uintptr_t)ACCOUNT_TEMPLATE_TYPE_EQUIP};
        CtlPageAddPage(pages, equip);
        // Both pages have to be added before one can be selected. The type doubles as the page's
        // own number.
        CtlPageSelectPage(pages, (int32_t)type);
        FrameSetDefaultSize(m_frameId, DEFAULT_WIDTH, DEFAULT_HEIGHT);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != TEMPLATES_MANAGE_CHILD_PAGES || note->notifyId != CTL_PAGE_NOTIFY_PAGE)
            return;
        const CtlPageNotify* page = (const CtlPageNotify*)note->param;
        // The pages control wraps a page's notification in its own, so the page's id is in the
        // inner record; only its close request is acted on.
        if (page && page->notifyId == TEMPLATES_MANAGE_PAGE_NOTIFY_CLOSE)
            FrameDestroy(m_frameId);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // The pages control fills the whole content area, and each page then arranges its own
        // controls.
        if (size)
            FrameSetRect(FrameGetChild(m_frameId, TEMPLATES_MANAGE_CHILD_PAGES), {0, 0},
                         {size->contentWidth, size->contentHeight});
    }
};

}  // namespace

uint32_t TemplatesManageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Manage>(hdr, param, result);
}

uint32_t TemplatesManagePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ManagePage>(hdr, param, result);
}

uint32_t TemplatesRenameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Rename>(hdr, param, result);
}
