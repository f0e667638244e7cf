// The template list: the browser the load, save and manager windows share.
// It shows one folder of one template type (the parent entry below the root,
// the sub-folders, then the templates), moves between folders, greys the
// templates that cannot be applied to its agent and gives each template a
// tooltip with its summary. While the account client still loads the type a
// wait panel covers it.
//
// Item codes (TemplatesListRules.h): the parent entry 0, a folder its id x 2,
// a template its id x 2 + 1. The path is relative to the type's root and ends
// in a backslash ("\" at the root); it is lost when the list goes.
//
// Notifications to the parent: TEMPLATES_LIST_NOTIFY_CHANGED with 0 after a
// double click opened a folder, or with a template's id when it was
// deselected; _ACTIVATED with the item code of a double-clicked template;
// _SELECTED with a TemplatesListSelection* when an item was selected.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    TEMPLATES_LIST_MSG_GET_PATH      = 70,   // out: wchar_t[TEMPLATES_LIST_PATH_CHARS]
    TEMPLATES_LIST_MSG_GET_SELECTION = 71,   // out: TemplatesListSelection ({0, 1} for none)
    TEMPLATES_LIST_MSG_OPEN_SELECTED = 72,
    TEMPLATES_LIST_MSG_REFRESH       = 73,
    TEMPLATES_LIST_MSG_SELECT        = 74,   // const TemplatesListSelection*
    TEMPLATES_LIST_MSG_SET_AGENT     = 75,   // agent (uintptr_t)
    TEMPLATES_LIST_MSG_SET_TYPE      = 76,   // type (uintptr_t), 2 none
};
enum : uint32_t {
    TEMPLATES_LIST_NOTIFY_CHANGED   = 6,
    TEMPLATES_LIST_NOTIFY_ACTIVATED = 7,
    TEMPLATES_LIST_NOTIFY_SELECTED  = 8,
};
enum : uint32_t {
    TEMPLATES_LIST_CHILD_VIEW = 0,
    TEMPLATES_LIST_CHILD_PATH = 1,
    TEMPLATES_LIST_CHILD_WAIT = 2,
};
// Item class messages and notifications.
enum : uint32_t {
    TEMPLATES_ITEM_MSG_DESELECTED  = 70,
    TEMPLATES_ITEM_MSG_SELECTED    = 71,
    TEMPLATES_ITEM_MSG_IS_FOLDER   = 72,   // out u32
    TEMPLATES_ITEM_MSG_SORT_TEXT   = 73,   // out std::wstring
    TEMPLATES_ITEM_MSG_VALUE       = 74,   // out u32: a folder's id, a template's cannot-apply flag
    TEMPLATES_ITEM_MSG_SET_AGENT   = 75,
};
enum : uint32_t {
    TEMPLATES_ITEM_NOTIFY_SELECT   = 7,
    TEMPLATES_ITEM_NOTIFY_ACTIVATE = 8,
    TEMPLATES_ITEM_NOTIFY_RESORT   = 9,
};
enum : uint32_t {
    TEMPLATES_ITEM_COLOR_SELECTED          = 0xFFFFEAB8,
    TEMPLATES_ITEM_COLOR                   = 0xFFF0F0F0,
    TEMPLATES_ITEM_COLOR_BARRED_SELECTED   = 0xFFB4B4B4,
    TEMPLATES_ITEM_COLOR_BARRED            = 0xFFA0A0A0,
};
constexpr uint32_t TEMPLATES_LIST_PATH_CHARS = 260;
constexpr uint32_t TEMPLATES_WAIT_TYPES      = 1;

struct TemplatesListSelection {
    uint32_t id;
    uint32_t isTemplate;
};
struct TemplatesTipCreate {
    uint32_t templateId;
    uint32_t agent;
};
struct TemplatesWaitCreate {
    uint32_t type;
    uint32_t waitType;
};

uint32_t TemplatesListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t TemplatesFolderItemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t TemplatesTemplateItemProc(const FrameMsgHdr* hdr, void* param, void* result);
// The tooltip of a template item: a passive summary of the template.
uint32_t TemplatesTipProc(const FrameMsgHdr* hdr, void* param, void* result);
// The panel over a list whose type still loads.
uint32_t TemplatesWaitProc(const FrameMsgHdr* hdr, void* param, void* result);

// The list's selection read through its class message.
TemplatesListSelection TemplatesListGetSelection(uint32_t listFrame);
