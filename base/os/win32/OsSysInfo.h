// What the program knows of the machine: the 92-byte system record sent to
// the server and printed in crash reports, the user's language, code page and
// country as the program's own ids, the computer and user names, and GUIDs.
#pragma once
#include <cstddef>
#include <cstdint>

// The system record (little-endian; fields not named are 0).
#pragma pack(push, 1)
struct OsSystemInfoRecord {
    uint16_t version;         // 3
    uint16_t size;            // 92
    uint8_t  processorCount;
    uint8_t  reserved5;
    uint16_t processorFeatures;   // OS_CPU_* bits
    uint16_t processorMhz;        // 0 without a time-stamp counter
    uint16_t processorSignature;  // CPUID leaf 1 EAX & 0xFFF
    char     processorVendor[12]; // not terminated
    uint8_t  windowsMajor;
    uint8_t  windowsMinor;
    uint16_t memoryMb;
    uint32_t flags;               // OS_SYSINFO_*
    uint32_t adapterDeviceId;
    uint32_t adapterDriverBuild;
    uint32_t adapterVendorId;
    uint16_t videoMemoryMb;
    uint16_t directXLevel;        // 0x9020, 0x8161, 0x8120, 0x8020 or 0
    char     soundName[24];
    char     soundKind[16];
    uint32_t soundWord;
};
#pragma pack(pop)
static_assert(sizeof(OsSystemInfoRecord) == 92, "OsSystemInfoRecord");
static_assert(offsetof(OsSystemInfoRecord, processorVendor) == 12, "vendor text");
static_assert(offsetof(OsSystemInfoRecord, windowsMajor) == 24, "Windows version");
static_assert(offsetof(OsSystemInfoRecord, flags) == 28, "flags");
static_assert(offsetof(OsSystemInfoRecord, adapterDeviceId) == 32, "display adapter");
static_assert(offsetof(OsSystemInfoRecord, videoMemoryMb) == 44, "video memory");
static_assert(offsetof(OsSystemInfoRecord, directXLevel) == 46, "DirectX level");
static_assert(offsetof(OsSystemInfoRecord, soundName) == 48, "sound output name");
static_assert(offsetof(OsSystemInfoRecord, soundKind) == 72, "sound output kind");
static_assert(offsetof(OsSystemInfoRecord, soundWord) == 88, "sound output word");

enum : uint16_t {
    OS_CPU_3DNOW    = 0x1,
    OS_CPU_CMOV     = 0x2,
    OS_CPU_ECX7     = 0x4,
    OS_CPU_HTT      = 0x8,
    OS_CPU_MMX      = 0x10,
    OS_CPU_PSN      = 0x20,
    OS_CPU_SSE      = 0x40,
    OS_CPU_SSE2     = 0x80,
    OS_CPU_SSE3     = 0x100,
    OS_CPU_TSC      = 0x200,
};

enum : uint32_t {
    OS_SYSINFO_MODEM             = 1,
    OS_SYSINFO_MODEM_UNKNOWN     = 2,
    OS_SYSINFO_DVD               = 4,
    OS_SYSINFO_DVD_UNKNOWN       = 8,
};

// Fills the record; measures the processor clock for about 100 ms.
void     OsSystemInfo(OsSystemInfoRecord* info);
// The sound output's facts for later records (the sound layer, once it has
// chosen its output): name up to 23 characters, kind up to 15; the word is
// c | a << 4 | b << 16.
void     OsSystemInfoSetSound(const char* name, const char* kind, uint32_t a, uint32_t b, uint32_t c);

// The fixed file version of a file's version resource (most and least
// significant words); 0, 0 when there is none. 1 when one was read.
uint32_t OsGetFileVersion(const wchar_t* path, uint32_t version[2]);
// Whether version has exactly that major number and is at least
// major.minor.build.revision.
bool     OsVersionAtLeast(const uint32_t version[2], uint32_t major, uint32_t minor, uint32_t build,
                          uint32_t revision);
// Bytes to the record's u16 megabytes, to the nearest megabyte; sizes of
// 64 GB and more give 0xFFFF.
uint16_t OsSysInfoMegabytes(uint64_t bytes);
// 1 when the answer is known (then *flag tells).
uint32_t OsHasDvdDrive(uint32_t* flag);
uint32_t OsIsModemConnection(uint32_t* flag);

// The program's language id 0..10 from the user's default locale.
uint32_t OsGetSystemLanguage();
// The same from a locale id (for the mapping alone).
uint32_t OsLanguageFromLocale(uint32_t localeId);
// Code-page class of the ANSI code page: 932 → 5, 936 → 4, 949 → 2,
// 950 → 3, 1250 → 6, 1251 → 7, 1252 → 1, else 0.
uint32_t OsGetCodePageRegion();
uint32_t OsCodePageRegionFromCodePage(uint32_t codePage);
// 0 for the United States or Canada, 1 for Korea, -1 otherwise.
int32_t  OsGetCountryRegion();

// 1 and a new GUID; 0 and 16 zero bytes when none can be made.
uint32_t OsCreateGuid(uint8_t guid[16]);
// The ANSI computer name / user name widened; empty on failure.
void     OsGetComputerName(uint32_t dstChars, wchar_t* dst);
void     OsGetUserName(uint32_t dstChars, wchar_t* dst);
