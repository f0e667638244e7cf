// The unlock blurb: an entry of the game view's "UnlockBlurb" frame queue
// (child 97) announcing what the player unlocked, with an icon, a heading,
// the name and a description. It waits invisibly until its description is
// laid out and its queue lets it show, fades in over 1 s, stays the
// description's reading time but at least 6 s, fades out over 1 s and is
// destroyed; showing it adds a line to the chat (channel 10). A double click
// takes it away at once.
//
// Create parameter: a GmUnlockNotice (GmViewWorldMsg.h), read at creation
// only. Its record by kind:
//   0 hero          GmUnlockHeroRecord
//   1 reward        GmUnlockRewardRecord
//   2 mission       {mission id, value} (UI_MSG_UNLOCK_NOTICE_HERO's record)
//   3 skill         {skill id, flag} (UI_MSG_UNLOCK_NOTICE_ACCOUNT's record)
// Another kind, a missing record, a hero, mission or skill past its table
// and a name or description that is no coded text are logged, and the entry
// leaves its queue without showing. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsgUnlock.h"

#include <cstdint>

enum : uint32_t {
    GM_UNLOCK_HERO    = 0,
    GM_UNLOCK_REWARD  = 1,
    GM_UNLOCK_MISSION = 2,
    GM_UNLOCK_SKILL   = 3,
    GM_UNLOCK_KINDS   = 4,
};
// The hero's and the reward's records (sk/ui/msg/UiMsgUnlock.h).
using GmUnlockHeroRecord   = UiMsgUnlockHero;
using GmUnlockRewardRecord = UiMsgUnlockReward;

enum : uint32_t {
    GM_UNLOCK_CHILD_IMAGE       = 0,   // kind 1
    GM_UNLOCK_CHILD_DOLL        = 1,   // kind 0
    GM_UNLOCK_CHILD_SKILL       = 2,   // kind 3
    GM_UNLOCK_CHILD_MISSION     = 3,   // kind 2
    GM_UNLOCK_CHILD_HEADING     = 4,
    GM_UNLOCK_CHILD_NAME        = 5,   // its frame user value: the kind
    GM_UNLOCK_CHILD_DESCRIPTION = 6,
};
enum : uint32_t {
    GM_UNLOCK_MSG_SHOW        = 70,
    GM_UNLOCK_MSG_DISMISS     = 71,   // result u32: 0 (it fades itself)
    GM_UNLOCK_MSG_GET_SECONDS = 90,   // result float: the display time, 0 while unknown, -1 for a bad entry
};
constexpr float    GM_UNLOCK_MIN_SECONDS  = 6;
constexpr float    GM_UNLOCK_FADE_SECONDS = 1;
constexpr uint32_t GM_UNLOCK_CHAT_CHANNEL = 10;

uint32_t GmUnlockBlurbProc(const FrameMsgHdr* hdr, void* param, void* result);

// The display time for a description's reading time.
float GmUnlockBlurbSeconds(float readingSeconds);
