// The fill bar: a bar with its own border and fill colours, each fading to
// a new value from the colour shown at that moment, a marker at the fill's
// moving edge, and rate arrows.
//
// The fill and the marker come from two small textures made here: the fill
// is white up to its edge (columns 0..5, clear from 6 on), the marker a
// white column at 6; both take the fill colour.
#include "sk/ui/controls/UiCtlProgress.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlBar.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>
#include <vector>

namespace {

// Draws a progress bar in answer to its frame's messages and fades its colours over time. A draw
// message rebuilds the quads of the layers being painted and keeps their models in the bar's
// record, so that Recolor can tint them later without a repaint. A colour message starts a fade
// and registers for time messages; Advance moves both fades on and unregisters when neither is
// running. The two source materials are shared by the bars: ClassInit must have made them before a
// fill shows, and ClassTerm closes them.
constexpr uint32_t LAYER_FILL = 5, LAYER_ARROWS = 6, LAYER_FRAME = 8;
constexpr uint32_t FILL_SIDE = 16;
// These must agree with the columns MakeSource fills. FILL_SECOND_EDGE is also the last opaque
// column of the fill, FILL_FIRST_EDGE is the distance from the texture's left side to its edge,
// and MARKER_EDGE is the marker's one opaque column.
constexpr float    FILL_FIRST_EDGE = 6, FILL_SECOND_EDGE = 5, MARKER_EDGE = 6;
constexpr uint32_t START_COLOR = 0xFFFFFFFF;

struct FillSource {
    HGrMaterial material = nullptr;
};
FillSource sm_fillBaseFillSource, sm_fillMarkerFillSource;

struct UiCtlFill {
    int32_t               arrows = 0;
    UiCtlColorFade        border, fill;
    HGrModel              borderModel = nullptr;
    // Owned handles, at most three after a draw: the stretched part, the textured part and the
    // marker.
    std::vector<HGrModel> fillModels;
    // True while the frame is registered for FRAME_MSG_TIME, so that it is neither registered
    // twice nor unregistered without need.
    bool                  ticking = false;

    UiCtlFill() {
        border.from = border.to = START_COLOR;
        fill.from = fill.to = START_COLOR;
    }
};

// A 16 x 16 white texture whose columns in [first, last] are opaque.
HGrMaterial MakeSource(uint32_t first, uint32_t last) {
    uint32_t pixels[FILL_SIDE * FILL_SIDE];
    // Clear texels keep white in their colour bytes and lose only alpha, so blending column 5 with
    // column 6 does not darken the edge.
    for (uint32_t y = 0; y < FILL_SIDE; ++y)
        for (uint32_t x = 0; x < FILL_SIDE; ++x)
            pixels[y * FILL_SIDE + x] = (x >= first && x <= last) ? 0xFFFFFFFF : 0x00FFFFFF;
    const uint32_t dims[2]   = {FILL_SIDE, FILL_SIDE};
    void*          levels[2] = {pixels, nullptr};
    HGrTexture     texture   = GrTextureCreate(levels, GR_PIXEL_ARGB8888, dims, 1, 0);
    // The material then stays null and AddSourceQuad skips the quads that would use it.
    if (!texture)
        return nullptr;
    uint32_t    texOp = 7, layerFlags = 0x192;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // The local texture handle is given up whether or not the material was made; the caller owns
    // just the material.
    HandleClose(texture);
    return material;
}

void CloseModels(UiCtlFill* rec) {
    for (HGrModel model : rec->fillModels)
        HandleClose(model);
    rec->fillModels.clear();
}

void AddSourceQuad(uint32_t frameId, UiCtlFill* rec, const FillSource& source, const FrameRect& rect, float u0,
                   float u1) {
    // Empty pieces are normal at the ends of the bar. With the bar at 0..100 and the edge at 3,
    // start is -3, left is 0, and the stretched piece has no width.
    if (!source.material || rect.right <= rect.left)
        return;
    // Columns become fractions of the texture: u0 = 3 and u1 = 16 give a size of 13/16 and an
    // offset of 3/16.
    const float size[2] = {(u1 - u0) / FILL_SIDE, 1}, offset[2] = {u0 / FILL_SIDE, 0};
    HGrModel    model = nullptr;
    FrameAddMaterialQuad(frameId, rect, source.material, size, offset, LAYER_FILL, &model);
    if (model)
        rec->fillModels.push_back(model);
}

// The fill: the texture one unit per pixel with its edge at the value, its
// first column stretched over the bar left of it; the marker's column at
// the edge.
void DrawFill(uint32_t frameId, UiCtlFill* rec, const FrameRect& r, float fraction) {
    // The old models go first, since the new quads are added to the same list and the old handles
    // would otherwise pile up.
    CloseModels(rec);
    const float edge  = UiCtlFillEdge(r.left, r.right, fraction, FILL_FIRST_EDGE, FILL_SECOND_EDGE);
    // With the bar at 0..100 and the edge at 50, the texture covers 44..60: its opaque columns end
    // at 50, the clear ones follow, and 0..44 is filled by the stretched column.
    const float start = edge - FILL_FIRST_EDGE;
    // Clipped to the bar. An edge at 98 puts start at 92 and right at 100, so columns 0 to 8 are
    // shown at their true size instead of being squeezed.
    const float left = std::max(r.left, start), right = std::min(r.right, start + FILL_SIDE);
    AddSourceQuad(frameId, rec, sm_fillBaseFillSource, FrameRect{r.left, r.bottom, std::min(left, r.right), r.top},
                  0, 1);
    AddSourceQuad(frameId, rec, sm_fillBaseFillSource, FrameRect{left, r.bottom, right, r.top}, left - start,
                  right - start);
    if (fraction > 0) {
        // The marker is one unit wide. An edge on the bar's right end leaves m1 equal to m0, and
        // AddSourceQuad drops it.
        const float m0 = std::max(r.left, edge), m1 = std::min(r.right, edge + 1);
        AddSourceQuad(frameId, rec, sm_fillMarkerFillSource, FrameRect{m0, r.bottom, m1, r.top},
                      MARKER_EDGE, MARKER_EDGE + 1);
    }
}

void Recolor(UiCtlFill* rec) {
    const uint32_t fill = rec->fill.Shown(), border = rec->border.Shown();
    for (HGrModel model : rec->fillModels)
        GrModelSetColor(model, &fill);
    if (rec->borderModel)
        GrModelSetColor(rec->borderModel, &border);
}

void Draw(const FrameMsgHdr* hdr, UiCtlFill* rec, const CtlProgressDrawMsg* draw) {
    const uint32_t       frameId = hdr->frameId;
    const FramePaintMsg& paint   = draw->paint;
    FrameRect r = {0, 0, paint.frame.right - paint.frame.left, paint.frame.top - paint.frame.bottom};
    // A layer whose bit is clear is not being repainted, so its models must stay as they are.
    if (paint.layers & (1u << LAYER_FILL))
        DrawFill(frameId, rec, r, UiCtlFillFraction(draw->current, draw->max));
    if (paint.layers & (1u << LAYER_FRAME)) {
        // The field is cleared before the art is added, so that Recolor never meets a closed
        // handle if no new model comes back.
        HandleCloseSafe(rec->borderModel);
        rec->borderModel = nullptr;
        UiCtlProgressAddFrameArt(frameId, r, LAYER_FRAME, &rec->borderModel);
    }
    if ((paint.layers & (1u << LAYER_ARROWS)) && rec->arrows && UiCtlRateArrowList())
        for (const UiCtlRateArrow& a :
             UiCtlRateArrows(r, rec->arrows, FrameGetFontHeight(frameId), UICTL_RATE_ARROW_ASPECT, 0))
            FrameAddImage(frameId, a.rect, UiCtlRateArrowList(), a.image, LAYER_ARROWS, nullptr);
    // The new quads were added without a colour and need the one shown at this moment, which may
    // be partway through a fade.
    Recolor(rec);
}

void Advance(uint32_t frameId, UiCtlFill* rec, float elapsed) {
    // The single | is needed: with || the fill's fade would stand still for as long as the
    // border's was running.
    const bool running = rec->border.Tick(elapsed) | rec->fill.Tick(elapsed);
    Recolor(rec);
    if (!running && rec->ticking) {
        rec->ticking = false;
        FrameUnregisterMsg(frameId, FRAME_MSG_TIME);
    }
}

void StartFade(const FrameMsgHdr* hdr, UiCtlFill* rec, UiCtlColorFade* fade, uint32_t color) {
    // When Set returns false, nothing is recoloured and no time messages are asked for.
    if (!fade->Set(color))
        return;
    Recolor(rec);
    if (!rec->ticking) {
        rec->ticking = true;
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_TIME);
    }
}

