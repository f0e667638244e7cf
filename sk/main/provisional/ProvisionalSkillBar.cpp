// Stand-in for what the skill bar asks of the account client, which keeps
// no unlocked skills yet: a hero's bar takes no skill from outside it. Logs
// once.
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/hud/GmSkBar.h"

bool AccountCliIsSkillUnlocked(uint32_t) {
    NOT_YET("AccountCliIsSkillUnlocked");
    return false;
}
