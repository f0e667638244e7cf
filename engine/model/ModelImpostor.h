// Impostors: a model far enough away is drawn as one textured quad showing a
// picture of it rendered beforehand from about the eye's direction.
//
// Pictures live in rectangles of fourteen shared 256 x 256 render-target
// sheets; models of one file facing the same octant share a target set of
// eight pictures (one per viewing octant). Model and quad cross-fade over
// 150000 model-clock units as the eye crosses the switch distance, and a
// service every 50000 units gives picture space to the pictures the most
// models use. Ids are indices; 0 means none. Game thread only.
#pragma once
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/gr/Gr.h"

#include <cstdint>

constexpr uint32_t MODEL_IMPOSTOR_ANGLES        = 8;
constexpr uint32_t MODEL_IMPOSTOR_SHEETS        = 14;
constexpr uint32_t MODEL_IMPOSTOR_SHEET_SIDE    = 256;
constexpr int32_t  MODEL_IMPOSTOR_FADE_UNITS    = 150000;
constexpr int32_t  MODEL_IMPOSTOR_SERVICE_UNITS = 50000;
// The device capability (GR_METRIC_CAPS) of render-target sheets.
constexpr uint32_t MODEL_IMPOSTOR_CAPS = 0x100000;
// Creation flag of the model that the options keep.
constexpr uint32_t MODEL_IMPOSTOR_OPTION = 0x40;

uint32_t ModelImpostorsEnabled();
uint32_t ModelImpostorCreate(ModelGeometryData* geom, ModelSkeletonData* skel, const float position[3],
                             const float forward[3], const float up[3], uint32_t angles, uint32_t options);
void     ModelImpostorDestroy(uint32_t impostorId);
void ModelImpostorSetPosition(uint32_t impostorId, const float position[3], const float forward[3], const float up[3]);
// 1 when the impostor can be drawn this frame; *used is 1 when it was
// considered at all (beyond the switch distance or fading).
uint32_t ModelImpostorUpdate(uint32_t impostorId, const ModelView& view, float switchDistSq, int32_t clock,
                             uint32_t renderFlags, uint32_t* used);
int32_t  ModelImpostorGetFade(uint32_t impostorId);
HGrModel ModelImpostorGetModel(uint32_t impostorId);
// Places the quad: the view's facing rows, the horizontal unit direction from
// the eye to the model, the model's scale.
void ModelImpostorPlace(uint32_t impostorId, const float facing[3][4], const float dir[2], const float* scale);
// The quad takes alpha x fade; *modelAlpha the rest. 1 when fully faded in.
uint32_t ModelImpostorApplyFade(uint32_t impostorId, float alpha, uint8_t* modelAlpha);
// From ModelAdvanceFrame with the clock before the frame's advance.
void ModelImpostorsService(int32_t clock);

// Facing octant 0..7 of a horizontal unit direction.
uint32_t ModelImpostorOctant(float x, float y);
// Picture width and height of a skeleton's first bounding cylinder.
void ModelImpostorPictureSize(const ModelCylinderRecord& cylinder, uint32_t dims[2]);
// Introspection: the target set of an impostor, and how many pictures hold
// a rectangle.
uint32_t ModelImpostorGetTargetSet(uint32_t impostorId);
uint32_t ModelImpostorGetPictureCount();
