// The assist button and the observe button.
#include "sk/ui/game/party/PtAssist.h"
#include "sk/ui/game/party/PtImages.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlShared.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/const/ConstText.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"

#include <cstring>

namespace {

constexpr uint32_t ART_ASSIST = 93156, ART_OBSERVE = 158269, ART_OBSERVE_HIGHLIGHT = 152636;
// Widths and heights are frame units; HOVER_GROWTH is a fraction of the face's own size, not a
// length.
constexpr float    ASSIST_WIDTH = 32, ASSIST_HEIGHT = 16, OBSERVE_SIZE = 32, FLASH_SECONDS = 0.5f;
constexpr float    HOVER_GROWTH = 0.1f;
constexpr uint32_t TEXT_EMPTY = 1;
// Layer numbers, not masks: OnPaint tests them as 1 << layer, so the highlight's 8 answers to bit
// 0x100 of the paint record.
constexpr uint32_t LAYER_FACE = 0, LAYER_FRAME = 1, LAYER_HIGHLIGHT = 8;
constexpr uint32_t STYLE_TOGGLE = 0x10000;
constexpr uint32_t TEAM_NONE_COLOUR = 7;
constexpr uint32_t TEXTURE_FLAGS = 80, MATERIAL_FLAGS = 0x3E0;
constexpr uint32_t COLOUR_RED = 0xFFFF0000;

// --- Assist -----------------------------------------------------------------------

HFrameImageList s_iconImageList;

// The assist button keeps its side and its latest state in m_flags, which the two set messages
// change. A change drops the drawn content, and the next drawing reads the flags again to pick the
// image and to decide whether the key label appears. The image list is shared by the whole class
// and lives from ClassInit to ClassTerm.
class CPtAssistBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    static void      ClassInit() {
        ASSERT(!s_iconImageList && "!s_iconImageList");
        // The closing 4 has to cover the indexes PtAssistBtnImage returns, 0 to 3.
        s_iconImageList = PtImagesOpen({2, 7, 18, 32, 16, 64, 32, ART_ASSIST, 4});
    }
    static void ClassTerm() {
        PtImagesClose(&s_iconImageList);
    }

