// A character standing in the pre-game scene: its body and equipment models,
// animation and measured size. Reference counted; game thread.
#pragma once
#include "engine/gr/Gr.h"
#include "base/rtl/Array.h"

#include <cstdint>

class CCharModel;

// A new character model with one reference.
CCharModel* CharModelCreate();
void        CharModelAddRef(CCharModel* model);
void        CharModelRelease(CCharModel* model);
// The measured height and the pair of reference heights; all 0 until the
// body is loaded.
void        CharModelGetSize(CCharModel* model, float* height, float refHeights[2]);
void        CharModelSetPosition(CCharModel* model, const GrVec3& position, const GrVec3& forward);
// The idle animation of the pre-game scene, restarted at a random point.
void        CharModelStartIdle(CCharModel* model);
void        CharModelSetAppearance(CCharModel* model, uint32_t appearance);
float       CharModelGetScale(CCharModel* model);
void        CharModelSetItem(CCharModel* model, uint32_t itemId, uint32_t slot);
// Advances the character; its graphics models go to list (null: not kept).
void        CharModelUpdate(CCharModel* model, float seconds, TArray<HGrModel>* list);
// Appends the models the last update produced (without advancing).
void        CharModelCollectModels(CCharModel* model, TArray<HGrModel>* list);
void        CharModelGetLinkPoints(CCharModel* model, uint32_t key, TArray<GrVec3>* positions,
                                   TArray<GrVec3>* directions);
// The character whose appearance the creation pages edit.
void        CharModelMakeCurrentPlayer(CCharModel* model);
