// The weapon-set choice of the inventory: four check buttons, one per weapon
// set, each holding the flag preference that offers the set on the game
// view's weapon bar. The window writes the preference as soon as a button
// changes; it imposes no minimum (all four may be off).
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Children: the explanation and the check buttons of sets 1..4.
enum : uint32_t {
    INV_EQUIP_SET_TEXT  = 0,
    INV_EQUIP_SET_CHECK = 1,   // 1..4: sets 1..4
};
// Flag preferences 13..16: weapon sets 1..4 offered.
constexpr uint32_t INV_EQUIP_SET_PREF_FIRST = 13;

uint32_t InvEquipSetProc(const FrameMsgHdr* hdr, void* param, void* result);
