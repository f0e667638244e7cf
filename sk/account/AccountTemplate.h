// The account client's templates: saved skill builds and PvP equipment sets,
// kept as ".txt" files under the user data folder ("Templates\Skills" and
// "Templates\Equipment", sub-folders of any depth), and their code texts.
//
// Ids: every folder and template gets a small id (from 1) that stays the same
// for its type and relative path for the whole run, across reloads, so that a
// list keeps its selection when it is rebuilt. Ids of both types share one
// range. A relative path starts with a backslash ("\PvP\Monk Runner" is the
// template "Monk Runner" in the folder "\PvP"); the file is that path plus
// ".txt" under the type's root.
//
// Names are outside input (typed in a window): a relative name is refused
// (error 1) unless every component is a plain file name (no "/", ":", "..",
// control or wildcard character, device name, trailing dot or blank) and its
// path stays inside the type's root.
//
// A template file holds its code text on the first line. Code texts come from
// chat: decoding checks every count and id against the records' bounds and
// accepts only the exact text its own encoder writes. Layout, before base-64
// (A-Z a-z 0-9 + /, no padding), fields least significant bit first:
//   4 type (14 skills, 15 equipment), 4 version (0), then
//   skills:    4 primary (< 11), 4 secondary (< 11), 4 attribute count (<= 12),
//              per attribute 6 id (< 51) and 8 value, 8 x 12 skill (< 3422);
//   equipment: 3 record count (<= 7), per record 4 slot (<= 8), 9 item row
//              (< 340), 2 upgrade count (<= 3), 3 x 9 upgrade row (< 390),
//              32 colour;
//   zero bits up to the byte's end. Members beyond the counts are zero.
//
// Loading is done at once (AccountCliTemplateLoad broadcasts
// UI_MSG_TEMPLATES_READY before it returns). Game thread.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t ACCOUNT_TEMPLATE_TYPE_SKILL   = 0;
constexpr uint32_t ACCOUNT_TEMPLATE_TYPE_EQUIP   = 1;
constexpr uint32_t ACCOUNT_TEMPLATE_ATTRIBS      = 12;
constexpr uint32_t ACCOUNT_TEMPLATE_SKILLS       = 8;
constexpr uint32_t ACCOUNT_TEMPLATE_EQUIP_ITEMS  = 7;
constexpr uint32_t ACCOUNT_TEMPLATE_UNLOCKS      = 3;
constexpr uint32_t ACCOUNT_TEMPLATE_PVP_ITEMS    = 340;   // PvP item rows are below
constexpr uint32_t ACCOUNT_TEMPLATE_PVP_UNLOCKS  = 390;   // PvP upgrade rows are below
constexpr uint32_t ACCOUNT_TEMPLATE_CODE_CHARS   = 128;   // longest code text read

// Error outs of save, rename and delete.
enum : uint32_t {
    ACCOUNT_TEMPLATE_ERROR_NONE     = 0,
    ACCOUNT_TEMPLATE_ERROR_NAME     = 1,   // the name is no valid relative file name
    ACCOUNT_TEMPLATE_ERROR_WRITE    = 2,   // the file could not be read, written or deleted
    ACCOUNT_TEMPLATE_ERROR_RENAMED  = 3,   // rename: done
};

struct AccountTemplateDataSkill {
    uint32_t profPrimary;
    uint32_t profSecondary;
    uint32_t attribCount;
    uint32_t attrib[ACCOUNT_TEMPLATE_ATTRIBS];
    uint32_t attribValue[ACCOUNT_TEMPLATE_ATTRIBS];
    uint32_t skill[ACCOUNT_TEMPLATE_SKILLS];
};
static_assert(sizeof(AccountTemplateDataSkill) == 35 * 4, "AccountTemplateDataSkill");

struct AccountTemplateEquipItem {
    uint32_t equipSlot;
    uint32_t pvpItemIndex;
    uint32_t unlockCount;
    uint32_t unlockId[ACCOUNT_TEMPLATE_UNLOCKS];
    uint32_t color;
};
static_assert(sizeof(AccountTemplateEquipItem) == 7 * 4, "AccountTemplateEquipItem");

struct AccountTemplateDataEquip {
    uint32_t                 count;
    AccountTemplateEquipItem item[ACCOUNT_TEMPLATE_EQUIP_ITEMS];
};
static_assert(sizeof(AccountTemplateDataEquip) == 50 * 4, "AccountTemplateDataEquip");

