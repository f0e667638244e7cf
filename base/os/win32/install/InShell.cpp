// Install actions that talk to the shell: shortcuts, Internet shortcuts and
// the Game Explorer entry; the sets of them an installation adds; and the
// Media Center program link.
#include "base/os/win32/install/InstallPrivate.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsReg.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <initguid.h>
#include <isguids.h>
#include <intshcut.h>
#include <cstdio>

// The Game Explorer's interface (only RemoveGame is used). Declared outside
// an unnamed namespace: the compiler must not conclude that no object of it
// can exist, since the system makes them.
DEFINE_GUID(CLSID_SkGameExplorer, 0x9A5EA990, 0x3034, 0x4D6F, 0x91, 0x28, 0x01, 0xF3, 0xC6, 0x10, 0x22, 0xBC);
DEFINE_GUID(IID_SkIGameExplorer, 0xE7B2FB72, 0xD728, 0x49B3, 0xA5, 0xF2, 0x18, 0xEB, 0xF5, 0xF1, 0x34, 0x9E);
struct ISkGameExplorer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddGame(BSTR, BSTR, int, GUID*) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveGame(GUID instanceId) = 0;
};

namespace {

// COM for the life of an action.
class CComAction : public CInstallAction {
public:
    explicit CComAction(uint32_t flags) : CInstallAction(flags) { m_com = SUCCEEDED(CoInitialize(nullptr)); }
    ~CComAction() override {
        if (m_com)
            CoUninitialize();
    }

private:
    bool m_com;
};

// Saves the object through IPersistFile.
bool SaveObject(IUnknown* object, const wchar_t* path) {
    IPersistFile* file = nullptr;
    if (FAILED(object->QueryInterface(IID_IPersistFile, (void**)&file)) || !file)
        return false;
    bool saved = SUCCEEDED(file->Save(path, TRUE));
    file->Release();
    return saved;
}

// A shortcut file (folder + name with the extension): a failed Install
// leaves no path, so nothing is removed for it.
class CShortcutAction : public CComAction {
public:
    CShortcutAction(const wchar_t* folder, const wchar_t* name, const wchar_t* extension, uint32_t flags)
    : CComAction(flags) {
        wchar_t joined[PATH_CHARS];
        PathJoin(joined, folder, name, PATH_CHARS);
        PathSetExtension(m_path, joined, extension, PATH_CHARS);
    }
    uint32_t Install() override {
        if (!InstallMachineScopeFails(m_flags) && Create())
            return 1;
        m_path[0] = 0;
        return 0;
    }
    void Remove() override {
        if (m_path[0])
            OsDeleteFile(m_path);
    }

protected:
    virtual bool Create() = 0;
    wchar_t      m_path[PATH_CHARS];
};

class CInstallShellLink : public CShortcutAction {
public:
    CInstallShellLink(const wchar_t* folder, const wchar_t* name, const wchar_t* target, const wchar_t* arguments,
                      uint32_t flags)
    : CShortcutAction(folder, name, L".lnk", flags) {
        StrCopy(m_target, target, PATH_CHARS);
        StrCopy(m_arguments, arguments ? arguments : L"", PATH_CHARS);
    }

private:
    bool Create() override {
        IShellLinkA* link = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link)) ||
            !link)
            return false;
        char narrow[PATH_CHARS];
        OsStrToNarrow(narrow, m_target, PATH_CHARS);
        bool ok = SUCCEEDED(link->SetPath(narrow));
        if (ok && m_arguments[0]) {
            OsStrToNarrow(narrow, m_arguments, PATH_CHARS);
            ok = SUCCEEDED(link->SetArguments(narrow));
        }
        ok = ok && SaveObject(link, m_path);
        link->Release();
        if (ok && (m_flags & INSTALL_NOTIFY)) {
            wchar_t dir[PATH_CHARS];
            PathGetDirectory(dir, m_path, PATH_CHARS);
            OsStrToNarrow(narrow, dir, PATH_CHARS);
            SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSH, narrow, nullptr);
        }
        return ok;
    }

    wchar_t m_target[PATH_CHARS];
    wchar_t m_arguments[PATH_CHARS];
};

class CInstallUrl : public CShortcutAction {
public:
    CInstallUrl(const wchar_t* folder, const wchar_t* name, const char* url, uint32_t flags)
    : CShortcutAction(folder, name, L".url", flags) {
        StrCopy(m_url, url, PATH_CHARS);
    }

private:
    bool Create() override {
        IUniformResourceLocatorA* locator = nullptr;
        if (FAILED(CoCreateInstance(CLSID_InternetShortcut, nullptr, CLSCTX_INPROC_SERVER, IID_IUniformResourceLocatorA,
                                    (void**)&locator)) ||
            !locator)
            return false;
        bool ok = SUCCEEDED(locator->SetURL(m_url, 0)) && SaveObject(locator, m_path);
        locator->Release();
        return ok;
    }

    char m_url[PATH_CHARS];
};

