// The local template store: the folders and files under the user data
// folder, their ids, the name check, and save, rename and delete.
#include "sk/account/AccountCli.h"
#include "sk/account/AccountPrivate.h"
#include "sk/account/AccountTemplate.h"

#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsUserData.h"
#include "base/rtl/Log.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps skill and equipment templates as text files in two folder trees and hands them out by
// number. Loading walks a tree and gives each accepted folder and file an id from one table shared
// by both types. Names and lists are then answered from memory, while the code text is read from
// disk on request. A name from a caller must pass the component check and the root check before a
// file is written under it. Ids outlive the lists, so a reload gives the same relative path its
// old id. Enumeration, rename and delete see only loaded lists.
const wchar_t* const ROOT_NAMES[ACCOUNT_TEMPLATE_TYPES] = {L"Templates\\Skills", L"Templates\\Equipment"};
constexpr wchar_t    EXTENSION[] = L".txt";
// Counted without ".txt", so a template's file name can reach 204 characters.
constexpr uint32_t   COMPONENT_CHARS = 200;

// Entries are added but not removed, even when the file is deleted. An Entry pointer holds only
// until IdOf adds another entry, because the vector may then move.
struct Entry {
    uint32_t     id;
    uint32_t     type;
    bool         folder;
    std::wstring path;   // relative, from a backslash; templates without ".txt"
};

// Process state: ids stay with (type, folder or not, relative path) for the
// whole run.
struct Ids {
    std::vector<Entry> known;
    // Starts at 1 because Find treats 0 as no entry.
    uint32_t           next = 1;
} s_ids;

// The loaded folders and templates of each type.
struct Store {
    // Ids in the order the scan met them; templates saved later go at the end.
    std::vector<uint32_t> folders, templates;
    bool                  ready = false;
} s_store[ACCOUNT_TEMPLATE_TYPES];

// The flag is separate from the text so that an empty folder name still counts as an override.
std::wstring s_userFolderForTest;
bool         s_haveFolderForTest = false;

// Folds A to Z only. Names that differ in the case of other letters stay different names here.
std::wstring Lower(const std::wstring& s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = (wchar_t)(c - L'A' + L'a');
    return out;
}

// Looks the path up without regard to case and adds it only when new: "\Monk" and "\monk" share
// one id, and the entry keeps the spelling it was first given.
uint32_t IdOf(uint32_t type, bool folder, const std::wstring& path) {
    std::wstring key = Lower(path);
    for (const Entry& e : s_ids.known)
        if (e.type == type && e.folder == folder && Lower(e.path) == key)
            return e.id;
    s_ids.known.push_back({s_ids.next, type, folder, path});
    return s_ids.next++;
}

Entry* Find(uint32_t id) {
    if (!id)
        return nullptr;
    for (Entry& e : s_ids.known)
        if (e.id == id)
            return &e;
    return nullptr;
}

// A template id of a loaded type, or null.
Entry* FindTemplate(uint32_t id) {
    // An id is also refused when its entry is known but its list was emptied by a reload, so
    // rename and delete need a loaded type.
    Entry* e = Find(id);
    if (!e || e->folder)
        return nullptr;
    const std::vector<uint32_t>& t = s_store[e->type].templates;
    return std::find(t.begin(), t.end(), id) == t.end() ? nullptr : e;
}

std::wstring UserFolder() {
    if (s_haveFolderForTest)
        return s_userFolderForTest;
    wchar_t folder[PATH_CHARS];
    OsGetUserDataPath(PATH_CHARS, folder);
    return folder;
}

// The type indexes ROOT_NAMES unchecked; callers test it first or take it from an entry. The
// result has no trailing backslash, since relative paths bring their own.
std::wstring Root(uint32_t type) {
    std::wstring root = UserFolder();
    if (!root.empty() && root.back() != L'\\' && root.back() != L'/')
        root.push_back(L'\\');
    return root + ROOT_NAMES[type];
}

