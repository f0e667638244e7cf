// The template storage menu: its entries and what a choice opens.
#include "sk/ui/game/templates/TemplatesStorageMenu.h"

#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t MENU_STYLE   = 0x280;
constexpr uint32_t NO_TYPE      = ACCOUNT_TEMPLATE_TYPES;

bool IsShown(uint32_t window) {
    uint32_t shown = 0;
    FrameBroadcastMsg(UI_MSG_TEMPLATE_DIALOG_IS_SHOWN, &window, &shown);
    return shown != 0;
}

struct MenuObj : CUiCtl {
    uint32_t agent = 0;
    uint32_t type  = NO_TYPE;
};

void Refill(MenuObj* o) {
    if (uint32_t menu = FrameGetChild(o->m_frameId, 0))
        FrameSendMsg(menu, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
}

void Fill(MenuObj* o) {
    uint32_t menu = FrameGetChild(o->m_frameId, 0);
    if (!menu || !FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES))
        return;
    if (o->type < ACCOUNT_TEMPLATE_TYPES)
        AccountCliTemplateLoad(o->type);
    for (const TemplatesMenuEntry& e :
         TemplatesStorageMenuEntries(o->type, o->agent, IsShown, MissionCliGetMap() != MISSION_MAP_GAME)) {
        UiCtlDropMenuEntryAdd add = {};
        add.value                 = e.action;
        add.entry.codedText       = TextEncodeId(e.text);
        FrameSendMsg(menu, e.enabled ? UICTLDROPMENU_MSG_ADD_ENTRY : UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY, &add,
                     nullptr);
    }
}

struct CodeOpen {
    uint32_t       agent, type;
    const wchar_t* code;
    const wchar_t* name;
};

void Choose(MenuObj* o, uintptr_t action) {
    uint32_t record[2] = {o->type, o->agent};
    switch (action) {
    case TEMPLATES_MENU_CODE: {
        CodeOpen open = {o->agent, o->type, L"", nullptr};
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE, &open, nullptr);
        break;
    }
    case TEMPLATES_MENU_LOAD: FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_LOAD, record, nullptr); break;
    case TEMPLATES_MENU_MANAGE: FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_MANAGER, record, nullptr); break;
    case TEMPLATES_MENU_SAVE: FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE_SAVE, record, nullptr); break;
    default: LogMsg(2, "Template menu: action %u is none of its own", (uint32_t)action); break;
    }
}

class MenuCtl : public MenuObj {
public:
    void OnCreate(void*) override {
        static const UiCtlDropMenuCreate create = {nullptr, nullptr};
        FrameCreate(m_frameId, MENU_STYLE, 0, UiCtlDropMenuProc, &create, nullptr);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == 0 && n->notifyId == UICTLDROPMENU_NOTIFY_FILL)
            Fill(this);
        else if (n && n->childCode == 0 && n->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN)
            Choose(this, n->param);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m    = (const FrameMeasureMsg*)param;
        uint32_t               menu = FrameGetChild(m_frameId, 0);
        if (m && m->wanted && menu)
            *m->wanted = FrameGetDesiredSize(menu);
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        MenuObj*       o     = static_cast<MenuCtl*>(ctl);
        const uint32_t value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_TEMPLATES_MENU_MSG_SET_AGENT:
            if (value != o->agent) {
                o->agent = value;
                Refill(o);
            }
            break;
        case GM_TEMPLATES_MENU_MSG_SET_EQUIPMENT:
            if (value > NO_TYPE)
                LogMsg(2, "Template menu: type %u refused", value);
            else if (value != o->type) {
                o->type = value;
                Refill(o);
            }
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

uint32_t TemplatesStorageMenuProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<MenuCtl>(hdr, param, result);
}
