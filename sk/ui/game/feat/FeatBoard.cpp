// The feat board, its pages and its entries.
#include "sk/ui/game/feat/FeatBoard.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiPlace.h"
#include "sk/ui/shared/UiArt.h"

namespace {

// Builds the feat board from nested controls: a board of category pages, a page with header and
// list, and an entry per feat. Opening the board, choosing a page or the refresh timer leads to
// Request, which asks for one category. UI_MSG_FEAT_LIST_READY brings the answer, and Fill clears
// that category's page and sends it the feats one by one, each of which becomes a list item.
// Category numbers double as page codes, so the name and header tables, the pages and the requests
// must keep one order.
constexpr uint32_t NO_TEXT = 100298;
constexpr uint32_t s_categoryNames[MISSION_FEAT_CATEGORIES] = {31715, 31843, 58890};
constexpr uint32_t s_categoryHeaders[MISSION_FEAT_CATEGORIES] = {32232, 32233, 58891};
constexpr uint32_t TEXT_RANK = 27505, TEXT_NUMBER = 4;
constexpr uint32_t TEXT_STYLES = 0x84300, TEXT_COLOR = 0xFFF0F0F0, STRIPE_COLOR = 0x20FFFFFF;
// Positions below this show a medal instead of a rank number. The image list has to hold as many
// cells, since the position is used as the cell index.
constexpr uint32_t MEDAL_CELLS = 3;
constexpr uint32_t PLACE_TOP_ROW = 304, PLACE_FILL = 96, PLACE_TOP_CENTRED = 274;

// Shared by all entries: ClassInit makes it, ClassTerm closes it, and an entry only borrows the
// handle for its medal.
HFrameImageList s_iconImageList = nullptr;

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

// The rank's text style: 8 for the first, 7 for the second and third, else 0.
int32_t RankStyle(uint32_t position) { return position == 0 ? 8 : position < MEDAL_CELLS ? 7 : 0; }

// The outer control. It remembers the feat class on show and owns the refresh cycle, while the
// feats themselves stay with the mission client.
class CFeatBoard : public CUiCtl {
public:
    uint32_t m_featClass = FEAT_NO_CLASS;

    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x300, FEAT_BOARD_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
        uint32_t pages = FrameCreate(m_frameId, 0x300, FEAT_BOARD_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
        // Static because the pages are given pointers into it as their create parameter, which
        // must still be good when a page's OnCreate reads it.
        static const uint32_t s_codes[MISSION_FEAT_CATEGORIES] = {0, 1, 2};
        for (uint32_t c = 0; c < MISSION_FEAT_CATEGORIES; ++c)
            CtlPageAddPage(pages, {TextEncodeId(s_categoryNames[c]), 0x20000, (int32_t)c, FeatPageProc, &s_codes[c]});
        FrameRegisterMsg(m_frameId, UI_MSG_FEAT_BOARD_OPEN);
        FrameRegisterMsg(m_frameId, UI_MSG_FEAT_LIST_READY);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == FEAT_BOARD_CHILD_PAGES && n->notifyId == CTL_PAGE_NOTIFY_SELECTED)
            Request();
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == FEAT_BOARD_TIMER)
            Request();
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The same margins are handed from one placement to the next, so the order matters:
        // description first, then a gap of one font height, then the pages. Top is the larger y
        // here.
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        UiPlaceInMargins(Child(m_frameId, FEAT_BOARD_CHILD_DESCRIPTION), PLACE_TOP_ROW, &m);
        m.top -= FrameGetFontHeight(m_frameId);
        UiPlaceInMargins(Child(m_frameId, FEAT_BOARD_CHILD_PAGES), PLACE_FILL, &m);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CFeatBoard* self = static_cast<CFeatBoard*>(ctl);
        if (hdr->msgId == UI_MSG_FEAT_BOARD_OPEN) {
            // The open message carries two words, the agent and then the feat class.
            if (param)
                self->Open(((const uint32_t*)param)[0], ((const uint32_t*)param)[1]);
        } else if (hdr->msgId == UI_MSG_FEAT_LIST_READY) {
            if (param)
                self->Fill(*(const MissionFeatListReady*)param);
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Pages() const { return Child(m_frameId, FEAT_BOARD_CHILD_PAGES); }
    void     Open(uint32_t agent, uint32_t featClass) {
        // A class out of range is turned down before anything changes, so the board keeps what it
        // was showing.
        if (featClass >= MISSION_FEAT_CLASSES) {
            LogMsg(2, "FeatBoard: no feat class %u", featClass);
            return;
        }
        m_featClass = featClass;
        // Without a valid agent the title stays as it was.
        if (agent && AgentIsValid(agent))
            FrameSetTitle(m_frameId, CharCliAgentGetName(agent));
        const uint32_t description = FeatClassGetDescription(featClass), text = Child(m_frameId, FEAT_BOARD_CHILD_DESCRIPTION);
        if (description != NO_TEXT)
            CtlTextMlSetCodedText(text, TextEncodeId(description));
        FrameShow(text, description != NO_TEXT);
        Request();
    }
    // Asks for the shown category and restarts the refresh timer.
    void Request() {
        // The timer is stopped before the class check, so a board without a class doesn't keep
        // refreshing. Stopping it first also means that a change of page starts a full new
        // interval.
        FrameKillTimer(m_frameId, FEAT_BOARD_TIMER);
        if (m_featClass >= MISSION_FEAT_CLASSES)
            return;
        const int32_t page = CtlPageGetCurrentPage(Pages());
        // With no current page (a negative index) the first category is asked for.
        MissionCliFeatRequest(m_featClass, page < 0 ? 0 : (uint32_t)page);
        // OnTimer comes back to Request, which sets the timer again, so the refresh goes on as
        // long as the class is in range.
        FrameSetTimer(m_frameId, FEAT_BOARD_TIMER, FEAT_BOARD_REFRESH_SECONDS);
    }
    void Fill(const MissionFeatListReady& ready) {
        // An answer for a class that is no longer shown is dropped. One for a category other than
        // the current page's is kept, as it fills its own page.
        if (ready.featClass != m_featClass || ready.category >= MISSION_FEAT_CATEGORIES)
            return;
        const uint32_t page = CtlPageGetPageFrame(Pages(), (int32_t)ready.category);
        ASSERT(page && "cycleListFrame");
        if (!page)
            return;
        // Each answer replaces the whole list; without the clear a refresh would add the same
        // feats again. The loop ends at the first index for which the client has no feat.
        FrameSendMsg(page, FEAT_PAGE_MSG_CLEAR, nullptr, nullptr);
        for (uint32_t i = 0; const MissionCliFeat* feat = MissionCliFeatGet(m_featClass, ready.category, i); ++i)
            FrameSendMsg(page, FEAT_PAGE_MSG_ADD, (void*)feat, nullptr);
    }
};

// One category's page. It keeps no data of its own and acts on the clear and add messages that the
// board's Fill sends.
class CFeatPage : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const uint32_t* category = (const uint32_t*)CreateParam(record);
        // A missing category is passed on as MISSION_FEAT_CATEGORIES, which is out of range and so
        // yields NO_TEXT and an empty header.
        const uint32_t  header = FeatCategoryGetHeader(category ? *category : MISSION_FEAT_CATEGORIES);
        FrameCreate(m_frameId, 0x24300, FEAT_PAGE_CHILD_HEADER, CtlTextProc,
                    header == NO_TEXT ? nullptr : TextEncodeId(header), nullptr);
        FrameCreate(m_frameId, 0x4300, FEAT_PAGE_CHILD_LIST, CtlFrameListProc, nullptr, nullptr);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
        // The header is placed first and the list after it, with the same margins.
        UiPlaceInMargins(Child(m_frameId, FEAT_PAGE_CHILD_HEADER), PLACE_TOP_ROW, &m);
        UiPlaceInMargins(Child(m_frameId, FEAT_PAGE_CHILD_LIST), PLACE_TOP_CENTRED, &m);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        const uint32_t list = Child(ctl->m_frameId, FEAT_PAGE_CHILD_LIST);
        if (hdr->msgId == FEAT_PAGE_MSG_CLEAR) {
            CtlFrameListClear(list);
        } else if (hdr->msgId == FEAT_PAGE_MSG_ADD) {
            const MissionCliFeat* feat = (const MissionCliFeat*)param;
            // The feat travels on as the create parameter of the entry, which reads it in
            // OnCreate.
            if (feat)
                CtlFrameListAddItem(list, {0x300, feat->position, FeatEntryProc, feat});
            FrameSetMouseFlags(ctl->m_frameId, 0, ~0u);
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }
};

