// The credits control: the roll and the window.
#include "sk/ui/controls/GmCredits.h"

#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Shows one chapter's credits categories in a list, in one of two modes that Window() reads from
// the frame's style. In the roll, OnSize puts the list below the visible area, OnTime moves the
// content up by the clock, and the frame is destroyed when the offset passes m_end. In the window,
// the list is a page inside a view and a drop list picks the chapter. Both modes fill the list
// through ShowChapter, reached by the class message or by the drop list's notification.
constexpr uint32_t CHAPTERS = 5;
uint32_t (*s_now)() = nullptr;

uint32_t Now() { return s_now ? s_now() : TimeGetMs(); }

class GmCredits : public CUiCtl {
public:
    uint32_t m_last   = 0;
    float    m_offset = 0;
    // The offset at which the roll ends; 0 until OnSize has measured the list.
    float    m_end    = 0;

    void OnCreate(void*) override {
        if (Window()) {
            FrameCreate(m_frameId, 0x20000, GMCREDITS_CHILD_LIST, UiCtlViewProc, nullptr, nullptr);
            CtlViewChild page = {0, CtlFrameListProc, nullptr};
            FrameSendMsg(Child(GMCREDITS_CHILD_LIST), CTL_VIEW_MSG_CREATE_PAGE, &page, nullptr);
            uint32_t chapters = FrameCreate(m_frameId, 0x100, GMCREDITS_CHILD_CHAPTERS, UiCtlDropListProc, nullptr, nullptr);
            for (uint32_t c = 1; c <= CHAPTERS; ++c)
                CtlDropListAddItem(chapters, TextEncodeId(ConstChapterGetName(c)), c);
            return;
        }
        if (uint32_t list = FrameCreate(m_frameId, 0x100, GMCREDITS_CHILD_LIST, CtlFrameListProc, nullptr, nullptr))
            FrameSetMouseFlags(list, 0, 0xFFFFFFFF);
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        // The clock is read before time messages are registered, so the first step counts from
        // creation and not from 0.
        m_last = Now();
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode == GMCREDITS_CHILD_CHAPTERS && note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            uint32_t chapters = Child(GMCREDITS_CHILD_CHAPTERS);
            // The notification carries the item's index, which is looked up to get the chapter.
            ShowChapter(CtlDropListGetItemData(chapters, (uint32_t)note->param));
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        if (Window()) {
            FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
            FramePlaceInMargins(Child(GMCREDITS_CHILD_CHAPTERS), 0x130, &margins, nullptr);
            FramePlaceInMargins(Child(GMCREDITS_CHILD_LIST), 0x60, &margins, nullptr);
            return;
        }
        uint32_t list = Child(GMCREDITS_CHILD_LIST);
        if (!list)
            return;
        FrameSize measured = FrameMeasureSize(list, {size->contentWidth, 0});
        // The list's top edge starts at the bottom of the content area. It has to rise by the
        // content height to reach the top and by its own height to leave: 600 and 1400 units give
        // m_end = 2000, or 125 seconds at 16 units a second.
        FrameSetRect(list, {0, -measured.height}, {size->contentWidth, measured.height});
        m_end = size->contentHeight + measured.height;
    }

    void OnTime(void*) override {
        if (Window())
            return;
        uint32_t now = Now();
        // The unsigned difference stays right when the millisecond counter wraps. 500 ms adds 500
        // * 16 / 1000 = 8 units.
        m_offset += (float)(now - m_last) * GMCREDITS_ROLL_SPEED / 1000;
        m_last = now;
        if (m_offset > m_end) {
            FrameDestroy(m_frameId);
            // Nothing below may run once the frame is destroyed.
            return;
        }
        FrameSetContentOffset(m_frameId, {0, m_offset});
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != GMCREDITS_MSG_SHOW_CHAPTER)
            return false;
        static_cast<GmCredits*>(ctl)->ShowChapter((uint32_t)(uintptr_t)param);
        *answer = 0;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    bool     Window() const { return FrameTestStyles(m_frameId, GMCREDITS_STYLE_WINDOW) != 0; }

    // The list that holds the category rows: the child itself in the roll, the view's page in the
    // window; 0 if there is none.
    uint32_t CategoryList() const {
        uint32_t list = Child(GMCREDITS_CHILD_LIST);
        if (list && Window()) {
            uint32_t page = 0;
            FrameSendMsg(list, CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
            return page;
        }
        return list;
    }

    void ShowChapter(uint32_t chapter) {
        // The roll has no drop list, so this step is skipped there. A chapter outside 1..5 leaves
        // the selection alone but still goes to the enumeration below.
        if (uint32_t chapters = Child(GMCREDITS_CHILD_CHAPTERS)) {
            if (chapter >= 1 && chapter <= CHAPTERS)
                CtlDropListSelect(chapters, chapter - 1);
        }
        uint32_t list = CategoryList();
        if (!list)
            return;
        // Without the clear, the rows of the chapter shown before would stay.
        FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        uint32_t cursor = 0;
        for (;;) {
            // The item's code is the cursor as it was before ConstCreditsEnum is handed its
            // address to move it on.
            uint32_t    code   = cursor;
            const void* record = ConstCreditsEnum(chapter, &cursor);
            if (!record)
                break;
            CtlFrameListAddItem(list, {0, code, CreditsCategoryProc, record});
        }
    }
};

}  // namespace

uint32_t GmCreditsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCredits>(hdr, param, result);
}

void GmCreditsSetClockForTest(uint32_t (*now)()) { s_now = now; }
