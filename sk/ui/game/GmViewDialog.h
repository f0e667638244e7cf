// The game view's floating dialogs: the in-game windows (inventory, quest
// log, world map, merchants, hero commanders, templates ...) that the player
// opens, moves, resizes and closes and that the game opens on its behalf.
// One compiled-in registry of 57 rows describes them; a row's index is its
// dialog number, and the dialog is the game view's child 18 + dialog. Each
// remembered dialog (flag bit 0) keeps its shown state, and each row with a
// window preference its placement, in the window preferences.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_DIALOGS           = 57;
constexpr uint32_t GM_DIALOG_CODE_FIRST = 18;   // child code of dialog 0
constexpr uint32_t GM_DIALOG_NO_TITLE   = 100298;
constexpr uint32_t GM_DIALOG_NO_ACTION  = 298;
constexpr uint32_t GM_DIALOG_NO_MENU    = 17;
constexpr uint32_t GM_DIALOG_NO_PREF    = 102;

// Row flags.
enum : uint32_t {
    GM_DIALOG_REMEMBER_SHOWN = 0x1,   // shown state kept; reopened with the view
    GM_DIALOG_REOPEN_NO_MENU = 0x2,   // reopened even without a start-menu item
};

// Dialog numbers other code names.
enum : uint32_t {
    DLG_AGENT_COMMANDERS = 7,   // dialogs 0..6: the hero-commander slots
    DLG_ANNOUNCEMENT     = 7,
    DLG_ATTRIBUTES       = 8,
    DLG_TOURNAMENTS      = 9,
    DLG_DECK_BUILDER     = 10,
    DLG_DYE              = 11,
    DLG_FEATS            = 12,
    DLG_FRIENDS          = 13,
    DLG_GUILD            = 14,
    DLG_HAIR_STYLE       = 15,
    DLG_HELP_GUIDE       = 16,
    DLG_INVENTORY        = 17,
    DLG_ACCOUNT_STORAGE  = 18,
    DLG_INV_AGGREGATE    = 19,
    DLG_INV_AUXILIARY    = 20,
    DLG_INV_EQUIP_SET    = 21,
    DLG_UPGRADE          = 22,
    DLG_MAP              = 23,
    DLG_MERCENARIES      = 24,
    DLG_NPC_INTERACT     = 25,
    DLG_OBSERVE_SELECT   = 26,
    DLG_PARTY_BATTLE     = 27,
    DLG_PARTY_MINIONS    = 28,
    DLG_PARTY_SEARCH     = 29,
    DLG_PET_PLAYER       = 30,
    DLG_PET_HERO_FIRST   = 31,
    DLG_PVP_ITEM_CREATE  = 38,
    DLG_QUEST            = 39,
    DLG_SALVAGE          = 40,
    DLG_SCORE_CHART      = 41,
    DLG_SELECT_MISSION   = 42,
    DLG_SKILL_CAPTURE    = 43,
    DLG_SKILL_PLACE      = 44,
    DLG_SKILL_TOME       = 45,
    DLG_LOAD_EQUIP       = 48,
    DLG_LOAD_SKILL       = 49,
    DLG_TEMPLATES_MANAGE = 50,
    DLG_TRADE            = 53,
    DLG_VENDOR           = 54,
    DLG_VENDOR_SMALL     = 55,
    DLG_VOTE             = 56,
};

// Template dialog numbers (0..6) of the template messages.
constexpr uint32_t GM_TEMPLATE_DIALOGS = 7;

// Window preferences that no row names.
constexpr uint32_t GM_DIALOG_PREF_VENDOR = 92;   // the merchant window (dialog 54)
constexpr uint32_t GM_DIALOG_PREF_PARTY  = 72;   // the party window (child 89)
constexpr uint32_t GM_DIALOG_PREF_PARTY_SEARCH = 73;

