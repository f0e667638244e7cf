// The game interface's context. The per-window contexts of the windows that
// keep state beside it (tournaments, guild, help guide, observer, person
// records) are made, emptied and freed with it, in that order, and a reset
// empties the skill lists' context too.
#include "sk/ui/game/GmContext.h"
#include "base/os/Err.h"
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/ui/game/GmPerson.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "sk/ui/game/AtnContext.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/game/ObContext.h"

namespace {

// Process state: the one context, between create and destroy.
GmContext* s_context;

void SetCreationValues(GmContext* c) {
    c->deckSlotPlayer = 0;
    for (uint32_t i = 0; i < GM_HERO_SLOTS; ++i)
        c->deckSlotHeroes[i] = c->heroCommanderSlot[i] = 0;
    c->heroCommanders.SetCount(0);
    c->worldMapZoom = 1.0f;
    c->battleGuideKind = GM_BATTLE_GUIDE_NONE;
    c->battleGuideName15.clear();
    c->battleGuideName4.clear();
    c->partySearchTab = 0;
}

}  // namespace

void GmContextCreate() {
    ASSERT(!s_context && "!s_context");
    s_context = new GmContext();
    s_context->heroCommanders.Reserve(GM_HERO_SLOTS);
    SetCreationValues(s_context);
    AtnContextCreate();
    GuildUiContextCreate();
    HelpGuideContextCreate();
    ObContextCreate();
    PersonContextCreate();
}

void GmContextDestroy() {
    if (s_context) {
        AtnContextDestroy();
        GuildUiContextDestroy();
        HelpGuideContextDestroy();
        ObContextDestroy();
        PersonContextDestroy();
    }
    delete s_context;
    s_context = nullptr;
}

void GmContextReset() {
    ASSERT(s_context && "s_context");
    AtnContextReset();
    GuildUiContextReset();
    HelpGuideContextReset();
    ObContextReset();
    PersonContextReset();
    SkillListContext::Reset();
    SetCreationValues(s_context);
}

GmContext* GmContextGet() {
    ASSERT(s_context && "s_context");
    return s_context;
}

GmContext* GmContextFind() { return s_context; }
