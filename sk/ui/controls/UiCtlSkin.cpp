// The game's scroll bars, lists, drop lists, title banners and panels.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlList.h"
#include "engine/controls/CtlSlider.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiArt.h"

namespace {

// Lays the game's art, text colours and metrics over the engine's controls. Each skin class names
// the control beneath it in BaseProc, answers the rectangles and messages it draws itself, and
// leaves the others unanswered for that control. The skins also link to one another: the drop list
// names the popup as its list, the popup is built on the game list, and the list's metrics name
// the game scroll bar. The scroll bars share two image lists, made in ClassInit and closed in
// ClassTerm. Panels stand alone and take their look from class flags.
HFrameImageList s_scrollImgLists[2];

// The message's own layout and font flags are kept and the skin's are added to them. A caller that
// does not collect the text's models passes null for models.
void DrawTextMsg(uint32_t frameId, const FrameTextMsg* text, uint32_t layoutAdd, uint32_t fontAdd, uint32_t color,
                 TArray<HGrModel>* models) {
    FrameRect rect = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
    FrameAddText(frameId, text->text, text->count, rect, text->layoutFlags | layoutAdd, -1, text->fontFlags | fontAdd,
                 color, nullptr, models, 6);
}

// Moves the frame's rectangle to its own origin: a frame from (10, 20) to (110, 50) gives {0, 0,
// 100, 30}.
FrameRect FrameRectOf(const FramePaintMsg* paint) {
    return {0, 0, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom};
}

}  // namespace

// Selects the first item holding this data, so later duplicates are never reached. Without a
// match, or with an empty list, it returns false and leaves the selection alone.
bool UiDropListSelectData(uint32_t list, uint32_t data) {
    for (uint32_t i = 0, n = CtlDropListGetCount(list); i < n; ++i) {
        if (CtlDropListGetItemData(list, i) == data) {
            CtlDropListSelect(list, i);
            return true;
        }
    }
    return false;
}

void UiSetInsets(void* result, float left, float bottom, float right, float top) {
    // A query may come without a place for the result. Otherwise it must have room for four
    // floats, in the order left, bottom, right, top.
    if (!result)
        return;
    float* insets = (float*)result;
    insets[0] = left;
    insets[1] = bottom;
    insets[2] = right;
    insets[3] = top;
}

namespace {

// The family of the skins in this file: each is a controller on its engine
// control (BaseProc), with fixed insets when it has them (message 19
// answered, never passed on) and the control's own metric and drawing
// messages answered in SkinMsg.
class CUiCtlSkin : public CUiCtl {
public:
    void OnQueryRect(float* insets) override {
        // Without insets of its own the skin does not answer, and the query is left to the control
        // beneath.
        if (!m_hasInsets)
            return;
        UiSetInsets(insets, m_insets.left, m_insets.bottom, m_insets.right, m_insets.top);
        Answer(1);
    }

    // Hands a message to the object's SkinMsg. The cast is unchecked, so ctl must be a CUiCtlSkin.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<CUiCtlSkin*>(ctl)->SkinMsg(hdr->msgId, param, result, answer);
    }

protected:
    CUiCtlSkin() = default;
    // Using this constructor is what makes a skin answer the inset query; the default one leaves
    // m_hasInsets false.
    explicit CUiCtlSkin(FrameRect insets) : m_hasInsets(true), m_insets(insets) {}

    // A message without a handler slot, as ClassMsg: true when answered.
    virtual bool SkinMsg(uint32_t, void*, void*, uint32_t*) { return false; }

private:
    bool      m_hasInsets = false;
    FrameRect m_insets    = {};  // left, bottom, right, top
};

// Answers a metrics message: the record written when asked for, answer 1.
template <class M>
bool AnswerMetrics(void* result, const M& metrics, uint32_t* answer) {
    // The cast is unchecked, so M must be the very record the message asks for. A null result is
    // still answered with 1.
    if (result)
        *(M*)result = metrics;
    *answer = 1;
    return true;
}

