// The body pages of character creation: the appearance group with its four
// pickers of thumbnails (state 3), the body-scale slider and the item colour
// page (state 4), and the doll, the invisible child that dresses the scene's
// candidate model in the context's appearance and the equipped items.
#include "sk/ui/char/create/CrAppearance.h"
#include "sk/ui/char/create/CrPageRules.h"
#include "sk/ui/char/create/CrPages.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/MathSmoothDamp.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlSlider.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/composite/Composite.h"
#include "sk/composite/CompositeData.h"
#include "sk/const/ConstChar.h"
#include "sk/download/Download.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/msg/UiMsgPregame.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlAnimSelection.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/GmCtlColorPick.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace {

// --- Picker geometry -------------------------------------------------------------------------------

constexpr float PICKER_CELL  = 73.0f;
constexpr float THUMB_SIZE   = 68.0f;
// A raised thumbnail is 10.2 units larger than one at rest. THUMB_OFFSET is half of that, so
// moving the corner by it makes the thumbnail grow about its centre; the three values must be
// changed together.
constexpr float THUMB_RAISED = 78.2f;
constexpr float THUMB_OFFSET = 5.1f;
constexpr float THUMB_SMOOTH = 0.075f;
// Seconds between two thumbnails filled by the picker's timer: eight of them take a quarter of a
// second, which spreads the work over several frames.
constexpr float FILL_STEP    = 1.0f / 32.0f;
constexpr float FADE_STEP    = 1.0f / 60.0f;
constexpr float EXPAND_FADE  = 0.5f;

enum : uint32_t {
    PICKER_CHILD_BACKGROUND = 0,
    PICKER_CHILD_LABEL      = 1,
    PICKER_CHILD_SELECTION  = 2,
    // Thumbnail i is child PICKER_CHILD_THUMB + i, so this code must stay the highest of the
    // picker's children.
    PICKER_CHILD_THUMB      = 3,
};
enum : uint32_t {
    THUMB_CHILD_DOLL    = 0,
    DOLL_CHILD_DOWNLOAD = 0,
};
enum : uint32_t {
    TIMER_FILL = 1,
    TIMER_FADE = 2,
};

// The order of the rows matters: a row's index is the child code of its picker in
// CAppearanceGroup, whose Layout puts rows 0 and 1 in the left column and the others in the right
// one. Row 0 is the picker first asked to expand.
const CrPickerRow s_pickers[CR_PICKERS] = {
    {L"HairStyle", APPEARANCE_HAIR_STYLE, 5, 415},
    {L"HairColor", APPEARANCE_HAIR_COLOR, 5, 416},
    {L"FaceType", APPEARANCE_FACE, 4, 419},
    {L"SkinColor", APPEARANCE_SKIN_COLOR, 3, 417},
};

struct PickerParam {
    CCrContext* context;
    uint32_t    slot;
    uint32_t    preset;
};

struct ThumbParam {
    CCrContext* context;
    uint32_t    slot;
    uint32_t    index;
    uint32_t    preset;
};

// --- Art behind pickers and labels ------------------------------------------------------------------

// A frame drawn as nine-grid art of w x h over its whole rectangle: a
// picker's background, the body-scale slider's marker.
template <uint32_t ART, uint32_t W, uint32_t H>
class CArtGrid : public CUiCtl {
public:
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add && add->kind == 0)
            UiArtGrid(m_frameId, add->rect, ART, W, H, add->layer, add->model);
        // Answered for the other kinds as well, although nothing is drawn for them.
        Answer(1);
    }
};
template <uint32_t ART, uint32_t W, uint32_t H>
uint32_t ArtGridProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CArtGrid<ART, W, H>>(hdr, param, result);
}
constexpr FrameProc PickerBackgroundProc = ArtGridProc<CR_ART_PICKER_BACKGROUND, 128, 128>;
constexpr FrameProc SliderMarkerProc     = ArtGridProc<CR_ART_SLIDER_MARKER, 32, 32>;

// A label of the body pages drawn over a 256 x 64 art strip that reaches 5
// units beyond its left edge and 8 beyond the others.
class CLabelStrip : public CUiCtl {
public:
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add && add->kind == 0) {
            // Frame coordinates grow upwards, so the bottom edge is lowered by subtracting and the
            // top edge raised by adding.
            const FrameRect r = {add->rect.left - 5.0f, add->rect.bottom - 8.0f, add->rect.right + 8.0f,
                                 add->rect.top + 8.0f};
            UiArtGrid(m_frameId, r, CR_ART_LABEL_STRIP, 256, 64, add->layer);
        }
    }
};

uint32_t LabelStripProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CLabelStrip>(hdr, param, result);
}

// --- Thumbnail -------------------------------------------------------------------------------------

// One choice of a picker: the candidate's look with that choice, growing
// under the mouse and while selected. Its model view is a doll (child 0,
// filling it, leaving the mouse to the thumbnail) that draws the figure; the
// thumbnail keeps what the doll is told (the word, the part mask, the view
// preset, the alpha and the hold time) and passes it on.
class CThumb : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CThumb* t = static_cast<CThumb*>(self);
        *answer   = 0;
        switch (hdr->msgId) {
        case CRTHUMB_MSG_HOLD:
            // The value is stored in m_view before the doll is told, so CRTHUMB_MSG_GET_VIEW
            // answers with the last value set even if there is no doll. A null param means no hold
            // time here and full alpha for CRTHUMB_MSG_ALPHA.
            t->m_view.holdSeconds = param ? *(const float*)param : 0.0f;
            t->ToDoll(GMDOLL_MSG_HOLD, &t->m_view.holdSeconds);
            return true;
        case CRTHUMB_MSG_SET_WORD:
            t->m_view.word = (uint32_t)(uintptr_t)param;
            t->ToDoll(GMDOLL_MSG_APPEARANCE, param);
            return true;
        case CRTHUMB_MSG_PART_MASK:
            t->m_view.partMask = (int32_t)(intptr_t)param;
            t->ToDoll(GMDOLL_MSG_PART_MASK, param);
            return true;
        case CRTHUMB_MSG_ALPHA:
            t->m_view.alpha = param ? *(const float*)param : 1.0f;
            t->ToDoll(GMDOLL_MSG_ALPHA, &t->m_view.alpha);
            return true;
        case CRTHUMB_MSG_PRESET:
            t->m_view.preset = (uint32_t)(uintptr_t)param;
            t->ViewPreset();
            return true;
        case CRTHUMB_MSG_SELECTED:
            // The selected state comes from the picker's MoveSelection, which sends it to its
            // thumbnails whenever the choice or the picker's size changes.
            t->m_selected = param != nullptr;
            t->Retarget();
            return true;
        case CRTHUMB_MSG_FADE:
            if (const CrThumbFade* fade = (const CrThumbFade*)param)
                t->StartFade(*fade);
            return true;
        case CRTHUMB_MSG_GET_VIEW:
            if (param)
                *(CrThumbView*)param = t->m_view;
            return true;
        default:
            return false;
        }
    }
    void OnCreate(void* record) override {
        const ThumbParam* p = (const ThumbParam*)CreateParam(record);
        if (!p)
            ErrAssert("param", __FILE__, __LINE__);
        // Copied, because the picker passes the address of a local that is gone once its creation
        // loop moves on.
        m_param         = *p;
        m_view.preset   = p->preset;
        // As a bit mask, -16 has the low four bits clear and the others set.
        m_view.partMask = -16;
        m_view.alpha    = 1.0f;
        // Value and target start equal, so the thumbnail is at rest at its small size until
        // Retarget raises it.
        m_size          = {THUMB_SMOOTH, THUMB_SIZE, THUMB_SIZE, 0.0f};
        m_offset        = {THUMB_SMOOTH, 0.0f, 0.0f, 0.0f};
        // The doll draws its figure in the render cache's custom step, which
        // only a frame of its own viewport (clipping) is given.
        m_doll = FrameCreate(m_frameId, DOLL_STYLE_TALL, THUMB_CHILD_DOLL, GmDollProc,
                             nullptr, L"Doll");
        // The doll has just been made and knows nothing yet, so the preset and the part mask are
        // sent once here. The appearance word follows when the picker fills this thumbnail.
        ViewPreset();
        ToDoll(GMDOLL_MSG_PART_MASK, (void*)(intptr_t)m_view.partMask);
    }
    // The doll's rectangle follows the thumbnail's.
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        // m_doll is still 0 for a size that arrives before OnCreate has made the doll.
        if (size && m_doll)
            FrameSetRect(m_doll, FramePoint{0.0f, 0.0f}, FrameSize{size->contentWidth, size->contentHeight});
    }
    void OnMouseDown(void*) override {
        // The thumbnail does not mark itself as selected. The picker does so in MoveSelection when
        // CREATE_MSG_APPEARANCE_CHANGED reaches it for its slot.
        CrContextSetAppearance(m_param.context, m_param.slot, m_param.index);
        UiSoundPlayFile(CR_SOUND_SELECT, 0);
    }
    void OnMouseFocus(void* param) override {
        m_hover = (uintptr_t)param != 0;
        Retarget();
    }
    void OnTime(void* param) override {
        const FrameTimeMsg* time = (const FrameTimeMsg*)param;
        if (!time)
            return;
        MathSmoothDamp1(&m_size, time->elapsed);
        MathSmoothDamp1(&m_offset, time->elapsed);
        // This is the one place that gives the thumbnail its rectangle. Time messages are asked
        // for in Retarget, so a thumbnail gets its place after the first CRTHUMB_MSG_SELECTED or
        // change of mouse focus.
        Place();
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        // Also keeps the division below from a fade without a length.
        if (!timer || timer->code != TIMER_FADE || m_fade.seconds <= 0.0f)
            return;
        // Elapsed time is counted in timer steps and not measured: a fade of 0.5 seconds takes 30
        // ticks of 1/60. Setting t to exactly 1 on the last tick lands the opacity on the end
        // value and stops the rearming below.
        m_fadeElapsed += FADE_STEP;
        float t       = m_fadeElapsed >= m_fade.seconds ? 1.0f : m_fadeElapsed / m_fade.seconds;
        float opacity = m_fade.from + t * (m_fade.to - m_fade.from);
        m_view.alpha  = opacity;
        // The opacity is applied twice: the figure is drawn by the doll and gets it as its alpha,
        // while FrameSetOpacity covers the thumbnail's own frame.
        ToDoll(GMDOLL_MSG_ALPHA, &m_view.alpha);
        FrameSetOpacity(m_frameId, opacity);
        if (t < 1.0f)
            FrameSetTimer(m_frameId, TIMER_FADE, FADE_STEP);
    }

