// Intrusive hash table.
//
// Entries embed a THashLink<T>: the entry's full hash and two list links. The
// table keeps every entry on one full list (insertion order: the order of
// every walk) and on one of a power-of-two number of slot lists. When Add
// finds 4 or more entries on its slot's chain it doubles the slots (up to
// m_maxSlots, 1024 by default), so chains stay short until the table is at
// its maximum. Nothing is allocated per entry and entries are never freed by
// the table; an entry that is destroyed leaves the table by itself (its links
// unlink on destruction).
//
// Keys: Find(key) hashes the key with HashKeyGetHash(key) and compares
// candidates with `*entry == key`, so an entry type supplies operator== for
// its key type. Key classes for the usual kinds are below; an entry may derive
// from one. Equal keys added twice are both kept; Find returns the first added.
//
// No locking inside: a table is guarded by its owner.
#pragma once
#include "base/rtl/HashKey.h"
#include "base/rtl/List.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Str.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <class T>
struct THashLink {
    uint32_t hash;
    TLink<T> m_linkToFull;
    TLink<T> m_linkToSlot;

    THashLink() : hash(0) {}
};

// Key hashing: key classes answer GetHash(); integer keys use HashKeyU32/U64.
template <class K>
inline uint32_t HashKeyGetHash(const K& key) { return key.GetHash(); }
inline uint32_t HashKeyGetHash(uint32_t key) { return HashKeyU32(key); }
inline uint32_t HashKeyGetHash(uint64_t key) { return HashKeyU64(key); }

// A wide name compared without regard to the case of A-Z. Holds the pointer only.
class CHashKeyStrI {
public:
    explicit CHashKeyStrI(const wchar_t* str = nullptr) : m_str(str) {}
    const wchar_t* GetString() const { return m_str; }
    void           SetString(const wchar_t* str) { m_str = str; }
    uint32_t       GetHash() const { return StrHashI(m_str); }
    bool operator==(const CHashKeyStrI& other) const { return !StrCmpI(m_str, other.m_str); }

private:
    const wchar_t* m_str;
};

// A wide string compared exactly. Holds the pointer only.
class CHashKeyStr {
public:
    explicit CHashKeyStr(const wchar_t* str = nullptr) : m_str(str) {}
    const wchar_t* GetString() const { return m_str; }
    void           SetString(const wchar_t* str) { m_str = str; }
    uint32_t       GetHash() const { return StrHash(m_str); }
    bool operator==(const CHashKeyStr& other) const { return !StrCmp(m_str, other.m_str); }

private:
    const wchar_t* m_str;
};

// Offset of the THashLink<T> member inside an entry type.
#define HASH_OFFSET(type, member) RtlMemberOffset(&type::member)

template <class T, class K>
class THashTable {
public:
    static constexpr uint32_t DEFAULT_SLOTS = 8;
    static constexpr uint32_t DEFAULT_MAX_SLOTS = 1024;

    THashTable() : m_hashLinkOffset(LINK_OFFSET_UNINIT), m_slotMask(0), m_maxSlots(DEFAULT_MAX_SLOTS) {}
    explicit THashTable(int32_t hashLinkOffset, uint32_t slotCount = DEFAULT_SLOTS) : THashTable() {
        Initialize(hashLinkOffset, slotCount);
    }
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    ~THashTable() {
        DestroySlots();
        if (m_fullList.Head())
            m_fullList.UnlinkAll();
    }

    // hashLinkOffset: offset of the THashLink<T> inside T. A table given more
    // slots than m_maxSlots never grows.
    void Initialize(int32_t hashLinkOffset, uint32_t slotCount = DEFAULT_SLOTS) {
        ASSERT(!m_fullList.Head());
        ASSERT(!m_slotListArray.Count());
        ASSERT(!m_slotMask);
        m_hashLinkOffset = hashLinkOffset;
        m_fullList.SetLinkOffset(hashLinkOffset + (int32_t)offsetof(THashLink<T>, m_linkToFull));
        SetSlotCount(slotCount);
    }
    void SetMaxSlots(uint32_t maxSlots) { m_maxSlots = maxSlots; }

    uint32_t SlotCount() const { return m_slotMask + 1; }
    uint32_t MaxSlots() const { return m_maxSlots; }

