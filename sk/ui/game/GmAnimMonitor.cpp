// The animation monitor: its headings, divider and scrolling list of rows,
// a row per agent with its four columns, and their geometry.
#include "sk/const/ConstText.h"
#include "sk/ui/game/GmAnimMonitor.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Shows a table of agents that is filled entirely by two broadcasts, one that adds or updates a
// row and one that removes it. The monitor finds the row in its frame list by agent id, creates it
// if needed and forwards the same record to it, and the row then sets its own cells. Headings and
// cells take their positions from the same share-of-width functions, which keeps them aligned at
// any size. Visibility follows the list: a new row shows the window and removing the last one
// hides it.
constexpr uint32_t HEADING_STYLES = 0x80300, DIVIDER_STYLES = 768, VIEW_STYLES = 0x20300, ROW_STYLES = 768;
constexpr uint32_t CELL_STYLES = 768, DIALOG_STYLES = 25;
constexpr uint32_t TEXT_NUMBER = 4, TEXT_FORMAT = 8;
constexpr uint32_t CELL_COLOR = 0xffffffff;
constexpr float    MEASURE_HEIGHT = 10000;
const wchar_t      TITLE[] = L"Animation Monitor";
const wchar_t* const s_headings[GM_ANIM_COLUMNS] = {L"Agent", L"Name", L"Sequence", L"Animation"};
// Shares of the width. At 1000 units the first three columns start at 0, 100 and 450 and are 85,
// 335 and 160 wide, which leaves gaps of 15 between them.
constexpr float s_starts[GM_ANIM_COLUMNS] = {0, 0.1f, 0.45f, 0.625f};
constexpr float s_widths[GM_ANIM_COLUMNS - 1] = {0.085f, 0.335f, 0.16f};
constexpr float LAST_COLUMN_OFFSET = 0.61f;


// A coded text of the row data, or an empty one (logged for a bad text).
std::wstring Checked(const wchar_t* coded, uint32_t agent, const char* what) {
    // The result is a copy, so callers may use its c_str() within the same call. Null and empty
    // texts give an empty text quietly; only a nonempty text that fails validation is logged.
    if (TextValidateCoded(coded))
        return coded;
    if (coded && coded[0])
        LogMsg(2, "Animation monitor: agent %u's %s is no coded text", agent, what);
    return ConstTextLiteral(L"");
}

// --- A row ---------------------------------------------------------------------------

class GmAnimRow : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        for (uint32_t column = 0; column < GM_ANIM_COLUMNS; ++column) {
            // Column 1, the name, is a marked-up text control and the others are plain ones, so
            // format, colour and text have to be set through different calls for it, here and in
            // Set.
            const bool marked = column == 1;
            uint32_t   cell = FrameCreate(m_frameId, CELL_STYLES, GM_ANIM_ROW_CHILD_AGENT + column,
                                          marked ? CtlTextMlProc : CtlTextProc, nullptr, nullptr);
            if (!FrameIsValid(cell))
                continue;
            FrameSetMouseFlags(cell, 0, ~0u);
            if (marked) {
                // A cell that could not be created is skipped above; OnSize and OnMeasure likewise
                // pass over missing cells.
                CtlTextMlSetFormat(cell, TEXT_FORMAT);
                CtlTextMlSetTextColor(cell, CELL_COLOR);
            } else {
                CtlTextSetColor(cell, CELL_COLOR);
                FrameSendMsg(cell, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)TEXT_FORMAT, nullptr);
            }
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        for (uint32_t column = 0; column < GM_ANIM_COLUMNS; ++column)
            if (uint32_t cell = FrameGetChild(m_frameId, GM_ANIM_ROW_CHILD_AGENT + column))
                FrameSetRect(cell, {GmAnimMonitorColumnStart(column, size->contentWidth), 0},
                             {GmAnimMonitorColumnWidth(column, size->contentWidth), size->contentHeight});
    }
    // The tallest column, and never lower than the row has been.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // Each cell is measured at the width OnSize will give it, with a height limit too large to
        // matter, so wrapped text counts in full. As m_height only grows, a row that measured 14
        // and then 28 stays at 28 when its text gets shorter, which keeps the list from jumping.
        for (uint32_t column = 0; column < GM_ANIM_COLUMNS; ++column)
            if (uint32_t cell = FrameGetChild(m_frameId, GM_ANIM_ROW_CHILD_AGENT + column))
                m_height = std::max(m_height,
                                    FrameMeasureSize(cell, {GmAnimMonitorColumnWidth(column, m->width), MEASURE_HEIGHT})
                                        .height);
        *m->wanted = {m->width, m_height};
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // The record comes straight from GmAnimMonitor::Row and not by registration, so a row sees
        // only its own agent's data.
        if (hdr->msgId != UI_MSG_ANIM_MONITOR || !param)
            return false;
        static_cast<GmAnimRow*>(ctl)->Set(*(const GmAnimMonitorRow*)param);
        *answer = 0;
        return true;
    }

private:
    // The record and its texts are read only during this call; the row keeps no pointer to them.
    void Set(const GmAnimMonitorRow& row) {
        auto cell = [&](uint32_t column) { return FrameGetChild(m_frameId, GM_ANIM_ROW_CHILD_AGENT + column); };
        CtlTextSetCodedText(cell(0), TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, row.agent)}));
        CtlTextMlSetCodedText(cell(1), Checked(row.name, row.agent, "name").c_str());
        CtlTextSetCodedText(cell(2), Checked(row.sequence, row.agent, "sequence").c_str());
        CtlTextSetCodedText(cell(3), Checked(row.animation, row.agent, "animation").c_str());
        // New text may need another height, so the row has to be measured again.
        FrameInvalidateSize(m_frameId);
    }

    float m_height = 0;   // the largest height the row has measured
};

