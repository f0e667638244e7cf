// The hint frame: its picture and text, the display time, the show with its
// skill-slot flash, the leave and fades, and the picture's side.
#include "sk/ui/game/hud/GmHint.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/gr/Gr.h"
#include "sk/char/CharCli.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/UiFrameQueue.h"

namespace {

// The single timer of the hint; Show starts it and its end makes the hint leave.
constexpr uint32_t TIMER_HIDE = 0;
constexpr float    FADE_SECONDS = 1.0f;
constexpr int32_t  TEXT_STYLE = 7;
constexpr uint32_t TEXT_STYLES = 768, IMAGE_STYLES = CTLIMG_STYLE_CONTAIN;
// The measuring height is merely a bound large enough not to limit the text, so that the width
// alone decides its wrapping.
constexpr float    IMAGE_SIDE = 96, SKILL_SIDE = 64, PICTURE_GAP = 4, MEASURE_HEIGHT = 10000;
// The image's texture: loaded with flags 16, one layer of texture op 7.
constexpr uint32_t TEXTURE_FLAGS = 16, TEXTURE_OP = 7, LAYER_FLAGS = 18;
// The picture at the screen-edge side, at the top, taking its width; the
// text across the rest, from the top.
constexpr uint32_t PLACE_PICTURE = FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP;
constexpr uint32_t PLACE_TEXT = FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH;

// Both ends are included, which makes eight kinds: 6 is slot 0 and 13 is slot 7.
bool SlotKind(uint32_t kind) { return kind >= GM_HINT_KIND_SLOT_FIRST && kind <= GM_HINT_KIND_SLOT_LAST; }

// Returns a material the caller closes, or null when the texture fails to load.
HGrMaterial ImageMaterial(uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(fileId, path);
    HGrTexture texture = GrTextureLoad(path, TEXTURE_FLAGS);
    if (!texture) {
        LogMsg(2, "Hint: image %u could not be loaded; shown without it", fileId);
        return nullptr;
    }
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &TEXTURE_OP, &LAYER_FLAGS, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HandleClose(texture);
    return material;
}

// m_seconds drives the life of the hint: 0 means the display time is not known yet. Activation and
// the decoded text can come in either order, and whichever comes second calls Show.
class CGmHint : public CUiCtlArranged {
public:
    static FrameProc BaseProc() { return UiCtlHintProc; }
    // Adds its flag to those already set instead of replacing them.
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseFlags |= UICTLHINT_FLAG_CLOSE; }

