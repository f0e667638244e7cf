// The records of the completion notices (UI_MSG_COMPLETION_NOTICE_1 .. _5):
// a quest or mission is done. The character client sends them; the game
// view's completion display (sk/ui/game/GmQuestComplete.h) reads them. The
// records and what they point to live for the broadcast only.
//
//   _1 a quest completed                UiMsgQuestComplete
//   _2 a quest completed with rewards   UiMsgQuestComplete
//   _3 a mission completed with a medal UiMsgQuestCompleteMission
//   _4 a mission completed, no medal    UiMsgQuestCompleteMissionNonMedal
//   _5 a mission mode bit was set       UiMsgQuestComplete (one simple reward)
#pragma once
#include <cstdint>

// One reward entry: the kind (UI_QUEST_REWARD_SIMPLE, else the medal 1..3
// whose name the entry shows), three numbers for its text and four words
// the display does not read. The character client's accumulated list has
// this shape.
constexpr uint32_t UI_QUEST_REWARD_SIMPLE = 4;
struct UiQuestReward {
    uint32_t kind;
    uint32_t values[3];
    uint32_t unused[4];
};
static_assert(sizeof(UiQuestReward) == 32, "reward entry");

// Flags of a mission without medals: its primary and secondary goals.
enum : uint32_t {
    COMPLETION_FLAG_PRIMARY   = 1,
    COMPLETION_FLAG_SECONDARY = 2,
};

struct UiMsgQuestComplete {
    const wchar_t*       notes;         // coded text, or null
    uint32_t             rewardCount;
    const UiQuestReward* rewards;       // rewardCount entries (null when 0)
};

struct UiMsgQuestCompleteMission {
    const wchar_t*       notes;
    uint32_t             rewardCount;
    const UiQuestReward* rewards;
    uint32_t             medal;         // 1..3
};

struct UiMsgQuestCompleteMissionNonMedal {
    const wchar_t*       notes;
    uint32_t             rewardCount;
    const UiQuestReward* rewards;
    uint32_t             flagsHeld;     // COMPLETION_FLAG_*: the goals done before
    uint32_t             flagsGained;   // the goals this completion adds
};