class CUiCtlScroll : public CUiCtlSkin {
public:
    static FrameProc BaseProc() { return CtlScrollProc; }
    static void      ClassInit() {
        for (uint32_t i = 0; i < 2; ++i) {
            // Closes a list left from an earlier call before the handle is overwritten.
            HandleCloseSafe(s_scrollImgLists[i]);
            // List 0 is for vertical bars and list 1 for horizontal ones, from art 134723 and
            // 134724.
            s_scrollImgLists[i] = UiArtImageList(17, 16, 16, 64, 16, 134723 + i, 4);
        }
    }
    static void ClassTerm() {
        for (HFrameImageList& list : s_scrollImgLists) {
            HandleCloseSafe(list);
            // A null entry is skipped by OnAddRect and can be passed to HandleCloseSafe again.
            list = nullptr;
        }
    }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        // The same number picks the image list and is added to the art ids below, so the
        // horizontal art must directly follow the vertical: 134725 and 134726, 134727 and 134728.
        const uint32_t         set = (Msg().styles & CTLSCROLL_STYLE_HORZ) ? 1 : 0;
        switch (add->kind) {
        case CTLSCROLL_FORWARD:
        case CTLSCROLL_BACK: {
            uint32_t element = CtlScrollGetElement(m_frameId);
            // Images 0 and 1 are the plain back and forward arrows; 2 and 3 replace them while the
            // control reports that arrow as its current element.
            uint32_t image = add->kind == CTLSCROLL_FORWARD ? (element == CTLSCROLL_FORWARD ? 3 : 1)
                                                            : (element == CTLSCROLL_BACK ? 2 : 0);
            // If the list could not be made the arrow has no image, but the rectangle is still
            // answered.
            if (s_scrollImgLists[set])
                FrameAddImage(m_frameId, add->rect, s_scrollImgLists[set], image, add->layer, add->model);
            Answer(1);
            return;
        }
        case CTLSCROLL_PAGE_FORWARD: {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(134725 + set, path);
            const float pos[2] = {0, 0}, size[2] = {16, 16};
            FrameAddArt(m_frameId, add->rect, path, FrameArtDims{16, 16}, pos, size, 7, 0, add->layer, add->model);
            Answer(1);
            return;
        }
        case CTLSCROLL_PAGE_BACK:
            UiArtGrid(m_frameId, add->rect, 134727 + set, 16, 16, add->layer, add->model);
            Answer(1);
            return;
        // Other kinds stay unanswered and are left to the engine's scroll bar.
        default: return;
        }
    }

protected:
    bool SkinMsg(uint32_t msgId, void*, void* result, uint32_t* answer) override {
        if (msgId != CTLSCROLL_MSG_METRICS)
            return false;
        // The metrics are two floats here, written only when the sender gave a place for them.
        if (result) {
            ((float*)result)[0] = 16;
            ((float*)result)[1] = 16;
        }
        *answer = 1;
        return true;
    }
};

class CUiCtlSlider : public CUiCtlSkin {
public:
    static FrameProc BaseProc() { return CtlSliderProc; }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add     = (const FrameAddRectMsg*)record;
        // The state is read at drawing time, which is why OnEnable has to clear the content: the
        // art already drawn would otherwise keep the old look.
        const bool             enabled = FrameIsEnabled(m_frameId) != 0;
        if (add->kind == 1) {
            UiArtGrid(m_frameId, add->rect, enabled ? 134729 : 205451, 32, 16, add->layer, add->model);
            Answer(1);
        } else if (add->kind == 2) {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(enabled ? 134730 : 205452, path);
            const float pos[2] = {0, 0}, size[2] = {32, 32};
            FrameAddArt(m_frameId, add->rect, path, FrameArtDims{32, 32}, pos, size, 7, 0, add->layer, add->model);
            Answer(1);
        }
    }
    void OnEnable(void*) override { FrameClearContent(m_frameId); }

protected:
    bool SkinMsg(uint32_t msgId, void*, void* result, uint32_t* answer) override {
        // For other messages the && stops before AnswerMetrics, so neither the record nor the
        // answer is touched.
        return msgId == CTL_SLIDER_MSG_METRICS && AnswerMetrics(result, CtlSliderMetrics{16, 32, 32}, answer);
    }
};

