// The guild window ("Guild" of the game view's floating dialogs): the
// player's guild under a heading with its name and tag, a status line and a
// travel button, over four pages (roster, status, invitations, alliance). A
// player without a guild sees the invitations page alone; before the guild
// data have arrived the window is empty. The window only reads the guild
// client and asks for changes through the transaction manager
// (GuildTransaction.h); every join, leave or data-ready message rebuilds
// its content from scratch. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>

// What outlives the window until the game context resets it: the page
// selected last and the collapsed categories (bit k: the alliance category
// of kind k, the member category of rank k).
struct GuildUiContext {
    uint32_t page;
    uint32_t collapsedAlliance;
    uint32_t collapsedMembers;
};
void            GuildUiContextCreate();
void            GuildUiContextDestroy();
void            GuildUiContextReset();
GuildUiContext* GuildUiContextGet();

// The window's content (child 0 of GuildFrameProc's frame).
constexpr uint32_t GUILD_FRAME_CHILD_CONTENT = 0;
// Children of the navigation.
enum : uint32_t {
    GUILD_NAV_CHILD_HEADING = 0,
    GUILD_NAV_CHILD_STATUS  = 1,
    GUILD_NAV_CHILD_TRAVEL  = 2,
    GUILD_NAV_CHILD_PAGES   = 3,
};
// Page codes of the navigation's page control.
enum : int32_t {
    GUILD_PAGE_ROSTER      = 0,
    GUILD_PAGE_STATUS      = 1,
    GUILD_PAGE_INVITATIONS = 2,
    GUILD_PAGE_ALLIANCE    = 3,
};
constexpr uint32_t GUILD_TEXT_TRAVEL = 511, GUILD_TEXT_LEAVE_HALL = 512;
constexpr uint32_t GUILD_REGION_HALL = 4;

uint32_t GuildFrameProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildNavProc(const FrameMsgHdr* hdr, void* param, void* result);

// In the guild's own hall with the hall's flag 2 clear: the travel button
// leaves the hall (UI_MSG_TRAVEL_BACK) instead of going there.
bool GuildUiCanLeaveHall();
// The travel button shows outside game maps (map kind 1) from standing 40.
bool GuildUiTravelShown(uint32_t mapKind, uint32_t standing);
// The status line's coded text for the own guild.
std::wstring GuildUiStatusLine();

// --- The pages ---------------------------------------------------------------------------------

// The status page: the message of the day and the history.
enum : uint32_t {
    GUILD_STATUS_CHILD_MOTD    = 0,
    GUILD_STATUS_CHILD_HISTORY = 1,
};
enum : uint32_t {
    GUILD_MOTD_CHILD_TITLE  = 0,
    GUILD_MOTD_CHILD_AUTHOR = 1,
    GUILD_MOTD_CHILD_EDIT   = 2,
    GUILD_MOTD_CHILD_EDIT_BTN = 3,
    GUILD_MOTD_CHILD_CANCEL = 4,
    GUILD_MOTD_CHILD_SUBMIT = 5,
};
enum : uint32_t {
    GUILD_HISTORY_CHILD_TITLE = 0,
    GUILD_HISTORY_CHILD_LIST  = 1,   // a view whose page (CTL_VIEW_MSG_GET_PAGE) lists the lines
};
constexpr uint32_t GUILD_TEXT_MOTD_AUTHOR = 579, GUILD_TEXT_MOTD_EDITING = 578, GUILD_TEXT_HISTORY_LINE = 31279;
uint32_t GuildStatusPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildMotdProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildHistoryProc(const FrameMsgHdr* hdr, void* param, void* result);

// The invitations page: the guest invitations, and without a guild a title,
// a text and the member invitations. Each list (create parameter: a
// const uint32_t* invite type) holds one entry per invitation of its type
// (item code: the invitation's index + 1; create parameter: the
// GuildCliInvite) and accepts or declines the selected one; a guest
// invitation is accepted by travelling to the guild's hall.
enum : uint32_t {
    GUILD_INVITES_CHILD_TITLE  = 0,
    GUILD_INVITES_CHILD_CREATE = 1,
    GUILD_INVITES_CHILD_MEMBER = 2,
    GUILD_INVITES_CHILD_GUEST  = 3,
};
enum : uint32_t {
    GUILD_INVITE_LIST_CHILD_HEADER  = 0,
    GUILD_INVITE_LIST_CHILD_LIST    = 1,   // a view whose page is the selectable list
    GUILD_INVITE_LIST_CHILD_ACCEPT  = 2,
    GUILD_INVITE_LIST_CHILD_DECLINE = 3,
};
enum : uint32_t {
    GUILD_INVITE_ENTRY_CHILD_GUILD   = 0,
    GUILD_INVITE_ENTRY_CHILD_INVITER = 1,
    GUILD_INVITE_ENTRY_CHILD_TIME    = 2,   // guest invitations only
};
// An entry's class messages and its double-click notification.
constexpr uint32_t GUILD_INVITE_ENTRY_MSG_UNSELECTED = 70, GUILD_INVITE_ENTRY_MSG_SELECTED = 71;
constexpr uint32_t GUILD_INVITE_ENTRY_NOTIFY_DOUBLE = 8;
constexpr uint32_t GUILD_TEXT_INVITE_HOURS = 519, GUILD_TEXT_INVITE_MINUTES = 520;
uint32_t GuildInvitesPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildInvitationListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildInvitationProc(const FrameMsgHdr* hdr, void* param, void* result);

