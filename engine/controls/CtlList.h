// The list control: the engine's table. Rows of fields under a fixed set of
// columns; each field holds coded text, a row of small images, a data blob, a
// user value, style bits and optionally its own text colour. It scrolls
// vertically through a scroll bar child (child code 0), keeps one selected
// row, reports clicks, double-clicks, hovering and drags to its parent, and
// can keep an unselectable header row on top.
//
// Rows are numbered from 0 with the header included; the first row shown
// (the scroll position) counts data rows only, so under a header it is the
// row index less one. Fields keep the models they built and are drawn again
// only when changed or moved; rows outside the page drop their models. A
// field's text request is found by its key, so decoded texts arriving for a
// long list cost no walk of the rows.
//
// Driven only through frame messages; game thread only. Misuse by the caller
// (a bad index, a column out of range) is an assertion; deleting a row out of
// range, reading a row past the end and selecting an unselectable row are
// ordinary (nothing, row 0xffffffff, no selection).
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

constexpr uint32_t CTL_LIST_INDEX_NULL   = 0xffffffff;
constexpr uint32_t CTL_LIST_INDEX_HEADER = 0;

enum : uint32_t {
    CTL_LIST_STYLE_HEADER         = 0x2000,   // row 0 is a fixed, unselectable header
    CTL_LIST_STYLE_SCROLL_ON_LEFT = 0x4000,
    CTL_LIST_STYLE_NO_SELECT      = 0x8000,
    CTL_LIST_STYLE_ORIGIN_BOTTOM  = 0x10000,  // rows from the bottom up; not with a header
    CTL_LIST_STYLE_OWNER_DRAW     = 0x20000,  // the parent draws and measures (notifications 9, 11)
    CTL_LIST_STYLE_SCROLL_ALWAYS  = 0x40000,
};

enum : uint32_t {
    CTL_LIST_MSG_INSERT_ROW       = 70,  // CtlListItem[columns]
    CTL_LIST_MSG_CLEAR            = 71,
    CTL_LIST_MSG_DELETE_ROW       = 72,  // row index (CTL_LIST_INDEX_NULL: the selection)
    CTL_LIST_MSG_REFRESH          = 73,  // CtlListField
    CTL_LIST_MSG_FIND_ROW         = 74,  // CtlListItem, row written back
    CTL_LIST_MSG_HIT_TEST         = 75,  // CtlListHit
    CTL_LIST_MSG_GET_ITEM         = 76,  // CtlListItem
    CTL_LIST_MSG_GET_ROW_COUNT    = 77,  // out u32
    CTL_LIST_MSG_METRICS          = 78,  // to itself: out CtlListMetrics, zero by default
    CTL_LIST_MSG_GET_FIRST_ROW    = 79,  // out u32
    CTL_LIST_MSG_GET_SELECTION    = 80,  // out u32
    CTL_LIST_MSG_CLICK_ROW        = 81,  // CtlListClick
    CTL_LIST_MSG_MOVE_ROW         = 82,  // CtlListMove
    CTL_LIST_MSG_RIGHT_CLICK_ROW  = 83,  // CtlListClick
    CTL_LIST_MSG_SET_IMAGE_LIST   = 84,  // HFrameImageList or null
    CTL_LIST_MSG_SET_ITEM         = 85,  // CtlListItem
    CTL_LIST_MSG_SET_FIRST_ROW    = 86,  // data row index
    CTL_LIST_MSG_SUBCLASS_SCROLL  = 87,  // FrameProc
    CTL_LIST_MSG_SELECT           = 88,  // row index or CTL_LIST_INDEX_NULL, no notification
    CTL_LIST_MSG_DRAW_TEXT        = 89,  // text messages of normal,
    CTL_LIST_MSG_DRAW_TEXT_DISABLED = 90,  // unselectable
    CTL_LIST_MSG_DRAW_TEXT_SELECTED = 91,  // and selected fields
};

enum : uint32_t {
    CTL_LIST_NOTIFY_DOUBLE_CLICK = 6,   // CtlListPointNote
    CTL_LIST_NOTIFY_FREE_ROW     = 7,   // param: the row index
    CTL_LIST_NOTIFY_PRESS        = 8,   // CtlListPressNote
    CTL_LIST_NOTIFY_DRAW         = 9,   // CtlListDrawNote
    CTL_LIST_NOTIFY_CLICK        = 10,  // CtlListClickNote
    CTL_LIST_NOTIFY_MEASURE      = 11,  // CtlListMeasureNote
    CTL_LIST_NOTIFY_DRAG_END     = 12,  // CtlListDragNote, for frame messages 36, 37, 38 and 40
    CTL_LIST_NOTIFY_DRAG_MOVE    = 13,
    CTL_LIST_NOTIFY_DROP         = 14,
    CTL_LIST_NOTIFY_DRAG_OVER    = 15,
    CTL_LIST_NOTIFY_RIGHT_CLICK  = 16,  // CtlListClickNote
    CTL_LIST_NOTIFY_SELECTION    = 17,  // param: the selection
    CTL_LIST_NOTIFY_ENTER        = 18,  // CtlListHoverNote
    CTL_LIST_NOTIFY_LEAVE        = 19,  // CtlListHoverNote
};

