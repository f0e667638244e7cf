// The bundle button: the controlled character's link, followed through the
// character client's link messages, and the release.
#include "sk/ui/game/GmBundle.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t BUTTON_STYLES = 0x20380;

// Follows the link in three steps: OnCreate reads the current one after registering for link
// messages, ClassMsg takes later changes, and SetLinked turns a change between none and some into
// enabling and fading. A click sends the release and leaves the button as it is; the button
// changes when a link message arrives.
class GmBundle : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        uint32_t button = FrameCreate(m_frameId, BUTTON_STYLES, GM_BUNDLE_CHILD_BUTTON, UiCtlBtnProc,
                                      TextEncodeId(GM_BUNDLE_TEXT), L"BtnBundle");
        // Starts disabled and at opacity 0 to agree with m_linked being 0, which is also the value
        // the first fade begins from.
        FrameEnable(button, 0);
        FrameSetOpacity(button, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_LINKED);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_UNLINKED);
        // Comes last because SetLinked looks the button up by its child code. A link that already
        // exists counts as new and fades the button in; without one nothing changes.
        SetLinked(CharCliAgentGetLinkedAgent(CharCliAgentGetControlled()));
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_BUNDLE_CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            CharCliSendLinkRelease();
    }
    // The button's size, at least the offered width.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        uint32_t         button = FrameGetChild(m_frameId, GM_BUNDLE_CHILD_BUTTON);
        // Without a record, an output or the button, nothing is written and the message stays
        // unanswered.
        if (!m || !m->wanted || !button)
            return;
        FrameSize size = FrameMeasureSize(button, {m->width, m->height});
        if (size.width < m->width)
            size.width = m->width;
        *m->wanted = size;
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t button = FrameGetChild(m_frameId, GM_BUNDLE_CHILD_BUTTON); size && button)
            FrameSetRect(button, {0, 0}, {size->contentWidth, size->contentHeight});
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmBundle*      self = static_cast<GmBundle*>(ctl);
        const uint32_t controlled = CharCliAgentGetControlled();
        switch (hdr->msgId) {
        case UI_MSG_AGENT_LINKED:   // {agent, linked agent}
            if (param && controlled && ((const uint32_t*)param)[0] == controlled)
                self->SetLinked(((const uint32_t*)param)[1]);
            break;
        case UI_MSG_AGENT_UNLINKED:   // the agent
            // The id travels in the pointer value itself, not behind it. Testing controlled first
            // keeps a null param from matching when no character is controlled.
            if (controlled && (uint32_t)(uintptr_t)param == controlled)
                self->SetLinked(0);
            break;
        case GM_BUNDLE_MSG_GET_LINKED:
            if (result)
                *(uint32_t*)result = self->m_linked;
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    void SetLinked(uint32_t linked) {
        const uint32_t button = FrameGetChild(m_frameId, GM_BUNDLE_CHILD_BUTTON);
        // Acts on the change between none and some: going from agent 5 to agent 7 just stores 7
        // and starts no new fade.
        if (!m_linked && linked) {
            FrameEnable(button, 1);
            FrameFade(button, 0, 1, GM_BUNDLE_FADE_SECONDS, 0);
        } else if (m_linked && !linked) {
            FrameEnable(button, 0);
            FrameFade(button, 1, 0, GM_BUNDLE_FADE_SECONDS, 0);
        }
        m_linked = linked;
    }

    uint32_t m_linked = 0;   // the controlled character's linked agent, 0 for none
};

}  // namespace

uint32_t GmBundleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmBundle>(hdr, param, result);
}
