// The agent view manager.
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvProj.h"
#include "sk/agentview/AvStreak.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvPartition.h"
#include "sk/agentview/AvSelect.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

using IAgentView::CAgent;

namespace {

// Map state: from ManagerStartup to ManagerShutdown, once per map. The
// disable count, the view state and the flags outlive a map.
struct Manager {
    TArray<CAgent*>  agents;  // by agent id; one past the highest view
    // Both lists link through the same m_listLink member, so a view can be in only one of them,
    // and unlinking needs no knowledge of which.
    TList<CAgent>    chars{ RtlMemberOffset(&CAgent::m_listLink) };
    TList<CAgent>    others{ RtlMemberOffset(&CAgent::m_listLink) };
    CAvPartition     partition;
    TArray<CAgent*>  underCursor;
    TArray<HModel>   modelRelease;
    // Scratch for ManagerEnumAgentsInRect, kept to reuse its storage; it must be empty between
    // calls.
    TArray<CAgent*>  reusableAgentArray;
    TArray<HGrModel> rayTestModels;
    uint32_t         viewAgent = 0;
    uint32_t         viewMarker = 0;
    // Compared with the two stamps in each view to decide whether the last render saw it.
    int32_t          visibleStamp = -1;
    MathVec3         viewPoint = {};
    uint32_t         flags = 0;
    // Zero means enabled; each disable takes it one further below zero.
    int32_t          disableCount = 0;
    uint32_t         nameTagMask = 0;
    uint32_t         nearNameTagMask = 0;
    uint32_t         refCountAlert = 0;
    void*            displayContext = nullptr;
};
Manager& M() {
    static Manager manager;
    return manager;
}

// A zero mask matches nothing and skips the filter call. The priority that FilterTest writes is
// not used here.
bool Passes(CAgent* view, uint32_t mask) {
    float priority;
    return mask && view->FilterTest(mask, &priority);
}

void CloseAll(TArray<HModel>* models) {
    for (HModel model : *models)
        HandleClose(model);
    models->SetCount(0);
}

void CloseAll(TArray<HGrModel>* models) {
    for (HGrModel model : *models)
        HandleClose(model);
    models->SetCount(0);
}

// Files the view in the partition under its current position and radius, so this must run again
// after a view moves. ManagerAddAgent does it once and ManagerUpdate on each pass.
void Place(CAgent* view) {
    M().partition.PlaceTagCircle(view, view->GetPosition().x, view->GetPosition().y, view->GetRadius());
}

}  // namespace

// --- Lookups ---------------------------------------------------------------------

CAgent* ManagerFindAgent(uint32_t agentId) {
    // Null covers both an id past the end and a gap left between live ids.
    const TArray<CAgent*>& agents = M().agents;
    return agentId < agents.Count() ? agents[agentId] : nullptr;
}

static CAgent* FindTyped(uint32_t agentId, uint32_t type) {
    CAgent* view = ManagerFindAgent(agentId);
    return view && view->GetType() == type ? view : nullptr;
}

CAgent* AvFindChar(uint32_t agentId) {
    return FindTyped(agentId, AV_TYPE_CHAR);
}

CAgent* AvFindGadget(uint32_t agentId) {
    return FindTyped(agentId, AV_TYPE_GADGET);
}

CAgent* AvFindItem(uint32_t agentId) {
    return FindTyped(agentId, AV_TYPE_ITEM);
}

// Counts slots, not views: with views at ids 0 and 3 the answer is 4. Use it as the upper bound of
// an id loop and expect null lookups inside it.
uint32_t ManagerGetCount() {
    return M().agents.Count();
}

// --- Views coming and going -------------------------------------------------------

