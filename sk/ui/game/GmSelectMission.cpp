// The mission select window, its foe options panel and its entries.
#include "sk/ui/game/GmSelectMission.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t TEXT_OK = 31436, TEXT_CANCEL = 24, TEXT_FOE_LABEL = 837, TEXT_FOE_RANDOM = 838,
                   TEXT_FOE_RANDOM_DESCRIPTION = 839, TEXT_MISSION_RANDOM = 840, TEXT_MISSION_RANDOM_SUB = 841;
constexpr uint32_t BUTTON_STYLES = 0x20100, VIEW_STYLES = 0x20000, LIST_STYLES = 0x18000, FOES_STYLES = 256;
constexpr uint32_t DROP_STYLES = 256, DESCRIPTION_STYLES = 0x20100, LABEL_STYLES = 0x80100, TEXT_STYLE_SUB = 8;
constexpr uint32_t MISSION_DATA_SUB_TEXT = 30;
constexpr float    BUTTON_MIN_WIDTH = 100, FOES_HEIGHT = 160, ENTRY_HEIGHT = 100, MEASURE_HEIGHT = 10000;
// An entry reports a click with the list's own select code, and a double click with a code that
// reaches the window wrapped in CTL_FRAMELIST_NOTIFY_ITEM.
constexpr uint32_t ENTRY_NOTIFY_SELECT = CTL_FRAMELIST_ITEM_NOTIFY_SELECT, ENTRY_NOTIFY_CHOOSE = 8;
enum : uint32_t { ENTRY_MSG_DESELECTED = 70, ENTRY_MSG_SELECTED = 71 };
constexpr uint32_t TIMER_CLOSE = 1;
enum : uint32_t { ENTRY_CHILD_HIGHLIGHT = 0, ENTRY_CHILD_NAME = 1, ENTRY_CHILD_SUB = 2, ENTRY_CHILD_THUMB = 3 };

// Carries a number in a message's pointer parameter; the receiver casts it back and must not
// follow it as an address.
void* Word(uint32_t value) { return (void*)(uintptr_t)value; }

// Null for an id outside the table. CONST_MISSIONS itself is outside, so the entry class uses it
// to stand for no mission.
const uint32_t* MissionRow(uint32_t mission) {
    return mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
}

// A mission without a row falls back to the random entry's text.
uint32_t SubText(uint32_t mission) {
    const uint32_t* row = MissionRow(mission);
    return row ? row[MISSION_DATA_SUB_TEXT] : TEXT_MISSION_RANDOM_SUB;
}

// The control procedure and the setter have to belong together, so marked picks both.
uint32_t MakeText(uint32_t parent, uint32_t code, uint32_t styles, CodedString text, bool marked) {
    uint32_t frame = FrameCreate(parent, styles, code, marked ? CtlTextMlProc : CtlTextProc, nullptr, nullptr);
    if (marked)
        CtlTextMlSetCodedText(frame, text);
    else
        CtlTextSetCodedText(frame, text);
    return frame;
}

// --- Entry ------------------------------------------------------------------------

