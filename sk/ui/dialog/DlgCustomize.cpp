// The window layout page of the options window and its check-box list.
#include "sk/ui/dialog/DlgOptions.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlPlace.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t BUTTON_STYLES   = 0x20100;
constexpr uint32_t CHECK_STYLES    = 0x8300;
constexpr uint32_t VIEW_STYLES     = 0x20000;
constexpr uint32_t PLACE_STYLES    = FRAME_STYLE_HIDDEN;
// Each placement with FRAME_PLACE_CONSUME_V takes the placed frame's height off the margins, so
// frames placed one after another with the same margins stack from the top down.
constexpr uint32_t PLACE_HEADING   = FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V;
constexpr uint32_t PLACE_IN_COLUMN = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V;
constexpr float    COLUMN_WIDTH    = 210;
constexpr float    BUTTON_MIN_WIDTH = 140;

enum : uint32_t {
    CHILD_INTRO   = 2,
    CHILD_HINT    = 3,
    CHILD_HEADING = 4,
};

// One window's placement as it was when the page opened, which is what Undo writes back.
struct Saved {
    uint32_t   childCode;
    uint32_t   windowPref;
    PrefWindow placement;
};

// The page works through the window preferences. It takes a snapshot of them when it opens, its
// two buttons write preferences, and the resulting change messages come back through ClassMsg to
// WindowChanged, which enables the buttons. The list of check boxes is a separate frame inside the
// view and shares only the preferences with the page.
class DlgCustomize : public CUiCtl {
public:
    uint32_t       m_firstPlaceCode = 0;
    TArray<Saved>  m_saved;

