// The game button: framed art behind push buttons (style 0x20000), the game's
// check-box images and label colours.
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiPalette.h"

#include <algorithm>

namespace {

constexpr uint32_t ART_GLOW = 134700;
constexpr uint32_t ART_CHECK = 134699;

// Labels go to this fixed layer, while the background and check art use the layer the message
// names.
constexpr uint32_t LAYER_LABEL = 6;

// One list serves every button: ClassInit makes it, ClassTerm closes it, and no single button owns
// it.
HFrameImageList s_btnCheckImageList;

struct BtnState {
    bool enabled, checked, pushed;
};

BtnState StateOf(uint32_t frameId) {
    return {FrameIsEnabled(frameId) != 0, CtlBtnGetChecked(frameId) != 0, CtlBtnIsPushed(frameId) != 0};
}

// The tests run in order of priority: the small flag hides both style bits, and disabled hides
// checked and pushed. Either bit of 0x404000 is enough, so an enabled, pushed button with only
// 0x4000 set gets 195338.
uint32_t BackgroundArt(uint32_t styles, uint32_t classFlags, const BtnState& s) {
    bool down = s.checked || s.pushed;
    if (classFlags & UICTLBTN_FLAG_SMALL)
        return !s.enabled ? 134707 : down ? 134708 : 134709;
    if (!s.enabled)
        return 134703;
    if (styles & 0x404000)
        return down ? 195338 : 134702;
    return down ? 134704 : 134705;
}

// Enabled images are 0 to 3, where checked adds 2 and pushed adds 1, so checked and pushed gives
// 3. Disabled ones are 4 and 5 and ignore pushed. The highest index, 5, matches the count of 6
// given in ClassInit.
uint32_t CheckImage(const BtnState& s) {
    if (!s.enabled)
        return s.checked ? 4 : 5;
    return (s.checked ? 2 : 0) + (s.pushed ? 1 : 0);
}

}  // namespace

void UiArtPath(uint32_t fileId, wchar_t* path) { EmbedArchiveFileId(fileId, 0, path); }

void UiArtGrid(uint32_t frameId, const FrameRect& rect, uint32_t fileId, uint32_t artX, uint32_t artY,
               uint32_t layer, HGrModel* model) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(fileId, path);
    FrameAddArtGridThirds(frameId, rect, path, FrameArtDims{artX, artY}, 7, 0, layer, model);
}

void UiArtGlow(uint32_t frameId, const FrameRect& rect, uint32_t layer) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(ART_GLOW, path);
    const float pos[2] = {0, 0}, size[2] = {32, 32};
    FrameAddArt(frameId, rect, path, FrameArtDims{32, 32}, pos, size, 14, 0x100000, layer, nullptr);
}

// The count includes the terminator: a text of 5 characters needs 6, and frame 0 yields an empty
// string of count 1. The first character is cleared before the getter runs, so the array never
// starts with stale text.
void UiTextBtnCopyText(uint32_t textBtn, TArray<wchar_t>* text) {
    uint32_t count = textBtn ? CtlTextBtnGetTextLength(textBtn) + 1 : 1;
    text->SetCount(count);
    (*text)[0] = 0;
    if (textBtn)
        CtlTextBtnGetText(textBtn, text->Ptr(), count);
}

// The caller owns the list returned and closes it, as the ClassTerm hooks do.
HFrameImageList UiArtImageList(uint32_t format, uint32_t imgX, uint32_t imgY, uint32_t artX, uint32_t artY,
                               uint32_t fileId, uint32_t count) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(fileId, path);
    const uint32_t img[2] = {imgX, imgY}, art[2] = {artX, artY};
    return FrameImageListCreateFromArt(format, 7, 18, img, art, path, count);
}

