// The redirect panel: the offer's text for every member and, for the leader
// only, the button that accepts it.
#include "sk/ui/game/party/PtPanels.h"
#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Shows the party's redirect offer in a leader's and a member's form and passes the leader's click
// on to the party client. Update picks the form from the current leader flag; it runs once at
// creation and again when the leader changes, so no copy of the flag is kept.
constexpr uint32_t BUTTON_STYLES = 0x220000, TEXT_STYLES = 0x24000;

class CPtRedirect : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, BUTTON_STYLES, PT_REDIRECT_CHILD_BUTTON, UiCtlBtnProc,
                    TextEncodeId(PT_REDIRECT_TEXT_ACCEPT), L"BtnRedirect");
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, PT_REDIRECT_CHILD_TEXT, CtlTextProc, nullptr, L"TxtRedirect");
        CtlTextSetCodedText(text, TextEncodeId(PT_REDIRECT_TEXT_LEADER));
        // Must follow both FrameCreate calls, because Update finds the children by code and
        // asserts that the button exists.
        Update();
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_LEADER_CHANGED);
        FrameApplyForm(m_frameId, L"PtRedirect");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // The click sends the request and leaves the panel as it is.
        if (n && n->childCode == PT_REDIRECT_CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            PartyCliRedirect();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PARTY_LEADER_CHANGED)
            return false;
        static_cast<CPtRedirect*>(ctl)->Update();
        *answer = 0;
        return true;
    }

private:
    void Update() {
        uint32_t button = FrameGetChild(m_frameId, PT_REDIRECT_CHILD_BUTTON);
        ASSERT(button && "redirBtn");
        // Text and button follow one reading of the flag, so they cannot disagree.
        const bool leader = PartyCliIsLeader();
        CtlTextSetCodedText(FrameGetChild(m_frameId, PT_REDIRECT_CHILD_TEXT),
                            TextEncodeId(leader ? PT_REDIRECT_TEXT_LEADER : PT_REDIRECT_TEXT_MEMBER));
        FrameShow(button, leader);
        FrameShow(m_frameId, 1);
    }
};

}  // namespace

uint32_t PtRedirectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtRedirect>(hdr, param, result);
}
