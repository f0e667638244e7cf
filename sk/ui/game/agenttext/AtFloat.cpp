// Rising texts (a text that climbs at a constant speed and fades) and
// rising numbers (digits from the digit sheets, scaled, faded and lifted by
// their profile's curves), children AT_CODE_FLOATER + agent of the game
// view. A new floater steps sideways past those already shown, alternating
// sides; each destroys itself at the end of its rise or profile.
#include "sk/ui/game/agenttext/AtPrivate.h"
#include "engine/gr/Gr.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/agentview/AgentView.h"
#include "sk/ui/shared/UiIcon.h"

#include <cmath>

namespace {

constexpr uint32_t CHILD_TEXT = 2;
constexpr uint32_t TEXT_STYLES = 0x184280;
constexpr uint32_t PREF_FLOATER_SCALE = 7;
constexpr uint32_t LAYER_DIGITS = 8;
constexpr float    GAP_PLAIN = 4.0f, GAP_DRAWN = 10.0f;
constexpr uint32_t SKILL_NAME_STYLES = 0x184200;
constexpr uint32_t SKILL_MODE_ICON = 1, SKILL_MODE_NAME = 2;
constexpr float    ICON_GAP = 10.0f, ICON_SIDE = 32.0f;
constexpr uint32_t SKILL_NAME_COLOR = 0xFF00FF00, SKILL_NAME_HOSTILE = 0xFF008080;
constexpr uint32_t PROFILE_CAPTION = 2;   // drawn texts

// The three kinds differ in their creation (each class's OnCreate).
struct Floater : AtText {
    void OnDestroy() override;
    void OnUpdate(void* record) override;
    void OnNotify(const FrameNotifyMsg* n) override;
    void OnPaint(void* record) override;

    bool     drawn = false;
    bool     caption = false;   // a drawn text (its text child instead of digits)
    // Plain texts.
    uint32_t child = 0;
    uint32_t color = 0;
    uint32_t plainProfile = 0;
    // Drawn numbers.
    uint32_t profile = 0;
    uint32_t sheet = 0;
    uint8_t  glyphs[AT_NUMBER_GLYPHS_MAX] = {};
    uint32_t glyphCount = 0;
    float    width = 0, height = 0;   // unscaled
    FrameSize skillText = {0, 0};      // the skill's name above the digits (skill mode 2)
    HGrMaterial skillIcon = nullptr;   // the skill's icon beside them (skill mode 1)

    ~Floater() override { HandleCloseSafe(skillIcon); }
    float    elapsed = 0, baseScale = 1;
    MathVec2 savedOffset = {0, 0};

