// The error dialog: explanation, notes box, send and don't-send buttons and
// the report behind a details button, built as an in-memory template and run
// modally on the failing thread. A send runs the report mail on a thread of
// its own; the dialog polls it every 50 ms, shows the seconds left on the send
// button, tries the next report server when an attempt fails or times out,
// and terminates the mail thread when it ends.
#include "base/os/win32/exe/errdump/ErrReport.h"
#include "base/os/Err.h"
#include "base/os/win32/exe/ErrMail.h"
#include "base/rtl/Str.h"

#include <cstdio>
#include <cstring>

// Shows a modal dialog from a template built in memory and, if the user agrees, mails the report
// through a worker thread. ErrDialogShow keeps the DialogState on its stack and DialogProc finds
// it through DWLP_USER, so the handlers share one state without globals. OnSend starts the first
// attempt, and OnTimer then watches the thread, tries the next server or announces the outcome.
// WM_DESTROY ends a thread that is left before the state goes out of scope. The setters for
// captions and server store the caller's pointers, so those strings must stay valid while the
// dialog can use them.
static const char* s_dialogTexts[ERR_DIALOG_TEXTS] = {
    "&Send report to Corvane",
    "Don't send",
    "A serious error has occurred that prevents the program from continuing to run; however, your help can help "
    "prevent this error from occurring in the future by reporting the error to Corvane. Please press the send "
    "button to report this error.",
    "Your assistance in tracking this error is greatly appreciated, and your email address will not be used for "
    "any purpose other than in relation to this error report.",
    "&Please enter any notes you think might be helpful to solving this problem.",
    "&Include email reply address",
    "Your error log has been sent to Corvane. Your help is appreciated!",
    "An error prevented your email from being sent to Corvane!",
    "Cancel send:%u",
    "Sho&w details >>",
};

// The index is the position in s_dialogTexts, and the handlers use fixed positions: 6 and 7 are
// the outcome messages, 8 the countdown format, 9 the details caption. An index out of range is
// ignored.
void ErrSetDialogText(uint32_t index, const char* text) {
    if (index < ERR_DIALOG_TEXTS)
        s_dialogTexts[index] = text;
}

const char* ErrGetDialogText(uint32_t index) { return index < ERR_DIALOG_TEXTS ? s_dialogTexts[index] : ""; }

enum : int {
    // IDOK and IDCANCEL are the ids the dialog manager sends for Enter and Esc, so both keys reach
    // the same cases as the buttons. ES_WANTRETURN keeps Enter inside the notes box.
    ID_SEND = IDOK,
    ID_DONT_SEND = IDCANCEL,
    ID_TEXT1 = 1000,
    ID_TEXT2 = 1001,
    ID_NOTES_LABEL = 1002,
    ID_REPORT = 1003,
    ID_NOTES = 1004,
    ID_REPLY = 1005,
    ID_DETAILS = 1006,
};

// Builder of an extended dialog template.
class CTemplate {
public:
    CTemplate() : m_used(0) {}
    // A word that no longer fits is dropped, so the buffer is never overrun, but the template
    // would then be incomplete.
    void Word(uint16_t w) {
        if (m_used + 2 <= sizeof(m_buf)) {
            memcpy(m_buf + m_used, &w, 2);
            m_used += 2;
        }
    }
    // Low half first, which gives the little-endian layout of a DWORD without needing m_used to be
    // a multiple of 4.
    void Dword(uint32_t d) {
        Word((uint16_t)d);
        Word((uint16_t)(d >> 16));
    }
    // Widens byte by byte without a code page, so it suits plain ASCII text such as the font name.
    void Text(const char* s) {
        for (; *s; ++s)
            Word((uint8_t)*s);
        Word(0);
    }
    void Align() {
        // m_used is even and the buffer size is a multiple of 4, so at most one padding word is
        // added and the loop ends even when the buffer is full.
        while (m_used & 3)
            Word(0);
    }
    // Each item of an extended template must start on a DWORD boundary, hence the alignment first.
    // The 0xFFFF says that a class atom follows instead of a class name.
    void Item(uint32_t style, short x, short y, short cx, short cy, uint32_t id, uint16_t classAtom) {
        Align();
        Dword(0);  // help id
        Dword(0);  // extended style
        Dword(WS_CHILD | WS_VISIBLE | style);
        Word((uint16_t)x);
        Word((uint16_t)y);
        Word((uint16_t)cx);
        Word((uint16_t)cy);
        Dword(id);
        Word(0xFFFF);
        Word(classAtom);
        Word(0);  // no title: set at creation
        Word(0);  // no creation data
    }
    const void* Data() const { return m_buf; }

private:
    // The system expects a DWORD-aligned template. The one built here takes 352 bytes: 64 for the
    // header with its font, and nine items of 32.
    alignas(4) uint8_t m_buf[1024];
    uint32_t m_used;
};

