// The portal login library: written from the archive beside the program,
// loaded and bound at start-up; the portal login requests and the rules that
// turn the library's notifications into login results and the login with a
// game token.
//
// The library runs code in this process, so its bytes must match the pinned
// digest before they are written or loaded. The copy beside the program is
// held open without write sharing from the comparison (or the write) until
// the load, so nobody can swap it in between; it is loaded by its full path
// with its dependencies searched in its own folder and the system folder
// only. A folder the user cannot write leaves the library unloaded (with an
// elevated restart asked for when the user is not an administrator).
//
// Notifications arriving on another thread are copied and handled on the game
// thread at the next poll.
#include "sk/net/cli/GcPortal.h"
#include "sk/net/cli/GcPortalAbi.h"
#include "sk/net/cli/GcApiPrivate.h"
#include "sk/net/cli/GcPortalApi.h"
#include "base/crypt/Crypt.h"
#include "base/os/win32/exe/ExeAddr.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"

#include <windows.h>

#include <cstring>
#include <mutex>
#include <vector>

#ifndef LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_SYSTEM32     0x00000800
#endif

static constexpr uint32_t FILE_ID_PORTAL = 376457;
// Every bit set except bit 29 (0x20000000).
static constexpr uint32_t CANCEL_KEEP_GAME = 0xDFFFFFFF;

