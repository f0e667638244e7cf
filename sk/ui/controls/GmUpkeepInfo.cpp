// The upkeep info tooltip's frame: three text lines on the game's tip.
#include "sk/ui/controls/GmUpkeepInfo.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t CLASS_FLAG_TIP    = 0x20;
constexpr uint32_t TEXT_STYLES       = 0x300;
// Each placed line takes its height off the shared margins, which puts the next line below it.
constexpr uint32_t PLACE_STACKED     = FRAME_PLACE_CONSUME_V | FRAME_PLACE_TOP | FRAME_PLACE_LEFT;
// Also the range of child codes: the loops run over 0 to 2, and the color and text arrays are
// indexed by the same code.
constexpr uint32_t LINES             = 3;

// The texts are set once in OnCreate and no message changes them later. OnSize and OnMeasure go
// through the lines in the same order with the same placement, so the measured size fits the
// layout.
class UpkeepInfo : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }
    // Or-ed in, so flags already in the word are kept.
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseFlags |= CLASS_FLAG_TIP; }

    void OnCreate(void* record) override {
        const GmUpkeepInfoCreate* create = (const GmUpkeepInfoCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        const uint32_t colors[LINES] = {GM_UPKEEP_INFO_SKILL_COLOR, GM_UPKEEP_INFO_TEXT_COLOR,
                                        GM_UPKEEP_INFO_TEXT_COLOR};
        const wchar_t* texts[LINES]  = {SkillName(create->skillId), TargetName(create->targetAgent),
                                        TextEncodeId(GM_UPKEEP_INFO_TEXT_EXPLAINED)};
        for (uint32_t code = 0; code < LINES; ++code) {
            uint32_t line = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(line, 0);
            CtlTextSetColor(line, colors[code]);
            CtlTextSetCodedText(line, texts[code]);
        }
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // One rectangle for all three lines: a fresh one per line would put them on top of each
        // other.
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        for (uint32_t code = 0; code < LINES; ++code)
            FramePlaceInMargins(FrameGetChild(m_frameId, code), PLACE_STACKED, &margins, nullptr);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // Returning without an answer leaves the message to FrameDefProc.
        if (!measure || !measure->wanted)
            return;
        FrameRect margins  = {0, 0, measure->width, measure->height};
        // Grows over the loop to the space the lines take together.
        FrameSize occupied = {0, 0};
        for (uint32_t code = 0; code < LINES; ++code)
            FrameMeasureInMargins(FrameGetChild(m_frameId, code), PLACE_STACKED, &margins, &occupied, nullptr);
        *measure->wanted = occupied;
        Answer(1);
    }

private:
    // The skill's name; the empty text for an id off the table.
    static const wchar_t* SkillName(uint32_t skill) {
        // The range is tested before the lookup, so an id past the table never reaches it. Such an
        // id is logged and the tip still shows its other two lines.
        const ConstSkillData* row = skill < CONST_SKILLS ? ConstSkillGetData(skill) : nullptr;
        if (!row) {
            LogMsg(2, "Upkeep tip: no skill %u", skill);
            return TextEncodeId(1);
        }
        return TextEncodeId(row->nameText);
    }
    static const wchar_t* TargetName(uint32_t agent) {
        // Agent 0 is sorted out before its type is asked for. No agent and an agent of another
        // type both give the general word.
        if (agent && AvGetType(agent) == AV_TYPE_CHAR)
            return CharCliAgentGetName(agent);
        return TextEncodeId(GM_UPKEEP_INFO_TEXT_NOT_CHAR);
    }
};

}  // namespace

uint32_t GmUpkeepInfoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UpkeepInfo>(hdr, param, result);
}
