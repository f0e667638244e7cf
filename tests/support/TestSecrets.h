// Searching what a run wrote for secrets it must not have kept: the files
// written since a moment and the values of a registry key. A secret is a byte
// string (a text in UTF-16, in 8-bit form, or both as two secrets). Brings
// windows.h: include it after the frame headers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

// The whole file (empty when it cannot be opened).
std::string TestReadAll(const std::wstring& path);
// The files under folder (recursively, links skipped) written or created at
// or after since that hold any of the secrets: their paths go to found, and
// every file read counts in scanned.
void TestFindSecrets(const std::wstring& folder, const FILETIME& since, const std::vector<std::string>& secrets,
                     std::vector<std::wstring>* found, uint32_t* scanned);
// The registry values under key (recursively) that hold any of the secrets.
void TestFindSecretsInRegistry(HKEY root, const std::wstring& key, const std::vector<std::string>& secrets,
                               std::vector<std::wstring>* found);
