// The template load and save windows: the load window applies a stored
// template to the player's character or a hero; the save window stores the
// current build of an agent (or template data handed over) as a template
// file in the folder shown by its list. Each closes itself after its main
// action, also when that fails; the result is one chat line on channel 10.
//
// Load create parameter: TemplatesLoadCreate. Save create parameter:
// TemplatesSaveCreate, whose data words are read only when the source agent
// is 0. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/account/AccountTemplate.h"

#include <cstdint>

enum : uint32_t {
    TEMPLATES_LOAD_CHILD_CLOSE   = 0,
    TEMPLATES_LOAD_CHILD_APPLY   = 1,
    TEMPLATES_LOAD_CHILD_OPEN    = 2,
    TEMPLATES_LOAD_CHILD_REFRESH = 3,
    TEMPLATES_LOAD_CHILD_LIST    = 4,
    TEMPLATES_LOAD_CHILD_SUMMARY = 5,
    TEMPLATES_LOAD_CHILD_WARNING = 6,
};
enum : uint32_t {
    TEMPLATES_SAVE_CHILD_CLOSE   = 0,
    TEMPLATES_SAVE_CHILD_OPEN    = 1,
    TEMPLATES_SAVE_CHILD_SAVE    = 2,
    TEMPLATES_SAVE_CHILD_REFRESH = 3,
    TEMPLATES_SAVE_CHILD_NAME    = 4,
    TEMPLATES_SAVE_CHILD_LIST    = 5,
    TEMPLATES_SAVE_CHILD_SUMMARY = 6,
    TEMPLATES_SAVE_CHILD_WARNING = 7,
    TEMPLATES_SAVE_CHILD_LABEL   = 8,
};

constexpr uint32_t TEMPLATES_NAME_MAX_CHARS = 260;

struct TemplatesLoadCreate {
    uint32_t type;    // ACCOUNT_TEMPLATE_TYPE_SKILL or _EQUIP
    uint32_t target;  // agent
};
struct TemplatesSaveCreate {
    uint32_t type;
    uint32_t source;  // agent, or 0: the data below
    union {
        AccountTemplateDataSkill skill;
        AccountTemplateDataEquip equip;
    };
};

uint32_t TemplatesLoadProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t TemplatesSaveProc(const FrameMsgHdr* hdr, void* param, void* result);
