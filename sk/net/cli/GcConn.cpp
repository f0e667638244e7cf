// The server connection manager: the TCP connections to the login server
// (found by a host lookup, or fixed by the authsrv switch) and to the game
// servers (addresses handed out by the login server).
//
// One connection object per attempt, reference counted: the manager holds one
// reference until the socket closes, the dispatcher one from the moment it
// handles the connected event (it takes it by id, so a connected event that
// is never handled, at quit, leaves nothing behind for shutdown to wait for;
// an object already gone by then had its socket closed). Socket
// notifications (socket thread) and lookup results (lookup thread) become
// events posted to the game context. All of the manager's state is under one
// lock; reference counts and the outstanding count (objects plus pending
// lookups), which shutdown waits for, are interlocked.
//
// The login attempt stays pending from its connect until its socket closes:
// one login connection at a time, and no error is reported while it lives.
//
// Connect header of a login connection (16 bytes, sent as the initial data):
// u32 0x000C0400, u32 build number, u32 program id, u32 4.
#include "sk/net/cli/GcPrivate.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "base/rtl/Rand.h"
#include "base/services/DnsName.h"
#include "net/gamelib/Gm.h"
#include "sk/param/Param.h"

#include <cstring>

static constexpr uint32_t AUTH_RETRIES = 1;  // two attempts in all
static constexpr uint32_t GAME_RETRIES = 2;  // three attempts in all
static constexpr uint32_t GROUP_NONE = 1;
static constexpr uint32_t HOST_NAME_CHARS = 128;
static constexpr uint32_t GC_LOGIN_FORMAT = 4;

class CGcConnObject : public CRefObject {
public:
    uint32_t                  m_id = 0;
    THashLink<CGcConnObject>  m_hashLink;
    uint32_t                  m_kind = 0;
    uint32_t                  m_connectHandle = 0;
    IoSocket*                 m_socket = nullptr;
    uint32_t                  m_retries = 0;
    ExeAddrRecord             m_address = {};
    TArray<uint8_t>           m_initialData;

    bool operator==(uint32_t id) const { return m_id == id; }
    ~CGcConnObject() override;
};

// Process state: the lock and the fixed address outlive the manager's runs
// (the authsrv switch is read before the game context exists).
static struct {
    CCritSect                               lock;
    bool                                    lockReady;
    bool                                    fixed;
    ExeAddrRecord                           fixedAddress;
    uint32_t                                nextId;
    volatile int32_t                        outstanding;
} s_process;

// Manager state, from GcConnInitialize to GcConnShutdown; under the lock.
static struct {
    EventContext*                            s_context;
    uint32_t                                 port;
    CRandom                                  random;
    uint32_t                                 group;
    uint32_t                                 lookupPending;  // bit per group
    bool                                     tableReady;
    CGcConnObject*                           pendingAuth;
    TArray<ExeAddrRecord>                    addresses;
    ExeAddrRecord                            lastUsed;
    THashTable<CGcConnObject, uint32_t>      table;
} s_mgr;

static uint32_t GcConnSocketNotify(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord);
static void     GcConnOnLookup(uintptr_t key, const wchar_t* name, uint32_t count, const ExeAddrRecord* addresses);

static void EnsureLock() {
    if (!s_process.lockReady) {
        CritSectInit(&s_process.lock);
        s_process.lockReady = true;
        s_process.nextId = 1;
    }
}

namespace {
class CMgrHold {
public:
    CMgrHold() {
        EnsureLock();
        CritSectEnter(&s_process.lock);
    }
    ~CMgrHold() { CritSectLeave(&s_process.lock); }
    CMgrHold(const CMgrHold&) = delete;
    CMgrHold& operator=(const CMgrHold&) = delete;
};
}  // namespace

