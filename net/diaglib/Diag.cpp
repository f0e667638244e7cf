// The network diagnostics utility: its tests and its log (see Diag.h).
#include "net/diaglib/Diag.h"

#include "base/os/win32/OsShell.h"
#include "base/rtl/Product.h"
#include "base/rtl/Time.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Runs a fixed series of network and system tests, gathers their output in one string and saves it
// as a log. DiagRun shows the dialog, whose thread function RunOnThread calls DiagRunTests; that
// hands each index to RunTest and reports progress through Status. Outside work such as starting
// programs, lookups and connections goes through the DiagOps table, so a caller can put in its own
// operations. Failed steps leave a line in the text and the run goes on. Text is built with plain
// '\n' and gets its file line ends only in DiagLogBytes.
constexpr uint16_t PORTS[]       = {6112, 80};
constexpr uint16_t HTTP_PORT     = 80;
constexpr uint32_t WAIT_MS       = 10000, CONNECT_MS = 5000, REPLY_MAX = 65536;
constexpr uint32_t TEXT_RESERVE  = 65536, RULE_CHARS = 78, PATH_MAX_CHARS = 260;

// Indexed by test number: the order must match the cases in RunTest, and the dialog rows follow it
// too.
const wchar_t* const TITLES[DIAG_TESTS] = {
    L"Gathering adapter settings",   L"Detecting network connections", L"Discovering external address",
    L"Checking server connectivity", L"Tracing network paths",         L"Running DirectX diagnostic",
};

