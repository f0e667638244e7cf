// The deck builder's attribute panel, its description page of the eight
// equipped skills and the deck panel's mode toggle.
#include "sk/const/ConstText.h"
#include "sk/ui/game/GmDeckBuilder.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmAttrib.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t STYLE_ATTRIB_LIST = 0x1300, STYLE_HEADER = 0x300, STYLE_PAGE_CHILD = 0x300;
constexpr uint32_t TEXT_NONE = 3;
constexpr uint32_t TOGGLE_ART = 0x1043f9f, TOGGLE_IMAGE_FORMAT = 17, TOGGLE_IMAGES = 4;
constexpr float    TOGGLE_ART_SIDE = 64, TOGGLE_IMAGE_HEIGHT = 16, TOGGLE_DROP = 5;
constexpr float    TOGGLE_WIDTH = 64, TOGGLE_HEIGHT = 12;

// Turns a null coded text into an empty string, because building a std::wstring from a null
// pointer is undefined. The result owns its characters, so callers can hold it while they pass
// c_str() on.
std::wstring Copy(CodedString text) { return text ? std::wstring(text) : std::wstring(); }

// --- Attribute panel -----------------------------------------------------------------------

class DeckAttribPanel : public CUiCtlArranged {
public:
    // The list and the header are created before anything is sent to them. The header's open mark
    // and the list's visibility both start from the same preference, so they agree from the first
    // layout. The creation parameter is ignored; the agent arrives later by
    // GM_DECK_ATTRIB_MSG_SET_AGENT.
    void OnCreate(void*) override {
        FrameCreate(m_frameId, STYLE_ATTRIB_LIST, GM_DECK_ATTRIB_CHILD_LIST, GmAttribListProc, nullptr, L"Attributes");
        std::wstring none = Copy(TextEncodeId(TEXT_NONE));
        uint32_t header = FrameCreate(m_frameId, STYLE_HEADER, GM_DECK_ATTRIB_CHILD_HEADER, UiCtlGroupHeaderProc,
                                      none.c_str(), L"Header");
        FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)Expanded(), nullptr);
        FrameShow(List(), Expanded());
        for (uint32_t msg : {UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED, UI_MSG_ATTRIB_POINTS_TOTAL_CHANGED,
                             UI_MSG_PREF_FLAG_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }

    // Only stores the flag. The list is shown or hidden when UI_MSG_PREF_FLAG_CHANGED reaches
    // ClassMsg, so a change of the flag made elsewhere takes the same path as a click on the
    // header.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_DECK_ATTRIB_CHILD_HEADER && n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN)
            PrefSetFlag(GM_DECK_PREF_ATTRIB_OPEN, n->param ? 1 : 0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        DeckAttribPanel* self = static_cast<DeckAttribPanel*>(ctl);
        // Read only in the cases whose param points to data. For GM_DECK_ATTRIB_MSG_SET_AGENT
        // param is the agent number itself and must not be dereferenced.
        const uint32_t*  words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_DECK_ATTRIB_MSG_SET_AGENT:
            // Stored before HeaderText, which reads m_agent and not the message.
            self->m_agent = (uint32_t)(uintptr_t)param;
            self->HeaderText();
            FrameSendMsg(self->List(), GM_ATTRIB_LIST_MSG_SET_AGENT, param, nullptr);
            break;
        case UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED:
        case UI_MSG_ATTRIB_POINTS_TOTAL_CHANGED:
            // Point changes of other agents leave the header alone, yet the message still counts
            // as handled and is answered 1.
            if (words && words[0] == self->m_agent)
                self->HeaderText();
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words && words[0] == GM_DECK_PREF_ATTRIB_OPEN) {
                FrameShow(self->List(), Expanded());
                // Showing or hiding does not change the panel's wanted height by itself here;
                // Arrange counts a hidden list as 0, so the size has to be asked for again.
                FrameInvalidateSize(self->m_frameId);
            }
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    // Serves two passes: with wanted it only measures, without it it places the children.
    // Measuring offers the list what the header leaves: with a height of 300, a header of 20 and a
    // list that wants 100, the list is offered 280 and the panel wants 120, or 20 when folded.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t header = Child(GM_DECK_ATTRIB_CHILD_HEADER), list = List();
        bool     shown = list && FrameIsShown(list);
        if (wanted) {
            FrameSize top = header ? FrameMeasureSize(header, {width, height}) : FrameSize{0, 0};
            FrameSize below = shown ? FrameMeasureSize(list, {width, height - top.height}) : FrameSize{0, 0};
            *wanted = FrameSize{width, top.height + below.height};
            return;
        }
        FrameRect          margins = {0.0f, 0.0f, width, height};
        FrameMarginsParams p = {};
        // Consuming the header's height moves the top edge of margins down, so the list placed
        // next starts under the header. The order of the two placements matters.
        FramePlaceInMargins(header, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, &margins, &p);
        if (shown)
            FramePlaceInMargins(list, FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V, &margins, &p);
    }

