// The core-action menu: a drop menu listing the target's actions when it
// opens, and carrying out the one chosen.
#include "sk/ui/game/hud/GmCoreAction.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/controls/UiCtlDropMenuHost.h"

#include <cwchar>

namespace {

// Holds one target per menu frame and turns it into entries on demand. A class message that
// changes the target goes through SetTarget, whose refill request makes the child drop menu ask
// for its entries through Fill. The codes added there come back through Choose when one is picked.
// The list is not stored, so a world action tests the agent again before it is carried out.
constexpr uint32_t MENU_STYLE = 0x80;

// The menu's state; its handlers are MenuCtl's below.
struct MenuObj : CUiDropMenuHost {
    MenuObj() : CUiDropMenuHost(MENU_STYLE) {}
    uint32_t agent = 0;
    wchar_t  name[GM_CORE_ACTION_NAME_CHARS] = {};
    uint32_t value1 = 0, value2 = 0;
};

void Refill(MenuObj* o) {
    if (uint32_t menu = FrameGetChild(o->m_frameId, 0))
        FrameSendMsg(menu, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
}

// Writes all four fields in one go, so a caller that passes one kind of target and zero or null
// for the rest leaves no remnant of the previous kind. The refill comes last because filling reads
// these fields.
void SetTarget(MenuObj* o, uint32_t agent, const wchar_t* name, uint32_t value1, uint32_t value2) {
    o->agent = agent;
    o->name[0] = 0;
    if (name) {
        // wcsncpy writes no terminator when the source has 19 characters or more, hence the
        // explicit one below: a name of 25 characters is kept as its first 19.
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

void FillMenu(MenuObj* o) {
    // A refill of a closed menu asks too: entries go only into an open list.
    uint32_t menu = FrameGetChild(o->m_frameId, 0);
    if (!menu || !FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES))
        return;
    uint32_t codes[CORE_ACTION_LIST_MAX];
    // A target held only as a name or a value has no agent, so its count is 0 and the menu shows
    // the single disabled entry.
    uint32_t count = o->agent ? GmCoreActionGetList(o->agent, codes) : 0;
    if (!count) {
        AddEntry(menu, UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY, CORE_ACTION_NONE, GmCoreActionText(CORE_ACTION_NONE, false));
        return;
    }
    const bool living = AvIsCharacter(o->agent) && !(AvGetCharStatus(o->agent) & AV_CHAR_STATUS_DEAD);
    for (uint32_t i = 0; i < count; ++i)
        AddEntry(menu, UICTLDROPMENU_MSG_ADD_ENTRY, codes[i], GmCoreActionText(codes[i], living));
}

void ChooseEntry(MenuObj* o, uintptr_t code) {
    // Code 26, for example, becomes world action 2. The disabled entry's code 31 fits neither
    // branch and does nothing.
    if (code >= CORE_ACTION_WORLD_FIRST && code < CORE_ACTION_WORLD_TERM) {
        if (AvValidate(o->agent))
            GmCoreActionPerform((uint32_t)code - CORE_ACTION_WORLD_FIRST, o->agent, false);
        else
            LogMsg(2, "Core action %u: agent %u is gone", (uint32_t)code, o->agent);
    } else if (code == CORE_ACTION_CALL && o->agent) {
        GmCoreActionCall(o->agent);
    }
}

class MenuCtl : public MenuObj {
public:
    void Fill() override { FillMenu(this); }
    void Choose(uintptr_t value) override { ChooseEntry(this, value); }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        MenuObj*       o     = static_cast<MenuCtl*>(ctl);
        const uint32_t value = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case GM_CORE_ACTION_MSG_SET_AGENT:
            // Zero skips the view test, so it can clear a held agent; an agent without a view
            // leaves the present target as it was.
            if (value && !AvValidate(value))
                LogMsg(2, "Core action menu: agent %u has no view", value);
            else if (value != o->agent)
                SetTarget(o, value, nullptr, 0, 0);
            break;
        case GM_CORE_ACTION_MSG_SET_NAME: {
            const wchar_t* name = (const wchar_t*)param;
            // Compares only the 19 characters that are stored. A full comparison would take a
            // longer name for a changed one each time it is sent again.
            if (name && name[0] && std::wcsncmp(name, o->name, GM_CORE_ACTION_NAME_CHARS - 1) != 0)
                SetTarget(o, 0, name, 0, 0);
            break;
        }
        case GM_CORE_ACTION_MSG_SET_VALUE1:
            if (value != o->value1)
                SetTarget(o, 0, nullptr, value, 0);
            break;
        case GM_CORE_ACTION_MSG_SET_VALUE2:
            if (value != o->value2)
                SetTarget(o, 0, nullptr, 0, value);
            break;
        default: return false;
        }
        *answer = 1;
        return true;
    }
};

}  // namespace

uint32_t GmCoreActionMenuTarget(uint32_t frameId) {
    MenuObj* o = UiCtlFind<MenuCtl>(frameId);
    return o ? o->agent : 0;
}

const wchar_t* GmCoreActionMenuName(uint32_t frameId) {
    MenuObj* o = UiCtlFind<MenuCtl>(frameId);
    // The pointer leads into the menu's own buffer, so the next change of target alters the text
    // behind it.
    return o ? o->name : L"";
}

uint32_t GmCoreActionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<MenuCtl>(hdr, param, result);
}
