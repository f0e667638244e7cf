// Scratch buffer pool: a size-ordered queue of free blocks and a table of
// every block by buffer address.
#include "base/services/Space.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Hash.h"
#include "base/rtl/Offset.h"
#include "base/rtl/PriQueue.h"

#include <cstring>

// Recycles scratch blocks so that repeated small requests need not each go to the heap. Alloc
// takes the largest free block and grows it if it is too small, or makes a new block. Free finds
// the block by its buffer address, then queues it for reuse or destroys it if it is over the
// limit. The hash table holds blocks whether in use or not, the queue only released ones, and one
// lock guards both.
static const uint32_t SPACE_KEEP_BYTES = 0x10000;

struct SpaceBlock {
    void*                  buffer;
    CPrioritySize          priority; // on the free queue while released
    THashLink<SpaceBlock>  link;

    uint32_t Size() const { return priority.m_size; }
    bool operator==(uintptr_t address) const { return (uintptr_t)buffer == address; }
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(SpaceBlock) == 40, "SpaceBlock");
#endif

class CSpace {
public:
    CSpace()
        : m_freeQueue(RtlMemberOffset(&SpaceBlock::priority)),
          m_blocks(RtlMemberOffset(&SpaceBlock::link)) {
        m_blocks.SetMaxSlots(1024);
        CritSectInit(&m_lock);
    }
    ~CSpace() {
        for (SpaceBlock* block = m_blocks.Head(); block; block = m_blocks.Head()) {
            // A block still in use is not on the free queue, so this catches buffers that were
            // never given back.
            bool spaceReleased = block->priority.IsLinked();
            ASSERT(spaceReleased);
            m_freeQueue.Remove(block);
            Destroy(block);
        }
        CritSectDestroy(&m_lock);
    }

    void* Alloc(uint32_t bytes) {
        CCritSectHold hold(&m_lock);
        if (m_freeQueue.Count() && bytes <= SPACE_KEEP_BYTES) {
            SpaceBlock* block = m_freeQueue.Pop();
            // Pop yields the largest free block, so if it is too small no other fits either. With
            // 100 and 400 bytes free, a request for 300 gets the 400 block as it is, and one for
            // 500 grows it.
            if (block->Size() >= bytes)
                return block->buffer;
            // The table finds blocks by address, so this one leaves it before its buffer can move
            // and is added again under the new address.
            m_blocks.Unlink(block);
            ASSERT(block->buffer);
            void* grown = MEMREALLOC(block->buffer, bytes, MEM_FLAG_IN_PLACE);
            if (!grown) {
                // Scratch contents need not survive, so the old buffer is dropped without copying.
                MemFree(block->buffer);
                grown = MEMALLOC(bytes, 0);
            }
            block->buffer           = grown;
            block->priority.m_size  = bytes;
            m_blocks.Add(block, HashKeyGetHash((uintptr_t)grown));
            return grown;
        }
        SpaceBlock* block      = new SpaceBlock;
        block->buffer          = MEMALLOC(bytes, 0);
        block->priority.m_size = bytes;
        m_blocks.Add(block, HashKeyGetHash((uintptr_t)block->buffer));
        return block->buffer;
    }

    void Free(void* buffer) {
        CCritSectHold hold(&m_lock);
        SpaceBlock* space = m_blocks.Find((uintptr_t)buffer);
        ASSERT(space);
        if (space->Size() <= SPACE_KEEP_BYTES)
            m_freeQueue.Add(space);
        else
            Destroy(space);
    }

private:
    void Destroy(SpaceBlock* block) {
        m_blocks.Unlink(block);
        MemFree(block->buffer);
        delete block;
    }

    TPriQueue<SpaceBlock, CPrioritySize>    m_freeQueue;
    THashTable<SpaceBlock, uintptr_t>       m_blocks;
    CCritSect                               m_lock;
};

// Built on first use, so that static initialisers may already use the pool.
static CSpace& SpaceGet() {
    static CSpace s_space;
    return s_space;
}

void* SpaceAlloc(uint32_t bytes, bool zero) {
    ASSERT(bytes > 0);
    void* buffer = SpaceGet().Alloc(bytes);
    // A recycled buffer still holds old data. Only the requested bytes are cleared, not the spare
    // tail of a larger block.
    if (zero)
        memset(buffer, 0, bytes);
    return buffer;
}

void SpaceFree(void* buffer) {
    SpaceGet().Free(buffer);
}
