// The hero commanders' roster over the interface context and the own
// party's hero list.
#include "sk/ui/game/GmHeroCommander.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/msg/UiMsg.h"

#include <vector>

namespace {

// The index is signed for this value's sake; a hero can hold a slot and an entry without a place
// in the party's list.
constexpr int32_t NOT_IN_ROSTER = -1;

// Halving search: the index of the first entry whose hero id is not lower.
uint32_t LowerBound(const GmContext* c, uint32_t hero) {
    // The answer stays within low..high throughout. With ids 3, 7, 9 and hero 8, mid 1 holds 7 and
    // low becomes 2, then mid 2 holds 9 and high becomes 2: the result is 2. A hero above all ids
    // gives Count(), which is no valid index.
    uint32_t low = 0, high = c->heroCommanders.Count();
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        if (c->heroCommanders[mid].heroId < hero)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

GmHeroCommander* Entry(GmContext* c, uint32_t hero) {
    uint32_t at = LowerBound(c, hero);
    return at < c->heroCommanders.Count() && c->heroCommanders[at].heroId == hero ? &c->heroCommanders[at]
                                                                                  : nullptr;
}

// Each refusal comes before the first write, so a null result leaves slots and entries as they
// were. Hero 0 must be turned away by the caller, because 0 in the slot table means free.
GmHeroCommander* AddEntry(GmContext* c, uint32_t hero) {
    if (GmHeroCommander* found = Entry(c, hero))
        return found;
    if (hero >= CONST_HEROES) {
        LogMsg(2, "GmView: hero %u is not in the hero table: it gets no commander", hero);
        return nullptr;
    }
    uint32_t slot = 0;
    while (slot < GM_HERO_SLOTS && c->heroCommanderSlot[slot])
        ++slot;
    if (slot == GM_HERO_SLOTS) {
        LogMsg(2, "GmView: all %u commander slots are taken: hero %u gets none", GM_HERO_SLOTS, hero);
        return nullptr;
    }
    c->heroCommanderSlot[slot] = hero;
    uint32_t at = LowerBound(c, hero);
    // The entry is appended and then brought to its sorted place. Adding 7 to ids 3, 9 gives at 1
    // and last 2: entry 9 moves from 1 to 2 and 7 is written at 1. The copy is taken first because
    // the move overwrites the last element.
    c->heroCommanders.Add(GmHeroCommander{NOT_IN_ROSTER, slot, hero});
    uint32_t last = c->heroCommanders.Count() - 1;
    if (at < last) {
        GmHeroCommander added = c->heroCommanders[last];
        c->heroCommanders.Move(at + 1, at, last - at);
        c->heroCommanders[at] = added;
    }
    return &c->heroCommanders[at];
}

// Slot table and entry list must change together. The slot is cleared only if it still names this
// hero, so another hero's slot is left alone.
void FreeEntry(GmContext* c, uint32_t at) {
    uint32_t slot = c->heroCommanders[at].slot;
    if (slot < GM_HERO_SLOTS && c->heroCommanderSlot[slot] == c->heroCommanders[at].heroId)
        c->heroCommanderSlot[slot] = 0;
    c->heroCommanders.RemoveAt(at);
}

// Calls visit(rosterIndex, hero id) for each of the local player's heroes in
// the own party's hero list, in order. The list holds the server's hero ids
// as they came: one off the hero table is no hero (its row was logged when
// it came) and takes no roster index.
template <class Visit>
void EachOwnHero(Visit visit) {
    const uint32_t player = MissionCliGetPlayerId();
    uint32_t       count = 0;
    for (uint32_t i = 0; const PartyCliHero* h = PartyCliGetHero(0, i); ++i) {
        // A skipped row does not advance the count: own hero 5, another player's hero 8 and own
        // hero 12 are visited as (0, 5) and (1, 12).
        if (h->owner != player || !h->hero || h->hero >= CONST_HEROES)
            continue;
        // A visitor that returns false ends the walk.
        if (!visit(count, h->hero))
            return;
        ++count;
    }
}

}  // namespace

// The entry found may belong to a higher hero: with ids 3, 9, hero 7 gives the entry of 9 and
// index 1, while hero 10 gives null and index 2. Compare the id before using it. Without a context
// insertAt is not written.
const GmHeroCommander* GmHeroCommanderFind(uint32_t hero, uint32_t* insertAt) {
    GmContext* c = GmContextFind();
    if (!c)
        return nullptr;
    uint32_t at = LowerBound(c, hero);
    if (insertAt)
        *insertAt = at;
    return at < c->heroCommanders.Count() ? &c->heroCommanders[at] : nullptr;
}

const GmHeroCommander* GmHeroCommanderGet(uint32_t hero) {
    GmContext* c = GmContextFind();
    return c && hero ? Entry(c, hero) : nullptr;
}

const GmHeroCommander* GmHeroCommanderWithSlot(uint32_t hero) {
    const GmHeroCommander* c = GmHeroCommanderGet(hero);
    if (c && c->slot < GM_HERO_SLOTS)
        return c;
    LogMsg(2, "GmView: hero %u has no commander: dropped", hero);
    return nullptr;
}

const GmHeroCommander* GmHeroCommanderAdd(uint32_t hero) {
    GmContext* c = GmContextFind();
    return c && hero ? AddEntry(c, hero) : nullptr;
}

uint32_t GmHeroCommanderGetBySlot(uint32_t slot) {
    GmContext* c = GmContextFind();
    return c && slot < GM_HERO_SLOTS ? c->heroCommanderSlot[slot] : 0;
}

const GmHeroCommander* GmHeroCommanderNext(uint32_t* slot) {
    GmContext* c = GmContextFind();
    if (!c || !slot)
        return nullptr;
    // Walks by slot, not by hero id. Start with 0 and pass the same variable back until null
    // comes.
    for (uint32_t s = *slot; s < GM_HERO_SLOTS; ++s) {
        if (!c->heroCommanderSlot[s])
            continue;
        GmHeroCommander* entry = Entry(c, c->heroCommanderSlot[s]);
        if (!entry)
            continue;
        *slot = s + 1;
        return entry;
    }
    return nullptr;
}

const GmHeroCommander* GmHeroCommanderAtRosterIndex(uint32_t rosterIndex) {
    uint32_t slot = 0;
    // The sign is tested before the cast, since -1 would otherwise turn into a huge index that a
    // caller could match.
    while (const GmHeroCommander* entry = GmHeroCommanderNext(&slot))
        if (entry->rosterIndex >= 0 && (uint32_t)entry->rosterIndex == rosterIndex)
            return entry;
    return nullptr;
}

const GmHeroCommander* GmHeroCommanderFindInRoster(uint32_t hero) {
    GmContext* c = GmContextFind();
    GmHeroCommander* entry = c && hero ? AddEntry(c, hero) : nullptr;
    if (!entry)
        return nullptr;
    int32_t index = NOT_IN_ROSTER;
    // The walk only reads the party list, so the entry pointer taken above stays good until the
    // index is stored.
    EachOwnHero([&](uint32_t at, uint32_t id) {
        if (id != hero)
            return true;
        index = (int32_t)at;
        return false;
    });
    if (index == NOT_IN_ROSTER)
        LogMsg(2, "GmView: hero %u is not among the party's heroes", hero);
    // Stored even when the hero was not found, so an old index does not linger.
    entry->rosterIndex = index;
    return entry;
}

void GmHeroCommanderRemove(uint32_t hero) {
    GmContext* c = GmContextFind();
    if (!c || !hero || !Entry(c, hero))
        return;
    uint32_t      at = LowerBound(c, hero);
    // Read before the entry is freed, as it decides which others move.
    const int32_t removedIndex = c->heroCommanders[at].rosterIndex;
    FreeEntry(c, at);
    if (removedIndex == NOT_IN_ROSTER)
        return;
    std::vector<uint32_t> moved;
    for (GmHeroCommander& e : c->heroCommanders) {
        // With indexes 0, 1, 2 and 1 removed, 2 becomes 1. Entries at -1 lie below any removed
        // index and stay as they are.
        if (e.rosterIndex <= removedIndex)
            continue;
        --e.rosterIndex;
        // Ids are kept rather than entry pointers, which would not survive a roster change made
        // during the broadcasts.
        moved.push_back(e.heroId);
    }
    // Announced after the roster is whole: a window that retitles reads it.
    for (uint32_t id : moved) {
        const CharClient::HeroData* data = CharCliHeroGetData(id);
        if (!data || !data->agent) {
            LogMsg(2, "GmView: hero %u has no agent: its commander's title stays", id);
            continue;
        }
        // The agent id itself travels in the pointer argument, not its address.
        uint32_t agent = data->agent;
        FrameBroadcastMsg(UI_MSG_HERO_COMMANDER_REMOVED, (void*)(uintptr_t)agent, nullptr);
    }
}

void GmHeroCommanderSyncRoster() {
    GmContext* c = GmContextFind();
    if (!c)
        return;
    struct Active {
        uint32_t rosterIndex, hero;
    };
    Active   active[GM_HERO_SLOTS];
    uint32_t count = 0;
    EachOwnHero([&](uint32_t at, uint32_t hero) {
        if (count == GM_HERO_SLOTS) {
            LogMsg(2, "GmView: the party holds more than %u heroes of the player's: hero %u gets no commander",
                   GM_HERO_SLOTS, hero);
            // The walk goes on when the array is full, so that each surplus hero gets its log
            // line.
            return true;
        }
        active[count++] = Active{at, hero};
        return true;
    });
    // Departed heroes go before new ones are added, otherwise a swap with all slots taken would
    // find none free. The loop runs backwards because a removal shifts only the entries after it,
    // which were already checked.
    for (uint32_t i = c->heroCommanders.Count(); i-- > 0;) {
        bool stays = false;
        for (uint32_t k = 0; k < count && !stays; ++k)
            stays = active[k].hero == c->heroCommanders[i].heroId;
        if (!stays)
            FreeEntry(c, i);
    }
    std::vector<uint32_t> reopen;
    for (uint32_t k = 0; k < count; ++k) {
        GmHeroCommander* entry = AddEntry(c, active[k].hero);
        if (!entry)
            continue;
        entry->rosterIndex = (int32_t)active[k].rosterIndex;
        // The window setting belongs to the slot, not to the hero, so a hero in a new slot follows
        // that slot's last state.
        uint32_t pref = GmViewDialogGetDef(entry->slot).windowPref;
        if (pref < GM_DIALOG_NO_PREF && (PrefGetWindowVisible(pref) & 1))
            reopen.push_back(entry->heroId);
    }
    // Sent once all indexes are set. The message carries the address of the loop variable, good
    // only during the call.
    for (uint32_t hero : reopen)
        FrameBroadcastMsg(UI_MSG_HERO_COMMANDERS_CHANGED, &hero, nullptr);
}
