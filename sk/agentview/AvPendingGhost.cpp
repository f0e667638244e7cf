// Effect ghosts that a character queues: made at once when their model file
// is ready, else kept by file id until the download brings it.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvManager.h"
#include "base/rtl/File.h"

#include <list>
#include <string>

using namespace IAgentView;

namespace {

// Turns requests for effects into ghosts, at once or later. The submit functions each fill one
// record, and Submit either creates the ghost or parks the record in s_pending while its file is
// not ready. AvCharPendingGhostStep tries the parked records again, so it has to be called
// repeatedly for them to appear. Both ways end in Create, which makes the model, wraps it in a
// ghost and applies the placement options. Removing an owner or shutting down drops what still
// waits and does not touch ghosts already made.
constexpr uint32_t MODEL_RENDER_FOLLOW = 0x10;
constexpr uint32_t MODEL_RENDER_FACE = 0x20;
constexpr float    GHOST_HEIGHT_UNIT = 14.0f;

// Filled by position in the submit functions, so the order of the fields matters. The sequence
// kind stands last with a default because AvPendingGhostSubmitEx leaves it out.
struct PendingGhost {
    uint32_t     ownerAgent;
    float        duration;
    uint32_t     fileId;
    std::wstring fileName;
    uint32_t     placement;
    uint32_t     sequenceHash;
    uint32_t     ghostFlags;
    uint32_t     modelFlags;
    MathVec3     position;
    uint32_t     targetAgent;
    uint32_t     sequenceKind = 0;
};

// Map state: the ghosts waiting for their files.
std::list<PendingGhost> s_pending;

void Create(const PendingGhost& pending) {
    CAgent* owner = ManagerFindAgent(pending.ownerAgent);
    uint32_t flags = pending.modelFlags | ((pending.ghostFlags & GHOST_FLAG_MODEL_FLAGS_10) ? 0xa : 0x2);
    HModel   model = AvModel().create(pending.fileName.c_str(), pending.position, flags);
    if (!model) {
        AvLog(2, "(AgentId=%u) effect %ls could not be made", pending.ownerAgent, pending.fileName.c_str());
        return;
    }
    AvModel().setRenderLayer(model, 2);
    // Without skeleton links in the model layer, a linked effect follows its
    // owner as a ghost.
    uint32_t placement = pending.placement;
    // Both conditions are needed: a link request on a model whose link key is 0 does not turn into
    // following here.
    if ((placement & AV_GHOST_PLACE_LINK) && AvModel().getLinkKey(model))
        placement |= AV_GHOST_PLACE_FOLLOW;
    HGhost ghost = (placement & AV_GHOST_PLACE_AT_POSITION)
                       ? AvGhostCreateFromModel(model, pending.sequenceKind, pending.duration, pending.position,
                                                pending.ghostFlags)
                       : AvGhostCreateOnAgent(model, pending.sequenceKind, pending.duration, pending.ownerAgent,
                                              pending.ghostFlags);
    // The render flags are read before the handle is closed, because the follow and face decisions
    // below still need them. Closing comes before the test of the ghost, so the handle is released
    // on failure too.
    uint32_t renderFlags = AvModel().getRenderFlags(model);
    AvModel().close(model);
    if (!ghost) {
        AvLog(2, "(AgentId=%u) no ghost for effect %ls", pending.ownerAgent, pending.fileName.c_str());
        return;
    }
    if (pending.sequenceHash)
        AvGhostPlaySequence(ghost, pending.sequenceHash);
    // Any one of three reasons is enough to follow: the placement, the model's own render flag or
    // a water effect.
    if ((placement & AV_GHOST_PLACE_FOLLOW) || (renderFlags & MODEL_RENDER_FOLLOW) ||
        (pending.ghostFlags & GHOST_FLAG_WATER_EFFECT))
        AvGhostFollowAgent(ghost, pending.ownerAgent);
    // The target may have gone while the file was on its way, so it is looked up again; 0 means no
    // target.
    if (pending.targetAgent && ManagerFindAgent(pending.targetAgent) && (renderFlags & MODEL_RENDER_FACE))
        AvGhostFaceAgent(ghost, pending.targetAgent);
    // An owner 21 units high gives a scale of 21 / 14 = 1.5. Without an owner the ghost keeps the
    // scale it was made with.
    if ((placement & AV_GHOST_PLACE_SCALE) && owner)
        AvGhostSetScale(ghost, owner->GetHeight() / GHOST_HEIGHT_UNIT);
}

}  // namespace

void AvPendingGhostSubmit(uint32_t ownerAgent, const wchar_t* fileName, uint32_t sequenceHash, float duration,
                          uint32_t placement, const MathVec3& position, uint32_t targetAgent) {
    AvPendingGhostSubmitEx(ownerAgent, fileName, sequenceHash, duration, placement, position, targetAgent, 0, 0);
}

namespace {

void Submit(PendingGhost& pending) {
    // A file id of 0 cannot wait, because the step rebuilds the path from the id; such a request
    // goes straight to Create. For the same reason the name can be cleared before parking.
    if (pending.fileId && !AvModel().preload(pending.fileName.c_str())) {
        pending.fileName.clear();
        s_pending.push_back(pending);
        return;
    }
    Create(pending);
}

}  // namespace

void AvPendingGhostSubmitEx(uint32_t ownerAgent, const wchar_t* fileName, uint32_t sequenceHash, float duration,
                            uint32_t placement, const MathVec3& position, uint32_t targetAgent, uint32_t ghostFlags,
                            uint32_t modelFlags) {
    if (!fileName || !fileName[0])
        return;
    if (ownerAgent == ManagerGetViewAgent())
        modelFlags |= 8u;
    PendingGhost pending = { ownerAgent, duration, ExtractArchiveFileId(fileName, nullptr), fileName, placement,
                             sequenceHash, ghostFlags, modelFlags, position, targetAgent };
    Submit(pending);
}

void AvPendingGhostSubmitAt(const wchar_t* fileName, float duration, const MathVec3& position, uint32_t sequenceKind) {
    if (!fileName || !fileName[0])
        return;
    // The owner is 0 and the ghost stands at the position, so removing a real agent as owner
    // leaves this request waiting.
    PendingGhost pending = { 0, duration, ExtractArchiveFileId(fileName, nullptr), fileName,
                             AV_GHOST_PLACE_AT_POSITION, 0, 0, 0, position, 0, sequenceKind };
    Submit(pending);
}

void AvCharPendingGhostStep() {
    for (auto it = s_pending.begin(); it != s_pending.end();) {
        wchar_t path[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(it->fileId, 0, path);
        if (!AvModel().preload(path)) {
            ++it;
            continue;
        }
        it->fileName = path;
        // The record is copied out before it is erased, since erasing destroys it. The erase also
        // returns the next position, so the loop must not advance again here.
        PendingGhost ready = *it;
        it = s_pending.erase(it);
        Create(ready);
    }
}

void AvPendingGhostRemoveOwner(uint32_t ownerAgent) {
    s_pending.remove_if([ownerAgent](const PendingGhost& p) { return p.ownerAgent == ownerAgent; });
}

uint32_t AvPendingGhostCount() {
    return (uint32_t)s_pending.size();
}

void AvPendingGhostShutdown() {
    s_pending.clear();
}
