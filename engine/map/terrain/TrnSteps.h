// The steps of the terrain's task kinds (TrnUpdateGeo.cpp): each runs one
// step of the head task of its queue and takes its cost from *units; false
// when the cost does not fit (nothing was done).
#pragma once
#include "engine/map/terrain/TrnTerrain.h"

namespace ITerrain {

bool StepBuild(Terrain* terrain, int64_t* units);
bool StepPredecimate(Terrain* terrain, int64_t* units);
bool StepDecimate(Terrain* terrain, int64_t* units);
bool StepLight(Terrain* terrain, int64_t* units);
bool StepTexture(Terrain* terrain, int64_t* units);

}  // namespace ITerrain