class CUiCtlList : public CUiCtlSkin {
public:
    static FrameProc BaseProc() { return CtlListProc; }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add->kind != 1)
            return;
        // The selected row: the selection highlight a little wider than the row.
        const FrameRect& r = add->rect;
        // A row at 10..110 by 20..40 gets a highlight at 7..115 by 19..41.
        UiArtAddHighlight(m_frameId, FrameRect{r.left - 3, r.bottom - 1, r.right + 5, r.top + 1}, add->layer, true,
                          false, add->model);
        Answer(1);
    }

protected:
    bool SkinMsg(uint32_t msgId, void* param, void*, uint32_t* answer) override {
        switch (msgId) {
        case CTL_LIST_MSG_DRAW_TEXT:
        case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
        case CTL_LIST_MSG_DRAW_TEXT_SELECTED: {
            // Indexed by the distance from CTL_LIST_MSG_DRAW_TEXT, so the three message ids must
            // be consecutive and in this order: normal, disabled, selected.
            static const uint32_t colors[3] = {0xFFF0F0F0, 0xFFA0A0A0, 0xFFFFEAB8};
            const FrameTextMsg* text = (const FrameTextMsg*)param;
            DrawTextMsg(m_frameId, text, 0, 0x10, colors[msgId - CTL_LIST_MSG_DRAW_TEXT],
                        (TArray<HGrModel>*)text->textParams);
            *answer = 1;
            return true;
        }
        default: return false;
        }
    }
};

class CUiCtlDropList : public CUiCtlSkin {
public:
    CUiCtlDropList() : CUiCtlSkin({14, 9, 36, 11}) {}
    static FrameProc BaseProc() { return CtlDropListProc; }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add->kind != 0)
            return;
        // Being open is tested first, so an open list shows the open art whether or not it is
        // enabled.
        uint32_t art = CtlDropListIsOpen(m_frameId) ? 134715 : FrameIsEnabled(m_frameId) ? 134713 : 300838;
        UiArtGrid(m_frameId, add->rect, art, 128, 32, 0);
        // The glow depends on mouse focus, so OnMouseFocus clears the content to have it added or
        // taken away.
        if (FrameHasMouseFocus(m_frameId)) {
            const FrameRect& r = add->rect;
            UiArtGlow(m_frameId, FrameRect{r.left + 3, r.bottom + 3, r.right - 3, r.top - 3}, add->layer);
        }
        Answer(1);
    }
    void OnEnable(void*) override { FrameClearContent(m_frameId); }
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }

protected:
    bool SkinMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) override {
        switch (msgId) {
        case CTL_DROPLIST_MSG_GET_LIST_INFO:
            // Fills in the popup class and its offsets but returns false, so unlike the text
            // message this one does not count as answered here.
            if (result)
                *(CtlDropListInfo*)result = CtlDropListInfo{UiCtlDropListPopupProc, 4, -4, 5, -5};
            return false;
        case CTL_DROPLIST_MSG_DRAW_TEXT: {
            uint32_t color = FrameIsEnabled(m_frameId) ? 0xFFFFFFFF : 0xFFA0A0A0;
            DrawTextMsg(m_frameId, (const FrameTextMsg*)param, FRAME_TEXT_VCENTER, 0x10, color, nullptr);
            *answer = 1;
            return true;
        }
        default: return false;
        }
    }
};

// The drop list's open list: a game list (the class below it) in a frame.
class CUiCtlDropListPopup : public CUiCtlSkin {
public:
    CUiCtlDropListPopup() : CUiCtlSkin({4, 4, 4, 2}) {}
    // The base is the game's list rather than the engine's, so the selected row and the text
    // colours come from CUiCtlList; this class adds only the background, kind 0.
    static FrameProc BaseProc() { return UiCtlListProc; }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add->kind != 0)
            return;
        UiArtGrid(m_frameId, add->rect, 134714, 32, 32, add->layer, add->model);
        Answer(1);
    }
};

class CUiCtlTitleText : public CUiCtlSkin {
public:
    CUiCtlTitleText() : CUiCtlSkin({12, 8, 12, 8}) {}
    static FrameProc BaseProc() { return CtlTextProc; }

