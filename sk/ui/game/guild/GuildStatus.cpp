// The guild window's status page: the message of the day, which an officer
// edits and sends (outside the transaction manager, with transaction id 0),
// and the guild's history of events, newest first.
#include "base/os/Err.h"
#include "base/os/win32/OsTime.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/guild/GuildPrivate.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstdio>
#include <string>

namespace {

// Shows two stacked frames, the message of the day above the history, each filling itself from the
// guild client when it is created and then following the guild messages it registers for. In the
// message frame, button clicks and the edit's Enter and Escape keys run through OnNotify into
// StartEditing, StopEditing or Submit, which set the buttons, the edit and the author line
// together. Whether an edit is in progress is not stored: it is read back from the Cancel button's
// enabled state. The history frame puts each event, loaded or newly announced, through AddLine.
constexpr uint32_t TEXT_MOTD_TITLE = 580, TEXT_HISTORY_TITLE = 577, TEXT_EDIT = 18, TEXT_CANCEL = 24,
                   TEXT_SUBMIT = 23, TEXT_EMPTY = 0, TEXT_LITERAL = 8;
constexpr uint32_t TITLE_STYLES = 0x80000, AUTHOR_STYLES = 0xc8000, EDIT_STYLES = 0x2e0000, BUTTON_STYLES = 0x20000;
constexpr int32_t  TITLE_TEXT_STYLE = 8;
constexpr uint32_t ORDER_AFTER = 0;
constexpr float    LINE_HEIGHT = 18, BUTTON_WIDTH = 80, GAP = 4, EDIT_HEIGHT = 90;

// The rank is asked for anew at each call, so SetButtons follows a promotion or demotion without
// the frame keeping a copy.
bool Officer() { return GuildCliGetPlayerRank() > GUILD_RANK_MEMBER; }

// --- The message of the day ---------------------------------------------------------------------

class CGuildMotdFrame : public CUiCtlArranged {
public:
    // The children come first because SetButtons, SetEdit and SetAuthor look them up by code. The
    // messages are registered last, when the frame already shows a complete state.
    void OnCreate(void*) override {
        uint32_t title = FrameCreate(m_frameId, TITLE_STYLES, GUILD_MOTD_CHILD_TITLE, CtlTextProc, nullptr, L"TxtTitle");
        FrameSetTextStyle(title, TITLE_TEXT_STYLE);
        CtlTextSetCodedText(title, TextEncodeId(TEXT_MOTD_TITLE));
        FrameCreate(m_frameId, AUTHOR_STYLES, GUILD_MOTD_CHILD_AUTHOR, CtlTextProc, nullptr, L"TxtAuthor");
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLES, GUILD_MOTD_CHILD_EDIT, UiCtlEditFieldProc, nullptr,
                                    L"EditMessage");
        // The limit is the same constant that sizes the buffer Submit reads the text into, so the
        // two must change together.
        CtlEditSetMaxChars(edit, GUILD_CLI_MOTD_CHARS);
        FrameCreate(m_frameId, BUTTON_STYLES, GUILD_MOTD_CHILD_EDIT_BTN, UiCtlBtnProc, TextEncodeId(TEXT_EDIT), L"BtnEdit");
        FrameCreate(m_frameId, BUTTON_STYLES, GUILD_MOTD_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"BtnCancel");
        FrameCreate(m_frameId, BUTTON_STYLES, GUILD_MOTD_CHILD_SUBMIT, UiCtlBtnProc, TextEncodeId(TEXT_SUBMIT),
                    L"BtnSubmit");
        FrameApplyForm(m_frameId, L"GuildMotd");
        // Disabling Cancel here also makes Editing answer false, which is the state the frame
        // starts in.
        SetButtons(false);
        SetEdit(GuildCliGetMotd(), false);
        SetAuthor(GuildCliGetMotdAuthor());
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_MOTD_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RANK_CHANGED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // The keys press the matching button instead of calling Submit or StopEditing, so that
        // keyboard and mouse share the click branches below.
        if (n->childCode == GUILD_MOTD_CHILD_EDIT && n->notifyId == CTLEDIT_NOTIFY_ENTER)
            Press(GUILD_MOTD_CHILD_SUBMIT);
        else if (n->childCode == GUILD_MOTD_CHILD_EDIT && n->notifyId == CTLEDIT_NOTIFY_ESCAPE)
            Press(GUILD_MOTD_CHILD_CANCEL);
        else if (n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        else if (n->childCode == GUILD_MOTD_CHILD_EDIT_BTN)
            StartEditing();
        else if (n->childCode == GUILD_MOTD_CHILD_CANCEL)
            StopEditing();
        else if (n->childCode == GUILD_MOTD_CHILD_SUBMIT)
            Submit();
    }
    // A new message that arrives during an edit is ignored, as it would overwrite what the officer
    // is typing. It isn't lost: StopEditing reads the text and author from the client again.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildMotdFrame* self = static_cast<CGuildMotdFrame*>(ctl);
        if (hdr->msgId == UI_MSG_GUILD_MOTD_CHANGED && param && !self->Editing()) {
            const GuildCliMotdMsg* motd = (const GuildCliMotdMsg*)param;
            self->SetEdit(motd->text, false);
            self->SetAuthor(motd->author);
        } else if (hdr->msgId == UI_MSG_GUILD_RANK_CHANGED) {
            // The new rank travels in the pointer value itself, so param is not dereferenced and 0
            // is a valid rank here. A demoted player's edit has to be cancelled before SetButtons
            // runs: SetButtons disables Cancel for a plain member, after which Editing would read
            // false and the typed text would stay in the edit.
            if ((uint32_t)(uintptr_t)param <= GUILD_RANK_MEMBER && self->Editing())
                self->Press(GUILD_MOTD_CHILD_CANCEL);
            self->SetButtons(self->Editing());
        }
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The Cancel button is enabled exactly when SetButtons was last told that an officer is
    // editing, so it doubles as the mode flag. Enabling or disabling it anywhere else would change
    // what ClassMsg does.
    bool     Editing() const { return FrameIsEnabled(Child(GUILD_MOTD_CHILD_CANCEL)) != 0; }
    void     Press(uint32_t code) { CtlBtnClick(Child(code)); }
    // Plain members get all three buttons hidden and disabled, whatever the argument. For an
    // officer, Submit and Cancel are enabled while editing and Edit otherwise, so one edit can't
    // be started on top of another.
    void SetButtons(bool editing) {
        const bool officer = Officer();
        for (uint32_t code : {GUILD_MOTD_CHILD_SUBMIT, GUILD_MOTD_CHILD_CANCEL, GUILD_MOTD_CHILD_EDIT_BTN})
            FrameShow(Child(code), officer);
        FrameEnable(Child(GUILD_MOTD_CHILD_SUBMIT), officer && editing);
        FrameEnable(Child(GUILD_MOTD_CHILD_CANCEL), officer && editing);
        FrameEnable(Child(GUILD_MOTD_CHILD_EDIT_BTN), officer && !editing);
    }
    void SetEdit(const wchar_t* text, bool editing) {
        uint32_t edit = Child(GUILD_MOTD_CHILD_EDIT);
        // Null keeps the text that is already in the edit, while an empty string replaces it.
        if (text)
            CtlEditSetText(edit, text);
        CtlEditSetReadOnly(edit, !editing);
        if (editing)
            FrameSetKeyFocus(edit);
    }
    // The author as a literal parameter; text 0 without one.
    void SetAuthor(const wchar_t* author) {
        uint32_t line = Child(GUILD_MOTD_CHILD_AUTHOR);
        if (author && author[0])
            CtlTextSetCodedText(line, TextEncode(GUILD_TEXT_MOTD_AUTHOR, {TextParam(TEXT_PARAM_STR1, author)}));
        else
            CtlTextSetCodedText(line, TextEncodeId(TEXT_EMPTY));
    }
    // Focus is given up only if the edit holds it, so that ending an edit doesn't take the focus
    // from some other frame.
    void ClearFocus() {
        if (FrameHasKeyFocus(Child(GUILD_MOTD_CHILD_EDIT)))
            FrameSetKeyFocus(0);
    }
    // Editing starts from the client's current message rather than from the text on screen. The
    // author line gives way to an editing notice until StopEditing or Submit sets it again.
    void StartEditing() {
        SetButtons(true);
        SetEdit(GuildCliGetMotd(), true);
        CtlTextSetCodedText(Child(GUILD_MOTD_CHILD_AUTHOR), TextEncodeId(GUILD_TEXT_MOTD_EDITING));
    }
    // Whatever was typed is dropped in favour of the client's message, which also brings in a
    // change that ClassMsg skipped during the edit.
    void StopEditing() {
        SetButtons(false);
        SetEdit(GuildCliGetMotd(), false);
        SetAuthor(GuildCliGetMotdAuthor());
        ClearFocus();
    }
    void Submit() {
        // Zeroed, so that the test of text[0] below also holds if nothing is copied into it.
        wchar_t text[GUILD_CLI_MOTD_CHARS] = {};
        CtlEditGetText(Child(GUILD_MOTD_CHILD_EDIT), GUILD_CLI_MOTD_CHARS, text);
        // Id 0 can't match a record: the transaction manager's Find turns it away, so a result
        // that carries it brings neither a chat line nor an error box.
        GuildCliSetMotd(text, 0);
        SetButtons(false);
        // The text just sent stays on screen without waiting for an answer. As editing is over,
        // the next UI_MSG_GUILD_MOTD_CHANGED replaces it along with the author.
        SetEdit(nullptr, false);
        const wchar_t* own = GuildCliGetPlayerMemberName();
        // The sender is shown as the author straight away. An emptied message, or a player without
        // a member name, leaves the author line blank.
        SetAuthor(text[0] && own ? own : nullptr);
        ClearFocus();
    }
    // The title on top, the author under it, the edit, the buttons at the bottom right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Three text lines, the edit and the gaps between them: 3 * 18 + 90 + 3 * 4 = 156. A call
        // with wanted set only measures and must not move any child.
        const float total = 3 * LINE_HEIGHT + EDIT_HEIGHT + 3 * GAP;
        if (wanted) {
            *wanted = {width, total};
            return;
        }
        // Rectangles are given by their lower left corner and y grows upwards, so the layout walks
        // down from the full height. At a height of 156 the title sits at 138, the author at 116,
        // the edit at 22 and the buttons at 0.
        float top = height;
        FrameSetRect(Child(GUILD_MOTD_CHILD_TITLE), {0, top - LINE_HEIGHT}, {width, LINE_HEIGHT});
        top -= LINE_HEIGHT + GAP;
        FrameSetRect(Child(GUILD_MOTD_CHILD_AUTHOR), {0, top - LINE_HEIGHT}, {width, LINE_HEIGHT});
        top -= LINE_HEIGHT + GAP;
        FrameSetRect(Child(GUILD_MOTD_CHILD_EDIT), {0, top - EDIT_HEIGHT}, {width, EDIT_HEIGHT});
        top -= EDIT_HEIGHT + GAP;
        float left = width;
        // Laid from right to left, so Submit is the rightmost. At a width of 420 they start at
        // 340, 256 and 172; in a narrow frame a negative start is raised to 0.
        for (uint32_t code : {GUILD_MOTD_CHILD_SUBMIT, GUILD_MOTD_CHILD_CANCEL, GUILD_MOTD_CHILD_EDIT_BTN}) {
            left -= BUTTON_WIDTH;
            FrameSetRect(Child(code), {left > 0 ? left : 0, top - LINE_HEIGHT}, {BUTTON_WIDTH, LINE_HEIGHT});
            left -= GAP;
        }
    }
};

