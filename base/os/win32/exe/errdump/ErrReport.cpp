// The crash report writer: header lines, App and System sections, thread
// sections with registers, code and stack, and the append to the log file.
#include <winsock2.h>
#include "base/os/win32/exe/errdump/ErrReport.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsUserData.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"

#include <cpuid.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

// Builds the report text in one fixed buffer and appends it to the log file. The printing
// functions write at report->used and are bounded by the capacity, so sections appear in call
// order and the later ones are cut or dropped once the buffer is full. A caller creates a report,
// adds sections, appends it to the log and frees it. The program identity and the module sections
// are statics set beforehand and read when a report is written. Addresses taken from registers are
// probed before they are read, since they may point anywhere.
const char ERR_OWN_SOURCE[] = "base/os/win32/exe/errdump/ederror";

// Sections added by modules, kept for the whole run.
static TArray<char> s_sections;
// Zero means not set: ErrReportApp then asks the product functions instead, for each of the two
// numbers separately.
static uint32_t     s_programId;
static uint32_t     s_build;

void ErrSetProgramIdentity(uint32_t programId, uint32_t build) {
    s_programId = programId;
    s_build = build;
}

static void SectionAppend(const char* text) {
    uint32_t n = (uint32_t)strlen(text);
    // The terminator is left out, since s_sections goes by its count and text in the middle must
    // not end early.
    if (n)
        s_sections.Append(text, n);
}

// Adds to what is there, so the same title twice gives two sections. "Net" with "up" is stored as
// "*--> Net <--*\r\nup\r\n". Null arguments count as empty.
void ErrReportSection(const char* title, const char* text) {
    SectionAppend("*--> ");
    SectionAppend(title ? title : "");
    SectionAppend(" <--*\r\n");
    SectionAppend(text ? text : "");
    SectionAppend("\r\n");
}

ErrReport* ErrReportCreate() {
    // Fresh pages do not depend on the heap, which may be damaged or locked when a report is
    // needed. They are also zero-filled, so used is 0 and both text and logPath start empty
    // without further set-up.
    ErrReport* report = (ErrReport*)VirtualAlloc(nullptr, sizeof(ErrReport), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!report)
        return nullptr;
    wchar_t dir[260];
    OsGetUserDataPath(260, dir);
    // "Corvane.log" has 11 characters, so a directory of up to 248 fits. With a longer one logPath
    // stays empty and the report is not written to a file.
    if (wcslen(dir) + wcslen(L"Corvane.log") < 260) {
        wcscpy(report->logPath, dir);
        wcscat(report->logPath, L"Corvane.log");
    }
    return report;
}

void ErrReportFree(ErrReport* report) {
    if (report)
        VirtualFree(report, 0, MEM_RELEASE);
}

void ErrReportPrintf(ErrReport* report, const char* format, ...) {
    // The text has one byte more than its capacity for the terminator.
    uint32_t room = ERR_REPORT_CAPACITY - report->used;
    if (!room)
        return;
    char* dest = report->text + report->used;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(dest, room + 1, format, args);
    va_end(args);
    dest[room] = 0;
    // vsnprintf returns the length it wanted, not the length it stored: with room for 10 and a
    // result of 25, n is 25 but written must be 10. A negative n is an error, and then only what
    // is in the buffer counts.
    uint32_t written = (n < 0 || (uint32_t)n > room) ? (uint32_t)strlen(dest) : (uint32_t)n;
    // Keep CR LF line ends only: a lone line feed becomes a space.
    for (uint32_t i = 0; i < written; ++i) {
        // The first character looks back into the text of the previous call, so a CR LF split over
        // two calls survives. "a\nb" becomes "a b".
        if (dest[i] == '\n' && (i ? dest[i - 1] : (report->used ? dest[-1] : 0)) != '\r')
            dest[i] = ' ';
    }
    report->used += written;
}

void ErrReportTitle(ErrReport* report, const char* title) { ErrReportPrintf(report, "*--> %s <--*\r\n", title); }

// All or nothing: a column that does not fit whole is left out. The bytes 41 00 7F appear as
// "A..".
void ErrReportAppendAscii(ErrReport* report, const void* bytes, uint32_t count) {
    if (report->used + count > ERR_REPORT_CAPACITY - 1)
        return;
    const uint8_t* b = (const uint8_t*)bytes;
    for (uint32_t i = 0; i < count; ++i)
        report->text[report->used + i] = (b[i] < 32 || b[i] > 126) ? '.' : (char)b[i];
    report->used += count;
    report->text[report->used] = 0;
}

