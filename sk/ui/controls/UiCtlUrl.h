// The web-page button: a text button whose label and page come from one row
// of a compiled-in table of 26 rows (UICTLURL_ROWS); clicking it asks the
// interface root to open the page. Its create parameter is the row index
// itself (not a pointer); class message 81 moves it to another row. An index
// past the table changes nothing: no label at create, the row kept on
// message 81, no page on a click; each is logged. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t UICTLURL_ROWS = 26;

enum : uint32_t {
    UICTLURL_MSG_SET_ROW = 81,  // parameter: the new row index
};

// A row of the table: the page's URL id and the label's text id.
struct UiCtlUrlRow {
    uint32_t urlId;
    uint32_t textId;
};

// Base: CtlTextBtnProc.
uint32_t UiCtlUrlProc(const FrameMsgHdr* hdr, void* param, void* result);
// The row of an index; false past the table.
bool     UiCtlUrlGetRow(uint32_t index, UiCtlUrlRow* row);