class CGmSelectMissionEntry : public CUiCtlArranged {
public:
    // A null create parameter makes the random entry: the id becomes CONST_MISSIONS, the row is
    // null, and both texts fall back to the random ones.
    void OnCreate(void* record) override {
        const uint32_t* mission = (const uint32_t*)CreateParam(record);
        const uint32_t  id = mission ? *mission : CONST_MISSIONS;
        const uint32_t* row = MissionRow(id);
        // The highlight is as large as the entry, so it is put on a lower layer than the name, the
        // sub text and the picture.
        if (uint32_t highlight = FrameCreate(m_frameId, 0, ENTRY_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr))
            FrameSetLayer(highlight, -1);
        const CtlViewChild page = {0, CtlTextMlProc, nullptr};
        uint32_t           view = FrameCreate(m_frameId, DESCRIPTION_STYLES, ENTRY_CHILD_NAME, UiCtlViewProc, &page, nullptr);
        // The text belongs to the view's page, not to the view frame.
        CtlTextMlSetCodedText(CtlViewGetPage(view),
                              TextEncodeId(row ? row[MISSION_CLIENT_DATA_NAME_TEXT] : TEXT_MISSION_RANDOM));
        uint32_t sub = MakeText(m_frameId, ENTRY_CHILD_SUB, LABEL_STYLES, TextEncodeId(mission ? SubText(id) : TEXT_MISSION_RANDOM_SUB),
                                false);
        CtlTextSetFormat(sub, TEXT_STYLE_SUB);
        uint32_t thumb = FrameCreate(m_frameId, 256, ENTRY_CHILD_THUMB, MapPictureProc, nullptr, nullptr);
        // The random entry's picture is never given a mission.
        if (mission) {
            uint32_t shown = id;
            FrameSendMsg(thumb, UICTLMISSIONTHUMB_MSG_SET_MISSION, &shown, nullptr);
        }
        // Mouse flags are cleared on the children that cover the entry, so clicks and hovering go
        // to the entry, whose handlers are below.
        for (uint32_t code : {ENTRY_CHILD_NAME, ENTRY_CHILD_SUB, ENTRY_CHILD_THUMB})
            FrameSetMouseFlags(Child(code), 0, 0xFFFFFFFF);
    }
    // Select is sent before choose. The window answers choose by pressing OK, which reads the
    // list's selection, so the reverse order could pick the entry selected before.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        FrameNotifyParent(m_frameId, ENTRY_NOTIFY_SELECT, 0, 0);
        if (mouse->doubleClick)
            FrameNotifyParent(m_frameId, ENTRY_NOTIFY_CHOOSE, 0, 0);
    }
    // A null record means that the mouse has left.
    void OnMouseFocus(void* record) override {
        FrameSendMsg(Child(ENTRY_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, Word(record != nullptr), nullptr);
    }
    // Turns the two selection messages into one state on the highlight and leaves other messages
    // unclaimed.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != ENTRY_MSG_DESELECTED && hdr->msgId != ENTRY_MSG_SELECTED)
            return false;
        CGmSelectMissionEntry* self = static_cast<CGmSelectMissionEntry*>(ctl);
        FrameSendMsg(self->Child(ENTRY_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     Word(hdr->msgId == ENTRY_MSG_SELECTED), nullptr);
        *answer = 0;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, ENTRY_HEIGHT};
            return;
        }
        const float line = FrameGetFontHeight(m_frameId), pad = std::ceil(line / 2);
        FrameSetRect(Child(ENTRY_CHILD_HIGHLIGHT), {0, 0}, {width, height});
        // At most a third of the width, so a narrow entry keeps room for its texts; the square is
        // then centred in the height.
        const float thumb = std::min(height, width / 3);
        FrameSetRect(Child(ENTRY_CHILD_THUMB), {0, (height - thumb) / 2}, {thumb, thumb});
        // Held at 0 so that a very narrow entry does not produce a negative width.
        const float left = thumb + pad, inner = std::max(0.0f, width - left - pad);
        FrameSize   sub = FrameMeasureSize(Child(ENTRY_CHILD_SUB), {inner, MEASURE_HEIGHT});
        FrameSetRect(Child(ENTRY_CHILD_SUB), {left, height - pad - sub.height}, {inner, sub.height});
        const float nameTop = height - pad - sub.height - line;
        FrameSetRect(Child(ENTRY_CHILD_NAME), {left, line}, {inner, std::max(0.0f, nameTop - line)});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
};

// --- Foe options panel -------------------------------------------------------------

