// Selection, picking and target cycling inside the agent view: what the
// entry points of AgentView.h and the manager reach. Start-up, shut-down,
// the per-frame step and the hooks of the manager are in AvModules.h.
// Game thread.
#pragma once
#include "sk/agentview/AvAgent.h"
#include "sk/agentview/AvGhost.h"

#include <cstdint>

// --- Selection (AvSelect.cpp) ---------------------------------------------------------

// The manual agent, keeping the automatic one; the hover agent (0: none).
// Each non-zero id must have a view. While the views are disabled nothing
// changes.
void     AvSelectSetManual(uint32_t manualId);
void     AvSelectSetHover(uint32_t agentId);
uint32_t AvSelectGetAuto();
uint32_t AvSelectGetManual();
uint32_t AvSelectGetHover();
uint32_t AvSelectGetRemembered();
// The two rules of the automatic pick: hostile characters scored by
// distance and facing, and things lying within 200 units. A change picks
// at once.
void     AvSelectSetScoring(bool on);
void     AvSelectSetNearby(bool on);
// The automatic pick's score of a hostile character at a horizontal offset
// from the view point, with the camera's unit look direction: high when
// near, or far but ahead.
float    AvSelectScore(const MathVec2& offset, const MathVec2& look);
// The layers of a selection art (0..2) as the overlay gets them.
void     AvSelectArtDescribe(uint32_t artIndex, bool* dashed, uint32_t* layerCount, const uint32_t** layerFlags,
                             uint32_t* paramCount, const MapOverlayParam** params);
// Both selection textures are loaded.
bool     AvSelectHasArt();
// The target cursor's ghost, or none.
HGhost   AvSelectGetTargetCursor();

// --- Picking and target cycling (AvPick.cpp) ------------------------------------------------

// The view under a normalised screen point (-1..1, +y up) that passes the
// filter, or null; refreshes the views under the cursor. The ray form takes
// the near point and the unit direction.
IAgentView::CAgent* ManagerPickAgent(uint32_t mask, const MathVec2& screenPoint);
IAgentView::CAgent* ManagerPickAgentRay(uint32_t mask, const MathVec3& nearPoint, const MathVec3& direction);

// Cycling through the candidates around the view agent: the chosen view
// (which becomes current) or null. A mask other than the cycle's starts
// over.
IAgentView::CAgent* ManagerCycleNearest(uint32_t mask);
IAgentView::CAgent* ManagerCycleNext(uint32_t mask);
IAgentView::CAgent* ManagerCyclePrevious(uint32_t mask);
// direction +1 right, -1 left across the screen.
IAgentView::CAgent* ManagerCycleSide(uint32_t mask, int32_t direction);
void                ManagerCycleReset();
IAgentView::CAgent* ManagerCycleCurrent();
// The manager lets a view it destroys go from the history.
void                ManagerCycleForget(IAgentView::CAgent* view);

// Where a world point lands on the screen for side cycling: (x, y, z) with
// x / z and y / z the screen point; the default uses the graphics view and
// projection. Null restores it.
typedef MathVec3 (*AvScreenProjectProc)(const MathVec3& world);
void ManagerCycleSetProjectionForTest(AvScreenProjectProc project);
