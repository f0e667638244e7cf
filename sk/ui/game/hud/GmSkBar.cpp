// The skill bar's frame: its eight slots, the grid they stand in, the mode
// (map kind and screen edge) it tells them, and its background art.
#include "sk/ui/game/hud/GmSkBar.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cmath>

namespace {

// Edge 0, named the top, is where a bar below the middle of its parent
// lands (y grows upwards): its row opens the slots' tips above them and
// draws the art as it is. Edge 3 is a bar above the middle.
constexpr uint32_t EDGE_TOP = 0, EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_BOTTOM = 3;
// Lays eight slots out in a grid and keeps them and the background in step with one mode, a pair
// of screen edge and map type. The type is set at create, the edge follows the bar's rectangle,
// and a change of edge goes through TellMode to the slots, the art and the position. The mode
// picks a row of the table, which gives the art, its insets and its mirroring. Measuring and
// layout share one grid computation, so the size the bar asks for matches the way it places its
// slots.
constexpr uint32_t MIRROR_SIDES = 1, MIRROR_ENDS = 2;
constexpr uint32_t ART_BLEND = 7, ART_FLAGS = 26, ART_LAYER = 0;

// GmSkBarModeInfo finds a row by type times the number of edges plus edge, so the order here is
// fixed: type 1 with edge 2 is row 6. Edges 2 and 3 reuse the art of edges 1 and 0, with the
// mirror flag set and the insets swapped to match.
const GmSkBarModeRow s_modes[MODE_TYPES * MODE_EDGES] = {
    {143021, "/Art/Ui/Game/SkillBar/SkillBarLockedHorz.tga", {16, 11, 16, 7}, 10, 3, {0, 18}, 0},
    {143022, "/Art/Ui/Game/SkillBar/SkillBarLockedVert.tga", {11, 16, 7, 16}, 12, 10, {18, 0}, 0},
    {143022, "/Art/Ui/Game/SkillBar/SkillBarLockedVert.tga", {7, 16, 11, 16}, 10, 12, {-18, 0}, MIRROR_SIDES},
    {143021, "/Art/Ui/Game/SkillBar/SkillBarLockedHorz.tga", {16, 7, 16, 11}, 3, 10, {0, -18}, MIRROR_ENDS},
    {143023, "/Art/Ui/Game/SkillBar/SkillBarUnlockedHorz.tga", {16, 11, 16, 7}, 10, 3, {0, 18}, 0},
    {143024, "/Art/Ui/Game/SkillBar/SkillBarUnlockedVert.tga", {11, 16, 7, 16}, 12, 10, {18, 0}, 0},
    {143024, "/Art/Ui/Game/SkillBar/SkillBarUnlockedVert.tga", {7, 16, 11, 16}, 10, 12, {-18, 0}, MIRROR_SIDES},
    {143023, "/Art/Ui/Game/SkillBar/SkillBarUnlockedHorz.tga", {16, 7, 16, 11}, 3, 10, {0, -18}, MIRROR_ENDS},
};

// Below the player's health and energy bars, centred at the bottom: one row
// of 48-unit slots (192 to each side of the middle, 40 to 88 up) inside the
// locked art's insets.
const FramePosition s_place = {FRAME_ANCHOR_BOTTOM, 208, 33, 208, 99};

uint32_t Slot(uint32_t bar, uint32_t hotKey) { return FrameGetChild(bar, hotKey); }

class GmSkBar : public CUiCtl {
public:
    void OnCreate(void*) override {
        const uint32_t styles = Msg().styles;
        for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
            wchar_t name[8] = {L'S', L'l', L'o', L't', (wchar_t)(L'1' + k), 0};
            // The child id is the hot key, which is how Slot finds the frame again. The key is
            // passed by the address of the loop variable, so it holds this slot's number just
            // during the create.
            FrameCreate(m_frameId, styles & SKILL_SLOT_STYLES, k, GmSkSlotProc, &k, name);
        }
        if (!(styles & SKILL_BAR_STYLE_ONE_ROW))
            FrameSetPosition(m_frameId, &s_place);
        // The mode must be set before TellMode, as its initial value is out of range.
        m_mode = {EDGE_TOP, MissionCliGetMap() == MISSION_MAP_OUTPOST ? 1u : 0u};
        TellMode();
        Answer(1);
    }
    void OnRectChanged(void* param) override {
        if (!param)
            return;
        uint32_t edge = GmSkBarEdgeOf(*(const FrameRectChangedMsg*)param);
        // Moves that keep the edge stop here; otherwise each would clear the content and
        // invalidate the position.
        if (edge == m_mode.modeEdge)
            return;
        m_mode.modeEdge = edge;
        TellMode();
    }
    void OnPaint(void* param) override {
        if (param && (Msg().styles & SKILL_BAR_STYLE_BACKGROUND))
            Paint(*(const FramePaintMsg*)param);
    }
    // The background's art reaches past the slots by its row's insets: the
    // frame holds the art, its content the slots.
    void OnQueryRect(float* insets) override {
        // The mode is out of range until OnCreate sets it, and GmSkBarModeInfo asserts on such a
        // mode, so the range is tested first.
        if (!FrameTestStyles(m_frameId, SKILL_BAR_STYLE_BACKGROUND) || m_mode.modeEdge >= MODE_EDGES ||
            m_mode.modeType >= MODE_TYPES)
            return;
        const GmSkBarModeRow& row = GmSkBarModeInfo(m_mode);
        // The second and fourth inset change places on the way: row 0's 16, 11, 16, 7 is passed as
        // 16, 7, 16, 11.
        UiSetInsets(insets, row.insets[0], row.insets[3], row.insets[2], row.insets[1]);
        Answer(1);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Layout(size->contentWidth, size->contentHeight);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted) {
            // Asks for the slots' exact area, which can be less than the offer: 400 x 48 gives 8
            // columns of 48 and so 384 x 48.
            GmSkBarGrid grid = Grid(m->width, m->height);
            *m->wanted = FrameSize{grid.size * (float)grid.columns, grid.size * (float)grid.rows};
        }
        Answer(1);
    }
    // The bar's class messages stop here.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmSkBar* bar = static_cast<GmSkBar*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case GM_SK_BAR_MSG_GET_ICON_DIMS: {
            float* dims = (float*)param;
            ASSERT(dims && "iconDims");
            // Slot 0 speaks for the others, since Layout gives them one size. With y growing
            // upwards, the height is top minus bottom.
            FrameRect r = FrameGetRect(Slot(bar->m_frameId, 0));
            dims[0] = r.right - r.left;
            dims[1] = r.top - r.bottom;
            return true;
        }
        case GM_SK_BAR_MSG_SET_AGENT:
            if (param)
                bar->SetAgent(*(const uint32_t*)param);
            return true;
        // Unhandled messages from FRAME_MSG_EX on count as handled with answer 0; lower ones are
        // passed over.
        default: return hdr->msgId >= FRAME_MSG_EX;
        }
    }