void ManagerAddAgent(CAgent* view) {
    // The slot must be free, since the pointer is stored without looking at what is there, and
    // ManagerDestroyAgent asserts that the slot still holds the same view.
    Manager& m = M();
    uint32_t id = view->GetAgentId();
    if (id >= m.agents.Count()) {
        uint32_t old = m.agents.Count();
        m.agents.Resize(id + 1, id + 1);
        // The new slots are cleared because lookups and loops take null to mean no view. With a
        // count of 2 and id 5, the array grows to 6 and slots 2 to 5 are zeroed.
        m.agents.Zero(old, id + 1 - old);
    }
    m.agents[id] = view;
    (view->GetType() == AV_TYPE_CHAR ? m.chars : m.others).Link(view, LIST_LINK_BEFORE, nullptr);
    Place(view);
    // The masks may have been set before this view existed, so it is tested now; SetMask only
    // reaches views already registered.
    if (m.nameTagMask && Passes(view, m.nameTagMask))
        view->SetFlag(AV_FLAG_NAME_SHOWN, true);
    if (m.nearNameTagMask && Passes(view, m.nearNameTagMask))
        view->SetFlag(AV_FLAG_NAME_NEAR, true);
}

void ManagerDestroyAgent(CAgent* view) {
    Manager& m = M();
    // The steps that notify other modules come first, while the view is still registered and can
    // be found by its id.
    ManagerCycleForget(view);
    if (view->GetFlags() & AV_FLAG_UNDER_CURSOR) {
        for (uint32_t i = 0; i < m.underCursor.Count(); ++i) {
            if (m.underCursor[i] == view) {
                // The last entry fills the hole, so removal does not keep the array's order. The
                // search stops at the first match, which relies on a view being listed once.
                m.underCursor[i] = m.underCursor[m.underCursor.Count() - 1];
                m.underCursor.Pop();
                break;
            }
        }
    }
    AvSelectAgentGone(view->GetAgentId(), view->GetType() == AV_TYPE_CHAR);
    view->ReleaseHook();
    view->m_listLink.Unlink();
    uint32_t id = view->GetAgentId();
    ASSERT(id < m.agents.Count() && m.agents[id] == view);
    m.agents[id] = nullptr;
    // Only removing the highest view can shorten the array. With views at 0, 3 and 7, destroying 7
    // walks the count down past the empty slots to 4, so that the last slot is filled again.
    if (id + 1 == m.agents.Count()) {
        uint32_t count = id;
        while (count && !m.agents[count - 1])
            --count;
        m.agents.Trim(count);
    }
    // The partition must let go of the view before the memory is freed.
    m.partition.RemoveTag(view);
    delete view;
}

// Ownership of the handle passes to the manager. ManagerShutdown closes whatever no update has
// reached.
void ManagerReleaseModel(HModel model) {
    M().modelRelease.Add(model);
}

// --- Enumeration ----------------------------------------------------------------------

void ManagerEnumAgents(uint32_t mask, TArray<uint32_t>* ids) {
    const TArray<CAgent*>& agents = M().agents;
    for (uint32_t id = 0; id < agents.Count(); ++id) {
        if (agents[id] && Passes(agents[id], mask))
            ids->Add(id);
    }
}

void ManagerEnumAll(TArray<uint32_t>* ids) {
    const TArray<CAgent*>& agents = M().agents;
    for (uint32_t id = 0; id < agents.Count(); ++id)
        if (agents[id])
            ids->Add(id);
}

void ManagerEnumAgentsInRect(const AgentRect& rect, uint32_t mask, TArray<uint32_t>* ids) {
    Manager& m = M();
    // The scratch array is shared, so this function must not be entered again from inside a filter
    // test.
    ASSERT(!m.reusableAgentArray.Count());
    m.partition.Gather(rect, &m.reusableAgentArray);
    for (CAgent* view : m.reusableAgentArray) {
        if (Passes(view, mask))
            ids->Add(view->GetAgentId());
    }
    m.reusableAgentArray.Trim(0);
}

// --- Frames -------------------------------------------------------------------------------

void ManagerUpdate(float elapsedSeconds) {
    Manager& m = M();
    // Runs before any view updates, so a handle released during this update lasts until the next
    // one.
    CloseAll(&m.modelRelease);
    AvCharGlobalStep(elapsedSeconds);
    if (AvCharIsCongested()) {
        LogMsg(2, "Sequence queue congestion");
        // Congestion drops the hooks of all characters at once; views in the other list keep
        // theirs.
        for (CAgent* view = m.chars.Head(); view; view = m.chars.Next(view))
            view->ReleaseHook();
    }
    // The count and the slot are read afresh on each pass, so the loop holds no iterator into an
    // array that may grow or shrink meanwhile.
    for (uint32_t id = 0; id < m.agents.Count(); ++id) {
        if (CAgent* view = m.agents[id]) {
            view->Update(elapsedSeconds);
            Place(view);
        }
    }
}

