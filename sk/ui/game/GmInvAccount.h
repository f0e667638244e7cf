// The account storage window: the storage panes (bag slots 7..20 of the
// player's inventory) on the tabs of a page control, the material storage
// as an optional fifteenth tab, and the gold kept in storage with buttons
// that deposit and withdraw it.
//
// The window changes nothing itself: a gold move is one request with both
// new totals, and the totals change when the server's answer arrives as
// UI_MSG_GOLD_CHARACTER_CHANGED or UI_MSG_GOLD_STORAGE_CHANGED. The buttons
// follow the limits (a character carries at most 100,000 gold, storage holds
// at most 1,000,000), and an amount from the amount dialog is clamped to the
// limit of the moment before it is sent, so neither total can wrap.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// The create record the game view passes: {the server's word, material
// flag, bonus-pane flag}; any non-zero flag counts as set.
struct InvAccountCreate {
    uint32_t value, material, bonusPane;
};
static_assert(sizeof(InvAccountCreate) == 12, "storage window create record");

// Children.
enum : uint32_t {
    INV_ACCOUNT_PAGES    = 0,
    INV_ACCOUNT_GOLD     = 1,
    INV_ACCOUNT_DEPOSIT  = 2,
    INV_ACCOUNT_WITHDRAW = 3,
    INV_ACCOUNT_DEPOSIT_AMOUNT  = 4,
    INV_ACCOUNT_WITHDRAW_AMOUNT = 5,
};

constexpr uint32_t INV_STORAGE_BAG_FIRST   = 7;    // bag slot of pane 0
constexpr uint32_t INV_STORAGE_PANES       = 14;   // tabs 0..13
constexpr uint32_t INV_STORAGE_MATERIAL_TAB = 14;
constexpr uint32_t INV_MATERIAL_BAG        = 5;
constexpr uint32_t INV_GOLD_CARRIED_MAX    = 100000;
constexpr uint32_t INV_GOLD_STORED_MAX     = 1000000;
// Value preference 20: the last selected tab.
constexpr uint32_t INV_ACCOUNT_PREF_TAB    = 20;
// Feature 100 of the account: bought storage panes.
constexpr uint32_t INV_ACCOUNT_FEATURE_PANES = 100;

// Unlocked panes: min(1 + the set bits of the PvM access base above bit 0,
// 4) + min(bought panes, 9) + 1 with the bonus pane.
uint32_t InvAccountUnlockedPanes(uint32_t pvmAccessBase, uint32_t boughtPanes, bool bonusPane);
// The most gold that can move now: deposit min(carried, 1,000,000 - stored),
// withdraw min(stored, 100,000 - carried); 0 when the other side is full
// (or, for totals beyond a limit, over it).
uint32_t InvGoldMaxDeposit(uint32_t carried, uint32_t stored);
uint32_t InvGoldMaxWithdraw(uint32_t carried, uint32_t stored);
// The tab table's entry for tab t (tooltip and icon), given the unlocked
// pane count and the bonus-pane flag; t < 15.
uint32_t InvAccountTabEntry(uint32_t tab, uint32_t unlocked, bool bonusPane);
// The tabs' icons: 18 of 32 x 32 on a 256 x 256 art page, made with the
// first tab and released with the last.
constexpr uint32_t INV_ACCOUNT_TAB_ICON_ART = 0x1024A42;
constexpr uint32_t INV_ACCOUNT_TAB_ICONS    = 18;
uint32_t InvAccountTabTooltip(uint32_t entry);
uint32_t InvAccountTabIcon(uint32_t entry);

uint32_t InvAccountProc(const FrameMsgHdr* hdr, void* param, void* result);
// The page control's class and its tab buttons' class.
uint32_t InvAccountPagesProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t InvAccountTabProc(const FrameMsgHdr* hdr, void* param, void* result);