// What an insert, get, set or find message carries for one field.
struct CtlListItem {
    enum : uint32_t {
        FIELD_DATA       = 0x01,
        FIELD_STYLE      = 0x02,
        FIELD_IMAGES     = 0x04,
        FIELD_INDEX      = 0x08,  // insert only: the row index is valid
        FIELD_PARAM      = 0x10,
        FIELD_TEXT       = 0x20,
        FIELD_TEXT_STYLE = 0x40,
    };
    // Style bits of a field.
    enum : uint32_t {
        STYLE_UNSELECTABLE = 0x1,  // keyboard and mouse skip its row
        STYLE_TEXT_LINE    = 0x2,  // text format flag 16
    };
    uint32_t    fieldMask;
    uint32_t    dataBytes;
    const void* data;        // get: written into when given
    uint32_t    style;
    uint32_t    imageCount;
    uint32_t*   images;
    uint32_t    row;
    uint32_t    column;      // ignored while the list has one column
    uint32_t    param;
    uint32_t    textChars;   // get only: capacity of text
    wchar_t*    text;        // coded text on insert, set and find; the decoded text on get
    uint32_t    textColor;
    uint32_t    textFlags;
};

struct CtlListCreate {
    uint32_t           columns;      // at least 1
    const float*       widths;       // columns - 1 fractions; the last column takes the rest
    const CtlListItem* headerItems;  // one per column, with CTL_LIST_STYLE_HEADER
};

struct CtlListMetrics {
    FrameProc scrollProc;  // added as a class of the scroll bar, or null
    float     leftBorder, topBorder, rightBorder, bottomBorder;
    float     rowSpacing, columnSpacing;
};

struct CtlListField {
    uint32_t row, column;  // 0xffffffff: all
};
struct CtlListHit {
    float    x, y;         // list coordinates
    uint32_t row, column;  // out, 0xffffffff for none
};
struct CtlListClick {
    uint32_t row;  // CTL_LIST_INDEX_NULL: the selection
    float    x, y;
};
struct CtlListMove {
    uint32_t srcIndex, dstIndex;
};

// Notification records (the notification's param points to them).
struct CtlListPointNote {
    uint32_t row, column;
    float    x, y;  // in the parent
};
struct CtlListPressNote {
    uint32_t row, column, param;
    float    x, y;            // in the parent
    float    fieldX, fieldY;  // relative to the field
    float    fieldWidth, rowHeight;
    uint32_t buttons;
    uint32_t modifiers;
};
// Owner drawing: the parent appends models in list coordinates (the field's
// rectangle moved by its position) to models.
struct CtlListDrawNote {
    uint32_t          row, column;
    float             left, top, right, bottom;  // local to the field
    float             x, y;                      // the field's position
    TArray<HGrModel>* models;                    // the list closes them
};
struct CtlListClickNote {
    uint32_t row;
    float    x, y;  // in the parent
};
struct CtlListMeasureNote {
    uint32_t   row, column;
    float      width, height;  // available
    FrameSize* size;           // preset {0, 0}
};
struct CtlListDragNote {
    uint32_t    row, param;
    float       x, y, fieldX, fieldY;
    const void* msg;  // the frame's drag message
};
struct CtlListHoverNote {
    uint32_t row, column, param;
    float    x, y, fieldX, fieldY;
};

// Create parameter: a CtlListCreate or null (one column).
uint32_t CtlListProc(const FrameMsgHdr* hdr, void* param, void* result);
// items: one per column.
void     CtlListInsertRow(uint32_t frameId, CtlListItem* items);
void     CtlListClear(uint32_t frameId);
void     CtlListDeleteRow(uint32_t frameId, uint32_t row);
void     CtlListRefresh(uint32_t frameId, uint32_t row, uint32_t column);
// The first data row whose field in item->column matches every masked part;
// CTL_LIST_INDEX_NULL for none.
uint32_t CtlListFindRow(uint32_t frameId, CtlListItem* item);
CtlListHit CtlListHitTest(uint32_t frameId, float x, float y);
void     CtlListGetItem(uint32_t frameId, CtlListItem* item);
uint32_t CtlListGetRowCount(uint32_t frameId);
uint32_t CtlListGetFirstRow(uint32_t frameId);
uint32_t CtlListGetSelection(uint32_t frameId);
void     CtlListClickRow(uint32_t frameId, uint32_t row, float x, float y);
void     CtlListMoveRow(uint32_t frameId, uint32_t srcIndex, uint32_t dstIndex);
void     CtlListRightClickRow(uint32_t frameId, uint32_t row, float x, float y);
void     CtlListSetImageList(uint32_t frameId, HFrameImageList imageList);
void     CtlListSetItem(uint32_t frameId, CtlListItem* item);
void     CtlListSetFirstRow(uint32_t frameId, uint32_t row);
void     CtlListSubclassScroll(uint32_t frameId, FrameProc proc);
void     CtlListSelect(uint32_t frameId, uint32_t row);
