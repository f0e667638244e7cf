// The column header of the tournament parties list: the titles of the
// row's columns, each with a tooltip; the record column's title follows the
// tournament's type.
#include "sk/ui/game/party/AtnTourn.h"
#include "sk/ui/game/party/AtnColumns.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiTip.h"

#include <cwchar>

namespace {

// Builds the column titles over a group header decoration and keeps the record column's title in
// step with the tournament type. Creation makes the children from the COLUMNS table and then lays
// them out by child code; a later type message rewrites one title and its tooltip and leaves the
// layout alone. The widths, side margins and column helper correspond to those of the party rows,
// so a change here needs the same change there.
constexpr uint32_t TEXT_STYLE = 3, MOUSE_FLAG_TIP = 16, TIP_STYLES = 0x1000;
constexpr uint32_t TEXT_RECORD[2] = {59850, 59849}, TIP_RECORD[2] = {61750, 61749};
constexpr float    EDGE = 4, POSITION_WIDTH = 40, LAST_WIDTH = 100, NUMBER_WIDTH = 80, EXTRA_HEIGHT = 6;

struct Column {
    uint32_t code, styles, text, tip;
};
// The order here is creation order; where a column stands is decided in BuildLayout. The record
// entry starts with the texts of type 0.
constexpr Column COLUMNS[] = {
    {ATN_HEADER_CHILD_POSITION, 0x84000, 59851, 61752},
    {ATN_HEADER_CHILD_RECORD, 0x82000, TEXT_RECORD[0], TIP_RECORD[0]},
    {ATN_HEADER_CHILD_SCORE, 0x84000, 59853, 61751},
    {ATN_HEADER_CHILD_STATE, 0x84000, 59852, 61753},
    {ATN_HEADER_CHILD_LAST, 0x84000, 61754, 61755},
};

void SetTitle(uint32_t child, uint32_t text, uint32_t tip) {
    CtlTextSetCodedText(child, TextEncodeId(text));
    const CodedString coded = TextEncodeId(tip);
    // The tooltip data is passed with its size in bytes, terminator included: a coded string of 3
    // characters gives 4 * sizeof(wchar_t).
    FrameSetTooltip(child, TIP_STYLES, UiTipPlainProc, coded, (uint32_t)((wcslen(coded) + 1) * sizeof(wchar_t)));
    FrameSetTooltipStyle(child, 10, 3, {0, 0});
}

class CAtnPartyHeader : public CUiCtlLaidOut {
public:
    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        FrameSetTextStyle(m_frameId, TEXT_STYLE);
        FrameCreate(m_frameId, 0, ATN_HEADER_CHILD_DECORATION, UiCtlGroupHeaderProc, nullptr, nullptr);
        for (const Column& c : COLUMNS) {
            const uint32_t child = FrameCreate(m_frameId, c.styles, c.code, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(child, TEXT_STYLE);
            FrameSetMouseFlags(child, MOUSE_FLAG_TIP, 0);
            SetTitle(child, c.text, c.tip);
        }
        BuildLayout();
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The height follows the font, so a font height of 14 gives 20; the offered width is taken
        // as it is.
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, FrameGetFontHeight(m_frameId) + EXTRA_HEIGHT};
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != ATN_HEADER_MSG_SET_TYPE)
            return false;
        // Any type other than 1 falls back to 0, which also keeps the index inside the two-entry
        // tables.
        const uint32_t type = (uint32_t)(uintptr_t)param == 1 ? 1 : 0;
        SetTitle(FrameGetChild(ctl->m_frameId, ATN_HEADER_CHILD_RECORD), TEXT_RECORD[type], TIP_RECORD[type]);
        *answer = 0;
        return true;
    }

private:
    // The decoration under everything; 4 units in from the sides: the
    // position at the left, the last, state and score columns at the right,
    // the record between.
    void BuildLayout() {
        m_layout.Reset();
        m_layout.PushColumn(3, 3, false);
        m_layout.AddFrame(ATN_HEADER_CHILD_DECORATION, 0x21, {0, 0}, Ui::CLayout::DIMS_MAX);
        Ui::CLayout::SizeNode* row = m_layout.PushRow(3, 3, false);
        row->SetMargins(EDGE, 0, EDGE, 0);
        // The slots match those of the party row by position and width: LAST (100) corresponds to
        // the row's state, STATE (80) to its record, SCORE (80) to its score, and RECORD takes the
        // remaining space as the row's name does.
        AtnPushColumns(&m_layout, {ATN_HEADER_CHILD_POSITION, POSITION_WIDTH},
                       {{ATN_HEADER_CHILD_LAST, LAST_WIDTH}, {ATN_HEADER_CHILD_STATE, NUMBER_WIDTH},
                        {ATN_HEADER_CHILD_SCORE, NUMBER_WIDTH}});
        m_layout.AddFrame(ATN_HEADER_CHILD_RECORD, 0x30, {0, 0}, Ui::CLayout::DIMS_MAX);
        m_layout.Pop();
        m_layout.Pop();
    }
};

}  // namespace

uint32_t AtnPartyListHeaderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnPartyHeader>(hdr, param, result);
}
