// Out-of-line ring work of the intrusive lists: link, unlink all, splice, and
// the peer ring.
#include "base/rtl/List.h"

// Rewires rings by changing only the neighbours' pointers, so linking and splicing take constant
// time whatever the list length. The terminator stands in for a null node, which lets empty lists
// and list ends go through the same steps as the middle. CListBase works on mixed element and link
// pointers, while CRingLink is a plain ring without a head.
void CListBase::RawLink(void* node, uint32_t linkType, void* existingNode) {
    ASSERT(node != existingNode);
    ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
    ASSERT((linkType == LIST_LINK_AFTER) || (linkType == LIST_LINK_BEFORE));
    CListLink* link = LinkOf(node);
    CListLink* exist = existingNode ? LinkOf(existingNode) : &m_terminator;
    // Detaching comes before any neighbour of exist is read, since node may itself be that
    // neighbour when it moves within one list.
    link->Detach();
    if (linkType == LIST_LINK_AFTER) {
        link->m_prevLink = exist;
        link->m_nextNode = exist->m_nextNode;
        exist->CheckOffset(m_linkOffset);
        // Clearing the tag bit makes this work at the tail too: with the terminator at 0x1000 and
        // offset 8, 0xFF9 becomes 0xFF8, and LinkOf gives 0x1000.
        CListLink* next = LinkOf((void*)(exist->m_nextNode & ~(unsigned_ptr)1));
        next->m_prevLink = link;
        exist->m_nextNode = (unsigned_ptr)node;
    } else {
        CListLink* prev = exist->m_prevLink;
        link->m_prevLink = prev;
        // Copying the value from prev keeps the tag when exist is the terminator.
        link->m_nextNode = prev->m_nextNode;
        prev->m_nextNode = (unsigned_ptr)node;
        exist->m_prevLink = link;
    }
}

void CListBase::UnlinkAll() {
    for (CListLink* link = m_terminator.m_prevLink; link != &m_terminator;) {
        CListLink* prev = link->m_prevLink;
        link->m_prevLink = link;
        link->m_nextNode = CListLink::Tag((unsigned_ptr)link - (intptr_t)m_linkOffset);
        link = prev;
    }
    m_terminator.m_prevLink = &m_terminator;
    m_terminator.m_nextNode = CListLink::Tag(PseudoNode());
}

void CListBase::RawSplice(CListBase* list, void* afterNode, void* beforeNode, uint32_t linkType,
                          void* existingNode) {
    CListLink* sourceTerminator = &list->m_terminator;
    ASSERT(m_linkOffset != LINK_OFFSET_UNINIT);
    ASSERT(m_linkOffset == list->m_linkOffset);
    ASSERT(sourceTerminator != &m_terminator);

    CListLink* afterLink = afterNode ? LinkOf(afterNode) : sourceTerminator;
    CListLink* beforeLink = beforeNode ? LinkOf(beforeNode) : sourceTerminator;
    CListLink* firstLink = afterLink->NextLink();
    CListLink* lastLink = beforeLink->m_prevLink;
    if (lastLink == afterLink)
        return;
    ASSERT(firstLink != beforeLink);
    unsigned_ptr firstNode = afterLink->m_nextNode;
    ASSERT(firstNode);
    unsigned_ptr lastNextNode = lastLink->m_nextNode;
    ASSERT(lastNextNode);

    CListLink* dest = existingNode ? LinkOf(existingNode) : &m_terminator;
    CListLink* prev;
    CListLink* next;
    switch (linkType) {
        case LIST_LINK_AFTER:
            prev = dest;
            next = dest->NextLink();
            break;
        case LIST_LINK_BEFORE:
            prev = dest->m_prevLink;
            next = dest;
            break;
        default:
            ASSERT_NO_CASE(linkType);
    }
    // Example: moving the range between A and D of A B C D after X in X Y gives X B C Y and leaves
    // A D. The line order matters, as prev's old m_nextNode must reach lastLink before it is
    // overwritten.
    firstLink->m_prevLink = prev;
    lastLink->m_nextNode = prev->m_nextNode;
    next->m_prevLink = lastLink;
    prev->m_nextNode = firstNode;
    afterLink->m_nextNode = lastNextNode;
    beforeLink->m_prevLink = afterLink;
}

void CRingLink::Join(CRingLink* other) {
    Leave();
    m_prev = other;
    m_next = other->m_next;
    other->m_next->m_prev = this;
    other->m_next = this;
    m_value = other->m_value;
}

void CRingLink::SetValue(void* value) {
    m_value = value;
    for (CRingLink* r = m_next; r != this; r = r->m_next)
        r->m_value = value;
}

void CRingLink::Dissolve() {
    CRingLink* r = this;
    for (;;) {
        CRingLink* next = r->m_next;
        r->m_prev = r;
        r->m_next = r;
        r->m_value = nullptr;
        // A successor that already points to itself was reset earlier, so the walk has come full
        // circle; a lone record stops at once.
        if (next->m_next == next && next->m_prev == next)
            break;
        r = next;
    }
}

// The value is kept, and a lone record passes through unchanged.
void CRingLink::Leave() {
    m_prev->m_next = m_next;
    m_next->m_prev = m_prev;
    m_prev = this;
    m_next = this;
}