enum : uint16_t { ATOM_BUTTON = 0x80, ATOM_EDIT = 0x81, ATOM_STATIC = 0x82 };

// Report servers: one attempt each, with its time-out.
struct MailServer {
    const char* server;
    uint32_t    timeoutMs;
};
static MailServer s_mailServers[] = {
    {ERR_MAIL_SERVER, 60000},
};
// Bounds the attempts: a row added to the table is one more server to try, with no other change.
constexpr uint32_t MAIL_SERVER_COUNT = sizeof(s_mailServers) / sizeof(s_mailServers[0]);

// Replaces the first row; a null server restores the default and ignores timeoutMs.
void ErrDialogSetMailServer(const char* server, uint32_t timeoutMs) {
    s_mailServers[0] = server ? MailServer{server, timeoutMs} : MailServer{ERR_MAIL_SERVER, 60000};
}
constexpr UINT_PTR SEND_TIMER = 1;
constexpr UINT     SEND_TIMER_MS = 50;
constexpr uint32_t NOTES_CHARS = 512;

// Lives in ErrDialogShow for the length of the modal loop. A non-zero attempts also means that the
// send button now cancels.
struct DialogState {
    const char* title;
    const char* kind;
    const char* file;
    int         line;
    uint32_t    capacity;
    const char* text;
    uint32_t    attempts;     // sends started
    HANDLE      mailThread;   // null when none
    DWORD       deadline;     // tick at which the current attempt times out
    uint32_t    shown;        // countdown value on the send button
};

static void SetCaption(HWND dialog, int id, uint32_t textIndex) {
    SetDlgItemTextA(dialog, id, ErrGetDialogText(textIndex));
}

static void ShowItem(HWND dialog, int id, bool show) { ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }

static void OnInit(HWND dialog, DialogState* state) {
    SetWindowTextA(dialog, state->title);
    // If the library, the function or the font is missing, the report view just keeps the dialog
    // font.
    HMODULE gdi = LoadLibraryA("Gdi32.dll");
    typedef HFONT(WINAPI * CreateFontProc)(const LOGFONTA*);
    CreateFontProc createFont = gdi ? (CreateFontProc)(void*)GetProcAddress(gdi, "CreateFontIndirectA") : nullptr;
    if (createFont) {
        LOGFONTA lf{};
        lf.lfHeight = -12;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
        strcpy(lf.lfFaceName, "Courier New");
        if (HFONT font = createFont(&lf))
            SendDlgItemMessageA(dialog, ID_REPORT, WM_SETFONT, (WPARAM)font, FALSE);
    }
    // A limit of 0 stands for the largest size the control supports.
    SendDlgItemMessageA(dialog, ID_REPORT, EM_LIMITTEXT, 0, 0);
    SendDlgItemMessageA(dialog, ID_NOTES, EM_LIMITTEXT, 512, 0);
    SetCaption(dialog, ID_SEND, 0);
    SetCaption(dialog, ID_DONT_SEND, 1);
    SetCaption(dialog, ID_TEXT1, 2);
    SetCaption(dialog, ID_TEXT2, 3);
    SetCaption(dialog, ID_NOTES_LABEL, 4);
    SetCaption(dialog, ID_REPLY, 5);
    SetCaption(dialog, ID_DETAILS, 9);
    ShowItem(dialog, ID_REPORT, false);
    CheckDlgButton(dialog, ID_REPLY, BST_CHECKED);
    SetFocus(GetDlgItem(dialog, ID_NOTES));
}