    void OnCreate(void*) override {
        // The record starts zeroed and the broadcast's receivers fill it in. If none answers,
        // count and viewFrame stay 0, and the page opens with no saved windows and no place
        // frames.
        DlgCustomizeWindows windows = {};
        FrameBroadcastMsg(UI_MSG_GET_HUD_CUSTOMISATION, &windows, nullptr);
        m_firstPlaceCode = windows.firstPlaceCode;
        Button(DLGCUSTOMIZE_BTN_DEFAULTS, 41930);
        Button(DLGCUSTOMIZE_BTN_UNDO, 41982);
        // Nothing differs from the snapshot yet; WindowChanged enables the button at the first
        // change that does.
        Enable(DLGCUSTOMIZE_BTN_UNDO, false);
        FrameCreate(m_frameId, 0x100, CHILD_INTRO, CtlTextProc, TextEncodeId(758), nullptr);
        FrameCreate(m_frameId, 0, CHILD_HINT, CtlTextProc, TextEncodeId(760), nullptr);
        if (uint32_t heading = FrameCreate(m_frameId, 0, CHILD_HEADING, CtlTextProc, TextEncodeId(38704), nullptr))
            FrameSetTextStyle(heading, 8);
        if (uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, DLGCUSTOMIZE_LIST, UiCtlViewProc, nullptr, nullptr)) {
            FrameSubclass(view, UiCtlPanelProc, 0);
            // The list is handed a pointer to a local record, so it must take what it needs while
            // it is being created. Its OnCreate does so and keeps only the preference ids.
            CtlViewChild content = {0, DlgCustomizeListProc, &windows};
            FrameSendMsg(view, CTL_VIEW_MSG_CREATE_PAGE, &content, nullptr);
        }
        for (uint32_t i = 0; i < windows.count; ++i) {
            Saved saved = {windows.childCodes[i], windows.windowPrefs[i], {}};
            PrefGetWindow(saved.windowPref, &saved.placement);
            m_saved.Add(saved);
        }
        // These frames are children of viewFrame, not of this page, and their codes count up from
        // the first one: with a first code of 100, the window at index 2 gets 102. Without a view
        // frame none are made.
        for (uint32_t i = 0; windows.viewFrame && i < windows.count; ++i) {
            UiCtlPlaceCreate place = {windows.childCodes[i], windows.windowPrefs[i]};
            FrameCreate(windows.viewFrame, PLACE_STYLES, m_firstPlaceCode + i, UiCtlPlaceProc, &place, nullptr);
        }
        // This has to come after the loop that fills m_saved, since AllDefault looks only at the
        // windows in it.
        Enable(DLGCUSTOMIZE_BTN_DEFAULTS, !AllDefault());
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_WINDOW_CHANGED);
    }

    void OnDestroy() override { FrameBroadcastMsg(UI_MSG_CUSTOMIZE_CLOSED, nullptr, nullptr); }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        if (note->childCode == DLGCUSTOMIZE_BTN_DEFAULTS) {
            for (uint32_t i = m_saved.Count(); i-- > 0;)
                PrefResetWindow(m_saved[i].windowPref);
            // The button is disabled after the loop, not before it. WindowChanged enables it
            // whenever a window is away from its default, so a message handled during the loop
            // could switch it on again: with three moved windows, two are still moved after the
            // first reset.
            Enable(DLGCUSTOMIZE_BTN_DEFAULTS, false);
        } else if (note->childCode == DLGCUSTOMIZE_BTN_UNDO) {
            // Undo goes back to the state at the page's opening, not one step, so it also takes
            // back a click on Defaults.
            for (uint32_t i = 0; i < m_saved.Count(); ++i)
                PrefSetWindow(m_saved[i].windowPref, m_saved[i].placement);
            // Disabled last for the same reason as Defaults above: while some windows are not yet
            // restored, a change message would enable it again.
            Enable(DLGCUSTOMIZE_BTN_UNDO, false);
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            Arrange(size->contentWidth, size->contentHeight);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PREF_WINDOW_CHANGED)
            return false;
        *answer = 0;
        // A message without a parameter is still answered, but changes nothing.
        if (param)
            static_cast<DlgCustomize*>(ctl)->WindowChanged(((const PrefUiWindowMsg*)param)->pref);
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Enable(uint32_t code, bool on) {
        if (uint32_t child = Child(code))
            FrameEnable(child, on ? 1 : 0);
    }
    void Button(uint32_t code, uint32_t text) {
        FrameCreate(m_frameId, BUTTON_STYLES, code, UiCtlBtnProc, TextEncodeId(text), nullptr);
    }

    // True for an empty list too, which leaves Defaults disabled when there are no windows.
    bool AllDefault() const {
        for (uint32_t i = 0; i < m_saved.Count(); ++i) {
            if (!PrefGetWindowDefault(m_saved[i].windowPref))
                return false;
        }
        return true;
    }

    bool AllAsSaved() const {
        for (uint32_t i = 0; i < m_saved.Count(); ++i) {
            PrefWindow now;
            PrefGetWindow(m_saved[i].windowPref, &now);
            if (!PrefWindowEqual(now, m_saved[i].placement))
                return false;
        }
        return true;
    }

    // This only enables buttons and never disables them. Moving a window back by hand to its saved
    // place therefore leaves Undo enabled until it is clicked.
    void WindowChanged(uint32_t pref) {
        bool ours = false;
        for (uint32_t i = 0; i < m_saved.Count() && !ours; ++i)
            ours = m_saved[i].windowPref == pref;
        // The message arrives for window preferences in general; those outside the snapshot must
        // not affect the buttons.
        if (!ours)
            return;
        if (!AllDefault())
            Enable(DLGCUSTOMIZE_BTN_DEFAULTS, true);
        if (!AllAsSaved())
            Enable(DLGCUSTOMIZE_BTN_UNDO, true);
    }

    // The heading goes across the whole width, then the column on the right is filled from the
    // top, and the list gets what is left. The order of the calls is the order on screen, as each
    // one uses up part of its margins.
    void Arrange(float width, float height) {
        float     f       = FrameGetFontHeight(m_frameId);
        FrameRect margins = {0, 0, width, height};
        FramePlaceInMargins(Child(CHILD_HEADING), PLACE_HEADING, &margins, nullptr);
        FrameMarginsShrink(f / 2, FRAME_EDGE_TOP, &margins);
        // A page narrower than the column gives it all its width and the list none.
        FrameRect column = {std::max(margins.left, margins.right - COLUMN_WIDTH), margins.bottom, margins.right,
                            margins.top};
        FramePlaceInMargins(Child(CHILD_INTRO), PLACE_HEADING, &column, nullptr);
        FrameMarginsShrink(f / 2, FRAME_EDGE_TOP, &column);
        FramePlaceInMargins(Child(CHILD_HINT), PLACE_HEADING, &column, nullptr);
        for (uint32_t code : {(uint32_t)DLGCUSTOMIZE_BTN_DEFAULTS, (uint32_t)DLGCUSTOMIZE_BTN_UNDO}) {
            FrameMarginsShrink(f / 2, FRAME_EDGE_TOP, &column);
            FrameMarginsParams wide = {};
            wide.inputMask          = FRAME_MARGINS_MIN_WIDTH;
            // The least width is capped at the column's, so the button cannot be forced wider than
            // a narrow page: 140 in the full column of 210, but 100 on a page 100 wide.
            wide.width              = std::min(BUTTON_MIN_WIDTH, column.right - column.left);
            FramePlaceInMargins(Child(code), PLACE_IN_COLUMN, &column, &wide);
        }
        // The column is a copy, so margins still has the top edge from below the heading, and the
        // list starts level with the intro. With a width of 600 and a font height of 16 the column
        // begins at 390 and the list ends at 382. At a width of 150 both values are clamped to 0.
        FrameRect list = {margins.left, margins.bottom, std::max(margins.left, column.left - f / 2), margins.top};
        FramePlaceInMargins(Child(DLGCUSTOMIZE_LIST), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &list, nullptr);
    }
};

