// The request queue, the account state and the network client's start-up and
// shutdown.
//
// The queue is worked from its head only: a kick steps the head transaction
// (new -> connecting -> sent -> done) until it waits, and goes on with the
// next head once one is finished (result posted, transaction destroyed).
// Kicks follow every request, every connection event and every lookup.
#include "sk/net/cli/GcApiPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Str.h"
#include "net/gamelib/Gm.h"
#include "sk/net/cli/GcPortal.h"
#include "sk/param/Param.h"

#include <algorithm>
#include <cstring>

// Runs the client's requests one after another and keeps the account data that the rest of the
// game reads. GcApiQueue links a transaction and kicks the queue; Step then drives the head
// through its states until it must wait or is finished and deleted. Results go out as events to
// the context that was active at GcApiPortalInitialize. Cancelling and connection trouble just set
// m_error, and the next kick turns that into a posted result. GcApiPortalInitialize must run
// before a transaction is queued, as it sets the list's link offset.
static constexpr uint32_t LATENCY_MAX = 5000;
// The period the message queue is created with; GcApiFlush replaces it with its caller's.
static constexpr uint32_t FLUSH_PERIOD_MS = 16;

// Client state, from GcApiPortalInitialize to GcApiShutdown.
static struct {
    EventContext*          target;
    // Also tells whether the client is running: GcApiFlush and GcApiShutdown do nothing while it
    // is null.
    MsgQueue*              queue;
    TList<CGcTransaction>  transactions;
    // Starts at 1 because 0 means "no transaction", as in GcApiCloseJoin.
    uint32_t               nextTransId = 1;
    // True while GcApiKickQueue is looping, so that a kick from inside a step does not start a
    // second loop.
    bool                   kicking;
} s_client;

// Account state (see GcApiPrivate.h).
static GcAccountState s_account = [] {
    GcAccountState a = {};
    // Pending, not 0, until auth data has been received; GcApiGetAuthData asserts on this value.
    a.authDataError = NET_PENDING;
    return a;
}();

GcAccountState* GcApiAccount() {
    return &s_account;
}

// --- Transactions -------------------------------------------------------

CGcTransaction::CGcTransaction(uint32_t type, uint32_t protocol, uint32_t eventId, void* result,
                               uint32_t resultBytes)
    : m_type(type), m_protocol(protocol), m_eventId(eventId), m_result(result), m_resultBytes(resultBytes) {
    // After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1, so 0 is not handed out.
    m_transId = s_client.nextTransId++;
    if (!s_client.nextTransId)
        s_client.nextTransId = 1;
}

// Leaving the list here means that a plain delete is enough to advance the queue; Step and
// GcApiShutdown rely on it.
CGcTransaction::~CGcTransaction() {
    m_link.Unlink();
}

// The default first step asks for a login connection at the cached address. A result of 1 moves
// the transaction on to connecting; 0 would leave it new, to be tried again at the next kick.
uint32_t CGcTransaction::Connect() {
    ExeAddrRecord cached;
    GcAuthGetCachedAddress(&cached);
    GcConnAuthConnect(1, &cached);
    return 1;
}

// Puts the code and the transaction id in front of the fields, which leaves room for 62 of them.
// The id lets a reply be matched through GcApiFindTrans.
void CGcTransaction::SendMsg(uint32_t code, std::initializer_list<uintptr_t> fields) const {
    uintptr_t args[64];
    ASSERT(fields.size() + 2 <= sizeof(args) / sizeof(args[0]));
    args[0] = code;
    args[1] = m_transId;
    uint32_t count = 2;
    for (uintptr_t f : fields)
        args[count++] = f;
    GcAuthSend(args, count);
}

void CGcTransaction::PostRecord() const {
    // The result record must begin with a 32-bit error field, since its first four bytes are
    // overwritten with m_error before posting.
    memcpy(m_result, &m_error, sizeof(m_error));
    GcApiPostEvent(m_eventId, m_result, m_resultBytes);
}

void CGcTransaction::PostResult() {
    PostRecord();
}

void GcApiPostEvent(uint32_t id, const void* payload, uint32_t bytes) {
    // Before start-up and after shutdown there is no target, and events are silently dropped.
    if (s_client.target)
        EventPost(s_client.target, 0, id, payload, bytes);
}

