// The chat window as a frame under the test root: a typed line reaches the
// connection as message 106 with its designator, a server line lands in the
// log, the log recycles its 512 items keeping their codes, history lines
// wait for the open window, new lines time out on the frame clock, and
// Shift with a tab's key switches tabs only in an empty edit.
#include "tests/sk/chat/ChatTestSupport.h"
#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/event/Event.h"
#include "engine/frame/FrPrivate.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/comm/CommCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/GmChat.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t KEY_ENTER = 20, KEY_SHIFT_BIT = 4;

void Key(uint32_t eventId, uint32_t key, uint32_t modifiers = 0) {
    EventKeyPayload payload = {key, 0, modifiers};
    uint32_t        stop    = 0;
    EventMsg        msg     = {0, eventId, sizeof(payload), &stop, nullptr};
    FrameInputOnEvent(&msg, &payload);
}
void Press(uint32_t key, uint32_t modifiers = 0) {
    Key(EVENT_KEY_DOWN, key, modifiers);
    Key(EVENT_KEY_UP, key, modifiers);
}

std::wstring Coded(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }

class GmChatWindowTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        g_chatFake.toFrames = true;
        PrefSetValue(PREF_VALUE_CHAT_STATE, 0);
        PrefSetValue(PREF_VALUE_CHAT_TAB, 0);
    }
    uint32_t Create() {
        uint32_t chat = FrameCreate(0, 0, 12, GmChatProc, nullptr, L"Chat");
        FrameSetRect(chat, {10, 10}, {400, 250});
        FrameRectLayoutPass();
        return chat;
    }
    uint32_t Edit(uint32_t chat) { return FrameGetChild(chat, 1); }
    uint32_t List(uint32_t chat) { return CtlViewGetPage(FrameGetChild(FrameGetChild(chat, 4), 0)); }
    std::vector<uint32_t> Codes(uint32_t list) {
        std::vector<uint32_t> codes;
        for (uint32_t c = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    std::wstring ItemCoded(uint32_t list, uint32_t code) {
        TArray<wchar_t> coded;
        CtlTextMlGetCodedText(CtlFrameListGetItemFrameId(list, code), &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    uint32_t TimedOut(uint32_t list, uint32_t code) {
        uint32_t timedOut = 7;
        FrameSendMsg(CtlFrameListGetItemFrameId(list, code), GMCHATLINE_MSG_GET_TIMED_OUT, nullptr, &timedOut);
        return timedOut;
    }
};

TEST_F(GmChatWindowTest, ATypedLineIsSentWithItsDesignatorAndAServerLineShowsInTheLog) {
    EXPECT_FALSE(GmChatWindowExists());
    uint32_t chat = Create();
    EXPECT_TRUE(GmChatWindowExists());
    FrameSendMsg(chat, GMCHAT_MSG_TYPE, nullptr, nullptr);
    FrameSendMsg(chat, GMCHAT_MSG_FOCUS, nullptr, nullptr);
    ASSERT_TRUE(FrameHasKeyFocus(Edit(chat)));
    CtlEditSetText(Edit(chat), L"hello there");
    Press(KEY_ENTER);
    ASSERT_EQ(1u, g_chatFake.sent.size());
    EXPECT_EQ(L"!hello there", std::wstring((const wchar_t*)(g_chatFake.sent[0].data() + 4)));
    EXPECT_EQ(0u, CtlEditGetTextLength(Edit(chat)));
    EXPECT_EQ(L"hello there", std::wstring(ChatEditHistoryPrev()));
    uint32_t closed = 0;
    FrameSendMsg(chat, GMCHAT_MSG_IS_CLOSED, nullptr, &closed);
    EXPECT_EQ(1u, closed);  // a sent line closes the typing state

    CtlEditSetText(Edit(chat), L"   ");  // blanks only: neither sent nor kept
    FrameSendMsg(chat, GMCHAT_MSG_TYPE, nullptr, nullptr);
    FrameSendMsg(chat, GMCHAT_MSG_FOCUS, nullptr, nullptr);
    Press(KEY_ENTER);
    EXPECT_EQ(1u, g_chatFake.sent.size());

    std::wstring line = Coded(L"Welcome");
    CommCliShowMessage(10, line.c_str());
    CommCliShowMessage(7, line.c_str());  // the window's own notices stay out of the log
    uint32_t list = List(chat);
    ASSERT_EQ((std::vector<uint32_t>{0}), Codes(list));
    EXPECT_NE(std::wstring::npos, ItemCoded(list, 0).find(line.substr(1, line.size() - 2)));
    FrameDestroy(chat);
    EXPECT_FALSE(GmChatWindowExists());
}

TEST_F(GmChatWindowTest, TheLogRecyclesItsOldestItemsAndReloadsLinesByCode) {
    ChatLogEnable();
    uint32_t chat = Create();
    uint32_t list = List(chat);
    for (uint32_t n = 0; n < CHAT_LOG_SIZE + 2; ++n) {
        std::wstring coded = Coded(std::to_wstring(n).c_str());
        ChatLogAdd(coded.c_str(), 3);
        CommCliShowMessage(3, coded.c_str());
    }
    std::vector<uint32_t> codes = Codes(list);
    ASSERT_EQ(CHAT_LOG_SIZE, codes.size());
    EXPECT_EQ(2u, codes.front());
    EXPECT_EQ(0u, codes[CHAT_LOG_SIZE - 2]);
    EXPECT_EQ(1u, codes.back());
    EXPECT_NE(std::wstring::npos, ItemCoded(list, 1).find(Coded(L"513").substr(1)));
    // Time stamps switched: the i-th stored line goes to the first item's code plus i.
    PrefSetFlag(PREF_FLAG_CHAT_TIME_STAMPS, 1);
    uint32_t flag = PREF_FLAG_CHAT_TIME_STAMPS;
    FrameBroadcastMsg(UI_MSG_PREF_FLAG_CHANGED, &flag, nullptr);
    EXPECT_NE(std::wstring::npos, ItemCoded(list, 2).find(Coded(L"2").substr(1)));
    EXPECT_NE(std::wstring::npos, ItemCoded(list, 1).find(Coded(L"513").substr(1)));
    PrefSetFlag(PREF_FLAG_CHAT_TIME_STAMPS, 0);
    FrameDestroy(chat);
}

TEST_F(GmChatWindowTest, HistoryLinesWaitForTheOpenWindowAndNewLinesTimeOut) {
    ChatLogEnable();
    std::wstring old = Coded(L"old");
    ChatLogAdd(old.c_str(), 3);
    uint32_t chat = Create();
    uint32_t list = List(chat);
    EXPECT_EQ(1u, TimedOut(list, 0));
    std::wstring fresh = Coded(L"new");
    CommCliShowMessage(3, fresh.c_str());
    EXPECT_EQ(0u, TimedOut(list, 1));
    FrameTimerTick(18.0f);
    EXPECT_EQ(0u, TimedOut(list, 1));
    FrameTimerTick(0.6f);
    EXPECT_EQ(1u, TimedOut(list, 1));
    FrameDestroy(chat);
}

TEST_F(GmChatWindowTest, ShiftWithATabKeySwitchesTabsOnlyInAnEmptyEdit) {
    uint32_t chat = Create();
    FrameSendMsg(chat, GMCHAT_MSG_TYPE, nullptr, nullptr);
    FrameSendMsg(chat, GMCHAT_MSG_FOCUS, nullptr, nullptr);
    Press(50, KEY_SHIFT_BIT);  // Shift+2: tab 2, the '@' channel
    CtlEditSetText(Edit(chat), L"x");
    Press(KEY_ENTER);
    ASSERT_EQ(1u, g_chatFake.sent.size());
    EXPECT_EQ(L"@x", std::wstring((const wchar_t*)(g_chatFake.sent[0].data() + 4)));
    FrameSendMsg(chat, GMCHAT_MSG_TYPE, nullptr, nullptr);
    FrameSendMsg(chat, GMCHAT_MSG_FOCUS, nullptr, nullptr);
    CtlEditSetText(Edit(chat), L"y");
    Press(51, KEY_SHIFT_BIT);  // not empty: the key goes to the edit
    Press(KEY_ENTER);
    ASSERT_EQ(2u, g_chatFake.sent.size());
    EXPECT_EQ(L'@', g_chatFake.sent[1][4]);
    FrameDestroy(chat);
}

// The open window wears the game's panel (its insets) and gives it back
// when it closes, as often as the player switches.
TEST_F(GmChatWindowTest, TheWindowWearsThePanelOnlyWhileOpen) {
    uint32_t chat = Create();
    for (int round = 0; round < 2; ++round) {
        FrameSendMsg(chat, GMCHAT_MSG_OPEN, nullptr, nullptr);
        EXPECT_FLOAT_EQ(6.0f, FrameGetInsets(chat).left) << "round " << round;
        EXPECT_FLOAT_EQ(4.0f, FrameGetInsets(chat).bottom) << "round " << round;
        FrameSendMsg(chat, GMCHAT_MSG_CLOSE, nullptr, nullptr);
        uint32_t closed = 0;
        FrameSendMsg(chat, GMCHAT_MSG_IS_CLOSED, nullptr, &closed);
        EXPECT_EQ(1u, closed) << "round " << round;
        EXPECT_FLOAT_EQ(0.0f, FrameGetInsets(chat).left) << "round " << round;
    }
    FrameDestroy(chat);
}

}  // namespace

// A chat tab's art shows on a tab that never has the key focus: it lies
// over the label but off the caret layer.
TEST_F(GmChatWindowTest, ATabsArtShowsWithoutTheKeyFocus) {
    uint32_t hidden = 0;
    EXPECT_NE(0u, TestPaintShownModels(GmChatTabBtnProc, {80, 24}, &hidden));
    EXPECT_EQ(0u, hidden);
}
