// The agent view's modules as the manager starts, steps and stops them.
// The map information and decals are here, the selection in AvSelect.cpp;
// the others (character views, ghosts, music, triggers, shadows, footprints,
// sounds, streaks, projectiles, flags, mannequins, the gadget drop list, the
// item appearance list and the pools of queued actions and effects) come
// with their own views and do nothing yet; the shadows keep their setting.
#pragma once
#include "engine/agent/Agent.h"
#include "engine/map/MapOverlay.h"
#include "engine/model/Model.h"
#include "engine/sound/Snd.h"
#include "base/rtl/Math.h"

#include <cstdint>

// What the agent view asks of the game modules above it (the character and
// mission clients, the constant tables), set by the game at start-up. Until
// then: no controlled agent, no map, no mission, not observing.
struct AvGameProcs {
    uint32_t (*controlledAgent)();
    uint32_t (*mapKind)();  // 0 outpost, 1 game, 2 none
    uint32_t (*mission)();
    // The mission's constant row of client data, or null.
    const uint32_t* (*missionClientData)(uint32_t mission);
    bool (*observing)();
    // The character client's record of an agent: its flags, allegiance
    // (1..6) and level; and the local player's number.
    uint32_t (*charFlags)(uint32_t agentId);
    uint32_t (*charAllegiance)(uint32_t agentId);
    uint32_t (*charLevel)(uint32_t agentId);
    uint32_t (*localPlayer)();
    // A property of the character client's record of an agent (0 the
    // main-hand item, 1 the off-hand item; 0 when unknown). Null: 0.
    uint32_t (*charProperty)(uint32_t agentId, uint32_t property);
    // The primary profession of the character client's record of an agent
    // (0 when unknown). Null: 0.
    uint32_t (*charProfession)(uint32_t agentId);
};
void               AvSetGameProcs(const AvGameProcs* procs);
const AvGameProcs& AvGame();

// A character's composite model as the composite module makes it; the agent
// view holds it by this word and closes it through the table. Until the game
// sets the table no composite is made and characters have no model.
typedef uintptr_t AvCompositeWord;
struct AvCompositeProcs {
    // A player's composite from the agent's appearance (player true), else the
    // composite of the character number (0: of the agent). flags 2 marks the
    // local player's own; detail 0 is the full model. *model receives a new
    // handle (null when the composite has none) and *scale its scale.
    AvCompositeWord (*create)(uint32_t agentId, uint32_t charNumber, bool player, uint32_t flags, uint32_t detail,
                              const MathVec3& position, HModel* model, float* scale);
    // The composite that item models and summaries refer to.
    void (*makeCurrent)(AvCompositeWord composite);
    void (*close)(AvCompositeWord composite);
    // Puts an item (0: none) into an equipment slot (0..8) of the composite.
    void (*setSlot)(AvCompositeWord composite, uint32_t slot, uint32_t item);
    // The item client's answers: false for an item it does not know; a
    // property the item lacks is 0.
    bool     (*itemType)(uint32_t item, uint32_t* type);
    uint32_t (*itemProperty)(uint32_t item, uint32_t property);
    // A player's cape: guild 0 and team 0 clear it; a guild's cape (false
    // when the guild has none) with a team colour (0: none); guild 0 with a
    // team: the team colour alone. Null: no capes.
    bool (*setCape)(AvCompositeWord composite, uint32_t guildId, uint32_t team);
    // A transformation's composite (the composite of the model id), and a
    // new handle on a composite's model. Null: no transformations.
    AvCompositeWord (*createTransformation)(uint32_t agentId, uint32_t modelId, const MathVec3& position,
                                            HModel* model, float* scale);
    HModel (*getModel)(AvCompositeWord composite);
    // The material flags of the piece worn in a slot (0: none); the body's
    // slots 2 and 3 choose the armour's step sounds. Null: no materials.
    uint32_t (*slotMaterial)(AvCompositeWord composite, uint32_t slot);
    // A new handle on the model that draws a slot's item, null for an empty
    // slot; a weapon's streak follows the main hand's (slot 0). Null: the
    // character model streaks.
    HModel (*slotModel)(AvCompositeWord composite, uint32_t slot);
    // A player composite of a costume's body (arguments as for create), and
    // one of its pieces (index 0..4, the piece word with its variant) with
    // its dye: null when the composite wears it, else a new handle on the
    // piece's single model for the caller to link at the model's own key.
    // Null: costumes are not dressed.
    AvCompositeWord (*createCostume)(uint32_t agentId, uint32_t appearance, uint32_t flags, uint32_t detail,
                                     const MathVec3& position, HModel* model, float* scale);
    HModel (*setCostumePiece)(AvCompositeWord composite, uint32_t index, uint32_t piece, uint32_t dye);
};
// The sounds a character's voice plays, as one table so that tests can
// listen. Null restores the sound layer's.
struct AvSoundProcs {
    HSound (*play3d)(const wchar_t* fileName, uint32_t flags, const MathVec3& position);
    bool   (*isPlaying)(HSound sound);
    void   (*setPosition)(HSound sound, const MathVec3& position);
    float  (*level)(HSound sound);
    void   (*stop)(HSound sound);
    HSound (*duplicate)(HSound sound);
    void   (*close)(HSound sound);
};
void                AvSetSoundProcs(const AvSoundProcs* procs);
const AvSoundProcs& AvSounds();

