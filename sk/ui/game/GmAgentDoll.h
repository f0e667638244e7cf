// The agent doll: a doll frame (GmDoll.h) kept dressed as one agent - its
// model or appearance, its equipped items, its cape and the equipment it
// hides - that takes items dropped on it. Rosters, the inventory's equipment
// panel and the guild dialogue show it. Game thread.
//
// Messages 70..83 belong to the doll inside (child 1) and are sent to it;
// the agent doll's own start at 84.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/composite/Composite.h"

#include <cstdint>

// Frame styles.
enum : uint32_t {
    AGENT_DOLL_STYLE_ENABLE_BACKGROUND = 0x1000,   // the doll gets a backdrop (message 85)
    AGENT_DOLL_STYLE_HIGHLIGHT         = 0x2000,
    AGENT_DOLL_STYLE_NAME_TIP          = 0x4000,   // the agent's name as the doll's tooltip
};
enum : uint32_t {
    AGENT_DOLL_CHILD_HIGHLIGHT = 0,   // with AGENT_DOLL_STYLE_HIGHLIGHT
    AGENT_DOLL_CHILD_DOLL    = 1,
    AGENT_DOLL_CHILD_OVERLAY = 2,
};
// Class messages (pointer-sized values unless said).
enum : uint32_t {
    DOLL_MSG_EX                  = 84,
    AGENT_DOLL_MSG_SET_AGENT     = 84,  // agent id
    AGENT_DOLL_MSG_BACKGROUND    = 85,  // const uint8_t[4] colour; needs the backdrop style
    AGENT_DOLL_MSG_ART_1         = 86,  // flag: the overlay's first art
    AGENT_DOLL_MSG_ART_2         = 87,  // flag: its second art
    AGENT_DOLL_MSG_VIEW          = 88,  // u32 {rotation, cursor, preset}: the doll's message 77
    AGENT_DOLL_MSG_CAPE          = 89,  // const GuildTabard* worn instead of the guild's (copied), null: the guild's
    AGENT_DOLL_MSG_PRESET        = 90,  // u32 {preset, keep}: the doll's message 82
    AGENT_DOLL_MSG_GET_AGENT     = 91,  // out u32
};

// Drag kinds the doll takes, the cursors that accept them and its
// notifications to the parent (the doll's 6 and 7 passed on).
enum : uint32_t {
    AGENT_DOLL_DRAG_GOLD     = 4,
    AGENT_DOLL_DRAG_ITEM     = 5,
    AGENT_DOLL_CURSOR_GOLD   = 5,
    AGENT_DOLL_CURSOR_EQUIP  = 6,
    AGENT_DOLL_NOTIFY_MOUSE_DOWN  = 8,
    AGENT_DOLL_NOTIFY_MOUSE_FOCUS = 9,
};
// UI_MSG_EQUIP_ITEM's record.
struct GmAgentDollEquip {
    uint32_t item, agent;
};
// The overlay's two arts (archive files).
constexpr uint32_t AGENT_DOLL_ART_1 = 0x1041247;
constexpr uint32_t AGENT_DOLL_ART_2 = 0x103F08A;

uint32_t GmAgentDollProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmAgentDollOverlayProc(const FrameMsgHdr* hdr, void* param, void* result);

// The hidden-equipment value (the doll's composite flags 0x1..0x8) of the
// controlled agent from its visibility bits, in an outpost or not, with
// the mission's flags and whether a cape override is set.
uint32_t GmAgentDollHiddenEquipment(uint32_t visBits, bool outpost, uint32_t missionFlags, bool capeOverride);


// The numbers the windows below the game view send (GmApiDoll.h).
#include "sk/ui/game/api/GmApiDoll.h"
static_assert((uint32_t)GM_API_DOLL_MSG_SET_AGENT == (uint32_t)AGENT_DOLL_MSG_SET_AGENT &&
                  (uint32_t)GM_API_DOLL_MSG_CAPE == (uint32_t)AGENT_DOLL_MSG_CAPE &&
                  (uint32_t)GM_API_DOLL_MSG_PRESET == (uint32_t)AGENT_DOLL_MSG_PRESET,
              "the doll's messages, as the windows below the view send them");
