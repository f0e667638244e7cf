// The book art set, the page corner and the book's buttons.
#include "sk/ui/game/book/BkArt.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/gr/Gr.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiArt.h"

namespace {

// One art's size, file and typeMask, in which bit n set means the art belongs to book type n; a
// mask of 3 covers types 0 and 1.
struct ArtRow {
    uint32_t width, height, typeMask, fileId;
};
// Indexed by BkArtFile, so the rows must stay in the order of that enum.
constexpr ArtRow s_art[BK_ART_FILES] = {
    {256, 512, 1u << 1, 332762}, {128, 512, 1u << 1, 329763}, {64, 64, 1u << 1, 335309},
    {256, 512, 1u << 0, 329742}, {256, 512, 1u << 0, 329744}, {128, 128, 1u << 0, 329765},
    {256, 512, 3u, 329746},      {512, 512, 1u << 3, 329768}, {128, 512, 1u << 0, 332766},
    {128, 512, 1u << 0, 332768}, {64, 64, 1u << 0, 332770},
};
constexpr uint32_t TEXTURE_FLAGS = 48, TEXTURE_OP = 7, LAYER_FLAGS = 402;

// The open presentation's materials; null where not loaded.
HGrMaterial* s_materials = nullptr;

// Returns null when the texture does not load; otherwise the caller owns the material and must
// close it.
HGrMaterial LoadMaterial(uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    HGrTexture texture = GrTextureLoad(path, TEXTURE_FLAGS);
    if (!texture)
        return nullptr;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &TEXTURE_OP, &LAYER_FLAGS, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // The texture handle is closed whatever GrMaterialCreate returned, so nothing but the material
    // leaves this function.
    HandleClose(texture);
    return material;
}

}  // namespace

// Loads just the arts whose mask has the bit of bookType. For type 1 the first row (mask 2) gives
// 2 >> 1 & 1 = 1 and loads, while the fourth (mask 1) gives 0 and stays null.
void BkArtLoad(uint32_t bookType) {
    // Closes the materials of an earlier load before s_materials is overwritten, which would
    // otherwise lose them.
    BkArtRelease();
    // The trailing () sets the entries to null, so arts that are skipped or fail to load read as
    // not loaded.
    s_materials = new HGrMaterial[BK_ART_FILES]();
    for (uint32_t art = 0; art < BK_ART_FILES; ++art)
        if (bookType < 32 && (s_art[art].typeMask >> bookType & 1))
            s_materials[art] = LoadMaterial(s_art[art].fileId);
}

// Can be called repeatedly or before any load: the null pointer marks that there is no set, and
// resetting it at the end keeps BkArtIsLoaded from reading freed memory.
void BkArtRelease() {
    if (!s_materials)
        return;
    for (uint32_t art = 0; art < BK_ART_FILES; ++art)
        HandleCloseSafe(s_materials[art]);
    delete[] s_materials;
    s_materials = nullptr;
}

// The order of the tests matters: the set must exist and the index be in range before the entry is
// read.
bool BkArtIsLoaded(uint32_t art) { return s_materials && art < BK_ART_FILES && s_materials[art]; }

// Reads the table and not the materials, so it answers for arts that are not loaded too. An index
// out of range yields 0 x 0 where the assertion does not stop the program.
FrameArtDims BkArtGetSize(uint32_t art) {
    ASSERT(art < BK_ART_FILES);
    return art < BK_ART_FILES ? FrameArtDims{s_art[art].width, s_art[art].height} : FrameArtDims{0, 0};
}

void BkArtDraw(uint32_t frame, uint32_t art, const FrameRect& rect, float scaleX, float scaleY, uint32_t layer,
               bool mirrored) {
    // Frame coordinates grow upward, so a rectangle with bottom at or above top is empty.
    if (!BkArtIsLoaded(art) || rect.left >= rect.right || rect.bottom >= rect.top)
        return;
    // Mirroring starts at the far end and runs backward: with scaleX 1 the offset is 1 and the
    // size -1, with scaleX 0.5 they are 0.5 and -0.5, so the same part of the texture shows,
    // flipped.
    const float size[2] = {mirrored ? -scaleX : scaleX, scaleY}, offset[2] = {mirrored ? scaleX : 0, 0};
    FrameAddMaterialQuad(frame, rect, s_materials[art], size, offset, layer, nullptr);
}

// Both variants are 64 x 64, the size of the art, and start 2 above rect.bottom. For a rect from 0
// to 256 the plain corner covers x 192 to 256 and the mirrored one -4 to 60, 4 past the left edge.
void BkArtDrawCorner(uint32_t frame, bool mirrored, const FrameRect& rect) {
    const float y0 = rect.bottom + 2, y1 = rect.bottom + 66;
    if (mirrored)
        BkArtDraw(frame, BK_ART_CORNER, FrameRect{rect.left - 4, y0, rect.left + 60, y1}, 1, 1, 1, true);
    else
        BkArtDraw(frame, BK_ART_CORNER, FrameRect{rect.right - 64, y0, rect.right, y1}, 1, 1, 1);
}

