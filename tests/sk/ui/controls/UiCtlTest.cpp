// The controller base: which handler each message reaches, that the lower
// classes always see it, the object's lifetime and close vetoes.
#include "engine/controls/CtlInstance.h"
#include "sk/ui/controls/UiCtl.h"
#include "../../../engine/frame/FrameTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Log shared by the recording controllers. It is static and outlives a test, so a test empties it
// before the step whose calls it compares.
std::vector<std::string> s_calls;
int                      s_alive;

// Writes an entry as slot name, "@" and frame id, so "OnPaint@3" is the paint handler of frame 3.
// The id shows that the object already knew its frame when the handler ran.
void Note(const char* slot, uint32_t frame) { s_calls.push_back(std::string(slot) + "@" + std::to_string(frame)); }

// The calls without the frame system's own notifications of creation.
std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    // rfind with position 0 matches only at the start of the entry. "OnNotifySelf@3" is dropped,
    // while "OnNotify@3" does not begin with the longer name and is kept.
    for (const std::string& c : s_calls)
        if (c.rfind("OnNotifySelf", 0) != 0)
            calls.push_back(c);
    // Clears the skipped entries too, so they cannot turn up in a later comparison.
    s_calls.clear();
    return calls;
}

// Notes every slot; answers class message 75 itself.
struct CRecordingCtl : public CUiCtl {
    // The constructor and destructor keep s_alive equal to the number of recording objects in
    // existence, derived ones included. That is how the tests see when a controller is made and
    // freed.
    CRecordingCtl() { ++s_alive; }
    ~CRecordingCtl() override { --s_alive; }
    void OnUpdate(void*) override { Note("OnUpdate", m_frameId); }
    void OnTime(void*) override { Note("OnTime", m_frameId); }
    void OnAddRect(void*) override { Note("OnAddRect", m_frameId); }
    void OnChar(void*) override { Note("OnChar", m_frameId); }
    // Writes the word even when veto is 0, which erases a veto left by a class above. A controller
    // that inherits the empty handler leaves the word as it finds it. The close test depends on
    // this difference.
    void OnClose(uint32_t* result) override {
        Note("OnClose", m_frameId);
        if (result)
            *result = veto;
    }
    void OnPaint(void*) override { Note("OnPaint", m_frameId); }
    void OnCreate(void* record) override {
        Note("OnCreate", m_frameId);
        createParam = CreateParam(record);
    }
    void OnDestroy() override { Note("OnDestroy", m_frameId); }
    void OnEnable(void*) override { Note("OnEnable", m_frameId); }
    void OnQueryRect(float*) override { Note("OnQueryRect", m_frameId); }
    void OnKeyDown(void*) override { Note("OnKeyDown", m_frameId); }
    void OnKeyRemap() override { Note("OnKeyRemap", m_frameId); }
    void OnLanguageChanged(void*) override { Note("OnLanguageChanged", m_frameId); }
    void OnMouseDown(void*) override { Note("OnMouseDown", m_frameId); }
    void OnMouseFocus(void*) override { Note("OnMouseFocus", m_frameId); }
    void OnMouseMove(void*) override { Note("OnMouseMove", m_frameId); }
    void OnMouseUp(void*) override { Note("OnMouseUp", m_frameId); }
    void OnPosted(void*) override { Note("OnPosted", m_frameId); }
    void OnNotify(const FrameNotifyMsg*) override { Note("OnNotify", m_frameId); }
    void OnNotifySelf(const FrameNotifyMsg*, uint32_t*) override { Note("OnNotifySelf", m_frameId); }
    void OnRectChanged(void*) override { Note("OnRectChanged", m_frameId); }
    void OnRender(void*) override { Note("OnRender", m_frameId); }
    void OnRenderCustom(void*) override { Note("OnRenderCustom", m_frameId); }
    void OnShow(void*) override { Note("OnShow", m_frameId); }
    void OnSize(void*) override { Note("OnSize", m_frameId); }
    void OnMeasure(void*) override { Note("OnMeasure", m_frameId); }
    void OnTextReady(void*) override { Note("OnTextReady", m_frameId); }
    void OnTimer(const FrameMsgTimer*) override { Note("OnTimer", m_frameId); }

