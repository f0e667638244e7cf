// The agents whose names the game view shows as plates over their heads:
// view flag 0x8000 (flag preference 90, on by default) names the players'
// characters, view flag 0x4000 (flag preference 89, or held keys) also the
// others; the mask goes to the agent view's name tags, which announce a
// plate for every agent that passes it.
#include "sk/ui/game/GmView.h"
#include "sk/ui/game/GmViewInput.h"
#include "sk/ui/game/GmViewReports.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"

uint32_t GmViewSelectionMask(uint32_t viewFlags, bool explorable, bool observing) {
    uint32_t mask = 0;
    if (viewFlags & GM_VIEW_FLAG_LABELS_PLAYERS)
        mask |= explorable ? 8200u : 0x2000001u;
    if (viewFlags & GM_VIEW_FLAG_LABELS_ALL)
        mask |= !explorable ? 1696u : observing ? 134219411u : 167773843u;
    return mask;
}

void GmViewApplySelectionMask() {
    AvSetNameTagMask(GmViewSelectionMask(GmViewGetFlags(), GmViewInputMapKind() == MISSION_MAP_GAME,
                                         MissionCliIsObserving()));
}

uint32_t GmViewHighlightMask(bool highlightPref, bool explorable, uint32_t missionFlags, bool observing) {
    if (highlightPref && explorable && (missionFlags & GM_VIEW_MISSION_FLAG_HIGHLIGHTS))
        return observing ? 134227103u : 167781535u;
    return 1028u;
}

void GmViewApplyHighlightMask() {
    AvSetNearNameTagMask(GmViewHighlightMask(PrefGetFlag(GM_VIEW_PREF_HIGHLIGHTS) != 0,
                                             GmViewInputMapKind() == MISSION_MAP_GAME, GmViewGetMissionFlags(),
                                             MissionCliIsObserving()));
}