private:
    void ToDoll(uint32_t msg, void* param) {
        if (m_doll)
            FrameSendMsg(m_doll, msg, param, nullptr);
    }
    // The view preset framed at once, the figure still, the mouse left to
    // the thumbnail.
    void ViewPreset() {
        uint32_t request[2] = {m_view.preset, 1};
        ToDoll(GMDOLL_MSG_PRESET, request);
        uint32_t view[3] = {0, 0, m_view.preset};
        ToDoll(GMDOLL_MSG_VIEW, view);
        if (m_doll)
            FrameSetMouseFlags(m_doll, 0, ~0u);
    }
    void Retarget() {
        const bool raised = m_hover || m_selected;
        m_size.target     = raised ? THUMB_RAISED : THUMB_SIZE;
        m_offset.target   = raised ? THUMB_OFFSET : 0.0f;
        // The raised thumbnail overlaps its neighbours by growing, so it moves to a layer above
        // theirs. The picker's selection frame lies higher still, on layer 4.
        FrameSetLayer(m_frameId, raised ? 2 : 1);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }
    void Place() {
        uint32_t  picker = FrameGetParent(m_frameId);
        FrameRect r      = FrameGetContentRect(picker);
        // Read again on each time message, because the cells are counted from the picker's top and
        // its height changes with the number of choices.
        CrCell    cell   = CrPickerCell(m_param.index, r.top - r.bottom);
        FrameSetRect(m_frameId, FramePoint{cell.x - m_offset.value, cell.y - m_offset.value},
                     FrameSize{m_size.value, m_size.value});
    }
    void StartFade(const CrThumbFade& fade) {
        m_fade        = fade;
        m_fadeElapsed = 0.0f;
        // A fade may start while another runs, as when the mouse moves quickly between pickers.
        // Without this the pending tick of the old fade would count towards the new one.
        FrameKillTimer(m_frameId, TIMER_FADE);
        FrameSetOpacity(m_frameId, fade.from);
        FrameSetTimer(m_frameId, TIMER_FADE, FADE_STEP);
    }

    ThumbParam           m_param = {};
    CrThumbView          m_view  = {};
    MathSmoothDamp1State m_size = {}, m_offset = {};
    CrThumbFade          m_fade        = {};
    float                m_fadeElapsed = 0.0f;
    bool                 m_hover = false, m_selected = false;
    uint32_t             m_doll = 0;
};

uint32_t CrThumbProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CThumb>(hdr, param, result);
}

// --- Picker ----------------------------------------------------------------------------------------

