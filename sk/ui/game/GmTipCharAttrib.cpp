// The attribute tooltip (GmTipCharAttrib.h).
#include "sk/ui/game/GmTipCharAttrib.h"

#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmAttrib.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t TEXT_BREAK = 2, TEXT_SAME = 707, TEXT_CHANGED = 708, TEXT_LOWER = 709, TEXT_LOWER_HERE = 710;
constexpr uint32_t TEXT_RAISE = 711, TEXT_SHORT = 712;
constexpr uint32_t TEXT_STYLES = 0x280;
// The text is measured at no more than this width, even when more is offered.
constexpr float    WIDTH_MAX = 400;

// The layout ClassMsg reads from the skillbar message's parameter; entry is checked for null
// before use.
struct AttribChange {
    uint32_t                       agent;
    const CharClient::AttribEntry* entry;
};

// Negative values become 0 before the cast; without that, -1 would show as 4294967295.
uint32_t Num(int32_t value) { return (uint32_t)std::max(value, 0); }

// The tip remembers one agent and one attribute and shows them in a single text child. Creation
// and each matching message go through Rebuild, which reads the current values afresh, has
// GmTipAttribText compose the text and hands it to the child.
class GmTipCharAttrib : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnCreate(void* record) override {
        const GmAttribRef* ref = (const GmAttribRef*)CreateParam(record);
        ASSERT(ref && "data.createParam");
        ASSERT(ref->attribute < CHAR_ATTRIBS && "m_attrib < CHAR_ATTRIBS");
        // Both values are copied, so the reference passed at creation is not needed afterwards.
        m_agent = ref->agent;
        m_attrib = ref->attribute;
        // The child must exist before Rebuild runs, since Rebuild finds it by its id to set the
        // text.
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, GM_TIP_ATTRIB_CHILD_TEXT, CtlTextMlProc, nullptr, L"Text");
        FrameSetMouseFlags(text, 0, 0xffffffffu);
        Rebuild();
        FrameRegisterMsg(m_frameId, UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SKILLBAR_CHANGED);
    }

    // The tip is as large as its text child. An offered width of 1000 is cut to 400, one of 250 is
    // kept, and the height passes through unchanged.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = FrameMeasureSize(FrameGetChild(m_frameId, GM_TIP_ATTRIB_CHILD_TEXT),
                                            FrameSize{std::min(measure->width, WIDTH_MAX), measure->height});
        Answer(1);
    }

    // It returns false even after a rebuild, so it doesn't claim the message for itself.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        GmTipCharAttrib* self = static_cast<GmTipCharAttrib*>(ctl);
        const uint32_t*  words = (const uint32_t*)param;
        // The first word of this message is the agent; changes to other agents' points are
        // ignored.
        if (hdr->msgId == UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED && words && words[0] == self->m_agent)
            self->Rebuild();
        else if (hdr->msgId == UI_MSG_AGENT_SKILLBAR_CHANGED && param) {
            // The attribute message of the character client: {agent, entry}.
            const AttribChange* change = (const AttribChange*)param;
            // The entry only serves to filter out other attributes. Its values are not used,
            // because Rebuild fetches the entry again.
            if (change->agent == self->m_agent && change->entry && change->entry->attrib == self->m_attrib)
                self->Rebuild();
        }
        return false;
    }

