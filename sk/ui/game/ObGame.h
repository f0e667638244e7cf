// The observer windows: the observe-select window "ObserveSelect" (the
// games the mission client lists, grouped in categories over a card of the
// selected game, a request to watch one, and a game picked at random every
// 15 seconds) and the "ObserveAuto" panel the game view shows while the
// player observes (follow the watched agent, hide the interface). Game
// records are the mission client's (MissionCli.h); their names are shown
// as literal text only. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/mission/MissionCli.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// --- Categories ----------------------------------------------------------------------

// A game's category by its kind (and, for kind 0, its event): kind 0 with an
// event 1-24 is 0, with no event 10, with a later event 12; kinds 1-9 map to
// 7, 3, 4, 5, 8, 9, 6, 2, 1; any other kind is OB_CATEGORY_OTHER (logged
// where the list is read).
constexpr uint32_t OB_CATEGORY_MAPPED_TERM = 10, OB_CATEGORY_OTHER = 13;
uint32_t ObGameGetCategory(const MissionCliObserveRecord& game);
// The coded name of the game's category (owned by the caller): text 2663
// for category 0; the event's name for categories 10-12; the kind's name
// for the others; the unknown text 3 for the other kinds.
std::wstring ObGameGetCategoryName(const MissionCliObserveRecord& game);
// The coded name of the game's event (ConstObserveGetEventName), or text
// 2670 with the event number when the event has no name.
std::wstring ObGameGetEventName(const MissionCliObserveRecord& game);
// The flag preference that keeps a category collapsed: 27 + category for
// categories 0-8; none (PREF_FLAGS) for the others, which are always open.
uint32_t ObGameCategoryGetPref(uint32_t category);

// --- The game list ---------------------------------------------------------------------

// Class messages: ADD {const MissionCliObserveRecord*} lists a game in its
// category (made on first use); CLEAR drops every category; COLLECT
// {ObKeyCollect*} appends the keys of the collapsed, expanded or all
// categories; REMOVE {u32 key} drops a game (a category left empty goes;
// the selected game clears the selection and notifies SELECTED with 0);
// SELECT_FIRST {out u32} selects the first game of the first shown category
// without notifying and answers its key (0 none). Notifications: TOGGLED (a
// category opened or closed), DOUBLE (a double click on a game), SELECTED
// {key}.
enum : uint32_t {
    OB_LIST_MSG_ADD          = 70,
    OB_LIST_MSG_CLEAR        = 71,
    OB_LIST_MSG_COLLECT      = 72,
    OB_LIST_MSG_REMOVE       = 73,
    OB_LIST_MSG_SELECT_FIRST = 74,
};
enum : uint32_t { OB_LIST_NOTIFY_TOGGLED = 6, OB_LIST_NOTIFY_DOUBLE = 7, OB_LIST_NOTIFY_SELECTED = 8 };
enum : uint32_t { OB_COLLECT_COLLAPSED = 1, OB_COLLECT_EXPANDED = 2, OB_COLLECT_ALL = 3 };
struct ObKeyCollect {
    uint32_t               kind;
    std::vector<uint32_t>* keys;
};
enum : uint32_t { OB_LIST_CHILD_VIEW = 0, OB_LIST_CHILD_CARD = 1 };
uint32_t ObGameListProc(const FrameMsgHdr* hdr, void* param, void* result);
// A category (item code: its number) and an entry (item code: the game key).
enum : uint32_t { OB_CATEGORY_CHILD_HEADER = 0, OB_CATEGORY_CHILD_GAMES = 1 };
uint32_t ObGameCategoryProc(const FrameMsgHdr* hdr, void* param, void* result);
enum : uint32_t { OB_ENTRY_CHILD_ICON = 0, OB_ENTRY_CHILD_SELECT = 1, OB_ENTRY_CHILD_EVENT = 2, OB_ENTRY_CHILD_TITLE = 3 };
uint32_t ObGameEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
// The coded title of a game's entry: text 835 with the team names (a lone
// team faces text 834), text 3 for any other team count.
std::wstring ObGameGetTitle(const MissionCliObserveRecord& game);

