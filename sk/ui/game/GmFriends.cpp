// The friends window: the list of groups, the own status row, the groups
// with their add boxes and the entries.
#include "sk/ui/game/GmFriends.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "net/const/ConstFilterChat.h"
#include "net/gamelib/GmName.h"
#include "sk/const/ConstText.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiReauth.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmCharAction.h"
#include "sk/ui/game/GmChat.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"

#include <cstring>

#include <string>
#include <vector>

namespace {

// Shows the player's friend records as a list sorted into groups, with the player's own status on
// top, or a re-authentication panel while there is no friend access. The window picks one of the
// two and rebuilds it on a session event; the list owns the status row and the groups, a group
// owns its add boxes and entries. Record pointers, ids and flags go down as class messages, while
// typed names and rename wishes come up as notifications. Most changes are only requested here:
// entries move when the friend messages come back to the list. Which groups are open is kept in
// one mask outside the frames.
struct GroupDef {
    uint32_t title, flags, hint;
};
// The index is the row used throughout: it picks the group's bit in s_expanded, its code after
// GM_FRIENDS_CODE_FIRST and its entry colour. Reordering rows means changing GmFriendsPlaceRow,
// GmFriendsCodeCategory, LOOK_COLORS and the row tests in NameText too. A hint is read only for a
// group whose flags give it an add box, so 0 does for the others.
const GroupDef s_groups[GM_FRIENDS_GROUPS] = {
    {486, 0x6d, 497}, {487, 0x2c, 0}, {488, 0xb2, 498}, {59771, 0x0b, 0}, {59772, 0x0b, 0},
};

constexpr uint32_t LOOKS = 6;
// The look of a record that belongs to no row; it follows the looks 0 to 4, which equal the row
// numbers.
constexpr uint32_t LOOK_OTHER = 5;
constexpr uint32_t LOOK_COLORS[LOOKS] = {0xFFFFEAB8, 0xFFA0A0A0, 0xFFF0F0F0, 0xFFF0F0F0, 0xFFF0F0F0, 0xFFF0F0F0};
constexpr uint32_t COLOR_HOVER = 0xFFFFF5DF, COLOR_STATUS = 0xFFF0F0F0, COLOR_OWN_NAME = 0xFFFFEAB8;
// Indexed by the drop list's item, not by the status: the item at index 0 shows text 494 and
// stands for status 1.
constexpr uint32_t STATUS_ITEM_TEXTS[FRIEND_STATUSES] = {494, 491, 492, 493};
// This table and the next are inverses and must be changed together. Status 3 gives item 1, and
// item 1 gives status 3 again; a mismatch would select one status in the list and send another.
constexpr uint32_t STATUS_TO_ITEM[FRIEND_STATUSES] = {3, 0, 2, 1};
constexpr uint32_t ITEM_TO_STATUS[FRIEND_STATUSES] = {1, 3, 2, 0};
constexpr uint32_t TEXT_STATUS_LABEL = 490, TEXT_BUSY = 496, TEXT_AWAY = 495, TEXT_TWO_NAMES = 489;
constexpr uint32_t LIST_STYLES = 0x80, REAUTH_STYLES = 0x80, VIEW_STYLES = 0x20080, GROUP_LIST_STYLES = 0x300, EDIT_STYLES = 0x92E000;
constexpr uint32_t NAME_STYLES_WHISPER = 0xA0000, NAME_STYLES_OTHER = 0xA0002, STATUS_TEXT_STYLES = 0;
constexpr uint32_t TEXT_FORMAT = 16, STATUS_TEXT_FORMAT = 8;
// Height offered when a child is measured, large enough that the child's own wanted height comes
// back rather than a limit.
constexpr float    MEASURE = 10000;
constexpr uint32_t RENAME_STYLES = 0x30;

// One bit per row, set while the group is open; five groups start as 31, all open. It outlives the
// window, so a window opened later finds the groups as they were left.
uint32_t s_expanded = (1u << GM_FRIENDS_GROUPS) - 1;
// Counts windows between OnCreate and OnDestroy; it only serves the log line about a second one
// and prevents nothing.
uint32_t s_windows;   // the one window that exists

// Packs a number into a message or create parameter; the receiver casts it back and must not
// dereference it. Zero arrives as a null pointer, which the group's messages read as false.
void* Word(uint32_t v) { return (void*)(uintptr_t)v; }

// --- Entry -----------------------------------------------------------------

class CFriendEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const FriendRecord* r = (const FriendRecord*)CreateParam(record);
        if (!r)
            return;
        m_id         = r->id;
        m_friendName = r->friendName;
        m_character  = r->characterName;
        // The look has to be set before the children are made: the flags, the name's text and its
        // colour all depend on it. LOOK_OTHER yields flags 0, so such an entry gets no whisper and
        // passes no actions to its button.
        m_look       = GmFriendsEntryLook(*r);
        const uint32_t flags = m_look < GM_FRIENDS_GROUPS ? GmFriendsRowFlags(m_look) : 0;
        m_whisper    = (flags & GM_FRIENDS_FLAG_WHISPER) != 0;
        GmCharActionCreate actions = {flags & GM_FRIENDS_FLAG_ACTIONS, r->friendName};
        FrameCreate(m_frameId, 0, GM_FRIENDS_ENTRY_CHILD_ACTIONS, GmCharActionProc, &actions, nullptr);
        uint32_t name = FrameCreate(m_frameId, m_whisper ? NAME_STYLES_WHISPER : NAME_STYLES_OTHER,
                                    GM_FRIENDS_ENTRY_CHILD_NAME, CtlTextProc, NameText(*r), nullptr);
        CtlTextSetFormat(name, TEXT_FORMAT);
        CtlTextSetColor(name, LOOK_COLORS[m_look]);
        // Other statuses make no status child at all, which is why OnSize tests for it before
        // reserving room.
        if (r->status == FRIEND_STATUS_BUSY || r->status == FRIEND_STATUS_AWAY) {
            uint32_t status = FrameCreate(m_frameId, STATUS_TEXT_STYLES, GM_FRIENDS_ENTRY_CHILD_STATUS, CtlTextProc,
                                          TextEncodeId(r->status == FRIEND_STATUS_BUSY ? TEXT_BUSY : TEXT_AWAY), nullptr);
            CtlTextSetColor(status, COLOR_STATUS);
        }
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_FRIENDS_ENTRY_CHILD_ACTIONS && n->notifyId == GM_CHAR_ACTION_NOTIFY_CHOSEN)
            Act((uint32_t)n->param);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        // A double click with button 0 is a shortcut for the whisper action, in the groups whose
        // flags allow it.
        if (m && m->button == 0 && m->doubleClick && m_whisper)
            Act(GM_CHAR_ACTION_WHISPER);
    }
    void OnMouseFocus(void* record) override {
        // A null record means the mouse has left and brings back the look's own colour. An entry
        // disabled itself or through a parent keeps that colour under the mouse too.
        CtlTextSetColor(FrameGetChild(m_frameId, GM_FRIENDS_ENTRY_CHILD_NAME),
                        record && FrameIsEnabledInTree(m_frameId) ? COLOR_HOVER : LOOK_COLORS[m_look]);
    }
    void OnQueryRect(float* insets) override {
        if (!insets)
            return;
        insets[0] = 0, insets[1] = 1, insets[2] = 0, insets[3] = 1;
        Answer(1);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The entry takes the full width offered and the height of the taller of button and name;
        // the status text does not count towards it.
        FrameSize button = FrameMeasureSize(Child(GM_FRIENDS_ENTRY_CHILD_ACTIONS), {m->width, MEASURE});
        FrameSize name   = FrameMeasureSize(Child(GM_FRIENDS_ENTRY_CHILD_NAME), {m->width, MEASURE});
        *m->wanted = {m->width, button.height > name.height ? button.height : name.height};
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float h = size->contentHeight;
        FrameSize   button = FrameMeasureSize(Child(GM_FRIENDS_ENTRY_CHILD_ACTIONS), {size->contentWidth, h});
        FrameSetRect(Child(GM_FRIENDS_ENTRY_CHILD_ACTIONS), {0, 0}, {button.width, h});
        // The right edge left for the name. With a width of 200, a button of 20 and a status of
        // 50, right becomes 150 and the name gets 130 starting at 20.
        float right = size->contentWidth;
        if (uint32_t status = Child(GM_FRIENDS_ENTRY_CHILD_STATUS)) {
            FrameSize s = FrameMeasureSize(status, {size->contentWidth, h});
            right -= s.width;
            FrameSetRect(status, {right, 0}, {s.width, h});
        }
        // In a very narrow entry the button and status may use up everything; the name then gets
        // width 0 instead of a negative one.
        const float width = right > button.width ? right - button.width : 0;
        FrameSetRect(Child(GM_FRIENDS_ENTRY_CHILD_NAME), {button.width, 0}, {width, h});
        Answer(1);
    }

    const std::wstring& FriendName() const { return m_friendName; }

