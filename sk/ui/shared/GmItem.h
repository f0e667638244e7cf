// The game interface's questions about items and their owners.
#pragma once
#include <cstdint>

// The agent whose inventory it is: the controlled agent for the player's
// own, a hero's agent for that hero's; 0 for none (inventory 0 included).
uint32_t GmItemGetInventoryAgent(uint32_t inventory);
// The inventory of an agent: the player's for the controlled agent; 0 for none.
uint32_t GmItemGetAgentInventory(uint32_t agent);
// Whether the player may use the item on his own things: a known item, not
// flagged 0x200 and no dye (type 10), that lies in an inventory the
// controlled agent owns. False for item 0 and while no agent is controlled.
bool     GmItemIsOwnUsable(uint32_t item);
// Equipment class bits (bit n: slot n): the first two slots hold weapons
// and off-hands, the rest armour.
bool     GmItemEquipMaskHasWeapon(uint32_t mask);
bool     GmItemEquipMaskHasArmor(uint32_t mask);
// The equipment class bits of an item (0 for one that is not worn).
uint32_t GmItemGetEquipMask(uint32_t item);
// The gold the player may take out of storage now (what storage holds, at
// most the room left under the character's limit) and put into it (the
// character's gold, at most the room left under the storage's limit).
uint32_t GmGoldGetMaxWithdraw();
uint32_t GmGoldGetMaxDeposit();
