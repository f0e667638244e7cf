// The game's dialog frame class and message-box class.
#include "sk/ui/controls/UiCtlDlg.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t ART_PLAIN       = 134710;  // 128 x 128, no title bar
constexpr uint32_t ART_BODY_BOTH   = 134711;
constexpr uint32_t ART_BODY_A      = 293020;
constexpr uint32_t ART_BODY_B      = 293021;
constexpr uint32_t ART_BODY_TINTED = 158484;
constexpr uint32_t ART_BODY        = 134712;
constexpr uint32_t ART_TITLE       = 134731;

constexpr uint32_t TITLE_CHARS = 64;

HFrameImageList s_imgList;

uint32_t StylesOf(const FrameMsgHdr& hdr) {
    uint32_t styles = hdr.classFlags;
    if (styles & (UICTLDLG_STYLE_RESIZE_A | UICTLDLG_STYLE_RESIZE_B))
        styles |= UICTLDLG_STYLE_TITLE;
    return styles;
}

uint32_t BodyArt(uint32_t styles, uint32_t tint) {
    if (tint >> 24)
        return ART_BODY_TINTED;
    switch (styles & (UICTLDLG_STYLE_RESIZE_A | UICTLDLG_STYLE_RESIZE_B)) {
    case UICTLDLG_STYLE_RESIZE_A | UICTLDLG_STYLE_RESIZE_B: return ART_BODY_BOTH;
    case UICTLDLG_STYLE_RESIZE_B: return ART_BODY_B;
    case UICTLDLG_STYLE_RESIZE_A: return ART_BODY_A;
    default: return ART_BODY;
    }
}

void ApplyCloseStyle(const FrameMsgHdr& hdr) {
    UiCtlDlgApplyCloseStyle(hdr.frameId, hdr.classFlags & UICTLDLG_STYLE_CLOSE,
                            !(hdr.classFlags & UICTLDLG_STYLE_NO_CLOSE_KEY));
}

void Paint(const FrameMsgHdr& hdr, const FramePaintMsg* paint, uint32_t tint) {
    const uint32_t styles = StylesOf(hdr), frameId = hdr.frameId;
    const bool     title  = styles & UICTLDLG_STYLE_TITLE;
    const FrameRect& R    = paint->frame;
    const FrameRect  A    = {R.left - 3, R.bottom - 5, R.right + 3, R.top + 12};
    if (title) {
        if (paint->layers & 0x2) {
            UiArtGrid(frameId, FrameRect{A.left, A.top - 32, A.right, A.top}, ART_TITLE, 128, 32, 1);
            UiArtGrid(frameId, FrameRect{A.left, A.bottom, A.right, A.top - 32}, BodyArt(styles, tint), 128, 32, 1);
        }
        if ((paint->layers & 0x1) && (tint >> 24))
            CtlAddColorQuad(frameId, FrameRect{A.left + 10, A.bottom + 14, A.right - 10, A.top - 32}, tint, 0,
                            nullptr);
    } else if (paint->layers & 0x2) {
        HGrModel model = nullptr;
        UiArtGrid(frameId, A, ART_PLAIN, 128, 128, 1, &model);
        if (model && (styles & UICTLDLG_STYLE_TRANSLUCENT)) {
            const uint32_t color = 0x50FFFFFF;
            GrModelSetColor(model, &color);
        }
        HandleCloseSafe(model);
    }
    const bool  close = styles & UICTLDLG_STYLE_CLOSE;
    const float b = title ? -8.0f : -10.0f, d = title ? -2.0f : 2.0f;
    if ((paint->layers & 0x8) && title) {
        wchar_t text[TITLE_CHARS];
        UiCtlDlgFormatTitle(text, TITLE_CHARS, FrameGetTitleText(frameId), FrameGetHotkeyText(frameId));
        FrameRect rect = {R.left + 16, R.top - 20, R.right - 16 - (close ? 12.0f : 0.0f), R.top};
        FrameAddText(frameId, text, -1, rect, 20, 1, 0x40, 0xFFDCDCDC, nullptr, nullptr, 3);
    }
    if ((paint->layers & 0x4) && close && s_imgList) {
        FrameRect rect = {R.right + b - 16, R.top + d - 16, R.right + b, R.top + d};
        FrameAddImage(frameId, rect, s_imgList, UiCloseButtonImage(frameId), 2, nullptr);
    }
}

void QueryInsets(uint32_t styles, float* insets) {
    static const float base[4] = {9, 10, 9, 3}, extra[4] = {5, 6, 5, 7};
    for (int i = 0; i < 4; ++i)
        insets[i] = base[i] + ((styles & UICTLDLG_STYLE_NO_INSET) ? 0 : extra[i]);
    if (styles & UICTLDLG_STYLE_TITLE)
        insets[3] += 20;
    else if (styles & UICTLDLG_STYLE_CLOSE)
        insets[3] = 16;
}

