// Two small buttons of the party windows. The assist button hangs beside a
// player entry while that player has called an agent: its image tells the
// side it hangs on and whether the call is the party's latest, and for the
// latest call it names the key bound to the assist action; a click reaches
// the parent as CTLBTN_NOTIFY_CLICKED. The observe button stands for one
// party of an observed game, drawn in the party's team colour (with its
// guild emblem when the party has a cape); with PT_OBSERVE_STYLE_PLAIN it
// is the plain button. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    PT_ASSIST_MSG_GET_RIGHT  = 81,   // out u32: hangs on the right
    PT_ASSIST_MSG_SET_RIGHT  = 82,   // u32
    PT_ASSIST_MSG_SET_LATEST = 83,   // u32
};
constexpr uint32_t PT_ASSIST_FLAG_LATEST = 0x1, PT_ASSIST_FLAG_RIGHT = 0x2;
// The key action whose key the latest call's button names.
constexpr uint32_t PT_ASSIST_KEY_ACTION = 159;
uint32_t PtAssistBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// The button's flags (test reading); 0 for a frame that is not one.
uint32_t PtAssistBtnGetFlags(uint32_t frameId);
// The image of the flags: 0 an earlier call on the left, 1 on the right, 2
// the latest on the left, 3 on the right.
uint32_t PtAssistBtnImage(uint32_t flags);
// Whether a label is drawn: the latest call, and a key name of 1 or 2
// characters.
bool     PtAssistBtnDrawsLabel(uint32_t flags, uint32_t labelChars);

constexpr uint32_t PT_OBSERVE_STYLE_PLAIN = 0x1000000;
constexpr uint32_t PT_OBSERVE_MSG_SET_PARTY = 81;   // u32 party id
uint32_t PtObserveBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// The team colour a party's button uses: its team, or 7 without one.
uint32_t PtObserveBtnColourTeam(uint32_t team);
