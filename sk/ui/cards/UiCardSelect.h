// The card carousel: a row of 3D cards along a curved track that fade in one
// after another, grow under the mouse and when chosen, scroll when there are
// more cards than places and report to the parent (UiCardSelectProc, created
// with a CardSelectParams). Game thread.
//
// Notifications to the parent: 6 (param: a CardSelectNotify {hit, index})
// the highlight of a card changed, hit 1 when the mouse is over it; 7
// (param: a CardSelectNotify {activate, index}) a card was chosen, activate
// being the click's double-click flag; 8 (param: the index) a disabled card
// was clicked.
//
// Also the page on which the player chooses the kind of a new character: PvE
// or PvP (child 2 of the pre-game frame). Notifies 7 with the card index
// (0 PvE, 1 PvP) and 6 to go back.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/ui/cards/UiCardSelectMath.h"

#include <cstdint>

enum : uint32_t {
    CARDSELECT_MSG_ADD          = 70,  // CardSelectAdd
    CARDSELECT_MSG_CLEAR        = 71,
    CARDSELECT_MSG_DISABLE      = 72,  // card index
    CARDSELECT_MSG_ENABLE       = 73,  // card index
    CARDSELECT_MSG_GET_SELECTED = 74,  // out int32, -1 none
    CARDSELECT_MSG_IS_ON_SCREEN = 75,  // card index; out u32
    CARDSELECT_MSG_RESTART_FADE = 76,
    CARDSELECT_MSG_FOCUS        = 77,  // card index or -1
    CARDSELECT_MSG_SET_MATERIAL = 78,  // CardSelectSetMaterial
    CARDSELECT_MSG_SET_TITLE    = 79,  // CardSelectSetTitle
};
enum : uint32_t {
    CARDSELECT_NOTIFY_HIGHLIGHT      = 6,
    CARDSELECT_NOTIFY_CHOSEN         = 7,
    CARDSELECT_NOTIFY_DISABLED_CLICK = 8,
};

struct CardSelectAdd {
    uint32_t    enabled;
    HGrMaterial material;
    float       uvMin[2];
    float       uvMax[2];
};
struct CardSelectSetMaterial {
    uint32_t    index;
    HGrMaterial material;
};
enum : uint32_t {
    CARDSELECT_TITLE_DOWN = 0x1,  // the title runs down the card, for tall narrow cards
};
struct CardSelectSetTitle {
    uint32_t       index;
    uint32_t       flags;  // CARDSELECT_TITLE_DOWN
    uint32_t       frameId;
    const wchar_t* text;   // coded
};
struct CardSelectNotify {
    uint32_t value;  // 6: hit, 7: activate
    uint32_t index;
};

uint32_t UiCardSelectProc(const FrameMsgHdr* hdr, void* param, void* result);

// The number of cards alive in every carousel, which hold the shared body.
uint32_t UiCardSelectCardCount();

// The PvP/PvE page: notifies PVPPVM_NOTIFY_BACK, and PVPPVM_NOTIFY_CHOSEN
// with the chosen card (0 PvE, 1 PvP).
enum : uint32_t {
    PVPPVM_NOTIFY_BACK   = 6,
    PVPPVM_NOTIFY_CHOSEN = 7,
};
uint32_t PvpPvmPageProc(const FrameMsgHdr* hdr, void* param, void* result);

// A card's picture as a material: the archive picture loaded with the flags,
// dimmed to grey for a disabled card. Null (logged once) when the picture is
// missing; the caller owns the material.
HGrMaterial UiCardSelectPicture(uint32_t fileId, uint32_t loadFlags, bool dim);
// Adds a card (texture rectangle (0, 0) to (u, v)) and its coded title with
// the title flags (CARDSELECT_TITLE_DOWN or 0); takes the material over
// (null: a card without a picture).
void UiCardSelectAddCard(uint32_t carousel, uint32_t index, bool enabled, HGrMaterial material, float u, float v,
                         const wchar_t* title, uint32_t titleFlags);