// Grows the dialog to show the report, half upwards and half downwards. The
// report view gets its text only now: laying out half a megabyte of text is
// slow, and most users never look.
static void OnDetails(HWND dialog, DialogState* state) {
    SetDlgItemTextA(dialog, ID_REPORT, state->text);
    RECT report, notes, window;
    GetWindowRect(GetDlgItem(dialog, ID_REPORT), &report);
    GetWindowRect(GetDlgItem(dialog, ID_NOTES), &notes);
    GetWindowRect(dialog, &window);
    // The report box starts below the visible area of the dialog. With the notes ending at pixel
    // 400 and the report at 610, grow is 210: the top moves up 105 and the height gains 210, so
    // the bottom moves down 105.
    int grow = report.bottom - notes.bottom;
    if (grow > 0)
        MoveWindow(dialog, window.left, window.top - grow / 2, window.right - window.left,
                   window.bottom - window.top + grow, TRUE);
    ShowItem(dialog, ID_DETAILS, false);
    ShowItem(dialog, ID_REPORT, true);
}

// Ends the current attempt. A finished thread only has its handle closed, and the null stored at
// the end makes a second call harmless.
static void EndMailThread(DialogState* state) {
    if (!state->mailThread)
        return;
    DWORD code = 0;
    if (GetExitCodeThread(state->mailThread, &code) && code == STILL_ACTIVE)
        TerminateThread(state->mailThread, 1);
    CloseHandle(state->mailThread);
    state->mailThread = nullptr;
}

// Expands the caption by hand instead of through printf, because the format can be replaced from
// outside: only the first %u and any %% are special, all else is copied as it stands. With 5,
// "100%% %u %u" gives "100% 5 %u". A null format gives an empty string.
void ErrFormatCountdown(char* dest, uint32_t destChars, const char* format, uint32_t seconds) {
    if (!destChars)
        return;
    char number[16];
    snprintf(number, sizeof(number), "%u", seconds);
    bool substituted = false;
    uint32_t used = 0;
    auto put = [&](char c) {
        // Keeps the last byte for the terminator: with destChars 4, the number 12345 comes out as
        // "123".
        if (used + 1 < destChars)
            dest[used++] = c;
    };
    for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else if (p[0] == '%' && p[1] == 'u' && !substituted) {
            for (const char* n = number; *n; ++n)
                put(*n);
            substituted = true;
            ++p;
        } else {
            put(*p);
        }
    }
    dest[used] = 0;
}

// The signed difference stays right when the tick counter wraps: a deadline of 0x100 seen at
// 0xFFFFFF00 leaves 0x200, or 512 ms. This needs time-outs below 2^31 ms. The caption is set only
// when the whole second changes, not on every poll.
static void RefreshCountdown(HWND dialog, DialogState* state) {
    // Past the deadline the countdown rests at 0 until the timer moves on.
    int32_t left = (int32_t)(state->deadline - GetTickCount());
    uint32_t seconds = left > 0 ? (uint32_t)left / 1000 : 0;
    if (seconds == state->shown)
        return;
    state->shown = seconds;
    char caption[256];
    ErrFormatCountdown(caption, sizeof(caption), ErrGetDialogText(8), seconds);
    SetDlgItemTextA(dialog, ID_SEND, caption);
}

