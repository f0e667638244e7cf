// The guild window's roster: the members grouped by rank in collapsible
// categories (leader, officers, members, pending invitations, guests), with
// the online counts in each header, the invite edits and hints of the
// pending and guest categories for a player who manages, and the member
// entries with their online status or time offline, refreshed by a one-minute
// tick that redraws only an entry whose shown time changed.
#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/ConstTime.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/game/guild/GuildTransaction.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/game/guild/GuildPrivate.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>
#include <string>

namespace {

constexpr uint32_t TEXT_LITERAL = 8, TEXT_OFFLINE = 493, TEXT_NO_STATUS = 100298;
constexpr uint32_t COLOR_ONLINE = 0xffffeab8, COLOR_OFFLINE = 0xffa0a0a0;
constexpr uint32_t TICK_TIMER = 0;
constexpr float    TICK_SECONDS = 60, LINE_HEIGHT = 18, STATUS_WIDTH = 100, MENU_WIDTH = 32;
constexpr uint32_t MENU_STYLES = 0x300;
constexpr uint32_t TABARD_STYLES = 0x6000;
constexpr float    TABARD_GAP    = 8;

bool Manages() { return !MissionCliIsObserving() && GuildCliGetPlayerRank() >= GUILD_RANK_OFFICER; }

std::wstring NameText(const wchar_t (&name)[GUILD_CLI_NAME_CHARS]) {
    wchar_t plain[GUILD_CLI_NAME_CHARS + 1] = {};
    wcsncpy(plain, name, GUILD_CLI_NAME_CHARS);
    return TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, plain)});
}

// --- A member entry -----------------------------------------------------------------------------

class CGuildMemberFrame : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const GuildCliMember* m = (const GuildCliMember*)CreateParam(record);
        ASSERT(m && "msg.createParam");
        m_member = m->memberId;
        m_rank = m->rank;
        uint32_t name = FrameCreate(m_frameId, 0, GUILD_MEMBER_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        if (m_rank != GUILD_RANK_INVITED) {
            CtlTextSetColor(name, COLOR_ONLINE);
            uint32_t status = FrameCreate(m_frameId, 0, GUILD_MEMBER_CHILD_STATUS, CtlTextProc, nullptr, nullptr);
            CtlTextSetColor(status, COLOR_ONLINE);
        }
        CtlTextSetCodedText(name, NameText(m->characterName).c_str());
        const UiCtlDropMenuCreate menu = {nullptr, nullptr};
        FrameCreate(m_frameId, MENU_STYLES, GUILD_MEMBER_CHILD_MENU, UiCtlDropMenuProc, &menu, nullptr);
        MenuButton();
        Refresh(TimeGetMs(), true);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RANK_CHANGED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GUILD_MEMBER_CHILD_MENU && n->notifyId == UICTLDROPMENU_NOTIFY_FILL)
            FillMenu();
        else if (n->childCode == GUILD_MEMBER_CHILD_MENU && n->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN)
            Chosen((uint32_t)n->param);
        else if (n->childCode == GUILD_MEMBER_CHILD_CONFIRM && n->notifyId == UIMSGBOX_NOTIFY_YES)
            Perform();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGuildMemberFrame* self = static_cast<CGuildMemberFrame*>(ctl);
        switch (hdr->msgId) {
        case GUILD_MEMBER_MSG_STATUS:
            ASSERT(result && "guildStatus");
            *(uint32_t*)result = self->m_status;
            *answer = 1;
            return true;
        case GUILD_MEMBER_MSG_UPDATE:
            if (const GuildCliMember* m = (const GuildCliMember*)param) {
                self->m_member = m->memberId;
                CtlTextSetCodedText(FrameGetChild(self->m_frameId, GUILD_MEMBER_CHILD_NAME),
                                    NameText(m->characterName).c_str());
                self->MenuButton();
                self->Refresh(TimeGetMs(), true);
            }
            return false;
        case GUILD_MEMBER_MSG_TICK:
            self->Refresh((uint32_t)(uintptr_t)param, false);
            return false;
        case UI_MSG_GUILD_RANK_CHANGED:
            self->MenuButton();
            return false;
        default:
            return false;
        }
    }

