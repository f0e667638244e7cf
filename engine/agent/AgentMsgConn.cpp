// The game server's message connection as the agent layer knows it.
#include "engine/agent/Agent.h"

// Game state: set while a game server is joined.
static MsgConn* s_msgConn;

void AgentSetMsgConn(MsgConn* conn) {
    s_msgConn = conn;
}

MsgConn* AgentGetMsgConn() {
    return s_msgConn;
}
