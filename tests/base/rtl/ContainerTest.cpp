// The hash table, priority queue and FIFO against reference containers, and
// their misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Fifo.h"
#include "base/rtl/Hash.h"
#include "base/rtl/IdMgr.h"
#include "base/rtl/PriQueue.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

// ---- hash table

struct NameEntry : CHashKeyStrI {
    THashLink<NameEntry> link;
    std::wstring name;
    int value = 0;
    // SetString is called in the body because the base is built before the members, so name does
    // not exist yet when the base constructor runs. The text must not change while the entry is in
    // a table, as it was added under the hash of that text.
    NameEntry(const std::wstring& n, int v) : name(n), value(v) { SetString(name.c_str()); }
};
typedef THashTable<NameEntry, CHashKeyStrI> NameTable;

struct IdEntry {
    uint32_t id;
    THashLink<IdEntry> link;
    // The table's key is a bare number, so the entry itself supplies the comparison that Find
    // needs.
    bool operator==(uint32_t key) const { return id == key; }
};
typedef THashTable<IdEntry, uint32_t> IdTable;

// Follows the list of all entries, not the slots, so the result is in the order of adding unless
// an entry was moved with LinkFull.
static std::vector<int> WalkValues(const NameTable& t) {
    std::vector<int> v;
    for (NameEntry* e = t.Head(); e; e = t.Next(e))
        v.push_back(e->value);
    return v;
}

