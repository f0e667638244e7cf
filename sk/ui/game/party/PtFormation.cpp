// The formation panel of an outpost: the own party's roster, with the
// buttons that remove its selected member and leave the party below it.
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/party/PtButton.h"
#include "sk/ui/game/party/PtRoster.h"

#include <algorithm>

namespace {

constexpr uint32_t ROSTER_STYLES = 0x300;
constexpr uint32_t CHILD_ROSTER = 0, CHILD_REMOVE = 1, CHILD_LEAVE = 2;
constexpr uint32_t BUTTON_STYLES = 0x300;
constexpr float    MEASURE_HEIGHT = 10000;
constexpr uint32_t MSG_EXTRA_HEIGHT = 71;
constexpr uint32_t NOTIFY_SIZE = 7;

class CPtFormation : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, ROSTER_STYLES, CHILD_ROSTER, PtRosterProc, nullptr, L"Roster");
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_REMOVE, PtButtonProc, (const void*)(uintptr_t)PT_BUTTON_REMOVE,
                    L"BtnRemove");
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_LEAVE, PtButtonProc, (const void*)(uintptr_t)PT_BUTTON_LEAVE,
                    L"BtnLeave");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == CHILD_ROSTER && n->notifyId == PT_ROSTER_NOTIFY_MEMBERS)
            FrameNotifyParent(m_frameId, NOTIFY_SIZE, 0, 0);
        else if (n->childCode == CHILD_ROSTER && n->notifyId == PT_ROSTER_NOTIFY_SELECTION)
            FrameSendMsg(FrameGetChild(m_frameId, CHILD_REMOVE), PT_BUTTON_MSG_SELECTION, (void*)n->param, nullptr);
        else if ((n->childCode == CHILD_REMOVE || n->childCode == CHILD_LEAVE) && n->notifyId == PT_BUTTON_NOTIFY_SHOWN)
            FrameInvalidateSize(m_frameId);
    }
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        switch (hdr->msgId) {
        case PT_FRAME_MSG_PLACEMENT:
            if (result)
                *(uint32_t*)result = 0;
            break;
        case MSG_EXTRA_HEIGHT:
            if (result)
                *(float*)result = 0;
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    // The roster on top, the shown buttons side by side below it.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  roster = FrameGetChild(m_frameId, CHILD_ROSTER);
        uint32_t  buttons[2] = {FrameGetChild(m_frameId, CHILD_REMOVE), FrameGetChild(m_frameId, CHILD_LEAVE)};
        float     row = 0;
        FrameSize sizes[2] = {};
        for (uint32_t i = 0; i < 2; ++i) {
            if (buttons[i] && FrameIsShown(buttons[i])) {
                sizes[i] = FrameMeasureSize(buttons[i], {width / 2, MEASURE_HEIGHT});
                row = std::max(row, sizes[i].height);
            }
        }
        FrameSize rs = FrameMeasureSize(roster, {width, MEASURE_HEIGHT});
        if (wanted) {
            *wanted = {width, rs.height + row};
            return;
        }
        FrameSetRect(roster, {0, row}, {width, std::max(0.0f, height - row)});
        float x = 0;
        for (uint32_t i = 0; i < 2; ++i) {
            if (!sizes[i].height)
                continue;
            FrameSetRect(buttons[i], {x, 0}, {width / 2, row});
            x += width / 2;
        }
    }
};

}  // namespace

uint32_t PtFormationProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtFormation>(hdr, param, result);
}
