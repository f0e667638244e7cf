// The mission module's message rows on the game-server channel. The rows the
// mission client reads (414 and 425) call the handler it sets when it starts
// (none: accepted as they are), so the tables stay linkable without it.
#pragma once
#include "net/msg/Msg.h"

void MissionMsgSetHandler(MsgDispatchProc handler);
