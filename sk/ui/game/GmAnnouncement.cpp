// The announcement window: a scrolling view of one marked-up text.
#include "sk/ui/game/GmAnnouncement.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"

namespace {

// Shows one coded text in a scrolling view that fills the window. The text is taken from the
// create parameter once, at creation, and later calls only answer the wanted size and fit the view
// to the content area.
constexpr uint32_t VIEW_STYLES = 0x20080;

class CGmAnnouncement : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void* record) override {
        CodedString text = (CodedString)CreateParam(record);
        // Without a text no view is made, though the window itself remains; OnSize therefore
        // checks for the child.
        if (!text || !text[0]) {
            LogMsg(2, "Announcement window: opened without its text");
            return;
        }
        const CtlViewChild page = {0, CtlTextMlProc, nullptr};
        uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, GM_ANNOUNCEMENT_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        // The text goes to the view's page, the marked-up text control, and not to the view
        // itself.
        CtlTextMlSetCodedText(CtlViewGetPage(view), text);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = {GM_ANNOUNCEMENT_WIDTH, GM_ANNOUNCEMENT_HEIGHT};
        // Answered only when wanted has been filled in.
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t view = FrameGetChild(m_frameId, GM_ANNOUNCEMENT_CHILD_VIEW); view && size)
            FrameSetRect(view, {0, 0}, {size->contentWidth, size->contentHeight});
    }
};

}  // namespace

uint32_t GmAnnouncementProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAnnouncement>(hdr, param, result);
}