private:
    static GuildMemberMenuView View(const GuildCliMember& m) {
        GuildMemberMenuView v = {};
        v.playerRank = GuildCliGetPlayerRank();
        const wchar_t* own = GuildCliGetPlayerMemberName();
        v.isPlayer = own && !StrCmp(own, m.characterName, GUILD_CLI_NAME_CHARS);
        v.leader = GuildCliIsLeader();
        for (const GuildCliAllianceEntry* e = GuildCliAllianceNext(nullptr); e; e = GuildCliAllianceNext(e))
            v.allianceWithOthers = v.allianceWithOthers || e->guild != GuildCliGetPlayerGuild();
        v.fullMembers = GuildCliCountFullMembers();
        return v;
    }
    void MenuButton() {
        const GuildCliMember* m = GuildCliGetMember(m_member);
        uint32_t button = 0;
        FrameSendMsg(FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_MENU), UICTLDROPMENU_MSG_GET_BUTTON, nullptr, &button);
        if (button)
            FrameEnable(button, m && GuildMemberMenuEnabled(*m, GuildCliGetPlayerRank(), View(*m).isPlayer));
    }
    // The entries fresh each time the menu opens; a separator between groups.
    void FillMenu() {
        const GuildCliMember* m = GuildCliGetMember(m_member);
        if (!m)
            return;
        GuildMemberAction actions[GUILD_MEMBER_ACTIONS_MAX];
        const uint32_t    count = GuildMemberMenu(*m, View(*m), actions);
        const uint32_t    menu = FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_MENU);
        const wchar_t*    guild = GuildCliGetGuildName(0);
        for (uint32_t i = 0; i < count; ++i) {
            if (i && actions[i].group != actions[i - 1].group)
                FrameSendMsg(menu, UICTLDROPMENU_MSG_ADD_SEPARATOR, nullptr, nullptr);
            const bool         own = actions[i].action == GUILD_TRANSACTION_DISBAND;
            const std::wstring text = TextEncode(actions[i].text, {TextParam(TEXT_PARAM_STR1, own && guild ? guild : NameOf(*m).c_str())});
            UiCtlDropMenuEntryAdd add = {actions[i].action, {nullptr, nullptr, nullptr, text.c_str()}};
            FrameSendMsg(menu, actions[i].disabled ? UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY : UICTLDROPMENU_MSG_ADD_ENTRY,
                         &add, nullptr);
        }
    }
    static std::wstring NameOf(const GuildCliMember& m) {
        wchar_t plain[GUILD_CLI_NAME_CHARS + 1] = {};
        wcsncpy(plain, m.characterName, GUILD_CLI_NAME_CHARS);
        return plain;
    }
    void Chosen(uint32_t action) {
        const GuildCliMember* m = GuildCliGetMember(m_member);
        const uint32_t        text = GuildMemberConfirmText(action);
        if (!m || !text)
            return;
        if (uint32_t old = FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_CONFIRM))
            FrameDestroy(old);
        m_pending = action;
        const bool         bare = action == GUILD_TRANSACTION_DISBAND || action == GUILD_TRANSACTION_LEAVE_GUILD;
        const std::wstring coded = bare ? std::wstring(TextEncodeId(text))
                                        : TextEncode(text, {TextParam(TEXT_PARAM_STR1, NameOf(*m).c_str())});
        UiQuestionBoxCreate(m_frameId, GUILD_MEMBER_CHILD_CONFIRM, coded.c_str());
    }
    // The member name is the operand and display name; leaving takes none
    // and shows the own guild's name.
    void Perform() {
        const uint32_t        action = m_pending;
        const GuildCliMember* m = GuildCliGetMember(m_member);
        m_pending = 0;
        if (!m || !action || !GuildTransactionMgrExists())
            return;
        if (action == GUILD_TRANSACTION_DISBAND || action == GUILD_TRANSACTION_LEAVE_GUILD) {
            GuildTransactionBegin(action, 0, GuildCliGetGuildName(0));
            return;
        }
        wchar_t name[GUILD_CLI_NAME_CHARS + 1] = {};
        wcsncpy(name, m->memberName, GUILD_CLI_NAME_CHARS);
        GuildTransactionBegin(action, (uintptr_t)name, name);
    }
    // Redraws the status when forced, when the status changed, or when an
    // offline member's shown time changed.
    void Refresh(uint32_t now, bool force) {
        uint32_t              status = FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_STATUS);
        const GuildCliMember* m = GuildCliGetMember(m_member);
        if (!status || !m)
            return;
        bool redraw = force || m->status != m_status;
        m_status = m->status;
        TimeInterval shown = {1, 0};
        if (m->minutesOffline)
            TimeSplitInterval(GuildMemberElapsedSeconds(now, *m), &shown);
        if (force || shown.unit != m_shown.unit || shown.count != m_shown.count) {
            m_shown = shown;
            redraw = redraw || !m_status;
        }
        if (!redraw)
            return;
        uint32_t name = FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_NAME);
        const uint32_t color = m_status ? COLOR_ONLINE : COLOR_OFFLINE;
        CtlTextSetColor(name, color);
        CtlTextSetColor(status, color);
        if (m_status)
            CtlTextSetCodedText(status, TextEncodeId(GuildMemberStatusText(m_status)));
        else if (!m_shown.count)
            CtlTextSetCodedText(status, TextEncodeId(TEXT_OFFLINE));
        else if (const wchar_t* time = ConstTimeFormatElapsed(GuildMemberElapsedSeconds(now, *m), 0); time && time[0])
            CtlTextSetCodedText(status, time);
        else
            CtlTextSetCodedText(status, TextEncodeId(TEXT_OFFLINE));   // no time text to show
    }
    // The name at the left, the status in a column of its own at the right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, LINE_HEIGHT};
            return;
        }
        uint32_t    status = FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_STATUS);
        const float column = status ? (width > STATUS_WIDTH ? STATUS_WIDTH : width) : 0;
        const float menu = width > MENU_WIDTH + column ? MENU_WIDTH : 0;
        FrameSetRect(FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_MENU), {0, 0}, {menu, height});
        FrameSetRect(FrameGetChild(m_frameId, GUILD_MEMBER_CHILD_NAME), {menu, 0}, {width - column - menu, height});
        if (status)
            FrameSetRect(status, {width - column, 0}, {column, height});
    }

    uint32_t     m_member = 0, m_rank = 0, m_status = 0, m_pending = 0;
    TimeInterval m_shown = {0, 0};
};