#if SK_DEVELOPMENT_BUILD
// Development builds aim the lookup, connect and route tests at the local machine.
constexpr DiagTargets TARGETS = {"127.0.0.1", {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1"}, "127.0.0.1"};
#else
constexpr DiagTargets TARGETS = {"checkip.skarnhold.com",
                                 {"diag.skarnhold.com", "file1.skarnhold.com", "login1.skarnhold.com",
                                  "gateway.skarnhold.com"},
                                 "echo.skarnhold.com"};
#endif

// The route commands by system generation.
struct RouteCommand {
    const wchar_t* program;
    const wchar_t* arguments;
    uint32_t       lowest, highest;
};
// The ranges are inclusive and do not overlap. A generation above 3 matches no row, and Route then
// keeps the first one.
constexpr RouteCommand ROUTES[] = {
    {L"tracert.exe", L"-w 500", 0, 1},
    {L"pathping.exe", L"-w 500 -q 3", 2, 2},
    {L"pathping.exe", L"-w 500 -q 3 -4", 3, 3},
};

// Declared apart from its definition because GCC does not take the attribute after the declarator
// of a definition. It lets the compiler check arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Holds 511 characters and the terminator; longer results are cut. Text of unknown length,
    // such as a reply body or a report, is therefore appended directly and not formatted here.
    char    line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    return line;
}

// Widens char by char without decoding, which is right for ASCII such as the dotted addresses
// Route passes.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A program of the system folder with its arguments.
void RunSystem(const DiagOps& ops, const wchar_t* program, const std::wstring& arguments, std::string* text,
               OsDiagCancel* cancel) {
    wchar_t path[PATH_MAX_CHARS];
    if (!OsDiagSystemProgram(program, path, PATH_MAX_CHARS)) {
        *text += "Exec() failed: no system folder\n";
        return;
    }
    ops.exec(path, arguments.c_str(), text, cancel);
}

void ExternalAddress(const DiagOps& ops, const char* host, std::string* text, OsDiagCancel* cancel) {
    std::vector<uint32_t> addresses;
    if (!ops.lookup(host, &addresses)) {
        *text += Format("%s - address lookup failed\n", host);
        return;
    }
    // Only the first address found is asked. The connection is made by address, so the Host header
    // is what tells the server which name was meant.
    std::string reply;
    if (!ops.request(addresses[0], HTTP_PORT, Format("GET /index.html HTTP/1.1\r\nHost: %s\r\n\r\n", host),
                     REPLY_MAX, WAIT_MS, cancel, &reply)) {
        *text += "Connect failed\n";
        return;
    }
    // When the opening tag is missing, close takes npos from open, so the one test below covers
    // both tags. For "<body>1</body>" open is 0 and close 7; open then moves to 6 and one
    // character is copied.
    size_t open = reply.find("<body>"), close = open == std::string::npos ? open : reply.find("</body>", open);
    if (close == std::string::npos) {
        *text += "Invalid http response\n";
        return;
    }
    open += strlen("<body>");
    *text += reply.substr(open, close - open) + "\n\n";
}

void Connectivity(const DiagOps& ops, const DiagTargets& targets, std::string* text, OsDiagCancel* cancel) {
    for (const char* host : targets.servers) {
        *text += Format("%s\n", host);
        std::vector<uint32_t> addresses;
        if (!ops.lookup(host, &addresses)) {
            *text += Format("%s - address lookup failed\n", host);
            continue;
        }
        // Ports are the outer loop, so a host with two addresses logs both on 6112 and then both
        // on 80. Each attempt gets its own CONNECT_MS.
        for (uint16_t port : PORTS)
            for (uint32_t address : addresses) {
                bool        ok   = ops.connect(address, port, CONNECT_MS, cancel);
                std::string name = OsDiagAddressText(address) + Format(":%u", port);
                *text += Format("%20s - connect %s\n", name.c_str(), ok ? "succeeded" : "failed");
            }
        *text += "\n";
    }
}

void Route(const DiagOps& ops, const char* host, uint32_t generation, std::string* text, OsDiagCancel* cancel) {
    std::vector<uint32_t> addresses;
    if (!ops.lookup(host, &addresses)) {
        *text += Format("%s - address lookup failed\n", host);
        return;
    }
    // Preset to the first row so that command is never null, whatever the generation.
    const RouteCommand* command = &ROUTES[0];
    for (const RouteCommand& r : ROUTES)
        if (generation >= r.lowest && generation <= r.highest)
            command = &r;
    for (uint32_t address : addresses)
        RunSystem(ops, command->program, std::wstring(command->arguments) + L" " + Wide(OsDiagAddressText(address)),
                  text, cancel);
}

void DirectXDiagnostic(const DiagOps& ops, std::string* text, OsDiagCancel* cancel) {
    wchar_t file[PATH_MAX_CHARS];
    if (!OsDiagTempFile(L"SKT", file, PATH_MAX_CHARS)) {
        *text += "Error: no temporary file\n";
        return;
    }
    // The path is quoted because a temporary folder's name may hold spaces.
    RunSystem(ops, L"dxdiag.exe", std::wstring(L"/whql:off /t \"") + file + L"\"", text, cancel);
    if (FILE* in = _wfopen(file, L"rb")) {
        char   buffer[4096];
        size_t got;
        // Read as raw bytes; carriage returns in the report are dropped later by DiagLogBytes,
        // which writes its own.
        while ((got = fread(buffer, 1, sizeof(buffer), in)) > 0)
            text->append(buffer, got);
        fclose(in);
    } else {
        *text += Format("Error %d: unable to read file %ls\n", errno, file);
    }
    // Removed whether or not it could be read, so no run leaves its report behind.
    _wremove(file);
}

void RunTest(uint32_t index, const DiagOps& ops, const DiagTargets& targets, uint32_t generation,
             std::string* text, OsDiagCancel* cancel) {
    switch (index) {
    case 0: RunSystem(ops, L"ipconfig.exe", L"/all", text, cancel); break;
    case 1: RunSystem(ops, L"netstat.exe", L"-n", text, cancel); break;
    case 2: ExternalAddress(ops, targets.externalAddress, text, cancel); break;
    case 3: Connectivity(ops, targets, text, cancel); break;
    case 4: Route(ops, targets.route, generation, text, cancel); break;
    case 5: DirectXDiagnostic(ops, text, cancel); break;
    default: break;
    }
}

std::string Rule() { return std::string(RULE_CHARS, '=') + "\n"; }

// The callback is optional: DiagSystemOps leaves it null, and the tests then run without progress
// reports.
void Status(const DiagOps& ops, uint32_t row, bool complete) {
    if (ops.status)
        ops.status(ops.context, row, complete);
}

// The dialog's run: the tests, the log, the dialog's end.
struct RunContext {
    const wchar_t* logPath;
};

void StatusOnDialog(void* dialog, uint32_t row, bool complete) {
    OsDiagDialogSetStatus((OsDiagDialog*)dialog, row, complete);
}

// The log is written before the dialog is told to finish, since DiagRun may open it once the
// dialog returns. A cancelled run writes its partial log too.
void RunOnThread(OsDiagDialog* dialog, OsDiagCancel* cancel, void* context) {
    const RunContext* run = (const RunContext*)context;
    DiagOps           ops = DiagSystemOps();
    ops.status            = StatusOnDialog;
    ops.context           = dialog;
    bool        cancelled = false;
    std::string text      = DiagRunTests(ops, DiagDefaultTargets(), OsDiagGetVersion(), cancel, &cancelled);
    DiagWriteLog(run->logPath, text);
    OsDiagDialogFinish(dialog, cancelled);
}

}  // namespace

