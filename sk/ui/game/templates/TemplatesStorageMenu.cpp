// The template storage menu: its entries and what a choice opens.
#include "sk/ui/game/templates/TemplatesStorageMenu.h"

#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlDropMenuHost.h"
#include "sk/ui/game/templates/TemplatesLoadSave.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {

// Fills a drop menu with template actions and turns a choice into a broadcast that asks for the
// matching window. The agent and type held in MenuObj decide both the entries and the data sent
// along. Messages to MenuCtl change those two fields and refill the menu, and the two getters read
// them back by frame id. No window is created here directly.
constexpr uint32_t MENU_STYLE   = 0x280;
constexpr uint32_t NO_TYPE      = ACCOUNT_TEMPLATE_TYPES;

bool IsShown(uint32_t window) {
    uint32_t shown = 0;
    // shown starts at 0, so the window counts as not shown when nobody answers the broadcast.
    FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_IS_SHOWN, &window, &shown);
    return shown != 0;
}

struct MenuObj : CUiDropMenuHost {
    MenuObj() : CUiDropMenuHost(MENU_STYLE) {}
    uint32_t agent = 0;
    uint32_t type  = NO_TYPE;
};

void FillMenu(MenuObj* o) {
    uint32_t menu = FrameGetChild(o->m_frameId, 0);
    // Leaves quietly while the menu or its entries child does not exist, as there is nothing to
    // add to yet.
    if (!menu || !FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES))
        return;
    // Loads the stored templates before the entries are worked out. NO_TYPE equals the type count,
    // so it is skipped here.
    if (o->type < ACCOUNT_TEMPLATE_TYPES)
        AccountCliTemplateLoad(o->type);
    for (const TemplatesMenuEntry& e :
         TemplatesStorageMenuEntries(o->type, o->agent, IsShown, MissionCliGetMap() != MISSION_MAP_GAME)) {
        UiCtlDropMenuEntryAdd add = {};
        add.value                 = e.action;
        add.entry.codedText       = TextEncodeId(e.text);
        // An entry that is not available is still added, but disabled.
        FrameSendMsg(menu, e.enabled ? UICTLDROPMENU_MSG_ADD_ENTRY : UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY, &add,
                     nullptr);
    }
}

void ChooseEntry(MenuObj* o, uintptr_t action) {
    // Same order as TemplatesLoadCreate: type, then agent. Like the other records below it is a
    // local, so receivers must copy what they keep before the broadcast returns.
    uint32_t record[2] = {o->type, o->agent};
    switch (action) {
    case TEMPLATES_MENU_CODE: {
        TemplatesCodeOpen open = {o->agent, o->type, L"", nullptr};
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE, &open, nullptr);
        break;
    }
    case TEMPLATES_MENU_LOAD: FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_LOAD, record, nullptr); break;
    case TEMPLATES_MENU_MANAGE: FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_MANAGER, record, nullptr); break;
    case TEMPLATES_MENU_SAVE: {
        TemplatesSaveCreate save;   // without an agent the data words are read: zero
        // Clears the whole union, whichever of its two members the type selects.
        memset(&save, 0, sizeof(save));
        save.type                = o->type;
        save.source              = o->agent;
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, &save, nullptr);
        break;
    }
    default: LogMsg(2, "Template menu: action %u is none of its own", (uint32_t)action); break;
    }
}

class MenuCtl : public MenuObj {
public:
    void Fill() override { FillMenu(this); }
    void Choose(uintptr_t value) override { ChooseEntry(this, value); }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        MenuCtl*       o     = static_cast<MenuCtl*>(ctl);
        const uint32_t value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_TEMPLATES_MENU_MSG_SET_AGENT:
            // An unchanged value causes no refill. The new one is stored first because FillMenu
            // reads it from the object.
            if (value != o->agent) {
                o->agent = value;
                o->Refill();
            }
            break;
        case GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT:
            // NO_TYPE itself is accepted and clears the type. Larger values are logged and the old
            // type stays, though the message still counts as handled.
            if (value > NO_TYPE)
                LogMsg(2, "Template menu: type %u refused", value);
            else if (value != o->type) {
                o->type = value;
                o->Refill();
            }
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

uint32_t TemplatesStorageMenuGetAgent(uint32_t frameId) {
    MenuObj* o = UiCtlFind<MenuCtl>(frameId);
    return o ? o->agent : 0;
}

uint32_t TemplatesStorageMenuGetType(uint32_t frameId) {
    MenuObj* o = UiCtlFind<MenuCtl>(frameId);
    // Without such a menu the answer is NO_TYPE, since smaller values are types.
    return o ? o->type : NO_TYPE;
}

uint32_t TemplatesStorageMenuProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<MenuCtl>(hdr, param, result);
}
