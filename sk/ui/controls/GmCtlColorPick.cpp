// The colour picker and its swatches.
//
// The swatch art (175123, 128 x 32) holds four 32 x 32 images: 0 the plain
// frame, 2 the highlighted frame, 3 the base that is tinted. The picker
// copies the base into a blank texture once per set of colours, tints a copy
// per colour (brightness, contrast, hue, saturation, value from the packed
// colour) and writes it into its own image list, image i for colour i. A
// swatch draws the frame image in content layer 1 and its colour image in
// layer 0, both scaled about the swatch's centre by its current scale.
#include "sk/ui/controls/GmCtlColorPick.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/MathSmoothDamp.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlLayout.h"
#include "engine/frame/FrImgList.h"
#include "engine/gr/img/Img.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlAnimSelection.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>

namespace {

// Lets the player pick one colour from a grid of radio buttons, each showing a tinted copy of a
// base image. The picker creates one image and one swatch child per colour, and the colour's index
// serves as child code and image index alike. SetColors tints the images and sends each swatch its
// look; a click comes back through OnNotify, which stores the index and tells the picker's own
// parent. Swatches hold pointers to the picker's image list handles, not the handles, so the
// picker must outlive their painting. Each swatch animates its own scale from time messages and
// chooses the target scale while painting.
constexpr uint32_t ART_SWATCH       = 175123;
constexpr uint32_t IMAGE_FORMAT     = GR_FORMAT_DXT3;
constexpr uint32_t IMAGE_TEX_OP     = 7;
constexpr uint32_t IMAGE_FLAGS      = 402;
constexpr uint32_t SWATCH_SIDE      = 32;
constexpr uint32_t ART_IMAGES       = 4;
constexpr uint32_t IMAGE_FRAME      = 0;
constexpr uint32_t IMAGE_FRAME_LIT  = 2;
constexpr uint32_t IMAGE_BASE       = 3;
// The base copy has exactly one level: the level count is forced (0x100),
// which a blank texture with a count asks for.
constexpr uint32_t BASE_LOAD_FLAGS  = 32 | 0x100;
constexpr uint32_t ITEM_UNPACK_FLAGS = ITEM_COLOR_FLAG_DYE;
constexpr uint32_t SWATCH_STYLES    = CTLBTN_STYLE_ON_PRESS | CTLBTN_STYLE_NO_SQUARE | CTLBTN_STYLE_RADIO;
constexpr uint32_t CHILD_HIGHLIGHT  = 0;
constexpr int32_t  HIGHLIGHT_LAYER  = 2;
constexpr float    SMOOTH_SECONDS   = 0.075f;
constexpr uint32_t LAYER_COLOR      = 0;
constexpr uint32_t LAYER_FRAME      = 1;

static_assert(SWATCH_STYLES == 0x70000, "a radio button pressed on the press, without its square");

// The class's art list, from the first picker's class init to the last one's term.
HFrameImageList s_swatchArt;

class GmCtlColorPick : public CUiCtl {
public:
    static void ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(ART_SWATCH, path);
        // The art is one row of four images: 4 * 32 = 128 wide and 32 high.
        const uint32_t imgDims[2] = {SWATCH_SIDE, SWATCH_SIDE}, artDims[2] = {SWATCH_SIDE * ART_IMAGES, SWATCH_SIDE};
        s_swatchArt = FrameImageListCreateFromArt(IMAGE_FORMAT, IMAGE_TEX_OP, IMAGE_FLAGS, imgDims, artDims, path,
                                                  ART_IMAGES);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_swatchArt);
        s_swatchArt = nullptr;
    }

    Ui::CLayout     m_layout;
    // The index last picked or set. It can lie outside the colours, meaning that no swatch is
    // checked, so SetColors tests it before using it as a child code.
    uint32_t        m_selected   = GMCTLCOLORPICK_NONE;
    uint32_t        m_colorCount = 0;
    HFrameImageList m_colorList  = nullptr;
    // Non-zero makes swatch 0 draw its frame without a colour image.
    uint32_t        m_hideFirst  = 0;
    // Chooses how packed colours are read: non-zero as guild colours, zero as item colours.
    uint32_t        m_guild      = 0;
    // Must not be 0 (asserted in OnCreate); GmCtlColorPickCellOf divides by it.
    uint32_t        m_rows       = 1;

    ~GmCtlColorPick() override { HandleCloseSafe(m_colorList); }

    void OnCreate(void* record) override {
        const void* createParam = CreateParam(record);
        if (!createParam)
            ErrAssert("createParam", __FILE__, __LINE__);
        const GmCtlColorPickCreate& create = *(const GmCtlColorPickCreate*)createParam;
        if (!create.rows)
            ErrAssert("m_rows", __FILE__, __LINE__);
        m_layout.SetFrame(m_frameId);
        m_colorCount = create.count;
        m_hideFirst  = create.hideFirst;
        m_guild      = create.guildColors;
        m_rows       = create.rows;
        const uint32_t dims[2] = {SWATCH_SIDE, SWATCH_SIDE};
        m_colorList            = FrameImageListCreate(IMAGE_FORMAT, IMAGE_TEX_OP, IMAGE_FLAGS, dims, 0);
        // The swatch draws the image index returned here, while Tint writes to image i. The two
        // agree because the list is new and its images are taken in order, so nothing else may
        // allocate from it first.
        for (uint32_t i = 0; i < m_colorCount; ++i) {
            uint32_t image = FrameImageListAllocImage(m_colorList);
            FrameCreate(m_frameId, 0, i, GmCtlColorPickSwatchProc, (const void*)(uintptr_t)image, nullptr);
        }
        // Comes after the loop because it sends messages to the swatches and writes into the
        // images made there.
        SetColors(create.colors, create.selected);
        // The first layout uses the current content size and does not wait for a size message.
        FrameRect content = FrameGetContentRect(m_frameId);
        Layout(content.right - content.left, content.top - content.bottom);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmCtlColorPick* self = static_cast<GmCtlColorPick*>(ctl);
        switch (hdr->msgId) {
        case GMCTLCOLORPICK_MSG_GET_SELECTED:
            if (result)
                *(uint32_t*)result = self->m_selected;
            break;
        case GMCTLCOLORPICK_MSG_SELECT: self->Select((uint32_t)(uintptr_t)param); break;
        case GMCTLCOLORPICK_MSG_SET_COLORS:
            if (!param)
                ErrAssert("colors", __FILE__, __LINE__);
            self->SetColors(((const GmCtlColorPickColors*)param)->colors,
                            ((const GmCtlColorPickColors*)param)->selected);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        // Swatches were created with their colour index as child code, so the code can be stored
        // as the selection once it is known to be below the count.
        if (note && note->notifyId == CTLBTN_NOTIFY_CLICKED && note->childCode < m_colorCount) {
            m_selected = note->childCode;
            FrameNotifyParent(m_frameId, GMCTLCOLORPICK_NOTIFY_PICKED, m_selected, 0);
        }
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Layout(size->contentWidth, size->contentHeight);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        FrameSize        wanted  = m_layout.Measure(FramePoint{measure->width, measure->height});
        // A layout that measures to nothing leaves the caller's value as it was.
        if (measure->wanted && (wanted.width || wanted.height))
            *measure->wanted = wanted;
    }

private:
    // Goes through the button's click where the swatch exists and stores the index in any case. An
    // index outside the colours asserts here, whereas SetColors accepts one and checks no swatch.
    void Select(uint32_t index) {
        if (index >= m_colorCount)
            ErrAssert("colorIndex < m_colorCount", __FILE__, __LINE__);
        if (uint32_t swatch = FrameGetChild(m_frameId, index))
            CtlBtnClick(swatch);
        m_selected = index;
    }

    void Layout(float w, float h) {
        GmCtlColorPickCell cell;
        // When the area is empty GmCtlColorPickCellOf returns false and the swatches keep their
        // places.
        for (uint32_t i = 0; i < m_colorCount; ++i)
            if (GmCtlColorPickCellOf(i, m_colorCount, m_rows, w, h, &cell))
                if (uint32_t swatch = FrameGetChild(m_frameId, i))
                    FrameSetRect(swatch, FramePoint{cell.x, cell.y}, FrameSize{cell.side, cell.side});
    }

    // The base art as a texture of its own, ready to be copied and tinted.
    static HGrTexture BaseTexture() {
        const uint32_t dims[2] = {SWATCH_SIDE, SWATCH_SIDE};
        HGrTexture     base    = GrTextureCreateBlank(IMAGE_FORMAT, dims, 1, BASE_LOAD_FLAGS);
        uint32_t       pos[2]  = {0, 0};
        // The image can lie anywhere in its page texture; pos receives its corner. With pos {64,
        // 0} the rectangle copied is {64, 0, 96, 32}.
        HGrTexture     page    = s_swatchArt ? FrImgListGetPageTexture(s_swatchArt, IMAGE_BASE, 0, pos) : nullptr;
        if (base && page) {
            const uint32_t to[2]   = {0, 0};
            const uint32_t rect[4] = {pos[0], pos[1], pos[0] + SWATCH_SIDE, pos[1] + SWATCH_SIDE};
            GrTextureBlt(base, to, page, nullptr, rect, 0, 0);
        }
        // The caller owns the texture and closes it. It is null when the blank could not be
        // created.
        return base;
    }

    // Fills adjust with brightness, contrast, hue, saturation and value, in the order
    // GrTextureAdjustColor takes them.
    void Unpack(uint32_t packed, float adjust[5]) const {
        if (m_guild) {
            ConstColorUnpackGuild(packed, adjust);
            return;
        }
        // Adds nothing and multiplies by 1, so an item colour that cannot be unpacked shows the
        // base art untinted.
        const float identity[5] = {0, 1, 0, 1, 1};
        if (!ConstItemColorUnpack(packed, ITEM_UNPACK_FLAGS, 0, adjust))
            std::copy(identity, identity + 5, adjust);
    }

    // Writes colour i's image into the list and hands the swatch its look.
    void Tint(uint32_t i, HGrTexture base, uint32_t packed) {
        // The adjustment changes the texture it is given, so it works on a clone; otherwise each
        // colour would be tinted on top of the one before.
        HGrTexture clone = GrTextureClone(base);
        float      adjust[5];
        Unpack(packed, adjust);
        GrTextureAdjustColor(clone, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
        uint32_t   pos[2] = {0, 0};
        HGrTexture page   = FrImgListGetPageTexture(m_colorList, i, 0, pos);
        const uint32_t rect[4] = {0, 0, SWATCH_SIDE, SWATCH_SIDE};
        // The reverse of the copy in BaseTexture: here the page is the target and pos is where
        // image i sits in it. The clone is no longer needed once its pixels are in the page.
        GrTextureBlt(page, pos, clone, nullptr, rect, 0, 0);
        HandleCloseSafe(clone);
    }

    // Used at creation and for later colour changes. The array must hold m_colorCount entries,
    // since the number of colours is fixed at creation, and may be null only when that is 0. The
    // parent is not notified here, unlike after a click.
    void SetColors(const uint32_t* colors, uint32_t selected) {
        if (m_colorCount && !colors)
            ErrAssert("colors", __FILE__, __LINE__);
        HGrTexture base = BaseTexture();
        // The old check is cleared before the loop sets the new one. In the other order, selecting
        // the same index again would end with no swatch checked.
        if (m_selected < m_colorCount)
            if (uint32_t swatch = FrameGetChild(m_frameId, m_selected))
                CtlBtnSetChecked(swatch, 0);
        for (uint32_t i = 0; i < m_colorCount; ++i) {
            // Without a base the images keep their earlier contents, but the swatches still get
            // their look and check state.
            if (base)
                Tint(i, base, colors[i]);
            uint32_t swatch = FrameGetChild(m_frameId, i);
            if (!swatch)
                continue;
            // The look is a local that lives only for the message, so the swatch copies its
            // fields. The two list entries are addresses of handles that outlast the call.
            GmCtlColorPickSwatchLook look = {&s_swatchArt, 0, &m_colorList, i == 0 ? m_hideFirst : 0};
            FrameSendMsg(swatch, GMCTLCOLORPICKSWATCH_MSG_SET_LOOK, &look, nullptr);
            if (i == selected)
                CtlBtnSetChecked(swatch, 1);
        }
        HandleCloseSafe(base);
        m_selected = selected;
    }
};

// One colour's button, built on the engine's button, which supplies the checked and pushed state
// that Paint reads. It paints nothing until the picker has sent a look, because both list pointers
// start null.
class GmCtlColorPickSwatch : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    // The swatch's own create parameter is an image index cast to a pointer, so the button
    // underneath is given null in its place.
    static void      GetBase(FrameGetBaseMsg* base) {
        *base->styles |= SWATCH_STYLES;
        *base->baseCreateParam = nullptr;
    }

    Ui::CLayout            m_layout;
    const HFrameImageList* m_frameArt   = nullptr;
    uint32_t               m_colorIndex = 0;
    const HFrameImageList* m_colorList  = nullptr;
    uint32_t               m_hide       = 0;
    // Value and target both start at rest, so nothing moves until Paint sets another target.
    MathSmoothDamp1State   m_scale      = {SMOOTH_SECONDS, GMCTLCOLORPICK_SCALE_REST, GMCTLCOLORPICK_SCALE_REST, 0};

    void OnCreate(void* record) override {
        m_layout.SetFrame(m_frameId);
        m_colorIndex = (uint32_t)(uintptr_t)CreateParam(record);
        uint32_t highlight =
            FrameCreate(m_frameId, FRAME_STYLE_HIDDEN | UIANIMSELECTION_STYLE_THIN, CHILD_HIGHLIGHT, UiAnimSelectionProc,
                        nullptr, nullptr);
        if (highlight) {
            FrameSetLayer(highlight, HIGHLIGHT_LAYER);
            FrameSetMouseFlags(highlight, 0, 0xFFFFFFFF);
        }
        // The time messages drive both the scale and the repaint in OnTime.
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }

    // The swatch draws itself: the button below adds no parts and no insets.
    void OnAddRect(void*) override { Answer(0); }
    void OnQueryRect(float*) override { Answer(0); }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != GMCTLCOLORPICKSWATCH_MSG_SET_LOOK)
            return false;
        GmCtlColorPickSwatch*           self = static_cast<GmCtlColorPickSwatch*>(ctl);
        const GmCtlColorPickSwatchLook* look = (const GmCtlColorPickSwatchLook*)param;
        if (!look)
            ErrAssert("look", __FILE__, __LINE__);
        self->m_frameArt  = (const HFrameImageList*)look->frameArt;
        self->m_colorList = (const HFrameImageList*)look->colorList;
        self->m_hide      = look->hide;
        // Clears what was painted with the old look so that the new colours show.
        FrameClearContent(self->m_frameId);
        *answer = 0;
        return true;
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t highlight = FrameGetChild(m_frameId, CHILD_HIGHLIGHT))
            if (size)
                FrameSetRect(highlight, FramePoint{0, 0},
                             FrameSize{size->frame.right - size->frame.left, size->frame.top - size->frame.bottom});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure->wanted)
            *measure->wanted = m_layout.Measure(FramePoint{measure->width, measure->height});
        Answer(0);
    }
    void OnTime(void* record) override {
        if (const FrameTimeMsg* time = (const FrameTimeMsg*)record) {
            MathSmoothDamp1(&m_scale, time->elapsed);
            // Cleared on every tick, even when the scale is at rest: Paint is where focus, pushed
            // and checked state are looked up, so a change in them is noticed through this
            // repaint.
            FrameClearContent(m_frameId);
        }
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Paint also updates the highlight, the layer and the target scale, so it is tied to the
        // colour layer; a paint of the frame layer alone does nothing.
        if (paint && (paint->layers & (1u << LAYER_COLOR)))
            Paint(paint);
    }