uint32_t EntrySortFunc(uint32_t a, uint32_t b) {
    const GuildCliMember* ma = GuildCliGetMember(FrameGetChildCode(a));
    const GuildCliMember* mb = GuildCliGetMember(FrameGetChildCode(b));
    return ma && mb && GuildMemberCompare(*ma, *mb, TimeGetMs());
}

// --- A category -------------------------------------------------------------------------------

class CGuildMemberCategoryFrame : public CGuildCategory {
public:
    void OnCreate(void* record) override {
        const uint32_t* rank = (const uint32_t*)CreateParam(record);
        ASSERT(rank && "msg.createParam");
        CreateParts(*rank, EntrySortFunc, &GuildUiContextGet()->collapsedMembers, LINE_HEIGHT);
        Header();
        Extras();
        if (m_key == GUILD_RANK_INVITED || m_key == GUILD_RANK_GUEST) {
            FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RANK_CHANGED);
            FrameRegisterMsg(m_frameId, UI_MSG_GUILD_STANDING_CHANGED);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGuildMemberCategoryFrame* self = static_cast<CGuildMemberCategoryFrame*>(ctl);
        if (self->CommonMsg(hdr, param, result, answer))
            return true;
        switch (hdr->msgId) {
        case GUILD_CATEGORY_MSG_ADD:
            self->Add(*(const GuildCliMember*)param);
            return true;
        case GUILD_CATEGORY_MSG_UPDATE:
            if (result)
                *(uint32_t*)result = self->Update(*(const GuildCliMember*)param);
            *answer = 1;
            return true;
        case GUILD_CATEGORY_MSG_TICK:
            for (const GuildCliMember* m = GuildCliMemberNext(nullptr); m; m = GuildCliMemberNext(m))
                if (uint32_t entry = self->Entry(m->memberId))
                    FrameSendMsg(entry, GUILD_MEMBER_MSG_TICK, param, nullptr);
            return true;
        case UI_MSG_GUILD_RANK_CHANGED:
        case UI_MSG_GUILD_STANDING_CHANGED:
            self->Extras();
            return false;
        default:
            return false;
        }
    }

private:
    void Header() { SetHeaderText(GuildCategoryHeaderText(m_key, m_online, m_count)); }
    // The hint and the invite edit of the pending and guest categories.
    void Extras() {
        if (m_key != GUILD_RANK_INVITED && m_key != GUILD_RANK_GUEST)
            return;
        const bool     observer = MissionCliIsObserving();
        const uint32_t rank = GuildCliGetPlayerRank(), standing = GuildCliGetGuildStanding(0);
        static const uint32_t member = GUILD_INVITE_MEMBER, guest = GUILD_INVITE_GUEST;
        const bool offered = !observer && GuildCategoryOffersInvite(m_key, rank, standing);
        SetHintAndEdit(observer ? 0 : GuildCategoryHint(m_key, rank, standing),
                       offered ? (m_key == GUILD_RANK_INVITED ? &member : &guest) : nullptr);
    }
    void Add(const GuildCliMember& m) {
        CtlFrameListAddItem(Child(GUILD_CATEGORY_CHILD_LIST), {0, m.memberId, GuildMemberProc, &m});
        ++m_count;
        m_online += m.status != 0;
        Header();
        FrameInvalidateSize(m_frameId);
    }
    bool Remove(uint32_t member) override {
        uint32_t entry = Entry(member);
        if (!entry)
            return false;
        uint32_t status = 0;
        FrameSendMsg(entry, GUILD_MEMBER_MSG_STATUS, nullptr, &status);
        CtlFrameListDeleteItem(Child(GUILD_CATEGORY_CHILD_LIST), member);
        ASSERT(m_count && "m_countTotal");
        m_online -= status != 0 && m_online;
        --m_count;
        Header();
        FrameInvalidateSize(m_frameId);
        return true;
    }
    bool Update(const GuildCliMember& m) {
        uint32_t entry = Entry(m.memberId);
        if (!entry)
            return false;
        uint32_t old = 0;
        FrameSendMsg(entry, GUILD_MEMBER_MSG_STATUS, nullptr, &old);
        FrameSendMsg(entry, GUILD_MEMBER_MSG_UPDATE, (void*)&m, nullptr);
        CtlFrameListResortItem(Child(GUILD_CATEGORY_CHILD_LIST), m.memberId);
        m_online = m_online - (old != 0) + (m.status != 0);
        ASSERT(m_online <= m_count && "m_countOnline <= m_countTotal");
        Header();
        return true;
    }