// A guest invitation's remaining time: 480 minutes from its making, in
// whole hours rounded up from an hour on, else in minutes.
struct GuildInviteTime {
    uint32_t hours, minutes;
};
GuildInviteTime GuildInvitationRemaining(uint32_t minutesElapsed, uint32_t msSinceReceived);
std::wstring    GuildInvitationTimeText(const GuildInviteTime& t);
// Which of a list's buttons show: alliance invitations for the leader, a
// guest invitation's accept where travel is allowed, member invitations
// always.
struct GuildInviteButtons {
    bool accept, decline;
};
GuildInviteButtons GuildInvitationButtons(uint32_t type, uint32_t rank, bool canTravel);
// Travel is allowed outside game maps (map kind 1).
bool GuildUiCanTravel();

// The invite edit (create parameter: a const uint32_t* invite type): a name,
// an invite button and the invitation's gold cost; not enough gold carried
// opens a box, else a confirmation, then the invitation's transaction.
enum : uint32_t {
    GUILD_INVITE_EDIT_CHILD_BUTTON  = 0,
    GUILD_INVITE_EDIT_CHILD_EDIT    = 1,
    GUILD_INVITE_EDIT_CHILD_GOLD    = 2,
    GUILD_INVITE_EDIT_CHILD_NO_GOLD = 3,   // a child of the edit
    GUILD_INVITE_EDIT_CHILD_CONFIRM = 4,
};
struct GuildInviteDef {
    uint32_t cost, noGoldText, maxName, transaction, confirmText;
};
const GuildInviteDef& GuildInviteDefOf(uint32_t inviteType);
uint32_t GuildInviteEditProc(const FrameMsgHdr* hdr, void* param, void* result);

// The roster: one category per rank in the order leader, officers,
// members, pending invitations, guests (GuildCategorySortKey); a player who
// manages (rank 4 or more, not observing) keeps the pending and guest
// categories while they are empty, each with its hint and invite edit.
constexpr uint32_t GUILD_ROSTER_CHILD_MEMBERS = 0;   // a view whose page lists the categories (item code: rank)
constexpr uint32_t GUILD_ROSTER_CHILD_TABARD  = 1;   // the own guild's cape, hidden without one
constexpr uint32_t GUILD_ROSTER_MSG_TICK = 78;       // now (ms): what the one-minute timer sends
enum : uint32_t {
    GUILD_CATEGORY_CHILD_HEADER = 0,
    GUILD_CATEGORY_CHILD_INVITE = 1,
    GUILD_CATEGORY_CHILD_LIST   = 2,   // item code: member id
    GUILD_CATEGORY_CHILD_HINT   = 3,
};
enum : uint32_t {
    GUILD_CATEGORY_MSG_IS_EMPTY = 72,   // out u32
    GUILD_CATEGORY_MSG_ADD      = 73,   // const GuildCliMember*
    GUILD_CATEGORY_MSG_REMOVE   = 76,   // member id; out u32 removed
    GUILD_CATEGORY_MSG_UPDATE   = 77,   // const GuildCliMember*; out u32 held
    GUILD_CATEGORY_MSG_TICK     = 79,   // now (ms)
};
enum : uint32_t {
    GUILD_MEMBER_CHILD_NAME   = 1,
    GUILD_MEMBER_CHILD_STATUS = 2,      // not for rank 1
};
enum : uint32_t {
    GUILD_MEMBER_MSG_STATUS = 72,       // out u32: the status shown
    GUILD_MEMBER_MSG_UPDATE = 73,       // const GuildCliMember*
    GUILD_MEMBER_MSG_TICK   = 74,       // now (ms)
};
uint32_t GuildRosterPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildMemberCategoryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildMemberProc(const FrameMsgHdr* hdr, void* param, void* result);

