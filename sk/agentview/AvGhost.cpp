// Ghosts: creation, the end through triggers, following and placing.
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvTrigger.h"
#include "base/os/Err.h"

#include <cmath>
#include <new>

using namespace IAgentView;

// Runs effect models through a life of three intrusive lists. Make puts a ghost in live and arms a
// trigger for its lifetime; Handler then either destroys it or arms a second trigger for as long
// as its emitters still run. AvGhostDestroy closes the model and moves the ghost to ended, the
// next AvGhostUpdate moves it on to free, and Make takes it from there again. Many setters just
// record ids and flags, which Follow and Face turn into a position and a facing during the update.
// Follow has to come before Face, which measures from the new position.
struct AvGhost {
    uint32_t         followedId = 0;
    // 0 means no link point; Follow then places the ghost by the agent's position.
    uint32_t         linkKey = 0;
    AvGhostCallback  destroyCallback = nullptr;
    MathVec2         facing = { 1.0f, 0.0f };
    uint32_t         flags = 0;
    HModel           model = nullptr;
    // Shared by the beam and by facing: AvGhostSetBeamTarget and AvGhostFaceAgent both write it,
    // so the later call decides for both.
    uint32_t         targetId = 0;
    MathVec3         position = {};
    TList<CTrigger>  triggers{ RtlMemberOffset(&CTrigger::m_ownerLink) };
    // The one link for live, ended and free, so a ghost sits in at most one of them.
    TLink<AvGhost>   listLink;
};