void GcApiPostSessionEvent() {
    uint32_t flag = GcApiIsLoggedIn();
    GcApiPostEvent(GCAPI_EVENT_SESSION, &flag, sizeof(flag));
}

MsgQueue* GcApiGetMsgQueue() {
    return s_client.queue;
}

CGcTransaction* GcApiFindTrans(uint32_t transId) {
    for (CGcTransaction* t = s_client.transactions.Head(); t; t = s_client.transactions.Next(t)) {
        if (t->m_transId == transId)
            return t;
    }
    return nullptr;
}

// The queue owns trans from here on. The kick may finish and delete it before this returns, so the
// caller must not touch it afterwards.
void GcApiQueue(CGcTransaction* trans) {
    ASSERT(trans);
    s_client.transactions.Link(trans, LIST_LINK_BEFORE, nullptr);
    GcApiKickQueue();
}

// Result posted, session event when it changed the session, destroyed.
static void Finish(CGcTransaction* t) {
    // The result goes out before the session event, and the delete comes last because the test
    // between them still reads t.
    t->PostResult();
    if (t->m_error == 14 || (t->m_type & GC_TYPE_SESSION))
        GcApiPostSessionEvent();
    delete t;
}

// The connection state of the transaction's server: 0 (and the connection id)
// when ready, -1 while connecting, else an error.
static int32_t CheckConnection(const CGcTransaction* t, uint32_t* id) {
    if (t->m_protocol == GC_KIND_AUTH)
        return GcAuthConnCheck(id);
    *id = 0;
    return (int32_t)GcGameGetStatus();
}

// Loops through as many states as it can without waiting. On return t is either still queued and
// waiting, or deleted; GcApiKickQueue tells the two apart by looking at the head.
static void Step(CGcTransaction* t) {
    for (;;) {
        // Tested before the state, so a transaction cancelled while still new ends here without
        // connecting.
        if (t->m_error || t->m_state == GC_TRANS_DONE) {
            Finish(t);
            return;
        }
        // An unknown protocol has no connection to check: the transaction is deleted without its
        // own result, and a session event with flag 0 is posted instead.
        if (t->m_protocol != GC_KIND_AUTH && t->m_protocol != GC_KIND_GAME) {
            ASSERT_NO_CASE(protocol);
            uint32_t zero = 0;
            GcApiPostEvent(GCAPI_EVENT_SESSION, &zero, sizeof(zero));
            delete t;
            return;
        }
        uint32_t oldState = t->m_state;
        uint32_t id = 0;
        switch (t->m_state) {
            case GC_TRANS_NEW:
                if (!t->Connect())
                    return;
                t->m_state = GC_TRANS_CONNECTING;
                break;
            case GC_TRANS_CONNECTING: {
                int32_t result = CheckConnection(t, &id);
                // Still connecting: leave the state alone and let a later kick ask again.
                if (result == -1)
                    return;
                if (result) {
                    t->m_error = (uint32_t)result;
                } else {
                    // Remembered so that the sent state can notice a replaced connection. Game
                    // transactions get 0 here, as CheckConnection reports no id for them.
                    t->m_connId = id;
                    t->Send();
                    t->m_state = GC_TRANS_SENT;
                }
                break;
            }
            case GC_TRANS_SENT: {
                int32_t result = CheckConnection(t, &id);
                // The request is still on the connection that carried it, so keep waiting for the
                // reply. If it was sent on login connection 5 and the check now reports 6, this
                // fails and the request ends with error 7.
                if (!result && id == t->m_connId)
                    return;
                // The login connection that carried the request is gone (lost
                // or replaced): whatever the manager says of new attempts,
                // the request ends as lost.
                bool lost = result == 0 || result == -1 || t->m_protocol == GC_KIND_AUTH;
                // A game request keeps the connection's own error code unless the status is 0 or
                // -1; a login request gets 7 in every case.
                t->m_error = lost ? 7 : (uint32_t)result;
                break;
            }
            default:
                ASSERT_NO_CASE(m_state);
        }
        // Each pass must set an error or change the state, or the loop would spin forever.
        ASSERT(t->m_error || (t->m_state != oldState));
    }
}