void ErrReportApp(ErrReport* report) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // The flag prints as 0x1 when set and as a plain 0 otherwise, since %#x adds no prefix to
    // zero.
    ErrReportPrintf(report, "App: %s\r\nBaseAddr: %p\r\nProgramId: %u\r\nBuild: %u\r\nWhen: %d/%d/%d %02d:%02d:%02d\r\nFlags: %#x\r\n\r\n",
                    "Sk.exe", (void*)GetModuleHandleA(nullptr), s_programId ? s_programId : ProductGetProgramId(),
                    s_build ? s_build : ProductGetBuildId(), t.wMonth, t.wDay, t.wYear,
                    t.wHour, t.wMinute, t.wSecond, OsGetReportFlag() ? 1u : 0u);
}

// The machine's IPv4 addresses, separated by spaces; empty when any step fails.
static void ReportIpAddresses(char* dest, uint32_t destChars) {
    dest[0] = 0;
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        return;
    char host[128];
    if (data.wVersion == MAKEWORD(1, 1) && gethostname(host, sizeof(host)) == 0) {
        hostent* he = gethostbyname(host);
        if (he && he->h_addrtype == AF_INET && he->h_length == 4) {
            uint32_t used = 0;
            for (int i = 0; he->h_addr_list[i]; ++i) {
                const uint8_t* a = (const uint8_t*)he->h_addr_list[i];
                int n = snprintf(dest + used, destChars - used, i ? " %u.%u.%u.%u" : "%u.%u.%u.%u", a[0], a[1], a[2],
                                 a[3]);
                // An address that does not fit is removed whole by ending the string at used; the
                // ones before it stay.
                if (n < 0 || used + (uint32_t)n >= destChars) {
                    dest[used] = 0;
                    break;
                }
                used += (uint32_t)n;
            }
        }
    }
    // Reached on each path after a successful start-up, which needs exactly one matching clean-up.
    WSACleanup();
}

static bool IsWow64() {
    typedef BOOL(WINAPI * IsWow64Proc)(HANDLE, BOOL*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // Looked up at run time, so a system without the function counts as not running under WOW64.
    IsWow64Proc proc = kernel ? (IsWow64Proc)(void*)GetProcAddress(kernel, "IsWow64Process") : nullptr;
    BOOL wow = FALSE;
    return proc && proc(GetCurrentProcess(), &wow) && wow;
}

void ErrReportSystem(ErrReport* report) {
    char name[128];
    DWORD nameLen = sizeof(name);
    if (!GetComputerNameA(name, &nameLen))
        strcpy(name, "*unknown*");
    char ip[256];
    ReportIpAddresses(ip, sizeof(ip));
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    unsigned a = 0, b = 0, c = 0, d = 0;
    char vendor[12] = {};
    uint32_t signature = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // Leaf 0 returns the vendor name in the order EBX, EDX, ECX. The 12 bytes have no
        // terminator, so the format below prints them with an explicit length.
        memcpy(vendor, &b, 4);
        memcpy(vendor + 4, &d, 4);
        memcpy(vendor + 8, &c, 4);
        // Leaf 1 packs stepping, model and family into the low three hex digits of EAX: 0x000306A9
        // prints as 6:10:9. If the leaf is missing, all three print as 0.
        if (__get_cpuid(1, &a, &b, &c, &d))
            signature = a;
    }
    OSVERSIONINFOA os;
    os.dwOSVersionInfoSize = sizeof(os);
    if (!GetVersionExA(&os))
        os.dwMajorVersion = os.dwMinorVersion = 0;
    // Describes the system, not the process: a 64-bit process proves it, while a 32-bit one has to
    // ask.
    bool bits64 = sizeof(void*) == 8 || IsWow64();
    ErrReportTitle(report, "System");
    ErrReportPrintf(report, "Name: %s\r\nIpAddr: %s\r\nProcessors: %u [%.*s:%d:%d:%d]\r\nOSVersion: %d.%d (%s bit)\r\n\r\n",
                    name, ip, (unsigned)si.dwNumberOfProcessors, 12, vendor, (int)((signature >> 8) & 15),
                    (int)((signature >> 4) & 15), (int)(signature & 15), (int)os.dwMajorVersion,
                    (int)os.dwMinorVersion, bits64 ? "64" : "32");
}

#if defined(_M_X64) || defined(__x86_64__)
static uintptr_t ContextIp(const CONTEXT* c) { return c->Rip; }
static uintptr_t ContextSp(const CONTEXT* c) { return c->Rsp; }
#else
static uintptr_t ContextIp(const CONTEXT* c) { return c->Eip; }
static uintptr_t ContextSp(const CONTEXT* c) { return c->Esp; }
#endif

