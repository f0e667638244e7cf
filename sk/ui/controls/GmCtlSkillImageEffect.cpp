// The skill image's effects: plain overlays, the veil, the download
// placeholder, the animated overlay, the charge fill with its timer flash,
// the duration bar, the hot-key label, the recharge clock and the
// requirement indicator. Each is a frame class of its own; the classes with
// art make their image lists on class init and close them on class term.
#include "sk/ui/controls/GmCtlSkillImageEffect.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/CtlProgress.h"
#include "sk/const/ConstKey.h"
#include "sk/ui/controls/GmClock.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/shared/UiIcon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Both animated arts hold this many images (64 x 64 cells in 256 x 256 texels), so a frame index
// below 16 is a valid image in either list.
constexpr uint32_t ANIMATION_FRAMES = 16;
constexpr float    ANIMATION_STEP   = 1.0f / 16;
// The charge flash begins once this many seconds remain; the two step limits below bound the time
// between its toggles.
constexpr float    FLASH_LEAD       = 4.0f;
constexpr float    FLASH_STEP_MIN   = 1.0f / 16;
constexpr float    FLASH_STEP_MAX   = 1.0f / 3;
// The progress bar counts in these units rather than in time, so the bar's resolution does not
// depend on how long the effect lasts.
constexpr uint32_t DURATION_MAX     = 10000;
constexpr float    DURATION_WIDTH   = 0.85f;
constexpr float    DURATION_Y       = 0.04f;
constexpr uint32_t DURATION_STYLES  = 0x100;
constexpr float    KEY_SIDE         = 24;
constexpr float    DOWNLOAD_POLL    = 1.0f;
constexpr float    DOWNLOAD_FADE    = 1.5f;
constexpr uint32_t TIMER_DOWNLOAD   = 0;
constexpr uint32_t VEIL_COLOR       = 0x80FFFFFF;
// Layers are bit positions in the paint record's mask. A paint may ask for one without the other,
// so a class that draws in both tests each separately.
constexpr uint32_t LAYER_OVERLAY    = 0;
constexpr uint32_t LAYER_MARKS      = 5;
constexpr uint32_t NO_COMBO         = 6;
constexpr uint32_t NO_WEAPON        = 9;

// False for a null record as well as for a layer that was not asked for, which lets painters read
// the record's frame after this test without a check of their own.
bool Painting(const void* record, uint32_t layer) {
    const FramePaintMsg* paint = (const FramePaintMsg*)record;
    return paint && (paint->layers & (1u << layer));
}

// An image list over art: {format, list parameter, flags, image, art, file, count}.
struct ListArt {
    // The image pair is the size of one cell and the art pair the size of the whole texture; count
    // must not exceed the cells that fit. The key art, for example, has room for 5 x 5 = 25 cells
    // of 24 in 128 x 128 and uses 22.
    uint32_t format, texOp, flags, image[2], art[2], file, count;
};

HFrameImageList MakeList(const ListArt& art) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(art.file, path);
    return FrameImageListCreateFromArt(art.format, art.texOp, art.flags, art.image, art.art, path, art.count);
}

// Resetting the handle to null is what lets OpenList pass its assertion if the class is
// initialised again later.
void CloseList(HFrameImageList* list) {
    if (!*list)
        ErrAssert("sm_imageList", __FILE__, __LINE__);
    HandleClose(*list);
    *list = nullptr;
}

// Asserts that no list is held yet, because overwriting the handle would lose the reference to the
// first list.
void OpenList(HFrameImageList* list, const ListArt& art) {
    if (*list)
        ErrAssert("!sm_imageList", __FILE__, __LINE__);
    *list = MakeList(art);
}

// --- Plain overlays ------------------------------------------------------------

