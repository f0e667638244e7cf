// The score summary: applies a record to its text children, flashes a team
// text that changed, and lays the single text above the two team texts.
#include "sk/ui/game/score/ScoreSummary.h"
#include "sk/ui/game/score/ScorePrivate.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/compass/CompassQuestEffect.h"

#include <cwchar>
#include <string>

namespace {

// Turns a score record into text children of one frame and lays them out. The create parameter and
// the later set message take the same path: Apply makes, styles or destroys the texts, and Store
// keeps copies of them. A set message compares the new team texts with those copies in between, so
// the order Apply, FlashIfChanged, Store matters. The existing children are the only record of
// which layout is in force: OnSize and OnMeasure look them up by code and skip what is missing.
constexpr uint32_t STYLES_TEXT_A = 0xA2300, STYLES_TEXT_B = 0xA8300, STYLES_SINGLE = 0xA4300;
constexpr uint32_t STYLES_FLASH = 0x20;
constexpr int32_t  STYLE_TEAM = 10, STYLE_SINGLE = 8;
constexpr uint32_t COLOR_SINGLE = 0xFFFFFFFF;
constexpr float    FLASH_MIN_HEIGHT = 24, FLASH_INSET = 12, MEASURE_BOTTOM = -10000;

class ScoreSummary : public CUiCtl {
public:
    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        const ScoreSummaryRecord* r = (const ScoreSummaryRecord*)CreateParam(record);
        // Without a record the frame starts with no texts and gets them from the first set
        // message.
        if (!r)
            return;
        Apply(r);
        Store(r);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Heights count from the bottom up, so the layout starts at the content height and works
        // down. With a width of 200, a height of 60, a single text 20 high and team texts 16 and
        // 20 high, the single text takes y 40 to 60 and both team texts y 20 to 40, each 100 wide.
        float width = size->contentWidth, top = size->contentHeight;
        if (uint32_t single = FrameGetChild(m_frameId, SCORE_SUMMARY_CHILD_SINGLE)) {
            float h = Measure(single, width);
            FrameSetRect(single, {0, top - h}, {width, h});
            top -= h;
        }
        uint32_t a = FrameGetChild(m_frameId, SCORE_SUMMARY_CHILD_TEXT_A);
        uint32_t b = FrameGetChild(m_frameId, SCORE_SUMMARY_CHILD_TEXT_B);
        float    half = width / 2, ha = a ? Measure(a, half) : 0, hb = b ? Measure(b, half) : 0;
        // Both team texts get the taller height so that their rectangles line up.
        float    h = ha > hb ? ha : hb;
        if (a)
            FrameSetRect(a, {0, top - h}, {half, h});
        if (b)
            FrameSetRect(b, {half, top - h}, {half, h});
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        uint32_t single = FrameGetChild(m_frameId, SCORE_SUMMARY_CHILD_SINGLE);
        uint32_t a = FrameGetChild(m_frameId, SCORE_SUMMARY_CHILD_TEXT_A);
        uint32_t b = FrameGetChild(m_frameId, SCORE_SUMMARY_CHILD_TEXT_B);
        // The sum must match the placing in OnSize: team texts are measured at half the width,
        // where they may wrap differently, and only the taller one counts.
        float    half = m->width / 2, ha = a ? Measure(a, half) : 0, hb = b ? Measure(b, half) : 0;
        *m->wanted = {m->width, (single ? Measure(single, m->width) : 0) + (ha > hb ? ha : hb)};
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != SCORE_SUMMARY_MSG_SET)
            return false;
        ScoreSummary* self = static_cast<ScoreSummary*>(ctl);
        if (const ScoreSummaryRecord* r = (const ScoreSummaryRecord*)param) {
            self->Apply(r);
            // Only team texts flash. The test runs after Apply, which makes the child whose
            // rectangle the flash needs, and before Store, which overwrites the texts compared
            // with.
            if (r->teamA || r->teamB) {
                self->FlashIfChanged(0, TextReadable(r->textA), self->m_textA);
                self->FlashIfChanged(1, TextReadable(r->textB), self->m_textB);
            }
            self->Store(r);
        }
        *answer = 0;
        return true;
    }