class CPicker : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<CPicker*>(self)->OnClassMsg(hdr->msgId, param, result, answer);
    }
    void OnCreate(void* record) override {
        const PickerParam* p = (const PickerParam*)CreateParam(record);
        if (!p || !p->context)
            ErrAssert("param", __FILE__, __LINE__);
        m_context = p->context;
        m_slot    = p->slot;
        m_preset  = p->preset;
        if (uint32_t bg =
                FrameCreate(m_frameId, 0, PICKER_CHILD_BACKGROUND, PickerBackgroundProc, nullptr, L"Background")) {
            // 0.1 is the look of a collapsed picker and matches the value Expand fades from. The
            // selection starts at 0 for the same reason.
            FrameSetOpacity(bg, 0.1f);
            FrameSetLayer(bg, 0);
        }
        if (uint32_t label =
                FrameCreate(m_frameId, 0, PICKER_CHILD_LABEL, UiCtlLabelProc, TextEncodeId(LabelText()), L"Label")) {
            FrameSetTextStyle(label, 8);
            FrameSubclass(label, LabelStripProc, 0);
        }
        if (uint32_t sel =
                FrameCreate(m_frameId, 0, PICKER_CHILD_SELECTION, UiAnimSelectionProc, nullptr, L"Selection")) {
            FrameSetOpacity(sel, 0.0f);
            FrameSetLayer(sel, 4);
        }
        // The full number of thumbnails is made whatever the present choice count, so a change of
        // sex or profession later needs no new frames: RefreshAll hides the surplus and Expand
        // shows those in use.
        for (uint32_t i = 0; i < CR_PICKER_THUMBS; ++i) {
            wchar_t name[16];
            swprintf(name, 16, L"Face%u", i + 1);
            ThumbParam tp = {m_context, m_slot, i, m_preset};
            if (uint32_t thumb = FrameCreate(m_frameId, 0x18200 | 1, PICKER_CHILD_THUMB + i, CrThumbProc, &tp, name))
                FrameSetLayer(thumb, 1);
        }
        for (uint32_t msg : std::initializer_list<uint32_t>{CREATE_MSG_APPEARANCE_CHANGED, CREATE_MSG_SEX_CHANGED,
                                                            CREATE_MSG_PROFESSION_CHANGED, CREATE_MSG_STATE_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        FrameApplyForm(m_frameId, L"CharCreate-AppearancePick");
        for (uint32_t key = 28; key <= 31; ++key)
            FrameRegisterKey(m_frameId, key, KEY_REG_ANY_MODIFIERS);
        // No thumbnail has an appearance word yet. The flag leaves filling them to the first
        // Expand, so a picker that is never opened does not do that work.
        m_refreshAll = true;
        MoveSelection();
    }
    void OnKeyDown(void* param) override {
        const FrameKeyMsg* key = (const FrameKeyMsg*)param;
        // Each of the four pickers registers these keys; the test of m_expanded lets just the open
        // one act on them.
        if (!key || !m_expanded || key->key < 28 || key->key > 31)
            return;
        uint32_t count = Count();
        if (!count)
            return;
        // The stored value may match no choice of the present race, sex and profession, which
        // gives an index outside the list. Stepping then starts from the first choice.
        uint32_t l = Current();
        if (l >= count)
            l = 0;
        CrContextSetAppearance(m_context, m_slot, CrPickerKeyStep(key->key, l, count));
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_FILL)
            return;
        uint32_t count = Count();
        // Fills one thumbnail and asks for the next tick. The count is read anew each time, and
        // the tick that finds nothing left does not rearm the timer.
        if (m_filled < count && m_filled < CR_PICKER_THUMBS) {
            FillThumb(m_filled++);
            FrameSetTimer(m_frameId, TIMER_FILL, FILL_STEP);
        }
    }

private:
    bool OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) {
        *answer = 0;
        switch (msgId) {
        case CRPICKER_MSG_EXPAND:
            // The wish is kept even if Expand turns it down, which it does outside state 3.
            // CREATE_MSG_STATE_CHANGED repeats it, so a picker asked to open too early opens when
            // the appearance state begins.
            m_wantExpanded = param != nullptr;
            Expand(m_wantExpanded);
            return true;
        case CRPICKER_MSG_GET_STATE:
            if (result) {
                CrPickerState* s = (CrPickerState*)result;
                s->expanded      = m_expanded;
                s->count         = Count();
                s->filled        = m_filled;
                s->current       = Current();
            }
            return true;
        case CREATE_MSG_APPEARANCE_CHANGED: {
            const uint32_t slot = (uint32_t)(uintptr_t)param;
            // A change in the picker's own slot moves just the selection, since its thumbnails
            // show the choices of that slot. Another slot alters the look of all of them and
            // starts a refill. The body scale does not, because FillThumb overrides it, and a
            // changed profession has a message of its own.
            if (slot == m_slot)
                MoveSelection();
            else if (slot != APPEARANCE_BODY_SCALE && slot != APPEARANCE_PROFESSION)
                RestartFill();
            return true;
        }
        case CREATE_MSG_SEX_CHANGED:
        case CREATE_MSG_PROFESSION_CHANGED:
            // Race, sex and profession decide both the number of choices and their values. A
            // collapsed picker keeps the flag for its next Expand, but takes its new height and
            // selection at once.
            m_refreshAll = true;
            if (m_expanded)
                RefreshAll();
            Layout();
            MoveSelection();
            return true;
        case CREATE_MSG_STATE_CHANGED:
            Expand(m_wantExpanded);
            return true;
        default:
            return false;
        }
    }
    uint32_t LabelText() const {
        for (const CrPickerRow& row : s_pickers) {
            if (row.slot == m_slot)
                return row.label;
        }
        // 0 when the slot has no row in the table.
        return 0;
    }
    uint32_t Count() const {
        uint32_t count = CrAppearanceChoiceCount(m_context->race, m_context->sex, m_context->profession, m_slot);
        // Held to the thumbnails that exist, so loops up to Count never ask for one that was not
        // made.
        return count < CR_PICKER_THUMBS ? count : CR_PICKER_THUMBS;
    }
    uint32_t Current() const {
        return CrAppearanceIndexFromValue(m_slot, CrContextGetAppearance(m_context, m_slot), m_context->race,
                                          m_context->sex, m_context->profession);
    }
    uint32_t Thumb(uint32_t i) const { return FrameGetChild(m_frameId, PICKER_CHILD_THUMB + i); }
    uint32_t ValueOf(uint32_t i) const {
        return CrAppearanceValueFromIndex(m_slot, i, m_context->race, m_context->sex, m_context->profession);
    }
    void FillThumb(uint32_t i) {
        uint32_t word = CrWordSet(CrContextGetWord(m_context), m_slot, ValueOf(i));
        // The thumbnails get one fixed body scale, 15, which CBodyScale reads as -1, so the
        // figures stay the same size wherever the slider stands.
        word          = CrWordSet(word, APPEARANCE_BODY_SCALE, 0xF);
        FrameSendMsg(Thumb(i), CRTHUMB_MSG_SET_WORD, (void*)(uintptr_t)word, nullptr);
    }
    void RefreshAll() {
        m_refreshAll = false;
        m_restart    = false;
        // All thumbnails are filled here in one go. A tick still pending from RestartFill would
        // repeat that work, so the timer is stopped and m_filled is set to the end.
        FrameKillTimer(m_frameId, TIMER_FILL);
        const uint32_t count = Count();
        for (uint32_t i = 0; i < CR_PICKER_THUMBS; ++i) {
            if (i < count)
                FillThumb(i);
            else if (uint32_t thumb = Thumb(i))
                FrameShow(thumb, 0);
        }
        m_filled = count;
    }
    void RestartFill() {
        // The refill of a collapsed picker waits in m_restart until it opens. However many changes
        // come in the meantime, they cost one refill.
        if (!m_expanded) {
            m_restart = true;
            return;
        }
        m_restart = false;
        // The thumbnails keep their old look until the timer reaches them; none is cleared
        // beforehand.
        m_filled  = 0;
        FrameKillTimer(m_frameId, TIMER_FILL);
        FrameSetTimer(m_frameId, TIMER_FILL, FILL_STEP);
    }
    void MoveSelection() {
        FrameRect r       = FrameGetContentRect(m_frameId);
        uint32_t  current = Current();
        CrCell    cell    = CrPickerCell(current, r.top - r.bottom);
        // Measured from the cell, the raised thumbnail starts at -5.1 and is 78.2 wide. The
        // selection starts at -8.1 and is 85.1 wide, so it shows 3 units to the left of the
        // thumbnail and 3.9 to the right.
        if (uint32_t sel = FrameGetChild(m_frameId, PICKER_CHILD_SELECTION))
            FrameSetRect(sel, FramePoint{cell.x - 8.1f, cell.y - 7.1f}, FrameSize{85.1f, 85.1f});
        // Told to all thumbnails, so the one selected before shrinks back. If current is outside
        // the list, none is raised.
        for (uint32_t i = 0; i < CR_PICKER_THUMBS; ++i)
            FrameSendMsg(Thumb(i), CRTHUMB_MSG_SELECTED, (void*)(uintptr_t)(i == current ? 1 : 0), nullptr);
    }
    // The cells are counted from the picker's top: a new size moves the
    // selection with them (the picker is made before it has one).
    void OnSize(void*) override { MoveSelection(); }
    void Layout() {
        FrameRect r = FrameGetRect(m_frameId);
        // Keeps the left and top edges and moves the bottom one, so a change in the number of rows
        // makes the picker grow or shrink downwards.
        FrameSetRect(m_frameId, FramePoint{r.left, r.top - CrPickerHeight(Count())},
                     FrameSize{CR_PICKER_WIDTH, CrPickerHeight(Count())});
    }
    void Fade(uint32_t code, float from, float to) {
        if (uint32_t child = FrameGetChild(m_frameId, code))
            FrameFade(child, from, to, EXPAND_FADE, FRAME_FADE_FROM_SOURCE);
    }
    // Effective only in the appearance state.
    void Expand(bool expand) {
        // A repeated request ends here as well; going on would start the fades again from their
        // first values.
        if (m_context->state != 3 || expand == m_expanded)
            return;
        m_expanded           = expand;
        const uint32_t count = Count();
        for (uint32_t i = 0; i < CR_PICKER_THUMBS; ++i) {
            uint32_t thumb = Thumb(i);
            if (!thumb)
                continue;
            if (expand && i < count) {
                FrameShow(thumb, 1);
                const CrThumbFade fade = {0.0f, 1.0f, EXPAND_FADE};
                FrameSendMsg(thumb, CRTHUMB_MSG_FADE, (void*)&fade, nullptr);
                // A whole number from 0 to 2000 divided by 1000 gives a hold of 0 to 2 seconds.
                // Drawing it for each thumbnail keeps the figures from moving in step.
                float hold = (float)(RandGetUnsigned() % 2001) / 1000.0f;
                FrameSendMsg(thumb, CRTHUMB_MSG_HOLD, &hold, nullptr);
            } else if (!expand && FrameIsShown(thumb)) {
                const CrThumbFade fade = {1.0f, 0.0f, EXPAND_FADE};
                FrameSendMsg(thumb, CRTHUMB_MSG_FADE, (void*)&fade, nullptr);
            }
        }
        Fade(PICKER_CHILD_BACKGROUND, expand ? 0.1f : 1.0f, expand ? 1.0f : 0.1f);
        Fade(PICKER_CHILD_SELECTION, expand ? 0.0f : 1.0f, expand ? 1.0f : 0.0f);
        if (!expand)
            return;
        // Tested before m_restart because RefreshAll fills everything and clears both flags, which
        // makes a pending refill unnecessary.
        if (m_refreshAll)
            RefreshAll();
        else if (m_restart)
            RestartFill();
        // The arrow to this picker's OnKeyDown: without the focus the registered keys would not
        // reach the picker that has just opened.
        FrameSetKeyFocus(m_frameId);
    }

    CCrContext* m_context = nullptr;
    uint32_t    m_slot = 0, m_preset = 0;
    // m_expanded is the state in effect, m_wantExpanded the last one asked for. They differ while
    // the screen is outside state 3.
    bool        m_expanded = false, m_wantExpanded = false;
    bool        m_restart = false, m_refreshAll = false;
    // Index of the next thumbnail the fill timer takes; equal to the count when there is nothing
    // left to fill.
    uint32_t    m_filled = 0;
};

