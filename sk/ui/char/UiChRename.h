// What the character select dialogs share: opening one as a modal popup
// with the game dialog class over the screen; and what the free and the paid
// rename dialogs share: the old name, the OK and Cancel buttons, the name
// creator, the request with its network wait dialog and the server's answer.
// Private to sk/ui/char.
#pragma once
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>

class CCharRenameDlg : public CUiCtl {
public:
    enum : uint32_t {
        CHILD_CANCEL  = 0,
        CHILD_OK      = 1,
        CHILD_WAIT    = 2,
        CHILD_ERROR   = 3,
        NAME_UNITS    = 20,
    };

    void OnCreate(void* record) override;
    void OnEnable(void* param) override;
    void OnNotify(const FrameNotifyMsg* n) override;
    void OnPosted(void* param) override;
    void OnSize(void* param) override;
    void OnMeasure(void* param) override;

protected:
    // One row of the layout, top down: a child at its measured height,
    // optionally beside an image (a font height square) and indented.
    struct Row {
        uint32_t code;
        uint32_t image;  // NO_IMAGE for none
        float    indent;
        float    width;  // 0: the whole width
    };
    static constexpr uint32_t NO_IMAGE = 0xFFFFFFFFu;

    virtual void     CreateChildren() = 0;
    virtual uint32_t NameCreatorCode() const = 0;
    virtual uint32_t ResultEvent() const = 0;
    virtual void     Request(const wchar_t* newName) = 0;
    virtual uint32_t Rows(Row* rows) const = 0;  // at most 8
    // The paid dialog's extra conditions and states; true when OK may be pressed.
    virtual bool     UpdateExtra() { return true; }
    virtual void     OnOk() { Send(); }
    virtual void     OnSuccess() {}
    virtual void     OnOtherNotify(const FrameNotifyMsg*) {}

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     Update();
    void     Send();
    FrameSize Stack(float width, float height, bool place);

    wchar_t m_oldCharacterName[NAME_UNITS + 1] = {};
    wchar_t m_newCharacterName[NAME_UNITS + 1] = {};
};

// Opens a dialog of the procedure as the parent's child of that code.
void CharDlgOpen(uint32_t parent, uint32_t childCode, FrameProc proc, const wchar_t* name);
