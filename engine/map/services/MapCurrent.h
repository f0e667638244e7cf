// The map of the calling thread as the layers below the map interface see it:
// whether there is one, its id and its rectangle. The map interface (Map.h)
// includes this header; the code is the interface's own (Map.cpp).
//
// Game thread only; all but MapIsCreated assume a map exists.
#pragma once
#include <cstdint>

bool     MapIsCreated();
void     MapSetId(uint32_t id);
uint32_t MapGetId();
// The map's rectangle: x0, y0, x1, y1 of its parameters.
void     MapGetRect(float rect[4]);