// --- The history ------------------------------------------------------------------------------


class CGuildHistoryFrame : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t title = FrameCreate(m_frameId, TITLE_STYLES, GUILD_HISTORY_CHILD_TITLE, CtlTextProc, nullptr,
                                     L"TxtTitle");
        FrameSetTextStyle(title, TITLE_TEXT_STYLE);
        CtlTextSetCodedText(title, TextEncodeId(TEXT_HISTORY_TITLE));
        // The scrolling view gets a frame list as its page. Event lines belong to that inner list,
        // which List() looks up.
        const CtlViewChild list = {0, CtlFrameListProc, nullptr};
        FrameCreate(m_frameId, 0, GUILD_HISTORY_CHILD_LIST, UiCtlViewProc, &list, L"ListEvents");
        FrameApplyForm(m_frameId, L"GuildHistory");
        // A null event ends the loop. Each line goes above the one before, so the event with the
        // highest index ends up on top, just where one announced later would go.
        for (uint32_t i = 0; const GuildCliEvent* e = GuildCliGetEvent(i); ++i)
            AddLine(*e);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_EVENT_ADDED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId == UI_MSG_GUILD_EVENT_ADDED) {
            // The payload is required, because the next line dereferences it.
            ASSERT(param && "msg.data");
            static_cast<CGuildHistoryFrame*>(ctl)->AddLine(*(const GuildCliEvent*)param);
        }
        return false;
    }

