// The hero preview of the hero unlock page: the hero's model turning in a
// doll, its name, profession and description.
#include "sk/ui/game/vendor/VnUnlock.h"

#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtl.h"

namespace {

// Shows one hero at a time in four child frames. OnCreate builds the children and hides them. A
// show message then runs through ClassMsg to Show, which fills each child and reveals them
// together; a clear message hides them again but leaves their contents in place. The class has no
// fields of its own, so what is on display lives in the children, reached by their codes.
constexpr uint32_t HERO_ROW_NAME        = 3;
constexpr uint32_t HERO_ROW_DESCRIPTION = 5;
constexpr float    LINE                 = 16;

CodedString HeroName(uint32_t hero) { return TextEncodeId(ConstHeroGetClientData(hero)[HERO_ROW_NAME]); }
CodedString ProfessionName(uint32_t profession) {
    // A profession at or past CHAR_PROFESSIONS falls back to text id 3 instead of a table lookup.
    return TextEncodeId(profession < CHAR_PROFESSIONS ? ConstCharGetProfessionName(profession) : 3);
}

class CVnHeroPreview : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t doll = FrameCreate(m_frameId, 0x4000, VN_HERO_PREVIEW_CHILD_DOLL, GmDollProc, nullptr, L"Doll");
        const uint32_t view[3] = {1, 1, 4};
        FrameSendMsg(doll, GMDOLL_MSG_VIEW, (void*)view, nullptr);
        FrameCreate(m_frameId, 0x24100, VN_HERO_PREVIEW_CHILD_NAME, CtlTextProc, nullptr, L"Name");
        FrameCreate(m_frameId, 0x24100, VN_HERO_PREVIEW_CHILD_PROFESSION, CtlTextProc, nullptr, L"Profession");
        FrameCreate(m_frameId, 0x20000, VN_HERO_PREVIEW_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, L"Description");
        ShowAll(false);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // With a content of 300 by 200, the name covers y 184 to 200, the profession 168 to 184
        // and the description 0 to 136, each 204 wide from x 96. The doll runs from y -64 to 200:
        // the 64 added to its height cancels the offset, so its far edge stays at h.
        const float w = size->contentWidth, h = size->contentHeight, dollW = 96;
        FrameSetRect(Child(VN_HERO_PREVIEW_CHILD_DOLL), {0, -64}, {dollW, h + 64});
        const float right = w > dollW ? w - dollW : 0;
        FrameSetRect(Child(VN_HERO_PREVIEW_CHILD_NAME), {dollW, h - LINE}, {right, LINE});
        FrameSetRect(Child(VN_HERO_PREVIEW_CHILD_PROFESSION), {dollW, h - 2 * LINE}, {right, LINE});
        const float rest = h > 4 * LINE ? h - 4 * LINE : 0;
        FrameSetRect(Child(VN_HERO_PREVIEW_CHILD_DESCRIPTION), {dollW, 0}, {right, rest});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // A height that is zero, negative or above the maximum is answered with the maximum; one
        // in range is passed back as given.
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, measure->height > VN_HERO_PREVIEW_MAX_HEIGHT || measure->height <= 0
                                                    ? VN_HERO_PREVIEW_MAX_HEIGHT
                                                    : measure->height};
        Answer(1);
    }

    // A show message with a null param counts as unhandled, like an unknown id: the result is
    // false and answer stays unwritten.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnHeroPreview* preview = static_cast<CVnHeroPreview*>(self);
        if (hdr->msgId == VN_HERO_PREVIEW_MSG_CLEAR)
            preview->ShowAll(false);
        else if (hdr->msgId == VN_HERO_PREVIEW_MSG_SHOW && param)
            preview->Show(*(const VnHeroDef*)param);
        else
            return false;
        *answer = 0;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void ShowAll(bool show) {
        // Relies on the child codes running without gaps from the doll to the description.
        for (uint32_t code = VN_HERO_PREVIEW_CHILD_DOLL; code <= VN_HERO_PREVIEW_CHILD_DESCRIPTION; ++code)
            FrameShow(Child(code), show ? 1 : 0);
    }

    void Show(const VnHeroDef& def) {
        // An out-of-range hero changes nothing, so a hero shown before stays up. The check also
        // guards the client data lookups below.
        if (def.hero >= CONST_HEROES)
            return;
        const float      origin[3] = {0, 0, 0};
        HCompositePlayer composite = CompositeCreateMonster(def.compositeB, def.compositeA, origin, nullptr, nullptr);
        FrameSendMsg(Child(VN_HERO_PREVIEW_CHILD_DOLL), GMDOLL_MSG_COMPOSITE, (void*)composite, nullptr);
        // The handle is given up once the doll has had its message, so composite must not be used
        // past this line.
        HandleCloseSafe(composite);
        CtlTextSetCodedText(Child(VN_HERO_PREVIEW_CHILD_NAME), HeroName(def.hero));
        CtlTextSetCodedText(Child(VN_HERO_PREVIEW_CHILD_PROFESSION), ProfessionName(def.profession));
        CtlTextMlSetCodedText(Child(VN_HERO_PREVIEW_CHILD_DESCRIPTION),
                              TextEncodeId(ConstHeroGetClientData(def.hero)[HERO_ROW_DESCRIPTION]));
        ShowAll(true);
    }
};

}  // namespace

uint32_t VnHeroPreviewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnHeroPreview>(hdr, param, result);
}
