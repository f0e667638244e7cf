// The system record, the locale ids, names and GUIDs. Optional system
// libraries (Direct3D 8, DirectDraw, the set-up API, WinINet, COM) are
// loaded at run time; a missing one leaves its fields 0 or its answer unknown.
#include "base/os/win32/OsSysInfo.h"
#include "base/os/win32/OsFile.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/ExeClock.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <windows.h>
#include <d3d8.h>
#include <ddraw.h>
#include <setupapi.h>
#include <winioctl.h>
#include <cpuid.h>
#include <x86intrin.h>
#include <cstring>

// Sound facts given by the sound layer; plain fields read without a lock.
static struct {
    char     name[24];
    char     kind[16];
    uint32_t word;
} s_sound;

void OsSystemInfoSetSound(const char* name, const char* kind, uint32_t a, uint32_t b, uint32_t c) {
    StrCopy(s_sound.name, name ? name : "", sizeof(s_sound.name));
    StrCopy(s_sound.kind, kind ? kind : "", sizeof(s_sound.kind));
    s_sound.word = c | a << 4 | b << 16;
}

// --- Processor ----------------------------------------------------------

static void OsSysInfoProcessor(OsSystemInfoRecord* info) {
    unsigned maxLeaf = __get_cpuid_max(0, nullptr);
    if (!maxLeaf && !__get_cpuid_max(0x80000000, nullptr))
        return;   // no CPUID instruction
    unsigned a, b, c, d;
    __cpuid(0, a, b, c, d);
    memcpy(info->processorVendor + 0, &b, 4);
    memcpy(info->processorVendor + 4, &d, 4);
    memcpy(info->processorVendor + 8, &c, 4);
    uint16_t features = 0;
    if (maxLeaf >= 1) {
        __cpuid(1, a, b, c, d);
        info->processorSignature = (uint16_t)(a & 0xFFF);
        if (d & (1u << 15)) features |= OS_CPU_CMOV;
        if (c & (1u << 7))  features |= OS_CPU_ECX7;
        if (d & (1u << 28)) features |= OS_CPU_HTT;
        if (d & (1u << 23)) features |= OS_CPU_MMX;
        if (d & (1u << 18)) features |= OS_CPU_PSN;
        if (d & (1u << 25)) features |= OS_CPU_SSE;
        if (d & (1u << 26)) features |= OS_CPU_SSE2;
        if (c & (1u << 0))  features |= OS_CPU_SSE3;
        if (d & (1u << 4))  features |= OS_CPU_TSC;
    }
    if (__get_cpuid_max(0x80000000, nullptr) >= 0x80000001 &&
        !memcmp(info->processorVendor, "AuthenticAMD", 12)) {
        __cpuid(0x80000001, a, b, c, d);
        if (d & (1u << 31))
            features |= OS_CPU_3DNOW;
    }
    info->processorFeatures = features;
}

// Clock speed from the time-stamp counter over at least 100 ms of the
// millisecond clock, at the highest priorities.
static uint16_t OsSysInfoMeasureMhz() {
    HANDLE thread         = GetCurrentThread();
    HANDLE process        = GetCurrentProcess();
    int    threadPriority = GetThreadPriority(thread);
    DWORD  processClass   = GetPriorityClass(process);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
    uint32_t start = ExeTimeGetMs();
    while (ExeTimeGetMs() == start) {
    }
    start = ExeTimeGetMs();
    uint64_t counter = __rdtsc();
    uint32_t ms;
    while ((ms = ExeTimeGetMs() - start) < 100) {
    }
    uint64_t ticks = __rdtsc() - counter;
    SetThreadPriority(thread, threadPriority);
    SetPriorityClass(process, processClass);
    uint64_t mhz = (ticks + 100ull * ms) / (1000ull * ms);
    return mhz > 0xFFFF ? 0xFFFF : (uint16_t)mhz;
}

// --- Windows, memory ----------------------------------------------------

uint16_t OsSysInfoMegabytes(uint64_t bytes) {
    uint64_t mb = (bytes + 0x80000) >> 20;
    return mb > 0xFFFF ? 0xFFFF : (uint16_t)mb;
}

static void OsSysInfoWindows(OsSystemInfoRecord* info) {
    typedef LONG(WINAPI * RtlGetVersionProc)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll");
    RtlGetVersionProc proc = ntdll ? (RtlGetVersionProc)(void*)GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (proc && proc(&version) == 0) {
        info->windowsMajor = (uint8_t)version.dwMajorVersion;
        info->windowsMinor = (uint8_t)version.dwMinorVersion;
    } else {
        DWORD v = GetVersion();
        info->windowsMajor = LOBYTE(LOWORD(v));
        info->windowsMinor = HIBYTE(LOWORD(v));
    }
}