namespace {

// GcPortalLoad fills this as a plain array of pointers, so the members must be function pointers
// only and stand in the order of FN_NAMES.
struct PortalFns {
    PortalInitializeFn           Initialize;
    PortalInitializeWithParamsFn InitializeWithParams;
    PortalStartCleanupFn         StartCleanup;
    PortalDestroyFn              Destroy;
    PortalRegisterNotifyFn       RegisterNotify;
    PortalLoginFn                Login;
    PortalLoginSecondaryAuthFn   LoginSecondaryAuth;
    PortalGetUserIdFn            GetUserId;
    PortalListGameAccountsFn     ListGameAccounts;
    PortalRequestGameTokenFn     RequestGameToken;
    PortalCancelLoginFn          CancelLogin;
    PortalGetGameAccountListFn   GetGameAccountList;
};

const char* const FN_NAMES[] = {
    "PortalInitialize",   "PortalInitializeWithParams", "PortalStartCleanup",       "PortalDestroy",
    "PortalRegisterNotify", "PortalLogin",              "PortalLoginSecondaryAuth", "PortalGetUserId",
    "PortalListGameAccounts", "PortalRequestGameToken", "PortalCancelLogin",        "PortalGetGameAccountList",
};
// Catches an entry added on one side only. It compares sizes, not order, so two swapped names
// would still compile and bind to the wrong members.
static_assert(sizeof(FN_NAMES) / sizeof(FN_NAMES[0]) * sizeof(void*) == sizeof(PortalFns), "entry points");

// One notification held by value, so it does not depend on the library's record after the callback
// has returned.
struct Pending {
    uint32_t           code;
    PortalNotifyRecord record;
};

// The lock guards pending alone. module can be set while loaded is false, when the library was
// mapped but an entry point was not found; the calls into the library therefore test loaded, and
// GcPortalUnload tests module.
struct {
    HMODULE   module;
    bool      loaded;
    wchar_t   path[MAX_PATH];
    wchar_t   folder[MAX_PATH];
    PortalFns fns;
    uint8_t   digest[CRYPT_SHA256_BYTES];
    bool      pinned;
    bool      unpinnedLogged;
    DWORD     gameThread;
    uint32_t  noCharacterName;
    wchar_t   pendingCharacter[20];
    bool      hasPendingCharacter;
    std::mutex           lock;
    std::vector<Pending> pending;
} s_portal;

wchar_t s_productId[16];

// Returns one shared buffer that is refilled on each call; the caller must not free it.
const wchar_t* ProductIdText() {
    StrCopy(s_productId, ProductGetId(), 16);
    return s_productId;
}

// The language number is the index, so the order of the tags matters: 0 gives "en" and 6 gives
// "zh-Hant". A number of 11 or more gives null.
const char* LanguageTag(uint32_t language) {
    static const char* const TAGS[] = { "en", "ko", "fr", "de", "it", "es", "zh-Hant", "zh-Hans", "ja", "pl", "ru" };
    return language < sizeof(TAGS) / sizeof(TAGS[0]) ? TAGS[language] : nullptr;
}

const char* NotifyName(uint32_t code) {
    static const char* const NAMES[] = {
        "PORTAL_NOTIFY_MIGRATE_ACCOUNT",    nullptr,
        "PORTAL_NOTIFY_AUTH_ASSOCIATE_DEVICE", "PORTAL_NOTIFY_AUTH_DISASSOCIATE_DEVICE",
        "PORTAL_NOTIFY_AUTH_PORTAL_ID",     "PORTAL_NOTIFY_REGISTER_PHONE",
        "PORTAL_NOTIFY_AUTHZ_REQUEST",      "PORTAL_NOTIFY_GRANT_AUTHZ",
        "PORTAL_NOTIFY_DENY_AUTHZ",         "PORTAL_NOTIFY_WHITELIST_IP",
        "PORTAL_NOTIFY_PRESENCE_WHISPER",   "PORTAL_NOTIFY_PRESENCE_CHANNEL_TALK",
    };
    // The table starts at code 5: code 7 reads entry 2, and code 16 is the last. Testing code >= 5
    // first keeps the subtraction from wrapping, and the null entry for code 6 falls through to
    // the unknown name.
    if (code >= 5 && code - 5 < sizeof(NAMES) / sizeof(NAMES[0]) && NAMES[code - 5])
        return NAMES[code - 5];
    return "PORTAL_NOTIFY_UNKNOWN_CODE";
}

// Event 14 with a portal failure.
void PostFailure(uint32_t error, const PortalNotifyRecord* words, const wchar_t* accountName) {
    // Zeroed first, so fields without a source, such as portal when words is null, are posted as
    // zeros.
    GcApiLoginResult r = {};
    r.error = error;
    if (words) {
        r.portal[0] = words->status;
        memcpy(&r.portal[1], words->detail, sizeof(words->detail));
    }
    if (accountName)
        StrCopy(r.accountName, accountName, 64);
    GcApiPostEvent(GCAPI_EVENT_LOGIN, &r, sizeof(r));
}

void DeleteOldTemporaryCopies() {
    wchar_t folder[MAX_PATH];
    DWORD   n = GetTempPathW(MAX_PATH, folder);
    // 0 means the call failed, and a length of MAX_PATH or more means the path did not fit, so
    // folder cannot be used in either case.
    if (!n || n >= MAX_PATH)
        StrCopy(folder, L"C:\\temp\\", MAX_PATH);
    wchar_t pattern[MAX_PATH];
    StrPrintf(pattern, MAX_PATH, L"%s\\%s*.dll", folder, L"SkA");
    WIN32_FIND_DATAW found;
    HANDLE           find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        wchar_t path[MAX_PATH];
        StrPrintf(path, MAX_PATH, L"%s\\%s", folder, found.cFileName);
        // The result is ignored: a copy that cannot be deleted, for example because another
        // process has it loaded, simply stays for a later start to try.
        DeleteFileW(path);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// 1 when the open file holds exactly bytes.
bool SameBytes(HANDLE file, const uint8_t* bytes, uint32_t count) {
    LARGE_INTEGER size;
    // The length is compared first, so a longer file that merely begins with the same bytes does
    // not match.
    if (!GetFileSizeEx(file, &size) || size.QuadPart != count)
        return false;
    std::vector<uint8_t> have(count);
    DWORD done = 0;
    for (uint32_t at = 0; at < count; at += done) {
        // ReadFile can succeed with zero bytes at the end of the file. Without the test of done,
        // at would stop advancing and the loop would never end.
        if (!ReadFile(file, have.data() + at, count - at, &done, nullptr) || !done)
            return false;
    }
    return !memcmp(have.data(), bytes, count);
}

bool WriteAll(HANDLE file, const uint8_t* bytes, uint32_t count) {
    DWORD done = 0;
    for (uint32_t at = 0; at < count; at += done) {
        if (!WriteFile(file, bytes + at, count - at, &done, nullptr) || !done)
            return false;
    }
    // Counts as written only once the flush succeeds too, so an error that shows up late is still
    // reported to the caller.
    return FlushFileBuffers(file) != 0;
}

// The copy beside the program opened for reading without write sharing, when
// it holds exactly these bytes; else null.
HANDLE OpenMatching(const uint8_t* bytes, uint32_t count) {
    // Sharing for reading only makes this open fail while someone holds the file for writing, and
    // keeps others from writing, renaming or deleting it while the handle is open. The caller owns
    // a returned handle and must close it.
    HANDLE file = CreateFileW(s_portal.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    if (SameBytes(file, bytes, count))
        return file;
    CloseHandle(file);
    return nullptr;
}

// Writes (or finds) the checked bytes beside the program and loads them while
// the file is held without write sharing. The loader cannot open a file held
// with write access, so a fresh copy is closed, opened again for reading and
// compared once more before the load.
uint32_t WriteAndLoad(const uint8_t* bytes, uint32_t count, uint32_t* needsElevation) {
    HANDLE held = OpenMatching(bytes, count);
    if (!held) {
        // CREATE_ALWAYS empties an existing file that did not match, and a share mode of 0 keeps
        // everyone else out while it is being written.
        HANDLE file = CreateFileW(s_portal.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            // Elevation is asked for only when it could help. Another error, or a refusal to
            // someone who is already an administrator, is just logged.
            if (error == ERROR_ACCESS_DENIED && !InstallIsAdministrator())
                *needsElevation = 1;
            LogMsg(2, L"Portal DLL '%s' not written err=%u", s_portal.path, (unsigned)error);
            return 0;
        }
        bool written = WriteAll(file, bytes, count);
        // Read before CloseHandle, which may replace the thread's last error.
        DWORD error = GetLastError();
        CloseHandle(file);
        held = written ? OpenMatching(bytes, count) : nullptr;
        if (!held) {
            LogMsg(2, L"Portal DLL '%s' not written err=%u", s_portal.path, (unsigned)error);
            // Removes a partial or mismatched copy, so that it is not left beside the program.
            DeleteFileW(s_portal.path);
            return 0;
        }
    }
    s_portal.module =
        LoadLibraryExW(s_portal.path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    DWORD error = GetLastError();
    // Released only after the load attempt. Once the library is mapped, Windows itself refuses
    // writes to its file.
    CloseHandle(held);
    if (!s_portal.module) {
        LogMsg(2, L"Failed to load Portal .dll '%s' err=%u", s_portal.path, (unsigned)error);
        return 0;
    }
    return 1;
}

}  // namespace

// --- Loading ------------------------------------------------------------------

void GcPortalPinDigest(const uint8_t digest[32]) {
    // A null digest removes the pin, and GcPortalLoad then refuses to load. Clearing
    // unpinnedLogged lets the refusal be logged once more after each call.
    s_portal.pinned = digest != nullptr;
    s_portal.unpinnedLogged = false;
    if (digest)
        memcpy(s_portal.digest, digest, CRYPT_SHA256_BYTES);
}

// Null or an empty text goes back to the program's own folder. The folder is read during
// GcPortalLoad, so it has to be set before that.
void GcPortalSetFolderForTest(const wchar_t* folder) {
    StrCopy(s_portal.folder, folder ? folder : L"", MAX_PATH);
}

uint32_t GcPortalLoad(const wchar_t* portalText, uint32_t* needsElevation) {
    *needsElevation = 0;
    // Set even when the library is already loaded: the latest caller's thread is the one on which
    // GcApiPortalNotify handles notifications directly. GcPortalPoll must run on that same thread.
    s_portal.gameThread = GetCurrentThreadId();
    if (s_portal.loaded)
        return 1;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&version);
#pragma GCC diagnostic pop
    // Version 5.0 and everything below it is refused; 5.1 is the first to pass.
    if (version.dwMajorVersion < 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion == 0)) {
        LogMsg(2, "Portal not supported on this version of Windows (%u)", (unsigned)version.dwMajorVersion);
        return 0;
    }
    DeleteOldTemporaryCopies();
    // A build without a digest trusts no library: none is read or loaded.
    if (!s_portal.pinned) {
        if (!s_portal.unpinnedLogged)
            LogMsg(2, "Portal DLL not loaded: no digest is pinned");
        s_portal.unpinnedLogged = true;
        return 0;
    }

    uint32_t error = 0;
    HFile    archived = FileOpenId(FILE_ID_PORTAL, FILE_OPEN_READ, &error);
    if (!archived)
        return 0;
    uint32_t       count = 0;
    const uint8_t* bytes = (const uint8_t*)FileLock(archived, &count);
    uint8_t        digest[CRYPT_SHA256_BYTES];
    // The digest is taken over the same locked bytes that WriteAndLoad later writes and compares.
    // The archive file stays locked until then, so what was checked is what gets loaded.
    CryptHash(CRYPT_ALG_SHA256, digest, count, bytes);
    uint32_t loaded = 0;
    if (memcmp(digest, s_portal.digest, sizeof(digest))) {
        LogMsg(2, "Portal DLL not loaded: its digest does not match");
    } else {
        if (s_portal.folder[0]) {
            StrPrintf(s_portal.path, MAX_PATH, L"%s\\SkLoginClient.dll", s_portal.folder);
        } else {
            wchar_t program[MAX_PATH];
            DWORD   n = GetModuleFileNameW(nullptr, program, MAX_PATH);
            // A length of MAX_PATH means the program's path was cut short, so it is treated like a
            // failure and no folder is taken from it.
            wchar_t* slash = n && n < MAX_PATH ? wcsrchr(program, L'\\') : nullptr;
            if (slash) {
                slash[1] = 0;
                StrPrintf(s_portal.path, MAX_PATH, L"%sSkLoginClient.dll", program);
            }
        }
        loaded = s_portal.path[0] ? WriteAndLoad(bytes, count, needsElevation) : 0;
    }
    FileUnlock(archived, bytes);
    HandleClose(archived);
    if (!loaded)
        return 0;

    // Walks the struct as an array; this relies on the matching order and size of FN_NAMES and
    // PortalFns.
    void** slots = (void**)&s_portal.fns;
    for (size_t i = 0; i < sizeof(FN_NAMES) / sizeof(FN_NAMES[0]); ++i) {
        slots[i] = (void*)GetProcAddress(s_portal.module, FN_NAMES[i]);
        // One missing entry point fails the whole load. loaded stays false, so none of the
        // pointers bound so far is called, and GcPortalUnload still frees the module.
        if (!slots[i]) {
            LogMsg(2, "Portal function %s not found in DLL", FN_NAMES[i]);
            return 0;
        }
    }
    s_portal.loaded = true;
    if (portalText && portalText[0]) {
        LogMsg(1, L"Using Portal DLL %s with %u, %u, %s", s_portal.path, (unsigned)ProductGetProgramId(), 0u,
               portalText);
        ExeAddrRecord address = {};
        ExeAddrFromString(&address.addr, portalText, 6600);
        s_portal.fns.InitializeWithParams(ProductGetProgramId(), 0, &address, 6600, ProductIdText());
    } else {
        s_portal.fns.Initialize(6112);
    }
    return 1;
}

void GcPortalStartCleanup() {
    if (s_portal.loaded)
        s_portal.fns.StartCleanup();
}

void GcPortalCancelLogin() {
    if (s_portal.loaded)
        s_portal.fns.CancelLogin();
}

// The library's Destroy has to run before FreeLibrary, since its code lives in the module, and it
// runs only when all entry points were bound. Clearing module and loaded afterwards lets
// GcPortalLoad start afresh and makes a second unload harmless.
void GcPortalUnload() {
    if (s_portal.module) {
        if (s_portal.loaded)
            s_portal.fns.Destroy();
        if (!FreeLibrary(s_portal.module)) {
            wchar_t line[MAX_PATH + 64];
            StrPrintf(line, MAX_PATH + 64, L"Failed to unload Portal .dll '%s' err=%u", s_portal.path,
                      (unsigned)GetLastError());
            // The finished line goes in as an argument, not as the format, because a path may
            // contain a percent sign. The newline is added afterwards, for the debugger output
            // only.
            LogMsg(2, L"%s", line);
            StrAppend(line, L"\n", MAX_PATH + 64);
            OutputDebugStringW(line);
        }
    }
    s_portal.module = nullptr;
    s_portal.loaded = false;
    memset(&s_portal.fns, 0, sizeof(s_portal.fns));
    // A notification may be arriving on another thread at this moment. Those still waiting are
    // dropped without a login result.
    std::lock_guard<std::mutex> hold(s_portal.lock);
    s_portal.pending.clear();
}

// --- Requests -------------------------------------------------------------------

uint32_t GcApiPortalLogin(const wchar_t* name, wchar_t* password, const wchar_t* characterName,
                          const wchar_t* secondName) {
    // A full login runs on through notifications: Login is answered by PORTAL_NOTIFY_LOGIN, which
    // asks for the game accounts; exactly one account leads to a token request, and the token to
    // GcApiLoginWithToken. The return value tells only how the first request went.
    GcApiCancelMask(CANCEL_KEEP_GAME);
    if (!s_portal.loaded) {
        PostFailure(248, nullptr, nullptr);
        return 0;
    }
    // A null character name differs from an empty one: null is passed on as null when the token
    // arrives, while an empty text is passed on as an empty text. The name is copied because the
    // token comes after this call has returned.
    s_portal.noCharacterName = characterName ? 0 : 1;
    s_portal.hasPendingCharacter = characterName != nullptr;
    StrCopy(s_portal.pendingCharacter, characterName ? characterName : L"", 20);
    // Without a name or password there is nothing to log in with, so the account steps are skipped
    // and the token is requested directly.
    if (!name || !password)
        return s_portal.fns.RequestGameToken(ProductIdText());
    GcAccountState* a = GcApiAccount();
    StrCopy(a->accountName, name, 64);
    if (characterName)
        StrCopy(a->characterName, characterName, 20);
    StrCopy(a->secondName, secondName ? secondName : L"", 20);
    // Registered before Login, so that an answer arriving while Login is still running is not
    // missed.
    s_portal.fns.RegisterNotify(GcApiPortalNotify, 0);
    uint32_t result = s_portal.fns.Login(name, password, LanguageTag(GcAuthGetLanguage()));
    // Wipes the caller's own buffer, so password must be writable and zero-terminated, and the
    // caller cannot use it for a second try.
    SecureZeroMemory(password, wcslen(password) * sizeof(wchar_t));
    return result;
}

// The argument is ignored. The token's answer is handled with the character name kept from the
// last GcApiPortalLogin.
void GcApiPortalSetAccount(const wchar_t*) {
    if (s_portal.loaded)
        s_portal.fns.RequestGameToken(ProductIdText());
}

uint32_t GcApiPortalGetAccountList(PortalAccountList* out) {
    if (!s_portal.loaded || !out)
        return 0;
    return s_portal.fns.GetGameAccountList(out);
}

// Null and empty entries take no place in names. For the list "A", null, "", "B" with a max of 3,
// the empty name is written to slot 1 but not counted, "B" overwrites it, and the result is 2.
uint32_t GcApiGetPortalAccounts(wchar_t (*names)[GCAPI_PORTAL_NAME_CHARS], uint32_t max) {
    PortalAccountList list = {};
    if (!names || !GcApiPortalGetAccountList(&list) || !list.list)
        return 0;
    const wchar_t* const* entries = (const wchar_t* const*)list.list;
    uint32_t              count   = 0;
    for (uint32_t i = 0; i < list.count && count < max; ++i) {
        const wchar_t* name = entries[i];
        if (!name)
            continue;
        uint32_t k = 0;
        // Stopping at k + 1 leaves room for the terminating zero, so a longer name is cut to
        // GCAPI_PORTAL_NAME_CHARS - 1 characters.
        for (; k + 1 < GCAPI_PORTAL_NAME_CHARS && name[k]; ++k)
            names[count][k] = name[k];
        names[count][k] = 0;
        if (k)
            ++count;
    }
    return count;
}

uint32_t GcApiPortalSecondaryAuth(uintptr_t a, uintptr_t b) {
    return s_portal.loaded ? s_portal.fns.LoginSecondaryAuth(a, b) : 0;
}

// --- Notifications ----------------------------------------------------------------

static void HandleNotify(uint32_t code, const PortalNotifyRecord& rec) {
    GcAccountState* a = GcApiAccount();
    switch (code) {
        case PORTAL_NOTIFY_LOGIN:
            // Success leads on to the account list. Status 42 is reported as error 242; another
            // failing status is passed through unchanged, with the portal's words attached.
            if (!rec.status)
                s_portal.fns.ListGameAccounts(ProductIdText());
            else
                PostFailure(rec.status == 42 ? 242 : rec.status, &rec, nullptr);
            break;
        case PORTAL_NOTIFY_VALUE:
            if (!rec.status)
                GcApiPostEvent(205, &rec.values[0], sizeof(uint32_t));
            else
                PostFailure(rec.status, &rec, nullptr);
            break;
        case PORTAL_NOTIFY_TOKEN:
            // The user id is tested before it is copied, since reading 16 bytes from a null
            // pointer would crash. The login ends with error 243 instead.
            if (!rec.status && !s_portal.fns.GetUserId()) {
                LogMsg(2, "Portal gave a game token without a user id");
                PostFailure(243, nullptr, nullptr);
            } else if (!rec.status) {
                uint8_t userId[16];
                memcpy(userId, s_portal.fns.GetUserId(), 16);
                // noCharacterName turns the stored empty text back into the null that the login
                // was started with.
                GcApiLoginWithToken(userId, (const uint8_t*)rec.values,
                                    s_portal.noCharacterName ? nullptr : s_portal.pendingCharacter, a->secondName);
            } else {
                PostFailure(rec.status, &rec, nullptr);
                LogMsg(1, "Portal login failure");
            }
            GcApiKickQueue();
            break;
        case PORTAL_NOTIFY_ACCOUNTS:
            // values[1] is the number of game accounts. None gives 249 when the status also shows
            // a failure and 244 when it does not; two or more give 245; exactly one goes on to the
            // token.
            if (rec.values[1] == 0) {
                LogMsg(2, "No Sk1 account associated with this portal account");
                PostFailure(rec.status ? 249 : 244, &rec, a->accountName);
            } else if (rec.values[1] > 1) {
                LogMsg(2, "Too many Sk1 accounts associated with this portal account (n=%u)",
                       (unsigned)rec.values[1]);
                PostFailure(245, nullptr, nullptr);
            } else {
                s_portal.fns.RequestGameToken(ProductIdText());
            }
            break;
        case PORTAL_NOTIFY_IGNORED:
            break;
        default:
            LogMsg(2, "Unknown PortalNotify code = %s", NotifyName(code));
            // An unknown code also ends in a failed login event, so whoever waits for a result
            // gets one.
            PostFailure(243, nullptr, nullptr);
            break;
    }
}

void PORTAL_CALL GcApiPortalNotify(uint32_t code, uint32_t, const PortalNotifyRecord* record) {
    Pending p = {};
    p.code = code;
    // Without a record the copy stays zeroed, which HandleNotify reads as status 0.
    if (record)
        p.record = *record;
    // On the game thread the notification is handled at once, possibly inside the library call
    // that caused it. From another thread it is only queued, because HandleNotify uses the account
    // state without a lock.
    if (GetCurrentThreadId() == s_portal.gameThread) {
        if (s_portal.loaded)
            HandleNotify(p.code, p.record);
        return;
    }
    std::lock_guard<std::mutex> hold(s_portal.lock);
    s_portal.pending.push_back(p);
}

void GcPortalPoll() {
    std::vector<Pending> work;
    {
        std::lock_guard<std::mutex> hold(s_portal.lock);
        // Swapping the list out keeps the lock short. Handling runs unlocked because it calls the
        // library, which may notify again and need the same lock; what another thread adds
        // meanwhile waits for the next poll.
        work.swap(s_portal.pending);
    }
    for (const Pending& p : work) {
        // Tested for each entry, because handling an earlier one could have unloaded the library.
        if (s_portal.loaded)
            HandleNotify(p.code, p.record);
    }
}