// The card of the selected game: OB_CARD_MSG_SET {u32 key} shows it (0:
// nothing); its running time grows by whole minutes on timer 0 (30 s).
enum : uint32_t { OB_CARD_MSG_SET = 71 };
enum : uint32_t {
    OB_CARD_CHILD_TEAM1   = 0,
    OB_CARD_CHILD_TEAM2   = 1,
    OB_CARD_CHILD_VERSUS  = 2,
    OB_CARD_CHILD_MISSION = 3,
    OB_CARD_CHILD_TIME    = 4,
    OB_CARD_CHILD_TABARD1 = 5,
    OB_CARD_CHILD_TABARD2 = 6,
    OB_CARD_CHILD_PICTURE = 7,
};
constexpr uint32_t OB_CARD_TIMER = 0;
uint32_t ObGameCardProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The random pool ---------------------------------------------------------------------

// The games a random watch picks from, for the whole program: each game is
// picked once while unpicked ones remain; then the picked ones come again in
// an order shuffled once, never the last pick twice in a row. Key lists are
// sorted ascending. The generator is RandGetUnsigned unless a test sets one.
class ObRandomPool {
public:
    // The games now listed: the others leave the pool, new ones join it;
    // the candidates are shuffled.
    void     Update(const std::vector<uint32_t>& keys);
    // The next game outside the excluded keys; 0 for none.
    uint32_t Pick(const std::vector<uint32_t>& excluded);
    void     Clear();

    std::function<uint32_t()> rand;

private:
    uint32_t Next();
    void     Shuffle(std::vector<uint32_t>* keys);

    std::vector<uint32_t> m_candidates, m_history;
    uint32_t              m_last = 0, m_cursor = 0;
};
ObRandomPool& ObRandomPoolGet();

// --- The windows -----------------------------------------------------------------------------

enum : uint32_t {
    OB_SELECT_CHILD_TITLE   = 0,
    OB_SELECT_CHILD_LIST    = 1,
    OB_SELECT_CHILD_EMPTY   = 2,
    OB_SELECT_CHILD_CLOSE   = 3,
    OB_SELECT_CHILD_OBSERVE = 4,
    OB_SELECT_CHILD_AUTO    = 5,
};
constexpr uint32_t OB_SELECT_TIMER = 0;
constexpr float    OB_SELECT_REFRESH_SECONDS = 15.0f;
uint32_t ObGameSelectProc(const FrameMsgHdr* hdr, void* param, void* result);

// The auto-observe check button (child 0) and its countdown text (child 1):
// checked, it counts 15 seconds down on the frame ticks and notifies
// OB_AUTO_NOTIFY_ELAPSED; class message OB_AUTO_MSG_RESTART starts it anew.
// Its state is flag preference OB_PREF_AUTO_OBSERVE.
enum : uint32_t { OB_AUTO_CHILD_CHECK = 0, OB_AUTO_CHILD_TEXT = 1 };
enum : uint32_t { OB_AUTO_MSG_RESTART = 70, OB_AUTO_NOTIFY_ELAPSED = 6 };
constexpr uint32_t OB_PREF_AUTO_OBSERVE = 26, OB_PREF_FOLLOW = 24, OB_PREF_HIDE_UI = 25;
constexpr int32_t  OB_AUTO_SECONDS = 15;
uint32_t ObAutoObserveProc(const FrameMsgHdr* hdr, void* param, void* result);

// The "ObserveAuto" panel: child 0 follows the watched agent (character
// message 37, camera mode request 8, flag preference 24), child 1 hides the
// interface (flag preference 25).
enum : uint32_t { OB_OBSERVE_CHILD_FOLLOW = 0, OB_OBSERVE_CHILD_HIDE_UI = 1 };
constexpr uint32_t OB_CAMERA_MODE_FOLLOW = 8;
uint32_t ObObserveAutoProc(const FrameMsgHdr* hdr, void* param, void* result);