private:
    // The id is what the friend calls and the rename notification use; the look is also the index
    // into LOOK_COLORS and so must stay below LOOKS.
    uint32_t     m_id = 0, m_look = LOOK_OTHER;
    bool         m_whisper = false;
    std::wstring m_friendName, m_character;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    CodedString NameText(const FriendRecord& r) const {
        // Rows 1 and 2, friends not online and ignored people, show the friend name alone.
        // Elsewhere the character name joins it, unless it is empty or the same as the friend
        // name.
        const bool rich = m_look != 1 && m_look != 2;
        if (rich && r.characterName[0] && StrCmp(r.characterName, r.friendName))
            return TextEncode(TEXT_TWO_NAMES, {TextParam(TEXT_PARAM_STR1, r.friendName),
                                               TextParam(TEXT_PARAM_STR1 + 1, r.characterName)});
        return TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, r.friendName)});
    }

    // Carries out an action from the button's menu or a double click. The category and remove
    // cases only call the friend functions and leave the entry as it is; the list drops or moves
    // it when the matching friend message arrives.
    void Act(uint32_t action) {
        switch (action) {
        case GM_CHAR_ACTION_WHISPER:
            // The whisper goes to the character name when the record had one, else to the friend
            // name.
            FrameBroadcastMsg(UI_MSG_CHAT_FORWARD, (void*)(m_character.empty() ? m_friendName : m_character).c_str(),
                              nullptr);
            break;
        case GM_CHAR_ACTION_ADD_FRIEND: FriendSetCategory(m_id, FRIEND_CATEGORY_FRIEND); break;
        case GM_CHAR_ACTION_REMOVE:
        case GM_CHAR_ACTION_REMOVE_IGNORE: FriendRemove(m_id); break;
        case GM_CHAR_ACTION_IGNORE: FriendSetCategory(m_id, FRIEND_CATEGORY_IGNORED); break;
        case GM_CHAR_ACTION_RENAME:
            // The dialog is opened by the group, not here: a friend change deletes and recreates
            // the entry, while the group stays. The id passes through the entry list and the
            // group's item list on its way up.
            FrameNotifyParent(m_frameId, GM_FRIENDS_ENTRY_NOTIFY_RENAME, m_id, 0);
            break;
        default: break;
        }
    }
};

