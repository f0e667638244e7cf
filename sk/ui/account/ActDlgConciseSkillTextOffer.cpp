// The one-time offer after a login to show skill descriptions in their
// concise form: both forms of an example skill, each above the button that
// chooses it. Either answer clears the offer and closes the dialog.
#include "sk/ui/account/UiAccount.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiPalette.h"

namespace {

enum : uint32_t {
    CHILD_CONCISE_BTN  = 0,
    CHILD_FULL_BTN     = 1,
    CHILD_EXPLANATION  = 2,
    CHILD_CONCISE_TEXT = 3,
    CHILD_FULL_TEXT    = 4,
};
// What the Game frame is told: the concise form chosen, or the full one.
enum : uint32_t {
    NOTIFY_CONCISE = 6,
    NOTIFY_FULL    = 7,
};
constexpr uint32_t EXAMPLE_SKILL = 345;
constexpr uint32_t TEXT_USE_CONCISE = 81865, TEXT_KEEP_FULL = 81866, TEXT_EXPLANATION = 81867;
constexpr uint32_t TEXT_CONCISE_EXAMPLE = 81868, TEXT_FULL_EXAMPLE = 81869;
constexpr uint32_t BUTTON_STYLES = 0x20300, TEXT_STYLES = 0x300;
constexpr uint32_t DIALOG_STYLES = FRAME_STYLE_POPUP | FRAME_STYLE_MODAL;
constexpr float    MIN_WIDTH = 400;
constexpr float    MEASURE_HEIGHT = 10000;   // texts measure without a height limit
constexpr uint32_t TEXT_COLOR = UI_COLOR_TEXT_HIGHLIGHT;
constexpr int32_t  TEXT_STYLE_BODY = 0;

// The example skill's name and one form of its description.
CodedString Example(uint32_t text, uint32_t concise) {
    return TextEncode(text, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstSkillGetData(EXAMPLE_SKILL)->nameText)),
                             TextParam(TEXT_PARAM_CODED1 + 1, GmSkDescriptionDefaultAs(EXAMPLE_SKILL, concise != 0))});
}

class ActDlgConciseSkillTextOffer : public CUiCtlArranged {
public:
    // A modal popup that the game's dialog frame class dresses once it is made.
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= DIALOG_STYLES; }
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        if (hdr->msgId == FRAME_MSG_CREATED)
            FrameSubclass(hdr->frameId, UiCtlDlgProc, 0);
        return false;
    }

    void OnCreate(void*) override {
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_CONCISE_BTN, UiCtlBtnProc, TextEncodeId(TEXT_USE_CONCISE), nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_FULL_BTN, UiCtlBtnProc, TextEncodeId(TEXT_KEEP_FULL), nullptr);
        Text(CHILD_EXPLANATION, TextEncodeId(TEXT_EXPLANATION));
        Text(CHILD_CONCISE_TEXT, Example(TEXT_CONCISE_EXAMPLE, 1));
        Text(CHILD_FULL_TEXT, Example(TEXT_FULL_EXAMPLE, 0));
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        const bool concise = note->childCode == CHILD_CONCISE_BTN;
        if ((!concise && note->childCode != CHILD_FULL_BTN) || note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        PrefSetFlag(PREF_FLAG_CONCISE_DESCRIPTIONS, concise ? 1 : 0);
        PrefSetFlag(PREF_FLAG_CONCISE_OFFER_PENDING, 0);
        const uint32_t frame = m_frameId;
        FrameNotifyParent(frame, concise ? NOTIFY_CONCISE : NOTIFY_FULL, 0, 0);
        if (FrameIsValid(frame))
            FrameDestroy(frame);
    }

private:
    // A marked-up text in the light colour of the game's dialogs.
    void Text(uint32_t code, CodedString coded) {
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextMlProc, nullptr, nullptr);
        if (!text)
            return;
        FrameSetTextStyle(text, TEXT_STYLE_BODY);
        FrameSendMsg(text, CTL_TEXTML_MSG_SET_TEXT_COLOR, (void*)&TEXT_COLOR, nullptr);
        FrameSendMsg(text, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)coded, nullptr);
    }

    // Top down, with h the font height: the explanation; 2h below it the
    // full description, h below that its button; 2h below that the concise
    // description, h below that its button. Measuring takes at least 400
    // units and the widest of the four.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float h = FrameGetFontHeight(m_frameId);
        FrameRect   m = {0, 0, width, height};
        FrameSize   used = {0, 0};
        const struct {
            uint32_t code, flags;
            float    gapBefore;
        } steps[] = {
            {CHILD_EXPLANATION, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, 0},
            {CHILD_FULL_TEXT, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, 2 * h},
            {CHILD_FULL_BTN, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V, h},
            {CHILD_CONCISE_TEXT, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, 2 * h},
            {CHILD_CONCISE_BTN, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V, h},
        };
        for (const auto& step : steps) {
            uint32_t child = FrameGetChild(m_frameId, step.code);
            if (!child)
                continue;
            if (wanted) {
                FrameSize natural = FrameMeasureSize(child, {width > MIN_WIDTH ? width : MIN_WIDTH, MEASURE_HEIGHT});
                used.height += step.gapBefore;
                used.width = natural.width > used.width ? natural.width : used.width;
                used.height += natural.height;
            } else {
                FrameMarginsShrink(step.gapBefore, FRAME_EDGE_TOP, &m);
                FramePlaceInMargins(child, step.flags, &m, nullptr);
            }
        }
        if (wanted)
            *wanted = {used.width > MIN_WIDTH ? used.width : MIN_WIDTH, used.height};
    }
};

}  // namespace

uint32_t ActDlgConciseSkillTextOfferProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ActDlgConciseSkillTextOffer>(hdr, param, result);
}
