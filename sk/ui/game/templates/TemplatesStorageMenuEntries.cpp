// The storage menu's entries: which windows it offers for a type and agent.
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/ui/game/templates/TemplatesStorageMenu.h"

namespace {

// Builds the storage menu's choices for a type and agent, and maps a choice to the index of the
// window it opens. The list passes that index to the caller's isShown, so an entry is disabled
// while its window is open.
constexpr uint32_t WINDOW_NONE = 7;

}  // namespace

uint32_t TemplatesStorageMenuWindow(uint32_t action, uint32_t type) {
    bool skills = type == ACCOUNT_TEMPLATE_TYPE_SKILL;
    switch (action) {
    case TEMPLATES_MENU_CODE: return skills ? 1 : 0;
    case TEMPLATES_MENU_LOAD: return skills ? 3 : 2;
    case TEMPLATES_MENU_MANAGE: return 4;
    case TEMPLATES_MENU_SAVE: return skills ? 6 : 5;
    default: return WINDOW_NONE;
    }
}

std::vector<TemplatesMenuEntry> TemplatesStorageMenuEntries(uint32_t type, uint32_t agent, bool (*isShown)(uint32_t),
                                                            bool outpost) {
    std::vector<uint32_t> actions;
    // Load and save need a real type as well as an agent: type 2 with an agent still yields manage
    // alone.
    if (type < ACCOUNT_TEMPLATE_TYPES && agent) {
        actions.push_back(TEMPLATES_MENU_LOAD);
        actions.push_back(TEMPLATES_MENU_SAVE);
    }
    actions.push_back(TEMPLATES_MENU_MANAGE);
    if (type < ACCOUNT_TEMPLATE_TYPES)
        actions.push_back(TEMPLATES_MENU_CODE);
    // Indexed by the action value, so the order must stay code 0, load 1, manage 2, save 3.
    static const uint32_t TEXTS[] = {TEMPLATES_MENU_TEXT_CODE, TEMPLATES_MENU_TEXT_LOAD, TEMPLATES_MENU_TEXT_MANAGE,
                                     TEMPLATES_MENU_TEXT_SAVE};
    std::vector<TemplatesMenuEntry> entries;
    for (uint32_t a : actions) {
        bool enabled = !isShown(TemplatesStorageMenuWindow(a, type)) && (a != TEMPLATES_MENU_LOAD || outpost);
        entries.push_back({a, TEXTS[a], enabled});
    }
    return entries;
}
