// The type of a template code text, as the chat window asks it of a link.
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"

uint32_t AccountCliTemplateGetType(const wchar_t* code) {
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
    if (AccountCliSkillTemplateDecode(code, &skill, nullptr))
        return ACCOUNT_TEMPLATE_TYPE_SKILL;
    if (AccountCliEquipTemplateDecode(code, &equip, nullptr))
        return ACCOUNT_TEMPLATE_TYPE_EQUIP;
    return ACCOUNT_TEMPLATE_TYPES;
}
