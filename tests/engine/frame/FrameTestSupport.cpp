#include "FrameTestSupport.h"

#include <cmath>
#include <map>

std::vector<GrAlphaCall> g_grAlphaCalls;

void GrModelSetAlpha(HGrModel model, uint8_t alpha) { g_grAlphaCalls.push_back({model, alpha}); }

struct TestRule {
    std::string frame;
    uint32_t    msgId;
    int         cls;
    TestAction  action;
};

static std::vector<std::string>          s_log;
static std::vector<uint32_t>             s_logMsgIds;
static std::map<uint32_t, std::string>   s_names;
static std::vector<TestRule>             s_rules;
static int                               s_base[TC_COUNT] = {-1, -1, -1, -1, -1, -1};
static uint32_t                          s_baseFlags[TC_COUNT];

static std::string NameOf(uint32_t id) {
    if (!id)
        return "-";
    auto it = s_names.find(id);
    return it == s_names.end() ? "#" + std::to_string(id) : it->second;
}

static std::string Describe(const FrameMsgHdr* hdr, void* param) {
    std::string text = std::to_string(hdr->msgId);
    switch (hdr->msgId) {
    case FRAME_MSG_ACTIVATE:
    case FRAME_MSG_ENABLE:
    case FRAME_MSG_SHOW:
        text += "=" + std::to_string((uintptr_t)param);
        break;
    case FRAME_MSG_NOTIFY:
    case FRAME_MSG_NOTIFY_SELF: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        text += "(n" + std::to_string(n->notifyId) + " " + NameOf(n->childId) + ")";
        break;
    }
    case FRAME_MSG_TIMER:
        text += "(t" + std::to_string(((const FrameMsgTimer*)param)->code) + ")";
        break;
    case FRAME_MSG_OPACITY:
        text += "=" + std::to_string((int)lrintf(*(const float*)param * 100));
        break;
    default:
        break;
    }
    return text;
}

template <int N>
static uint32_t ClassProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Classes added later get a create parameter of 0.
    if (hdr->msgId == FRAME_MSG_CREATE && hdr->frameId && *(const char* const*)param)
        s_names[hdr->frameId] = *(const char* const*)param;
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        FrameGetBaseMsg* get = (FrameGetBaseMsg*)param;
        *get->baseProc       = s_base[N] >= 0 ? TestProc(s_base[N]) : nullptr;
        *get->baseFlags      = s_baseFlags[N];
    }
    std::string frame = NameOf(hdr->frameId);
    s_log.push_back(std::string(1, (char)('A' + N)) + ":" + Describe(hdr, param) + "@" + frame);
    s_logMsgIds.push_back(hdr->msgId);
    for (size_t i = 0; i < s_rules.size(); ++i) {
        const TestRule& rule = s_rules[i];
        if (rule.msgId == hdr->msgId && rule.frame == frame && (rule.cls < 0 || rule.cls == N)) {
            TestAction action = rule.action;  // the action may add rules
            return action(hdr, param, result);
        }
    }
    return 0;
}

FrameProc TestProc(int cls) {
    static const FrameProc procs[TC_COUNT] = {ClassProc<0>, ClassProc<1>, ClassProc<2>,
                                              ClassProc<3>, ClassProc<4>, ClassProc<5>};
    return procs[cls];
}

void TestSetBase(int cls, int baseCls, uint32_t baseFlags) {
    s_base[cls]      = baseCls;
    s_baseFlags[cls] = baseFlags;
}

void TestOn(const std::string& frame, uint32_t msgId, TestAction action, int cls) {
    s_rules.push_back({frame, msgId, cls, action});
}

uint32_t TestCreate(uint32_t parentId, const char* name, int cls, uint32_t styles, uint32_t childCode,
                    const wchar_t* controlName) {
    return FrameCreate(parentId, styles, childCode, TestProc(cls), name, controlName);
}

std::vector<std::string> TestTakeLog() {
    std::vector<std::string> lines;
    lines.swap(s_log);
    s_logMsgIds.clear();
    return lines;
}

std::vector<std::string> TestTakeLog(std::initializer_list<uint32_t> msgIds) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < s_log.size(); ++i) {
        for (uint32_t id : msgIds) {
            if (s_logMsgIds[i] == id)
                lines.push_back(s_log[i]);
        }
    }
    s_log.clear();
    s_logMsgIds.clear();
    return lines;
}

void FrameTest::SetUp() {
    for (int i = 0; i < TC_COUNT; ++i)
        TestSetBase(i, -1);
    s_rules.clear();
    g_grAlphaCalls.clear();
    ASSERT_EQ(0u, FrameGetCount());
    Frame* root = FrameRootCreate();
    s_names[root->msg.id] = "root";
    TestTakeLog();
}

void FrameTest::TearDown() {
    s_rules.clear();
    FrameRootDestroy();
    FrameReleaseIds();
    EXPECT_EQ(0u, FrameGetCount());
    TestTakeLog();
    s_names.clear();
}
