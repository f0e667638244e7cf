// The procedures of the props, zones and model layers the navigation uses.
#include "engine/map/services/MapNavLayers.h"

// Process state: set by the layers' start-up, read on the game thread.
static const MapNavLayers* s_navLayers;

void MapSetNavLayers(const MapNavLayers* layers) { s_navLayers = layers; }

const MapNavLayers* MapGetNavLayers() { return s_navLayers; }
