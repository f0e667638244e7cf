// B-tree of order 8 over pointers to pooled item copies.
//
// Node layout: count (1..16), 17 child pointers (all null in a leaf), 17 item
// pointers (items in ascending order; the last slot is spare). Child i holds
// the items between item i - 1 and item i (0-based).
#include "base/rtl/BTree.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstring>

// Keeps items in sorted order across nodes and holds every leaf at the same depth. Insert and
// Remove descend recursively, with NodeSearch choosing the slot, and mend the nodes as the calls
// return: a full node splits and passes an item up, and a short one borrows from a neighbour or
// merges with it. The height changes only at the root, in Insert and Remove themselves. Splits,
// borrows and merges move item pointers between nodes, never the item bytes, so pointers handed
// out by Find survive them. The iterator records the path to the last item and counts itself in
// the tree while open.
constexpr uint32_t ORDER     = 8;
constexpr uint32_t MAX_ITEMS = 2 * ORDER;

struct CBTree::Node {
    uint32_t count;
    Node*    child[MAX_ITEMS + 1];
    void*    item[MAX_ITEMS + 1];
};
#if defined(_M_IX86) || defined(__i386__)
// With 4-byte pointers: 4 + 17 * 4 + 17 * 4 = 140.
static_assert(sizeof(CBTree::Node) == 140, "node is 140 bytes");
#endif

static const char POOL_TAG[] = "BTreeSpare";

// Callers fill only the slots they use and rely on the rest being null, above all the child slots
// that mark a leaf.
static CBTree::Node* NodeAlloc() {
    CBTree::Node* node = static_cast<CBTree::Node*>(MEMALLOC(sizeof(CBTree::Node), MEM_FLAG_ZERO));
    return node;
}

// Child 0 alone decides, because a node has either count + 1 children or none. Code that moves
// children must keep this true.
static bool IsLeaf(const CBTree::Node* node) { return !node->child[0]; }

// Position of key in node: the number of items not after key. found tells
// whether the item just before that position equals key.
static uint32_t NodeSearch(const CBTree::Node* node, const void* key, BTreeCompareProc compare, uintptr_t context,
                           bool* found) {
    *found = false;
    if (compare(key, node->item[0], context) < 0)
        return 0;
    // Scanning from the end puts the position after equal items. In 3 5 5 9, key 5 gives 3 with
    // found set, key 6 gives 3 without it, and key 2 has already returned 0.
    for (uint32_t i = node->count; i > 0; --i) {
        int c = compare(key, node->item[i - 1], context);
        if (c >= 0) {
            *found = c == 0;
            return i;
        }
    }
    return 0;
}

CBTree::CBTree(BTreeCompareProc compare, uint32_t itemSize)
    : m_root(nullptr), m_compare(compare), m_itemSize(itemSize), m_iterators(0) {
    ASSERT(compare);
    ASSERT(itemSize);
}

CBTree::~CBTree() { Clear(); }

void CBTree::FreeNodes(Node* node) {
    if (!node)
        return;
    // A node has one child more than items, hence <=. In a leaf these are null and return at once.
    for (uint32_t i = 0; i <= node->count; ++i)
        FreeNodes(node->child[i]);
    MemFree(node);
}

// Items are not freed one by one: the pool drops all their blocks together. The destructor comes
// through here too, so a tree must not be destroyed while an iterator is open on it.
void CBTree::Clear() {
    ASSERT(!m_iterators);
    FreeNodes(m_root);
    m_root = nullptr;
    m_pool.FreeAll();
}

// Among duplicates this gives the last equal item of the highest node that has one, which need not
// be the first or last in the whole order.
void* CBTree::Find(const void* key, BTreeCompareProc compare, uintptr_t context) const {
    for (const Node* node = m_root; node;) {
        bool found;
        uint32_t pos = NodeSearch(node, key, compare, context, &found);
        if (found)
            return node->item[pos - 1];
        node = node->child[pos];
    }
    return nullptr;
}

//---------------------------------------------------------------------------
// Insert
//---------------------------------------------------------------------------

