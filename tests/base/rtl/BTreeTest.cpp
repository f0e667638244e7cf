// The B-tree: splits, equal items, the largest item, a multiset as reference and
// changes while iterating.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/BTree.h"

#include <random>
#include <set>
#include <vector>

// Drives a B-tree of small fixed-size items through inserts, removes and searches, and compares
// its keys with expected lists or a std::multiset. The tree orders items through CompareKeys,
// while searches pass their own comparison and a context value. Keys runs the tree's Validate and
// collects the keys it visits, so each comparison of contents also checks the structure. An
// iterator standing on an item blocks changes until it is released, and the last tests rely on
// that.
struct Item {
    uint32_t key;
    uint32_t payload;
};

// The payload takes no part, so items with the same key are equal to the tree. The keys are
// compared, not subtracted, since an unsigned difference would wrap and give a wrong sign.
static int CompareKeys(const void* a, const void* b, uintptr_t) {
    uint32_t x = static_cast<const Item*>(a)->key, y = static_cast<const Item*>(b)->key;
    return x < y ? -1 : x > y;
}

// Searches by a bare key with an offset given as context.
static int CompareRawKey(const void* key, const void* item, uintptr_t context) {
    uint32_t x = *static_cast<const uint32_t*>(key) + uint32_t(context);
    uint32_t y = static_cast<const Item*>(item)->key;
    return x < y ? -1 : x > y;
}

// The context carries the address of the caller's vector as an integer, so that vector must live
// until Validate returns.
static void CollectKey(const void* item, uintptr_t context) {
    reinterpret_cast<std::vector<uint32_t>*>(context)->push_back(static_cast<const Item*>(item)->key);
}

static std::vector<uint32_t> Keys(const CBTree& tree, uint32_t* depth = nullptr) {
    std::vector<uint32_t> keys;
    uint32_t levels;
    uint32_t n = tree.Validate(CollectKey, reinterpret_cast<uintptr_t>(&keys), &levels);
    EXPECT_EQ(n, keys.size());
    if (depth)
        *depth = levels;
    return keys;
}

TEST(BTree, SixteenItemsFitOneNodeAndTheSeventeenthSplits) {
    CBTree tree(CompareKeys, sizeof(Item));
    uint32_t depth;
    for (uint32_t k = 1; k <= 16; ++k) {
        Item it = {k, 0};
        tree.Insert(&it);
    }
    EXPECT_EQ(16u, Keys(tree, &depth).size());
    EXPECT_EQ(1u, depth);
    // 17 items split into 8 and 8 with one between them in a new root, hence the second level.
    Item it = {17, 0};
    tree.Insert(&it);
    EXPECT_EQ(17u, Keys(tree, &depth).size());
    EXPECT_EQ(2u, depth);  // Validate holds both halves to at least 8 items
}

TEST(BTree, EqualItemsFindAndRemove) {
    CBTree tree(CompareKeys, sizeof(Item));
    Item a = {5, 1}, b = {5, 2}, c = {9, 3};
    tree.Insert(&a);
    tree.Insert(&b);
    tree.Insert(&c);
    EXPECT_EQ((std::vector<uint32_t>{5, 5, 9}), Keys(tree));
    uint32_t key = 7;
    // Key 7 with context 2 searches for 9 and finds c; with context 0 the same key searches for 7,
    // which is not there.
    Item* found = static_cast<Item*>(tree.Find(&key, CompareRawKey, 2));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3u, found->payload);
    EXPECT_EQ(nullptr, tree.Find(&key, CompareRawKey, 0));
    // Takes out one of the two items with key 5. Only the keys are compared afterwards, so the
    // test does not say which one goes.
    tree.Remove(&a);
    EXPECT_EQ((std::vector<uint32_t>{5, 9}), Keys(tree));
    tree.Remove(&c);
    tree.Remove(&c);  // absent: nothing
    tree.Remove(&a);
    uint32_t depth;
    EXPECT_TRUE(Keys(tree, &depth).empty());
    EXPECT_EQ(0u, depth);  // the root went away with its only item
}

