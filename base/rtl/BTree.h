// Ordered multiset of fixed-size items in a B-tree of order 8.
//
// Every node but the root holds 8 to 16 items and up to 17 children; items are
// copied into blocks of the tree's own pool and nodes hold pointers to them.
// The tree orders items with its compare callback (called with context 0);
// Find may search with another callback and context, so one tree can be
// searched by different keys as long as they order the items the same way.
// While an iterator is open the tree must not change: Insert, Remove and Clear
// assert "!m_iterators". No lock inside: the owner guards the tree.
#pragma once
#include <cstdint>

#include "base/rtl/Array.h"

// Negative, 0 or positive as a orders before, with or after b.
typedef int (*BTreeCompareProc)(const void* a, const void* b, uintptr_t context);

class CBTree {
public:
    CBTree(BTreeCompareProc compare, uint32_t itemSize);
    ~CBTree();
    CBTree(const CBTree&) = delete;
    CBTree& operator=(const CBTree&) = delete;

    // Inserts a copy of itemSize bytes; an item equal to stored ones goes after them.
    void Insert(const void* item);
    // Removes one item equal to key; nothing when there is none.
    void Remove(const void* key);
    // The stored item for which compare(key, item, context) is 0, or null.
    // The pointer stays valid until the item is removed.
    void* Find(const void* key, BTreeCompareProc compare, uintptr_t context) const;
    // Frees every item and node.
    void Clear();

    // Debug hook: checks the tree's invariants (order, fill, equal leaf depth,
    // fails an assertion otherwise), visits the items in order when visit is
    // given, and returns the number of items; *depth gets the number of levels.
    typedef void (*VisitProc)(const void* item, uintptr_t context);
    uint32_t Validate(VisitProc visit, uintptr_t context, uint32_t* depth) const;

    struct Node;

private:
    friend class CBTreeIterator;

    bool  InsertInto(Node* node, void* item, void** upItem, Node** upRight);
    bool  RemoveFrom(Node* node, const void* key);
    void* RemoveFirst(Node* node);
    void  Rebalance(Node* parent, uint32_t index);
    void  FreeNodes(Node* node);
    uint32_t ValidateNode(const Node* node, uint32_t level, uint32_t* leafLevel, const void** last,
                          VisitProc visit, uintptr_t context) const;

    Node*            m_root;
    BTreeCompareProc m_compare;
    CBlockPool       m_pool;
    uint32_t         m_itemSize;
    uint32_t         m_iterators;
};

// Looks at the largest item of a tree; the tree stays locked against changes
// until Release (or the iterator's destruction).
class CBTreeIterator {
public:
    CBTreeIterator();
    ~CBTreeIterator();
    CBTreeIterator(const CBTreeIterator&) = delete;
    CBTreeIterator& operator=(const CBTreeIterator&) = delete;

    // Closes the iterator on any previous tree; returns the largest item and
    // keeps the tree open, or null for an empty tree (which stays closed).
    void* Last(CBTree* tree);
    void  Release();

private:
    static constexpr uint32_t MAX_DEPTH = 32;
    struct Level {
        CBTree::Node* node;
        uint32_t      index;
    };
    uint32_t m_forward;
    CBTree*  m_tree;
    Level*   m_top;
    Level    m_stack[MAX_DEPTH];
};
