// A party's row on the tournament parties page: name, position, record,
// score and state, greyed in the list of all parties while rounds run; the
// first row of a pair carries the band that spans both.
#include "sk/ui/game/party/AtnTourn.h"
#include "sk/ui/game/party/AtnColumns.h"

#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Turns one party record into coded texts and shows them in five text children. The set message
// runs Set, which gets the texts, colour and detail flag from AtnPartyRowTexts and writes them to
// the children by code. The frame itself keeps just the row style, which OnQueryRect uses for the
// insets of paired rows. AtnPushColumns is shared with the column header so that both divide their
// width by the same rule.
constexpr uint32_t TEXT_NAME_TAG = 2654, TEXT_LITERAL = 8, TEXT_SEED = 61757, TEXT_MARKED = 64873;
constexpr uint32_t TEXT_POSITION = 4, TEXT_NO_POSITION = 63455, TEXT_RECORD = 59857, TEXT_SCORE = 59855;
constexpr uint32_t KIND_ACTIVE = 1, KIND_ALL = 2;
constexpr uint32_t NAME_STYLES = 0xA0000, DETAIL_STYLES = 0xA4000;
constexpr float    EDGE = 4, GAP = 2, POSITION_WIDTH = 40, STATE_WIDTH = 100, NUMBER_WIDTH = 80, ROW_HEIGHT = 32;
constexpr float    INSET_LEFT = 11, INSET_PAIR = 4;

// By state 1..13 (0: no text).
constexpr uint32_t STATE_TEXT[14] = {0,     61760, 61761, 61762, 61763, 63121, 63126,
                                     61764, 61765, 63123, 63122, 0,     63125, 63247};

// Gives the caller a string of its own, with null turned into an empty one, so a text nested into
// another does not depend on how long the encoder keeps its result.
std::wstring Copy(CodedString text) { return text ? text : L""; }

// Builds the name from the inside out: the literal name, with the tag if there is one, becomes a
// coded parameter of the outer text. The seed wins over the mark: seed 3 at stage 2 gives
// TEXT_SEED, seed 0 at stage 2 gives TEXT_MARKED, and seed 0 at stage 0 leaves the name bare.
std::wstring Name(const AtnParty& p, uint32_t stage) {
    std::wstring name = p.tag.empty()
                            ? Copy(TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, p.name.c_str())}))
                            : Copy(TextEncode(TEXT_NAME_TAG, {TextParam(TEXT_PARAM_STR1, p.name.c_str()),
                                                              TextParam(TEXT_PARAM_STR1 + 1, p.tag.c_str())}));
    if (p.seed)
        return Copy(TextEncode(TEXT_SEED, {TextParam(TEXT_PARAM_CODED1, name.c_str()), TextParam(TEXT_PARAM_NUM1, p.seed)}));
    if (stage != ATN_STAGE_WAITING)
        return Copy(TextEncode(TEXT_MARKED, {TextParam(TEXT_PARAM_CODED1, name.c_str())}));
    return name;
}

class CAtnPartyRow : public CUiCtlLaidOut {
public:
    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        for (uint32_t code = ATN_ROW_CHILD_NAME; code <= ATN_ROW_CHILD_STATE; ++code) {
            const uint32_t child = FrameCreate(m_frameId, code == ATN_ROW_CHILD_NAME ? NAME_STYLES : DETAIL_STYLES,
                                               code, CtlTextProc, nullptr, nullptr);
            FrameSetMouseFlags(child, 0, ~0u);
        }
        BuildLayout();
    }

    void OnQueryRect(float* insets) override {
        if (m_style == ATN_ROW_UNPAIRED)
            return;
        const bool first = m_style == ATN_ROW_EVEN_FIRST || m_style == ATN_ROW_ODD_FIRST;
        // The two rows of a pair get mirrored insets: the 4 units go into the last argument for
        // the first row and into the second argument for its partner. An unpaired row returns
        // earlier and gives no answer.
        UiSetInsets(insets, INSET_LEFT, first ? 0 : INSET_PAIR, 0, first ? INSET_PAIR : 0);
        Answer(1);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, ROW_HEIGHT};
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != ATN_ROW_MSG_SET)
            return false;
        if (param)
            static_cast<CAtnPartyRow*>(ctl)->Set(*(const AtnPartyRow*)param);
        *answer = 0;
        return true;
    }

