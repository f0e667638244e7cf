// What a character view has queued, for the world tests (apart from the
// character client's headers, whose names the view's share).
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvManager.h"

#include <vector>

std::vector<std::vector<uint32_t>> MainCharViewActions(uint32_t agent) {
    std::vector<std::vector<uint32_t>> found;
    auto* view = (IAgentView::CChar*)AvFindChar(agent);
    if (!view)
        return found;
    for (const TList<IAgentView::ActionChar>* queue : { &view->GetActionQueue(), &view->GetSidelineQueue() })
        for (IAgentView::ActionChar* a = queue->Head(); a; a = queue->Next(a))
            found.push_back({ a->code, a->p[0], a->p[1] });
    return found;
}
