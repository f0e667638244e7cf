// Handles and reference-counted objects.
//
// Modules hand their objects to each other as handles: opaque pointers typed
// by name (HFile, HArchive, HProfile...). A handle is the address of a handle
// record {object, type name, access key, callbacks}; records come from chunks
// of 256 under one lock, and a closed record waits on a return list until the
// free list runs dry, so a just-closed handle is not handed out again at once.
// All chunks are freed when the last handle closes.
//
// Every object behind a handle derives from CRefObject: its interlocked count
// keeps the object alive while any handle or internal reference holds it, and
// the last Release deletes it (on whichever thread drops it). A module's create
// function allocates its object with new, and returns HandleCreate(object,
// "HThing", HandleKey("thng"), nullptr, nullptr); each operation starts with
// HandleGetObject(handle, its key), which fails an assertion for a handle of
// another type (unless the handle was created with key 0, which carries no
// check). Any thread may create, resolve and close handles; only the owner of
// a handle touches it.
#pragma once
#include <cstdint>

class CRefObject {
public:
    CRefObject() : m_refCount(0) {}
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;
    // Asserts "!m_refCount": objects die through Release only.
    virtual ~CRefObject();

    void    AddRef();
    // Deletes the object when this was the last reference; asserts "prevCount"
    // when there was none.
    void    Release();
    int32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_ACQUIRE); }

private:
    int32_t m_refCount;
};

struct HandleRec;
typedef void (*HandleCloseProc)(HandleRec* rec);
typedef void (*HandleDuplicateProc)(HandleRec* oldRec, HandleRec* newHandle);

struct HandleRec {
    CRefObject* object;  // null while free
    union {
        const char* typeName;  // in use: the handle type's name, for diagnostics
        HandleRec*  nextFree;  // free: the next free record
    };
    uint32_t            accessKey;  // 0 = no check; 0xFFFFFFFF while free
    HandleCloseProc     closeProc;
    HandleDuplicateProc duplicateProc;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(HandleRec) == 20, "handle record is five words");
#endif

// Declares an opaque handle type.
#define HANDLE_DECLARE(name) typedef struct name##__* name

// The four-letter access key of a type, as one big-endian constant:
// HandleKey("file") is 0x66696C65, HandleKey("cmd") 0x00636D64.
template <uint32_t N>
constexpr uint32_t HandleKey(const char (&letters)[N]) {
    static_assert(N >= 2 && N <= 5, "one to four letters");
    uint32_t key = 0;
    for (uint32_t i = 0; i + 1 < N; ++i)
        key = (key << 8) | (uint8_t)letters[i];
    return key;
}

// Adds a reference to object (asserted non-null) and returns a new handle.
HandleRec*  HandleCreate(CRefObject* object, const char* typeName, uint32_t accessKey, HandleCloseProc closeProc,
                         HandleDuplicateProc duplicateProc);
// Null for a null handle; otherwise the object, after checking the key.
CRefObject* HandleGetObject(const void* handle, uint32_t accessKey);
// Releases the handle's reference (the object may be deleted here).
void        HandleClose(const void* handle);
// As HandleClose; does nothing for null.
void        HandleCloseSafe(const void* handle);
// A new handle on the same object, type, key and callbacks.
HandleRec*  HandleDuplicate(const void* handle);

// Debug hook: records in use and chunks allocated.
void HandleGetCounts(uint32_t* allocCount, uint32_t* chunkCount);