// Starts the next attempt; 0 when every report server was tried.
static uint32_t ErrDialogSend(HWND dialog, DialogState* state) {
    if (state->attempts >= MAIL_SERVER_COUNT)
        return 0;
    // The earlier attempt is ended before its handle is overwritten, so at most one mail thread
    // exists.
    EndMailThread(state);
    const MailServer& row = s_mailServers[state->attempts++];
    // One timer serves all attempts, so only the first starts it.
    if (state->attempts == 1)
        SetTimer(dialog, SEND_TIMER, SEND_TIMER_MS, nullptr);
    ShowItem(dialog, ID_REPLY, false);
    ShowItem(dialog, ID_DONT_SEND, false);
    // Hiding the check box does not change its state, so it can still be read here and on later
    // attempts.
    bool includeReply = IsDlgButtonChecked(dialog, ID_REPLY) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, ID_REPLY), FALSE);

    char narrow[3 * NOTES_CHARS];
    GetDlgItemTextA(dialog, ID_NOTES, narrow, sizeof(narrow));
    wchar_t wide[NOTES_CHARS];
    if (!MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, NOTES_CHARS))
        wide[0] = 0;
    wide[NOTES_CHARS - 1] = 0;
    // One UTF-16 unit needs at most three bytes in UTF-8, hence the factor.
    char notes[3 * NOTES_CHARS];
    StrToUtf8(notes, wide, sizeof(notes));
    EnableWindow(GetDlgItem(dialog, ID_NOTES), FALSE);

    state->mailThread = (HANDLE)ErrMailSend(state->title, row.server, state->kind, state->file,
                                            (uint32_t)state->line, notes, state->capacity, (char*)state->text,
                                            false, includeReply);
    state->deadline = GetTickCount() + row.timeoutMs;
    // No countdown reaches this value, so the refresh writes the caption at once, even if the
    // seconds equal the last ones shown.
    state->shown = 0xFFFFFFFF;
    RefreshCountdown(dialog, state);
    return 1;
}

static void FinishSend(HWND dialog, DialogState* state, uint32_t textIndex) {
    // The message box runs a message loop of its own; with the timer still alive, OnTimer would be
    // entered again behind it.
    KillTimer(dialog, SEND_TIMER);
    ShowItem(dialog, ID_SEND, false);
    MessageBoxA(dialog, ErrGetDialogText(textIndex), state->title, MB_OK | MB_TASKMODAL);
}

static void AttemptFailed(HWND dialog, DialogState* state) {
    // After the last failure the send and don't-send buttons are both hidden, and the system
    // menu's Close still ends the dialog.
    if (!ErrDialogSend(dialog, state))
        FinishSend(dialog, state, 7);   // the dialog stays open
}

static void OnTimer(HWND dialog, DialogState* state) {
    RefreshCountdown(dialog, state);
    DWORD code = 1;   // a send that could not start failed
    // An exit code that cannot be read counts as still running, so the deadline settles it.
    if (state->mailThread && (!GetExitCodeThread(state->mailThread, &code) || code == STILL_ACTIVE)) {
        if ((int32_t)(GetTickCount() - state->deadline) < 0)
            return;
        AttemptFailed(dialog, state);   // timed out; the thread runs on until the dialog ends
        return;
    }
    // An exit code of 0 is the only one taken as success; any other starts the next attempt.
    if (code == 0) {
        FinishSend(dialog, state, 6);
        EndDialog(dialog, ID_SEND);
        return;
    }
    AttemptFailed(dialog, state);
}

// The button shows the countdown while a send runs: pressing it then cancels.
static void OnSend(HWND dialog, DialogState* state) {
    if (state->attempts)
        EndDialog(dialog, ID_DONT_SEND);
    else
        ErrDialogSend(dialog, state);
}

