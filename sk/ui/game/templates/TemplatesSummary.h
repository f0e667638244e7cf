// The template summary: what a template holds, shown inside the code, load
// and save windows and the template list's tooltip. A skill template shows
// its professions, its attributes (smallest value first) and its eight
// skills; an equipment template each PvP item with its upgrades (the records
// of slots 7 and 8 are never shown) and the profession its armor asks for.
// Rules that fail for the agent are shown in the warning colour, never
// enforced here.
//
// Styles: TEMPLATES_SUMMARY_STYLE_CODE_BUTTON adds a button that opens the
// code window with the shown data; TEMPLATES_SUMMARY_STYLE_PASSIVE (for
// tooltips) takes no mouse input and gives the skills no tooltips. Both
// together are refused (asserted). Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/account/AccountTemplate.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    TEMPLATES_SUMMARY_STYLE_CODE_BUTTON = 0x1000,
    TEMPLATES_SUMMARY_STYLE_PASSIVE     = 0x2000,
    TEMPLATES_SUB_SUMMARY_STYLE_PASSIVE = 0x1000,   // on a sub-summary
};

// Class messages of the summary.
enum : uint32_t {
    TEMPLATES_SUMMARY_MSG_SET_HEADING  = 70,   // CodedString or null
    TEMPLATES_SUMMARY_MSG_SET_NAME     = 71,   // const wchar_t* or null
    TEMPLATES_SUMMARY_MSG_SET_AGENT    = 72,   // agent (uintptr_t)
    TEMPLATES_SUMMARY_MSG_SET_EQUIP    = 73,   // const AccountTemplateDataEquip*
    TEMPLATES_SUMMARY_MSG_SET_TEMPLATE = 74,   // account template id (uintptr_t), 0 none
    TEMPLATES_SUMMARY_MSG_SET_SKILL    = 75,   // const AccountTemplateDataSkill*
};
// Class messages of the sub-summaries.
enum : uint32_t {
    TEMPLATES_SUB_SUMMARY_MSG_SET_AGENT = 70,
    TEMPLATES_SUB_SUMMARY_MSG_SET_DATA  = 71,   // the data record of its type
};

// Children of the summary.
enum : uint32_t {
    TEMPLATES_SUMMARY_CHILD_CODE    = 0,
    TEMPLATES_SUMMARY_CHILD_SKILLS  = 1,
    TEMPLATES_SUMMARY_CHILD_EQUIP   = 2,
    TEMPLATES_SUMMARY_CHILD_ERROR   = 4,
    TEMPLATES_SUMMARY_CHILD_HEADING = 5,
};
// Children of the skill sub-summary: skill images 0..7, then these.
enum : uint32_t {
    TEMPLATES_SKILL_SUMMARY_CHILD_ATTRIBS     = 9,
    TEMPLATES_SKILL_SUMMARY_CHILD_PROFESSIONS = 10,
};
// Children of the equipment sub-summary: the profession line 0, item image k
// (1..7) and its upgrade images 10 + k, 20 + k, 30 + k.
constexpr uint32_t TEMPLATES_EQUIP_SUMMARY_CHILD_PROFESSION = 0;
constexpr uint32_t TEMPLATES_EQUIP_SUMMARY_UPGRADE_STEP     = 10;

constexpr uint32_t TEMPLATES_TEXT_JOIN              = 9;
constexpr uint32_t TEMPLATES_TEXT_NO_PROFESSION     = 3;
constexpr uint32_t TEMPLATES_TEXT_TWO_PROFESSIONS   = 767;
constexpr uint32_t TEMPLATES_TEXT_ATTRIBUTE         = 47348;
constexpr uint32_t TEMPLATES_TEXT_READ_UNDECODABLE  = 47349;
constexpr uint32_t TEMPLATES_TEXT_READ_OTHER        = 47350;
constexpr uint32_t TEMPLATES_TEXT_READ_UNREADABLE   = 47351;
constexpr uint32_t TEMPLATES_TEXT_CODE_BUTTON       = 59953;

uint32_t TemplatesSummaryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t TemplatesSkillSummaryProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t TemplatesEquipSummaryProc(const FrameMsgHdr* hdr, void* param, void* result);

// The order the attributes line lists a template's attributes in: indices
// into attrib[], smallest value first; equal values keep the template's
// order. At most ACCOUNT_TEMPLATE_ATTRIBS.
std::vector<uint32_t> TemplatesSummaryAttribOrder(const AccountTemplateDataSkill& data);
// The error text of a failed read (47349 error 0, 47351 error 2, 47350 else).
uint32_t TemplatesSummaryReadErrorText(uint32_t error);
// A coded text between the warning colour's mark-up.
CodedString TemplatesWarningText(CodedString text);
