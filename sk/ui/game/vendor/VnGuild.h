// The vendor's account and guild pages: the account name (service 0), the
// guild registration (8), the guild services (5), the faction (6) and the
// tabard editor (9) with its three pickers. Each page is made by the vendor
// window from its offer (Vn.h) and learns its request's outcome from the
// transaction messages; the codes below are their children, named for the
// callers and tests that reach them.
//
// Offer words each page reads past the common four:
//   service 5: word 4 the offered services' mask, word 5 the owned ones;
//   service 6: word 4 the faction (0 or 1; any other value: the page says
//              nothing can be done here and offers only Cancel).
//
// Names and texts typed by the player or sent by the server reach controls
// and the chat only as literal parameters (text 8), never as markup. Game
// thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"   // GUILD_SERVICES: services 1..14; also "none"
#include "sk/guild/GuildCli.h"
#include "sk/ui/game/vendor/Vn.h"

#include <cstddef>
#include <cstdint>

// Places a child by its distance from the top of a parent of height
// parentHeight (frames count from the bottom).
inline void VnSetRect(float parentHeight, uint32_t frame, FramePoint fromTop, FrameSize size) {
    const float y = parentHeight - fromTop.y - size.height;
    FrameSetRect(frame, FramePoint{fromTop.x, y > 0 ? y : 0}, size);
}

// --- The account name page ------------------------------------------------------------------------

enum : uint32_t {
    VN_ACCT_CHILD_TEXT    = 0,
    VN_ACCT_CHILD_LIST    = 1,   // a view; its page is the list of names
    VN_ACCT_CHILD_EXIT    = 2,
    VN_ACCT_CHILD_SET     = 3,
    VN_ACCT_CHILD_CONFIRM = 4,   // the retype dialog while open
    VN_ACCT_CHILD_BOX     = 5,
};
// The retype dialog's children.
enum : uint32_t {
    VN_ACCT_CONFIRM_TEXT   = 0,
    VN_ACCT_CONFIRM_EDIT   = 1,
    VN_ACCT_CONFIRM_OK     = 2,
    VN_ACCT_CONFIRM_CANCEL = 3,
};
// A name entry's children.
enum : uint32_t {
    VN_ACCT_ENTRY_HIGHLIGHT = 0,
    VN_ACCT_ENTRY_NAME      = 1,
    VN_ACCT_ENTRY_MARKER    = 2,   // only on the current account name
};
constexpr uint32_t VN_ACCT_NAME_TEXT_MARKER = 63278;
constexpr uint32_t VN_ACCT_NAME_TEXT_DONE   = 58769;
constexpr uint32_t VN_ACCT_NAME_MSG         = 84;   // the request's client message

// --- The registration page ------------------------------------------------------------------------

enum : uint32_t {
    VN_REG_CHILD_ACCEPT = 0,
    VN_REG_CHILD_CANCEL = 1,
    VN_REG_CHILD_FORM   = 2,   // a view; its page is the name-and-tag form
    VN_REG_CHILD_TEXT   = 3,   // "you have a guild" (mode 1)
    VN_REG_CHILD_GOLD   = 4,
    VN_REG_CHILD_BOX    = 5,
};
// The form's children: the name creators and their labels.
enum : uint32_t {
    VN_REG_FORM_NAME       = 0,
    VN_REG_FORM_TAG        = 1,
    VN_REG_FORM_NAME_LABEL = 2,
    VN_REG_FORM_TAG_LABEL  = 3,
};
enum : uint32_t {
    VN_REG_FORM_MSG_GET_NAME  = 70,   // param: size in characters; result: wchar_t destination
    VN_REG_FORM_MSG_GET_TAG   = 71,
    VN_REG_FORM_MSG_IS_VALID  = 72,   // out u32
};
constexpr uint32_t VN_REG_NAME_CHARS = 32;   // terminator included
constexpr uint32_t VN_REG_TAG_CHARS  = 5;
constexpr uint32_t VN_REG_REASON_NAMED = 14;  // the refusal that names the guild

// --- The guild services page ----------------------------------------------------------------------

