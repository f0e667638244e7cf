// The game server's time of day (see MissionCli.h).
#include "sk/mission/MissionCli.h"

#include "base/rtl/Time.h"

uint64_t MissionCliGetServerTime() { return TimeGetFileTime(); }