TEST(HashTable, GrowsAtChainLengthFourUpToTheMaximum) {
    NameTable t(HASH_OFFSET(NameEntry, link));
    std::vector<std::unique_ptr<NameEntry>> entries;
    // Every entry has hash 0: one chain. The count of slots after each add.
    const uint32_t slotsAfter[] = {8, 8, 8, 8, 16, 32, 64, 128, 256, 512, 1024, 1024, 1024, 1024};
    // The fifth add meets a chain of four and doubles 8 to 16. With equal hashes a larger table
    // does not shorten the chain, so each further add doubles again until the eleventh reaches
    // 1024, where growth stops.
    for (uint32_t i = 0; i < sizeof(slotsAfter) / sizeof(slotsAfter[0]); ++i) {
        entries.emplace_back(new NameEntry(L"n" + std::to_wstring(i), (int)i));
        t.Add(entries.back().get(), 0u);
        EXPECT_EQ(slotsAfter[i], t.SlotCount()) << "after entry " << i;
    }
    std::vector<int> expected(entries.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = (int)i;
    EXPECT_EQ(expected, WalkValues(t));

    // Spread hashes: growth keeps every entry findable and the walk order.
    NameTable u(HASH_OFFSET(NameEntry, link));
    std::vector<std::unique_ptr<NameEntry>> more;
    for (int i = 0; i < 3000; ++i) {
        more.emplace_back(new NameEntry(L"Key" + std::to_wstring(i), i));
        u.Add(more.back().get(), more.back()->GetHash());
    }
    EXPECT_EQ(1024u, u.SlotCount());
    // The entries were added as "Key0", "Key1" and so on. Finding them in upper case requires both
    // the hash and the comparison to ignore case.
    for (int i = 0; i < 3000; i += 7) {
        std::wstring upper = L"KEY" + std::to_wstring(i);
        NameEntry* e = u.Find(CHashKeyStrI(upper.c_str()));
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(i, e->value);
    }
    std::vector<int> order = WalkValues(u);
    // Values were added in rising order, so a sorted walk means that growth left the order of
    // adding alone.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(3000u, order.size());
}

TEST(HashTable, LargeInitialTableNeverGrows) {
    // The starting size is already above the 1024 at which growth stops. Twenty entries in one
    // chain would otherwise be far past the length that triggers it.
    IdTable t(HASH_OFFSET(IdEntry, link), 65536);
    // The vector gets its full size before anything is linked, since the links sit inside the
    // entries and an entry must not move while it is in the table.
    std::vector<IdEntry> entries(20);
    for (uint32_t i = 0; i < 20; ++i) {
        entries[i].id = i;
        t.Add(&entries[i], 5u);  // one long chain
    }
    EXPECT_EQ(65536u, t.SlotCount());
    // Find compares the stored hash first: an entry under another hash is not found.
    EXPECT_EQ(nullptr, t.Find(3u));
}

TEST(HashTable, FindUnlinkAndDuplicateKeys) {
    IdTable t(HASH_OFFSET(IdEntry, link));
    // a and b share the id 7. Find returns the one added first, and b takes over once a is
    // unlinked.
    IdEntry a{7, {}}, b{7, {}}, c{9, {}};
    t.Add(&a, HashKeyU32(7));
    t.Add(&b, HashKeyU32(7));
    t.Add(&c, HashKeyU32(9));
    EXPECT_EQ(&a, t.Find(7u));
    EXPECT_EQ(&c, t.Find(9u));
    EXPECT_EQ(nullptr, t.Find(8u));
    t.Unlink(&a);
    EXPECT_EQ(&b, t.Find(7u));
    EXPECT_FALSE(t.IsLinked(&a));
    // Moving within the full list changes the walk, not the lookups.
    t.LinkFull(&c, LIST_LINK_AFTER, nullptr);
    // With a null neighbour, LIST_LINK_AFTER places the entry at the head, so the walk changes
    // from b, c to c, b.
    EXPECT_EQ(&c, t.Head());
    EXPECT_EQ(&b, t.Next(&c));
    t.SetSlotCount(8);  // the current count: nothing happens
    // A real change of size spreads the chains anew but leaves the full list as it was: c is still
    // its head.
    t.SetSlotCount(64);
    EXPECT_EQ(&b, t.Find(7u));
    EXPECT_EQ(&c, t.Head());
    {
        IdEntry temp{11, {}};
        t.Add(&temp, HashKeyU32(11));
        EXPECT_EQ(&temp, t.Find(11u));
    }
    // A destroyed entry has left the table by itself.
    EXPECT_EQ(nullptr, t.Find(11u));
    // temp had been added behind b, so b is the tail again only if the destructor also took temp
    // out of the full list.
    EXPECT_EQ(&b, t.Tail());
}

TEST(HashTable, RandomOperationsMatchAMultimap) {
    std::mt19937 rng(4);
    NameTable t(HASH_OFFSET(NameEntry, link));
    std::vector<std::unique_ptr<NameEntry>> live;   // insertion order
    const wchar_t* names[] = {L"alpha", L"ALPHA", L"Beta", L"beta", L"gamma", L"delta", L"x", L"X1", L"Zed"};
    for (int step = 0; step < 3000; ++step) {
        // Two steps in three add an entry, so the table keeps growing while entries also leave it.
        if (live.empty() || rng() % 3) {
            // Equal names are frequent: alpha and ALPHA differ in case alone, and x with 10 equals
            // X1 with 0. This tests that Find keeps to the first added among duplicates.
            std::wstring n = std::wstring(names[rng() % 9]) + std::to_wstring(rng() % 40);
            live.emplace_back(new NameEntry(n, step));
            t.Add(live.back().get(), live.back()->GetHash());
        } else {
            size_t i = rng() % live.size();
            t.Unlink(live[i].get());
            live.erase(live.begin() + (long)i);
        }
        // The check compares every live name with the others, which is too slow to do at each
        // step.
        if (step % 50 == 0) {
            // Every live name finds the first added entry with an equal name.
            for (const auto& e : live) {
                NameEntry* expected = nullptr;
                for (const auto& f : live) {
                    if (!StrCmpI(f->name.c_str(), e->name.c_str())) {
                        expected = f.get();
                        break;
                    }
                }
                ASSERT_EQ(expected, t.Find(CHashKeyStrI(e->name.c_str())));
            }
            std::vector<int> walk = WalkValues(t);
            std::vector<int> want;
            for (const auto& e : live)
                want.push_back(e->value);
            ASSERT_EQ(want, walk);
        }
    }
}

TEST(HashTableChild, DISABLED_SlotCountThree) {
    IdTable t(HASH_OFFSET(IdEntry, link));
    t.SetSlotCount(3);
}
TEST(HashTableChild, DISABLED_SlotCountOne) {
    IdTable t(HASH_OFFSET(IdEntry, link));
    t.SetSlotCount(1);
}

TEST(HashTable, SlotCountMustBeAPowerOfTwoFromTwo) {
    // 3 & 2 is 2, so 3 fails the power-of-two test. 1 & 0 is 0, which passes it, so 1 has to be
    // caught by the separate lower bound.
    TestExpectAssertions({{"HashTableChild.DISABLED_SlotCountThree", "!(count & (count - 1))"},
                          {"HashTableChild.DISABLED_SlotCountOne", "count >= 2"}});
}

// ---- priority queue

struct Timer {
    int tag = 0;
    CPriorityTimeSeq prio;
};
typedef TPriQueue<Timer, CPriorityTimeSeq> TimerQueue;

// The pool owns the timers and the queue holds pointers to them. Each timer is allocated on its
// own, so its address stays valid when the vector grows.
static Timer* MakeTimer(std::vector<std::unique_ptr<Timer>>& pool, uint32_t time, uint32_t seq, int tag) {
    pool.emplace_back(new Timer);
    Timer* t = pool.back().get();
    t->tag = tag;
    t->prio.m_time = time;
    t->prio.m_sequence = seq;
    return t;
}

// Times and sequences compare by signed difference. From 0xFFFFFFF0 to 0x10 is +32, so the small
// number is due later. Among the three at 0x10, sequence 0xFFFFFFFF counts as -1 and goes before 1
// and 3, which gives tags 5, 4, 6.
TEST(PriQueue, OrdersBySignedTimeThenSequence) {
    std::vector<std::unique_ptr<Timer>> pool;
    TimerQueue q(PRIQUEUE_OFFSET(Timer, prio));
    q.Add(MakeTimer(pool, 0x00000010, 1, 4));  // due after the wrap
    q.Add(MakeTimer(pool, 0xFFFFFFF0, 2, 1));  // due just before it
    q.Add(MakeTimer(pool, 0xFFFFFFF8, 5, 3));
    q.Add(MakeTimer(pool, 0xFFFFFFF8, 4, 2));  // same time, earlier sequence
    q.Add(MakeTimer(pool, 0x00000010, 0xFFFFFFFF, 5));  // sequence wraps too
    q.Add(MakeTimer(pool, 0x00000010, 0x00000003, 6));
    std::vector<int> order;
    while (Timer* t = q.Top()) {
        EXPECT_TRUE(t->prio.IsLinked());
        q.Pop();
        EXPECT_FALSE(t->prio.IsLinked());
        // The index is 0 both for the top element and for one outside the queue. IsLinked is what
        // tells them apart.
        EXPECT_EQ(0u, t->prio.GetIndex());
        order.push_back(t->tag);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 4, 6}), order);
}