private:
    GmSkBarGrid Grid(float w, float h) const {
        return GmSkBarComputeGrid(w, h, FrameTestStyles(m_frameId, SKILL_BAR_STYLE_ONE_ROW) != 0);
    }
    void SetAgent(uint32_t agent) {
        // The id starts as 0, so a first call with 0 sends the slots nothing.
        if (agent == m_agentId)
            return;
        m_agentId = agent;
        for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k)
            FrameSendMsg(Slot(m_frameId, k), GM_SK_SLOT_MSG_SET_AGENT, &agent, nullptr);
    }
    void TellMode() {
        for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k)
            FrameSendMsg(Slot(m_frameId, k), GM_SK_SLOT_MSG_SET_MODE, &m_mode, nullptr);
        // The content is cleared because the art depends on the mode, and the position is
        // invalidated because the insets do.
        FrameClearContent(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }
    void Layout(float w, float h) {
        GmSkBarGrid grid = Grid(w, h);
        for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
            FrameRect r = GmSkBarSlotRect(grid, h, k);
            FrameSetRect(Slot(m_frameId, k), FramePoint{r.left, r.bottom}, FrameSize{grid.size, grid.size});
        }
    }
    // The art of the mode over the whole frame; a mirrored row draws it the
    // other way round.
    void Paint(const FramePaintMsg& paint) const {
        if (!(paint.layers & (1u << ART_LAYER)))
            return;
        const GmSkBarModeRow& row = GmSkBarModeInfo(m_mode);
        wchar_t path[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(row.artFileId, 0, path);
        const FrameArtDims dims = {GM_SK_BAR_ART_SIDE, GM_SK_BAR_ART_SIDE};
        FrameAddArtGridThirdsMirrored(m_frameId, paint.frame, path, dims, ART_BLEND, ART_FLAGS, ART_LAYER,
                                      (row.mirror & MIRROR_SIDES) != 0, (row.mirror & MIRROR_ENDS) != 0, nullptr);
    }

    uint32_t    m_agentId = 0;
    GmSkBarMode m_mode    = {MODE_EDGES, MODE_TYPES};
};

}  // namespace