class UiCtlFillBar : public CUiCtlBar {
public:
    UiCtlFillBar() : CUiCtlBar(LAYER_ARROWS, {2, 2, 2, 2}) {}

    // The two sources every fill bar draws from.
    static void ClassInit() {
        if (sm_fillBaseFillSource.material)
            ErrAssert("!fillSource->material", __FILE__, __LINE__);
        sm_fillBaseFillSource.material   = MakeSource(0, (uint32_t)FILL_SECOND_EDGE);
        sm_fillMarkerFillSource.material = MakeSource((uint32_t)MARKER_EDGE, (uint32_t)MARKER_EDGE);
    }
    static void ClassTerm() {
        for (FillSource* source : {&sm_fillBaseFillSource, &sm_fillMarkerFillSource}) {
            HandleCloseSafe(source->material);
            // Cleared so that ClassInit's check passes if the class is set up again.
            source->material = nullptr;
        }
    }

    void OnCreate(void*) override { UiCtlRateArrowsAcquire(); }
    void OnDestroy() override {
        CloseModels(&m_rec);
        // The border model is still null if the frame layer was never painted.
        HandleCloseSafe(m_rec.borderModel);
        UiCtlRateArrowsRelease();
    }

protected:
    bool BarMsg(const FrameMsgHdr* hdr, void* param, uint32_t* answer) override {
        *answer = 1;
        switch (hdr->msgId) {
        case CTL_PROGRESS_MSG_DRAW_BAR: Draw(hdr, &m_rec, (const CtlProgressDrawMsg*)param); return true;
        case UICTL_FILL_MSG_SET_BORDER_COLOR:
        case UICTL_FILL_MSG_SET_FILL_COLOR:
            // The colour messages pass a pointer that is read here, while the arrows message below
            // carries its number in param itself.
            ASSERT(param);  // borderColor / fillColor
            StartFade(hdr, &m_rec, hdr->msgId == UICTL_FILL_MSG_SET_BORDER_COLOR ? &m_rec.border : &m_rec.fill,
                      *(const uint32_t*)param);
            return true;
        case UICTL_FILL_MSG_SET_ARROWS: {
            int32_t arrows = (int32_t)(uintptr_t)param;
            if (arrows != m_rec.arrows) {
                m_rec.arrows = arrows;
                // Clearing one layer leaves the fill and border models in place.
                FrameClearContentLayers(m_frameId, 1u << LAYER_ARROWS);
            }
            return true;
        }
        default: return false;
        }
    }
    void Tick(float elapsed) override { Advance(m_frameId, &m_rec, elapsed); }

private:
    UiCtlFill m_rec;
};

}  // namespace

uint32_t UiCtlProgressFillProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlFillBar>(hdr, param, result);
}