// --- Appearance group ------------------------------------------------------------------------------

class CAppearanceGroup : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        *answer = 0;
        // The group acts on the focus message but does not claim it: the test below answers false
        // for it, so it is still handled as usual.
        if (hdr->msgId == FRAME_MSG_MOUSE_FOCUS_CHANGED)
            static_cast<CAppearanceGroup*>(self)->OnMouseFocusChanged((const FrameMouseFocusMsg*)param);
        if (hdr->msgId != CREATE_MSG_SEX_CHANGED && hdr->msgId != CREATE_MSG_PROFESSION_CHANGED)
            return false;
        // The picker heights depend on the number of choices, which sex and profession change, so
        // the columns are stacked again.
        static_cast<CAppearanceGroup*>(self)->Layout();
        return true;
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        for (uint32_t i = 0; i < CR_PICKERS; ++i) {
            PickerParam p = {m_context, s_pickers[i].slot, s_pickers[i].preset};
            FrameCreate(m_frameId, 0, i, CrPickerProc, &p, s_pickers[i].name);
        }
        FrameApplyForm(m_frameId, L"CharCreate-AppearanceGroup");
        for (uint32_t msg : std::initializer_list<uint32_t>{CREATE_MSG_SEX_CHANGED, CREATE_MSG_PROFESSION_CHANGED,
                                                            (uint32_t)FRAME_MSG_MOUSE_FOCUS_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        // Asked for after the pickers exist. Outside state 3 each picker just remembers the
        // request and acts on it when the state changes.
        ExpandOnly(0);
    }
    void OnSize(void*) override { Layout(); }
    void OnUpdate(void*) override {}

    // The picker holding the mouse is expanded and the others collapsed.
    void OnMouseFocusChanged(const FrameMouseFocusMsg* focus) {
        // With the mouse over no frame, or over one outside the pickers, the last expanded picker
        // stays open.
        if (!focus || !focus->newFocusId)
            return;
        for (uint32_t i = 0; i < CR_PICKERS; ++i) {
            uint32_t picker = FrameGetChild(m_frameId, i);
            if (picker && FrameIsAncestor(picker, focus->newFocusId)) {
                ExpandOnly(i);
                return;
            }
        }
    }

private:
    void ExpandOnly(uint32_t index) {
        for (uint32_t i = 0; i < CR_PICKERS; ++i)
            FrameSendMsg(FrameGetChild(m_frameId, i), CRPICKER_MSG_EXPAND, (void*)(uintptr_t)(i == index), nullptr);
    }
    void Layout() {
        FrameRect   r = FrameGetContentRect(m_frameId);
        const float w = r.right - r.left, h = r.top - r.bottom;
        // Each column keeps its own running top edge, starting 36 units below the group's. In a
        // group 600 high, a first picker of 8 choices is 173 high and lies from 564 down to 391;
        // the next one in that column starts 40 lower, at 351.
        float       leftTop = h - 36.0f, rightTop = h - 36.0f;
        for (uint32_t i = 0; i < CR_PICKERS; ++i) {
            uint32_t picker = FrameGetChild(m_frameId, i);
            const CCrContext* c     = m_context;
            const uint32_t    count = CrAppearanceChoiceCount(c->race, c->sex, c->profession, s_pickers[i].slot);
            float             ph    = CrPickerHeight(count);
            const bool left = i < 2;
            float&     top  = left ? leftTop : rightTop;
            float      x    = left ? 20.0f : w - 20.0f - CR_PICKER_WIDTH;
            FrameSetRect(picker, FramePoint{x, top - ph}, FrameSize{CR_PICKER_WIDTH, ph});
            top -= ph + 40.0f;
        }
    }

    CCrContext* m_context = nullptr;
};

// --- Body scale ------------------------------------------------------------------------------------

// The body-scale slider: the skin's slider that keeps a handle on its track's
// model for the page's shimmer.
class CScaleSlider : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlSliderProc; }

    // The track is drawn by the lower classes into a model of its own, whose
    // handle the slider keeps (and hands a copy of to whoever asked).
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (!add || add->kind != CTL_SLIDER_PART_TRACK)
            return;
        FrameAddRectMsg track = *add;
        HGrModel        model = nullptr;
        // The copy of the message points to a local handle, so the lower classes draw the track
        // into a model of its own instead of the one the asker supplied.
        track.model           = &model;
        const uint32_t answer = FrameDefProc(&Msg(), &track, nullptr);
        // The handle of the previous drawing is given up before the new one replaces it, otherwise
        // each redraw would leave one open.
        HandleCloseSafe(m_track);
        m_track = model;
        // The asker gets a duplicate, so it and the slider can each close their own handle without
        // affecting the other.
        if (add->model)
            *add->model = model ? (HGrModel)HandleDuplicate(model) : nullptr;
        Answer(answer);
    }
    void OnDestroy() override {
        HandleCloseSafe(m_track);
        m_track = nullptr;
    }

    HGrModel m_track = nullptr;
};

uint32_t ScaleSliderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CScaleSlider>(hdr, param, result);
}

class CBodyScale : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        if (hdr->msgId != CREATE_MSG_APPEARANCE_CHANGED && hdr->msgId != CREATE_MSG_SEX_CHANGED &&
            hdr->msgId != CREATE_MSG_PROFESSION_CHANGED)
            return false;
        static_cast<CBodyScale*>(self)->SyncSlider();
        return true;
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        if (uint32_t label = FrameCreate(m_frameId, 0, 0, UiCtlLabelProc, TextEncodeId(418), L"Label"))
            FrameSetTextStyle(label, 8);
        // The range of a signed 4-bit number, the form in which SyncSlider reads the body scale
        // from the appearance word.
        const CtlSliderRange range = {-8, 7};
        FrameCreate(m_frameId, CTL_SLIDER_STYLE_VERT, 1, ScaleSliderProc, &range, L"ScaleSlider");
        FrameCreate(m_frameId, 0, 2, SliderMarkerProc, nullptr, L"SliderMarker");
        SyncSlider();
        for (uint32_t msg : std::initializer_list<uint32_t>{CREATE_MSG_APPEARANCE_CHANGED, CREATE_MSG_SEX_CHANGED,
                                                            CREATE_MSG_PROFESSION_CHANGED, (uint32_t)FRAME_MSG_RENDER})
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnShow(void* param) override {
        if ((uintptr_t)param)
            FrameFade(m_frameId, 0.0f, 1.0f, 1.0f, FRAME_FADE_FROM_SOURCE);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Child 1 is the slider. Both a change and the release of the handle store the value.
        if (!n || n->childCode != 1 ||
            (n->notifyId != CTL_SLIDER_NOTIFY_CHANGED && n->notifyId != CTL_SLIDER_NOTIFY_RELEASED))
            return;
        int32_t value = CtlSliderGetValue(FrameGetChild(m_frameId, 1));
        if (value < -8 || value > 7)
            return;
        // A negative value is passed as its 32-bit pattern. For -3 the low four bits are 13, which
        // SyncSlider turns back into 13 - 16 = -3.
        CrContextSetAppearanceValue(m_context, APPEARANCE_BODY_SCALE, (uint32_t)value);
        UiSoundPlayFile(CR_SOUND_CLICK, 0);
    }
    void OnRender(void* param) override {
        const float dt = param ? *(const float*)param : 0.0f;
        m_phase += dt;
        // Zeros stay in place if the pre-game frame does not answer, and CrBodyScalePlacement
        // takes a pair of zeros as a reason to hide the slider.
        float extent[2] = {0.0f, 0.0f};
        FrameSendMsg(m_context->pregameFrame, UI_PREGAME_GET_CREATE_EXTENT, nullptr, extent);
        uint32_t slider = FrameGetChild(m_frameId, 1);
        if (!slider)
            return;
        const CScaleSlider* scale = UiCtlFind<CScaleSlider>(slider);
        if (HGrModel track = scale ? scale->m_track : nullptr) {
            // The texture matrix is pushed and popped around the change, so the shimmer is applied
            // to the track's model and to nothing drawn later.
            GrTransformPush(GR_TRANSFORM_TEXTURE);
            GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
            GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{CrBodyScaleShimmer(m_phase), 0.0f, 0.0f});
            GrModelSetTextureTransform(track, 0);
            GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
        }
        const CrBodyScalePlace place = CrBodyScalePlacement(extent[0], extent[1], m_top, FrameGetOpacity(slider));
        if (place.hide) {
            // An opacity of 0 also serves as a reminder: CrBodyScalePlacement asks for a move
            // whenever it is below 0.2, so the slider is placed anew and faded in once the extent
            // is usable again.
            FrameSetOpacity(slider, 0.0f);
            return;
        }
        if (!place.move)
            return;
        // Remembered just when the slider moves. Small changes are therefore measured against the
        // last placement and add up until they pass the limit, instead of being lost frame by
        // frame.
        m_bottom = extent[0];
        m_top    = extent[1];
        if (FrameGetOpacity(slider) < 1.0f)
            FrameFade(slider, FrameGetOpacity(slider), 1.0f, 1.0f, FRAME_FADE_FROM_SOURCE);
        FrameRect   r = FrameGetContentRect(m_frameId);
        const float h = r.top - r.bottom, half = (r.right - r.left) / 2;
        // Maps the extent from -1..1 to 0..h. With h = 600, a bottom of -0.5 and a top of 0.5 give
        // 150 and 450; the slider then reaches from 102 to 434, and the marker from 118 to 418, 16
        // units inside it at both ends.
        const float yb = (m_bottom + 1.0f) / 2 * h, yt = (m_top + 1.0f) / 2 * h;
        FrameSetRect(slider, FramePoint{0.0f, yb - 48.0f}, FrameSize{half, (yt - 16.0f) - (yb - 48.0f)});
        if (uint32_t marker = FrameGetChild(m_frameId, 2))
            FrameSetRect(marker, FramePoint{half - 32.0f, yb - 32.0f},
                         FrameSize{32.0f, (yt - 16.0f) - (yb - 48.0f) - 32.0f});
        if (uint32_t label = FrameGetChild(m_frameId, 0)) {
            FrameSize s = FrameMeasureSize(label, {half, h});
            FrameSetRect(label, FramePoint{half - 144.0f, yb + 82.0f}, s);
        }
    }

