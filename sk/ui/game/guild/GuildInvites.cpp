// The guild window's invitations: the page, the invitation lists with their
// accept and decline buttons, the entries (with a guest invitation's
// countdown) and the invite edit that sends an invitation for a name.
#include "base/os/Err.h"
#include "base/os/win32/OsTime.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlStat.h"
#include "sk/ui/game/guild/GuildTransaction.h"
#include "sk/ui/game/guild/GuildPrivate.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t TEXT_CREATE_TITLE = 526, TEXT_CREATE = 527, TEXT_INVITER = 522, TEXT_HEADING = 510,
                   TEXT_LITERAL = 8, TEXT_ACCEPT = 528, TEXT_TRAVEL = 518, TEXT_DECLINE = 529;
constexpr uint32_t TITLE_STYLES = 0x80000, HEADER_STYLES = 0xa0000, BUTTON_STYLES = 0x20000, TIME_STYLES = 0x88000,
                   LIST_STYLES = 0x18000, EDIT_STYLES = 0x92e000, GOLD_STYLES = 0x21000;
constexpr uint32_t COLOR_TITLE = 0xffffeab8, COLOR_SELECTED = 0xffffeab8, COLOR_UNSELECTED = 0xfff0f0f0;
// GUEST_MINUTES is the full life of a guest invitation, from which GuildInvitationRemaining
// subtracts the elapsed minutes.
constexpr uint32_t GUEST_MINUTES = 480, COUNTDOWN_TIMER = 0;
constexpr float    COUNTDOWN_SECONDS = 30, LINE_HEIGHT = 18, GAP = 4, BUTTON_WIDTH = 90, LIST_HEIGHT = 110,
                   EDIT_HEIGHT = 20, GOLD_WIDTH = 80;
constexpr int32_t  TITLE_TEXT_STYLE = 8, SMALL_TEXT_STYLE = 2;

// The types follow the row order of s_inviteDef: 0 alliance, 1 guest, and the last text for
// members.
uint32_t HeaderText(uint32_t type) { return type == 0 ? 517 : type == 1 ? 530 : 27727; }


// Up to n characters of a server text that may lack its terminator.
template <size_t N> std::wstring Bounded(const wchar_t (&field)[N]) {
    // The bound is tested before the character is read, so a field filled to its last element
    // gives N characters without reading past it, and "ab" with a terminator gives 2.
    size_t n = 0;
    while (n < N && field[n])
        ++n;
    return std::wstring(field, n);
}

// --- An entry ---------------------------------------------------------------------------------

