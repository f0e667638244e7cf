// Event queues: blocks of packed events, taken whole by a reader.
//
// Block: list link, read position, write end, data size, then the data
// (8-byte aligned). Event: Hdr {u16 id | SOURCE_FLAG, u16 bytes}, payload,
// padding to 4.
#include "engine/event/EventQueue.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "engine/event/Event.h"

#include <cstring>
#include <new>

namespace {

// Appends copy an event under the queue lock into the last filled block, or into a reused or new
// one. A take moves the whole filled list to a reader, which then walks the events by their
// headers and hands out pointers into the blocks. A block that has been read through goes back to
// the free list for later appends. Reads, put-backs and the release belong to one reader and
// follow a take, and the release returns what is unread to the queue. A reader that outlives its
// queue frees its blocks itself.
struct Hdr {
    uint16_t id;
    uint16_t bytes;
};
static_assert(sizeof(Hdr) == 4, "event header");

constexpr uint32_t BLOCK_DATA_BYTES = 8192;
constexpr uint32_t BLOCK_LARGE_ROUND = 1024;

}  // namespace

struct EventQueueBlock {
    TLink<EventQueueBlock> link;
    uint8_t*               curr;
    uint8_t*               term;
    uint32_t               dataSize;

    // Rounds the end of the fields up to a multiple of 8. With a 16-byte link and 8-byte pointers,
    // 16 + 16 + 4 + 7 = 43 becomes 40.
    static constexpr size_t DATA_OFFSET = (sizeof(TLink<EventQueueBlock>) + 2 * sizeof(uint8_t*) + 4 + 7) & ~(size_t)7;
    uint8_t* Data() { return (uint8_t*)this + DATA_OFFSET; }
    uint8_t* End() { return Data() + dataSize; }
};

namespace {

uint32_t Align4(uint32_t n) {
    return (n + 3) & ~3u;
}

uint8_t* Align4(uint8_t* p) {
    return (uint8_t*)(((uintptr_t)p + 3) & ~(uintptr_t)3);
}

EventQueueBlock* BlockNew(uint32_t dataSize) {
    void* mem = MEMALLOC(EventQueueBlock::DATA_OFFSET + dataSize, 0);
    EventQueueBlock* block = new (mem) EventQueueBlock;
    block->dataSize = dataSize;
    block->curr = block->term = block->Data();
    return block;
}

void BlockFree(EventQueueBlock* block) {
    block->~EventQueueBlock();
    MemFree(block);
}

// There is no unlink here: the loop ends because destroying a block takes its link out of the
// list.
void FreeAll(TList<EventQueueBlock>* list) {
    while (EventQueueBlock* block = list->Head())
        BlockFree(block);
}

// A block with room for totalBytes at its write end, linked at the tail of the
// filled list. Lock held.
EventQueueBlock* BlockFor(EventQueue* queue, uint32_t totalBytes) {
    EventQueueBlock* last = queue->m_filled.Tail();
    // Only the tail is tried, even if an earlier block has room, because filling an earlier one
    // would break the order of events.
    if (last && last->term + totalBytes <= last->End())
        return last;
    // First fit: a free block may be larger than the standard size if a large event once needed
    // it.
    EventQueueBlock* block = queue->m_free.Head();
    while (block && block->dataSize < totalBytes)
        block = queue->m_free.Next(block);
    if (!block) {
        // The total includes the header. 8192 bytes still fit a standard block, while 8193 gives
        // (8193 + 1023) / 1024 = 9 units, or 9216 bytes.
        uint32_t size = totalBytes > BLOCK_DATA_BYTES
                            ? (totalBytes + BLOCK_LARGE_ROUND - 1) / BLOCK_LARGE_ROUND * BLOCK_LARGE_ROUND
                            : BLOCK_DATA_BYTES;
        block = BlockNew(size);
    }
    ASSERT(block->dataSize >= totalBytes);
    block->curr = block->term = block->Data();
    queue->m_filled.Link(block, LIST_LINK_BEFORE, nullptr);
    return block;
}

// Exhausted block of a reader: back to the queue's free list, or freed when the
// reader no longer belongs to a queue.
void Recycle(EventQueueReader* reader, EventQueueBlock* block) {
    // Takes the queue lock itself, so callers come here before they take it.
    if (EventQueue* queue = reader->m_queue) {
        CCritSectHold hold(&queue->m_lock);
        block->curr = block->term = block->Data();
        queue->m_free.Link(block, LIST_LINK_AFTER, nullptr);
    } else {
        BlockFree(block);
    }
}

// The size comes in as 64 bits so that a sum of 32-bit sizes cannot wrap and pass: 0xFFFFFFFF + 2
// would be 1 in 32 bits.
bool Refuse(uint32_t id, uint64_t payloadBytes) {
    if (payloadBytes <= EVENT_MAX_PAYLOAD)
        return false;
    LogMsg(2, "EventQueue: event %u with %u payload bytes refused (at most %u)", id, (uint32_t)payloadBytes,
           EVENT_MAX_PAYLOAD);
    return true;
}

// Copied with memcpy and returned as the next write position, so header and payload parts chain.
// The casts to 16 bits lose nothing once Refuse has passed the payload and the id is below the
// source bit.
uint8_t* WriteHeader(uint8_t* at, uint32_t id, uint32_t payloadBytes, bool source) {
    Hdr hdr{(uint16_t)(id | (source ? EVENT_SOURCE_FLAG : 0)), (uint16_t)payloadBytes};
    memcpy(at, &hdr, sizeof(hdr));
    return at + sizeof(hdr);
}

uint8_t* WriteBytes(uint8_t* at, const void* data, uint32_t bytes) {
    if (bytes)
        memcpy(at, data, bytes);
    return at + bytes;
}

}  // namespace