private:
    void SyncSlider() {
        uint32_t raw   = CrContextGetAppearance(m_context, APPEARANCE_BODY_SCALE) & 0xF;
        // Reads the four bits as two's complement: 7 stays 7, 8 becomes -8 and 15 becomes -1.
        int32_t  value = raw >= 8 ? (int32_t)raw - 16 : (int32_t)raw;
        if (uint32_t slider = FrameGetChild(m_frameId, 1))
            CtlSliderSetValue(slider, value);
    }

    CCrContext* m_context = nullptr;
    // m_bottom and m_top hold the extent of the last placement, m_phase the time summed up for the
    // shimmer.
    float       m_bottom = 1.0f, m_top = 1.0f, m_phase = 0.0f;
};

// --- Item colour page ------------------------------------------------------------------------------

const wchar_t* const s_colorSlotName[CR_COLOR_SLOTS]  = {L"Head", L"Torso", L"Legs", L"Hands", L"Feet"};
const wchar_t* const s_colorLabelName[CR_COLOR_SLOTS] = {L"HeadLabel", L"TorsoLabel", L"LegsLabel", L"HandsLabel",
                                                         L"FeetLabel"};
// The three tables share the slot index, which is also the child code of the slot's frame; its
// label is child 16 + slot.
const uint32_t       s_colorLabelText[CR_COLOR_SLOTS] = {385, 386, 387, 388, 389};

enum : uint32_t {
    SLOT_CHILD_SHOW_HEAD = 0,
    SLOT_CHILD_ICON      = 1,
    SLOT_CHILD_COLORS    = 2,
};

struct ColorSlotParam {
    uint32_t slot;
};

// The "ShowHead" box: a check button whose box is 16 x 16 with a 2-unit gap
// before its label (its answer to the button's box metrics query).
class CShowHead : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != CTLBTN_MSG_BOX_METRICS)
            return false;
        if (float* box = (float*)result) {
            box[0] = 16;
            box[1] = 16;
            box[2] = 2;
        }
        *answer = 1;
        return true;
    }
};

uint32_t ShowHeadProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CShowHead>(hdr, param, result);
}

// One slot of the item colour page: the item's icon and its colour picker
// (the head slot also the "ShowHead" box).
class CColorSlot : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CColorSlot* s = static_cast<CColorSlot*>(self);
        *answer       = 0;
        switch (hdr->msgId) {
        case CRCOLORSLOT_MSG_SET_COLOR:
            // The param is the colour itself, while the picker works with indices into the
            // creation colours; SetColor translates.
            s->SetColor((uint32_t)(uintptr_t)param);
            return true;
        case CRCOLORSLOT_MSG_SET_ITEM:
            s->SetItem((uint32_t)(uintptr_t)param);
            return true;
        case UI_MSG_GAME_LEFT:
            s->SetItem(0);
            return true;
        case CRCOLORSLOT_MSG_REFRESH: {
            uint32_t icon = FrameGetChild(s->m_frameId, SLOT_CHILD_ICON);
            if (!icon)
                ErrAssert("icon", __FILE__, __LINE__);
            // Empties the icon alone. Unlike SetItem(0) it leaves the colour picker's visibility
            // and the slot's form as they are.
            const GmCtlItemImageItem none = {0, 0, 0};
            FrameSendMsg(icon, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&none, nullptr);
            return true;
        }
        default:
            return false;
        }
    }
    void OnCreate(void* record) override {
        const ColorSlotParam* p = (const ColorSlotParam*)CreateParam(record);
        m_slot                  = p ? p->slot : 0;
        // Slot 0 is the head, the one slot with the box; the others use no child 0.
        if (m_slot == 0) {
            if (uint32_t box = FrameCreate(m_frameId, 0x8000, SLOT_CHILD_SHOW_HEAD, UiCtlBtnProc, TextEncodeId(409),
                                           L"ShowHead"))
                FrameSubclass(box, ShowHeadProc, 0);
        }
        FrameCreate(m_frameId, 0, SLOT_CHILD_ICON, GmCtlItemImageProc, nullptr, L"ItemIcon");
        uint32_t colors[8], count = ConstItemColorGetCreationCount();
        for (uint32_t i = 0; i < count && i < 8; ++i)
            colors[i] = ConstItemColorGetCreation(i);
        const GmCtlColorPickCreate pick = {colors, 0, 0, count, 2, GMCTLCOLORPICK_NONE};
        FrameCreate(m_frameId, 256, SLOT_CHILD_COLORS, GmCtlColorPickProc, &pick, L"Colors");
        FrameRegisterMsg(m_frameId, UI_MSG_GAME_LEFT);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == SLOT_CHILD_COLORS && n->notifyId == GMCTLCOLORPICK_NOTIFY_PICKED) {
            // Slot and colour index travel in one number, the slot above the low 16 bits: slot 2
            // with index 5 is sent as 0x20005. CItemColorPage::OnNotify takes it apart again.
            FrameNotifyParent(m_frameId, CRCOLORSLOT_NOTIFY_COLOR, (uintptr_t)((m_slot << 16) | (uint32_t)(n->param & 0xFFFF)), 0);
        } else if (n->childCode == SLOT_CHILD_SHOW_HEAD &&
                   (n->notifyId == CTLBTN_NOTIFY_CHECKED || n->notifyId == CTLBTN_NOTIFY_UNCHECKED)) {
            UiSoundPlayFile(CR_SOUND_CLICK, 0);
            FrameNotifyParent(m_frameId, CRCOLORSLOT_NOTIFY_SHOW_HEAD, n->notifyId == CTLBTN_NOTIFY_CHECKED ? 1 : 0, 0);
        }
    }

private:
    void SetColor(uint32_t color) {
        const uint32_t count = ConstItemColorGetCreationCount();
        for (uint32_t i = 0; i < count; ++i) {
            // A colour that is not among the creation colours sends nothing, so the picker keeps
            // the selection it had.
            if (ConstItemColorGetCreation(i) == color) {
                FrameSendMsg(FrameGetChild(m_frameId, SLOT_CHILD_COLORS), GMCTLCOLORPICK_MSG_SELECT,
                             (void*)(uintptr_t)i, nullptr);
                return;
            }
        }
    }
    void SetItem(uint32_t item) {
        const GmCtlItemImageItem show = {0, item, 0};
        FrameSendMsg(FrameGetChild(m_frameId, SLOT_CHILD_ICON), GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&show, nullptr);
        ItemCliData data;
        ItemCliGetData(item, &data);
        // ITEM_TYPES stands for an empty slot here, so the two rules below can tell it from the
        // item types and choose the picker's visibility and the form for it.
        const uint32_t type = item ? data.type : ITEM_TYPES;
        FrameShow(FrameGetChild(m_frameId, SLOT_CHILD_COLORS), CrItemColorSlotHasPicker(m_slot, type) ? 1 : 0);
        FrameApplyForm(m_frameId, CrItemColorSlotForm(m_slot, type));
    }

    uint32_t m_slot = 0;
};