// Works through the queue until its head has to wait. A nested call, for example from an event
// handler that queues a request, returns at once; the outer loop reaches the new request in its
// turn.
void GcApiKickQueue() {
    if (s_client.kicking)
        return;
    s_client.kicking = true;
    while (CGcTransaction* head = s_client.transactions.Head()) {
        Step(head);
        // Finished transactions unlink themselves, so a head that is still in place is waiting,
        // and those behind it wait too.
        if (s_client.transactions.Head() == head)
            break;
    }
    s_client.kicking = false;
}

// Only marks the matching transactions; callers kick the queue afterwards to have them finished.
// When the upper half of mask has bits, they are matched against the type and the lower half is
// ignored; when it is 0, the lower half is compared with the request number.
void GcApiCancelMask(uint32_t mask) {
    uint32_t high = mask & 0xFFFF0000;
    for (CGcTransaction* t = s_client.transactions.Head(); t; t = s_client.transactions.Next(t)) {
        // A plain request number (no class bits) names one kind of request.
        if ((t->m_type & high) || (!high && t->Number() == (mask & 0xFFFF)))
            t->m_error = 1;
    }
    if (mask & GC_CANCEL_LEAVE)
        GcGameLeave();
}

void GcApiCancelRequests(uint32_t number) {
    // Cutting to 16 bits makes this a match by request number, so class bits in the argument
    // cannot cancel a whole class.
    GcApiCancelMask(number & 0xFFFF);
    if ((number & 0xFFFF) == GC_REQ_LOGIN)
        GcPortalCancelLogin();
    GcApiKickQueue();
}

// Closes a join request that was sent and is still unanswered. The result is 0 when the id is 0 or
// unknown, names another kind of request, or the transaction already has an error.
uint32_t GcApiCloseJoin(uint32_t transId, uint32_t status) {
    CGcTransaction* t = transId ? GcApiFindTrans(transId) : nullptr;
    if (!t || t->Number() != GC_REQ_JOIN || t->m_state != GC_TRANS_SENT || t->m_error)
        return 0;
    t->Close(status);
    return 1;
}

void GcApiOnTransError(uint32_t transId, uint32_t error) {
    CGcTransaction* t = GcApiFindTrans(transId);
    // An error for a transaction that has gone or was not yet sent is ignored, so a late reply
    // does no harm to the queue.
    if (t && t->m_state == GC_TRANS_SENT)
        t->Close(error);
}

// Packs both values and texts into one fixed-size record, each text limited to its 256-character
// field, so the event needs no pointers.
void GcApiOnGameText(uint32_t a, uint32_t b, const wchar_t* text1, const wchar_t* text2) {
    GcApiServerText text = {};
    text.values[0] = a;
    text.values[1] = b;
    StrCopy(text.texts[0], text1, 256);
    StrCopy(text.texts[1], text2, 256);
    GcApiPostEvent(GCAPI_EVENT_SERVER_TEXT, &text, sizeof(text));
}

void GcApiSetNextTransIdForTest(uint32_t id) {
    s_client.nextTransId = id;
}

// --- Latency ------------------------------------------------------------

void GcApiClearLatency() {
    memset(s_account.latency, 0, sizeof(s_account.latency));
}

void GcApiAddLatency(uint32_t ms) {
    // Samples above the limit are not recorded, yet the event below is posted for them as well.
    if (ms <= LATENCY_MAX) {
        // Shifts the history by one so that the newest sample is at index 0 and the oldest falls
        // off the end. The ranges overlap, hence memmove.
        memmove(s_account.latency + 1, s_account.latency, sizeof(s_account.latency) - sizeof(uint32_t));
        s_account.latency[0] = ms;
    }
    GcApiPostEvent(GCAPI_EVENT_LATENCY, nullptr, 0);
}

void GcApiGetLatency(uint32_t* last, uint32_t* average) {
    ASSERT(last && average);
    *last = s_account.latency[0];
    uint32_t sum = 0, count = 0;
    for (uint32_t sample : s_account.latency) {
        // Zero marks an unused slot, and the history fills from the front. With 100, 50, 0 and so
        // on, the average is 150 / 2 = 75; an empty history gives 0.
        if (!sample)
            break;
        sum += sample;
        ++count;
    }
    *average = count ? sum / count : 0;
}

// --- Account state -----------------------------------------------------