struct GuildCliMember;
// Seconds since an offline member was last online (0: no time known).
uint32_t GuildMemberElapsedSeconds(uint32_t now, const GuildCliMember& m);
// The text of an online status (0 offline, 1..3 online; 100298 for another).
uint32_t GuildMemberStatusText(uint32_t status);
// Whether a goes after b: online first, by name; offline by the shown
// (unit, count) of their time, then by name; offline without a time last.
bool     GuildMemberCompare(const GuildCliMember& a, const GuildCliMember& b, uint32_t now);
// The action menu of a member entry: the actions the player may take on the
// member (each a transaction type), grouped, some shown disabled.
struct GuildMemberAction {
    uint32_t group, action, text;
    bool     disabled;
};
struct GuildMemberMenuView {
    uint32_t playerRank;
    bool     isPlayer;           // the entry is the player's own
    bool     leader;             // GuildCliIsLeader
    bool     allianceWithOthers; // an alliance entry names another guild
    uint32_t fullMembers;        // GuildCliCountFullMembers
};
constexpr uint32_t GUILD_MEMBER_ACTIONS_MAX = 4;
uint32_t GuildMemberMenu(const GuildCliMember& m, const GuildMemberMenuView& view,
                         GuildMemberAction out[GUILD_MEMBER_ACTIONS_MAX]);
// The confirmation text of an action.
uint32_t GuildMemberConfirmText(uint32_t action);
// The menu button is enabled for an online member, for a member below a
// player of rank 4 or more, and on the player's own entry.
bool     GuildMemberMenuEnabled(const GuildCliMember& m, uint32_t playerRank, bool isPlayer);
enum : uint32_t {
    GUILD_MEMBER_CHILD_MENU    = 0,
    GUILD_MEMBER_CHILD_CONFIRM = 3,
};
uint32_t GuildCategorySortKey(uint32_t rank);
std::wstring GuildCategoryHeaderText(uint32_t rank, uint32_t online, uint32_t total);
// The hint (0: none) and whether the invite edit is offered, of the pending
// (rank 1) and guest (rank 2) categories.
uint32_t GuildCategoryHint(uint32_t categoryRank, uint32_t playerRank, uint32_t standing);
bool     GuildCategoryOffersInvite(uint32_t categoryRank, uint32_t playerRank, uint32_t standing);

// A category's notifications to its list: an entry selected (the member or
// guild id) and an entry double-clicked.
constexpr uint32_t GUILD_CATEGORY_NOTIFY_SELECTION = 9, GUILD_CATEGORY_NOTIFY_DOUBLE = 10;

// The alliance page: categories by kind in the order head, members, invited
// (item code: kind), the buttons, and the incoming alliance invitations
// while any are pending.
enum : uint32_t {
    GUILD_ALLIANCE_CHILD_LIST       = 0,   // a view whose page lists the categories
    GUILD_ALLIANCE_CHILD_TABARD     = 1,   // the alliance head's cape, hidden without one
    GUILD_ALLIANCE_CHILD_INVITES    = 2,
    GUILD_ALLIANCE_CHILD_REMOVE     = 3,
    GUILD_ALLIANCE_CHILD_LEAVE      = 4,
    GUILD_ALLIANCE_CHILD_LEAVE_HALL = 5,   // made only in the own hall
    GUILD_ALLIANCE_CHILD_CANCEL     = 6,
    GUILD_ALLIANCE_CHILD_TRAVEL     = 7,   // made only where travel is allowed
    GUILD_ALLIANCE_CHILD_CONFIRM    = 8,
};
enum : uint32_t {
    GUILD_ALLIANCE_ENTRY_CHILD_TABARD  = 1,   // hidden until the guild's cape is known
    GUILD_ALLIANCE_ENTRY_CHILD_FACTION = 2,
    GUILD_ALLIANCE_ENTRY_CHILD_TITLE   = 3,
    GUILD_ALLIANCE_ENTRY_CHILD_DATE    = 4,
};
constexpr uint32_t GUILD_ALLIANCE_ENTRY_MSG_REFRESH = 72;   // const GuildCliAllianceEntry*
uint32_t GuildAlliancePageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildAllianceCategoryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildAllianceMemberProc(const FrameMsgHdr* hdr, void* param, void* result);

// The buttons by the selected guild: own (the player's guild), its kind,
// whether nothing is pending, the player's leadership and rank, its standing
// and whether the leave-hall button was made.
struct GuildAllianceView {
    bool     own;
    uint32_t kind;
    bool     ready, leader;
    uint32_t rank, standing;
    bool     hallButton;
};
struct GuildAllianceButton {
    bool enabled, shown;
};
struct GuildAllianceButtons {
    GuildAllianceButton remove, leave, leaveHall, cancel, travel;
};
GuildAllianceButtons GuildAllianceButtonStates(const GuildAllianceView& view);
std::wstring         GuildAllianceHeaderText(uint32_t kind, uint32_t count);
// The invited category's hint (not for an observer).
uint32_t             GuildAllianceHint(bool leader, uint32_t standing, uint32_t faction);