enum : uint32_t {
    VN_SVC_CHILD_TITLE  = 0,
    VN_SVC_CHILD_ACCEPT = 1,
    VN_SVC_CHILD_CANCEL = 2,
    VN_SVC_CHILD_LIST   = 3,   // a view; its page is the list (item code = service)
    VN_SVC_CHILD_DETAIL = 4,
    VN_SVC_CHILD_BOX    = 5,
};
// A service entry's children and messages.
enum : uint32_t {
    VN_SVC_ENTRY_ICON        = 0,
    VN_SVC_ENTRY_OWNED       = 1,
    VN_SVC_ENTRY_NAME        = 2,   // its user value: the service shown
    VN_SVC_ENTRY_DESCRIPTION = 3,
    VN_SVC_ENTRY_GOLD        = 4,
    VN_SVC_ENTRY_HIGHLIGHT   = 5,
};
enum : uint32_t {
    VN_SVC_ENTRY_MSG_DESELECT   = 70,
    VN_SVC_ENTRY_MSG_SELECT     = 71,
    VN_SVC_ENTRY_MSG_SET_OWNED  = 72,   // param: flag
    VN_SVC_ENTRY_MSG_SET_SERVICE = 73,  // param: service
};
constexpr uint32_t VN_SVC_STYLE_DETAIL   = 0x1000;
constexpr uint32_t VN_SVC_TEXT_OWNED_TIP = 984;
constexpr uint32_t VN_SVC_TEXT_GOLD_TIP  = 983;
constexpr uint32_t VN_SVC_TEXT_BOUGHT    = 1834;
struct VnGuildServiceEntryCreate {
    uint32_t service;
    uint32_t owned;
};
// The service's name and description texts and icon (-1: none); 100298,
// 0 and -1 for service 0 and any service past the table.
struct VnGuildServiceDef {
    uint32_t nameText;
    uint32_t descriptionText;
    int32_t  icon;
};
VnGuildServiceDef VnGuildServiceGetDef(uint32_t service);
// The gold cost (0 past the table).
uint32_t          VnGuildServiceGetCost(uint32_t service);
// Accept's tooltip for a selected service: owned (984 with the name), too
// dear (983 with the name and the missing gold), else null (buyable).
CodedString       VnGuildServiceTipText(uint32_t service, bool owned, uint32_t gold);

// --- The faction page -----------------------------------------------------------------------------

enum : uint32_t {
    VN_FACTION_CHILD_STATUS  = 0,
    VN_FACTION_CHILD_TITLE   = 1,
    VN_FACTION_CHILD_GIVE    = 2,
    VN_FACTION_CHILD_CANCEL  = 3,
    VN_FACTION_CHILD_CONFIRM = 4,
    VN_FACTION_CHILD_BOX     = 5,
};
enum : uint32_t {
    VN_FACTION_CONFIRM_TITLE = 0,
    VN_FACTION_CONFIRM_TEXT  = 1,
    VN_FACTION_CONFIRM_EDIT  = 2,
};
constexpr uint32_t VN_FACTION_AMOUNT     = 5000;
constexpr uint32_t VN_FACTION_LOW        = 2500;
constexpr uint32_t VN_FACTION_ALLEGIANCE_NONE = 4;
// The faction's row (twelve words; see the status rule in VnGuildFaction.cpp).
enum : uint32_t {
    VN_FACTION_ROW_STAT        = 0,
    VN_FACTION_ROW_OTHER_STAT  = 2,
    VN_FACTION_ROW_TITLE       = 3,
    VN_FACTION_ROW_ELIGIBLE    = 4,
    VN_FACTION_ROW_ALLEGIANCE  = 5,
    VN_FACTION_ROW_FEW         = 6,
    VN_FACTION_ROW_ALLIANCE    = 7,
    VN_FACTION_ROW_SHORT       = 8,
    VN_FACTION_ROW_NO_GUILD    = 9,
    VN_FACTION_ROW_CONFIRM_TITLE = 10,
    VN_FACTION_ROW_CONFIRM_TEXT  = 11,
    VN_FACTION_ROW_WORDS       = 12,
};
// The faction's row, null for a faction other than 0 or 1.
const uint32_t* VnGuildFactionRow(uint32_t faction);
// The status text's row word for the page's state.
uint32_t        VnGuildFactionStatusWord(uint32_t allegiance, bool inGuild, uint32_t allianceFaction,
                                         uint32_t faction, uint32_t points);

