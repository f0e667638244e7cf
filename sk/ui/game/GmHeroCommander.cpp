// The hero commanders' roster over the interface context.
#include "sk/ui/game/GmHeroCommander.h"
#include "base/rtl/Log.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

int32_t IndexOf(const GmContext* c, uint32_t hero) {
    for (uint32_t i = 0; i < c->heroCommanders.Count(); ++i)
        if (c->heroCommanders[i].heroId == hero)
            return (int32_t)i;
    return -1;
}

}  // namespace

const GmHeroCommander* GmHeroCommanderGet(uint32_t hero) {
    GmContext* c = GmContextGet();
    int32_t    i = c && hero ? IndexOf(c, hero) : -1;
    return i < 0 ? nullptr : &c->heroCommanders[(uint32_t)i];
}

const GmHeroCommander* GmHeroCommanderWithSlot(uint32_t hero) {
    const GmHeroCommander* c = GmHeroCommanderGet(hero);
    if (c && c->slot < GM_HERO_SLOTS)
        return c;
    LogMsg(2, "GmView: hero %u has no commander: dropped", hero);
    return nullptr;
}

uint32_t GmHeroCommanderGetBySlot(uint32_t slot) {
    GmContext* c = GmContextGet();
    return c && slot < GM_HERO_SLOTS ? c->heroCommanderSlot[slot] : 0;
}

const GmHeroCommander* GmHeroCommanderFindInRoster(uint32_t hero) {
    GmContext* c = GmContextGet();
    if (!c || !hero)
        return nullptr;
    if (const GmHeroCommander* found = GmHeroCommanderGet(hero))
        return found;
    for (uint32_t slot = 0; slot < GM_HERO_SLOTS; ++slot) {
        if (c->heroCommanderSlot[slot])
            continue;
        c->heroCommanderSlot[slot] = hero;
        uint32_t index = c->heroCommanders.Add(GmHeroCommander{(int32_t)c->heroCommanders.Count(), slot, hero});
        return &c->heroCommanders[index];
    }
    return nullptr;
}

void GmHeroCommanderRemove(uint32_t hero) {
    GmContext* c = GmContextGet();
    int32_t    i = c && hero ? IndexOf(c, hero) : -1;
    if (i < 0)
        return;
    uint32_t slot = c->heroCommanders[(uint32_t)i].slot;
    if (slot < GM_HERO_SLOTS && c->heroCommanderSlot[slot] == hero)
        c->heroCommanderSlot[slot] = 0;
    c->heroCommanders.RemoveAt((uint32_t)i);
    for (uint32_t k = 0; k < c->heroCommanders.Count(); ++k)
        c->heroCommanders[k].rosterIndex = (int32_t)k;
}

void GmHeroCommanderSyncRoster() {
    GmContext* c = GmContextGet();
    if (!c)
        return;
    for (uint32_t i = 0; i < c->heroCommanders.Count(); ++i) {
        GmHeroCommander entry = c->heroCommanders[i];
        uint32_t        pref = GmViewDialogGetDef(entry.slot).windowPref;
        if (pref < GM_DIALOG_NO_PREF && (PrefGetWindowVisible(pref) & 1))
            FrameBroadcastMsg(UI_MSG_HERO_COMMANDERS_CHANGED, &entry.heroId, nullptr);
    }
}
