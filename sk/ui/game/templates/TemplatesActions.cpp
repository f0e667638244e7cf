// Template load and save actions: the save name lookup, save and apply with
// their chat lines.
#include "sk/ui/game/templates/TemplatesActions.h"

#include "base/rtl/Log.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/ui/game/templates/TemplatesHelpers.h"

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// Carries out what the template windows ask for on stored templates and reports the outcome. The
// lookup only resolves a typed name, while save, apply, delete and rename call the account or
// agent functions, turn success and error code into a text id, show that text through Show and
// return the id. No state is kept between calls. Templates with an unknown type are logged and get
// no chat line.
constexpr uint32_t NAME_CHARS = 260;

// Both strings must be non-null. The loop stops at the first end, and the last comparison is true
// only if both ended there: "Abc" matches "aBC", but "ab" against "abc" compares the terminator
// with c and fails.
bool SameIgnoringCase(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (towlower(*a) != towlower(*b))
            return false;
    return *a == *b;
}

// Gives the part after the last backslash, "b" for "\a\b", or the whole string if it has none. The
// result points into the path and lives no longer than it.
const wchar_t* LastComponent(const wchar_t* path) {
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

void Show(CodedString line) {
    // A null line is dropped without a message.
    if (line)
        CommCliShowMessage(TEMPLATES_CHAT_CHANNEL, line);
}

}  // namespace

TemplatesNameLookup TemplatesSaveLookupName(uint32_t type, const wchar_t* folderPath, const wchar_t* name) {
    std::wstring typed(name ? name : L"");
    // The cut comes before the test for a trailing backslash, so a longer name whose backslash
    // lies past 260 characters is looked up as a template.
    if (typed.size() > NAME_CHARS)
        typed.resize(NAME_CHARS);
    // Both enumerations start from cursor 0; one call runs only one of the two loops.
    uint32_t cursor = 0, id = 0;
    if (!typed.empty() && typed.back() == L'\\') {
        typed.pop_back();
        while (AccountCliTemplateDirEnum(type, folderPath, &cursor, &id))
            if (SameIgnoringCase(LastComponent(AccountCliTemplateDirGetName(id)), typed.c_str()))
                return {TEMPLATES_NAME_FOLDER, id};
        // Real folders are tried first; ".." means the parent only when no folder matched.
        if (SameIgnoringCase(typed.c_str(), L".."))
            return {TEMPLATES_NAME_PARENT, 0};
        return {TEMPLATES_NAME_NOTHING, 0};
    }
    while (AccountCliTemplateEnum(type, folderPath, &cursor, &id))
        if (SameIgnoringCase(AccountCliTemplateGetName(id), typed.c_str()))
            return {TEMPLATES_NAME_TEMPLATE, id};
    return {TEMPLATES_NAME_TEMPLATE, 0};
}

uint32_t TemplatesSaveNamed(uint32_t type, const wchar_t* folderPath, const wchar_t* name,
                            const AccountTemplateDataSkill* skill, const AccountTemplateDataEquip* equip) {
    ASSERT(type < ACCOUNT_TEMPLATE_TYPES);
    // The folder path must bring its own trailing backslash: "\a\" and "x" give "\a\x". A null
    // folder means the root.
    std::wstring relative = std::wstring(folderPath ? folderPath : L"\\") + (name ? name : L"");
    uint32_t     error    = ACCOUNT_TEMPLATE_ERROR_RENAMED;
    uint32_t     ok       = 0;
    // If the data pointer for the type is null, neither save runs, ok stays 0 and the line is
    // TEMPLATES_TEXT_SAVE_FAILED.
    if (type == ACCOUNT_TEMPLATE_TYPE_SKILL && skill)
        ok = AccountCliSkillTemplateSave(0, relative.c_str(), *skill, &error);
    else if (type == ACCOUNT_TEMPLATE_TYPE_EQUIP && equip)
        ok = AccountCliEquipTemplateSave(0, relative.c_str(), *equip, &error);
    uint32_t text = ok ? TEMPLATES_TEXT_SAVED
                       : error == ACCOUNT_TEMPLATE_ERROR_WRITE ? TEMPLATES_TEXT_WRITE_FAILED : TEMPLATES_TEXT_SAVE_FAILED;
    Show(TextEncode(text, {TextParam(TEXT_PARAM_CODED1, TemplatesGetTypeText(0, type)),
                           TextParam(TEXT_PARAM_STR1 + 1, relative.c_str())}));
    return text;
}

