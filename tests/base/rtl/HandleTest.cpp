// Handles: chunks, reuse, references, keys, callbacks, threads and misuse.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Handle.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

HANDLE_DECLARE(HThing);
static const uint32_t KEY_THING = HandleKey("thng");
static_assert(HandleKey("file") == 0x66696C65, "big-endian letters");
static_assert(HandleKey("cmd") == 0x00636D64, "three letters");
static_assert(HandleKey("mdl ") == 0x6D646C20, "a trailing space counts");

static int s_alive = 0;
struct CThing : CRefObject {
    int value;
    explicit CThing(int v) : value(v) { ++s_alive; }
    ~CThing() override { --s_alive; }
};

// Counts nothing, so threads may make them freely.
struct CPlainThing : CRefObject {};

static HThing ThingCreate(int v, uint32_t key = KEY_THING) {
    return (HThing)HandleCreate(new CThing(v), "HThing", key, nullptr, nullptr);
}
static CThing* ThingGet(HThing h) { return static_cast<CThing*>(HandleGetObject(h, KEY_THING)); }

static void ExpectNoHandles() {
    uint32_t alloc, chunks;
    HandleGetCounts(&alloc, &chunks);
    EXPECT_EQ(0u, alloc);
    EXPECT_EQ(0u, chunks);
}

TEST(Handle, ChunksOf256AreFreedWithTheLastHandle) {
    ExpectNoHandles();
    std::vector<HThing> handles;
    for (int i = 0; i < 256; ++i)
        handles.push_back(ThingCreate(i));
    uint32_t alloc, chunks;
    HandleGetCounts(&alloc, &chunks);
    EXPECT_EQ(256u, alloc);
    EXPECT_EQ(1u, chunks);
    handles.push_back(ThingCreate(256));
    HandleGetCounts(&alloc, &chunks);
    EXPECT_EQ(257u, alloc);
    EXPECT_EQ(2u, chunks);
    for (int i = 0; i < 257; ++i)
        EXPECT_EQ(i, ThingGet(handles[i])->value);
    for (HThing h : handles)
        HandleClose(h);
    ExpectNoHandles();
    EXPECT_EQ(0, s_alive);
}

TEST(Handle, JustClosedHandleIsNotReusedAtOnce) {
    HThing keep = ThingCreate(0);  // takes record 0; 255 stay free
    HThing a = ThingCreate(1);
    HandleClose(a);
    std::set<HThing> seen;
    for (int i = 0; i < 200; ++i) {
        HThing h = ThingCreate(i);
        EXPECT_NE(a, h);
        seen.insert(h);
    }
    for (HThing h : seen)
        HandleClose(h);
    HandleClose(keep);
    ExpectNoHandles();
}

TEST(Handle, ReferencesKeepTheObject) {
    HThing a = ThingCreate(5);
    CThing* obj = ThingGet(a);
    EXPECT_EQ(1, obj->GetRefCount());
    HThing b = (HThing)HandleDuplicate(a);
    EXPECT_NE(a, b);
    EXPECT_EQ(obj, ThingGet(b));
    EXPECT_EQ(2, obj->GetRefCount());
    HandleClose(a);
    EXPECT_EQ(1, s_alive);
    obj->AddRef();  // an internal reference
    HandleClose(b);
    EXPECT_EQ(1, s_alive);
    obj->Release();
    EXPECT_EQ(0, s_alive);
    HandleCloseSafe(nullptr);
    EXPECT_EQ(nullptr, HandleGetObject(nullptr, KEY_THING));
    ExpectNoHandles();
}

TEST(Handle, KeyZeroRecordsResolveWithAnyKey) {
    HThing h = ThingCreate(9, 0);
    EXPECT_EQ(9, static_cast<CThing*>(HandleGetObject(h, HandleKey("file")))->value);
    EXPECT_EQ(9, static_cast<CThing*>(HandleGetObject(h, 0))->value);
    HandleClose(h);
}