    uint32_t m_online = 0;
};

// --- The roster -------------------------------------------------------------------------------

uint32_t CategorySortFunc(uint32_t a, uint32_t b) { return FrameGetUserValue(a) > FrameGetUserValue(b); }

class CGuildRosterFrame : public CUiCtl {
public:
    void OnCreate(void*) override {
        const CtlViewChild list = {0, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0, GUILD_ROSTER_CHILD_MEMBERS, UiCtlViewProc, &list, L"Members");
        GuildUiCreateTabard(m_frameId, TABARD_STYLES, GUILD_ROSTER_CHILD_TABARD);
        CtlFrameListSetSortFunc(List(), CategorySortFunc);
        FrameApplyForm(m_frameId, L"GuildRoster");
        for (const GuildCliMember* m = GuildCliMemberNext(nullptr); m; m = GuildCliMemberNext(m))
            Add(*m);
        SetManaging(Manages());
        GuildUiShowTabard(FrameGetChild(m_frameId, GUILD_ROSTER_CHILD_TABARD), 0);
        for (uint32_t msg : {UI_MSG_GUILD_MEMBER_ADDED, UI_MSG_GUILD_ROSTER_CHANGED, UI_MSG_GUILD_MEMBER_UPDATED,
                             UI_MSG_GUILD_RANK_CHANGED, UI_MSG_GUILD_UPDATED})
            FrameRegisterMsg(m_frameId, msg);
        FrameSetTimer(m_frameId, TICK_TIMER, TICK_SECONDS);
    }
    void OnTimer(const FrameMsgTimer*) override {
        Tick(TimeGetMs());
        FrameSetTimer(m_frameId, TICK_TIMER, TICK_SECONDS);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The cape in the top right corner, the members beside it.
        float    width  = size->contentWidth;
        uint32_t tabard = FrameGetChild(m_frameId, GUILD_ROSTER_CHILD_TABARD);
        if (tabard && FrameIsShown(tabard)) {
            FrameSize s = FrameMeasureSize(tabard, {width, size->contentHeight});
            FrameSetRect(tabard, {width - s.width, size->contentHeight - s.height}, {s.width, s.height});
            width = width > s.width + TABARD_GAP ? width - s.width - TABARD_GAP : 0;
        }
        FrameSetRect(FrameGetChild(m_frameId, GUILD_ROSTER_CHILD_MEMBERS), {0, 0}, {width, size->contentHeight});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildRosterFrame* self = static_cast<CGuildRosterFrame*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_GUILD_MEMBER_ADDED:
            if (param)
                self->Add(*(const GuildCliMember*)param);
            break;
        case UI_MSG_GUILD_ROSTER_CHANGED:
            self->Remove((uint32_t)(uintptr_t)param);
            break;
        case UI_MSG_GUILD_MEMBER_UPDATED:
            if (const GuildCliMemberUpdatedMsg* u = (const GuildCliMemberUpdatedMsg*)param; u && u->record)
                self->Update(*u->record);
            break;
        case UI_MSG_GUILD_RANK_CHANGED:
            self->SetManaging(Manages());
            break;
        case UI_MSG_GUILD_UPDATED:
            if (const GuildCliGuildMsg* g = (const GuildCliGuildMsg*)param;
                g && g->guild && g->guild == GuildCliGetPlayerGuild()) {
                uint32_t tabard = FrameGetChild(self->m_frameId, GUILD_ROSTER_CHILD_TABARD);
                const uint32_t shown = FrameIsShown(tabard);
                GuildUiShowTabard(tabard, 0);
                if (shown != FrameIsShown(tabard))
                    FrameInvalidateSize(self->m_frameId);
            }
            break;
        case GUILD_ROSTER_MSG_TICK:
            self->Tick((uint32_t)(uintptr_t)param);
            break;
        default:
            break;
        }
        return false;
    }

