// The guild window's alliance page: the alliance's guilds by kind (head,
// members, invited) with their faction points and dates, the buttons that
// remove a guild, leave the alliance, cancel an invitation, travel to a
// guild's hall or leave the hall, the incoming alliance invitations while
// any are pending, and the leader's invite edit in the invited category.
#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/guild/GuildTransaction.h"
#include "sk/ui/game/guild/GuildPrivate.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"

#include <string>

namespace {

// Keeps a three-level tree in step with the guild client: the page holds a list of categories, one
// per kind, and each category a list of guild entries. The page receives the alliance messages and
// passes entries down as category messages; selections and double clicks come back up as list
// notifications. The selected guild and the running transaction are kept in the page, and after
// most changes it rebuilds the button states from them through a rule function that touches no
// frames. Removing, leaving and cancelling go through a question box first, and one transaction at
// a time is let through. The rules at the end work on plain values.
constexpr uint32_t TEXT_REMOVE = 507, TEXT_LEAVE = 565, TEXT_LEAVE_HALL = 512, TEXT_CANCEL = 509, TEXT_TRAVEL = 508,
                   TEXT_HEADING = 510, TEXT_POINTS = 34456, TEXT_INVITED_ON = 31678, TEXT_JOINED_ON = 566,
                   TEXT_COUNT = 33692;
constexpr uint32_t BUTTON_STYLES = 0x20100, LIST_STYLES = 0x100;
constexpr uint32_t COLOR_TITLE = 0xfff0f0f0, COLOR_SELECTED = 0xffffeab8;
constexpr uint32_t TABARD_STYLES = 0x6100;
constexpr float    LINE_HEIGHT = 18, GAP = 4, BUTTON_WIDTH = 150, ENTRY_HEIGHT = 3 * LINE_HEIGHT;

bool Observer() { return MissionCliIsObserving(); }

// --- An entry ---------------------------------------------------------------------------------

class CGuildAllianceMemberFrame : public CUiCtlArranged {
public:
    // The children must exist before Refresh, which fills them from the entry given as create
    // parameter.
    void OnCreate(void* record) override {
        const GuildCliAllianceEntry* e = (const GuildCliAllianceEntry*)CreateParam(record);
        ASSERT(e && "msg.createParam");
        for (uint32_t code : {GUILD_ALLIANCE_ENTRY_CHILD_TITLE, GUILD_ALLIANCE_ENTRY_CHILD_FACTION,
                              GUILD_ALLIANCE_ENTRY_CHILD_DATE})
            FrameCreate(m_frameId, 0, code, CtlTextProc, nullptr, nullptr);
        CtlTextSetColor(Child(GUILD_ALLIANCE_ENTRY_CHILD_TITLE), COLOR_TITLE);
        GuildUiCreateTabard(m_frameId, 0, GUILD_ALLIANCE_ENTRY_CHILD_TABARD);
        FrameApplyForm(m_frameId, L"GuildAllianceMember");
        Refresh(*e);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_UPDATED);
        FrameRegisterMsg(m_frameId, UI_MSG_GUILD_ADDED);
    }
    void OnMouseDown(void* record) override { GuildUiEntryMouseDown(m_frameId, record); }
    // Returns false for every message, even those it acts on. A guild message counts when it names
    // this entry's guild; guild 0 matches nothing.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildAllianceMemberFrame* self = static_cast<CGuildAllianceMemberFrame*>(ctl);
        if (hdr->msgId == GUILD_INVITE_ENTRY_MSG_UNSELECTED || hdr->msgId == GUILD_INVITE_ENTRY_MSG_SELECTED)
            CtlTextSetColor(self->Child(GUILD_ALLIANCE_ENTRY_CHILD_TITLE),
                            hdr->msgId == GUILD_INVITE_ENTRY_MSG_SELECTED ? COLOR_SELECTED : COLOR_TITLE);
        else if (hdr->msgId == GUILD_ALLIANCE_ENTRY_MSG_REFRESH && param)
            self->Refresh(*(const GuildCliAllianceEntry*)param);
        else if ((hdr->msgId == UI_MSG_GUILD_UPDATED || hdr->msgId == UI_MSG_GUILD_ADDED) && param &&
                 ((const GuildCliGuildMsg*)param)->guild == self->m_guild && self->m_guild)
            self->ShowGuild();
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The name and tag as literal parameters; a guild without them shows none.
    void ShowGuild() {
        // Redoes just the points and the cape, the part a guild message calls for; the title and
        // the date line are set in Refresh. Points start at 0, which is shown if the query leaves
        // them untouched.
        uint32_t faction = 0, points = 0;
        GuildCliGetGuildFaction(m_guild, &faction, &points);
        CtlTextSetCodedText(Child(GUILD_ALLIANCE_ENTRY_CHILD_FACTION),
                            TextEncode(TEXT_POINTS, {TextParam(TEXT_PARAM_NUM1, points)}));
        GuildUiShowTabard(Child(GUILD_ALLIANCE_ENTRY_CHILD_TABARD), m_guild);
    }
    void Refresh(const GuildCliAllianceEntry& e) {
        // Must come before ShowGuild, which reads m_guild for the points and the cape.
        m_guild = e.guild;
        const wchar_t* name = GuildCliGetGuildName(e.guild);
        const wchar_t* tag  = GuildCliGetGuildTag(e.guild);
        CtlTextSetCodedText(Child(GUILD_ALLIANCE_ENTRY_CHILD_TITLE),
                            TextEncode(TEXT_HEADING, {TextParam(TEXT_PARAM_STR1, name ? name : L""),
                                                      TextParam(TEXT_PARAM_STR1 + 1, tag ? tag : L"")}));
        ShowGuild();
        uint32_t date = Child(GUILD_ALLIANCE_ENTRY_CHILD_DATE);
        // Date 0 means no date: the line is hidden and its old text stays. Otherwise the kind
        // picks between the invited and the joined wording.
        FrameShow(date, e.date != 0);
        if (e.date) {
            const std::wstring when = GuildUiDateText(e.date);
            CtlTextSetCodedText(date, TextEncode(e.kind == GUILD_ALLIANCE_INVITED ? TEXT_INVITED_ON : TEXT_JOINED_ON,
                                                 {TextParam(TEXT_PARAM_CODED1, when.c_str())}));
        }
    }
    // Serves two passes: with wanted set it just reports the size, without it the children are
    // placed. The height is 3 * 18 = 54 even when the date line is hidden, so entries of a
    // category are equally tall.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, ENTRY_HEIGHT};
            return;
        }
        // The cape on the left, at the entry's height; the lines beside it.
        float    left   = 0;
        uint32_t tabard = Child(GUILD_ALLIANCE_ENTRY_CHILD_TABARD);
        if (tabard && FrameIsShown(tabard)) {
            FrameSize s = FrameMeasureSize(tabard, {width, height});
            // Coordinates start at the bottom, so this puts the cape at the top: height 54 and a
            // cape of 40 give y 14, and a cape of 60 is held at 0.
            FrameSetRect(tabard, {0, height - s.height > 0 ? height - s.height : 0}, {s.width, s.height});
            // Held at width so that the lines beside the cape cannot get a negative width: width
            // 30 and a cape of 28 give 30, not 32.
            left = s.width + GAP < width ? s.width + GAP : width;
        }
        float top = height;
        for (uint32_t code : {GUILD_ALLIANCE_ENTRY_CHILD_TITLE, GUILD_ALLIANCE_ENTRY_CHILD_FACTION,
                              GUILD_ALLIANCE_ENTRY_CHILD_DATE}) {
            // At height 54 the three lines land at y 36, 18 and 0; in a lower frame y stops at 0.
            FrameSetRect(Child(code), {left, top - LINE_HEIGHT > 0 ? top - LINE_HEIGHT : 0}, {width - left, LINE_HEIGHT});
            top -= LINE_HEIGHT;
        }
    }

    uint32_t m_guild = 0;
};