    void OnCreate(void*) override {
        const float flash = FLASH_SECONDS;
        FrameSendMsg(m_frameId, CTLBTN_MSG_SET_FLASH, (void*)&flash, nullptr);
        // The remap handler runs once by hand here to give the button its first text; the
        // registration below brings later key changes to the same handler.
        OnKeyRemap();
        FrameRegisterMsg(m_frameId, FRAME_MSG_KEY_REMAP);
    }
    void OnKeyRemap() override {
        uint32_t index = 0, osKey = 0;
        // Takes the first key bound to the action. With no key, or a code outside the key name
        // range, the empty text replaces the old label, so a key that was unbound does not stay on
        // the button.
        if (FrameEnumKeys(PT_ASSIST_KEY_ACTION, &index, &osKey) && osKey < CONST_KEY_CODES)
            CtlBtnSetCodedText(m_frameId, ConstKeyEncodeName(osKey));
        else
            CtlBtnSetCodedText(m_frameId, TextEncodeId(TEXT_EMPTY));
    }
    void OnMouseFocus(void* record) override {
        // The message parameter is used as a flag, not as a pointer, and must not be read through.
        if ((uintptr_t)record)   // the mouse came in
            FrameActivate(m_frameId);
        // Runs for both entering and leaving, because OnAddRect picks the face size from the mouse
        // focus at the time it draws.
        FrameClearContent(m_frameId);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = {ASSIST_WIDTH, ASSIST_HEIGHT};
        Answer(1);
    }
    // The face is the button's whole look: grown a tenth on each side while
    // the mouse is over it.
    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (add && add->kind == 0 && s_iconImageList) {
            FrameRect r = add->rect;
            if (FrameHasMouseFocus(m_frameId)) {
                // Top minus bottom is positive, as y grows upward. A 32 by 16 face gives dx 3.2
                // and dy 1.6 and so is drawn 38.4 by 19.2 around the same centre.
                const float dx = (r.right - r.left) * HOVER_GROWTH, dy = (r.top - r.bottom) * HOVER_GROWTH;
                r = {r.left - dx, r.bottom - dy, r.right + dx, r.top + dy};
            }
            FrameAddImage(m_frameId, r, s_iconImageList, PtAssistBtnImage(m_flags), add->layer, add->model);
        }
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtAssistBtn* self = static_cast<CPtAssistBtn*>(ctl);
        // Reduces the parameter to 0 or 1 for the two set messages; the label message reads the
        // same parameter as a pointer instead.
        const uint32_t on = (uint32_t)(uintptr_t)param ? 1 : 0;
        switch (hdr->msgId) {
        // Taking over the label message lets DrawLabel choose the box and leave out long key
        // names.
        case CTLBTN_MSG_DRAW_LABEL: self->DrawLabel((const FrameTextMsg*)param); *answer = 1; return true;
        case PT_ASSIST_MSG_GET_RIGHT:
            ASSERT(result && "isRight");
            if (result)
                *(uint32_t*)result = (self->m_flags & PT_ASSIST_FLAG_RIGHT) ? 1 : 0;
            *answer = 1;
            return true;
        case PT_ASSIST_MSG_SET_RIGHT: self->SetFlag(PT_ASSIST_FLAG_RIGHT, on); *answer = 0; return true;
        case PT_ASSIST_MSG_SET_LATEST: self->SetFlag(PT_ASSIST_FLAG_LATEST, on); *answer = 0; return true;
        default: return false;
        }
    }
    uint32_t Flags() const { return m_flags; }

private:
    // Sets or clears one flag bit and leaves the other alone. Setting a value it already has
    // returns early, so repeated messages do not drop the drawn content.
    void SetFlag(uint32_t flag, uint32_t on) {
        const uint32_t flags = on ? m_flags | flag : m_flags & ~flag;
        if (flags == m_flags)
            return;
        m_flags = flags;
        FrameClearContent(m_frameId);
    }
    void DrawLabel(const FrameTextMsg* text) {
        if (!text || !text->text || text->color)
            return;
        // A negative count means the text runs to its terminator, so the length is measured for
        // the check; FrameAddText still gets the original count.
        const size_t chars = text->count >= 0 ? (size_t)text->count : wcslen(text->text);
        if (!PtAssistBtnDrawsLabel(m_flags, (uint32_t)chars))
            return;
        const bool right = (m_flags & PT_ASSIST_FLAG_RIGHT) != 0;
        // The corners are left, bottom, right, top. On the right side the label has the 20 units
        // from 12 to 32, on the left side the 18 units from 0 to 18, both 13 high.
        const FrameRect box = right ? FrameRect{12, 0, 32, 13} : FrameRect{0, 0, 18, 13};
        FrameAddText(m_frameId, text->text, text->count, box, text->layoutFlags, -1, text->fontFlags, 0, nullptr,
                     nullptr, CTL_LAYER_TEXT);
    }

    // Zero stands for an earlier call on the left, the state until the first set message.
    uint32_t m_flags = 0;
};

// --- Observe ----------------------------------------------------------------------

HFrameImageList s_btnImageList, s_highlightImageList;

