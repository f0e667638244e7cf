// The installer's action list: folders, the program file, registry values and
// file patterns; performing it with the scope fall-back, rolling it back, and
// replaying it backwards to uninstall.
#include "base/os/win32/install/InstallPrivate.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsLog.h"
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsReg.h"
#include "base/os/OsString.h"
#include "base/os/win32/OsWindow.h"
#include "base/os/Err.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <windows.h>
#include <shellapi.h>
#include <cstring>

static uint32_t s_failMachineScope;   // test hook
static uint32_t s_relaunchElevated;   // set by InstallIsAdministrator, read at exit

void     InstallTestFailMachineScope(uint32_t fail) { s_failMachineScope = fail; }
uint32_t InstallMachineScopeFails(uint32_t flags) { return s_failMachineScope && (flags & INSTALL_MACHINE); }

namespace {

class CInstallFolder : public CInstallAction {
public:
    CInstallFolder(const wchar_t* path, uint32_t flags, bool shared) : CInstallAction(flags), m_shared(shared) {
        StrCopy(m_path, path, PATH_CHARS);
    }
    uint32_t Install() override {
        return !InstallMachineScopeFails(m_flags) && PathCreateDirectory(m_path, PATH_CREATE_PARENTS) == 0;
    }
    void Remove() override {
        if (!m_shared)
            PathRemoveDirectory(m_path, PATH_REMOVE_EMPTY_PARENTS);
    }

private:
    wchar_t m_path[PATH_CHARS];
    bool    m_shared;
};

class CInstallFile : public CInstallAction {
public:
    CInstallFile(const wchar_t* path, const void* data, uint32_t bytes, uint32_t flags) : CInstallAction(flags) {
        StrCopy(m_path, path, PATH_CHARS);
        m_data.Assign((const uint8_t*)data, bytes);
    }
    uint32_t Install() override {
        if (InstallMachineScopeFails(m_flags))
            return 0;
        HANDLE file = OsCreateFile(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 0;
        DWORD wrote = 0;
        bool  ok    = !m_data.Count() || (WriteFile(file, m_data.Ptr(), m_data.Count(), &wrote, nullptr) &&
                                      wrote == m_data.Count());
        CloseHandle(file);
        return ok;
    }
    void Remove() override { OsDeleteFile(m_path); }

private:
    wchar_t         m_path[PATH_CHARS];
    TArray<uint8_t> m_data;
};

bool IsRunningProgram(const wchar_t* path) {
    wchar_t program[PATH_CHARS], full[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    return PathFromString(full, path, PATH_CHARS) && !StrCmpI(full, program);
}

class CInstallProgramFile : public CInstallAction {
public:
    CInstallProgramFile(const wchar_t* path, const void* data, uint32_t bytes)
    : CInstallAction(0), m_data(data), m_bytes(bytes) {
        StrCopy(m_path, path, PATH_CHARS);
    }
    // Written whole (a locked old file moved aside first), flushed, and left
    // with the access list its folder hands down.
    uint32_t Install() override { return OsPatch(m_path, m_data, m_bytes, 0); }
    void     Remove() override {
        if (!OsDeleteFile(m_path) && IsRunningProgram(m_path))
            InstallStartDeleteBatch(m_path);
    }

private:
    wchar_t     m_path[PATH_CHARS];
    const void* m_data;
    uint32_t    m_bytes;
};

class CInstallRegValue : public CInstallAction {
public:
    CInstallRegValue(OsRegKey root, const wchar_t* key, const wchar_t* valueName, const wchar_t* text,
                     uint32_t number, bool isNumber, uint32_t flags)
    : CInstallAction(flags), m_root(root), m_number(number), m_isNumber(isNumber) {
        StrCopy(m_key, key, PATH_CHARS);
        StrCopy(m_valueName, valueName ? valueName : L"", PATH_CHARS);
        StrCopy(m_text, text ? text : L"", PATH_CHARS);
    }
    ~CInstallRegValue() override { OsRegCloseKey(m_opened); }
    uint32_t Install() override {
        if (InstallMachineScopeFails(m_flags))
            return 0;
        m_opened = OsRegCreateKey(m_root, m_key, OS_REG_ALL);
        if (!m_opened)
            return 0;
        if (m_isNumber)
            OsRegSetDword(m_opened, m_valueName, m_number);
        else if (m_valueName[0])
            OsRegSetString(m_opened, m_valueName, m_text);
        return 1;
    }
    void Remove() override {
        if (m_opened && m_valueName[0])
            OsRegDeleteValue(m_opened, m_valueName);
        OsRegCloseKey(m_opened);
        m_opened = nullptr;
        OsRegDeleteKey(m_root, m_key);
    }

private:
    OsRegKey m_root;
    OsRegKey m_opened = nullptr;
    wchar_t  m_key[PATH_CHARS];
    wchar_t  m_valueName[PATH_CHARS];
    wchar_t  m_text[PATH_CHARS];
    uint32_t m_number;
    bool     m_isNumber;
};

class CInstallFilePattern : public CInstallAction {
public:
    explicit CInstallFilePattern(const wchar_t* pattern) : CInstallAction(0) { StrCopy(m_pattern, pattern, PATH_CHARS); }
    uint32_t Install() override { return 1; }
    void     Remove() override {
        TArray<PathFindEntry> found;
        PathFindFiles(&found, m_pattern, PATH_FIND_FILES | PATH_FIND_HIDDEN);
        for (const PathFindEntry& entry : found)
            OsDeleteFile(entry.path);
    }

private:
    wchar_t m_pattern[PATH_CHARS];
};

// A registry string in both scopes (machine, then per-user).
void AddRegBoth(InstallActionList* list, const wchar_t* key, const wchar_t* valueName, const wchar_t* text) {
    list->Add(new CInstallRegValue(OsRegRootLocalMachine(), key, valueName, text, 0, false, INSTALL_MACHINE));
    list->Add(new CInstallRegValue(OsRegRootCurrentUser(), key, valueName, text, 0, false, INSTALL_USER));
}

// Whether an action takes part under the chosen scope (unscoped ones always).
bool InScope(const CInstallAction* action, uint32_t chosen) {
    uint32_t scope = action->m_flags & (INSTALL_MACHINE | INSTALL_USER);
    return !scope || !chosen || (scope & chosen);
}

}  // namespace

// Extra actions of the shell (Game Explorer, shortcuts) come from InShell.cpp.
CInstallAction* InstallNewRegString(OsRegKey root, const wchar_t* key, const wchar_t* valueName, const wchar_t* text,
                                    uint32_t flags) {
    return new CInstallRegValue(root, key, valueName, text, 0, false, flags);
}
CInstallAction* InstallNewFolder(const wchar_t* path, uint32_t flags, bool shared) {
    return new CInstallFolder(path, flags, shared);
}
CInstallAction* InstallNewFile(const wchar_t* path, const void* data, uint32_t bytes, uint32_t flags) {
    return new CInstallFile(path, data, bytes, flags);
}

void InstallBuildActions(InstallActionList* list, const wchar_t* programPath, const wchar_t* fileToWrite,
                         const void* image, uint32_t bytes) {
    ASSERT(list && programPath && fileToWrite);
    wchar_t dir[PATH_CHARS], text[PATH_CHARS], program[PATH_CHARS];
    PathGetDirectory(dir, programPath, PATH_CHARS);
    list->Add(new CInstallFolder(dir, 0, false));
    list->Add(new CInstallProgramFile(fileToWrite, image, bytes));
    AddRegBoth(list, L"Software\\Corvane", nullptr, nullptr);
    AddRegBoth(list, InstallGetRegistryFolder(), L"Path", programPath);
    PathGetProgramName(program, PATH_CHARS);
    AddRegBoth(list, InstallGetRegistryFolder(), L"Src", program);
    if (!bytes)
        InstallAddShellRegistration(list, programPath);
    InstallAddShortcutActions(list, programPath);
    wchar_t uninstallKey[PATH_CHARS];
    StrPrintf(uninstallKey, PATH_CHARS, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s",
              InstallGetProductName());
    AddRegBoth(list, uninstallKey, nullptr, nullptr);
    AddRegBoth(list, uninstallKey, L"DisplayName", IInStrGetLocalizedGameName());
    StrPrintf(text, PATH_CHARS, L"\"%s\" -uninstall", programPath);
    AddRegBoth(list, uninstallKey, L"UninstallString", text);
    if (!image) {
        PathSetExtension(text, programPath, L".dat", PATH_CHARS);
        list->Add(new CInstallFilePattern(text));
        PathSetExtension(text, programPath, L".tmp", PATH_CHARS);
        list->Add(new CInstallFilePattern(text));
        PathJoin(text, dir, L"*.log", PATH_CHARS);
        list->Add(new CInstallFilePattern(text));
    }
}

void InstallRemoveActions(InstallActionList* list, uint32_t scope) {
    ASSERT(list);
    for (uint32_t k = list->Count(); k-- > 0;)
        if (InScope((*list)[k], scope))
            (*list)[k]->Remove();
}

uint32_t InstallPerformActions(InstallActionList* list, uint32_t* scopeOut) {
    ASSERT(list);
    uint32_t chosen = 0;
    for (uint32_t k = 0; k < list->Count(); ++k) {
        CInstallAction* action = (*list)[k];
        uint32_t        scope  = action->m_flags & (INSTALL_MACHINE | INSTALL_USER);
        if (!InScope(action, chosen))
            continue;
        if (action->Install()) {
            chosen |= scope;
            continue;
        }
        if (scope && !chosen) {
            chosen = scope == INSTALL_MACHINE ? INSTALL_USER : INSTALL_MACHINE;
            continue;
        }
        if (action->m_flags & INSTALL_OPTIONAL)
            continue;
        // Roll back: this action and every earlier one of the chosen scope.
        for (uint32_t r = k + 1; r-- > 0;)
            if (InScope((*list)[r], chosen))
                (*list)[r]->Remove();
        if (scopeOut)
            *scopeOut = chosen;
        return 0;
    }
    if (scopeOut)
        *scopeOut = chosen;
    return 1;
}

void InstallDestroyActions(InstallActionList* list) {
    ASSERT(list);
    for (uint32_t k = list->Count(); k-- > 0;)
        delete (*list)[k];
    list->SetCount(0);
}

void InstallGetWriteTarget(const wchar_t* target, wchar_t* out, uint32_t chars) {
    ASSERT(target && out && chars);
    if (IsRunningProgram(target))
        PathSetExtension(out, target, L".tmp", chars);
    else
        StrCopy(out, target, chars);
}

uint32_t InstallRun(const void* image, uint32_t bytes, const wchar_t* target, uint32_t argument) {
    ASSERT(target);
    // Nothing is written for an image that is not the publisher's.
    if (!OsPatchVerifyImage(image, bytes, nullptr)) {
        OsLogError("InstallRun: program image refused; nothing installed");
        return 0;
    }
    wchar_t file[PATH_CHARS];
    InstallGetWriteTarget(target, file, PATH_CHARS);
    InstallActionList list;
    InstallBuildActions(&list, target, file, image, bytes);
    uint32_t done = InstallPerformActions(&list, nullptr);
    InstallDestroyActions(&list);
    if (!done)
        return 0;
    return OsPatchInstall(image, bytes, file, argument);
}

static void InstallMessage(uint32_t textIndex, uint32_t type) {
    MessageBoxA((HWND)OsWindowGetCurrent(), InstallGetString(textIndex), InstallGetString(0), type);
}

void InstallUninstall() {
    wchar_t  path[PATH_CHARS], full[PATH_CHARS];
    uint32_t scope = 0;
    OsRegKey roots[2] = {OsRegRootCurrentUser(), OsRegRootLocalMachine()};
    for (uint32_t k = 0; k < 2 && !scope; ++k) {
        OsRegKey key = OsRegOpenKey(roots[k], InstallGetRegistryFolder(), OS_REG_READ);
        OsRegGetString(key, L"Path", PATH_CHARS, path);
        OsRegCloseKey(key);
        if (path[0])
            scope = k == 0 ? INSTALL_USER : INSTALL_MACHINE;
    }
    if (!scope || !PathFromString(full, path, PATH_CHARS))
        return;
    InstallActionList list;
    InstallBuildActions(&list, full, full, nullptr, 0);
    InstallRemoveActions(&list, scope);
    InstallDestroyActions(&list);
    for (OsRegKey root : roots)
        OsRegDeleteKey(root, InstallGetRegistryFolder());
    InstallMessage(14, MB_OK);
}

// --- Deleting the running program -------------------------------------------

// Appends text with every '%' doubled (the batch would expand it).
static void AppendBatchPath(char* out, uint32_t chars, uint32_t* used, const wchar_t* path) {
    char narrow[MAX_PATH];
    OsStrToNarrow(narrow, path, MAX_PATH);
    for (const char* p = narrow; *p && *used + 2 < chars; ++p) {
        if (*p == '%')
            out[(*used)++] = '%';
        out[(*used)++] = *p;
    }
    out[*used] = 0;
}

void InstallBuildDeleteBatch(char* out, uint32_t chars, const wchar_t* programFile, const wchar_t* batchPath) {
    ASSERT(out && chars && programFile && batchPath);
    wchar_t dir[PATH_CHARS];
    PathGetDirectory(dir, programFile, PATH_CHARS);
    uint32_t len = (uint32_t)wcslen(dir);
    if (len > 3 && (dir[len - 1] == L'\\' || dir[len - 1] == L'/'))
        dir[len - 1] = 0;
    // ":l / del "%s" / if exist "%s" goto l / rmdir "%s" / del "%s"".
    const char*    pieces[] = {":l\r\ndel \"", "\"\r\nif exist \"", "\" goto l\r\nrmdir \"", "\"\r\ndel \"",
                               "\"\r\n"};
    const wchar_t* paths[]  = {programFile, programFile, dir, batchPath};
    uint32_t       used     = 0;
    out[0]                  = 0;
    for (uint32_t k = 0; k < 5; ++k) {
        for (const char* p = pieces[k]; *p && used + 1 < chars; ++p)
            out[used++] = *p;
        out[used] = 0;
        if (k < 4)
            AppendBatchPath(out, chars, &used, paths[k]);
    }
}

uint32_t InstallStartDeleteBatch(const wchar_t* programFile) {
    ASSERT(programFile);
    wchar_t temp[PATH_CHARS];
    DWORD   chars = OsGetTempPath(PATH_CHARS, temp);
    if (!chars || chars >= PATH_CHARS - 32) {
        OsLogError("InstallStartDeleteBatch: no temporary folder");
        return 0;
    }
    // A new file of a name no one else has made (never an existing one).
    wchar_t batch[PATH_CHARS];
    HANDLE  file  = INVALID_HANDLE_VALUE;
    DWORD   start = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (uint32_t k = 0; k < 100 && file == INVALID_HANDLE_VALUE; ++k) {
        StrPrintf(batch, PATH_CHARS, L"%s_uninsk$%08x.bat", temp, (unsigned)(start + k * 7919));
        file = OsCreateFile(batch, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        OsLogError("InstallStartDeleteBatch: no batch file [%u]", (unsigned)GetLastError());
        return 0;
    }
    char  text[4 * 2 * MAX_PATH + 128];
    DWORD wrote = 0;
    InstallBuildDeleteBatch(text, sizeof(text), programFile, batch);
    bool written = WriteFile(file, text, (DWORD)strlen(text), &wrote, nullptr) && wrote == strlen(text);
    CloseHandle(file);
    if (!written) {
        OsDeleteFile(batch);
        return 0;
    }
    SHELLEXECUTEINFOW request = {};
    request.cbSize      = sizeof(request);
    request.fMask       = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE | SEE_MASK_NO_CONSOLE;
    request.lpVerb      = L"open";
    request.lpFile      = batch;
    request.lpDirectory = temp;
    request.nShow       = SW_HIDE;
    if (!InAnsiShellExecuteEx(&request)) {
        OsLogError("InstallStartDeleteBatch: the batch did not start [%u]", (unsigned)GetLastError());
        OsDeleteFile(batch);
        return 0;
    }
    if (request.hProcess) {
        SetPriorityClass(request.hProcess, IDLE_PRIORITY_CLASS);
        CloseHandle(request.hProcess);
    }
    return 1;
}

// --- Administrator check and elevated relaunch ----------------------------

static uint32_t InstallIsAdminMember() {
    HMODULE advapi = OsLoadSystemLibrary(L"Advapi32.dll");
    if (!advapi)
        advapi = OsLoadSystemLibrary(L"Advapi.dll");
    if (!advapi)
        return 1;
    typedef BOOL(WINAPI * CheckProc)(HANDLE, PSID, PBOOL);
    CheckProc check = (CheckProc)(void*)GetProcAddress(advapi, "CheckTokenMembership");
    uint32_t  member = 0;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins)) {
        OsLogError("AllocateAndInitializeSid failed: %#x", (unsigned)GetLastError());
    } else {
        BOOL is = FALSE;
        if (!check || !check(nullptr, admins, &is))
            OsLogError("Failed to check if member of the Administrators group: %#x", (unsigned)GetLastError());
        member = is ? 1 : 0;
        FreeSid(admins);
    }
    FreeLibrary(advapi);
    return member;
}

static uint32_t InstallUserAccountControlOn() {
    const wchar_t* keyName = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
    HKEY           key     = nullptr;
    LONG           result  = RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS) {
        OsLogError("Failed to open registry key (%u): %S", (unsigned)result, keyName);
        return 0;
    }
    DWORD value = 0, type = 0, bytes = sizeof(value);
    result = RegQueryValueExW(key, L"EnableLUA", nullptr, &type, (BYTE*)&value, &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD) {
        OsLogError("Failed to read registry value(%u): %S", (unsigned)result, L"EnableLUA");
        return 0;
    }
    return value != 0;
}

uint32_t InstallIsAdministrator() {
    uint32_t major, minor;
    InstallGetSystemVersion(&major, &minor);
    if (major < 6 || InstallIsAdminMember())
        return 1;
    wchar_t program[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    if ((InstallUserAccountControlOn() || (major > 5 && minor > 1)) && !StrCmpI(PathGetExtension(program), L".exe")) {
        s_relaunchElevated = 1;
        return 0;
    }
    InstallMessage(5, MB_ICONERROR);
    return 0;
}

void InstallRelaunchElevated() {
    if (!s_relaunchElevated)
        return;
    wchar_t program[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    const wchar_t* arguments = OsPatchArguments(GetCommandLineW());
    while (*arguments == L' ')
        ++arguments;
    SHELLEXECUTEINFOW request = {};
    request.cbSize       = sizeof(request);
    request.lpVerb       = L"runas";
    request.lpFile       = program;
    request.lpParameters = arguments;
    request.nShow        = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request))
        OsLogError("InstallRelaunchElevated: ShellExecuteEx failed [%u]", (unsigned)GetLastError());
}