uint32_t EntrySortFunc(uint32_t a, uint32_t b) {
    // Item codes in a category's list are guild ids, as Add sets them, so a code leads straight to
    // the name. While either name is unknown the answer is 0.
    const wchar_t* na = GuildCliGetGuildName(FrameGetChildCode(a));
    const wchar_t* nb = GuildCliGetGuildName(FrameGetChildCode(b));
    return na && nb && StrCmp(na, nb, GUILD_CLI_GUILD_NAME_CHARS) > 0;
}

// --- A category -------------------------------------------------------------------------------

class CGuildAllianceCategoryFrame : public CGuildCategory {
public:
    void OnCreate(void* record) override {
        const uint32_t* kind = (const uint32_t*)CreateParam(record);
        ASSERT(kind && "msg.createParam");
        CreateParts(*kind, EntrySortFunc, &GuildUiContextGet()->collapsedAlliance, ENTRY_HEIGHT);
        Header();
        // Just the invited category carries the hint and the invite edit, so the others need not
        // listen for the changes in rank, faction, standing or membership that decide them.
        if (m_key == GUILD_ALLIANCE_INVITED) {
            for (uint32_t msg : {UI_MSG_GUILD_ALLIANCE_ADDED, UI_MSG_GUILD_RANK_CHANGED, UI_MSG_GUILD_FACTION_CHANGED,
                                 UI_MSG_GUILD_STANDING_CHANGED})
                FrameRegisterMsg(m_frameId, msg);
            Extras();
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGuildAllianceCategoryFrame* self = static_cast<CGuildAllianceCategoryFrame*>(ctl);
        // The shared category messages are tried first; what they take does not reach the switch
        // below.
        if (self->CommonMsg(hdr, param, result, answer))
            return true;
        switch (hdr->msgId) {
        case GUILD_CATEGORY_MSG_ADD:
            self->Add(*(const GuildCliAllianceEntry*)param);
            return true;
        // Reports through result whether this category holds the guild. The page relies on the 0
        // to notice that a guild is new or has changed kind.
        case GUILD_CATEGORY_MSG_UPDATE: {
            const GuildCliAllianceEntry* e = (const GuildCliAllianceEntry*)param;
            uint32_t entry = e ? self->Entry(e->guild) : 0;
            if (entry)
                FrameSendMsg(entry, GUILD_ALLIANCE_ENTRY_MSG_REFRESH, param, nullptr);
            if (result)
                *(uint32_t*)result = entry != 0;
            *answer = 1;
            return true;
        }
        case UI_MSG_GUILD_ALLIANCE_ADDED: {
            const GuildCliAllianceEntry* e = (const GuildCliAllianceEntry*)param;
            // Another guild joining changes neither the hint nor the edit; the player's own guild
            // can.
            if (e && e->guild == GuildCliGetPlayerGuild())
                self->Extras();
            return false;
        }
        case UI_MSG_GUILD_RANK_CHANGED:
        case UI_MSG_GUILD_FACTION_CHANGED:
        case UI_MSG_GUILD_STANDING_CHANGED:
            self->Extras();
            return false;
        default:
            return false;
        }
    }

private:
    void Header() { SetHeaderText(GuildAllianceHeaderText(m_key, m_count)); }
    // The hint and the leader's invite edit of the invited category.
    void Extras() {
        // Starts as no faction, so a query that writes nothing leaves the edit out.
        uint32_t faction = GUILD_CLI_FACTION_NONE, points = 0;
        GuildCliGetGuildFaction(0, &faction, &points);
        const bool     leader = GuildCliIsLeader();
        const uint32_t standing = GuildCliGetGuildStanding(0);
        // Asks for the same things as GuildAllianceHint, plus that the player is not observing. An
        // observer gets hint 0 and no edit.
        const bool     offered = !Observer() && leader && standing >= GUILD_CLI_CAPE_STANDING &&
                             faction != GUILD_CLI_FACTION_NONE;
        // Static because its address is handed on and stays valid after this method returns.
        static const uint32_t alliance = GUILD_INVITE_ALLIANCE;
        SetHintAndEdit(Observer() ? 0 : GuildAllianceHint(leader, standing, faction), offered ? &alliance : nullptr);
    }
    void Add(const GuildCliAllianceEntry& e) {
        // A guild already listed is ignored, which keeps m_count equal to the number of entries in
        // the list.
        if (Entry(e.guild))
            return;
        CtlFrameListAddItem(Child(GUILD_CATEGORY_CHILD_LIST), {0, e.guild, GuildAllianceMemberProc, &e});
        ++m_count;
        Header();
        FrameInvalidateSize(m_frameId);
    }
    // Returns whether the guild was here, so the page can ask the categories in turn. The count is
    // lowered before Header, which puts it in the text, and the size is invalidated because the
    // list is now shorter.
    bool Remove(uint32_t guild) override {
        if (!Entry(guild))
            return false;
        CtlFrameListDeleteItem(Child(GUILD_CATEGORY_CHILD_LIST), guild);
        ASSERT(m_count && "m_count");
        --m_count;
        Header();
        FrameInvalidateSize(m_frameId);
        return true;
    }
};

// --- The page ---------------------------------------------------------------------------------

uint32_t CategorySortFunc(uint32_t a, uint32_t b) { return FrameGetUserValue(a) > FrameGetUserValue(b); }

class CGuildAllianceFrame : public CUiCtl {
public:
    // Order matters: the list and its sort function come before the first Add, and the buttons and
    // the cape frame before Buttons and HeadTabard, which look them up by child code.
    void OnCreate(void*) override {
        const CtlViewChild list = {0, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, LIST_STYLES, GUILD_ALLIANCE_CHILD_LIST, UiCtlViewProc, &list, nullptr);
        GuildUiCreateTabard(m_frameId, TABARD_STYLES, GUILD_ALLIANCE_CHILD_TABARD);
        CtlFrameListSetSortFunc(Categories(), CategorySortFunc);
        // The hall and travel buttons are decided once, when the page is created. One that was not
        // made has no child frame, so later code tests Child before using a button.
        const struct {
            uint32_t code, text;
            bool     made;
        } buttons[] = {
            {GUILD_ALLIANCE_CHILD_CANCEL, TEXT_CANCEL, true}, {GUILD_ALLIANCE_CHILD_REMOVE, TEXT_REMOVE, true},
            {GUILD_ALLIANCE_CHILD_LEAVE, TEXT_LEAVE, true},   {GUILD_ALLIANCE_CHILD_LEAVE_HALL, TEXT_LEAVE_HALL, GuildUiCanLeaveHall()},
            {GUILD_ALLIANCE_CHILD_TRAVEL, TEXT_TRAVEL, GuildUiCanTravel()},
        };
        for (const auto& b : buttons)
            if (b.made)
                FrameCreate(m_frameId, BUTTON_STYLES, b.code, UiCtlBtnProc, TextEncodeId(b.text), nullptr);
        for (const GuildCliAllianceEntry* e = GuildCliAllianceNext(nullptr); e; e = GuildCliAllianceNext(e))
            Add(*e);
        SetManaging();
        InviteList();
        HeadTabard();
        for (uint32_t msg : {UI_MSG_GUILD_ALLIANCE_ADDED, UI_MSG_GUILD_ALLIANCE_REMOVED, UI_MSG_GUILD_ALLIANCE_CLEARED,
                             UI_MSG_GUILD_RANK_CHANGED, UI_MSG_GUILD_INVITE_NOTICE, UI_MSG_GUILD_INVITE_REMOVED,
                             UI_MSG_GUILD_TRANSACTION_RESULT, UI_MSG_GUILD_UPDATED, UI_MSG_GUILD_ADDED})
            FrameRegisterMsg(m_frameId, msg);
        Buttons();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // The list is dealt with first and returns, so its notifications are not mistaken for
        // button clicks.
        if (n->childCode == GUILD_ALLIANCE_CHILD_LIST) {
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM) {
                const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
                OnCategoryNote(item);
            }
            return;
        }
        if (n->notifyId == UIMSGBOX_NOTIFY_YES && n->childCode == GUILD_ALLIANCE_CHILD_CONFIRM) {
            // The answer carries no transaction type, so the one stored by Confirm is used.
            Begin(m_confirmType);
            return;
        }
        if (n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        switch (n->childCode) {
        case GUILD_ALLIANCE_CHILD_REMOVE: Confirm(GUILD_TRANSACTION_REMOVE_ALLIANCE_GUILD); break;
        case GUILD_ALLIANCE_CHILD_LEAVE: Confirm(GUILD_TRANSACTION_LEAVE_ALLIANCE); break;
        case GUILD_ALLIANCE_CHILD_CANCEL: Confirm(GUILD_TRANSACTION_CANCEL_ALLIANCE_INVITE); break;
        case GUILD_ALLIANCE_CHILD_LEAVE_HALL: FrameBroadcastMsg(UI_MSG_TRAVEL_BACK, nullptr, nullptr); break;
        case GUILD_ALLIANCE_CHILD_TRAVEL:
            // With no guild selected a null target is passed on.
            GuildUiTravelToKey(m_selected ? GuildCliGetAllianceTravelTarget(m_selected) : nullptr);
            break;
        default: break;
        }
    }
    // Lays out from the top down, top being the upper edge of the space still free. The cape and
    // the buttons share a column of 150 on the right, the invitations span the full width.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float width = size->contentWidth, height = size->contentHeight;
        float       top = height;
        if (uint32_t tabard = Child(GUILD_ALLIANCE_CHILD_TABARD); tabard && FrameIsShown(tabard)) {
            FrameSize s = FrameMeasureSize(tabard, {BUTTON_WIDTH, height});
            // Centres the cape in the button column: width 400 and a cape of 50 give 400 - 200 / 2
            // = 300, so it covers 300 to 350 in a column from 250 to 400.
            FrameSetRect(tabard, {width - (BUTTON_WIDTH + s.width) / 2, top - s.height}, {s.width, s.height});
            top -= s.height + GAP;
        }
        if (uint32_t invites = Child(GUILD_ALLIANCE_CHILD_INVITES)) {
            FrameSize s = FrameMeasureSize(invites, {width, height});
            FrameSetRect(invites, {0, top - s.height}, {width, s.height});
            top -= s.height + GAP;
        }
        for (uint32_t code : {GUILD_ALLIANCE_CHILD_TRAVEL, GUILD_ALLIANCE_CHILD_LEAVE_HALL, GUILD_ALLIANCE_CHILD_LEAVE,
                              GUILD_ALLIANCE_CHILD_REMOVE, GUILD_ALLIANCE_CHILD_CANCEL}) {
            // A missing or hidden button takes no space, so the shown ones close up: from top 300
            // the first is at y 282 and the next at 260.
            uint32_t b = Child(code);
            if (!b || !FrameIsShown(b))
                continue;
            FrameSetRect(b, {width - BUTTON_WIDTH, top - LINE_HEIGHT}, {BUTTON_WIDTH, LINE_HEIGHT});
            top -= LINE_HEIGHT + GAP;
        }
        FrameSetRect(Child(GUILD_ALLIANCE_CHILD_LIST), {0, 0}, {width - BUTTON_WIDTH - GAP > 0 ? width - BUTTON_WIDTH - GAP : 0, height});
    }
    // A case that breaks goes on to refresh the buttons; one that returns leaves them alone. The
    // answer is false either way.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGuildAllianceFrame* self = static_cast<CGuildAllianceFrame*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_GUILD_ALLIANCE_ADDED:
            if (const GuildCliAllianceEntry* e = (const GuildCliAllianceEntry*)param)
                self->Update(*e);
            self->HeadTabard();
            break;
        case UI_MSG_GUILD_UPDATED:
        case UI_MSG_GUILD_ADDED:
            // A guild update matters to the page itself just for the head guild, whose cape it
            // shows; the entries register for these messages on their own.
            if (const GuildCliGuildMsg* g = (const GuildCliGuildMsg*)param;
                g && g->guild && g->guild == GuildCliGetAllianceGuild())
                self->HeadTabard();
            return false;
        case UI_MSG_GUILD_ALLIANCE_REMOVED:
            // Here param is the guild id itself, not a pointer to a record.
            self->Remove((uint32_t)(uintptr_t)param);
            self->HeadTabard();
            break;
        case UI_MSG_GUILD_ALLIANCE_CLEARED:
            // Clearing takes the invited category away too. SetManaging then makes it again,
            // empty, if the player still manages the alliance.
            self->m_selected = 0;
            CtlFrameListClear(self->Categories());
            self->SetManaging();
            self->HeadTabard();
            break;
        case UI_MSG_GUILD_RANK_CHANGED:
            self->SetManaging();
            break;
        case UI_MSG_GUILD_INVITE_NOTICE:
        case UI_MSG_GUILD_INVITE_REMOVED:
            self->InviteList();
            break;
        case UI_MSG_GUILD_TRANSACTION_RESULT:
            // Results of other transactions are ignored. Once the matching one arrives, Confirm
            // and Begin work again and Buttons can enable the buttons.
            if (const GuildCliPairMsg* r = (const GuildCliPairMsg*)param; r && r->a == self->m_transactionId)
                self->m_transactionId = 0;
            break;
        default:
            return false;
        }
        self->Buttons();
        return false;
    }

