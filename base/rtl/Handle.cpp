// Handle records in chunks of 256, two free lists that take turns, and the
// reference count of handle objects.
#include "base/rtl/Handle.h"
#include "base/rtl/List.h"
#include "base/rtl/Str.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <new>

// Pairs each open handle with one reference on its object. HandleCreate takes the reference, pulls
// a record under the lock and fills it in; HandleClose drops the reference, runs the callback and
// pushes the record back under the same lock. HandleGetObject and HandleDuplicate read the given
// record without the lock, so the caller must keep that handle open during the call.
#define marrsize(type, member) (sizeof(((type*)nullptr)->member) / sizeof(((type*)nullptr)->member[0]))

static const uint32_t HANDLE_KEY_FREE = 0xFFFFFFFF;

struct HandleChunk {
    HandleRec             rec[256];
    TLink<HandleChunk>    link;
};

// Process state, built on first use and kept for the whole process (handles
// may be closed by static destructors after main).
struct HandleState {
    CCritSect          lock;
    TList<HandleChunk> chunks;
    HandleRec*         freeLists[2];
    uint32_t           returnList;  // index of the list that receives closed records
    uint32_t           allocCount;
    uint32_t           chunkCount;
};

static HandleState* HandleGetState() {
    alignas(HandleState) static unsigned char storage[sizeof(HandleState)];
    static HandleState* state = [] {
        // The empty parentheses zero the plain members, so both free lists start null and
        // returnList and the counts start at 0.
        HandleState* s = new (storage) HandleState();
        CritSectInit(&s->lock);
        s->chunks.SetLinkOffset(LIST_OFFSET(HandleChunk, link));
        return s;
    }();
    return state;
}

CRefObject::~CRefObject() {
    ASSERT(!m_refCount);
}

void CRefObject::AddRef() {
    __atomic_add_fetch(&m_refCount, 1, __ATOMIC_ACQ_REL);
}

void CRefObject::Release() {
    // The decision rests on the value the atomic step returns, because another thread may delete
    // the object once this reference is gone.
    int32_t prevCount = __atomic_fetch_sub(&m_refCount, 1, __ATOMIC_ACQ_REL);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete this;
}

static HandleRec* HandlePop(HandleState* s, uint32_t list) {
    HandleRec* rec = s->freeLists[list];
    if (rec)
        s->freeLists[list] = rec->nextFree;
    return rec;
}

static HandleRec* HandleAllocRec(HandleState* s) {
    // With returnList 0, records come from list 1. When that runs dry the roles swap: list 0 is
    // drained and closed records go to list 1.
    uint32_t take = 1 - s->returnList;
    HandleRec* rec = HandlePop(s, take);
    if (!rec) {
        // The return list becomes the take list.
        s->returnList = take;
        take = 1 - take;
        rec = HandlePop(s, take);
    }
    if (!rec) {
        uint32_t s_allocCount = s->allocCount;
        uint32_t s_chunkCount = s->chunkCount;
        // Both lists are empty here, so all records must be in use: 2 chunks mean 512 open
        // handles.
        ASSERT(s_allocCount == s_chunkCount * marrsize(HandleChunk, rec));
        ++s->chunkCount;
        HandleChunk* chunk = (HandleChunk*)MemAlloc(sizeof(HandleChunk), 0, __FILE__, __LINE__);
        new (&chunk->link) TLink<HandleChunk>();
        s->chunks.Link(chunk, LIST_LINK_BEFORE, nullptr);
        rec = &chunk->rec[0];
        // Record 0 goes straight to the caller. The rest are pushed in rising order, so later
        // calls take 255, then 254, and so on down.
        for (uint32_t i = 1; i < 256; ++i) {
            HandleRec* r = &chunk->rec[i];
            r->object = nullptr;
            r->accessKey = HANDLE_KEY_FREE;
            r->nextFree = s->freeLists[take];
            s->freeLists[take] = r;
        }
    }
    uint32_t s_allocCount = ++s->allocCount;
    ASSERT(s_allocCount);
    return rec;
}