// Entries sort by friend name, in any case.
uint32_t EntryAfter(uint32_t a, uint32_t b) {
    // The arguments are frame ids, so the objects are looked up first. The answer is 1 only if a
    // belongs behind b; equal names, or a frame that has no entry object, answer 0.
    const CFriendEntry* ea = UiCtlFind<CFriendEntry>(a);
    const CFriendEntry* eb = UiCtlFind<CFriendEntry>(b);
    if (!ea || !eb)
        return 0;
    return StrCmpI(ea->FriendName().c_str(), eb->FriendName().c_str()) > 0;
}

// --- Rename dialog ------------------------------------------------------------

enum : uint32_t {
    // Child codes of the dialog. Column lays the children out by its own calls, so these numbers
    // do not set their order on screen.
    RENAME_OK = 0, RENAME_CANCEL = 1, RENAME_OLD_LABEL = 2, RENAME_OLD = 3, RENAME_NEW_LABEL = 4, RENAME_NEW = 5,
    RENAME_ERROR = 6,
};
constexpr uint32_t TEXT_OK = 445, TEXT_CANCEL = 444, TEXT_OLD_NAME = 87531, TEXT_NEW_NAME = 87532;
constexpr uint32_t TEXT_NAME_WARNING = 715, TEXT_NAME_FILTERED = 1275;
constexpr uint32_t UI_ERROR_TEXT_CODE = 0xFFFFFFFF;   // the error line shows a server code's text
constexpr uint32_t OK_STYLES = 0x224000, CANCEL_STYLES = 0x222000, OLD_STYLES = 0x200000, NEW_STYLES = 0x220000;
constexpr uint32_t ERROR_STYLES = 0x300, COLOR_ERROR = 0xFFFC423B;
constexpr float    BOX_WIDTH = 250, BUTTON_WIDTH = 110, GAP_NAMES = 10, GAP_ERROR = 4, GAP_NO_ERROR = 15;

// Asks for a friend's new name and stays open until the answer. Typing runs Check, which alone
// enables OK; OK runs Send, which locks the dialog; the rename result then closes it or unlocks it
// with an error line.
class CFriendRename : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const FriendRecord* r = (const FriendRecord*)CreateParam(record);
        if (r)
            memcpy(m_guid, r->guid, sizeof(m_guid));
        FrameCreate(m_frameId, OK_STYLES, RENAME_OK, UiCtlBtnProc, TextEncodeId(TEXT_OK), L"Ok");
        // The new name starts empty, so OK starts disabled; Check enables it after the first
        // acceptable edit.
        FrameEnable(Child(RENAME_OK), 0);
        FrameCreate(m_frameId, CANCEL_STYLES, RENAME_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"Cancel");
        FrameCreate(m_frameId, 0, RENAME_OLD_LABEL, CtlTextProc, TextEncodeId(TEXT_OLD_NAME), nullptr);
        uint32_t old = FrameCreate(m_frameId, OLD_STYLES, RENAME_OLD, UiCtlEditFieldProc, nullptr, nullptr);
        CtlEditSetText(old, r ? r->friendName : L"");
        CtlEditSetReadOnly(old, 1);
        FrameCreate(m_frameId, 0, RENAME_NEW_LABEL, CtlTextProc, TextEncodeId(TEXT_NEW_NAME), nullptr);
        uint32_t edit = FrameCreate(m_frameId, NEW_STYLES, RENAME_NEW, UiCtlEditFieldProc, nullptr, nullptr);
        // One less than the buffers in Send and Check, which leaves room for the terminating zero.
        CtlEditSetMaxChars(edit, GM_FRIENDS_NAME_CHARS - 1);
        FrameSetKeyFocus(edit);
        uint32_t error = FrameCreate(m_frameId, ERROR_STYLES, RENAME_ERROR, CtlTextProc, nullptr, nullptr);
        CtlTextSetColor(error, COLOR_ERROR);
        // Hidden before the first layout, so Column leaves it out and uses the larger gap in its
        // place.
        FrameShow(error, 0);
        // Without this registration the answer would not reach ClassMsg, and a sent dialog would
        // stay locked.
        FrameRegisterMsg(m_frameId, UI_MSG_FRIEND_RENAME_RESULT);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == RENAME_NEW && n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            Check();
        else if (n->childCode == RENAME_OK && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Send();
        else if (n->childCode == RENAME_CANCEL && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameDestroy(m_frameId);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // Measuring and placing share Column, so the height asked for here matches what OnSize
        // fills. Here the running value starts at 0 and grows.
        float h = 0;
        Column(&h, nullptr);
        *m->wanted = {BOX_WIDTH, h};
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Placing starts at the upper edge and counts down, as y grows upwards in these
        // rectangles.
        float top = size->contentHeight;
        Column(&top, size);
        Answer(1);
    }
    // Takes the rename result and leaves other messages to the base by returning false. A null
    // parameter is still answered as handled but changes nothing.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_FRIEND_RENAME_RESULT)
            return false;
        *answer = 0;
        if (const FriendRenameResultMsg* msg = (const FriendRenameResultMsg*)param)
            static_cast<CFriendRename*>(ctl)->Result(*msg);
        return true;
    }

