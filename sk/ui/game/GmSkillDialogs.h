// The skill dialogs the game opens for the player: the capture offer after
// a boss falls, the slot choice for a newly learned skill and the tome's
// list of skills to learn. Each is a floating dialog of the game view; its
// answer goes to the server as a character or item message.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The capture dialog's create parameter, as the character client
// broadcasts it with UI_MSG_OPEN_SKILL_CAPTURE.
struct GmSkillCaptureOffer {
    uint32_t        bossCount;
    const uint32_t* bosses;
    uint32_t        skillCount;
    const uint32_t* skills;
};

enum : uint32_t {
    GM_SK_CAPTURE_CHILD_CAPTURE = 0,
    GM_SK_CAPTURE_CHILD_DECLINE = 1,
    GM_SK_CAPTURE_CHILD_BOSSES  = 2,
    GM_SK_CAPTURE_CHILD_LIST    = 3,
    GM_SK_CAPTURE_CHILD_INTRO   = 4,
    GM_SK_CAPTURE_CHILD_SUMMARY = 5,
};
// Entry flag of a skill the character has unlocked already.
constexpr uint32_t GM_SK_ENTRY_UNLOCKED = 3;
// The tip of a capture button held back by the account's chapter access.
constexpr uint32_t GM_SK_CAPTURE_TEXT_NO_ACCESS = 71304;
// Offers longer than this are cut (a boss fight never offers more).
constexpr uint32_t GM_SK_CAPTURE_MAX_ENTRIES = 64;

uint32_t GmSkillCaptureProc(const FrameMsgHdr* hdr, void* param, void* result);
// The capture button's rule: a selected skill (entry flags bit 0 clear)
// whose chapter the account may play.
bool GmSkCaptureAllowed(uint32_t skill, uint32_t entryFlags, uint32_t pvmAccess, bool* chapterOnly);

// The place dialog's create parameter.
struct GmSkillPlaceOffer {
    uint32_t skill;
    uint32_t unused;
    uint32_t owned;
};
static_assert(sizeof(GmSkillPlaceOffer) == 12, "GmSkillPlaceOffer");

enum : uint32_t {
    GM_SK_PLACE_CHILD_TITLE   = 0,
    GM_SK_PLACE_CHILD_LEARNED = 1,
    GM_SK_PLACE_CHILD_INFO    = 2,
    GM_SK_PLACE_CHILD_NO_ROOM = 3,
    GM_SK_PLACE_CHILD_LATER   = 4,
    GM_SK_PLACE_CHILD_EQUIP   = 5,
    GM_SK_PLACE_CHILD_CANCEL  = 6,
    GM_SK_PLACE_CHILD_BORDER  = 7,
    GM_SK_PLACE_CHILD_IMAGE   = 8,
    GM_SK_PLACE_CHILD_SLOT0   = 9,   // 9..16: skill-bar slots 0..7
    GM_SK_PLACE_SLOTS         = 8,
};
// The slot icon's click notification.
constexpr uint32_t GM_SK_PLACE_NOTIFY_CLICKED = FRAME_NOTIFY_MOUSE_DOWN;
// The slot icon's class messages: its skill (0 none) and the selected look.
enum : uint32_t {
    GM_SK_PLACE_SLOT_MSG_SET_SKILL = 87,
    GM_SK_PLACE_SLOT_MSG_SELECTED  = 79,
};

uint32_t GmSkillPlaceProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmSkPlaceSlotIconProc(const FrameMsgHdr* hdr, void* param, void* result);

// The tome dialog's create parameter.
struct GmSkillTomeOffer {
    uint32_t tomeItemId;
    uint32_t profession;
    uint32_t elite;
};
static_assert(sizeof(GmSkillTomeOffer) == 12, "GmSkillTomeOffer");

enum : uint32_t {
    GM_SK_TOME_CHILD_LEARN  = 0,
    GM_SK_TOME_CHILD_CANCEL = 1,
    GM_SK_TOME_CHILD_LIST   = 2,
    GM_SK_TOME_CHILD_TEXT   = 3,
};

uint32_t GmSkillTomeProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether the tome lists the skill: its profession, its elite bit and a
// chapter the account may play.
bool GmSkTomeLists(uint32_t skill, uint32_t profession, bool elite, uint32_t pvmAccess);
