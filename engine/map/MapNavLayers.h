// What the map interface's navigation needs of the props layer: a table of
// procedures that the layer sets when it is in the program. Until a table is
// set a map has no props, so no prop layer can be opened or closed. Game
// thread.
#pragma once
#include <cstdint>

struct MapProps;

struct MapNavLayers {
    // The prop index of a prop identifier; false when no prop has it.
    bool (*propsFindIndex)(MapProps* props, uint32_t propId, uint32_t* index);
};

// Null (the start) leaves a map without props.
void                MapSetNavLayers(const MapNavLayers* layers);
const MapNavLayers* MapGetNavLayers();