uint32_t CrColorSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CColorSlot>(hdr, param, result);
}

class CItemColorPage : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CItemColorPage* page = static_cast<CItemColorPage*>(self);
        // The focus message is acted on here and then falls to the default of OnClassMsg, which
        // answers false and leaves it to the usual handling.
        if (hdr->msgId == FRAME_MSG_MOUSE_FOCUS_CHANGED)
            page->OnMouseFocusChanged((const FrameMouseFocusMsg*)param);
        return page->OnClassMsg(hdr->msgId, param, answer);
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        for (uint32_t slot = 0; slot < CR_COLOR_SLOTS; ++slot) {
            ColorSlotParam p = {slot};
            if (uint32_t frame = FrameCreate(m_frameId, 0, slot, CrColorSlotProc, &p, s_colorSlotName[slot]))
                FrameSubclass(frame, UiCtlTipProc, 0);
            if (uint32_t label = FrameCreate(m_frameId, 0, 16 + slot, UiCtlLabelProc,
                                             TextEncodeId(s_colorLabelText[slot]), s_colorLabelName[slot])) {
                FrameSetTextStyle(label, 8);
                FrameSubclass(label, LabelStripProc, 0);
            }
            // The slot's children must exist by now, since this sends them the item and the colour
            // the context already holds.
            RefreshSlot(slot);
        }
        // Set without a fade, so the page does not begin with its slots changing brightness.
        RestOpacity(false);
        FrameApplyForm(m_frameId, CrItemColorGroupForm(m_context->profession));
        for (uint32_t msg :
             std::initializer_list<uint32_t>{CREATE_MSG_SEX_CHANGED, CREATE_MSG_EQUIPMENT_CHANGED,
                                             CREATE_MSG_PROFESSION_CHANGED, (uint32_t)FRAME_MSG_MOUSE_FOCUS_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // The labels have codes from 16 up, so their notifications are dropped here and the code
        // below can take childCode as a slot.
        if (!n || n->childCode >= CR_COLOR_SLOTS)
            return;
        if (n->notifyId == CRCOLORSLOT_NOTIFY_SHOW_HEAD) {
            if (n->param)
                CrContextSetFlags(m_context, CR_FLAG_SHOW_HEAD);
            else
                CrContextClearFlags(m_context, CR_FLAG_SHOW_HEAD);
        } else if (n->notifyId == CRCOLORSLOT_NOTIFY_COLOR) {
            const uint32_t slot = (uint32_t)(n->param >> 16), index = (uint32_t)(n->param & 0xFFFF);
            const uint32_t color = ConstItemColorGetCreation(index);
            // Both halves of the number are checked against their ranges before they reach the
            // context.
            if (slot < CR_COLOR_SLOTS && index < ConstItemColorGetCreationCount())
                CrContextSetItemColor(m_context, slot, color);
        } else {
            return;
        }
        // Other notifications have returned above, so what remains here is a changed box or
        // colour. It is heard in the item colour state alone.
        if (m_context->state == 4)
            UiSoundPlayFile(CR_SOUND_COLOR, 0);
    }
    void OnMouseFocusChanged(const FrameMouseFocusMsg* focus) {
        if (!focus)
            return;
        for (uint32_t slot = 0; slot < CR_COLOR_SLOTS; ++slot) {
            uint32_t frame = FrameGetChild(m_frameId, slot);
            if (frame && focus->newFocusId && FrameIsAncestor(frame, focus->newFocusId)) {
                for (uint32_t other = 0; other < CR_COLOR_SLOTS; ++other) {
                    uint32_t f = FrameGetChild(m_frameId, other);
                    // Each fade starts from the opacity the slot has now, so moving the mouse on
                    // during a fade causes no jump. When the mouse is over no slot, the last
                    // picture stays.
                    FrameFade(f, FrameGetOpacity(f), other == slot ? 1.0f : 0.1f, 0.25f, FRAME_FADE_FROM_SOURCE);
                }
                return;
            }
        }
    }

private:
    bool OnClassMsg(uint32_t msgId, void* param, uint32_t* answer) {
        *answer = 0;
        switch (msgId) {
        case CREATE_MSG_SEX_CHANGED:
            for (uint32_t slot = 0; slot < CR_COLOR_SLOTS; ++slot)
                FrameSendMsg(FrameGetChild(m_frameId, slot), CRCOLORSLOT_MSG_REFRESH, nullptr, nullptr);
            return true;
        case CREATE_MSG_EQUIPMENT_CHANGED: {
            const uint32_t slot = (uint32_t)(uintptr_t)param;
            if (slot < CR_COLOR_SLOTS)
                RefreshSlot(slot);
            return true;
        }
        case CREATE_MSG_PROFESSION_CHANGED:
            for (uint32_t slot = 0; slot < CR_COLOR_SLOTS; ++slot)
                RefreshSlot(slot);
            RestOpacity(false);
            FrameApplyForm(m_frameId, CrItemColorGroupForm(m_context->profession));
            return true;
        default:
            return false;
        }
    }
    void RefreshSlot(uint32_t slot) {
        uint32_t frame = FrameGetChild(m_frameId, slot);
        // The context is the one source: the slot is told its item and colour from it and keeps
        // neither itself.
        FrameSendMsg(frame, CRCOLORSLOT_MSG_SET_ITEM, (void*)(uintptr_t)CrContextGetItem(m_context, slot), nullptr);
        FrameSendMsg(frame, CRCOLORSLOT_MSG_SET_COLOR, (void*)(uintptr_t)CrContextGetColor(m_context, slot), nullptr);
    }
    void RestOpacity(bool fade) {
        for (uint32_t slot = 0; slot < CR_COLOR_SLOTS; ++slot) {
            uint32_t frame = FrameGetChild(m_frameId, slot);
            // The resting opacity depends on the profession, which is why a profession change runs
            // this again along with the form.
            float    to    = CrItemColorRestOpacity(m_context->profession, slot);
            if (fade)
                FrameFade(frame, FrameGetOpacity(frame), to, 0.25f, FRAME_FADE_FROM_SOURCE);
            else
                FrameSetOpacity(frame, to);
        }
    }

    CCrContext* m_context = nullptr;
};



// --- Doll ------------------------------------------------------------------------------------------

// Item files asked for once per run: ready once the file client has them.
struct FileRecord {
    HFile file;
    bool  ready;
};
// Made by the first FileAvailable that needs it and dropped by FreeFiles when the doll is
// destroyed, so a later doll starts with an empty table.
std::unordered_map<uint32_t, FileRecord>* s_files = nullptr;

bool FileAvailable(uint32_t fileId) {
    // Id 0 names no file, so there is nothing to wait for.
    if (!fileId)
        return true;
    if (!s_files)
        s_files = new std::unordered_map<uint32_t, FileRecord>();
    auto it = s_files->find(fileId);
    if (it == s_files->end()) {
        // Reached once per id while the table lives; later calls find the entry and just look at
        // its state. That makes it cheap enough to call from OnRender.
        DownloadRequestFiles(1, &fileId, 16);
        uint32_t error = 0;
        it             = s_files->emplace(fileId, FileRecord{FileOpenId(fileId, 0, &error), false}).first;
    }
    FileRecord& r = it->second;
    // Runs in the same call that opened the file, so one that is already present is reported at
    // once. The handle has then served its purpose and is closed; the flag alone answers from here
    // on.
    if (!r.ready && r.file && FileIsReady(r.file)) {
        r.ready = true;
        HandleClose(r.file);
        r.file = nullptr;
    }
    return r.ready;
}

void FreeFiles() {
    if (!s_files)
        return;
    for (auto& entry : *s_files) {
        // A handle is still held just for files that never became ready; the others were closed in
        // FileAvailable.
        if (entry.second.file)
            HandleClose(entry.second.file);
    }
    delete s_files;
    s_files = nullptr;
}

// --- Download indicator ----------------------------------------------------------------------------

HFrameImageList s_downloadIcons = nullptr;

// One icon of the row: its image of the class-wide list.
class CDownloadIcon : public CUiCtl {
public:
    static void ClassInit() {
        // One image list serves all icons. It is made once for the class and released in
        // ClassTerm, so an icon may hold no more than its image index.
        if (!s_downloadIcons)
            s_downloadIcons = UiArtImageList(0, 32, 32, 128, 64, CR_DOWNLOAD_ART, 8);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_downloadIcons);
        s_downloadIcons = nullptr;
    }

    void OnCreate(void* record) override {
        const uint32_t* image = (const uint32_t*)CreateParam(record);
        // The value is copied, since the pointer leads to a local of CDownloadRow::Add. Without a
        // param the icon shows image 0.
        m_image               = image ? *image : 0;
    }
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add && s_downloadIcons)
            FrameAddImage(m_frameId, add->rect, s_downloadIcons, m_image, add->layer, add->model);
        Answer(1);
    }