// Inserts item below node; returns true when node split and hands back the
// middle item and the new right node.
bool CBTree::InsertInto(Node* node, void* item, void** upItem, Node** upRight) {
    bool found;
    uint32_t pos = NodeSearch(node, item, m_compare, 0, &found);
    // In a leaf the pair to place is the item with no child. Higher up, the recursive call
    // replaces both with what the split child sent up.
    void* newItem = item;
    Node* newRight = nullptr;
    if (!IsLeaf(node) && !InsertInto(node->child[pos], item, &newItem, &newRight))
        return false;

    // Child pos kept the smaller half of a split, so the new right node belongs directly after the
    // new item, at pos + 1. In a leaf the child moves only shift nulls.
    if (node->count < MAX_ITEMS) {
        memmove(node->item + pos + 1, node->item + pos, (node->count - pos) * sizeof(void*));
        memmove(node->child + pos + 2, node->child + pos + 1, (node->count - pos) * sizeof(Node*));
        node->item[pos] = newItem;
        node->child[pos + 1] = newRight;
        ++node->count;
        return false;
    }

    // 17 items: the first 8 stay, the 9th goes up, the last 8 move right.
    void* items[MAX_ITEMS + 1];
    // A full node has 17 children, and the split below adds one more.
    Node* children[MAX_ITEMS + 2];
    memcpy(items, node->item, pos * sizeof(void*));
    items[pos] = newItem;
    memcpy(items + pos + 1, node->item + pos, (MAX_ITEMS - pos) * sizeof(void*));
    memcpy(children, node->child, (pos + 1) * sizeof(Node*));
    children[pos + 1] = newRight;
    memcpy(children + pos + 2, node->child + pos + 1, (MAX_ITEMS - pos) * sizeof(Node*));

    Node* right = NodeAlloc();
    memcpy(node->item, items, ORDER * sizeof(void*));
    memcpy(node->child, children, (ORDER + 1) * sizeof(Node*));
    // The slots that moved away are cleared so that no node keeps pointers to items or children it
    // no longer owns.
    memset(node->item + ORDER, 0, (MAX_ITEMS + 1 - ORDER) * sizeof(void*));
    memset(node->child + ORDER + 1, 0, (MAX_ITEMS - ORDER) * sizeof(Node*));
    node->count = ORDER;
    // Item 8 goes into neither half. Items 9 to 16 and children 9 to 17 form the right node, so
    // both halves start at the minimum of 8 items.
    memcpy(right->item, items + ORDER + 1, ORDER * sizeof(void*));
    memcpy(right->child, children + ORDER + 1, (ORDER + 1) * sizeof(Node*));
    right->count = ORDER;
    *upItem = items[ORDER];
    *upRight = right;
    return true;
}

void CBTree::Insert(const void* item) {
    ASSERT(!m_iterators);
    void* copy = m_pool.Alloc(m_itemSize, POOL_TAG);
    memcpy(copy, item, m_itemSize);
    if (!m_root) {
        m_root = NodeAlloc();
        m_root->count = 1;
        m_root->item[0] = copy;
        return;
    }
    void* upItem;
    Node* upRight;
    // The old root split, so the tree gains a level above it. The new root starts with a single
    // item, which is why the root is exempt from the minimum fill.
    if (InsertInto(m_root, copy, &upItem, &upRight)) {
        Node* root = NodeAlloc();
        root->count = 1;
        root->item[0] = upItem;
        root->child[0] = m_root;
        root->child[1] = upRight;
        m_root = root;
    }
}

//---------------------------------------------------------------------------
// Remove
//---------------------------------------------------------------------------

static void TakeOut(CBTree::Node* node, uint32_t index) {
    memmove(node->item + index, node->item + index + 1, (node->count - index - 1) * sizeof(void*));
    node->item[node->count - 1] = nullptr;
    --node->count;
}

