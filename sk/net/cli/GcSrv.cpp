// The connection dispatcher: takes the connection manager's posted events on
// the game thread, keeps one record per connected server socket and calls the
// protocol callback of the connection's kind (login server or game server).
//
// Events 4 to 9 are the dispatcher's (handled in front of every other handler
// of posted messages); after each one the request queue is kicked.
#include "sk/net/cli/GcPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"

#include <cstring>

namespace {
// m_socket and m_object stay null for a connection made during event playback. The callback gets
// the address of m_slot, so the protocol can keep its own per-connection state there between
// calls.
struct GcSrvRecord {
    uint32_t                m_id = 0;
    THashLink<GcSrvRecord>  m_hashLink;
    IoSocket*               m_socket = nullptr;
    CGcConnObject*          m_object = nullptr;
    void*                   m_slot = nullptr;
    GcProtocolProc          m_proc = nullptr;

    bool operator==(uint32_t id) const { return m_id == id; }
};
}  // namespace

// Dispatcher state, from GcSrvRegister to the end of the process.
static struct {
    THashTable<GcSrvRecord, uint32_t> table;
    bool                              ready;
} s_srv;

void GcSrvRegister() {
    if (!s_srv.ready) {
        s_srv.table.Initialize(HASH_OFFSET(GcSrvRecord, m_hashLink));
        s_srv.ready = true;
    }
    // The table is set up only once, so registering again after GcSrvUnregister keeps the records
    // already in it.
    EventSetHandler(EVENT_POSTED, GcSrvEventProc, 1);
}

void GcSrvUnregister() {
    EventRemoveHandler(EVENT_POSTED, GcSrvEventProc);
}

static GcProtocolProc ProcOfKind(uint32_t kind) {
    switch (kind) {
        case GC_KIND_AUTH:
            return GcAuthProtocolProc;
        case GC_KIND_GAME:
            return GcGameProtocolProc;
        default:
            ASSERT_NO_CASE(kind);
            return nullptr;
    }
}

static GcSrvRecord* Find(uint32_t id) {
    return s_srv.ready ? s_srv.table.Find(id) : nullptr;
}

// Only asks the socket to close. The record stays in the table until Destroy removes it.
static void Disconnect(GcSrvRecord* record) {
    if (record->m_socket)
        IoSocketDisconnect(record->m_socket, 1);
}

// The callback runs first, while the socket, the slot and the object reference are still there.
// Unlinking comes before the delete so that the table never holds a freed record.
static void Destroy(GcSrvRecord* record) {
    record->m_proc(GC_PROTO_DESTROYED, record->m_socket, 0, nullptr, &record->m_slot, record->m_id);
    if (record->m_object)
        GcConnRelease(record->m_object);
    s_srv.table.Unlink(record);
    delete record;
}

static void OnConnected(const uint8_t* data, uint32_t bytes) {
    GcConnectedPayload payload;
    if (bytes != sizeof(payload))
        return;
    memcpy(&payload, data, sizeof(payload));
    CGcConnObject* object = nullptr;
    // Playback has no live connection to acquire. The record is still made, so recorded data
    // reaches the callbacks, but Disconnect then does nothing.
    if (!EventIsPlayback()) {
        object = GcConnAcquire(payload.connId);
        if (!object)
            return;  // closed and gone already: so is its socket
    }
    GcSrvRecord* record = new GcSrvRecord;
    record->m_id = payload.connId;
    if (object) {
        record->m_socket = payload.socket;
        record->m_object = object;
    }
    record->m_proc = ProcOfKind(payload.kind);
    // Added before the callback runs, so a lookup or GcSrvDisconnectAll made from inside it
    // already reaches this connection.
    s_srv.table.Add(record, HashKeyGetHash(record->m_id));
    if (!record->m_proc(GC_PROTO_CONNECTED, record->m_socket, bytes, data, &record->m_slot, record->m_id))
        Disconnect(record);
}

static void Dispatch(uint32_t id, uint32_t key, const uint8_t* data, uint32_t bytes) {
    switch (id) {
        case GC_EVENT_CONNECT_FAILED: {
            uint32_t kind = 0;
            if (bytes >= sizeof(kind))
                memcpy(&kind, data, sizeof(kind));
            // A failed connection never had a record, so the kind comes from the payload and the
            // callback gets no slot and id 0.
            ProcOfKind(kind)(GC_PROTO_CONNECT_FAILED, nullptr, 0, nullptr, nullptr, 0);
            break;
        }
        case GC_EVENT_CONNECTED:
            OnConnected(data, bytes);
            break;
        case GC_EVENT_CLOSED:
            if (GcSrvRecord* record = Find(key)) {
                record->m_proc(GC_PROTO_CLOSED, record->m_socket, 0, nullptr, &record->m_slot, record->m_id);
                // The record is not deleted here. The posted event carries the same key and finds
                // the record again; if it has gone by then, nothing happens.
                EventPost(EventContextGetActive(), key, GC_EVENT_DESTROY, nullptr, 0);
            }
            break;
        case GC_EVENT_DESTROY:
            if (GcSrvRecord* record = Find(key))
                Destroy(record);
            break;
        case GC_EVENT_DATA:
            if (GcSrvRecord* record = Find(key)) {
                if (!record->m_proc(GC_PROTO_DATA, record->m_socket, bytes, data, &record->m_slot, record->m_id))
                    Disconnect(record);
            }
            break;
        case GC_EVENT_LOOKUP:
            break;
    }
}

void GcSrvEventProc(const EventMsg* msg, const void* payload) {
    ASSERT(msg && payload);
    EventPostedPayload head;
    if (msg->bytes < sizeof(head))
        return;
    memcpy(&head, payload, sizeof(head));
    if (head.msgId < GC_EVENT_CONNECT_FAILED || head.msgId > GC_EVENT_LOOKUP)
        return;
    // The size check above keeps this subtraction from wrapping. With 8 bytes after the header, a
    // head.bytes of 9 is dropped.
    if (msg->bytes - sizeof(head) < head.bytes)
        return;
    Dispatch(head.msgId, head.key, (const uint8_t*)payload + sizeof(head), head.bytes);
    if (msg->stop)
        *msg->stop = 1;
    GcApiKickQueue();
}

void GcSrvDisconnectAll() {
    if (!s_srv.ready)
        return;
    // Disconnect leaves the record linked, so stepping on from it is valid.
    for (GcSrvRecord* r = s_srv.table.Head(); r; r = s_srv.table.Next(r))
        Disconnect(r);
}

void GcSrvDestroyAll() {
    if (!s_srv.ready)
        return;
    // Destroy unlinks and frees the head, so the loop asks for a new head each time instead of
    // stepping on from a freed record.
    while (GcSrvRecord* r = s_srv.table.Head())
        Destroy(r);
}
