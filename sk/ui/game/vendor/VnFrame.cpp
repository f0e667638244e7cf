// The vendor window: the page control and the page table. Each offer adds
// the page of its service, in arrival order; a tab change is passed to every
// page; a page's close notification ends the window with all its pages.
#include "sk/ui/game/vendor/Vn.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlPage.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlPage.h"

namespace {

// Keeps the vendor window's pages in one page control and gives each page a code by counting up.
// An offer message reaches AddPage, which looks its service up in the table and adds that row's
// page. OnNotify later walks the same codes to reach every page. The window's size is whatever the
// page control measures.
constexpr uint32_t PAGES_STYLES = 0x2280;
constexpr uint32_t TEXT_NONE    = 100298;

// Indexed by service number, so the order of the rows is the mapping: service 9 opens the tabard
// page and 11 the sell page. Row 7 has no proc, and AddPage drops an offer for it.
const VnPageDef s_vnPageTable[CHAR_TRANSACTIONS] = {
    {VnAcctNameSetProc, 58765},
    {VnBuyProc, 964},
    {VnCollectProc, 968},
    {VnCraftProc, 972},
    {VnCustomizeProc, 977},
    {VnGuildAddServiceProc, 980},
    {VnGuildAdjustFactionProc, 1008},
    {nullptr, TEXT_NONE},
    {VnGuildRegisterProc, 1023},
    {VnGuildTabardProc, 1036},
    {VnLearnSkillProc, 1038},
    {VnSellProc, 1045},
    {VnTradeBuyProc, 1049},
    {VnTradeSellProc, 1056},
    {VnUnlockHeroProc, 36206},
    {VnUnlockItemProc, 1071},
    {VnUnlockSkillProc, 1077},
};

class CVnFrame : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, PAGES_STYLES, VN_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        ASSERT(n->childCode == VN_CHILD_PAGES && "msg.controlId == CTL_PAGE");
        if (n->notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            // The pages get VN_MSG_OFFER with a null parameter, while the same message sent to
            // this window carries a descriptor. A page's handler must therefore accept null.
            for (uint32_t code = 0; code < m_pageCount; ++code)
                if (uint32_t page = CtlPageGetPageFrame(Pages(), (int32_t)code))
                    FrameSendMsg(page, VN_MSG_OFFER, nullptr, nullptr);
        } else if (n->notifyId == CTL_PAGE_NOTIFY_PAGE && n->param &&
                   ((const CtlPageNotify*)n->param)->notifyId == VN_NOTIFY_CLOSE) {
            // Kept as the last step, since this destroys the frame that the handler is running
            // for.
            FrameDestroy(m_frameId);
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = FrameMeasureSize(Pages(), FrameSize{measure->width, measure->height});
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != VN_MSG_OFFER)
            return false;
        static_cast<CVnFrame*>(self)->AddPage((const VnPageDescriptor*)param);
        *answer = 0;
        return true;
    }

private:
    uint32_t m_pageCount = 0;

    uint32_t Pages() const { return FrameGetChild(m_frameId, VN_CHILD_PAGES); }

    void AddPage(const VnPageDescriptor* d) {
        if (!d) {
            LogMsg(2, "Vendor: an offer without its descriptor; dropped");
            return;
        }
        const VnPageDef& def = VnGetPageDef(d->service);
        if (!def.proc) {
            LogMsg(2, "Vendor: service %u has no page; dropped", d->service);
            return;
        }
        // The running count is the page's code, so codes stay dense from 0, as the loop in
        // OnNotify needs. A dropped offer returns earlier and uses up no code: if the second of
        // three offers is dropped, the third gets code 1.
        const CtlPageAdd add = {TextEncodeId(def.titleText), 0, (int32_t)m_pageCount, def.proc, d};
        ++m_pageCount;
        CtlPageAddPage(Pages(), add);
        // The wanted size comes from the page control, so a new page can change it.
        FrameInvalidateSize(m_frameId);
    }
};

}  // namespace

const VnPageDef& VnGetPageDef(uint32_t service) {
    // A service number past the table gets the CHAR_TRANSACTION_NONE row, so the reference
    // returned is valid for any input.
    return s_vnPageTable[service < CHAR_TRANSACTIONS ? service : CHAR_TRANSACTION_NONE];
}

uint32_t VnFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnFrame>(hdr, param, result);
}
