// Stand-in for what the game view reads of the guild client, which is not in
// the program yet. Logs once.
#include "sk/guild/GuildCli.h"
#include "sk/main/provisional/NotYet.h"

// No guild texts are kept yet: none is set.
const wchar_t* GuildCliGetGuildText(uint32_t) {
    NOT_YET("GuildCliGetGuildText");
    return nullptr;
}