// The overlays that draw one image of their art over the frame; the veil
// draws at half alpha. Its list is the art's top-left 56 x 56 texels.
enum OverlayKind : uint32_t {
    // The values index OVERLAY_ART and OVERLAY_IMAGE, so a new kind needs an entry at the same
    // position in both tables.
    OVERLAY_0,
    OVERLAY_5,
    OVERLAY_8,
    OVERLAY_10,
    OVERLAY_IDLE,
    OVERLAY_14,
    OVERLAY_VEIL,
    OVERLAY_DOWNLOAD,
    OVERLAY_KINDS
};
const ListArt OVERLAY_ART[OVERLAY_KINDS] = {
    {0, 7, 410, {32, 32}, {64, 64}, 157942, 4},        {2, 7, 384, {56, 56}, {64, 64}, 265557, 1},
    {21, 14, 0x100180, {64, 64}, {64, 64}, 144753, 1}, {0, 7, 410, {32, 32}, {64, 64}, 157942, 4},
    {21, 14, 0x100180, {64, 64}, {64, 64}, 143776, 1}, {2, 7, 410, {56, 56}, {64, 64}, 265562, 1},
    {15, 7, 410, {56, 56}, {64, 64}, 122685, 1},       {19, 7, 410, {56, 56}, {64, 64}, 257172, 1},
};
// Overlays 0 and 10 use the same four-image art and differ in the image they pick, 3 and 1; the
// other lists hold a single image, so their index is 0.
const uint32_t OVERLAY_IMAGE[OVERLAY_KINDS] = {3, 0, 0, 1, 0, 0, 0, 0};

// Making the kind a template parameter gives each kind a static list of its own, opened and closed
// with that kind's frame class, so one overlay class ending does not close the list another still
// draws from.
template <uint32_t K>
class Overlay : public CUiCtl {
public:
    static HFrameImageList s_list;
    static void            ClassInit() { OpenList(&s_list, OVERLAY_ART[K]); }
    static void            ClassTerm() { CloseList(&s_list); }

    void OnPaint(void* record) override {
        if (!Painting(record, LAYER_OVERLAY) || !s_list)
            return;
        // The model is requested for the veil alone, since it is needed just to set the colour. A
        // model handed back belongs to this method and is closed once coloured; for the other
        // kinds the pointer stays null and the block below is skipped.
        HGrModel model = nullptr;
        FrameAddImage(m_frameId, ((const FramePaintMsg*)record)->frame, s_list, OVERLAY_IMAGE[K], LAYER_OVERLAY,
                      K == OVERLAY_VEIL ? &model : nullptr);
        if (model) {
            const uint32_t color = VEIL_COLOR;
            GrModelSetColor(model, &color);
            HandleClose(model);
        }
    }
};
template <uint32_t K>
HFrameImageList Overlay<K>::s_list;

// The placeholder over an icon whose file is not in the archive yet: it
// looks once a second and fades out once the file is there.
class Download : public Overlay<OVERLAY_DOWNLOAD> {
public:
    uint32_t m_pendingFileId = 0;

    void OnCreate(void* record) override {
        // The create parameter is the file id itself cast to a pointer, not the address of a
        // record, and 0 is asserted because there would be nothing to wait for.
        m_pendingFileId = (uint32_t)(uintptr_t)CreateParam(record);
        if (!m_pendingFileId)
            ErrAssert("m_pendingFileId", __FILE__, __LINE__);
        FrameSetTimer(m_frameId, TIMER_DOWNLOAD, DOWNLOAD_POLL);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_DOWNLOAD)
            return;
        // The timer is set again only while the file is missing. Once the fade has started nothing
        // here sets it, so the archive is not asked again and the fade is not restarted.
        if (FileExists(nullptr, m_pendingFileId, 0))
            FrameFade(m_frameId, 1, 0, DOWNLOAD_FADE, 1);
        else
            FrameSetTimer(m_frameId, TIMER_DOWNLOAD, DOWNLOAD_POLL);
    }
};

// --- Animated overlay and charge fill ------------------------------------------

const ListArt ANIMATED_ART = {21, 14, 0x100180, {64, 64}, {256, 256}, 143774, 16};
const ListArt CHARGE_ART   = {15, 13, 394, {64, 64}, {256, 256}, 143772, 16};

// Steps through the sixteen images in a loop. Frame and clock start at random values, so several
// of these overlays on screen do not change image in unison.
class Animated : public CUiCtl {
public:
    static HFrameImageList s_list;
    static void            ClassInit() { OpenList(&s_list, ANIMATED_ART); }
    static void            ClassTerm() { CloseList(&s_list); }

