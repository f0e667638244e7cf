// The skill bar: the eight hot keys of one agent as skill slots (the game
// view's child 101, "SkillBar", for the controlled character; the agent
// commander's and the deck builder's bars for a hero). The bar lays its
// slots out in a grid of 1, 2, 4 or 8 columns and draws its background by
// the screen edge it sits at; each slot shows its hot key through a skill
// image (recharge sweep, adrenaline, disabled, pending and activating
// states, key label), uses the skill on a click and takes skills by drag
// and drop. Everything a slot shows it reads from the character client, on
// the UI messages the client broadcasts; a slot keeps no state of its own
// beyond a mirror of its hot key, which it reads again on every message.
//
// The hot keys' skills come from the server: a skill id off the skill table
// shows as the empty slot and never reaches a table lookup. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/controls/GmCtlSkillImage.h"

#include <cstdint>

// Frame styles of the bar; the bar copies the three slot styles to every slot.
enum : uint32_t {
    SKILL_SLOT_STYLE_ALWAYS_TOOLTIP      = 0x1000,   // the tip shows even under flag preference 52
    SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON = 0x2000,   // a click asks for the deck builder
    SKILL_SLOT_STYLE_USABLE              = 0x4000,   // a click uses the skill; key labels
    SKILL_BAR_STYLE_BACKGROUND           = 0x8000,
    SKILL_BAR_STYLE_ONE_ROW              = 0x10000,
};
constexpr uint32_t SKILL_SLOT_STYLES = SKILL_SLOT_STYLE_ALWAYS_TOOLTIP | SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON |
                                       SKILL_SLOT_STYLE_USABLE;

// The bar's class messages: 70 writes slot 0's size (float[2], not null);
// 71 shows the hot keys of an agent (const uint32_t*, 0 none).
constexpr uint32_t GM_SK_BAR_MSG_GET_ICON_DIMS = 70;
constexpr uint32_t GM_SK_BAR_MSG_SET_AGENT     = 71;
// The slot's class messages, which only the bar sends: 70 the agent (const
// uint32_t*); 71 the bar's mode (const GmSkBarMode*).
constexpr uint32_t GM_SK_SLOT_MSG_SET_AGENT = 70;
constexpr uint32_t GM_SK_SLOT_MSG_SET_MODE  = 71;

// Slots are children 0..7 (code = hot key); a slot's skill image is its
// child 2 and its darkening veil, while it is darkened, its child 0.
constexpr uint32_t GM_SK_SLOT_CHILD_DARKENER = 0;
constexpr uint32_t GM_SK_SLOT_CHILD_IMAGE    = 2;

// The bar's mode: the screen edge it sits at (0 top, 1 left, 2 right, 3
// bottom; MODE_EDGES unset) and the map kind (0 explorable area, a locked
// bar; 1 outpost, unlocked; MODE_TYPES unset).
constexpr uint32_t MODE_EDGES = 4;
constexpr uint32_t MODE_TYPES = 2;
struct GmSkBarMode {
    uint32_t modeEdge, modeType;
};

// One row of GmSkBarModeInfo (row = type x 4 + edge): the background art
// and how far it reaches past the bar {left, top, right, bottom}, the
// slots' tooltip anchor, placement and offset, and the mirror flags (1 swap
// left and right, 2 swap top and bottom).
struct GmSkBarModeRow {
    uint32_t    artFileId;
    const char* artName;
    float       insets[4];
    uint32_t    tipAnchor, tipPlacement;
    FramePoint  tipOffset;
    uint32_t    mirror;
};
const GmSkBarModeRow& GmSkBarModeInfo(const GmSkBarMode& mode);
constexpr uint32_t GM_SK_BAR_ART_SIDE = 64;

// The skill drag (MOUSE_OP_DRAG_SKILL, GmCtlSkillImage.h): a slot's
// drag-over answers GM_SK_DROP_ACCEPTED or GM_SK_DROP_REFUSED; the deck
// builder answers GM_SK_DROP_DISCARD for a bar skill dragged onto it, which
// empties the hot key it came from.
constexpr int32_t GM_SK_DROP_REFUSED  = 0;
constexpr int32_t GM_SK_DROP_ACCEPTED = 3;
constexpr int32_t GM_SK_DROP_DISCARD  = 5;

// The chat line for a skill a placement took off the bar because the bar
// may hold few of its kind (text 72196 with the limit and the skill's name,
// chat channel 10).
constexpr uint32_t GM_SK_TEXT_LIMITED_REMOVED = 72196;
constexpr uint32_t GM_SK_LIMITED_PER_BAR      = 3;

uint32_t GmSkBarProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmSkSlotProc(const FrameMsgHdr* hdr, void* param, void* result);

// The grid for a bar of w x h: with height 0, 8 x 1 of size 0; one row of
// eight (size min(h, w / 8)) with oneRow; else the column count of 1, 2, 4
// and 8 whose c x c / 8 lies nearest to w / h (the smaller of equals), 8 / c
// rows, and the largest squares that fit.
struct GmSkBarGrid {
    uint32_t columns, rows;
    float    size;
};
GmSkBarGrid GmSkBarComputeGrid(float width, float height, bool oneRow);
// Slot i's rectangle in a bar of the given height: from the bottom-left,
// slot 0 in the top row's left corner.
FrameRect   GmSkBarSlotRect(const GmSkBarGrid& grid, float height, uint32_t slot);
// The edge a bar sits at from its final rectangle (message 48).
uint32_t    GmSkBarEdgeOf(const FrameRectChangedMsg& rect);

// The recharge a slot shows for the hot key's milliseconds left: {0, 0}
// ready, {inf, inf} without end, else {left, the whole recharge}, the
// whole being the skill row's recharge when that is longer (and left when
// the row's recharge never ends).
GmCtlSkillImageTime GmSkSlotRechargeTimes(uint32_t rechargeMs, uint32_t skill);
// Whether a slot of agent holding slotSkill takes a dragged skill: the same
// agent, another skill, and an outpost or a source on a bar.
bool GmSkSlotAcceptsDrop(uint32_t slotAgent, uint32_t slotSkill, const GmSkDragRecord& drag, bool outpost);
// Places a skill from outside the bar into the agent's hot key: its
// substitute, the copy the bar may still take (or copy 0 moved here when
// every copy stands on the bar), after emptying the hot keys whose skills
// conflict with it (a chat line for each limited one). Nothing when the
// agent may not use the skill.
void GmSkSlotPlaceSkill(uint32_t agent, uint32_t hotKey, uint32_t sourceSkillId);
// The skill a slot shows (0 for a frame that is no slot).
uint32_t GmSkSlotGetSkill(uint32_t slot);

// Whether the account has unlocked a skill for its heroes (the account
// client's set, sk/account/AccountCli.h).
bool AccountCliIsSkillUnlocked(uint32_t skill);