private:
    // The head guild's cape; the layout changes when it comes or goes.
    void HeadTabard() {
        const uint32_t tabard = Child(GUILD_ALLIANCE_CHILD_TABARD), head = GuildCliGetAllianceGuild();
        // Visibility is read before and after, not worked out from head, so the layout is redone
        // just when the cape has really come or gone.
        const uint32_t shown  = FrameIsShown(tabard);
        if (head)
            GuildUiShowTabard(tabard, head);
        else
            FrameShow(tabard, 0);
        if (shown != FrameIsShown(tabard))
            FrameInvalidateSize(m_frameId);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Categories() const { return GuildUiViewPage(Child(GUILD_ALLIANCE_CHILD_LIST)); }
    // Finds the category of a kind, the kind being its item code, and makes it on demand. Returns
    // 0 when there is none and make is false.
    uint32_t Category(uint32_t kind, bool make) {
        uint32_t category = CtlFrameListGetItemFrameId(Categories(), kind);
        if (!category && make) {
            category = CtlFrameListAddItem(Categories(), {0, kind, GuildAllianceCategoryProc, &kind});
            if (category) {
                // The complement turns the order of the kinds round, as kind 1 gives 0xfffffffe
                // and kind 2 gives 0xfffffffd. The value must be set before the resort below,
                // because the sort function compares it and the item was added without it.
                FrameSetUserValue(category, ~(uintptr_t)kind & 0xffffffffu);
                CtlFrameListResortItem(Categories(), kind);
            }
        }
        return category;
    }
    void Add(const GuildCliAllianceEntry& e) {
        if (uint32_t category = Category(e.kind, true))
            FrameSendMsg(category, GUILD_CATEGORY_MSG_ADD, (void*)&e, nullptr);
    }
    bool Managing() const { return !Observer() && GuildCliIsLeader(); }
    // The invited category stays for a managing leader even when empty, since it holds the invite
    // edit.
    void DropIfEmpty(uint32_t kind) {
        if (kind == GUILD_ALLIANCE_INVITED && Managing())
            return;
        uint32_t empty = 0;
        // The comma sends the message first, which fills empty, and then tests it. Without a
        // category empty stays 0 and nothing is deleted.
        if (uint32_t category = Category(kind, false);
            category && (FrameSendMsg(category, GUILD_CATEGORY_MSG_IS_EMPTY, nullptr, &empty), empty))
            CtlFrameListDeleteItem(Categories(), kind);
    }
    // The message does not say which kind the guild had, so the categories are asked from invited
    // up to head until one reports that it removed it. A selection of that guild is dropped, and
    // so is a category left empty.
    void Remove(uint32_t guild) {
        for (uint32_t kind = GUILD_ALLIANCE_INVITED; kind <= GUILD_ALLIANCE_HEAD; ++kind) {
            uint32_t removed = 0;
            if (uint32_t category = Category(kind, false))
                FrameSendMsg(category, GUILD_CATEGORY_MSG_REMOVE, (void*)(uintptr_t)guild, &removed);
            if (removed) {
                if (guild == m_selected)
                    m_selected = 0;
                DropIfEmpty(kind);
                return;
            }
        }
    }
    // Tries the category of the entry's present kind first. If that does not hold the guild, it is
    // new or has changed kind: an invited guild that joins is not found under members, is removed
    // from invited and then added to members.
    void Update(const GuildCliAllianceEntry& e) {
        uint32_t held = 0;
        if (uint32_t category = Category(e.kind, false))
            FrameSendMsg(category, GUILD_CATEGORY_MSG_UPDATE, (void*)&e, &held);
        if (!held) {
            // Saved so that the removal cannot disturb another guild's selection, whatever
            // notifications it raises. If the moved guild itself was selected, the selection ends
            // at 0, as its new entry is not selected.
            const uint32_t selected = m_selected;
            Remove(e.guild);
            m_selected = selected == e.guild ? 0 : selected;
            Add(e);
        }
        if (e.guild == GuildCliGetPlayerGuild())
            SetManaging();
    }
    // Brings the invited category in line with the player's rights. When they are lost it goes
    // only if empty, so pending invitations remain listed.
    void SetManaging() {
        if (Managing())
            Category(GUILD_ALLIANCE_INVITED, true);
        else
            DropIfEmpty(GUILD_ALLIANCE_INVITED);
    }
    // Can be called at any time: the list is created when invitations appear, destroyed when the
    // last one goes and otherwise left as it is. The form is applied again on each call to match.
    void InviteList() {
        const uint32_t pending = GuildCliGetInviteCount(GUILD_INVITE_ALLIANCE);
        uint32_t       list = Child(GUILD_ALLIANCE_CHILD_INVITES);
        static const uint32_t alliance = GUILD_INVITE_ALLIANCE;
        if (pending && !list)
            FrameCreate(m_frameId, 0, GUILD_ALLIANCE_CHILD_INVITES, GuildInvitationListProc, &alliance, L"InviteList");
        else if (!pending && list)
            FrameDestroy(list);
        FrameApplyForm(m_frameId, pending ? L"GuildAlliance-IncomingInvites" : L"GuildAlliance");
    }
    // A category's entry was selected (one selection across the categories)
    // or double-clicked.
    void OnCategoryNote(const CtlFrameListNotify* item) {
        if (!item)
            return;
        if (item->notifyId == GUILD_CATEGORY_NOTIFY_SELECTION) {
            m_selected = (uint32_t)item->param;
            // Each category has its own list with its own selection, so the others are cleared to
            // leave one selected guild on the page. The item code of the category that sent the
            // note is its kind.
            for (uint32_t kind = GUILD_ALLIANCE_INVITED; kind <= GUILD_ALLIANCE_HEAD; ++kind)
                if (uint32_t category = Category(kind, false); category && kind != item->itemCode)
                    CtlFrameListClearSelection(FrameGetChild(category, GUILD_CATEGORY_CHILD_LIST));
            Buttons();
        } else if (item->notifyId == GUILD_CATEGORY_NOTIFY_DOUBLE) {
            // A double click acts as a click on the button shown, leaving the hall before
            // travelling, so it runs through OnNotify like a real click.
            uint32_t hall = Child(GUILD_ALLIANCE_CHILD_LEAVE_HALL), travel = Child(GUILD_ALLIANCE_CHILD_TRAVEL);
            if (hall && FrameIsShown(hall))
                CtlBtnClick(hall);
            else if (travel && FrameIsShown(travel))
                CtlBtnClick(travel);
        }
    }
    void Confirm(uint32_t type) {
        if (!m_selected || m_transactionId)
            return;
        // The question box has a fixed child code, so an older one must go before the new one is
        // made.
        if (uint32_t old = Child(GUILD_ALLIANCE_CHILD_CONFIRM))
            FrameDestroy(old);
        const wchar_t* name = GuildCliGetGuildName(m_selected);
        const uint32_t text = type == GUILD_TRANSACTION_REMOVE_ALLIANCE_GUILD ? 612
                              : type == GUILD_TRANSACTION_LEAVE_ALLIANCE      ? 597
                                                                             : 1850;
        // Kept for OnNotify, which starts the transaction when the box is answered with yes.
        m_confirmType = type;
        const std::wstring coded = name && type != GUILD_TRANSACTION_LEAVE_ALLIANCE
                                       ? TextEncode(text, {TextParam(TEXT_PARAM_STR1, name)})
                                       : std::wstring(TextEncodeId(text));
        UiQuestionBoxCreate(m_frameId, GUILD_ALLIANCE_CHILD_CONFIRM, coded.c_str());
    }
    void Begin(uint32_t type) {
        // Checked again although Confirm did so: messages that arrive while the box is open can
        // clear the selection.
        if (!m_selected || m_transactionId)
            return;
        const wchar_t* name = GuildCliGetGuildName(m_selected);
        // An own copy, so the text passed below does not depend on the client's storage during the
        // call.
        std::wstring   copy = name ? name : L"";
        // The second argument depends on the type: the guild id for a removal, 0 for leaving,
        // which names the head guild instead, and the address of the name for a cancelled
        // invitation.
        if (type == GUILD_TRANSACTION_REMOVE_ALLIANCE_GUILD) {
            m_transactionId = GuildTransactionBegin(type, m_selected, copy.c_str());
        } else if (type == GUILD_TRANSACTION_LEAVE_ALLIANCE) {
            const wchar_t* head = GuildCliGetGuildName(GuildCliGetAllianceGuild());
            m_transactionId = GuildTransactionBegin(type, 0, head);
        } else {
            m_transactionId = GuildTransactionBegin(type, (uintptr_t)copy.c_str(), copy.c_str());
        }
        if (FrameIsValid(m_frameId))
            Buttons();
    }
    // Gathers the present state into a plain view, lets GuildAllianceButtonStates decide and
    // applies the result to the buttons that exist. It keeps nothing between calls, so it can
    // follow any change.
    void Buttons() {
        const uint32_t    sel = m_selected;
        GuildAllianceView v = {};
        v.own       = sel && sel == GuildCliGetPlayerGuild();
        v.kind      = sel ? GuildCliGetAllianceKind(sel) : 0;
        // False while a transaction runs or nothing is selected, which disables all five buttons
        // without hiding them by itself.
        v.ready     = !m_transactionId && sel;
        v.leader    = GuildCliIsLeader();
        v.rank      = GuildCliGetPlayerRank();
        v.standing  = sel ? GuildCliGetGuildStanding(sel) : 0;
        v.hallButton = Child(GUILD_ALLIANCE_CHILD_LEAVE_HALL) != 0;
        const GuildAllianceButtons b = GuildAllianceButtonStates(v);
        const struct {
            uint32_t            code;
            GuildAllianceButton state;
        } rows[] = {{GUILD_ALLIANCE_CHILD_REMOVE, b.remove}, {GUILD_ALLIANCE_CHILD_LEAVE, b.leave},
                    {GUILD_ALLIANCE_CHILD_LEAVE_HALL, b.leaveHall}, {GUILD_ALLIANCE_CHILD_CANCEL, b.cancel},
                    {GUILD_ALLIANCE_CHILD_TRAVEL, b.travel}};
        for (const auto& r : rows) {
            if (uint32_t button = Child(r.code)) {
                FrameShow(button, r.state.shown);
                FrameEnable(button, r.state.enabled);
            }
        }
    }

    // m_selected is a guild id, 0 for none. A nonzero m_transactionId blocks new confirmations and
    // transactions until its result arrives. m_confirmType is the type the latest question box
    // asked about.
    uint32_t m_selected = 0, m_transactionId = 0, m_confirmType = 0;
};

}  // namespace

