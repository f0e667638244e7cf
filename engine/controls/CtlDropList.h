// The drop-down list: the selected entry of a list of coded-text items in a
// one-line field with a square button at its right end. A click, or a cursor
// key while it has the focus, opens a list control (child code 0) below the
// field, or above it when there is no room below; choosing a row selects the
// item, tells the parent and closes the list.
//
// Items keep their coded text and, once decoded, the decoded text. An
// optional sort function orders them by decoded text; the selection follows
// its item when they are sorted again. With the tab-stop style the open list
// takes the key focus and letters typed within a second of each other jump to
// the first item beginning with them (case ignored). Letters, digits (the
// keypad's too) and the space bar type; other keys pass on to the base class.
//
// Driven only through frame messages; game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_DROPLIST_STYLE_TYPE_AHEAD = 0x1000,  // the tab-stop style
    CTL_DROPLIST_STYLE_TEXT_LINE  = 0x2000,  // rows drawn with text format flag 16
};
enum : uint32_t {
    CTL_DROPLIST_MSG_ADD_ITEM          = 70,  // CtlDropListAdd
    CTL_DROPLIST_MSG_ADD_DISABLED_ITEM = 71,  // CtlDropListAdd
    CTL_DROPLIST_MSG_CLEAR             = 72,
    CTL_DROPLIST_MSG_CLOSE             = 73,
    CTL_DROPLIST_MSG_GET_COUNT         = 74,  // out u32
    CTL_DROPLIST_MSG_GET_LIST_INFO     = 75,  // out CtlDropListInfo; to itself
    CTL_DROPLIST_MSG_GET_SELECTION     = 76,  // out u32
    CTL_DROPLIST_MSG_GET_ITEM_TEXT     = 77,  // CtlDropListText
    CTL_DROPLIST_MSG_GET_ITEM_DATA     = 78,  // CtlDropListData
    CTL_DROPLIST_MSG_OPEN              = 79,
    CTL_DROPLIST_MSG_SET_LIST_HEIGHT   = 80,  // pointer to a float
    CTL_DROPLIST_MSG_SELECT            = 81,  // index, 0xffffffff: the last item
    CTL_DROPLIST_MSG_SET_SORT_FUNC     = 82,  // CtlDropListSortFunc or null
    CTL_DROPLIST_MSG_SET_ITEM_DATA     = 83,  // CtlDropListData, index 0xffffffff: the last item
    CTL_DROPLIST_MSG_DRAW_TEXT         = 84,  // text message of the selected item
};
enum : uint32_t {
    CTL_DROPLIST_NOTIFY_SELECTION = 6,  // param: the new index
    CTL_DROPLIST_NOTIFY_CLOSED    = 7,  // the list closed itself
    CTL_DROPLIST_NOTIFY_OPENED    = 8,
};
constexpr uint32_t CTL_DROPLIST_NONE = 0xffffffff;

// Non-zero when A sorts before B.
typedef int (*CtlDropListSortFunc)(const wchar_t* textA, uint32_t dataA, const wchar_t* textB, uint32_t dataB);

struct CtlDropListAdd {
    const wchar_t* text;  // coded
    uint32_t       data;
};
struct CtlDropListInfo {
    FrameProc listProc;  // null: the control's own
    float     dx, extraWidth, dyBelow, dyAbove;
};
struct CtlDropListText {
    uint32_t index;
    wchar_t* buffer;
    uint32_t chars;
};
struct CtlDropListData {
    uint32_t index;
    uint32_t data;  // out for message 78
};

// Create parameter: null, or zero-terminated coded strings ended by an empty
// one; these items are selectable and carry the data value 0.
uint32_t CtlDropListProc(const FrameMsgHdr* hdr, void* param, void* result);
void     CtlDropListAddItem(uint32_t frameId, const wchar_t* codedText, uint32_t data);
void     CtlDropListAddDisabledItem(uint32_t frameId, const wchar_t* codedText, uint32_t data);
void     CtlDropListClear(uint32_t frameId);
void     CtlDropListClose(uint32_t frameId);
uint32_t CtlDropListGetCount(uint32_t frameId);
uint32_t CtlDropListGetSelection(uint32_t frameId);
// The decoded text cut to chars with its terminator; empty while pending.
void     CtlDropListGetItemText(uint32_t frameId, uint32_t index, wchar_t* buffer, uint32_t chars);
uint32_t CtlDropListGetItemData(uint32_t frameId, uint32_t index);
void     CtlDropListOpen(uint32_t frameId);
void     CtlDropListSetListHeight(uint32_t frameId, float height);
void     CtlDropListSelect(uint32_t frameId, uint32_t index);
void     CtlDropListSetSortFunc(uint32_t frameId, CtlDropListSortFunc sortFunc);
void     CtlDropListSetItemData(uint32_t frameId, uint32_t index, uint32_t data);
uint32_t CtlDropListIsOpen(uint32_t frameId);