EventQueue::EventQueue()
    : m_flags(0),
      m_filled(LIST_OFFSET(EventQueueBlock, link)),
      m_free(LIST_OFFSET(EventQueueBlock, link)),
      m_readers(LIST_OFFSET(EventQueueReader, m_link)) {
    CritSectInit(&m_lock);
}

EventQueue::~EventQueue() {
    // Readers still attached are cut loose first. Their blocks are in their own lists, so the two
    // FreeAll calls below do not touch them, and a later release sees a null queue and frees them.
    while (EventQueueReader* reader = m_readers.Head()) {
        m_readers.Unlink(reader);
        reader->m_queue = nullptr;
    }
    FreeAll(&m_filled);
    FreeAll(&m_free);
    CritSectDestroy(&m_lock);
}

EventQueueReader::EventQueueReader() : m_queue(nullptr), m_blocks(LIST_OFFSET(EventQueueBlock, link)) {}

EventQueueReader::~EventQueueReader() {
    EventQueueRelease(this);
}

uint32_t EventQueueAppend(EventQueue* queue, uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                          const void* data2, bool source) {
    ASSERT(!bytes || data);
    ASSERT(!bytes2 || data2);
    ASSERT(id < EVENT_SOURCE_FLAG);
    if (Refuse(id, (uint64_t)bytes + bytes2))
        return 0;
    uint32_t payload = bytes + bytes2;
    CCritSectHold hold(&queue->m_lock);
    if (queue->m_flags & EVENT_QUEUE_CLOSED)
        return 0;
    // Closed under the same hold that writes the quit event, so no other append can land behind
    // it. The quit event itself is still queued.
    if (id == EVENT_QUIT)
        queue->m_flags |= EVENT_QUEUE_CLOSED;
    EventQueueBlock* block = BlockFor(queue, (uint32_t)sizeof(Hdr) + payload);
    uint8_t* at = WriteHeader(block->term, id, payload, source);
    at = WriteBytes(at, data, bytes);
    at = WriteBytes(at, data2, bytes2);
    // The next event starts on a multiple of 4: a payload of 5 bytes ends at 9 and the write end
    // moves to 12. Block sizes are multiples of 1024, so the rounding stays within the block.
    block->term = Align4(at);
    return 1;
}

uint32_t EventQueueAppend(EventQueue* queue, uint32_t id, uint32_t bytes, const void* data) {
    return EventQueueAppend(queue, id, bytes, data, 0, nullptr, (queue->m_flags & EVENT_QUEUE_SOURCE) != 0);
}

uint32_t EventQueuePost(EventQueue* queue, uint32_t key, uint32_t msgId, const EventPiece* pieces, uint32_t count) {
    uint64_t dataBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(!pieces[i].bytes || pieces[i].data);
        dataBytes += pieces[i].bytes;
    }
    // The fixed head counts towards the limit, so the pieces together may hold less than
    // EVENT_MAX_PAYLOAD.
    if (Refuse(EVENT_POSTED, sizeof(EventPostedPayload) + dataBytes))
        return 0;
    EventPostedPayload head{msgId, key, (uint32_t)dataBytes};
    uint32_t payload = (uint32_t)sizeof(head) + (uint32_t)dataBytes;
    CCritSectHold hold(&queue->m_lock);
    if (queue->m_flags & EVENT_QUEUE_CLOSED)
        return 0;
    // The whole post goes into one block.
    EventQueueBlock* block = BlockFor(queue, (uint32_t)sizeof(Hdr) + payload);
    uint8_t* at = WriteHeader(block->term, EVENT_POSTED, payload, (queue->m_flags & EVENT_QUEUE_SOURCE) != 0);
    at = WriteBytes(at, &head, sizeof(head));
    for (uint32_t i = 0; i < count; ++i)
        at = WriteBytes(at, pieces[i].data, pieces[i].bytes);
    block->term = Align4(at);
    return 1;
}