static std::vector<std::string> s_callbacks;
static void OnClose(HandleRec* rec) { s_callbacks.push_back("close " + std::to_string(rec->object == nullptr)); }
static void OnDuplicate(HandleRec* oldRec, HandleRec* newRec) {
    s_callbacks.push_back(std::string("dup ") + (oldRec->object == newRec->object ? "same" : "other"));
}

TEST(Handle, CallbacksFollowTheHandle) {
    s_callbacks.clear();
    HandleRec* h = HandleCreate(new CThing(1), "HThing", KEY_THING, OnClose, OnDuplicate);
    HandleRec* d = HandleDuplicate(h);
    EXPECT_EQ(OnClose, d->closeProc);
    HandleClose(h);
    HandleClose(d);
    EXPECT_EQ((std::vector<std::string>{"dup same", "close 1", "close 1"}), s_callbacks);
}

TEST(Handle, RandomOperationsMatchAReferenceModel) {
    std::mt19937 rng(9);
    std::map<HThing, CThing*> open;
    std::map<CThing*, int> refs;
    for (int step = 0; step < 5000; ++step) {
        uint32_t op = rng() % 5;
        if (open.empty() || op < 2) {
            HThing h = ThingCreate(step);
            ASSERT_EQ(0u, open.count(h));
            open[h] = ThingGet(h);
            refs[open[h]]++;
        } else if (op == 2) {
            auto it = open.begin();
            std::advance(it, (long)(rng() % open.size()));
            HThing d = (HThing)HandleDuplicate(it->first);
            ASSERT_EQ(0u, open.count(d));
            open[d] = it->second;
            refs[it->second]++;
        } else {
            auto it = open.begin();
            std::advance(it, (long)(rng() % open.size()));
            CThing* obj = it->second;
            ASSERT_EQ(obj, ThingGet(it->first));
            HandleClose(it->first);
            open.erase(it);
            if (--refs[obj] == 0)
                refs.erase(obj);
            else
                ASSERT_EQ(refs[obj], obj->GetRefCount());
        }
        ASSERT_EQ((int)refs.size(), s_alive);
        uint32_t alloc, chunks;
        HandleGetCounts(&alloc, &chunks);
        ASSERT_EQ(open.size(), alloc);
        ASSERT_GE(chunks * 256, alloc);
    }
    for (auto& h : open)
        HandleClose(h.first);
    EXPECT_EQ(0, s_alive);
    ExpectNoHandles();
}

TEST(Handle, ThreadsCreateAndCloseConcurrently) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            std::vector<HThing> mine;
            for (int i = 0; i < 3000; ++i) {
                mine.push_back((HThing)HandleCreate(new CPlainThing(), "HThing", KEY_THING, nullptr, nullptr));
                if (i % 3 == 2) {
                    HandleClose(mine.front());
                    mine.erase(mine.begin());
                }
            }
            for (HThing h : mine)
                HandleClose(h);
        });
    }
    for (std::thread& th : threads)
        th.join();
    ExpectNoHandles();
}

TEST(HandleChild, DISABLED_WrongKey) {
    HThing h = ThingCreate(1, HandleKey("file"));
    HandleGetObject(h, 0);
}
TEST(HandleChild, DISABLED_ReleaseWithoutReference) {
    CThing* t = new CThing(1);
    t->Release();
}
TEST(HandleChild, DISABLED_CloseTwice) {
    HThing h = ThingCreate(1);
    HThing keep = ThingCreate(2);
    HandleClose(h);
    HandleClose(h);
    HandleClose(keep);
}

TEST(Handle, MisuseFailsAssertions) {
    TestChildResult r = TestRunChild("HandleChild.DISABLED_WrongKey");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("accessKey (0x0) != rec->accessKey (0x66696c65),  recObject (0x"))
        << r.output;
    r = TestRunChild("HandleChild.DISABLED_ReleaseWithoutReference");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("prevCount")) << r.output;
    r = TestRunChild("HandleChild.DISABLED_CloseTwice");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("rec->object")) << r.output;
}
