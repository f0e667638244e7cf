// The storage menu: the small drop menu through which the skill window and
// the inventory's equipment page reach the template windows of their type.
//
// Class messages: 70 the agent (0 none), 71 the type (0 skills, 1 equipment,
// 2 none; more is refused with a log line). When the list opens it asks the
// account client to load the type and offers load and save (with an agent),
// manage, and code (with a type); an entry whose window is open is disabled,
// and so is load outside an outpost. A choice broadcasts the opening message
// of that window for the game view. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    GM_TEMPLATES_MENU_MSG_SET_AGENT     = 70,
    GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT = 71,   // the type
};

// Entry actions (the menu's values).
enum : uint32_t {
    TEMPLATES_MENU_CODE   = 0,
    TEMPLATES_MENU_LOAD   = 1,
    TEMPLATES_MENU_MANAGE = 2,
    TEMPLATES_MENU_SAVE   = 3,
};
constexpr uint32_t TEMPLATES_MENU_TEXT_LOAD   = 54455;
constexpr uint32_t TEMPLATES_MENU_TEXT_MANAGE = 54456;
constexpr uint32_t TEMPLATES_MENU_TEXT_SAVE   = 54457;
constexpr uint32_t TEMPLATES_MENU_TEXT_CODE   = 59953;

struct TemplatesMenuEntry {
    uint32_t action, text;
    bool     enabled;
};
// The entries of a type for an agent; isShown answers whether the template
// window of an index (0..6) is open; outpost is whether the map allows load.
std::vector<TemplatesMenuEntry> TemplatesStorageMenuEntries(uint32_t type, uint32_t agent, bool (*isShown)(uint32_t),
                                                            bool outpost);
// The template window index (0..6) of an action and type.
uint32_t TemplatesStorageMenuWindow(uint32_t action, uint32_t type);

uint32_t TemplatesStorageMenuProc(const FrameMsgHdr* hdr, void* param, void* result);
// The agent and type a menu frame was told (0 and 2 for another frame).
uint32_t TemplatesStorageMenuGetAgent(uint32_t frameId);
uint32_t TemplatesStorageMenuGetType(uint32_t frameId);