// One row of the registry.
struct FloatingDialogDef {
    FrameProc      proc;          // several rows share one and tell themselves apart by child code
    const wchar_t* name;          // frame name, also the name of its form
    uint32_t       dialogStyle;   // class flags of UiCtlDlgProc; bit 3 keeps the width, bit 4 the height
    uint32_t       createStyle;   // frame style at creation
    uint32_t       flags;         // GM_DIALOG_REMEMBER_SHOWN, GM_DIALOG_REOPEN_NO_MENU
    uint32_t       title;         // text id; GM_DIALOG_NO_TITLE: none
    uint32_t       action;        // action whose key toggles it; GM_DIALOG_NO_ACTION: none
    uint32_t       menuItem;      // start-menu item 0..16; GM_DIALOG_NO_MENU: none
    uint32_t       windowPref;    // window preference; GM_DIALOG_NO_PREF: none
};

// The row of a dialog number below GM_DIALOGS (others fail an assertion).
const FloatingDialogDef& GmViewDialogGetDef(uint32_t dialog);
// Tests: the window procedure a dialog row is made with from now on (null:
// the row's own again).
void                     GmViewDialogSetProcForTest(uint32_t dialog, FrameProc proc);
// The view's child for the dialog, or 0.
uint32_t DialogGetFrame(uint32_t view, uint32_t dialog);

// Opens or closes a dialog: a remembered row stores show as its shown bit
// first, whatever else happens. Closed: the frame is destroyed and 0 is
// returned. An open dialog asked without a parameter is activated and
// returned; with one it is destroyed and made again with the parameter.
// A new one is hidden at once when the view's hide mask holds its code, gets
// the dialog class, its title and hot-key text, the view's dialog form and
// its remembered placement. 0 when the frame could not be made.
uint32_t GmViewDialogOpen(uint32_t view, uint32_t dialog, bool show, const void* createParam);
// Opens the dialog when it is not open, else closes it.
uint32_t GmViewDialogToggle(uint32_t view, uint32_t dialog, const void* createParam);
// Destroys the dialog when it is open and opens it with the parameter.
uint32_t GmViewDialogRecreate(uint32_t view, uint32_t dialog, const void* createParam);
// Places the frame from the window preference; a width (height) not kept
// becomes 0, the frame's own measure.
void     GmViewDialogPlace(uint32_t frame, bool keepWidth, bool keepHeight, uint32_t windowPref);
// Merges the frame's position into the window preference.
void     GmViewDialogSavePlacement(uint32_t frame, uint32_t windowPref);
// Destroys the NPC dialogue and the small merchant window (dialogs 25, 55).
void     GmViewCloseNpcDialogs(uint32_t view);
// Asks every open dialog but the trade window to close (each may refuse),
// then closes the chat window's typing line.
void     GmViewCloseAllDialogs(uint32_t view);

// At the view's creation: reopens the remembered dialogs that were shown,
// those with a start-menu item only while the item is available.
void     GmViewDialogReopenRemembered(uint32_t view);
// After the key bindings changed: titles and hot-key texts again.
void     GmViewDialogRefreshTitles(uint32_t view);
// UI_MSG_DIALOG_MOVED: stores where the user put a dialog of the view (the
// merchant and the party window in their own preferences). Other frames are
// ignored.
void     GmViewDialogMoved(uint32_t view, uint32_t frame);
// A child's notification: a dialog's close (notification 1) closes it
// through GmViewDialogOpen, so a remembered one forgets it was shown.
void     GmViewDialogOnNotify(uint32_t view, const FrameNotifyMsg* notify);
// The dialog of a template dialog number 0..6; others fail an assertion.
uint32_t GmViewTemplateDialog(uint32_t templateDialog);
// Toggles the dialog whose row names the action; false when no row does.
bool     GmViewDialogToggleForAction(uint32_t view, uint32_t action);

// --- What the dialogs need of other modules --------------------------------

// Whether start-menu item 0..16 is available now.
bool     GmStartMenuIsItemAvailable(uint32_t item);
