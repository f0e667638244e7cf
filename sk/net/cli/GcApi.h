// The network client: login-server requests and their results, the account
// state, and the game-server connection.
//
// Every request returns at once: it queues a transaction, which the queue
// works one at a time, in creation order, on the game thread (connect, send
// its client message, wait for the server to close it) and whose result is
// posted to the game context as a posted event (EVENT_POSTED) with one of the
// GCAPI_EVENT_* ids and the result record below as its payload; the first
// u32 of every result is the error (0 none, 1 cancelled, 5 game connect
// failed, 7 connection lost, 10 too many catalogue entries, 26 no server
// address, 58 server not reachable, 242-249 portal login failures, else the
// server's code). Results are always posted, also for cancelled requests.
// There is no reply timeout.
//
// Requests keep the 20-byte credential digests, never a password; the store
// requests encrypt the card and check texts when they are queued, and the
// texts are wiped once used. None of them is ever logged.
//
// Everything here runs on the game thread, except GcApiSetAuthServer, which
// the start-up calls before the game context exists.
#pragma once
#include "base/os/win32/exe/ExeAddr.h"

#include <cstdint>

struct MsgConn;

// Result and notification ids.
enum : uint32_t {
    GCAPI_EVENT_HELLO              = 10,
    GCAPI_EVENT_CREATE_ACCOUNT     = 13,
    GCAPI_EVENT_LOGIN              = 14,
    GCAPI_EVENT_MAIL_STATUS        = 15,
    GCAPI_EVENT_CHANGE_EMAIL       = 16,
    GCAPI_EVENT_VALIDATION_MAIL    = 17,
    GCAPI_EVENT_PASSWORD_RESET     = 18,
    GCAPI_EVENT_CHANGE_PASSWORD    = 19,
    GCAPI_EVENT_UPLOAD_AUTH_DATA   = 21,
    GCAPI_EVENT_SET_ADDRESS        = 23,
    GCAPI_EVENT_GET_ADDRESS        = 24,
    GCAPI_EVENT_ACCOUNT_CONTENT    = 25,
    GCAPI_EVENT_ACCOUNT_UPDATE     = 26,
    GCAPI_EVENT_DISTRICT_COUNTS    = 27,
    GCAPI_EVENT_TRAVEL             = 29,
    GCAPI_EVENT_JOIN_GAME          = 30,
    GCAPI_EVENT_GAME_CLOSED        = 31,
    GCAPI_EVENT_DELETE_CHARACTER   = 33,
    GCAPI_EVENT_PLAY_CHARACTER     = 35,
    GCAPI_EVENT_CREATE_CHARACTER   = 36,
    GCAPI_EVENT_RENAME_CHARACTER   = 37,
    GCAPI_EVENT_FRIEND_ADD         = 38,
    GCAPI_EVENT_FRIEND_REMOVE      = 39,
    GCAPI_EVENT_NOTIFY_A           = 40,
    GCAPI_EVENT_NOTIFY_B           = 41,
    GCAPI_EVENT_SESSION            = 43,
    GCAPI_EVENT_PLAYER_NOTICE      = 44,
    GCAPI_EVENT_PLAYER_TEXT        = 45,
    GCAPI_EVENT_SERVER_TEXT        = 46,
    GCAPI_EVENT_NOTE_ADDED         = 48,
    GCAPI_EVENT_NOTES              = 50,
    GCAPI_EVENT_SERVER_FILE        = 51,
    GCAPI_EVENT_STORE              = 55,
    GCAPI_EVENT_STORE_CATALOGUE    = 56,
    GCAPI_EVENT_STORE_PURCHASE     = 59,
    GCAPI_EVENT_STORE_CHECKOUT     = 60,
    GCAPI_EVENT_STORE_BALANCE      = 62,
    GCAPI_EVENT_LATENCY            = 162,
    GCAPI_EVENT_PHONE_QUOTE        = 190,
    GCAPI_EVENT_AUTH_CODE          = 191,
    GCAPI_EVENT_REGION_OFFER       = 193,
    GCAPI_EVENT_PHONE_PAY          = 201,
    GCAPI_EVENT_RENAME_PAID        = 203,
    GCAPI_EVENT_PORTAL_NOTIFY      = 205,
};

constexpr int32_t  NET_PENDING = -1;
constexpr uint32_t NET_MAIL_VALIDATION_REJECTED = 2;
constexpr uint32_t NET_MAIL_VALIDATION_RETURNED = 3;
constexpr int32_t  GCAPI_REGION_CURRENT = -3;
constexpr uint32_t GCAPI_AUTH_DATA_MAX = 2048;