static void OsSysInfoMemory(OsSystemInfoRecord* info) {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return;
    info->memoryMb = OsSysInfoMegabytes(status.ullTotalPhys);
}

// --- Connection and drives ----------------------------------------------

uint32_t OsIsModemConnection(uint32_t* flag) {
    ASSERT(flag);
    *flag = 0;
    HMODULE wininet = OsLoadSystemLibrary(L"wininet.dll");
    if (!wininet)
        return 0;
    typedef BOOL(WINAPI * ConnectedStateProc)(DWORD*, DWORD);
    ConnectedStateProc proc = (ConnectedStateProc)(void*)GetProcAddress(wininet, "InternetGetConnectedState");
    uint32_t known = 0;
    if (proc) {
        DWORD state = 0;
        if (proc(&state, 0) && (state & 1))
            *flag = 1;
        known = 1;
    }
    FreeLibrary(wininet);
    return known;
}

// Asks one CD-ROM interface for its media types: 1 when the answer is known.
static uint32_t OsDvdAskDrive(const char* devicePath, uint32_t* flag) {
    if (StrStrI(devicePath, "dvd")) {
        *flag = 1;
        return 1;
    }
    HANDLE device = CreateFileA(devicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    alignas(8) uint8_t answer[2048] = {};
    DWORD bytes = 0;
    uint32_t known = 0;
    if (DeviceIoControl(device, 0x2D0C04 /* IOCTL_STORAGE_GET_MEDIA_TYPES_EX */, nullptr, 0, answer,
                        sizeof(answer), &bytes, nullptr) &&
        bytes >= 2 * sizeof(DWORD)) {
        DWORD deviceType;
        memcpy(&deviceType, answer, sizeof(deviceType));
        if (deviceType == 51) {
            *flag = 1;
            known = 1;
        } else if (deviceType == 2) {
            *flag = 0;
            known = 1;
        }
    }
    CloseHandle(device);
    return known;
}

uint32_t OsHasDvdDrive(uint32_t* flag) {
    ASSERT(flag);
    *flag = 0;
    HMODULE setupapi = OsLoadSystemLibrary(L"setupapi.dll");
    if (!setupapi)
        return 0;
    typedef HDEVINFO(WINAPI * ClassDevsProc)(const GUID*, PCSTR, HWND, DWORD);
    typedef BOOL(WINAPI * EnumInterfacesProc)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD,
                                              PSP_DEVICE_INTERFACE_DATA);
    typedef BOOL(WINAPI * InterfaceDetailProc)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_A,
                                               DWORD, PDWORD, PSP_DEVINFO_DATA);
    typedef BOOL(WINAPI * DestroyListProc)(HDEVINFO);
    ClassDevsProc       classDevs  = (ClassDevsProc)(void*)GetProcAddress(setupapi, "SetupDiGetClassDevsA");
    EnumInterfacesProc  enumIf     = (EnumInterfacesProc)(void*)GetProcAddress(setupapi, "SetupDiEnumDeviceInterfaces");
    InterfaceDetailProc detail     = (InterfaceDetailProc)(void*)GetProcAddress(setupapi, "SetupDiGetDeviceInterfaceDetailA");
    DestroyListProc     destroy    = (DestroyListProc)(void*)GetProcAddress(setupapi, "SetupDiDestroyDeviceInfoList");
    void*               property   = (void*)GetProcAddress(setupapi, "SetupDiGetDeviceRegistryPropertyA");
    uint32_t known = 0;
    if (classDevs && enumIf && detail && destroy && property) {
        static const GUID cdromInterface = {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
        HDEVINFO list = classDevs(&cdromInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (list != INVALID_HANDLE_VALUE) {
            SP_DEVICE_INTERFACE_DATA item = {};
            item.cbSize = sizeof(item);
            for (DWORD i = 0; !*flag && enumIf(list, nullptr, &cdromInterface, i, &item); ++i) {
                DWORD need = 0;
                detail(list, &item, nullptr, 0, &need, nullptr);
                if (need < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) || need > 0x10000)
                    continue;
                SP_DEVICE_INTERFACE_DETAIL_DATA_A* data = (SP_DEVICE_INTERFACE_DETAIL_DATA_A*)LocalAlloc(LPTR, need);
                if (!data)
                    continue;
                data->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
                if (detail(list, &item, data, need, nullptr, nullptr) && OsDvdAskDrive(data->DevicePath, flag))
                    known = 1;
                LocalFree(data);
            }
            destroy(list);
        }
    }
    FreeLibrary(setupapi);
    return known;
}

// --- Display ------------------------------------------------------------