TEST(PriQueue, RemovingLastAndOnlyElements) {
    std::vector<std::unique_ptr<Timer>> pool;
    TimerQueue q(PRIQUEUE_OFFSET(Timer, prio));
    Timer* only = MakeTimer(pool, 5, 0, 0);
    q.Add(only);
    // Here the removed element is also the last, so there is no other element to move into its
    // place.
    q.Remove(0u);
    EXPECT_EQ(0u, q.Count());
    EXPECT_EQ(nullptr, q.Top());
    EXPECT_FALSE(only->prio.IsLinked());
    for (int i = 0; i < 5; ++i)
        q.Add(MakeTimer(pool, (uint32_t)i, 0, i));
    Timer* last = q[4];
    // Index 4 is the end of the array. The remaining elements must keep indexes that match their
    // positions, because removal goes by index.
    q.Remove(4u);
    EXPECT_EQ(4u, q.Count());
    EXPECT_FALSE(last->prio.IsLinked());
    for (uint32_t i = 0; i < q.Count(); ++i)
        EXPECT_EQ(i, q[i]->prio.GetIndex());
}

TEST(PriQueue, DeletingAQueuedElementRemovesIt) {
    TimerQueue q(PRIQUEUE_OFFSET(Timer, prio));
    std::vector<std::unique_ptr<Timer>> pool;
    for (int i = 0; i < 6; ++i)
        q.Add(MakeTimer(pool, (uint32_t)(10 - i), 0, i));
    // Times run from 10 down to 5, so pool[5] is the top and pool[2], at 8, lies deeper. The
    // destructor must take each out of the queue; the rest, at 6, 7, 9 and 10, then pop as 4, 3,
    // 1, 0.
    pool[5].reset();  // the top
    pool[2].reset();
    EXPECT_EQ(4u, q.Count());
    std::vector<int> order;
    while (q.Count())
        order.push_back(q.Pop()->tag);
    EXPECT_EQ((std::vector<int>{4, 3, 1, 0}), order);
}