    // Returning true ends the message at this class with the value in answer; returning false lets
    // it go on to the class below. Message 75 leaves a note as well, because it has no slot that
    // would record it.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId == 75) {
            Note("Class75", self->m_frameId);
            *answer = 7;
            return true;
        }
        // The pair goes out through result, and answer is not touched. Without a result buffer
        // there is nowhere to write, so the message counts as unanswered and is passed on.
        if (hdr->msgId == 82 && result) {
            ((float*)result)[0] = 1.5f;
            ((float*)result)[1] = 2.5f;
            return true;
        }
        return false;
    }

    uint32_t    veto        = 0;
    const void* createParam = nullptr;
};

// Derives from test class A through message 4.
struct CDerivedCtl : public CRecordingCtl {
    // Static, so it is chosen by the class given to UiCtlInstanceProc and not through the object's
    // virtual functions.
    static FrameProc BaseProc() { return TestProc(TC_A); }
};

class UiCtlTest : public FrameTest {
protected:
    // Resets the log and the count after the base fixture is ready, since both would otherwise
    // carry over from the test before.
    void SetUp() override {
        FrameTest::SetUp();
        s_calls.clear();
        s_alive = 0;
    }
};

// Indexed by the slot number that UiCtlSlotOf returns. Slots 7, 11 and 12 are null because no
// message in the expected map leads to them; a string must not be built from those entries.
const char* const SLOT_NAMES[] = {
    "OnUpdate",     "OnTime",        "OnAddRect", "OnChar",     "OnClose",       "OnPaint",           "OnCreate",
    nullptr,        "OnDestroy",     "OnEnable",  "OnQueryRect", nullptr,        nullptr,             "OnKeyDown",
    "OnKeyRemap",   "OnLanguageChanged", "OnMouseDown", "OnMouseFocus", "OnMouseMove", "OnMouseUp", "OnPosted",
    "OnNotify",     "OnNotifySelf",  "OnRectChanged", "OnRender", "OnRenderCustom", "OnShow",         "OnSize",
    "OnMeasure",    "OnTextReady",   "OnTimer",
};

}  // namespace

