// The secondary-authentication dialog: the one-time code the portal login
// asks for.
#include "sk/ui/account/ActDialogs.h"

#include "base/rtl/MemOps.h"
#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcPortalApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiUrl.h"

#include <cstring>

namespace {

// Shows a prompt, a link, a field for the code and a remember box, and reports to its parent when
// the login has been answered or the player cancels. OnCreate builds the children and registers
// for posted messages; Confirm hands the typed code to the network layer, and the outcome comes
// back later through OnPosted. Centre keeps the dialog in the middle of the screen and runs at
// creation, when the screen size changes and when the rectangle changes. The parent gets one and
// the same notification for a cancel and for a login result.
enum : uint32_t {
    CHILD_PROMPT  = 0,
    CHILD_LINK    = 1,
    CHILD_LABEL   = 2,
    CHILD_CODE    = 3,
    CHILD_REMEMBER = 4,
    CHILD_CONFIRM = 5,
    CHILD_CANCEL  = 6,
};
// Size of Confirm's buffer in characters. It has to stay above the limit of 8 + 1 that OnCreate
// gives the field, so that the text and its closing zero fit.
constexpr uint32_t CODE_CHARS    = 16;
constexpr uint32_t URL_SECURITY  = 10;
constexpr float    DIALOG_WIDTH  = 400.0f;
constexpr float    DIALOG_HEIGHT = 200.0f;

class CSecondaryAuth : public CUiCtl {
public:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void* record) override {
        // The create parameter is a number carried in a pointer, so it must not be dereferenced.
        // Kind 4 picks one prompt and every other value the second.
        uint32_t kind = (uint32_t)(uintptr_t)CreateParam(record);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        FrameRegisterMsg(m_frameId, FRAME_MSG_SCREEN_SIZE);
        uint32_t prompt = FrameCreate(m_frameId, 0, CHILD_PROMPT, CtlTextMlProc, nullptr, nullptr);
        FrameSendMsg(prompt, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)TextEncodeId(kind == 4 ? 99707 : 88922), nullptr);
        char    narrow[256] = {};
        wchar_t address[256] = {};
        UrlGet(URL_SECURITY, sizeof(narrow), narrow);
        // Widens the address one byte at a time. The cast through uint8_t keeps a byte above 0x7F
        // from being sign-extended: 0xE9 becomes 0x00E9. The loop stops after 255 characters, so
        // the last element keeps the zero it was initialised with.
        for (uint32_t k = 0; k + 1 < 256 && narrow[k]; ++k)
            address[k] = (wchar_t)(uint8_t)narrow[k];
        uint32_t link = FrameCreate(m_frameId, 0, CHILD_LINK, CtlTextMlProc, nullptr, nullptr);
        FrameSendMsg(link, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)TextEncode(100278, {TextParam(7, address)}),
                     nullptr);
        FrameCreate(m_frameId, 0, CHILD_LABEL, CtlTextProc, TextEncodeId(100276), nullptr);
        uint32_t code =
            FrameCreate(m_frameId, 0xC00100 | CTL_STYLE_TAB_STOP, CHILD_CODE, UiCtlEditFieldProc, nullptr, nullptr);
        CtlEditSetMaxChars(code, 8 + 1);
        uint32_t remember = FrameCreate(m_frameId, 0x8000, CHILD_REMEMBER, UiCtlBtnProc, TextEncodeId(100277), nullptr);
        CtlBtnSetChecked(remember, 1);
        FrameCreate(m_frameId, 0x24100, CHILD_CONFIRM, UiCtlBtnProc, TextEncodeId(173), nullptr);
        FrameCreate(m_frameId, 0x22100, CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(24), nullptr);
        Centre();
    }

    // Centred on the root, whatever rectangle the parent has: the offset of
    // the root's centre from the parent's, kept from the parent's centre.
    void Centre() {
        uint32_t parent = FrameGetParent(m_frameId);
        if (!parent)
            return;
        FrameSize  root   = FrameGetRootSize();
        FrameSize  size   = FrameMeasureSize(m_frameId, root);
        FrameRect  area   = FrameGetContentRect(parent);
        FramePoint centre = FrameMapPoint(0, FramePoint{root.width / 2, root.height / 2}, parent);
        // Heights are top minus bottom because y grows upwards. Example: in a parent 1000 wide
        // with the root's centre at x 600, dx is 100; a dialog 400 wide then gets 100 to the left
        // and 300 to the right of the parent's centre, 400 together.
        float      dx = centre.x - (area.right - area.left) / 2, dy = centre.y - (area.top - area.bottom) / 2;
        // Neither edge anchored: x0 is how far the left edge lies left of the
        // parent's centre, x1 how far the right edge lies right of it.
        FramePosition wanted = {0, size.width / 2 - dx, size.height / 2 - dy, dx + size.width / 2,
                                dy + size.height / 2};
        FramePosition now = {};
        FrameGetPosition(m_frameId, &now);
        // OnRectChanged calls this method too, so the position is set only when it differs; a
        // dialog already in place does not set it again.
        if (memcmp(&now, &wanted, sizeof(wanted)))
            FrameSetPosition(m_frameId, &wanted);
    }

    void Confirm() {
        // Disabled first, so that a second click cannot send the code twice.
        FrameEnable(Child(CHILD_CONFIRM), 0);
        wchar_t code[CODE_CHARS] = {};
        CtlEditGetText(Child(CHILD_CODE), CODE_CHARS, code);
        GcApiPortalSecondaryAuth((uintptr_t)code, CtlBtnGetChecked(Child(CHILD_REMEMBER)));
        // The request got a pointer to this local buffer, valid only during the call. Wiping has
        // to follow the call, and the field is emptied as well so that the code does not stay on
        // display.
        MemWipe(code, sizeof(code));
        CtlEditSetText(Child(CHILD_CODE), L"");
    }

    void Layout(const FrameSizeMsg* size) {
        const float w = size->contentWidth, h = size->contentHeight, line = 28.0f;
        const uint32_t order[] = {CHILD_PROMPT, CHILD_LINK, CHILD_LABEL, CHILD_CODE, CHILD_REMEMBER};
        // Rows are stacked down from the top edge. With a content height of 200 the five rows
        // start at y 172, 144, 116, 88 and 60, which leaves the bottom 28 units to the buttons.
        float top = h;
        for (uint32_t code : order) {
            top -= line;
            FrameSetRect(Child(code), FramePoint{0, top}, FrameSize{w, line});
        }
        // The buttons are held to the right edge: at a width of 400, Confirm covers 160 to 280 and
        // Cancel 280 to 400.
        FrameSetRect(Child(CHILD_CONFIRM), FramePoint{w - 240.0f, 0}, FrameSize{120.0f, line});
        FrameSetRect(Child(CHILD_CANCEL), FramePoint{w - 120.0f, 0}, FrameSize{120.0f, line});
    }

    void OnSize(void* record) override {
        if (record)
            Layout((const FrameSizeMsg*)record);
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = FrameSize{DIALOG_WIDTH, DIALOG_HEIGHT};
    }

    void OnRectChanged(void*) override { Centre(); }

    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        // Other posted events and records too short for an error code are ignored before the data
        // is read.
        if (!posted || posted->msgId != GCAPI_EVENT_LOGIN || posted->bytes < sizeof(uint32_t) || !posted->data)
            return;
        uint32_t error = *(const uint32_t*)posted->data;
        // For these four errors Cancel stays as it is; any other result, 0 included, disables it.
        // The parent is notified in both cases, as the last step, so no member is read after it
        // has reacted.
        if (error != 42 && error != 49 && error != 241 && error != 244)
            FrameEnable(Child(CHILD_CANCEL), 0);
        FrameNotifyParent(m_frameId, ACTSECONDARYAUTH_NOTIFY_FINISHED, 0, 0);
    }

    // The screen's size changed: centred again.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        if (hdr->msgId == FRAME_MSG_SCREEN_SIZE)
            static_cast<CSecondaryAuth*>(ctl)->Centre();
        return false;
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == CHILD_CONFIRM && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            Confirm();
        } else if (n->childCode == CHILD_CANCEL && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameEnable(Child(CHILD_CANCEL), 0);
            FrameNotifyParent(m_frameId, ACTSECONDARYAUTH_NOTIFY_FINISHED, 0, 0);
        } else if (n->childCode == CHILD_LINK && n->notifyId == CTL_TEXTML_NOTIFY_LINK && n->param == 1) {
            // Uses the same id whose address OnCreate put into the link's text, so the text and
            // the page opened agree.
            UiLaunchUrlById(URL_SECURITY);
        }
    }
};

}  // namespace

uint32_t ActDlgSecondaryAuthProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CSecondaryAuth>(hdr, param, result);
}