// Windows reserves these names with any extension, so only the part before the first dot counts:
// "CON.old" gives "con" and "com1 .x" gives "com1", both refused, while "com10" passes.
bool IsDeviceName(const std::wstring& component) {
    static const wchar_t* const DEVICES[] = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$", L"clock$"};
    std::wstring base = Lower(component.substr(0, component.find(L'.')));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (const wchar_t* d : DEVICES)
        if (base == d)
            return true;
    if (base.size() == 4 && (base.compare(0, 3, L"com") == 0 || base.compare(0, 3, L"lpt") == 0))
        return base[3] >= L'0' && base[3] <= L'9';
    return false;
}

// Windows drops trailing dots and spaces from a name, so such a component would reach a different
// file than its text says. Since ".." is refused anywhere, "a..b" fails too.
bool IsPlainComponent(const std::wstring& c) {
    if (c.empty() || c.size() > COMPONENT_CHARS || c.back() == L'.' || c.back() == L' ')
        return false;
    if (c.find(L"..") != std::wstring::npos || IsDeviceName(c))
        return false;
    for (wchar_t ch : c)
        if (ch < 32 || ch == 127 || wcschr(L"/:*?\"<>|", ch))
            return false;
    return true;
}

// The relative path of a name ("\a\b"), or empty when a component is
// refused. A leading backslash may be missing.
std::wstring CheckedRelative(const wchar_t* name) {
    if (!name)
        return {};
    std::wstring s(name);
    if (s.empty() || s[0] != L'\\')
        s.insert(s.begin(), L'\\');
    std::wstring out;
    // The bound includes s.size() so that the empty component after a trailing backslash is still
    // tested: "\a\" is refused at position 3, and an empty name at position 1.
    for (size_t at = 1; at <= s.size();) {
        size_t       end = s.find(L'\\', at);
        std::wstring c   = s.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        if (!IsPlainComponent(c))
            return {};
        out += L'\\' + c;
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return out;
}

fs::path FullPath(uint32_t type, const std::wstring& relative, bool folder) {
    return fs::path(Root(type) + relative + (folder ? L"" : EXTENSION)).lexically_normal();
}

// The character after the root must be a separator, otherwise a sibling such as
// "Templates\Skills2" would pass as lying in "Templates\Skills". The root itself does not count as
// inside.
bool Inside(const fs::path& root, const fs::path& path) {
    std::wstring r = Lower(root.lexically_normal().wstring()), p = Lower(path.wstring());
    while (!r.empty() && (r.back() == L'\\' || r.back() == L'/'))
        r.pop_back();
    return p.size() > r.size() + 1 && p.compare(0, r.size(), r) == 0 && (p[r.size()] == L'\\' || p[r.size()] == L'/');
}

// The receiver gets the address of a parameter, valid only until this call returns.
void Broadcast(uint32_t msg, uint32_t value) { AccountCliBroadcast(msg, &value); }

// A folder that cannot be opened, such as a root not yet created, adds nothing and is no error.
void Scan(uint32_t type, const fs::path& dir, const std::wstring& relative, uint32_t depth) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec)
        return;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::wstring name = it->path().filename().wstring();
        if (it->is_directory(ec)) {
            // The root is depth 0, so folders nested up to 16 deep are listed and anything deeper
            // is left out.
            if (!IsPlainComponent(name) || depth >= 16)
                continue;
            std::wstring rel = relative + L'\\' + name;
            s_store[type].folders.push_back(IdOf(type, true, rel));
            Scan(type, it->path(), rel, depth + 1);
        } else if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == EXTENSION) {
            // The stem must pass the same check as a name being saved, so "a..txt", whose stem is
            // "a.", is not listed.
            std::wstring stem = name.substr(0, name.size() - 4);
            if (IsPlainComponent(stem))
                s_store[type].templates.push_back(IdOf(type, false, relative + L'\\' + stem));
        }
    }
}

// Whether the entry lies directly in the folder path ("\" or "\a\").
bool DirectlyIn(const Entry& e, const wchar_t* folderPath) {
    // The folder path must end in a backslash. For "\a\" the entry "\a\b" matches and "\a\b\c"
    // does not, having another backslash after the prefix; a bare "\a" would also match "\ab".
    size_t n = wcslen(folderPath);
    if (e.path.size() <= n || Lower(e.path.substr(0, n)) != Lower(folderPath))
        return false;
    return e.path.find(L'\\', n) == std::wstring::npos;
}

