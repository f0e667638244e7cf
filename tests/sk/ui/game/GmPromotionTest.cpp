// The promotion window on real frames: the variant the account's products
// choose, the texts of each type, the once-a-second countdown on the frame
// clock (seconds below a minute, stopping at 0) and the link, which opens
// only the fixed pages or asks the root and closes.
#include "GmTestText.h"
#include "GmTestWindows.h"
#include "GmViewTestBase.h"

#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcApiPrivate.h"
#include "sk/ui/game/GmPromotion.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t s_timers;
std::vector<uintptr_t> s_returnPrompts;

// Counts the timer ticks the window is sent.
uint32_t CountTimers(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_TIMER)
        ++s_timers;
    return FrameDefProc(hdr, param, result);
}

class GmPromotionTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        GcApiResetAccountState();
        GmTestPromotion() = GmTestPromotionModules{};
        s_timers = 0;
        s_returnPrompts.clear();
    }
    void TearDown() override {
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        GcApiResetAccountState();
        GmViewFrameTest::TearDown();
    }
    // The account owns one of each product.
    void Own(std::vector<uint32_t> products) {
        for (uint32_t& p : products)
            p |= 1u << 16;
        GcApiSetProducts((const uint8_t*)products.data(), (uint32_t)products.size() * 4);
    }
    uint32_t Open(uint32_t type, const std::vector<uint32_t>& words) {
        m_words = words;
        GmPromotionCreate create = {type, m_words.data()};
        m_window = FrameCreate(0, type ? 0x320 : 0x330, 270, GmPromotionProc, &create, L"Promotion");
        FrameSubclass(m_window, CountTimers, 0);
        return m_window;
    }
    std::wstring Shown() const { return GmCoded(FrameGetChild(m_window, GM_PROMOTION_CHILD_TEXT)); }

    std::vector<uint32_t> m_words;
    uint32_t              m_window = 0;
};

std::wstring Id(uint32_t id) { return TextEncodeId(id); }
std::wstring Lit(const wchar_t* text) { return GmLiteral(text); }
TextParam    Coded(uint32_t index, const std::wstring& text) { return TextParam(TEXT_PARAM_CODED1 + index, text.c_str()); }
std::wstring Append(const std::wstring& text, uint32_t id, TextParams params) {
    return TextEncodeAppend(text.c_str(), id, params);
}

// Row 0's countdown text without the flag, for an account with no variant.
std::wstring Countdown(const std::wstring& left) {
    std::wstring title = TextEncode(81954, {TextParam(TEXT_PARAM_NUM1, 164429u), Coded(0, Id(91)), Coded(1, left)});
    return TextEncodeAppendId(Append(title, 82406, {Coded(0, Id(73491))}).c_str(), 82765);
}

TEST_F(GmPromotionTest, TheVariantIsTheFirstOwnedProductOfSixtySevenToEightySix) {
    struct Case {
        std::vector<uint32_t> products;
        uint32_t              variant;
    } cases[] = {
        {{}, GM_PROMOTION_VARIANT_NONE},
        {{66, 87}, GM_PROMOTION_VARIANT_NONE},   // just outside the range
        {{67}, 78},
        {{86}, 97},
        {{70, 68}, 79},                          // the lowest product wins, not the first listed
    };
    for (const Case& c : cases) {
        GcApiResetAccountState();
        Own(c.products);
        EXPECT_EQ(c.variant, GmPromotionChooseVariant()) << c.products.size();
    }
}

TEST_F(GmPromotionTest, TheCountdownTicksOnceASecondShowingSecondsBelowAMinuteAndStopsAtZero) {
    Open(GM_PROMOTION_COUNTDOWN, {0, 61, 0});
    EXPECT_EQ(Countdown(Lit(L"hm 61")), Shown());
    FrameTimerTick(0.5f);
    EXPECT_EQ(0u, s_timers);
    FrameTimerTick(0.5f);
    EXPECT_EQ(1u, s_timers);
    EXPECT_EQ(Countdown(Lit(L"hm 60")), Shown()) << "a minute still shows hours and minutes";
    FrameTimerTick(1.0f);
    EXPECT_EQ(Countdown(Lit(L"s 59")), Shown());
    for (int i = 0; i < 58; ++i)
        FrameTimerTick(1.0f);
    EXPECT_EQ(Countdown(Lit(L"s 1")), Shown());
    FrameTimerTick(1.5f);   // a late tick takes what passed, never below 0
    EXPECT_EQ(Countdown(Lit(L"s 0")), Shown());
    uint32_t ticks = s_timers;
    FrameTimerTick(5.0f);
    FrameTimerTick(5.0f);
    EXPECT_EQ(ticks, s_timers) << "at 0 the timer is not armed again";
}

