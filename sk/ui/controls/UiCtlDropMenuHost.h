// A controller whose frame is a drop menu and nothing else: it creates the
// menu as child 0 (styles given), fills it when the list opens and acts on
// the entry chosen, and measures as the menu. Derived classes give Fill and
// Choose; Refill asks an open list for its entries again.
#pragma once
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDropMenu.h"

#include <cstdint>

class CUiDropMenuHost : public CUiCtl {
public:
    explicit CUiDropMenuHost(uint32_t menuStyles) : m_menuStyles(menuStyles) {}

    void OnCreate(void*) override {
        static const UiCtlDropMenuCreate create = {nullptr, nullptr};
        FrameCreate(m_frameId, m_menuStyles, 0, UiCtlDropMenuProc, &create, nullptr);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == 0 && n->notifyId == UICTLDROPMENU_NOTIFY_FILL)
            Fill();
        else if (n && n->childCode == 0 && n->notifyId == UICTLDROPMENU_NOTIFY_CHOSEN)
            Choose(n->param);
        Answer(1);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m    = (const FrameMeasureMsg*)param;
        uint32_t               menu = FrameGetChild(m_frameId, 0);
        if (m && m->wanted && menu)
            *m->wanted = FrameGetDesiredSize(menu);
        Answer(1);
    }

protected:
    virtual void Fill()                  = 0;
    virtual void Choose(uintptr_t value) = 0;
    void         Refill() {
        if (uint32_t menu = FrameGetChild(m_frameId, 0))
            FrameSendMsg(menu, UICTLDROPMENU_MSG_REFILL, nullptr, nullptr);
    }
    // The menu while its list is open, else 0 (entries go only into an open
    // list).
    uint32_t OpenMenu() const {
        uint32_t menu = FrameGetChild(m_frameId, 0);
        return menu && FrameGetChild(menu, UICTLDROPMENU_CHILD_ENTRIES) ? menu : 0;
    }

private:
    uint32_t m_menuStyles;
};