// --- The rules ---------------------------------------------------------------------------------

GuildAllianceButtons GuildAllianceButtonStates(const GuildAllianceView& v) {
    // In each pair the first value enables the button and the second shows it, so a button can be
    // visible but greyed.
    GuildAllianceButtons b = {};
    b.remove    = {v.ready && v.leader && !v.own && v.kind != GUILD_ALLIANCE_INVITED,
                   v.leader && !v.own && v.kind != GUILD_ALLIANCE_INVITED};
    // Shown to the leader of the selected own guild, but disabled when that guild is the head of
    // the alliance.
    b.leave     = {v.ready && v.own && v.rank == GUILD_RANK_LEADER && v.kind != GUILD_ALLIANCE_HEAD,
                   v.own && v.rank == GUILD_RANK_LEADER};
    b.leaveHall = {v.ready && v.own, v.own};
    b.cancel    = {v.ready && v.leader && v.kind == GUILD_ALLIANCE_INVITED, v.leader && v.kind == GUILD_ALLIANCE_INVITED};
    // When the hall button exists, selecting the own guild shows it in place of travel, and any
    // other selection does the reverse, so the two are not shown together. Without a hall button
    // travel is shown for the own guild as well.
    const bool travelShown = !(v.own && v.hallButton);
    b.travel    = {v.ready && travelShown && v.standing >= GUILD_CLI_HALL_STANDING && v.kind != GUILD_ALLIANCE_INVITED,
                   travelShown};
    return b;
}