static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored it. Commands and timer ticks come later, but WM_DESTROY
    // can arrive without it and so tests for null.
    DialogState* state = (DialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            OnInit(dialog, (DialogState*)lParam);
            // FALSE keeps the focus OnInit gave to the notes box; TRUE would let the dialog
            // manager choose the first tab stop.
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case ID_SEND:
                    OnSend(dialog, state);
                    return TRUE;
                case ID_DONT_SEND:
                    EndDialog(dialog, ID_DONT_SEND);
                    return TRUE;
                case ID_DETAILS:
                    OnDetails(dialog, state);
                    return TRUE;
            }
            break;
        case WM_TIMER:
            if (wParam == SEND_TIMER)
                OnTimer(dialog, state);
            return TRUE;
        case WM_DESTROY:
            if (state)
                EndMailThread(state);
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so 0xF063 still has to
            // match SC_CLOSE (0xF060).
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                EndDialog(dialog, ID_DONT_SEND);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

// The render window of this process, when there is one.
static HWND FindOwner() {
    HWND window = FindWindowA("Corvane_Dx_Window_Class", nullptr);
    DWORD pid = 0;
    // The class name is searched on the whole desktop, so a window of another running process has
    // to be rejected.
    if (!window || (GetWindowThreadProcessId(window, &pid), pid != GetCurrentProcessId()))
        return nullptr;
    // A topmost window could cover the dialog, so it is hidden before it becomes the owner.
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) {
        ShowWindow(window, SW_HIDE);
        if (HWND next = GetWindow(window, GW_HWNDNEXT))
            SetForegroundWindow(next);
    }
    return window;
}

intptr_t ErrDialogShow(const char* title, const char* kind, const char* file, int line, uint32_t capacity,
                       const char* text) {
    CTemplate t;
    t.Word(1);       // version
    t.Word(0xFFFF);  // extended template
    t.Dword(0);      // help id
    t.Dword(WS_EX_TOPMOST);
    t.Dword(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME | DS_SETFOREGROUND |
            DS_CENTER);
    // Must equal the number of Item calls below, since the system reads exactly this many items.
    t.Word(9);  // controls
    t.Word(0);
    t.Word(0);
    t.Word(420);
    t.Word(122);
    t.Word(0);  // no menu
    t.Word(0);  // default class
    t.Word(0);  // empty title
    t.Word(8);  // font size
    t.Word(FW_NORMAL);
    t.Word(0);  // italic, charset
    t.Text("MS Shell Dlg");
    t.Item(0, 10, 3, 399, 24, ID_TEXT1, ATOM_STATIC);
    t.Item(0, 10, 30, 399, 16, ID_TEXT2, ATOM_STATIC);
    t.Item(WS_TABSTOP, 10, 49, 66, 14, ID_DETAILS, ATOM_BUTTON);
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 212, 49, 120, 14, ID_SEND, ATOM_BUTTON);
    t.Item(WS_TABSTOP, 339, 49, 70, 14, ID_DONT_SEND, ATOM_BUTTON);
    t.Item(WS_TABSTOP | BS_AUTOCHECKBOX, 212, 64, 185, 10, ID_REPLY, ATOM_BUTTON);
    t.Item(0, 10, 73, 399, 8, ID_NOTES_LABEL, ATOM_STATIC);
    t.Item(WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 10, 84, 399, 33, ID_NOTES, ATOM_EDIT);
    t.Item(WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY, 10, 121, 399, 126, ID_REPORT, ATOM_EDIT);

    HWND owner = FindOwner();
    ShowCursor(TRUE);
    DialogState state{title, kind, file, line, capacity, text, 0, nullptr, 0, 0xFFFFFFFF};
    // Returns only after the dialog is destroyed, so the state on this stack outlives its
    // handlers. The result is ID_SEND after a successful send and ID_DONT_SEND otherwise; a dialog
    // that could not be created gives 0.
    INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), (const DLGTEMPLATE*)t.Data(), owner,
                                             DialogProc, (LPARAM)&state);
    return result < 0 ? 0 : result;
}
