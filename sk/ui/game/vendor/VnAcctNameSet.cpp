// The account name page: the account's character names (and the one being
// played), the current account name marked and not choosable, a retype
// dialog that must match the chosen name exactly, then the request
// (client message 84) and, on success, a chat line and the window's close.
#include "sk/const/ConstText.h"
#include "sk/ui/game/vendor/VnAcctName.h"
#include "sk/ui/game/vendor/VnGuild.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>

namespace {

// Lets the player pick one of the listed names as the account name, in three classes that talk
// through frame messages and notifications. The page fills a sorted list with name entries, and
// the list's selection is the only record of what is chosen. The Set button or a double click
// opens the retype dialog, which reports only OK or Cancel; the page then closes it and sends the
// request. Two flag bits on the page track the open dialog and the unanswered request, and the Set
// button is recomputed from them and the selection. The outcome arrives as a broadcast and counts
// only while a request is out.
constexpr uint32_t TEXT_HELP       = 58767;
constexpr uint32_t TEXT_SET        = 58766;
constexpr uint32_t TEXT_EXIT       = 967;
constexpr uint32_t TEXT_CONFIRM    = 58768;
constexpr uint32_t TEXT_CANCEL     = 24;
constexpr uint32_t CHAT_CHANNEL    = 10;
constexpr uint32_t NAME_CHARS      = 20;
constexpr uint32_t COLOR_NAME      = 0xfff0f0f0;
constexpr uint32_t COLOR_CHOSEN    = 0xffffeab8;
constexpr uint32_t TEXT_FORMAT_PLAIN = 64;
constexpr float    ENTRY_HEIGHT    = 32;
// Clears the case bits of the style word; the exact comparison in the dialog's OnNotify depends on
// the text staying as typed.
constexpr uint32_t RETYPE_STYLES   = 0x92e300 & ~(uint32_t)CTLEDIT_STYLE_CASE_MASK;
constexpr float    LINE            = 16;
// Set while the retype dialog is open; the next bit is set from sending the request until its
// outcome. Either one keeps the Set button disabled.
constexpr uint32_t FLAG_TRANSACTION_CONFIRMING = 1;
constexpr uint32_t FLAG_TRANSACTION_ISSUED     = 2;

// ENTRY_MSG values go down to an entry, ENTRY_NOTIFY values go up from it, and CONFIRM_NOTIFY
// values go from the dialog to the page. CONFIRM_NOTIFY_OK has the same number as VN_NOTIFY_CLOSE,
// but the two are sent to different parents, so the page must not pass the dialog's notification
// on unchanged.
enum : uint32_t {
    ENTRY_MSG_DESELECT = 70,
    ENTRY_MSG_SELECT   = 71,
    ENTRY_NOTIFY_SELECT = CTL_FRAMELIST_ITEM_NOTIFY_SELECT,
    ENTRY_NOTIFY_DOUBLE = 8,
    CONFIRM_NOTIFY_OK     = 6,
    CONFIRM_NOTIFY_CANCEL = 7,
};


// The names compare over the shorter of the two lengths, case included.
bool SameName(const wchar_t* a, const wchar_t* b) { return a && b && StrCmp(a, b, NAME_CHARS) == 0; }

// Creation data of an entry. It lives on the stack of AddEntry, and its name points into a buffer
// of FillNames, so the entry has to copy what it keeps.
struct EntryCreate {
    uint32_t       isAccountName;
    const wchar_t* name;
};

// --- A name entry ----------------------------------------------------------------------------------

class CVnAcctNameEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const EntryCreate* create = (const EntryCreate*)CreateParam(record);
        ASSERT(create && create->name && "name");
        StrCopy(m_name, create->name, NAME_CHARS);
        uint32_t name =
            FrameCreate(m_frameId, 0x20300, VN_ACCT_ENTRY_NAME, CtlTextProc, ConstTextLiteral(m_name), L"Name");
        CtlTextSetFormat(name, TEXT_FORMAT_PLAIN);
        CtlTextSetColor(name, COLOR_NAME);
        FrameCreate(m_frameId, 0, VN_ACCT_ENTRY_HIGHLIGHT, GmCtlSelectionProc, nullptr, L"Highlight");
        FrameSetLayer(Child(VN_ACCT_ENTRY_HIGHLIGHT), -1);
        // Only the row of the current account name gets a marker child; OnSize takes the child's
        // existence as the sign to reserve room for it.
        if (create->isAccountName) {
            uint32_t marker = FrameCreate(m_frameId, 0x20300, VN_ACCT_ENTRY_MARKER, CtlTextProc,
                                          TextEncodeId(VN_ACCT_NAME_TEXT_MARKER), L"Marker");
            CtlTextSetFormat(marker, TEXT_FORMAT_PLAIN);
        }
    }

    // Places the highlight inside a margin of 2 and the texts 4 further in. At 300 by 32 the inner
    // width is 296 and the name gets 288; a marker takes 100 of that, so the name spans 6 to 194
    // and the marker 194 to 294. Each width is held at 0 or above when the row is too narrow.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, in = 2, markerW = 100;
        const float iw = w > 2 * in ? w - 2 * in : 0, ih = h > 2 * in ? h - 2 * in : 0;
        VnSetRect(H, Child(VN_ACCT_ENTRY_HIGHLIGHT), {in, in}, {iw, ih});
        float nameW = iw > 8 ? iw - 8 : 0;
        if (uint32_t marker = Child(VN_ACCT_ENTRY_MARKER)) {
            const float mw = nameW > markerW ? markerW : nameW;
            VnSetRect(H, marker, {in + 4 + nameW - mw, in}, {mw, ih});
            nameW -= mw;
        }
        VnSetRect(H, Child(VN_ACCT_ENTRY_NAME), {in + 4, in}, {nameW, ih});
    }

    // Takes whatever width is offered and fixes only the height, so rows are equally tall with or
    // without a marker.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, ENTRY_HEIGHT};
        Answer(1);
    }

    // Hover goes to the highlight alone; the selected look is set separately by the ENTRY_MSG
    // messages, so one does not undo the other.
    void OnMouseFocus(void* record) override {
        if (const FrameMouseMsg* mouse = (const FrameMouseMsg*)record)
            FrameSendMsg(Child(VN_ACCT_ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED,
                         (void*)(uintptr_t)mouse->over, nullptr);
    }

    // Only button 0 counts. A double click is reported instead of a selection, not in addition to
    // it, and the page answers it by acting on the list's selection.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, mouse->doubleClick ? (uint32_t)ENTRY_NOTIFY_DOUBLE : (uint32_t)ENTRY_NOTIFY_SELECT,
                              0, 0);
    }

    // Shows the selection state and hands out the name. Messages it does not know return false
    // with the answer untouched.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnAcctNameEntry* entry = static_cast<CVnAcctNameEntry*>(self);
        switch (hdr->msgId) {
        case ENTRY_MSG_DESELECT:
        case ENTRY_MSG_SELECT: {
            const bool on = hdr->msgId == ENTRY_MSG_SELECT;
            CtlTextSetColor(entry->Child(VN_ACCT_ENTRY_NAME), on ? COLOR_CHOSEN : COLOR_NAME);
            FrameSendMsg(entry->Child(VN_ACCT_ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)(uintptr_t)on,
                         nullptr);
            break;
        }
        case VN_ACCT_NAME_MSG_GET_NAME:
            ASSERT(param && "name");
            // The limit is the size of the caller's buffer, not of m_name, so the caller must
            // supply VN_ACCT_NAME_CHARS characters, as VnAcctNameCompare and Selected do.
            StrCopy((wchar_t*)param, entry->m_name, VN_ACCT_NAME_CHARS);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    wchar_t m_name[NAME_CHARS] = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
};

