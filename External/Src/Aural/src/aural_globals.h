// The process-wide record of the sound library and its circular lists.
//
// Aural::gGlobal and everything it points to at start (the memory pool and
// the static head of the system list) are constant-initialised: they are
// ready before any static constructor runs, so static objects anywhere in the
// program may allocate from the library in any order.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

class MemPool;
class SystemI;
struct OsCriticalSection;

// Node of a circular doubly linked list. An empty list is a head linked to
// itself; a removed node is linked to itself again.
struct LinkedListNode {
    LinkedListNode* next;
    LinkedListNode* prev;
    void*           owner;

    constexpr explicit LinkedListNode(void* ownerObject = nullptr)
        : next(this), prev(this), owner(ownerObject) {}

    void initNode() {
        next = this;
        prev = this;
    }
    bool isEmpty() const { return next == this; }
    // Links this node directly after `node`.
    void addAfter(LinkedListNode* node) {
        next       = node->next;
        prev       = node;
        next->prev = this;
        node->next = this;
    }
    void removeNode() {
        prev->next = next;
        next->prev = prev;
        initNode();
    }
};

struct Global {
    SystemI*              systemHead;          // static head of the system list, index 0, never handed out
    MemPool*              memPool;             // the one pool of the process
    int                   initialisedSystems;  // systems initialised and not closed
    unsigned int          clockMs;             // clock stored by updates without a software mixer
    unsigned int          elapsedMs;           // sum of those updates' intervals
    AURAL_SYSTEM_CALLBACK systemCallback;      // null unless installed; every site tests it
    unsigned int          memoryTypeMask;      // ANDed with the type handed to the pool's callbacks
    uint64_t              mixerClock;          // milliseconds mixed, 32.32 fixed point (one block per mix call)
    unsigned int          mixerClockStamp;     // millisecond time of the last addition
    volatile int          diskBusy;            // a disk read of another thread than a system's own runs
    OsCriticalSection*    soundListLock;       // sound and sound-group lists; made by the first init
};

extern Global* gGlobal;

}  // namespace Aural
