// The deck builder window: the posse roster to choose the player's
// character or a hero, the secondary profession, the equipment templates'
// menu and the deck panel (the agent's skill bar above every skill it may
// equip). Opened by the game view on UI_MSG_TOGGLE_DECK_BUILDER with a
// pointer to the agent to edit (or none). Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    GM_DECK_CHILD_PROFESSION = 1,
    GM_DECK_CHILD_ROSTER     = 4,
    GM_DECK_CHILD_PANEL      = 5,
    GM_DECK_CHILD_TEMPLATES  = 6,
};
// The deck panel's children and its class message.
enum : uint32_t {
    GM_DECK_PANEL_CHILD_BAR    = 2,
    GM_DECK_PANEL_CHILD_LIST   = 3,
    GM_DECK_PANEL_CHILD_EMPTY  = 4,
    GM_DECK_PANEL_MSG_SET_AGENT = 70,
};
// Texts and preferences.
enum : uint32_t {
    GM_DECK_TEXT_TITLE = 35886, GM_DECK_TEXT_TITLE_CHAPTER5 = 78942, GM_DECK_TEXT_TITLE_AGENT = 51772,
    GM_DECK_TEXT_PROFESSIONS = 44162, GM_DECK_TEXT_LIST_TITLE = 44160, GM_DECK_TEXT_EMPTY = 43670,
    GM_DECK_TEXT_SEALED = 82871,
    GM_DECK_PREF_SEALED_SEED = 34, GM_DECK_PREF_SEALED_COUNT = 35, GM_DECK_PREF_SEALED_C0 = 73,
};
constexpr uint32_t GM_DECK_PROFESSIONS = 11;
constexpr uint32_t GM_DECK_PROFESSION_MASK_ALL = 2047;

// The secondary professions the list offers, in order: the current one
// and every other available one that is neither 0 nor the primary.
std::vector<uint32_t> GmDeckProfessionChoices(uint32_t primary, uint32_t secondary, uint32_t availableMask);

uint32_t GmDeckBuilderProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDeckPanelProc(const FrameMsgHdr* hdr, void* param, void* result);
