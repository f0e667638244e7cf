// Stand-ins for what the chat window reads of modules that are not in the
// program yet: template codes and the map's chat rule. Each logs once.
#include "sk/account/AccountCli.h"
#include "sk/agentview/AgentView.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/mission/MissionCli.h"

// --- Account client: template codes ----------------------------------------------------------

// No text is a template code yet: chat links stay plain text.
uint32_t AccountCliTemplateGetType(const wchar_t*) {
    NOT_YET("AccountCliTemplateGetType");
    return ACCOUNT_TEMPLATE_TYPES;
}

// --- Mission client: the map's chat rule ---------------------------------------------------

// The district's character classes apply everywhere.
bool MissionCliIsTextUnrestricted() {
    NOT_YET("MissionCliIsTextUnrestricted");
    return false;
}
