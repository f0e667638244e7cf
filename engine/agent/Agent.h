// Engine agents of the synchronised and the client world.
#pragma once
#include <cstdint>

struct MsgConn;

// Removes every agent of the context (at quit, with 1).
void AgentClearAll(uint32_t all);
// The world the agents live in: the map rectangle {x0, y0, x1, y1}.
void AgentSetWorldDims(const float rect[4]);

// The game server's message connection, through which agent requests are
// sent; null while no game server is joined. Game thread.
void     AgentSetMsgConn(MsgConn* conn);
MsgConn* AgentGetMsgConn();