private:
    uint32_t m_style = ATN_ROW_UNPAIRED + 1;   // none until the first row record

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Set(const AtnPartyRow& row) {
        // Stored for OnQueryRect, which has no access to the row record.
        m_style = row.style;
        const AtnRowTexts texts = AtnPartyRowTexts(row);
        // Indexed by child code, so the order must be that of the ATN_ROW_CHILD values, 0 for the
        // name to 4 for the state.
        const std::wstring* coded[] = {&texts.name, &texts.position, &texts.record, &texts.score, &texts.state};
        for (uint32_t code = ATN_ROW_CHILD_NAME; code <= ATN_ROW_CHILD_STATE; ++code) {
            const uint32_t child = Child(code);
            // A row can be written again, so an empty text has to replace what the child showed
            // before.
            if (coded[code]->empty())
                CtlTextSetText(child, L"");
            else
                CtlTextSetCodedText(child, coded[code]->c_str());
            CtlTextSetColor(child, texts.color);
            if (code != ATN_ROW_CHILD_NAME)
                FrameShow(child, texts.details ? 1 : 0);
        }
        FrameInvalidateSize(m_frameId);
    }

    // 4 units off every edge: the position at the left, state, record and
    // score at the right, the name between.
    void BuildLayout() {
        m_layout.Reset();
        Ui::CLayout::SizeNode* row = m_layout.PushRow(3, 3, false);
        row->SetMargins(EDGE, EDGE, EDGE, EDGE);
        AtnPushColumns(&m_layout, {ATN_ROW_CHILD_POSITION, POSITION_WIDTH},
                       {{ATN_ROW_CHILD_STATE, STATE_WIDTH}, {ATN_ROW_CHILD_RECORD, NUMBER_WIDTH},
                        {ATN_ROW_CHILD_SCORE, NUMBER_WIDTH}});
        m_layout.PushFrame(ATN_ROW_CHILD_NAME, 3, 3, true);
        m_layout.Pop();
    }
};

}  // namespace

// Adds the fixed columns around one flexible column, which the caller must add afterwards so that
// it gets what is left. A gap follows each fixed column: with widths 40 and 100, 80, 80 the fixed
// part is 42 + 266 = 308, so 592 units leave 284 for the flexible one.
void AtnPushColumns(Ui::CLayout* layout, AtnColumn left, const AtnColumn (&right)[3]) {
    layout->PushFrame(left.code, 0, 3, true)->SetDims({left.width, 0}, Ui::CLayout::DIMS_FIXED);
    layout->AddSpace(GAP, 0, 0);
    for (const AtnColumn& r : right) {
        layout->PushFrame(r.code, 2, 3, true)->SetDims({r.width, 0}, Ui::CLayout::DIMS_FIXED);
        layout->AddSpace(GAP, 2, 0);
    }
}

// Works from the record alone and touches no frame. The party pointer must be valid, as it is read
// without a test.
AtnRowTexts AtnPartyRowTexts(const AtnPartyRow& row) {
    AtnRowTexts     texts = {};
    const AtnParty& p = *row.party;
    texts.name = Name(p, row.stage);
    // Kind 2 is also listed at the final stage, but there it keeps the normal colour, having no
    // active category above it.
    texts.color = row.kind == KIND_ALL && row.stage == ATN_STAGE_RUNNING ? ATN_ROW_COLOR_GREY : ATN_ROW_COLOR;
    texts.details = row.stage != ATN_STAGE_WAITING;
    if (!texts.details)
        return texts;
    // With a group of {2, 1, 0, 3, 7, 1500} the record text gets 3 + 2 = 5, then 1 and 0, and the
    // score text gets 1500 and "007".
    const uint32_t* c = p.counters[row.kind == KIND_ACTIVE ? 1 : 0];
    texts.position = p.position ? Copy(TextEncode(TEXT_POSITION, {TextParam(TEXT_PARAM_NUM1, p.position)}))
                                : Copy(TextEncodeId(TEXT_NO_POSITION));
    texts.record = Copy(TextEncode(TEXT_RECORD, {TextParam(TEXT_PARAM_NUM1, c[3] + c[0]),
                                                 TextParam(TEXT_PARAM_NUM1 + 1, c[1]),
                                                 TextParam(TEXT_PARAM_NUM1 + 2, c[2])}));
    // A 32-bit number has at most 10 digits, so 16 characters hold it with its terminator; the
    // padding to three digits does not cut longer values.
    wchar_t fifth[16];
    StrPrintf(fifth, 16, L"%03u", c[4]);
    texts.score = Copy(TextEncode(TEXT_SCORE, {TextParam(TEXT_PARAM_NUM1, c[5]), TextParam(TEXT_PARAM_STR1, fifth)}));
    if (p.state < 14 && STATE_TEXT[p.state])
        texts.state = Copy(TextEncodeId(STATE_TEXT[p.state]));
    return texts;
}

uint32_t AtnPartyRowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnPartyRow>(hdr, param, result);
}