class CGmSelectMissionFoes : public CUiCtlArranged {
public:
    // Receives the same request as the window, which passes its own create parameter on.
    void OnCreate(void* record) override {
        const GmMissionChoiceRequest* request = (const GmMissionChoiceRequest*)CreateParam(record);
        // The options are copied because they are read again on later selections and messages,
        // when the request may be gone.
        if (request && request->options)
            m_options.assign(request->options, request->options + request->optionCount);
        uint32_t drop = FrameCreate(m_frameId, DROP_STYLES, GM_SELECT_MISSION_FOE_CHILD_DROP, UiCtlDropListProc, nullptr,
                                    nullptr);
        // Item codes are the option's index plus one, with 0 kept for random; ShowDescription and
        // Chosen undo this shift.
        CtlDropListAddItem(drop, TextEncodeId(TEXT_FOE_RANDOM), 0);
        for (uint32_t i = 0; i < m_options.size(); ++i)
            CtlDropListAddItem(drop, TextEncodeId(m_options[i].nameText), i + 1);
        CtlDropListSelect(drop, 0);
        const CtlViewChild page = {0, CtlTextMlProc, nullptr};
        FrameCreate(m_frameId, DESCRIPTION_STYLES, GM_SELECT_MISSION_FOE_CHILD_DESCRIPTION, UiCtlViewProc, &page, nullptr);
        MakeText(m_frameId, GM_SELECT_MISSION_FOE_CHILD_LABEL, LABEL_STYLES, TextEncodeId(TEXT_FOE_LABEL), false);
        uint32_t mission =
            MakeText(m_frameId, GM_SELECT_MISSION_FOE_CHILD_MISSION, LABEL_STYLES, TextEncodeId(TEXT_MISSION_RANDOM_SUB), false);
        CtlTextSetFormat(mission, TEXT_STYLE_SUB);
        // Called last because it writes to the description view, which did not exist yet when item
        // 0 was selected above.
        ShowDescription(0);
    }
    // The notice's parameter is the code of the selected item.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_SELECT_MISSION_FOE_CHILD_DROP && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION)
            ShowDescription((uint32_t)n->param);
    }
    // Both messages answer 1; others are left unclaimed.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGmSelectMissionFoes* self = static_cast<CGmSelectMissionFoes*>(ctl);
        switch (hdr->msgId) {
        // With the random item selected each request draws afresh, so two requests may differ. The
        // window asks once per choice.
        case GM_SELECT_MISSION_FOE_MSG_GET_OPTION:
            ASSERT(result && "option");
            if (result)
                *(uint32_t*)result = self->Chosen();
            break;
        case GM_SELECT_MISSION_FOE_MSG_SET_MISSION: {
            // Mission 0 stands for the random entry, matching what MissionOf returns for it, so it
            // is not looked up as a mission.
            const uint32_t mission = (uint32_t)(uintptr_t)param;
            CtlTextSetCodedText(FrameGetChild(self->m_frameId, GM_SELECT_MISSION_FOE_CHILD_MISSION),
                                TextEncodeId(mission ? SubText(mission) : TEXT_MISSION_RANDOM_SUB));
            break;
        }
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, FOES_HEIGHT};
            return;
        }
        const float line = FrameGetFontHeight(m_frameId), pad = std::ceil(line / 2);
        float       top = height - line;
        const float inner = std::max(0.0f, width - 2 * pad);
        uint32_t    mission = Child(GM_SELECT_MISSION_FOE_CHILD_MISSION);
        FrameSize   ms = FrameMeasureSize(mission, {inner, MEASURE_HEIGHT});
        FrameSetRect(mission, {pad, top - ms.height}, {inner, ms.height});
        top -= ms.height + pad;
        uint32_t  drop = Child(GM_SELECT_MISSION_FOE_CHILD_DROP), label = Child(GM_SELECT_MISSION_FOE_CHILD_LABEL);
        FrameSize ds = FrameMeasureSize(drop, {inner, MEASURE_HEIGHT});
        FrameSize ls = FrameMeasureSize(label, {inner, ds.height});
        // Centres the label on the drop list's row: with heights 12 and 20 and the row at y 110,
        // it goes to y 114.
        FrameSetRect(label, {pad, top - ds.height + (ds.height - ls.height) / 2}, {ls.width, ls.height});
        // The left margin, the label and one more pad. With a label 40 wide the list starts at 52
        // and is 242 wide in a panel of 300.
        const float dropLeft = 2 * pad + ls.width;
        FrameSetRect(drop, {dropLeft, top - ds.height}, {std::max(0.0f, width - pad - dropLeft), ds.height});
        top -= ds.height + pad;
        FrameSetRect(Child(GM_SELECT_MISSION_FOE_CHILD_DESCRIPTION), {pad, pad},
                     {inner, std::max(0.0f, top - pad)});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Index 0 and an index past the end both show the random option's description.
    void ShowDescription(uint32_t index) {
        const uint32_t text = index && index <= m_options.size() ? m_options[index - 1].descriptionText
                                                                  : TEXT_FOE_RANDOM_DESCRIPTION;
        CtlTextMlSetCodedText(CtlViewGetPage(Child(GM_SELECT_MISSION_FOE_CHILD_DESCRIPTION)), TextEncodeId(text));
    }

    // Item 0 is the random option; item k the (k-1)-th option.
    uint32_t Chosen() const {
        // This also keeps the modulo below from dividing by zero.
        if (m_options.empty())
            return 0;
        uint32_t item = CtlDropListGetSelection(Child(GM_SELECT_MISSION_FOE_CHILD_DROP));
        // With three options, item 2 gives the value at index 1, while item 0 or an item above 3
        // draws an index from 0 to 2.
        if (!item || item > m_options.size())
            return m_options[RandGetUnsigned() % m_options.size()].value;
        return m_options[item - 1].value;
    }

    // Filled in OnCreate and not changed after it, so the drop list's item codes stay in step with
    // the indexes.
    std::vector<GmFoeOption> m_options;
};