// Checks the id-to-slot table by itself first, then sends the same ids through a live frame, so a
// wrong table entry can be told from a wrong dispatch.
TEST_F(UiCtlTest, EachIdReachesItsSlotAndAlwaysTheBaseClass) {
    // Message id -> slot; every other id 0..80 has none.
    const std::map<uint32_t, int> expected = {
        {60, 0},  {61, 1},  {1, 2},   {3, 3},   {7, 4},   {8, 5},   {9, 6},   {11, 8},  {12, 9},  {19, 10},
        {30, 13}, {63, 14}, {64, 15}, {34, 16}, {35, 17}, {42, 18}, {44, 19}, {66, 20}, {46, 21}, {47, 22},
        {48, 23}, {67, 24}, {49, 25}, {50, 26}, {51, 27}, {52, 28}, {54, 29}, {55, 30},
    };
    // An id missing from the map must give -1, so a message that gains a slot by accident fails
    // here as well.
    for (uint32_t id = 0; id <= 80; ++id)
        EXPECT_EQ(expected.count(id) ? expected.at(id) : -1, UiCtlSlotOf(id)) << "message " << id;

    uint32_t f = TestCreate(0, "f");
    // The controller goes on top of the frame's test class, whose log then shows exactly what the
    // controller lets through.
    FrameSubclass(f, UiCtlInstanceProc<CRecordingCtl>, 0);
    TestTakeLog();
    s_calls.clear();
    // The notify and timer handlers take typed records, so those messages get real ones. The
    // recording handlers ignore their parameter, and the other ids are sent with null.
    FrameNotifyMsg notify = {f, 0, 6, 0, 0};
    FrameMsgTimer  timer  = {1, 0};
    float          words[8] = {};
    for (uint32_t id = 0; id <= 80; ++id) {
        // These belong to the making and ending of frames and classes. Sent by hand to a live
        // frame, create and destroy would disturb the object's lifetime in the middle of the loop.
        if (id == FRAME_MSG_CREATE || id == FRAME_MSG_DESTROY || id == FRAME_MSG_GET_BASE ||
            id == FRAME_MSG_CLASS_INIT || id == FRAME_MSG_CLASS_TERM)
            continue;
        void* param = (id == FRAME_MSG_NOTIFY || id == FRAME_MSG_NOTIFY_SELF) ? (void*)&notify
                      : id == FRAME_MSG_TIMER                                ? (void*)&timer
                                                                             : nullptr;
        uint32_t result[4] = {};
        // Message 19 hands its handler a float pointer and gets eight floats. The other ids get
        // four zeroed words, which is room enough for the two floats message 82 writes.
        uint32_t answer    = FrameMsgDispatch(FrameLookup(f), id, param, id == 19 ? (void*)words : (void*)result);
        int      slot      = UiCtlSlotOf(id);
        // Stays empty for an id without a slot, so the comparison also proves that no handler ran
        // for it. Message 75 is singled out because its note comes from ClassMsg.
        std::vector<std::string> want;
        if (id == 75)
            want = {"Class75@" + std::to_string(f)};
        else if (slot >= 0)
            want = {std::string(SLOT_NAMES[slot]) + "@" + std::to_string(f)};
        EXPECT_EQ(want, s_calls) << "message " << id;
        s_calls.clear();
        Lines base = TestTakeLog();
        // Three outcomes: 75 is answered and must leave the base log empty; 82 is answered too,
        // since result is given, and is left out of the count; any other id must reach the base
        // exactly once.
        if (id == 75) {
            EXPECT_EQ(7u, answer);
            EXPECT_TRUE(base.empty()) << "an answered class message stops at its class";
        } else if (id != 82) {
            ASSERT_EQ(1u, base.size()) << "message " << id;
            // Cuts the line before its details, so "A:8@f" is compared as "A:8".
            EXPECT_EQ("A:" + std::to_string(id), base[0].substr(0, base[0].find_first_of("=(@")));
        }
    }
    FrameDestroy(f);
}

TEST_F(UiCtlTest, ObjectIsStoredBeforeCreateAndFreedAfterDestroy) {
    static const char* name = "g";
    uint32_t f = FrameCreate(0, 0, 0, UiCtlInstanceProc<CDerivedCtl>, name, nullptr);
    // One object exists as soon as FrameCreate returns. The OnCreate entry below, with the right
    // frame id, shows it was already in place when the create message came.
    EXPECT_EQ(1, s_alive);
    EXPECT_EQ((std::vector<std::string>{"OnCreate@" + std::to_string(f)}), TakeCalls());
    // Message 4 named class A as the base: it sees what the controller passes on.
    s_calls.clear();
    TestTakeLog();
    FrameMsgDispatch(FrameLookup(f), FRAME_MSG_KEY_REMAP, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"OnKeyRemap@" + std::to_string(f)}), s_calls);
    EXPECT_EQ((Lines{"A:63@g"}), TestTakeLog());
    s_calls.clear();
    FrameDestroy(f);
    // The entry is written by the object itself, so it was still alive during the destroy message;
    // the count of 0 afterwards shows it was freed later.
    EXPECT_EQ((std::vector<std::string>{"OnDestroy@" + std::to_string(f)}), TakeCalls());
    EXPECT_EQ(0, s_alive);
}

