// What passes between the client and the portal login library: the twelve
// entry points (bound by name), the notification procedure and its record.
//
// Choices of ours where the library's boundary leaves them open: every entry
// point and the notification procedure use the Windows calling convention;
// names and passwords are UTF-16, the language tag is ASCII (null for an
// unknown language); the product id text is UTF-16. The library may call the
// notification procedure from any thread.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct PortalNotifyRecord {
    uint16_t status;     // 0 success
    uint16_t detail[3];
    uint32_t values[4];  // code 1: a value; code 2: the game token; code 4: [1] the account count
};
#pragma pack(pop)
static_assert(sizeof(PortalNotifyRecord) == 24, "notification record");

// Filled by PortalGetGameAccountList: list points to count pointers to
// zero-terminated UTF-16 account names.
struct PortalAccountList {
    const void* list;
    uint32_t    count;
};

enum : uint32_t {
    PORTAL_NOTIFY_LOGIN    = 0,
    PORTAL_NOTIFY_VALUE    = 1,
    PORTAL_NOTIFY_TOKEN    = 2,
    PORTAL_NOTIFY_ACCOUNTS = 4,
    PORTAL_NOTIFY_IGNORED  = 6,
};

#ifdef _WIN32
#define PORTAL_CALL __stdcall
#else
#define PORTAL_CALL
#endif

typedef void(PORTAL_CALL* PortalNotifyProc)(uint32_t code, uint32_t reserved, const PortalNotifyRecord* record);

// The address record of PortalInitializeWithParams is 24 bytes (ExeAddrRecord).
typedef uint32_t(PORTAL_CALL* PortalInitializeFn)(uint32_t port);
typedef uint32_t(PORTAL_CALL* PortalInitializeWithParamsFn)(uint32_t programId, uint32_t zero, const void* address,
                                                            uint32_t port, const wchar_t* productId);
typedef void(PORTAL_CALL* PortalStartCleanupFn)();
typedef void(PORTAL_CALL* PortalDestroyFn)();
typedef uint32_t(PORTAL_CALL* PortalRegisterNotifyFn)(PortalNotifyProc proc, uint32_t zero);
typedef uint32_t(PORTAL_CALL* PortalLoginFn)(const wchar_t* name, const wchar_t* password, const char* language);
typedef uint32_t(PORTAL_CALL* PortalLoginSecondaryAuthFn)(uintptr_t a, uintptr_t b);
typedef const uint8_t*(PORTAL_CALL* PortalGetUserIdFn)();
typedef uint32_t(PORTAL_CALL* PortalListGameAccountsFn)(const wchar_t* productId);
typedef uint32_t(PORTAL_CALL* PortalRequestGameTokenFn)(const wchar_t* productId);
typedef void(PORTAL_CALL* PortalCancelLoginFn)();
typedef uint32_t(PORTAL_CALL* PortalGetGameAccountListFn)(PortalAccountList* out);
