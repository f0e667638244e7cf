// System libraries by full path and the access list of patched files.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/OsFile.h"

#include <aclapi.h>
#include <string>

namespace {
// The DACL of a file: whether it is present (not a null DACL) and protected.
struct DaclState {
    bool present   = false;
    bool protect   = false;
    bool readable  = false;
};
DaclState ReadDacl(const std::wstring& path) {
    DaclState            state;
    PACL                 dacl = nullptr;
    PSECURITY_DESCRIPTOR sd   = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &sd) != ERROR_SUCCESS)
        return state;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD                       revision;
    GetSecurityDescriptorControl(sd, &control, &revision);
    state.readable = true;
    state.present  = dacl != nullptr;
    state.protect  = (control & SE_DACL_PROTECTED) != 0;
    LocalFree(sd);
    return state;
}
}  // namespace

TEST(OsFile, SystemLibraryLoadsByFullPath) {
    HMODULE module = OsLoadSystemLibrary(L"version.dll");
    ASSERT_NE(nullptr, module);
    wchar_t loaded[MAX_PATH], system[MAX_PATH];
    GetModuleFileNameW(module, loaded, MAX_PATH);
    UINT chars = GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(0, _wcsnicmp(loaded, system, chars));
    FreeLibrary(module);
    EXPECT_EQ(nullptr, OsLoadSystemLibrary(L"sk-no-such-library.dll"));
}

TEST(OsFile, OpenSecurityKeepsAnInheritedAccessList) {
    std::string  dir  = TestTempDir("OsFileSecurity");
    std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\patched.exe";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);

    // A protected access list of its own (full access for everyone, as a
    // stand-in for any list that blocks inheritance).
    EXPLICIT_ACCESSW entry = {};
    entry.grfAccessPermissions = GENERIC_ALL;
    entry.grfAccessMode        = SET_ACCESS;
    entry.Trustee.TrusteeForm  = TRUSTEE_IS_NAME;
    entry.Trustee.ptstrName    = (wchar_t*)L"CURRENT_USER";
    PACL acl = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, SetEntriesInAclW(1, &entry, nullptr, &acl));
    DWORD set = SetNamedSecurityInfoW((wchar_t*)path.c_str(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, acl, nullptr);
    LocalFree(acl);
    DaclState before = ReadDacl(path);
    if (set != ERROR_SUCCESS || !before.readable || !before.protect)
        GTEST_SKIP() << "file access lists are not kept on this system";

    EXPECT_EQ(1u, OsFileSetOpenSecurity(path.c_str()));
    DaclState after = ReadDacl(path);
    EXPECT_TRUE(after.present);   // never a null access list
    EXPECT_FALSE(after.protect);  // the folder's entries reach it again
    EXPECT_EQ(1u, OsFileSetOpenSecurity(path.c_str()));   // nothing more to do
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}
