// The agent view manager: owns every view of the current map, keyed by its
// agent id, finds, enumerates, updates and destroys them, places them in the
// spatial partition, and keeps the view-wide state (view agent, view point,
// disable count, name-tag masks, flags, alert count). Game thread.
#pragma once
#include "sk/agentview/AvAgent.h"

#include <cstdint>

enum : uint32_t {
    AV_MANAGER_CINEMATIC    = 1,
    AV_MANAGER_FOREIGN_VIEW = 4,
};

IAgentView::CAgent* ManagerFindAgent(uint32_t agentId);
IAgentView::CAgent* AvFindChar(uint32_t agentId);
IAgentView::CAgent* AvFindGadget(uint32_t agentId);
IAgentView::CAgent* AvFindItem(uint32_t agentId);
// Registers a constructed view under its agent id; destroying unregisters
// and deletes it.
void     ManagerAddAgent(IAgentView::CAgent* view);
void     ManagerDestroyAgent(IAgentView::CAgent* view);
// The handle is closed at the start of the next update.
void     ManagerReleaseModel(HModel model);
// Appends the ids of the views that pass the filter, in ascending order.
void     ManagerEnumAgents(uint32_t mask, TArray<uint32_t>* ids);
// The ids of every view, filtered or not, in ascending order.
void     ManagerEnumAll(TArray<uint32_t>* ids);
// The same for the views placed in the cells that cover a world rectangle.
void     ManagerEnumAgentsInRect(const AgentRect& rect, uint32_t mask, TArray<uint32_t>* ids);
uint32_t ManagerGetCount();
void     ManagerUpdate(float elapsedSeconds);
// Lets every view add its models; the models added to the list are the
// views' ray-test models until the next render. Returns how many.
uint32_t ManagerRender(float elapsedSeconds, TArray<HGrModel>* drawList);
void     ManagerStartup();
void     ManagerShutdown();

void     ManagerSetViewAgent(uint32_t agentId);
uint32_t ManagerGetViewAgent();
MathVec3 ManagerGetViewPoint();
void     ManagerSetViewPoint(const MathVec3& point);

// Viewing from a map marker: no view agent, the view point at the marker
// (point.z its ground); ManagerSetViewAgent ends it.
void     ManagerSetViewMarker(uint32_t markerId, const MathVec3& point);
uint32_t ManagerGetViewMarker();

// What picking reads: the views under the cursor, the stamp of the views
// visible in the last render and that render's ray-test models (each view
// knows its first index and count).
TArray<IAgentView::CAgent*>* ManagerUnderCursor();
int32_t                      ManagerGetVisibleStamp();
const TArray<HGrModel>&      ManagerGetRayTestModels();

void ManagerDisable();
void ManagerEnable();
bool ManagerIsEnabled();

void     ManagerSetFlags(uint32_t bits);
void     ManagerClearFlags(uint32_t bits);
uint32_t ManagerTestFlags(uint32_t bits);
bool     ManagerIsForeignView();

void ManagerSetNameTagMask(uint32_t mask);
void ManagerSetNearNameTagMask(uint32_t mask);
void ManagerRefreshNameTags(IAgentView::CAgent* view);

void ManagerAlertAddRef();
void ManagerAlertRelease();
bool ManagerIsAlerted();

void  ManagerSetDisplayContext(void* context);
void* ManagerGetDisplayContext();
