// The key bindings page of the options window: an action list, the keys bound
// to the chosen action, a field that captures a key press, and buttons that
// assign or remove a key and restore the default or the opening table. Every
// change is stored at once. One key page exists at a time. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

uint32_t DlgKeyProc(const FrameMsgHdr* hdr, void* param, void* result);
// The coded name of a key (0..116) or an action (128..297).
CodedString DlgKeyGetName(uint32_t key);
// The key capture field (base: the game edit field): shows the name of the
// key pressed and notifies its parent DLGKEY_NOTIFY_KEY with it (-1 when
// emptied).
uint32_t DlgKeyCaptureProc(const FrameMsgHdr* hdr, void* param, void* result);

enum : uint32_t {
    DLGKEY_ACTIONS   = 2,
    DLGKEY_KEYS      = 5,
    DLGKEY_STATUS    = 7,
    DLGKEY_CAPTURE   = 8,
    DLGKEY_ASSIGN    = 9,
    DLGKEY_REMOVE    = 10,
    DLGKEY_DEFAULTS  = 11,
    DLGKEY_UNDO      = 12,
};
constexpr uint32_t DLGKEY_NOTIFY_KEY   = 12;
constexpr uint32_t DLGKEY_FIRST_ACTION = 128;
constexpr uint32_t DLGKEY_ACTION_TERM  = 298;
constexpr uint32_t DLGKEY_NEVER_BOUND  = 116;  // a key that is never assigned