// Joins child[index], item[index] and child[index + 1] into child[index].
static void Merge(CBTree::Node* parent, uint32_t index) {
    CBTree::Node* left = parent->child[index];
    CBTree::Node* right = parent->child[index + 1];
    // The separator comes down between the two halves. Rebalance merges a child of 7 with a
    // neighbour of 8, and 7 + 1 + 8 = 16 just fills the node.
    left->item[left->count] = parent->item[index];
    memcpy(left->item + left->count + 1, right->item, right->count * sizeof(void*));
    memcpy(left->child + left->count + 1, right->child, (right->count + 1) * sizeof(CBTree::Node*));
    left->count += 1 + right->count;
    ASSERT(left->count <= MAX_ITEMS);
    MemFree(right);
    // The parent loses the separator and the pointer to the freed right node. It may now be short
    // itself, which its own caller's Rebalance settles.
    memmove(parent->item + index, parent->item + index + 1, (parent->count - index - 1) * sizeof(void*));
    memmove(parent->child + index + 1, parent->child + index + 2, (parent->count - index - 1) * sizeof(CBTree::Node*));
    parent->item[parent->count - 1] = nullptr;
    parent->child[parent->count] = nullptr;
    --parent->count;
}

// Moves child[index + 1]'s first item through the parent to child[index].
static void BorrowRight(CBTree::Node* parent, uint32_t index) {
    CBTree::Node* c = parent->child[index];
    CBTree::Node* r = parent->child[index + 1];
    c->item[c->count] = parent->item[index];
    // The neighbour's first subtree lies between the old separator and the item moving up, so it
    // becomes the last child here.
    c->child[c->count + 1] = r->child[0];
    ++c->count;
    parent->item[index] = r->item[0];
    // The children shift before TakeOut, which lowers r->count and would make this length one too
    // small.
    memmove(r->child, r->child + 1, r->count * sizeof(CBTree::Node*));
    r->child[r->count] = nullptr;
    TakeOut(r, 0);
}

// Moves child[index - 1]'s last item through the parent to child[index].
static void BorrowLeft(CBTree::Node* parent, uint32_t index) {
    CBTree::Node* c = parent->child[index];
    CBTree::Node* l = parent->child[index - 1];
    memmove(c->item + 1, c->item, c->count * sizeof(void*));
    memmove(c->child + 1, c->child, (c->count + 1) * sizeof(CBTree::Node*));
    c->item[0] = parent->item[index - 1];
    // The neighbour's last subtree lies between the item moving up and the old separator, so it
    // becomes the first child here.
    c->child[0] = l->child[l->count];
    ++c->count;
    parent->item[index - 1] = l->item[l->count - 1];
    l->child[l->count] = nullptr;
    l->item[l->count - 1] = nullptr;
    --l->count;
}

// After a removal below parent->child[index], refills that child when it has
// fewer than 8 items.
void CBTree::Rebalance(Node* parent, uint32_t index) {
    Node* c = parent->child[index];
    if (c->count >= ORDER)
        return;
    Node* left = index > 0 ? parent->child[index - 1] : nullptr;
    Node* right = index < parent->count ? parent->child[index + 1] : nullptr;
    // Without a left neighbour a right one must exist: an inner node has at least one item and so
    // at least two children.
    if (!left) {
        if (right->count > ORDER)
            BorrowRight(parent, index);
        else
            Merge(parent, index);
    } else if (left->count > ORDER) {
        BorrowLeft(parent, index);
    } else if (!right) {
        Merge(parent, index - 1);
    } else if (right->count > ORDER) {
        BorrowRight(parent, index);
    } else {
        // Both neighbours are at the minimum of 8, so neither can lend an item.
        Merge(parent, index - 1);
    }
}

// Takes the first item out of the subtree at node.
void* CBTree::RemoveFirst(Node* node) {
    // The item's block stays allocated, because RemoveFrom puts the pointer into another slot.
    if (IsLeaf(node)) {
        void* item = node->item[0];
        TakeOut(node, 0);
        return item;
    }
    void* item = RemoveFirst(node->child[0]);
    Rebalance(node, 0);
    return item;
}