private:
    uint8_t  m_guid[16] = {};
    uint32_t m_errorText = 0;   // the text id the error line shows, 0 none

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Sends the typed name for the friend found by GUID. If that friend is gone the dialog closes;
    // if the request is refused at once it stays open and editable.
    void Send() {
        const FriendRecord* r = FriendFindByGuid(m_guid);
        if (!r) {
            LogMsg(1, "Friends window: the renamed friend is gone");
            FrameDestroy(m_frameId);
            return;
        }
        wchar_t name[GM_FRIENDS_NAME_CHARS];
        CtlEditGetText(Child(RENAME_NEW), GM_FRIENDS_NAME_CHARS, name);
        if (!FriendRename(r->id, name))
            return;
        // Locked until Result: no second request and no edit while the answer is pending.
        for (uint32_t code : {RENAME_NEW, RENAME_OK, RENAME_CANCEL})
            FrameEnable(Child(code), 0);
    }
    // The typed name against its chat-safe, filtered form: the characters
    // that differ are marked and the error line tells why; OK waits for a
    // name that passes unchanged.
    void Check() {
        const uint32_t edit = Child(RENAME_NEW);
        wchar_t        typed[GM_FRIENDS_NAME_CHARS] = {};
        CtlEditGetText(edit, GM_FRIENDS_NAME_CHARS, typed);
        std::vector<uint32_t> marks;
        const uint32_t        warning = GmFriendsRenameMarks(typed, GcApiGetCurrentRegion(), PrefGetFilterLevel(), &marks);
        // No marks means the name came through unchanged. Highlights and error line are cleared,
        // including a server error from an earlier try, and OK still needs at least one character.
        if (marks.empty()) {
            CtlEditSetHighlights(edit, 0, nullptr);
            ShowError(0, nullptr);
            FrameEnable(Child(RENAME_OK), typed[0] != 0);
            return;
        }
        CtlEditSetHighlights(edit, (uint32_t)marks.size(), marks.data());
        FrameEnable(Child(RENAME_OK), 0);
        // A nonzero warning comes from the validation step and selects text 715. When only the
        // word filter changed the name the warning is 0 and text 1275 is used.
        const uint32_t text = warning ? TEXT_NAME_WARNING : TEXT_NAME_FILTERED;
        // While text 715 is already up it is not set again on each keystroke; text 1275 is encoded
        // anew each time with the name as it is now typed.
        if (!(text == TEXT_NAME_WARNING && m_errorText == TEXT_NAME_WARNING))
            ShowError(text, TextEncode(text, {TextParam(TEXT_PARAM_STR1, typed)}));
    }
    // The error line with a coded text (id 0: hidden).
    void ShowError(uint32_t id, CodedString coded) {
        const uint32_t error = Child(RENAME_ERROR);
        // Visibility is read before the change, because the dialog needs a new layout only when
        // the line appears or disappears: Column then swaps the 15 gap for the line's height plus
        // 4.
        const bool     shown = FrameIsShown(error) != 0;
        m_errorText = id;
        if (id)
            CtlTextSetCodedText(error, coded);
        if (shown == (id != 0))
            return;
        FrameShow(error, id != 0);
        FrameInvalidatePosition(m_frameId);
    }
    void Result(const FriendRenameResultMsg& msg) {
        if (!msg.code) {
            FrameDestroy(m_frameId);
            return;
        }
        // After a failure the name can be edited or the dialog cancelled, but OK stays disabled
        // until an edit passes Check, so the refused name is not simply sent again.
        FrameEnable(Child(RENAME_NEW), 1);
        FrameEnable(Child(RENAME_CANCEL), 1);
        ShowError(UI_ERROR_TEXT_CODE, UiErrorCodeText(msg.code));
    }
    // The column from the top: the labels and boxes, the error line when
    // shown, then OK and Cancel side by side. With size null it only
    // measures (*top grows); else it places from *top down.
    void Column(float* top, const FrameSizeMsg* size) {
        // Places or measures one child. For a child 12 high, placing from 100 puts its lower edge
        // at 88 and moves *top to 88; measuring from 0 just moves *top to 12.
        auto place = [&](uint32_t code, float width, float x, bool advance) {
            uint32_t  c = Child(code);
            FrameSize s = FrameMeasureSize(c, {width, MEASURE});
            if (size)
                FrameSetRect(c, {x, *top - s.height}, {width, s.height});
            if (advance)
                *top += size ? -s.height : s.height;
        };
        auto gap = [&](float g) { *top += size ? -g : g; };
        place(RENAME_OLD_LABEL, BOX_WIDTH, 0, true);
        place(RENAME_OLD, BOX_WIDTH, 0, true);
        gap(GAP_NAMES);
        place(RENAME_NEW_LABEL, BOX_WIDTH, 0, true);
        place(RENAME_NEW, BOX_WIDTH, 0, true);
        if (FrameIsShown(Child(RENAME_ERROR))) {
            place(RENAME_ERROR, BOX_WIDTH, 0, true);
            gap(GAP_ERROR);
        } else {
            gap(GAP_NO_ERROR);
        }
        // OK does not advance, so Cancel lands on the same line, at x 110 to 220 of the 250. The
        // line's height is therefore taken from Cancel.
        place(RENAME_OK, BUTTON_WIDTH, 0, false);
        place(RENAME_CANCEL, BUTTON_WIDTH, BUTTON_WIDTH, true);
    }
};

uint32_t RenameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFriendRename>(hdr, param, result);
}

// --- Group -------------------------------------------------------------------

