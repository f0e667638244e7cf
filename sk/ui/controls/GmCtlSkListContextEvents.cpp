// The skill list context's answers to the game view: attribute changes,
// a hero of the player's own, the reset and the rebuild (the group states
// themselves live in GmCtlSkListContext.cpp).
#include "sk/ui/controls/GmCtlSkListContext.h"
#include "sk/ui/controls/GmCtlSkListContextPrivate.h"

#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/msg/UiMsg.h"

using namespace SkillListContextUsers;

namespace {

// {party, hero record {agent, owner player, ...}}
struct HeroAddedMsg {
    uint32_t        party;
    const uint32_t* hero;
};

}  // namespace

void SkillListContext::OnAgent(uint32_t agent, uint32_t attribute) {
    if (!agent)
        return;
    uint32_t user = UserOf(agent);
    if (user == NO_USER)
        return;
    if (attribute >= CHAR_ATTRIBS) {
        LogMsg(2, "Skill list context: attribute %u of agent %u is past the attributes; ignored", attribute, agent);
        return;
    }
    UpdateAttribute(user, agent, attribute);
}

void SkillListContext::OnUiMsg(uint32_t msg, void* param) {
    if (msg != UI_MSG_PARTY_HERO_ADDED)
        return;
    const HeroAddedMsg* added = (const HeroAddedMsg*)param;
    if (!added || !added->hero)
        return;
    if (added->hero[1] == MissionCliGetPlayerId() && added->hero[0])
        RebuildUser(added->hero[0]);
}

void SkillListContext::Reset() { ResetUsers(); }

void SkillListContext::Rebuild() {
    if (uint32_t controlled = CharCliAgentGetControlled())
        RebuildUser(controlled);
    uint32_t cursor = 0;
    while (const CharClient::HeroData* hero = CharCliHeroEnum(&cursor)) {
        if (hero->agent)
            RebuildUser(hero->agent);
    }
}
