// The game-to-map conversion on the current map, apart from the rules so
// that they stand without a map.
#include "sk/ui/game/map/GmMapHelpers.h"
#include "engine/map/services/MapCurrent.h"

GmMapPoint GmMapGameToWorld(const GmMapRect& rect, GmMapPoint game) {
    if (!MapIsCreated())
        return {(float)rect.x0, (float)rect.y0};
    float map[4];
    MapGetRect(map);
    return GmMapGameToWorldIn(rect, map, game);
}


bool GmMapGetCurrentGameRect(float rect[4]) {
    if (!MapIsCreated()) {
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
        return false;
    }
    MapGetRect(rect);
    return true;
}