class CFriendGroup : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // The create parameter is the row number itself, not a pointer to it. A row out of range
        // falls back to 0, so s_groups and the shifts by m_row stay in range.
        m_row = (uint32_t)(uintptr_t)CreateParam(record);
        if (m_row >= GM_FRIENDS_GROUPS)
            m_row = 0;
        const GroupDef& def = s_groups[m_row];
        uint32_t        list = FrameCreate(m_frameId, GROUP_LIST_STYLES, GM_FRIENDS_GROUP_CHILD_ITEMS, CtlFrameListProc,
                                           nullptr, nullptr);
        uint32_t header = CtlFrameListAddItem(list, {0, GM_FRIENDS_GROUP_ITEM_HEADER, UiCtlGroupHeaderProc,
                                                     TextEncodeId(def.title)});
        FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, Word(Expanded()), nullptr);
        for (uint32_t code : {GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, GM_FRIENDS_GROUP_ITEM_IGNORE_BOX}) {
            if (!(def.flags & BoxFlag(code)))
                continue;
            uint32_t box = CtlFrameListAddItem(list, {EDIT_STYLES, code, UiCtlEditFieldProc, nullptr});
            CtlEditSetMaxChars(box, GM_FRIENDS_NAME_CHARS - 1);
            CtlEditSetHint(box, TextEncodeId(def.hint));
        }
        uint32_t entries = CtlFrameListAddItem(list, {0, GM_FRIENDS_GROUP_ITEM_ENTRIES, CtlFrameListProc, nullptr});
        // Set while the list is still empty, before the first Add can insert an entry.
        CtlFrameListSetSortFunc(entries, EntryAfter);
        ShowItems();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GM_FRIENDS_GROUP_CHILD_ITEMS || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        if (item->itemCode == GM_FRIENDS_GROUP_ITEM_HEADER && item->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN) {
            // Toggles just this group's bit: row 2 turns 31 into 27 and back. ShowItems must
            // follow, as setting the mask alone changes nothing on screen.
            GmFriendsSetExpandedMask(s_expanded ^ (1u << m_row));
            ShowItems();
        } else if (item->itemCode == GM_FRIENDS_GROUP_ITEM_ENTRIES && item->notifyId == CTL_FRAMELIST_NOTIFY_ITEM &&
                   item->param) {
            // An entry's notification is wrapped twice, by the entry list and by the list around
            // it, so the parameter of the outer record is itself such a record and the friend id
            // sits in the inner one.
            const CtlFrameListNotify* entry = (const CtlFrameListNotify*)item->param;
            if (entry->notifyId == GM_FRIENDS_ENTRY_NOTIFY_RENAME)
                OpenRename((uint32_t)entry->param);
        } else if (item->itemCode == GM_FRIENDS_GROUP_ITEM_FRIEND_BOX ||
                   item->itemCode == GM_FRIENDS_GROUP_ITEM_IGNORE_BOX) {
            OnBox(item->itemFrameId, item->notifyId);
        }
    }
    // The friends list drives the group through these messages. ADD carries a record pointer,
    // REMOVE an id, and LIMITS and RESET a plain flag where null means false.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CFriendGroup* self = static_cast<CFriendGroup*>(ctl);
        switch (hdr->msgId) {
        case GM_FRIENDS_GROUP_MSG_ADD:
            if (param)
                self->Add(*(const FriendRecord*)param);
            break;
        case GM_FRIENDS_GROUP_MSG_LIMITS: self->EnableBoxes(param != nullptr); break;
        case GM_FRIENDS_GROUP_MSG_REMOVE:
            self->Remove((uint32_t)(uintptr_t)param);
            break;
        case GM_FRIENDS_GROUP_MSG_RESET: self->Reset(param != nullptr); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_row = 0;

    static uint32_t BoxFlag(uint32_t code) {
        return code == GM_FRIENDS_GROUP_ITEM_FRIEND_BOX ? GM_FRIENDS_FLAG_FRIEND_BOX : GM_FRIENDS_FLAG_IGNORE_BOX;
    }
    bool     Expanded() const { return (s_expanded >> m_row) & 1; }
    uint32_t Items() const { return FrameGetChild(m_frameId, GM_FRIENDS_GROUP_CHILD_ITEMS); }
    // Found by item code on each call instead of being stored, so there is no frame id here that
    // could go stale.
    uint32_t Entries() const { return CtlFrameListGetItemFrameId(Items(), GM_FRIENDS_GROUP_ITEM_ENTRIES); }
    uint32_t Box(uint32_t code) const { return CtlFrameListGetItemFrameId(Items(), code); }

    void OpenRename(uint32_t id) {
        const FriendRecord* r = FriendGetById(id);
        // One rename dialog per group at a time; a second wish is ignored while the first is open,
        // as is one for a friend that no longer exists.
        if (!r || FrameGetChild(m_frameId, GM_FRIENDS_GROUP_CHILD_RENAME))
            return;
        uint32_t dlg = FrameCreate(m_frameId, RENAME_STYLES, GM_FRIENDS_GROUP_CHILD_RENAME, RenameProc, r, nullptr);
        FrameSubclass(dlg, UiCtlDlgProc, UICTLDLG_STYLE_CLOSE | UICTLDLG_STYLE_TITLE);
    }
    void Add(const FriendRecord& r) {
        // Removing first keeps one entry per id: adding a friend already listed here replaces the
        // old line with one built from the new record.
        Remove(r.id);
        CtlFrameListAddItem(Entries(), {0, r.id, GmFriendsEntryProc, &r});
        UpdateShown();
    }
    void Remove(uint32_t id) {
        uint32_t entries = Entries();
        // An unknown id is normal, because the friends list sends each removal to all groups
        // without knowing which one holds the entry.
        if (!CtlFrameListGetItemFrameId(entries, id))
            return;
        CtlFrameListDeleteItem(entries, id);
        UpdateShown();
    }

    // Handles the keys of an add box. Enter with text submits the name, Escape discards it, and
    // Tab only leaves the box, keeping the text; Enter in an empty box does nothing.
    void OnBox(uint32_t box, uint32_t notifyId) {
        if (notifyId == CTLEDIT_NOTIFY_ENTER && CtlEditGetTextLength(box)) {
            wchar_t name[GM_FRIENDS_NAME_CHARS];
            CtlEditGetText(box, GM_FRIENDS_NAME_CHARS, name);
            GmNameNormalize(name);
            // The box has to be disabled before the parent is told: if the request fails at once,
            // AddName resets the groups during the notification, and disabling afterwards would
            // lock the box again.
            FrameEnable(box, 0);
            // The name is in a local buffer and is passed by address, so a receiver must use or
            // copy it before the notification returns.
            FrameNotifyParent(m_frameId, GM_FRIENDS_GROUP_NOTIFY_NAME, (uintptr_t)name, 0);
        } else if (notifyId == CTLEDIT_NOTIFY_ESCAPE) {
            CtlEditSetText(box, L"");
            DropFocus(box);
        } else if (notifyId == CTLEDIT_NOTIFY_TAB) {
            DropFocus(box);
        }
    }
    static void DropFocus(uint32_t box) {
        // Focus is given up only if this box holds it; otherwise a reset would take the focus from
        // whatever other control the user is in.
        if (box && FrameGetKeyFocus() == box)
            FrameSetKeyFocus(0);
    }

    void EnableBoxes(bool enable) {
        for (uint32_t code : {GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, GM_FRIENDS_GROUP_ITEM_IGNORE_BOX})
            if (uint32_t box = Box(code))
                FrameEnable(box, enable);
        ShowItems();
    }
    void Reset(bool clear) {
        for (uint32_t code : {GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, GM_FRIENDS_GROUP_ITEM_IGNORE_BOX}) {
            uint32_t box = Box(code);
            if (!box)
                continue;
            FrameEnable(box, 1);
            // Clearing follows a friend message that reports a change; after a failed add the
            // typed text stays, so that it can be corrected.
            if (clear) {
                CtlEditSetText(box, L"");
                DropFocus(box);
            }
        }
        ShowItems();
    }

    // The items below the header are shown while enabled and expanded; the
    // group is shown while it has entries or an enabled add box.
    void ShowItems() {
        uint32_t items = Items();
        for (uint32_t code : {GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, GM_FRIENDS_GROUP_ITEM_IGNORE_BOX,
                              GM_FRIENDS_GROUP_ITEM_ENTRIES}) {
            if (uint32_t frame = CtlFrameListGetItemFrameId(items, code))
                CtlFrameListShowItem(items, code, FrameIsEnabled(frame) && Expanded());
        }
        // The header keeps its own open mark, so it is sent the state from the mask each time
        // rather than left to follow the click.
        FrameSendMsg(CtlFrameListGetItemFrameId(items, GM_FRIENDS_GROUP_ITEM_HEADER), UICTLGROUPHEADER_MSG_SET_OPEN,
                     Word(Expanded()), nullptr);
        UpdateShown();
    }
    void UpdateShown() {
        // Tests for entries, not for visible ones, so a collapsed group with friends keeps its
        // header and can be opened again.
        bool shown = !CtlFrameListIsEmpty(Entries());
        for (uint32_t code : {GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, GM_FRIENDS_GROUP_ITEM_IGNORE_BOX})
            if (uint32_t box = Box(code))
                shown = shown || FrameIsEnabled(box);
        // The group is itself an item of the parent's list and is hidden there by its own code,
        // which takes its space out of the page.
        if (uint32_t parent = FrameGetParent(m_frameId))
            CtlFrameListShowItem(parent, FrameGetChildCode(m_frameId), shown);
    }
};

