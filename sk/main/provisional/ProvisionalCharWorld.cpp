// Stand-in for what the character client asks of the map's paths and of the
// agent view, until they exist: the map is open ground within its rectangle
// (a path is the straight line to its end, the altitude 0), and the view
// shows nothing and queues nothing. The agents' bind target and their
// re-validation have no engine entry yet. Each logs once.
#include "sk/char/CharCliSeams.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"

#include <cmath>

using namespace CharClient;

namespace {

bool Contains(const Point& p) {
    NOT_YET("MapPathContains");
    float rect[4];
    return MainCharWorld()->mapGetRect(rect) && rect[0] <= p.x && p.x < rect[2] && rect[1] <= p.y && p.y < rect[3];
}

float Distance(const Point& from, const Point& to) {
    NOT_YET("MapPathDistance");
    return std::hypot(to.x - from.x, to.y - from.y);
}

uint32_t Path(const Point&, const Point& to, uint32_t maxKnots, Point* out) {
    NOT_YET("MapPathQuery");
    if (!maxKnots || !Contains(to))
        return 0;
    out[0] = to;
    return 1;
}

uint32_t PathLimited(const Point& from, const Point& to, float limit, uint32_t maxKnots, Point* out) {
    if (!(Distance(from, to) <= limit))
        return 0;
    return Path(from, to, maxKnots, out);
}

float Altitude(const Point&) {
    NOT_YET("MapPathAltitude");
    return 0.0f;
}

void View(CharCliViewOp, const CharCliViewArg*, uint32_t) { NOT_YET("AvCharView"); }
uint32_t ManualAgent() { return 0; }
bool ModeFlag(uint32_t) { return false; }
void Defer(void (*proc)()) { proc(); }
void Bind(uint32_t, uint32_t) { NOT_YET("AgentBind"); }
void ValidateAll() { NOT_YET("AgentValidateAll"); }

}  // namespace

void MainCharWorldStandIns(CharCliWorld* world) {
    world->agentBind = Bind;
    world->agentValidateAll = ValidateAll;
    world->mapContainsPosition = Contains;
    world->mapQueryPathDistance = Distance;
    world->mapQueryPath = Path;
    world->mapQueryPathLimited = PathLimited;
    world->mapGetAltitude = Altitude;
    world->view = View;
    world->viewGetManualAgent = ManualAgent;
    world->viewTestModeFlag = ModeFlag;
    world->viewDeferCall = Defer;
}