// --- Buttons ------------------------------------------------------------------------------

namespace {

// Shared by all buttons of a class: ClassInit creates the lists and ClassTerm closes them, so a
// single button must not close one.
HFrameImageList s_imgListClose = nullptr, s_imgListToc = nullptr, s_imgList = nullptr;

// What both button kinds share: the engine's button below, no rectangle of
// its own, redrawn on enable and mouse focus, a fixed size.
class CBkButtonBase : public CUiCtl {
public:
    explicit CBkButtonBase(FrameSize size) : m_size(size) {}
    static FrameProc BaseProc() { return CtlBtnProc; }
    void             OnAddRect(void*) override { Answer(0); }
    // The drawn cell depends on the enabled state and, below, on the mouse focus, so a change of
    // either has to discard the old drawing.
    void             OnEnable(void*) override { FrameClearContent(m_frameId); }
    void             OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
    void             OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = m_size;
        Answer(0);
    }

protected:
    FrameSize m_size;
};

class CBkButton : public CBkButtonBase {
public:
    CBkButton() : CBkButtonBase({64, 36}) {}
    static void      ClassInit() {
        ASSERT(!s_imgListClose && !s_imgListToc);
        // Three cells of 36 stacked in a texture 128 high take up 108 of it; BkButtonCell returns
        // 0 to 2 to match.
        s_imgListClose = UiArtImageList(329767, 64, 36, 64, 128, 3);
        s_imgListToc = UiArtImageList(332772, 64, 36, 64, 128, 3);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imgListClose);
        HandleCloseSafe(s_imgListToc);
        s_imgListClose = s_imgListToc = nullptr;
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        HFrameImageList list = (Msg().styles & BK_BUTTON_STYLE_CLOSE) ? s_imgListClose : s_imgListToc;
        if (paint && list)
            FrameAddImage(m_frameId, paint->frame, list,
                          BkButtonCell(FrameIsEnabled(m_frameId), CtlBtnIsPushed(m_frameId), FrameHasMouseFocus(m_frameId)),
                          0, nullptr);
        Answer(0);
    }
    void OnQueryRect(float*) override { Answer(0); }
};

// Starts with kind 5, whose lowest cell would be 15, so the button draws nothing until a kind
// message arrives.
class CBkStateButton : public CBkButtonBase {
public:
    CBkStateButton() : CBkButtonBase({22, 22}) {}
    uint32_t m_state = BK_STATE_FOLLOW, m_kind = BK_STATE_KIND_NONE;

    static void ClassInit() {
        ASSERT(!s_imgList);
        // A 256 x 64 texture holds 8 x 2 cells of 32 x 32. The first 15 are used, three states for
        // each of five kinds, which is where the limit of 14 in BkStateButtonCell comes from.
        s_imgList = UiArtImageList(329741, 32, 32, 256, 64, 15);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imgList);
        s_imgList = nullptr;
    }
    // Both messages carry their number in the pointer itself, so param is converted and not
    // dereferenced. Other messages return false and are left unanswered here.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CBkStateButton* self = static_cast<CBkStateButton*>(ctl);
        if (hdr->msgId != BK_STATE_MSG_SET_STATE && hdr->msgId != BK_STATE_MSG_SET_KIND)
            return false;
        (hdr->msgId == BK_STATE_MSG_SET_STATE ? self->m_state : self->m_kind) = (uint32_t)(uintptr_t)param;
        FrameClearContent(self->m_frameId);
        *answer = 0;
        return true;
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        const int32_t cell = BkStateButtonCell(m_state, m_kind, FrameIsEnabled(m_frameId), CtlBtnIsPushed(m_frameId),
                                               FrameHasMouseFocus(m_frameId));
        if (paint && s_imgList && cell >= 0) {
            const FrameRect& r = paint->frame;
            // The picture reaches past the button, 5 to the left and below and 6 to the right and
            // above, so 22 x 22 becomes 33 x 33.
            FrameAddImage(m_frameId, FrameRect{r.left - 5, r.bottom - 5, r.right + 6, r.top + 6}, s_imgList,
                          (uint32_t)cell, 0, nullptr);
        }
        Answer(0);
    }
};

// The scroll bar's arts: buttons (64 x 16, four 16 x 16 cells: back, forward,
// back pressed, forward pressed), thumb and track (16 x 16 each).
constexpr uint32_t SCROLL_BUTTONS_FILE = 329770, SCROLL_THUMB_FILE = 329771, SCROLL_TRACK_FILE = 329772;
HFrameImageList    s_btnImage = nullptr;