TEST(BTree, LastLooksAtTheLargestItem) {
    CBTree tree(CompareKeys, sizeof(Item));
    CBTreeIterator it;
    EXPECT_EQ(nullptr, it.Last(&tree));
    Item x = {3, 0};
    tree.Insert(&x);  // an empty tree stays open to changes
    for (uint32_t k = 0; k < 500; ++k) {
        // 7919 and 1000 share no factor, so these 500 keys differ from each other and arrive in
        // scattered order.
        Item i = {(k * 7919) % 1000, k};
        tree.Insert(&i);
    }
    Item* last = static_cast<Item*>(it.Last(&tree));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(Keys(tree).back(), last->key);
    // Without this the Insert below would fail its assertion, because the iterator still stands on
    // an item.
    it.Release();
    tree.Insert(&x);
}

// Random inserts and removes over a small key range (many duplicates),
// checked against a standard multiset after every step.
TEST(BTree, RandomOperationsMatchAMultiset) {
    std::mt19937 rng(2024);
    CBTree tree(CompareKeys, sizeof(Item));
    std::multiset<uint32_t> ref;
    for (int step = 0; step < 20000; ++step) {
        // The first half inserts more than it removes over 2000 keys, so the tree grows; the
        // second removes more over 200 keys, so it shrinks. Keys from 200 up are left alone in the
        // second half and stay until the loop at the end.
        uint32_t range = step < 10000 ? 2000 : 200;
        Item it = {rng() % range, uint32_t(step)};
        bool insert = (rng() % 100) < (step < 10000 ? 60 : 35);
        if (insert) {
            tree.Insert(&it);
            ref.insert(it.key);
        } else {
            tree.Remove(&it);
            auto found = ref.find(it.key);
            if (found != ref.end())
                ref.erase(found);
        }
        uint32_t key = rng() % range;
        Item* f = static_cast<Item*>(tree.Find(&key, CompareRawKey, 0));
        ASSERT_EQ(ref.count(key) != 0, f != nullptr);
        if (f) {
            ASSERT_EQ(key, f->key);
        }
        // Comparing the whole contents walks the entire tree, so it is done every 97th step and on
        // the last 99; the search above runs each time.
        if (step % 97 == 0 || step > 19900) {
            ASSERT_EQ(std::vector<uint32_t>(ref.begin(), ref.end()), Keys(tree)) << "step " << step;
        }
    }
    // Removes the smallest key each time until nothing is left, which takes the tree down through
    // all its depths.
    while (!ref.empty()) {
        Item it = {*ref.begin(), 0};
        tree.Remove(&it);
        ref.erase(ref.begin());
    }
    EXPECT_TRUE(Keys(tree).empty());
    tree.Clear();
}

TEST(BTreeChild, DISABLED_InsertWhileIterating) {
    CBTree tree(CompareKeys, sizeof(Item));
    Item x = {1, 0};
    // Needed before Last: on an empty tree Last returns null and leaves the tree open to changes,
    // so the assertion would not fire.
    tree.Insert(&x);
    CBTreeIterator it;
    it.Last(&tree);
    tree.Insert(&x);
}
TEST(BTreeChild, DISABLED_RemoveWhileIterating) {
    CBTree tree(CompareKeys, sizeof(Item));
    Item x = {1, 0};
    tree.Insert(&x);
    CBTreeIterator it;
    it.Last(&tree);
    // The item is present, so the open iterator is what must stop the call.
    tree.Remove(&x);
}

TEST(BTree, ChangesWhileIteratingFailTheAssertion) {
    TestExpectAssertions({{"BTreeChild.DISABLED_InsertWhileIterating", "!m_iterators"},
                          {"BTreeChild.DISABLED_RemoveWhileIterating", "!m_iterators"}});
}