    void OnCreate(void*) override {
        CtlTextSetColor(m_frameId, 0xFFFFFFFF);
        CtlTextSetFormat(m_frameId, 16);
        FrameSetTextStyle(m_frameId, 8);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Draws the banner when layer 2 is being painted and does not call Answer; the text is
        // left to the control beneath.
        if (paint->layers & (1u << 2))
            UiArtGrid(m_frameId, FrameRectOf(paint), 164469, 512, 32, 2);
    }
};

}  // namespace

uint32_t UiCtlScrollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlScroll>(hdr, param, result);
}

uint32_t UiCtlSliderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlSlider>(hdr, param, result);
}

// The list's metrics are the class's own: answered to any frame that asks,
// an engine list that borrows them among them.
uint32_t UiCtlListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Handled ahead of UiCtlInstanceProc, so the metrics do not depend on a CUiCtlList object for
    // the asking frame.
    uint32_t answer = 0;
    if (hdr->msgId == CTL_LIST_MSG_METRICS &&
        AnswerMetrics(result, CtlListMetrics{UiCtlScrollProc, 4, 2, 4, 2, 2, 2}, &answer))
        return answer;
    return UiCtlInstanceProc<CUiCtlList>(hdr, param, result);
}

uint32_t UiCtlDropListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlDropList>(hdr, param, result);
}

uint32_t UiCtlDropListPopupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlDropListPopup>(hdr, param, result);
}

uint32_t UiCtlTitleTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlTitleText>(hdr, param, result);
}

// Panels have no base; their look and insets follow the class flags.
void CUiCtlPanel::OnPaint(void* record) {
    const FramePaintMsg* paint = (const FramePaintMsg*)record;
    const uint32_t       flags = Msg().classFlags;
    // An overlay panel draws on layer 9 and any other on layer 0. The layer test below and the art
    // call must use the same number.
    const uint32_t       layer = (flags & UICTLPANEL_FLAG_OVERLAY) ? 9 : 0;
    if (!(paint->layers & (1u << layer)))
        return;
    // The first matching flag wins: a panel with both INSET and DARK gets 156340, and one with
    // none of these flags gets 134698.
    uint32_t art = (flags & UICTLPANEL_FLAG_OVERLAY) ? 144524
                   : (flags & UICTLPANEL_FLAG_INSET) ? 156340
                   : (flags & UICTLPANEL_FLAG_DARK)  ? 134696
                   : (flags & UICTLPANEL_FLAG_LIGHT) ? 134697
                   : (flags & UICTLPANEL_FLAG_PLAIN) ? 191395
                                                     : 134698;
    // Follows the order of the art choice above: an overlay that also has the INSET flag uses the
    // overlay art, so it keeps mode 7.
    uint32_t mode = (!(flags & UICTLPANEL_FLAG_OVERLAY) && (flags & UICTLPANEL_FLAG_INSET)) ? 4 : 7;
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(art, path);
    HGrModel model = nullptr;
    FrameAddArtGridThirds(m_frameId, FrameRectOf(paint), path, FrameArtDims{32, 32}, mode, 0, layer, &model);
    if (model && (flags & UICTLPANEL_FLAG_FADED)) {
        // White leaves the art's colours unchanged, and the alpha of 0x80, 128 of 255, makes it
        // about half transparent.
        const uint32_t color = 0x80FFFFFF;
        GrModelSetColor(model, &color);
    }
    // The handle is needed only for the tint, and it is null when no model was made.
    HandleCloseSafe(model);
}

void CUiCtlPanel::OnQueryRect(float* insets) {
    const uint32_t flags = Msg().classFlags;
    // An overlay panel leaves the query unanswered and sets no insets.
    if (flags & UICTLPANEL_FLAG_OVERLAY)
        return;
    // The order is left, bottom, right, top, so an inset panel keeps 9 units free below and 10
    // above.
    if (flags & UICTLPANEL_FLAG_INSET)
        UiSetInsets(insets, 4, 9, 4, 10);
    else
        UiSetInsets(insets, 6, 4, 6, 4);
    Answer(1);
}

uint32_t UiCtlPanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlPanel>(hdr, param, result);
}