class CGuildInvitationFrame : public CUiCtlArranged {
public:
    // Builds the entry from the invitation passed as create parameter. The texts are copied here,
    // and a guest entry also keeps the two time values its countdown needs, so the record isn't
    // read again after creation.
    void OnCreate(void* record) override {
        const GuildCliInvite* invite = (const GuildCliInvite*)CreateParam(record);
        ASSERT(invite && "msg.createParam");
        m_index = invite->index;
        m_guest = invite->inviteType == GUILD_INVITE_GUEST;
        uint32_t guild = FrameCreate(m_frameId, TITLE_STYLES, GUILD_INVITE_ENTRY_CHILD_GUILD, CtlTextProc, nullptr,
                                     L"TxtGuild");
        const std::wstring name = Bounded(invite->guildName), tag = Bounded(invite->guildTag),
                           inviter = Bounded(invite->inviter);
        CtlTextSetCodedText(guild, TextEncode(TEXT_HEADING, {TextParam(TEXT_PARAM_STR1, name.c_str()),
                                                             TextParam(TEXT_PARAM_STR1 + 1, tag.c_str())}));
        CtlTextSetColor(guild, COLOR_UNSELECTED);
        uint32_t from = FrameCreate(m_frameId, 0, GUILD_INVITE_ENTRY_CHILD_INVITER, CtlTextProc, nullptr, L"TxtInviter");
        FrameSetTextStyle(from, SMALL_TEXT_STYLE);
        const std::wstring date = GuildUiDateText(invite->date);
        // The inviter's name is a raw string and the date is already coded text, so they use
        // different parameter kinds. The + 1 selects the second slot of the text.
        CtlTextSetCodedText(from, TextEncode(TEXT_INVITER, {TextParam(TEXT_PARAM_STR1, inviter.c_str()),
                                                            TextParam(TEXT_PARAM_CODED1 + 1, date.c_str())}));
        if (m_guest) {
            m_minutesElapsed = invite->minutesElapsed;
            m_received = invite->timeReceived;
            uint32_t time = FrameCreate(m_frameId, TIME_STYLES, GUILD_INVITE_ENTRY_CHILD_TIME, CtlTextProc, nullptr,
                                        L"TxtTime");
            FrameSetTextStyle(time, SMALL_TEXT_STYLE);
            // The time child must exist before this call, which writes its text. Forcing is needed
            // because m_shown starts at 0 hours and 0 minutes, the same value an expired
            // invitation has, and its text would otherwise never be set.
            Countdown(true);
            FrameSetTimer(m_frameId, COUNTDOWN_TIMER, COUNTDOWN_SECONDS);
        }
        FrameApplyForm(m_frameId, L"GuildInvitation");
    }
    void OnMouseDown(void* record) override { GuildUiEntryMouseDown(m_frameId, record); }
    void OnTimer(const FrameMsgTimer*) override { Countdown(false); }
    // The list sends these two messages from Select, to the old entry and then to the new one, so
    // the highlight follows the list's m_selected.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        CGuildInvitationFrame* self = static_cast<CGuildInvitationFrame*>(ctl);
        if (hdr->msgId == GUILD_INVITE_ENTRY_MSG_UNSELECTED || hdr->msgId == GUILD_INVITE_ENTRY_MSG_SELECTED)
            CtlTextSetColor(FrameGetChild(self->m_frameId, GUILD_INVITE_ENTRY_CHILD_GUILD),
                              hdr->msgId == GUILD_INVITE_ENTRY_MSG_SELECTED ? COLOR_SELECTED : COLOR_UNSELECTED);
        return false;
    }

private:
    void Countdown(bool force) {
        // The unsigned difference stays right if the 32-bit millisecond clock wraps once between
        // receipt and now. The minutes that had already passed at receipt are added in
        // GuildInvitationRemaining.
        const GuildInviteTime t = GuildInvitationRemaining(m_minutesElapsed, TimeGetMs() - m_received);
        // The timer fires more often than the shown value changes, above all while whole hours are
        // shown, so an unchanged value leaves the text alone.
        if (!force && t.hours == m_shown.hours && t.minutes == m_shown.minutes)
            return;
        m_shown = t;
        CtlTextSetCodedText(FrameGetChild(m_frameId, GUILD_INVITE_ENTRY_CHILD_TIME), GuildInvitationTimeText(t).c_str());
    }
    // The guild on top, the inviter under it, the time at the right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Two lines of 18 give a fixed height of 36. The time shares the lower line with the
        // inviter and covers its right half; entries other than guest ones have no time child and
        // skip it.
        if (wanted) {
            *wanted = {width, 2 * LINE_HEIGHT};
            return;
        }
        FrameSetRect(FrameGetChild(m_frameId, GUILD_INVITE_ENTRY_CHILD_GUILD), {0, height - LINE_HEIGHT},
                     {width, LINE_HEIGHT});
        FrameSetRect(FrameGetChild(m_frameId, GUILD_INVITE_ENTRY_CHILD_INVITER), {0, 0}, {width, LINE_HEIGHT});
        if (uint32_t time = FrameGetChild(m_frameId, GUILD_INVITE_ENTRY_CHILD_TIME))
            FrameSetRect(time, {width / 2, 0}, {width / 2, LINE_HEIGHT});
    }

    uint32_t        m_index = 0, m_minutesElapsed = 0, m_received = 0;
    bool            m_guest = false;
    GuildInviteTime m_shown = {0, 0};
};