// Result records (little-endian, packed; sizes are wire-independent facts
// the user interface relies on).
#pragma pack(push, 1)
struct GcApiErrorResult {
    uint32_t error;
};
struct GcApiValueResult {
    uint32_t error;
    uint32_t value;
};
struct GcApiCreateAccountResult {
    uint32_t      error;
    uint32_t      reserved;
    uint64_t      contentMask;
    uint64_t      unlockMask;
    wchar_t       email[64];
    ExeAddrRecord address;
    uint32_t      addressValue;
    uint32_t      reserved2;
};
struct GcApiLoginResult {
    uint32_t      error;
    wchar_t       accountName[64];
    wchar_t       characterName[20];
    wchar_t       secondName[20];
    ExeAddrRecord address;
    uint32_t      region;         // the address's u32
    uint16_t      portal[4];      // a portal failure's status and detail words
    uint32_t      mailStatus;
    uint32_t      loginValue;
    uint32_t      accountValue;
    uint8_t       accountId[16];
    uint8_t       districtId[16];
    uint32_t      reserved;
    uint64_t      contentMask;
    uint64_t      unlockMask;
    uint32_t      value;
    uint32_t      accountCounter;
    uint32_t      reply27[2];
    uint32_t      flag;
    uint8_t       extra[12];
};
struct GcApiChangeEmailResult {
    uint32_t error;
    wchar_t  oldEmail[64];
    wchar_t  newEmail[64];
    uint32_t flag;
};
struct GcApiEmailResult {
    uint32_t error;
    wchar_t  email[64];
};
struct GcApiAddressResult {
    uint32_t error;
    wchar_t  a[28], b[28], c[32], d[32], e[12], f[28], g[28];
};
struct GcApiContentResult {
    uint32_t error;
    uint32_t value;
    uint32_t count;
    uint32_t entries[8][2];
};
struct GcApiCharNameResult {
    uint32_t error;
    wchar_t  name[20];
};
struct GcApiPlayResult {
    uint32_t      error;
    wchar_t       name[20];
    uint8_t       districtId[16];
    ExeAddrRecord address;
    uint32_t      addressValue;
};
struct GcApiCreateCharResult {
    uint32_t error;
    uint32_t summaryBytes;
    wchar_t  name[20];
    uint8_t  summary[64];
};
struct GcApiRenameResult {
    uint32_t error;
    wchar_t  newName[20];
    wchar_t  oldName[20];
};
struct GcApiFriendResult {
    uint32_t error;
    uint32_t listType;
    uint8_t  playerId[16];
    wchar_t  characterName[20];
    wchar_t  friendName[20];
};
struct GcApiFriendRemoveResult {
    uint32_t error;
    uint8_t  playerId[16];
    wchar_t  name[20];
};
struct GcApiPurchaseResult {
    uint32_t error;
    uint32_t values[3];
    float    amounts[5];
};
struct GcApiPhoneQuoteResult {
    uint32_t error;
    uint32_t value;
    float    amount;
    wchar_t  text4[4];
    wchar_t  text20[20];
    wchar_t  text16[16];
};
struct GcApiCheckoutResult {
    uint32_t error;
    uint32_t values[2];
    uint32_t reserved;
    float    amounts[5];
    uint32_t count;
    uint32_t second[16];
    uint32_t first[16];
};
struct GcApiCatalogueResult {
    uint32_t error;
    uint32_t values[2];       // the third and the second field of the closing message
    uint32_t count;
    uint32_t entryValues[128];
    float    groups[3][4][128];
    wchar_t  text[16];        // the last entry's
};
struct GcApiDistrictCountsResult {
    uint32_t error;
    uint32_t a, b, c;
    uint32_t total;
    uint32_t counts[11];
};
struct GcApiTravelResult {
    uint32_t      error;
    uint32_t      a, b, c;
    int32_t       region;
    uint32_t      v;
    uint8_t       districtId[16];
    uint8_t       id[16];
    ExeAddrRecord address;
    uint32_t      addressValue;
};
struct GcApiJoinResult {
    uint32_t      error;
    uint32_t      a, b;
    ExeAddrRecord address;
    uint32_t      c, d, e;
};
struct GcApiCharacter {
    uint32_t status;          // 0 from the server's list, 3600 after a delete request
    uint32_t summaryBytes;
    uint8_t  id[16];
    wchar_t  name[20];
    uint8_t  summary[64];
    uint32_t value;
};
struct GcApiNotifyRecord {    // events 40 and 41
    wchar_t  name[20];
    uint32_t values[4];
};
struct GcApiPlayerNotice {    // event 44
    uint32_t value;
    uint8_t  playerId[16];
    wchar_t  names[2][20];
};
struct GcApiServerText {      // event 46
    uint32_t values[2];
    wchar_t  texts[2][256];
};
#pragma pack(pop)
static_assert(sizeof(GcApiCreateAccountResult) == 184, "event 13");
static_assert(sizeof(GcApiLoginResult) == 344, "event 14");
static_assert(sizeof(GcApiChangeEmailResult) == 264, "event 16");
static_assert(sizeof(GcApiEmailResult) == 132, "events 18 and 19");
static_assert(sizeof(GcApiAddressResult) == 380, "event 24");
static_assert(sizeof(GcApiContentResult) == 76, "event 25");
static_assert(sizeof(GcApiCharNameResult) == 44, "event 33");
static_assert(sizeof(GcApiPlayResult) == 88, "event 35");
static_assert(sizeof(GcApiCreateCharResult) == 112, "event 36");
static_assert(sizeof(GcApiRenameResult) == 84, "events 37 and 203");
static_assert(sizeof(GcApiFriendResult) == 104, "event 38");
static_assert(sizeof(GcApiFriendRemoveResult) == 60, "event 39");
static_assert(sizeof(GcApiPurchaseResult) == 36, "events 59 and 201");
static_assert(sizeof(GcApiPhoneQuoteResult) == 92, "event 190");
static_assert(sizeof(GcApiCheckoutResult) == 168, "event 60");
static_assert(sizeof(GcApiDistrictCountsResult) == 64, "event 27");
static_assert(sizeof(GcApiTravelResult) == 84, "event 29");
static_assert(sizeof(GcApiJoinResult) == 48, "event 30");
static_assert(sizeof(GcApiCharacter) == 132, "character record");
static_assert(sizeof(GcApiNotifyRecord) == 56, "events 40 and 41");
static_assert(sizeof(GcApiPlayerNotice) == 100, "event 44");
static_assert(sizeof(GcApiServerText) == 1032, "event 46");