const DiagTargets& DiagDefaultTargets() { return TARGETS; }

DiagOps DiagSystemOps() { return {OsDiagExec, OsDiagLookup, OsDiagConnect, OsDiagRequest, nullptr, nullptr}; }

const wchar_t* const* DiagTestTitles() { return TITLES; }

std::string DiagRunTests(const DiagOps& ops, const DiagTargets& targets, const OsDiagVersion& version,
                         OsDiagCancel* cancel, bool* cancelled) {
    std::string text;
    text.reserve(TEXT_RESERVE);
    text += Format("Corvane diagnostic utility [%u]\n\n", ProductGetBuildId());
    text += Format("Windows version: %u.%u\nBuild %u\n%s\n\n", version.major, version.minor, version.build,
                   version.servicePack.c_str());
    // Cancelling is checked between tests here; within a test it is up to the operations that are
    // given cancel. A test that was started still gets its time line and its complete status.
    for (uint32_t i = 0; i < DIAG_TESTS && !OsDiagCancelIsSet(cancel); ++i) {
        Status(ops, i, false);
        std::string title = Format("%ls", TITLES[i]);
        text += "\n" + Rule() + "= " + title + "\n" + Rule();
        uint32_t start = TimeGetRealMs();
        RunTest(i, ops, targets, version.generation, &text, cancel);
        text += Format("Completed in %3.2f seconds\n\n", (TimeGetRealMs() - start) / 1000.0);
        Status(ops, i, true);
    }
    *cancelled = OsDiagCancelIsSet(cancel);
    text += "\n" + Rule() + "= Result\n" + Rule();
    text += Format("Test %s\n<EOF>\n", *cancelled ? "canceled" : "complete");
    return text;
}

// Turns each '\n' into "\r\n" and drops existing '\r' and zero bytes, so "a\r\nb" comes out
// unchanged and not with a doubled '\r'. The extra sixteenth reserved is only a guess at the line
// count; the string grows if needed.
std::string DiagLogBytes(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r' || c == '\0')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool DiagWriteLog(const wchar_t* path, const std::string& text) {
    FILE* out = path ? _wfopen(path, L"wb") : nullptr;
    if (!out)
        return false;
    std::string bytes = DiagLogBytes(text);
    bool        ok    = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail to reach the disk only then.
    return fclose(out) == 0 && ok;
}

int DiagRun(const wchar_t* logPath) {
    // Lives on this stack frame and borrows logPath, so the thread may use both only until
    // OsDiagDialogRun returns.
    RunContext context = {logPath};
    int        result  = OsDiagDialogRun(ProductGetName(), TITLES, RunOnThread, &context);
    if (result == 1)
        OsShellOpen(logPath);
    return result;
}
