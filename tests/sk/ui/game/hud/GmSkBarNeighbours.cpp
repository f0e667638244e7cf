// What the skill bar's skill images ask of their neighbours here, where the
// game view's tests have stand-ins of the agent view, the icons, the
// composites, the items and the device: no character codes, the table's
// icon files, no item geometry, the player's own inventory alone, no device
// metrics, and the graphics calls the stand-in lacks.
#include "../../UiSkillImageGrFakes.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/composite/Composite.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/shared/UiIcon.h"

uint32_t   UiSkillGetIconFileId(uint32_t skill) { return skill < CONST_SKILLS ? ConstSkillGetData(skill)->iconFileId : 0; }
HGrTexture UiIconGetPvpItemTexture(uint32_t, uint32_t) { return nullptr; }
HGrTexture UiIconGetUnlockTexture(uint32_t) { return nullptr; }
uint32_t   CompositeGetItemGeometry(uint32_t) { return 0; }
uint32_t   AvGetCharCode(uint32_t) { return 0; }
// The player's own inventory for the controlled agent, an active hero's
// its own, none for others.
uint32_t   GmItemGetAgentInventory(uint32_t agent) {
    if (agent && agent == CharCliAgentGetControlled())
        return ItemCliGetPlayerInventoryId();
    const CharClient::HeroActive* hero = agent ? CharCliAgentGetHero(agent) : nullptr;
    return hero ? hero->inventoryId : 0;
}
uint32_t   GrDeviceGetMetric(HGrDevice, uint32_t) { return 0; }