private:
    uint32_t m_image = 0;
};

uint32_t DownloadIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CDownloadIcon>(hdr, param, result);
}

// The text fades in with the first icon and out with the last; each icon
// fades in where it is made, glides to its place in the row and fades out
// before it goes.
class CDownloadRow : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CDownloadRow* row = static_cast<CDownloadRow*>(self);
        *answer           = 0;
        if (hdr->msgId == CRDOWNLOAD_MSG_ADD)
            row->Add((uint32_t)(uintptr_t)param);
        else if (hdr->msgId == CRDOWNLOAD_MSG_REMOVE)
            row->Remove((uint32_t)(uintptr_t)param);
        else
            return false;
        return true;
    }
    void OnCreate(void*) override {
        if (uint32_t text = FrameCreate(m_frameId, 0x22000, 0, UiCtlLabelProc, TextEncodeId(684), L"Text"))
            FrameSetOpacity(text, 0.0f);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }
    void OnTime(void* param) override {
        const FrameTimeMsg* time = (const FrameTimeMsg*)param;
        if (!time)
            return;
        // Elapsed time as a share of the fade, so opacity goes from 0 to 1 in CR_DOWNLOAD_FADE
        // whatever the frame rate.
        const float step = time->elapsed / CR_DOWNLOAD_FADE;
        m_textOpacity    = Toward(m_textOpacity, m_textTarget, step);
        FrameSetOpacity(FrameGetChild(m_frameId, 0), m_textOpacity);
        for (size_t i = 0; i < m_entries.size();) {
            Entry& e   = m_entries[i];
            // The glide adds the elapsed time undivided and stops at 1, so its length is
            // independent of CR_DOWNLOAD_FADE.
            e.progress = e.progress + time->elapsed < 1.0f ? e.progress + time->elapsed : 1.0f;
            e.opacity  = Toward(e.opacity, e.leaving ? 0.0f : 1.0f, step);
            uint32_t icon = FrameGetChild(m_frameId, e.slot + 1);
            if (e.leaving && e.opacity <= 0.0f) {
                // Destroying the frame frees child code slot + 1, which Add needs to be vacant
                // before it makes an icon for that slot again. The entry goes next, and i is not
                // advanced because the following entry has moved into its place.
                if (icon)
                    FrameDestroy(icon);
                m_entries.erase(m_entries.begin() + (ptrdiff_t)i);
                continue;
            }
            if (icon) {
                FrameSetOpacity(icon, e.opacity);
                FrameSetRect(icon, FramePoint{X(e), 0.0f}, FrameSize{CR_DOWNLOAD_ICON, CR_DOWNLOAD_ICON});
            }
            ++i;
        }
    }

private:
    struct Entry {
        uint32_t slot;
        float    from, to, progress, opacity;
        bool     leaving;
    };
    static float Toward(float value, float target, float step) {
        // Stops at the target and never passes it; a value already there stays unchanged.
        return value < target ? (value + step < target ? value + step : target)
                              : (value - step > target ? value - step : target);
    }
    static float X(const Entry& e) { return e.from + (e.to - e.from) * e.progress; }
    Entry* Find(uint32_t slot) {
        for (Entry& e : m_entries) {
            // An entry that is fading out does not count as present, so Remove cannot act on it
            // twice.
            if (e.slot == slot && !e.leaving)
                return &e;
        }
        return nullptr;
    }
    void Add(uint32_t slot) {
        const int32_t image = CrDownloadImage(slot);
        // Turned away are slots without an icon, slots already in the row, and slots whose old
        // icon still fades out and so occupies the child code.
        if (image < 0 || Find(slot) || FrameGetChild(m_frameId, slot + 1))
            return;
        m_textTarget      = 1.0f;
        const uint32_t im = (uint32_t)image;
        FrameCreate(m_frameId, 0, slot + 1, DownloadIconProc, &im, nullptr);
        m_entries.push_back({slot, 0.0f, 0.0f, 1.0f, 0.0f, false});
        Layout();
        // Layout has just set the new entry gliding from 0 to its place. Making from equal to the
        // target lets it fade in where it belongs: as second icon after a text 100 wide, it stands
        // at 132 from the start.
        m_entries.back().from = m_entries.back().to;
    }
    void Remove(uint32_t slot) {
        Entry* e = Find(slot);
        if (!e)
            return;
        // Set before Layout and Count, which skip leaving entries. The icons behind it close the
        // gap while it still fades, and the text starts to go together with the last icon.
        e->leaving = true;
        Layout();
        if (Count() == 0)
            m_textTarget = 0.0f;
    }
    uint32_t Count() const {
        uint32_t n = 0;
        for (const Entry& e : m_entries)
            n += e.leaving ? 0 : 1;
        return n;
    }
    // Every staying icon glides from where it is to its place in the row.
    void Layout() {
        FrameRect text  = FrameGetContentRect(FrameGetChild(m_frameId, 0));
        float     width = text.right - text.left;
        uint32_t  index = 0;
        for (Entry& e : m_entries) {
            if (e.leaving)
                continue;
            const float to = CrDownloadIconX(width, index++);
            if (to != e.to) {
                // The present position must be worked out before to and progress change, as X uses
                // both. An icon halfway from 132 to 104 stands at 118; if it is sent elsewhere, it
                // continues from 118 without a jump.
                e.from     = X(e);
                e.to       = to;
                e.progress = 0.0f;
            }
        }
    }

    std::vector<Entry> m_entries;
    float              m_textOpacity = 0.0f, m_textTarget = 0.0f;
};

uint32_t CrDownloadRowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CDownloadRow>(hdr, param, result);
}

class CDoll : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<CDoll*>(self)->OnClassMsg(hdr->msgId, param, result, answer);
    }
    void OnCreate(void* record) override {
        m_context = CrPageContext(record);
        if (!m_context)
            ErrAssert("context", __FILE__, __LINE__);
        // Switched off for as long as the doll lives and on again in OnDestroy; the two calls
        // belong together.
        GrTextureSetModifyLimit(0);
        // Made before the first Refresh, which may already send it an item whose files have to be
        // fetched.
        FrameCreate(m_frameId, 0, DOLL_CHILD_DOWNLOAD, CrDownloadRowProc, nullptr, L"Download");
        SendWord();
        Mirror();
        m_helm = (m_context->flags & CR_FLAG_SHOW_HEAD) != 0;
        Refresh(0);
        RefreshAll();
        for (uint32_t msg : std::initializer_list<uint32_t>{CREATE_MSG_APPEARANCE_CHANGED, CREATE_MSG_SEX_CHANGED,
                                                            CREATE_MSG_EQUIPMENT_CHANGED, CREATE_MSG_FLAGS_CHANGED,
                                                            CREATE_MSG_STATE_CHANGED, (uint32_t)FRAME_MSG_RENDER})
            FrameRegisterMsg(m_frameId, msg);
        FrameApplyForm(m_frameId, L"CharCreate-Doll");
    }
    void OnDestroy() override {
        GrTextureSetModifyLimit(1);
        FreeFiles();
    }
    void OnShow(void* param) override {
        const uint32_t shown = (uint32_t)(uintptr_t)param;
        // Passes the doll's own visibility on to the pre-game frame, since the doll draws nothing
        // and the model stands in the scene.
        FrameSendMsg(m_context->pregameFrame, UI_PREGAME_SELECT_CREATE, (void*)(uintptr_t)shown, nullptr);
    }
    void OnRender(void*) override {
        uint32_t owns = 0;
        FrameBroadcastMsg(UI_MSG_QUERY_CHAR_CREATE_OWNS_GAME, nullptr, &owns);
        // Another frame answered that it owns the game, so neither the waiting items nor the
        // pending composites are touched in this frame.
        if (owns == 1)
            return;
        for (uint32_t slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
            const uint32_t b = CrEquipmentItemSlot(slot);
            // The bits of m_waiting are item slots, while the context is asked by equipment slot,
            // so each slot is translated first.
            if (b < ITEM_EQUIP_SLOTS && (m_waiting & (1u << b))) {
                // The item is read from the context again, not remembered from when the wait
                // began, so the model gets the present choice if it changed during the download.
                const uint32_t id = CrContextGetItem(m_context, slot);
                if (ItemAvailable(id))
                    Apply(b, id);
            }
        }
        CompositeUpdatePending(0.0f);
    }

