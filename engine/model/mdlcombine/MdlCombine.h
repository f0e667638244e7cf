// Model combining: the pieces of a composited model (one geometry file per
// piece, all exported against the model's skeleton) merged once, when the
// model is composed, into the model's own geometry, which is then built and
// drawn like the geometry of a single file.
//
// The result holds one material table in which equal materials of different
// pieces appear once (sets on different visibility tracks stay apart), one
// texture path list and one material file list without duplicates, one
// geoset per material that draws vertices (three detail levels, vertex
// groups naming the skeleton's matrices), the pieces' clouds with their
// emitters and obstacle planes and their cloths renumbered, and the
// visibility track lists. Vertices that pieces tag with the same seam key
// pair are welded: one position, one normal and one set of bones, so that
// no crack opens between pieces.
//
// The skeleton (the model's private copy) is rewritten in place: only the
// transforms the pieces use survive, re-encoded from parent numbers into a
// matrix-stack program; the action points gain the cloud emitters; the
// texture animations shrink to those the combined materials use. Its
// lineage copies are rewritten with the same transform map.
//
// Piece files are outside input. A piece whose model or visibility
// signature differs from the skeleton's is skipped without a message; a
// piece whose records combining cannot take (lights, lightning, streaks, a
// light or an unknown object on a visibility track, materials of one kind
// in two vertex formats, a geoset without position, group or normal or with
// colour, a texture path past its list, numbers past the skeleton's
// transforms, seams out of order, a negative cloud scale, cloth counts that
// do not add up) is skipped with one log line. Either way its partFlags
// word is 0 and nothing of it is used.
//
// Game thread only; every table is private to the call.
#pragma once
#include "engine/model/ModelLoad.h"

#include <cstdint>

// Merges count parts into dest, which must be empty, and rewrites skeleton
// and its lineage. blitPresent holds the model's six blit textures (a null
// entry: none); with dest geometry flag MODEL_GEOMETRY_FLAG_BLIT_FILTER set,
// materials that sample an absent slot are dropped with what uses them.
// partFlags (count words) receives each part's class flags, 0 for a skipped
// part. False, with dest left empty (the skeleton then needs resetting),
// when the merged skeleton cannot be expressed: a transform with more than
// 30 action points, a stack program deeper than 255 levels, a parent that
// the program has already left, or a lineage member of another transform
// count; one line is logged.
bool MdlCombineGeometry(ModelGeometryData* dest, uint32_t count, ModelGeometryData* const* parts,
                        ModelSkeletonData* skeleton, const HGrTexture* blitPresent, uint32_t* partFlags);