// --- Window -------------------------------------------------------------------------

class CGmSelectMission : public CUiCtlArranged {
public:
    // The mission list is completed first, since the entries are given pointers to its elements
    // and their codes follow its order. The foe panel is made before an entry is selected, because
    // a selection notice is passed on to it.
    void OnCreate(void* record) override {
        const GmMissionChoiceRequest* request = (const GmMissionChoiceRequest*)CreateParam(record);
        // A missing request or mission array simply yields no missions, and the window then closes
        // itself. Ids outside the table are dropped, so later codes count just the kept missions.
        for (uint32_t i = 0; request && request->missions && i < request->missionCount; ++i) {
            if (request->missions[i] < CONST_MISSIONS)
                m_missions.push_back(request->missions[i]);
            else
                LogMsg(2, "SelectMission: mission %u is not a mission: left out", request->missions[i]);
        }
        if (request && !request->optionCount)
            LogMsg(2, "SelectMission: no foe options were offered: the option is 0");
        FrameCreate(m_frameId, BUTTON_STYLES, GM_SELECT_MISSION_CHILD_OK, UiCtlBtnProc, TextEncodeId(TEXT_OK), L"Ok");
        FrameCreate(m_frameId, BUTTON_STYLES, GM_SELECT_MISSION_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"Cancel");
        const CtlViewChild page = {LIST_STYLES, CtlFrameListSelectProc, nullptr};
        uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, GM_SELECT_MISSION_CHILD_LIST, UiCtlViewProc, &page, L"List");
        FrameSubclass(view, UiCtlBorderProc, 0);
        FrameCreate(m_frameId, FOES_STYLES, GM_SELECT_MISSION_CHILD_FOES, GmSelectMissionFoeProc, request, L"Foes");
        uint32_t list = List();
        // Code 0 with no create parameter is the random entry.
        CtlFrameListAddItem(list, {0, 0, GmSelectMissionEntryProc, nullptr});
        // Mission i gets code i + 1, the numbering that MissionOf reverses.
        for (uint32_t i = 0; i < m_missions.size(); ++i)
            CtlFrameListAddItem(list, {0, i + 1, GmSelectMissionEntryProc, &m_missions[i]});
        CtlFrameListSelect(list, 0);
        // A window cannot go while it is being made: it goes on the next tick.
        if (m_missions.empty()) {
            LogMsg(2, "SelectMission: no mission to choose from: the window closes");
            // OnTimer destroys the window when this fires.
            FrameSetTimer(m_frameId, TIMER_CLOSE, 0);
        }
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_CLOSE)
            FrameDestroy(m_frameId);
    }
    // A single click arrives as a selection and updates the foe panel's mission text. A double
    // click arrives as an item notice whose parameter points to the entry's own notice, and it
    // presses OK, so both ways of choosing run through Choose.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_SELECT_MISSION_CHILD_OK && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            Choose();
        } else if (n->childCode == GM_SELECT_MISSION_CHILD_CANCEL && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_SELECT_MISSION_CHILD_LIST) {
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
                FrameSendMsg(Child(GM_SELECT_MISSION_CHILD_FOES), GM_SELECT_MISSION_FOE_MSG_SET_MISSION,
                             Word(MissionOf((uint32_t)n->param)), nullptr);
            else if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                     ((const CtlFrameListNotify*)n->param)->notifyId == ENTRY_NOTIFY_CHOOSE)
                CtlBtnClick(Child(GM_SELECT_MISSION_CHILD_OK));
        }
    }
    // Returns 0 both for the random entry and for no selection; Choose treats the two alike.
    uint32_t Selected() const {
        CtlFrameListSelection s = CtlFrameListGetSelection(List());
        return s.hasSelection ? s.code : 0;
    }

