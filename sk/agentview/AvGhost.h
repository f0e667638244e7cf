// Ghosts: free-standing effect models of the agent view (effects on a
// character, water effects, beams, the target cursor). A ghost owns one
// model, plays one sequence of it, stands at a point or follows an agent,
// and ends after its lifetime once its emitters have run out. A destroyed
// ghost stays valid until the next AvGhostUpdate. Game thread.
#pragma once
#include "sk/agentview/AvModel.h"

#include <cstdint>

enum : uint32_t {
    GHOST_FLAG_CENTER_ON_BODY = 0x1,
    GHOST_FLAG_NO_PRELOAD     = 0x2,
    GHOST_FLAG_MODEL_FLAGS_10 = 0x4,
    GHOST_FLAG_WATER_EFFECT   = 0x8,
    GHOST_FLAG_RUNNING_OUT    = 0x10,
    GHOST_FLAG_BEAM           = 0x20,
    GHOST_FLAG_MOVED          = 0x40,
    GHOST_FLAG_FOLLOW_AGENT   = 0x80,
    GHOST_FLAG_FACE_AGENT     = 0x100,
};

struct AvGhost;
typedef AvGhost* HGhost;
typedef void (*AvGhostCallback)(HGhost ghost);

// A duration of 0 lives as long as the sequence; +infinity until destroyed.
// None when the file is not ready (unless GHOST_FLAG_NO_PRELOAD).
HGhost AvGhostCreate(const wchar_t* fileName, uint32_t sequenceKind, float duration, const MathVec3& point,
                     uint32_t flags);
// On a duplicate of the caller's handle.
HGhost AvGhostCreateFromModel(HModel model, uint32_t sequenceKind, float duration, const MathVec3& point,
                              uint32_t flags);
HGhost AvGhostCreateOnAgent(HModel model, uint32_t sequenceKind, float duration, uint32_t agentId, uint32_t flags);

void   AvGhostFollowAgent(HGhost ghost, uint32_t agentId);
void   AvGhostSetBeamTarget(HGhost ghost, uint32_t agentId);
void   AvGhostFaceAgent(HGhost ghost, uint32_t agentId);
void   AvGhostSetFacing(HGhost ghost, const MathVec2& direction);
void   AvGhostSetScale(HGhost ghost, float scale);
void   AvGhostPlaySequence(HGhost ghost, uint32_t sequenceId);
void   AvGhostSetDestroyCallback(HGhost ghost, AvGhostCallback callback);
HGhost AvGhostFindWaterEffect(uint32_t agentId);
// Starts the end after delay seconds.
void   AvGhostDestroyAfter(HGhost ghost, float delay);
void   AvGhostDestroy(HGhost ghost);

HModel          AvGhostGetModel(HGhost ghost);
const MathVec3& AvGhostGetPosition(HGhost ghost);
uint32_t        AvGhostGetFlags(HGhost ghost);
bool            AvGhostIsLive(HGhost ghost);

// Per frame: follows, faces, places and prepares every live ghost; true when
// the render list grew.
bool AvGhostUpdate(float seconds, TArray<HGrModel>* renderList);
// AvGhostShutdown (AvModules.h) ends them all.