    // Stores hash in the entry, may double the slots, and links the entry at
    // the tail of the full list and of its slot list (from wherever it was).
    void Add(T* entry, uint32_t hash) {
        CheckInitialized();
        HashLinkOf(entry)->hash = hash;
        uint32_t slot = hash & m_slotMask;
        ASSERT(slot <= m_slotMask);
        if (2 * m_slotMask + 2 <= m_maxSlots) {
            uint32_t chain = 0;
            const TList<T>& list = m_slotListArray.heads[slot];
            for (T* e = list.Head(); e; e = list.Next(e))
                ++chain;
            if (chain >= 4) {
                SetSlotCount(2 * (m_slotMask + 1));
                slot = hash & m_slotMask;
            }
        }
        m_fullList.Link(entry, LIST_LINK_BEFORE, nullptr);
        m_slotListArray.heads[slot].Link(entry, LIST_LINK_BEFORE, nullptr);
    }
    T* Find(const K& key) const {
        CheckInitialized();
        uint32_t hash = HashKeyGetHash(key);
        const TList<T>& list = m_slotListArray.heads[hash & m_slotMask];
        for (T* e = list.Head(); e; e = list.Next(e)) {
            if (HashLinkOf(e)->hash == hash && *e == key)
                return e;
        }
        return nullptr;
    }

    // Constant time; the slot count never shrinks.
    void Unlink(T* entry) {
        THashLink<T>* link = HashLinkOf(entry);
        link->m_linkToFull.Unlink();
        link->m_linkToSlot.Unlink();
    }

    void SetSlotCount(uint32_t count) {
        ASSERT(!(count & (count - 1)));
        ASSERT(count >= 2);
        if (m_slotListArray.Count() == count)
            return;
        DestroySlots();
        m_slotMask = count - 1;
        TList<T>* heads = (TList<T>*)MemAlloc(sizeof(TList<T>) * (size_t)count, 0, __FILE__, __LINE__);
        int32_t slotOffset = m_hashLinkOffset + (int32_t)offsetof(THashLink<T>, m_linkToSlot);
        for (uint32_t i = 0; i < count; ++i)
            new (&heads[i]) TList<T>(slotOffset);
        m_slotListArray.heads = heads;
        m_slotListArray.count = count;
        for (T* e = m_fullList.Head(); e; e = m_fullList.Next(e))
            heads[HashLinkOf(e)->hash & m_slotMask].Link(e, LIST_LINK_BEFORE, nullptr);
    }

    // Walks in insertion order (as changed by LinkFull).
    T* Head() const { return m_fullList.Head(); }
    T* Tail() const { return m_fullList.Tail(); }
    T* Next(const T* entry) const { return m_fullList.Next(entry); }
    T* Prev(const T* entry) const { return m_fullList.Prev(entry); }
    bool IsLinked(const T* entry) const { return HashLinkOf(entry)->m_linkToFull.IsLinked(); }

    // Moves an entry within the full list; its slot list is untouched.
    void LinkFull(T* entry, uint32_t linkType, T* existingEntry) {
        THashLink<T>& link = *HashLinkOf(entry);
        ASSERT(link.m_linkToFull.IsLinked());
        m_fullList.Link(entry, linkType, existingEntry);
    }

    // For owning tables: unlinks and deletes every entry.
    void DeleteAll() {
        while (T* e = m_fullList.Head()) {
            Unlink(e);
            delete e;
        }
    }

    static uint32_t GetHash(const T* entry, int32_t hashLinkOffset) {
        return ((const THashLink<T>*)((const char*)entry + hashLinkOffset))->hash;
    }

private:
    void CheckInitialized() const { ASSERT(m_slotListArray.Count()); }
    THashLink<T>* HashLinkOf(const T* entry) const {
        return (THashLink<T>*)((char*)entry + m_hashLinkOffset);
    }
    void DestroySlots() {
        for (uint32_t i = 0; i < m_slotListArray.count; ++i)
            m_slotListArray.heads[i].~TList<T>();
        MemFree(m_slotListArray.heads);
        m_slotListArray.heads = nullptr;
        m_slotListArray.count = 0;
    }

    TList<T>  m_fullList;
    int32_t   m_hashLinkOffset;
    // The slot list heads (non-copyable, so kept in a plain block).
    struct SlotArray {
        TList<T>* heads = nullptr;
        uint32_t  count = 0;
        uint32_t  Count() const { return count; }
    };

    SlotArray m_slotListArray;  // m_slotMask + 1 heads once initialised
    uint32_t  m_slotMask;
    uint32_t  m_maxSlots;
};
