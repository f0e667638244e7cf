// The PvP equipment window's lists and their entries: an item list offers
// the PvP items of a page for an agent (its first entry the item the agent
// wears in the slot), an upgrade list the upgrades of one category that fit
// the chosen item type (with entry 0, no upgrade, when it has any).
//
// A list fills from the compiled-in rows (PvpItemInt.h) when its filter
// changes: a row is offered when the account's PvP access has its chapter,
// it is valid (and, for upgrades, not hidden), its category meets the
// list's, its profession is any or the agent's, and its type fits the page
// (items) or the chosen item type (upgrades). Item lists of the armour pages
// are filled for the controlled character only. Entries of a chapter the
// account lacks are disabled with a tip naming the chapter; upgrades the
// account has not unlocked are drawn dimmed and cannot be chosen.
//
// Order: item lists put the worn item first, then the rows whose attribute
// requirement the agent meets, then the others (a row without a
// requirement among them), then the rows whose template item the item
// client does not know, each by index;
// upgrade lists the unlocked upgrades (entry 0 among them) before the locked
// ones, each by the row's sort key. A list shows as many entries as fit its
// height: the mouse wheel moves the view one entry, and a selection brings
// its entry into view, as does the frame timer a quarter second after the
// list filled. An attribute change of the agent refreshes an item list's
// entries and sorts it again; an unlock's new texts rename its entry and
// sort an upgrade list again. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <functional>
#include <vector>

enum : uint32_t {
    PVP_LIST_ITEMS    = 0,
    PVP_LIST_UPGRADES = 1,
};
// The list's create parameter (copied in its creation).
struct PvpItemListParam {
    uint32_t agent;
    uint32_t categories;   // the category mask rows must meet
    uint32_t kind;         // PVP_LIST_ITEMS or PVP_LIST_UPGRADES
};
// The filter a page sends (class message PVP_LIST_MSG_SET_FILTER).
struct PvpItemListFilter {
    uint32_t agent;
    uint32_t pageType;     // < PVP_ITEM_PAGES
    uint32_t itemType;     // the chosen item's type; PVP_ITEM_TYPE_NONE: any
    uint32_t profession;   // < 11
    uint32_t slot;         // < 9
};
// Class messages of a list.
enum : uint32_t {
    PVP_LIST_MSG_GET_SELECTED = 70,   // out u32: the selected entry's index (PVP_LIST_NONE: none)
    PVP_LIST_MSG_HAS_ENTRIES  = 71,   // out u32: 1 when the list has entries
    PVP_LIST_MSG_SELECT       = 72,   // param: an index, selected without a notification
    PVP_LIST_MSG_SET_FILTER   = 73,   // param: const PvpItemListFilter*
    PVP_LIST_MSG_REFRESH      = 74,   // every entry reads its texts again
    PVP_LIST_NOTIFY_SELECTED  = 6,    // param: the index now selected
};
constexpr uint32_t PVP_LIST_NONE = 0xFFFFFFFF;
// Class messages and notifications of an entry.
enum : uint32_t {
    PVP_ENTRY_MSG_GET_INDEX   = 70,   // out u32
    PVP_ENTRY_MSG_HIGHLIGHT   = 71,   // param: 0 or 1
    PVP_ENTRY_MSG_REFRESH     = 72,
    PVP_ENTRY_NOTIFY_PRESSED  = 6,    // param: its index
    PVP_ENTRY_NOTIFY_DOUBLE   = 7,    // param: its index
};
// The entry's create parameter.
struct PvpItemEntryParam {
    uint32_t kind;    // PVP_LIST_ITEMS or PVP_LIST_UPGRADES
    uint32_t index;   // the PvP item or upgrade row; 0: the worn item or no upgrade
    uint32_t item;    // the worn item shown by an item list's entry 0 (0: none)
};
// The entry's colours (ARGB).
enum : uint32_t {
    PVP_ENTRY_NAME_COLOUR        = 0xfff0f0f0,
    PVP_ENTRY_DESCRIPTION_COLOUR = 0xffffeab8,
    PVP_ENTRY_OFF_NAME_COLOUR    = 0xffa0a0a0,
    PVP_ENTRY_OFF_DESCRIPTION_COLOUR = 0xffb4b4b4,
};
// Entry children.
enum : uint32_t {
    PVP_ENTRY_CHILD_IMAGE = 0,
    PVP_ENTRY_CHILD_NAME  = 1,
    PVP_ENTRY_CHILD_DESCRIPTION = 2,
    PVP_ENTRY_CHILD_SELECTION = 3,   // the highlight of the selected entry
};
// The list's title (child 0); its entries are its children from 1 on, in
// their order.
constexpr uint32_t PVP_LIST_CHILD_TITLE = 0, PVP_LIST_CHILD_ENTRY_FIRST = 1;

// The rows a list of a kind and category mask offers for a filter, by the
// rules above, in index order (without entry 0); access is the account's
// PvP chapter bits, controlled whether the filter's agent is the controlled
// character. Rows of a chapter without access are offered too (disabled).
std::vector<uint32_t> PvpItemListRows(uint32_t kind, uint32_t categories, const PvpItemListFilter& filter,
                                      bool controlled);
// How an item row stands in an item list's order: after the worn item
// come the rows met, then those not met, then those whose template item
// the item client does not know.
enum PvpRowStanding : int {
    PVP_ROW_NOT_MET = 0,
    PVP_ROW_MET     = 1,
    PVP_ROW_UNKNOWN = 2,
};
// The order of a list's indexes (entry 0 included) by the rules above;
// standing gives an item row's PvpRowStanding (null: no row's is met).
void                  PvpItemListSort(uint32_t kind, std::vector<uint32_t>* indexes,
                                      const std::function<int(uint32_t index)>& standing = nullptr);
// Whether an agent meets an item's attribute requirement: false for an
// item that asks none, and for an agent without that attribute.
bool                  PvpItemAgentMeetsRequirement(uint32_t agent, uint32_t item);
// Where a PvP item row stands for an agent: its item (rowItem) asks a
// requirement the agent meets, or not (0: no item, not met), or it is an
// item the item client does not know (logged once per row).
PvpRowStanding        PvpItemRowStanding(uint32_t agent, uint32_t index, uint32_t item);
// The item whose requirement stands for a PvP item row in an item list's
// order (0: none, the row counts as not met). The window sets the one that
// reads the row's template item (PvpItemInt.h) when it is made; null
// leaves the rows in index order.
void                  PvpItemListSetRowItemProc(uint32_t (*rowItem)(uint32_t agent, uint32_t index));
// The seconds after a fill when the view moves to the selected entry.
constexpr float       PVP_LIST_SCROLL_DELAY = 0.25f;
// Whether an entry's row lies in a chapter the account has PvP access to
// (index 0 and rows of chapter 0, which every account has: always).
bool                  PvpItemEntryHasAccess(uint32_t kind, uint32_t index);

uint32_t PvpItemListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PvpItemEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