uint32_t GmAnimRowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmAnimRow>(hdr, param, result);
}

// --- The monitor ------------------------------------------------------------------------

class GmAnimMonitor : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlDlgProc; }
    // Adds the dialog styles to the flags already there and keeps those.
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseFlags |= DIALOG_STYLES; }

    void OnCreate(void*) override {
        FrameSetTitle(m_frameId, ConstTextLiteral(TITLE));
        for (uint32_t column = 0; column < GM_ANIM_COLUMNS; ++column) {
            uint32_t heading = FrameCreate(m_frameId, HEADING_STYLES, GM_ANIM_CHILD_HEADING_AGENT + column,
                                           CtlTextProc, nullptr, nullptr);
            CtlTextSetCodedText(heading, ConstTextLiteral(s_headings[column]));
            CtlTextSetColor(heading, GM_ANIM_HEADING_COLOR);
        }
        FrameCreate(m_frameId, DIVIDER_STYLES, GM_ANIM_CHILD_DIVIDER, UiCtlGroupHeaderProc, nullptr, nullptr);
        // The view creates the frame list as its page, which is why the rows are reached through
        // GmAnimMonitorGetList and not as children of the monitor.
        CtlViewChild page = {0, CtlFrameListProc, nullptr};
        FrameCreate(m_frameId, VIEW_STYLES, GM_ANIM_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        // An empty monitor stays hidden; Row shows it when the first agent is added.
        FrameShow(m_frameId, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_ANIM_MONITOR);
        FrameRegisterMsg(m_frameId, UI_MSG_ANIM_MONITOR_REMOVE);
    }
    // Closing is vetoed and turned into hiding, so the frame and its rows survive and go on taking
    // updates. An update of a listed agent does not bring the window back, but a row for a new
    // agent does.
    void OnClose(uint32_t* veto) override {
        if (veto)
            *veto = 1;
        FrameShow(m_frameId, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight, line = FrameGetFontHeight(m_frameId);
        for (uint32_t column = 0; column < GM_ANIM_COLUMNS; ++column) {
            uint32_t heading = FrameGetChild(m_frameId, GM_ANIM_CHILD_HEADING_AGENT + column);
            if (!heading)
                continue;
            const FrameSize natural = FrameMeasureSize(heading, {w, line});
            // The y axis runs upwards, so h - line is the top text line: with h = 300 and line =
            // 14 the headings sit at 286.
            FrameSetRect(heading, {GmAnimMonitorColumnStart(column, w), h - line}, natural);
        }
        FrameRect m = {0, 0, w, h};
        // The order matters because the pieces share the margins m: the heading line is cut off
        // first, the divider then takes its height from the top, and the view fills what is left.
        // Placing the view earlier would let it cover the divider's strip.
        FrameMarginsShrink(line, FRAME_EDGE_TOP, &m);
        if (uint32_t divider = FrameGetChild(m_frameId, GM_ANIM_CHILD_DIVIDER))
            FramePlaceInMargins(divider, FRAME_PLACE_CONSUME_V | FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH, &m, nullptr);
        if (uint32_t view = FrameGetChild(m_frameId, GM_ANIM_CHILD_VIEW))
            FramePlaceInMargins(view, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &m, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmAnimMonitor* self = static_cast<GmAnimMonitor*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_ANIM_MONITOR:
            // A null record is ignored but still answered, so it does not pass on to the base.
            if (param)
                self->Row(*(const GmAnimMonitorRow*)param);
            break;
        case UI_MSG_ANIM_MONITOR_REMOVE: self->Remove((uint32_t)(uintptr_t)param); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    void Row(const GmAnimMonitorRow& row) {
        const uint32_t list = GmAnimMonitorGetList(m_frameId);
        if (!list)
            return;
        // The agent id is the item's code, which gives one row per agent: a repeated id updates
        // the row in place.
        uint32_t item = CtlFrameListGetItemFrameId(list, row.agent);
        if (!item) {
            item = CtlFrameListAddItem(list, {ROW_STYLES, row.agent, GmAnimRowProc, nullptr});
            FrameShow(m_frameId, 1);
        }
        FrameSendMsg(item, UI_MSG_ANIM_MONITOR, (void*)&row, nullptr);
    }
    void Remove(uint32_t agent) {
        const uint32_t list = GmAnimMonitorGetList(m_frameId);
        // An agent without a row is ignored and leaves the window's visibility unchanged.
        if (!list || !CtlFrameListGetItemFrameId(list, agent))
            return;
        CtlFrameListDeleteItem(list, agent);
        FrameShow(m_frameId, CtlFrameListIsEmpty(list) ? 0 : 1);
    }
};

}  // namespace

uint32_t GmAnimMonitorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmAnimMonitor>(hdr, param, result);
}

uint32_t GmAnimMonitorGetList(uint32_t monitor) {
    // The page starts at 0 and stays so without a view; Row and Remove take 0 as a reason to do
    // nothing.
    uint32_t view = FrameGetChild(monitor, GM_ANIM_CHILD_VIEW), page = 0;
    if (view)
        FrameSendMsg(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
    return page;
}

float GmAnimMonitorColumnStart(uint32_t column, float width) {
    // A column past the last starts at the right edge, which also keeps the index inside the
    // table.
    return column < GM_ANIM_COLUMNS ? s_starts[column] * width : width;
}

float GmAnimMonitorColumnWidth(uint32_t column, float width) {
    // The widths table has no entry for the last column, so that column is worked out separately.
    const float w = column + 1 < GM_ANIM_COLUMNS ? s_widths[column] * width : width - LAST_COLUMN_OFFSET * width;
    // A negative width would give a negative size: -100 makes column 0 -8.5, which is raised to 0.
    return std::max(w, 0.0f);
}