// The observe button has two looks. With the plain style it draws ready images from
// s_btnImageList; otherwise its face is a material that Build makes from the party's team colour
// and emblem, under a frame image. Until PT_OBSERVE_MSG_SET_PARTY arrives m_material is null, and
// a button without the plain style has no face, only its frame.
class CPtObserveBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    static void      ClassInit() {
        // OnPaint uses six images of this list: 0 to 3 are frame states, 4 and 5 the plain face
        // released and pushed.
        s_btnImageList = PtImagesOpen({2, 7, 18, 32, 32, 128, 64, ART_OBSERVE, 6});
        s_highlightImageList = PtImagesOpen({21, 14, 0x100000, 32, 32, 32, 32, ART_OBSERVE_HIGHLIGHT, 1});
    }
    static void ClassTerm() {
        PtImagesClose(&s_btnImageList);
        PtImagesClose(&s_highlightImageList);
    }

    // Storing null closes the material the button still owns.
    void OnDestroy() override { SetMaterial(nullptr); }
    void OnAddRect(void*) override { Answer(0); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        FrameRect face = paint->frame, frame = paint->content;
        const bool checked = CtlBtnGetChecked(m_frameId) != 0, pushed = CtlBtnIsPushed(m_frameId) != 0;
        const bool over = FrameHasMouseFocus(m_frameId) != 0, plain = Plain();
        // A checked button is drawn 4 units larger on each side, so a 32 by 32 rectangle becomes
        // 40 by 40. The highlight follows, since it uses the same face rectangle.
        if (checked)
            for (FrameRect* r : {&face, &frame})
                *r = {r->left - 4, r->bottom - 4, r->right + 4, r->top + 4};
        // Paint records name the wanted layers as bits, and each of the three layers is drawn only
        // when its bit is set.
        if (paint->layers & (1u << LAYER_FACE)) {
            if (plain && s_btnImageList) {
                FrameAddImage(m_frameId, face, s_btnImageList, pushed ? 5 : 4, LAYER_FACE, nullptr);
            } else if (m_material) {
                const float size[2] = {1, 1}, offset[2] = {0, 0};
                FrameAddMaterialQuad(m_frameId, face, m_material, size, offset, LAYER_FACE, nullptr);
            }
        }
        if ((paint->layers & (1u << LAYER_FRAME)) && !plain && s_btnImageList) {
            uint32_t image = 0;
            // Checked wins over the other states. A toggle button shows no pushed image, only
            // hover or idle, while an ordinary one shows pushed before hover.
            if (checked)
                image = 1;
            else if (FrameTestStyles(m_frameId, STYLE_TOGGLE))
                image = over ? 3 : 0;
            else
                image = pushed ? 2 : over ? 3 : 0;
            FrameAddImage(m_frameId, frame, s_btnImageList, image, LAYER_FRAME, nullptr);
        }
        if ((paint->layers & (1u << LAYER_HIGHLIGHT)) && over && s_highlightImageList)
            FrameAddImage(m_frameId, face, s_highlightImageList, 0, LAYER_HIGHLIGHT, nullptr);
        Answer(1);
    }
    void OnQueryRect(float* insets) override {
        if (!insets || Plain())
            return;
        const bool down = CtlBtnIsPushed(m_frameId) || CtlBtnGetChecked(m_frameId);
        // Entries 1 and 3 move in opposite directions when the button is down, from 2 and 2 to 1
        // and 3. Their sum stays 4, so the inner area shifts by one unit and keeps its size. A
        // plain button leaves the insets and the answer untouched.
        insets[0] = insets[2] = 2;
        insets[1] = down ? 1.0f : 2.0f;
        insets[3] = down ? 3.0f : 2.0f;
        Answer(1);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = {OBSERVE_SIZE, OBSERVE_SIZE};
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != PT_OBSERVE_MSG_SET_PARTY)
            return false;
        // The parameter is the party id itself, not a pointer to it.
        static_cast<CPtObserveBtn*>(ctl)->Build((uint32_t)(uintptr_t)param);
        *answer = 0;
        return true;
    }

