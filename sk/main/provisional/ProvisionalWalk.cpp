// Stand-ins for what walking asks of modules not in the product yet: the
// game view's camera (a fixed view along +y, no requests, no look key), the
// agent view's ground target cursor and the character client's game-master
// jump, whose message the client does not have.
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmCam.h"

void GmCamSetModeRequest(uint32_t, uint32_t) { NOT_YET("GmCamSetModeRequest"); }

void GmCamGetViewVector(MathVec3* out, uint32_t reversed) {
    NOT_YET("GmCamGetViewVector");
    *out = MathVec3{0.0f, reversed ? -1.0f : 1.0f, 0.0f};
}

bool GmCamIsLookKey() {
    NOT_YET("GmCamIsLookKey");
    return false;
}

void GmCamClearWalkTimer() { NOT_YET("GmCamClearWalkTimer"); }

void AvShowTargetCursor(float, float, uint32_t) { NOT_YET("AvShowTargetCursor"); }

void CharCliJumpToPoint(float, float, uint32_t, uint32_t) { NOT_YET("CharCliJumpToPoint"); }
