// The "Book" window: the book of one inventory item in its presentation (a
// bound book, a cipher, a collection or a note, the window's child 0), with
// the user's page actions turned into the item client's book requests
// (107 action, 108 add a page, 109 take one out). The game view creates it
// when the server opens a book and sends it BK_MAIN_MSG_OPEN; it closes on
// the user's request, when the book item leaves the inventory, or on
// UI_MSG_BOOK_CLOSE. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Class message of the window: the server opens a book (BkMainOpenMsg).
constexpr uint32_t BK_MAIN_MSG_OPEN = 70;
struct BkMainOpenMsg {
    uint32_t item, soundFileId;   // sound 0: none
};
static_assert(sizeof(BkMainOpenMsg) == 8, "open payload");

// Class messages the window sends its book part.
constexpr uint32_t BK_MSG_OPEN    = 70;   // opened by the server: back to the first view
constexpr uint32_t BK_MSG_RELOAD  = 71;   // the page mask changed: keep the view
constexpr uint32_t BK_MSG_REFRESH = 72;   // the inventory changed

// Notifications a book part sends the window (value: a page index).
constexpr uint32_t BK_NOTIFY_CLOSE = 6, BK_NOTIFY_ACTION = 7, BK_NOTIFY_REMOVE_PAGE = 8, BK_NOTIFY_ADD_PAGE = 9;

constexpr uint32_t BK_MAIN_CHILD_PART = 0;

uint32_t BkMainProc(const FrameMsgHdr* hdr, void* param, void* result);

// The presentations (child 0 of the window).
uint32_t BkBookProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkCipherProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkCollectionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t BkNoteProc(const FrameMsgHdr* hdr, void* param, void* result);

// The sounds go through this hook (archive file id); tests record them.
void BkSetSoundProcForTest(void (*play)(uint32_t fileId));
// The bound book's press clock in ms (null: the real one).
void BkBookSetClockForTest(uint32_t (*now)());
void BkPlaySound(uint32_t fileId);
