// The game look of the input method's windows: the candidate and reading
// windows on a light panel, the square arrow button, the paging buttons, the
// candidate rows and the page label.
#include "sk/ui/controls/UiCtlEditBox.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlIme.h"
#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Dresses the engine's input method windows in game art by putting small classes on top of the
// engine's own procedures. The candidate window answers the engine's metrics request with a table
// of procedures, and through that table the paging buttons, rows, scroll bar and page label get
// their game look. The paging buttons are drawn by the arrow button class but answer the inset
// query themselves. Pushed, checked and focus states are asked from the engine at each draw, so
// the classes here hold no state of their own.
constexpr uint32_t ART_PUSHED = 134698;
constexpr uint32_t ART_HOVER  = 134696;
constexpr uint32_t ART_MARK   = 157942;

constexpr uint32_t LAYER_MARK      = 4;

// The insets, moved by {2, -2, -2, 2} while the button is held down.
void PushedInsets(uint32_t frameId, void* result, float inset) {
    // With an inset of 4 a held button gets 6, 2, 2, 6. Opposite sides still add up to 8, so the
    // content shifts by two units without changing size.
    if (CtlBtnIsPushed(frameId))
        UiSetInsets(result, inset + 2, inset - 2, inset - 2, inset + 2);
    else
        UiSetInsets(result, inset, inset, inset, inset);
}

// The engine's paging button on the game's arrow button, with its insets.
uint32_t PagingProc(const FrameMsgHdr* hdr, void* param, void* result, const wchar_t* label) {
    // Answered here so that the query does not reach the arrow button's own handler, which would
    // give an inset of 10 instead of 4.
    if (hdr->msgId == FRAME_MSG_QUERY_RECT) {
        PushedInsets(hdr->frameId, result, 4);
        return 1;
    }
    return CtlImePagingBtnProc(hdr, param, result, UiCtlArrowBtnProc, label);
}

// Both windows stand on the light panel, added at create.
class CUiCtlImeWindow : public CUiCtl {
public:
    // A derived window that overrides OnCreate has to call this one, or it loses its panel.
    void OnCreate(void*) override { FrameSubclass(m_frameId, UiCtlPanelProc, UICTLPANEL_FLAG_LIGHT); }
};

// The candidate window draws nothing of its own and names the game's children.
class CUiCtlImeCand : public CUiCtlImeWindow {
public:
    static FrameProc BaseProc() { return CtlImeCandProc; }

    void OnPaint(void*) override { Answer(0); }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        // The engine asks for the procedures and measures of its child controls with this message;
        // everything else is left unclaimed.
        if (hdr->msgId != CTLIMECAND_MSG_METRICS)
            return false;
        // The table is written through result right after this, so a null pointer is stopped here.
        if (!result)
            ErrAssert("param", __FILE__, __LINE__);
        *(CtlImeCandMetrics*)result = CtlImeCandMetrics{UiCtlImeNextProc, UiCtlImePrevProc,   UiCtlImeItemProc,
                                                        UiCtlScrollProc,  UiCtlImeNumberProc, 2,
                                                        3,                6,                  16,
                                                        60,               24};
        *answer = 1;
        return true;
    }
};

// The reading window leaves its background to the panel.
class CUiCtlImeReading : public CUiCtlImeWindow {
public:
    static FrameProc BaseProc() { return CtlImeReadingProc; }

    void OnAddRect(void* record) override {
        // Kind 0 is the background rectangle. Answering it without drawing keeps the panel
        // visible, while other kinds stay unanswered.
        if (((const FrameAddRectMsg*)record)->kind == 0)
            Answer(1);
    }
};

class CUiCtlArrowBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        // The background is answered even when neither state applies, so an idle button shows no
        // background art at all.
        if (add->kind == 0) {
            // Pushed is tested before mouse focus because a held button usually has both, and the
            // pushed art must win.
            if (CtlBtnIsPushed(m_frameId))
                UiArtGrid(m_frameId, add->rect, ART_PUSHED, 32, 32, 0, add->model);
            else if (FrameHasMouseFocus(m_frameId))
                UiArtGrid(m_frameId, add->rect, ART_HOVER, 32, 32, 0, add->model);
            Answer(1);
        } else if (add->kind == 1) {
            // The mark is the 32 by 32 cell at offset (32, 0) of a 64 by 64 picture. An unchecked
            // button draws no mark but still answers.
            if (CtlBtnGetChecked(m_frameId)) {
                wchar_t path[FILE_ID_MAX_PATH];
                UiArtPath(ART_MARK, path);
                const float pos[2] = {32, 0}, size[2] = {32, 32};
                FrameAddArt(m_frameId, add->rect, path, FrameArtDims{64, 64}, pos, size, 7, 0, LAYER_MARK,
                            add->model);
            }
            Answer(1);
        }
    }
    void OnQueryRect(float* insets) override {
        // An inset of 10 becomes 12, 8, 8, 12 while the button is held, so its content moves
        // together with the pushed art.
        PushedInsets(m_frameId, insets, 10);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != CTLBTN_MSG_BOX_METRICS)
            return false;
        // A caller without a buffer still gets the answer 1. With one, three floats are written,
        // so it must have room for three.
        if (result) {
            float* box = (float*)result;
            box[0] = 32;
            box[1] = 32;
            box[2] = 8;
        }
        *answer = 1;
        return true;
    }
};

class CUiCtlImeNumber : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }

    // The format is set once at create; the text itself is left to the engine's text control
    // below.
    void OnCreate(void*) override { CtlTextSetFormat(m_frameId, 17); }
};

}  // namespace

uint32_t UiCtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlImeCand>(hdr, param, result);
}

uint32_t UiCtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlImeReading>(hdr, param, result);
}

uint32_t UiCtlArrowBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlArrowBtn>(hdr, param, result);
}

// The metrics table holds plain frame procedures with no place for a label, so each direction
// needs a function of its own that adds its label to PagingProc.
uint32_t UiCtlImeNextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return PagingProc(hdr, param, result, L">");
}

uint32_t UiCtlImePrevProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return PagingProc(hdr, param, result, L"<");
}

// The engine's row logic is kept and handed the game's selectable text row as the control to build
// on, so its colours and highlight apply to candidates too.
uint32_t UiCtlImeItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlImeRowProc(hdr, param, result, UiCtlTextSelectableProc);
}

uint32_t UiCtlImeNumberProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlImeNumber>(hdr, param, result);
}
