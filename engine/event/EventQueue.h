// Event queues: variable-size events packed into blocks.
//
// Layout of a queued event: Hdr {u16 id (bit 15: SOURCE_FLAG), u16 payload
// bytes}, the payload, padding to the next multiple of 4. An event never
// straddles two blocks; blocks hold 8192 data bytes, or a larger event's size
// rounded up to 1024. A payload must stay below 64 KiB: a longer one is refused
// (0) and logged, since its size cannot be written into the header.
//
// Any thread may append; the queue lock guards appends, take, release and the
// size queries. The context's worker takes every filled block into a reader in
// one step and reads without the lock (except to recycle an exhausted block).
#pragma once
#include "base/os/CritSect.h"
#include "base/rtl/List.h"

#include <cstdint>

constexpr uint16_t EVENT_SOURCE_FLAG = 0x8000;
constexpr uint32_t EVENT_MAX_PAYLOAD = 0xFFFF;

enum : uint32_t {
    EVENT_QUEUE_CLOSED = 1,   // EVENT_QUIT was appended; later appends fail
    EVENT_QUEUE_SOURCE = 2,   // appended events are marked as source events
};

struct EventQueueBlock;
struct EventQueueReader;

struct EventQueue {
    EventQueue();
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    uint32_t                  m_flags;
    TList<EventQueueBlock>    m_filled;
    TList<EventQueueBlock>    m_free;
    TList<EventQueueReader>   m_readers;
    CCritSect                 m_lock;
};

// A local object of the dispatching code: the blocks taken from one queue.
struct EventQueueReader {
    EventQueueReader();
    ~EventQueueReader();   // releases what is left (EventQueueRelease)
    EventQueueReader(const EventQueueReader&) = delete;
    EventQueueReader& operator=(const EventQueueReader&) = delete;

    TLink<EventQueueReader> m_link;
    EventQueue*             m_queue;
    TList<EventQueueBlock>  m_blocks;
};

// One piece of a posted payload.
struct EventPiece {
    const void* data;
    uint32_t    bytes;
};

// One event whose payload is the two parts joined; `source` marks it as a
// source event. 1 queued, 0 refused (closed queue, or payload of 64 KiB or more).
uint32_t EventQueueAppend(EventQueue* queue, uint32_t id, uint32_t bytes, const void* data, uint32_t bytes2,
                          const void* data2, bool source);
// The same with the queue's own source bit.
uint32_t EventQueueAppend(EventQueue* queue, uint32_t id, uint32_t bytes, const void* data);
// EVENT_POSTED: {u32 message id, u32 key, u32 byte count} followed by the pieces.
uint32_t EventQueuePost(EventQueue* queue, uint32_t key, uint32_t msgId, const EventPiece* pieces, uint32_t count);

// Moves every filled block into the reader.
void  EventQueueTake(EventQueue* queue, EventQueueReader* reader);
// Next event's payload (null when the reader is empty) with its id, payload
// bytes and source flag.
const void* EventQueueRead(EventQueueReader* reader, uint32_t* id, uint32_t* bytes, bool* source);
// Puts back the event just read (its payload must be 4-byte aligned in size).
void  EventQueuePutBack(EventQueueReader* reader, uint32_t id, uint32_t bytes, bool source);
// Gives unread blocks back to the front of what the queue will be read next.
void  EventQueueRelease(EventQueueReader* reader);

bool     EventQueueIsEmpty(EventQueue* queue);
// Unread header and payload bytes in all filled blocks.
uint32_t EventQueueBytes(EventQueue* queue);
void     EventQueueSetSource(EventQueue* queue, bool on);
// Empties the queue, frees its blocks and reopens it.
void     EventQueueClear(EventQueue* queue);