static void ReportRegisters(ErrReport* report, const CONTEXT* c) {
#if defined(_M_X64) || defined(__x86_64__)
    ErrReportPrintf(report, "rax=%016llx rbx=%016llx rcx=%016llx rdx=%016llx rsi=%016llx rdi=%016llx\r\n",
                    c->Rax, c->Rbx, c->Rcx, c->Rdx, c->Rsi, c->Rdi);
    ErrReportPrintf(report, "r8=%016llx r9=%016llx r10=%016llx r11=%016llx r12=%016llx r13=%016llx\r\n",
                    c->R8, c->R9, c->R10, c->R11, c->R12, c->R13);
    ErrReportPrintf(report, "r14=%016llx r15=%016llx\r\n", c->R14, c->R15);
    ErrReportPrintf(report, "rip=%016llx rsp=%016llx rbp=%016llx\r\n", c->Rip, c->Rsp, c->Rbp);
#else
    ErrReportPrintf(report, "eax=%08lx ebx=%08lx ecx=%08lx edx=%08lx esi=%08lx edi=%08lx\r\n", c->Eax, c->Ebx, c->Ecx,
                    c->Edx, c->Esi, c->Edi);
    ErrReportPrintf(report, "eip=%08lx esp=%08lx ebp=%08lx\r\n", c->Eip, c->Esp, c->Ebp);
#endif
    ErrReportPrintf(report, "cs=%04lx ss=%04lx ds=%04lx es=%04lx fs=%04lx gs=%04lx efl=%08lx\r\n\r\n",
                    (unsigned long)c->SegCs, (unsigned long)c->SegSs, (unsigned long)c->SegDs,
                    (unsigned long)c->SegEs, (unsigned long)c->SegFs, (unsigned long)c->SegGs,
                    (unsigned long)c->EFlags);
}

static bool Readable(const void* p, uint32_t bytes) { return !IsBadReadPtr(p, bytes); }

static void ReportRegisterAreas(ErrReport* report, const CONTEXT* c) {
#if defined(_M_X64) || defined(__x86_64__)
    const struct { const char* name; uintptr_t value; } regs[] = {
        {"rax", c->Rax}, {"rbx", c->Rbx}, {"rcx", c->Rcx}, {"rdx", c->Rdx}, {"rsi", c->Rsi}, {"rdi", c->Rdi}};
#else
    const struct { const char* name; uintptr_t value; } regs[] = {
        {"eax", c->Eax}, {"ebx", c->Ebx}, {"ecx", c->Ecx}, {"edx", c->Edx}, {"esi", c->Esi}, {"edi", c->Edi}};
#endif
    for (auto& r : regs) {
        // Rounds down to a DWORD, so 0x1003 dumps around 0x1000. The six lines cover 96 bytes,
        // from 32 before the base to 63 after it.
        uintptr_t base = r.value & ~(uintptr_t)3;
        for (int offset = -32; offset <= 48; offset += 16) {
            const uint32_t* p = (const uint32_t*)(base + (intptr_t)offset);
            // A register holding a small number is common: for 0 the first lines wrap to the top
            // of the address space and are skipped, as is any other unreadable line.
            if (!Readable(p, 16))
                continue;
            ErrReportPrintf(report, "%s%+ 3d %p  %08x %08x %08x %08x ", r.name, offset, (const void*)p, p[0], p[1],
                            p[2], p[3]);
            ErrReportPrintf(report, "\r\n");
        }
    }
}

// Dumps 96 bytes with the third line starting at the instruction pointer: for 0x401000 the range
// is 0x400FE0 to 0x40103F.
static void ReportCode(ErrReport* report, uintptr_t ip) {
    ErrReportTitle(report, "Code");
    for (int line = 0; line < 6; ++line) {
        const uint8_t* p = (const uint8_t*)(ip - 32 + 16 * line);
        // Skips rather than stops, because the page before the instruction pointer may be missing
        // while its own is there.
        if (!Readable(p, 16))
            continue;
        ErrReportPrintf(report,
                        "%p  %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x ",
                        (const void*)p, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                        p[12], p[13], p[14], p[15]);
        ErrReportAppendAscii(report, p, 16);
        ErrReportPrintf(report, "\r\n");
    }
    ErrReportPrintf(report, "\r\n");
}

