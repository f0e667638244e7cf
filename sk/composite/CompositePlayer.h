// Player composites: a character's model combined from its body and the items
// in its nine equipment slots, with the dyes, cape and team colour it wears.
#pragma once
#include "engine/model/Model.h"
#include "sk/composite/Composite.h"
#include "sk/composite/CompositeData.h"
#include "sk/const/ConstTabard.h"

#include <cstdint>

constexpr uint32_t COMPOSITE_SLOTS         = 9;
constexpr uint32_t COMPOSITE_SUMMARY_WORDS = 17;

// Summary words; the rest are 0.
enum : uint32_t {
    COMPOSITE_SUMMARY_APPEARANCE = 0,
    COMPOSITE_SUMMARY_ITEMS      = 1,   // nine words
    COMPOSITE_SUMMARY_TEAM_COLOR = 10,
    COMPOSITE_SUMMARY_CAPE       = 11,  // 1 while a cape is worn
};

// A player composite of an appearance word. *outModel (optional) receives a
// new handle on its model: the body of the appearance's profession from the
// composite data, null when the data has none or its skeleton file is
// missing. The caller closes both.
HCompositePlayer CompositeCreatePlayer(uint32_t kind, uint32_t flags, uint32_t appearance, const float position[3],
                                       HModel* outModel);
// A monster (or body) composite of the composite data at a position; the
// appearance word is kept for its summary. *outModel and *outScale
// (optional) as for players.
HCompositePlayer CompositeCreateMonster(uint32_t compositeId, uint32_t appearance, const float position[3],
                                        HModel* outModel, float* outScale);
// The composite of a non-player agent: a monster or transformation when the
// id names a monster composite, else the body of the appearance of the
// character number (0: of the agent).
HCompositePlayer CompositeCreateAgent(uint32_t agentId, uint32_t charOrModelId, const float position[3],
                                      HModel* outModel, float* outScale);
// Takes the agent's current appearance: in place when the body stays, else
// on a new model of the new body (the slots kept; CompositeGetModel gives it).
void     CompositeApplyAgent(HCompositePlayer composite, uint32_t agentId);
// Applies another appearance word in place; false (nothing changed) when it
// needs another body, for which the caller creates a new composite.
bool     CompositeApplyAppearance(HCompositePlayer composite, uint32_t appearance);
// Puts an item composite (0 = none) and its dye into slot 0-8; the model is
// rebuilt at the first CompositeUpdatePending that finds all its files.
void     CompositeSetSlotItem(HCompositePlayer composite, uint32_t slot, uint32_t item, uint32_t dye);
uint32_t CompositeGetSlotItem(HCompositePlayer composite, uint32_t slot);
void     CompositeClearItems(HCompositePlayer composite);
// Puts an item composite into its component's slot of the player composite
// (null: the current player's); colour is the packed dye, which a non-zero
// dye word moves to the second packing. An item of another profession is
// refused with a warning. After each composition the first dyed slot tints
// the model's blit texture 1 (its own copy).
void     CompositeCreateItemModel(HCompositePlayer composite, uint32_t item, uint32_t color, uint32_t dyeWord);
// The cape (a guild's tabard, copied; null: none) in its guild colours with
// a team colour over it (0: none), and the team colour alone: applied at
// once and after each composition to the model's own blit texture 2 (the
// cape, or the team colour), else 1 (the team colour).
void     CompositeSetCape(HCompositePlayer composite, const GuildTabard* cape, uint32_t teamColor);
void     CompositeClearCape(HCompositePlayer composite);
void     CompositeSetTeamColor(HCompositePlayer composite, uint32_t teamColor);
// A new handle on the composite's model, null when it has none.
HModel   CompositeGetModel(HCompositePlayer composite);
// The model that draws a slot's item (the composite's own: its pieces are
// combined), null for an empty slot; the caller closes it.
HModel   CompositeGetSlotModel(HCompositePlayer composite, uint32_t slot);
// The class flags of the slot's pieces as the last composition gave them.
uint32_t CompositeGetSlotMaterial(HCompositePlayer composite, uint32_t slot);
// A model of an item (ITEM_FLAG_COMPOSITE) on the current player's
// skeleton; null (and a log line for an unknown or non-composite item) when
// it is not for that player or a file is missing. The caller closes it.
HModel   CompositeGetItemModel(uint32_t itemId, const float position[3]);
// Forgets the composites waiting for their rebuild (their models keep their
// last build).
void     CompositeReleaseCache();