TEST_F(GmPromotionTest, EachTypeShowsItsTextsByVariantAndTheFlagTakesTheAccountsPromotion) {
    // A plain offer without a variant: the fall-back title.
    Open(GM_PROMOTION_PLAIN, {5});
    EXPECT_EQ(std::wstring(TextEncode(81955, {TextParam(TEXT_PARAM_NUM1, 164431u), Coded(0, Id(92)),
                                              Coded(1, Id(73491))})),
              Shown());
    EXPECT_EQ(0u, s_timers);
    FrameTimerTick(2.0f);
    EXPECT_EQ(0u, s_timers) << "a plain offer has no countdown";
    FrameDestroy(m_window);

    // Variant 79: its own name and second text, then its offer line.
    Own({68});
    Open(GM_PROMOTION_PLAIN, {2});
    std::wstring plain = TextEncode(82405, {TextParam(TEXT_PARAM_NUM1, 205456u), Coded(0, Id(82764)),
                                            Coded(1, Id(82766))});
    EXPECT_EQ(Append(plain, 82767, {TextParam(TEXT_PARAM_NUM1, 345011u)}), Shown());
    FrameDestroy(m_window);

    // With an end date, variant 78: its own title and no second part. The
    // end time counts from 2001.
    GcApiResetAccountState();
    Own({67});
    Open(GM_PROMOTION_TIMED, {7, 3600, 99, 86400});
    EXPECT_EQ(std::wstring(TextEncode(82799, {TextParam(TEXT_PARAM_NUM1, 326477u), Coded(0, Id(57877)),
                                              Coded(1, Lit(L"date 12622867200")), Coded(2, Lit(L"hm 3600"))})),
              Shown());
    FrameDestroy(m_window);

    // The flag shows the account's promotion in place of the record's row,
    // and the record's own row when the account has none.
    GcApiResetAccountState();
    GmTestPromotion().accountPromotion = 7;
    Open(GM_PROMOTION_COUNTDOWN, {0, 30, 1});
    EXPECT_EQ(std::wstring(TextEncode(83571, {TextParam(TEXT_PARAM_NUM1, 326477u), Coded(0, Id(57877)),
                                              Coded(1, Id(73491))})),
              Shown());
    FrameDestroy(m_window);
    GmTestPromotion().accountPromotion = 10;
    Open(GM_PROMOTION_COUNTDOWN, {8, 30, 1});
    EXPECT_EQ(std::wstring(TextEncode(83571, {TextParam(TEXT_PARAM_NUM1, 257830u), Coded(0, Id(82798)),
                                              Coded(1, Id(73491))})),
              Shown());
}

TEST_F(GmPromotionTest, ARowOutsideTheTableLeavesTheWindowWithoutTextOrCountdown) {
    Open(GM_PROMOTION_COUNTDOWN, {10, 30, 0});
    EXPECT_TRUE(FrameIsValid(m_window));
    EXPECT_EQ(L"", Shown());
    FrameTimerTick(2.0f);
    EXPECT_EQ(0u, s_timers);
}

TEST_F(GmPromotionTest, TheLinkOpensOnlyTheFixedPagesOrAsksTheRootAndCloses) {
    uint32_t listener = GmTestListenForUrls();
    FrameProc prompts = [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId == UI_MSG_SHOW_RETURN_PROMPT)
            s_returnPrompts.push_back((uintptr_t)param);
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    };
    uint32_t root = FrameCreate(0, 0, 0x7ffe, prompts, nullptr, nullptr);
    FrameRegisterMsg(root, UI_MSG_SHOW_RETURN_PROMPT);
    // What the link carries (its anchor and the words of the text) is never opened.
    const char* served = "https://elsewhere.example/steal";
    auto follow = [this, served] {
        FrameNotifyParent(FrameGetChild(m_window, GM_PROMOTION_CHILD_TEXT), CTL_TEXTML_NOTIFY_LINK, 3,
                          (uintptr_t)served);
    };
    struct Case {
        uint32_t                 product;
        std::vector<std::string> urls;
    } cases[] = {
        {68, {GM_PROMOTION_URL_STORE, GM_PROMOTION_URL_OFFER}},   // variant 79
        {70, {GM_PROMOTION_URL_STORE}},                           // variant 81
    };
    for (const Case& c : cases) {
        GcApiResetAccountState();
        Own({c.product});
        GmTestLaunchedUrls().clear();
        Open(GM_PROMOTION_COUNTDOWN, {0, 30, 0});
        follow();
        EXPECT_EQ(c.urls, GmTestLaunchedUrls()) << c.product;
        EXPECT_TRUE(FrameIsValid(m_window)) << "these links leave the window open";
        EXPECT_TRUE(s_returnPrompts.empty());
        FrameDestroy(m_window);
    }
    for (const std::string& url : {std::string(GM_PROMOTION_URL_STORE), std::string(GM_PROMOTION_URL_OFFER)})
        EXPECT_EQ(0u, url.rfind("https://", 0)) << url;

    GcApiResetAccountState();
    Own({71});   // variant 82: no pages of its own
    GmTestLaunchedUrls().clear();
    Open(GM_PROMOTION_PLAIN, {1});
    follow();
    EXPECT_TRUE(GmTestLaunchedUrls().empty());
    EXPECT_EQ(std::vector<uintptr_t>{1}, s_returnPrompts);
    EXPECT_FALSE(FrameIsValid(m_window));
    FrameDestroy(root);
    FrameDestroy(listener);
}

}  // namespace