private:
    // Chosen means checked or pushed and shows the highlight. Raised also includes mouse or key
    // focus and selects the lit frame image, the larger scale and the higher layer.
    void Paint(const FramePaintMsg* paint) {
        uint32_t highlight = FrameGetChild(m_frameId, CHILD_HIGHLIGHT);
        bool     chosen    = CtlBtnGetChecked(m_frameId) || CtlBtnIsPushed(m_frameId);
        bool     raised    = chosen || FrameHasMouseFocus(m_frameId) || FrameHasKeyFocus(m_frameId);
        if (highlight)
            FrameShow(highlight, chosen ? 1 : 0);
        // A raised swatch grows beyond its cell, so it moves up a layer to lie over its
        // neighbours.
        FrameSetLayer(m_frameId, raised ? 1 : 0);
        // Only the target changes here; OnTime moves the value towards it, so this paint still
        // uses the current scale.
        m_scale.target = raised ? GMCTLCOLORPICK_SCALE_RAISED : GMCTLCOLORPICK_SCALE_REST;

        const FrameRect& f  = paint->frame;
        float            cx = (f.left + f.right) / 2, cy = (f.bottom + f.top) / 2;
        // Scaling the half sizes keeps the centre fixed. A frame {0, 0, 32, 32} at scale 1.25 has
        // half sizes of 20 and gives {-4, -4, 36, 36}.
        float            hw = (f.right - f.left) / 2 * m_scale.value, hh = (f.top - f.bottom) / 2 * m_scale.value;
        FrameRect        rect = {cx - hw, cy - hh, cx + hw, cy + hh};
        if (m_frameArt && *m_frameArt && (paint->layers & (1u << LAYER_FRAME)))
            FrameAddImage(m_frameId, rect, *m_frameArt, raised ? IMAGE_FRAME_LIT : IMAGE_FRAME, LAYER_FRAME, nullptr);
        if (!m_hide && m_colorList && *m_colorList)
            FrameAddImage(m_frameId, rect, *m_colorList, m_colorIndex, LAYER_COLOR, nullptr);
    }
};

}  // namespace

// Places square cells row by row from the top left, with y growing upward. On false the cell is
// not written.
bool GmCtlColorPickCellOf(uint32_t index, uint32_t count, uint32_t rows, float w, float h, GmCtlColorPickCell* cell) {
    if (!(w > 0) || !(h > 0) || !count || !rows || index >= count)
        return false;
    // Rounds up so that the rows hold every colour: 10 colours in 3 rows need (10 + 2) / 3 = 4
    // columns.
    uint32_t columns = (count + rows - 1) / rows;
    // The tighter direction sets the side. With those 4 columns in 200 x 120 it is min(50, 40) =
    // 40; index 5 is row 1, column 1, at x = 40 and y = 120 - 40 - 40 = 40.
    float    side    = std::min(w / (float)columns, h / (float)rows);
    uint32_t row = index / columns, column = index % columns;
    *cell = {(float)column * side, h - side - (float)row * side, side};
    return true;
}

uint32_t GmCtlColorPickProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlColorPick>(hdr, param, result);
}

uint32_t GmCtlColorPickSwatchProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlColorPickSwatch>(hdr, param, result);
}
