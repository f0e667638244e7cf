// Installation and uninstallation into a scratch folder on the prefix's C:
// drive with the real registry and shell folders, under a scratch product
// name whose keys are removed afterwards.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsReg.h"
#include "base/os/win32/install/Install.h"

#include <windows.h>
#include <shlobj.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const s_texts[INSTALL_STRINGS] = {
    "Skarnhold", "&Location", "&Folders", "Select installation folder", "Invalid folder name",
    "Error: unable to create folder.", "OK", "Cancel", "C:\\Program Files", "Skarnhold Web Site",
    "Skarnhold Support Web Site", "https://www.example.com/", "https://support.example.com/",
    "Not enough space: %u MB needed, %u MB free.", "Uninstall Successful",
};
const uint8_t s_appId[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 1, 2, 3, 4, 5, 6, 7, 8};

std::wstring s_product;

void InitializeOnce() {
    if (!s_product.empty())
        return;
    s_product = L"SkInstallTest" + std::to_wstring(GetCurrentProcessId());
    InstallTestSetProductName(s_product.c_str());
    InstallInitialize(s_texts, s_appId);
}

std::wstring ShellFolderPath(uint32_t csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, (int)csidl, nullptr, 0, path);
    return path;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring RegString(HKEY root, const std::wstring& key, const wchar_t* name) {
    OsRegKey k = OsRegOpenKey((OsRegKey)root, key.c_str(), OS_REG_READ);
    wchar_t  value[MAX_PATH];
    OsRegGetString(k, name, MAX_PATH, value);
    OsRegCloseKey(k);
    return value;
}

bool KeyExists(HKEY root, const std::wstring& key) {
    OsRegKey k = OsRegOpenKey((OsRegKey)root, key.c_str(), OS_REG_READ);
    OsRegCloseKey(k);
    return k != nullptr;
}

// Answers the uninstaller's message box.
struct MessageBoxAnswer {
    std::atomic<bool> stop{false};
    std::atomic<int>  answered{0};
    std::thread       thread{[this] {
        while (!stop) {
            if (HWND box = FindWindowA("#32770", "Skarnhold")) {
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                ++answered;
                Sleep(200);
            }
            Sleep(20);
        }
    }};
    ~MessageBoxAnswer() {
        stop = true;
        thread.join();
    }
};

struct Scratch {
    std::wstring root, program;
    Scratch() {
        InitializeOnce();
        root    = L"C:\\sk-install-" + std::to_wstring(GetCurrentProcessId());
        program = root + L"\\Game\\Sk.exe";
        Clean();
    }
    ~Scratch() { Clean(); }
    // Whatever a failed test (or a run of an earlier process) left behind.
    void Clean() {
        InstallTestFailMachineScope(0);
        std::wstring keys[] = {L"Software\\Corvane\\" + s_product,
                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + s_product};
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (const auto& key : keys)
                RegDeleteKeyW(root, key.c_str());
        DeleteFileW(program.c_str());
        PathRemoveDirectory((root + L"\\Game").c_str(), PATH_REMOVE_EMPTY_PARENTS);
        for (uint32_t csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
            std::wstring menu = ShellFolderPath(csidl) + L"\\Skarnhold";
            for (const wchar_t* name : {L"\\Skarnhold.lnk", L"\\Skarnhold Web Site.url", L"\\Skarnhold Support Web Site.url"})
                DeleteFileW((menu + name).c_str());
            RemoveDirectoryW(menu.c_str());
        }
        for (uint32_t csidl : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY})
            DeleteFileW((ShellFolderPath(csidl) + L"\\Skarnhold.lnk").c_str());
    }
};