private:
    // Gives the height the child takes at this width. The margins reach from 0 down to -10000, so
    // in practice the height is not limited.
    float Measure(uint32_t child, float width) {
        FrameRect margins = {0, MEASURE_BOTTOM, width, 0};
        FrameSize occupied = {0, 0};
        FrameMeasureInMargins(child, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins, &occupied, nullptr);
        return occupied.height;
    }
    uint32_t Text(uint32_t code, uint32_t styles) {
        bool created = false;
        return ScoreTextChild(m_frameId, code, styles, &created);
    }
    void SetTeamText(uint32_t code, uint32_t styles, uint32_t team, const wchar_t* coded) {
        uint32_t text = Text(code, styles);
        if (!text)
            return;
        // Team 0 sets no colour; the text keeps the one it has.
        if (team) {
            uint32_t color = COLOR_SINGLE;
            ConstColorGetSecondary(&color, team);
            CtlTextSetColor(text, color);
        }
        FrameSetTextStyle(text, STYLE_TEAM);
        SetCoded(text, coded);
    }
    static void SetCoded(uint32_t text, const wchar_t* coded) {
        // A null text empties the child, so that the words of an earlier record do not stay.
        if (coded)
            CtlTextSetCodedText(text, coded);
        else
            CtlTextSetText(text, L"");
    }
    void Destroy(uint32_t code) { ScoreDestroyChild(m_frameId, code); }
    void Apply(const ScoreSummaryRecord* r) {
        const wchar_t* a = TextReadable(r->textA);
        // One nonzero team is enough for the two-text layout. Each branch destroys the children of
        // the other, so the single text and the team texts are not left standing together.
        if (r->teamA || r->teamB) {
            SetTeamText(SCORE_SUMMARY_CHILD_TEXT_A, STYLES_TEXT_A, r->teamA, a);
            SetTeamText(SCORE_SUMMARY_CHILD_TEXT_B, STYLES_TEXT_B, r->teamB, TextReadable(r->textB));
            Destroy(SCORE_SUMMARY_CHILD_SINGLE);
        } else {
            Destroy(SCORE_SUMMARY_CHILD_TEXT_A);
            Destroy(SCORE_SUMMARY_CHILD_TEXT_B);
            if (uint32_t text = Text(SCORE_SUMMARY_CHILD_SINGLE, STYLES_SINGLE)) {
                CtlTextSetColor(text, COLOR_SINGLE);
                FrameSetTextStyle(text, STYLE_SINGLE);
                SetCoded(text, a);
            }
        }
        FrameInvalidateSize(m_frameId);
    }
    void Store(const ScoreSummaryRecord* r) {
        const wchar_t *a = TextReadable(r->textA), *b = TextReadable(r->textB);
        m_textA = a ? a : L"";
        m_textB = b ? b : L"";
    }
    void FlashIfChanged(uint32_t side, const wchar_t* text, const std::wstring& stored) {
        // No flash for a side without a text now or before, so the first score appears quietly.
        if (!text || stored.empty() || stored == text)
            return;
        uint32_t child = FrameGetChild(m_frameId, side ? SCORE_SUMMARY_CHILD_TEXT_B : SCORE_SUMMARY_CHILD_TEXT_A);
        if (!child)
            return;
        FrameRect rect = FrameGetRect(child);
        float     h = rect.top - rect.bottom;
        // Twice the text height, but at least 48: a text 18 high gives 48, one 30 high gives 60.
        float     size = 2 * (h > FLASH_MIN_HEIGHT ? h : FLASH_MIN_HEIGHT);
        uint32_t  code = side ? SCORE_SUMMARY_CHILD_FLASH_B : SCORE_SUMMARY_CHILD_FLASH_A;
        // The flash of an earlier change goes first, since the new one takes the same child code.
        Destroy(code);
        uint32_t flash = FrameCreate(m_frameId, STYLES_FLASH, code, CompassQuestEffectProc, &size, nullptr);
        if (!FrameIsValid(flash))
            return;
        // The centre lies 12 in from the outer edge, at half height: for texts spanning 0 to 100
        // and 100 to 200, x is 12 and 188 before the mapping.
        FramePoint inside = FrameMapPoint(0, {side ? rect.right - FLASH_INSET : rect.left + FLASH_INSET,
                                              rect.bottom + h / 2}, m_frameId);
        FrameSetRect(flash, inside, {1, 1});
    }

    std::wstring m_textA, m_textB;   // the coded texts last applied
};

}  // namespace

uint32_t ScoreSummaryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ScoreSummary>(hdr, param, result);
}