// One row of the list: medal or rank, score and name. It copies the position and the detail key
// out of the feat and holds no pointer to it afterwards.
class CFeatEntry : public CUiCtl {
public:
    uint32_t        m_position = 0;
    FeatDetailParam m_detail = {};

    static void ClassInit() {
        // The list is made once for the class, and a second call without a ClassTerm between would
        // lose the first handle.
        ASSERT(!s_iconImageList);
        s_iconImageList = UiArtImageList(193161, 32, 32, 128, 32, MEDAL_CELLS);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_iconImageList);
        // Cleared so that the assert in ClassInit holds if the class is set up again.
        s_iconImageList = nullptr;
    }
    void OnCreate(void* record) override {
        const MissionCliFeat* feat = (const MissionCliFeat*)CreateParam(record);
        ASSERT(feat && "msg.createParam");
        if (!feat)
            return;
        m_position = feat->position;
        const int32_t style = RankStyle(m_position);
        // Positions count from 0: 0 to 2 get a medal, and position 3 gets the rank text with the
        // number 4. A row has one of the two children, and Arrange skips the one that is absent.
        if (m_position < MEDAL_CELLS) {
            CtlImageListImage image = {s_iconImageList, (int32_t)m_position};
            FrameCreate(m_frameId, 0x300, FEAT_ENTRY_CHILD_MEDAL, CtlImageListProc, &image, nullptr);
        } else {
            Text(FEAT_ENTRY_CHILD_RANK, TextEncode(TEXT_RANK, {TextParam(TEXT_PARAM_NUM1, m_position + 1)}), style);
        }
        Text(FEAT_ENTRY_CHILD_SCORE, TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, feat->score)}), style);
        // The name is a plain string and not coded text, so the child is made empty and filled by
        // CtlTextSetText.
        uint32_t name = Text(FEAT_ENTRY_CHILD_NAME, nullptr, style);
        CtlTextSetText(name, feat->name.c_str());
        if (feat->hasDetail) {
            // Class, category and position are enough to name the feat, so the tooltip gets this
            // small key with its size.
            m_detail = {feat->featClass, feat->category, feat->position};
            FrameSetTooltip(m_frameId, 0, FeatDetailProc, &m_detail, sizeof(m_detail));
        }
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Even positions get the stripe, so the first row has one and the second has none.
        if (!paint || m_position % 2)
            return;
        HGrMaterial   stripe = GrMaterialCreateColor(&STRIPE_COLOR, FRAME_MODEL_MATERIAL_FLAGS, 18);
        const float   size[2] = {1, 1}, offset[2] = {0, 0};
        FrameAddMaterialQuad(m_frameId, paint->frame, stripe, size, offset, 0, nullptr);
        // The material is made for each paint and its handle closed here, so the entry holds none
        // between paints.
        HandleCloseSafe(stripe);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 20, 4, 20, 4);
        Answer(1);
    }
    void OnRectChanged(void*) override {
        const FrameRect rect = FrameGetRect(m_frameId);
        // The two style arguments swap with the half of the screen the row is in. For a root 800
        // wide, a row from 500 to 700 has its middle at 600, past 400, and counts as right.
        const bool      right = (rect.left + rect.right) / 2 > FrameGetRootSize().width / 2;
        FrameSetTooltipStyle(m_frameId, right ? 2 : 4, right ? 4 : 2, FramePoint{0, 0});
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            Arrange(FrameRect{0, 0, size->contentWidth, size->contentHeight}, nullptr);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        FrameSize name = {0, 0};
        if (uint32_t child = Child(m_frameId, FEAT_ENTRY_CHILD_NAME))
            name = FrameMeasureSize(child, FrameSize{m->width, m->height});
        // The 44 and 94 are the widths that Arrange gives to the medal or rank column and to the
        // score, gaps included, so both places have to change together. A name 100 wide asks for
        // 238. The height is at least one line of text style 9.
        const float line = FrameGetTextStyleHeight(9);
        *m->wanted = {44 + 94 + name.width, name.height > line ? name.height : line};
        Answer(1);
    }

