// The main actions of the template load and save windows, apart from their
// frames: finding what a typed save name names in the current folder, saving
// a template under the folder and name, and applying a stored template; each
// result is one chat line on channel 10 (never a message box).
#pragma once
#include "engine/text/Text.h"
#include "sk/account/AccountTemplate.h"

#include <cstdint>

constexpr uint32_t TEMPLATES_CHAT_CHANNEL = 10;
constexpr uint32_t TEMPLATES_TEXT_APPLIED       = 50524;
constexpr uint32_t TEMPLATES_TEXT_UNREADABLE    = 54096;   // the file holds no template
constexpr uint32_t TEMPLATES_TEXT_NOT_FOUND     = 54097;   // the file cannot be read
constexpr uint32_t TEMPLATES_TEXT_APPLY_FAILED  = 54098;
constexpr uint32_t TEMPLATES_TEXT_SAVED         = 50529;
constexpr uint32_t TEMPLATES_TEXT_WRITE_FAILED  = 54103;
constexpr uint32_t TEMPLATES_TEXT_SAVE_FAILED   = 54104;
constexpr uint32_t TEMPLATES_TEXT_DELETE_WRITE  = 54100;   // the file could not be deleted
constexpr uint32_t TEMPLATES_TEXT_DELETE_FAILED = 54101;
constexpr uint32_t TEMPLATES_TEXT_DELETED       = 54102;
constexpr uint32_t TEMPLATES_TEXT_RENAMED       = 63269;
constexpr uint32_t TEMPLATES_TEXT_RENAME_FAILED = 63270;

// What a typed save name names in the folder path ("\" or "\a\"): a name
// ending in a backslash opens the folder of that name (any case) or, for
// "..", goes up, and otherwise changes nothing; any other name selects the
// template of that name, or clears the selection (id 0).
enum : uint32_t {
    TEMPLATES_NAME_NOTHING,
    TEMPLATES_NAME_FOLDER,
    TEMPLATES_NAME_PARENT,
    TEMPLATES_NAME_TEMPLATE,
};
struct TemplatesNameLookup {
    uint32_t kind;
    uint32_t id;
};
TemplatesNameLookup TemplatesSaveLookupName(uint32_t type, const wchar_t* folderPath, const wchar_t* name);

// Saves the data of the type (the other pointer may be null) as the folder
// path followed by the name and shows the result line (texts 50529, 54103,
// 54104; parameter 10 the type's name, 8 the relative name). Returns the text
// id shown.
uint32_t TemplatesSaveNamed(uint32_t type, const wchar_t* folderPath, const wchar_t* name,
                            const AccountTemplateDataSkill* skill, const AccountTemplateDataEquip* equip);
// Reads a stored template and applies it to the target when its rule passes,
// then shows the result line (texts 50524, 54096, 54097, 54098; parameter 10
// the target's name, 11 the type's name, 9 the template's name). Returns the
// text id shown.
uint32_t TemplatesApplyStored(uint32_t target, uint32_t templateId);
// Deletes a stored template at once and shows the result line (texts 54102,
// 54100 when the file could not be deleted, 54101; parameter 10 the type's
// name, 8 the template's name). Returns the text id shown.
uint32_t TemplatesDeleteStored(uint32_t templateId);
// Renames a stored template to the folder path followed by the new name and
// shows the result line (63269 with 10 the type's name, 8 the old and 9 the
// new name; 63270 with 10 and 8). A refused name keeps the old file. Returns
// the text id shown.
uint32_t TemplatesRenameStored(uint32_t templateId, const wchar_t* folderPath, const wchar_t* name);