private:
    uint32_t m_agent = 0, m_attrib = 0;

    void Rebuild() {
        // The entry can be null; its four numbers then count as 0, while the name and description
        // still come from the attribute number.
        const CharClient::AttribEntry* entry = CharCliAttribGet(m_agent, m_attrib);
        // The facts are filled by position, so this order must match the fields of
        // GmTipAttribFacts.
        GmTipAttribFacts               facts = {ConstAttribGetName(m_attrib), ConstAttribGetDescription(m_attrib),
                                                entry ? entry->baseValue : 0, entry ? entry->value : 0,
                                                entry ? entry->rankCost : 0, entry ? entry->nextRankCost : 0,
                                                CharCliAttribGetPointsAvail(m_agent),
                                                MissionCliGetMap() != 0 && !MissionCliIsPvpFlagged()};
        // The frame's own style bits under this mask decide which sections the text gets.
        const std::wstring text = GmTipAttribText(FrameTestStyles(m_frameId, 0x7000), facts);
        CtlTextMlSetCodedText(FrameGetChild(m_frameId, GM_TIP_ATTRIB_CHILD_TEXT), text.c_str());
    }
};

}  // namespace

// Builds the text from its arguments alone. Each style bit adds its own section, so several can
// appear together, in the order levels, lower, raise.
std::wstring GmTipAttribText(uint32_t styles, const GmTipAttribFacts& f) {
    std::wstring out;
    // Puts a double break between sections; the first one finds the text empty and gets no leading
    // gap.
    auto         brk = [&] {
        if (!out.empty()) {
            out += TextEncodeId(TEXT_BREAK);
            out += TextEncodeId(TEXT_BREAK);
        }
    };
    // The encoded name stays in a local because named is built from its buffer and is used in the
    // calls below.
    const std::wstring nameText = TextEncodeId(f.name);
    const TextParam    named(TEXT_PARAM_CODED1, nameText.c_str());
    if (styles & GM_TIP_ATTRIB_STYLE_LEVELS) {
        brk();
        // The clamped numbers are compared, so the wording agrees with what is shown: base 12 and
        // current 14 use the changed text, while -1 and 0 both show as 0 and use the same text.
        out += TextEncode(Num(f.current) == Num(f.base) ? TEXT_SAME : TEXT_CHANGED,
                          {TextParam(TEXT_PARAM_NUM1, Num(f.base)), TextParam(TEXT_PARAM_NUM1 + 1, Num(f.current)), named});
    }
    if (styles & GM_TIP_ATTRIB_STYLE_LOWER) {
        brk();
        // For base 5 the numbers after the points are 5 and 4. At base 0 the lower rank would be
        // -1, which Num turns into 0.
        out += TextEncode(TEXT_LOWER, {TextParam(TEXT_PARAM_NUM1, Num(f.lowerPoints)), TextParam(TEXT_PARAM_NUM1 + 1, Num(f.base)),
                                       TextParam(TEXT_PARAM_NUM1 + 2, Num(f.base - 1)), named});
        // This sentence joins the section above without a break.
        if (f.inGameOutsidePvp)
            out += TextEncodeId(TEXT_LOWER_HERE);
    }
    if (styles & GM_TIP_ATTRIB_STYLE_RAISE) {
        brk();
        out += TextEncode(TEXT_RAISE, {TextParam(TEXT_PARAM_NUM1, Num(f.raisePoints)), TextParam(TEXT_PARAM_NUM1 + 1, Num(f.base)),
                                       TextParam(TEXT_PARAM_NUM1 + 2, Num(f.base + 1)), named});
        // Only a shortfall adds this line: a raise costing 5 with 3 points unspent reports 2, and
        // exactly 5 unspent adds nothing.
        if (f.unspent < f.raisePoints)
            out += TextEncode(TEXT_SHORT, {named, TextParam(TEXT_PARAM_NUM1, Num(f.raisePoints - f.unspent))});
    }
    // With none of the three section bits set, the tip shows the attribute's name and, after a
    // single break, its description.
    if (!(styles & (GM_TIP_ATTRIB_STYLE_LEVELS | GM_TIP_ATTRIB_STYLE_LOWER | GM_TIP_ATTRIB_STYLE_RAISE))) {
        out += nameText;
        out += TextEncodeId(TEXT_BREAK);
        out += TextEncodeId(f.description);
    }
    return out;
}

uint32_t GmTipCharAttribProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmTipCharAttrib>(hdr, param, result);
}
