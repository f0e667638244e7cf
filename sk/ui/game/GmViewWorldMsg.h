// The game view's handling of the world's screen effects and notices: the
// screen-effect presets, the overlay flash, the death and resurrection
// effects, and the notices the game modules send as UI messages that end as
// chat lines or view flags. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlDistrict.h"
#include "sk/ui/msg/UiMsgSpeech.h"

#include <cstdint>

// What the view asks of post-processing and the interface's sounds; tests
// put in their own. Colours are 0xAARRGGBB.
struct GmViewScreenOps {
    bool (*ready)();
    void (*fadeTime)(float seconds);
    void (*fadeTint)(float amount, uint32_t color, float saturation);
    void (*fadeBrightness)(float brightness, float contrast);
    void (*glow)(float amount, float power, float scale);
    void (*flash)(float amount);
    void (*playSound)(uint32_t fileId, uint32_t flags);
};
// Null: post-processing and the interface's sounds.
void GmViewSetScreenOpsForTest(const GmViewScreenOps* ops);
const GmViewScreenOps& GmViewScreen();

// The flash: the view's white overlay (child 9), from half opacity to
// nothing in a quarter second; nothing for an amount of 0 or less.
void GmViewScreenFlash(float amount);
// Post-processing has no brightness fade or glow yet: stand-ins.
void GmViewScreenBrightness(float brightness, float contrast);
void GmViewScreenGlow(float amount, float power, float scale);

// The screen effect of preset k (0..8) at amount a: a = 0 flashes at 1;
// else t = a^2 (a for preset 0) scales the preset's brightness, tint and
// glow. A preset past the table (it comes from the server) is dropped with a
// log line. Nothing while post-processing is not ready.
constexpr uint32_t GM_SCREEN_PRESETS = 9;
void GmViewScreenEffect(uint32_t preset, float amount);
// The player's death darkens the screen to grey (fade time 4, saturation
// 0.4) with its sound; a resurrection flashes with its own sound. Nothing
// of either while observing.
void GmViewScreenDied(bool observing);
void GmViewScreenResurrected(bool observing);

// An NPC's line (the character client's record of server message 159): a
// dialogue bubble (GmAgentDialogue.h) of the speaker's name over the line
// in a dialogue queue ("NpcDialogue1", child 92, when primary, else
// "NpcDialogue2", 93, whose bubbles stand apart: style 0x1000). While its
// queue is hidden by the HUD customisation the line goes to the chat
// (channel 11, with its bubble). Both texts come from the server: a name or
// line that is no valid coded text is dropped with a log line.
using GmNpcDialogueMsg = UiMsgNpcDialogue;
// UI_MSG_NOTIFY_TEXT's record is the coded text itself.
// The hint queue shows GmHintProc's frames (GmHint.h); the notice queue
// GmNotifyTextProc's (GmNotifyText.h; create parameter: the coded text).
// The unlock notices (UI_MSG_UNLOCK_NOTICE_SKILL, _ITEM, _HERO and
// _ACCOUNT: kinds 0..3, the unlock blurb's hero, reward, mission and skill,
// GmUnlockBlurb.h) queue an unlock blurb in "UnlockBlurb" (child 97, made
// when missing) with this create parameter, which lives for the queueing:
// the blurb copies what it keeps.
struct GmUnlockNotice {
    uint32_t    kind;
    const void* record;
};

// The game masters' skill log: while on, every skill an agent cancels,
// executes, uses, is interrupted in or warms up is told on channel 5 ("NAME
// used SKILL"). A skill past the table is dropped with a log line.
void GmViewSetSkillLog(uint32_t view, bool on);

// The place the player is in as the district chooser ("District", child 76)
// is told it on UI_MSG_DISTRICT_CHANGED: the mission, the current region, the
// district's language and the given district number.
UiDistrict GmViewDistrictHere(uint32_t district);
// A guild invitation notice (its record: a GuildCliInviteNotice) is told on
// channel 10 by the invite type: an alliance names the guild, a guest or
// member invitation the inviter and the guild; other types say nothing.

// The messages of this file the view registers, and their handling (true
// when the message was one of them).
const uint32_t* GmViewWorldMessages(uint32_t* count);
bool            GmViewWorldOnUiMsg(uint32_t view, uint32_t msgId, const void* param);