void GcApiSetProducts(const uint8_t* pairs, uint32_t bytes) {
    // An entry is four bytes, and leftover bytes at the end are ignored. The low 16 bits are the
    // product id and the high 16 bits its count: 0x00030012 is product 0x12, three times.
    uint32_t count = bytes / 4;
    s_account.products.SetCount(count);
    if (count)
        memcpy(s_account.products.Ptr(), pairs, count * 4);
    // GcApiGetProductCount does a binary search by id, so the array must stay sorted by the low 16
    // bits.
    std::sort(s_account.products.begin(), s_account.products.end(),
              [](uint32_t a, uint32_t b) { return (a & 0xFFFF) < (b & 0xFFFF); });
}

// Keeps the masks as received and a second pair that GmAccountApplyAllAccess may alter according
// to accountValue. Set accountValue before calling this, or the effective pair rests on the old
// one.
void GcApiApplyMasks(uint64_t content, uint64_t unlock) {
    s_account.contentMask = content;
    s_account.unlockMask = unlock;
    s_account.contentEffective = content;
    s_account.unlockEffective = unlock;
    GmAccountApplyAllAccess(&s_account.contentEffective, &s_account.unlockEffective, s_account.accountValue);
}

// Finds the character or adds an empty one with that name. The pointer leads into the array, so do
// not hold it across another call that may add a character.
GcApiCharacter* GcApiCharacterByName(const wchar_t* name) {
    for (GcApiCharacter& c : s_account.characters) {
        if (!StrCmp(c.name, name))
            return &c;
    }
    GcApiCharacter fresh = {};
    StrCopy(fresh.name, name, 20);
    uint32_t index = s_account.characters.Add(fresh);
    return &s_account.characters[index];
}

// Forgets the current character and its related lists but leaves the character list and the masks,
// which GcApiLogout clears itself.
void GcApiResetAccountState() {
    s_account.characterName[0] = 0;
    memset(s_account.districtId, 0, sizeof(s_account.districtId));
    s_account.notes.SetCount(0);
    s_account.products.SetCount(0);
    s_account.authDataError = NET_PENDING;
}

void GcApiLeaveGame() {
    // Marks the travel requests as cancelled and leaves the game; the kick after it finishes a
    // marked transaction once it is at the head.
    GcApiCancelMask(GC_TYPE_TRAVEL | GC_CANCEL_LEAVE);
    GcApiKickQueue();
}

// The order matters: cancelled requests are finished first, then the logout is sent, and the state
// is reset before the session event so that the event carries flag 0.
void GcApiLogout() {
    GcApiCancelMask(GC_CANCEL_ALL);
    GcApiKickQueue();
    GcAuthSendLogout(0);
    GcApiResetAccountState();
    GcApiPostSessionEvent();
    s_account.characters.SetCount(0);
    s_account.characters.Trim(0);
    GcApiApplyMasks(0, 0);
}

void GcApiGetAuthData(uint32_t* bytes, const uint8_t** data) {
    ASSERT(data);
    // Call only once GcApiGetAuthDataError has stopped returning NET_PENDING. The data is not
    // copied: the pointer leads into the account state.
    ASSERT(s_account.authDataError != NET_PENDING);
    *bytes = s_account.authData.Count();
    *data = s_account.authData.Ptr();
}

int32_t GcApiGetAuthDataError() {
    return s_account.authDataError;
}

uint32_t GcApiGetCharacterCount() {
    return s_account.characters.Count();
}

uint32_t GcApiGetCharacter(uint32_t index, GcApiCharacter* out) {
    ASSERT(out);
    if (index >= s_account.characters.Count()) {
        // An index out of range clears the output, so a caller that ignores the result sees an
        // empty record.
        memset(out, 0, sizeof(*out));
        return 0;
    }
    *out = s_account.characters[index];
    return 1;
}

uint32_t GcApiFindCharacter(const wchar_t* name, GcApiCharacter* out) {
    ASSERT(out);
    // A null name asks for the current character.
    if (!name)
        name = s_account.characterName;
    for (const GcApiCharacter& c : s_account.characters) {
        if (!StrCmp(c.name, name)) {
            *out = c;
            return 1;
        }
    }
    memset(out, 0, sizeof(*out));
    return 0;
}

