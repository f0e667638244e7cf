// The intrusive lists and rings against the standard list, and their misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/List.h"

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

struct Node {
    int           value;
    TLink<Node>   linkA;
    TLink<Node>   linkB;
    explicit Node(int v = 0) : value(v) {}
};

struct ListA : TList<Node> {
    ListA() : TList<Node>(LIST_OFFSET(Node, linkA)) {}
};
struct ListB : TList<Node> {
    ListB() : TList<Node>(LIST_OFFSET(Node, linkB)) {}
};

std::vector<int> Forward(const TList<Node>& list) {
    std::vector<int> out;
    for (Node* n = list.Head(); n; n = list.Next(n))
        out.push_back(n->value);
    return out;
}

std::vector<int> Backward(const TList<Node>& list) {
    std::vector<int> out;
    for (Node* n = list.Tail(); n; n = list.Prev(n))
        out.push_back(n->value);
    std::reverse(out.begin(), out.end());
    return out;
}

// Both directions agree with the expected order.
void ExpectOrder(const TList<Node>& list, std::vector<int> expected) {
    EXPECT_EQ(expected, Forward(list));
    EXPECT_EQ(expected, Backward(list));
}

}  // namespace

TEST(List, HeadAndTailLinking) {
    ListA list;
    EXPECT_EQ(nullptr, list.Head());
    EXPECT_EQ(nullptr, list.Tail());
    Node a(1), b(2), c(3), d(4);
    list.Link(&a, LIST_LINK_AFTER, nullptr);
    list.Link(&b, LIST_LINK_BEFORE, nullptr);
    ExpectOrder(list, {1, 2});
    EXPECT_EQ(nullptr, list.Prev(&a));
    EXPECT_EQ(nullptr, list.Next(&b));
    list.Link(&c, LIST_LINK_AFTER, &a);
    list.Link(&d, LIST_LINK_BEFORE, &a);
    ExpectOrder(list, {4, 1, 3, 2});
}

TEST(List, RelinkMovesWithinAndBetweenLists) {
    ListA one, two;
    Node a(1), b(2), c(3);
    one.Link(&a, LIST_LINK_BEFORE, nullptr);
    one.Link(&b, LIST_LINK_BEFORE, nullptr);
    one.Link(&c, LIST_LINK_BEFORE, nullptr);
    one.Link(&a, LIST_LINK_AFTER, &c);  // same list: moves, no duplicate
    ExpectOrder(one, {2, 3, 1});
    two.Link(&b, LIST_LINK_AFTER, nullptr);  // same link field, other list
    ExpectOrder(one, {3, 1});
    ExpectOrder(two, {2});
}

TEST(List, UnlinkTwiceIsHarmless) {
    ListA list;
    Node a(1), b(2);
    list.Link(&a, LIST_LINK_BEFORE, nullptr);
    list.Link(&b, LIST_LINK_BEFORE, nullptr);
    list.Unlink(&a);
    list.Unlink(&a);
    EXPECT_FALSE(list.IsLinked(&a));
    b.linkA.Unlink();
    b.linkA.Unlink();
    EXPECT_FALSE(b.linkA.IsLinked());
    EXPECT_EQ(nullptr, list.Head());
    EXPECT_EQ(nullptr, list.Tail());
}

TEST(List, ElementOnTwoListsAndDestructorUnlinks) {
    ListA la;
    ListB lb;
    Node a(1), c(3);
    {
        Node b(2);
        for (Node* n : {&a, &b, &c}) {
            la.Link(n, LIST_LINK_BEFORE, nullptr);
            lb.Link(n, LIST_LINK_AFTER, nullptr);
        }
        ExpectOrder(la, {1, 2, 3});
        ExpectOrder(lb, {3, 2, 1});
    }
    ExpectOrder(la, {1, 3});
    ExpectOrder(lb, {3, 1});
}

