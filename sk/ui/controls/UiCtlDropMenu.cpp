// The drop menu, its toggle button and its entries.
#include "sk/ui/controls/UiCtlDropMenu.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiArt.h"

#include <algorithm>

namespace {

// Item codes of the open lists; any unused number will do.
uint32_t s_nextItemCode = 1;

uint32_t NextItemCode() {
    uint32_t code = s_nextItemCode++;
    if (!s_nextItemCode)
        s_nextItemCode = 1;
    return code;
}

uint32_t ListOf(uint32_t frameId) { return FrameGetChild(frameId, UICTLDROPMENU_CHILD_ENTRIES); }
uint32_t ButtonOf(uint32_t frameId) { return FrameGetChild(frameId, UICTLDROPMENU_CHILD_BUTTON); }

void CloseList(uint32_t frameId) {
    if (uint32_t list = ListOf(frameId))
        FrameDestroy(list);
}

void OpenList(uint32_t frameId) {
    uint32_t button = ButtonOf(frameId);
    if (button && FrameGetUserValue(button)) {
        // The list closed itself during this update: stay closed.
        FrameSendMsg(button, UICTLMENUTOGGLE_MSG_SET_OPEN, nullptr, nullptr);
        return;
    }
    ASSERT(!ListOf(frameId));
    uint32_t list = FrameCreate(frameId, 0x4028, UICTLDROPMENU_CHILD_ENTRIES, CtlFrameListProc, nullptr, nullptr);
    if (!list || !FrameIsValid(list))
        return;
    FrameSubclass(list, UiCtlTipProc, 0);
    FrameSetAnchoredRect(list, FramePoint{0, 0}, FrameSize{0, 0}, 18);
    FrameNotifyParent(frameId, UICTLDROPMENU_NOTIFY_FILL, 0, 0);
}

void AddItem(uint32_t frameId, FrameProc proc, const void* param, uintptr_t value, bool enabled) {
    uint32_t list = ListOf(frameId);
    ASSERT(list);
    uint32_t item = CtlFrameListAddItem(list, CtlFrameListItem{0, NextItemCode(), proc, param});
    if (item && FrameIsValid(item)) {
        FrameSetUserValue(item, value);
        if (!enabled)
            FrameEnable(item, 0);
    }
}

void OnNotify(uint32_t frameId, const FrameNotifyMsg* note) {
    if (note->childCode == UICTLDROPMENU_CHILD_BUTTON) {
        if (note->notifyId == UICTLMENUTOGGLE_NOTIFY_CLOSED)
            CloseList(frameId);
        else if (note->notifyId == UICTLMENUTOGGLE_NOTIFY_OPENED)
            OpenList(frameId);
        return;
    }
    if (note->childCode != UICTLDROPMENU_CHILD_ENTRIES)
        return;
    if (note->notifyId == FRAME_NOTIFY_DESTROYED) {
        if (uint32_t button = ButtonOf(frameId))
            FrameSetUserValue(button, 1);
        FrameRegisterMsg(frameId, FRAME_MSG_UPDATE);
    } else if (note->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && note->param) {
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)note->param;
        if (item->notifyId != UICTLDROPMENUENTRY_NOTIFY_CLICKED || !item->itemFrameId)
            return;
        uintptr_t value = FrameGetUserValue(item->itemFrameId);
        CloseList(frameId);
        FrameNotifyParent(frameId, UICTLDROPMENU_NOTIFY_CHOSEN, value, 0);
    }
}

}  // namespace

