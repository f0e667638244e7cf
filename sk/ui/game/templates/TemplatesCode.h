// The template code windows (one for skills, one for equipment) show a
// template as its code text and read one back. Opened for an agent they read
// its build (a hero's or the character's equipment once its PvP setup came)
// and show the code, ready to be saved, linked into chat or applied; opened
// with a code text (a chat link, a summary's code button) they decode it,
// show its summary and offer to apply it to the player's character or save
// it. A code that does not decode shows an empty template: only close works.
//
// Create parameter: TemplatesCodeOpen (UI_MSG_OPEN_TEMPLATE's payload).
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// An agent whose build the window reads, or (agent 0) a code text and a
// name, either of which may be null.
struct TemplatesCodeOpen {
    uint32_t       agent;
    uint32_t       type;   // ACCOUNT_TEMPLATE_TYPE_SKILL or _EQUIP
    const wchar_t* code;
    const wchar_t* name;
};

enum : uint32_t {
    TEMPLATES_CODE_CHILD_CLOSE      = 0,
    TEMPLATES_CODE_CHILD_APPLY      = 1,
    TEMPLATES_CODE_CHILD_SAVE       = 2,
    TEMPLATES_CODE_CHILD_LINK       = 3,
    TEMPLATES_CODE_CHILD_CODE       = 4,
    TEMPLATES_CODE_CHILD_NAME       = 5,
    TEMPLATES_CODE_CHILD_SUMMARY    = 6,
    TEMPLATES_CODE_CHILD_CODE_LABEL = 8,
    TEMPLATES_CODE_CHILD_NAME_LABEL = 9,
};
// The key of the proposed name's decoding (message 54).
constexpr uint32_t TEMPLATES_CODE_NAME_KEY = 5;

uint32_t TemplatesCodeProc(const FrameMsgHdr* hdr, void* param, void* result);