private:
    static uint32_t Expanded() { return PrefGetFlag(GM_DECK_PREF_ATTRIB_OPEN) ? 1 : 0; }
    uint32_t        Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t        List() const { return Child(GM_DECK_ATTRIB_CHILD_LIST); }

    void HeaderText() {
        // Before its attribute rows arrive an agent has no points to show.
        std::wstring text = m_agent && CharCliAttribHasState(m_agent) ? Copy(GmDeckAttribHeaderText(CharCliAttribGetPointsAvail(m_agent),
                                                                  CharCliAttribGetPointsTotal(m_agent)))
                                    : Copy(TextEncodeId(TEXT_NONE));
        FrameSendMsg(Child(GM_DECK_ATTRIB_CHILD_HEADER), UICTLGROUPHEADER_MSG_SET_NAME, (void*)text.c_str(), nullptr);
    }

    // 0 means no agent: the header then shows text 3 and no points are queried.
    uint32_t m_agent = 0;
};

// --- Description page ----------------------------------------------------------------------

class DeckDescPage : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        for (uint32_t i = 0; i < GM_DECK_DESC_ROWS; ++i)
            FrameCreate(m_frameId, STYLE_PAGE_CHILD, GM_DECK_DESC_CHILD_IMAGE + i, GmCtlSkillImageProc, nullptr,
                        nullptr);
        for (uint32_t i = 0; i < GM_DECK_DESC_ROWS; ++i)
            FrameCreate(m_frameId, STYLE_PAGE_CHILD, GM_DECK_DESC_CHILD_TEXT + i, CtlTextMlProc, nullptr, nullptr);
        for (uint32_t msg : {UI_MSG_AGENT_SKILLBAR_CHANGED, UI_MSG_SKILL_BAR_CHANGED, UI_MSG_CHAR_TITLE_CHANGED,
                             UI_MSG_PREF_FLAG_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        // Comes last because it sends to the sixteen children created above. m_agent is still 0
        // here, so each row starts as an empty slot.
        Refresh();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        // Only the texts, codes 8 to 15, can carry the link; notifications from the skill images
        // are dropped.
        if (!n || n->childCode < GM_DECK_DESC_CHILD_TEXT || n->childCode >= GM_DECK_DESC_CHILD_TEXT + GM_DECK_DESC_ROWS)
            return;
        if (n->notifyId == CTL_TEXTML_NOTIFY_LINK && n->param == GM_DECK_DESC_LINK_DECK_MODE)
            PrefSetFlag(GM_DECK_PREF_DECK_MODE, 1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        DeckDescPage*   self = static_cast<DeckDescPage*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case GM_DECK_DESC_MSG_SET_AGENT:
            self->m_agent = (uint32_t)(uintptr_t)param;
            self->Refresh();
            break;
        case UI_MSG_AGENT_SKILLBAR_CHANGED:   // {agent, attribute entry}
            if (words && words[0] == self->m_agent)
                self->Refresh();
            break;
        case UI_MSG_SKILL_BAR_CHANGED:   // the agent
            // Here param is the agent number itself, unlike the message above, where it points to
            // words that begin with it.
            if ((uint32_t)(uintptr_t)param == self->m_agent)
                self->Refresh();
            break;
        // Not compared with m_agent: any title change rebuilds the rows.
        case UI_MSG_CHAR_TITLE_CHANGED: self->Refresh(); break;
        case UI_MSG_PREF_FLAG_CHANGED:
            // The deck mode flag that OnNotify sets is not acted on here; this page rebuilds only
            // for the concise flag.
            if (words && words[0] == GM_DECK_PREF_CONCISE)
                self->Refresh();
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    // Eight rows from the top: the image, a square of three lines and 4,
    // then a quarter line, then the text; a line between rows.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // With a font height of 16 the image side is 52 and the gap 4, so a page 300 wide leaves
        // 244 for the text. The clamp keeps a very narrow page from asking for a negative text
        // width.
        float line = FrameGetFontHeight(m_frameId), side = 3.0f * line + 4.0f, gap = line / 4.0f;
        float textWidth = std::max(width - side - gap, 0.0f);
        if (wanted) {
            float total = 0.0f;
            for (uint32_t i = 0; i < GM_DECK_DESC_ROWS; ++i) {
                FrameSize text = FrameMeasureSize(Child(GM_DECK_DESC_CHILD_TEXT + i), {textWidth, height});
                // A row is as tall as the higher of image and text, and each row but the first
                // adds a line above it. At font height 16, eight rows with short texts want 8 * 52
                // + 7 * 16 = 528.
                total += std::max(side, text.height) + (i ? line : 0.0f);
            }
            *wanted = FrameSize{width, total};
            return;
        }
        // Heights count upwards from the bottom edge, so the rows start at height and top
        // decreases.
        float top = height;
        for (uint32_t i = 0; i < GM_DECK_DESC_ROWS; ++i) {
            FrameRect          row = {0.0f, 0.0f, width, top};
            FrameMarginsParams image = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, side, side, 0, 0, 0, 0};
            FramePlaceInMargins(Child(GM_DECK_DESC_CHILD_IMAGE + i),
                                FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &row, &image);
            // The image has already consumed its side from the left of row. Taking the gap off as
            // well leaves the text the width it was measured with, so the measured and the placed
            // heights agree.
            FrameMarginsShrink(gap, FRAME_EDGE_LEFT, &row);
            FrameMarginsParams text = {};
            FramePlaceInMargins(Child(GM_DECK_DESC_CHILD_TEXT + i), FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH, &row,
                                &text);
            // placedHeight is read after the text has been placed, since the placement fills it
            // in. At font height 16 a text 40 high moves top down by 52 + 16 = 68. This step must
            // match the sum in the measuring pass, or the rows would not fit the wanted height.
            top -= std::max(side, text.placedHeight) + line;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Rebuilds all eight rows from the agent's hot keys, whatever changed. Slot i feeds image i
    // and text 8 + i.
    void Refresh() {
        for (uint32_t i = 0; i < GM_DECK_DESC_ROWS; ++i) {
            uint32_t skill = 0, copy = 0;
            // A failed query counts as an empty slot, whatever it may have left in skill. Without
            // an agent nothing is queried and skill stays 0. The copy value is required by the
            // call but not used.
            if (m_agent && !CharCliSkillGetHotkeyState(m_agent, i, &skill, &copy))
                skill = 0;
            // GmDeckDescText looks up constant data for any skill but 0, so numbers outside the
            // table are turned into the empty slot first.
            if (skill >= CONST_SKILLS)
                skill = 0;
            uint32_t image = Child(GM_DECK_DESC_CHILD_IMAGE + i);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_AGENT, (void*)(uintptr_t)m_agent, nullptr);
            FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
            std::wstring text = GmDeckDescText(skill, m_agent, MissionCliIsChapterFive());
            CtlTextMlSetCodedText(Child(GM_DECK_DESC_CHILD_TEXT + i), text.c_str());
        }
        // The texts decide the row heights, so the page's wanted height may have changed. Asked
        // for once, after all rows are set.
        FrameInvalidateSize(m_frameId);
    }

    uint32_t m_agent = 0;
};

// --- Mode toggle ---------------------------------------------------------------------------

HFrameImageList s_imageList;

// All toggles draw from the one s_imageList, made in ClassInit and released in ClassTerm. The
// checked state is not kept here but read from the base button at each draw.
class DeckToggleBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    // Edits the creator's styles in place; the OR keeps those already set.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= GM_DECK_TOGGLE_STYLES; }
    static void      ClassInit() {
        HandleCloseSafe(s_imageList);
        // The art of 64 by 64 is cut into images of 64 by 16, which gives 64 / 16 = 4, one for
        // each result of GmDeckToggleImage.
        s_imageList = UiArtImageList(TOGGLE_IMAGE_FORMAT, (uint32_t)TOGGLE_ART_SIDE, (uint32_t)TOGGLE_IMAGE_HEIGHT,
                                     (uint32_t)TOGGLE_ART_SIDE, (uint32_t)TOGGLE_ART_SIDE, TOGGLE_ART, TOGGLE_IMAGES);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_imageList);
        // Cleared so that OnAddRect's test fails after the release and a later ClassInit does not
        // close the old handle again.
        s_imageList = nullptr;
    }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        if (!add || add->kind != 0)
            return;
        uint32_t  image = GmDeckToggleImage(FrameHasMouseFocus(m_frameId), CtlBtnGetChecked(m_frameId) != 0);
        FrameRect rect = add->rect;
        // Both edges move by the same amount, so the image is drawn 5 lower at an unchanged
        // height: a rectangle from 0 to 12 becomes -5 to 7.
        rect.bottom -= TOGGLE_DROP;
        rect.top -= TOGGLE_DROP;
        if (s_imageList)
            FrameAddImage(m_frameId, rect, s_imageList, image, add->layer, add->model);
        Answer(1);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, 0, 0, 0);
        Answer(1);
    }
    // The wanted size is fixed and ignores the space offered. Its height, 12, is less than the 16
    // of one image in the art.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = {TOGGLE_WIDTH, TOGGLE_HEIGHT};
        Answer(1);
    }
};

}  // namespace