static void OsSysInfoAdapter(OsSystemInfoRecord* info) {
    HMODULE d3d8 = OsLoadSystemLibrary(L"d3d8.dll");
    if (!d3d8)
        return;
    typedef IDirect3D8*(WINAPI * CreateProc)(UINT);
    CreateProc create = (CreateProc)(void*)GetProcAddress(d3d8, "Direct3DCreate8");
    IDirect3D8* d3d = create ? create(120) : nullptr;
    if (d3d) {
        D3DADAPTER_IDENTIFIER8 id = {};
        if (SUCCEEDED(d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &id))) {
            info->adapterVendorId    = id.VendorId;
            info->adapterDeviceId    = id.DeviceId;
            info->adapterDriverBuild = LOWORD(id.DriverVersion.LowPart);
        }
        d3d->Release();
    }
    FreeLibrary(d3d8);
}

static void OsSysInfoVideoMemory(OsSystemInfoRecord* info) {
    HMODULE ddraw = OsLoadSystemLibrary(L"ddraw.dll");
    if (!ddraw)
        return;
    typedef HRESULT(WINAPI * CreateProc)(GUID*, IDirectDraw**, IUnknown*);
    CreateProc create = (CreateProc)(void*)GetProcAddress(ddraw, "DirectDrawCreate");
    IDirectDraw* dd = nullptr;
    if (create && SUCCEEDED(create(nullptr, &dd, nullptr)) && dd) {
        static const GUID iidDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};
        IDirectDraw7* dd7 = nullptr;
        if (SUCCEEDED(dd->QueryInterface(iidDirectDraw7, (void**)&dd7)) && dd7) {
            DDSCAPS2 caps = {};
            caps.dwCaps = DDSCAPS_LOCALVIDMEM | DDSCAPS_3DDEVICE;
            DWORD total = 0, freeBytes = 0;
            if (SUCCEEDED(dd7->GetAvailableVidMem(&caps, &total, &freeBytes)))
                info->videoMemoryMb = OsSysInfoMegabytes(total);
            dd7->Release();
        }
        dd->Release();
    }
    FreeLibrary(ddraw);
}

// The file version of a system library by its name.
static uint32_t OsSysInfoLibraryVersion(const wchar_t* name, uint32_t version[2]) {
    wchar_t path[MAX_PATH];
    UINT chars = GetSystemDirectoryW(path, MAX_PATH);
    if (!chars || chars + StrLen(name) + 2 > MAX_PATH)
        return 0;
    wcscat(path, L"\\");
    wcscat(path, name);
    return OsGetFileVersion(path, version);
}

static uint16_t OsSysInfoDirectXLevel() {
    uint32_t v[2];
    if (OsSysInfoLibraryVersion(L"d3d9.dll", v))
        return 0x9020;
    if (OsSysInfoLibraryVersion(L"d3d8.dll", v)) {
        if (OsVersionAtLeast(v, 4, 8, 1, 901) || OsVersionAtLeast(v, 5, 1, 2600, 901))
            return 0x8161;
        if (OsVersionAtLeast(v, 4, 8, 1, 881) || OsVersionAtLeast(v, 5, 1, 2600, 881))
            return 0x8120;
    }
    if (OsSysInfoLibraryVersion(L"ddraw.dll", v) &&
        (OsVersionAtLeast(v, 4, 8, 0, 400) || OsVersionAtLeast(v, 5, 1, 2258, 400)))
        return 0x8020;
    return 0;
}

uint32_t OsGetFileVersion(const wchar_t* path, uint32_t version[2]) {
    ASSERT(path);
    ASSERT(version);
    version[0] = version[1] = 0;
    DWORD handle = 0;
    DWORD bytes  = GetFileVersionInfoSizeW(path, &handle);
    if (!bytes || bytes > 8192)
        return 0;
    alignas(8) uint8_t block[8192];
    if (!GetFileVersionInfoW(path, 0, bytes, block))
        return 0;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedBytes = 0;
    if (!VerQueryValueW(block, L"\\", (void**)&fixed, &fixedBytes) || !fixed || fixedBytes < sizeof(*fixed))
        return 0;
    version[0] = fixed->dwFileVersionMS;
    version[1] = fixed->dwFileVersionLS;
    return 1;
}

bool OsVersionAtLeast(const uint32_t version[2], uint32_t major, uint32_t minor, uint32_t build, uint32_t revision) {
    ASSERT(version);
    if (HIWORD(version[0]) != major)
        return false;
    uint64_t have = ((uint64_t)version[0] << 32) | version[1];
    uint64_t want = ((uint64_t)(major << 16 | (minor & 0xFFFF)) << 32) | (build << 16 | (revision & 0xFFFF));
    return have >= want;
}

