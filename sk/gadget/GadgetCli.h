// The gadget client: the gadgets of the current map (world objects that are
// neither characters nor items) as the game server describes them, and the
// views it drives for them. Game thread.
//
// The server's gadget messages (codes 266-280) are read this way (the
// loopback game server speaks the same):
//   266 {agent, model file id, kind word, scale %, name (32)}: the gadget
//       exists: its row (model, kind, scale) and name are kept and its view
//       is made. A second 266 for a gadget already known is logged and
//       dropped.
//   267 {agent}: the gadget is gone (its row and view). An unknown agent is
//       logged and dropped.
//   268 {agent, coded name (122)}: the gadget's coded name (validated).
//   270 {coded text piece (122)}, 271 {agent}, 269 {kind, coded text (122),
//       value, extra}: an object's dialogue, read as the character client
//       reads a character's (its 128, 129 and 126). 270 appends a piece to
//       the collected text (at most GADGET_CLI_DIALOG_CHARS characters: a
//       piece past them is logged and the text dropped); 271 broadcasts
//       UI_MSG_NPC_DIALOG {0, agent, the collected text, or null when there
//       is none or it is no valid coded text (logged)} and forgets the text;
//       each 269 broadcasts UI_MSG_NPC_DIALOG_BUTTON {kind, coded text,
//       value, extra}, the same answer record, once its text is a valid
//       coded text (else logged and dropped). The game view opens the NPC
//       dialogue for the object, whose answers go out as message 89.
//   272 {agent}: the gadget launches (its launch animation and execute
//       trigger).
//   273-276: accepted, no effect here.
//   277 {agent, on}: the gadget is hidden from targeting (1) or not (0).
//   278 {agent, name (32)}: the gadget's plain name.
// A plain name with a control character (266, 278) is logged and not taken:
// the gadget is made without one, or keeps the one it had.
//   279 {agent, team colour id}: colours its team texture.
//   280 {agent, flags}: flags bit 0 set plays the action animation with the
//       flags, clear returns it to its idle.
// Agents of the gadget definitions (2 and 3) that leave the map take their
// gadget with them.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

// A gadget's constant record: the model's archive file, the kind word (bits
// 2 and 4: targetable) and the scale in percent.
struct GadgetCliRecord {
    uint32_t modelFileId;
    uint32_t kind;
    uint8_t  scalePercent;
    uint8_t  reserved[3];
};
static_assert(sizeof(GadgetCliRecord) == 12, "gadget record");

constexpr uint32_t GADGET_CLI_MAX_GADGETS = 4096;
constexpr uint32_t GADGET_CLI_DIALOG_CHARS = 0x4000;
constexpr uint32_t GADGET_CLI_NAME_CHARS = 122;

// The gadget's row; null for an index without one.
const GadgetCliRecord* GadgetCliGetGadget(uint32_t gadgetIndex);
// The coded name of a gadget agent; null when it has none.
CodedString GadgetCliAgentGetName(uint32_t agentId);
// The row of a gadget agent, GADGET_CLI_MAX_GADGETS when it is no gadget.
uint32_t GadgetCliAgentGetIndex(uint32_t agentId);
uint32_t GadgetCliGetCount();

// What the gadget client drives: the agent view's gadget entry points, set
// by the game at start-up (until then nothing is drawn).
struct GadgetCliViewProcs {
    void (*create)(uint32_t agentId, uint32_t gadgetIndex);
    void (*destroy)(uint32_t agentId);
    void (*playAction)(uint32_t agentId, uint32_t flags);
    void (*endAction)(uint32_t agentId, uint32_t flags);
    void (*launch)(uint32_t agentId);
    void (*setColor)(uint32_t agentId, uint32_t teamColorId);
    void (*setUntargetable)(uint32_t agentId, bool on);
};
// Null restores the neutral table.
void GadgetCliSetViewProcs(const GadgetCliViewProcs* procs);
// The interface broadcast the object dialogue goes to, set by the game at
// start-up (null: nowhere).
void GadgetCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));

// Registers the gadget definitions with the engine's agents.
void GadgetCliRegisterDefs();
// Forgets every gadget and a dialogue being collected (the map is left).
void GadgetCliReset();

// The receive side of one decoded gadget message (the record's code first).
uint32_t GadgetCliDispatch(const void* record, void* param);
