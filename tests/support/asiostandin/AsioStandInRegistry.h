// Registering the stand-in ASIO driver (bin/asio/AsioStandIn.dll) in the
// test prefix: HKEY_LOCAL_MACHINE "software\asio\SUBKEY" names its class,
// HKEY_CLASSES_ROOT "clsid\CLASS\InprocServer32" its file. Writing the same
// values twice is harmless, so test processes may share them.
#pragma once
#include <windows.h>

#include <string>

#include "AsioStandIn.h"

// The folder of the running test program, with a trailing separator.
inline std::string AsioStandInFolder() {
    char  path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

inline std::string AsioStandInPath() {
    return AsioStandInFolder() + "asio\\AsioStandIn.dll";
}

inline bool AsioStandInSetString(HKEY root, const std::string& key, const char* value, const std::string& data) {
    HKEY k = nullptr;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExA(k, value, 0, REG_SZ, (const BYTE*)data.c_str(), (DWORD)data.size() + 1) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

// Registers one driver; a null description leaves the subkey's name as its
// name.
inline bool AsioStandInRegister(const char* subkey, const char* classId, const char* description,
                                const std::string& server) {
    std::string key = std::string("software\\asio\\") + subkey;
    std::string inproc = std::string("clsid\\") + classId + "\\InprocServer32";
    return AsioStandInSetString(HKEY_LOCAL_MACHINE, key, "clsid", classId) &&
           (!description || AsioStandInSetString(HKEY_LOCAL_MACHINE, key, "description", description)) &&
           AsioStandInSetString(HKEY_CLASSES_ROOT, inproc, nullptr, server) &&
           AsioStandInSetString(HKEY_CLASSES_ROOT, inproc, "ThreadingModel", "Both");
}

// The stand-in's state, loading the DLL from the path the registry names.
inline AsioStandInState* AsioStandInLoad() {
    HMODULE module = LoadLibraryA(AsioStandInPath().c_str());
    auto    get = module ? (AsioStandInStateProc)(void*)GetProcAddress(module, "AsioStandInGetState") : nullptr;
    return get ? get() : nullptr;
}
