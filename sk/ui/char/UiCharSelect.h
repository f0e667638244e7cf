// The character select screen "UiCharSelect" (child 1 of the pre-game frame).
#pragma once
#include "engine/frame/Frame.h"

// Notifications to the parent.
enum : uint32_t {
    CHARSELECT_NOTIFY_EDIT_ACCOUNT  = 6,
    CHARSELECT_NOTIFY_SLOT          = 7,   // CharSelectSlot*: a slot of the scene
    CHARSELECT_NOTIFY_CREATE        = 8,   // the slot to create a character in
    CHARSELECT_NOTIFY_SLOTS_CLEARED = 9,
    CHARSELECT_NOTIFY_DELETED       = 10,  // the deleted character's name
    CHARSELECT_NOTIFY_LOG_OUT       = 11,
    CHARSELECT_NOTIFY_STORE         = 12,
    CHARSELECT_NOTIFY_RENAMED       = 13,  // {old name, new name}, 20 characters each
    CHARSELECT_NOTIFY_PLAY          = 14,  // CharSelectPlayRecord*
    CHARSELECT_NOTIFY_SELECTED      = 15,  // the selected name, null for none
    CHARSELECT_NOTIFY_ACCOUNT_NAME  = 16,
};

enum : uint32_t {
    CHARSELECT_MSG_GET_FOCUSED_SLOT = 70,  // out u32, -1 for none
    CHARSELECT_MSG_STORE_CLOSED     = 73,
};
// The record of CHARSELECT_NOTIFY_SLOT.
class CCharModel;
struct GcApiCharacter;
struct CharSelectSlot {
    const GcApiCharacter* character;
    CCharModel*           model;
};

// The record of CHARSELECT_NOTIFY_PLAY: the character to play and the friend
// status to enter with.
struct CharSelectPlayRecord {
    uint8_t  id[16];
    wchar_t  name[20];
    uint32_t summaryBytes;
    uint8_t  summary[64];
    uint32_t statusOverride;
};

uint32_t CharSelectProc(const FrameMsgHdr* hdr, void* param, void* result);
