// Sk.exe started as an installed copy at a loopback file server (TestProduct.h).
#include "FcTestLoopbackFileServer.h"
#include "TestProduct.h"
#include "TestChild.h"

#include <windows.h>

#include <memory>
#include <mutex>

// Writes the registry value that names a copy as the installation, then starts that copy with the
// address of a file server to download from. TestStartProduct runs these steps in order, and a
// failure ends it before anything starts. The one server is shared under a mutex and lives until
// the program ends.
bool TestRegisterInstallation(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Corvane\\Skarnhold", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG set = RegSetValueExW(key, L"Path", 0, REG_SZ, (const BYTE*)path.c_str(),
                              (DWORD)((path.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return set == ERROR_SUCCESS;
}

std::string TestProductFileServer() {
    static std::mutex                                 lock;
    static std::unique_ptr<CFcTestLoopbackFileServer> server;
    std::lock_guard<std::mutex>                       hold(lock);
    if (!server)
        server.reset(new CFcTestLoopbackFileServer(FcTestDevManifest(), FC_DEV_PROGRAM_FILE_ID, FC_DEV_TABLE_FILE_ID));
    return server->Bound() ? server->Address() : std::string();
}

bool TestStartProduct(const std::wstring& exe, const std::wstring& folder, const std::wstring& args,
                      PROCESS_INFORMATION* pi) {
    // folder must end with a backslash, since the file name is appended directly.
    if (!TestRegisterInstallation(folder + L"Sk.exe"))
        return false;
    std::wstring all = args;
    if (all.find(L"-filesrv=") == std::wstring::npos) {
        std::string server = TestProductFileServer();
        if (server.empty())
            return false;
        // Widening char by char is enough for an address of digits, dots and a colon.
        all += L" -filesrv=" + std::wstring(server.begin(), server.end());
    }
    return TestStartCopy(exe, folder, all, pi);
}