// Code texts. Encode writes the code into *text and returns 1; data outside
// the bounds above give 0 and an empty text (logged). Decode returns 1 with
// the data, or 0 with zeroed data and *error (may be null) 1 when the text is
// no code of that type.
uint32_t AccountCliSkillTemplateEncode(const AccountTemplateDataSkill& data, std::wstring* text);
uint32_t AccountCliEquipTemplateEncode(const AccountTemplateDataEquip& data, std::wstring* text);
uint32_t AccountCliSkillTemplateDecode(const wchar_t* text, AccountTemplateDataSkill* data, uint32_t* error);
uint32_t AccountCliEquipTemplateDecode(const wchar_t* text, AccountTemplateDataEquip* data, uint32_t* error);

// Whether an attribute or skill of the template belongs to its secondary
// profession; Trim clears profSecondary when none does.
bool AccountCliSkillTemplateUsesSecondary(const AccountTemplateDataSkill& data);
void AccountCliSkillTemplateTrimSecondary(AccountTemplateDataSkill* data);

// The local store. The root of a type (user data folder joined with
// "Templates\Skills" or "Templates\Equipment") into out (chars characters).
void     AccountCliTemplateGetRootPath(uint32_t type, uint32_t store, wchar_t* out, uint32_t chars);
void     AccountCliTemplateLoad(uint32_t type);
bool     AccountCliTemplateIsReady(uint32_t type);
void     AccountCliTemplatesReload(uint32_t type);
// Enumeration of what lies directly in a folder path ("\" for the root, else
// a folder's relative path and a backslash): 1 with the next id in *id, 0 at
// the end; *cursor starts at 0.
uint32_t AccountCliTemplateDirEnum(uint32_t type, const wchar_t* folderPath, uint32_t* cursor, uint32_t* id);
uint32_t AccountCliTemplateEnum(uint32_t type, const wchar_t* folderPath, uint32_t* cursor, uint32_t* id);
// A folder's relative path; a template's name (after the last backslash).
// Empty for an unknown id. The pointer lives until the next change.
const wchar_t* AccountCliTemplateDirGetName(uint32_t folderId);
const wchar_t* AccountCliTemplateGetName(uint32_t templateId);
const wchar_t* AccountCliTemplateGetRelativeName(uint32_t templateId);
// 0 skills, 1 equipment; ACCOUNT_TEMPLATE_TYPES for an unknown id.
// (The type of a code text is AccountCliTemplateGetType(const wchar_t*) of
// AccountCli.h.)
uint32_t AccountCliTemplateGetType(uint32_t templateId);
uint32_t AccountCliTemplateGetStore(uint32_t templateId);
// Read a template's file: 1 with the data, else 0, zeroed data and *error
// (may be null) 2 when the file cannot be read, 0 when it does not decode.
uint32_t AccountCliTemplateGetSkill(uint32_t templateId, AccountTemplateDataSkill* data, uint32_t* error);
uint32_t AccountCliTemplateGetEquip(uint32_t templateId, AccountTemplateDataEquip* data, uint32_t* error);
// Save under a relative name (a leading backslash may be left out): 1, and
// UI_MSG_TEMPLATE_ADDED {id} or UI_MSG_TEMPLATE_CHANGED {id} when the name
// existed; else 0 with *error 1 (bad name) or 2 (write failed).
uint32_t AccountCliSkillTemplateSave(uint32_t store, const wchar_t* relativeName,
                                     const AccountTemplateDataSkill& data, uint32_t* error);
uint32_t AccountCliEquipTemplateSave(uint32_t store, const wchar_t* relativeName,
                                     const AccountTemplateDataEquip& data, uint32_t* error);
// Stores the template under the new relative name and removes the old file:
// 1 with *error 3; else 0 with 1 (a bad name, or one another template has)
// or 2, the old file kept.
uint32_t AccountCliTemplateRename(uint32_t templateId, const wchar_t* relativeName, uint32_t* error);
// Deletes the file (error 2 when that fails) and broadcasts
// UI_MSG_TEMPLATE_REMOVED {id}.
uint32_t AccountCliTemplateDelete(uint32_t templateId, uint32_t* error);

// The checked full path of a relative name of a type (1), or 0 when the name
// is refused.
uint32_t AccountCliTemplateCheckName(uint32_t type, const wchar_t* relativeName, std::wstring* fullPath);

// Tests: the user data folder the roots are made under (null: the
// program's); every type becomes unloaded.
void AccountCliTemplateSetUserFolderForTest(const wchar_t* folder);