bool CBTree::RemoveFrom(Node* node, const void* key) {
    bool found;
    uint32_t pos = NodeSearch(node, key, m_compare, 0, &found);
    if (found) {
        void* item = node->item[pos - 1];
        if (IsLeaf(node)) {
            TakeOut(node, pos - 1);
        } else {
            // Replace by the successor, the first item of the subtree to its right.
            node->item[pos - 1] = RemoveFirst(node->child[pos]);
            // The successor came out of child pos, so that is the child that may have become
            // short.
            Rebalance(node, pos);
        }
        // No compare runs after this point, so key may point into the very item being removed.
        m_pool.Free(item);
        return true;
    }
    if (IsLeaf(node) || !RemoveFrom(node->child[pos], key))
        return false;
    Rebalance(node, pos);
    return true;
}

void CBTree::Remove(const void* key) {
    ASSERT(!m_iterators);
    if (!m_root || !RemoveFrom(m_root, key))
        return;
    // A merge took the root's last item, or the last item of a lone leaf was removed. Child 0 is
    // then the merged node, or null, which leaves an empty tree.
    if (!m_root->count) {
        Node* old = m_root;
        m_root = old->child[0];
        MemFree(old);
    }
}

//---------------------------------------------------------------------------
// Debug check
//---------------------------------------------------------------------------

uint32_t CBTree::ValidateNode(const Node* node, uint32_t level, uint32_t* leafLevel, const void** last,
                              VisitProc visit, uintptr_t context) const {
    ASSERT(node->count >= 1 && node->count <= MAX_ITEMS);
    ASSERT(node == m_root || node->count >= ORDER);
    bool leaf = IsLeaf(node);
    if (leaf) {
        // Levels count from 1, so 0 means no leaf has been met yet. The first leaf sets the depth
        // that the others must match.
        if (!*leafLevel)
            *leafLevel = level;
        ASSERT(*leafLevel == level);
    }
    uint32_t items = 0;
    for (uint32_t i = 0; i <= node->count; ++i) {
        ASSERT(leaf == !node->child[i]);
        if (!leaf)
            items += ValidateNode(node->child[i], level + 1, leafLevel, last, visit, context);
        if (i == node->count)
            break;
        // Equal neighbours are allowed, since the tree keeps duplicates. last carries over from
        // node to node, so the order is checked across the whole tree.
        ASSERT(!*last || m_compare(*last, node->item[i], 0) <= 0);
        *last = node->item[i];
        if (visit)
            visit(node->item[i], context);
        ++items;
    }
    return items;
}

// An empty tree gives 0 items and a depth of 0.
uint32_t CBTree::Validate(VisitProc visit, uintptr_t context, uint32_t* depth) const {
    uint32_t leafLevel = 0;
    const void* last = nullptr;
    uint32_t items = m_root ? ValidateNode(m_root, 1, &leafLevel, &last, visit, context) : 0;
    if (depth)
        *depth = leafLevel;
    return items;
}

//---------------------------------------------------------------------------
// Iterator
//---------------------------------------------------------------------------

CBTreeIterator::CBTreeIterator() : m_forward(0), m_tree(nullptr), m_top(m_stack) {}

CBTreeIterator::~CBTreeIterator() { Release(); }

// May be called repeatedly: with no tree open it does nothing, so the tree's count drops once for
// each successful Last.
void CBTreeIterator::Release() {
    if (!m_tree)
        return;
    ASSERT(m_tree->m_iterators);
    --m_tree->m_iterators;
    m_tree = nullptr;
    m_top = m_stack;
}

void* CBTreeIterator::Last(CBTree* tree) {
    ASSERT(!m_forward);
    Release();
    if (!tree->m_root)
        return nullptr;
    m_tree = tree;
    ++tree->m_iterators;
    m_top = m_stack;
    // Follows the rightmost child down. A leaf's child slot is null and ends the loop after the
    // leaf itself has been pushed.
    for (CBTree::Node* node = tree->m_root; node; node = node->child[node->count]) {
        ASSERT(m_top < m_stack + MAX_DEPTH);
        m_top->node = node;
        m_top->index = node->count;
        ++m_top;
    }
    // The root is not null here, so at least one level was pushed.
    const Level& deepest = m_top[-1];
    return deepest.node->item[deepest.index - 1];
}
