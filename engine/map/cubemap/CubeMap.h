// Cube-map samples: cube textures placed in a map. Props and the terrain take
// the sample nearest to them, composite models the map's global one.
//
// Chunk (stripped framing: a sub-chunk is its tag byte, then its body):
// u32 0x45425543, u32 version 2; tag 0: u16 count, then per sample u32 image
// bytes, f32 x, y, z, u32 flags, then the image (a DDS cube map); the end tag
// 255.
//
// A sample whose image does not decode as a usable cube map keeps a white
// cube and logs one line; the chunk is still accepted. Game thread only.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

struct MapCubeMap;

MapCubeMap*    CubeMapCreate();
// Null when the chunk is rejected (short data, a wrong header, data past the
// chunk, no end tag).
MapCubeMap*    CubeMapImport(uint32_t bytes, const void* data);
// Closes every sample's texture and the fallback.
void           CubeMapDestroy(MapCubeMap* cubeMap);
// The texture of the nearest sample (the first of equals); without samples
// one mid-grey cube made on the first call. The caller does not own it.
HGrTextureCube CubeMapGetNearest(MapCubeMap* cubeMap, const MathVec3& point);
// A new handle on sample 0's texture when which is 1 and sample 0 carries flag
// bit 0; else null. cubeMap may be null.
HGrTextureCube CubeMapGetGlobal(MapCubeMap* cubeMap, uint32_t which);
