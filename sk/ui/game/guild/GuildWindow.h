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

// The roster, the invitations and the alliance pages.
uint32_t GuildRosterPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildInvitesPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GuildAlliancePageProc(const FrameMsgHdr* hdr, void* param, void* result);
