// The core-action menu: a drop menu listing the target's actions when it
// opens, and carrying out the one chosen.
#include "sk/ui/game/hud/GmCoreAction.h"
#include "sk/ui/game/hud/GmHudPrivate.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/ui/controls/UiCtlDropMenu.h"

#include <cwchar>

namespace {

constexpr uint32_t MENU_STYLE = 0x80;
constexpr uint32_t STATUS_DEAD = 0x10;

struct MenuObj {
    uint32_t frame;
    uint32_t agent;
    wchar_t  name[GM_CORE_ACTION_NAME_CHARS];
    uint32_t value1, value2;
};

MenuObj* Obj(uint32_t frame) { return GmHudObj<MenuObj>(frame); }

void Refill(MenuObj* o) {
    if (uint32_t menu = FrameGetChild(o->frame, 0))
        FrameSendMsg(menu, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
}

void SetTarget(MenuObj* o, uint32_t agent, const wchar_t* name, uint32_t value1, uint32_t value2) {
    o->agent = agent;
    o->name[0] = 0;
    if (name) {
        std::wcsncpy(o->name, name, GM_CORE_ACTION_NAME_CHARS - 1);
        o->name[GM_CORE_ACTION_NAME_CHARS - 1] = 0;
    }
    o->value1 = value1;
    o->value2 = value2;
    Refill(o);
}

void AddEntry(uint32_t menu, uint32_t msg, uint32_t code, uint32_t text) {
    UiCtlDropMenuEntryAdd add = {};
    add.value = code;
    add.entry.codedText = TextEncodeId(text);
    FrameSendMsg(menu, msg, &add, nullptr);
}

void Fill(MenuObj* o) {
    // A refill of a closed menu asks too: entries go only into an open list.
    uint32_t menu = FrameGetChild(o->frame, 0);
    if (!menu || !FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES))
        return;
    uint32_t codes[CORE_ACTION_LIST_MAX];
    uint32_t count = o->agent ? GmCoreActionGetList(o->agent, codes) : 0;
    if (!count) {
        AddEntry(menu, UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY, CORE_ACTION_NONE, GmCoreActionText(CORE_ACTION_NONE, false));
        return;
    }
    const bool living = AvIsCharacter(o->agent) && !(AvGetCharStatus(o->agent) & STATUS_DEAD);
    for (uint32_t i = 0; i < count; ++i)
        AddEntry(menu, UICTLDROPMENU_MSG_ADD_ENTRY, codes[i], GmCoreActionText(codes[i], living));
}

void Choose(MenuObj* o, uintptr_t code) {
    if (code >= CORE_ACTION_WORLD_FIRST && code < CORE_ACTION_WORLD_TERM) {
        if (AvValidate(o->agent))
            GmCoreActionPerform((uint32_t)code - CORE_ACTION_WORLD_FIRST, o->agent, false);
        else
            LogMsg(2, "Core action %u: agent %u is gone", (uint32_t)code, o->agent);
    } else if (code == CORE_ACTION_CALL && o->agent) {
        GmCoreActionCall(o->agent);
    }
}

}  // namespace

uint32_t GmCoreActionMenuTarget(uint32_t frameId) {
    MenuObj* o = GmHudObjOf<MenuObj>(frameId);
    return o ? o->agent : 0;
}

const wchar_t* GmCoreActionMenuName(uint32_t frameId) {
    MenuObj* o = GmHudObjOf<MenuObj>(frameId);
    return o ? o->name : L"";
}

uint32_t GmCoreActionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        MenuObj* o = new MenuObj{hdr->frameId, 0, {}, 0, 0};
        FrameSetUserValue(hdr->frameId, (uintptr_t)o);
        static const UiCtlDropMenuCreate create = {nullptr, nullptr};
        FrameCreate(hdr->frameId, MENU_STYLE, 0, UiCtlDropMenuProc, &create, nullptr);
        return 1;
    }
    MenuObj* o = Obj(hdr->frameId);
    if (!o)
        return FrameDefProc(hdr, param, result);
    const uint32_t value = (uint32_t)(uintptr_t)param;
    switch (hdr->msgId) {
    case FRAME_MSG_DESTROY: GmHudObjFree<MenuObj>(hdr->frameId); break;
    case GM_CORE_ACTION_MSG_SET_AGENT:
        if (value && !AvValidate(value))
            LogMsg(2, "Core action menu: agent %u has no view", value);
        else if (value != o->agent)
            SetTarget(o, value, nullptr, 0, 0);
        return 1;
    case GM_CORE_ACTION_MSG_SET_NAME: {
        const wchar_t* name = (const wchar_t*)param;
        if (name && name[0] && std::wcsncmp(name, o->name, GM_CORE_ACTION_NAME_CHARS - 1) != 0)
            SetTarget(o, 0, name, 0, 0);
        return 1;
    }
    case GM_CORE_ACTION_MSG_SET_VALUE1:
        if (value != o->value1)
            SetTarget(o, 0, nullptr, value, 0);
        return 1;
    case GM_CORE_ACTION_MSG_SET_VALUE2:
        if (value != o->value2)
            SetTarget(o, 0, nullptr, 0, value);
        return 1;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n && n->childCode == 0 && n->notifyId == UICTLDROPMENU_NOTIFY_FILL)
            Fill(o);
        else if (n && n->childCode == 0 && n->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN)
            Choose(o, n->param);
        return 1;
    }
    case FRAME_MSG_MEASURE: {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        uint32_t menu = FrameGetChild(hdr->frameId, 0);
        if (m && m->wanted && menu)
            *m->wanted = FrameGetDesiredSize(menu);
        return 1;
    }
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