private:
    uint32_t Text(uint32_t code, const wchar_t* coded, int32_t style) {
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextProc, coded, nullptr);
        FrameSetTextStyle(text, style);
        CtlTextSetColor(text, TEXT_COLOR);
        return text;
    }
    // The medal or rank column, the score and the name, from the left.
    void Arrange(FrameRect m, FrameSize*) {
        // Places a child at the left edge, centred in height, and moves the edge past it. A child
        // 16 high in a row of 40 sits 12 above the bottom. An absent child takes no width.
        auto column = [&](uint32_t code, float width, float gap) {
            uint32_t child = Child(m_frameId, code);
            if (!child)
                return;
            const float h = FrameMeasureSize(child, FrameSize{width, m.top - m.bottom}).height;
            FrameSetRect(child, FramePoint{m.left, m.bottom + (m.top - m.bottom - h) / 2}, FrameSize{width, h});
            m.left += width + gap;
        };
        if (uint32_t medal = Child(m_frameId, FEAT_ENTRY_CHILD_MEDAL)) {
            // The column comes to 44 for both medal sizes, the same as the rank's 40 + 4, so
            // scores line up in all rows. A 32-unit medal is inset by 6 and a 24-unit one by 10.
            const float g = m_position == 0 ? 32.0f : 24.0f, col = g + 4 > 44 ? g + 4 : 44;
            const float x = m.left + (col - g) / 2;
            FrameSetRect(medal, FramePoint{x, m.bottom + (m.top - m.bottom - g) / 2}, FrameSize{g, g});
            m.left += col;
        }
        column(FEAT_ENTRY_CHILD_RANK, 40, 4);
        column(FEAT_ENTRY_CHILD_SCORE, 90, 4);
        // The name takes what is left, 162 in a row 300 wide, and the width is held at 0 when the
        // row is too narrow.
        column(FEAT_ENTRY_CHILD_NAME, m.right - m.left > 0 ? m.right - m.left : 0, 0);
    }
};

}  // namespace

uint32_t FeatCategoryGetName(uint32_t category) {
    // Any number past the last category gives NO_TEXT and never reads beyond the table.
    return category < MISSION_FEAT_CATEGORIES ? s_categoryNames[category] : NO_TEXT;
}
uint32_t FeatCategoryGetHeader(uint32_t category) {
    return category < MISSION_FEAT_CATEGORIES ? s_categoryHeaders[category] : NO_TEXT;
}
// No feat class has a description text of its own yet.
uint32_t FeatClassGetDescription(uint32_t) { return NO_TEXT; }

uint32_t FeatBoardProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFeatBoard>(hdr, param, result);
}
uint32_t FeatPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFeatPage>(hdr, param, result);
}
uint32_t FeatEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CFeatEntry>(hdr, param, result);
}
