// The game view ("GmView"): the Game frame's child 6 while the player is in
// a map. It draws the world from the camera each frame, owns the HUD windows
// as its children (each hidden while any of four reasons holds), drives the
// camera and walking, and shows the world map over the screen on request.
// Create parameter: the mission connect flags (bit 0: a cinematic runs).
// Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/api/GmApi.h"

uint32_t GmViewProc(const FrameMsgHdr* hdr, void* param, void* result);

// Child codes of the view that other windows name.
enum : uint32_t {
    GM_VIEW_CINEMATIC_EFFECTS = 1,
    GM_VIEW_PERF              = 7,
    GM_VIEW_CHAT              = 12,
    GM_VIEW_PARTY_MAIN        = 89,
    GM_VIEW_SKILL_BAR         = 101,
    GM_VIEW_TRADE_BUTTON      = 112,
    GM_VIEW_WEAPON_BAR        = 113,
    GM_VIEW_WORLD_MAP         = 133,
    GM_VIEW_PARTY_SPAWNED     = 134,
    GM_VIEW_DIRECTLY_MAPPED_TERM = 134,
};

// Reasons a child is hidden.
enum : uint32_t {
    GM_VIEW_HIDE_OBSERVER_PARTY = 0,
    GM_VIEW_HIDE_CINEMATIC      = 1,
    GM_VIEW_HIDE_WORLD_MAP      = 2,
    GM_VIEW_HIDE_CUSTOMISE      = 3,
    GM_VIEW_SHOW_TYPES          = 4,
};

// Sets or clears one reason of a child (code below 134); the child is shown
// exactly when no reason holds.
void     GmViewSetHidden(uint32_t view, uint32_t code, bool shown, uint32_t reason);
// Reason 1 applies to codes 10..133, reason 2 to 11..131.
void     GmViewSetHiddenAll(uint32_t view, uint32_t reason, bool shown);
uint32_t GmViewGetHideMask(uint32_t code);
// The HUD customisation entries: 9 while observing, else 26. An entry's
// window takes its window preference's placement (one left to the form: where
// the window stood when the view came up) and is hidden for reason 3 unless
// the preference shows it or the entry is always shown.
void     GmViewApplyHudCustomisation(uint32_t view, uint32_t entry);
// Opens the world map over the screen, or closes it when it is opening or
// open.
void     GmViewToggleWorldMap(uint32_t view);
void     GmViewShowWorldMap(uint32_t view, bool show);
uint32_t GmViewGetFlags();
// The trade button stays hidden while set; cleared it shows unless a hide
// reason holds.
void     GmViewSetTradeButtonHidden(uint32_t view, bool hidden);
// The district chooser ("District"), a child of the view in an outpost.
constexpr uint32_t GM_VIEW_CHILD_DISTRICT = 76;
// The mission status's placement container ("MissionStatus") and the mission
// status frame's code inside it.
constexpr uint32_t GM_VIEW_CHILD_MISSION_STATUS = 85;
constexpr uint32_t GM_VIEW_MISSION_STATUS_FRAME = 0;
// The view flags that choose the agents named by plates.
enum : uint32_t {
    GM_VIEW_FLAG_LABELS_ALL     = 0x4000,   // flag preference 89, or its keys held
    GM_VIEW_FLAG_LABELS_PLAYERS = 0x8000,   // flag preference 90
};
// The agent view's name-tag mask for the view flags: players' characters
// with 0x8000 (8200 in an explorable map, else 0x2000001), everybody with
// 0x4000 (1696 outside explorable maps, else 134219411 while observing,
// else 167773843); both or'ed together.
uint32_t GmViewSelectionMask(uint32_t viewFlags, bool explorable, bool observing);
// Hands the mask of the view's flags to the agent view.
void     GmViewApplySelectionMask();
// The agent view's highlight mask (its near name tags): 1028, or with flag
// preference 59 in an explorable map whose mission flags have 0x40000
// 134227103 while observing, else 167781535. Applied at creation and when
// the preference changes.
constexpr uint32_t GM_VIEW_PREF_HIGHLIGHTS = 59;
constexpr uint32_t GM_VIEW_MISSION_FLAG_HIGHLIGHTS = 0x40000;
uint32_t GmViewHighlightMask(bool highlightPref, bool explorable, uint32_t missionFlags, bool observing);
void     GmViewApplyHighlightMask();