private:
    bool Plain() const { return FrameTestStyles(m_frameId, PT_OBSERVE_STYLE_PLAIN) != 0; }

    // Takes over ownership of the new material and closes the one held before, so a second party
    // message does not leak the first party's face.
    void SetMaterial(HGrMaterial material) {
        HandleCloseSafe(m_material);
        m_material = material;
    }

    // The party's colour (and emblem, when its cape names one) as the face.
    void Build(uint32_t party) {
        // The result may be null, in which case both textures below keep the colours they were
        // made with.
        const float* c = ConstColorGetInfo(PtObserveBtnColourTeam(MissionCliTeamPartyGetTeam(party)));
        HGrTexture   emblem = nullptr;
        if (const GuildTabard* cape = MissionCliTeamPartyGetCape(party)) {
            // An emblem needs both a cape and a file for its emblem number; lacking either, the
            // face is the plain team colour.
            if (uint32_t file = ConstGuildGetEmblem(cape->emblem)) {
                wchar_t path[FILE_ID_MAX_PATH];
                EmbedArchiveFileId(file, 0, path);
                emblem = GrTextureLoad(path, TEXTURE_FLAGS);
                GrTextureRemoveLevel(emblem, 0);
                GrTextureRemoveLevel(emblem, 0);
                GrTextureUnpack(emblem, 1);
            }
        }
        const uint32_t red = COLOUR_RED;
        HGrTexture     colour = GrTextureCreateColorEx(&red, TEXTURE_FLAGS);
        if (c) {
            // Both textures get the same colour values except the first, which is lowered by 0.3
            // for the ground and raised by 0.6 for the emblem. With c[0] at 1.0 they get 0.7 and
            // 1.6, and this difference sets the emblem apart from the ground.
            GrTextureAdjustColor(colour, c[0] - 0.3f, c[1], c[2], c[3], c[4]);
            if (emblem)
                GrTextureAdjustColor(emblem, c[0] + 0.6f, c[1], c[2], c[3], c[4]);
        }
        const HGrTexture textures[2] = {colour, emblem};
        const uint32_t   ops[2] = {0, 7}, layers[2] = {0, 0x812};
        const int32_t    arrays[2] = {0, 0};
        // Without an emblem the count is 1, so the second entry of the arrays, with its null
        // texture, is not part of the material.
        SetMaterial(GrMaterialCreate(emblem ? 2 : 1, textures, ops, layers, arrays, nullptr, MATERIAL_FLAGS, 0));
        // Build gives up its own texture handles once the material exists; the button keeps just
        // the material.
        HandleCloseSafe(colour);
        HandleCloseSafe(emblem);
        // Drops what was drawn with the previous material.
        FrameClearContent(m_frameId);
    }

    HGrMaterial m_material = nullptr;
};

}  // namespace

uint32_t PtAssistBtnImage(uint32_t flags) {
    // The weights are not the flag bits: latest (bit 0x1) counts 2 and right (bit 0x2) counts 1.
    // Flags 0x1 give image 2, flags 0x2 image 1, and both together image 3.
    return 2 * ((flags & PT_ASSIST_FLAG_LATEST) ? 1 : 0) + ((flags & PT_ASSIST_FLAG_RIGHT) ? 1 : 0);
}

bool PtAssistBtnDrawsLabel(uint32_t flags, uint32_t labelChars) {
    // A name such as F1 is drawn, while F10, with three characters, is left out, as is an empty
    // name.
    return (flags & PT_ASSIST_FLAG_LATEST) && labelChars >= 1 && labelChars <= 2;
}

uint32_t PtObserveBtnColourTeam(uint32_t team) { return team ? team : TEAM_NONE_COLOUR; }

uint32_t PtAssistBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtAssistBtn>(hdr, param, result);
}
uint32_t PtAssistBtnGetFlags(uint32_t frameId) {
    CPtAssistBtn* button = UiCtlFind<CPtAssistBtn>(frameId);
    // A zero is ambiguous: an assist button with neither flag set gives the same result as a frame
    // of another kind.
    return button ? button->Flags() : 0;
}
uint32_t PtObserveBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtObserveBtn>(hdr, param, result);
}
