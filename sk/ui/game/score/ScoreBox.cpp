// The score box container and its boxes: boxes by id from the mission
// client's set and remove messages, the container's cells, a box's value
// with its change flash, its running clock, its icon in the team's colour,
// its label and its tooltip look.
#include "sk/ui/game/score/ScoreBox.h"
#include "sk/ui/game/score/ScorePrivate.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/compass/CompassQuestEffect.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Mission score boxes are shown as child frames of one container, each under its box id as child
// code. The container loads the boxes already known, then follows the set and remove messages: a
// set either creates the box or is passed on to the existing one. A box turns each record into
// children for label, value, clock, icon and flash, then invalidates its size. Measuring and
// placing both run through Lay, so the height asked for and the height used agree. The container
// gives boxes their cells through ScoreBoxCellOrigin, from the orientation it works out when its
// rectangle changes.
constexpr uint32_t STYLES_BOX = 0x100, STYLES_VALUE = 0x20300, STYLES_LABEL = 0x4300, STYLES_FLASH = 0x100;
constexpr uint32_t STYLES_CLOCK = 0x80300;
constexpr uint32_t TIMER_CLOCK = 0;
constexpr uint32_t STYLES_ICON = 0x300;
constexpr uint32_t ICON_ART = 332780, ICON_IMAGES = 18, ICON_FORMAT = 2, ICON_TEX_OP = 7, ICON_TEX_FLAGS = 0;
constexpr uint32_t ICON_MATERIAL_OP = 7, ICON_LAYER_FLAGS = 18, ICON_MATERIAL_FLAGS = 0x3E0;
constexpr float    ICON_SIDE = 52, TIP_ICON_SHIFT = 26;

// The icons of every box, made with the first box.
HFrameImageList s_iconImageList;

// Indexes 11 to 13 and 15 are refused although they lie within the 18 images of the list; a box
// with one of them shows no icon.
bool ValidIcon(uint32_t icon) { return icon <= 10 || icon == 14 || icon == 16 || icon == 17; }
constexpr float    CLOCK_SECONDS = 0.5f;
constexpr uint32_t PLACE_LABEL = 0x130, PLACE_TEXT = 0x112;
constexpr int32_t  STYLE_LABEL = 8;
constexpr float    LABEL_GAP = 4, MEASURE_FAR = 10000;
// Ids 0 to 5 are those for which ScoreBoxCellOrigin has a cell.
constexpr uint32_t PLACED_BOXES = 6;

// A child exists only while the last record calls for it, so layout reads the box's state from
// which children are present. The clock is the exception: it may exist but be hidden behind a
// value.
class ScoreBox : public CUiCtl {
public:
    static void ClassInit() {
        ASSERT(!s_iconImageList && "!s_iconImageList");
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(ICON_ART, 0, path);
        // Art of 512 by 128 holds 9 whole images of 52 across and 2 down, which gives the 18 of
        // ICON_IMAGES.
        const uint32_t imgDims[2] = {(uint32_t)ICON_SIDE, (uint32_t)ICON_SIDE}, artDims[2] = {512, 128};
        s_iconImageList =
            FrameImageListCreateFromArt(ICON_FORMAT, ICON_TEX_OP, ICON_TEX_FLAGS, imgDims, artDims, path, ICON_IMAGES);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_iconImageList);
        // The pointer is cleared so that a later ClassInit passes its assertion.
        s_iconImageList = nullptr;
    }
    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        const UiMsgScoreBoxSet* set = (const UiMsgScoreBoxSet*)CreateParam(record);
        if (!set) {
            LogMsg(2, "Score box: created without its record");
            return;
        }
        // The id must be stored before Update, because the clock is read from the mission client
        // by this id.
        m_boxId = set->boxId;
        // The first value is shown without a flash; only later set messages may flash.
        Update(set->box, false);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The rectangle runs left, bottom, right, top, with y growing upward. Lay works downward
        // by lowering the top.
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        Lay(&margins, true, nullptr);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The top starts at 0 with the bottom far below, so the content is not cut to a height. A
        // label of 14, the gap of 4 and a text of 20 bring the top to -38, and the height reported
        // is 38.
        FrameRect margins = {0, -MEASURE_FAR, m->width, 0};
        float     height = 0;
        Lay(&margins, false, &height);
        *m->wanted = {m->width, height};
        Answer(0);
    }
    // The running clock's text follows its whole seconds.
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_CLOCK)
            return;
        // The clock counts milliseconds and is cut to whole seconds: 61999 gives 61. The text is
        // rewritten only when that number changes.
        const uint32_t seconds = MissionCliScoreGetClock(m_boxId) / 1000;
        if (seconds != m_clockSeconds)
            SetClock(seconds);
        // The timer is set again at each firing. Half a second is shorter than the unit shown, so
        // a new second appears soon after it begins.
        FrameSetTimer(m_frameId, TIMER_CLOCK, CLOCK_SECONDS);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != SCORE_BOX_MSG_SET)
            return false;
        ScoreBox* self = static_cast<ScoreBox*>(ctl);
        if (const UiMsgScoreBoxSet* set = (const UiMsgScoreBoxSet*)param) {
            self->m_boxId = set->boxId;
            self->Update(set->box, true);
        }
        *answer = 0;
        return true;
    }

