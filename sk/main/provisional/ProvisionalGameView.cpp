// Stand-in for the game view's frame until it lands: it draws nothing, takes
// no input and has no camera. Of the view's per-frame work it does what the
// program has modules for: each time step (61) steps the engine agents'
// client world by the elapsed time (the view lives only in a map), as the
// agent view's driver will, so that the server's agents walk in the client
// world and the movement tracking reports the server's stalls (12, 13); each
// update (60) serves the text layer's clock and flushes the network output,
// which the root leaves to the view in a game. The agent view itself is not
// started: it has no views yet.
#include "engine/agent/Agent.h"
#include "engine/text/Text.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/game/GmView.h"

#include <cmath>

namespace {

constexpr uint32_t FLUSH_INTERVAL_MS = 16;  // the server's "MsgQueueFlushMs" default

// Frame state: the part of a millisecond not yet handed to the agents.
float s_carryMs;

void StepAgents(float elapsedSeconds) {
    if (!(elapsedSeconds > 0.0f))
        return;
    float    ms = elapsedSeconds * 1000.0f + s_carryMs;
    uint32_t whole = (uint32_t)std::floor(ms);
    s_carryMs = ms - (float)whole;
    if (whole)
        AgentAdvance(whole);
}

void Update(float elapsedSeconds) {
    TextUpdate(elapsedSeconds > 0.0f ? (uint32_t)(elapsedSeconds * 1000.0f) : 0);
    TextRecycleBuffers();
    GcApiFlush(FLUSH_INTERVAL_MS);
}

}  // namespace

uint32_t GmViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        NOT_YET("GmViewProc");
        s_carryMs = 0.0f;
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_TIME);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_UPDATE);
        break;
    case FRAME_MSG_DESTROY:
        FrameUnregisterMsg(hdr->frameId, FRAME_MSG_TIME);
        FrameUnregisterMsg(hdr->frameId, FRAME_MSG_UPDATE);
        break;
    case FRAME_MSG_TIME:
        if (param)
            StepAgents(((const FrameTimeMsg*)param)->elapsed);
        return 0;
    case FRAME_MSG_UPDATE:
        if (param)
            Update(((const FrameUpdateMsg*)param)->elapsed);
        return 0;
    default:
        break;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