namespace {

struct WaterEntry {
    uint32_t agentId;
    HGhost   ghost;
};

// Map state: the live, ended and free ghosts and the water-effect table.
struct GhostState {
    TList<AvGhost>     live{ RtlMemberOffset(&AvGhost::listLink) };
    TList<AvGhost>     ended{ RtlMemberOffset(&AvGhost::listLink) };
    TList<AvGhost>     free{ RtlMemberOffset(&AvGhost::listLink) };
    TArray<WaterEntry> water;
} s_ghosts;

// Fills each gap with the last entry and tests the same index again, since the moved entry may
// match too: for ghosts g1, g2, g1, removing g1 leaves g2. The order of the table is not kept.
void RemoveWaterEntries(HGhost ghost) {
    TArray<WaterEntry>& water = s_ghosts.water;
    for (uint32_t i = 0; i < water.Count();) {
        if (water[i].ghost == ghost) {
            water[i] = water[water.Count() - 1];
            water.Pop();
        } else {
            ++i;
        }
    }
}

void Handler(CTrigger* trigger);

// The ghost goes in as the trigger's object, which Handler casts back, and the trigger joins the
// ghost's own list so that AvGhostDestroy can cancel it before it fires.
void ArmTrigger(HGhost ghost, uint32_t type, float delay) {
    CTrigger* trigger = AvTriggerCreateCallback(type, delay, 0, ghost, Handler);
    ghost->triggers.Link(trigger, LIST_LINK_BEFORE, nullptr);
}

void Handler(CTrigger* trigger) {
    HGhost ghost = (HGhost)trigger->m_object;
    switch (trigger->GetType()) {
    case TRIGGER_TYPE_GHOST_DESTROY_START: {
        // The callback runs while the ghost still has its model and before its emitters are told
        // to stop.
        if (ghost->destroyCallback)
            ghost->destroyCallback(ghost);
        // Takes the firing trigger out of the ghost's list, so that AvGhostDestroy below does not
        // cancel the trigger being handled.
        trigger->m_ownerLink.Unlink();
        // Emitters with 0.8 s left to run put the final trigger 0.8 s from now; 0 ends the ghost
        // at once.
        float remaining = AvModel().stopEmitters(ghost->model, 1);
        if (remaining != 0.0f) {
            ghost->flags |= GHOST_FLAG_RUNNING_OUT;
            ArmTrigger(ghost, TRIGGER_TYPE_GHOST_DESTROY_FINAL, remaining);
        } else {
            AvGhostDestroy(ghost);
        }
        break;
    }
    case TRIGGER_TYPE_GHOST_DESTROY_FINAL:
        trigger->m_ownerLink.Unlink();
        AvGhostDestroy(ghost);
        break;
    case TRIGGER_TYPE_SEQUENCE_CHANGE:
        while (ActionChar* action = trigger->m_actions.Head()) {
            ASSERT(action->code == ACTION_GHOST_CHANGE_SEQUENCE);
            AvModel().playSequence(ghost->model, action->sequence, 0);
            trigger->m_actions.Unlink(action);
            AvActionFree(action);
        }
        trigger->m_ownerLink.Unlink();
        break;
    default:
        ASSERT(trigger->GetType() == TRIGGER_TYPE_GHOST_DESTROY_START ||
               trigger->GetType() == TRIGGER_TYPE_GHOST_DESTROY_FINAL ||
               trigger->GetType() == TRIGGER_TYPE_SEQUENCE_CHANGE);
    }
}

// Makes a ghost that owns model (a handle of its own).
HGhost Make(HModel model, uint32_t sequenceKind, float duration, const MathVec3& point, uint32_t flags) {
    // The two flags exclude each other: both set z in Follow, where the water height would
    // overwrite the centring.
    ASSERT(!(flags & GHOST_FLAG_CENTER_ON_BODY) || !(flags & GHOST_FLAG_WATER_EFFECT));
    uint32_t count = 0, start = 0;
    AvModel().getSequenceRange(model, sequenceKind, &count, &start);
    if (!count)
        start = 0;
    uint32_t mode = 2;
    float lifetime = duration;
    // 0 asks for the sequence's own length: a 1.5 s sequence gives a lifetime of 1.5 and mode 6,
    // while a duration of 4 stays 4 with mode 2.
    if (duration == 0.0f) {
        AvSeqInfo info = {};
        AvModel().querySequence(model, start, &info);
        lifetime = info.duration;
        mode = 6;
    }
    AvModel().playSequenceIndex(model, start, mode);

    AvGhost* ghost = s_ghosts.free.Head();
    if (ghost) {
        s_ghosts.free.Unlink(ghost);
        // Rebuilds the ghost in its old memory, so that flags, ids, callback and facing of its
        // former life return to their defaults. It has to be out of the free list first, since its
        // link is rebuilt too.
        ghost->~AvGhost();
        new (ghost) AvGhost;
    } else {
        ghost = new AvGhost;
    }
    ghost->flags = flags;
    ghost->model = model;
    ghost->position = point;
    if (lifetime != INFINITY)
        ArmTrigger(ghost, TRIGGER_TYPE_GHOST_DESTROY_START, lifetime);
    s_ghosts.live.Link(ghost, LIST_LINK_BEFORE, nullptr);
    return ghost;
}

bool LinkPoint(const CAgent* view, uint32_t key, MathVec3* point) {
    return view->GetModel() && AvGetActionPoint(view->GetModel(), key, point);
}

void EndOf(const CAgent* view, HGhost ghost, MathVec3* end) {
    if (!LinkPoint(view, ghost->linkKey, end)) {
        *end = view->GetPosition();
        // z grows downwards, so subtracting raises the point: z 0 and height 80 give -40, the
        // middle of the body.
        end->z -= 0.5f * view->GetHeight();
    }
}

void Follow(HGhost ghost) {
    ASSERT(ghost->flags & GHOST_FLAG_FOLLOW_AGENT);
    CAgent* view = ManagerFindAgent(ghost->followedId);
    // When the agent has no view, the ghost stays where it last stood.
    if (!view)
        return;
    ghost->flags |= GHOST_FLAG_MOVED;
    bool placed = false;
    if (ghost->linkKey && (view->GetFlags() & AV_FLAG_RENDERED)) {
        CAgent* target = (ghost->flags & GHOST_FLAG_BEAM) ? ManagerFindAgent(ghost->targetId) : nullptr;
        // A beam needs both views rendered; its ends then go straight to the model, and position
        // is the followed agent's. Otherwise the single link point is tried, and failing that the
        // agent's position.
        if (target && (target->GetFlags() & AV_FLAG_RENDERED)) {
            MathVec3 from, to;
            EndOf(view, ghost, &from);
            EndOf(target, ghost, &to);
            AvModel().setEndPoint(ghost->model, 1, from);
            AvModel().setEndPoint(ghost->model, 2, to);
            ghost->position = view->GetPosition();
            placed = true;
        } else {
            placed = LinkPoint(view, ghost->linkKey, &ghost->position);
        }
    }
    if (!placed) {
        ghost->position = view->GetPosition();
        if (ghost->flags & GHOST_FLAG_CENTER_ON_BODY)
            ghost->position.z -= 0.5f * view->GetHeight();
    }
    // Replaces whatever z was found above: a water level of 10 gives 9.5, half a unit above the
    // surface.
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        ghost->position.z = AvMap().waterLevel() - 0.5f;
}

void Face(HGhost ghost) {
    // Facing a target takes precedence over copying the followed agent's facing. A ghost at (0, 0)
    // with its target at (3, 4) has length 5 and faces (0.6, 0.8).
    if (ghost->flags & GHOST_FLAG_FACE_AGENT) {
        if (CAgent* target = ManagerFindAgent(ghost->targetId)) {
            MathVec2 d = { target->GetPosition().x - ghost->position.x, target->GetPosition().y - ghost->position.y };
            float length = sqrtf(d.x * d.x + d.y * d.y);
            ghost->facing = length > 0.0f ? MathVec2{ d.x / length, d.y / length } : MathVec2{ 0.0f, 0.0f };
            ghost->flags |= GHOST_FLAG_MOVED;
        }
    } else if (ghost->flags & GHOST_FLAG_FOLLOW_AGENT) {
        if (CAgent* view = ManagerFindAgent(ghost->followedId)) {
            ghost->facing = view->GetFacing();
            ghost->flags |= GHOST_FLAG_MOVED;
        }
    }
    // Catches a target at the ghost's own spot as well as a zero direction given to
    // AvGhostSetFacing, so the model is not placed with a zero forward vector.
    if (ghost->facing.x == 0.0f && ghost->facing.y == 0.0f)
        ghost->facing = { 1.0f, 0.0f };
}

}  // namespace

