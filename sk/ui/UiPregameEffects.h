// The pre-game backdrop's effects beside the animated model: a torch that
// throws particles, a cloth banner swaying in the wind, a lightning arc and
// a streak trailing a turning edge. One graphics model holds the four.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"

//
// The effects module registers itself with the scene before main; the
// program links it through PregameEffectsLink (a scene without it, as in
// the interface tests, has no effects).
struct PregameEffectsHooks {
    void (*create)();
    void (*release)();
    // Advances the effects by the seconds and appends their graphics model.
    void (*update)(float dt, TArray<HGrModel>* list);
};
void PregameSetEffectsHooks(const PregameEffectsHooks* hooks);
void PregameEffectsLink();