private:
    // The label at the top, 4 units, then the value (or else the clock) with
    // the icon at its right, or either alone centred; the flash covers the
    // value.
    void Lay(FrameRect* margins, bool place, float* height) {
        // The starting top is kept because the height is the distance the top has dropped by the
        // end.
        const float top = margins->top;
        if (uint32_t label = FrameGetChild(m_frameId, SCORE_BOX_CHILD_LABEL)) {
            Put(label, PLACE_LABEL, margins, place);
            FrameMarginsShrink(LABEL_GAP, FRAME_EDGE_TOP, margins);
        }
        const uint32_t value = FrameGetChild(m_frameId, SCORE_BOX_CHILD_VALUE);
        const uint32_t clock = FrameGetChild(m_frameId, SCORE_BOX_CHILD_CLOCK);
        const uint32_t icon = FrameGetChild(m_frameId, SCORE_BOX_CHILD_ICON);
        // A value takes precedence over the clock. The clock is hidden, not destroyed, so it can
        // come back when the value goes.
        const uint32_t text = value ? value : clock;
        // Visibility changes only when placing; a measuring pass must leave the frames as they
        // are.
        if (clock && place)
            FrameShow(clock, value ? 0 : 1);
        if (text && icon) {
            LayTextAndIcon(text, icon, margins, place);
        } else if (text) {
            // In the tooltip look a lone text is given its own measured size and centred: 40 wide
            // in a box of 120, it starts 40 from the left.
            if (m_tipIndex && place) {
                const float     width = margins->right - margins->left;
                const FrameSize s = FrameMeasureSize(text, {width, MEASURE_FAR});
                FrameSetRect(text, {margins->left + (width - s.width) / 2, margins->top - s.height}, s);
                margins->top -= s.height;
            } else {
                Put(text, PLACE_TEXT, margins, place);
            }
        } else if (icon) {
            if (place)
                FrameSetRect(icon, {(margins->left + margins->right - ICON_SIDE) / 2, margins->top - ICON_SIDE},
                             {ICON_SIDE, ICON_SIDE});
            // The top drops in a measuring pass too, or an icon on its own would add nothing to
            // the height.
            margins->top -= ICON_SIDE;
        }
        if (value && place)
            if (uint32_t flash = FrameGetChild(m_frameId, SCORE_BOX_CHILD_FLASH)) {
                FramePoint at = {0, 0};
                FrameSize  size = {0, 0};
                // The value may have been placed by any of three routes above, so its final
                // rectangle is read back for the flash. This has to come after the placing.
                FrameGetPlacement(value, &at, &size, nullptr, nullptr);
                FrameSetRect(flash, at, size);
            }
        if (height)
            *height = top - margins->top;
    }
    void LayTextAndIcon(uint32_t text, uint32_t icon, FrameRect* margins, bool place) {
        const float width = margins->right - margins->left;
        // In the tooltip look the text must leave room for the icon, with 0 as the least width.
        // Otherwise the text is measured without regard to the box's width.
        const float limit = m_tipIndex ? std::max(width - ICON_SIDE, 0.0f) : MEASURE_FAR;
        const FrameSize s = FrameMeasureSize(text, {limit, MEASURE_FAR});
        const float     tall = std::max(s.height, ICON_SIDE);
        if (place) {
            // Half the icon's width is taken off in the tooltip look, which centres text and icon
            // as a pair. For a box of 160 and a text of 40, x is 60 - 26 = 34, and the pair covers
            // 34 to 126. Without it the text alone is centred, from 60 to 100, and the icon
            // follows it.
            const float x = margins->left + (width - s.width) / 2 - (m_tipIndex ? TIP_ICON_SHIFT : 0);
            FrameSetRect(text, {x, margins->top - s.height}, s);
            FrameSetRect(icon, {x + s.width, margins->top - ICON_SIDE}, {ICON_SIDE, ICON_SIDE});
        }
        // The taller of the two sets the drop, so a text of 20 beside the icon uses 52.
        margins->top -= tall;
    }
    // Both branches get the same flags and margins, so a measured box takes the same room as a
    // placed one. Lay relies on either call to lower the top.
    static void Put(uint32_t child, uint32_t flags, FrameRect* margins, bool place) {
        if (place) {
            FramePlaceInMargins(child, flags, margins, nullptr);
            return;
        }
        FrameSize occupied = {0, 0};
        FrameMeasureInMargins(child, flags, margins, &occupied, nullptr);
    }
    uint32_t Text(uint32_t code, uint32_t styles, bool* created) { return ScoreTextChild(m_frameId, code, styles, created); }
    void     Destroy(uint32_t code) { ScoreDestroyChild(m_frameId, code); }
    void SetClock(uint32_t seconds) {
        // The number is remembered even when there is no clock child; OnTimer compares against it.
        m_clockSeconds = seconds;
        if (uint32_t clock = FrameGetChild(m_frameId, SCORE_BOX_CHILD_CLOCK))
            CtlTextSetCodedText(clock, ConstTimeFormatDuration(seconds));
    }
    void Clock(const UiMsgScoreBox& box) {
        // The old timer goes first in either case: a box without the clock flag must stop ticking,
        // and one with it starts a fresh interval below.
        FrameKillTimer(m_frameId, TIMER_CLOCK);
        if (!(box.flags & UI_SCORE_BOX_CLOCK)) {
            Destroy(SCORE_BOX_CHILD_CLOCK);
            return;
        }
        bool created = false;
        if (uint32_t clock = Text(SCORE_BOX_CHILD_CLOCK, STYLES_CLOCK, &created); clock && created)
            FrameSetTextStyle(clock, STYLE_LABEL);
        // The text is set at once, so a new clock is not blank until the first timer.
        SetClock(MissionCliScoreGetClock(m_boxId) / 1000);
        FrameSetTimer(m_frameId, TIMER_CLOCK, CLOCK_SECONDS);
    }
    // The tooltip look as the most derived class while flag bit 2 asks for it.
    void Form(const UiMsgScoreBox& box) {
        const bool tip = box.flags & UI_SCORE_BOX_TOOLTIP_FORM;
        // The index doubles as the record that the look is installed. Repeated records with the
        // same flag fall through to the return and do not subclass the frame again.
        if (tip && !m_tipIndex)
            m_tipIndex = FrameSubclass(m_frameId, UiCtlTipProc, 0);
        else if (!tip && m_tipIndex)
            FrameUnsubclass(m_frameId, m_tipIndex), m_tipIndex = 0;
        else
            return;
        // Lay positions texts differently in the two looks, so a switch needs a new layout.
        FrameInvalidateSize(m_frameId);
    }
    // The icon tinted in the team's colour; none for any other index.
    void Icon(const UiMsgScoreBox& box) {
        HGrMaterial material = nullptr;
        // The material stays null for a refused index, a missing image list or a missing texture,
        // and each of these ends in removing the icon.
        if (ValidIcon(box.icon) && s_iconImageList) {
            if (HGrTexture texture = FrameImageListGetTexture(s_iconImageList, box.icon)) {
                // Team 0 leaves the icon in its own colours.
                if (box.team) {
                    const float* tint = ConstColorGetInfo(box.team);
                    GrTextureAdjustColor(texture, tint[0], tint[1], tint[2], tint[3], tint[4]);
                }
                const uint32_t op = ICON_MATERIAL_OP, layer = ICON_LAYER_FLAGS;
                material = GrMaterialCreate(1, &texture, &op, &layer, nullptr, nullptr, ICON_MATERIAL_FLAGS, 0);
                // The handles obtained in this method are also closed in it: the texture once the
                // material is made, the material after the image has been sent.
                HandleClose(texture);
            }
        }
        if (!material) {
            // This also removes an icon left from an earlier record.
            Destroy(SCORE_BOX_CHILD_ICON);
            return;
        }
        uint32_t icon = FrameGetChild(m_frameId, SCORE_BOX_CHILD_ICON);
        if (!icon)
            icon = FrameCreate(m_frameId, STYLES_ICON, SCORE_BOX_CHILD_ICON, CtlImgProc, nullptr, nullptr);
        if (FrameIsValid(icon)) {
            CtlImgImage image = {material, {1, 1}, {0, 0}, {ICON_SIDE, ICON_SIDE}};
            FrameSendMsg(icon, CTLIMG_MSG_SET_IMAGE, &image, nullptr);
        }
        HandleClose(material);
    }
    void Update(const UiMsgScoreBox& box, bool flash) {
        // The look and the clock are settled before the value, and the size is invalidated once
        // more at the end, when the set of children is final.
        Form(box);
        Clock(box);
        bool changed = false;
        if (const wchar_t* value = TextReadable(box.value)) {
            // The flag starts as whether the child was just created, so a value that appears for
            // the first time in a set message flashes as well.
            uint32_t text = Text(SCORE_BOX_CHILD_VALUE, STYLES_VALUE, &changed);
            if (text) {
                // The comparison is by content and must come before the assignment below, after
                // which the two would be equal.
                changed = changed || m_value != value;
                m_value = value;
                CtlTextSetCodedText(text, value);
                CtlTextSetColor(text, box.valueColor);
                FrameSetTextStyle(text, box.flags & UI_SCORE_BOX_VALUE_STYLE_10 ? 10 : 0);
                if (flash && changed)
                    Flash(text);
            }
        } else {
            Destroy(SCORE_BOX_CHILD_VALUE);
            // The remembered value is dropped together with its child, so both say that no value
            // is shown.
            m_value.clear();
        }
        Icon(box);
        if (const wchar_t* label = TextReadable(box.label)) {
            bool     created = false;
            uint32_t text = Text(SCORE_BOX_CHILD_LABEL, STYLES_LABEL, &created);
            if (text) {
                FrameSetTextStyle(text, STYLE_LABEL);
                CtlTextSetCodedText(text, label);
                CtlTextSetColor(text, box.labelColor);
            }
        } else {
            Destroy(SCORE_BOX_CHILD_LABEL);
        }
        // Children may have come, gone or changed their text, so the box is laid out anew; this
        // also gives a fresh flash its rectangle.
        FrameInvalidateSize(m_frameId);
    }
    void Flash(uint32_t value) {
        // A flash still present is removed first, which frees the child code and lets the effect
        // start over when values change quickly.
        Destroy(SCORE_BOX_CHILD_FLASH);
        // The effect's size follows the value's font: a font height of 16 gives 32.
        float    size = 2 * FrameGetFontHeight(value);
        uint32_t flash = FrameCreate(m_frameId, STYLES_FLASH, SCORE_BOX_CHILD_FLASH, CompassQuestEffectProc, &size, nullptr);
        if (FrameIsValid(flash))
            FrameSetLayer(flash, 1);
    }

    uint32_t     m_boxId = 0;
    uint32_t     m_tipIndex = 0;       // the tooltip look's class, 0 none
    uint32_t     m_clockSeconds = 0;   // the clock's whole seconds shown
    std::wstring m_value;   // the coded value last shown
};

