// The help guide window "HelpGuide" (the view's dialog 16): a search of the
// game's web encyclopedia, fixed topics, and groups of links built from what
// the player is doing: the current quests and mission, the guild and its
// alliance, the recent missions and skills (the help guide's context,
// GmApiHelpGuide.h), the own professions and the skill bar's skills. Each
// link is a web-link control (UiCtlWebLink.h) opened through the interface
// root.
//
// The search opens the encyclopedia's search page for the search box's
// text, or its start page (URL id 20) for an empty box. A group shows while
// it has links with pages; a group a player closed stays closed for the
// program run. The recent skills group shows at most 10 skills, none of
// them on the skill bar. Groups fill again on the module messages that
// change them. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    HELP_ENTRY_GROUP_QUESTS,        // current quests, then the current mission
    HELP_ENTRY_GROUP_GUILD,         // guild and alliance names
    HELP_ENTRY_GROUP_MISSIONS,      // recent missions
    HELP_ENTRY_GROUP_SKILLS,        // recent skills not on the bar
    HELP_ENTRY_GROUP_PROFESSIONS,   // the own professions and the bar's skills
    HELP_ENTRY_GROUP_TOPICS,        // fixed topics
    HELP_ENTRY_GROUP_TYPES
};
constexpr uint32_t HELP_GUIDE_RECENT_SKILLS_SHOWN = 10;
constexpr uint32_t HELP_GUIDE_SEARCH_CHARS = 256;

// Window children, page children and group children.
enum : uint32_t {
    HELP_GUIDE_CHILD_SEARCH_BTN = 0,
    HELP_GUIDE_CHILD_SEARCH_BOX = 1,
    HELP_GUIDE_CHILD_HEADER     = 2,
    HELP_GUIDE_CHILD_VIEW       = 3,
    HELP_GUIDE_PAGE_TOPICS      = 0,   // a frame list: the topics group
    HELP_GUIDE_PAGE_GROUPS      = 1,   // a frame list: groups 0, 4, 3, 2, 1
    HELP_GUIDE_PAGE_TOPICS_TITLE = 2,
    HELP_GUIDE_PAGE_GROUPS_TITLE = 3,
    HELP_GUIDE_GROUP_HEADER     = 0,
    HELP_GUIDE_GROUP_ENTRIES    = 1,
};
// Group class message 70: whether it has links with pages (out bool); a
// group's notification 6 to its list: its first link with a page came (1)
// or its last one went (0).
constexpr uint32_t HELP_GUIDE_GROUP_MSG_HAS_PAGES = 70;
constexpr uint32_t HELP_GUIDE_GROUP_NOTIFY_PAGES = 6;
// A group's create style that gives it its header.
constexpr uint32_t HELP_GUIDE_GROUP_STYLE_HEADER = 0x1000;

uint32_t GmHelpGuideProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: none.
uint32_t GmHelpGuidePageProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: a pointer to the group type (below HELP_ENTRY_GROUP_TYPES).
uint32_t GmHelpGuideGroupProc(const FrameMsgHdr* hdr, void* param, void* result);

// The address the search opens for a text (null or empty: URL id 20's),
// cut to HELP_GUIDE_SEARCH_CHARS.
void GmHelpGuideSearchAddress(const wchar_t* text, char* address);
// The kind text of a mission entry by the mission's region type and map
// (0 an outpost, 1 explorable); 3 (logged) for a pair without one.
uint32_t GmHelpGuideMissionKindText(uint32_t missionId, uint32_t regionType, uint32_t missionMap);

// --- What the guide needs of modules that do not keep it yet ----------------------------------

// The guilds of the player's alliance, a guild's name and the names of the
// guilds the guild client holds: sk/guild/GuildCli.h.
