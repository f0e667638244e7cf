// Stand-in for what the path bloat needs of the zones layer, which is not in
// the program yet: the zones' obstacle circles (a bloated map gets none).
#include "engine/map/MapData.h"
#include "engine/map/path/PathData.h"
#include "sk/main/provisional/NotYet.h"

void PathGetObstacleCircles(const MapBloatState&, TArray<IPath::Obstacle>* circles) {
    NOT_YET("Zone obstacle circles");
    circles->SetCount(0);
}
