// A category of the tournament parties page: the group header that opens
// and closes it (remembered in a flag preference) over its party rows.
#include "sk/ui/game/party/AtnTourn.h"

#include "base/os/Err.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/pref/PrefCatalog.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"

#include <algorithm>

namespace {

// Shows one category as a header child above a frame list of party rows. The set message fixes the
// kind, titles the header and takes the open state from a preference; add and clear messages
// change the rows; a notification from the header shows or hides the rows and writes the
// preference back. Visibility is kept in the child frames themselves and Arrange reads it from
// there, so a change of it has to be followed by an invalidated size. The kind must be set before
// the header is used, because it picks the preference flag.
constexpr uint32_t KIND_PLAIN = 0, KIND_ACTIVE = 1, KIND_ALL = 2;
constexpr uint32_t HEADER_STYLES = 0x300, ROWS_STYLES = 0x4200;

class CAtnPartyCategory : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameCreate(m_frameId, HEADER_STYLES, ATN_CATEGORY_CHILD_HEADER, UiCtlGroupHeaderProc, nullptr, nullptr);
        const uint32_t rows = FrameCreate(m_frameId, ROWS_STYLES, ATN_CATEGORY_CHILD_ROWS, CtlFrameListProc, nullptr, nullptr);
        FrameSetMouseFlags(rows, 0, ~0u);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != ATN_CATEGORY_CHILD_HEADER || n->notifyId != UICTLGROUPHEADER_NOTIFY_OPEN)
            return;
        // The preference holds the collapsed state, the opposite of the open flag in the
        // notification: param 1 clears it and shows the rows, param 0 sets it and hides them. Set
        // applies the same inversion when it reads the flag.
        PrefSetFlag(PrefFlag(m_kind), n->param ? 0 : 1);
        FrameShow(Rows(), n->param ? 1 : 0);
        FrameInvalidateSize(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CAtnPartyCategory* self = static_cast<CAtnPartyCategory*>(ctl);
        switch (hdr->msgId) {
            case ATN_CATEGORY_MSG_ADD:
            // The id after the add message, 71, is handled as an add too.
            case ATN_CATEGORY_MSG_ADD + 1:
                if (param)
                    self->Add(*(const AtnPartyRow*)param);
                break;
            case ATN_CATEGORY_MSG_CLEAR:
                CtlFrameListClear(self->Rows());
                // Add numbers the items from this count, so it has to restart together with the
                // emptied list.
                self->m_rows = 0;
                break;
            case ATN_CATEGORY_MSG_SET:
                if (param)
                    self->Set(*(const AtnCategorySet*)param);
                break;
            default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // The header (when shown) across the top, the rows (when shown) below.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t header = Header(), rows = Rows();
        // A hidden child counts as height 0: a collapsed category measures as its header alone, a
        // plain one as its rows alone.
        const float    h = FrameIsShown(header) ? FrameMeasureSize(header, {width, 0}).height : 0;
        const float    r = FrameIsShown(rows) ? FrameMeasureSize(rows, {width, 0}).height : 0;
        if (wanted) {
            *wanted = {width, h + r};
            return;
        }
        // Vertical positions run up from the bottom edge. At height 200 with a header of 24, the
        // header is placed at 176 and the rows take 0 to 176.
        if (h > 0)
            FrameSetRect(header, {0, height - h}, {width, h});
        if (FrameIsShown(rows))
            FrameSetRect(rows, {0, 0}, {width, std::max(0.0f, height - h)});
    }

private:
    // Kind 3 stands for no kind yet; PrefFlag asserts on it.
    uint32_t m_kind = 3, m_rows = 0;

    uint32_t Header() const { return FrameGetChild(m_frameId, ATN_CATEGORY_CHILD_HEADER); }
    uint32_t Rows() const { return FrameGetChild(m_frameId, ATN_CATEGORY_CHILD_ROWS); }

    static uint32_t PrefFlag(uint32_t kind) {
        const uint32_t flag = kind == KIND_ACTIVE ? ATN_PREF_FLAG_COLLAPSE_ACTIVE
                              : kind == KIND_ALL  ? ATN_PREF_FLAG_COLLAPSE_ALL
                                                  : PREF_FLAGS;
        if (flag == PREF_FLAGS)
            ErrAssert("prefFlag != PREF_FLAGS", __FILE__, __LINE__);
        return flag;
    }

    void Add(const AtnPartyRow& row) {
        // Items are known by their codes: each row its own, from 1.
        const uint32_t item = CtlFrameListAddItem(Rows(), {0, m_rows + 1, AtnPartyRowProc, &row});
        // The row class ignores its creation parameter, so this message is what fills in the
        // texts.
        FrameSendMsg(item, ATN_ROW_MSG_SET, (void*)&row, nullptr);
        ++m_rows;
    }

    void Set(const AtnCategorySet& set) {
        m_kind = set.kind;
        const uint32_t header = Header();
        if (set.kind == KIND_PLAIN) {
            FrameShow(header, 0);
            FrameShow(Rows(), 1);
        } else {
            FrameShow(header, 1);
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_NAME, (void*)TextEncodeId(AtnCategoryTitleText(set.kind, set.stage)),
                         nullptr);
            // PrefFlag has no flag for the plain kind, which is why the preference is read in this
            // branch and not before the test.
            const bool open = !PrefGetFlag(PrefFlag(set.kind));
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)(open ? 1 : 0), nullptr);
            FrameShow(Rows(), open ? 1 : 0);
        }
        FrameInvalidateSize(m_frameId);
    }
};

}  // namespace

uint32_t AtnCategoryTitleText(uint32_t kind, uint32_t stage) {
    if (kind == KIND_ACTIVE)
        return 73507;
    // Only this kind's title depends on the stage.
    if (kind == KIND_ALL)
        return stage == ATN_STAGE_RUNNING ? 73509 : 73508;
    return 0;
}

uint32_t AtnPartyCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnPartyCategory>(hdr, param, result);
}