void OsSystemInfo(OsSystemInfoRecord* info) {
    ASSERT(info);
    memset(info, 0, sizeof(*info));
    info->version = 3;
    info->size    = sizeof(*info);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    info->processorCount = (uint8_t)(system.dwNumberOfProcessors > 255 ? 255 : system.dwNumberOfProcessors);
    OsSysInfoProcessor(info);
    if (info->processorFeatures & OS_CPU_TSC)
        info->processorMhz = OsSysInfoMeasureMhz();
    OsSysInfoWindows(info);
    OsSysInfoMemory(info);
    uint32_t flag = 0;
    if (!OsIsModemConnection(&flag))
        info->flags |= OS_SYSINFO_MODEM_UNKNOWN;
    else if (flag)
        info->flags |= OS_SYSINFO_MODEM;
    if (!OsHasDvdDrive(&flag))
        info->flags |= OS_SYSINFO_DVD_UNKNOWN;
    else if (flag)
        info->flags |= OS_SYSINFO_DVD;
    OsSysInfoAdapter(info);
    OsSysInfoVideoMemory(info);
    info->directXLevel = OsSysInfoDirectXLevel();
    memcpy(info->soundName, s_sound.name, sizeof(info->soundName));
    memcpy(info->soundKind, s_sound.kind, sizeof(info->soundKind));
    info->soundName[sizeof(info->soundName) - 1] = 0;
    info->soundKind[sizeof(info->soundKind) - 1] = 0;
    info->soundWord = s_sound.word;
}

// --- Locale -------------------------------------------------------------

uint32_t OsLanguageFromLocale(uint32_t localeId) {
    uint32_t primary = localeId & 0x3FF;
    uint32_t sub     = (localeId >> 10) & 0x3F;
    switch (primary) {
        case 3: case 10: case 45: case 86: return 5;
        case 7:  return 3;
        case 12: return 2;
        case 16: return 4;
        case 17: return 8;
        case 18: return 1;
        case 21: return 9;
        case 25: return 10;
        case 4:
            if (sub == 2 || sub == 4)
                return 7;
            if (sub == 1 || sub == 3 || sub == 5)
                return 6;
            return 0;
        default: return 0;
    }
}

uint32_t OsGetSystemLanguage() { return OsLanguageFromLocale(GetUserDefaultLCID()); }

uint32_t OsCodePageRegionFromCodePage(uint32_t codePage) {
    switch (codePage) {
        case 932:  return 5;
        case 936:  return 4;
        case 949:  return 2;
        case 950:  return 3;
        case 1250: return 6;
        case 1251: return 7;
        case 1252: return 1;
        default:   return 0;
    }
}

uint32_t OsGetCodePageRegion() { return OsCodePageRegionFromCodePage(GetACP()); }

int32_t OsGetCountryRegion() {
    char text[8] = {};
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTCOUNTRY, text, sizeof(text)))
        return -1;
    uint32_t country = (uint32_t)atoi(text);
    if (country == 1 || country == 2)
        return 0;
    if (country == 82)
        return 1;
    return -1;
}

// --- Names and GUIDs ----------------------------------------------------

// The COM library and its GUID entry, loaded on first use and kept.
static struct {
    HMODULE ole32;
    void*   createGuid;
    bool    tried;
} s_guid;

uint32_t OsCreateGuid(uint8_t guid[16]) {
    ASSERT(guid);
    memset(guid, 0, 16);
    if (!s_guid.tried) {
        s_guid.ole32 = OsLoadSystemLibrary(L"ole32.dll");
        if (s_guid.ole32)
            s_guid.createGuid = (void*)GetProcAddress(s_guid.ole32, "CoCreateGuid");
        s_guid.tried = true;
    }
    typedef HRESULT(WINAPI * CreateGuidProc)(GUID*);
    CreateGuidProc proc = (CreateGuidProc)s_guid.createGuid;
    GUID value;
    if (!proc || FAILED(proc(&value)))
        return 0;
    memcpy(guid, &value, 16);
    return 1;
}

void OsGetComputerName(uint32_t dstChars, wchar_t* dst) {
    ASSERT(dst);
    ASSERT(dstChars);
    char  name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD chars = sizeof(name);
    dst[0] = 0;
    if (GetComputerNameA(name, &chars))
        OsStrToWide(dst, name, dstChars);
}

void OsGetUserName(uint32_t dstChars, wchar_t* dst) {
    ASSERT(dst);
    ASSERT(dstChars);
    char  name[257] = {};
    DWORD chars = sizeof(name);
    dst[0] = 0;
    if (GetUserNameA(name, &chars))
        OsStrToWide(dst, name, dstChars);
}