void EventQueueTake(EventQueue* queue, EventQueueReader* reader) {
    CCritSectHold hold(&queue->m_lock);
    // Spare blocks are dropped only when there is something to take; a take from an empty queue
    // leaves them for later appends.
    if (!queue->m_filled.IsEmpty() && !queue->m_free.IsEmpty())
        FreeAll(&queue->m_free);
    // A reader stays with one queue until it is released. Taking again from the same queue adds
    // the new blocks behind those it still holds.
    if (reader->m_queue != queue) {
        ASSERT(!reader->m_queue);
        reader->m_queue = queue;
        queue->m_readers.Link(reader, LIST_LINK_BEFORE, nullptr);
    }
    reader->m_blocks.Splice(&queue->m_filled, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
}

// The returned pointer lies inside the block. An exhausted block stays at the head until the next
// read or the release, which keeps the payload readable until then and lets EventQueuePutBack step
// back into it.
const void* EventQueueRead(EventQueueReader* reader, uint32_t* id, uint32_t* bytes, bool* source) {
    ASSERT(id);
    ASSERT(bytes);
    for (;;) {
        EventQueueBlock* node = reader->m_blocks.Head();
        if (!node)
            return nullptr;
        ASSERT(node->curr != nullptr);
        if (node->curr >= node->term) {
            reader->m_blocks.Unlink(node);
            Recycle(reader, node);
            continue;
        }
        Hdr hdr;
        memcpy(&hdr, node->curr, sizeof(hdr));
        const uint8_t* data = node->curr + sizeof(hdr);
        ASSERT(data + hdr.bytes <= node->term);
        *id = hdr.id & ~EVENT_SOURCE_FLAG;
        *bytes = hdr.bytes;
        if (source)
            *source = (hdr.id & EVENT_SOURCE_FLAG) != 0;
        // Steps over the padding just as the append did: 4 + 5 bytes advance by 12.
        node->curr += Align4((uint32_t)sizeof(hdr) + hdr.bytes);
        if (node->curr > node->term)
            node->curr = node->term;
        return data;
    }
}

void EventQueuePutBack(EventQueueReader* reader, uint32_t id, uint32_t bytes, bool source) {
    EventQueueBlock* node = reader->m_blocks.Head();
    ASSERT(node);
    ASSERT((int)(bytes + sizeof(Hdr)) <= node->curr - node->Data());
    // Steps back by the unpadded size, hence the rule on aligned payloads: 4 + 8 bytes go back 12,
    // exactly what the read advanced. The id is then checked against the header found there.
    node->curr -= bytes + sizeof(Hdr);
    Hdr hdr;
    memcpy(&hdr, node->curr, sizeof(hdr));
    ASSERT(hdr.id == (source ? (id | EVENT_SOURCE_FLAG) : id));
}

void EventQueueRelease(EventQueueReader* reader) {
    EventQueueBlock* first = reader->m_blocks.Head();
    // Only the head can be exhausted, since reading never goes past it and every block behind it
    // holds at least one event. Without this step a block with no events would return to the
    // filled list and EventQueueIsEmpty would report false.
    if (first && first->curr >= first->term) {
        reader->m_blocks.Unlink(first);
        Recycle(reader, first);
    }
    EventQueue* queue = reader->m_queue;
    if (!queue) {
        FreeAll(&reader->m_blocks);
        return;
    }
    CCritSectHold hold(&queue->m_lock);
    // Unread events come before anything appended since the take.
    queue->m_filled.Splice(&reader->m_blocks, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    queue->m_readers.Unlink(reader);
    reader->m_queue = nullptr;
}

// Events held by a reader are not seen here until it releases them.
bool EventQueueIsEmpty(EventQueue* queue) {
    CCritSectHold hold(&queue->m_lock);
    return queue->m_filled.IsEmpty();
}

uint32_t EventQueueBytes(EventQueue* queue) {
    CCritSectHold hold(&queue->m_lock);
    uint32_t bytes = 0;
    // Padding counts too, so an event with 5 payload bytes adds 12.
    for (EventQueueBlock* block = queue->m_filled.Head(); block; block = queue->m_filled.Next(block))
        bytes += (uint32_t)(block->term - block->curr);
    return bytes;
}

// Affects later appends only, since the mark is written into each event's header.
void EventQueueSetSource(EventQueue* queue, bool on) {
    CCritSectHold hold(&queue->m_lock);
    if (on)
        queue->m_flags |= EVENT_QUEUE_SOURCE;
    else
        queue->m_flags &= ~EVENT_QUEUE_SOURCE;
}

void EventQueueClear(EventQueue* queue) {
    CCritSectHold hold(&queue->m_lock);
    FreeAll(&queue->m_filled);
    FreeAll(&queue->m_free);
    // The source setting survives a clear, and blocks already taken by a reader are left alone.
    queue->m_flags &= ~EVENT_QUEUE_CLOSED;
}