uint32_t UiCtlDropMenuProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const uint32_t frameId = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        const UiCtlDropMenuCreate* create = param ? *(const UiCtlDropMenuCreate* const*)param : nullptr;
        ASSERT(create);
        FrameCreate(frameId, 128, UICTLDROPMENU_CHILD_BUTTON, create->buttonProc ? create->buttonProc
                                                                                  : UiCtlMenuToggleProc,
                    create->buttonParam, nullptr);
        break;
    }
    case FRAME_MSG_ENABLE: {
        uint32_t enabled = (uint32_t)(uintptr_t)param;
        if (!enabled)
            CloseList(frameId);
        if (uint32_t button = ButtonOf(frameId))
            FrameEnable(button, enabled);
        break;
    }
    case FRAME_MSG_NOTIFY:
        if (param)
            OnNotify(frameId, (const FrameNotifyMsg*)param);
        break;
    case FRAME_MSG_UPDATE:
        if (uint32_t button = ButtonOf(frameId))
            FrameSetUserValue(button, 0);
        FrameUnregisterMsg(frameId, FRAME_MSG_UPDATE);
        break;
    case FRAME_MSG_MEASURE:
        if (uint32_t button = ButtonOf(frameId)) {
            FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
            *measure->wanted         = FrameMeasureSize(button, FrameSize{measure->width, measure->height});
            return 0;
        }
        break;
    case UICTLDROPMENU_MSG_ADD_ENTRY:
    case UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY: {
        const UiCtlDropMenuEntryAdd* add = (const UiCtlDropMenuEntryAdd*)param;
        ASSERT(add);
        AddItem(frameId, add->entry.entryProc ? add->entry.entryProc : UiCtlDropMenuEntryProc, &add->entry,
                add->value, hdr->msgId == UICTLDROPMENU_MSG_ADD_ENTRY);
        return 1;
    }
    case UICTLDROPMENU_MSG_ADD_SEPARATOR:
        AddItem(frameId, param ? (FrameProc)param : UiCtlSeparatorProc, nullptr, 0, true);
        return 1;
    case UICTLDROPMENU_MSG_GET_BUTTON:
        ASSERT(result);
        *(uint32_t*)result = ButtonOf(frameId);
        return 1;
    case UICTLDROPMENU_MSG_REFILL:
        if (uint32_t list = ListOf(frameId))
            FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        FrameNotifyParent(frameId, UICTLDROPMENU_NOTIFY_FILL, 0, 0);
        return 1;
    case UICTLDROPMENU_MSG_SET_BUTTON_VALUE:
        if (uint32_t button = ButtonOf(frameId))
            return FrameSendMsg(button, UICTLMENUTOGGLE_MSG_SET_VALUE, param, result);
        return 1;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

namespace {

constexpr uint32_t TOGGLE_HOVER = 0x1;
constexpr uint32_t TOGGLE_OPEN  = 0x2;
constexpr uint32_t TOGGLE_STYLE_INERT = 0x1000;

class UiCtlMenuToggle : public CUiCtl {
public:
    uint32_t m_flags = 0;
    uint32_t m_value = 0;