private:
    uint32_t List() const {
        uint32_t page = 0;
        FrameSendMsg(FrameGetChild(m_frameId, GUILD_ROSTER_CHILD_MEMBERS), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
        return page;
    }
    uint32_t Category(uint32_t rank, bool make) {
        uint32_t category = CtlFrameListGetItemFrameId(List(), rank);
        if (!category && make) {
            category = CtlFrameListAddItem(List(), {0, rank, GuildMemberCategoryProc, &rank});
            if (category) {
                FrameSetUserValue(category, GuildCategorySortKey(rank));
                CtlFrameListResortItem(List(), rank);
            }
        }
        return category;
    }
    void Add(const GuildCliMember& m) {
        if (uint32_t category = Category(m.rank, true))
            FrameSendMsg(category, GUILD_CATEGORY_MSG_ADD, (void*)&m, nullptr);
    }
    void DropIfEmpty(uint32_t rank) {
        if (m_managing && (rank == GUILD_RANK_INVITED || rank == GUILD_RANK_GUEST))
            return;
        uint32_t empty = 0;
        if (uint32_t category = Category(rank, false); category &&
            (FrameSendMsg(category, GUILD_CATEGORY_MSG_IS_EMPTY, nullptr, &empty), empty))
            CtlFrameListDeleteItem(List(), rank);
    }
    void Remove(uint32_t member) {
        for (uint32_t rank = 0; rank < 6; ++rank) {
            uint32_t removed = 0;
            if (uint32_t category = Category(rank, false))
                FrameSendMsg(category, GUILD_CATEGORY_MSG_REMOVE, (void*)(uintptr_t)member, &removed);
            if (removed) {
                DropIfEmpty(rank);
                return;
            }
        }
    }
    void Update(const GuildCliMember& m) {
        uint32_t done = 0;
        if (uint32_t category = Category(m.rank, false))
            FrameSendMsg(category, GUILD_CATEGORY_MSG_UPDATE, (void*)&m, &done);
        if (done)
            return;
        Remove(m.memberId);
        Add(m);
    }
    void SetManaging(bool managing) {
        m_managing = managing;
        if (managing) {
            Category(GUILD_RANK_INVITED, true);
            Category(GUILD_RANK_GUEST, true);
        } else {
            DropIfEmpty(GUILD_RANK_INVITED);
            DropIfEmpty(GUILD_RANK_GUEST);
        }
    }
    void Tick(uint32_t now) {
        for (uint32_t rank = 0; rank < 6; ++rank)
            if (uint32_t category = Category(rank, false))
                FrameSendMsg(category, GUILD_CATEGORY_MSG_TICK, (void*)(uintptr_t)now, nullptr);
    }

    bool m_managing = false;
};

}  // namespace

