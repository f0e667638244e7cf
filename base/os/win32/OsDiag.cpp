// The diagnostics utility's Windows side (see OsDiag.h).
#include "base/os/win32/OsDiag.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

struct OsDiagCancel {
    HANDLE event;
};

OsDiagCancel* OsDiagCancelCreate() {
    OsDiagCancel* cancel = new OsDiagCancel;
    cancel->event        = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return cancel;
}
void OsDiagCancelSet(OsDiagCancel* cancel) {
    if (cancel && cancel->event)
        SetEvent(cancel->event);
}
bool OsDiagCancelIsSet(const OsDiagCancel* cancel) {
    return cancel && cancel->event && WaitForSingleObject(cancel->event, 0) == WAIT_OBJECT_0;
}
void OsDiagCancelDestroy(OsDiagCancel* cancel) {
    if (!cancel)
        return;
    if (cancel->event)
        CloseHandle(cancel->event);
    delete cancel;
}

bool OsDiagSystemProgram(const wchar_t* name, wchar_t* path, uint32_t chars) {
    wchar_t folder[MAX_PATH];
    UINT    length = GetSystemDirectoryW(folder, MAX_PATH);
    if (!length || length >= MAX_PATH || !name || !path)
        return false;
    int written = _snwprintf(path, chars, L"%s\\%s", folder, name);
    return written > 0 && (uint32_t)written < chars;
}

bool OsDiagTempFile(const wchar_t* prefix, wchar_t* path, uint32_t chars) {
    wchar_t folder[MAX_PATH];
    DWORD   length = GetTempPathW(MAX_PATH, folder);
    if (!length || length >= MAX_PATH || chars < MAX_PATH)
        return false;
    return GetTempFileNameW(folder, prefix, 0, path) != 0;
}

namespace {

constexpr uint32_t READ_CHUNK = 8192, EXEC_LIMIT_MS = 180000, SLICE_MS = 250;

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? (char)*text : '?');
    return out;
}

void AppendFailure(std::string* text, const char* step, DWORD error) {
    char     line[64];
    wchar_t* message = nullptr;
    snprintf(line, sizeof(line), "%s() failed %lu\n", step, (unsigned long)error);
    *text += line;
    if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, (wchar_t*)&message, 0, nullptr) &&
        message) {
        *text += Narrow(message);
        LocalFree(message);
    }
}

// Reads one pipe to its end, appending whole lines under the lock.
void ReadPipe(HANDLE pipe, std::string* text, std::mutex* lock) {
    std::string pending;
    char        buffer[READ_CHUNK];
    DWORD       read = 0;
    while (ReadFile(pipe, buffer, READ_CHUNK, &read, nullptr) && read) {
        pending.append(buffer, read);
        size_t end = pending.rfind('\n');
        if (end == std::string::npos && pending.size() < READ_CHUNK)
            continue;
        size_t take = end == std::string::npos ? pending.size() : end + 1;
        std::lock_guard<std::mutex> hold(*lock);
        text->append(pending, 0, take);
        pending.erase(0, take);
    }
    std::lock_guard<std::mutex> hold(*lock);
    *text += pending;
}

struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    ~Pipe() {
        if (read)
            CloseHandle(read);
        if (write)
            CloseHandle(write);
    }
};

// A pipe whose child end (write for output, read for input) is inherited.
bool MakePipe(Pipe* pipe, bool childReads) {
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, TRUE};
    if (!CreatePipe(&pipe->read, &pipe->write, &attributes, 0))
        return false;
    return SetHandleInformation(childReads ? pipe->write : pipe->read, HANDLE_FLAG_INHERIT, 0) != 0;
}

bool s_winsock;

void StartWinsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        s_winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
}

