// A game master's jump to a point of the current map, apart from the other
// requests since only it reads the map.
#include "sk/char/CharCli.h"
#include "sk/char/CharMsg.h"
#include "engine/map/services/MapCurrent.h"

void CharCliRequestTeleport(float x, float y) {
    if (!MapIsCreated())
        return;
    float rect[4];
    MapGetRect(rect);
    if (x >= rect[0] && x < rect[2] && y >= rect[1] && y < rect[3])
        CharMsgSendTeleport(x, y, 0);
}