// No table of boxes is kept: the child code is the box id, and looking up the child tells whether
// the box exists.
class ScoreBoxContainer : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // The messages are registered before the existing boxes are read, and both ways end in
        // Set, which copes with an id it already has.
        FrameRegisterMsg(m_frameId, UI_MSG_SCORE_BOX_SET);
        FrameRegisterMsg(m_frameId, UI_MSG_SCORE_BOX_REMOVED);
        // The boxes the game server set before the display was made.
        for (uint32_t id = 0; id < MISSION_SCORE_BOXES; ++id) {
            UiMsgScoreBoxSet set = {};
            if (MissionCliScoreBoxGet(id, &set))
                Set(&set);
        }
    }
    void OnRectChanged(void* record) override {
        const FrameRectChangedMsg* r = (const FrameRectChangedMsg*)record;
        if (!r)
            return;
        // The rectangle is in the parent's coordinates, so its centre is mapped before it is
        // compared with the middle of the root frame.
        const FramePoint centre = FrameMapPoint(FrameGetParent(m_frameId), {r->x + r->width / 2, r->y + r->height / 2}, 0);
        const FrameSize  root = FrameGetRootSize();
        uint32_t         orientation = 0;
        if (centre.x > root.width / 2)
            orientation |= SCORE_BOX_RIGHT_HALF;
        // With y growing upward, a small y means the lower half.
        if (centre.y < root.height / 2)
            orientation |= SCORE_BOX_LOWER_HALF;
        // A square container counts as horizontal, in agreement with the test in OnMeasure.
        if (r->height > r->width)
            orientation |= SCORE_BOX_VERTICAL;
        // A move within the same half changes nothing. Crossing the middle needs a new layout
        // although the size may be the same, since the cells change sides.
        if (orientation != m_orientation) {
            m_orientation = orientation;
            FrameInvalidateSize(m_frameId);
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        for (uint32_t id = 0; id < PLACED_BOXES; ++id) {
            // A gap in the ids is skipped, and the other boxes keep their cells; a cell does not
            // depend on which boxes exist.
            uint32_t   box = FrameGetChild(m_frameId, id);
            FramePoint origin = {0, 0};
            if (!box || !ScoreBoxCellOrigin(id, size->contentWidth, size->contentHeight, m_orientation, &origin))
                continue;
            FrameRect margins = {0, 0, SCORE_BOX_CELL_WIDTH, SCORE_BOX_CELL_HEIGHT};
            FrameSize occupied = {0, 0};
            FrameMeasureInMargins(box, FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins, &occupied, nullptr);
            // A box is held to its cell's height, and a lower one is set against the top edge of
            // the cell by the offset in the next step.
            const float height = occupied.height < SCORE_BOX_CELL_HEIGHT ? occupied.height : SCORE_BOX_CELL_HEIGHT;
            FrameSetRect(box, {origin.x, origin.y + SCORE_BOX_CELL_HEIGHT - height}, {SCORE_BOX_CELL_WIDTH, height});
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = m->width < m->height ? FrameSize{308, 316} : FrameSize{466, 208};
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        ScoreBoxContainer* self = static_cast<ScoreBoxContainer*>(ctl);
        // The result is false for these messages as well, so they count as not consumed here.
        if (hdr->msgId == UI_MSG_SCORE_BOX_SET && param)
            self->Set((const UiMsgScoreBoxSet*)param);
        else if (hdr->msgId == UI_MSG_SCORE_BOX_REMOVED)
            if (uint32_t box = FrameGetChild(self->m_frameId, (uint32_t)(uintptr_t)param))
                FrameDestroy(box);
        return false;
    }

private:
    void Set(const UiMsgScoreBoxSet* set) {
        // An existing box is updated in place, which keeps its last value for the comparison that
        // decides about the flash.
        if (uint32_t box = FrameGetChild(m_frameId, set->boxId)) {
            FrameSendMsg(box, SCORE_BOX_MSG_SET, (void*)set, nullptr);
            return;
        }
        FrameCreate(m_frameId, STYLES_BOX, set->boxId, ScoreBoxProc, set, nullptr);
        // A new box has no rectangle until OnSize runs; an existing one invalidates its own size
        // in Update.
        FrameInvalidateSize(m_frameId);
    }

    uint32_t m_orientation = 0;
};

}  // namespace

