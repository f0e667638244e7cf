// The score chart window and its history graph: the score type's choice,
// the scroll bar that follows the newest samples, and the graph's
// background, dashed grid, time ticks and labels and one ribbon per team,
// drawn as colour quads in the graph's units shifted by the scroll offset.
#include "sk/ui/game/score/ScoreChart.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/compass/CompassDraw.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t TEXT_LITERAL = 8;
constexpr float    PLOT_WIDTH = 512, PLOT_HEIGHT = 256, PLOT_BOTTOM = 12, RIBBON_HALF = 1.5f, AXIS_HEIGHT = 15;
// Four units drawn and four left blank. A 32-unit column holds exactly four repeats, so the dash
// pattern keeps its phase from one column to the next.
constexpr float    DASH = 4, DASH_REPEAT = 8;
constexpr uint32_t BACKGROUND_COLOR = 0xC0000000, GRID_COLOR = 0xFF808080, TICK_COLOR = 0xFFFFFFFF;
constexpr uint32_t LABEL_COLOR = 0xFFFFEAB8, SERIES_ALPHA = 0xC0000000;
constexpr uint32_t LAYER_BACK = 4, LAYER_SERIES = 6;
constexpr uint32_t LABEL_CHILD_FIRST = 100, LABEL_STYLES = 0x300;
constexpr float    MEASURE_FAR = 10000, DROPLIST_HEIGHT = 24, SCROLL_HEIGHT = 16, GAP = 4;
constexpr uint32_t DEFAULT_SCORE_TYPE = 2;
constexpr uint32_t STYLES_SCROLL = 0x2000;

// The row order is the drop list's order, so a row's index also serves as its list index when the
// last type is selected.
const struct {
    uint32_t text, type;
} s_types[] = {{53736, 2}, {53227, 0}, {53228, 1}};

// Outlives the window: the next chart opens with it.
uint32_t s_lastScoreType = DEFAULT_SCORE_TYPE;

const float NO_UV[4] = {0, 0, 0, 0};

// The graph child. Background, grid and labels are rebuilt at once when the offset or size
// changes, while ribbons are only marked through m_dirty and rebuilt by Geometry at the next
// render or paint. Several changes in between therefore cost one rebuild.
class CScoreHistory : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const uint32_t type = (uint32_t)(uintptr_t)CreateParam(record);
        // The create parameter carries the type in the pointer value itself, so null means type 0.
        // A value outside the known types falls back to the default.
        m_type = type < CHAR_SCORE_TYPES ? type : DEFAULT_SCORE_TYPE;
        m_background.reset(new CCompassQuads(0, 0, 0, 4));
        m_grid.reset(new CCompassQuads(0, 0, 0, 5));
        for (uint32_t msg : {(uint32_t)FRAME_MSG_RENDER, (uint32_t)UI_MSG_SCORE_HISTORY_RESET,
                             (uint32_t)UI_MSG_SCORE_SLICE_ADDED})
            FrameRegisterMsg(m_frameId, msg);
        // BuildBack writes into m_background and m_grid without a null check, so both must have
        // been created above.
        BuildBack();
        Labels();
        BuildSeries();
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // Written as a negated test so that NaN is rejected along with zero and negative sizes. A
        // rejected size leaves m_firstSize set, and the first usable one still reports the extent.
        if (!size || !(size->contentWidth > 0 && size->contentHeight > 0))
            return;
        if (size->contentWidth != m_width || size->contentHeight != m_height) {
            m_width = size->contentWidth;
            m_height = size->contentHeight;
            // Scrolling to the present offset rebuilds background, grid and labels for the new
            // size and marks the ribbons.
            Scroll(m_scroll);
        }
        if (m_firstSize) {
            m_firstSize = false;
            m_dirty = true;
            // The extent depends on the plot width, so the first report to the window waits until
            // a real width is known.
            Notify(FirstSamples());
        }
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        // Ribbons are brought up to date before their models are handed over below.
        Geometry();
        auto add = [&](const CCompassQuads* quads, uint32_t layer) {
            HGrModel model = quads ? quads->Model() : nullptr;
            // The paint message holds one bit per layer, so layer 4 is tested as 0x10. Models are
            // added just for the layers being repainted.
            if (model && (paint->layers & (1u << layer)))
                FrameAddModels(m_frameId, 1, &model, layer);
        };
        add(m_background.get(), LAYER_BACK);
        add(m_grid.get(), LAYER_BACK);
        for (size_t i = 0; i < m_series.size(); ++i)
            if (m_series[i].enabled)
                add(m_series[i].quads.get(), LAYER_SERIES);
    }
    void OnRender(void*) override {
        if (m_dirty)
            Geometry();
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CScoreHistory*  self = static_cast<CScoreHistory*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case SCORE_CHART_MSG_ENABLE_SERIES:
            // The index is a place in m_series, which follows the enumeration order of the teams;
            // it is not a team id.
            if (words && words[0] < self->m_series.size()) {
                self->m_series[words[0]].enabled = words[1] != 0;
                self->Repaint();
            } else {
                LogMsg(2, "Score chart: no series %u to show or hide", words ? words[0] : 0);
            }
            *answer = 0;
            return true;
        case SCORE_HISTORY_MSG_SET_TYPE:
            if (words && words[0] < CHAR_SCORE_TYPES) {
                self->m_type = words[0];
                self->m_dirty = true;
                self->Labels();
                            }
            *answer = 0;
            return true;
        case SCORE_HISTORY_MSG_SCROLL:
            // The offset is a signed position sent as unsigned, so a negative one shows up here as
            // a huge number and is dropped.
            if (words && (int32_t)words[0] >= 0)
                self->Scroll(words[0]);
            *answer = 0;
            return true;
        // Rebuilding turns each series on again, so an earlier choice to hide one is lost. This
        // message and the next return false and leave *answer untouched, unlike the class messages
        // above.
        case UI_MSG_SCORE_HISTORY_RESET: self->BuildSeries(); break;
        case UI_MSG_SCORE_SLICE_ADDED:
            self->m_dirty = true;
                        // The first word is taken as the new sample count; without a parameter the
                        // extent is reported for 0 samples.
                        self->Notify(words ? words[0] : 0);
            break;
        default: break;
        }
        return false;
    }