// --- The tabard editor ----------------------------------------------------------------------------

enum : uint32_t {
    VN_TABARD_CHILD_HELP    = 0,
    VN_TABARD_CHILD_DOLL    = 1,
    VN_TABARD_CHILD_COLOR   = 2,
    VN_TABARD_CHILD_EMBLEM  = 3,
    VN_TABARD_CHILD_PATTERN = 4,
    VN_TABARD_CHILD_ZOOM    = 5,
    VN_TABARD_CHILD_ACCEPT  = 6,
    VN_TABARD_CHILD_RANDOM  = 7,
    VN_TABARD_CHILD_CANCEL  = 8,
    VN_TABARD_CHILD_GOLD    = 9,
};
// The box of a refusal sits below the page in child slot 10 (0 is the help).
constexpr uint32_t VN_TABARD_CHILD_BOX = 10;
enum : uint32_t {
    VN_TABARD_MODE_NONE     = 0,
    VN_TABARD_MODE_NO_GUILD = 1,
    VN_TABARD_MODE_EDITOR   = 2,
};
// The pickers' protocol (param or result: a GuildTabard).
enum : uint32_t {
    VN_PICKER_MSG_RANDOM = 70,
    VN_PICKER_MSG_WRITE  = 71,   // result: the tabard to write into
    VN_PICKER_MSG_LOAD   = 72,   // param: the tabard
};
constexpr uint32_t VN_PICKER_NOTIFY_CHANGED = 6;
// Class message 73 of the page: out the edited tabard and the mode (tests,
// the doll's caller).
constexpr uint32_t VN_TABARD_MSG_GET = 73;
struct VnTabardState {
    GuildTabard tabard;
    uint32_t    mode;
};
// The colour picker's children.
enum : uint32_t {
    VN_COLOR_CHILD_BACKGROUND = 0,
    VN_COLOR_CHILD_EMBLEM     = 1,
    VN_COLOR_CHILD_PATTERN    = 2,
    VN_COLOR_CHILD_BRIGHTNESS = 3,
    VN_COLOR_CHILD_SWATCHES   = 4,
};
// The pattern picker's children.
enum : uint32_t {
    VN_PATTERN_CHILD_LABEL      = 1,
    VN_PATTERN_CHILD_LEFT_LARGE = 2,
    VN_PATTERN_CHILD_LEFT       = 3,
    VN_PATTERN_CHILD_RIGHT      = 4,
    VN_PATTERN_CHILD_RIGHT_LARGE = 5,
};
// One step of the pattern pair over groups x patterns, wrapping round.
struct VnPatternPos {
    uint32_t group, pattern;
};
enum VnPatternStep : uint32_t {
    VN_PATTERN_LEFT_LARGE,
    VN_PATTERN_LEFT,
    VN_PATTERN_RIGHT,
    VN_PATTERN_RIGHT_LARGE,
};
VnPatternPos VnPatternStepOnce(VnPatternPos pos, VnPatternStep step);
// Accept's rule: nothing pending, in a guild, the gold, the top rank and a
// design that differs from the guild's (null: the guild has none).
bool         VnTabardCanAccept(bool pending, bool inGuild, uint32_t cost, uint32_t gold, uint32_t rank,
                               const GuildTabard* current, const GuildTabard& edited);

// The emblem picker: child 0 the view; its page lists the thumbnails
// (item code = emblem index).
constexpr uint32_t VN_EMBLEM_CHILD_VIEW = 0;
constexpr uint32_t VN_EMBLEM_ITEM_MSG_SELECT = 70;     // param: flag
constexpr uint32_t VN_EMBLEM_ITEM_MSG_IS_SELECTED = 71;  // out u32
// The emblem picker's selection (class message 73: out u32).
constexpr uint32_t VN_EMBLEM_MSG_GET_SELECTED = 73;
// The first half of the thumbnails goes on the first row.
uint32_t VnEmblemFirstRowCount(uint32_t items);

uint32_t VnAcctNameEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnAcctNameConfirmProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildRegisterFormProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildServiceEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildFactionConfirmProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildTabardColorProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildTabardPatternProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildTabardEmblemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnGuildTabardEmblemItemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnArrowButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
