// The agent name label: an agent's or a player's name in one marked-up text
// child and its professions (and level) in a second, kept up to date with
// the name and profession changes the game reports. The status bars, party
// markers and party lists show it. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

// Frame styles.
enum : uint32_t {
    GM_AGENT_NAME_STYLE_NO_LEVEL = 0x1000,  // no level in the profession line
    GM_AGENT_NAME_STYLE_NO_NAME  = 0x2000,  // no name child
    GM_AGENT_NAME_STYLE_HALF     = 0x4000,  // drawn at half opacity
    GM_AGENT_NAME_STYLE_CHAR     = 0x8000,  // the agent counts as a character
};
// Children.
enum : uint32_t {
    GM_AGENT_NAME_CHILD_NAME       = 0,
    GM_AGENT_NAME_CHILD_PROFESSION = 1,
};
// Class messages (parameters as pointer-sized values unless said).
enum : uint32_t {
    GM_AGENT_NAME_MSG_SET_AGENT      = 70,  // agent id
    GM_AGENT_NAME_MSG_SET_COLOR      = 71,  // ARGB of both texts
    GM_AGENT_NAME_MSG_SET_UPDATES    = 72,  // 0: updates off; else on and refreshed
    GM_AGENT_NAME_MSG_SET_FORMAT     = 73,  // format flags of both texts
    GM_AGENT_NAME_MSG_SET_PLAYER     = 74,  // player id
    GM_AGENT_NAME_MSG_SET_NAME       = 75,  // coded text of the name
    GM_AGENT_NAME_MSG_SET_PROFESSION = 76,  // const GmAgentProfession*
};
struct GmAgentProfession {
    uint32_t primary, secondary;
    int32_t  level;   // -1: none
};

uint32_t GmAgentNameProc(const FrameMsgHdr* hdr, void* param, void* result);

// The profession line: "primary/secondary" (text 826) or the primary alone
// (825) by their abbreviations, with the level as number 1 unless it is -1;
// the level alone (705) without professions; the empty text without
// either. Profession 0 is none.
CodedString GmAgentFormatProfession(uint32_t primary, uint32_t secondary, int32_t level);
// The same for an agent from the agent view, with its level or without.
CodedString GmAgentFormatProfessionOfAgent(uint32_t agent, bool withLevel);