private:
    struct Line {
        uint32_t                       team;
        bool                           enabled;
        std::unique_ptr<CCompassQuads> quads;
        uint32_t                       color;   // the team's primary colour, alpha 0xC0
    };

    // The models go to the content layers again (a series added or hidden).
    void Repaint() { FrameClearContentLayers(m_frameId, (1u << LAYER_BACK) | (1u << LAYER_SERIES)); }
    void Notify(uint32_t samples) {
        FrameNotifyParent(m_frameId, SCORE_HISTORY_NOTIFY_EXTENT, ScoreChartExtent(samples, m_width), 0);
    }
    // The first series stands for the whole chart when the scroll extent is worked out. With no
    // series the count is 0.
    uint32_t FirstSamples() const {
        if (m_series.empty())
            return 0;
        TArray<uint32_t> samples;
        CharCliScoreGetSamples(m_series[0].team, m_type, &samples);
        return samples.Count();
    }
    // Enumeration ends at team 0. Clearing first releases the old quads, so the closing Repaint is
    // needed to hand the new models to the content layers.
    void BuildSeries() {
        m_series.clear();
        for (uint32_t cursor = 0, team; (team = CharCliScoreEnumNext(&cursor)) != 0;) {
            uint32_t primary = 0;
            ConstColorGetPrimary(&primary, team);
            Line s = {team, true, std::make_unique<CCompassQuads>(0, 0, 0, 6), 0};
            // The top byte is replaced and the rest kept: 0xFF3366CC becomes 0xC03366CC.
            s.color = (primary & 0x00FFFFFF) | SERIES_ALPHA;
            m_series.push_back(std::move(s));
        }
        m_dirty = true;
        Repaint();
    }
    void Scroll(uint32_t scroll) {
        // A sample counts as two units of scroll, so the offset is kept even and scroll / 2 is
        // exact: 33 becomes 32, which is sample 16.
        m_scroll = scroll & ~1u;
        m_dirty = true;
        BuildBack();
        Labels();
            }
    // The background, the three dashed lines at a quarter, half and three
    // quarters and the time axis with a tick every 32 units.
    void BuildBack() {
        m_background->Clear();
        m_background->Add({0, 0, m_width, m_height}, NO_UV, BACKGROUND_COLOR);
        m_background->Commit();
        m_grid->Clear();
        // Start of the column that holds the left edge, at or left of 0. At scroll 40 it is -8, so
        // the ticks in view stand at 24, 56 and so on.
        const float first = -(float)(m_scroll % SCORE_CHART_STEP);
        for (float share : {0.25f, 0.5f, 0.75f}) {
            // Shares are measured above the 12-unit bottom strip: at height 256 the lines lie at
            // 73, 134 and 195.
            const float y = PLOT_BOTTOM + (m_height - PLOT_BOTTOM) * share;
            for (float x = first; x < m_width; x += DASH_REPEAT)
                m_grid->Add({std::max(x, 0.0f), y - 0.5f, std::min(x + DASH, m_width), y + 0.5f}, NO_UV, GRID_COLOR);
        }
        m_grid->Add({0, AXIS_HEIGHT / 2 - 0.5f, m_width, AXIS_HEIGHT / 2 + 0.5f}, NO_UV, TICK_COLOR);
        for (float x = first; x < m_width; x += SCORE_CHART_COLUMN)
            if (x >= 0)
                m_grid->Add({x, 0, x + 1, AXIS_HEIGHT}, NO_UV, TICK_COLOR);
        m_grid->Commit();
    }
    // One label per 32-unit column in view, 30 s each, kept by its seconds.
    void Labels() {
        const uint32_t first = m_scroll / SCORE_CHART_STEP * SCORE_CHART_STEP;
        // One column past the right edge. At scroll 40 and width 512 the columns run from 32 to
        // 576, which makes 18 labels with codes 100 to 117.
        const uint32_t end = m_scroll + (uint32_t)m_width + SCORE_CHART_STEP;
        uint32_t       code = LABEL_CHILD_FIRST;
        for (uint32_t column = first; column <= end; column += SCORE_CHART_STEP, ++code) {
            // 32 units are 30 seconds, so column 64 gives 60. The product is taken in 64 bits
            // because column * 30 can pass 32 bits.
            const uint32_t seconds = (uint32_t)((uint64_t)column * 30 / SCORE_CHART_STEP);
            // A label is found by its place in view, not by its time: code 100 is the leftmost
            // column, and its text and position are rewritten on each call.
            uint32_t       label = FrameGetChild(m_frameId, code);
            if (!label) {
                label = FrameCreate(m_frameId, LABEL_STYLES, code, CtlTextProc, nullptr, nullptr);
                if (!FrameIsValid(label))
                    break;
                CtlTextSetColor(label, LABEL_COLOR);
                FrameSetMouseFlags(label, 0, ~0u);
            }
            const std::wstring text = ScoreChartLabel(seconds);
            CtlTextSetCodedText(label, TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, text.c_str())}));
            // Measured after the text is set, within bounds far larger than a label, so the
            // rectangle fits the new text.
            const FrameSize size = FrameMeasureSize(label, {MEASURE_FAR, MEASURE_FAR});
            FrameSetRect(label, {(float)column - (float)m_scroll, AXIS_HEIGHT}, size);
        }
        // Removes labels left over from a wider view. It stops at the first free code, so the
        // codes in use must stay without gaps.
        for (; FrameGetChild(m_frameId, code); ++code)
            FrameDestroy(FrameGetChild(m_frameId, code));
    }
    // Each series' ribbon, 3 units thick, from sample scroll / 2 on.
    void Geometry() {
        if (!m_dirty)
            return;
        m_dirty = false;
        // Hidden series are rebuilt too, so showing one again needs no more than a Repaint.
        for (Line& s : m_series) {
            s.quads->Clear();
            TArray<uint32_t> samples;
            CharCliScoreGetSamples(s.team, m_type, &samples);
            const uint32_t start = m_scroll / 2;
            // Guards the unsigned subtraction: an offset past the last sample gives 0 rather than
            // a huge count.
            const uint32_t left = samples.Count() > start ? samples.Count() - start : 0;
            // The width serves as an upper limit on the work, not as the number in view: at 32/15
            // units a sample, 240 samples already span 512 units.
            const uint32_t drawn = std::min((uint32_t)std::floor(m_width), left);
            // Each segment joins two samples. Comparing i + 1 rather than drawn - 1 keeps 0
            // samples from wrapping around, and a single sample draws nothing.
            for (uint32_t i = 0; i + 1 < drawn; ++i) {
                const float x0 = i * SCORE_CHART_SAMPLE_STEP, x1 = (i + 1) * SCORE_CHART_SAMPLE_STEP;
                // Samples are scaled as 0 to 255: 0 lies on the plot's bottom at 12 and 255 at the
                // full height. Larger values are not limited here.
                const float y0 = PLOT_BOTTOM + samples[start + i] / 255.0f * (m_height - PLOT_BOTTOM);
                const float y1 = PLOT_BOTTOM + samples[start + i + 1] / 255.0f * (m_height - PLOT_BOTTOM);
                const float rise = y1 - y0, length = std::sqrt(rise * rise + SCORE_CHART_SAMPLE_STEP * SCORE_CHART_SAMPLE_STEP);
                // The segment's normal, scaled to half the thickness. A flat segment gives (0,
                // 1.5); one rising as much as it advances gives about (-1.06, 1.06). The length
                // cannot be 0 because the horizontal step is positive.
                const float nx = -rise / length * RIBBON_HALF, ny = SCORE_CHART_SAMPLE_STEP / length * RIBBON_HALF;
                // Corner order is upper left, upper right, lower left, lower right, not a walk
                // around the outline.
                const CompassVec p[4] = {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x0 - nx, y0 - ny}, {x1 - nx, y1 - ny}};
                const CompassVec t[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
                s.quads->AddCorners(p, t, s.color);
            }
            s.quads->Commit();
        }
    }

    float                               m_width = PLOT_WIDTH, m_height = PLOT_HEIGHT;
    // m_dirty covers the ribbons alone. m_firstSize stays set until a usable size has arrived and
    // the extent has been reported.
    bool                                m_dirty = true, m_firstSize = true;
    uint32_t                            m_type = DEFAULT_SCORE_TYPE, m_scroll = 0;
    std::unique_ptr<CCompassQuads>      m_background, m_grid;
    std::vector<Line>                   m_series;
};