// --- A list ---------------------------------------------------------------------------------

class CGuildInvitationListFrame : public CUiCtlArranged {
public:
    // Creates the controls first, because Add reaches the list through its view and refreshes both
    // buttons. Invitations already held by the client are then added, and later ones arrive
    // through ClassMsg.
    void OnCreate(void* record) override {
        const uint32_t* type = (const uint32_t*)CreateParam(record);
        ASSERT(type && *type <= GUILD_INVITE_MEMBER && "msg.createParam");
        m_type = *type;
        uint32_t header = FrameCreate(m_frameId, HEADER_STYLES, GUILD_INVITE_LIST_CHILD_HEADER, CtlTextProc, nullptr,
                                      L"TxtHeader");
        CtlTextSetCodedText(header, TextEncodeId(HeaderText(m_type)));
        FrameCreate(m_frameId, BUTTON_STYLES, GUILD_INVITE_LIST_CHILD_ACCEPT, UiCtlBtnProc,
                    TextEncodeId(m_type == GUILD_INVITE_GUEST ? TEXT_TRAVEL : TEXT_ACCEPT), L"BtnAccept");
        FrameCreate(m_frameId, BUTTON_STYLES, GUILD_INVITE_LIST_CHILD_DECLINE, UiCtlBtnProc, TextEncodeId(TEXT_DECLINE),
                    L"BtnDecline");
        const CtlViewChild list = {LIST_STYLES, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0, GUILD_INVITE_LIST_CHILD_LIST, UiCtlViewProc, &list, L"ListInvites");
        for (uint32_t msg : {UI_MSG_GUILD_RANK_CHANGED, UI_MSG_GUILD_INVITE_NOTICE, UI_MSG_GUILD_INVITE_REMOVED,
                             UI_MSG_GUILD_TRANSACTION_RESULT})
            FrameRegisterMsg(m_frameId, msg);
        for (uint32_t cursor = 0; const GuildCliInvite* invite = GuildCliInviteNext(&cursor);)
            if (invite->inviteType == m_type)
                Add(invite);
        // Add refreshes the buttons too, but with no invitation of this type it is never called,
        // and the buttons would keep their state from creation.
        Buttons();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GUILD_INVITE_LIST_CHILD_LIST) {
            const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
            // A double click on an entry is routed through the accept button, so it ends in the
            // same Accept as a click does. The entry has already reported its selection by then.
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && item && item->notifyId == GUILD_INVITE_ENTRY_NOTIFY_DOUBLE)
                CtlBtnClick(Child(GUILD_INVITE_LIST_CHILD_ACCEPT));
            else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED || n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED)
                Select(n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED ? (uint32_t)n->param : 0);
        } else if (n->notifyId == CTLBTN_NOTIFY_CLICKED && n->childCode == GUILD_INVITE_LIST_CHILD_ACCEPT) {
            Accept();
        } else if (n->notifyId == CTLBTN_NOTIFY_CLICKED && n->childCode == GUILD_INVITE_LIST_CHILD_DECLINE) {
            Decline();
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildInvitationListFrame* self = static_cast<CGuildInvitationListFrame*>(ctl);
        switch (hdr->msgId) {
        // The alliance list shows its buttons to the guild leader alone, so a change of rank can
        // show or hide them.
        case UI_MSG_GUILD_RANK_CHANGED:
            self->Buttons();
            break;
        case UI_MSG_GUILD_INVITE_NOTICE: {
            const GuildCliInviteNotice* notice = (const GuildCliInviteNotice*)param;
            // Each list hears the notices for all types and takes those of its own.
            if (notice && notice->invite && notice->invite->inviteType == self->m_type)
                self->Add(notice->invite);
            break;
        }
        case UI_MSG_GUILD_INVITE_REMOVED:
            self->Remove((uint32_t)(uintptr_t)param);
            break;
        case UI_MSG_GUILD_TRANSACTION_RESULT:
            // In this message a is the transaction id and b is nonzero on failure. A success
            // changes nothing here.
            if (const GuildCliPairMsg* r = (const GuildCliPairMsg*)param; r && r->b)
                self->Failed(r->a);
            break;
        default:
            break;
        }
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return GuildUiViewPage(Child(GUILD_INVITE_LIST_CHILD_LIST)); }
    uint32_t Entry(uint32_t code) const { return code ? CtlFrameListGetItemFrameId(List(), code) : 0; }
    // The entry's user value holds the id of the transaction running for it, or 0 for none. Accept
    // and Decline set it, and Failed clears it.
    uint32_t Pending(uint32_t code) const {
        uint32_t entry = Entry(code);
        return entry ? (uint32_t)FrameGetUserValue(entry) : 0;
    }
    // The entry's code is the invitation's index + 1 (0 is no selection).
    void Add(const GuildCliInvite* invite) {
        // Index 4 gets code 5. If an entry with that code exists it is deleted first, so a
        // repeated notice for the same index replaces the entry instead of adding a second one.
        const uint32_t code = invite->index + 1;
        if (Entry(code))
            CtlFrameListDeleteItem(List(), code);
        CtlFrameListAddItem(List(), {0, code, GuildInvitationProc, invite});
        Buttons();
    }
    void Remove(uint32_t index) {
        if (Entry(index + 1))
            CtlFrameListDeleteItem(List(), index + 1);
        // A selection left on a removed entry would make Accept and Decline act on an invitation
        // that is gone, or on a later one that takes over its index.
        if (m_selected == index + 1)
            m_selected = 0;
        Buttons();
    }
    void Select(uint32_t code) {
        // The old entry is looked up before m_selected changes; afterwards its code would be lost
        // and it would keep the selected state. Code 0 finds no entry, so a first selection and a
        // deselection both work.
        if (uint32_t old = Entry(m_selected))
            FrameSendMsg(old, GUILD_INVITE_ENTRY_MSG_UNSELECTED, nullptr, nullptr);
        m_selected = code;
        if (uint32_t now = Entry(code))
            FrameSendMsg(now, GUILD_INVITE_ENTRY_MSG_SELECTED, nullptr, nullptr);
        Buttons();
    }
    // Releases what the failed transaction had locked: the list's single accept slot if it was an
    // acceptance, and the entry that carries the id. The buttons can then be used for another try.
    void Failed(uint32_t id) {
        if (id == m_acceptId)
            m_acceptId = 0;
        for (uint32_t cursor = 0; const GuildCliInvite* invite = GuildCliInviteNext(&cursor);) {
            // The walk covers invitations of all types, but those of other types have no entry in
            // this list and are passed over.
            uint32_t entry = Entry(invite->index + 1);
            if (entry && FrameGetUserValue(entry) == id) {
                FrameSetUserValue(entry, 0);
                break;
            }
        }
        Buttons();
    }
    // One acceptance may run per list, which Buttons enforces by disabling the accept button while
    // m_acceptId is set; the assertion checks the same rule.
    void Accept() {
        ASSERT(!m_acceptId);
        if (!m_selected)
            return;
        const uint32_t        index = m_selected - 1;
        const GuildCliInvite* invite = GuildCliGetInvite(index);
        if (!invite)
            return;
        // A guest invitation is used by travelling to the guild. No transaction starts, so neither
        // m_acceptId nor the entry's pending id is set.
        if (m_type == GUILD_INVITE_GUEST) {
            GuildUiTravelToKey(GuildCliGetInviteGuildKey(index));
        } else {
            const std::wstring name = Bounded(invite->guildName);
            const uint32_t     entry = Entry(m_selected);
            m_acceptId = GuildTransactionBegin(m_type == GUILD_INVITE_MEMBER ? GUILD_TRANSACTION_ACCEPT_MEMBER
                                                                             : GUILD_TRANSACTION_ACCEPT_ALLIANCE,
                                               index, name.c_str());
            // The handles are checked after the call, so a frame destroyed while the transaction
            // begins is not touched.
            if (FrameIsValid(entry))
                FrameSetUserValue(entry, m_acceptId);
        }
        if (FrameIsValid(m_frameId))
            Buttons();
    }
    void Decline() {
        if (!m_selected)
            return;
        const uint32_t        index = m_selected - 1;
        const GuildCliInvite* invite = GuildCliGetInvite(index);
        if (!invite)
            return;
        const std::wstring name = Bounded(invite->guildName);
        const uint32_t     entry = Entry(m_selected);
        // The id goes to the entry and not to a member of the list, so declines of different
        // invitations can run side by side. The guest type needs no case because its decline
        // button is never shown.
        const uint32_t     id = GuildTransactionBegin(
            m_type == GUILD_INVITE_MEMBER ? GUILD_TRANSACTION_DECLINE_MEMBER : GUILD_TRANSACTION_DECLINE_ALLIANCE, index,
            name.c_str());
        if (FrameIsValid(entry))
            FrameSetUserValue(entry, id);
        Buttons();
    }
    void Buttons() {
        const GuildInviteButtons b = GuildInvitationButtons(m_type, GuildCliGetPlayerRank(), GuildUiCanTravel());
        // Pending locks the one entry, m_acceptId the accept button for the whole list. If code 3
        // is being accepted and code 5 is then selected, Accept stays disabled but Decline can be
        // used.
        const uint32_t           pending = Pending(m_selected);
        uint32_t                 accept = Child(GUILD_INVITE_LIST_CHILD_ACCEPT), decline = Child(GUILD_INVITE_LIST_CHILD_DECLINE);
        FrameShow(accept, b.accept);
        FrameShow(decline, b.decline);
        FrameEnable(accept, b.accept && m_selected && !pending && !m_acceptId);
        FrameEnable(decline, b.decline && m_selected && !pending);
    }
    // The header on top, the list, the buttons at the bottom right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // The total is 18 + 110 + 18 + 8 = 154. At that height the header lies at 136 and the list
        // at 22 with its 110; a lower frame shrinks the list, down to 0, while the header and
        // buttons keep their height.
        const float total = LINE_HEIGHT + LIST_HEIGHT + LINE_HEIGHT + 2 * GAP;
        if (wanted) {
            *wanted = {width, total};
            return;
        }
        FrameSetRect(Child(GUILD_INVITE_LIST_CHILD_HEADER), {0, height - LINE_HEIGHT}, {width, LINE_HEIGHT});
        const float list = height - 2 * LINE_HEIGHT - 2 * GAP;
        FrameSetRect(Child(GUILD_INVITE_LIST_CHILD_LIST), {0, LINE_HEIGHT + GAP}, {width, list > 0 ? list : 0});
        FrameSetRect(Child(GUILD_INVITE_LIST_CHILD_DECLINE), {width - BUTTON_WIDTH, 0}, {BUTTON_WIDTH, LINE_HEIGHT});
        // With a width of 300 the decline button starts at 210 and the accept button at 116, which
        // leaves the gap of 4 between them.
        FrameSetRect(Child(GUILD_INVITE_LIST_CHILD_ACCEPT), {width - 2 * BUTTON_WIDTH - GAP, 0},
                     {BUTTON_WIDTH, LINE_HEIGHT});
    }

    // m_selected is an entry code, index + 1, and not an index. m_acceptId is the transaction id
    // of the acceptance under way, or 0.
    uint32_t m_acceptId = 0, m_type = 0, m_selected = 0;
};

