// The character slots of the character select screen: the account's
// characters sorted by name, filled up with empty slots, in the saved slot
// order, by name, or by play type.
#pragma once
#include "base/rtl/Array.h"
#include "sk/net/cli/GcApi.h"

#include <cstdint>

constexpr uint32_t CHAR_SLOT_UNPLACED = 0xFFFFFFFF;

struct CharSlotEntry {
    uint32_t       index;      // display position; CHAR_SLOT_UNPLACED until placed
    GcApiCharacter character;  // an empty name: an empty slot
};

enum : uint32_t {
    CHAR_SORT_SAVED     = 0,
    CHAR_SORT_NAME      = 1,
    CHAR_SORT_PLAY_TYPE = 2,
};

inline bool CharSlotIsEmpty(const CharSlotEntry& entry) { return !entry.character.name[0]; }

// The listed characters sorted by name, then empty entries up to the slots.
void CharSlotsBuild(const TArray<GcApiCharacter>& characters, uint32_t slots, TArray<CharSlotEntry>* entries);
// Places the entries by the saved order (one unit per character: 1 + its
// position); entries it does not cover take the lowest free positions.
// True when the order named a position twice or out of range (it must be
// written again). The entries stay in their order.
bool CharSlotsApplyOrder(TArray<CharSlotEntry>* entries, const wchar_t* order);
void CharSlotsSortByIndex(TArray<CharSlotEntry>* entries);
// The saved order of the entries: one unit per character, its position + 1.
void CharSlotsWriteOrder(const TArray<CharSlotEntry>& entries, TArray<wchar_t>* order);
// PvP characters first, then PvE, each by name; unreadable summaries after
// them and empty slots last.
void CharSlotsSortByPlayType(TArray<CharSlotEntry>* entries);
