// Intrusive doubly linked lists.
//
// An element embeds one TLink<T> per list it can be on; the head only knows
// the byte offset of that link inside the element, so nothing is allocated by
// a list, an element can sit on several lists at once (one link each) and a
// link can take itself out of its ring without knowing its list.
//
// The ring runs forward through m_nextNode (element pointers) and backward
// through m_prevLink (link pointers). The head's terminator link closes the
// ring; the pointer to it is tagged: its "element" (the terminator's address
// minus the link offset) plus 1. Bit 0 of m_nextNode set therefore means "no
// element", which ends every walk with one bit test. Links and elements must be
// 4-byte aligned.
//
// An unlinked link points back to itself and has an odd m_nextNode. Iterate from
// Head() by Next() until null, or from Tail() by Prev(); a node may be unlinked
// during a walk only after its successor has been taken. No locking inside:
// each list is guarded by its owner's lock.
#pragma once
#include "base/os/Err.h"

#include <cstddef>
#include <cstdint>

typedef uintptr_t unsigned_ptr;

constexpr int32_t LINK_OFFSET_UNINIT = (int32_t)0xdddddddd;

enum : uint32_t {
    LIST_LINK_AFTER  = 1,
    LIST_LINK_BEFORE = 2,
};

inline bool TermCheck(unsigned_ptr ptr) { return (ptr & 1) != 0; }

// The untyped link every TLink<T> is. m_nextNode holds an element address or a
// tagged terminator pseudo-element.
class CListLink {
public:
    CListLink() { Reset(); }
    CListLink(const CListLink&) { Reset(); }
    CListLink& operator=(const CListLink&) { return *this; }
    ~CListLink() { Detach(); }

    bool IsLinked() const { return m_prevLink != this; }
    // Takes the link out of whatever ring holds it and leaves it unlinked.
    void Unlink() {
        Detach();
        Reset();
    }
    // Offset of this link inside its element, learnt from the previous link.
    intptr_t CalcLinkOffset() const { return (intptr_t)((unsigned_ptr)this - (m_prevLink->m_nextNode & ~(unsigned_ptr)1)); }
    // The next link in the ring (the head's terminator after the last element).
    CListLink* NextLink() const {
        return (CListLink*)((unsigned_ptr)this + (m_nextNode & ~(unsigned_ptr)1) -
                            (m_prevLink->m_nextNode & ~(unsigned_ptr)1));
    }

protected:
    friend class CListBase;
    template <class> friend class TList;
    static unsigned_ptr Tag(unsigned_ptr ptr) {
        ASSERT(!TermCheck(ptr));
        return ptr + 1;
    }
    void Reset() {
        ASSERT(!((unsigned_ptr)this & 3));
        m_prevLink = this;
        m_nextNode = (unsigned_ptr)this + 1;
    }
    // Out of the ring, without resetting (the neighbours are joined).
    void Detach() {
        CListLink* next = NextLink();
        next->m_prevLink = m_prevLink;
        m_prevLink->m_nextNode = m_nextNode;
    }
    void CheckOffset(intptr_t linkOffset) const { ASSERT(linkOffset == CalcLinkOffset()); }

    CListLink*   m_prevLink;
    unsigned_ptr m_nextNode;
};

template <class T>
class TLink : public CListLink {
public:
    TLink<T>* PrevLink() const { return static_cast<TLink<T>*>(m_prevLink); }
    T*        NextNode() const { return TermCheck(m_nextNode) ? nullptr : (T*)m_nextNode; }
};

// The untyped head. The typed TList<T> adds element casts on top; the ring work
// lives out of line.
class CListBase {
public:
    CListBase() : m_linkOffset(LINK_OFFSET_UNINIT) {}
    explicit CListBase(int32_t linkOffset) : m_linkOffset(LINK_OFFSET_UNINIT) { SetLinkOffset(linkOffset); }
    CListBase(const CListBase&) = delete;
    CListBase& operator=(const CListBase&) = delete;
    ~CListBase() {
        if (Head())
            UnlinkAll();
    }