HGhost AvGhostCreate(const wchar_t* fileName, uint32_t sequenceKind, float duration, const MathVec3& point,
                     uint32_t flags) {
    if (!(flags & GHOST_FLAG_NO_PRELOAD) && !AvModel().preload(fileName))
        return nullptr;
    HModel model = AvModel().create(fileName, point, (flags & GHOST_FLAG_MODEL_FLAGS_10) ? 10 : 2);
    if (!model)
        return nullptr;
    AvModel().setRenderLayer(model, 2);
    return Make(model, sequenceKind, duration, point, flags);
}

HGhost AvGhostCreateFromModel(HModel model, uint32_t sequenceKind, float duration, const MathVec3& point,
                              uint32_t flags) {
    return Make(AvModel().duplicate(model), sequenceKind, duration, point, flags);
}

HGhost AvGhostCreateOnAgent(HModel model, uint32_t sequenceKind, float duration, uint32_t agentId, uint32_t flags) {
    MathVec3 position = {};
    if (CAgent* view = ManagerFindAgent(agentId)) {
        position = view->GetPosition();
        if (flags & GHOST_FLAG_CENTER_ON_BODY)
            position.z -= 0.5f * view->GetHeight();
    }
    // Make records the point but does not move the model, so the handle is positioned before it is
    // duplicated. An unknown agent gives the origin.
    AvModel().setPositionOnly(model, position);
    return AvGhostCreateFromModel(model, sequenceKind, duration, position, flags);
}

void AvGhostFollowAgent(HGhost ghost, uint32_t agentId) {
    ghost->followedId = agentId;
    ghost->linkKey = AvModel().getLinkKey(ghost->model);
    ghost->flags |= GHOST_FLAG_FOLLOW_AGENT | GHOST_FLAG_MOVED;
    // The table is filled here and not at creation, so AvGhostFindWaterEffect finds a water ghost
    // once it follows an agent.
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        s_ghosts.water.Add({ agentId, ghost });
}

void AvGhostSetBeamTarget(HGhost ghost, uint32_t agentId) {
    ghost->flags |= GHOST_FLAG_BEAM | GHOST_FLAG_MOVED;
    ghost->targetId = agentId;
}

void AvGhostFaceAgent(HGhost ghost, uint32_t agentId) {
    ghost->flags |= GHOST_FLAG_FACE_AGENT | GHOST_FLAG_MOVED;
    ghost->targetId = agentId;
}