// --- The invite edit ----------------------------------------------------------------------------

class CGuildInviteEditFrame : public CUiCtlArranged {
public:
    // The create parameter points to the invitation type, which is copied and picks the row of
    // s_inviteDef for the name limit, the cost, the texts and the transaction.
    void OnCreate(void* record) override {
        const uint32_t* type = (const uint32_t*)CreateParam(record);
        ASSERT(type && *type <= GUILD_INVITE_MEMBER && "s_inviteDef");
        m_type = *type;
        const GuildInviteDef& def = GuildInviteDefOf(m_type);
        uint32_t invite = FrameCreate(m_frameId, 0, GUILD_INVITE_EDIT_CHILD_BUTTON, UiCtlPlusBtnProc, nullptr, L"BtnInvite");
        // The edit starts empty, so the button starts disabled; OnNotify enables it while there is
        // text.
        FrameEnable(invite, 0);
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLES, GUILD_INVITE_EDIT_CHILD_EDIT, UiCtlEditFieldProc, nullptr,
                                    L"EditInvite");
        CtlEditSetMaxChars(edit, def.maxName);
        if (def.cost) {
            uint32_t gold = FrameCreate(m_frameId, GOLD_STYLES, GUILD_INVITE_EDIT_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
            FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)def.cost, nullptr);
        }
        // The gold child exists only for a type with a cost, and the form must match the children
        // created.
        FrameApplyForm(m_frameId, def.cost ? L"GuildInviteEdit" : L"GuildInviteEdit-NoGold");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GUILD_INVITE_EDIT_CHILD_EDIT && n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            FrameEnable(Child(GUILD_INVITE_EDIT_CHILD_BUTTON), CtlEditGetTextLength(Child(GUILD_INVITE_EDIT_CHILD_EDIT)) > 0);
        else if (n->childCode == GUILD_INVITE_EDIT_CHILD_EDIT && n->notifyId == CTLEDIT_NOTIFY_ENTER)
            CtlBtnClick(Child(GUILD_INVITE_EDIT_CHILD_BUTTON));
        else if (n->childCode == GUILD_INVITE_EDIT_CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Pressed();
        else if (n->childCode == GUILD_INVITE_EDIT_CHILD_CONFIRM && n->notifyId == UIMSGBOX_NOTIFY_YES)
            Invite();
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    std::wstring Name() const {
        // The array starts zeroed, so a read that writes nothing gives an empty string, which
        // Pressed and Invite both treat as nothing to send.
        wchar_t text[GUILD_CLI_GUILD_NAME_CHARS + 1] = {};
        CtlEditGetText(Child(GUILD_INVITE_EDIT_CHILD_EDIT), GuildInviteDefOf(m_type).maxName, text);
        return text;
    }
    // Decides between three ways: too little gold shows a message and stops, a cost with a confirm
    // text asks first, and otherwise the invitation goes out at once. The question's yes comes
    // back through OnNotify and leads to Invite.
    void Pressed() {
        for (uint32_t code : {GUILD_INVITE_EDIT_CHILD_NO_GOLD, GUILD_INVITE_EDIT_CHILD_CONFIRM})
            if (uint32_t box = Child(code))
                FrameDestroy(box);
        const GuildInviteDef& def = GuildInviteDefOf(m_type);
        const std::wstring    name = Name();
        if (name.empty())
            return;
        const uint32_t gold = ItemCliGetGold();
        if (gold < def.cost) {
            // The comparison above keeps this unsigned subtraction from wrapping. With 60 gold and
            // a cost of 100 the message names 40 as missing.
            const std::wstring missing = ItemCliFormatMoney(def.cost - gold, 0);
            UiMsgBoxCreate(Child(GUILD_INVITE_EDIT_CHILD_EDIT), GUILD_INVITE_EDIT_CHILD_NO_GOLD,
                           TextEncode(def.noGoldText, {TextParam(TEXT_PARAM_CODED1, missing.c_str()),
                                                       TextParam(TEXT_PARAM_STR1 + 1, name.c_str())}),
                           true, false);
            return;
        }
        // All rows of s_inviteDef have a cost and a confirm text, so with the present table the
        // question is always asked.
        if (!def.cost || !def.confirmText) {
            Invite();
            return;
        }
        const std::wstring cost = ItemCliFormatMoney(def.cost, 0);
        UiQuestionBoxCreate(m_frameId, GUILD_INVITE_EDIT_CHILD_CONFIRM,
                            TextEncode(def.confirmText, {TextParam(TEXT_PARAM_CODED1, cost.c_str()),
                                                         TextParam(TEXT_PARAM_STR1 + 1, name.c_str())}));
    }
    void Invite() {
        // Name returns a copy, so clearing the edit below doesn't affect the name handed to the
        // transaction. It is read again here because the edit may have been emptied since the
        // button was pressed.
        const std::wstring name = Name();
        if (name.empty())
            return;
        CtlEditSetText(Child(GUILD_INVITE_EDIT_CHILD_EDIT), L"");
        // The button is disabled here directly, without relying on a change notification from
        // setting the text.
        FrameEnable(Child(GUILD_INVITE_EDIT_CHILD_BUTTON), 0);
        GuildTransactionBegin(GuildInviteDefOf(m_type).transaction, (uintptr_t)name.c_str(), name.c_str());
    }
    // The button at the left, the edit, the cost at the right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, EDIT_HEIGHT};
            return;
        }
        const float gold = Child(GUILD_INVITE_EDIT_CHILD_GOLD) ? GOLD_WIDTH : 0;
        FrameSetRect(Child(GUILD_INVITE_EDIT_CHILD_BUTTON), {0, 0}, {EDIT_HEIGHT, height});
        // A width of 300 with the gold shown leaves 300 - 20 - 80 - 8 = 192 for the edit, from 24
        // to 216, and the gold starts at 220. Without gold the edit gets 272. A narrow frame
        // clamps it to 0.
        const float edit = width - EDIT_HEIGHT - gold - 2 * GAP;
        FrameSetRect(Child(GUILD_INVITE_EDIT_CHILD_EDIT), {EDIT_HEIGHT + GAP, 0}, {edit > 0 ? edit : 0, height});
        if (uint32_t g = Child(GUILD_INVITE_EDIT_CHILD_GOLD))
            FrameSetRect(g, {width - gold, 0}, {gold, height});
    }

    // 3 is one past the last type, so a lookup before OnCreate has set the type trips the
    // assertion in GuildInviteDefOf.
    uint32_t m_type = 3;
};