static void ReportStack(ErrReport* report, uintptr_t sp) {
    ErrReportTitle(report, "Stack");
    for (int line = 0; line < 64; ++line) {
        const uint32_t* p = (const uint32_t*)(sp + 16 * line);
        // Stops at the first gap: the walk goes up towards the stack's base, and what lies past it
        // is not this stack. At most 64 lines, or 1024 bytes, are written.
        if (!Readable(p, 16))
            break;
        ErrReportPrintf(report, "%p  %08x %08x %08x %08x ", (const void*)p, p[0], p[1], p[2], p[3]);
        ErrReportAppendAscii(report, p, 16);
        ErrReportPrintf(report, "\r\n");
    }
    ErrReportPrintf(report, "\r\n");
}

// The name runs straight into the word Thread, so "Main" with handle 0x1c is titled "MainThread
// 0x1c". The pseudo handle of GetCurrentThread shows as 0xfffffffe.
void ErrReportThread(ErrReport* report, HANDLE thread, const wchar_t* name, const CONTEXT* context,
                     bool withRegisterAreas) {
    ErrReportPrintf(report, "*--> %SThread %#x <--*\r\n", name ? name : L"", (unsigned)(uintptr_t)thread);
    ReportRegisters(report, context);
    if (withRegisterAreas)
        ReportRegisterAreas(report, context);
    ErrReportPrintf(report, "\r\n");
    ReportCode(report, ContextIp(context));
    ErrReportTrace(report, thread, context);
    ReportStack(report, ContextSp(context));
}

// The retained log messages, oldest first; a text equal to one of the last
// four written is left out.
// The log lock may be held by a thread the fatal path stopped: the report
// waits this long for it and then goes on without the log.
constexpr uint32_t ERR_LOG_LOCK_WAIT_MS = 2000;

struct LogsWalk {
    ErrReport* report;
    // Copies of the last four texts written.
    wchar_t    recent[4][1024];
    bool       filled[4];
    uint32_t   next;
};

// Drops near repeats: for A B A C the second A is left out, but for A B C D E A it is written
// again, because E took A's slot. A dropped text does not move up in the ring.
static void ReportLogMessage(uint32_t severity, const wchar_t* text, void* user) {
    LogsWalk* walk = (LogsWalk*)user;
    for (uint32_t i = 0; i < 4; ++i) {
        if (walk->filled[i] && !wcscmp(walk->recent[i], text))
            return;
    }
    ErrReportPrintf(walk->report, "(%u) %S\r\n", severity, text);
    wcsncpy(walk->recent[walk->next], text, 1023);
    // wcsncpy adds no terminator when the text fills the whole length.
    walk->recent[walk->next][1023] = 0;
    walk->filled[walk->next] = true;
    walk->next = (walk->next + 1) & 3;
}

void ErrReportLogs(ErrReport* report) {
    ErrReportTitle(report, "Error Logs");
    // Static because the four copies take 8 KB, too much to ask of a failing stack. That allows
    // one report at a time, which the claim on the fatal path ensures.
    static LogsWalk s_walk;
    memset(&s_walk, 0, sizeof(s_walk));
    s_walk.report = report;
    if (!LogQueueWalk(ERR_LOG_LOCK_WAIT_MS, ReportLogMessage, &s_walk))
        ErrReportPrintf(report, "(log locked by another thread)\r\n");
    ErrReportPrintf(report, "\r\n");
}

void ErrReportModuleSections(ErrReport* report) {
    uint32_t room = ERR_REPORT_CAPACITY - report->used;
    // Sections that do not fit are cut at the capacity. The bytes are copied directly, since they
    // carry no terminator for a %s.
    uint32_t n = s_sections.Count() < room ? s_sections.Count() : room;
    if (!n)
        return;
    memcpy(report->text + report->used, s_sections.Ptr(), n);
    report->used += n;
    // Stays inside the text even when used equals the capacity, thanks to its extra byte.
    report->text[report->used] = 0;
}

void ErrReportAppendToLog(ErrReport* report) {
    if (!report->logPath[0])
        return;
    // OPEN_ALWAYS with the move to the end keeps earlier reports in the file and creates it when
    // there is none. Others may read the log meanwhile, but not write to it.
    HANDLE file = OsCreateFile(report->logPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, report->text, (DWORD)strlen(report->text), &written, nullptr);
    CloseHandle(file);
}

void ErrGetProgramFileName(char* dest, uint32_t destChars) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut, so its last part could be a wrong name; an
    // empty one is used instead.
    if (!n || n >= MAX_PATH)
        path[0] = 0;
    const char* name = strrchr(path, '\\');
    // "C:\Games\Sk.exe" gives "Sk.exe"; a path without a backslash is taken whole.
    name = name ? name + 1 : path;
    snprintf(dest, destChars, "%s", name);
}