    uint32_t m_frame = RandGetRange(0, ANIMATION_FRAMES);
    float    m_clock = RandGetFloat() * ANIMATION_STEP;

    void OnCreate(void*) override { FrameRegisterMsg(m_frameId, FRAME_MSG_TIME); }
    void OnTime(void* record) override {
        // Clears the layer only when the image index moved, so ticks shorter than a step cost no
        // repaint.
        if (record && GmCtlSkillAnimationStep(&m_frame, &m_clock, ((const FrameTimeMsg*)record)->elapsed))
            FrameClearContentLayers(m_frameId, 1u << LAYER_OVERLAY);
    }
    void OnPaint(void* record) override {
        if (Painting(record, LAYER_OVERLAY) && s_list)
            FrameAddImage(m_frameId, ((const FramePaintMsg*)record)->frame, s_list, m_frame, LAYER_OVERLAY, nullptr);
    }
};
HFrameImageList Animated::s_list;

// Keeps two independent things that change its picture: the fill, set by message, and the flash,
// driven by its own countdown. The animation runs beneath both.
class Charge : public CUiCtl {
public:
    static HFrameImageList s_list;
    static void            ClassInit() { OpenList(&s_list, CHARGE_ART); }
    static void            ClassTerm() { CloseList(&s_list); }

    float                 m_fill  = 1;
    uint32_t              m_frame = RandGetRange(0, ANIMATION_FRAMES);
    float                 m_clock = RandGetFloat() * ANIMATION_STEP;
    // With infinite time remaining the countdown never reaches the threshold, so nothing flashes
    // until a timer message arrives.
    GmCtlSkillChargeTimer m_timer = {std::numeric_limits<float>::infinity(), 0, false};

    void OnCreate(void*) override { FrameRegisterMsg(m_frameId, FRAME_MSG_TIME); }

    // Returns whether the message was taken. A null parameter is not taken, unlike in the duration
    // bar and the recharge clock, which accept it and change nothing.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        Charge* self = static_cast<Charge*>(ctl);
        *answer      = 0;
        if (hdr->msgId == GM_CTL_SKILL_CHARGE_MSG_SET_FILL && param) {
            // Clamps to 0..1, so 1.4 becomes 1. A NaN becomes 0, because std::max keeps its first
            // argument when the comparison fails; the argument order matters here.
            float fill = std::min(1.0f, std::max(0.0f, *(const float*)param));
            if (fill != self->m_fill) {
                self->m_fill = fill;
                self->Repaint();
            }
            return true;
        }
        if (hdr->msgId == GM_CTL_SKILL_CHARGE_MSG_SET_TIMER && param) {
            self->m_timer = GmCtlSkillChargeTimerStart(*(const float*)param);
            return true;
        }
        return false;
    }

    void OnTime(void* record) override {
        if (!record)
            return;
        const float elapsed = ((const FrameTimeMsg*)record)->elapsed;
        bool        changed = GmCtlSkillAnimationStep(&m_frame, &m_clock, elapsed);
        // The compound assignment runs the timer step even when the animation has already changed.
        // Written with a short-circuiting || the countdown would lose the time of those ticks.
        changed |= GmCtlSkillChargeTimerStep(&m_timer, elapsed);
        if (changed)
            Repaint();
    }

    // Quad A over the unfilled top with the image's first texel row
    // stretched, quad B over the filled part with the image's rows up to the
    // fill; while flashing the top covers everything.
    void OnPaint(void* record) override {
        if (!Painting(record, LAYER_OVERLAY) || !s_list)
            return;
        const FrameRect& r = ((const FramePaintMsg*)record)->frame;
        float            size[2], origin[2];
        // The material is a reference this method must close, which it does after both quads are
        // added. An early return placed between here and that close would leak it.
        HGrMaterial      material = FrameImageListGetMaterial(s_list, m_frame, size, origin);
        if (!material)
            return;
        // The split height, with y growing upwards: for a frame from 0 to 64 and a fill of 0.25 it
        // is 0 + 64 * 0.25 = 16, so the lower quad covers 0 to 16 and the upper one 16 to 64.
        // While flashing it equals the bottom edge and the lower quad has no height.
        const float h        = r.bottom + (m_timer.flash ? 0 : (r.top - r.bottom) * m_fill);
        // A texture height of 0 makes the upper quad repeat one row, and scaling the lower quad's
        // height by the fill reveals the picture as it rises instead of squeezing it.
        const float sizeA[2] = {size[0], 0}, sizeB[2] = {size[0], size[1] * m_fill};
        FrameAddMaterialQuad(m_frameId, {r.left, h, r.right, r.top}, material, sizeA, origin, LAYER_OVERLAY, nullptr);
        FrameAddMaterialQuad(m_frameId, {r.left, r.bottom, r.right, h}, material, sizeB, origin, LAYER_OVERLAY,
                             nullptr);
        HandleClose(material);
    }