std::wstring GuildAllianceHeaderText(uint32_t kind, uint32_t count) {
    const uint32_t     name = kind == GUILD_ALLIANCE_INVITED ? 506 : kind == GUILD_ALLIANCE_MEMBER ? 505 : 504;
    const std::wstring coded = TextEncodeId(name);
    // The number appears from 2 on: a count of 1 or 0 gives the bare label, a count of 3 the label
    // with 3.
    return count > 1 ? TextEncode(TEXT_COUNT, {TextParam(TEXT_PARAM_CODED1, coded.c_str()), TextParam(TEXT_PARAM_NUM1, count)})
                     : coded;
}

// Names the first condition that fails, in the order leader, standing, faction: a leader with too
// low a standing and no faction gets 33165. Text 514 is for the case where all are met.
uint32_t GuildAllianceHint(bool leader, uint32_t standing, uint32_t faction) {
    if (!leader)
        return 33164;
    if (standing < GUILD_CLI_CAPE_STANDING)
        return 33165;
    return faction == GUILD_CLI_FACTION_NONE ? 33162 : 514;
}

uint32_t GuildAlliancePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildAllianceFrame>(hdr, param, result);
}
// The create parameter is a pointer to the kind, while GuildAllianceMemberProc takes a pointer to
// the alliance entry.
uint32_t GuildAllianceCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildAllianceCategoryFrame>(hdr, param, result);
}
uint32_t GuildAllianceMemberProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGuildAllianceMemberFrame>(hdr, param, result);
}
