// What the network diagnostics utility needs of Windows: its dialog, child
// programs with their output captured through pipes, blocking name lookups,
// connects and a plain HTTP request, and the system's version.
//
// Programs are started by absolute path only: OsDiagSystemProgram makes the
// path of a program in the system folder, so no search path or current
// folder decides which program runs. Every wait takes the cancel event and
// a time limit. Any thread, except the dialog (the thread that calls it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A manual-reset event that ends the waits below when set.
struct OsDiagCancel;
OsDiagCancel* OsDiagCancelCreate();
void          OsDiagCancelSet(OsDiagCancel* cancel);
bool          OsDiagCancelIsSet(const OsDiagCancel* cancel);
void          OsDiagCancelDestroy(OsDiagCancel* cancel);

// The path of name (e.g. L"ipconfig.exe") in the system folder; false when
// the folder is not known or the path does not fit.
bool OsDiagSystemProgram(const wchar_t* name, wchar_t* path, uint32_t chars);
// Runs program (an absolute path) with arguments, hidden, and appends what
// it writes to standard output and error to text, whole lines first. A
// failing step appends "<step>() failed <error>\n<system message>"; a cancel
// ends the program with exit code 1; a non-zero exit code of its own is
// noted ("'<command>' exit code <n>").
void OsDiagExec(const wchar_t* program, const wchar_t* arguments, std::string* text, OsDiagCancel* cancel);

// A new empty file's path in the system's temporary folder, its name
// beginning with prefix; false when none could be made.
bool OsDiagTempFile(const wchar_t* prefix, wchar_t* path, uint32_t chars);

// IPv4 addresses (network order) of host; false when it does not resolve.
bool OsDiagLookup(const char* host, std::vector<uint32_t>* addresses);
// The address as dotted text.
std::string OsDiagAddressText(uint32_t address);
// A TCP connect to address:port within timeoutMs (or until the cancel).
bool OsDiagConnect(uint32_t address, uint16_t port, uint32_t timeoutMs, OsDiagCancel* cancel);
// Sends request to address:port and gathers the reply until the server
// closes, at most maxBytes, within timeoutMs; false when the connect failed.
bool OsDiagRequest(uint32_t address, uint16_t port, const std::string& request, uint32_t maxBytes,
                   uint32_t timeoutMs, OsDiagCancel* cancel, std::string* reply);

// The system's version and the route tool's generation (0 Windows 9x, 1 NT
// 4 or older, 2 Windows 2000, 3 later).
struct OsDiagVersion {
    uint32_t    major, minor, build, generation;
    std::string servicePack;
};
OsDiagVersion OsDiagGetVersion();

// The dialog: a title, six test rows and one button. run is called on a
// thread of its own once the dialog shows; it reports through the calls
// below and returns when its tests end. The dialog's button cancels while
// the tests run (the cancel is set) and, once they are done, ends the
// dialog; the close box acts as the button. Returns 1 when the user asked
// for the results, 0 when the run was cancelled.
struct OsDiagDialog;
typedef void (*OsDiagRunProc)(OsDiagDialog* dialog, OsDiagCancel* cancel, void* context);
constexpr uint32_t OS_DIAG_ROWS = 6;
int  OsDiagDialogRun(const wchar_t* title, const wchar_t* const rowTitles[OS_DIAG_ROWS], OsDiagRunProc run,
                     void* context);
// Row status: "Testing..." or "Complete".
void OsDiagDialogSetStatus(OsDiagDialog* dialog, uint32_t row, bool complete);
// The run's end: done (the button offers the results) or cancelled (the
// dialog ends with 0).
void OsDiagDialogFinish(OsDiagDialog* dialog, bool cancelled);
