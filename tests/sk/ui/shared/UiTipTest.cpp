// Tooltip frames: the width limit of each style, and a live tip that rebuilds
// its text on the UI messages its content subscribed to.
#include "UiSharedFakes.h"

#include "engine/controls/CtlTextMl.h"
#include "sk/ui/controls/UiTip.h"

#include <string>

namespace {

// Measures plain tips under each width style, and follows a live tip from its factory to its
// destruction. The live tip gets its content from Factory, asks it for text, passes it subscribed
// messages and asks again when FilterMsg returns 1. CContent reports through s_counts, so a test
// resets that first.
class UiTipTest : public UiSharedTest {};

const wchar_t TEXT_A[] = {0x0501, 0};
const wchar_t TEXT_B[] = {0x0502, 0};
constexpr uint32_t MSG_WATCHED = 0x10000190, MSG_OTHER = 0x10000191;

struct Counts {
    int texts = 0, deleted = 0;
};
// Kept outside the content, because the deletion is checked after the content is gone.
Counts s_counts;

class CContent : public CUiTipContent {
public:
    explicit CContent(uint32_t extra) : m_extra(extra) {}
    ~CContent() override { ++s_counts.deleted; }
    const wchar_t* GetText() override {
        ++s_counts.texts;
        return m_rebuilt ? TEXT_B : TEXT_A;
    }
    uint32_t FilterMsg(const FrameMsgHdr* hdr, void*, void*) override {
        if (hdr->msgId != MSG_WATCHED)
            return 0;
        // The flag is set before 1 is returned, so the rebuild this asks for already gets TEXT_B.
        m_rebuilt = true;
        return 1;
    }
    void GetSubscriptions(TArray<uint32_t>* msgIds) override { msgIds->Add(MSG_WATCHED); }
    uint32_t m_extra;
    bool     m_rebuilt = false;
};

struct CreateParam {
    // This must stay the first member: Factory receives its address and casts it back to the whole
    // CreateParam to reach extra.
    UiTipCreateParam base;
    uint32_t         extra;
};
uint32_t s_extraSeen;

CUiTipContent* Factory(const UiTipCreateParam* param) {
    s_extraSeen = ((const CreateParam*)param)->extra;
    return new CContent(s_extraSeen);
}

std::wstring CodedText(uint32_t tip) {
    TArray<wchar_t> text;
    FrameSendMsg(FrameGetChild(tip, 0), CTL_TEXTML_MSG_GET_CODED_TEXT, nullptr, &text);
    // An empty array gives an empty string without its pointer being read as text.
    return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
}

}  // namespace

TEST_F(UiTipTest, TheStyleLimitsTheWidth) {
    // The game tip's border adds 7 on either side of the text.
    struct Case {
        uint32_t styles;
        // The expected width is the smaller of the offer and the style's limit, which is a text
        // width plus 14 of border: 200 + 14 for narrow, 400 + 14 without a style, 600 + 14 for
        // wide. An offer of 150 stays 150.
        float    offered, width;
    } const cases[] = {
        {UI_TIP_STYLE_NARROW, 1000, 214}, {UI_TIP_STYLE_WIDE, 1000, 614}, {0, 1000, 414}, {0, 150, 150},
        {UI_TIP_STYLE_WIDE, 500, 500},    {UI_TIP_STYLE_NARROW, 214, 214},
    };
    for (const Case& c : cases) {
        uint32_t tip = FrameCreate(0, c.styles, 7, UiTipPlainProc, TEXT_A, nullptr);
        EXPECT_EQ(std::wstring(TEXT_A), CodedText(tip));
        EXPECT_FLOAT_EQ(c.width, FrameMeasureSize(tip, {c.offered, 1000}).width) << c.styles << " " << c.offered;
        FrameDestroy(tip);
    }
}

TEST_F(UiTipTest, ALiveTipRebuildsOnItsSubscribedMessagesAndFreesItsContent) {
    s_counts = Counts{};
    CreateParam param = {{Factory}, 42};
    uint32_t    tip   = FrameCreate(0, 0, 7, UiTipProc, &param, nullptr);
    EXPECT_EQ(42u, s_extraSeen) << "the factory sees the whole record";
    EXPECT_EQ(std::wstring(TEXT_A), CodedText(tip));
    EXPECT_EQ(1, s_counts.texts);
    FrameBroadcastMsg(MSG_OTHER, nullptr, nullptr);
    EXPECT_EQ(1, s_counts.texts) << "a message it did not subscribe to does not arrive";
    FrameBroadcastMsg(MSG_WATCHED, nullptr, nullptr);
    EXPECT_EQ(2, s_counts.texts);
    EXPECT_EQ(std::wstring(TEXT_B), CodedText(tip));
    FrameDestroy(tip);
    // The tip owns the content its factory made and deletes it exactly once.
    EXPECT_EQ(1, s_counts.deleted);
}