// Ids are compared as 16 raw bytes. Unlike GcApiFindCharacter, a miss leaves out untouched.
uint32_t GcApiFindNote(const uint8_t id[16], GcApiNote* out) {
    ASSERT(out);
    for (const GcApiNote& n : s_account.notes) {
        if (!memcmp(n.id, id, 16)) {
            *out = n;
            return 1;
        }
    }
    return 0;
}

uint32_t GcApiGetNoteCount() {
    return s_account.notes.Count();
}

void GcApiGetAccountName(wchar_t* buffer, uint32_t chars) {
    ASSERT(buffer);
    StrCopy(buffer, s_account.accountName, chars);
}

void GcApiGetCurrentCharacterName(wchar_t* buffer, uint32_t chars) {
    ASSERT(buffer);
    StrCopy(buffer, s_account.characterName, chars);
}

void GcApiGetMachineId(uint8_t guid[16]) {
    ASSERT(guid);
    memcpy(guid, GcAuthGetMachineId(), 16);
}

// A nonzero argument picks the mask after GmAccountApplyAllAccess, 0 the one passed to
// GcApiApplyMasks.
uint64_t GcApiGetAccountContentFlags(uint32_t effective) {
    return effective ? s_account.contentEffective : s_account.contentMask;
}

uint64_t GcApiGetAccountUnlockFlags(uint32_t effective) {
    return effective ? s_account.unlockEffective : s_account.unlockMask;
}

uint32_t GcApiGetProductCount(uint32_t productId) {
    const uint32_t* begin = s_account.products.begin();
    const uint32_t* end = s_account.products.end();
    // Finds the first entry whose low 16 bits are not below productId. With the entry 0x00030012,
    // product 0x12 gives 3; a product not in the list gives 0.
    const uint32_t* at = std::lower_bound(begin, end, productId,
                                          [](uint32_t entry, uint32_t id) { return (entry & 0xFFFF) < id; });
    return at != end && (*at & 0xFFFF) == productId ? *at >> 16 : 0;
}

uint32_t GcApiGetAccountRegion() {
    return s_account.homeRegion;
}

uint32_t GcApiGetConnectionKind() {
    return s_account.connectionKind;
}

uint32_t GcApiGetCurrentRegion() {
    return s_account.currentRegion;
}

uint32_t GcApiGetAccountValue() {
    return s_account.accountValue;
}

uint32_t GcApiGetAccountCounter() {
    return s_account.accountCounter;
}

void GcApiIncrementAccountCounter() {
    ++s_account.accountCounter;
}

int32_t GcApiGetServerHello(uint32_t* value) {
    ASSERT(value);
    uint32_t id;
    // Without a session there is no hello value, so -1 is stored and the state of the login
    // connection is returned instead.
    if (!GcAuthHasSession()) {
        *value = (uint32_t)-1;
        return GcAuthConnCheck(&id);
    }
    return GcAuthGetHelloStatus(value);
}

int32_t GcApiGetServerFileStatus() {
    return GcAuthGetServerFileStatus();
}

void GcApiGetServerPerfValue(float* value) {
    ASSERT(value);
    *value = s_account.serverPerf;
}

void GcApiSetServerPerfValue(float value) {
    s_account.serverPerf = value;
}

// Needs both a chosen character and a live session: clearing characterName is enough to read as
// logged out, even while the connection is up.
uint32_t GcApiIsLoggedIn() {
    return s_account.characterName[0] && GcAuthIsSessionUp() ? 1 : 0;
}

// A negative value means no override; 0 and above replace the answer of GcApiHasFriendAccess.
static int32_t s_friendAccessForTest = -1;

uint32_t GcApiHasFriendAccess() {
    return s_friendAccessForTest >= 0 ? (uint32_t)s_friendAccessForTest : GcApiIsLoggedIn();
}

void GcApiSetFriendAccessForTest(int32_t access) { s_friendAccessForTest = access; }

void GcApiSetCurrentRegion(int32_t region) {
    // GCAPI_REGION_CURRENT means "keep the present region", so it must not be stored as one.
    if (region != GCAPI_REGION_CURRENT)
        s_account.currentRegion = (uint32_t)region;
}