// --- Own status row --------------------------------------------------------------

class CFriendStatusRow : public CUiCtl {
public:
    void OnCreate(void*) override {
        CodedString own  = CharCliPlayerGetName(MissionCliGetPlayerId());
        uint32_t    name = FrameCreate(m_frameId, 0xA0000, GM_FRIENDS_STATUS_CHILD_NAME, CtlTextProc,
                                       own && own[0] ? own : nullptr, L"CharName");
        CtlTextSetColor(name, COLOR_OWN_NAME);
        CtlTextSetFormat(name, TEXT_FORMAT);
        FrameCreate(m_frameId, 0, GM_FRIENDS_STATUS_CHILD_LABEL, CtlTextProc, TextEncodeId(TEXT_STATUS_LABEL),
                    L"StatusLabel");
        uint32_t list = FrameCreate(m_frameId, 0, GM_FRIENDS_STATUS_CHILD_LIST, UiCtlDropListProc, nullptr,
                                    L"StatusList");
        // The item number is also the value given with the text; OnNotify treats the selection's
        // parameter as that number.
        for (uint32_t item = 0; item < FRIEND_STATUSES; ++item)
            CtlDropListAddItem(list, TextEncodeId(STATUS_ITEM_TEXTS[item]), item);
        const uint32_t status = FriendGetPlayerStatus();
        // Skipped for a status outside the tables, where GmFriendsStatusToItem would fall back to
        // item 0 and show a status the player does not have.
        if (status < FRIEND_STATUSES)
            CtlDropListSelect(list, GmFriendsStatusToItem(status));
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_FRIENDS_STATUS_CHILD_LIST && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION &&
            n->param < FRIEND_STATUSES)
            FriendSetPlayerStatus(GmFriendsItemToStatus((uint32_t)n->param));
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        float height = 0;
        // The children are walked by codes 0 to 2, here and in OnSize; a child with another code
        // would be neither measured nor placed.
        for (uint32_t code = 0; code < 3; ++code)
            if (uint32_t c = FrameGetChild(m_frameId, code)) {
                FrameSize s = FrameMeasureSize(c, {m->width, MEASURE});
                height = s.height > height ? s.height : height;
            }
        *m->wanted = {m->width, height};
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // A width of 300 gives columns at 0, 100 and 200, in the order of the child codes.
        const float third = size->contentWidth / 3;
        for (uint32_t code = 0; code < 3; ++code)
            if (uint32_t c = FrameGetChild(m_frameId, code))
                FrameSetRect(c, {third * code, 0}, {third, size->contentHeight});
        Answer(1);
    }
};

