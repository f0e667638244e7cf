// The agent view's entry points for picking, selection, target cycling, the
// view marker and the character queries the selection windows make. Ids
// from the windows and the server are checked here: the interface's own
// range (0x1000000 and above, the HUD's child codes) and agents without a
// view are refused with a log line. Game thread.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvSelect.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

using IAgentView::CAgent;

namespace {

// Returned by AvGetCharColor when the id finds no character view, so a window still has a grey to
// draw with.
constexpr uint32_t CHAR_COLOR_GONE = 0xffa0a0a0;

// Null until AvSetMarkerProc installs a lookup; while it is null, AvSetViewMarker refuses each id.
bool (*s_getMarker)(uint32_t markerId, AvMarker* out) = nullptr;

// An agent id that may take a selection role: 0 (none) or an agent with a
// view.
bool Selectable(uint32_t agentId, const char* entry) {
    if (!agentId)
        return true;
    // The range test comes before the lookup, so an interface code is logged as a bad id and not
    // as an agent that lacks a view.
    if (agentId >= AV_AGENT_ID_LIMIT) {
        LogMsg(2, "%s: %#x is not an agent id", entry, agentId);
        return false;
    }
    if (!ManagerFindAgent(agentId)) {
        LogMsg(2, "%s: agent %u has no view", entry, agentId);
        return false;
    }
    return true;
}

uint32_t IdOf(CAgent* view) {
    return view ? view->GetAgentId() : 0;
}

// Makes the result of a cycling step the manual selection. A null view turns into 0, so a step
// that finds nothing clears the manual selection and does not keep the old one.
uint32_t SelectFound(CAgent* view) {
    uint32_t agentId = IdOf(view);
    AvSelectSetManual(agentId);
    return agentId;
}

}  // namespace

// --- Picking and the selection --------------------------------------------------------------

uint32_t AvPickAgent(uint32_t mask, const MathVec2& point) {
    return IdOf(ManagerPickAgent(mask, point));
}

// A manual selection takes precedence; the automatic target counts only while the manual one is 0.
uint32_t AvGetTargetAgent() {
    return AvSelectGetManual() ? AvSelectGetManual() : AvSelectGetAuto();
}

uint32_t AvGetAutoAgent() {
    return AvSelectGetAuto();
}

uint32_t AvGetHoverAgent() {
    return AvSelectGetHover();
}

uint32_t AvGetManualAgent() {
    return AvSelectGetManual();
}

// Zero passes the check and clears the selection. A refused id leaves the current selection as it
// was.
void AvSetManualAgent(uint32_t agentId) {
    if (Selectable(agentId, "AvSetManualAgent"))
        AvSelectSetManual(agentId);
}

void AvSetHoverAgent(uint32_t agentId) {
    if (Selectable(agentId, "AvSetHoverAgent"))
        AvSelectSetHover(agentId);
}

uint32_t AvSelectNearest(uint32_t mask) {
    return SelectFound(ManagerCycleNearest(mask));
}

uint32_t AvSelectNext(uint32_t mask) {
    return SelectFound(ManagerCycleNext(mask));
}

uint32_t AvSelectPrevious(uint32_t mask) {
    return SelectFound(ManagerCyclePrevious(mask));
}

uint32_t AvSelectRight(uint32_t mask) {
    return SelectFound(ManagerCycleSide(mask, 1));
}

uint32_t AvSelectLeft(uint32_t mask) {
    return SelectFound(ManagerCycleSide(mask, -1));
}

// The cycle is reset as well, so that the next step does not continue from the old place. The
// automatic target is not set here.
void AvClearSelection() {
    ManagerCycleReset();
    AvSelectSetManual(0);
    AvSelectSetHover(0);
}

// The pointer is only compared with null and never read, so a pointer to a zero value still
// switches scoring on.
void AvSetAutoTargetScoring(const void* on) {
    AvSelectSetScoring(on != nullptr);
}

void AvSetAutoTargetItems(const void* on) {
    AvSelectSetNearby(on != nullptr);
}

// --- The view marker ------------------------------------------------------------------------------

void AvSetMarkerProc(bool (*getMarker)(uint32_t markerId, AvMarker* out)) {
    s_getMarker = getMarker;
}

void AvSetViewMarker(uint32_t markerId) {
    AvMarker marker = {};
    if (!markerId || !s_getMarker || !s_getMarker(markerId, &marker)) {
        LogMsg(2, "AvSetViewMarker: no marker %u", markerId);
        return;
    }
    // The character that was the view agent loses its flag before the manager is handed the
    // marker. A view agent without a character view is skipped.
    if (CAgent* previous = AvFindChar(ManagerGetViewAgent()))
        static_cast<IAgentView::CChar*>(previous)->SetViewFlag(CHAR_VIEW_VIEW_AGENT, false);
    // The height is that of the ground at the marker's x and y on its plane; the manager needs a
    // full position.
    float ground = AvGround().altitude(AgentPoint{ marker.x, marker.y, marker.plane, 0 });
    ManagerSetViewMarker(markerId, MathVec3{ marker.x, marker.y, ground });
    // Word 0 is the id and words 1 to 4 are the raw bytes of the marker. The assert ties the array
    // to the marker's size, since a larger marker would overrun it in the memcpy.
    uint32_t words[5] = { markerId };
    static_assert(sizeof(marker) == 4 * sizeof(uint32_t), "four words of the marker");
    memcpy(words + 1, &marker, sizeof(marker));
    AvBroadcast(UI_MSG_AGENT_INIT_REPORTING, words);
}

uint32_t AvGetViewMarker() {
    return ManagerGetViewMarker();
}

// --- Queries --------------------------------------------------------------------------------------

bool AvMatchesFilter(uint32_t agentId, uint32_t mask) {
    CAgent* view = ManagerFindAgent(agentId);
    // FilterTest has to have somewhere to write the priority; only its yes or no is used here.
    float   priority;
    return view && view->FilterTest(mask, &priority);
}

uint32_t* AvGetCharColor(uint32_t* out, uint32_t agentId) {
    CAgent* view = AvFindChar(agentId);
    *out = view ? static_cast<IAgentView::CChar*>(view)->NameColor(false) : CHAR_COLOR_GONE;
    return out;
}

uint32_t AvGetCharTeamColor(uint32_t agentId) {
    // The character data is looked up only once a view is known to exist; otherwise the colour is
    // 0.
    return AvFindChar(agentId) ? AvCharDataPeek(agentId).teamColor : 0;
}