private:
    void Repaint() { FrameClearContentLayers(m_frameId, 1u << LAYER_OVERLAY); }
};
HFrameImageList Charge::s_list;

// --- Duration bar ----------------------------------------------------------------

class Duration : public CUiCtl {
public:
    // The child progress bar that does the drawing and the draining; 0 when it could not be
    // created, and then sizes and messages are ignored.
    uint32_t m_bar = 0;

    void OnCreate(void*) override {
        m_bar = FrameCreate(m_frameId, DURATION_STYLES, 0, UiCtlProgressSmoothProc, nullptr, nullptr);
        if (m_bar) {
            FrameSendMsg(m_bar, CTL_PROGRESS_MSG_SET_MAX, (void*)(uintptr_t)DURATION_MAX, nullptr);
            FrameSendMsg(m_bar, CTL_PROGRESS_MSG_SET_CURRENT, (void*)(uintptr_t)0, nullptr);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size || !m_bar)
            return;
        GmCtlSkillDurationPlace place =
            GmCtlSkillDurationPlacement(size->contentWidth, size->contentHeight, FrameGetScale());
        // Position and width follow the skill image, but the height is the bar's own desired one,
        // so a larger icon gets a longer bar and not a thicker one.
        FrameSetRect(m_bar, {place.x, place.y}, {place.width, FrameGetDesiredSize(m_bar).height});
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        Duration* self = static_cast<Duration*>(ctl);
        *answer        = 0;
        // Without a bar or a parameter the two messages of this class still count as taken, with
        // no effect; other messages are reported as not taken.
        if (!self->m_bar || !param)
            return hdr->msgId == GM_CTL_SKILL_DURATION_MSG_SET_COLOR ||
                   hdr->msgId == GM_CTL_SKILL_DURATION_MSG_SET_TIME;
        if (hdr->msgId == GM_CTL_SKILL_DURATION_MSG_SET_COLOR) {
            FrameSendMsg(self->m_bar, UICTL_SMOOTH_MSG_SET_COLOR, param, nullptr);
            return true;
        }
        if (hdr->msgId == GM_CTL_SKILL_DURATION_MSG_SET_TIME) {
            self->SetTime(*(const GmCtlSkillImageTime*)param);
            return true;
        }
        return false;
    }

private:
    void SetTime(const GmCtlSkillImageTime& time) {
        // The bar's present value has to be read before the new one is set, since the rule
        // compares the two to decide whether the bar flashes.
        uint32_t current = 0, maximum = 0;
        FrameSendMsg(m_bar, CTL_PROGRESS_MSG_GET_CURRENT, nullptr, &current);
        FrameSendMsg(m_bar, CTL_PROGRESS_MSG_GET_MAX, nullptr, &maximum);
        GmCtlSkillDurationSet set = GmCtlSkillDurationTarget(current, maximum, time.remaining, time.total);
        if (set.flash)
            FrameSendMsg(m_bar, UICTL_SMOOTH_MSG_FLASH, nullptr, nullptr);
        FrameSendMsg(m_bar, CTL_PROGRESS_MSG_SET_CURRENT, (void*)(uintptr_t)set.target, nullptr);
        CtlProgressSetSpeed(m_bar, set.speed);
    }
};

// --- Hot-key label ---------------------------------------------------------------

const ListArt KEY_ART = {17, 7, 10, {24, 24}, {128, 128}, 143032, 22};