private:
    uint32_t m_nextCode = 1;   // the list's item codes, one per line
    // The child under this code is the view, not the list, so the view is asked for its page. The
    // answer stays 0 if the message sets none.
    uint32_t List() const {
        uint32_t page = 0;
        FrameSendMsg(FrameGetChild(m_frameId, GUILD_HISTORY_CHILD_LIST), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    // The event's text as a literal parameter, the newest on top.
    void AddLine(const GuildCliEvent& e) {
        // One character longer than the copy and zeroed, because wcsncpy writes no terminator when
        // the source fills the whole count.
        wchar_t text[GUILD_CLI_TEXT_CHARS + 1] = {};
        wcsncpy(text, e.text, GUILD_CLI_TEXT_CHARS);
        // Held in a named string so that the pointer from c_str() is still valid when TextEncode
        // reads it below.
        const std::wstring date = GuildUiDateText(e.date);
        // The code is used up even when the item can't be created, which leaves a gap in the
        // numbering but never a duplicate.
        uint32_t line = CtlFrameListAddItem(List(), {0, m_nextCode++, CtlTextProc, nullptr});
        if (!line)
            return;
        // The date is already coded text and fills its parameter directly. The event is plain
        // text, so it is first wrapped into a coded string of its own to fit the second coded
        // parameter.
        CtlTextSetCodedText(line, TextEncode(GUILD_TEXT_HISTORY_LINE,
                                             {TextParam(TEXT_PARAM_CODED1, date.c_str()),
                                              TextParam(TEXT_PARAM_CODED1 + 1,
                                                        TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, text)}))}));
        FrameSetSiblingOrder(line, ORDER_AFTER, 0);   // after no sibling: first
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        FrameSetRect(FrameGetChild(m_frameId, GUILD_HISTORY_CHILD_TITLE), {0, height - LINE_HEIGHT}, {width, LINE_HEIGHT});
        // The list gets what the title and one gap leave over: at a height of 200 it is 178 high,
        // with the title at 182. A frame too low for both gives it 0 rather than a negative
        // height.
        const float rest = height - LINE_HEIGHT - GAP;
        FrameSetRect(FrameGetChild(m_frameId, GUILD_HISTORY_CHILD_LIST), {0, 0}, {width, rest > 0 ? rest : 0});
    }
};