uint32_t ManagerRender(float elapsedSeconds, TArray<HGrModel>* drawList) {
    Manager& m = M();
    AvFootprintRender(drawList);
    // Gives up the references held since the last render; the ranges stored in the views are
    // rebuilt below.
    CloseAll(&m.rayTestModels);
    int32_t stamp = m.visibleStamp = m.partition.MarkVisible();
    for (TList<CAgent>* list : { &m.chars, &m.others }) {
        for (CAgent* view = list->Head(); view; view = list->Next(view)) {
            // A view carries two stamps, and a match in either makes it visible. Culled views
            // still get their Render call, with the result passed in.
            bool     culled = view->m_visStamp[0] != stamp && view->m_visStamp[1] != stamp;
            uint32_t before = m.rayTestModels.Count();
            if (view->Render(culled, elapsedSeconds, &m.rayTestModels)) {
                // The range is measured by array growth: if 5 models are present and the view adds
                // 3, it stores first 5 and count 3, and the next view starts at 8.
                view->m_rayFirst = (uint16_t)before;
                view->m_rayCount = (uint16_t)(m.rayTestModels.Count() - before);
            } else {
                view->m_rayFirst = view->m_rayCount = 0;
            }
        }
    }
    // Mannequin models follow those of the views, so no view's range includes them.
    AvMannequinRender(AvGetCameraPosition(), &m.rayTestModels);
    // The array keeps its own references until the next render; picking
    // reads them in between.
    for (HGrModel& model : m.rayTestModels) {
        model = (HGrModel)HandleDuplicate(model);
        drawList->Add(model);
    }
    // Ghosts, projectiles and streaks go straight to the draw list, as footprints did above. They
    // are neither ray-tested nor part of the returned count.
    AvGhostUpdate(elapsedSeconds, drawList);
    AvProjUpdate(elapsedSeconds, drawList);
    AvStreakUpdate(elapsedSeconds, drawList);
    return m.rayTestModels.Count();
}

// Creates the partition from the world bounds, which ManagerAddAgent needs in order to place a
// view, and resets the view, flag, mask and count state.
void ManagerStartup() {
    Manager& m = M();
    AgentRect bounds;
    AgentGetWorldDims(&bounds);
    m.partition.Create(bounds, 8);
    m.viewPoint = {};
    m.viewAgent = m.viewMarker = 0;
    m.nameTagMask = m.nearNameTagMask = 0;
    m.refCountAlert = 0;
    m.flags = 0;
    m.disableCount = 0;
}

void ManagerShutdown() {
    Manager& m = M();
    // Destroying a view may trim the array, so the count is re-read on each pass. The partition
    // goes last because each destruction still removes a tag from it.
    for (uint32_t id = 0; id < m.agents.Count(); ++id) {
        if (CAgent* view = m.agents[id])
            ManagerDestroyAgent(view);
    }
    CloseAll(&m.modelRelease);
    CloseAll(&m.rayTestModels);
    m.agents.SetCount(0);
    m.underCursor.SetCount(0);
    m.modelRelease.SetCount(0);
    m.rayTestModels.SetCount(0);
    m.partition.Clear();
    m.partition.Destroy();
}

// --- View agent and view point ------------------------------------------------------------

void ManagerSetViewAgent(uint32_t agentId) {
    Manager& m = M();
    // Looked up before the id is overwritten, so that the name tags of the view being left can be
    // refreshed too.
    CAgent*  previous = ManagerFindAgent(m.viewAgent);
    m.viewAgent = agentId;
    m.viewMarker = 0;
    if (agentId == AvGame().controlledAgent())
        m.flags &= ~AV_MANAGER_FOREIGN_VIEW;
    else
        m.flags |= AV_MANAGER_FOREIGN_VIEW;
    if (previous)
        ManagerRefreshNameTags(previous);
    if (CAgent* view = ManagerFindAgent(agentId))
        ManagerRefreshNameTags(view);
}

uint32_t ManagerGetViewAgent() {
    // The stored id stays when its view is missing, so the answer changes from 0 to the id once
    // that view is registered.
    return ManagerFindAgent(M().viewAgent) ? M().viewAgent : 0;
}