// Installs at the scratch program path and checks the scope's traces.
void InstallAndCheck(const Scratch& s, HKEY scopeRoot, HKEY otherRoot, uint32_t menuFolder, uint32_t desktop) {
    std::vector<uint8_t> image(70000, 0x3C);
    InstallActionList    list;
    InstallBuildActions(&list, s.program.c_str(), s.program.c_str(), image.data(), (uint32_t)image.size());
    uint32_t scope = 0;
    ASSERT_EQ(1u, InstallPerformActions(&list, &scope));
    InstallDestroyActions(&list);
    EXPECT_EQ(scopeRoot == HKEY_LOCAL_MACHINE ? (uint32_t)INSTALL_MACHINE : (uint32_t)INSTALL_USER, scope);

    std::wstring folder = L"Software\\Corvane\\" + s_product;
    std::wstring uninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + s_product;
    EXPECT_TRUE(Exists(s.program));
    EXPECT_EQ(s.program, RegString(scopeRoot, folder, L"Path"));
    EXPECT_FALSE(RegString(scopeRoot, folder, L"Src").empty());
    EXPECT_EQ(L"Skarnhold", RegString(scopeRoot, uninstall, L"DisplayName"));
    EXPECT_EQ(L"\"" + s.program + L"\" -uninstall", RegString(scopeRoot, uninstall, L"UninstallString"));
    EXPECT_FALSE(KeyExists(otherRoot, folder));
    EXPECT_FALSE(KeyExists(otherRoot, uninstall));
    std::wstring menu = ShellFolderPath(menuFolder) + L"\\Skarnhold";
    EXPECT_TRUE(Exists(menu + L"\\Skarnhold.lnk"));
    EXPECT_TRUE(Exists(menu + L"\\Skarnhold Web Site.url"));
    EXPECT_TRUE(Exists(menu + L"\\Skarnhold Support Web Site.url"));
    EXPECT_TRUE(Exists(ShellFolderPath(desktop) + L"\\Skarnhold.lnk"));

    // The territory follows the installation.
    InstallSetTerritory(4);
    EXPECT_EQ(4, InstallGetTerritory());
    wchar_t path[MAX_PATH];
    EXPECT_EQ(1u, InstallGetPath(MAX_PATH, path));
    EXPECT_EQ(s.program, path);
}

void UninstallAndCheck(const Scratch& s, uint32_t menuFolder, uint32_t desktop) {
    // Side files of the program go as well.
    for (const wchar_t* side : {L"\\Game\\Sk.dat", L"\\Game\\Sk.tmp", L"\\Game\\Corvane.log"}) {
        HANDLE f = CreateFileW((s.root + side).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(f);
    }
    {
        MessageBoxAnswer answer;
        InstallUninstall();
        EXPECT_EQ(1, answer.answered.load() ? 1 : 0);
    }
    std::wstring menu = ShellFolderPath(menuFolder) + L"\\Skarnhold";
    EXPECT_FALSE(Exists(s.program));
    EXPECT_FALSE(Exists(s.root)) << "the program folder and its empty parent are removed";
    EXPECT_FALSE(Exists(menu + L"\\Skarnhold.lnk"));
    EXPECT_FALSE(Exists(menu + L"\\Skarnhold Web Site.url"));
    EXPECT_TRUE(Exists(menu)) << "the Start-menu folder is left in place";
    EXPECT_FALSE(Exists(ShellFolderPath(desktop) + L"\\Skarnhold.lnk"));
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        EXPECT_FALSE(KeyExists(root, L"Software\\Corvane\\" + s_product));
        EXPECT_FALSE(KeyExists(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + s_product));
    }
    EXPECT_EQ(-1, InstallGetTerritory());
}

// A recording action for the scope rules.
struct FakeAction : CInstallAction {
    char              name;
    bool              ok;
    std::string*      log;
    FakeAction(char n, uint32_t flags, bool succeeds, std::string* l) : CInstallAction(flags), name(n), ok(succeeds), log(l) {}
    uint32_t Install() override {
        *log += std::string("+") + name;
        return ok;
    }
    void Remove() override { *log += std::string("-") + name; }
};

}  // namespace

TEST(Install, MachineWideInstallThenUninstallLeavesNothing) {
    Scratch s;
    EXPECT_EQ(-1, InstallGetTerritory());
    InstallSetTerritory(3);   // not installed: nothing written
    EXPECT_EQ(-1, InstallGetTerritory());
    InstallAndCheck(s, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY);
    UninstallAndCheck(s, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY);
}

