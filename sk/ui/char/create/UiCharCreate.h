// Character creation (Game frame child 3): the CharCreate frame leads the
// player through six pages (chapter, profession, sex, appearance, body and
// item colours, name) while the candidate character stands in the pre-game
// scene, sends the choices to the game server that hosts the candidate, and
// once the server created the character asks the login server to play it.
//
// Create parameter: UiCharCreateParam. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Notifications to the parent.
enum : uint32_t {
    UICHARCREATE_NOTIFY_LEAVE     = 6,  // leave creation
    UICHARCREATE_NOTIFY_CANCELLED = 7,  // the player cancelled
    UICHARCREATE_NOTIFY_CREATED   = 8,  // created and played; param: a UiCharCreatedRecord, valid during the notification
};

struct UiCharCreateParam {
    uint32_t pvp;
    uint32_t pregameFrame;
};

constexpr uint32_t NET_CHARACTER_SUMMARY_MAX = 64;

struct UiCharCreatedRecord {
    uint8_t  guid[16];
    wchar_t  name[20];
    uint32_t mission;
    uint32_t summaryBytes;
    uint8_t  summary[NET_CHARACTER_SUMMARY_MAX];
};

uint32_t UiCharCreateProc(const FrameMsgHdr* hdr, void* param, void* result);