// The caller starts the cursor at 0 and calls until the result is 0. The cursor is an index into
// the list and moves past each hit, so the list must not change between calls.
uint32_t EnumOf(const std::vector<uint32_t>& ids, const wchar_t* folderPath, uint32_t* cursor, uint32_t* id) {
    if (!folderPath)
        return 0;
    while (*cursor < ids.size()) {
        const Entry* e = Find(ids[(*cursor)++]);
        if (e && DirectlyIn(*e, folderPath)) {
            *id = e->id;
            return 1;
        }
    }
    return 0;
}

bool ReadCode(const fs::path& path, std::wstring* code) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // One byte more than is read, and zeroed, so the loop below always meets a terminator. A short
    // file makes the read report failure, which is normal here and not checked.
    char line[ACCOUNT_TEMPLATE_CODE_CHARS + 2] = {};
    in.read(line, sizeof(line) - 1);
    code->clear();
    // Only the first line counts. The unsigned step keeps bytes from 0x80 up from being
    // sign-extended into other characters.
    for (char* p = line; *p && *p != '\r' && *p != '\n'; ++p)
        code->push_back((wchar_t)(unsigned char)*p);
    while (!code->empty() && code->back() == L' ')
        code->pop_back();
    return true;
}

// The code text in a template's file: false with error 2 when the id is no
// template of the type or its file cannot be read, else error 0.
bool ReadTemplate(uint32_t id, uint32_t type, std::wstring* code, uint32_t* error) {
    // Uses Find rather than FindTemplate, so a known id can be read even while its type's list is
    // empty.
    const Entry* e  = Find(id);
    bool         ok = e && !e->folder && e->type == type && ReadCode(FullPath(type, e->path, false), code);
    if (error)
        *error = ok ? 0u : (uint32_t)ACCOUNT_TEMPLATE_ERROR_WRITE;
    return ok;
}

// Writes the file first and touches ids and lists only after success, so a failed save leaves them
// as they were. A file already under that name is overwritten.
uint32_t Save(uint32_t type, const wchar_t* relativeName, const std::wstring& code, uint32_t* error) {
    std::wstring full;
    uint32_t     err = ACCOUNT_TEMPLATE_ERROR_NONE;
    if (code.empty() || !AccountCliTemplateCheckName(type, relativeName, &full)) {
        err = code.empty() ? ACCOUNT_TEMPLATE_ERROR_WRITE : ACCOUNT_TEMPLATE_ERROR_NAME;
    } else {
        std::error_code ec;
        // The result is not looked at: if the folder could not be made, opening the file fails and
        // reports it.
        fs::create_directories(fs::path(full).parent_path(), ec);
        std::ofstream out(fs::path(full), std::ios::binary | std::ios::trunc);
        std::string   bytes(code.begin(), code.end());
        bytes += "\r\n";
        // The flush belongs to the test because buffered bytes may fail only when they are written
        // out.
        if (!out || !out.write(bytes.data(), (std::streamsize)bytes.size()) || !out.flush())
            err = ACCOUNT_TEMPLATE_ERROR_WRITE;
    }
    if (error)
        *error = err;
    if (err) {
        LogMsg(2, "Template not saved (error %u)", err);
        return 0;
    }
    std::wstring rel      = CheckedRelative(relativeName);
    uint32_t     id       = IdOf(type, false, rel);
    auto&        list     = s_store[type].templates;
    bool         existed  = std::find(list.begin(), list.end(), id) != list.end();
    // Before a load the list stays empty, since the scan will find the file itself. Until then a
    // save is announced as added even when it overwrote a file.
    if (!existed && s_store[type].ready)
        list.push_back(id);
    // IdOf may have returned an entry with the old upper and lower case; the name just given
    // replaces it.
    Find(id)->path = rel;
    Broadcast(existed ? UI_MSG_TEMPLATE_CHANGED : UI_MSG_TEMPLATE_ADDED, id);
    return 1;
}

}  // namespace

// Tests the text of the name only; the file need not exist. The full path, with ".txt", is filled
// in only on success.
uint32_t AccountCliTemplateCheckName(uint32_t type, const wchar_t* relativeName, std::wstring* fullPath) {
    if (type >= ACCOUNT_TEMPLATE_TYPES)
        return 0;
    std::wstring rel = CheckedRelative(relativeName);
    if (rel.empty())
        return 0;
    fs::path full = FullPath(type, rel, false);
    if (!Inside(fs::path(Root(type)), full))
        return 0;
    if (fullPath)
        *fullPath = full.wstring();
    return 1;
}