TEST(PriQueue, RandomOperationsMatchASortedSet) {
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<Timer>> pool;
    TimerQueue q(PRIQUEUE_OFFSET(Timer, prio));
    // Times within a window around the wrap, compared as the queue does.
    auto key = [](const Timer* t) { return std::make_pair((int32_t)(t->prio.m_time - 0xFFFFF000u), t->prio.m_sequence); };
    // The reference sorts by time offset, then sequence. The pointer comes last and does not
    // decide the order, since each sequence number is used once.
    std::set<std::pair<std::pair<int32_t, uint32_t>, Timer*>> ref;
    uint32_t seq = 0;
    for (int step = 0; step < 4000; ++step) {
        uint32_t op = rng() % 4;
        if (op < 2 || ref.empty()) {
            // Offsets run from 0 to 8191 and the time passes zero at 4096, so about half the
            // timers lie beyond the wrap. The signed offset in key still rises evenly across it.
            Timer* t = MakeTimer(pool, 0xFFFFF000u + rng() % 8192, seq++, step);
            q.Add(t);
            ref.insert({key(t), t});
        } else if (op == 2) {
            Timer* top = q.Pop();
            ASSERT_EQ(ref.begin()->second, top);
            ref.erase(ref.begin());
        } else {
            // Remove from the middle, or change a key.
            uint32_t index = rng() % q.Count();
            Timer* t = q[index];
            // The set's key is computed from the timer, so the entry has to be erased before
            // m_time or m_sequence changes.
            ref.erase({key(t), t});
            q.Remove(index);
            // A key is changed by removing the timer, setting the fields and adding it again. In
            // the other half of the cases the timer stays out of the queue, still owned by the
            // pool.
            if (rng() % 2) {
                t->prio.m_time = 0xFFFFF000u + rng() % 8192;
                t->prio.m_sequence = seq++;
                q.Add(t);
                ref.insert({key(t), t});
            }
        }
        ASSERT_EQ(ref.size(), q.Count());
        if (!ref.empty()) {
            ASSERT_EQ(ref.begin()->second, q.Top());
        }
        for (uint32_t i = 0; i < q.Count(); i += 13)
            ASSERT_EQ(i, q[i]->prio.GetIndex());
    }
}

TEST(PriQueue, SizeOrderPutsLargestOnTop) {
    struct Buf {
        CPrioritySize prio;
    };
    TPriQueue<Buf, CPrioritySize> q(PRIQUEUE_OFFSET(Buf, prio));
    Buf b[4];
    const uint32_t sizes[] = {64, 4096, 512, 4096};
    for (int i = 0; i < 4; ++i) {
        b[i].prio.m_size = sizes[i];
        q.Add(&b[i]);
    }
    // Only m_size is set, so nothing in the elements orders the two of 4096. A change in how the
    // queue moves equal elements could swap this line and the next.
    EXPECT_EQ(&b[1], q.Pop());  // the first of the two largest
    EXPECT_EQ(&b[3], q.Pop());
    EXPECT_EQ(&b[2], q.Pop());
    EXPECT_EQ(&b[0], q.Pop());
}

TEST(PriQueueChild, DISABLED_AddTwice) {
    TimerQueue q(PRIQUEUE_OFFSET(Timer, prio));
    Timer t;
    q.Add(&t);
    // An element stores its own index in the queue, so it can have only one place at a time.
    q.Add(&t);
}

TEST(PriQueue, AddingAQueuedElementFails) {
    TestExpectAssertions({{"PriQueueChild.DISABLED_AddTwice", "!priority->IsLinked()"}});
}

// ---- id manager