// Each box's child code is the preference id of its window. That lets OnNotify pass the code
// straight to the preference call, and ClassMsg find the box from the changed preference, without
// a table between them.
class DlgCustomizeList : public CUiCtl {
public:
    TArray<uint32_t> m_boxes;  // child codes (window preferences), top to bottom

    void OnCreate(void* record) override {
        const DlgCustomizeWindows* windows = (const DlgCustomizeWindows*)CreateParam(record);
        if (!windows)
            ErrAssert("data.createParam", __FILE__, __LINE__);
        for (uint32_t i = 0; i < windows->count; ++i) {
            uint32_t window = FrameGetChild(windows->viewFrame, windows->childCodes[i]);
            // A window whose frame does not exist has no title to show and gets no box. Windows
            // skipped here are still in the page's snapshot, so Defaults and Undo act on them as
            // well.
            if (!window || (windows->flags[i] & DLGCUSTOMIZE_WINDOW_UNLISTED))
                continue;
            uint32_t code = windows->windowPrefs[i];
            // Two windows sharing a preference would need the same child code, which must be
            // unique among the boxes.
            if (FrameGetChild(m_frameId, code))
                ErrAssert("!FrameGetChild(frameId, childCode)", __FILE__, __LINE__);
            const wchar_t* title = FrameGetTitleText(window);
            CodedString    label = TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, title ? title : L"")});
            uint32_t       box   = FrameCreate(m_frameId, CHECK_STYLES, code, UiCtlBtnProc, label, nullptr);
            if (!box)
                continue;
            CtlBtnSetChecked(box, PrefGetWindowVisible(code) ? 1 : 0);
            // Only boxes that were really created are recorded, so measuring and layout can look
            // up every entry.
            m_boxes.Add(code);
        }
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_WINDOW_CHANGED);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->notifyId == CTLBTN_NOTIFY_CHECKED || note->notifyId == CTLBTN_NOTIFY_UNCHECKED)
            PrefSetWindowVisible(note->childCode, note->notifyId == CTLBTN_NOTIFY_CHECKED ? 1 : 0);
    }

    // The list is as wide as its widest box and as high as all of them together: boxes of 120 x 20
    // and 90 x 20 give 120 x 40.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        FrameSize total = {0, 0};
        for (uint32_t i = 0; i < m_boxes.Count(); ++i) {
            FrameSize box = FrameMeasureSize(FrameGetChild(m_frameId, m_boxes[i]), {0, 0});
            total.width   = box.width > total.width ? box.width : total.width;
            total.height += box.height;
        }
        *measure->wanted = total;
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The margins are shared by all the boxes, and each placement lowers the top edge for the
        // next, which gives the order of m_boxes from top to bottom.
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        for (uint32_t i = 0; i < m_boxes.Count(); ++i)
            FramePlaceInMargins(FrameGetChild(m_frameId, m_boxes[i]), PLACE_HEADING, &margins, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PREF_WINDOW_CHANGED)
            return false;
        *answer                        = 0;
        const PrefUiWindowMsg* changed = (const PrefUiWindowMsg*)param;
        // This keeps a box in step when its window is shown or hidden by other means than the box.
        // A message without window data leaves the box as it is, and a window without a box is
        // ignored.
        if (changed && changed->window) {
            if (uint32_t box = FrameGetChild(ctl->m_frameId, changed->pref))
                CtlBtnSetChecked(box, changed->window->flags & PREF_WINDOW_SHOWN);
        }
        return true;
    }
};

}  // namespace

uint32_t DlgCustomizeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgCustomize>(hdr, param, result);
}

uint32_t DlgCustomizeListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgCustomizeList>(hdr, param, result);
}
