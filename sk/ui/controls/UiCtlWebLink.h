// A text button that opens the game's web page about a quest, guild,
// mission, skill or profession, or a page of the URL table. The address is
// shown as its tooltip and opened through the interface root, which opens
// absolute http and https addresses only.
//
// Ids and guild names usually come from the servers: an id out of range or
// an empty guild name is logged and the link keeps its old target.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    UICTLWEBLINK_MSG_SET_URL        = 70,  // u32 URL id
    UICTLWEBLINK_MSG_SET_QUEST      = 71,  // u32
    UICTLWEBLINK_MSG_SET_GUILD      = 72,  // const wchar_t* name
    UICTLWEBLINK_MSG_SET_MISSION    = 73,  // const UiWebLinkMission*
    UICTLWEBLINK_MSG_SET_SKILL      = 74,  // u32
    UICTLWEBLINK_MSG_SET_PROFESSION = 75,  // u32
    UICTLWEBLINK_MSG_GET_TEXT       = 76,  // out TArray<wchar_t>: the decoded label
    UICTLWEBLINK_MSG_IS_AVAILABLE   = 77,  // out bool
    UICTLWEBLINK_MSG_SET_TEXT       = 78,  // coded label
};
enum : uint32_t {
    UICTLWEBLINK_NOTIFY_AVAILABLE = 6,  // param 1
    UICTLWEBLINK_NOTIFY_LABEL     = 7,  // the label's notification 8, its value
};
enum : uint32_t {
    UICTLWEBLINK_QUESTS      = 1440,
    UICTLWEBLINK_MISSIONS    = 877,
    UICTLWEBLINK_MAPS        = 2,
    UICTLWEBLINK_SKILLS      = 3422,
    UICTLWEBLINK_PROFESSIONS = 11,
};
struct UiWebLinkMission {
    uint32_t missionId, map;
};
enum UiWebLinkType : uint32_t {
    UIWEBLINK_URL, UIWEBLINK_QUEST, UIWEBLINK_GUILD, UIWEBLINK_MISSION, UIWEBLINK_SKILL, UIWEBLINK_PROFESSION,
};
struct UiWebLinkTarget {
    UiWebLinkType type = UIWEBLINK_URL;
    uint32_t      id   = 4;
    uint32_t      map  = 0;
    std::wstring  guild;
};

uint32_t UiCtlWebLinkProc(const FrameMsgHdr* hdr, void* param, void* result);
// The page address of a target (terminated, cut to chars).
void UiWebLinkPage(const UiWebLinkTarget& target, uint32_t chars, char* buffer);
// What the tooltip shows of an address: without its scheme, and wiki
// addresses only up to their first '/'.
std::string UiWebLinkTip(const char* page);