    // Plain texts measure their text; drawn ones are placed at their scaled
    // size instead.
    FrameSize MeasureBox() override {
        return child ? FrameMeasureSize(child, FrameSize{400.0f, 1000.0f}) : FrameSize{0, 0};
    }
};

// Every floater alive, and the side the next one steps to.
struct Floaters {
    TArray<Floater*> list;
    TArray<AtRect>   rects;
    bool             left;
} s_floaters;

void Unlink(Floater* f) {
    for (uint32_t i = 0; i < s_floaters.list.Count(); ++i) {
        if (s_floaters.list[i] == f) {
            s_floaters.list.RemoveAt(i);
            return;
        }
    }
}

bool AllZero(const AtRect& r) {
    return r.left == 0 && r.bottom == 0 && r.right == 0 && r.top == 0;
}

// Steps the new floater past the others, links it and starts its updates.
void StepSideways(Floater* f, float gap) {
    s_floaters.left = !s_floaters.left;
    s_floaters.rects.SetCount(0);
    for (Floater* other : s_floaters.list)
        s_floaters.rects.Add(other->node.rect);
    float shift = 0.0f;
    if (f->drawn && s_floaters.rects.Count() == 1 && AllZero(s_floaters.rects[0]))
        shift = f->width * f->scale + GAP_DRAWN;
    else if (s_floaters.rects.Count())
        shift = AtFloaterSideStep(f->node.rect, s_floaters.rects.Ptr(), s_floaters.rects.Count(), s_floaters.left, gap);
    f->node.rect.left += shift;
    f->node.rect.right += shift;
    f->node.position.x += shift;
    f->offset.x += shift;
    s_floaters.list.Add(f);
    FrameRegisterMsg(f->frame, FRAME_MSG_UPDATE);
    FrameEnable(f->frame, 0);
}

void Move(Floater* f) {
    AtTextMove(f, f->size);
}

// --- Plain texts ----------------------------------------------------------------------------

void CreatePlain(Floater* f, const AtFloatMsg* m) {
    ASSERT(m && m->text && "param && param->text");
    const uint32_t frame = f->m_frameId;
    f->agent = m->agent;
    AtTextAttach(frame, f, false);
    f->offset.y = -15.0f;
    f->flags |= AT_FLAG_ABOVE_HEAD;
    f->color = m->color;
    f->plainProfile = m->fast ? 0 : 1;
    uint32_t child = FrameCreate(frame, TEXT_STYLES, CHILD_TEXT, CtlTextProc, m->text, nullptr);
    if (FrameIsValid(child)) {
        f->child = child;
        CtlTextSetColor(child, m->color);
        FrameSetTextStyle(child, (int32_t)m->textStyle);
        CtlTextSetModelColor(child, m->color & 0x00FFFFFF);
    }
    f->Place();
    StepSideways(f, GAP_PLAIN);
    Move(f);
}

void UpdatePlain(Floater* f, float seconds) {
    const AtPlainProfile& p = AtPlainProfileGet(f->plainProfile);
    f->offset.y += p.speed * seconds;
    if (f->offset.y + 15.0f > p.rise) {
        FrameDestroy(f->frame);
        return;
    }
    uint32_t alpha = AtPlainAlpha(p, (f->offset.y + 15.0f) / p.rise);
    f->color = (f->color & 0x00FFFFFF) | alpha << 24;
    if (f->child)
        CtlTextSetModelColor(f->child, f->color);
    if (f->Place())
        Move(f);
}

// --- Drawn numbers --------------------------------------------------------------------------

// The digits scale; the skill's name above them keeps its size. A caption's
// text keeps its own size: its box is the text's.
void SetScale(Floater* f, float scale) {
    f->scale = scale;
    if (f->caption) {
        f->size = FrameSize{f->width, f->height};
        if (f->child)
            FrameSetRect(f->child, FramePoint{0, 0}, f->size);
        return;
    }
    f->size = FrameSize{fmaxf(f->width * scale, f->skillText.width), f->height * scale + f->skillText.height};
    if (f->child)
        FrameSetRect(f->child, FramePoint{0.5f * (f->size.width - f->skillText.width), f->height * scale},
                     f->skillText);
}

// Skill mode 1: the skill's icon right of the digits, 10 units apart.
void AddSkillIcon(Floater* f, uint32_t skillId) {
    f->skillIcon = AtTextureMaterial(UiIconGetSkillTexture(skillId));
    if (f->skillIcon)
        f->width += ICON_GAP + ICON_SIDE;
}

// Skill mode 2: the skill's name over the number, green, or teal when the
// source is a hostile agent.
void AddSkillName(Floater* f, const AtNumberMsg* m, bool hostileSource) {
    uint32_t child = FrameCreate(f->frame, SKILL_NAME_STYLES, CHILD_TEXT, CtlTextProc, m->skillName, nullptr);
    if (!FrameIsValid(child))
        return;
    f->child = child;
    CtlTextSetColor(child, hostileSource ? SKILL_NAME_HOSTILE : SKILL_NAME_COLOR);
    FrameSetTextStyle(child, (int32_t)m->textStyle);
    f->skillText = FrameMeasureSize(child, FrameSize{400.0f, 1000.0f});
}

// The drawn floaters' set-up: anchored at three quarters of the height,
// placed at their scaled size, stepped sideways.
void DrawnSetUp(Floater* f) {
    f->flags |= AT_FLAG_THREE_QUARTERS;
    SetScale(f, fmaxf(AtCurveEval(AtProfileGet(f->profile).scale, 0.0f) * f->baseScale, 0.0f));
    if (AtTextAnchor(f))
        AtTextPlaceRect(f, f->size.width, f->size.height);
    StepSideways(f, GAP_DRAWN);
    f->savedOffset = f->offset;
    Move(f);
}

void CreateNumber(Floater* f, const AtNumberMsg* m) {
    ASSERT(m && "param");
    const AtWorld& w     = AtGetWorld();
    const uint32_t frame = f->m_frameId;
    f->agent = m->agent;
    AtTextAttach(frame, f, false);
    f->drawn = true;
    f->offset.y = -20.0f;
    f->profile = m->number <= 0 ? 1 : 0;
    bool sourceValid = m->sourceAgent && w.agentValid(m->sourceAgent);
    f->sheet = AtNumberSheet(m->kind, m->number, sourceValid, sourceValid ? w.agentAllegiance(m->sourceAgent) : 0);
    f->glyphCount = AtNumberGlyphs(m->number, f->glyphs);
    f->width = 16.0f * (float)f->glyphCount;
    f->height = 52.0f;
    f->baseScale = AtFloaterBaseScale(FrameGetFontScale(), w.prefValue(PREF_FLOATER_SCALE), w.agentValid(m->agent),
                                      AtCameraDistanceSquared(m->agent));
    if (m->skillMode == SKILL_MODE_ICON && m->skillId)
        AddSkillIcon(f, m->skillId);
    if (m->skillMode == SKILL_MODE_NAME && m->skillId && m->skillName)
        AddSkillName(f, m, sourceValid && w.agentAllegiance(m->sourceAgent) == AV_ALLEGIANCE_HOSTILE);
    DrawnSetUp(f);
}

// --- Drawn texts ---------------------------------------------------------------------------

// The text's size once decoded; a glyph's cell (32 x 32) until then.
void MeasureCaption(Floater* f) {
    FrameSize s = f->child ? FrameMeasureSize(f->child, FrameSize{400.0f, 1000.0f}) : FrameSize{0, 0};
    f->width = s.width > 0 ? s.width : 32.0f;
    f->height = s.height > 0 ? s.height : 32.0f;
}

void CreateCaption(Floater* f, const AtCaptionMsg* m) {
    ASSERT(m && m->text && "param && param->text");
    const AtWorld& w     = AtGetWorld();
    const uint32_t frame = f->m_frameId;
    f->agent = m->agent;
    AtTextAttach(frame, f, false);
    f->drawn = f->caption = true;
    f->profile = PROFILE_CAPTION;
    f->offset.y = 0.0f;
    FrameSetTextStyle(frame, (int32_t)m->textStyle);
    uint32_t child = FrameCreate(frame, TEXT_STYLES, CHILD_TEXT, CtlTextProc, m->text, nullptr);
    if (FrameIsValid(child)) {
        f->child = child;
        CtlTextSetColor(child, m->color);
        FrameSetTextStyle(child, (int32_t)m->textStyle);
    }
    MeasureCaption(f);
    f->baseScale = AtFloaterBaseScale(FrameGetFontScale(), w.prefValue(PREF_FLOATER_SCALE), w.agentValid(m->agent),
                                      AtCameraDistanceSquared(m->agent));
    DrawnSetUp(f);
}

void UpdateNumber(Floater* f, float seconds) {
    f->elapsed += seconds;
    if (f->elapsed > AtProfileEnd(f->profile)) {
        FrameDestroy(f->frame);
        return;
    }
    const AtProfile& p = AtProfileGet(f->profile);
    float            scale = fmaxf(AtCurveEval(p.scale, f->elapsed) * f->baseScale, 0.0f);
    float            opacity = fminf(fmaxf(AtCurveEval(p.opacity, f->elapsed), 0.0f), 1.0f);
    f->offset.y = f->savedOffset.y + AtCurveEval(p.height, f->elapsed) * f->baseScale;
    if (opacity == 0.0f || scale == 0.0f) {
        FrameDestroy(f->frame);
        return;
    }
    FrameSetOpacity(f->frame, opacity);
    if (scale != f->scale) {
        SetScale(f, scale);
        FrameClearContentLayers(f->frame, 1u << LAYER_DIGITS);
    }
    if (AtTextAnchor(f)) {
        AtTextPlaceRect(f, f->size.width, f->size.height);
        Move(f);
    }
}

// Glyph i is a 32 x 32 cell from x = -8n + 16i about the centre, on the
// frame's bottom.
void PaintNumber(const Floater* f, const FramePaintMsg* paint) {
    if (!(paint->layers & (1u << LAYER_DIGITS)))
        return;
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    AtArtPath(AT_ART_DIGITS + f->sheet, path);
    float s = f->scale, n = (float)f->glyphCount;
    float centre = 0.5f * (paint->frame.left + paint->frame.right) - (f->skillIcon ? 0.5f * (ICON_GAP + ICON_SIDE) * s : 0);
    for (uint32_t i = 0; i < f->glyphCount; ++i) {
        float uv[2];
        AtGlyphCell(f->glyphs[i], uv);
        const float pos[2] = {uv[0] * 128.0f, uv[1] * 128.0f}, size[2] = {32.0f, 32.0f};
        float       x = centre + (-8.0f * n + 16.0f * (float)i) * s;
        FrameRect   r = {x, paint->frame.bottom, x + 32.0f * s, paint->frame.bottom + 32.0f * s};
        FrameAddArt(f->frame, r, path, FrameArtDims{128, 128}, pos, size, GR_TEXOP_BLEND, 0, LAYER_DIGITS, nullptr);
    }
    if (f->skillIcon) {
        float       x = centre + (8.0f * n + ICON_GAP) * s;
        const float texSize[2] = {1, 1}, texOffset[2] = {0, 0};
        FrameAddMaterialQuad(f->frame, FrameRect{x, paint->frame.bottom, x + ICON_SIDE * s, paint->frame.bottom + ICON_SIDE * s},
                             f->skillIcon, texSize, texOffset, LAYER_DIGITS, nullptr);
    }
}

void Floater::OnDestroy() {
    FrameUnregisterMsg(m_frameId, FRAME_MSG_UPDATE);
    Unlink(this);
    AtTextDetach(this);
}

void Floater::OnUpdate(void* record) {
    Answer(0);
    if (!record)
        return;
    float seconds = fmaxf(((const FrameUpdateMsg*)record)->elapsed, 0.0f);
    drawn ? UpdateNumber(this, seconds) : UpdatePlain(this, seconds);
}

void Floater::OnNotify(const FrameNotifyMsg* n) {
    Answer(0);
    if (caption && n && n->childCode == CHILD_TEXT && n->notifyId == CTLTEXT_NOTIFY_TEXT_READY) {
        MeasureCaption(this);
        SetScale(this, scale);
    }
}

void Floater::OnPaint(void* record) {
    if (drawn && !caption && record)
        PaintNumber(this, (const FramePaintMsg*)record);
}

struct FloatText : Floater {
    void OnCreate(void* record) override { CreatePlain(this, (const AtFloatMsg*)CreateParam(record)); }
};
struct FloatNumber : Floater {
    void OnCreate(void* record) override { CreateNumber(this, (const AtNumberMsg*)CreateParam(record)); }
};
struct FloatCaption : Floater {
    void OnCreate(void* record) override { CreateCaption(this, (const AtCaptionMsg*)CreateParam(record)); }
};

}  // namespace

uint32_t AtFloatTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<FloatText>(hdr, param, result);
}

uint32_t AtFloatNumberProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<FloatNumber>(hdr, param, result);
}

uint32_t AtFloatCaptionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<FloatCaption>(hdr, param, result);
}
