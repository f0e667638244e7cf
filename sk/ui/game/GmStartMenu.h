// The start menu: its seventeen items (0..16; 17 stands for none), which of
// them the current map and mission show and let the player choose, their
// labels and keys, and the screen icons the player leaves by dragging an
// item out of the menu, whose places persist in the items' window
// preferences. The bar on the HUD ("StartMenuBar") opens the list of items;
// the game view performs what an item does.
//
// An icon's placement preference: flag 1 (written here), flag 2 (no icon),
// anchors 4 left, 0x10 right, 0x20 top and 8 bottom, and four values, read
// and written through the preferences' placement conversion.
//
// Item numbers of 17 and more are assertions, except in GmStartMenuFindByKey.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

constexpr uint32_t START_MENU_ITEMS = 17;
constexpr uint32_t START_MENU_NONE  = START_MENU_ITEMS;

// The list's order: 20 rows, START_MENU_NONE a separator.
constexpr uint32_t START_MENU_ORDER_ROWS = 20;
extern const uint32_t GmStartMenuOrder[START_MENU_ORDER_ROWS];

// The drag operations of an item taken out of the list (data: the item) and
// of an icon dragged from the screen (data: the item).
constexpr uint32_t START_MENU_DRAG_ITEM = 9;
constexpr uint32_t START_MENU_DRAG_ICON = 10;

// Listed at all in the current state, choosable once listed, and both (for
// item 14 also only with a party).
bool        GmStartMenuIsItemVisible(uint32_t item);
bool        GmStartMenuIsItemEnabled(uint32_t item);
bool        GmStartMenuIsItemAvailable(uint32_t item);
// The label (item 2's differs in chapter-5 missions).
CodedString GmStartMenuGetItemText(uint32_t item);
// The key code, and the first keyboard key bound to it (117: none); both
// outputs may be null.
void        GmStartMenuGetItemKey(uint32_t item, uint32_t* keyCode, uint32_t* keyboardKey);
// The items bound to the key code, in item order, up to max into out; the
// count written (0: no item carries the key).
uint32_t    GmStartMenuFindByKey(uint32_t keyCode, uint32_t* out, uint32_t max);
uint32_t    GmStartMenuGetWindowPref(uint32_t item);
// The item's placement preference has no flag 2.
bool        GmStartMenuHasIcon(uint32_t item);

// The screen icons, children of parent with the code given. CreateItem
// places the icon where its preference says; CreateIcon places it at point
// (its bottom-left, in parent's coordinates) anchored to the nearer edges
// (centred when the middle is nearer) and stores that; RemoveIcon destroys
// it and stores "no icon". Each destroys an old child of that code first.
void GmStartMenuCreateItem(uint32_t item, uint32_t parent, uint32_t childCode);
void GmStartMenuCreateIcon(uint32_t item, uint32_t parent, uint32_t childCode, FramePoint point);
void GmStartMenuRemoveIcon(uint32_t item, uint32_t parent, uint32_t childCode);

// The anchors (FRAME_ANCHOR_LEFT/RIGHT/BOTTOM/TOP, none for centred) of an
// icon of size at point in a parent of parentSize.
uint32_t GmStartMenuIconAnchors(FramePoint point, FrameSize size, FrameSize parentSize);

// --- The icon button ---------------------------------------------------------------------
//
// Create parameter: the item (the value itself). Style 0x800000: no
// tooltip; 0x1000000: the cursor changes over it. It notifies its parent 10
// {entered flag} on mouse focus, 11 {point in the parent, as data pointer
// to a FramePoint} when dropped elsewhere on the screen, 9 when dropped on
// the bar; clicks are the button's own notification 6.
enum : uint32_t {
    GM_START_MENU_ICON_STYLE_NO_TIP = 0x800000,
    GM_START_MENU_ICON_STYLE_CURSOR = 0x1000000,
};
enum : uint32_t {
    GM_START_MENU_ICON_MSG_SET_MARK = 82,  // value: non-zero draws it highlighted
};
enum : uint32_t {
    GM_START_MENU_ICON_NOTIFY_CLICKED = 6,
    GM_START_MENU_ICON_NOTIFY_REMOVE  = 9,
    GM_START_MENU_ICON_NOTIFY_HOVER   = 10,
    GM_START_MENU_ICON_NOTIFY_MOVE    = 11,
};
constexpr float    GM_START_MENU_ICON_SIZE = 24;
constexpr float    GM_START_MENU_ICON_DRAG = 8;   // units of motion before a drag starts
uint32_t GmStartMenuIconProc(const FrameMsgHdr* hdr, void* param, void* result);
// A drag of an item out of source (op START_MENU_DRAG_ITEM or _ICON) once
// the mouse held since press moved threshold units: the dragged icon follows
// the mouse; true when it started.
bool     GmStartMenuDragIfMoved(uint32_t source, FramePoint press, const FrameMouseMsg& mouse, float threshold,
                                uint32_t op, const uint32_t* item);
// The cursor of a drag from source by the drop answer (0: none; accepted
// otherwise), and its end (the dragged icon and the cursor go).
void     GmStartMenuDragFeedback(uint32_t source, int32_t accept);
void     GmStartMenuDragEnd(uint32_t source);
// The first of the item's four images (normal, highlighted, pushed, both).
uint32_t GmStartMenuIconImage(uint32_t item);
// The buttons alive, and whether their shared image list exists.
uint32_t GmStartMenuIconCount();
bool     GmStartMenuIconHasImages();

// --- The bar and its list ----------------------------------------------------------------
//
// The bar ("StartMenuBar", a game button): class message 81 opens or closes
// its list (child 0 while open). It notifies the game view 9 {item, point}
// (a GmStartMenuDrop, as data pointer) to leave an icon and 10 {item} to
// perform the item.
enum : uint32_t {
    GM_START_MENU_MSG_TOGGLE = 81,
};
enum : uint32_t {
    GM_START_MENU_NOTIFY_DROP   = 9,
    GM_START_MENU_NOTIFY_CHOOSE = 10,
};
constexpr uint32_t GM_START_MENU_CHILD_LIST = 0;
struct GmStartMenuDrop {
    uint32_t   item;
    FramePoint point;
};
constexpr float GM_START_MENU_OVERLAP   = 15;  // the list covers the bar's edge by this much
constexpr float GM_START_MENU_DRAG_THROUGH = 4;
uint32_t GmStartMenuBarProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmStartMenuPopupProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmStartMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* result);

// Where the list of size listSize goes against a bar at barPos of barSize in
// a parent of parentSize: flush with the bar's nearer side, overlapping its
// edge toward the screen's middle by GM_START_MENU_OVERLAP.
FramePoint GmStartMenuPopupPlace(FramePoint barPos, FrameSize barSize, FrameSize listSize, FrameSize parentSize);
// The child under point in the list (left and bottom inclusive); 17 for none.
uint32_t   GmStartMenuPopupFindItem(uint32_t list, FramePoint point);

// Test seam: availability answered by proc instead of the map and mission
// (null: the real rules again).
void GmStartMenuSetAvailableForTest(bool (*proc)(uint32_t item));