// --- The page ---------------------------------------------------------------------------------

class CGuildInvitesPage : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        // The lists receive their type by address as create parameter, which is why these are
        // variables and not plain constants.
        static const uint32_t guest = GUILD_INVITE_GUEST, member = GUILD_INVITE_MEMBER;
        FrameCreate(m_frameId, 0, GUILD_INVITES_CHILD_GUEST, GuildInvitationListProc, &guest, L"InviteGuest");
        // A player in a guild gets the guest list alone. The title, the text and the member list
        // are for players without one, and Arrange skips the children that were not created.
        if (GuildCliGetPlayerGuild()) {
            FrameApplyForm(m_frameId, L"GuildInviteIncoming-Guilded");
            return;
        }
        uint32_t title = FrameCreate(m_frameId, TITLE_STYLES, GUILD_INVITES_CHILD_TITLE, CtlTextProc, nullptr,
                                     L"TxtCreateTitle");
        FrameSetTextStyle(title, TITLE_TEXT_STYLE);
        CtlTextSetColor(title, COLOR_TITLE);
        CtlTextSetCodedText(title, TextEncodeId(TEXT_CREATE_TITLE));
        uint32_t create = FrameCreate(m_frameId, 0, GUILD_INVITES_CHILD_CREATE, CtlTextProc, nullptr, L"TxtCreate");
        CtlTextSetCodedText(create, TextEncodeId(TEXT_CREATE));
        FrameCreate(m_frameId, 0, GUILD_INVITES_CHILD_MEMBER, GuildInvitationListProc, &member, L"InviteMember");
        FrameApplyForm(m_frameId, L"GuildInviteIncoming-Unguilded");
    }