void ManagerSetViewMarker(uint32_t markerId, const MathVec3& point) {
    Manager& m = M();
    CAgent*  previous = ManagerFindAgent(m.viewAgent);
    m.flags |= AV_MANAGER_FOREIGN_VIEW;
    m.viewAgent = 0;
    m.viewMarker = markerId;
    m.viewPoint = point;
    if (previous)
        ManagerRefreshNameTags(previous);
}

uint32_t ManagerGetViewMarker() {
    return M().viewMarker;
}

// The pointers are not owned. ManagerDestroyAgent searches this array only for views flagged
// AV_FLAG_UNDER_CURSOR, so whoever fills it must keep flag and entries in step, or a deleted view
// stays listed.
TArray<CAgent*>* ManagerUnderCursor() {
    return &M().underCursor;
}

int32_t ManagerGetVisibleStamp() {
    return M().visibleStamp;
}

// The handles are closed by the next render or by shutdown; duplicate one to keep it longer.
const TArray<HGrModel>& ManagerGetRayTestModels() {
    return M().rayTestModels;
}

MathVec3 ManagerGetViewPoint() {
    return M().viewPoint;
}

void ManagerSetViewPoint(const MathVec3& point) {
    M().viewPoint = point;
}

// --- Disabling, flags, name tags, alerts -------------------------------------------------------

void ManagerDisable() {
    Manager& m = M();
    // Only the outermost disable touches selection and views. Two calls take the count from 0 to
    // -1 to -2, and it then takes two enables to get back to 0, so calls must pair up.
    if (!m.disableCount) {
        AvSelectSuspend();
        for (CAgent* view : m.agents) {
            if (view)
                view->SetFlag(AV_FLAG_DISABLED, true);
        }
    }
    --m.disableCount;
}

void ManagerEnable() {
    Manager& m = M();
    if (++m.disableCount == 0) {
        for (CAgent* view : m.agents) {
            if (view)
                view->SetFlag(AV_FLAG_DISABLED, false);
        }
        // Selection resumes only after all views have lost the disabled flag, the reverse of the
        // order in ManagerDisable.
        AvSelectResume();
    }
}

bool ManagerIsEnabled() {
    return M().disableCount >= 0;
}

void ManagerSetFlags(uint32_t bits) {
    M().flags |= bits;
}

void ManagerClearFlags(uint32_t bits) {
    M().flags &= ~bits;
}

uint32_t ManagerTestFlags(uint32_t bits) {
    return M().flags & bits;
}

bool ManagerIsForeignView() {
    // Observing counts as a foreign view even when the flag is clear.
    return (M().flags & AV_MANAGER_FOREIGN_VIEW) || AvGame().observing();
}

static void SetMask(uint32_t* stored, uint32_t mask, uint32_t flag) {
    // An unchanged mask does no work, so a change in what a view's filter answers needs
    // ManagerRefreshNameTags instead. A new mask of 0 clears the flag on every view.
    if (*stored == mask)
        return;
    for (CAgent* view : M().agents) {
        if (view)
            view->SetFlag(flag, Passes(view, mask));
    }
    *stored = mask;
}

void ManagerSetNameTagMask(uint32_t mask) {
    SetMask(&M().nameTagMask, mask, AV_FLAG_NAME_SHOWN);
}

void ManagerSetNearNameTagMask(uint32_t mask) {
    SetMask(&M().nearNameTagMask, mask, AV_FLAG_NAME_NEAR);
}

void ManagerRefreshNameTags(CAgent* view) {
    view->SetFlag(AV_FLAG_NAME_SHOWN, Passes(view, M().nameTagMask));
    view->SetFlag(AV_FLAG_NAME_NEAR, Passes(view, M().nearNameTagMask));
}

void ManagerAlertAddRef() {
    ++M().refCountAlert;
}

void ManagerAlertRelease() {
    // Each release must match an earlier add, as the unsigned count would wrap below zero.
    ASSERT(M().refCountAlert);
    --M().refCountAlert;
}

bool ManagerIsAlerted() {
    return M().refCountAlert != 0;
}

void ManagerSetDisplayContext(void* context) {
    M().displayContext = context;
}

void* ManagerGetDisplayContext() {
    return M().displayContext;
}
