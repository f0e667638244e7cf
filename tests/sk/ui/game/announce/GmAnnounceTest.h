// The announcement windows' tests: frames on the frame tests' root with a
// text table, the mission client in a map instance the test enters, the
// chat lines the windows post, and the texts their controls hold.
#pragma once
#include "../GmTestText.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The guild client holds guild 7 "Hall Keepers" [HK], whose hall the player
// is in (GmAnnounceNeighbours.cpp).
void GmAnnounceTestHallGuild();

class GmAnnounceTest : public GmTextFrameTest {
protected:
    void SetUp() override {
        GmTextFrameTest::SetUp();
        s_chat.clear();
        m_instance = new GmTestInstance();
        ChatSetBroadcastProc(RecordChat);
        GmAnnounceTestHallGuild();
    }
    void TearDown() override {
        ChatSetBroadcastProc(nullptr);
        delete m_instance;
        GmTextFrameTest::TearDown();
    }
    // The first mission whose row passes, or CONST_MISSIONS.
    static uint32_t FindMission(const std::function<bool(uint32_t mission, const uint32_t* row)>& pass) {
        for (uint32_t m = 0; m < CONST_MISSIONS; ++m)
            if (pass(m, ConstMissionGetClientData(m)))
                return m;
        return CONST_MISSIONS;
    }
    // A static text's coded words.
    static std::wstring Coded(uint32_t text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? std::wstring(coded.Ptr(), wcsnlen(coded.Ptr(), coded.Count())) : L"";
    }
    // The clock of timers and fades together. Fades advance first: one that
    // a timer starts moves from the next step.
    static void Step(float seconds) {
        FrameContentUpdate(seconds);
        FrameTimerTick(seconds);
    }
    // A parent that fills the screen and answers nothing of its own.
    static uint32_t CreateParent() { return FrameCreate(0, FRAME_STYLE_FILL_PARENT, 6, PlainProc, nullptr, nullptr); }
    // Centre of a frame's last laid-out rectangle.
    static std::pair<float, float> Centre(uint32_t frame) {
        const FrameRect r = FrameGetRect(frame);
        return {(r.left + r.right) / 2, (r.bottom + r.top) / 2};
    }

    // The chat lines posted: channel and coded text.
    inline static std::vector<std::pair<uint32_t, std::wstring>> s_chat;
    GmTestInstance*                                                 m_instance = nullptr;

private:
    static uint32_t PlainProc(const FrameMsgHdr* hdr, void* param, void* result) {
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    }
    static void RecordChat(uint32_t msgId, void* param) {
        if (msgId != UI_MSG_SHOW_MESSAGE || !param)
            return;
        const CommChatShow* show = (const CommChatShow*)param;
        s_chat.push_back({show->channel, show->text ? show->text : L""});
    }
};