TEST(IdMgr, NeverGivesZeroAndReusesTheLastFreedFirst) {
    TIdMgr<int> ids;
    int objs[4];
    // Id 0 means no object: looking it up gives null without an assertion, unlike an id that has
    // been removed.
    EXPECT_EQ(nullptr, ids.Lookup(0));
    EXPECT_FALSE(ids.Validate(0));
    EXPECT_EQ(1u, ids.Add(&objs[0]));
    EXPECT_EQ(2u, ids.Add(&objs[1]));
    ids.Remove(1);
    ids.Remove(2);
    EXPECT_FALSE(ids.Validate(1));
    EXPECT_FALSE(ids.Validate(99));
    // Freed ids come back like a stack: 1 and then 2 were removed, so 2 is given first, then 1,
    // and a new id 3 only when none are left.
    EXPECT_EQ(2u, ids.Add(&objs[2]));
    EXPECT_EQ(1u, ids.Add(&objs[3]));
    EXPECT_EQ(3u, ids.Add(&objs[0]));
    EXPECT_EQ(&objs[3], ids.Lookup(1));
    EXPECT_EQ(&objs[2], ids.Lookup(2));

    TIdMgrLocked<int> locked;
    EXPECT_EQ(1u, locked.Add(&objs[0]));
    EXPECT_EQ(&objs[0], locked.LookupSafe(1));
    // LookupSafe answers null for an id that is not in use, so the caller need not validate it
    // first.
    EXPECT_EQ(nullptr, locked.LookupSafe(2));
    EXPECT_EQ(nullptr, locked.LookupSafe(0));
}

TEST(IdMgr, RandomOperationsMatchAMap) {
    std::mt19937 rng(11);
    TIdMgr<int> ids;
    std::map<uint32_t, int*> ref;
    std::vector<uint32_t> freed;
    std::vector<int> storage(64);
    for (int step = 0; step < 3000; ++step) {
        if (ref.empty() || rng() % 2) {
            int* obj = &storage[rng() % storage.size()];
            uint32_t id = ids.Add(obj);
            // Count is read after the add and includes the reserved slot 0. With no freed id, the
            // newest id is therefore Count() - 1: the first add leaves a count of 2 and gives id
            // 1.
            uint32_t want = freed.empty() ? (uint32_t)(ids.Count() - 1) : freed.back();
            if (!freed.empty())
                freed.pop_back();
            ASSERT_EQ(want, id);
            ASSERT_NE(0u, id);
            ref[id] = obj;
        } else {
            auto it = ref.begin();
            std::advance(it, (long)(rng() % ref.size()));
            ids.Remove(it->first);
            freed.push_back(it->first);
            ref.erase(it);
        }
    }
    // The loop starts at the reserved 0 and runs two past the end, so Validate is also tried on
    // ids outside the array. Lookup is called for live ids alone, because a dead one fails its
    // assertion.
    for (uint32_t id = 0; id < ids.Count() + 2; ++id) {
        auto it = ref.find(id);
        ASSERT_EQ(it != ref.end(), ids.Validate(id)) << id;
        if (it != ref.end()) {
            ASSERT_EQ(it->second, ids.Lookup(id));
        }
    }
}

TEST(IdMgrChild, DISABLED_LookupDead) {
    TIdMgr<int> ids;
    int x;
    ids.Remove(ids.Add(&x));
    ids.Lookup(1);
}

TEST(IdMgr, LookupOfADeadIdFails) {
    // Index 0 passes through the first half of the condition. For 1 the second half is tested, and
    // the removed entry is null there.
    TestExpectAssertions({{"IdMgrChild.DISABLED_LookupDead", "!index || m_refArray[index]"}});
}

// ---- FIFO

TEST(Fifo, CapacityGrowthSteps) {
    TFifo<uint32_t> f;
    std::vector<uint32_t> seen;
    for (uint32_t i = 0; i < 400; ++i) {
        f.Push(i);
        if (seen.empty() || seen.back() != f.AllocCount())
            seen.push_back(f.AllocCount());
    }
    // Capacity doubles up to 64 elements, which is 256 bytes. After that each step adds 256 bytes,
    // or 64 elements of four bytes, so 400 pushes end at 448.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 64, 128, 192, 256, 320, 384, 448}), seen);
    TFifo<uint64_t> g;
    g.Resize(100, 0);
    EXPECT_EQ(100u, g.AllocCount());
    // 101 is less than double 100, and the 800 bytes in use are past the limit for doubling, so
    // one chunk is added.
    g.Resize(101, 0);
    EXPECT_EQ(132u, g.AllocCount());  // past 256 bytes: one chunk of 32
    g.Resize(500, 0);
    EXPECT_EQ(500u, g.AllocCount());  // at least double: exactly as asked
    TFifo<uint64_t> h;
    h.Resize(3, 0);
    h.Resize(4, 0);
    EXPECT_EQ(6u, h.AllocCount());    // small: doubles
}