// Null: no composites.
void                    AvSetCompositeProcs(const AvCompositeProcs* procs);
const AvCompositeProcs* AvComposites();

// What the agent view asks of the map beyond its agents: the water level
// (z grows downwards; no water is +infinity) and the lights. Until the map
// answers: no water and a sun at 60 degrees.
struct AvLight {
    float    elevation;  // radians above the horizon
    uint32_t color;      // 0xAARRGGBB
    float    intensity;
    float    offset;
    uint32_t shade;      // 0xAARRGGBB
};
struct AvMapProcs {
    float (*waterLevel)();
    // 0 the ambient light, 1 the sun.
    void (*getLight)(uint32_t kind, AvLight* light);
};
void              AvSetMapProcs(const AvMapProcs* procs);
const AvMapProcs& AvMap();

// Ground overlays of the map (selection marks, decals): the map's overlays
// (engine/map/MapOverlay.h); operations on none do nothing.
void AvOverlayPlace(HMapOverlay overlay, const AgentPoint& point, const MathVec2& facing);
void AvOverlayClose(HMapOverlay overlay);
void AvOverlaySetScale(HMapOverlay overlay, float scale);
void AvOverlaySetAlpha(HMapOverlay overlay, uint8_t alpha);
void AvOverlayShow(HMapOverlay overlay, bool show);

// Map information and decals.
void AvMapStartup();
void AvMapShutdown();
void AvDecalStartup();
void AvDecalShutdown();
void AvDecalUpdate(float elapsedSeconds);

// Shadows: the shadow setting.
uint32_t AvShadowGetPref();
void     AvShadowSetPref(uint32_t value);
void     AvShadowStartup();
void     AvShadowShutdown();
void     AvShadowUpdate();

// Character views.
void AvCharStartup();
void AvCharShutdown();
// Advances the pooled records' stats.
void AvCharGlobalStep(float elapsedSeconds);
bool AvCharIsCongested();
void AvCharPendingGhostStep();

// Selection and target cursor (AvSelect.cpp). The update runs the
// automatic pick on every second call. Suspending (the views are about to
// be disabled) keeps the manual and hover agents aside; resuming (enabled
// again) restores them. An agent whose view goes leaves its roles; a
// character that was the manual target is remembered and selected again
// when its view comes back (AvSelectRestoreAgent), except in outposts.
// AvSelectRefreshAgent re-applies the marks of an agent whose view changed.
void        AvSelectStartup();
void        AvSelectShutdown();
void        AvSelectUpdate(float elapsedSeconds);
void        AvSelectSuspend();
void        AvSelectResume();
void        AvSelectAgentGone(uint32_t agentId, bool wasChar);
void        AvSelectRestoreAgent(uint32_t agentId);
void        AvSelectRefreshAgent(uint32_t agentId);
// The pair (manual, automatic), each 0 or an agent with a view.
void        AvSelectSetAgents(uint32_t manualId, uint32_t autoId);
// A new ground overlay of selection art 0 (dashed, turning), 1 (two rings
// pulsing) or 2 (a still ring) of the radius, owned by the caller; none
// without a map or without the art's texture (logged once).
HMapOverlay AvSelectCreateOverlay(float radius, uint32_t artIndex);

// Music, sounds, footprints.
void AvMusicStartup();
void AvMusicUpdate(float elapsedSeconds);
void AvMusicShutdown();
void AvSoundStartup();
void AvSoundShutdown();
void AvFootprintStartup();
void AvFootprintShutdown();

// Modules that only stop.
void AvGhostShutdown();
void AvStreakShutdown();
void AvProjectileShutdown();
void AvFlagShutdown();
void AvMannequinShutdown();
void AvItemPendingShutdown();
void AvGadgetDropShutdown();
void AvActionPoolShutdown();
