// The completion display ("QuestComplete", the game view's child 8 on layer
// 6): when a quest or mission is done it plays a short reward model in the
// middle of the screen, shows the completion notes near the bottom and the
// rewards near the top for 7 s each (faded in and out over 1 s), and writes
// them into the chat. The view creates it on the first completion notice
// and sends it that notice; afterwards it takes the notices itself
// (UI_MSG_COMPLETION_NOTICE_1 .. _5, records of sk/ui/msg/UiMsgQuestComplete.h).
// Each notice replaces the model and both texts and restarts their timers;
// the display destroys itself within a second after all three are gone.
//
// Notices carry the server's values: a medal outside 1..3, a mission type
// that has no model for the notice or flags that name no goal drop the
// notice with a log line; a reward entry whose kind is neither simple nor a
// medal is left out of the texts with a log line; a model that is missing
// or has no sequence is logged and the texts still show.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_QUEST_COMPLETE_CHILD_NOTES   = 0,
    GM_QUEST_COMPLETE_CHILD_REWARDS = 1,
};
enum : uint32_t {
    GM_QUEST_COMPLETE_TIMER_MODEL   = 0,
    GM_QUEST_COMPLETE_TIMER_NOTES   = 1,
    GM_QUEST_COMPLETE_TIMER_REWARDS = 2,
    GM_QUEST_COMPLETE_TIMER_CHECK   = 3,
};
constexpr float GM_QUEST_COMPLETE_TEXT_SECONDS = 7;

uint32_t GmQuestCompleteProc(const FrameMsgHdr* hdr, void* param, void* result);

// The model a notice plays: the notice id, its record, the current
// mission's type (the region type column of its client data) and whether
// the party plays in its alternate mode. False for a notice that is
// dropped (the reason in *reason, for the log).
struct GmQuestCompleteModel {
    uint32_t fileId;
    uint32_t sequenceId;
};
bool GmQuestCompleteChooseModel(uint32_t msgId, const void* record, uint32_t missionType, bool altMode,
                                GmQuestCompleteModel* model, const char** reason);

// What the display holds, for tests: whether a model is playing.
bool GmQuestCompleteHasModel(uint32_t frameId);

// The reward model as the display plays it: made from its file playing the
// sequence once (null when it cannot be: the reason is logged by the
// table), its sequence's seconds in *seconds; drawn into the frame for the
// elapsed seconds; closed. The program installs the engine's table at
// start-up (GmQuestCompleteUseEngineModel); until then, and in tests, a
// neutral one makes no model.
struct GmQuestCompleteModelOps {
    void* (*create)(const GmQuestCompleteModel& model, float* seconds);
    void (*draw)(void* model, uint32_t frameId, float elapsed);
    void (*close)(void* model);
};
// Null: the neutral table. The table must outlive its use.
void GmQuestCompleteSetModelOps(const GmQuestCompleteModelOps* ops);
void GmQuestCompleteUseEngineModel();