// The window frame around the graph. It turns drop list and scroll bar notifications into messages
// to the history child, and the child's extent reports into the bar's range and position.
class CScoreChart : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t drop = FrameCreate(m_frameId, 0, SCORE_CHART_CHILD_DROPLIST, UiCtlDropListProc, nullptr,
                                    L"ScoreDroplist");
        for (uint32_t i = 0; i < sizeof s_types / sizeof s_types[0]; ++i) {
            CtlDropListAddItem(drop, TextEncodeId(s_types[i].text), s_types[i].type);
            if (s_types[i].type == s_lastScoreType)
                CtlDropListSelect(drop, i);
        }
        FrameCreate(m_frameId, 0, SCORE_CHART_CHILD_HISTORY, ScoreHistoryProc, (void*)(uintptr_t)s_lastScoreType,
                    L"History");
        uint32_t bar = FrameCreate(m_frameId, STYLES_SCROLL, SCORE_CHART_CHILD_SCROLL, UiCtlScrollProc, nullptr,
                                   L"Scrollbar");
        // The range stays empty until the history child reports its extent.
        CtlScrollSetRange(bar, {0, 0});
        CtlScrollSetPos(bar, 0);
        FrameApplyForm(m_frameId, L"ScoreChart");
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        FrameSetRect(Child(SCORE_CHART_CHILD_DROPLIST), {0, h - DROPLIST_HEIGHT}, {w, DROPLIST_HEIGHT});
        FrameSetRect(Child(SCORE_CHART_CHILD_SCROLL), {0, 0}, {w, SCROLL_HEIGHT});
        // Stacked from the bottom up: bar, gap, graph, gap, list. At height 300 the graph spans 20
        // to 272 and the list starts at 276. Below 48 the result is negative and is raised to 0, a
        // size the graph ignores.
        const float graph = h - DROPLIST_HEIGHT - SCROLL_HEIGHT - 2 * GAP;
        FrameSetRect(Child(SCORE_CHART_CHILD_HISTORY), {0, SCROLL_HEIGHT + GAP}, {w, std::max(graph, 0.0f)});
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == SCORE_CHART_CHILD_DROPLIST && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            // The notification carries the list index; the score type is that item's data. It is
            // checked before it is stored, since the next window opens with the stored type.
            const uint32_t type = CtlDropListGetItemData(Child(SCORE_CHART_CHILD_DROPLIST), (uint32_t)n->param);
            if (type >= CHAR_SCORE_TYPES)
                return;
            s_lastScoreType = type;
            FrameSendMsg(Child(SCORE_CHART_CHILD_HISTORY), SCORE_HISTORY_MSG_SET_TYPE, (void*)&type, nullptr);
        } else if (n->childCode == SCORE_CHART_CHILD_SCROLL) {
            OnScroll(n->notifyId, (int32_t)(intptr_t)n->param);
        } else if (n->childCode == SCORE_CHART_CHILD_HISTORY && n->notifyId == SCORE_HISTORY_NOTIFY_EXTENT) {
            OnExtent((uint32_t)n->param);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != SCORE_CHART_MSG_ENABLE_SERIES)
            return false;
        CScoreChart* self = static_cast<CScoreChart*>(ctl);
        FrameSendMsg(self->Child(SCORE_CHART_CHILD_HISTORY), SCORE_CHART_MSG_ENABLE_SERIES, param, nullptr);
        *answer = 0;
        return true;
    }

