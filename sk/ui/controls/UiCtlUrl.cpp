// The web-page button: a text button that opens the page of its row.
#include "sk/ui/controls/UiCtlUrl.h"

#include "base/rtl/Log.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiUrl.h"

namespace {

// Ties a text button to one row of a table that pairs a URL id with a label's text id. The create
// parameter carries the row index, and the base button receives that row's label as its own create
// parameter. A click looks the row up again and launches its page, while the set-row message
// changes label and index together.
constexpr uint32_t NOTIFY_CLICKED = CTL_TEXTBTN_NOTIFY_CLICKED;

// Rows 0 and 5, 1 and 6, 3 and 8, 4, 9 and 10 share labels but open
// different pages.
const UiCtlUrlRow s_urlInfo[UICTLURL_ROWS] = {
    {26, 40153}, {27, 13},    {28, 14},    {29, 16},    {30, 15},    {31, 40153}, {32, 13},
    {33, 89069}, {34, 16},    {35, 15},    {36, 15},    {4, 12},     {8, 31412},  {17, 59044},
    {40, 87515}, {41, 87516}, {42, 87517}, {43, 87518}, {44, 87519}, {45, 87520}, {46, 87521},
    {47, 87522}, {48, 87523}, {49, 87524}, {50, 87524}, {51, 87523},
};
static_assert(sizeof(s_urlInfo) / sizeof(s_urlInfo[0]) == UICTLURL_ROWS, "one row per index");

// The row of an index, or null with a log line.
const UiCtlUrlRow* Row(uint32_t index, const char* what) {
    if (index < UICTLURL_ROWS)
        return &s_urlInfo[index];
    LogMsg(2, "Web-page button: %s row %u is past the table of %u rows", what, index, UICTLURL_ROWS);
    return nullptr;
}

}  // namespace

// Unlike Row, this logs nothing, and it leaves the output untouched when it returns false.
bool UiCtlUrlGetRow(uint32_t index, UiCtlUrlRow* row) {
    if (index >= UICTLURL_ROWS)
        return false;
    *row = s_urlInfo[index];
    return true;
}

namespace {

class CUiCtlUrl : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextBtnProc; }
    // Reads the index from the create parameter rather than m_index. Index 11, for example, gives
    // the label with text id 12.
    static void      GetBase(FrameGetBaseMsg* get) {
        const UiCtlUrlRow* row = Row((uint32_t)(uintptr_t)get->createParam, "created on");
        *get->baseCreateParam  = row ? (const void*)TextEncodeId(row->textId) : nullptr;
    }

    // The index is stored unchecked. With 30, past the table, each click is logged and opens
    // nothing.
    void OnCreate(void* record) override { m_index = (uint32_t)(uintptr_t)CreateParam(record); }
    void OnNotifySelf(const FrameNotifyMsg* note, uint32_t*) override {
        if (note && note->notifyId == NOTIFY_CLICKED)
            if (const UiCtlUrlRow* row = Row(m_index, "clicked on"))
                UiLaunchUrlById(row->urlId);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId == UICTLURL_MSG_SET_ROW)
            static_cast<CUiCtlUrl*>(ctl)->SetRow((uint32_t)(uintptr_t)param);
        return false;
    }

private:
    void SetRow(uint32_t index) {
        if (const UiCtlUrlRow* row = Row(index, "moved to")) {
            // Label and index change only once the row is known to exist, so a bad index cannot
            // separate the label from the page.
            CtlTextBtnSetCodedText(m_frameId, TextEncodeId(row->textId));
            m_index = index;
        }
    }

    uint32_t m_index = 0;
};

}  // namespace

uint32_t UiCtlUrlProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlUrl>(hdr, param, result);
}
