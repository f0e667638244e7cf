// A stand-in for the portal login library: the twelve entry points, answering
// through the registered notification procedure from a thread of its own.
//
// Account names choose the answers:
//   "tester"       login 0, one game account (4, count 1), game token (2);
//                  "tester@example.com" (the login screen asks for an e-mail
//                  address) the same
//   "status42"     login fails with status 42 (details 1, 2, 3)
//   "noaccount"    login 0, no game account (4, count 0)
//   "twoaccounts"  login 0, two game accounts (4, count 2)
//   "migrate"      notification 5
//   "held"         login status 7, held back until StandInReleaseHeld;
//                  PortalCancelLogin drops it
// Anything else fails with status 9.
#include "sk/net/cli/GcPortalAbi.h"
#include "tests/support/portal/PortalStandIn.h"

#include <windows.h>

#include <cstring>

// Turns login calls into queued answers that one worker thread delivers to the registered
// procedure. The request calls append to a shared array under a lock and signal an event; the
// worker takes out the first answer not held back and reports it. The account count chosen at
// login is kept for the later account answers. An initialize call has to come first, because it
// creates the lock, the event and the thread that the queueing calls rely on.
#define EXPORT extern "C" __declspec(dllexport)

namespace {

const uint8_t* const USER_ID = PORTAL_STANDIN_USER_ID;
const uint8_t* const TOKEN = PORTAL_STANDIN_TOKEN;

// One pending notification. While held is true the worker steps over it, so later answers can
// overtake it.
struct Answer {
    uint32_t           code;
    bool               held;
    PortalNotifyRecord record;
};

CRITICAL_SECTION s_lock;
HANDLE           s_wake;
HANDLE           s_thread;
volatile LONG    s_quit;
PortalNotifyProc s_notify;
Answer           s_answers[16];
uint32_t         s_count;
uint32_t         s_accounts;
char             s_language[16];
volatile LONG    s_noUserId;

// Appends an answer and wakes the worker. With 16 answers already waiting, a new one is dropped
// silently.
void Queue(uint32_t code, uint16_t status, bool held = false) {
    EnterCriticalSection(&s_lock);
    if (s_count < 16) {
        Answer& a = s_answers[s_count++];
        memset(&a, 0, sizeof(a));
        a.code = code;
        a.held = held;
        a.record.status = status;
        if (status == 42) {
            a.record.detail[0] = 1;
            a.record.detail[1] = 2;
            a.record.detail[2] = 3;
        }
        // Token bytes go only with status 0; a failed token answer would keep the zeros from the
        // memset.
        if (code == PORTAL_NOTIFY_TOKEN && !status)
            memcpy(a.record.values, TOKEN, 16);
        if (code == PORTAL_NOTIFY_ACCOUNTS)
            a.record.values[1] = s_accounts;
    }
    LeaveCriticalSection(&s_lock);
    SetEvent(s_wake);
}

DWORD WINAPI Worker(void*) {
    while (!s_quit) {
        // The event cuts the wait short; the 20 ms timeout bounds how long a quit or a new answer
        // can go unnoticed.
        WaitForSingleObject(s_wake, 20);
        for (;;) {
            Answer   answer;
            bool     have = false;
            EnterCriticalSection(&s_lock);
            for (uint32_t i = 0; i < s_count; ++i) {
                if (!s_answers[i].held) {
                    answer = s_answers[i];
                    // Closes the gap so the rest keep their order: with three answers and i = 1,
                    // one entry moves down.
                    memmove(&s_answers[i], &s_answers[i + 1], (s_count - i - 1) * sizeof(Answer));
                    --s_count;
                    have = true;
                    break;
                }
            }
            PortalNotifyProc notify = s_notify;
            LeaveCriticalSection(&s_lock);
            if (!have)
                break;
            // Called outside the lock, so a slow procedure does not block threads that queue
            // answers. The record is a local copy, valid only during the call.
            if (notify)
                notify(answer.code, 0, &answer.record);
        }
    }
    return 0;
}

// Does nothing while a worker exists, so repeated initialization is harmless; after PortalDestroy
// it builds everything anew.
void Start() {
    if (s_thread)
        return;
    InitializeCriticalSection(&s_lock);
    s_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    s_quit = 0;
    s_thread = CreateThread(nullptr, 0, Worker, nullptr, 0, nullptr);
}

bool Is(const wchar_t* name, const wchar_t* value) {
    return name && !wcscmp(name, value);
}

}  // namespace