// --- List ------------------------------------------------------------------

class CFriendList : public CUiCtl {
public:
    void OnCreate(void*) override {
        const CtlViewChild page = {0, CtlFrameListProc, nullptr};
        uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, GM_FRIENDS_LIST_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        uint32_t items = CtlViewGetPage(view);
        CtlFrameListAddItem(items, {0, GM_FRIENDS_CODE_STATUS, GmFriendsStatusRowProc, nullptr});
        // The group's code is its row plus GM_FRIENDS_CODE_FIRST; Group and GmFriendsCodeCategory
        // rely on this. The groups must all exist before the first Place, which sends to them by
        // that code.
        for (uint32_t row = 0; row < GM_FRIENDS_GROUPS; ++row)
            CtlFrameListAddItem(items, {0, GM_FRIENDS_CODE_FIRST + row, GmFriendsGroupProc, Word(row)});
        uint32_t cursor = 0;
        while (const FriendRecord* r = FriendEnum(&cursor))
            Place(*r);
        UpdateLimits();
        for (uint32_t id : {UI_MSG_FRIEND_ADDED, UI_MSG_FRIEND_ADD_FAILED, UI_MSG_FRIEND_REMOVED, UI_MSG_FRIEND_CHANGED})
            FrameRegisterMsg(m_frameId, id);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GM_FRIENDS_LIST_CHILD_VIEW || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        // The item code tells which group the name was typed in and so which category it is meant
        // for.
        if (item->notifyId == GM_FRIENDS_GROUP_NOTIFY_NAME && item->param)
            AddName(item->itemCode, (const wchar_t*)item->param);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CFriendList* self = static_cast<CFriendList*>(ctl);
        switch (hdr->msgId) {
        // The parameter differs by message: a record for an added friend, a bare id for a removed
        // one, and a structure holding a record for a change. Null records are skipped.
        case UI_MSG_FRIEND_ADDED:
            if (param) {
                self->Place(*(const FriendRecord*)param);
                self->UpdateLimits();
                self->Reset(true);
            }
            break;
        case UI_MSG_FRIEND_ADD_FAILED: self->Reset(false); break;
        case UI_MSG_FRIEND_REMOVED:
            self->RemoveEverywhere((uint32_t)(uintptr_t)param);
            self->UpdateLimits();
            self->Reset(true);
            break;
        case UI_MSG_FRIEND_CHANGED:
            if (const FriendChangedMsg* msg = (const FriendChangedMsg*)param; msg && msg->record) {
                // A change of category or status can move the friend to another row, and the old
                // row is not known here. So the entry is taken out of all groups and then placed
                // by the new record.
                self->RemoveEverywhere(msg->record->id);
                self->Place(*msg->record);
                self->UpdateLimits();
                self->Reset(true);
            }
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Group(uint32_t row) const {
        return CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(m_frameId, GM_FRIENDS_LIST_CHILD_VIEW)),
                                          GM_FRIENDS_CODE_FIRST + row);
    }
    void Place(const FriendRecord& r) {
        // A category without a row gives GM_FRIENDS_NO_ROW, and such a friend is left out of the
        // window.
        const uint32_t row = GmFriendsPlaceRow(r.category, r.status);
        if (row < GM_FRIENDS_GROUPS)
            FrameSendMsg(Group(row), GM_FRIENDS_GROUP_MSG_ADD, (void*)&r, nullptr);
    }
    void RemoveEverywhere(uint32_t id) {
        for (uint32_t row = 0; row < GM_FRIENDS_GROUPS; ++row)
            FrameSendMsg(Group(row), GM_FRIENDS_GROUP_MSG_REMOVE, Word(id), nullptr);
    }
    void UpdateLimits() {
        for (uint32_t row = 0; row < GM_FRIENDS_GROUPS; ++row) {
            // The flags decide which category is counted, the friend box being tested first.
            // Groups without an add box are skipped and get no message.
            const uint32_t flags = s_groups[row].flags;
            bool           room = true;
            if (flags & GM_FRIENDS_FLAG_FRIEND_BOX)
                room = FriendGetCategoryCount(FRIEND_CATEGORY_FRIEND) < GM_FRIENDS_FRIEND_LIMIT;
            else if (flags & GM_FRIENDS_FLAG_IGNORE_BOX)
                room = FriendGetCategoryCount(FRIEND_CATEGORY_IGNORED) < GM_FRIENDS_IGNORE_LIMIT;
            else
                continue;
            FrameSendMsg(Group(row), GM_FRIENDS_GROUP_MSG_LIMITS, Word(room), nullptr);
        }
    }
    void Reset(bool clear) {
        for (uint32_t row = 0; row < GM_FRIENDS_GROUPS; ++row)
            if (s_groups[row].flags & (GM_FRIENDS_FLAG_FRIEND_BOX | GM_FRIENDS_FLAG_IGNORE_BOX))
                FrameSendMsg(Group(row), GM_FRIENDS_GROUP_MSG_RESET, Word(clear), nullptr);
    }
    // A typed name: a known one changes category, another is added.
    void AddName(uint32_t groupCode, const wchar_t* name) {
        const uint32_t category = GmFriendsCodeCategory(groupCode);
        // Refuses a code that is no group's and a name that normalising left empty. The reset
        // gives back the box that was disabled when Enter was pressed.
        if (category == FRIEND_CATEGORY_NONE || !name[0]) {
            LogMsg(2, "Friends window: a name from group %u dropped", groupCode);
            Reset(false);
            return;
        }
        bool asked = false;
        if (const FriendRecord* known = FriendFindByName(name))
            asked = known->category == category || FriendSetCategory(known->id, category);
        else
            asked = FriendAdd(name, name, category);
        // A request that fails at once is undone here: the boxes are enabled again with their text
        // kept.
        if (!asked)
            Reset(false);
    }
};

