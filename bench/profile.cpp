// Text profiles against the system's own profile reader: a generated profile
// of about 1 MB (UTF-16, 64 sections of a few hundred keys, three values a
// key) is loaded and every value read, once through a profile (create, add the
// file, walk sections and keys, read each value) and once through
// GetPrivateProfileSectionW on the same file (each section's key=value text,
// walked entry by entry). Figures are MB/s of each and the ratio
// profile / system (above 1: the profile is faster); the best of several runs,
// each on a freshly written file (the system reader keeps the file it read
// last and would otherwise not read it again).
//
// Usage: bench_profile [runs]
#include "BenchGoal.h"
#include "base/services/Profile.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

constexpr uint32_t SECTIONS = 64;
constexpr uint32_t KEYS = 270;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::wstring MakeText() {
    std::wstring text(1, (wchar_t)0xFEFF);
    wchar_t line[128];
    for (uint32_t s = 0; s < SECTIONS; ++s) {
        swprintf(line, 128, L"[Section%02u]\r\n", s);
        text += line;
        for (uint32_t k = 0; k < KEYS; ++k) {
            swprintf(line, 128, L"Key%03u=%u,%u,value text %u\r\n", k, s * 1000 + k, k * 7, k);
            text += line;
        }
        text += L"\r\n";
    }
    return text;
}

// Characters of every value read, so neither loop can be dropped.
size_t ReadWithProfile(const wchar_t* path) {
    size_t chars = 0;
    HProfile profile = ProfileCreate();
    ProfileAddFile(profile, path);
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t* section = ProfileSectionEnumNext(sections)) {
        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
        while (const wchar_t* key = ProfileKeyEnumNext(keys)) {
            for (uint32_t i = 0; i < 3; ++i)
                chars += wcslen(ProfileGetString(profile, section, key, L"", i));
        }
        HandleClose(keys);
    }
    HandleClose(sections);
    HandleClose(profile);
    return chars;
}

size_t ReadWithSystem(const wchar_t* path) {
    size_t chars = 0;
    std::vector<wchar_t> buffer(32767);
    wchar_t name[32];
    for (uint32_t s = 0; s < SECTIONS; ++s) {
        swprintf(name, 32, L"Section%02u", s);
        DWORD n = GetPrivateProfileSectionW(name, buffer.data(), (DWORD)buffer.size(), path);
        for (const wchar_t* entry = buffer.data(); entry < buffer.data() + n && *entry; entry += wcslen(entry) + 1) {
            if (const wchar_t* eq = wcschr(entry, L'='))
                chars += wcslen(eq + 1);
        }
    }
    return chars;
}

// Writes the text with a last-write time of its own, so no reader takes it
// for the file it read before.
void WriteText(const wchar_t* path, const std::wstring& text, int run) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)(text.size() * 2), &written, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= (ULONGLONG)(run + 1) * 20000000;   // 2 s apart
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    SetFileTime(file, nullptr, nullptr, &now);
    CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    std::wstring text = MakeText();
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH - 40, dir);
    std::wstring path = std::wstring(dir) + L"sk-bench-profile.ini";
    double mb = text.size() * 2 / 1e6;

    double best[2] = {1e30, 1e30};
    size_t chars[2] = {0, 0};
    for (int r = 0; r < runs; ++r) {
        // A new file each run: the system reader may keep the last file it read.
        WriteText(path.c_str(), text, r);
        Clock::time_point t = Clock::now();
        chars[0] = ReadWithProfile(path.c_str());
        best[0] = std::min(best[0], Seconds(t));
        t = Clock::now();
        chars[1] = ReadWithSystem(path.c_str());
        best[1] = std::min(best[1], Seconds(t));
    }
    DeleteFileW(path.c_str());
    printf("profile: %.2f MB, %zu value characters (system reader: %zu with the separators)\n", mb, chars[0],
           chars[1]);
    printf("profile %.1f MB/s, system %.1f MB/s, profile/system ", mb / best[0], mb / best[1]);
    BenchRatio(best[1] / best[0], 1.0);
    printf("\n");
    return BenchGoalSummary();
}