private:
    bool OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) {
        *answer = 0;
        switch (msgId) {
        case CREATE_MSG_APPEARANCE_CHANGED:
        case CREATE_MSG_SEX_CHANGED:
            // The doll does not register for the profession message; it notices a new profession,
            // race or sex by comparing with the values kept by Mirror. Such a change strips all
            // item slots before the new word goes out and dresses the model again afterwards.
            // Otherwise the word alone is enough.
            if (m_profession != m_context->profession || m_race != m_context->race || m_sex != m_context->sex) {
                for (uint32_t b = 0; b < ITEM_EQUIP_SLOTS; ++b)
                    SendItem(0, b);
                SendWord();
                Mirror();
                RefreshAll();
            } else {
                SendWord();
            }
            return true;
        case CREATE_MSG_EQUIPMENT_CHANGED:
            Refresh((uint32_t)(uintptr_t)param);
            return true;
        case CREATE_MSG_FLAGS_CHANGED: {
            const bool helm = (m_context->flags & CR_FLAG_SHOW_HEAD) != 0;
            // The message covers all flags, so the slot is refreshed just when the one for the
            // head has really changed.
            if (helm != m_helm) {
                m_helm = helm;
                Refresh(0);
            }
            return true;
        }
        case CREATE_MSG_STATE_CHANGED:
            // CrDollShownItem decides by the state: item slots 0, 1 and 4 may show something in
            // state 4 but not in the others.
            RefreshAll();
            return true;
        case CRDOLL_MSG_GET_WAITING:
            if (result)
                *(uint32_t*)result = m_waiting;
            return true;
        default:
            return false;
        }
    }
    void Mirror() {
        m_profession = m_context->profession;
        m_race       = m_context->race;
        m_sex        = m_context->sex;
    }
    void SendWord() {
        FrameSendMsg(m_context->pregameFrame, UI_PREGAME_SET_APPEARANCE, (void*)(uintptr_t)CrContextGetWord(m_context),
                     nullptr);
    }
    void SendItem(uint32_t id, uint32_t b) {
        uint32_t item[2] = {id, b};
        FrameSendMsg(m_context->pregameFrame, UI_PREGAME_SET_CREATE_ITEM, item, nullptr);
    }
    static bool ItemAvailable(uint32_t id) {
        ItemCliData data;
        // An empty slot or an item without data has nothing to wait for. CrDollShownItem later
        // replaces an id that does not validate by 0.
        if (!id || !ItemCliGetData(id, &data))
            return true;
        uint32_t files[COMPOSITE_MAX_FILES] = {}, count = 0;
        if (data.flags & ITEM_FLAG_COMPOSITE) {
            // A composite item can consist of several files, which are gathered into the array;
            // another item is one model file.
            count = CompositeGatherItemFiles(1, &data.modelFileId, files);
        } else {
            files[0] = data.modelFileId;
            count    = 1;
        }
        for (uint32_t i = 0; i < count && i < COMPOSITE_MAX_FILES; ++i) {
            // The first file that is not there ends the check, so the files after it are asked for
            // in a later call, once this one has arrived.
            if (!FileAvailable(files[i]))
                return false;
        }
        return true;
    }
    void RefreshAll() {
        for (uint32_t slot = 0; slot < EQUIPMENT_SLOTS; ++slot)
            Refresh(slot);
    }
    void Refresh(uint32_t slot) {
        if (slot >= EQUIPMENT_SLOTS || CrContextIsSlotBusy(m_context, slot))
            return;
        const uint32_t b = CrEquipmentItemSlot(slot);
        if (b >= ITEM_EQUIP_SLOTS)
            return;
        const uint32_t id = CrContextGetItem(m_context, slot);
        if (id && !ItemAvailable(id)) {
            // The slot is emptied while its files are missing, so the previous item is not left on
            // the model. The bit makes OnRender try again until Apply can set the item.
            SendItem(0, b);
            m_waiting |= 1u << b;
            ToIndicator(CRDOWNLOAD_MSG_ADD, b);
            return;
        }
        Apply(b, id);
    }
    void ToIndicator(uint32_t msg, uint32_t b) {
        FrameSendMsg(FrameGetChild(m_frameId, DOLL_CHILD_DOWNLOAD), msg, (void*)(uintptr_t)b, nullptr);
    }
    void Apply(uint32_t b, uint32_t id) {
        if (id) {
            m_waiting &= ~(1u << b);
            ToIndicator(CRDOWNLOAD_MSG_REMOVE, b);
        }
        // Even an item that is ready passes through CrDollShownItem, so the model may be sent 0
        // because of the state or the head flag while the context keeps the choice.
        SendItem(CrDollShownItem(m_context->state, b, id, m_helm), b);
    }

    CCrContext* m_context    = nullptr;
    // Start values that last until Mirror copies the context's in OnCreate.
    uint32_t    m_profession = 0, m_race = 3, m_sex = 2;
    uint32_t    m_waiting = 0;
    bool        m_helm    = false;
};

}  // namespace

CrCell CrPickerCell(uint32_t index, float pickerHeight) {
    // Four cells to a row, rows counted down from the top. With 8 choices the picker is 173 high:
    // cell 0 lies at (8, 77) and cell 5 at (81, 4).
    return CrCell{(float)(index % 4) * PICKER_CELL + 8.0f, pickerHeight - (float)(index / 4 + 1) * PICKER_CELL - 23.0f};
}

float CrPickerHeight(uint32_t count) {
    if (count > CR_PICKER_THUMBS)
        count = CR_PICKER_THUMBS;
    // Adding 3 before the division rounds up to whole rows: 4 choices need one row and a height of
    // 100, 5 need two and 173. Without choices 27 remains.
    return (float)((count + 3) / 4) * PICKER_CELL + 27.0f;
}

const CrPickerRow* CrPickerRows() { return s_pickers; }

// A shift of at most 0.011021 to either side, repeating about every 1.095 units of phase.
float CrBodyScaleShimmer(float phase) { return std::sin(phase * 5.737337f) * 0.011021f; }

CrBodyScalePlace CrBodyScalePlacement(float bottom, float top, float rememberedTop, float sliderOpacity) {
    CrBodyScalePlace place = {false, false};
    // A pair of zeros means that no extent was given. A figure reaching beyond -1 or 1 leaves the
    // mapped range, so the slider is hidden for it too.
    if ((bottom == 0.0f && top == 0.0f) || top > 1.0f || bottom < -1.0f) {
        place.hide = true;
        return place;
    }
    // Moves when the top has changed by more than a tenth of the remembered one: from 0.5, a top
    // of 0.54 keeps the slider still and 0.56 moves it. This keeps the slider from following small
    // movements of the figure.
    place.move = std::fabs(top - rememberedTop) > 0.1f * std::fabs(rememberedTop) || sliderOpacity < 0.2f;
    return place;
}

int32_t CrDownloadImage(uint32_t itemSlot) {
    // Indexed by item slot. Slots 0 and 1 have no icon, so their downloads do not appear in the
    // row, and slots 2, 7 and 8 share one image.
    static const int32_t images[ITEM_EQUIP_SLOTS] = {-1, -1, 2, 3, 4, 5, 6, 2, 2};
    return itemSlot < ITEM_EQUIP_SLOTS ? images[itemSlot] : -1;
}

float CrDownloadIconX(float textWidth, uint32_t index) { return textWidth + 4.0f + 28.0f * (float)index; }

uint32_t CrDollShownItem(uint32_t state, uint32_t itemSlot, uint32_t id, bool helm) {
    // These rules come before the validation, so an invalid id is not logged while its slot would
    // stay empty anyway.
    if (state != 4 && (itemSlot == 0 || itemSlot == 1))
        return 0;
    // Item slot 4 needs both state 4 and the head flag, the one set by the "ShowHead" box.
    if (itemSlot == 4 && (state != 4 || !helm))
        return 0;
    if (id && !ItemCliValidate(id)) {
        LogMsg(2, "Invalid item id %u set on slot %u", id, itemSlot);
        return 0;
    }
    return id;
}

uint32_t CrAppearanceGroupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAppearanceGroup>(hdr, param, result);
}
uint32_t CrPickerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPicker>(hdr, param, result);
}
uint32_t CrBodyScaleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CBodyScale>(hdr, param, result);
}
uint32_t CrItemColorPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CItemColorPage>(hdr, param, result);
}
uint32_t CrDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CDoll>(hdr, param, result);
}