HandleRec* HandleCreate(CRefObject* object, const char* typeName, uint32_t accessKey, HandleCloseProc closeProc,
                        HandleDuplicateProc duplicateProc) {
    ASSERT(object);
    object->AddRef();
    HandleState* s = HandleGetState();
    HandleRec* rec;
    {
        CCritSectHold hold(&s->lock);
        rec = HandleAllocRec(s);
    }
    // No lock is needed to fill the record: it is on neither free list, and allocCount already
    // includes it, which keeps its chunk alive.
    rec->object = object;
    rec->typeName = typeName;
    rec->accessKey = accessKey;
    rec->closeProc = closeProc;
    rec->duplicateProc = duplicateProc;
    return rec;
}

CRefObject* HandleGetObject(const void* handle, uint32_t accessKey) {
    if (!handle)
        return nullptr;
    const HandleRec* rec = (const HandleRec*)handle;
    ASSERT(rec->object);
    if (rec->accessKey && rec->accessKey != accessKey) {
        char text[80];
#if UINTPTR_MAX > 0xFFFFFFFFu
        StrPrintf(text, 80, "accessKey (0x%x) != rec->accessKey (0x%x),  recObject (0x%llx)", accessKey,
                  rec->accessKey, (unsigned long long)(uintptr_t)rec->object);
#else
        StrPrintf(text, 80, "accessKey (0x%x) != rec->accessKey (0x%x),  recObject (0x%x)", accessKey,
                  rec->accessKey, (uint32_t)(uintptr_t)rec->object);
#endif
        ErrAssert(text, __FILE__, __LINE__);
    }
    return rec->object;
}

void HandleClose(const void* handle) {
    ASSERT(handle);
    HandleRec* rec = (HandleRec*)handle;
    ASSERT(rec->object);
    // Closing runs outside the lock, so a destructor or closeProc may close other handles.
    // closeProc sees a null object but still a valid typeName, since nextFree overwrites that
    // shared field only later.
    rec->object->Release();
    rec->object = nullptr;
    rec->accessKey = HANDLE_KEY_FREE;
    if (rec->closeProc)
        rec->closeProc(rec);

    HandleState* s = HandleGetState();
    CCritSectHold hold(&s->lock);
    rec->nextFree = s->freeLists[s->returnList];
    s->freeLists[s->returnList] = rec;
    uint32_t s_allocCount = s->allocCount;
    ASSERT(s_allocCount);
    if (--s->allocCount)
        return;
    // The last handle closed: give every chunk back.
    s->chunkCount = 0;
    while (HandleChunk* chunk = s->chunks.Head()) {
        s->chunks.Unlink(chunk);
        chunk->link.~TLink<HandleChunk>();
        MemFree(chunk);
    }
    // Both lists pointed into the freed chunks. returnList can keep either value.
    s->freeLists[0] = s->freeLists[1] = nullptr;
}

void HandleCloseSafe(const void* handle) {
    if (handle)
        HandleClose(handle);
}

HandleRec* HandleDuplicate(const void* handle) {
    ASSERT(handle);
    HandleRec* rec = (HandleRec*)handle;
    ASSERT(rec->object);
    // The copy holds its own reference, so the two handles can be closed in either order.
    HandleRec* copy = HandleCreate(rec->object, rec->typeName, rec->accessKey, rec->closeProc, rec->duplicateProc);
    if (rec->duplicateProc)
        rec->duplicateProc(rec, copy);
    return copy;
}

void HandleGetCounts(uint32_t* allocCount, uint32_t* chunkCount) {
    HandleState* s = HandleGetState();
    CCritSectHold hold(&s->lock);
    *allocCount = s->allocCount;
    *chunkCount = s->chunkCount;
}
