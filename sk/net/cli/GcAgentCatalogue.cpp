// The agent protocol's rows on the game-server channel (0): client messages
// 12 and 13 and server messages 31 to 48, whose field lists and handler the
// engine's agents keep (engine/agent/AgentMsg.h). Registered before main,
// with the message layer's send as the agents' way to the connection.
#include "sk/net/cli/GcCatalogue.h"
#include "engine/agent/Agent.h"
#include "engine/agent/AgentMsg.h"

static const MsgSendDef s_send[] = {
    { AGENT_MSG_C12, MSG_ROW_WORDS(AGENT_MSG_C12) },
    { AGENT_MSG_C13, MSG_ROW_WORDS(AGENT_MSG_C13) },
};

#define ROW(fields) { fields, MSG_ROW_WORDS(fields), AgentMsgDispatch }
static const MsgRecvDef s_recv[] = {
    ROW(AGENT_MSG_S31), ROW(AGENT_MSG_S32), ROW(AGENT_MSG_S33), ROW(AGENT_MSG_S34), ROW(AGENT_MSG_S35),
    ROW(AGENT_MSG_S36), ROW(AGENT_MSG_S37), ROW(AGENT_MSG_S38), ROW(AGENT_MSG_S39), ROW(AGENT_MSG_S40),
    ROW(AGENT_MSG_S41), ROW(AGENT_MSG_S42), ROW(AGENT_MSG_S43), ROW(AGENT_MSG_S44), ROW(AGENT_MSG_S45),
    ROW(AGENT_MSG_S46), ROW(AGENT_MSG_S47), ROW(AGENT_MSG_S48),
};
#undef ROW

const GcCatalogue GC_AGENT_MSG_CATALOGUE = { "Agent", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };

static bool RegisterAgentRows() {
    AgentSetSendProc(MsgConnSend);
    return GcCatalogueRegister(&GC_AGENT_MSG_CATALOGUE);
}
[[maybe_unused]] static const bool s_registered = RegisterAgentRows();