class CBkScrollBar : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlScrollProc; }
    static void      ClassInit() {
        ASSERT(!s_btnImage);
        s_btnImage = UiArtImageList(SCROLL_BUTTONS_FILE, 16, 16, 64, 16, 4);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_btnImage);
        s_btnImage = nullptr;
    }
    // Writes two floats, so result must have room for both when it is not null.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != CTLSCROLL_MSG_METRICS)
            return false;
        if (result) {
            ((float*)result)[0] = 16;
            ((float*)result)[1] = 16;
        }
        *answer = 1;
        return true;
    }
    // Answer(1) marks the kinds drawn here; for other kinds the method returns without answering.
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (!add)
            return;
        switch (add->kind) {
        case CTLSCROLL_FORWARD:
        case CTLSCROLL_BACK: {
            const bool     active = CtlScrollGetElement(m_frameId) == add->kind;
            const uint32_t image  = add->kind == CTLSCROLL_FORWARD ? (active ? 3 : 1) : (active ? 2 : 0);
            if (s_btnImage)
                FrameAddImage(m_frameId, add->rect, s_btnImage, image, add->layer, add->model);
            Answer(1);
            return;
        }
        case CTLSCROLL_PAGE_FORWARD: {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(SCROLL_THUMB_FILE, path);
            const float pos[2] = {0, 0}, size[2] = {16, 16};
            FrameAddArt(m_frameId, add->rect, path, FrameArtDims{16, 16}, pos, size, 7, 0, add->layer, add->model);
            Answer(1);
            return;
        }
        case CTLSCROLL_PAGE_BACK:
            UiArtGrid(m_frameId, add->rect, SCROLL_TRACK_FILE, 16, 16, add->layer, add->model);
            Answer(1);
            return;
        default: return;
        }
    }
};

class CBkView : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlViewProc; }
    static bool      ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != CTL_VIEW_MSG_SCROLL_PROC)
            return false;
        if (result)
            *(FrameProc*)result = BkScrollBarProc;
        *answer = 1;
        return true;
    }
};

// A book text: the base's text with the style set once it is made; the
// marked-up one also stops taking the mouse.
template <bool MARKUP, int32_t STYLE>
class CBkText : public CUiCtl {
public:
    static FrameProc BaseProc() { return MARKUP ? CtlTextMlProc : CtlTextProc; }
    // Returns false even after handling the creation message, so the message is not claimed and
    // the style is added on top of the usual handling.
    static bool      ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        if (hdr->msgId == FRAME_MSG_CREATED) {
            FrameSetTextStyle(ctl->m_frameId, STYLE);
            if (MARKUP)
                FrameSetMouseFlags(ctl->m_frameId, 0, ~0u);
        }
        return false;
    }
};

}  // namespace

uint32_t BkTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkText<false, BK_TEXT_STYLE>>(hdr, param, result);
}
uint32_t BkHeadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkText<false, BK_HEADING_STYLE>>(hdr, param, result);
}
uint32_t BkSmallTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkText<false, BK_SMALL_STYLE>>(hdr, param, result);
}
// Shares style number 12 with the small text, but the MARKUP argument makes it a separate class
// with another base procedure.
uint32_t BkMarkupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkText<true, BK_MARKUP_STYLE>>(hdr, param, result);
}

uint32_t BkScrollBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkScrollBar>(hdr, param, result);
}
uint32_t BkViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkView>(hdr, param, result);
}

// Disabled or pushed wins over the mouse: a pushed button under the mouse gives 2, not 1.
uint32_t BkButtonCell(bool enabled, bool pushed, bool mouseOver) {
    return (!enabled || pushed) ? 2 : mouseOver ? 1 : 0;
}

// With BK_STATE_FOLLOW the state comes from the mouse, otherwise the set state is used as it is.
// An enabled, unpushed button of kind 3 under the mouse gives 1 + 3 * 3 = 10.
int32_t BkStateButtonCell(uint32_t state, uint32_t kind, bool enabled, bool pushed, bool mouseOver) {
    if (state == BK_STATE_FOLLOW)
        state = BkButtonCell(enabled, pushed, mouseOver);
    const uint32_t cell = state + 3 * kind;
    // The state needs its own check because a larger one would land in the next kind's cells:
    // state 4 of kind 0 would be cell 4, which belongs to kind 1.
    return state > 2 || cell > 14 ? -1 : (int32_t)cell;
}

uint32_t BkButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkButton>(hdr, param, result);
}
uint32_t BkStateButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBkStateButton>(hdr, param, result);
}
