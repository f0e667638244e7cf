// What the PvP equipment window's files share.
#pragma once
#include "sk/ui/controls/UiCtl.h"

// A frame that lays its children out again whenever its content changes,
// at the last size it was given.
class CPvpItemSized : public CUiCtl {
public:
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record) {
            m_width = size->contentWidth;
            m_height = size->contentHeight;
        }
        Layout();
    }

protected:
    float        m_width = 0, m_height = 0;
    virtual void Layout() = 0;
};