// A stored note (natural alignment: the time starts at 104).
struct GcApiNote {
    uint8_t  id[16];
    uint32_t value;
    wchar_t  firstName[20];
    wchar_t  secondName[20];
    uint32_t reserved;
    uint64_t time;
    wchar_t  text[256];
};
static_assert(sizeof(GcApiNote) == 624, "note record");

// --- Start-up and shutdown ------------------------------------------------

// A fixed login-server address "a.b.c.d[:port]" (default port 6112) instead of
// the host lookup; text that does not parse clears the fixed address.
void GcApiSetAuthServer(const wchar_t* address);
// Game thread: starts the network client (the event target is the active
// context; the port is the file client's). 0 when the program must restart
// elevated.
int  GcApiPortalInitialize(uint32_t clientPort);
void GcApiShutdown();
// Flushes pending output when the period has passed.
void GcApiFlush(uint32_t periodMs);
// The period the game flushes with: the server's "MsgQueueFlushMs" default.
constexpr uint32_t GCAPI_FLUSH_INTERVAL_MS = 16;

// --- Requests ---------------------------------------------------------------

void GcApiCreateAccount(const wchar_t* email, const wchar_t* password);
// The login with a portal game token (client message 56). A null character
// name logs in at the account level (then message 14 follows the login).
void GcApiLoginWithToken(const uint8_t userId[16], const uint8_t token[16], const wchar_t* characterName,
                         const wchar_t* secondName);
void GcApiChangeAccountEmail(const wchar_t* newEmail, const wchar_t* password);
void GcApiRequestValidationMail();
void GcApiRequestPasswordReset(const wchar_t* email);
void GcApiChangePassword(const wchar_t* oldPassword, const wchar_t* newPassword);
// 1 when queued or when the server holds the same bytes already; 0 before
// the server's blob arrived in this session.
uint32_t GcApiUploadAuthData(uint32_t bytes, const void* data);
void GcApiSetAccountAddress(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d,
                            const wchar_t* e, const wchar_t* f, const wchar_t* g);
void GcApiGetAccountAddress();
void GcApiGetAccountContent();
void GcApiDeleteCharacter(const wchar_t* name);
void GcApiPlayCharacter(const wchar_t* name);
void GcApiCreateCharacter(const wchar_t* name, const uint8_t id[16], uint32_t summaryBytes, const void* summary);
void GcApiRenameCharacterPaid(const wchar_t* oldName, const wchar_t* newName);
void GcApiRenameCharacter(const wchar_t* oldName, const wchar_t* newName);
void GcApiFriendAddByName(const wchar_t* characterName, const wchar_t* friendName, uint32_t listType);
void GcApiFriendAddById(const uint8_t playerId[16], const wchar_t* friendName, uint32_t listType);
void GcApiFriendRemove(const uint8_t playerId[16], const wchar_t* name);
void GcApiStoreGetPrices(uint32_t a);
void GcApiStoreGetCatalogue();
void GcApiStoreGetCatalogue2();
// texts: the sixteen texts of client message 31 in order.
void GcApiStoreAddPaymentMethod(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                                const wchar_t* const texts[16]);
void GcApiStoreCheckPaymentMethod(const wchar_t* text64, const wchar_t* text16);
// texts: 64, 64, 28, 4, 4 characters, the card text (32), 12, the expiry
// text (8), 32, 28, 64, 64, 10 and the check text (6).
void GcApiStorePurchase(uint32_t count, const uint32_t* productIds, const uint32_t* quantities,
                        const uint32_t values[5], const wchar_t* const texts[14]);