protected:
    // Stacks upwards from the bottom: buttons, foe panel, list. At 400 by 500 with buttons 100 by
    // 24, Cancel is at x 300 and OK at x 200, the panel takes y 24 to 184, and the list the
    // remaining 316.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  ok = Child(GM_SELECT_MISSION_CHILD_OK), cancel = Child(GM_SELECT_MISSION_CHILD_CANCEL);
        FrameSize os = FrameMeasureSize(ok, {width, MEASURE_HEIGHT}), cs = FrameMeasureSize(cancel, {width, MEASURE_HEIGHT});
        // Both buttons share the larger size, so a long label on one widens the other too.
        const float bw = std::max({BUTTON_MIN_WIDTH, os.width, cs.width}), bh = std::max(os.height, cs.height);
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        FrameSetRect(cancel, {width - bw, 0}, {bw, bh});
        FrameSetRect(ok, {std::max(0.0f, width - 2 * bw), 0}, {bw, bh});
        // In a short window the list gives way first: at height 100 with buttons 24 high, the
        // panel gets 76 and the list 0.
        const float foes = std::min(FOES_HEIGHT, std::max(0.0f, height - bh));
        FrameSetRect(Child(GM_SELECT_MISSION_CHILD_FOES), {0, bh}, {width, foes});
        FrameSetRect(Child(GM_SELECT_MISSION_CHILD_LIST), {0, bh + foes}, {width, std::max(0.0f, height - bh - foes)});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(GM_SELECT_MISSION_CHILD_LIST)); }
    // Entry code k names the k-th offered mission; 0 the random entry.
    uint32_t MissionOf(uint32_t code) const { return code && code <= m_missions.size() ? m_missions[code - 1] : 0; }

    // Settles the mission, asks the panel for the foe option, tells the parent, then closes the
    // window.
    void Choose() {
        // OK can still be pressed in the time before the closing timer fires; nothing is reported
        // then.
        if (m_missions.empty())
            return;
        uint32_t code = Selected();
        // The draw gives a code from 1 to the number of missions, so it cannot land on the random
        // entry again.
        if (!code && !m_missions.empty())
            code = 1 + RandGetUnsigned() % (uint32_t)m_missions.size();
        // The option stays 0 if the panel writes nothing. The parent gets a pointer to this local,
        // so it must take what it needs during the notification.
        GmMissionChoice choice = {MissionOf(code), 0};
        FrameSendMsg(Child(GM_SELECT_MISSION_CHILD_FOES), GM_SELECT_MISSION_FOE_MSG_GET_OPTION, nullptr, &choice.option);
        // The parent may destroy the window while handling the notice, and this object with it.
        // The id is copied so that no member is read afterwards, and the validity test avoids
        // destroying the frame twice.
        const uint32_t self = m_frameId;
        FrameNotifyParent(self, GM_SELECT_MISSION_NOTIFY_CHOSEN, (uintptr_t)&choice, 0);
        if (FrameIsValid(self))
            FrameDestroy(self);
    }

    // Entries are created from the addresses of these elements, so nothing may be added once the
    // entries are being made.
    std::vector<uint32_t> m_missions;
};

}  // namespace

// The exported procedures just bind their class to UiCtlInstanceProc; the window names the other
// two when it creates its panel and entries.
uint32_t GmSelectMissionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSelectMission>(hdr, param, result);
}
uint32_t GmSelectMissionFoeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSelectMissionFoes>(hdr, param, result);
}
uint32_t GmSelectMissionEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSelectMissionEntry>(hdr, param, result);
}

// Gives an entry code, not a mission id: 0 for the random entry, for no selection, or for a frame
// on which no such window is found.
uint32_t GmSelectMissionGetSelected(uint32_t frameId) {
    CGmSelectMission* window = UiCtlFind<CGmSelectMission>(frameId);
    return window ? window->Selected() : 0;
}