TEST_F(UiCtlTest, CloseProceedsOnlyWhenNoClassLeavesAVeto) {
    struct CVeto : public CRecordingCtl {
        // Runs after the member initialiser of the base, so 1 replaces the default 0.
        CVeto() { veto = 1; }
    };
    struct CClearVeto : public CRecordingCtl {};
    struct CSilent : public CUiCtl {};
    // Upper class vetoes, lower one leaves the word alone: the frame stays.
    uint32_t kept = TestCreate(0, "kept");
    FrameSubclass(kept, UiCtlInstanceProc<CSilent>, 0);
    // The class added last is the upper one and sees the message first. CVeto writes 1, CSilent
    // leaves it, and the word is still 1 when the close is decided.
    FrameSubclass(kept, UiCtlInstanceProc<CVeto>, 0);
    FrameClose(kept);
    EXPECT_TRUE(FrameIsValid(kept));
    // A lower class that writes 0 over the veto lets the close go on.
    uint32_t gone = TestCreate(0, "gone");
    FrameSubclass(gone, UiCtlInstanceProc<CClearVeto>, 0);
    // Same order as above, but CClearVeto inherits the recording handler and writes its own veto,
    // 0, over the 1.
    FrameSubclass(gone, UiCtlInstanceProc<CVeto>, 0);
    FrameClose(gone);
    EXPECT_FALSE(FrameIsValid(gone));
    FrameDestroy(kept);
    // CSilent does not derive from the recording controller and is not counted. The 0 covers both
    // CVeto objects and the CClearVeto, freed by the close as well as by the direct destroy.
    EXPECT_EQ(0, s_alive);
}

TEST_F(UiCtlTest, Query82AnswersZeroUnlessTheFrameWritesThePair) {
    uint32_t plain = TestCreate(0, "plain");
    // No class on this frame writes the pair, so both halves must come back as zero and not as
    // leftover memory.
    UiCtlPair none = UiCtlQuery82(plain);
    EXPECT_EQ(0.f, none.a);
    EXPECT_EQ(0.f, none.b);
    uint32_t answering = TestCreate(0, "answering");
    FrameSubclass(answering, UiCtlInstanceProc<CRecordingCtl>, 0);
    // The query has to supply a result buffer, because the recording class writes 1.5 and 2.5 only
    // when it gets one.
    UiCtlPair pair = UiCtlQuery82(answering);
    EXPECT_EQ(1.5f, pair.a);
    EXPECT_EQ(2.5f, pair.b);
}

namespace {

int s_twinAlive;
std::vector<std::string> s_twin;

// A control object of the twin: set up with its create parameter, answers
// class message 71 and the key-down message.
struct CTwinCtl {
    CTwinCtl() { ++s_twinAlive; }
    ~CTwinCtl() { --s_twinAlive; }
    // The parameter may be null, as it is when the object arrives through FrameSubclass; the text
    // "(null)" stands in, since a string cannot be built from a null pointer.
    void Setup(const void* createParam) {
        s_twin.push_back(std::string("setup ") + (createParam ? (const char*)createParam : "(null)"));
    }
    // Notes only what it answers. A message it declines leaves no entry here and has to be looked
    // for in the base's log.
    bool OnMsg(const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId == 71 || hdr->msgId == FRAME_MSG_KEY_DOWN) {
            s_twin.push_back("msg " + std::to_string(hdr->msgId));
            *answer = 5;
            return true;
        }
        return false;
    }
    uint32_t m_frameId = 0;
};

}  // namespace