// Draws one cell of the key art. CONST_KEYS stands for no label and is the starting value, so
// setting it on a new label causes no repaint.
class HotKey : public CUiCtl {
public:
    static HFrameImageList s_list;
    static void            ClassInit() { OpenList(&s_list, KEY_ART); }
    static void            ClassTerm() { CloseList(&s_list); }

    uint32_t m_key = CONST_KEYS;

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        HotKey* self = static_cast<HotKey*>(ctl);
        *answer      = 0;
        if (hdr->msgId != GM_CTL_SKILL_HOTKEY_MSG_SET_KEY)
            return false;
        uint32_t key = (uint32_t)(uintptr_t)param;
        if (key > CONST_KEYS)
            ErrAssert("key <= KEYS", __FILE__, __LINE__);
        if (key != self->m_key) {
            self->m_key = key;
            FrameClearContent(self->m_frameId);
        }
        return true;
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // Asks for 24 x 24 at most and for less when there is less room: an offer of 40 x 16 is
        // answered with 24 x 16.
        if (measure && measure->wanted)
            *measure->wanted = {std::min(measure->width, KEY_SIDE), std::min(measure->height, KEY_SIDE)};
        Answer(1);
    }
    void OnPaint(void* record) override {
        // A negative cell means the key has no picture, and the label then draws nothing.
        int32_t cell = GmCtlItemImageKeyCell(m_key);
        if (Painting(record, LAYER_OVERLAY) && s_list && cell >= 0)
            FrameAddImage(m_frameId, ((const FramePaintMsg*)record)->frame, s_list, (uint32_t)cell, LAYER_OVERLAY,
                          nullptr);
    }
};
HFrameImageList HotKey::s_list;

// --- Recharge clock --------------------------------------------------------------

class Recharge : public CUiCtl {
public:
    GmClock  m_clock{0};
    // Built once over the unit square and owned until OnDestroy. Each paint places it in the
    // current frame rectangle by a transform, so a resize needs no new model.
    HGrModel m_model = nullptr;

    void OnCreate(void*) override {
        const float unit[4] = {0, 0, 1, 1};
        m_model             = m_clock.BuildModel(unit);
    }
    void OnDestroy() override {
        HandleCloseSafe(m_model);
        m_model = nullptr;
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        Recharge* self = static_cast<Recharge*>(ctl);
        *answer        = 0;
        if (hdr->msgId != GM_CTL_SKILL_RECHARGE_MSG_SET_TIME)
            return false;
        if (param) {
            const GmCtlSkillImageTime* time    = (const GmCtlSkillImageTime*)param;
            // The clock counts time passed, not time left: a total of 10 with 4 remaining starts
            // it at 6.
            float                      elapsed = time->total - time->remaining;
            // Equal values give 0 outright, which also covers infinity minus infinity. The negated
            // comparison catches NaN as well as a remaining time above the total, where a plain
            // elapsed < 0 would let NaN through.
            if (time->total == time->remaining || !(elapsed >= 0))
                elapsed = 0;
            // The cap handles a negative remaining time: total 10 and remaining -1 give 11, which
            // becomes 10.
            self->m_clock.SetTime(std::fmin(elapsed, time->total), time->total);
            // Ticks are requested when a time is set rather than on creation, because OnTime gives
            // up the registration each time the clock runs out.
            FrameRegisterMsg(self->m_frameId, FRAME_MSG_TIME);
        }
        return true;
    }
    void OnPaint(void* record) override {
        if (!Painting(record, LAYER_OVERLAY) || !m_model)
            return;
        FrameAddModels(m_frameId, 1, &m_model, LAYER_OVERLAY);
        GmCtlSkillPlaceUnitModel(m_model, ((const FramePaintMsg*)record)->frame);
    }
    void OnTime(void* record) override {
        // A true answer from Advance means the clock is still running. On false the ticks stop
        // first and the parent is told last, so no member is read after the parent has had its
        // chance to remove this child.
        if (!record || m_clock.Advance(((const FrameTimeMsg*)record)->elapsed))
            return;
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
        FrameNotifyParent(m_frameId, GM_CTL_SKILL_RECHARGE_NOTIFY_DONE, 0, 0);
    }
};

// --- Requirement indicator -------------------------------------------------------

