// Searching what a run wrote for secrets (TestSecrets.h).
#include "TestSecrets.h"

// Looks for secret byte strings in files and in registry values, and reports where each was found.
// Both searches recurse, append to the caller's found list without clearing it, and add an entry
// per matching secret, so one file holding two secrets is listed twice. Whatever cannot be opened
// adds nothing to found.
std::string TestReadAll(const std::wstring& path) {
    std::string bytes;
    // Sharing read, write and delete lets a file be read while another process still has it open,
    // such as a log.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char  buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void TestFindSecrets(const std::wstring& folder, const FILETIME& since, const std::vector<std::string>& secrets,
                     std::vector<std::wstring>* found, uint32_t* scanned) {
    WIN32_FIND_DATAW fd;
    HANDLE           h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = folder + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            TestFindSecrets(path, since, secrets, found, scanned);
            continue;
        }
        // Both times must lie before since to skip a file: a copied file can keep an old write
        // time while its creation time is new.
        if (CompareFileTime(&fd.ftLastWriteTime, &since) < 0 && CompareFileTime(&fd.ftCreationTime, &since) < 0)
            continue;
        ++*scanned;
        std::string bytes = TestReadAll(path);
        for (const std::string& s : secrets) {
            if (bytes.find(s) != std::string::npos)
                found->push_back(path);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

void TestFindSecretsInRegistry(HKEY root, const std::wstring& key, const std::vector<std::string>& secrets,
                               std::vector<std::wstring>* found) {
    HKEY handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD   nameChars = 256, type = 0, bytes = 0;
        // The first call passes no data buffer and only learns the value's size; the second
        // fetches the data.
        if (RegEnumValueW(handle, i, name, &nameChars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            break;
        std::string data(bytes, '\0');
        // The first call replaced the buffer size with the name's length, so it is set again.
        nameChars = 256;
        if (RegEnumValueW(handle, i, name, &nameChars, nullptr, &type, (BYTE*)&data[0], &bytes) != ERROR_SUCCESS)
            continue;
        for (const std::string& s : secrets) {
            if (data.find(s) != std::string::npos)
                found->push_back(key + L"\\" + name);
        }
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD   nameChars = 256;
        if (RegEnumKeyExW(handle, i, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // An empty key means root itself, whose subkeys must not get a leading backslash.
        TestFindSecretsInRegistry(root, key.empty() ? name : key + L"\\" + name, secrets, found);
    }
    RegCloseKey(handle);
}

