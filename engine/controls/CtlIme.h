// The input method's candidate and reading windows, drawn by the interface
// instead of the system: the candidate window lists the current page of
// conversion candidates with their number keys and lets the mouse pick one or
// change page; the reading window shows the reading strings of the
// composition. The edit control creates them as its children 1 and 2 and
// hands them the input method's data (message 70). Both build on CtlDefProc.
//
// The data comes from the input method: strings are read only within the
// string bytes given with them, and page sizes are held to the rows there are.
// Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

// --- Candidate window -----------------------------------------------------------------

enum : uint32_t {
    CTLIMECAND_MSG_SET_CANDIDATES = 70,  // FrameImeListMsg
    CTLIMECAND_MSG_METRICS        = 71,  // to itself: in/out CtlImeCandMetrics
};
// Children by child code: the paging buttons, the rows, the bar and the page text.
enum : uint32_t {
    CTLIMECAND_CHILD_NEXT      = 0,
    CTLIMECAND_CHILD_PREV      = 1,
    CHILD_CANDIDATE_FIRST      = 2,
    CHILD_CANDIDATE_TERM       = 12,
    CTLIMECAND_CHILD_SCROLL    = 13,
    CTLIMECAND_CHILD_PAGE_TEXT = 14,
};
// The head words of the candidate list (FrameImeListMsg::head); the strings of
// the page follow at data, zero-terminated one after the other.
enum : uint32_t {
    CTLIMECAND_VERTICAL = 0,   // 1: one candidate per line
    CTLIMECAND_COUNT,          // all candidates
    CTLIMECAND_FIRST_NUMBER,   // the number in front of the first row
    CTLIMECAND_SELECTION,      // 0xFFFFFFFF: none
    CTLIMECAND_PAGE_START,
    CTLIMECAND_PAGE_SIZE,      // rows of a full page
    CTLIMECAND_CUR_PAGE_SIZE,  // rows filled on this page
    CTLIMECAND_STRING_BYTES,
};
// Preset to the engine's children and gaps; a subclass may name others.
struct CtlImeCandMetrics {
    FrameProc nextProc, prevProc, rowProc, scrollProc, pageTextProc;
    float     prevGap, scrollGap, pageTextGap;      // left of each
    float     numberWidth;                          // side-by-side rows
    float     minVerticalWidth, verticalNumberWidth;
};
uint32_t CtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* result);
// The bodies of the candidate window's children, on the base a look names
// (the engine's own: CtlBtnProc and CtlTextSelectableProc): a paging button
// that shows label from its create; a candidate row whose number is centred
// in its column.
uint32_t CtlImePagingBtnProc(const FrameMsgHdr* hdr, void* param, void* result, FrameProc base,
                             const wchar_t* label);
uint32_t CtlImeRowProc(const FrameMsgHdr* hdr, void* param, void* result, FrameProc base);

// --- Reading window ---------------------------------------------------------------------

enum : uint32_t {
    CTLIMEREADING_MSG_SET_READING = 70,  // FrameImeReadingMsg
    CTLIMEREADING_MSG_DRAW_TEXT   = 71,  // to itself: a FrameTextMsg of one string
};
// The head words of the reading (FrameImeReadingMsg::head).
enum : uint32_t {
    CTLIMEREADING_SIDE_BY_SIDE = 0,
    CTLIMEREADING_COUNT,
    CTLIMEREADING_SELECTED,
    CTLIMEREADING_STRING_BYTES,
};
constexpr uint32_t CTLIMEREADING_MAX_STRINGS = 20;
uint32_t CtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* result);

// Walks zero-terminated strings packed in bytes of data: the next string and
// its length (a last string without terminator ends at the area's end), or
// false when the area is used up.
struct CtlImeStrings {
    const wchar_t* next;
    const wchar_t* term;
    CtlImeStrings(const void* data, uint32_t bytes)
        : next((const wchar_t*)data), term(data ? (const wchar_t*)data + bytes / sizeof(wchar_t) : nullptr) {}
    bool Take(const wchar_t** text, uint32_t* chars);
};