// The cells are worked out along the container's longer side and across it, and the two are
// swapped into x and y at the end. The row lies against the screen edge the container is nearer
// to: at the bottom in the lower half, at the right in the right half.
bool ScoreBoxCellOrigin(uint32_t id, float width, float height, uint32_t orientation, FramePoint* origin) {
    const bool  vertical = orientation & SCORE_BOX_VERTICAL;
    const float step = vertical ? SCORE_BOX_CELL_HEIGHT : SCORE_BOX_CELL_WIDTH;
    const float mid = (vertical ? height : width) / 2;
    float       across = vertical ? (orientation & SCORE_BOX_RIGHT_HALF ? width - SCORE_BOX_CELL_WIDTH : 0)
                                  : (orientation & SCORE_BOX_LOWER_HALF ? 0 : height - SCORE_BOX_CELL_HEIGHT);
    float along = 0;
    switch (id) {
    // Ids 1, 0 and 2 form a centred row of three, with 0 in the middle. For a step of 150, a gap
    // of 8 and a width of 466, mid is 233 and they start at 0, 158 and 316.
    case 1: along = mid - (1.5f * step + SCORE_BOX_CELL_GAP); break;
    case 0: along = mid - (1.5f * step + SCORE_BOX_CELL_GAP) + (step + SCORE_BOX_CELL_GAP); break;
    case 2: along = mid - (1.5f * step + SCORE_BOX_CELL_GAP) + 2 * (step + SCORE_BOX_CELL_GAP); break;
    // Ids 4 and 5 form a centred pair. With the same numbers they start at 79 and 237, which
    // leaves 79 free at either end.
    case 4: along = mid - (step + 4); break;
    case 5: along = mid - (step + 4) + (step + SCORE_BOX_CELL_GAP); break;
    // Id 3 sits alone, centred along the row and moved one place across, away from the edge the
    // row lies against. The sign therefore turns with the half of the screen.
    case 3:
        along = mid - step / 2;
        if (vertical)
            across += orientation & SCORE_BOX_RIGHT_HALF ? -158.0f : 158.0f;
        else
            across += orientation & SCORE_BOX_LOWER_HALF ? 108.0f : -108.0f;
        break;
    // For any other id the result is false and the origin is left untouched.
    default: return false;
    }
    *origin = vertical ? FramePoint{across, along} : FramePoint{along, across};
    return true;
}

// The styles and the text format apply only when the child is made; an existing child is returned
// as it is. If creation fails the result is 0 while created is still true, so callers must test
// the frame first.
uint32_t ScoreTextChild(uint32_t parent, uint32_t code, uint32_t styles, bool* created) {
    uint32_t text = FrameGetChild(parent, code);
    *created = !text;
    if (!text) {
        text = FrameCreate(parent, styles, code, CtlTextProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return 0;
        FrameSendMsg(text, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)SCORE_TEXT_FORMAT, nullptr);
    }
    return text;
}

// A missing child is no error, so callers can use this without checking whether there is anything
// to remove.
void ScoreDestroyChild(uint32_t parent, uint32_t code) {
    if (uint32_t child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

uint32_t ScoreBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ScoreBox>(hdr, param, result);
}

uint32_t ScoreBoxContainerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<ScoreBoxContainer>(hdr, param, result);
}