void GcApiSetLanguage(uint32_t language) {
    // Values above 10 and the language already set are ignored, so message 22 goes out just for a
    // real change.
    if (language > 10 || language == GcAuthGetLanguage())
        return;
    GcAuthSetLanguage(language);
    uintptr_t args[] = { 22, language };
    GcAuthSend(args, 2);
}

void GcApiSetPlayerStatus(uint32_t status) {
    uintptr_t args[] = { 14, status };
    GcAuthSend(args, 2);
}

void GcApiSendAccountFlag(uint32_t value) {
    // Only the low byte is sent: 0x1FF goes out as 0xFF.
    uintptr_t args[] = { 38, value & 0xFF };
    GcAuthSend(args, 2);
}

void GcApiSendText(const wchar_t* text) {
    ASSERT(text);
    wchar_t copy[256];
    // Limits the text to the 256-character buffer before it is sent; longer text is cut.
    StrCopy(copy, text, 256);
    uintptr_t args[] = { 17, (uintptr_t)copy };
    GcAuthSend(args, 2);
}

MsgConn* GcApiGetGameMsgConn() {
    return GcGameGetMsgConn();
}

// --- Start-up and shutdown ------------------------------------------------

void GcApiSetAuthServer(const wchar_t* text) {
    ExeAddrRecord address = {};
    // Missing or unreadable text removes the fixed address, so an earlier one does not stay in
    // force.
    if (text && ExeAddrFromString(&address.addr, text, GC_DEFAULT_PORT)) {
        LogMsg(1, L"AuthSrv (%s)", text);
        GcConnSetFixedAddress(&address);
    } else {
        GcConnSetFixedAddress(nullptr);
    }
}

// Sets up the queue and event target before the network parts that may use them, then opens the
// login connection. Call it from the context that is to receive the events. The result is 0 when
// the portal reports that elevation is needed, though everything is still started.
int GcApiPortalInitialize(uint32_t port) {
    s_client.target = EventContextGetActive();
    // The list finds its links inside the transactions by this offset, so it must be set before
    // the first one is queued.
    s_client.transactions.SetLinkOffset(RtlMemberOffset(&CGcTransaction::m_link));
    s_client.queue = MsgQueueCreate(FLUSH_PERIOD_MS);
    uint32_t needsElevation = 0;
    if (!GcPortalLoad(ParamGetString(PARAM_PORTAL), &needsElevation))
        LogMsg(1, "Portal initialize failed = %u", needsElevation);
    // On by default; PARAM_NOFQDN wins when it is set.
    ParamSetFlag(PARAM_FQDN, 1);
    if (ParamGetFlag(PARAM_NOFQDN))
        ParamSetFlag(PARAM_FQDN, 0);
    GcAuthRegister();
    GcGameRegister();
    GcConnInitialize(port);
    GcSrvRegister();
    ExeAddrRecord cached;
    GcAuthGetCachedAddress(&cached);
    GcConnAuthConnect(0, &cached);
    return needsElevation ? 0 : 1;
}

// Meant to be called regularly: it polls the portal, takes over the period and flushes once the
// remaining time has run out.
void GcApiFlush(uint32_t periodMs) {
    if (!s_client.queue)
        return;
    GcPortalPoll();
    MsgQueueSetPeriod(s_client.queue, periodMs);
    if (MsgQueueGetSecondsToFlush(s_client.queue) <= 0.0f)
        MsgQueueFlush(s_client.queue);
}

void GcApiShutdown() {
    if (!s_client.queue)
        return;
    // Pending transactions are deleted without posting results. The destructor unlinks each one,
    // which is what moves the loop on.
    while (CGcTransaction* t = s_client.transactions.Head())
        delete t;
    // Flush while the connections still exist; the steps below disconnect and then tear down what
    // the queue depends on.
    MsgQueueFlush(s_client.queue);
    GcSrvDisconnectAll();
    GcConnStop();
    GcPortalStartCleanup();
    GcSrvDestroyAll();
    GcSrvUnregister();
    GcConnShutdown();
    GcAuthUnregister();
    GcGameUnregister();
    GcPortalUnload();
    MsgQueueDestroy(s_client.queue);
    // Makes a second shutdown or a late GcApiFlush return at once, and clearing the target makes
    // later events go nowhere.
    s_client.queue = nullptr;
    s_client.target = nullptr;
}