CGcConnObject::~CGcConnObject() {
    if (m_socket)
        IoSocketDelete(m_socket);
    __atomic_sub_fetch(&s_process.outstanding, 1, __ATOMIC_ACQ_REL);
    if (s_mgr.pendingAuth == this)
        s_mgr.pendingAuth = nullptr;
    if (m_hashLink.m_linkToFull.IsLinked())
        s_mgr.table.Unlink(this);
}

// Lock held. Ids from 1, never 0; an id still in the table is skipped.
static uint32_t NextId() {
    for (;;) {
        uint32_t id = s_process.nextId++;
        if (!s_process.nextId)
            s_process.nextId = 1;
        if (id && !s_mgr.table.Find(id))
            return id;
    }
}

// Lock held.
static CGcConnObject* CreateObject(uint32_t kind, uint32_t retries, const ExeAddrRecord* address,
                                   const void* data, uint32_t bytes) {
    CGcConnObject* object = new CGcConnObject;
    object->AddRef();
    __atomic_add_fetch(&s_process.outstanding, 1, __ATOMIC_ACQ_REL);
    object->m_id = NextId();
    object->m_kind = kind;
    object->m_retries = retries;
    object->m_address = *address;
    object->m_initialData.Assign((const uint8_t*)data, bytes);
    s_mgr.table.Add(object, HashKeyGetHash(object->m_id));
    return object;
}

// Lock held.
static void Connect(CGcConnObject* object) {
    IoSocketConnect(&object->m_connectHandle, &object->m_address.addr, GcConnSocketNotify, (uintptr_t)object,
                    object->m_initialData.Ptr(), object->m_initialData.Count(), 0xFFFF, 0xFFFF);
}

// Lock held.
static void DisconnectObject(CGcConnObject* object) {
    if (object->m_socket)
        IoSocketDisconnect(object->m_socket, 1);
    else if (object->m_connectHandle)
        IoSocketCancelConnect(GcConnSocketNotify, object->m_connectHandle);
}

// Lock held.
static void DisconnectKind(uint32_t kind) {
    for (CGcConnObject* o = s_mgr.table.Head(); o; o = s_mgr.table.Next(o)) {
        if (o->m_kind == kind)
            DisconnectObject(o);
    }
}

// Lock held: the login connect, unless one is pending or no address is known.
static void GcConnStartAuth() {
    uint32_t count = s_mgr.addresses.Count();
    if (s_mgr.pendingAuth || !count)
        return;
    uint32_t header[4] = { GC_CONNECT_HEADER_AUTH, ProductGetBuildId(), ProductGetProgramId(), GC_LOGIN_FORMAT };
    const ExeAddrRecord* address = nullptr;
    for (const ExeAddrRecord& a : s_mgr.addresses) {
        if (!memcmp(&a, &s_mgr.lastUsed, sizeof(a)))
            address = &a;
    }
    if (!address)
        address = &s_mgr.addresses[s_mgr.random.Next() % count];
    s_mgr.pendingAuth = CreateObject(GC_KIND_AUTH, AUTH_RETRIES, address, header, sizeof(header));
    Connect(s_mgr.pendingAuth);
}

void GcConnInitialize(uint32_t port) {
    CMgrHold hold;
    s_mgr.s_context = EventContextGetActive();
    s_mgr.port = port;
    uint32_t seed;
    GmRandomDword(&seed);
    s_mgr.random.Seed(seed);
    s_mgr.group = GROUP_NONE;
    s_mgr.lookupPending = 0;
    s_mgr.pendingAuth = nullptr;
    memset(&s_mgr.lastUsed, 0, sizeof(s_mgr.lastUsed));
    if (!s_mgr.tableReady) {
        s_mgr.table.Initialize(HASH_OFFSET(CGcConnObject, m_hashLink));
        s_mgr.tableReady = true;
    }
    if (s_process.fixed)
        s_mgr.addresses.Assign(&s_process.fixedAddress, 1);
    else
        s_mgr.addresses.SetCount(0);
}

uint32_t GcConnGetPort() {
    CMgrHold hold;
    return s_mgr.port;
}

