// The character action menu: a button that opens a drop-down list of up to
// six actions on another character (the friends list puts one on each
// entry). Clicking the button opens or closes the list; the player chooses
// by clicking an entry, or by pressing on the button, dragging at least 4
// units and releasing over an entry. The chosen action goes to the button's
// parent as GM_CHAR_ACTION_NOTIFY_CHOSEN. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t CHAR_ACTIONS          = 6;
constexpr uint32_t GM_CHAR_ACTION_NONE   = CHAR_ACTIONS;   // no entry hovered or hit
constexpr uint32_t GM_CHAR_ACTION_NAME_CHARS = 20;          // with the terminator

enum : uint32_t {
    GM_CHAR_ACTION_WHISPER       = 0,
    GM_CHAR_ACTION_ADD_FRIEND    = 1,
    GM_CHAR_ACTION_REMOVE        = 2,
    GM_CHAR_ACTION_IGNORE        = 3,
    GM_CHAR_ACTION_REMOVE_IGNORE = 4,
    GM_CHAR_ACTION_RENAME        = 5,
};
enum : uint32_t {
    GM_CHAR_ACTION_CHILD_MENU    = 0,       // a frame list, entry code = action
    GM_CHAR_ACTION_NOTIFY_CHOSEN = 9,       // param: the action
    GM_CHAR_ACTION_ITEM_MSG_HIGHLIGHT = 70, // param: 0 or 1
    GM_CHAR_ACTION_ITEM_NOTIFY_CLICKED = 6,
};

// Create parameter: the actions offered (bit i offers action i; bits above 5
// are ignored) and the character's name (at most 19 characters are kept).
struct GmCharActionCreate {
    uint32_t       actionBits;
    const wchar_t* name;
};

uint32_t GmCharActionProc(const FrameMsgHdr* hdr, void* param, void* result);
// An entry (create parameter: GmCharActionItemCreate).
struct GmCharActionItemCreate {
    uint32_t       action;
    const wchar_t* name;
};
uint32_t GmCharActionItemProc(const FrameMsgHdr* hdr, void* param, void* result);

// The entry texts of the actions (the name is the literal parameter 7).
uint32_t GmCharActionTextId(uint32_t action);
