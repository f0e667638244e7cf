// Stand-in for the item client's part in the items lying on the map, until
// the item client keeps them: an agent of the item definition (4) is the
// item its definition parameter names; its first definition event names the
// agent that dropped it (0: none) and makes its view, its second the agent
// that picks it up: a character bends down for it and takes it at its
// pick-up trigger, any other takes it at once. Item 1 is the development
// archive's blue block of a type without sounds of its own. Logs once.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvGadget.h"
#include "sk/main/MainPrivate.h"
#include "sk/main/provisional/NotYet.h"
#include "engine/agent/Agent.h"

#include <map>

namespace {

constexpr uint32_t ITEM_DEF = 4;
constexpr uint32_t DEV_ITEM = 1;
constexpr uint32_t DEV_ITEM_MODEL = 2990102;  // tools/make-dev-archive.py
constexpr uint32_t DEV_ITEM_TYPE = 40;

struct ItemAgent {
    uint32_t item = 0;
    uint32_t events = 0;
};
std::map<uint32_t, ItemAgent> s_items;

void OnNotify(const AgentNotify* n) {
    auto it = s_items.find(n->agentId);
    if (it == s_items.end())
        return;
    if (n->kind == AGENT_NOTIFY_REMOVED) {
        AvDestroyItem(n->agentId);
        s_items.erase(it);
    } else if (n->kind == AGENT_NOTIFY_DEF_EVENT && it->second.events++ == 0) {
        if (n->value)
            AvDropItem(n->agentId, n->value);
        AvCreateItem(n->agentId, it->second.item);
    } else if (n->kind == AGENT_NOTIFY_DEF_EVENT && n->value) {
        AvPickUpItem(n->agentId, n->value);
        AvCharAction13(n->value, n->agentId);
    }
}

void Factory(uint32_t agentId, uint32_t defParam, const void*, AgentNotifyProc* notify, void** defData,
             float visibilityRadius[3], uint32_t[2]) {
    NOT_YET("Item client: items on the map");
    s_items[agentId] = ItemAgent{ defParam, 0 };
    *notify = OnNotify;
    *defData = nullptr;
    visibilityRadius[0] = 0.0f;
}

}  // namespace

void MainItemAgentsStandIn() {
    AgentRegisterDef(ITEM_DEF, Factory);
}

bool MainItemDataStandIn(uint32_t item, AvItemData* data) {
    NOT_YET("Item client: item data");
    if (item != DEV_ITEM)
        return false;
    *data = AvItemData{ DEV_ITEM_TYPE, 0, DEV_ITEM_MODEL, 0 };
    return true;
}