// --- The retype dialog -----------------------------------------------------------------------------

class CVnAcctNameConfirm : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const wchar_t* name = (const wchar_t*)CreateParam(record);
        ASSERT(name && "name");
        // The parameter is a local buffer of OpenConfirm, while the comparison in OnNotify needs
        // the name for as long as the dialog lives.
        StrCopy(m_name, name, NAME_CHARS);
        FrameCreate(m_frameId, 0x300, VN_ACCT_CONFIRM_TEXT, CtlTextMlProc,
                    TextEncode(TEXT_CONFIRM, {TextParam(TEXT_PARAM_STR1, m_name)}), L"Text");
        // The retype keeps the case as typed: a folding edit could never
        // match a name such as "McKay".
        uint32_t edit = FrameCreate(m_frameId, RETYPE_STYLES, VN_ACCT_CONFIRM_EDIT, UiCtlEditFieldProc, nullptr, L"Edit");
        // Leaves room for the terminator in the NAME_CHARS buffer that OnNotify reads the text
        // into.
        CtlEditSetMaxChars(edit, NAME_CHARS - 1);
        uint32_t ok = FrameCreate(m_frameId, 0x24300, VN_ACCT_CONFIRM_OK, UiCtlBtnProc, TextEncodeId(TEXT_SET), L"BtnOk");
        // The edit starts empty and the name to match is never empty, so OK stays off until a
        // change notification finds a match.
        FrameEnable(ok, 0);
        FrameCreate(m_frameId, 0x22300, VN_ACCT_CONFIRM_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        FrameSetKeyFocus(edit);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == VN_ACCT_CONFIRM_EDIT && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            wchar_t typed[NAME_CHARS] = {};
            CtlEditGetText(Child(VN_ACCT_CONFIRM_EDIT), NAME_CHARS, typed);
            // Evaluated again on each change, so OK goes off as soon as a matching text is edited
            // further. For "McKay", typing "mckay" leaves it disabled.
            FrameEnable(Child(VN_ACCT_CONFIRM_OK), wcscmp(typed, m_name) == 0 ? 1 : 0);
        } else if (n->childCode == VN_ACCT_CONFIRM_OK && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The dialog neither closes itself nor sends the request; the page does both when it
            // gets this notification.
            FrameNotifyParent(m_frameId, CONFIRM_NOTIFY_OK, 0, 0);
        } else if (n->childCode == VN_ACCT_CONFIRM_CANCEL && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameNotifyParent(m_frameId, CONFIRM_NOTIFY_CANCEL, 0, 0);
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, textH = 3 * LINE, editH = 24, btnH = 28, cell = 120;
        VnSetRect(H, Child(VN_ACCT_CONFIRM_TEXT), {0, 0}, {w, textH});
        VnSetRect(H, Child(VN_ACCT_CONFIRM_EDIT), {0, textH + LINE}, {w, editH});
        // Text 48, a gap of 16, edit 24 and another gap of 16 put the buttons at 104. At a width
        // of 300, Cancel starts at 60 and OK at 180.
        const float y = textH + 2 * LINE + editH;
        VnSetRect(H, Child(VN_ACCT_CONFIRM_CANCEL), {w > 2 * cell ? w - 2 * cell : 0, y}, {cell, btnH});
        VnSetRect(H, Child(VN_ACCT_CONFIRM_OK), {w > cell ? w - cell : 0, y}, {cell, btnH});
    }

    // The height is the sum of the rows OnSize lays out: 48 + 32 + 24 + 28 = 132. A change to one
    // of the two methods needs the same change in the other.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {300, 3 * LINE + 2 * LINE + 24 + 28};
        Answer(1);
    }