private:
    // From the top: the title, the text, the member list, the guest list.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        float top = height;
        for (uint32_t code : {GUILD_INVITES_CHILD_TITLE, GUILD_INVITES_CHILD_CREATE, GUILD_INVITES_CHILD_MEMBER,
                              GUILD_INVITES_CHILD_GUEST}) {
            uint32_t child = FrameGetChild(m_frameId, code);
            if (!child)
                continue;
            // Each child is measured for its own height and cut to the room that is left. In a
            // height of 400, a list 154 high sits at 246 and the next child starts below 242. Once
            // top is 0, the remaining children get no height.
            FrameSize s = FrameMeasureSize(child, {width, height});
            const float h = s.height < top ? s.height : top;
            FrameSetRect(child, {0, top - h}, {width, h});
            top -= h + GAP;
            if (top < 0)
                top = 0;
        }
    }
};

}  // namespace

// --- The rules ---------------------------------------------------------------------------------

const GuildInviteDef& GuildInviteDefOf(uint32_t type) {
    static const GuildInviteDef s_inviteDef[3] = {
        {1000, 28231, GUILD_CLI_GUILD_NAME_CHARS, GUILD_TRANSACTION_INVITE_ALLIANCE, 523},
        {100, 28232, GUILD_CLI_NAME_CHARS, GUILD_TRANSACTION_INVITE_GUEST, 524},
        {100, 28233, GUILD_CLI_NAME_CHARS, GUILD_TRANSACTION_INVITE_MEMBER, 525},
    };
    ASSERT(type < 3 && "s_inviteDef");
    // Where the assertion doesn't stop the program, an unknown type falls back to the first row,
    // so the array isn't read out of bounds.
    return s_inviteDef[type < 3 ? type : 0];
}

