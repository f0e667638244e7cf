// What the game view's party, hero, pet, item, salvage, trade, person and
// pop-up handlers need of modules whose own code comes later: the party
// client's lists, the friend module's recent contacts, the
// person context, the item client's upgrade requests, the trade module and
// the windows the view creates as its children. Those whose module is not built yet have a
// stand-in that logs once. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/friend/Friend.h"
#include "sk/guild/GuildCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/GmPerson.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/vendor/VnBagPref.h"

#include <cstdint>

// --- Party client ---------------------------------------------------------------------

// The own party, its players, its flags, its slots and, while observing,
// the observed party come from the party client (PartyCli.h).
using GmPartySlot = PartyCliSlot;

// --- Friend module ----------------------------------------------------------------------

// A player met recently (kind 3: in the party, 4: traded with), by the name
// without its tag: FriendAddRecentContact (sk/friend/Friend.h).

// --- Person context -----------------------------------------------------------------------

// The person context's two slots of a status change (GmViewPersonSlot): the
// first (0) when a friend or guild member went offline, the second (1) when
// one came online (PersonSetFriendName, PersonSetGuildMemberName:
// sk/ui/game/GmPerson.h).
// The slot a status change from previous to now records: 1 when previous
// was 0 and now differs, 0 when previous was neither 0 nor 4 and now is 0,
// else GM_VIEW_PERSON_NO_SLOT.
constexpr uint32_t GM_VIEW_PERSON_NO_SLOT = 2;
uint32_t GmViewPersonSlot(uint32_t previous, uint32_t now);
// UI_MSG_FRIEND_CHANGED's record {friend, old category, the friend's
// previous status}; the view reads friends of category 1 only.
using GmFriendRecord  = FriendRecord;
using GmFriendNameMsg = FriendChangedMsg;
// UI_MSG_GUILD_MEMBER_UPDATED's record {member, its previous time received,
// its previous status}; the view leaves out the player's own member
// (GuildCliGetLocalMemberName).
using GmGuildMemberRecord = GuildCliMember;
using GmGuildMemberMsg    = GuildCliMemberUpdatedMsg;

// --- Items ---------------------------------------------------------------------------------

// The item's name, constant flags, formula and tool class, and the salvage
// requests (cancel, confirm, end): the item client's (ItemCli.h).
// The upgrade requests: upgrade the item in its inventory; the upgrade item
// and its component.
void        ItemCliUpgradeItem(uint32_t item);
void        ItemCliUpgradeComponent(uint32_t upgradeItem, uint32_t component);
// Uses an item on an agent; moves an item (all of the quantity, or part of a
// stack) into a slot of a bag slot of the player's inventory (slot
// ITEM_SLOT_ANY: any free one); moves the item an agent (the controlled one
// or a hero) wears in an equipment slot into a bag slot.
void        GmItemUseOnAgent(uint32_t item, uint32_t agent);
void        GmItemMoveToBag(uint32_t item, uint32_t quantity, uint32_t bag, uint32_t slot);
void        GmItemMoveFromAgent(uint32_t agent, uint32_t equipSlot, uint32_t bag, uint32_t slot);

// --- Trade ------------------------------------------------------------------------------

// Asks the agent's player to trade (game-server client message 79); the
// trade that runs is cancelled with the trade client (sk/trade/TradeCli.h).
void TradeCliRequest(uint32_t agent);

// --- Windows the view creates ---------------------------------------------------------

// The party window (child 89), the hint pop-up (child 270), the
// quest-complete window (child 8), the score summary (child 100) and the
// redirect (child 90): each reads what the view sends it; the book (child
// 10) is the "Book" window (sk/ui/game/book/BkMain.h). The split-to-bag window (child 107) is the item quantity dialog
// (GmItemSplit.h).
uint32_t GmPartyWindowProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- Start menu ---------------------------------------------------------------------------

constexpr uint32_t GM_START_MENU_ITEMS = 17;
// The start-menu items (0..16) bound to the key, up to max into out; the
// count written (0: the key names none).
uint32_t GmStartMenuFindByKey(uint32_t key, uint32_t* out, uint32_t max);

// The message frame of the view's questions and notices (the engine's
// message box): create parameter the coded text; class messages 77 and 78
// set the "no" and "yes" buttons' texts; it notifies 11 for yes, 9 for no.
uint32_t GmMessageFrameProc(const FrameMsgHdr* hdr, void* param, void* result);