private:
    wchar_t m_name[NAME_CHARS] = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
};

// --- The page --------------------------------------------------------------------------------------

class CVnAcctNameSet : public CUiCtl {
public:
    // The list and the Set button must exist before the names are filled in, because filling adds
    // to the list and selecting a row leads to an update of the button.
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x100, VN_ACCT_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_HELP), L"TxtHelp");
        FrameCreate(m_frameId, 0x20100, VN_ACCT_CHILD_SET, UiCtlBtnProc, TextEncodeId(TEXT_SET), L"BtnSet");
        FrameCreate(m_frameId, 0x20100, VN_ACCT_CHILD_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), L"BtnExit");
        const CtlViewChild page = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20000, VN_ACCT_CHILD_LIST, UiCtlViewProc, &page, L"Names");
        FillNames();
        // Needed for an empty list too, where no selection is made and the button must still be
        // disabled.
        UpdateSetButton();
        CVnPending::Register(m_frameId);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case VN_ACCT_CHILD_LIST:
            // A double click on a row is passed on as a click on the Set button, so both ways go
            // through the button and end in OpenConfirm.
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                ((const CtlFrameListNotify*)n->param)->notifyId == ENTRY_NOTIFY_DOUBLE)
                FrameSendMsg(Child(VN_ACCT_CHILD_SET), CTLBTN_MSG_CLICK, nullptr, nullptr);
            else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
                UpdateSetButton();
            break;
        case VN_ACCT_CHILD_EXIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case VN_ACCT_CHILD_SET:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                OpenConfirm();
            break;
        case VN_ACCT_CHILD_CONFIRM:
            if (n->notifyId == CONFIRM_NOTIFY_CANCEL)
                CloseConfirm();
            else if (n->notifyId == CONFIRM_NOTIFY_OK)
                Confirmed();
            break;
        default: break;
        }
    }

    // At 360 by 420 the help text takes the top 32, the list runs from 48 to 392, and the buttons
    // sit at 392 with Set at 160 and Exit at 260. If the height leaves no room, the list shrinks
    // to 0 instead of going negative.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, btnH = 28, cell = 100;
        VnSetRect(H, Child(VN_ACCT_CHILD_TEXT), {0, 0}, {w, 2 * LINE});
        const float top = 3 * LINE, bottom = h > btnH ? h - btnH : 0;
        VnSetRect(H, Child(VN_ACCT_CHILD_LIST), {0, top}, {w, bottom > top ? bottom - top : 0});
        VnSetRect(H, Child(VN_ACCT_CHILD_EXIT), {w > cell ? w - cell : 0, bottom}, {cell, btnH});
        VnSetRect(H, Child(VN_ACCT_CHILD_SET), {w > 2 * cell ? w - 2 * cell : 0, bottom}, {cell, btnH});
        // The dialog is a child only while it is open. It is centred at its own measured size; one
        // of 300 by 132 would land at {30, 144}.
        if (uint32_t confirm = Child(VN_ACCT_CHILD_CONFIRM)) {
            const FrameSize want = FrameMeasureSize(confirm, FrameSize{w, h});
            VnSetRect(H, confirm, {(w - want.width) / 2, (h - want.height) / 2}, want);
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {360, 420};
        Answer(1);
    }

    // Hands the two outcome broadcasts on and returns false even then, leaving them unanswered.
    // Failed and Done decide for themselves whether an outcome belongs to this page.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnAcctNameSet* page = static_cast<CVnAcctNameSet*>(self);
        const uint32_t* words = (const uint32_t*)param;
        if (hdr->msgId == UI_MSG_CHAR_TRANSACTION_FAILED)
            page->Failed(words);
        else if (hdr->msgId == UI_MSG_CHAR_TRANSACTION_DONE)
            page->Done(words);
        return false;
    }

