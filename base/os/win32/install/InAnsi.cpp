// Shell calls of the installer with their ANSI forms, special folders and
// dialog texts.
#include "base/os/win32/install/InstallPrivate.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsPath.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

uint32_t InstallIsNtFamily() { return !(GetVersion() & 0x80000000u) && !OsIsAnsiOnly(); }

int32_t InAnsiShellExecuteEx(void* request) {
    SHELLEXECUTEINFOW* cmd = (SHELLEXECUTEINFOW*)request;
    ASSERT(cmd);
    ASSERT(cmd->lpVerb);
    ASSERT(cmd->fMask & SEE_MASK_UNICODE);
    if (!OsIsAnsiOnly())
        return ShellExecuteExW(cmd);
    char verb[32], file[MAX_PATH], directory[MAX_PATH];
    OsStrToNarrow(verb, cmd->lpVerb, sizeof(verb));
    OsStrToNarrow(file, cmd->lpFile ? cmd->lpFile : L"", MAX_PATH);
    OsStrToNarrow(directory, cmd->lpDirectory ? cmd->lpDirectory : L"", MAX_PATH);
    SHELLEXECUTEINFOA ansi = {};
    ansi.cbSize       = sizeof(ansi);
    ansi.fMask        = cmd->fMask & ~SEE_MASK_UNICODE;
    ansi.hwnd         = cmd->hwnd;
    ansi.lpVerb       = verb;
    ansi.lpFile       = file;
    ansi.lpDirectory  = cmd->lpDirectory ? directory : nullptr;
    ansi.nShow        = cmd->nShow;
    BOOL result       = ShellExecuteExA(&ansi);
    cmd->hInstApp     = ansi.hInstApp;
    cmd->hProcess     = ansi.hProcess;
    return result;
}

uint32_t InstallGetSpecialFolder(uint32_t folderId, uint32_t chars, wchar_t* out) {
    ASSERT(out);
    ASSERT(chars);
    out[0] = 0;
    wchar_t path[MAX_PATH] = {};
    bool    found = false;
    if (InstallIsNtFamily()) {
        typedef HRESULT(WINAPI * FolderPathProc)(HWND, int, HANDLE, DWORD, LPWSTR);
        HMODULE shfolder = OsLoadSystemLibrary(L"shfolder.dll");
        FolderPathProc proc = shfolder ? (FolderPathProc)(void*)GetProcAddress(shfolder, "SHGetFolderPathW") : nullptr;
        found = proc && SUCCEEDED(proc(nullptr, (int)folderId, nullptr, 0, path)) && path[0];
        if (shfolder)
            FreeLibrary(shfolder);
    } else {
        char ansi[MAX_PATH] = {};
        found = SUCCEEDED(SHGetFolderPathA(nullptr, (int)folderId, nullptr, 0, ansi)) && ansi[0];
        if (found)
            OsStrToWide(path, ansi, MAX_PATH);
    }
    if (!found) {
        LPITEMIDLIST list = nullptr;
        char         ansi[MAX_PATH] = {};
        if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, (int)(folderId & ~CSIDL_FLAG_CREATE), &list)) && list) {
            found = SHGetPathFromIDListA(list, ansi) && ansi[0];
            CoTaskMemFree(list);
        }
        if (found)
            OsStrToWide(path, ansi, MAX_PATH);
    }
    if (!found || wcslen(path) >= chars)
        return 0;
    wcscpy(out, path);
    return 1;
}

void InstallSetDialogTexts(void* dialog, uint32_t count, const uint32_t controlIds[], const uint32_t textIndexes[]) {
    ASSERT(dialog);
    ASSERT(controlIds && textIndexes);
    for (uint32_t k = 0; k < count; ++k) {
        HWND control = controlIds[k] ? GetDlgItem((HWND)dialog, (int)controlIds[k]) : (HWND)dialog;
        if (control)
            SetWindowTextA(control, InstallGetString(textIndexes[k]));
    }
}
