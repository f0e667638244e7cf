// Intrusive priority queue: a binary heap of element pointers.
//
// Every element embeds a priority record (a class derived from CPriority) that
// knows its queue and its heap index, so an element leaves the queue from
// anywhere with one re-sift, and deleting a queued element removes it first.
// The record class P supplies the order as `static bool Before(const P& a,
// const P& b)`; the records below cover the instantiations in use. Index 0 is
// the top; among equal keys the one added first stays nearer the top. To change
// an element's key, Remove it, change the key, Add it again.
//
// No locking inside: a queue is guarded by its owner.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/List.h"
#include "base/rtl/Offset.h"
#include "base/os/Err.h"

#include <cstddef>
#include <cstdint>

class CPriQueueBase;

class CPriority {
public:
    CPriority() : m_queue(nullptr), m_index(0) {}
    // A copy is never queued.
    CPriority(const CPriority&) : m_queue(nullptr), m_index(0) {}
    CPriority& operator=(const CPriority&) { return *this; }
    virtual ~CPriority();

    bool     IsLinked() const { return m_queue != nullptr; }
    uint32_t GetIndex() const { return m_index; }

private:
    template <class, class> friend class TPriQueue;
    friend class CPriQueueBase;

    CPriQueueBase* m_queue;  // null when on no queue
    uint32_t       m_index;  // heap index while queued
};

// Due time then sequence, both compared by signed differences (they may wrap).
// Event contexts and event timers.
class CPriorityTimeSeq : public CPriority {
public:
    uint32_t m_time = 0;
    uint32_t m_sequence = 0;
    static bool Before(const CPriorityTimeSeq& a, const CPriorityTimeSeq& b) {
        int32_t d = (int32_t)(a.m_time - b.m_time);
        return d < 0 || (d == 0 && (int32_t)(a.m_sequence - b.m_sequence) < 0);
    }
};

// Due time alone, by signed difference.
class CPriorityTime : public CPriority {
public:
    uint32_t m_time = 0;
    static bool Before(const CPriorityTime& a, const CPriorityTime& b) { return (int32_t)(a.m_time - b.m_time) < 0; }
};

// Larger sizes on top (scratch buffers).
class CPrioritySize : public CPriority {
public:
    uint32_t m_size = 0;
    static bool Before(const CPrioritySize& a, const CPrioritySize& b) { return a.m_size > b.m_size; }
};

// The untyped part a priority record needs to leave its queue.
class CPriQueueBase {
public:
    CPriQueueBase(const CPriQueueBase&) = delete;
    CPriQueueBase& operator=(const CPriQueueBase&) = delete;
    virtual void Remove(uint32_t index) = 0;

protected:
    CPriQueueBase() = default;
    ~CPriQueueBase() = default;
    static void SetPlace(CPriority* p, CPriQueueBase* queue, uint32_t index) {
        p->m_queue = queue;
        p->m_index = index;
    }
};

inline CPriority::~CPriority() {
    if (m_queue)
        m_queue->Remove(m_index);
}

template <class T, class P = CPriorityTimeSeq>
class TPriQueue : public CPriQueueBase {
public:
    TPriQueue() : m_linkOffset(LINK_OFFSET_UNINIT) {}
    explicit TPriQueue(int32_t linkOffset) : m_linkOffset(LINK_OFFSET_UNINIT) { SetLinkOffset(linkOffset); }
    // Elements still queued are left unqueued.
    ~TPriQueue() {
        for (T* e : m_heap)
            SetPlace(PriOf(e), nullptr, 0);
    }

    // Offset of the P record inside T; set once.
    void SetLinkOffset(int32_t linkOffset) {
        ASSERT(m_linkOffset == LINK_OFFSET_UNINIT);
        m_linkOffset = linkOffset;
    }

    uint32_t Count() const { return m_heap.Count(); }
    T* Top() const {
        ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
        return m_heap.Count() ? m_heap[0] : nullptr;
    }

    // Returns the element's heap index.
    uint32_t Add(T* element) {
        ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
        P* priority = PriOf(element);
        ASSERT(!priority->IsLinked());
        uint32_t index = m_heap.Add(element);
        return SiftUp(element, index);
    }

    void Remove(uint32_t index) override {
        ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
        ASSERT(index < m_heap.Count());
        SetPlace(PriOf(m_heap[index]), nullptr, 0);
        T* last = *m_heap.Top();
        m_heap.Pop();
        if (index == m_heap.Count())
            return;
        if (index > 0 && P::Before(*PriOf(last), *PriOf(m_heap[(index - 1) / 2])))
            SiftUp(last, index);
        else
            SiftDown(last, index);
    }
    // Removes the element wherever it is; nothing when it is on no queue.
    void Remove(T* element) {
        P* priority = PriOf(element);
        if (priority->IsLinked()) {
            ASSERT(priority->m_queue == this);
            Remove(priority->m_index);
        }
    }
    // Removes and returns the top element; the queue must not be empty.
    T* Pop() {
        T* top = m_heap[0];
        Remove(0u);
        return top;
    }
    T* operator[](uint32_t index) const { return m_heap[index]; }

private:
    P* PriOf(T* element) const { return (P*)((char*)element + m_linkOffset); }

    uint32_t SiftUp(T* element, uint32_t index) {
        P* priority = PriOf(element);
        while (index > 0) {
            uint32_t parent = (index - 1) / 2;
            T* above = m_heap[parent];
            if (!P::Before(*priority, *PriOf(above)))
                break;
            Place(above, index);
            index = parent;
        }
        Place(element, index);
        return index;
    }

    void SiftDown(T* element, uint32_t index) {
        P* priority = PriOf(element);
        uint32_t count = m_heap.Count();
        for (;;) {
            uint32_t child = 2 * index + 1;
            if (child >= count)
                break;
            if (child + 1 < count && P::Before(*PriOf(m_heap[child + 1]), *PriOf(m_heap[child])))
                ++child;
            if (P::Before(*priority, *PriOf(m_heap[child])))
                break;
            Place(m_heap[child], index);
            index = child;
        }
        Place(element, index);
    }

    void Place(T* element, uint32_t index) {
        m_heap[index] = element;
        SetPlace(PriOf(element), this, index);
    }

    int32_t     m_linkOffset;
    TArray<T*>  m_heap;
};

// Offset of the priority record inside an element: a member, or a base class.
#define PRIQUEUE_OFFSET(type, member) RtlMemberOffset(&type::member)
#define PRIQUEUE_BASE_OFFSET(type, record) RtlBaseOffset<type, record>()
