// The template manager: a page per template type (skills, then equipment),
// each with the template list and buttons to delete the selected template
// (at once, with a chat line), open the selected folder, refresh the list and
// rename the selected template in a small dialog of its own.
//
// Create parameter: a u32 initial type (2 reads as skills). The rename
// dialog asks its parent for the current folder (notification
// TEMPLATES_RENAME_NOTIFY_GET_PATH, param: wchar_t[TEMPLATES_LIST_PATH_CHARS])
// and the type (TEMPLATES_RENAME_NOTIFY_GET_TYPE, param: uint32_t*).
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    TEMPLATES_MANAGE_CHILD_PAGES = 0,
};
enum : uint32_t {
    TEMPLATES_MANAGE_PAGE_CHILD_CLOSE   = 0,
    TEMPLATES_MANAGE_PAGE_CHILD_DELETE  = 1,
    TEMPLATES_MANAGE_PAGE_CHILD_OPEN    = 2,
    TEMPLATES_MANAGE_PAGE_CHILD_REFRESH = 3,
    TEMPLATES_MANAGE_PAGE_CHILD_RENAME  = 4,
    TEMPLATES_MANAGE_PAGE_CHILD_LIST    = 5,
    TEMPLATES_MANAGE_PAGE_CHILD_DIALOG  = 6,
};
enum : uint32_t {
    TEMPLATES_RENAME_CHILD_CANCEL = 0,
    TEMPLATES_RENAME_CHILD_RENAME = 1,
    TEMPLATES_RENAME_CHILD_EDIT   = 2,
    TEMPLATES_RENAME_CHILD_LABEL  = 3,
};
enum : uint32_t {
    TEMPLATES_MANAGE_PAGE_NOTIFY_CLOSE = 6,
    TEMPLATES_RENAME_NOTIFY_GET_PATH   = 6,
    TEMPLATES_RENAME_NOTIFY_GET_TYPE   = 7,
};

uint32_t TemplatesManageProc(const FrameMsgHdr* hdr, void* param, void* result);
// One page of the manager; create parameter: the type (uintptr_t).
uint32_t TemplatesManagePageProc(const FrameMsgHdr* hdr, void* param, void* result);
// The rename dialog; create parameter: the template id (uintptr_t).
uint32_t TemplatesRenameProc(const FrameMsgHdr* hdr, void* param, void* result);