const ListArt PROVIDED_ART = {0, 7, 410, {32, 32}, {128, 64}, 164476, 6};
const ListArt REQUIRED_ART = {0, 7, 410, {32, 32}, {128, 64}, 164477, 6};
const ListArt WEAPON_ART   = {19, 7, 410, {21, 64}, {128, 128}, 158160, 9};
const ListArt FAILED_ART   = {0, 7, 410, {56, 56}, {64, 64}, 158162, 1};

// Shows what a skill needs and whether the need is met. It judges nothing itself: the marks arrive
// ready-made by message, and the failed flag can be asked back.
class Requirements : public CUiCtl {
public:
    static HFrameImageList s_provided, s_required, s_weapon, s_failed;
    static void            ClassInit() {
                   OpenList(&s_provided, PROVIDED_ART);
                   OpenList(&s_required, REQUIRED_ART);
                   OpenList(&s_weapon, WEAPON_ART);
                   OpenList(&s_failed, FAILED_ART);
    }
    static void ClassTerm() {
        CloseList(&s_provided);
        CloseList(&s_required);
        CloseList(&s_weapon);
        CloseList(&s_failed);
    }

    // No combo or weapon marks at first, but failed is set, so the failed mark shows until the
    // first marks message replaces these values.
    GmCtlSkillImageMarks m_marks = {NO_COMBO, NO_COMBO, NO_WEAPON, 1};

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        Requirements* self = static_cast<Requirements*>(ctl);
        *answer            = 0;
        if (hdr->msgId == GM_CTL_SKILL_REQUIREMENTS_MSG_GET_FAILED) {
            if (!result)
                ErrAssert("requirementsFailed", __FILE__, __LINE__);
            *(uint32_t*)result = self->m_marks.failed;
            return true;
        }
        if (hdr->msgId != GM_CTL_SKILL_REQUIREMENTS_MSG_SET_MARKS)
            return false;
        const GmCtlSkillImageMarks* marks = (const GmCtlSkillImageMarks*)param;
        if (!marks)
            ErrAssert("msg", __FILE__, __LINE__);
        if (marks->weaponType > NO_WEAPON)
            ErrAssert("msg.requiredWeaponType <= SKILL_STIPULATIONS_WEAPON_TYPES", __FILE__, __LINE__);
        // Marks equal to the present ones cause no repaint, and the result, when asked for, tells
        // the sender 1 for a change and 0 for none.
        const bool same = marks->providedComboLink == self->m_marks.providedComboLink &&
                          marks->requiredComboLink == self->m_marks.requiredComboLink &&
                          marks->weaponType == self->m_marks.weaponType && marks->failed == self->m_marks.failed;
        if (!same) {
            self->m_marks = *marks;
            FrameClearContent(self->m_frameId);
        }
        if (result)
            *(uint32_t*)result = same ? 0 : 1;
        return true;
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        const FrameRect& r = paint->frame;
        // The failed mark lies in the overlay layer and covers the whole frame, while the small
        // marks go to a layer of their own, so the two are tested and drawn independently.
        if (Painting(record, LAYER_OVERLAY) && m_marks.failed && s_failed)
            FrameAddImage(m_frameId, r, s_failed, 0, LAYER_OVERLAY, nullptr);
        if (!Painting(record, LAYER_MARKS))
            return;
        if (!(r.left <= r.right && r.bottom <= r.top))
            ErrAssert("MathRectIsValid(rect)", __FILE__, __LINE__);
        const float w = r.right - r.left, h = r.top - r.bottom;
        // The fractions keep the art's native size in a 56 x 56 frame: 4/7 of 56 is 32, the combo
        // cell's side. The provided link takes the top right corner.
        if (m_marks.providedComboLink != NO_COMBO)
            Mark(s_provided, GmCtlSkillProvidedComboImage(m_marks.providedComboLink),
                 {r.right - 4 * w / 7, r.top - 4 * h / 7, r.right, r.top});
        // Weapon and required link share the top left corner, so the weapon mark takes precedence
        // and the link is drawn only without one. In a 56 x 56 frame the weapon is 0.375 * 56 = 21
        // wide and 8/7 * 56 = 64 high, reaching 8 below the frame.
        if (m_marks.weaponType != NO_WEAPON)
            Mark(s_weapon, GmCtlSkillWeaponImage(m_marks.weaponType), {0, r.top - 8 * h / 7, 0.375f * w, r.top});
        else if (m_marks.requiredComboLink != NO_COMBO)
            Mark(s_required, GmCtlSkillRequiredComboImage(m_marks.requiredComboLink),
                 {0, r.top - 4 * h / 7, 4 * w / 7, r.top});
    }