private:
    // Children are looked up by code at each use, so no frame ids are stored.
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     OnScroll(uint32_t notify, int32_t param) {
        const uint32_t bar = Child(SCORE_CHART_CHILD_SCROLL);
        // Steps and pages move from the bar's present position, while GOTO brings an absolute one.
        // The sum may fall outside the range here, for example 16 - 32 = -16; SetPos reads back
        // what the bar holds.
        int32_t        pos = CtlScrollGetPos(bar);
        switch (notify) {
        case CTLSCROLL_NOTIFY_STEP_FORWARD: pos += SCORE_CHART_STEP; break;
        case CTLSCROLL_NOTIFY_STEP_BACK: pos -= SCORE_CHART_STEP; break;
        case CTLSCROLL_NOTIFY_PAGE_FORWARD: pos += SCORE_CHART_PAGE; break;
        case CTLSCROLL_NOTIFY_PAGE_BACK: pos -= SCORE_CHART_PAGE; break;
        case CTLSCROLL_NOTIFY_GOTO: pos = param; break;
        default: return;
        }
        SetPos(pos);
    }
    void SetPos(int32_t pos) {
        const uint32_t bar = Child(SCORE_CHART_CHILD_SCROLL);
        CtlScrollSetPos(bar, pos);
        // The graph gets the position read back from the bar, not the one asked for, so the two
        // agree. This matters when following, where the requested position lies beyond the
        // maximum.
        const uint32_t shown = (uint32_t)std::max(CtlScrollGetPos(bar), 0);
        FrameSendMsg(Child(SCORE_CHART_CHILD_HISTORY), SCORE_HISTORY_MSG_SCROLL, (void*)&shown, nullptr);
    }
    void OnExtent(uint32_t extent) {
        const uint32_t         bar = Child(SCORE_CHART_CHILD_SCROLL);
        const ScoreChartFollow f = ScoreChartFollowExtent(extent, CtlScrollGetRange(bar).max, CtlScrollGetPos(bar));
        if (!f.changed)
            return;
        // The range must grow before the position moves, or the new position would meet the old
        // maximum.
        CtlScrollSetRange(bar, {0, f.newMax});
        if (f.follows)
            SetPos(f.newPos);
    }
};

}  // namespace

