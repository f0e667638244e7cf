// The installation's registry folder, texts, territory and user data folder.
#include "base/os/win32/install/Install.h"
#include "base/os/win32/install/InstallPrivate.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsReg.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/rtl/Path.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"

#include <windows.h>
#include <cstring>

#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

// Process state: set once by the client start-up.
static wchar_t     s_registryFolder[PATH_CHARS];
static const char* s_installStrings[INSTALL_STRINGS];
static wchar_t     s_gameName[PATH_CHARS];
static uint8_t     s_appId[16];
static const wchar_t* s_productName;   // test hook; the product's name otherwise

void InstallTestSetProductName(const wchar_t* name) { s_productName = name; }
const wchar_t* InstallGetProductName() { return s_productName ? s_productName : ProductGetName(); }

void InstallInitialize(const char* const texts[INSTALL_STRINGS], const uint8_t appId[16]) {
    ASSERT(texts);
    ASSERT(appId);
    ASSERT(!s_registryFolder[0]);
    for (uint32_t k = 0; k < INSTALL_STRINGS; ++k)
        s_installStrings[k] = texts[k] ? texts[k] : "";
    OsStrToWide(s_gameName, s_installStrings[0], PATH_CHARS);
    memcpy(s_appId, appId, sizeof(s_appId));
    StrPrintf(s_registryFolder, PATH_CHARS, L"Software\\Corvane\\%s", InstallGetProductName());
}

const char* InstallGetString(uint32_t index) {
    ASSERT(index < arrsize(s_installStrings));
    return s_installStrings[index] ? s_installStrings[index] : "";
}

const wchar_t* IInStrGetLocalizedGameName() { return s_gameName; }
const uint8_t* InstallGetAppId() { return s_appId; }

static OsRegKey InstallOpenFolder(OsRegKey root, uint32_t access) {
    ASSERT(s_registryFolder[0]);
    return OsRegOpenKey(root, s_registryFolder, access);
}

// A string value of the user's scope, else the machine's.
static void InstallReadString(const wchar_t* name, uint32_t chars, wchar_t* out) {
    out[0] = 0;
    OsRegKey roots[] = {OsRegRootCurrentUser(), OsRegRootLocalMachine()};
    for (OsRegKey root : roots) {
        OsRegKey key = InstallOpenFolder(root, OS_REG_READ);
        OsRegGetString(key, name, chars, out);
        OsRegCloseKey(key);
        if (out[0])
            return;
    }
}

static uint32_t InstallReadPath(const wchar_t* name, uint32_t chars, wchar_t* out) {
    ASSERT(out);
    ASSERT(chars);
    wchar_t value[PATH_CHARS];
    InstallReadString(name, PATH_CHARS, value);
    out[0] = 0;
    if (!value[0])
        return 0;
    wchar_t full[PATH_CHARS];
    if (!PathFromString(full, value, PATH_CHARS) || StrLen(full) >= chars)
        return 0;
    StrCopy(out, full, chars);
    return 1;
}

uint32_t InstallGetPath(uint32_t chars, wchar_t* out) { return InstallReadPath(L"Path", chars, out); }
uint32_t InstallGetCdPath(uint32_t chars, wchar_t* out) { return InstallReadPath(L"CD", chars, out); }

int32_t InstallGetTerritory() {
    OsRegKey roots[] = {OsRegRootCurrentUser(), OsRegRootLocalMachine()};
    for (OsRegKey root : roots) {
        OsRegKey key   = InstallOpenFolder(root, OS_REG_READ);
        uint32_t value = 0;
        uint32_t found = OsRegGetDword(key, L"Territory", &value);
        OsRegCloseKey(key);
        if (found)
            return (int32_t)value;
    }
    return -1;
}

// Calls write with the registry folder of each scope where "Path" is found
// (machine first).
template <typename Write>
static void InstallWriteInstalledScopes(Write write) {
    OsRegKey roots[] = {OsRegRootLocalMachine(), OsRegRootCurrentUser()};
    for (OsRegKey root : roots) {
        OsRegKey key = InstallOpenFolder(root, OS_REG_READ | OS_REG_WRITE);
        wchar_t  path[PATH_CHARS];
        OsRegGetString(key, L"Path", PATH_CHARS, path);
        if (path[0])
            write(key);
        OsRegCloseKey(key);
    }
}

void InstallSetTerritory(uint32_t territory) {
    InstallWriteInstalledScopes([&](OsRegKey key) { OsRegSetDword(key, L"Territory", territory); });
}

void InstallSetChapter(uint32_t chapter) {
    wchar_t name[32];
    StrPrintf(name, 32, L"%s %d", L"Chapter", (int)chapter);
    InstallWriteInstalledScopes([&](OsRegKey key) { OsRegSetString(key, name, L"1"); });
}

void InstallGetStringW(uint32_t index, uint32_t chars, wchar_t* out) {
    ASSERT(out);
    ASSERT(chars);
    OsStrToWide(out, InstallGetString(index), chars);
}

const wchar_t* InstallGetRegistryFolder() {
    ASSERT(s_registryFolder[0]);
    return s_registryFolder;
}

// Version of the running system (RtlGetVersion, which is not subject to the
// compatibility shims of GetVersion).
void InstallGetSystemVersion(uint32_t* major, uint32_t* minor) {
    typedef LONG(WINAPI * RtlGetVersionProc)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    RtlGetVersionProc proc = ntdll ? (RtlGetVersionProc)(void*)GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (proc && proc(&info) == 0) {
        *major = info.dwMajorVersion;
        *minor = info.dwMinorVersion;
        return;
    }
    DWORD version = GetVersion();
    *major = LOBYTE(LOWORD(version));
    *minor = HIBYTE(LOWORD(version));
}

uint32_t InstallGetSystemMajor() {
    uint32_t major, minor;
    InstallGetSystemVersion(&major, &minor);
    return major;
}

void InstallGetUserDataPath(wchar_t* out, uint32_t chars) {
    ASSERT(out);
    ASSERT(chars);
    out[0] = 0;
    wchar_t path[PATH_CHARS];
    if (InstallGetSystemMajor() < 6) {
        PathGetProgramName(path, PATH_CHARS);
        PathGetDirectory(path, path, PATH_CHARS);
    } else {
        wchar_t documents[PATH_CHARS];
        if (!GetPersonalDir(documents, PATH_CHARS))
            return;
        PathJoin(path, documents, s_gameName[0] ? s_gameName : ProductGetName(), PATH_CHARS);
    }
    if (StrLen(path) < chars)
        StrCopy(out, path, chars);
}