void GcApiStorePhonePay(uint32_t a, uint32_t b, uint32_t c, const wchar_t* text18);
void GcApiStorePhoneQuote(uint32_t a, uint32_t b);
void GcApiStoreCheckout(uint32_t count, const uint32_t* productIds, const uint32_t* quantities);
void GcApiStoreGetBalance();
void GcApiGetRegionOffer();
void GcApiSendAuthCode(const wchar_t* code);
void GcApiDistrictCounts(uint32_t a, uint32_t b, uint32_t c);
void GcApiTravel(uint32_t a, uint32_t b, uint32_t c, int32_t region, const wchar_t* characterName,
                 const uint8_t districtId[16], const uint8_t id[16], uint32_t v);
void GcApiTravelDefault();
void GcApiJoinGame(uint32_t a, uint32_t b, const ExeAddrRecord* address, uint32_t c, uint32_t d, uint32_t e);

// Leaves the game server: pending travel and join requests are cancelled,
// the leave message (9) goes out and the connection closes.
void GcApiLeaveGame();
void GcApiLogout();
// Cancels the requests of that number (low 16 bits of the type).
void GcApiCancelRequests(uint32_t number);
void GcApiResetAccountState();

// --- Account state ----------------------------------------------------------

void     GcApiGetAuthData(uint32_t* bytes, const uint8_t** data);
int32_t  GcApiGetAuthDataError();
uint32_t GcApiGetCharacterCount();
uint32_t GcApiGetCharacter(uint32_t index, GcApiCharacter* out);
uint32_t GcApiFindCharacter(const wchar_t* name, GcApiCharacter* out);
uint32_t GcApiFindNote(const uint8_t id[16], GcApiNote* out);
uint32_t GcApiGetNoteCount();
void     GcApiGetAccountName(wchar_t* buffer, uint32_t chars);
void     GcApiGetCurrentCharacterName(wchar_t* buffer, uint32_t chars);
void     GcApiGetMachineId(uint8_t guid[16]);
uint64_t GcApiGetAccountContentFlags(uint32_t effective);
uint64_t GcApiGetAccountUnlockFlags(uint32_t effective);
uint32_t GcApiGetProductCount(uint32_t productId);
// Paid character renames completed since the program started; the paid
// rename dialog adds one after each success. Game thread.
uint32_t GcApiGetRenamesUsed();
void     GcApiAddRenameUsed();
uint32_t GcApiGetAccountRegion();
// The account kind: the login reply's login value (the word after its
// region), as the last successful login sent it; the account screens choose
// their menus by it (kinds 4, 8, 9, 10, 12 and 13 are told apart).
uint32_t GcApiGetConnectionKind();
uint32_t GcApiGetCurrentRegion();
uint32_t GcApiGetAccountValue();
uint32_t GcApiGetAccountCounter();
void     GcApiIncrementAccountCounter();
int32_t  GcApiGetServerHello(uint32_t* value);
int32_t  GcApiGetServerFileStatus();
void     GcApiGetLatency(uint32_t* last, uint32_t* average);
void     GcApiGetServerPerfValue(float* value);
void     GcApiSetServerPerfValue(float value);
uint32_t GcApiIsLoggedIn();
// Whether the login state grants the friends service, which runs over the
// login-server session: the word GCAPI_EVENT_SESSION carries whenever it may
// have changed. A test may pin it with GcApiSetFriendAccessForTest (0 or 1;
// -1 follows the session again).
uint32_t GcApiHasFriendAccess();
void     GcApiSetFriendAccessForTest(int32_t access);
void     GcApiSetCurrentRegion(int32_t region);
void     GcApiSetLanguage(uint32_t language);
void     GcApiSetPlayerStatus(uint32_t status);
void     GcApiSendAccountFlag(uint32_t value);
void     GcApiSendText(const wchar_t* text);

// The game server's message connection (null while none is established).
MsgConn* GcApiGetGameMsgConn();