uint32_t ScoreChartGetLastType() { return s_lastScoreType; }

uint32_t ScoreChartExtent(uint32_t samples, float plotWidth) {
    // Worked in 64 bits so that doubling the count cannot overflow and the difference may go
    // negative. 300 samples on a width of 512.5 give 600 - 512 = 88; 200 samples fit and give 0.
    const int64_t extent = 2 * (int64_t)samples - (int64_t)std::floor(std::max(plotWidth, 0.0f));
    return extent > 0 ? (uint32_t)std::min<int64_t>(extent, INT32_MAX) : 0;
}

std::wstring ScoreChartLabel(uint32_t seconds) {
    wchar_t text[24];
    // 3599 gives "59:59" and 3600 gives "1:00:00". The largest 32-bit value needs 13 characters,
    // well within the buffer.
    if (seconds < 3600)
        StrPrintf(text, 24, L"%02u:%02u", seconds / 60, seconds % 60);
    else
        StrPrintf(text, 24, L"%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

ScoreChartFollow ScoreChartFollowExtent(uint32_t extent, int32_t max, int32_t pos) {
    ScoreChartFollow f = {};
    // The cap leaves room for two additions of 32, the one here and the one in newPos, so neither
    // overflows.
    f.newMax = (int32_t)std::min<uint32_t>(extent, INT32_MAX - 2 * SCORE_CHART_STEP) + (int32_t)SCORE_CHART_STEP;
    if (f.newMax == max)
        return f;
    f.changed = true;
    // The end is one step below the maximum. With max 120 and pos 88, extent 90 gives newMax 122,
    // which exceeds 88 + 32, so the bar follows; at pos 80 it stays where the user left it. On the
    // first report, with max and pos 0, a history longer than the plot also follows and opens at
    // its newest part.
    if (pos >= max - (int32_t)SCORE_CHART_STEP && f.newMax > pos + (int32_t)SCORE_CHART_STEP) {
        f.follows = true;
        // Deliberately past the maximum, 154 in that example; the position finally shown is the
        // one the bar reports back in SetPos.
        f.newPos = f.newMax + (int32_t)SCORE_CHART_STEP;
    }
    return f;
}

uint32_t ScoreChartProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CScoreChart>(hdr, param, result);
}

uint32_t ScoreHistoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CScoreHistory>(hdr, param, result);
}
