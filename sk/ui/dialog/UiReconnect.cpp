// The reconnect dialog: an icon, the question, Yes and No, and with the
// countdown the seconds left before Yes may be pressed.
#include "sk/ui/dialog/UiReconnect.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlLayout.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/ui/shared/UiCountdown.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t ART_ICONS        = 144535;  // 256 x 64: icons of 64 x 64
constexpr uint32_t ICON_IMAGES      = 3;
constexpr uint32_t ICON_SHOWN       = 1;
constexpr int32_t  COUNTDOWN_FROM   = -3;
constexpr uint32_t DIALOG_CLASS_STYLES = 0x10;
constexpr uint32_t STYLES_YES       = 0x224000;
constexpr uint32_t STYLES_NO        = 0x222000;
constexpr uint32_t STYLES_MESSAGE   = 0x20000;
constexpr uint32_t STYLES_TIMER     = 0x28000;

HFrameImageList s_imageList;

class CReconnectDlg : public CUiCtlLaidOut {
public:
    CUiCountdown m_countdown;

    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= DIALOG_CLASS_STYLES; }
    static void ClassInit() {
        if (s_imageList)
            ErrAssert("!s_imageList", __FILE__, __LINE__);
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(ART_ICONS, 0, path);
        const uint32_t imgDims[2] = {64, 64}, artDims[2] = {256, 64};
        s_imageList = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, ICON_IMAGES);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imageList);
        s_imageList = nullptr;
    }

    void OnCreate(void* record) override {
        const void* createParam = CreateParam(record);
        if (!createParam)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        const UiReconnectParam& p = *(const UiReconnectParam*)createParam;
        m_layout.SetFrame(m_frameId);
        FrameSubclass(m_frameId, UiCtlDlgProc, 0);
        FrameCreate(m_frameId, STYLES_YES, DLG_RECONNECT_CHILD_YES, UiCtlBtnProc, TextEncodeId(CONST_TEXT_YES), L"BtnYes");
        FrameCreate(m_frameId, STYLES_NO, DLG_RECONNECT_CHILD_NO, UiCtlBtnProc, TextEncodeId(CONST_TEXT_NO), L"BtnNo");
        FrameCreate(m_frameId, STYLES_MESSAGE, DLG_RECONNECT_CHILD_MESSAGE, CtlTextMlProc, p.text, L"TxtMessage");
        CtlImageListImage icon = {s_imageList, ICON_SHOWN};
        FrameCreate(m_frameId, 0, DLG_RECONNECT_CHILD_ICON, CtlImageListProc, &icon, L"ImgIcon");
        if (p.countdown) {
            m_countdown.Set(COUNTDOWN_FROM);
            FrameEnable(FrameGetChild(m_frameId, DLG_RECONNECT_CHILD_YES), 0);
            FrameCreate(m_frameId, STYLES_TIMER, DLG_RECONNECT_CHILD_TIMER, CtlTextProc, m_countdown.Format(),
                        L"TxtTimer");
            FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        }
        FrameApplyForm(m_frameId, L"DlgReconnect");
        BuildLayout();
    }

    // The buttons' clicks, and the question's text once it is decoded: a
    // string read from its file after the dialog was placed measured nothing
    // then, so the dialog measures and arranges its children again (else the
    // text wraps at the buttons' width and reaches out of the dialog).
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note && note->childCode == DLG_RECONNECT_CHILD_MESSAGE && note->notifyId == CTL_TEXTML_NOTIFY_READY) {
            FrameInvalidateSize(m_frameId);
            return;
        }
        if (!note || (note->childCode != DLG_RECONNECT_CHILD_YES && note->childCode != DLG_RECONNECT_CHILD_NO))
            return;
        if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId,
                              note->childCode == DLG_RECONNECT_CHILD_YES ? DLG_RECONNECT_NOTIFY_YES
                                                                        : DLG_RECONNECT_NOTIFY_NO,
                              0, 0);
    }
    void OnTime(void* record) override {
        if (record)
            Tick(((const FrameTimeMsg*)record)->elapsed);
    }

private:
    // The icon beside a column of the message, the timer and a row of Yes
    // and No; frames are leaves: only the three containers are popped.
    void BuildLayout() {
        m_layout.Reset();
        m_layout.PushRow(3, 3, false);
        m_layout.PushFrame(DLG_RECONNECT_CHILD_ICON, 0, 0, true)->SetMargins(0, 0, 12, 0);
        m_layout.PushColumn(3, 0, true);
        m_layout.PushFrame(DLG_RECONNECT_CHILD_MESSAGE, 3, 0, true)->SetMargins(0, 8, 0, 0);
        m_layout.PushFrame(DLG_RECONNECT_CHILD_TIMER, 1, 0, true)->SetMargins(0, 8, 0, 0);
        m_layout.PushRow(1, 2, true);
        m_layout.PushFrame(DLG_RECONNECT_CHILD_YES, 0, 1, true)->SetMargins(0, 0, 8, 0);
        m_layout.PushFrame(DLG_RECONNECT_CHILD_NO, 0, 1, true);
        m_layout.Pop();
        m_layout.Pop();
        m_layout.Pop();
    }

    void Tick(float elapsed) {
        bool changed = m_countdown.Advance(elapsed);
        if (m_countdown.Seconds() >= 0) {
            FrameDestroy(FrameGetChild(m_frameId, DLG_RECONNECT_CHILD_TIMER));
            FrameEnable(FrameGetChild(m_frameId, DLG_RECONNECT_CHILD_YES), 1);
            FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
        } else if (changed) {
            CtlTextSetCodedText(FrameGetChild(m_frameId, DLG_RECONNECT_CHILD_TIMER), m_countdown.Format());
        }
    }
};

}  // namespace

uint32_t DlgReconnectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CReconnectDlg>(hdr, param, result);
}
