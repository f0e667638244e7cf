// What the installer's files share.
#pragma once
#include "base/os/win32/install/Install.h"

#include <cstdint>

void     InstallGetSystemVersion(uint32_t* major, uint32_t* minor);
uint32_t InstallGetSystemMajor();
// The Windows NT family (not the Windows 95 family).
uint32_t InstallIsNtFamily();
// Whether Install of an action of this scope must fail (test hook).
uint32_t InstallMachineScopeFails(uint32_t flags);

class CInstallAction;
typedef void* OsRegKey;
// Action kinds of the action list, for the shell registration.
CInstallAction* InstallNewRegString(OsRegKey root, const wchar_t* key, const wchar_t* valueName,
                                    const wchar_t* text, uint32_t flags);
CInstallAction* InstallNewFolder(const wchar_t* path, uint32_t flags, bool shared);
CInstallAction* InstallNewFile(const wchar_t* path, const void* data, uint32_t bytes, uint32_t flags);
