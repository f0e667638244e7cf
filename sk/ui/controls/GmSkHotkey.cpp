// The use of a skill-bar hot key: the skill goes to the target its target
// rule accepts, tried in the order the player expects: no target for a
// skill that takes none, the manually selected agent, the user itself, the
// automatically selected agent (which then becomes the manual selection),
// and else the manual selection for the character client to refuse.
#include "sk/ui/controls/GmSk.h"

#include "base/os/Err.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/ui/game/api/GmApi.h"

uint32_t GmSkUseSkillHotkey(uint32_t agent, uint32_t hotkey) {
    if (hotkey >= CHAR_SKILL_HOTKEYS)
        ErrAssert("hotkeyIndex < CHAR_SKILL_HOTKEYS", __FILE__, __LINE__);
    if (CharCliAgentGetControlled() != agent)
        ErrAssert("CharCliAgentGetControlled() == agentId", __FILE__, __LINE__);
    uint32_t skill = 0, copy = 0;
    if (!HotKeyGetSkill(agent, hotkey, &skill, &copy) || !skill || skill >= CONST_SKILLS)
        return 0;
    const uint32_t call       = GmChatIsCallTargetHeld() ? 1 : 0;
    const uint32_t targetType = ConstSkillGetData(skill)->targetType;
    if (!targetType)
        return CharCliUseSkill(agent, hotkey, 0, call);
    uint32_t manual = AvGetManualAgent();
    if (manual && !AvValidate(manual))
        manual = 0;
    if (manual && CharCliAgentCanTarget(targetType, manual))
        return CharCliUseSkill(agent, hotkey, manual, call);
    if (CharCliAgentCanTarget(targetType, agent))
        return CharCliUseSkill(agent, hotkey, agent, call);
    const uint32_t automatic = AvGetAutoAgent();
    if (automatic && AvValidate(automatic) && CharCliAgentCanTarget(targetType, automatic)) {
        const uint32_t result = CharCliUseSkill(agent, hotkey, automatic, call);
        AvSetManualAgent(automatic);
        return result;
    }
    return CharCliUseSkill(agent, hotkey, manual, call);
}