// --- The rules ---------------------------------------------------------------------------------

uint32_t GuildMemberElapsedSeconds(uint32_t now, const GuildCliMember& m) {
    if (!m.minutesOffline)
        return 0;
    // The server's minutes may be any word: the sum stops at the largest.
    const uint64_t seconds = (uint64_t)((now - m.timeReceived) / 1000) + (uint64_t)m.minutesOffline * 60;
    return seconds < UINT32_MAX ? (uint32_t)seconds : UINT32_MAX;
}

uint32_t GuildMemberStatusText(uint32_t status) {
    static const uint32_t texts[4] = {493, 494, 492, 491};
    return status < 4 ? texts[status] : TEXT_NO_STATUS;
}

bool GuildMemberCompare(const GuildCliMember& a, const GuildCliMember& b, uint32_t now) {
    const bool byName = StrCmp(a.characterName, b.characterName) > 0;
    if ((a.status != 0) != (b.status != 0))
        return a.status == 0;
    if (a.status)
        return byName;
    if (!a.minutesOffline || !b.minutesOffline)
        return a.minutesOffline || b.minutesOffline ? !a.minutesOffline : byName;
    TimeInterval ta, tb;
    TimeSplitInterval(GuildMemberElapsedSeconds(now, a), &ta);
    TimeSplitInterval(GuildMemberElapsedSeconds(now, b), &tb);
    if (ta.unit != tb.unit)
        return ta.unit > tb.unit;
    if (ta.count != tb.count)
        return ta.count > tb.count;
    return byName;
}

uint32_t GuildMemberMenu(const GuildCliMember& m, const GuildMemberMenuView& v,
                         GuildMemberAction out[GUILD_MEMBER_ACTIONS_MAX]) {
    uint32_t n = 0;
    auto     add = [&](uint32_t group, uint32_t action, uint32_t text, bool disabled) {
        if (n < GUILD_MEMBER_ACTIONS_MAX)
            out[n++] = {group, action, text, disabled};
    };
    if (v.isPlayer) {
        if (v.playerRank == GUILD_RANK_LEADER) {
            if (v.leader && v.allianceWithOthers)
                add(0, GUILD_TRANSACTION_DISBAND, 1852, true);
            else if (v.fullMembers > 1)
                add(0, GUILD_TRANSACTION_DISBAND, 641, true);
            else
                add(0, GUILD_TRANSACTION_DISBAND, 567, false);
        } else if (v.playerRank >= GUILD_RANK_MEMBER) {
            add(0, GUILD_TRANSACTION_LEAVE_GUILD, 564, false);
        }
        return n;
    }
    if (v.playerRank <= GUILD_RANK_MEMBER)
        return n;
    if (m.rank == GUILD_RANK_INVITED) {
        add(1, GUILD_TRANSACTION_CANCEL_MEMBER_INVITE, 548, false);
        return n;
    }
    if (m.rank == GUILD_RANK_MEMBER)
        add(2, GUILD_TRANSACTION_DEMOTE, 568, false);
    if (m.rank < v.playerRank) {
        if (m.rank == GUILD_RANK_GUEST)
            add(2, GUILD_TRANSACTION_REMOVE_GUEST, 563, false);
        else if (m.rank == GUILD_RANK_MEMBER || m.rank == GUILD_RANK_OFFICER)
            add(2, GUILD_TRANSACTION_REMOVE_MEMBER, 562, false);
    }
    if (v.playerRank == GUILD_RANK_LEADER && m.rank >= GUILD_RANK_MEMBER) {
        add(2, GUILD_TRANSACTION_PASS_LEADERSHIP, 561, false);
        if (m.rank == GUILD_RANK_OFFICER)
            add(2, GUILD_TRANSACTION_PROMOTE_OFFICER, 560, false);
    }
    return n;
}