    void SetFlag(uint32_t flag, bool on) {
        uint32_t flags = on ? (m_flags | flag) : (m_flags & ~flag);
        if (flags != m_flags) {
            m_flags = flags;
            FrameClearContent(m_frameId);
        }
    }
    void OnCreate(void* record) override {
        if (FrameTestStyles(m_frameId, TOGGLE_STYLE_INERT))
            FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        m_value = (uint32_t)(uintptr_t)CreateParam(record);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        SetFlag(TOGGLE_OPEN, !(m_flags & TOGGLE_OPEN));
        FrameNotifyParent(m_frameId, (m_flags & TOGGLE_OPEN) ? UICTLMENUTOGGLE_NOTIFY_OPENED
                                                             : UICTLMENUTOGGLE_NOTIFY_CLOSED, 0, 0);
    }
    void OnMouseFocus(void*) override { SetFlag(TOGGLE_HOVER, FrameHasMouseFocus(m_frameId) != 0); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        const FrameRect&     r     = paint->frame;
        const bool           open  = (m_flags & TOGGLE_OPEN) != 0;
        if ((paint->layers & 0x1) && !FrameTestStyles(m_frameId, TOGGLE_STYLE_INERT))
            FrameAddColorRect(m_frameId, open ? 1 : 2, 0, r, 0, nullptr);
        if (paint->layers & 0x2)
            FrameAddColorRect(m_frameId, open ? 4 : 5, m_value, r, 1, nullptr);
        if ((paint->layers & 0x4) && !open && (m_flags & TOGGLE_HOVER))
            FrameAddColorRect(m_frameId, 3, 0, r, 2, nullptr);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        float side = std::min(std::min(measure->width, measure->height), 24.0f);
        *measure->wanted = {side, side};
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        UiCtlMenuToggle* self = static_cast<UiCtlMenuToggle*>(ctl);
        *answer               = 1;
        switch (hdr->msgId) {
        case UICTLMENUTOGGLE_MSG_SET_HOVER:
            self->SetFlag(TOGGLE_HOVER, param != nullptr);
            return true;
        case UICTLMENUTOGGLE_MSG_SET_VALUE:
            if (self->m_value != (uint32_t)(uintptr_t)param) {
                self->m_value = (uint32_t)(uintptr_t)param;
                FrameClearContent(self->m_frameId);
            }
            return true;
        case UICTLMENUTOGGLE_MSG_SET_OPEN:
            self->SetFlag(TOGGLE_OPEN, param != nullptr);
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

uint32_t UiCtlMenuToggleProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlMenuToggle>(hdr, param, result);
}

namespace {

constexpr uint32_t ENTRY_ICON = 0;
constexpr uint32_t ENTRY_TEXT = 1;

// Text colour and icon lighting follow enable and the mouse.
void RefreshEntry(uint32_t frameId) {
    const bool enabled = FrameIsEnabled(frameId) != 0;
    const bool hover   = FrameHasMouseFocus(frameId) != 0;
    if (uint32_t text = FrameGetChild(frameId, ENTRY_TEXT))
        CtlTextSetColor(text, !enabled ? 0xFFA0A0A0 : hover ? 0xFFFFEAB8 : 0xFFF0F0F0);
    if (uint32_t icon = FrameGetChild(frameId, ENTRY_ICON))
        FrameSendMsg(icon, FRAME_MSG_EX, (void*)(uintptr_t)(enabled && hover ? 1 : 0), nullptr);
    FrameClearContent(frameId);
}

void ArrangeEntry(uint32_t frameId, const FrameSizeMsg* size) {
    FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
    FrameMarginsShrink(12, FRAME_EDGE_LEFT, &margins);
    if (uint32_t icon = FrameGetChild(frameId, ENTRY_ICON)) {
        FramePlaceInMargins(icon, FRAME_PLACE_CENTER | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        FrameMarginsShrink(4, FRAME_EDGE_LEFT, &margins);
    }
    if (uint32_t text = FrameGetChild(frameId, ENTRY_TEXT))
        FramePlaceInMargins(text, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
}

void MeasureEntry(uint32_t frameId, FrameMeasureMsg* measure) {
    FrameRect margins  = {0, 0, measure->width, measure->height};
    FrameSize occupied = {0, 0};
    FrameMarginsReserve(12, FRAME_EDGE_LEFT, &margins, &occupied);
    if (uint32_t icon = FrameGetChild(frameId, ENTRY_ICON)) {
        FrameMeasureInMargins(icon, FRAME_PLACE_CENTER | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins,
                              &occupied, nullptr);
        FrameMarginsReserve(4, FRAME_EDGE_LEFT, &margins, &occupied);
    }
    if (uint32_t text = FrameGetChild(frameId, ENTRY_TEXT))
        FrameMeasureInMargins(text, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, &occupied, nullptr);
    *measure->wanted = occupied;
}

}  // namespace

uint32_t UiCtlDropMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        const UiCtlDropMenuEntryParam* entry = param ? *(const UiCtlDropMenuEntryParam* const*)param : nullptr;
        ASSERT(entry);
        if (entry->iconProc)
            FrameCreate(hdr->frameId, 0x1300, ENTRY_ICON, entry->iconProc, entry->iconParam, nullptr);
        if (entry->codedText) {
            uint32_t text = FrameCreate(hdr->frameId, 0xa0200, ENTRY_TEXT, CtlTextProc, entry->codedText, nullptr);
            if (text)
                CtlTextSetFormat(text, 64);
        }
        RefreshEntry(hdr->frameId);
        break;
    }
    case FRAME_MSG_ENABLE:
    case FRAME_MSG_MOUSE_FOCUS: {
        uint32_t answer = FrameDefProc(hdr, param, result);
        RefreshEntry(hdr->frameId);
        return answer;
    }
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint && (paint->layers & 0x1))
            UiArtAddHighlight(hdr->frameId, paint->content, 0, false, FrameHasMouseFocus(hdr->frameId) != 0);
        break;
    }
    case FRAME_MSG_QUERY_RECT:
        UiSetInsets(result, 0, 2, 0, 2);
        return 1;
    case FRAME_MSG_SIZE:
        if (param)
            ArrangeEntry(hdr->frameId, (const FrameSizeMsg*)param);
        break;
    case FRAME_MSG_MEASURE:
        if (param) {
            MeasureEntry(hdr->frameId, (FrameMeasureMsg*)param);
            return 0;
        }
        break;
    case FRAME_MSG_MOUSE_UP: {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(hdr->frameId, UICTLDROPMENUENTRY_NOTIFY_CLICKED, 0, 0);
        break;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}
