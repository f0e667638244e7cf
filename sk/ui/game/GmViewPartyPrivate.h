// Between the game view's handler files: the party and hero share and the
// yes/no questions the view asks.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

constexpr uint32_t GM_VIEW_CLASS_MSG_FIRST = 70;      // the windows' first class message
constexpr uint32_t GM_VIEW_CHILD_PARTY_QUESTION = 6;  // the party's question box
constexpr uint32_t GM_VIEW_LEAVE_OBSERVE = 87;   // the leave-observation question
constexpr uint32_t GM_VIEW_SALVAGE_ASK_KIT = 98;     // salvage with a kit of class 3
constexpr uint32_t GM_VIEW_SALVAGE_ASK_RARE = 99;    // salvage of an item with flag 0x800000

// Records a player met recently (kind 3 party, 4 trade) with the friend
// module by the name without its tag; a player without a name is skipped.
void     GmViewAddRecentContact(uint32_t player, uint32_t kind);
// The party question box answered: the leader gets the battle guide while a
// battle is being arranged.
void     GmViewPartyQuestionAnswered(uint32_t view);
// The party window's and the mission choice's notifications: the party
// window's request opens "SelectMission" with it; its choice goes to the
// party window (PT_FRAME_MSG_MISSION_CHOSEN), and its end, chosen or not,
// too (PT_FRAME_MSG_MISSIONS_OPEN with 0).
void     GmViewPartyOnNotify(uint32_t view, const FrameNotifyMsg& notify);
// The party, hero and pet messages; false for any other.
bool     GmViewPartyOnUiMsg(uint32_t view, uint32_t msg, void* param);
// A yes/no message frame (child code, frame style) with the coded text, the
// dialog class and the buttons "yes" (text 25) and "no" (text 26); its
// answer comes back as the view's child notification (11 yes, 9 no).
uint32_t GmViewCreateQuestion(uint32_t view, uint32_t childCode, uint32_t style, CodedString text);
// A message frame with the coded text, the dialog class and one "OK"
// button.
uint32_t GmViewCreateNotice(uint32_t view, uint32_t childCode, CodedString text);