EXPORT uint32_t PORTAL_CALL PortalInitialize(uint32_t) {
    Start();
    return 0;
}

EXPORT uint32_t PORTAL_CALL PortalInitializeWithParams(uint32_t, uint32_t, const void*, uint32_t, const wchar_t*) {
    Start();
    return 0;
}

EXPORT void PORTAL_CALL PortalStartCleanup() {
    EnterCriticalSection(&s_lock);
    s_count = 0;
    LeaveCriticalSection(&s_lock);
}

EXPORT void PORTAL_CALL PortalDestroy() {
    if (!s_thread)
        return;
    InterlockedExchange(&s_quit, 1);
    SetEvent(s_wake);
    // The lock and the event may go only once the worker has ended. Calling this from the
    // notification procedure would make the worker wait for itself.
    WaitForSingleObject(s_thread, INFINITE);
    CloseHandle(s_thread);
    CloseHandle(s_wake);
    DeleteCriticalSection(&s_lock);
    s_thread = nullptr;
    s_notify = nullptr;
    s_count = 0;
}

EXPORT uint32_t PORTAL_CALL PortalRegisterNotify(PortalNotifyProc proc, uint32_t) {
    EnterCriticalSection(&s_lock);
    s_notify = proc;
    LeaveCriticalSection(&s_lock);
    return 0;
}

EXPORT uint32_t PORTAL_CALL PortalLogin(const wchar_t* name, const wchar_t* password, const char* language) {
    // Copies at most 15 characters; the last byte stays zero, so a longer tag is cut but still
    // terminated.
    strncpy(s_language, language ? language : "(null)", sizeof(s_language) - 1);
    // A null password is refused at once with 1, and no notification follows.
    if (!password)
        return 1;
    s_accounts = Is(name, L"noaccount") ? 0 : Is(name, L"twoaccounts") ? 2 : 1;
    if (Is(name, L"tester") || Is(name, L"tester@example.com") || Is(name, L"noaccount") || Is(name, L"twoaccounts"))
        Queue(PORTAL_NOTIFY_LOGIN, 0);
    else if (Is(name, L"status42"))
        Queue(PORTAL_NOTIFY_LOGIN, 42);
    else if (Is(name, L"migrate"))
        Queue(5, 0);
    else if (Is(name, L"held"))
        Queue(PORTAL_NOTIFY_LOGIN, 7, true);
    else
        Queue(PORTAL_NOTIFY_LOGIN, 9);
    return 0;
}

EXPORT uint32_t PORTAL_CALL PortalLoginSecondaryAuth(uintptr_t, uintptr_t) {
    return 0;
}

EXPORT const uint8_t* PORTAL_CALL PortalGetUserId() {
    return s_noUserId ? nullptr : USER_ID;
}

EXPORT uint32_t PORTAL_CALL PortalListGameAccounts(const wchar_t*) {
    Queue(PORTAL_NOTIFY_ACCOUNTS, 0);
    return 0;
}

EXPORT uint32_t PORTAL_CALL PortalRequestGameToken(const wchar_t*) {
    Queue(PORTAL_NOTIFY_TOKEN, 0);
    return 0;
}

// Empties the whole queue, not just held answers. One the worker has already taken out is still
// delivered.
EXPORT void PORTAL_CALL PortalCancelLogin() {
    EnterCriticalSection(&s_lock);
    s_count = 0;
    LeaveCriticalSection(&s_lock);
}

EXPORT uint32_t PORTAL_CALL PortalGetGameAccountList(PortalAccountList* out) {
    static const wchar_t* const LIST[2] = {L"first", L"second"};
    out->list = LIST;
    // The list always points at both static names; only the count tells how many apply, such as 1
    // for "tester".
    out->count = s_accounts;
    return 1;
}

// Tests: a nonzero value makes PortalGetUserId answer null.
EXPORT void PORTAL_CALL StandInSetNoUserId(uint32_t on) {
    InterlockedExchange(&s_noUserId, on ? 1 : 0);
}

// Tests: the held answers go.
EXPORT void PORTAL_CALL StandInReleaseHeld() {
    EnterCriticalSection(&s_lock);
    for (uint32_t i = 0; i < s_count; ++i)
        s_answers[i].held = false;
    LeaveCriticalSection(&s_lock);
    SetEvent(s_wake);
}

// Tests: the language tag of the last login.
EXPORT const char* PORTAL_CALL StandInLastLanguage() {
    // Points at the live buffer, which the next login overwrites.
    return s_language;
}
