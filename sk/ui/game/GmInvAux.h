// Three small windows of the inventory:
// - the auxiliary window: the items waiting in the auxiliary bag (bag slot
//   6), accepted all at once with one request; it closes itself as the last
//   of them leaves the bag;
// - the upgrade confirmation: the game server's offer to apply an upgrade,
//   accepted or declined; closing it any other way declines;
// - the aggregate window: the carried bags 0..3 in one scrolling list of bag
//   views, as one continuous grid while flag preference 87 is set, rebuilt
//   whenever the bags or the preference change.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// --- Auxiliary ---------------------------------------------------------------------------

// Child 0 accepts all; children 1..n are the bag's slots (slot index + 1),
// which take no drops.
enum : uint32_t {
    INV_AUX_CHILD_ACCEPT = 0,
    INV_AUX_CHILD_FIRST_SLOT = 1,
};
uint32_t InvAuxiliaryProc(const FrameMsgHdr* hdr, void* param, void* result);
// Slot k's rectangle in a window of that height: 39 x 48 cells, four to a
// row 41 apart, the first row's bottom at height - 48, each row 50 lower.
FrameRect InvAuxiliarySlotRect(float height, uint32_t slot);

// --- Upgrade -----------------------------------------------------------------------------

// Create parameter: the game view's GmUpgradeRecord {the item upgraded, the
// upgrade item (not read), the item offered, the component}.
enum : uint32_t {
    INV_UPGRADE_CHILD_DECLINE  = 0,
    INV_UPGRADE_CHILD_ACCEPT   = 1,
    INV_UPGRADE_CHILD_QUESTION = 2,
    INV_UPGRADE_CHILD_DESCRIPTION = 3,
    INV_UPGRADE_CHILD_IMAGE    = 4,
    INV_UPGRADE_CHILD_NAME     = 5,
};
uint32_t InvUpgradeProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- Aggregate ---------------------------------------------------------------------------

// Child 0: the scrolling view; its page is a frame list of bag views, one
// per carried bag slot 0..3 that holds a bag (the bag slot as its code).
constexpr uint32_t INV_AGGREGATE_CHILD_VIEW = 0;
// Flag preference 87: the bags as one continuous grid.
constexpr uint32_t INV_AGGREGATE_PREF_CONTINUOUS = 87;
uint32_t InvAggregateProc(const FrameMsgHdr* hdr, void* param, void* result);
// The frame list inside the window's view (0 for none).
uint32_t InvAggregateGetList(uint32_t frameId);