    int32_t LinkOffset() const { return m_linkOffset; }
    // Only on an empty list.
    void SetLinkOffset(int32_t linkOffset) {
        ASSERT(!Head());
        m_linkOffset = linkOffset;
        m_terminator.m_prevLink = &m_terminator;
        m_terminator.m_nextNode = CListLink::Tag(PseudoNode());
    }
    bool IsEmpty() const { return !Head(); }
    // Resets every link and empties the list; the elements are not touched.
    void UnlinkAll();

protected:
    unsigned_ptr PseudoNode() const { return (unsigned_ptr)&m_terminator - (intptr_t)m_linkOffset; }
    CListLink*   LinkOf(const void* node) const { return (CListLink*)((unsigned_ptr)node + (intptr_t)m_linkOffset); }
    void* Head() const { return TermCheck(m_terminator.m_nextNode) ? nullptr : (void*)m_terminator.m_nextNode; }
    void* RawTail() const { return RawPrevOfLink(&m_terminator); }
    static void* RawPrevOfLink(const CListLink* link) {
        unsigned_ptr n = link->m_prevLink->m_prevLink->m_nextNode;
        return TermCheck(n) ? nullptr : (void*)n;
    }
    void RawLink(void* node, uint32_t linkType, void* existingNode);
    void RawSplice(CListBase* list, void* afterNode, void* beforeNode, uint32_t linkType, void* existingNode);

    int32_t   m_linkOffset;
    CListLink m_terminator;
};

template <class T>
class TList : public CListBase {
public:
    TList() {}
    explicit TList(int32_t linkOffset) : CListBase(linkOffset) {}

    T* Head() const { return (T*)CListBase::Head(); }
    T* Tail() const { return (T*)RawTail(); }
    T* Next(const T* node) const {
        ASSERT(node);
        unsigned_ptr n = LinkOf(node)->m_nextNode;
        return TermCheck(n) ? nullptr : (T*)n;
    }
    T* Prev(const T* node) const {
        ASSERT(node);
        return (T*)RawPrevOfLink(LinkOf(node));
    }
    TLink<T>* GetLink(const T* node) const { return static_cast<TLink<T>*>(LinkOf(node)); }
    bool IsLinked(const T* node) const { return LinkOf(node)->IsLinked(); }

    // Moves node (from wherever it is) after or before existingNode; a null
    // existingNode makes it the new head (after) or the new tail (before).
    void Link(T* node, uint32_t linkType, T* existingNode) {
        RawLink(node, linkType, existingNode);
    }
    void Unlink(T* node) {
        ASSERT(node);
        LinkOf(node)->Unlink();
    }
    // Moves the open range (afterNode, beforeNode) of list, order kept, after
    // or before existingNode of this list. Null on either side of the range
    // means the source's terminator; null existingNode means this terminator.
    void Splice(TList<T>* list, T* afterNode, T* beforeNode, uint32_t linkType, T* existingNode) {
        RawSplice(list, afterNode, beforeNode, linkType, existingNode);
    }
    // For owning lists: unlinks and deletes every element.
    void DeleteAll() {
        while (T* node = Head()) {
            LinkOf(node)->Detach();
            delete node;
        }
    }
};

// Byte offset of a link member, for SetLinkOffset.
#define LIST_OFFSET(type, member) ((int32_t)offsetof(type, member))

// Peer ring: records that share one value with all their peers. A lone record
// points to itself both ways.
class CRingLink {
public:
    CRingLink() : m_prev(this), m_next(this), m_value(nullptr) {}
    CRingLink(const CRingLink&) = delete;
    CRingLink& operator=(const CRingLink&) = delete;

    void* Value() const { return m_value; }
    bool  IsAlone() const { return m_next == this; }
    CRingLink* Next() const { return m_next; }
    // Joins the ring of other (after it) and takes the ring's value.
    void Join(CRingLink* other);
    // Stores value in this record and every peer.
    void SetValue(void* value);
    // Resets every member of the ring to a lone record with no value.
    void Dissolve();
    // Leaves the ring by joining the neighbours; this record becomes lone.
    void Leave();

private:
    CRingLink* m_prev;
    CRingLink* m_next;
    void*      m_value;
};

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(CListLink) == 8, "link is two words");
static_assert(sizeof(CListBase) == 12, "head is offset and terminator");
static_assert(sizeof(CRingLink) == 12, "ring record is three words");
#endif
