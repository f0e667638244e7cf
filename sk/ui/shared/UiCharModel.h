// A character standing in the pre-game scene: its body and equipment models,
// animation and measured size. Reference counted; game thread.
#pragma once
#include "engine/gr/Gr.h"
#include "base/rtl/Array.h"
#include "engine/model/Model.h"
#include "sk/composite/CompositePlayer.h"

#include <cstdint>

class CCharModel;

// A new character model with one reference.
CCharModel* UiCharModelCreate();
void        UiCharModelAddRef(CCharModel* model);
void        UiCharModelRelease(CCharModel* model);
// The measured height (the extent of the last update's models) and the pair
// of reference heights: the figure's height at the smallest and the largest
// body scale. Until the body is loaded and drawn the height is 0 and the
// pair is left as the caller set it.
void        UiCharModelGetSize(CCharModel* model, float* height, float refHeights[2]);
// The body scale of an appearance (-8..7) makes the figure taller or smaller
// by 1/80 a step; the reference heights are the measured height, taken back
// to the model's own scale, at body scale -8 and at 7.
constexpr float   CHAR_MODEL_BODY_SCALE_STEP = 0.0125f;
constexpr int32_t CHAR_MODEL_BODY_SCALE_MIN  = -8;
constexpr int32_t CHAR_MODEL_BODY_SCALE_MAX  = 7;
float       UiCharModelBodyScaleFactor(int32_t bodyScale);
void        UiCharModelReferenceHeights(float measured, float animationScale, float refHeights[2]);
// Effect 4 of the model (the preview's highlight) on or off; kept across a
// change of body.
void        UiCharModelSetEffect(CCharModel* model, bool on);
// Dresses the figure in the four starter items of the chapter (1..5) and its
// profession in the item colour row (a row the colour table does not have:
// a random one).
void        UiCharModelEquipStarterItems(CCharModel* model, uint32_t chapter, uint32_t row);
uint32_t    UiCharModelStarterRow(uint32_t row);
void        UiCharModelSetPosition(CCharModel* model, const GrVec3& position, const GrVec3& forward);
// The idle animation of the pre-game scene, restarted at a random point.
void        UiCharModelStartIdle(CCharModel* model);
void        UiCharModelSetAppearance(CCharModel* model, uint32_t appearance);
float       UiCharModelGetScale(CCharModel* model);
// Scales the figure so that its first bounding cylinder is height tall;
// false (nothing changed) without a body or a cylinder of positive height.
bool        UiCharModelScaleToHeight(CCharModel* model, float height);
void        UiCharModelSetItem(CCharModel* model, uint32_t itemId, uint32_t slot);
// Advances the character; its graphics models go to list (null: not kept).
void        UiCharModelUpdate(CCharModel* model, float seconds, TArray<HGrModel>* list);
// Appends the models the last update produced (without advancing).
void        UiCharModelCollectModels(CCharModel* model, TArray<HGrModel>* list);
void        UiCharModelGetLinkPoints(CCharModel* model, uint32_t key, TArray<GrVec3>* positions,
                                     TArray<GrVec3>* directions);
// The character whose appearance the creation pages edit.
void        UiCharModelMakeCurrentPlayer(CCharModel* model);
// Sequence sets 0-6 (set 1 the idle: played when a set is empty), and
// playing one at a random id and a random variant of it.
void        UiCharModelSetSequences(CCharModel* model, uint32_t set, uint32_t count, const uint32_t* ids);
void        UiCharModelPlaySequenceSet(CCharModel* model, uint32_t set, uint32_t flags);
// The opacity the figure fades to at 4 a second (0..1).
void        UiCharModelSetFade(CCharModel* model, float target);
// A held model of the archive linked at its own link key (once).
void        UiCharModelLink(CCharModel* model, uint32_t fileId);
void        UiCharModelAddItemModel(CCharModel* model, uint32_t item, uint32_t color, uint32_t variant);
void        UiCharModelClearItems(CCharModel* model);
// The kind and creation flags of the composites the figure makes of its
// appearance (3 and 0 unless set); the next new body takes them.
void        UiCharModelSetCompositeKind(CCharModel* model, uint32_t kind, uint32_t flags);
// Shows a composite made elsewhere (the figure takes a handle of its own);
// null goes back to the figure's own composite of its appearance.
void        UiCharModelShowComposite(CCharModel* model, HCompositePlayer composite);
bool        UiCharModelShowsGivenComposite(CCharModel* model);
// The figure's composite, null before it has one (no new handle).
HCompositePlayer UiCharModelGetComposite(CCharModel* model);
// The cape (a guild's tabard, null: none) in its guild colours with a team
// colour over it (0: none) on the figure's composite.
void        UiCharModelSetCape(CCharModel* model, const GuildTabard* cape, uint32_t teamColor);
// Keeps the nine items and puts them (one slot, or all with slot 9) on the
// composite with their dyes and UiCharModelSetItems' flags.
void        UiCharModelSetItems(CCharModel* model, const uint32_t items[COMPOSITE_SLOTS],
                                const uint32_t dyes[COMPOSITE_SLOTS], uint32_t slot, uint32_t flags);

// --- Equipment, stances and lights of characters in interface frames --------------

// Flags of UiCharModelSetItems.
enum : uint32_t {
    UI_CHARMODEL_HIDE_SLOT4  = 0x01,
    UI_CHARMODEL_ALT_STANCE  = 0x02,  // the stance plays with flags 18, not 16
    UI_CHARMODEL_HIDE_SLOT7  = 0x04,
    UI_CHARMODEL_HIDE_SLOT8  = 0x08,
};
// Puts the slot's item of items (invalid ids count as none) on the composite
// with its dye (dyes may be null); the weapon slots 0 and 1 also play the
// stance of the weapon held.
void        UiCharModelSetItems(HCompositePlayer composite, HModel model, const uint32_t items[COMPOSITE_SLOTS],
                                const uint32_t* dyes, uint32_t slot, uint32_t flags);
// The stance letters of a weapon's item type (46: none), in the order tried,
// and the model sequence a letter names.
const char* UiCharModelStanceLetters(uint32_t itemType);
uint32_t    UiCharModelStanceSequence(char letter);
// Plays the first stance of the type the model has (index 0 when none).
void        UiCharModelPlayStance(HModel model, uint32_t itemType, uint32_t flags);
// The two lights of interface characters in a zone of their own, made by the
// first user and closed by the last; Apply puts models into the zone.
void        UiCharModelLightsAcquire();
void        UiCharModelLightsRelease();
void        UiCharModelLightsApply(uint32_t count, const HGrModel* models);
