// Simple closed shapes as geosets: a box, a vertical cylinder and a disc.
#pragma once
#include "engine/gr/grmodel/GrModel.h"

// ---------------------------------------------------------------------------
// Shapes: format 0x105 (position, normal, one texture pair), z up, front
// faces counter-clockwise seen from outside.

HGrGeoset GrBuildBox(const GrVec3& minPoint, const GrVec3& maxPoint);
// A vertical cylinder about centre's x and y from zRange[0] to zRange[1];
// rings (at least 3) segments around.
HGrGeoset GrBuildCylinder(const GrVec3& centre, float radius, const float zRange[2], uint32_t rings);
// A disc at centre.z facing -z, in a one-submodel model with the material;
// uvMode 1 maps it into the unit square.
HGrModel  GrBuildDiscModel(const GrVec3& centre, float radius, uint32_t rings, uint32_t uvMode,
                           HGrMaterial material);
HGrModel  GrBuildCylinderModel(const GrVec3& centre, float radius, const float zRange[2], uint32_t rings,
                               HGrMaterial material);