TEST_F(UiCtlTest, TwinSetsUpAnswersItsMessagesAndPassesTheRestOn) {
    s_twin.clear();
    s_twinAlive = 0;
    uint32_t f = TestCreate(0, "t");
    FrameSubclass(f, CtlInstanceProc<CTwinCtl>, 0);
    EXPECT_EQ(1, s_twinAlive);
    TestTakeLog();
    EXPECT_EQ(5u, FrameSendMsg(f, 71, nullptr, nullptr));
    // The object returns false for 72, so this one falls through to test class A.
    FrameSendMsg(f, 72, nullptr, nullptr);
    FrameKeyMsg key = {20, 0, 0};
    FrameMsgDispatch(FrameLookup(f), FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_EQ((std::vector<std::string>{"setup (null)", "msg 71", "msg 30"}), s_twin);
    // Neither 71 nor the key-down message may appear here, since both ended at the object.
    EXPECT_EQ((Lines{"A:72@t"}), TestTakeLog()) << "only what the object does not answer reaches the base";
    FrameDestroy(f);
    EXPECT_EQ(0, s_twinAlive);
}

namespace {

int s_classInits;
// The value PassOn returned to the last OnMeasure, kept so the tests can compare it with what the
// base answered.
uint32_t s_passedOn;

// Draws its own part (the base never sees message 1), refines the base's
// measure, answers the wheel itself and adds a style while it is made.
struct CSkeletonCtl : public CUiCtl {
    static FrameProc BaseProc() { return TestProc(TC_A); }
    // Sets its bit with OR through the pointer, so styles already asked for stay in place.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x1000; }
    static void      ClassInit() { ++s_classInits; }

    // Sends another message to the same frame before answering its own. Answer(1) must still apply
    // to message 1 after the nested measure has come and gone; otherwise the 1 would be lost or
    // the base would see message 1.
    void OnAddRect(void*) override {
        FrameMeasureMsg nested = {};
        FrameMsgDispatch(FrameLookup(m_frameId), FRAME_MSG_MEASURE, &nested, nullptr);
        Answer(1);
    }
    // PassOn gives the message to the base at once and returns the base's answer. The message must
    // not be passed on a second time when the handler returns, which the single base line in the
    // test confirms.
    void OnMeasure(void*) override { s_passedOn = PassOn(); }
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != FRAME_MSG_MOUSE_WHEEL)
            return false;
        *answer = 4;
        return true;
    }
};

}  // namespace

TEST_F(UiCtlTest, HandlersAnswerOrPassOnAndMessagesWithoutSlotReachTheClass) {
    s_classInits = 0;
    s_passedOn   = 0;
    static const char* name = "s";
    // Scripts class A to answer 9 to a measure, a value that the controller never produces itself.
    TestOn("s", FRAME_MSG_MEASURE, [](const FrameMsgHdr*, void*, void*) { return 9u; }, TC_A);
    uint32_t f = FrameCreate(0, 0, 0, UiCtlInstanceProc<CSkeletonCtl>, name, nullptr);
    // The second frame of the same class is there to show that ClassInit runs once for the class
    // and not once per frame.
    uint32_t g = FrameCreate(0, 0, 0, UiCtlInstanceProc<CSkeletonCtl>, name, nullptr);
    EXPECT_EQ(1, s_classInits);
    EXPECT_TRUE(FrameTestStyles(f, 0x1000));
    TestTakeLog();
    struct Case {
        uint32_t msgId, answer;
        Lines    base;
    };
    const Case cases[] = {
        {FRAME_MSG_MEASURE, 9, {"A:52@s"}},      // passed on once, its answer kept
        {FRAME_MSG_ADD_RECT, 1, {"A:52@s"}},     // answered; only the nested measure below
        {FRAME_MSG_MOUSE_WHEEL, 4, {}},          // no slot: the class answers it
        {FRAME_MSG_KEY_UP, 0, {"A:32@s"}},       // no slot, not answered: passed on
    };
    for (const Case& c : cases) {
        // Reset for each case, so the 9 from the plain measure cannot pass for the result of the
        // nested one.
        s_passedOn = 0;
        FrameMeasureMsg record = {};
        uint32_t answer = FrameMsgDispatch(FrameLookup(f), c.msgId, &record, nullptr);
        EXPECT_EQ(c.answer, answer) << "message " << c.msgId;
        Lines base = TestTakeLog();
        // Removes the details after the message number and puts the name back, so the comparison
        // covers the class and the message only.
        for (std::string& line : base)
            line = line.substr(0, line.find_first_of("=(@")) + "@s";
        EXPECT_EQ(c.base, base) << "message " << c.msgId;
        if (c.msgId == FRAME_MSG_MEASURE || c.msgId == FRAME_MSG_ADD_RECT) {
            EXPECT_EQ(9u, s_passedOn) << "message " << c.msgId;
        }
    }
    FrameDestroy(f);
    FrameDestroy(g);
}