template <class T>
static void FifoAgainstDeque(uint32_t seed) {
    std::mt19937 rng(seed);
    TFifo<T> f;
    std::deque<T> ref;
    // The value goes up with each push, so a lost, repeated or misplaced element shows as a
    // mismatch. For uint8_t it starts again after 255.
    T next{};
    for (int step = 0; step < 6000; ++step) {
        uint32_t op = rng() % 10;
        if (op < 5) {
            // Pushes in bursts, so the contents wrap before they grow.
            for (uint32_t n = rng() % 4; n > 0; --n) {
                f.Push(next);
                ref.push_back(next);
                ++next;
            }
        } else if (op < 9) {
            if (!ref.empty()) {
                ASSERT_EQ(ref.front(), f.Front());
                f.Pop();
                ref.pop_front();
            }
        } else {
            // Drop some of the oldest through Resize.
            uint32_t keep = ref.empty() ? 0 : (uint32_t)(rng() % ref.size());
            // The second argument is how many elements to keep. The newest ones stay, so the deque
            // drops from its front. The capacity asked for is the current one, and keep is below
            // the count unless both are 0.
            f.Resize(f.AllocCount(), keep);
            while (ref.size() > keep)
                ref.pop_front();
        }
        ASSERT_EQ(ref.size(), f.Count());
        if (step % 97 == 0) {
            for (uint32_t i = 0; i < f.Count(); ++i)
                ASSERT_EQ(ref[i], f[i]);
        }
    }
}

struct Triple {
    uint32_t a, b, c;
    Triple& operator++() {
        // b and c follow from a, so an element put together from two others fails the comparison.
        // The first increment from zero gives 1, 3 and 0xFFFFFFFE.
        ++a;
        b = a * 3;
        c = ~a;
        return *this;
    }
    bool operator==(const Triple& o) const { return a == o.a && b == o.b && c == o.c; }
};
static std::ostream& operator<<(std::ostream& os, const Triple& t) { return os << t.a; }

TEST(Fifo, RandomOperationsMatchADeque) {
    // The element sizes are 4, 8, 12 and 1 bytes. 256 is not a multiple of 12, so Triple also
    // covers a chunk that does not divide evenly.
    FifoAgainstDeque<uint32_t>(1);
    FifoAgainstDeque<uint64_t>(2);
    FifoAgainstDeque<Triple>(3);
    FifoAgainstDeque<uint8_t>(4);
}

TEST(Fifo, WrappedContentsKeepTheirOrderWhenGrowing) {
    TFifo<uint32_t> f;
    for (uint32_t i = 0; i < 64; ++i)
        f.Push(i);
    // This leaves 24 elements at the end of a buffer of 64, so later pushes go into the freed
    // slots at its start. When the buffer then grows, the contents are in two pieces that must be
    // joined in the right order.
    for (uint32_t i = 0; i < 40; ++i)
        f.Pop();
    for (uint32_t i = 64; i < 100; ++i)  // wraps, then grows
        f.Push(i);
    // Keep a block after the FIFO's one free, so growing in place may succeed.
    for (uint32_t i = 100; i < 1000; ++i)
        f.Push(i);
    for (uint32_t want = 40; want < 1000; ++want) {
        ASSERT_EQ(want, f.Front());
        f.Pop();
    }
    EXPECT_EQ(0u, f.Count());
}

TEST(FifoChild, DISABLED_PopEmpty) {
    TFifo<int> f;
    // The count is 0 on a new FIFO, and Pop requires it not to be. This is why FifoAgainstDeque
    // tests for an empty deque before it pops.
    f.Pop();
}

TEST(Fifo, PopOnEmptyFails) {
    TestExpectAssertions({{"FifoChild.DISABLED_PopEmpty", "m_count"}});
}