void GcConnSetFixedAddress(const ExeAddrRecord* address) {
    CMgrHold hold;
    if (!address) {
        s_process.fixed = false;
        return;
    }
    s_process.fixed = true;
    s_process.fixedAddress = *address;
    s_mgr.addresses.Assign(address, 1);
}

uint32_t GcConnAuthConnect(uint32_t group, const ExeAddrRecord* cachedAddress) {
    ASSERT(cachedAddress);
    uint32_t switched = 0;
    CMgrHold hold;
    if (group != s_mgr.group && group != GROUP_NONE) {
        s_mgr.group = group;
        s_mgr.pendingAuth = nullptr;
        DisconnectKind(GC_KIND_AUTH);
        if (!s_process.fixed)
            s_mgr.addresses.SetCount(0);
        switched = 1;
    }
    if (!s_process.fixed)
        s_mgr.lastUsed = *cachedAddress;
    if (s_mgr.addresses.Count()) {
        GcConnStartAuth();
    } else if (!(s_mgr.lookupPending & (1u << s_mgr.group))) {
        if (s_mgr.group != 0)
            ASSERT_NO_CASE(dns);
        s_mgr.lookupPending |= 1u << s_mgr.group;
        wchar_t name[HOST_NAME_CHARS];
        uint32_t flags = ParamGetFlag(PARAM_FQDN) ? (uint32_t)DNS_NAME_FLAG_ABSOLUTE : 0;
        DnsNameBuild(DNS_BASE_LIVE, L"Auth", 1, (int32_t)ProductGetProgramId(), HOST_NAME_CHARS, name, flags);
        __atomic_add_fetch(&s_process.outstanding, 1, __ATOMIC_ACQ_REL);
        ExeAddrLookup(nullptr, GcConnOnLookup, name, (uint16_t)s_mgr.port, s_mgr.group);
    }
    return switched;
}

static void GcConnOnLookup(uintptr_t key, const wchar_t*, uint32_t count, const ExeAddrRecord* addresses) {
    {
        CMgrHold hold;
        s_mgr.lookupPending &= ~(1u << (key & 31));
        if (key == s_mgr.group && s_mgr.s_context) {
            s_mgr.addresses.Assign(addresses, count);
            GcConnStartAuth();
            EventPost(s_mgr.s_context, 0, GC_EVENT_LOOKUP, nullptr, 0);
        }
    }
    __atomic_sub_fetch(&s_process.outstanding, 1, __ATOMIC_ACQ_REL);
}

void GcConnGameConnect(uint32_t kind, const ExeAddrRecord* address, const void* data, uint32_t bytes) {
    ASSERT(address);
    if (EventIsPlayback())
        return;
    CMgrHold hold;
    CGcConnObject* object = CreateObject(kind, GAME_RETRIES, address, data, bytes);
    ExeAddrSetPort((uint16_t)s_mgr.port, &object->m_address.addr);
    Connect(object);
}

void GcConnDisconnect(uint32_t kind) {
    CMgrHold hold;
    DisconnectKind(kind);
}

int32_t GcConnGetError() {
    CMgrHold hold;
    if (s_mgr.lookupPending || s_mgr.pendingAuth)
        return -1;
    return s_mgr.addresses.Count() ? 58 : 26;
}

// Lock held.
static void ReleaseLocked(CGcConnObject* object) {
    ASSERT(object->GetRefCount() > 0);
    object->Release();
}

void GcConnRelease(CGcConnObject* object) {
    ASSERT(object);
    CMgrHold hold;
    ReleaseLocked(object);
}

void GcConnStop() {
    IoSocketCancelConnect(GcConnSocketNotify, 0);
    ExeAddrCancelLookup(GcConnOnLookup, 0);
    CMgrHold hold;
    s_mgr.s_context = nullptr;
    for (CGcConnObject* o = s_mgr.table.Head(); o; o = s_mgr.table.Next(o))
        DisconnectObject(o);
}