// --- Window ----------------------------------------------------------------

class CFriendsWindow : public CUiCtl {
public:
    void OnCreate(void*) override {
        if (s_windows++)
            LogMsg(2, "Friends window: a second window made");
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        Build(GcApiHasFriendAccess() != 0);
    }
    void OnDestroy() override { --s_windows; }
    // The session event carries the new access word.
    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        if (!posted || posted->msgId != GCAPI_EVENT_SESSION)
            return;
        uint32_t access = 0;
        // The event's size is checked before its data is read; one too short or without data
        // leaves the present panel in place.
        if (posted->bytes < sizeof(access) || !posted->data) {
            LogMsg(1, "Friends window: a session event of %u bytes dropped", posted->bytes);
            return;
        }
        // Copied bytewise, so the event's data need not be aligned for a 32-bit read.
        memcpy(&access, posted->data, sizeof(access));
        Build(access != 0);
    }

private:
    // The list with access, else the re-authentication panel.
    void Build(bool access) {
        // Whichever child exists goes first, so at most one of the two is there afterwards. The
        // list is rebuilt even if access did not change, and then reads all friend records again.
        for (uint32_t code : {GM_FRIENDS_CHILD_LIST, GM_FRIENDS_CHILD_REAUTH})
            if (uint32_t child = FrameGetChild(m_frameId, code))
                FrameDestroy(child);
        if (access)
            FrameCreate(m_frameId, LIST_STYLES, GM_FRIENDS_CHILD_LIST, GmFriendsListProc, nullptr, nullptr);
        else
            FrameCreate(m_frameId, REAUTH_STYLES, GM_FRIENDS_CHILD_REAUTH, UiReauthProc, nullptr, nullptr);
    }
};

}  // namespace

// Only friends are split by status: row 0 if online, row 1 if not. The other categories have one
// row each, whatever the status.
uint32_t GmFriendsPlaceRow(uint32_t category, uint32_t status) {
    switch (category) {
    case FRIEND_CATEGORY_FRIEND: return FriendStatusIsOnline(status) ? 0 : 1;
    case FRIEND_CATEGORY_IGNORED: return 2;
    case FRIEND_CATEGORY_LOCAL_A: return 3;
    case FRIEND_CATEGORY_LOCAL_B: return 4;
    default: return GM_FRIENDS_NO_ROW;
    }
}

// The way back from a group's code to its category. The first two codes both give the friend
// category, so online state plays no part when a name is added.
uint32_t GmFriendsCodeCategory(uint32_t groupCode) {
    switch (groupCode) {
    case GM_FRIENDS_CODE_FIRST:
    case GM_FRIENDS_CODE_FIRST + 1: return FRIEND_CATEGORY_FRIEND;
    case GM_FRIENDS_CODE_FIRST + 2: return FRIEND_CATEGORY_IGNORED;
    case GM_FRIENDS_CODE_FIRST + 3: return FRIEND_CATEGORY_LOCAL_A;
    case GM_FRIENDS_CODE_FIRST + 4: return FRIEND_CATEGORY_LOCAL_B;
    default: return FRIEND_CATEGORY_NONE;
    }
}

uint32_t GmFriendsRowFlags(uint32_t row) { return row < GM_FRIENDS_GROUPS ? s_groups[row].flags : 0; }

// Both conversions answer 0 for a value out of range, which is also a valid item or status;
// callers that must tell the difference check the range first, as the status row does.
uint32_t GmFriendsStatusToItem(uint32_t status) { return status < FRIEND_STATUSES ? STATUS_TO_ITEM[status] : 0; }
uint32_t GmFriendsItemToStatus(uint32_t item) { return item < FRIEND_STATUSES ? ITEM_TO_STATUS[item] : 0; }

// An entry's look is its row, or LOOK_OTHER without one, so the result is a valid index into
// LOOK_COLORS.
uint32_t GmFriendsEntryLook(const FriendRecord& r) {
    const uint32_t row = GmFriendsPlaceRow(r.category, r.status);
    return row < GM_FRIENDS_GROUPS ? row : LOOK_OTHER;
}

// Runs the typed name through validation into a copy, filters that copy in place, then marks where
// it differs from the typed text. The return value comes from validation alone: a name changed
// only by the filter gives marks but returns 0.
uint32_t GmFriendsRenameMarks(const wchar_t* typed, uint32_t region, uint32_t filterLevel,
                              std::vector<uint32_t>* marks) {
    wchar_t  safe[GM_FRIENDS_NAME_CHARS] = {};
    uint32_t warning = 0;
    GmChatTextValidate(safe, typed, GM_FRIENDS_NAME_CHARS, region, false, &warning);
    ChatFilterApply(safe, filterLevel);
    GmChatMarkChanges(typed, safe, marks);
    return warning;
}

uint32_t GmFriendsGetExpandedMask() { return s_expanded; }
// Bits beyond the groups are cut off: with five groups 0xFF is stored as 0x1F. Open groups do not
// notice the change by themselves; they read the mask the next time they run ShowItems.
void     GmFriendsSetExpandedMask(uint32_t mask) { s_expanded = mask & ((1u << GM_FRIENDS_GROUPS) - 1); }

uint32_t GmFriendsWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFriendsWindow>(hdr, param, result);
}
uint32_t GmFriendsListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFriendList>(hdr, param, result);
}
uint32_t GmFriendsStatusRowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFriendStatusRow>(hdr, param, result);
}
uint32_t GmFriendsGroupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFriendGroup>(hdr, param, result);
}
uint32_t GmFriendsEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFriendEntry>(hdr, param, result);
}
