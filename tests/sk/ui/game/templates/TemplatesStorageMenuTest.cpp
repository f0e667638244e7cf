// The storage menu's entries for each type and agent, with open windows and
// the map disabling them.
#include "sk/ui/game/templates/TemplatesStorageMenu.h"

#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/engine/frame/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks the storage menu in two steps. The first calls the function that builds the entries,
// giving it the type, the agent, a test of which window is open and the outpost flag. The second
// makes the real menu frame, raises choices on its drop menu and records the messages that reach a
// listening frame. Both steps pass their state through file statics, which have to be set or
// cleared before each use.
uint32_t s_open = 7;   // the open template window (7: none)
// Handed over as a plain function, it can carry no state of its own and reads s_open, so one
// window at most counts as open.
bool     Shown(uint32_t window) { return window == s_open; }

struct Want {
    uint32_t action;
    bool     enabled;
    // The vectors are compared element by element with this, so the order of the entries counts as
    // well as their flags.
    bool operator==(const Want& o) const { return action == o.action && enabled == o.enabled; }
};

std::vector<Want> Entries(uint32_t type, uint32_t agent, uint32_t open, bool outpost) {
    // Set before the call below, because Shown reads it while the entries are being built.
    s_open = open;
    std::vector<Want> out;
    for (const TemplatesMenuEntry& e : TemplatesStorageMenuEntries(type, agent, Shown, outpost))
        out.push_back({e.action, e.enabled});
    return out;
}

TEST(TemplatesStorageMenu, EntriesFollowTheTypeTheAgentOpenWindowsAndTheMap) {
    const uint32_t L = TEMPLATES_MENU_LOAD, S = TEMPLATES_MENU_SAVE, M = TEMPLATES_MENU_MANAGE, C = TEMPLATES_MENU_CODE;
    // Agent 0 removes load and save, and type 2 leaves only the manager; the other conditions
    // disable an entry but keep it. Window 3 disables load for type 0 but not for type 1, so each
    // type has its own load window.
    const struct {
        const char*       what;
        uint32_t          type, agent, open;
        bool              outpost;
        std::vector<Want> entries;
    } cases[] = {
        {"skills with an agent", 0, 5, 7, true, {{L, true}, {S, true}, {M, true}, {C, true}}},
        {"equipment without an agent", 1, 0, 7, true, {{M, true}, {C, true}}},
        {"no type", 2, 5, 7, true, {{M, true}}},
        {"the skill load window open", 0, 5, 3, true, {{L, false}, {S, true}, {M, true}, {C, true}}},
        {"the equipment save window open", 1, 5, 5, true, {{L, true}, {S, false}, {M, true}, {C, true}}},
        {"the manager open", 2, 0, 4, true, {{M, false}}},
        {"outside an outpost", 0, 5, 7, false, {{L, false}, {S, true}, {M, true}, {C, true}}},
        {"the other type's load window open", 1, 5, 3, true, {{L, true}, {S, true}, {M, true}, {C, true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entries, Entries(c.type, c.agent, c.open, c.outpost)) << c.what;
}

}  // namespace

std::vector<std::vector<uint32_t>> s_opened;   // {message, word 0, word 1}

// Takes any message between the two bounds and reads its payload as at least two words. Messages
// from FRAME_MSG_EX up are answered with 0, while lower ones go on to FrameDefProc, which the
// frame needs for its own handling.
uint32_t Listen(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId >= UI_MSG_OPEN_TEMPLATE_LOAD && hdr->msgId <= UI_MSG_OPEN_TEMPLATE) {
        const uint32_t* w = (const uint32_t*)param;
        s_opened.push_back({hdr->msgId, w[0], w[1]});
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

class TemplatesStorageMenuFrame : public FrameTest {};

TEST_F(TemplatesStorageMenuFrame, AChoiceOpensItsWindowForTheMenusTypeAndAgent) {
    // The list is a static and would otherwise keep messages from an earlier run in the same
    // process.
    s_opened.clear();
    uint32_t listener = FrameCreate(0, 0, 0x7ffe, Listen, nullptr, nullptr);
    for (uint32_t m : {(uint32_t)UI_MSG_OPEN_TEMPLATE_LOAD, (uint32_t)UI_MSG_OPEN_TEMPLATE_MANAGER,
                       (uint32_t)UI_MSG_OPEN_TEMPLATE_SAVE, (uint32_t)UI_MSG_OPEN_TEMPLATE})
        FrameRegisterMsg(listener, m);
    uint32_t menu = FrameCreate(0, 0, 1, TemplatesStorageMenuProc, nullptr, nullptr);
    FrameSendMsg(menu, GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT, (void*)(uintptr_t)1, nullptr);
    // The type must still read 1 after this, so a refused value leaves the earlier one in place.
    FrameSendMsg(menu, GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT, (void*)(uintptr_t)3, nullptr);   // refused
    FrameSendMsg(menu, GM_TEMPLATES_MENU_MSG_SET_AGENT, (void*)(uintptr_t)5, nullptr);
    EXPECT_EQ(1u, TemplatesStorageMenuGetType(menu));
    EXPECT_EQ(5u, TemplatesStorageMenuGetAgent(menu));
    uint32_t drop = FrameGetChild(menu, 0);
    ASSERT_NE(0u, drop);
    // Choices are raised as the drop menu would raise them, in an order of their own. The last, 9,
    // is no entry's action and must open nothing: five choices give four messages.
    for (uint32_t action : {(uint32_t)TEMPLATES_MENU_SAVE, (uint32_t)TEMPLATES_MENU_LOAD, (uint32_t)TEMPLATES_MENU_MANAGE, (uint32_t)TEMPLATES_MENU_CODE, 9u})
        FrameNotifyParent(drop, UICTLDROPMENU_NOTIFY_CHOSEN, action, 0);
    const std::vector<std::vector<uint32_t>> expected = {
        {UI_MSG_OPEN_TEMPLATE_SAVE, 1, 5},
        {UI_MSG_OPEN_TEMPLATE_LOAD, 1, 5},
        {UI_MSG_OPEN_TEMPLATE_MANAGER, 1, 5},
        {UI_MSG_OPEN_TEMPLATE, 5, 1},   // the code window: {agent, type, ...}
    };
    // Compares the order too, so each choice must have sent its message at once and only once.
    EXPECT_EQ(expected, s_opened);
    FrameDestroy(menu);
    FrameDestroy(listener);
}