TEST(Install, WithoutMachineRightsEverythingIsPerUser) {
    Scratch s;
    InstallTestFailMachineScope(1);
    InstallAndCheck(s, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY);
    EXPECT_FALSE(Exists(ShellFolderPath(CSIDL_COMMON_PROGRAMS) + L"\\Skarnhold\\Skarnhold.lnk"));
    EXPECT_FALSE(Exists(ShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Skarnhold.lnk"));
    InstallTestFailMachineScope(0);
    UninstallAndCheck(s, CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY);
}

TEST(Install, ScopeFallBackAndRollback) {
    InitializeOnce();
    struct {
        const char* what;
        std::vector<std::tuple<char, uint32_t, bool>> actions;
        uint32_t    result, scope;
        const char* log;
    } cases[] = {
        {"machine fails first: per-user from then on",
         {{'a', 0, true}, {'b', INSTALL_MACHINE, false}, {'c', INSTALL_USER, true}, {'d', INSTALL_MACHINE, true},
          {'e', INSTALL_USER, true}},
         1, INSTALL_USER, "+a+b+c+e"},
        {"machine works: per-user actions skipped",
         {{'a', INSTALL_MACHINE, true}, {'b', INSTALL_USER, true}, {'c', INSTALL_MACHINE, true}},
         1, INSTALL_MACHINE, "+a+c"},
        {"a failed unscoped action rolls back the chosen scope",
         {{'a', 0, true}, {'b', INSTALL_MACHINE, false}, {'c', INSTALL_USER, true}, {'d', INSTALL_MACHINE, true},
          {'e', 0, false}},
         0, INSTALL_USER, "+a+b+c+e-e-c-a"},
        {"optional failures are tolerated",
         {{'a', INSTALL_MACHINE, true}, {'b', INSTALL_MACHINE | INSTALL_OPTIONAL, false}, {'c', 0, true}},
         1, INSTALL_MACHINE, "+a+b+c"},
        {"a failure in the chosen scope stops",
         {{'a', INSTALL_MACHINE, true}, {'b', INSTALL_MACHINE, false}, {'c', 0, true}},
         0, INSTALL_MACHINE, "+a+b-b-a"},
    };
    for (const auto& c : cases) {
        std::string       log;
        InstallActionList list;
        for (const auto& a : c.actions)
            list.Add(new FakeAction(std::get<0>(a), std::get<1>(a), std::get<2>(a), &log));
        uint32_t scope = 0;
        EXPECT_EQ(c.result, InstallPerformActions(&list, &scope)) << c.what;
        EXPECT_EQ(c.scope, scope) << c.what;
        EXPECT_EQ(c.log, log) << c.what;
        InstallDestroyActions(&list);
    }
}

TEST(Install, RunningTargetIsWrittenAsTmpAndUnsignedImagesAreRefused) {
    Scratch s;
    wchar_t self[MAX_PATH], out[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    InstallGetWriteTarget(self, out, MAX_PATH);
    std::wstring expect(self);
    expect = expect.substr(0, expect.size() - 4) + L".tmp";
    EXPECT_EQ(expect, out);
    InstallGetWriteTarget(s.program.c_str(), out, MAX_PATH);
    EXPECT_EQ(s.program, out);

    std::vector<uint8_t> image(4000, 1);
    EXPECT_EQ(0u, InstallRun(image.data(), (uint32_t)image.size(), s.program.c_str(), 0));
    EXPECT_FALSE(Exists(s.root)) << "nothing is written for a refused image";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Corvane\\" + s_product));
}

TEST(Install, MediaCenterLinkTextAndThumbnail) {
    char text[1024];
    InstallBuildMediaCenterLink(text, sizeof(text), "Skarnhold", "C:\\Games\\Skarnhold\\Skarnhold.lnk");
    EXPECT_STREQ("<application\r\n"
                 "\tTitle = \"Skarnhold\"\r\n"
                 "\tID = \"\"\r\n"
                 "\tRun = \"C:\\Games\\Skarnhold\\Skarnhold.lnk\"\r\n"
                 "\tBGColor = \"RGB(0,0,0)\" \r\n"
                 "\tName = \"Skarnhold\"\r\n"
                 "\tCompanyName = \"Corvane\"\r\n"
                 "\tStartImage = \"Skarnhold.jpg\" \r\n"
                 "\tThumbnailImage = \"Skarnhold.jpg\" \r\n"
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
                 text);
    char small[16];
    InstallBuildMediaCenterLink(small, sizeof(small), "Skarnhold", "x");
    EXPECT_EQ(15u, strlen(small));
    uint32_t       bytes = 0;
    const uint8_t* jpeg  = InstallGetMceImage(&bytes);
    ASSERT_EQ(9755u, bytes);
    EXPECT_EQ(0xFF, jpeg[0]);
    EXPECT_EQ(0xD8, jpeg[1]);
    EXPECT_EQ(0xFF, jpeg[bytes - 2]);
    EXPECT_EQ(0xD9, jpeg[bytes - 1]);
}

TEST(Install, DeleteBatchWaitsForTheProgramAndCleansUp) {
    char text[2048];
    InstallBuildDeleteBatch(text, sizeof(text), L"C:\\Games\\100%\\Sk.exe", L"C:\\T\\_uninsk$1.bat");
    EXPECT_STREQ(":l\r\ndel \"C:\\Games\\100%%\\Sk.exe\"\r\nif exist \"C:\\Games\\100%%\\Sk.exe\" goto l\r\n"
                 "rmdir \"C:\\Games\\100%%\"\r\ndel \"C:\\T\\_uninsk$1.bat\"\r\n",
                 text);

    std::string  dir     = TestTempDir("InstallBatch") + "\\Run%PATH%";
    std::wstring wideDir(dir.begin(), dir.end());
    std::wstring program = wideDir + L"\\Sk.exe";
    ASSERT_TRUE(CreateDirectoryW(wideDir.c_str(), nullptr));
    HANDLE held = CreateFileW(program.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ASSERT_EQ(1u, InstallStartDeleteBatch(program.c_str()));
    Sleep(500);
    EXPECT_TRUE(Exists(program)) << "still held";
    CloseHandle(held);
    EXPECT_TRUE(TestWaitFor([&] { return !Exists(wideDir); }, std::chrono::seconds(60)));
    EXPECT_FALSE(Exists(program));
    EXPECT_FALSE(Exists(wideDir));
}

// --- The install folder -------------------------------------------------------

namespace {

// Answers the folder check's message boxes, keeping their texts; and, when a
// dialog action is given, drives the chooser: fills its edit, then presses
// the button (after a message box: Cancel).
struct ChooserDriver {
    std::wstring              editText;
    int                       button = 0;   // 0: no chooser
    std::vector<std::string>  messages;
    std::atomic<bool>         stop{false};
    std::thread               thread;

    explicit ChooserDriver(int pressButton = 0, std::wstring text = L"")
    : editText(std::move(text)), button(pressButton) {
        thread = std::thread([this] { Run(); });
    }
    ~ChooserDriver() {
        stop = true;
        thread.join();
    }
    void Run() {
        bool pressed = false;
        while (!stop) {
            if (HWND box = FindWindowA("#32770", "Invalid folder name")) {
                char text[512] = "";
                GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
                messages.push_back(text);
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                while (IsWindow(box) && !stop)
                    Sleep(10);
                if (HWND dialog = FindWindowA("#32770", "Select installation folder"))
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            HWND dialog = button ? FindWindowA("#32770", "Select installation folder") : nullptr;
            if (dialog && !pressed && IsWindowVisible(dialog)) {
                SetDlgItemTextW(dialog, 103, editText.c_str());
                PostMessageA(dialog, WM_COMMAND, (WPARAM)button, 0);
                pressed = true;
            }
            Sleep(10);
        }
    }
};

}  // namespace

TEST(InstallFolder, ChooserOkCancelAndRefusals) {
    Scratch      s;
    std::wstring chosen = s.root + L"\\Chosen\\Game";
    struct {
        const char*  what;
        int          button;
        std::wstring edit;
        uint64_t     freeBytes;
        uint32_t     result;
        const char*  message;   // prefix of the message shown, or ""
    } cases[] = {
        {"cancel", IDCANCEL, chosen, 5000000000ull, 0, ""},
        {"ok", IDOK, chosen, 3600000000ull, 1, ""},
        {"empty path", IDOK, L"", 5000000000ull, 0, "Invalid folder name "},
        {"bad name", IDOK, s.root + L"\\bad|name", 5000000000ull, 0, "Error: unable to create folder. "},
        {"no room", IDOK, chosen, 3599999999ull, 0, "Not enough space: 3600 MB needed, 3599 MB free."},
    };
    for (const auto& c : cases) {
        InstallTestSetFreeSpace(c.freeBytes);
        wchar_t path[MAX_PATH] = L"C:\\Start";
        uint32_t result;
        std::vector<std::string> messages;
        {
            ChooserDriver driver(c.button, c.edit);
            result = InstallChooseFolder(MAX_PATH, path);
            messages = driver.messages;
        }
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(c.result ? chosen : std::wstring(L"C:\\Start"), std::wstring(path)) << c.what;
        if (c.message[0]) {
            ASSERT_EQ(1u, messages.size()) << c.what;
            EXPECT_EQ(0u, messages[0].find(c.message)) << c.what << ": " << messages[0];
        } else {
            EXPECT_TRUE(messages.empty()) << c.what;
        }
        EXPECT_FALSE(Exists(s.root)) << c.what << ": folders made for the check are removed";
    }
    InstallTestSetFreeSpace(~0ull);
}

TEST(InstallFolder, DefaultFolderAndProbe) {
    Scratch s;
    wchar_t out[MAX_PATH], self[MAX_PATH];
    InstallGetDefaultFolder(MAX_PATH, out);
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dir(self);
    dir = dir.substr(0, dir.rfind(L'\\') + 1);
    EXPECT_EQ(dir, out) << "not installed: the running program's folder";

    // With a registered installation its folder, whatever the program is called.
    OsRegKey key = OsRegCreateKey(OsRegRootCurrentUser(), (L"Software\\Corvane\\" + s_product).c_str(), OS_REG_ALL);
    OsRegSetString(key, L"Path", L"C:\\Games\\Elsewhere\\Sk.exe");
    OsRegCloseKey(key);
    InstallGetDefaultFolder(MAX_PATH, out);
    EXPECT_STREQ(L"C:\\Games\\Elsewhere\\", out);

    CreateDirectoryW(s.root.c_str(), nullptr);
    EXPECT_EQ(1u, InstallProbeGameFolder(s.root.c_str()));
    EXPECT_FALSE(Exists(s.root + L"\\Skarnhold")) << "the probe's folder is removed";
    HANDLE file = CreateFileW((s.root + L"\\file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    EXPECT_EQ(0u, InstallProbeGameFolder((s.root + L"\\file").c_str()));
    DeleteFileW((s.root + L"\\file").c_str());
    RemoveDirectoryW(s.root.c_str());

    wchar_t empty[MAX_PATH] = L"";
    EXPECT_EQ(3u, InstallProbeFolder(empty, MAX_PATH));
}

namespace {

std::wstring ItemText(HWND tree, HTREEITEM item) {
    wchar_t text[MAX_PATH] = L"";
    TVITEMW data    = {};
    data.mask       = TVIF_TEXT;
    data.hItem      = item;
    data.pszText    = text;
    data.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&data);
    return text;
}

std::vector<std::pair<HTREEITEM, std::wstring>> ExpandChildren(HWND tree, HTREEITEM item) {
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
    std::vector<std::pair<HTREEITEM, std::wstring>> children;
    for (HTREEITEM child = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item); child;
         child = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child))
        children.push_back({child, ItemText(tree, child)});
    return children;
}

}  // namespace

TEST(InstallFolder, TreeShowsFixedDrivesAndSelectsIntoTheEdit) {
    InitializeOnce();
    std::wstring             selected, drives;
    std::atomic<bool>        done{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        if (!TestWaitFor([&] { return (dialog = FindWindowA("#32770", "Select installation folder")) != nullptr; }))
            return;
        HWND      tree = GetDlgItem(dialog, 104);
        HTREEITEM root = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        for (const auto& top : ExpandChildren(tree, root)) {
            for (const auto& drive : ExpandChildren(tree, top.first)) {
                if (drive.second.find(L":)") == std::wstring::npos)
                    continue;
                drives += drive.second + L";";
                if (drive.second.find(L"(C:)") != std::wstring::npos) {
                    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)drive.first);
                    wchar_t text[MAX_PATH] = L"";
                    GetDlgItemTextW(dialog, 103, text, MAX_PATH);
                    selected = text;
                }
            }
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        done = true;
    });
    wchar_t path[MAX_PATH] = L"C:\\Start";
    EXPECT_EQ(0u, InstallChooseFolder(MAX_PATH, path));
    driver.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(L"C:\\Skarnhold", selected) << std::string(drives.begin(), drives.end());
    EXPECT_STREQ(L"C:\\Start", path);
}