class CInstallGameExplorer : public CInstallAction {
public:
    CInstallGameExplorer(const uint8_t guid[16], uint32_t flags) : CInstallAction(flags) { memcpy(&m_guid, guid, 16); }
    uint32_t Install() override { return 1; }
    void Remove() override {
        HRESULT          com      = CoInitialize(nullptr);
        ISkGameExplorer* explorer = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_SkGameExplorer, nullptr, CLSCTX_INPROC_SERVER, IID_SkIGameExplorer,
                                       (void**)&explorer)) &&
            explorer) {
            explorer->RemoveGame(m_guid);
            explorer->Release();
        }
        if (SUCCEEDED(com))
            CoUninitialize();
    }

private:
    GUID m_guid;
};

uint32_t WithCreateFlag(uint32_t folderId) { return InstallIsNtFamily() ? folderId | CSIDL_FLAG_CREATE : folderId; }

void GameDirectory(wchar_t* out, const wchar_t* base) {
    wchar_t guid[128];
    StringFromGUID2(*(const GUID*)InstallGetAppId(), guid, 128);
    StrPrintf(out, PATH_CHARS, L"%s\\Microsoft\\Windows\\GameExplorer\\%s", base, guid);
}

}  // namespace

void InstallAddShortcutActions(InstallActionList* list, const wchar_t* programPath) {
    ASSERT(list && programPath);
    struct Row {
        uint32_t folder, installFlags, rowFlags;
    };
    static const Row ntRows[] = {
        {CSIDL_COMMON_PROGRAMS, INSTALL_MACHINE | INSTALL_OPTIONAL, 3},
        {CSIDL_PROGRAMS, INSTALL_USER | INSTALL_OPTIONAL, 3},
        {CSIDL_COMMON_DESKTOPDIRECTORY, INSTALL_MACHINE | INSTALL_OPTIONAL | INSTALL_NOTIFY, 0},
        {CSIDL_DESKTOPDIRECTORY, INSTALL_USER | INSTALL_OPTIONAL | INSTALL_NOTIFY, 0},
    };
    static const Row otherRows[] = {
        {CSIDL_PROGRAMS, INSTALL_MACHINE | INSTALL_OPTIONAL, 3},
        {CSIDL_DESKTOPDIRECTORY, INSTALL_MACHINE | INSTALL_OPTIONAL | INSTALL_NOTIFY, 0},
    };
    bool        nt    = InstallIsNtFamily();
    const Row*  rows  = nt ? ntRows : otherRows;
    uint32_t    count = nt ? 4 : 2;
    const wchar_t* game = IInStrGetLocalizedGameName();
    for (uint32_t k = 0; k < count; ++k) {
        wchar_t folder[PATH_CHARS];
        if (!InstallGetSpecialFolder(WithCreateFlag(rows[k].folder), PATH_CHARS, folder))
            continue;
        if (rows[k].rowFlags & 2)
            PathJoin(folder, folder, game, PATH_CHARS);
        list->Add(InstallNewFolder(folder, rows[k].installFlags, true));
        list->Add(new CInstallShellLink(folder, game, programPath, nullptr, rows[k].installFlags));
        if (rows[k].rowFlags & 1) {
            wchar_t name[PATH_CHARS];
            InstallGetStringW(9, PATH_CHARS, name);
            list->Add(new CInstallUrl(folder, name, InstallGetString(11), rows[k].installFlags));
            InstallGetStringW(10, PATH_CHARS, name);
            list->Add(new CInstallUrl(folder, name, InstallGetString(12), rows[k].installFlags));
        }
    }
}

// Game Explorer task folders and links (Vista on), or the upgrade-discovery
// values before it.
static void InstallAddGameExplorer(InstallActionList* list, const wchar_t* programPath, uint32_t vista) {
    static const struct {
        uint32_t folder, installFlags;
    } bases[] = {
        {CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, INSTALL_MACHINE | INSTALL_OPTIONAL | INSTALL_NOTIFY},
        {CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, INSTALL_USER | INSTALL_OPTIONAL | INSTALL_NOTIFY},
    };
    if (!vista) {
        wchar_t guid[128], key[PATH_CHARS], dir[PATH_CHARS];
        StringFromGUID2(*(const GUID*)InstallGetAppId(), guid, 128);
        PathGetDirectory(dir, programPath, PATH_CHARS);
        const wchar_t* keys[2] = {
            L"Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade",
            L"Software\\Classes\\Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade"};
        OsRegKey roots[2]  = {OsRegRootLocalMachine(), OsRegRootCurrentUser()};
        uint32_t scopes[2] = {INSTALL_MACHINE, INSTALL_USER};
        for (uint32_t k = 0; k < 2; ++k) {
            StrPrintf(key, PATH_CHARS, L"%s\\%s", keys[k], guid);
            list->Add(InstallNewRegString(roots[k], key, L"GDFBinaryPath", programPath, scopes[k]));
            list->Add(InstallNewRegString(roots[k], key, L"GameInstallPath", dir, scopes[k]));
        }
        return;
    }
    const wchar_t* support[2] = {nullptr, nullptr};
    wchar_t        name9[PATH_CHARS], name10[PATH_CHARS], url11[PATH_CHARS], url12[PATH_CHARS];
    InstallGetStringW(9, PATH_CHARS, name9);
    InstallGetStringW(10, PATH_CHARS, name10);
    InstallGetStringW(11, PATH_CHARS, url11);
    InstallGetStringW(12, PATH_CHARS, url12);
    support[0] = name9;
    support[1] = name10;
    for (const auto& base : bases) {
        wchar_t root[PATH_CHARS], game[PATH_CHARS], folder[PATH_CHARS];
        if (!InstallGetSpecialFolder(base.folder, PATH_CHARS, root))
            continue;
        GameDirectory(game, root);
        list->Add(new CInstallGameExplorer(InstallGetAppId(), base.installFlags));
        StrPrintf(folder, PATH_CHARS, L"%s\\PlayTasks\\0\\", game);
        list->Add(InstallNewFolder(folder, base.installFlags, false));
        list->Add(new CInstallShellLink(folder, L"Play", programPath, nullptr, base.installFlags));
        for (uint32_t k = 0; k < 2; ++k) {
            StrPrintf(folder, PATH_CHARS, L"%s\\SupportTasks\\%u\\", game, k);
            list->Add(InstallNewFolder(folder, base.installFlags, false));
            list->Add(new CInstallShellLink(folder, support[k], k ? url12 : url11, nullptr, base.installFlags));
        }
    }
}