// The sum is 64 bits wide so that a huge minutesElapsed can't wrap and make an old invitation look
// new. From 480 minutes on the result is zero. 100 minutes at receipt plus 150000 ms make 102
// elapsed and 378 remaining.
GuildInviteTime GuildInvitationRemaining(uint32_t minutesElapsed, uint32_t msSinceReceived) {
    const uint64_t elapsed = (uint64_t)minutesElapsed + msSinceReceived / 60000;
    const uint32_t remaining = elapsed < GUEST_MINUTES ? GUEST_MINUTES - (uint32_t)elapsed : 0;
    // Hours are rounded up and minutes are then 0: 378 gives 7 hours, 61 gives 2 and 60 gives 1.
    // From 59 down the result is in minutes, with hours at 0, which is how GuildInvitationTimeText
    // picks its text.
    return remaining >= 60 ? GuildInviteTime{(remaining + 59) / 60, 0} : GuildInviteTime{0, remaining};
}

std::wstring GuildInvitationTimeText(const GuildInviteTime& t) {
    return t.hours ? TextEncode(GUILD_TEXT_INVITE_HOURS, {TextParam(TEXT_PARAM_NUM1, t.hours)})
                   : TextEncode(GUILD_TEXT_INVITE_MINUTES, {TextParam(TEXT_PARAM_NUM1, t.minutes)});
}

// The result is in the order accept, decline, and says which buttons are shown; Buttons decides
// separately whether they are enabled. For a guest invitation the first is the travel button.
GuildInviteButtons GuildInvitationButtons(uint32_t type, uint32_t rank, bool canTravel) {
    switch (type) {
    case GUILD_INVITE_ALLIANCE: return {rank == GUILD_RANK_LEADER, rank == GUILD_RANK_LEADER};
    case GUILD_INVITE_GUEST: return {canTravel, false};
    default: return {true, true};
    }
}

// Buttons asks this on each refresh, and the answer affects the guest list's travel button alone.
bool GuildUiCanTravel() { return MissionCliGetMap() != 1; }

uint32_t GuildInvitesPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildInvitesPage>(hdr, param, result);
}
uint32_t GuildInvitationListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildInvitationListFrame>(hdr, param, result);
}
uint32_t GuildInvitationProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildInvitationFrame>(hdr, param, result);
}
uint32_t GuildInviteEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildInviteEditFrame>(hdr, param, result);
}
