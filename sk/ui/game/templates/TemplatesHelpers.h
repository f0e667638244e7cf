// The rules every template window shares: reading a skill template from an
// agent's build, whether a template can be applied to a character or hero
// (error flags), the text that explains the first failing rule, and applying
// a template (the requests sent; nothing waits for an answer).
//
// The can-apply rules never fail, they report flags. The apply functions
// need a positive check first and assert it. A set of flags without a text
// (flag 1 alone, or the equipment case with no flag) gives a null text here,
// never an assertion: callers then show none. Game thread.
#pragma once
#include "engine/text/Text.h"
#include "sk/account/AccountTemplate.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    TEMPLATE_APPLY_ERROR_HERE             = 0x1,    // observing, or not in an outpost
    TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED = 0x2,
    TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS    = 0x4,
    TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS    = 0x8,
    TEMPLATE_APPLY_ERROR_PROFESSION       = 0x10,
    // Of the ...With rules only: cannot apply, with no flag to tell why
    // (equipment on the player's own character that is no PvP character).
    TEMPLATES_APPLY_REFUSED               = 0x80000000u,
};

constexpr uint32_t TEMPLATES_TEXT_SKILLS      = 54246;
constexpr uint32_t TEMPLATES_TEXT_EQUIPMENT   = 54245;
constexpr uint32_t TEMPLATES_TEXT_PROFESSION  = 47356;
constexpr uint32_t TEMPLATES_TEXT_NO_ACCESS   = 47353;   // neither PvE nor PvP access
constexpr uint32_t TEMPLATES_TEXT_NO_PVM      = 47354;
constexpr uint32_t TEMPLATES_TEXT_NO_PVP      = 47355;
constexpr uint32_t TEMPLATES_TEXT_LOCKED      = 47352;
constexpr uint32_t TEMPLATES_SKILL_STORED_AS  = 411;     // what skill 3068 is kept as
constexpr uint32_t TEMPLATES_SKILL_REPLACED   = 3068;

// What the rules read of the world about one target; TemplatesFactsOf fills
// it from the game modules, tests fill it themselves.
struct TemplatesFacts {
    bool     observing;
    uint32_t map;                   // 0: an outpost
    uint32_t targetPrimary;         // CHAR_PROFESSIONS for an unknown agent
    bool     controlled;            // the target is the player's own character
    bool     pvpCharacter;
    uint32_t pvpAccess, pvmAccess;  // bit n: chapter n
    uint32_t professionsUnlocked;   // bit n: profession n may be taken
};
TemplatesFacts TemplatesFactsOf(uint32_t agent);

uint32_t TemplatesSkillsCanApplyWith(const TemplatesFacts& facts, const AccountTemplateDataSkill& data);
uint32_t TemplatesEquipmentCanApplyWith(const TemplatesFacts& facts, const AccountTemplateDataEquip& data,
                                        uint32_t* profession);

// 1 when the template can be applied, else 0 with the flags in *error (may
// be null); *profession (may be null) is the profession the template's armor
// asks for, 11 when none.
uint32_t TemplatesSkillsCanApply(uint32_t agent, const AccountTemplateDataSkill& data, uint32_t* error);
uint32_t TemplatesEquipmentCanApply(uint32_t agent, const AccountTemplateDataEquip& data, uint32_t* error,
                                    uint32_t* profession);

// The chosen text of a set of flags: its id (0 for none) and its parameters
// 10 and 11 as profession (p) or chapter (c) names; the target's name is
// parameter 12 of the profession text.
struct TemplatesErrorText {
    uint32_t text;
    uint32_t name10, name11;   // text ids of the names
    bool     targetName;       // parameter 12 is the target's coded name
};
TemplatesErrorText TemplatesChooseErrorText(bool controlled, uint32_t error, uint32_t targetPrimary,
                                            uint32_t templatePrimary, uint32_t templateSecondary);
// The coded text explaining the first failing rule, null when the flags
// carry none.
CodedString TemplatesGetApplyErrorText(uint32_t agent, uint32_t error, uint32_t templatePrimary,
                                       uint32_t templateSecondary);
// Text 54246 for skills, 54245 for equipment.
CodedString TemplatesGetTypeText(uint32_t store, uint32_t type);

// Applies: messages 71 (when the secondary profession is used), 16 and 99;
// equipment: a creation request per slot that may change (an ordinary
// equipped item is kept).
void TemplatesSkillsApply(uint32_t agent, const AccountTemplateDataSkill& data);
void TemplatesEquipmentApply(uint32_t agent, const AccountTemplateDataEquip& data);

// The agent's current build.
void TemplatesSkillsFromAgent(uint32_t agent, AccountTemplateDataSkill* data);
// An inventory's PvP setup as equipment data: the records of slots 7 and 8
// are no part of a template, and the count is that of the records kept.
struct ItemCliPvpSpec;
void TemplatesEquipFromPvpSpec(const ItemCliPvpSpec& setup, AccountTemplateDataEquip* data);
// A slotted skill as a template keeps it.
uint32_t TemplatesStoredSkill(uint32_t skill);

// The chat link of a template, "[name;code]". The name (at most 260
// characters are read) loses every '[', ']' and ';', which would end the
// link early or let it carry a different code.
std::wstring TemplatesChatLink(const wchar_t* name, const std::wstring& code);