static void InstallAddMediaCenter(InstallActionList* list, const wchar_t* programPath, uint32_t vista) {
    wchar_t folder[PATH_CHARS], dir[PATH_CHARS], path[PATH_CHARS], shortcut[PATH_CHARS];
    uint32_t base = vista ? CSIDL_COMMON_APPDATA : CSIDL_COMMON_STARTMENU;
    if (!InstallGetSpecialFolder(base | CSIDL_FLAG_CREATE, PATH_CHARS, folder))
        return;
    wcsncat(folder, vista ? L"\\Media Center Programs" : L"\\Programs\\Accessories\\Media Center\\Media Center Programs",
            PATH_CHARS - wcslen(folder) - 1);
    const uint32_t flags = INSTALL_MACHINE | INSTALL_OPTIONAL;
    const wchar_t* game  = IInStrGetLocalizedGameName();
    list->Add(InstallNewFolder(folder, flags, false));
    PathGetDirectory(dir, programPath, PATH_CHARS);
    list->Add(new CInstallShellLink(dir, game, programPath, L"-mce", flags));
    PathJoin(shortcut, dir, game, PATH_CHARS);
    PathSetExtension(shortcut, shortcut, L".lnk", PATH_CHARS);
    char narrowShortcut[PATH_CHARS], text[1024];
    OsStrToNarrow(narrowShortcut, shortcut, PATH_CHARS);
    InstallBuildMediaCenterLink(text, sizeof(text), InstallGetString(0), narrowShortcut);
    StrPrintf(path, PATH_CHARS, L"%s\\%s.mcl", folder, game);
    list->Add(InstallNewFile(path, text, (uint32_t)strlen(text), flags));
    uint32_t       imageBytes = 0;
    const uint8_t* image      = InstallGetMceImage(&imageBytes);
    StrPrintf(path, PATH_CHARS, L"%s\\%s.jpg", folder, game);
    list->Add(InstallNewFile(path, image, imageBytes, flags));
}

void InstallAddShellRegistration(InstallActionList* list, const wchar_t* programPath) {
    ASSERT(list && programPath);
    uint32_t vista = InstallGetSystemMajor() >= 6;
    InstallAddGameExplorer(list, programPath, vista);
    if (GetSystemMetrics(SM_MEDIACENTER))
        InstallAddMediaCenter(list, programPath, vista);
}

void InstallBuildMediaCenterLink(char* out, uint32_t chars, const char* gameName, const char* shortcutPath) {
    ASSERT(out && chars && gameName && shortcutPath);
    snprintf(out, chars,
             "<application\r\n"
             "\tTitle = \"%s\"\r\n"
             "\tID = \"\"\r\n"
             "\tRun = \"%s\"\r\n"
             "\tBGColor = \"RGB(0,0,0)\" \r\n"
             "\tName = \"%s\"\r\n"
             "\tCompanyName = \"Corvane\"\r\n"
             "\tStartImage = \"%s.jpg\" \r\n"
             "\tThumbnailImage = \"%s.jpg\" \r\n"
             "\tSharedViewport = \"\"\r\n"
             "\tNowPlayingDirective = \"\"\r\n"
             ">\r\n"
             "    <capabilitiesRequired\r\n"
             "        directX=\"True\"\r\n"
             "        audio=\"False\"\r\n"
             "        video=\"False\"\r\n"
             "        intensiveRendering=\"True\"\r\n"
             "        console=\"False\"\r\n"
             "    />\r\n"
             "</application>\r\n",
             gameName, shortcutPath, gameName, gameName, gameName);
    out[chars - 1] = 0;
}