    void OnCreate(void* record) override {
        const UiMsgHint* msg = (const UiMsgHint*)CreateParam(record);
        ASSERT(msg && "msg.createParam");
        FrameSetTextStyle(m_frameId, TEXT_STYLE);
        // Stays invisible until Show fades it in, though its children exist and can be measured.
        FrameSetOpacity(m_frameId, 0);
        m_kind = msg->kind;
        // 2500 ms gives 2.5 s; 0 leaves the time to be worked out from the text.
        m_seconds = msg->displayMs / 1000.0f;
        // A slot kind takes the skill's picture and ignores the record's image, even when the slot
        // turns out to be empty.
        if (SlotKind(m_kind))
            CreateSkill(m_kind - GM_HINT_KIND_SLOT_FIRST);
        else if (msg->imageFileId)
            CreateImage(msg->imageFileId);
        if (msg->codedText && msg->codedText[0]) {
            uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, GM_HINT_CHILD_TEXT, CtlTextMlProc, msg->codedText,
                                        nullptr);
            FrameSetMouseFlags(text, 0, ~0u);
        } else if (m_seconds == 0) {
            // Without a text child no ready notification will come, so the time has to be set
            // here.
            m_seconds = GmApiGetTextDisplayTime(L"");
        }
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_HINT_CHILD_TEXT && n->notifyId == CTL_TEXTML_NOTIFY_READY)
            TextReady(n->childId);
    }
    void OnTimer(const FrameMsgTimer* t) override {
        if (!t || t->code != TIMER_HIDE)
            return;
        Answer(1);
        // Killed so that it cannot fire again while the hint fades out.
        FrameKillTimer(m_frameId, TIMER_HIDE);
        // This only starts the fade. The frame lives on for its 1 s, so it can still notify its
        // parent, and the queue need not wait for the fade.
        FadeOut();
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_LEAVE, 0, 0);
    }
    void OnRectChanged(void*) override {
        const FrameRect r = FrameGetRect(m_frameId);
        // Compares centres: a hint from 700 to 900 on a root 1600 wide has its centre at 800, not
        // less than 800, so the picture goes right.
        const bool      left = (r.left + r.right) / 2 < FrameGetRootSize().width / 2;
        // Moves that do not change the side must not cause a new layout.
        if (left == m_left)
            return;
        m_left = left;
        FrameInvalidateSize(m_frameId);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        CGmHint* self = static_cast<CGmHint*>(ctl);
        switch (hdr->msgId) {
        case UI_QUEUED_MSG_ACTIVATED:
            // With the time still unknown nothing is shown yet; TextReady does it once the text
            // has decoded.
            if (self->m_seconds != 0)
                self->Show();
            break;
        case UI_QUEUED_MSG_ASK_HIDE:
            if (result)
                *(uint32_t*)result = 0;
            // The queue itself asked for this, so no leave notification is sent, unlike when the
            // timer ends the hint.
            FrameKillTimer(self->m_frameId, TIMER_HIDE);
            self->FadeOut();
            break;
        case GM_HINT_MSG_GET_DISPLAY_TIME:
            if (result)
                *(float*)result = self->m_seconds;
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    void CreateSkill(uint32_t slot) {
        uint32_t skill = 0, copy = 0;
        // An empty slot makes no child, and the hint then shows its text alone.
        if (!CharCliSkillGetHotkeyState(CharCliAgentGetControlled(), slot, &skill, &copy) || !skill)
            return;
        uint32_t image = FrameCreate(m_frameId, 0, GM_HINT_CHILD_SKILL, GmCtlSkillImageProc, nullptr, nullptr);
        // The skill number travels in the pointer argument itself, not through an address.
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)GmCtlSkillImageCheckSkill(skill),
                     nullptr);
        FrameSetMouseFlags(image, 0, ~0u);
    }
    void CreateImage(uint32_t fileId) {
        CtlImgImage image = {};
        image.material = ImageMaterial(fileId);
        // Without a material no child is made, and Arrange gives the text the whole width.
        if (!image.material)
            return;
        image.texScale[0] = image.texScale[1] = 1;
        image.artSize[0] = image.artSize[1] = IMAGE_SIDE;
        FrameCreate(m_frameId, IMAGE_STYLES, GM_HINT_CHILD_IMAGE, CtlImgProc, &image, nullptr);
        HandleClose(image.material);
    }
    // The decoded text gives the display time; the queue says whether the
    // hint is the one it shows.
    void TextReady(uint32_t textChild) {
        // The queue places the hint at its measure, which the text changes.
        FrameInvalidateSize(m_frameId);
        FrameInvalidateSize(FrameGetParent(m_frameId));
        // The time is already known, so activation alone shows the hint; showing it here too could
        // start it before its turn.
        if (m_seconds != 0)
            return;
        TArray<wchar_t> text;
        CtlTextMlGetText(textChild, &text);
        // The display time function takes a plain string pointer, so the array needs a terminator.
        text.Add(L'\0');
        // Has to be set before Show, which builds its timer from it.
        m_seconds = GmApiGetTextDisplayTime(text.Ptr());
        uint32_t active = 0;
        // active stays 0 unless the queue writes to it, and the hint then waits to be activated.
        FrameNotifyParent(m_frameId, UI_QUEUED_NOTIFY_IS_ACTIVE, (uintptr_t)&active, 0);
        if (active)
            Show();
    }
    void Show() {
        // A repeated activation starts the time afresh.
        FrameKillTimer(m_frameId, TIMER_HIDE);
        FrameFade(m_frameId, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        // The fade-in is added on top: 4 s of display time sets the timer to 5 s, leaving 4 s at
        // full opacity.
        FrameSetTimer(m_frameId, TIMER_HIDE, m_seconds + FADE_SECONDS);
        // The broadcast carries the kind's word, as the skill slots read it.
        uint32_t kind = m_kind;
        FrameBroadcastMsg(UI_MSG_SKILL_SLOT_FLASH, &kind, nullptr);
    }
    // The destroy flag ends the frame with the fade, so nothing else here has to delete it.
    void FadeOut() { FrameFade(m_frameId, 1, 0, FADE_SECONDS, FRAME_FADE_FROM_SOURCE | FRAME_FADE_DESTROY); }
    // Returns 0 when there is neither child; side is then of no use.
    uint32_t Picture(float* side) const {
        if (uint32_t skill = FrameGetChild(m_frameId, GM_HINT_CHILD_SKILL)) {
            *side = SKILL_SIDE;
            return skill;
        }
        *side = IMAGE_SIDE;
        return FrameGetChild(m_frameId, GM_HINT_CHILD_IMAGE);
    }
    // The picture square at the screen-edge side, 4 units before the text;
    // measuring gives the picture, the gap and the text side by side.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // m is the space still free and shrinks as the picture and gap are taken from it.
        FrameRect m = {0, 0, width, wanted ? MEASURE_HEIGHT : height};
        FrameSize picture = {0, 0};
        float     side = 0;
        if (uint32_t child = Picture(&side)) {
            FrameMarginsParams p = {};
            p.inputMask = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
            p.width = p.height = side;
            // Measuring must not move the child, so it only shrinks the margins by the width that
            // placing would consume. Both ways must leave the text the same width.
            if (!wanted)
                FramePlaceInMargins(child, PLACE_PICTURE | (m_left ? FRAME_PLACE_LEFT : FRAME_PLACE_RIGHT), &m, &p);
            else
                FrameMarginsShrink(side, m_left ? FRAME_EDGE_LEFT : FRAME_EDGE_RIGHT, &m);
            // At a width of 300, an image of 96 and the gap of 4 leave 200 for the text.
            FrameMarginsShrink(PICTURE_GAP, m_left ? FRAME_EDGE_LEFT : FRAME_EDGE_RIGHT, &m);
            picture = {side + PICTURE_GAP, side};
        }
        uint32_t text = FrameGetChild(m_frameId, GM_HINT_CHILD_TEXT);
        if (!wanted) {
            if (text)
                FramePlaceInMargins(text, PLACE_TEXT, &m, nullptr);
            return;
        }
        // A text measured at 180 by 120 beside that image makes the hint 280 by 120, the larger of
        // the two heights.
        FrameSize ts = text ? FrameMeasureSize(text, {m.right - m.left, MEASURE_HEIGHT}) : FrameSize{0, 0};
        *wanted = {picture.width + ts.width, picture.height > ts.height ? picture.height : ts.height};
    }

    uint32_t m_kind = 0;
    float    m_seconds = 0;
    // The picture starts on the right, until OnRectChanged finds the hint in the left half.
    bool     m_left = false;
};

}  // namespace

uint32_t GmHintProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmHint>(hdr, param, result);
}