namespace {

class CUiCtlBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    static void      ClassInit() {
        if (s_btnCheckImageList)
            ErrAssert("!s_btnCheckImageList", __FILE__, __LINE__);
        s_btnCheckImageList = UiArtImageList(17, 21, 21, 128, 32, ART_CHECK, 6);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_btnCheckImageList);
        // Clearing the handle lets the check in ClassInit pass again and makes OnAddRect skip the
        // image.
        s_btnCheckImageList = nullptr;
    }

    // Kinds 0 and 1 are drawn here and stop; any other kind goes unanswered and so reaches the
    // engine button.
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        const FrameMsgHdr&     hdr = Msg();
        if (add->kind == 0) {
            if (hdr.styles & UICTLBTN_STYLE_FRAMED) {
                BtnState s = StateOf(m_frameId);
                UiArtGrid(m_frameId, add->rect, BackgroundArt(hdr.styles, hdr.classFlags, s), 32, 32, add->layer);
                if (FrameHasMouseFocus(m_frameId))
                    UiArtGlow(m_frameId, add->rect, add->layer);
            }
            // Answered even without the framed style, so such a button gets no background from the
            // lower classes either.
            Answer(1);
        } else if (add->kind == 1) {
            if (s_btnCheckImageList)
                FrameAddImage(m_frameId, add->rect, s_btnCheckImageList, CheckImage(StateOf(m_frameId)), add->layer,
                              add->model);
            Answer(1);
        }
    }
    void OnQueryRect(float* insets) override {
        // Answering before the early return keeps the lower classes out for an unframed button
        // too, whose insets stay as the caller set them.
        Answer(1);
        if (!(Msg().styles & UICTLBTN_STYLE_FRAMED) || !insets)
            return;
        const bool         small     = Msg().classFlags & UICTLBTN_FLAG_SMALL;
        // Order is left, bottom, right, top. Pressed, a normal button goes from 10, 11, 10, 9 to
        // 11, 10, 9, 10, which moves the content one unit right and down. A small one goes from 6,
        // 5, 8, 6 to 6, 4, 8, 7, down only. Opposite sides keep their sum, so the content does not
        // change size.
        static const float normal[4] = {10, 11, 10, 9}, smallInsets[4] = {6, 5, 8, 6};
        static const float down[4]   = {1, -1, -1, 1}, smallDown[4] = {0, -1, 0, 1};
        BtnState           s         = StateOf(m_frameId);
        for (int i = 0; i < 4; ++i) {
            insets[i] = small ? smallInsets[i] : normal[i];
            if (s.checked || s.pushed)
                insets[i] += small ? smallDown[i] : down[i];
        }
    }
    void OnMeasure(void* record) override {
        const uint32_t flags = Msg().classFlags;
        // The engine button must measure first, because the minimum is applied to its result: 80
        // becomes 100, 140 stays. With both flags set, 100 wins.
        PassOn();
        FrameSize* wanted = ((FrameMeasureMsg*)record)->wanted;
        if (flags & UICTLBTN_FLAG_MIN_100)
            wanted->width = std::max(wanted->width, 100.0f);
        else if (flags & UICTLBTN_FLAG_MIN_120)
            wanted->width = std::max(wanted->width, 120.0f);
    }

    // Runs outside UiCtlDispatch, so it reads hdr and writes through answer instead of using Msg()
    // and Answer().
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frameId = ctl->m_frameId;
        switch (hdr->msgId) {
        case CTLBTN_MSG_DRAW_LABEL: {
            const FrameTextMsg* text  = (const FrameTextMsg*)param;
            // Only the lowest bit of color counts: on an enabled button 3 draws grey and 2 draws
            // white.
            const bool          grey  = !FrameIsEnabled(frameId) || (text->color & 1);
            uint32_t            color = grey ? UI_COLOR_TEXT_DISABLED : 0xFFFFFFFF;
            FrameRect           rect  = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
            FrameAddText(frameId, text->text, text->count, rect, text->layoutFlags, -1, text->fontFlags | 0x40, color,
                         nullptr, nullptr, LAYER_LABEL);
            break;
        }
        case CTLBTN_MSG_BOX_METRICS:
            if (result) {
                float* box = (float*)result;
                box[0]     = 18;
                box[1]     = 18;
                box[2]     = 4;
            }
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

uint32_t UiCtlBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlBtn>(hdr, param, result);
}