private:
    uint32_t m_flags = 0;
    // The name that was sent, kept because the selection may have moved by the time Done writes
    // the chat line.
    wchar_t  m_pending[NAME_CHARS] = {};
    // Filled once by FillNames and left empty when the account has no name yet; HasAccountName
    // relies on that.
    wchar_t  m_accountName[NAME_CHARS] = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The rows belong to the list inside the view, not to the view itself, so each list call has
    // to go through here.
    uint32_t List() const { return CtlViewGetPage(Child(VN_ACCT_CHILD_LIST)); }
    bool     HasAccountName() const { return m_accountName[0] != 0; }

    // The code identifies the row in the list and must be unique; FillNames uses the character's
    // index.
    void AddEntry(uint32_t code, const wchar_t* name) {
        const EntryCreate create = {HasAccountName() && SameName(m_accountName, name) ? 1u : 0u, name};
        CtlFrameListAddItem(List(), CtlFrameListItem{0, code, VnAcctNameEntryProc, &create});
    }

    // Lists the account's characters, adds the played one if it was not among them, then sorts and
    // selects the first row.
    void FillNames() {
        const wchar_t* account = CharCliGetAccountNameData();
        if (account && account[0])
            StrCopy(m_accountName, account, NAME_CHARS);
        wchar_t        current[NAME_CHARS] = {};
        const wchar_t* charName = CharCliPlayerGetCharName(MissionCliGetPlayerId());
        // The tag has to go, or the played character would not match its own record below and
        // would be listed twice.
        if (charName)
            ChatCopyNameWithoutTag(current, charName, NAME_CHARS);
        else
            LogMsg(2, "Account name: the played character's name is not known; only the account's are listed");
        bool           listed = false;
        uint32_t       index = 0;
        GcApiCharacter record = {};
        // When the loop ends, index is one past the last record and so a free row code. With
        // records 0 to 2, the played character is added under code 3. Skipped records leave gaps
        // in the codes, which does no harm.
        for (; GcApiGetCharacter(index, &record); ++index) {
            if (record.status != 0)
                continue;
            wchar_t name[NAME_CHARS] = {};
            StrCopy(name, record.name, NAME_CHARS);
            if (!name[0])
                continue;
            AddEntry(index, name);
            listed |= SameName(name, current);
        }
        // An unknown played name leaves current empty, which never equals a listed name, so the
        // second test is what keeps a blank row out.
        if (!listed && current[0])
            AddEntry(index, current);
        // Sorting comes before the selection so that the first row is the first in name order, not
        // the first one added.
        CtlFrameListSetSortFunc(List(), VnAcctNameCompare);
        CtlFrameListSort(List());
        uint32_t first = 0;
        const uint32_t code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_FIRST, 0, &first);
        // Code 0 is a valid row, so the code cannot tell an empty list; first stays 0 in that case
        // and nothing is selected.
        if (first)
            CtlFrameListSelect(List(), code);
    }

    // The selected name, false when nothing is selected.
    bool Selected(wchar_t name[NAME_CHARS]) const {
        const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
        if (!selection.hasSelection)
            return false;
        uint32_t item = CtlFrameListGetItemFrameId(List(), selection.code);
        if (!item)
            return false;
        // The entry writes up to VN_ACCT_NAME_CHARS characters, more than the NAME_CHARS the
        // caller's array holds, so the name goes through a buffer of the full size.
        wchar_t buffer[VN_ACCT_NAME_CHARS] = {};
        FrameSendMsg(item, VN_ACCT_NAME_MSG_GET_NAME, buffer, nullptr);
        StrCopy(name, buffer, NAME_CHARS);
        return name[0] != 0;
    }

    void UpdateSetButton() {
        wchar_t name[NAME_CHARS] = {};
        const bool selected = Selected(name);
        // Needs no open dialog, no request under way and a selected row. While the account has no
        // name every row qualifies; afterwards the row with the current name does not.
        const bool enabled = !m_flags && selected && (!HasAccountName() || !SameName(name, m_accountName));
        FrameEnable(Child(VN_ACCT_CHILD_SET), enabled ? 1 : 0);
    }

    void OpenConfirm() {
        wchar_t name[NAME_CHARS] = {};
        // The flag prevents a second dialog under the same child code, which a repeated click
        // could otherwise ask for.
        if ((m_flags & FLAG_TRANSACTION_CONFIRMING) || !Selected(name))
            return;
        m_flags |= FLAG_TRANSACTION_CONFIRMING;
        // The name is a local array; the dialog copies it in its OnCreate.
        uint32_t dialog = FrameCreate(m_frameId, 0x30, VN_ACCT_CHILD_CONFIRM, VnAcctNameConfirmProc, name, L"Confirm");
        FrameSubclass(dialog, UiCtlDlgProc, 0);
        UpdateSetButton();
    }

    // Serves Cancel and OK alike. The flag is cleared before the button is updated, since a set
    // flag would keep it disabled.
    void CloseConfirm() {
        if (uint32_t dialog = Child(VN_ACCT_CHILD_CONFIRM))
            FrameDestroy(dialog);
        m_flags &= ~FLAG_TRANSACTION_CONFIRMING;
        UpdateSetButton();
    }

    void Confirmed() {
        CloseConfirm();
        wchar_t name[NAME_CHARS] = {};
        if ((m_flags & FLAG_TRANSACTION_ISSUED) || !Selected(name))
            return;
        // Name and flag are stored before the request goes out, so an outcome finds both in place
        // however soon it comes.
        StrCopy(m_pending, name, NAME_CHARS);
        m_flags |= FLAG_TRANSACTION_ISSUED;
        UpdateSetButton();
        CharCliAccountNameChange(0, m_pending);
    }

    // Outcomes are broadcast for all services, so the service word must match and this page must
    // have a request out. Null words are refused before they are read.
    bool Mine(const uint32_t* words) const {
        return words && words[0] == CHAR_TRANSACTION_ACCOUNT_NAME && (m_flags & FLAG_TRANSACTION_ISSUED);
    }

    // Returns the page to its state before the request, so the player can try again, and then
    // shows the reason, the second word.
    void Failed(const uint32_t* words) {
        if (!Mine(words))
            return;
        m_flags &= ~FLAG_TRANSACTION_ISSUED;
        m_pending[0] = 0;
        UpdateSetButton();
        VnShowRefusal(m_frameId, VN_ACCT_CHILD_BOX, words[0], words[1]);
    }

    void Done(const uint32_t* words) {
        if (!Mine(words))
            return;
        m_flags &= ~FLAG_TRANSACTION_ISSUED;
        // Uses m_pending, so it has to come before the close; the page touches nothing of its own
        // after asking for that.
        CommCliShowMessage(CHAT_CHANNEL, TextEncode(VN_ACCT_NAME_TEXT_DONE, {TextParam(TEXT_PARAM_STR1, m_pending)}));
        FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
    }
};

}  // namespace

// Has external linkage so that the class can stay in the unnamed namespace while AddEntry refers
// to the procedure declared in the header.
uint32_t VnAcctNameEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnAcctNameEntry>(hdr, param, result);
}

uint32_t VnAcctNameConfirmProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnAcctNameConfirm>(hdr, param, result);
}

uint32_t VnAcctNameSetProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnAcctNameSet>(hdr, param, result);
}
