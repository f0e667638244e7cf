// The frame list: a container whose items are whole child frames, each named
// by its child code, stacked from the top down in child order. An optional
// sort handler orders them (a stable merge sort); a second procedure adds a
// single selection on top of the list.
//
// Items notify through the list: a notification of id 6 or above from an
// item reaches the list's parent as notification 6 with a CtlFrameListNotify.
// Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    CTL_FRAMELIST_STYLE_KEEP_HIDDEN    = 0x2000,  // hidden items keep their place
    CTL_FRAMELIST_STYLE_FIT_WIDTH      = 0x4000,  // measured width: the widest item's
    CTL_FRAMELIST_STYLE_KEEP_SELECTION = 0x8000,  // a lost selection moves to the next (else previous) shown item
    CTL_FRAMELIST_STYLE_SELECT_FIRST   = 0x10000, // the first item of an empty list is selected
};
enum : uint32_t {
    CTL_FRAMELIST_MSG_CLEAR              = 70,
    CTL_FRAMELIST_MSG_ADD_ITEM           = 71,  // CtlFrameListItem; out frame id
    CTL_FRAMELIST_MSG_DELETE_ITEM        = 72,  // code
    CTL_FRAMELIST_MSG_GET_RELATED        = 73,  // CtlFrameListRelated
    CTL_FRAMELIST_MSG_GET_RELATED_SHOWN  = 74,  // CtlFrameListRelated
    CTL_FRAMELIST_MSG_GET_ITEM_FRAME     = 75,  // code; out frame id (0: none)
    CTL_FRAMELIST_MSG_GET_ITEM_RECT      = 76,  // code; out FrameRect in root coordinates
    CTL_FRAMELIST_MSG_IS_EMPTY           = 77,  // out u32
    CTL_FRAMELIST_MSG_IS_ITEM_SHOWN      = 78,  // code; out u32
    CTL_FRAMELIST_MSG_MOVE_ITEM          = 79,  // CtlFrameListMove
    CTL_FRAMELIST_MSG_SORT               = 80,
    CTL_FRAMELIST_MSG_RESORT_ITEM        = 81,  // code
    CTL_FRAMELIST_MSG_SET_ARRANGE_FUNC   = 82,
    CTL_FRAMELIST_MSG_SET_MEASURE_FUNC   = 83,
    CTL_FRAMELIST_MSG_SET_SORT_FUNC      = 84,
    CTL_FRAMELIST_MSG_SHOW_ITEM          = 85,  // CtlFrameListShow
    CTL_FRAMELIST_MSG_CLEAR_SELECTION    = 86,
    CTL_FRAMELIST_MSG_GET_SELECTION      = 87,  // out CtlFrameListSelection
    CTL_FRAMELIST_MSG_SELECT             = 88,  // code
    CTL_FRAMELIST_MSG_HOLD_LAYOUT        = 89,  // 1 holds the arrangement, 0 releases a hold
};
enum : uint32_t {
    CTL_FRAMELIST_NOTIFY_ITEM       = 6,  // param: CtlFrameListNotify*
    CTL_FRAMELIST_NOTIFY_DESELECTED = 7,  // param: the code
    CTL_FRAMELIST_NOTIFY_SELECTED   = 8,  // param: the code
};
// Notifications of an item that the selection procedure takes itself.
enum : uint32_t {
    CTL_FRAMELIST_ITEM_NOTIFY_LEAVE  = 6,  // from the selected item: the selection moves away (else dropped)
    CTL_FRAMELIST_ITEM_NOTIFY_SELECT = 7,  // selects the item
};
// Relations: after the sibling, before it, first, last.
enum : uint32_t {
    CTL_FRAMELIST_AFTER = 0,
    CTL_FRAMELIST_BEFORE = 1,
    CTL_FRAMELIST_FIRST = 2,
    CTL_FRAMELIST_LAST = 3,
};

// Non-zero when item a must come after item b.
typedef uint32_t (*CtlFrameListSortFunc)(uint32_t itemA, uint32_t itemB);
typedef void (*CtlFrameListArrangeFunc)(const uint32_t* items, uint32_t count, const FrameSizeMsg* size);
typedef void (*CtlFrameListMeasureFunc)(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure);

struct CtlFrameListItem {
    uint32_t    style;
    uint32_t    code;
    FrameProc   proc;
    const void* param;
};
struct CtlFrameListRelated {
    uint32_t  relation;
    uint32_t  siblingCode;
    uint32_t* frameId;  // may be null
    uint32_t* code;     // may be null; 0 when there is no such item
};
struct CtlFrameListMove {
    uint32_t code, relation, siblingCode;
};
struct CtlFrameListShow {
    uint32_t code, show;
};
struct CtlFrameListSelection {
    uint32_t hasSelection, code;
};
struct CtlFrameListNotify {
    uint32_t  itemFrameId, itemCode, notifyId;
    uintptr_t param, data;
};

uint32_t CtlFrameListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CtlFrameListSelectProc(const FrameMsgHdr* hdr, void* param, void* result);

// Sorts items (frame ids) in place so that no item comes after one it must
// come after; equal items keep their order. Any handler ends.
void     CtlFrameListMergeSort(uint32_t* items, uint32_t count, CtlFrameListSortFunc mustComeAfter);

uint32_t CtlFrameListAddItem(uint32_t frameId, const CtlFrameListItem& item);
void     CtlFrameListDeleteItem(uint32_t frameId, uint32_t code);
uint32_t CtlFrameListGetItemFrameId(uint32_t frameId, uint32_t code);
void     CtlFrameListSetSortFunc(uint32_t frameId, CtlFrameListSortFunc func);
void     CtlFrameListShowItem(uint32_t frameId, uint32_t code, uint32_t show);
void     CtlFrameListSelect(uint32_t frameId, uint32_t code);
CtlFrameListSelection CtlFrameListGetSelection(uint32_t frameId);
void     CtlFrameListClear(uint32_t frameId);
// The related item's code (0: none); *itemFrameId (may be null) gets its frame.
uint32_t CtlFrameListGetRelatedItem(uint32_t frameId, uint32_t relation, uint32_t siblingCode, uint32_t* itemFrameId);
uint32_t CtlFrameListGetRelatedShownItem(uint32_t frameId, uint32_t relation, uint32_t siblingCode,
                                         uint32_t* itemFrameId);
FrameRect CtlFrameListGetItemRect(uint32_t frameId, uint32_t code);
uint32_t CtlFrameListIsEmpty(uint32_t frameId);
uint32_t CtlFrameListIsItemShown(uint32_t frameId, uint32_t code);
void     CtlFrameListMoveItem(uint32_t frameId, uint32_t code, uint32_t relation, uint32_t siblingCode);
void     CtlFrameListSort(uint32_t frameId);
void     CtlFrameListResortItem(uint32_t frameId, uint32_t code);
void     CtlFrameListSetArrangeFunc(uint32_t frameId, CtlFrameListArrangeFunc func);
void     CtlFrameListSetMeasureFunc(uint32_t frameId, CtlFrameListMeasureFunc func);
void     CtlFrameListClearSelection(uint32_t frameId);
// Changes of the items (adds, deletes, moves, shows) are arranged by the next
// layout pass, in one go. While held, not even by that pass (unless the list's
// size changes) but after the release of the last hold. For passes over many
// items.
void     CtlFrameListHoldLayout(uint32_t frameId, bool hold);