void AccountCliTemplateGetRootPath(uint32_t type, uint32_t, wchar_t* out, uint32_t chars) {
    if (!out || !chars)
        return;
    out[0] = 0;
    if (type >= ACCOUNT_TEMPLATE_TYPES)
        return;
    std::wstring root = Root(type);
    // Strictly less, to leave room for the terminator. A root that does not fit gives an empty
    // string, not a cut one.
    if (root.size() < chars)
        wcscpy(out, root.c_str());
}

void AccountCliTemplateLoad(uint32_t type) {
    if (type >= ACCOUNT_TEMPLATE_TYPES || s_store[type].ready)
        return;
    s_store[type] = Store{};
    Scan(type, fs::path(Root(type)), L"", 0);
    // Set before the broadcast, so that a listener can enumerate at once.
    s_store[type].ready = true;
    Broadcast(UI_MSG_TEMPLATES_READY, type);
}

bool AccountCliTemplateIsReady(uint32_t type) { return type < ACCOUNT_TEMPLATE_TYPES && s_store[type].ready; }

// Only empties the lists; the next AccountCliTemplateLoad does the scan and announces it.
void AccountCliTemplatesReload(uint32_t type) {
    if (type < ACCOUNT_TEMPLATE_TYPES)
        s_store[type] = Store{};
}

uint32_t AccountCliTemplateDirEnum(uint32_t type, const wchar_t* folderPath, uint32_t* cursor, uint32_t* id) {
    return type < ACCOUNT_TEMPLATE_TYPES ? EnumOf(s_store[type].folders, folderPath, cursor, id) : 0;
}

uint32_t AccountCliTemplateEnum(uint32_t type, const wchar_t* folderPath, uint32_t* cursor, uint32_t* id) {
    return type < ACCOUNT_TEMPLATE_TYPES ? EnumOf(s_store[type].templates, folderPath, cursor, id) : 0;
}

// The text belongs to the id table. Copy it before a load, save or rename, which can move or
// change it.
const wchar_t* AccountCliTemplateDirGetName(uint32_t folderId) {
    const Entry* e = Find(folderId);
    return e && e->folder ? e->path.c_str() : L"";
}

const wchar_t* AccountCliTemplateGetRelativeName(uint32_t templateId) {
    const Entry* e = Find(templateId);
    return e && !e->folder ? e->path.c_str() : L"";
}

const wchar_t* AccountCliTemplateGetName(uint32_t templateId) {
    const wchar_t* rel   = AccountCliTemplateGetRelativeName(templateId);
    const wchar_t* slash = wcsrchr(rel, L'\\');
    return slash ? slash + 1 : rel;
}

uint32_t AccountCliTemplateGetType(uint32_t templateId) {
    const Entry* e = Find(templateId);
    return e && !e->folder ? e->type : ACCOUNT_TEMPLATE_TYPES;
}

uint32_t AccountCliTemplateGetStore(uint32_t) { return 0; }

uint32_t AccountCliTemplateGetSkill(uint32_t templateId, AccountTemplateDataSkill* data, uint32_t* error) {
    memset(data, 0, sizeof(*data));
    std::wstring code;
    if (!ReadTemplate(templateId, ACCOUNT_TEMPLATE_TYPE_SKILL, &code, error))
        return 0;
    // The read has already set the error to 0, so a result of 0 with error 0 means the file was
    // read but its text is no skill template.
    if (!AccountCliSkillTemplateDecode(code.c_str(), data, nullptr)) {
        LogMsg(2, "Skill template file does not decode");
        return 0;
    }
    return 1;
}

uint32_t AccountCliTemplateGetEquip(uint32_t templateId, AccountTemplateDataEquip* data, uint32_t* error) {
    memset(data, 0, sizeof(*data));
    std::wstring code;
    if (!ReadTemplate(templateId, ACCOUNT_TEMPLATE_TYPE_EQUIP, &code, error))
        return 0;
    if (!AccountCliEquipTemplateDecode(code.c_str(), data, nullptr)) {
        LogMsg(2, "Equipment template file does not decode");
        return 0;
    }
    return 1;
}

