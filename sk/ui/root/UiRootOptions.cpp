// The root's options class: the options keys and UI_MSG_SHOW_OPTIONS open the
// options window as the root's child 0, or close it when it is open; the
// loading screen closes it.
#include "sk/ui/root/UiGame.h"
#include "sk/ui/root/UiInt.h"
#include "sk/ui/msg/UiMsg.h"

#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/dialog/DlgKey.h"
#include "sk/ui/dialog/DlgOptions.h"

namespace {

constexpr uint32_t CHILD_OPTIONS      = 0;
constexpr uint32_t KEY_OPTIONS        = 141;
constexpr uint32_t KEY_CUSTOMIZE      = 193;
constexpr uint32_t TEXT_OPTIONS_TITLE = 1345;
constexpr uint32_t STYLES_WINDOW      = 0x20;

void ToggleOptions(uint32_t root, uint32_t key) {
    UiState state = UiGetState();
    if (state == UI_STATE_LOADING || state == UI_STATE_NONE)
        return;
    if (key == KEY_CUSTOMIZE && state != UI_STATE_GAME)
        return;
    if (uint32_t open = FrameGetChild(root, CHILD_OPTIONS)) {
        FrameDestroy(open);
        return;
    }
    uint32_t styles = STYLES_WINDOW;
    if (state != UI_STATE_GAME)
        styles |= DLGOPTIONS_STYLE_PREGAME;
    else if (key == KEY_CUSTOMIZE)
        styles |= DLGOPTIONS_STYLE_CUSTOMIZE;
    uint32_t options = FrameCreate(root, styles, CHILD_OPTIONS, DlgOptionsProc, nullptr, L"Options");
    if (!options)
        return;
    FrameSubclass(options, UiCtlDlgProc, UICTLDLG_STYLE_CLOSE | UICTLDLG_STYLE_TITLE);
    FrameSetTitle(options, TextEncodeId(TEXT_OPTIONS_TITLE));
    // The hot key shown beside the title: the first key bound to the options.
    uint32_t keyIndex = 0, bound = 0;
    if (FrameEnumKeys(KEY_OPTIONS, &keyIndex, &bound))
        FrameSetHotkey(options, DlgKeyGetName(bound));
    // The interface forms place the window; without them it sits in the middle.
    const FormControl middle = {CHILD_OPTIONS, 120, 60, 560, 480, 0, 560, 480};
    FrameDefineForm(root, L"UiOptions", 800, 600, 1, &middle);
}

class UiRootOptions : public CUiCtl {
public:
    void OnKeyDown(void* record) override {
        uint32_t key = record ? ((const FrameKeyMsg*)record)->key : 0;
        if (key == KEY_OPTIONS || key == KEY_CUSTOMIZE) {
            ToggleOptions(m_frameId, key);
            Answer(1);
        }
    }
    void OnDestroy() override {
        FrameUnregisterKey(m_frameId, KEY_CUSTOMIZE, KEY_REG_ANY_MODIFIERS);
        FrameUnregisterKey(m_frameId, KEY_OPTIONS, KEY_REG_ANY_MODIFIERS);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        uint32_t root = ctl->m_frameId;
        if (hdr->msgId == UI_MSG_SHOW_OPTIONS)
            ToggleOptions(root, KEY_OPTIONS);
        else if (hdr->msgId == UI_MSG_LOADING_START) {
            if (uint32_t open = FrameGetChild(root, CHILD_OPTIONS))
                FrameDestroy(open);
        }
        return false;
    }
};

}  // namespace

void UiRootOptionsAttach(uint32_t root) {
    FrameSubclass(root, UiRootOptionsProc, 0);
    FrameRegisterKey(root, KEY_CUSTOMIZE, KEY_REG_ANY_MODIFIERS);
    FrameRegisterKey(root, KEY_OPTIONS, KEY_REG_ANY_MODIFIERS);
    FrameRegisterMsg(root, UI_MSG_LOADING_START);
    FrameRegisterMsg(root, UI_MSG_SHOW_OPTIONS);
}

uint32_t UiRootOptionsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiRootOptions>(hdr, param, result);
}
