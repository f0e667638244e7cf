// The formation panel of an outpost: the own party's roster.
#include "sk/ui/game/party/PtFrame.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/party/PtRoster.h"

namespace {

constexpr uint32_t ROSTER_STYLES = 0x300;
constexpr uint32_t CHILD_ROSTER = 0;
constexpr uint32_t MSG_EXTRA_HEIGHT = 71;
constexpr uint32_t NOTIFY_SIZE = 7;

class CPtFormation : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, ROSTER_STYLES, CHILD_ROSTER, PtRosterProc, nullptr, L"Roster");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == CHILD_ROSTER && n->notifyId == PT_ROSTER_NOTIFY_MEMBERS)
            FrameNotifyParent(m_frameId, NOTIFY_SIZE, 0, 0);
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
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t roster = FrameGetChild(m_frameId, CHILD_ROSTER);
        if (wanted)
            *wanted = FrameMeasureSize(roster, {width, height});
        else
            FrameSetRect(roster, {0, 0}, {width, height});
    }
};

}  // namespace

uint32_t PtFormationProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtFormation>(hdr, param, result);
}