uint32_t AccountCliSkillTemplateSave(uint32_t, const wchar_t* relativeName, const AccountTemplateDataSkill& data,
                                     uint32_t* error) {
    std::wstring code;
    AccountCliSkillTemplateEncode(data, &code);
    return Save(ACCOUNT_TEMPLATE_TYPE_SKILL, relativeName, code, error);
}

uint32_t AccountCliEquipTemplateSave(uint32_t, const wchar_t* relativeName, const AccountTemplateDataEquip& data,
                                     uint32_t* error) {
    std::wstring code;
    AccountCliEquipTemplateEncode(data, &code);
    return Save(ACCOUNT_TEMPLATE_TYPE_EQUIP, relativeName, code, error);
}

// Success is reported as ACCOUNT_TEMPLATE_ERROR_RENAMED, not 0. The starting value covers an
// unknown id and an unreadable file. Except for a change of case, the template gets the id of its
// new path, and listeners hear of one added and one removed.
uint32_t AccountCliTemplateRename(uint32_t templateId, const wchar_t* relativeName, uint32_t* error) {
    Entry*       e = FindTemplate(templateId);
    std::wstring code, full;
    uint32_t     err = ACCOUNT_TEMPLATE_ERROR_WRITE;
    if (e && !AccountCliTemplateCheckName(e->type, relativeName, &full))
        err = ACCOUNT_TEMPLATE_ERROR_NAME;
    else if (e && ReadCode(FullPath(e->type, e->path, false), &code)) {
        // Copied because Save can add an id and move the table, after which e no longer points to
        // the entry.
        uint32_t type = e->type;
        // This case must come first. Both spellings share one id and, on Windows, normally one
        // file, so the steps below would find the name taken by the template itself.
        if (Lower(CheckedRelative(relativeName)) == Lower(e->path)) {
            // Only the case changes: the file keeps its id and contents.
            std::error_code ec;
            fs::rename(FullPath(type, e->path, false), fs::path(full), ec);
            if (!ec) {
                e->path = CheckedRelative(relativeName);
                err     = ACCOUNT_TEMPLATE_ERROR_RENAMED;
                Broadcast(UI_MSG_TEMPLATE_CHANGED, templateId);
            }
        } else if (std::error_code ec; fs::exists(fs::path(full), ec)) {
            // Another template has that name: renaming onto it would lose it.
            LogMsg(2, "Template not renamed: the new name is taken");
            err = ACCOUNT_TEMPLATE_ERROR_NAME;
        } else if (Save(type, relativeName, code, &err)) {
            // The old file goes only after the new one is written. If the delete fails, both files
            // remain and its error is reported.
            uint32_t deleteError = 0;
            err = AccountCliTemplateDelete(templateId, &deleteError) ? ACCOUNT_TEMPLATE_ERROR_RENAMED : deleteError;
        }
    }
    if (error)
        *error = err;
    return err == ACCOUNT_TEMPLATE_ERROR_RENAMED;
}

uint32_t AccountCliTemplateDelete(uint32_t templateId, uint32_t* error) {
    Entry*          e = FindTemplate(templateId);
    std::error_code ec;
    // A file that is already gone counts as a failure too, and its id then stays in the list.
    if (!e || !fs::remove(FullPath(e->type, e->path, false), ec)) {
        if (error)
            *error = ACCOUNT_TEMPLATE_ERROR_WRITE;
        LogMsg(2, "Template file not deleted");
        return 0;
    }
    auto& list = s_store[e->type].templates;
    list.erase(std::remove(list.begin(), list.end(), templateId), list.end());
    if (error)
        *error = 0;
    // The entry is still in the id table, so listeners can ask for the removed template's name.
    Broadcast(UI_MSG_TEMPLATE_REMOVED, templateId);
    return 1;
}

// Null returns to the real user folder. The lists are emptied because they describe the previous
// folder; ids stay, and as they do not depend on the user folder, equal relative paths share them.
void AccountCliTemplateSetUserFolderForTest(const wchar_t* folder) {
    s_haveFolderForTest = folder != nullptr;
    s_userFolderForTest = folder ? folder : L"";
    for (Store& s : s_store)
        s = Store{};
}