const GmSkBarModeRow& GmSkBarModeInfo(const GmSkBarMode& mode) {
    ASSERT(mode.modeEdge < MODE_EDGES && "m_modeEdge < MODE_EDGES");
    ASSERT(mode.modeType < MODE_TYPES && "m_modeType < MODE_TYPES");
    return s_modes[mode.modeType * MODE_EDGES + mode.modeEdge];
}

GmSkBarGrid GmSkBarComputeGrid(float width, float height, bool oneRow) {
    // The negated test also catches a height that is not a number, and it keeps the division below
    // from a zero height.
    if (!(height > 0.0f))
        return GmSkBarGrid{CHAR_SKILL_HOTKEYS, 1, 0.0f};
    if (oneRow) {
        float across = width / (float)CHAR_SKILL_HOTKEYS;
        return GmSkBarGrid{CHAR_SKILL_HOTKEYS, 1, height < across ? height : across};
    }
    // With c columns and 8 / c rows, square slots make a shape of c * c / 8, that is 0.125, 0.5, 2
    // or 8 for 1, 2, 4 or 8 columns. The nearest shape wins, and a tie keeps the fewer columns. A
    // bar of 200 x 100 has ratio 2 and gets 4 columns and 2 rows of 50.
    const float ratio = width / height;
    uint32_t    columns = 1;
    for (uint32_t c : {2u, 4u, 8u})
        if (fabsf(ratio - (float)(c * c) / 8.0f) < fabsf(ratio - (float)(columns * columns) / 8.0f))
            columns = c;
    const uint32_t rows = CHAR_SKILL_HOTKEYS / columns;
    const float    down = height / (float)rows, across = width / (float)columns;
    // The smaller side is taken so that the grid fits both ways.
    return GmSkBarGrid{columns, rows, down < across ? down : across};
}

FrameRect GmSkBarSlotRect(const GmSkBarGrid& grid, float height, uint32_t slot) {
    float x = grid.size * (float)(slot % grid.columns);
    // Rows count down from the top while y grows upwards. With 4 columns of 50 and height 100,
    // slot 5 is in the second row at x 50, y 0.
    float y = height - grid.size * (float)(slot / grid.columns + 1);
    return FrameRect{x, y, x + grid.size, y + grid.size};
}

uint32_t GmSkBarEdgeOf(const FrameRectChangedMsg& r) {
    // A wide or square bar is judged by its height on the screen, a tall one by its side. At y 33
    // and height 66 in a parent of 600, the middle is 66 against 300, which gives edge 0; a middle
    // exactly at half gives edge 0 too.
    if (r.width >= r.height)
        return r.parentHeight / 2 >= r.y + r.height / 2 ? EDGE_TOP : EDGE_BOTTOM;
    return r.parentWidth / 2 >= r.x + r.width / 2 ? EDGE_LEFT : EDGE_RIGHT;
}

uint32_t GmSkBarProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmSkBar>(hdr, param, result);
}
