// The character select screen "UiCharSelect" (child 1 of the pre-game frame).
// Notifies its parent: 6 play done, 7 {GcApiCharacter or null, CCharModel or
// null} a slot, 8 {slot} create, 9 slots cleared, 10 {name} deleted, 11 log
// out, 12 store, 13 {old name, new name} renamed, 14 play record, 15 {name}
// selected, 16 account name.
#pragma once
#include "engine/frame/Frame.h"

enum : uint32_t {
    CHARSELECT_MSG_GET_FOCUSED_SLOT = 70,  // out u32, -1 for none
    CHARSELECT_MSG_STORE_CLOSED     = 73,
};
// The record of notification 7.
class CCharModel;
struct GcApiCharacter;
struct CharSelectSlot {
    const GcApiCharacter* character;
    CCharModel*           model;
};

// The record of notification 14: the character to play and the friend
// status to enter with.
struct CharSelectPlayRecord {
    uint8_t  id[16];
    wchar_t  name[20];
    uint32_t summaryBytes;
    uint8_t  summary[64];
    uint32_t statusOverride;
};

uint32_t CharSelectProc(const FrameMsgHdr* hdr, void* param, void* result);