TEST(List, UnlinkAllResetsNodesAndLeavesThemUntouched) {
    Node nodes[3] = {Node(1), Node(2), Node(3)};
    {
        ListA list;
        for (Node& n : nodes)
            list.Link(&n, LIST_LINK_BEFORE, nullptr);
        list.UnlinkAll();
        EXPECT_EQ(nullptr, list.Head());
        for (Node& n : nodes)
            EXPECT_FALSE(n.linkA.IsLinked());
        // Relinking after the reset works, and the head's destructor unlinks.
        list.Link(&nodes[1], LIST_LINK_BEFORE, nullptr);
        list.Link(&nodes[0], LIST_LINK_BEFORE, nullptr);
        ExpectOrder(list, {2, 1});
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, nodes[i].value);
        EXPECT_FALSE(nodes[i].linkA.IsLinked());
        nodes[i].linkA.Unlink();  // a reset link unlinks harmlessly
    }
}

TEST(List, Splice) {
    struct Case {
        const char*      name;
        int              after, before;  // indexes into the source, -1 for null
        uint32_t         linkType;
        int              existing;       // index into the destination, -1 for null
        std::vector<int> source, dest;
    };
    const Case cases[] = {
        {"whole source at tail", -1, -1, LIST_LINK_BEFORE, -1, {}, {100, 101, 0, 1, 2, 3}},
        {"whole source at head", -1, -1, LIST_LINK_AFTER, -1, {}, {0, 1, 2, 3, 100, 101}},
        {"empty range", 1, 2, LIST_LINK_AFTER, -1, {0, 1, 2, 3}, {100, 101}},
        {"middle after first", 0, 3, LIST_LINK_AFTER, 0, {0, 3}, {100, 1, 2, 101}},
        {"tail part before second", 1, -1, LIST_LINK_BEFORE, 1, {0, 1}, {100, 2, 3, 101}},
        {"head part", -1, 2, LIST_LINK_BEFORE, -1, {2, 3}, {100, 101, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node src[4] = {Node(0), Node(1), Node(2), Node(3)};
        Node dst[2] = {Node(100), Node(101)};
        ListA source, dest;
        for (Node& n : src)
            source.Link(&n, LIST_LINK_BEFORE, nullptr);
        for (Node& n : dst)
            dest.Link(&n, LIST_LINK_BEFORE, nullptr);
        dest.Splice(&source, c.after < 0 ? nullptr : &src[c.after], c.before < 0 ? nullptr : &src[c.before],
                    c.linkType, c.existing < 0 ? nullptr : &dst[c.existing]);
        ExpectOrder(source, c.source);
        ExpectOrder(dest, c.dest);
    }
    ListA empty, dest;
    Node a(7);
    dest.Link(&a, LIST_LINK_BEFORE, nullptr);
    dest.Splice(&empty, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    ExpectOrder(dest, {7});
    ExpectOrder(empty, {});
}

TEST(List, DeleteAllDeletesEveryElement) {
    static int s_deleted;
    struct Owned {
        TLink<Owned> link;
        ~Owned() { ++s_deleted; }
    };
    s_deleted = 0;
    TList<Owned> list(LIST_OFFSET(Owned, link));
    for (int i = 0; i < 5; ++i)
        list.Link(new Owned, LIST_LINK_BEFORE, nullptr);
    list.DeleteAll();
    EXPECT_EQ(5, s_deleted);
    EXPECT_EQ(nullptr, list.Head());
}

TEST(List, RandomOperationsMatchStdList) {
    std::mt19937 rng(1234);
    const int N = 40;
    std::vector<Node> nodes;
    nodes.reserve(N);
    for (int i = 0; i < N; ++i)
        nodes.emplace_back(i);
    ListA list;
    std::list<int> ref;
    for (int step = 0; step < 4000; ++step) {
        int op = rng() % 4;
        int i = rng() % N;
        Node* node = &nodes[i];
        if (op == 0) {
            list.Unlink(node);
            ref.remove(i);
        } else if (op == 3 && step % 500 == 0) {
            list.UnlinkAll();
            ref.clear();
        } else {
            uint32_t type = (rng() & 1) ? LIST_LINK_AFTER : LIST_LINK_BEFORE;
            Node* existing = nullptr;
            if (!ref.empty() && (rng() % 4)) {
                auto it = ref.begin();
                std::advance(it, rng() % ref.size());
                existing = &nodes[*it];
            }
            if (existing == node)
                continue;
            list.Link(node, type, existing);
            ref.remove(i);
            if (!existing) {
                if (type == LIST_LINK_AFTER)
                    ref.push_front(i);
                else
                    ref.push_back(i);
            } else {
                auto it = std::find(ref.begin(), ref.end(), existing->value);
                if (type == LIST_LINK_AFTER)
                    ++it;
                ref.insert(it, i);
            }
        }
        ASSERT_EQ(std::vector<int>(ref.begin(), ref.end()), Forward(list)) << "step " << step;
        ASSERT_EQ(std::vector<int>(ref.begin(), ref.end()), Backward(list)) << "step " << step;
    }
    for (Node& n : nodes)
        EXPECT_EQ(std::find(ref.begin(), ref.end(), n.value) != ref.end(), n.linkA.IsLinked());
    list.UnlinkAll();
}

TEST(RingLink, SetValueDissolveAndLeave) {
    CRingLink a, b, c;
    b.Join(&a);
    c.Join(&b);
    int shared = 0, other = 0;
    c.SetValue(&shared);
    for (CRingLink* r : {&a, &b, &c})
        EXPECT_EQ(&shared, r->Value());
    b.SetValue(nullptr);
    b.Leave();
    EXPECT_TRUE(b.IsAlone());
    a.SetValue(&other);
    EXPECT_EQ(&other, c.Value());
    EXPECT_EQ(nullptr, b.Value());
    a.Dissolve();
    for (CRingLink* r : {&a, &b, &c}) {
        EXPECT_TRUE(r->IsAlone());
        EXPECT_EQ(nullptr, r->Value());
    }
}

// Child halves: misuse ends the process through the assertion.
TEST(ListChild, DISABLED_SetOffsetOnNonEmpty) {
    ListA list;
    Node a;
    list.Link(&a, LIST_LINK_BEFORE, nullptr);
    list.SetLinkOffset(0);
}
TEST(ListChild, DISABLED_LinkWithoutOffset) {
    TList<Node> list;
    Node a;
    list.Link(&a, LIST_LINK_BEFORE, nullptr);
}
TEST(ListChild, DISABLED_LinkToItself) {
    ListA list;
    Node a;
    list.Link(&a, LIST_LINK_BEFORE, nullptr);
    list.Link(&a, LIST_LINK_AFTER, &a);
}
TEST(ListChild, DISABLED_BadLinkType) {
    ListA list;
    Node a;
    list.Link(&a, 3, nullptr);
}
TEST(ListChild, DISABLED_SpliceIntoItself) {
    ListA list;
    list.Splice(&list, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
}
TEST(ListChild, DISABLED_SpliceOtherOffset) {
    ListA la;
    ListB lb;
    la.Splice(&lb, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
}

TEST(List, MisuseFailsItsAssertion) {
    const TestAssertCase cases[] = {
        {"ListChild.DISABLED_SetOffsetOnNonEmpty", "!Head()"},
        {"ListChild.DISABLED_LinkWithoutOffset", "m_linkOffset != LINK_OFFSET_UNINIT"},
        {"ListChild.DISABLED_LinkToItself", "node != existingNode"},
        {"ListChild.DISABLED_BadLinkType", "(linkType == LIST_LINK_AFTER) || (linkType == LIST_LINK_BEFORE)"},
        {"ListChild.DISABLED_SpliceIntoItself", "sourceTerminator != &m_terminator"},
        {"ListChild.DISABLED_SpliceOtherOffset", "m_linkOffset == list->m_linkOffset"},
    };
    TestExpectAssertions(cases);
}
