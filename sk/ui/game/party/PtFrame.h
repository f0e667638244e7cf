// The party window (the game view's child 89, "Party"): the party roster in
// a scrolling view in a game map, the formation panel in an outpost, the
// observe panel while observing (chosen once, at creation), under the
// game's dialog class, titled with the party's member count and tinted by
// the party's team colour. It follows the membership messages
// (PtUtilIsMemberMsg) and sizes itself to its content.
//
// Class messages: PT_FRAME_MSG_PLACEMENT (out u32: the formation panel's
// placement kind, else 1 with the observe panel, 0 otherwise; the result is
// required), PT_FRAME_MSG_MISSION_CHOSEN (a GmMissionChoice*, for the
// formation panel), PT_FRAME_MSG_OBSERVED (for the observe panel) and
// PT_FRAME_MSG_MISSIONS_OPEN (u32 flag: the mission choice is open or
// closed). Notifications to the game view: PT_FRAME_NOTIFY_CLOSE (the close
// button, with the caller's result pointer), PT_FRAME_NOTIFY_OBSERVE (the
// observe panel's, passed on) and PT_FRAME_NOTIFY_CHOOSE_MISSION (the
// formation panel asks for the mission choice, a GmMissionChoiceRequest*).
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    PT_FRAME_CHILD_ROSTER_VIEW = 0,
    PT_FRAME_CHILD_FORMATION   = 1,
    PT_FRAME_CHILD_OBSERVE     = 2,
};
enum : uint32_t {
    PT_FRAME_MSG_PLACEMENT      = 70,
    PT_FRAME_MSG_MISSION_CHOSEN = 71,
    PT_FRAME_MSG_OBSERVED       = 72,
    PT_FRAME_MSG_MISSIONS_OPEN  = 73,
};
enum : uint32_t {
    PT_FRAME_NOTIFY_CLOSE          = 6,
    PT_FRAME_NOTIFY_OBSERVE        = 7,
    PT_FRAME_NOTIFY_CHOOSE_MISSION = 8,
};
// Dialog styles of the window: 91 (0x5B) in a game map and while observing;
// in an outpost 88 when a party can be formed there, else 64.
constexpr uint32_t PT_FRAME_DIALOG_STYLE = 91, PT_FRAME_DIALOG_STYLE_FORM = 88, PT_FRAME_DIALOG_STYLE_SOLO = 64;
// The key action whose first key the window's title names in a game map.
constexpr uint32_t PT_FRAME_KEY_ACTION = 191;

uint32_t PtFrameProc(const FrameMsgHdr* hdr, void* param, void* result);

// The formation panel (the outpost's content, PtPanels.h): class messages
// 70 (placement kind out: 2 where a party can be formed, else 3), 71 (out
// float: its invite panel's height), 72 (a GmMissionChoice*), 73 (a u32*:
// the choice open or closed); notifications 6 (choose a mission, a
// GmMissionChoiceRequest*), 7 and 8 (its size changed). The observe panel (the observer's): class
// message 70 (out float: the extra height), 71 (passed from the window);
// notifications 6 (the observed party), 7 (passed on), 8 (its size
// changed).
uint32_t PtFormationProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtObserveProc(const FrameMsgHdr* hdr, void* param, void* result);
// A party window's size after its content changed: at least minWidth by
// minHeight as its default, and its measure at its placed width (nothing
// before it is placed).
void     PtFrameUpdateSize(uint32_t frameId, float minWidth, float minHeight);