uint32_t TemplatesApplyStored(uint32_t target, uint32_t templateId) {
    uint32_t type  = AccountCliTemplateGetType(templateId);
    uint32_t error = ACCOUNT_TEMPLATE_ERROR_RENAMED;
    // The two flags keep a template that could not be read apart from one that was read but may
    // not be applied to the target.
    bool     read = false, applied = false;
    if (type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
        AccountTemplateDataSkill data;
        read = AccountCliTemplateGetSkill(templateId, &data, &error) != 0;
        if (read && TemplatesSkillsCanApply(target, data, nullptr)) {
            TemplatesSkillsApply(target, data);
            applied = true;
        }
    } else if (type == ACCOUNT_TEMPLATE_TYPE_EQUIP) {
        AccountTemplateDataEquip data;
        read = AccountCliTemplateGetEquip(templateId, &data, &error) != 0;
        if (read && TemplatesEquipmentCanApply(target, data, nullptr, nullptr)) {
            TemplatesEquipmentApply(target, data);
            applied = true;
        }
    }
    // The error code counts only when reading failed. A template that was read but refused by its
    // rule gives TEMPLATES_TEXT_APPLY_FAILED, whatever the error says.
    uint32_t text = applied ? TEMPLATES_TEXT_APPLIED
                    : read || type >= ACCOUNT_TEMPLATE_TYPES ? TEMPLATES_TEXT_APPLY_FAILED
                    : error == 0 ? TEMPLATES_TEXT_UNREADABLE
                    : error == ACCOUNT_TEMPLATE_ERROR_WRITE ? TEMPLATES_TEXT_NOT_FOUND : TEMPLATES_TEXT_APPLY_FAILED;
    // An unknown template still returns TEMPLATES_TEXT_APPLY_FAILED, but only the log tells of it.
    if (type >= ACCOUNT_TEMPLATE_TYPES) {
        LogMsg(2, "Apply of an unknown template %u", templateId);
        return text;
    }
    Show(TextEncode(text, {TextParam(TEXT_PARAM_CODED1, CharCliAgentGetName(target)),
                           TextParam(TEXT_PARAM_CODED1 + 1, TemplatesGetTypeText(0, type)),
                           TextParam(TEXT_PARAM_STR3, AccountCliTemplateGetName(templateId))}));
    return text;
}

uint32_t TemplatesDeleteStored(uint32_t templateId) {
    const uint32_t     type  = AccountCliTemplateGetType(templateId);
    // Name and type text are copied before the delete, because afterwards the id can no longer be
    // relied on to find them for the chat line.
    const std::wstring name  = AccountCliTemplateGetName(templateId);
    uint32_t           error = ACCOUNT_TEMPLATE_ERROR_RENAMED;
    // Here 0 means that nothing was tried and no line was shown.
    if (type >= ACCOUNT_TEMPLATE_TYPES) {
        LogMsg(2, "Template delete: template %u is unknown", templateId);
        return 0;
    }
    const std::wstring typeName = TemplatesGetTypeText(AccountCliTemplateGetStore(templateId), type);
    const uint32_t text = AccountCliTemplateDelete(templateId, &error) ? TEMPLATES_TEXT_DELETED
                          : error == ACCOUNT_TEMPLATE_ERROR_WRITE     ? TEMPLATES_TEXT_DELETE_WRITE
                                                                      : TEMPLATES_TEXT_DELETE_FAILED;
    Show(TextEncode(text, {TextParam(TEXT_PARAM_CODED1, typeName.c_str()), TextParam(TEXT_PARAM_STR1 + 1, name.c_str())}));
    return text;
}

uint32_t TemplatesRenameStored(uint32_t templateId, const wchar_t* folderPath, const wchar_t* name) {
    const uint32_t type = AccountCliTemplateGetType(templateId);
    // An empty new name is refused here, as the path would then name just the folder.
    if (type >= ACCOUNT_TEMPLATE_TYPES || !name || !name[0]) {
        LogMsg(2, "Template rename: template %u or its new name is missing", templateId);
        return 0;
    }
    // Copied before the rename, since the success line shows the old name beside the new one.
    const std::wstring oldName  = AccountCliTemplateGetName(templateId);
    const std::wstring relative = std::wstring(folderPath ? folderPath : L"\\") + name;
    uint32_t           error    = ACCOUNT_TEMPLATE_ERROR_RENAMED;
    // Success needs both a nonzero result and the code ACCOUNT_TEMPLATE_ERROR_RENAMED; a nonzero
    // result with another code is reported as a failure.
    const bool         renamed  = AccountCliTemplateRename(templateId, relative.c_str(), &error) &&
                                  error == ACCOUNT_TEMPLATE_ERROR_RENAMED;
    const std::wstring typeName = TemplatesGetTypeText(0, type);
    if (renamed) {
        Show(TextEncode(TEMPLATES_TEXT_RENAMED, {TextParam(TEXT_PARAM_CODED1, typeName.c_str()),
                                                 TextParam(TEXT_PARAM_STR1 + 1, oldName.c_str()),
                                                 TextParam(TEXT_PARAM_STR3, name)}));
        return TEMPLATES_TEXT_RENAMED;
    }
    Show(TextEncode(TEMPLATES_TEXT_RENAME_FAILED,
                    {TextParam(TEXT_PARAM_CODED1, typeName.c_str()), TextParam(TEXT_PARAM_STR1 + 1, oldName.c_str())}));
    return TEMPLATES_TEXT_RENAME_FAILED;
}
