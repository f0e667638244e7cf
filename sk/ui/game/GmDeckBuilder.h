// The deck builder window: the posse roster to choose the player's
// character or a hero, a header line, the equipment templates' menu, a
// label and the secondary profession, the attribute panel (the unspent and
// total points over the attribute list, folded by flag preference 11) and
// the deck panel. The deck panel shows, by flag preference 12 (its toggle
// flips it), either the description page of the eight equipped skills in a
// scrolling view or the agent's skill bar above every skill it may equip;
// in explorable areas a notice says the skills cannot change there. A
// skill dragged off the bar onto the window in an outpost is answered
// GM_SK_DROP_DISCARD, which empties its hot key. Opened by the game view on
// UI_MSG_TOGGLE_DECK_BUILDER with a pointer to the agent to edit (or none).
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include "engine/text/Text.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    GM_DECK_CHILD_ATTRIB     = 0,
    GM_DECK_CHILD_PROFESSION = 1,
    GM_DECK_CHILD_HEADER     = 2,
    GM_DECK_CHILD_LABEL      = 3,
    GM_DECK_CHILD_ROSTER     = 4,
    GM_DECK_CHILD_PANEL      = 5,
    GM_DECK_CHILD_TEMPLATES  = 6,
};
// The deck panel's children and its class message.
enum : uint32_t {
    GM_DECK_PANEL_CHILD_TOGGLE = 0,
    GM_DECK_PANEL_CHILD_VIEW   = 1,   // a scrolling view; its page is the description page
    GM_DECK_PANEL_CHILD_BAR    = 2,
    GM_DECK_PANEL_CHILD_LIST   = 3,
    GM_DECK_PANEL_CHILD_EMPTY  = 4,
    GM_DECK_PANEL_CHILD_FIXED  = 5,   // explorable areas: the skills cannot change here
    GM_DECK_PANEL_MSG_SET_AGENT = 70,
};
// The attribute panel's children and its class message (the agent).
enum : uint32_t {
    GM_DECK_ATTRIB_CHILD_LIST   = 0,
    GM_DECK_ATTRIB_CHILD_HEADER = 1,
    GM_DECK_ATTRIB_MSG_SET_AGENT = 70,
};
// The description page: skill images 0..7, their texts 8..15, and its
// class message (the agent). A text's link 1 (the empty slot's) turns the
// deck mode on.
enum : uint32_t {
    GM_DECK_DESC_ROWS          = 8,
    GM_DECK_DESC_CHILD_IMAGE   = 0,
    GM_DECK_DESC_CHILD_TEXT    = 8,
    GM_DECK_DESC_MSG_SET_AGENT = 70,
    GM_DECK_DESC_LINK_DECK_MODE = 1,
};
// The mode toggle's styles added to the game button's (a check box that
// clicks on press).
constexpr uint32_t GM_DECK_TOGGLE_STYLES = 0x18000;
// Texts and preferences.
enum : uint32_t {
    GM_DECK_TEXT_TITLE = 35886, GM_DECK_TEXT_TITLE_CHAPTER5 = 78942, GM_DECK_TEXT_TITLE_AGENT = 51772,
    GM_DECK_TEXT_PROFESSIONS = 44162, GM_DECK_TEXT_LIST_TITLE = 44160, GM_DECK_TEXT_EMPTY = 43670,
    GM_DECK_TEXT_SEALED = 82871, GM_DECK_TEXT_LABEL = 44161, GM_DECK_TEXT_ATTRIB_POINTS = 57737,
    GM_DECK_TEXT_FIXED = 43669, GM_DECK_TEXT_FIXED_CHAPTER5 = 78941,
    GM_DECK_TEXT_DESC_SKILL = 58889, GM_DECK_TEXT_DESC_EMPTY = 58888, GM_DECK_TEXT_DESC_EMPTY_CHAPTER5 = 78940,
    GM_DECK_TEXT_HERO_ON = 10, GM_DECK_TEXT_HERO_OFF = 11,
    GM_DECK_PREF_SEALED_SEED = 34, GM_DECK_PREF_SEALED_COUNT = 35, GM_DECK_PREF_SEALED_C0 = 73,
    GM_DECK_PREF_ATTRIB_OPEN = 11, GM_DECK_PREF_DECK_MODE = 12, GM_DECK_PREF_ATTRIB_SEEN = 49,
    GM_DECK_PREF_CONCISE = 50,
};
constexpr uint32_t GM_DECK_PROFESSIONS = 11;
constexpr uint32_t GM_DECK_PROFESSION_MASK_ALL = 2047;

// The secondary professions the list offers, in order: the current one
// and every other available one that is neither 0 nor the primary.
std::vector<uint32_t> GmDeckProfessionChoices(uint32_t primary, uint32_t secondary, uint32_t availableMask);

// The attribute header's text: 57737 with the unspent and the total points.
CodedString GmDeckAttribHeaderText(int32_t unspent, int32_t total);
// A description row's coded text, grey: the skill's name in the Label
// colour and its description at the agent's attribute level (the default
// description without agent), or the empty slot's text (its chapter 5 form).
std::wstring GmDeckDescText(uint32_t skill, uint32_t agent, bool chapterFive);
// The toggle's image: 0 plain, 1 hovered, 2 checked, 3 checked and hovered.
uint32_t GmDeckToggleImage(bool hovered, bool checked);

uint32_t GmDeckBuilderProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDeckPanelProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDeckAttribPanelProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDeckDescPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmDeckToggleBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