void GcConnShutdown() {
    {
        CMgrHold hold;
        ASSERT(!s_mgr.s_context);
    }
    while (__atomic_load_n(&s_process.outstanding, __ATOMIC_ACQUIRE) > 0)
        ExeSleep(10);
    CMgrHold hold;
    s_mgr.addresses.SetCount(0);
    s_mgr.pendingAuth = nullptr;
}

static uint32_t OnConnectFailed(IoSocketConnectInfo* info) {
    CGcConnObject* object = (CGcConnObject*)info->connectParam;
    if (object == s_mgr.pendingAuth)
        s_mgr.pendingAuth = nullptr;
    if (s_mgr.s_context) {
        if (object->m_retries) {
            --object->m_retries;
            LogMsg(2, "Retrying %s server connection", object->m_kind == GC_KIND_AUTH ? "auth" : "game");
            if (object->m_kind == GC_KIND_AUTH)
                s_mgr.pendingAuth = object;
            Connect(object);
            return 0;
        }
        uint32_t kind = object->m_kind;
        EventPost(s_mgr.s_context, 0, GC_EVENT_CONNECT_FAILED, &kind, sizeof(kind));
    }
    object->m_connectHandle = 0;
    ReleaseLocked(object);
    memset(&s_mgr.lastUsed, 0, sizeof(s_mgr.lastUsed));
    return 0;
}

static uint32_t OnConnected(IoSocket* socket, IoSocketConnectInfo* info, uintptr_t* userWord) {
    CGcConnObject* object = (CGcConnObject*)info->connectParam;
    object->m_socket = socket;
    object->m_connectHandle = 0;
    *userWord = (uintptr_t)object;
    GcConnectedPayload payload = {};
    payload.socket = socket;
    payload.object = object;
    payload.address = object->m_address;
    payload.kind = object->m_kind;
    payload.connId = object->m_id;
    GmRandomBytes(sizeof(payload.random), payload.random);
    if (!s_mgr.s_context || !EventPost(s_mgr.s_context, 0, GC_EVENT_CONNECTED, &payload, sizeof(payload)))
        return 0;
    return 1;
}

CGcConnObject* GcConnAcquire(uint32_t id) {
    CMgrHold hold;
    CGcConnObject* object = s_mgr.tableReady ? s_mgr.table.Find(id) : nullptr;
    if (object)
        object->AddRef();
    return object;
}

static uint32_t GcConnSocketNotify(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord) {
    CMgrHold hold;
    switch (code) {
        case IO_SOCKET_FAILED:
            return OnConnectFailed((IoSocketConnectInfo*)info);
        case IO_SOCKET_CONNECTED:
            return OnConnected(socket, (IoSocketConnectInfo*)info, userWord);
        case IO_SOCKET_CLOSED: {
            CGcConnObject* object = (CGcConnObject*)*userWord;
            if (!object)
                return 0;
            if (object == s_mgr.pendingAuth)
                s_mgr.pendingAuth = nullptr;
            if (s_mgr.s_context)
                EventPost(s_mgr.s_context, object->m_id, GC_EVENT_CLOSED, nullptr, 0);
            ReleaseLocked(object);
            return 0;
        }
        case IO_SOCKET_RECEIVED: {
            IoSocketReceiveInfo* receive = (IoSocketReceiveInfo*)info;
            CGcConnObject*       object = (CGcConnObject*)*userWord;
            receive->consumed = receive->bytes;
            if (!object || !s_mgr.s_context)
                return 0;
            return EventPost(s_mgr.s_context, object->m_id, GC_EVENT_DATA, receive->data, receive->bytes) ? 1 : 0;
        }
        default:
            return 0;
    }
}

// Test seams.
void GcConnSetNextIdForTest(uint32_t id) {
    CMgrHold hold;
    s_process.nextId = id;
}

int32_t GcConnGetOutstandingForTest() {
    return __atomic_load_n(&s_process.outstanding, __ATOMIC_ACQUIRE);
}