namespace {

std::vector<std::string> s_seen;

// Paints by its frame's styles and its class's flags; a nested paint sees
// its own header, and the outer handler its own again afterwards.
struct CStyledCtl : public CUiCtl {
    // Seen runs before and after the nested paint, which gives four entries: outer, nested,
    // nested, outer.
    void OnPaint(void*) override {
        Seen();
        // The nested paint finds class flags 0x3, where bit 0x4 is clear, so the recursion stops
        // after one level.
        if ((Msg().styles & 0x40) && (Msg().classFlags & 0x4)) {
            // Replaces the three low bits given by the mask 0x7, turning 0x5 into 0x3.
            FrameSetClassFlags(m_frameId, UiCtlInstanceProc<CStyledCtl>, 0x3, 0x7);
            FrameMsgDispatch(FrameLookup(m_frameId), FRAME_MSG_PAINT, nullptr, nullptr);
        }
        Seen();
    }
    // Keeps only the low byte of each word, so higher bits do not enter the comparison.
    void Seen() {
        const FrameMsgHdr& hdr = Msg();
        s_seen.push_back(std::to_string(hdr.msgId) + " " + std::to_string(hdr.styles & 0xff) + " " +
                         std::to_string(hdr.classFlags & 0xff));
    }
};

}  // namespace

TEST_F(UiCtlTest, HandlersReadTheStylesAndClassFlagsOfTheirMessage) {
    s_seen.clear();
    uint32_t f = TestCreate(0, "t", TC_A, 0x41);
    FrameSubclass(f, UiCtlInstanceProc<CStyledCtl>, 0x5);
    FrameMsgDispatch(FrameLookup(f), FRAME_MSG_PAINT, nullptr, nullptr);
    // Styles 0x41 read as 65 throughout. The class flags go 5, 3, 3, 5: the outer handler still
    // reads the flags its message arrived with, although the class already holds 3.
    EXPECT_EQ((std::vector<std::string>{"8 65 5", "8 65 3", "8 65 3", "8 65 5"}), s_seen);
    FrameDestroy(f);
}

namespace {

struct CFoundCtl : public CUiCtl {
    // A value to read back through the found pointer, showing that it leads to the right object.
    int mark = 7;
};
struct COtherCtl : public CUiCtl {};

}  // namespace

TEST_F(UiCtlTest, FindReachesTheNamedClassUnderOthersAndNothingElse) {
    uint32_t f = TestCreate(0, "found");
    FrameSubclass(f, UiCtlInstanceProc<CFoundCtl>, 0);
    // Placed on top, so the search for CFoundCtl has to go past a controller of another class.
    FrameSubclass(f, UiCtlInstanceProc<COtherCtl>, 0);
    CFoundCtl* found = UiCtlFind<CFoundCtl>(f);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(7, found->mark);
    EXPECT_EQ(f, found->m_frameId);
    EXPECT_NE(nullptr, UiCtlFind<COtherCtl>(f));
    uint32_t plain = TestCreate(0, "plain");
    EXPECT_EQ(nullptr, UiCtlFind<CFoundCtl>(plain)) << "a frame without the class";
    EXPECT_EQ(nullptr, UiCtlFind<CFoundCtl>(0));
    FrameDestroy(f);
    // The id is stale by now, and the lookup must give null, not the freed object.
    EXPECT_EQ(nullptr, UiCtlFind<CFoundCtl>(f)) << "a frame no longer live";
    FrameDestroy(plain);
}