void AvGhostSetFacing(HGhost ghost, const MathVec2& direction) {
    ghost->facing = direction;
    // Clearing the flag stops Face from turning the ghost to its target, but a ghost that follows
    // an agent still takes that agent's facing in the next update.
    ghost->flags = (ghost->flags & ~GHOST_FLAG_FACE_AGENT) | GHOST_FLAG_MOVED;
}

void AvGhostSetScale(HGhost ghost, float scale) {
    if (scale != 0.0f)
        AvModel().setScale(ghost->model, scale);
}

void AvGhostPlaySequence(HGhost ghost, uint32_t sequenceId) {
    AvModel().playSequence(ghost->model, sequenceId, 0);
}

void AvGhostSetDestroyCallback(HGhost ghost, AvGhostCallback callback) {
    ghost->destroyCallback = callback;
}

HGhost AvGhostFindWaterEffect(uint32_t agentId) {
    for (const WaterEntry& entry : s_ghosts.water) {
        if (entry.agentId == agentId)
            return entry.ghost;
    }
    return nullptr;
}

void AvGhostDestroyAfter(HGhost ghost, float delay) {
    // Leaves the table at once, so the agent can be given a new water effect while this one is
    // still ending.
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        RemoveWaterEntries(ghost);
    // The lifetime trigger stays armed: with 2 s left, a delay of 5 does not postpone the end.
    ArmTrigger(ghost, TRIGGER_TYPE_GHOST_DESTROY_START, delay);
}

// Ends the ghost at once, without the destroy callback or the emitters' run-out. The null model is
// what AvGhostIsLive tests; the memory stays until a later reuse or shutdown.
void AvGhostDestroy(HGhost ghost) {
    AvModel().close(ghost->model);
    ghost->model = nullptr;
    while (CTrigger* trigger = ghost->triggers.Head()) {
        while (ActionChar* action = trigger->m_actions.Head()) {
            trigger->m_actions.Unlink(action);
            AvActionFree(action);
        }
        AvTriggerCancel(trigger);
    }
    if (ghost->flags & GHOST_FLAG_WATER_EFFECT)
        RemoveWaterEntries(ghost);
    s_ghosts.ended.Link(ghost, LIST_LINK_BEFORE, nullptr);
}

HModel AvGhostGetModel(HGhost ghost) {
    return ghost->model;
}

const MathVec3& AvGhostGetPosition(HGhost ghost) {
    return ghost->position;
}

uint32_t AvGhostGetFlags(HGhost ghost) {
    return ghost->flags;
}

// Meaningful until the update that moves the ghost to free; after that Make may have given the
// same memory to a new ghost.
bool AvGhostIsLive(HGhost ghost) {
    return ghost->model != nullptr;
}

bool AvGhostUpdate(float seconds, TArray<HGrModel>* renderList) {
    // Comes first, so that a ghost ended since the last update stays readable up to here and
    // becomes reusable now.
    s_ghosts.free.Splice(&s_ghosts.ended, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    uint32_t before = renderList->Count();
    for (AvGhost* ghost = s_ghosts.live.Head(); ghost;) {
        // Read before the calls below, so the walk does not depend on this ghost's link
        // afterwards.
        AvGhost* next = s_ghosts.live.Next(ghost);
        if (ghost->flags & GHOST_FLAG_FOLLOW_AGENT)
            Follow(ghost);
        Face(ghost);
        if (ghost->flags & GHOST_FLAG_MOVED)
            AvModel().setPositionFwd(ghost->model, ghost->position, { ghost->facing.x, ghost->facing.y, 0.0f });
        AvModel().prepareRender(ghost->model, seconds, renderList, ghost->flags & GHOST_FLAG_RUNNING_OUT);
        // Cleared after use, so a ghost that neither follows nor faces anything is placed again
        // only when a setter marks it.
        ghost->flags &= ~GHOST_FLAG_MOVED;
        ghost = next;
    }
    return renderList->Count() > before;
}

void AvGhostShutdown() {
    // AvGhostDestroy moves the head from live to ended, which is what lets this loop finish and
    // the next one delete the ghosts.
    while (AvGhost* ghost = s_ghosts.live.Head())
        AvGhostDestroy(ghost);
    for (TList<AvGhost>* list : { &s_ghosts.ended, &s_ghosts.free })
        list->DeleteAll();
    s_ghosts.water.SetCount(0);
}