CodedString GmDeckAttribHeaderText(int32_t unspent, int32_t total) {
    // The order is fixed by the text: the first number is the unspent points, the next the total.
    return TextEncode(GM_DECK_TEXT_ATTRIB_POINTS, {TextParam(TEXT_PARAM_NUM1, unspent), TextParam(TEXT_PARAM_NUM1 + 1, total)});
}

// skill must be 0 or a valid skill number, because the constant data is used without a check;
// Refresh ensures this. name and description stay in locals so that their pointers hold until
// TextEncode has run and its result is copied.
std::wstring GmDeckDescText(uint32_t skill, uint32_t agent, bool chapterFive) {
    std::wstring row;
    if (skill) {
        const ConstSkillData* data = ConstSkillGetData(skill);
        const std::wstring    name = ConstTextInColour(L"@Label", TextEncodeId(data->nameText));
        std::wstring description = Copy(agent ? GmSkDescriptionAtLevel(skill, GmSkGetAttributeLevel(skill, agent))
                                              : GmSkDescriptionDefault(skill));
        row = Copy(TextEncode(GM_DECK_TEXT_DESC_SKILL, {TextParam(TEXT_PARAM_CODED1, name.c_str()),
                                                        TextParam(TEXT_PARAM_CODED1 + 1, description.c_str())}));
    } else {
        row = Copy(TextEncodeId(chapterFive ? GM_DECK_TEXT_DESC_EMPTY_CHAPTER5 : GM_DECK_TEXT_DESC_EMPTY));
    }
    // The grey goes around the finished row, while the name carries its own colour inside it.
    return ConstTextInColour(L"#B0B0B0", row.c_str());
}

// Hovering adds 1 and being checked adds 2: neither gives 3 - 1 - 2 = 0, hovered 3 - 0 - 2 = 1,
// checked 3 - 1 - 0 = 2, both 3. The order must match the images in the toggle's art.
uint32_t GmDeckToggleImage(bool hovered, bool checked) { return 3 - (hovered ? 0 : 1) - (checked ? 0 : 2); }

uint32_t GmDeckAttribPanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DeckAttribPanel>(hdr, param, result);
}
uint32_t GmDeckDescPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DeckDescPage>(hdr, param, result);
}
uint32_t GmDeckToggleBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DeckToggleBtn>(hdr, param, result);
}