void HitTest(uint32_t styles, const FrameHitMsg* hit) {
    const bool  title = styles & UICTLDLG_STYLE_TITLE;
    const float b = title ? -8.0f : -10.0f, d = title ? -2.0f : 2.0f;
    const float x = hit->x, y = hit->y, w = hit->width, h = hit->height;
    const uint32_t resize = styles & (UICTLDLG_STYLE_RESIZE_A | UICTLDLG_STYLE_RESIZE_B);
    if (!hit->element)
        return;
    if (resize && x >= w - 28 && x < w && y >= 0 && y < 24)
        *hit->element = resize == (UICTLDLG_STYLE_RESIZE_A | UICTLDLG_STYLE_RESIZE_B) ? FRAME_NC_BOTTOM_RIGHT
                        : resize == UICTLDLG_STYLE_RESIZE_A                             ? FRAME_NC_RIGHT
                                                                                        : FRAME_NC_BOTTOM;
    else if ((styles & UICTLDLG_STYLE_CLOSE) && x >= w + b - 16 && x < w + b && y >= h + d - 16 && y < h + d)
        *hit->element = FRAME_NC_CLOSE;
    else if (title && x >= 0 && x < w && y >= h - 20 && y < h)
        *hit->element = FRAME_NC_TITLE;
}

}  // namespace

void UiCtlDlgFormatTitle(wchar_t* dest, uint32_t chars, const wchar_t* title, const wchar_t* hotkey) {
    if (!chars)
        return;
    if (!title)
        title = L"";
    if (hotkey && *hotkey)
        StrPrintf(dest, chars, L"%s  [%s]", title, hotkey);
    else
        StrPrintf(dest, chars, L"%s", title);
}

void UiCtlDlgApplyCloseStyle(uint32_t frameId, bool closeButton, bool closeKeyAllowed) {
    if (closeButton && closeKeyAllowed && !PrefGetFlag(UICTLDLG_PREF_FLAG_NO_CLOSE_KEY))
        FrameRegisterKey(frameId, UICTLDLG_CLOSE_KEY, 0);
    else
        FrameUnregisterKey(frameId, UICTLDLG_CLOSE_KEY, 0);
}

namespace {

class CUiCtlDlg : public CUiCtl {
public:
    static void ClassInit() {
        if (s_imgList)
            ErrAssert("!s_imgList", __FILE__, __LINE__);
        s_imgList = UiArtImageList(0, 16, 16, 64, 16, UI_ART_CLOSE, 3);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imgList);
        s_imgList = nullptr;
    }

    void OnCreate(void*) override {
        ApplyCloseStyle(Msg());
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
    }
    void OnKeyDown(void* record) override {
        if (!record || ((const FrameKeyMsg*)record)->key != UICTLDLG_CLOSE_KEY)
            return;
        uint32_t frameId = m_frameId;
        FrameClose(frameId);
        if (!FrameIsValid(frameId) || FrameIsDestroying(frameId))
            Answer(1);
    }
    void OnPaint(void* record) override { Paint(Msg(), (const FramePaintMsg*)record, m_tint); }
    void OnQueryRect(float* insets) override {
        if (insets)
            QueryInsets(StylesOf(Msg()), insets);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CUiCtlDlg*     dlg     = static_cast<CUiCtlDlg*>(ctl);
        const uint32_t frameId = dlg->m_frameId;
        switch (hdr->msgId) {
        case UI_MSG_PREF_FLAG_CHANGED:
            if (param && *(const uint32_t*)param == UICTLDLG_PREF_FLAG_NO_CLOSE_KEY)
                ApplyCloseStyle(*hdr);
            return false;
        case FRAME_MSG_HIT_FRAME:
            if (param)
                HitTest(StylesOf(*hdr), (const FrameHitMsg*)param);
            *answer = 0;
            return true;
        case FRAME_MSG_NC_ELEMENT:
            if (param && (((const FrameNcElementMsg*)param)->changed & (1u << FRAME_NC_CLOSE)))
                FrameClearContentLayers(frameId, 0x4);
            return false;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_SIZE_END:
            if (StylesOf(*hdr) & UICTLDLG_STYLE_NO_MOVED_MSG)
                return false;
            FrameBroadcastMsg(UI_MSG_DIALOG_MOVED, (void*)&frameId, nullptr);
            *answer = 0;
            return !FrameIsValid(frameId);
        case UICTLDLG_MSG_SET_TINT: UiStoreTint(frameId, &dlg->m_tint, param); return false;
        default: return false;
        }
    }

private:
    uint32_t m_tint = 0;  // ARGB; alpha 0: none
};

class CUiCtlMsgBox : public CUiCtl {
public:
    static FrameProc BaseProc() { return DlgMsgProc; }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t*) {
        if (hdr->msgId == UICTLMSGBOX_MSG_CHILD_PROCS && result)
            *(UiCtlMsgBoxProcs*)result = UiCtlMsgBoxProcs{UiCtlBtnProc, UiCtlViewProc};
        return false;
    }
};

class CUiCtlView : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlViewProc; }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != UICTLVIEW_MSG_SCROLL_PROC)
            return false;
        if (result)
            *(FrameProc*)result = UiCtlScrollProc;
        *answer = 1;
        return true;
    }
};

}  // namespace

uint32_t UiCtlDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlDlg>(hdr, param, result);
}

uint32_t UiCtlMsgBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlMsgBox>(hdr, param, result);
}

uint32_t UiCtlViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlView>(hdr, param, result);
}