// Waits until the socket is ready for the direction or the time is over.
bool WaitSocket(SOCKET s, bool writing, uint32_t timeoutMs, OsDiagCancel* cancel) {
    for (uint32_t waited = 0; waited < timeoutMs && !OsDiagCancelIsSet(cancel); waited += SLICE_MS) {
        fd_set set, errors;
        FD_ZERO(&set);
        FD_ZERO(&errors);
        FD_SET(s, &set);
        FD_SET(s, &errors);
        timeval slice = {0, (long)SLICE_MS * 1000};
        int     ready = select(0, writing ? nullptr : &set, writing ? &set : nullptr, &errors, &slice);
        if (ready == SOCKET_ERROR || FD_ISSET(s, &errors))
            return false;
        if (ready > 0)
            return true;
    }
    return false;
}

SOCKET Connect(uint32_t address, uint16_t port, uint32_t timeoutMs, OsDiagCancel* cancel) {
    StartWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in to = {};
    to.sin_family      = AF_INET;
    to.sin_port        = htons(port);
    to.sin_addr.s_addr = address;
    if (connect(s, (const sockaddr*)&to, sizeof(to)) == SOCKET_ERROR &&
        (WSAGetLastError() != WSAEWOULDBLOCK || !WaitSocket(s, true, timeoutMs, cancel))) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

void OsDiagExec(const wchar_t* program, const wchar_t* arguments, std::string* text, OsDiagCancel* cancel) {
    std::wstring command = std::wstring(L"\"") + program + L"\"";
    if (arguments && arguments[0])
        command += std::wstring(L" ") + arguments;
    const std::string shown = Narrow(command.c_str());
    *text += "*--> " + shown + " <--*\n";
    Pipe input, output, errors;
    if (!MakePipe(&input, true) || !MakePipe(&output, false) || !MakePipe(&errors, false)) {
        AppendFailure(text, "CreatePipe", GetLastError());
        return;
    }
    STARTUPINFOW startup = {};
    startup.cb           = sizeof(startup);
    startup.dwFlags      = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow  = SW_HIDE;
    startup.hStdInput    = input.read;
    startup.hStdOutput   = output.write;
    startup.hStdError    = errors.write;
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(0);
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                        &process)) {
        AppendFailure(text, "Exec", GetLastError());
        return;
    }
    ResumeThread(process.hThread);
    CloseHandle(input.read), input.read = nullptr;
    CloseHandle(output.write), output.write = nullptr;
    CloseHandle(errors.write), errors.write = nullptr;
    std::mutex  lock;
    std::thread outReader(ReadPipe, output.read, text, &lock), errReader(ReadPipe, errors.read, text, &lock);
    HANDLE      waits[2] = {process.hProcess, cancel ? cancel->event : nullptr};
    DWORD       result   = WaitForMultipleObjects(cancel ? 2 : 1, waits, FALSE, EXEC_LIMIT_MS);
    bool        ended    = result == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    outReader.join();
    errReader.join();
    if (!ended && result != WAIT_OBJECT_0 + 1)
        *text += "'" + shown + "' failed to end\n";
    DWORD code = 0;
    if (ended && GetExitCodeProcess(process.hProcess, &code) && code) {
        char note[32];
        snprintf(note, sizeof(note), "' exit code %d", (int)code);
        *text += "'" + shown + note;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

bool OsDiagLookup(const char* host, std::vector<uint32_t>* addresses) {
    StartWinsock();
    addresses->clear();
    addrinfo hints = {}, *found = nullptr;
    hints.ai_family   = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (!s_winsock || !host || getaddrinfo(host, nullptr, &hints, &found) != 0)
        return false;
    for (addrinfo* a = found; a; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in))
            addresses->push_back(((const sockaddr_in*)a->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return !addresses->empty();
}

std::string OsDiagAddressText(uint32_t address) {
    const uint8_t* b = (const uint8_t*)&address;
    char           text[16];
    snprintf(text, sizeof(text), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

bool OsDiagConnect(uint32_t address, uint16_t port, uint32_t timeoutMs, OsDiagCancel* cancel) {
    SOCKET s = Connect(address, port, timeoutMs, cancel);
    if (s == INVALID_SOCKET)
        return false;
    closesocket(s);
    return true;
}

bool OsDiagRequest(uint32_t address, uint16_t port, const std::string& request, uint32_t maxBytes,
                   uint32_t timeoutMs, OsDiagCancel* cancel, std::string* reply) {
    SOCKET s = Connect(address, port, timeoutMs, cancel);
    if (s == INVALID_SOCKET)
        return false;
    u_long blocking = 0;
    ioctlsocket(s, FIONBIO, &blocking);
    send(s, request.data(), (int)request.size(), 0);
    char buffer[4096];
    while (reply->size() < maxBytes && WaitSocket(s, false, timeoutMs, cancel)) {
        int got = recv(s, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        reply->append(buffer, (size_t)got < maxBytes - reply->size() ? (size_t)got : maxBytes - reply->size());
    }
    closesocket(s);
    return true;
}

OsDiagVersion OsDiagGetVersion() {
    OsDiagVersion      v    = {};
    OSVERSIONINFOEXW   info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    typedef LONG(WINAPI * RtlGetVersionProc)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    RtlGetVersionProc get = ntdll ? (RtlGetVersionProc)(void*)GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    if (!get || get(&info) != 0)
        return v;
    v.major       = info.dwMajorVersion;
    v.minor       = info.dwMinorVersion;
    v.build       = info.dwBuildNumber;
    v.servicePack = Narrow(info.szCSDVersion);
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        v.generation = 0;
    else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && v.major <= 4)
        v.generation = 1;
    else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && v.major == 5 && v.minor == 0)
        v.generation = 2;
    else
        v.generation = 3;
    return v;
}

// --- The dialog ----------------------------------------------------------------------------

struct OsDiagDialog {
    HWND                   window = nullptr;
    const wchar_t* const*  rows   = nullptr;
    OsDiagRunProc          run    = nullptr;
    void*                  context = nullptr;
    OsDiagCancel*          cancel = nullptr;
    std::thread            worker;
    uint32_t               state = 0;  // 0 running, 1 cancelling, 2 done
};

namespace {

constexpr UINT MSG_END = WM_APP, MSG_STATUS = WM_APP + 1, MSG_STATE = WM_APP + 2;
constexpr int  BUTTON_ID = 2, TITLE_ID = 2000, STATUS_ID = 3000;
constexpr uint32_t TEMPLATE_BYTES = 2048;

// The template's items: a word-aligned DLGITEMTEMPLATE, then the class as an
// atom and an empty title.
void AddItem(std::vector<uint8_t>* t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
    while (t->size() % 4)
        t->push_back(0);
    DLGITEMTEMPLATE item = {style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    const uint8_t*  p    = (const uint8_t*)&item;
    t->insert(t->end(), p, p + sizeof(item));
    const WORD rest[] = {0xFFFF, atom, 0, 0};
    p                 = (const uint8_t*)rest;
    t->insert(t->end(), p, p + sizeof(rest));
}

std::vector<uint8_t> BuildTemplate(const wchar_t* title) {
    std::vector<uint8_t> t;
    DLGTEMPLATE head = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT, 0,
                        1 + 2 * OS_DIAG_ROWS, 0, 0, 190, 100};
    const uint8_t* p = (const uint8_t*)&head;
    t.insert(t.end(), p, p + sizeof(head));
    auto words = [&](const wchar_t* s) {
        for (; *s; ++s)
            t.push_back((uint8_t)(*s & 0xFF)), t.push_back((uint8_t)(*s >> 8));
        t.push_back(0), t.push_back(0);
    };
    t.insert(t.end(), {0, 0, 0, 0});  // no menu, the default class
    words(title ? title : L"");
    t.push_back(8), t.push_back(0);  // point size
    words(L"MS Sans Serif");
    AddItem(&t, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 80, 50, 12, BUTTON_ID, 0x0080);
    for (uint32_t i = 0; i < OS_DIAG_ROWS; ++i) {
        AddItem(&t, SS_LEFT, 10, (short)(10 + 10 * i), 110, 8, (WORD)(TITLE_ID + i), 0x0082);
        AddItem(&t, SS_LEFT, 125, (short)(10 + 10 * i), 60, 8, (WORD)(STATUS_ID + i), 0x0082);
    }
    return t;
}

void ButtonState(HWND window, const wchar_t* text, bool enabled) {
    HWND button = GetDlgItem(window, BUTTON_ID);
    SetWindowTextW(button, text);
    EnableWindow(button, enabled);
}

void Press(OsDiagDialog* d) {
    if (d->state == 0) {
        OsDiagCancelSet(d->cancel);
        ButtonState(d->window, L"Canceling", false);
        d->state = 1;
    } else if (d->state == 2) {
        EndDialog(d->window, 1);
    }
}

INT_PTR CALLBACK DialogProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    OsDiagDialog* d = (OsDiagDialog*)GetWindowLongPtrW(window, GWLP_USERDATA);
    switch (msg) {
    case WM_INITDIALOG:
        d = (OsDiagDialog*)lparam;
        SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)d);
        d->window = window;
        ButtonState(window, L"&Cancel", true);
        SetFocus(GetDlgItem(window, BUTTON_ID));
        for (uint32_t i = 0; i < OS_DIAG_ROWS; ++i)
            SetDlgItemTextW(window, TITLE_ID + i, d->rows[i]);
        if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)))
            SendMessageW(window, WM_SETICON, ICON_BIG, (LPARAM)icon);
        d->worker = std::thread([d] { d->run(d, d->cancel, d->context); });
        return FALSE;
    case WM_COMMAND:
        if (d && LOWORD(wparam) == BUTTON_ID)
            Press(d);
        return TRUE;
    case WM_SYSCOMMAND:
        if (d && (wparam & 0xFFF0) == SC_CLOSE) {
            Press(d);
            return TRUE;
        }
        return FALSE;
    case MSG_END:
        EndDialog(window, 0);
        return TRUE;
    case MSG_STATUS:
        if (wparam < OS_DIAG_ROWS)
            SetDlgItemTextW(window, STATUS_ID + (int)wparam, lparam ? L"Complete" : L"Testing...");
        return TRUE;
    case MSG_STATE:
        if (d) {
            d->state = (uint32_t)wparam;
            if (d->state == 2)
                ButtonState(window, L"&View results", true);
        }
        return TRUE;
    case WM_DESTROY:
        if (d) {
            OsDiagCancelSet(d->cancel);
            if (d->worker.joinable())
                d->worker.join();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

int OsDiagDialogRun(const wchar_t* title, const wchar_t* const rowTitles[OS_DIAG_ROWS], OsDiagRunProc run,
                    void* context) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::vector<uint8_t> dialogTemplate = BuildTemplate(title);
    if (dialogTemplate.size() > TEMPLATE_BYTES)
        return 0;
    OsDiagDialog d;
    d.rows    = rowTitles;
    d.run     = run;
    d.context = context;
    d.cancel  = OsDiagCancelCreate();
    HWND active = GetActiveWindow();
    if (active)
        ShowWindow(active, SW_HIDE);
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (const DLGTEMPLATE*)dialogTemplate.data(),
                                             nullptr, DialogProc, (LPARAM)&d);
    if (d.worker.joinable()) {
        OsDiagCancelSet(d.cancel);
        d.worker.join();
    }
    if (active)
        ShowWindow(active, result == 1 ? SW_SHOWMINIMIZED : SW_SHOW);
    OsDiagCancelDestroy(d.cancel);
    return result == 1 ? 1 : 0;
}

void OsDiagDialogSetStatus(OsDiagDialog* dialog, uint32_t row, bool complete) {
    if (dialog && dialog->window)
        PostMessageW(dialog->window, MSG_STATUS, row, complete ? 1 : 0);
}

void OsDiagDialogFinish(OsDiagDialog* dialog, bool cancelled) {
    if (!dialog || !dialog->window)
        return;
    if (cancelled)
        PostMessageW(dialog->window, MSG_END, 0, 0);
    else
        PostMessageW(dialog->window, MSG_STATE, 2, 0);
}