// --- The page ---------------------------------------------------------------------------------

class CGuildStatusPage : public CUiCtlArranged {
public:
    // Both halves are separate frames that load and refresh themselves, so the page only creates
    // and places them.
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0, GUILD_STATUS_CHILD_MOTD, GuildMotdProc, nullptr, L"MOTD");
        FrameCreate(m_frameId, 0, GUILD_STATUS_CHILD_HISTORY, GuildHistoryProc, nullptr, L"History");
        FrameApplyForm(m_frameId, L"GuildStatus");
    }

private:
    // The message of the day on top at its measured height, the history under it.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        uint32_t  motd = FrameGetChild(m_frameId, GUILD_STATUS_CHILD_MOTD);
        // The message frame's own Arrange decides this height, so a change to its rows needs no
        // change here. With 156 measured in a page 400 high, it starts at 244 and the history
        // takes the lower 240.
        FrameSize m = FrameMeasureSize(motd, {width, height});
        FrameSetRect(motd, {0, height - m.height}, {width, m.height});
        const float rest = height - m.height - GAP;
        FrameSetRect(FrameGetChild(m_frameId, GUILD_STATUS_CHILD_HISTORY), {0, 0}, {width, rest > 0 ? rest : 0});
    }
};

}  // namespace

// These three procedures tie the classes above to the frame system. They stand outside the unnamed
// namespace because other code names them: the navigation's page table uses this one, and the
// page's OnCreate uses the other two.
uint32_t GuildStatusPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildStatusPage>(hdr, param, result);
}
uint32_t GuildMotdProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildMotdFrame>(hdr, param, result);
}
uint32_t GuildHistoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildHistoryFrame>(hdr, param, result);
}