private:
    // The image tables answer -1 for a kind they do not hold, which is asserted here at paint
    // time; a null list just draws nothing.
    void Mark(HFrameImageList list, int32_t image, const FrameRect& rect) {
        if (image < 0)
            ErrAssert("No valid case for switch variable 'kind'", __FILE__, __LINE__);
        if (list)
            FrameAddImage(m_frameId, rect, list, (uint32_t)image, LAYER_MARKS, nullptr);
    }
};
HFrameImageList Requirements::s_provided, Requirements::s_required, Requirements::s_weapon, Requirements::s_failed;

}  // namespace

// --- Rules -------------------------------------------------------------------------

void GmCtlSkillPlaceUnitModel(HGrModel model, const FrameRect& r) {
    // Builds the placement on the world stack and pops it again, so the caller's transform is
    // unchanged. A unit point (0.5, 0.5) in a rectangle from (10, 20) to (50, 60) lands at (30,
    // 40).
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScaleTranslate(GR_TRANSFORM_WORLD, GrVec3{r.right - r.left, r.top - r.bottom, 1},
                              GrVec3{r.left, r.bottom, 0});
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

GmCtlSkillChargeTimer GmCtlSkillChargeTimerStart(float seconds) {
    // Negative and NaN times become 0, and a timer at 0 never steps, so it shows no flash.
    // Starting at 10 seconds puts the first toggle at 4 left; starting at 2 puts the threshold at
    // 2, so the first tick with time in it toggles.
    const float remaining = std::max(0.0f, seconds);
    return {remaining, std::min(remaining, FLASH_LEAD), false};
}

bool GmCtlSkillChargeTimerStep(GmCtlSkillChargeTimer* timer, float elapsed) {
    // A finished timer reports no further change and keeps its flash flag, so the full look set at
    // the end stays until a new timer starts.
    if (!(timer->remaining > 0))
        return false;
    timer->remaining -= elapsed;
    if (timer->remaining <= 0) {
        timer->flash = true;
        return true;
    }
    if (timer->remaining > timer->threshold)
        return false;
    // The gap to the next toggle is an eighth of the time left, within the limits, so the flashing
    // quickens: with 4 seconds left the gap is 1/3 (0.5 capped), with 1.6 left it is 0.2, and with
    // 0.4 left it is 1/16.
    timer->flash     = !timer->flash;
    const float step = std::min(FLASH_STEP_MAX, std::max(FLASH_STEP_MIN, timer->remaining / 8));
    timer->threshold = std::max(0.0f, timer->remaining - step);
    return true;
}

bool GmCtlSkillAnimationStep(uint32_t* frame, float* clock, float elapsed) {
    *clock += elapsed;
    // One call advances by one image at most, and the clock restarts from 0 instead of keeping the
    // surplus, so a tick of half a second moves one image on rather than eight. Image 15 wraps to
    // 0.
    if (*clock < ANIMATION_STEP)
        return false;
    *frame = (*frame + 1) % ANIMATION_FRAMES;
    *clock = 0;
    return true;
}

GmCtlSkillDurationSet GmCtlSkillDurationTarget(uint32_t current, uint32_t maximum, float remaining, float total) {
    GmCtlSkillDurationSet set = {0, 0, false};
    // Endless effects show a full bar with speed 0, so it does not drain. This must come before
    // the division below, which has no use for an infinite remaining time.
    if (std::isinf(remaining) && remaining > 0) {
        set.target = maximum;
    } else if (total == 0) {
        // A zero total leaves target 0, speed 0 and no flash, and keeps the divisions below from
        // dividing by zero.
        return set;
    } else {
        // With maximum 10000, 3 remaining of 12 gives a target of 2500 and a speed of about -833
        // units per unit of time, so a full bar empties in exactly the total.
        const double target = std::floor((double)maximum * remaining / total);
        // The limits are tested on the double before the cast, because converting a negative or
        // too large value to uint32_t is undefined. More remaining than the total therefore shows
        // a full bar.
        set.target          = target <= 0 ? 0 : target >= maximum ? maximum : (uint32_t)target;
        set.speed           = -(float)maximum / total;
    }
    // Flashes only when the bar rises, as when an effect is renewed: from 1000 to 2500 flashes,
    // while an equal or lower target does not.
    set.flash = current < set.target;
    return set;
}

GmCtlSkillDurationPlace GmCtlSkillDurationPlacement(float width, float height, float scale) {
    const float barWidth = DURATION_WIDTH * width;
    // Rounds the offset down to a whole unscaled unit and scales it back: height 112 at scale 2
    // gives 2.24, then 2, then 4. A scale of 0 or less yields 0 instead of a division. The bar is
    // centred, so width 56 gives a bar of 47.6 at x 4.2.
    const float y        = scale > 0 ? std::floor(DURATION_Y * height / scale) * scale : 0;
    return {(width - barWidth) / 2, y, barWidth};
}

// The art's images are not in the order of the kinds, so the table translates: kind 0 is image 3
// and kind 1 is image 0. The value for no link, 6, gives -1, which is why the painter tests for it
// first.
int32_t GmCtlSkillProvidedComboImage(uint32_t kind) {
    static const int32_t IMAGES[] = {3, 0, 1, 2, 4, 5};
    return kind < 6 ? IMAGES[kind] : -1;
}

// Matches the provided table for kinds 0 to 4 but has no kind 5, so that value gives -1 here while
// it is valid there.
int32_t GmCtlSkillRequiredComboImage(uint32_t kind) {
    static const int32_t IMAGES[] = {3, 0, 1, 2, 4};
    return kind < 5 ? IMAGES[kind] : -1;
}

// Uses each of the nine weapon images once, for example type 8 for image 1. The value for no
// weapon, 9, falls outside and gives -1.
int32_t GmCtlSkillWeaponImage(uint32_t type) {
    static const int32_t IMAGES[] = {3, 0, 4, 2, 5, 7, 8, 6, 1};
    return type < 9 ? IMAGES[type] : -1;
}

// These procedures each bind one class to the shared instance procedure. Kinds of the Overlay
// template need separate ones because each instantiation is a separate frame class with its own
// list.
uint32_t GmCtlSkillOverlay0Proc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_0>>(hdr, param, result);
}
uint32_t GmCtlSkillOverlay5Proc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_5>>(hdr, param, result);
}
uint32_t GmCtlSkillOverlay8Proc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_8>>(hdr, param, result);
}
uint32_t GmCtlSkillOverlay10Proc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_10>>(hdr, param, result);
}
uint32_t GmCtlSkillOverlay14Proc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_14>>(hdr, param, result);
}
uint32_t GmCtlSkillIdleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_IDLE>>(hdr, param, result);
}
uint32_t GmCtlSkillNotAllowedProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Overlay<OVERLAY_VEIL>>(hdr, param, result);
}
// Must name Download and not the plain overlay it derives from, which would draw the same picture
// but never look for the file or fade out.
uint32_t GmCtlSkillDownloadProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Download>(hdr, param, result);
}
uint32_t GmCtlSkillAnimatedProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Animated>(hdr, param, result);
}
uint32_t GmCtlSkillChargeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Charge>(hdr, param, result);
}
// Duration and Recharge define no image list: one draws through its child bar and the other
// through the clock's model, so there is no art to open or close for them.
uint32_t GmCtlSkillDurationProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Duration>(hdr, param, result);
}
uint32_t GmCtlSkillHotKeyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<HotKey>(hdr, param, result);
}
uint32_t GmCtlSkillRechargeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Recharge>(hdr, param, result);
}
// Binds the class that holds four lists; its init and term must cover the same four, or the
// assertions in OpenList and CloseList fire.
uint32_t GmCtlSkillRequirementsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Requirements>(hdr, param, result);
}