uint32_t GuildMemberConfirmText(uint32_t action) {
    switch (action) {
    case GUILD_TRANSACTION_CANCEL_MEMBER_INVITE: return 616;
    case GUILD_TRANSACTION_DEMOTE: return 615;
    case GUILD_TRANSACTION_REMOVE_GUEST: return 611;
    case GUILD_TRANSACTION_REMOVE_MEMBER: return 613;
    case GUILD_TRANSACTION_PASS_LEADERSHIP: return 609;
    case GUILD_TRANSACTION_PROMOTE_OFFICER: return 608;
    case GUILD_TRANSACTION_DISBAND: return 640;
    case GUILD_TRANSACTION_LEAVE_GUILD: return 614;
    default: return 0;
    }
}

bool GuildMemberMenuEnabled(const GuildCliMember& m, uint32_t playerRank, bool isPlayer) {
    return m.status != 0 || (playerRank > GUILD_RANK_MEMBER && playerRank > m.rank) || isPlayer;
}

uint32_t GuildCategorySortKey(uint32_t rank) {
    static const uint32_t keys[6] = {5, 3, 4, 2, 1, 0};
    return rank < 6 ? keys[rank] : 5;
}

std::wstring GuildCategoryHeaderText(uint32_t rank, uint32_t online, uint32_t total) {
    static const uint32_t names[6] = {0, 35881, 36692, 36696, 36699, 36697};
    const uint32_t        name = rank < 6 ? names[rank] : 0;
    const std::wstring    coded = name ? TextEncodeId(name) : std::wstring();
    if (rank == GUILD_RANK_LEADER || !total || !name)
        return coded;
    if (rank == GUILD_RANK_INVITED)
        return TextEncode(33692, {TextParam(TEXT_PARAM_CODED1, coded.c_str()), TextParam(TEXT_PARAM_NUM1, total)});
    return TextEncode(35880, {TextParam(TEXT_PARAM_CODED1, coded.c_str()), TextParam(TEXT_PARAM_NUM1, online),
                              TextParam(TEXT_PARAM_NUM1 + 1, total)});
}

uint32_t GuildCategoryHint(uint32_t categoryRank, uint32_t playerRank, uint32_t standing) {
    if (categoryRank == GUILD_RANK_INVITED)
        return playerRank < GUILD_RANK_OFFICER ? 36693 : 516;
    if (categoryRank == GUILD_RANK_GUEST)
        return playerRank <= GUILD_RANK_MEMBER ? 36694 : standing < GUILD_CLI_HALL_STANDING ? 36695 : 515;
    return 0;
}

bool GuildCategoryOffersInvite(uint32_t categoryRank, uint32_t playerRank, uint32_t standing) {
    if (categoryRank == GUILD_RANK_INVITED)
        return playerRank > GUILD_RANK_MEMBER;
    if (categoryRank == GUILD_RANK_GUEST)
        return playerRank >= GUILD_RANK_OFFICER && standing > GUILD_CLI_HALL_STANDING - 1;
    return false;
}

uint32_t GuildRosterPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildRosterFrame>(hdr, param, result);
}
uint32_t GuildMemberCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildMemberCategoryFrame>(hdr, param, result);
}
uint32_t GuildMemberProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildMemberFrame>(hdr, param, result);
}
