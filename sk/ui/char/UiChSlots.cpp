// The character slots (see UiChSlots.h).
#include "sk/ui/char/UiChSlots.h"

#include "base/rtl/Str.h"
#include "sk/ui/char/UiChSummary.h"

#include <algorithm>

namespace {

int CompareNames(const GcApiCharacter& a, const GcApiCharacter& b) { return StrCmp(a.name, b.name, 20); }

// 1 PvP, 0 PvE, -1 a summary that does not read or needs an upgrade.
int PlayType(const GcApiCharacter& c) {
    CCharSummary s;
    uint32_t     upgrade = 0;
    // The size is tested before Unpack, which is told to read that many bytes from the array. A
    // summary that reads but needs an upgrade also answers -1, so it sorts with the unreadable
    // ones.
    if (c.summaryBytes > sizeof(c.summary) || !s.Unpack(c.summaryBytes, c.summary, &upgrade) || upgrade)
        return -1;
    return s.Fields().isPvp ? 1 : 0;
}

}  // namespace

void CharSlotsBuild(const TArray<GcApiCharacter>& characters, uint32_t slots, TArray<CharSlotEntry>* entries) {
    entries->Trim(0);
    for (const GcApiCharacter& c : characters) {
        CharSlotEntry entry = {CHAR_SLOT_UNPLACED, c};
        // Ends a name that fills all 20 units, so reading it as a string stops inside the array.
        entry.character.name[19] = 0;
        entries->Add(entry);
    }
    std::stable_sort(entries->begin(), entries->end(), [](const CharSlotEntry& a, const CharSlotEntry& b) {
        return CompareNames(a.character, b.character) < 0;
    });
    while (entries->Count() < slots) {
        CharSlotEntry empty = {CHAR_SLOT_UNPLACED, {}};
        entries->Add(empty);
    }
}

bool CharSlotsApplyOrder(TArray<CharSlotEntry>* entries, const wchar_t* order) {
    const uint32_t count  = entries->Count();
    const uint32_t length = order ? (uint32_t)StrLen(order) : 0;
    TArray<bool>   taken;
    taken.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        taken[i]             = false;
        (*entries)[i].index = CHAR_SLOT_UNPLACED;
    }
    bool inconsistent = false;
    for (uint32_t i = 0; i < length && i < count; ++i) {
        // Units count from 1, positions from 0. With four entries the order {3, 1} puts entry 0 at
        // position 2 and entry 1 at position 0; the loop below then gives entry 2 position 1 and
        // entry 3 position 3.
        uint32_t position = (uint32_t)order[i] - 1;
        if ((uint32_t)order[i] >= 1 && position < count && !taken[position]) {
            (*entries)[i].index = position;
            taken[position]     = true;
        } else {
            inconsistent = true;
        }
    }
    uint32_t next = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if ((*entries)[i].index != CHAR_SLOT_UNPLACED)
            continue;
        // As many entries are unplaced as positions are free, so a free one is always found. The
        // search never goes back, because the positions behind next are taken.
        while (next < count && taken[next])
            ++next;
        (*entries)[i].index = next;
        if (next < count)
            taken[next] = true;
    }
    return inconsistent;
}

void CharSlotsSortByIndex(TArray<CharSlotEntry>* entries) {
    std::stable_sort(entries->begin(), entries->end(),
                     [](const CharSlotEntry& a, const CharSlotEntry& b) { return a.index < b.index; });
}

void CharSlotsWriteOrder(const TArray<CharSlotEntry>& entries, TArray<wchar_t>* order) {
    order->Trim(0);
    for (const CharSlotEntry& entry : entries) {
        // CharSlotsApplyOrder gives unit i to entry i, so the entries must stand in the same order
        // when the string is written and when it is applied. They must also be placed:
        // CHAR_SLOT_UNPLACED + 1 wraps to 0 and would end the string early.
        if (!CharSlotIsEmpty(entry))
            order->Add((wchar_t)(entry.index + 1));
    }
    order->Add(0);
}

void CharSlotsSortByPlayType(TArray<CharSlotEntry>* entries) {
    std::stable_sort(entries->begin(), entries->end(), [](const CharSlotEntry& a, const CharSlotEntry& b) {
        // Testing a first makes two empty slots compare as equal, as a sort needs. The tests of ta
        // and tb do the same for two unreadable summaries.
        if (CharSlotIsEmpty(a))
            return false;
        if (CharSlotIsEmpty(b))
            return true;
        const int ta = PlayType(a.character), tb = PlayType(b.character);
        if (ta < 0)
            return false;
        if (tb < 0)
            return true;
        if (ta != tb)
            return ta > tb;
        return CompareNames(a.character, b.character) < 0;
    });
}
