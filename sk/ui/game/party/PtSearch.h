// The party search window ("PartySearch", a floating dialog of the game
// view): the advertised parties by category, the hero pool and the
// henchmen of the outpost on three pages, the buttons that act on the
// shown page's selection, and the own listing's message and category.
// The listing entries, the category frames, the parties page, the
// description panel and the hero and henchman pages are frames of their
// own. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/party/cli/PartyCli.h"

#include <cstdint>

// --- Pages ----------------------------------------------------------------------
enum : uint32_t { PT_SEARCH_LIST_PARTIES = 0, PT_SEARCH_LIST_HEROES = 1, PT_SEARCH_LIST_HENCHMEN = 2,
                  PT_SEARCH_LISTS = 3 };
// The first enabled page from start on (start, start + 1, ... cycling);
// start itself when none is enabled.
uint32_t PtSearchFindEnabledList(uint32_t start, const bool enabled[PT_SEARCH_LISTS]);

// --- Window children --------------------------------------------------------------
enum : uint32_t {
    PT_SEARCH_CHILD_JOIN_ACCEPT = 0,   // ask to join / accept the selected party's request
    PT_SEARCH_CHILD_ADD_HERO    = 1,
    PT_SEARCH_CHILD_ADD_HENCHMAN = 2,
    PT_SEARCH_CHILD_REFUSE      = 3,
    PT_SEARCH_CHILD_CLOSE       = 4,
    PT_SEARCH_CHILD_JOIN        = 5,
    PT_SEARCH_CHILD_REMOVE      = 6,
    PT_SEARCH_CHILD_WITHDRAW    = 7,
    PT_SEARCH_CHILD_WHISPER     = 8,
    PT_SEARCH_CHILD_VOTE        = 9,
    PT_SEARCH_CHILD_FILTER      = 10,   // check box bound to preference flag 43
    PT_SEARCH_CHILD_LISTED      = 11,   // check box: the own listing exists
    PT_SEARCH_CHILD_DESCRIPTION = 12,
    PT_SEARCH_CHILD_PAGES       = 13,
    PT_SEARCH_CHILD_HEADER      = 14,
};
constexpr uint32_t PT_SEARCH_PREF_FILTER = 43;

// The command buttons by mask bit: bit b is child PT_SEARCH_BUTTON_OF_BIT[b].
constexpr uint32_t PT_SEARCH_BUTTON_BITS = 9;
constexpr uint32_t PT_SEARCH_BUTTON_OF_BIT[PT_SEARCH_BUTTON_BITS] = {1, 2, 0, 3, 5, 6, 7, 8, 9};
enum : uint32_t {
    PT_SEARCH_BIT_ADD_HERO = 1u << 0, PT_SEARCH_BIT_ADD_HENCHMAN = 1u << 1, PT_SEARCH_BIT_ACCEPT = 1u << 2,
    PT_SEARCH_BIT_REFUSE = 1u << 3, PT_SEARCH_BIT_JOIN = 1u << 4, PT_SEARCH_BIT_REMOVE = 1u << 5,
    PT_SEARCH_BIT_WITHDRAW = 1u << 6, PT_SEARCH_BIT_WHISPER = 1u << 7, PT_SEARCH_BIT_VOTE = 1u << 8,
};
struct PtSearchButtons {
    uint32_t show, disable;   // a button is enabled when shown and not disabled
};
// The party page's buttons for a selected listing (none: no selection).
struct PtSearchPartyState {
    bool     selected, own, leader, incoming, outgoing, sameDistrict;
    uint32_t ownSize, listingSize, limit;
};
PtSearchButtons PtSearchPartyButtons(const PtSearchPartyState& s);

// --- Listing entries ----------------------------------------------------------------
// The size row of a listing: 0 for the own listing or one that leaves room,
// 3 when the two parties fill the limit exactly, 6 when they overflow.
uint32_t PtSearchSizeRow(bool own, uint32_t combined, uint32_t limit);
// The size text's id by row and form (second count 0; else the row or tip
// form's); 0 for a row not 0, 3 or 6.
uint32_t PtSearchSizeText(uint32_t row, uint32_t secondCount, bool tipForm);
// The request icon by request flags (bit 0 incoming, bit 1 outgoing): 0, 1
// or 2; -1 hides it.
int32_t  PtSearchRequestIcon(uint32_t requestFlags);
enum : uint32_t { PT_SEARCH_REQUEST_IN = 1, PT_SEARCH_REQUEST_OUT = 2 };

// --- Categories -------------------------------------------------------------------
// The collapse preference flag of a category (39-42, 38); 93 (none) with a
// log line for a category above 4.
uint32_t PtSearchCategoryPrefFlag(uint32_t category);
constexpr uint32_t PT_SEARCH_PREF_NONE = 93;
// The request group of a listing, in list order: both ways 0, outgoing only
// 1, incoming only 2, none 3.
uint32_t PtSearchRequestGroup(bool incoming, bool outgoing);
// Whether listing left sorts after listing right: by request group, then by
// ascending sort value.
bool     PtSearchSortsAfter(uint32_t leftGroup, uint32_t leftSort, uint32_t rightGroup, uint32_t rightSort);
// Whether the language filter hides the listing: only in region 2, never
// with a request either way or with the filter preference set, else when
// its district language is not the player's.
bool     PtSearchIsFiltered(bool region2, bool hasRequest, bool showAll, uint32_t language, uint32_t ownLanguage);

// Class messages of the category frames (the parties page sends them).
enum : uint32_t {
    PT_SEARCH_CATEGORY_MSG_COUNT_SHOWN = 75,   // out: listings shown
    PT_SEARCH_CATEGORY_MSG_SELECT_FIRST = 77,  // out: the id selected (0 none)
};
// Class messages of the parties page: the selection (out) and the own size.
enum : uint32_t { PT_SEARCH_PAGE_MSG_SELECTION = 70, PT_SEARCH_PAGE_MSG_PARTY_SIZE = 71,
                  PT_SEARCH_PAGE_MSG_REFILTER = 72 };
// Page notification to the window: {list, code, id}; code 6 the default
// action, 7 a new selection.
struct PtSearchPageNotify {
    uint32_t list, code, id;
};
enum : uint32_t { PT_SEARCH_NOTIFY_DEFAULT = 6, PT_SEARCH_NOTIFY_SELECTION = 7 };

// Where the henchmen page finds the henchmen of the outpost, one agent by
// one from *cursor 0 (false after the last); the character client's
// (CharCliHenchmanEnum) unless another is set, and again after null.
void PtSearchSetHenchmanSource(bool (*next)(uint32_t* cursor, uint32_t* agent));
bool PtSearchNextHenchman(uint32_t* cursor, uint32_t* agent);

// The frames.
uint32_t PtSearchProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtSearchPartyProc(const FrameMsgHdr* hdr, void* param, void* result);       // {search id}
uint32_t PtSearchCategoryProc(const FrameMsgHdr* hdr, void* param, void* result);    // {category}
uint32_t PtSearchPartyListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtSearchDescriptionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtSearchHeroListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtSearchHenchmanListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t PtSearchHeroProc(const FrameMsgHdr* hdr, void* param, void* result);        // {hero id}
uint32_t PtSearchHenchmanProc(const FrameMsgHdr* hdr, void* param, void* result);    // {agent}
