// The drop menu, its toggle button and its entries.
#include "sk/ui/controls/UiCtlDropMenu.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/shared/UiPalette.h"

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

void Notify(uint32_t frameId, const FrameNotifyMsg* note) {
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

class UiCtlDropMenu : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const UiCtlDropMenuCreate* create = (const UiCtlDropMenuCreate*)CreateParam(record);
        ASSERT(create);
        FrameCreate(m_frameId, 128, UICTLDROPMENU_CHILD_BUTTON,
                    create->buttonProc ? create->buttonProc : UiCtlMenuToggleProc, create->buttonParam, nullptr);
    }
    void OnEnable(void* record) override {
        uint32_t enabled = (uint32_t)(uintptr_t)record;
        if (!enabled)
            CloseList(m_frameId);
        if (uint32_t button = ButtonOf(m_frameId))
            FrameEnable(button, enabled);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note)
            Notify(m_frameId, note);
    }
    void OnUpdate(void*) override {
        if (uint32_t button = ButtonOf(m_frameId))
            FrameSetUserValue(button, 0);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_UPDATE);
    }
    void OnMeasure(void* record) override {
        uint32_t button = ButtonOf(m_frameId);
        if (!button)
            return;
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        *measure->wanted         = FrameMeasureSize(button, FrameSize{measure->width, measure->height});
        Answer(0);
    }

    FrameProc m_imageProc = nullptr;

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frameId = ctl->m_frameId;
        *answer                = 1;
        switch (hdr->msgId) {
        case UICTLDROPMENU_MSG_ADD_ENTRY:
        case UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY: {
            const UiCtlDropMenuEntryAdd* add = (const UiCtlDropMenuEntryAdd*)param;
            ASSERT(add);
            AddItem(frameId, add->entry.entryProc ? add->entry.entryProc : UiCtlDropMenuEntryProc, &add->entry,
                    add->value, hdr->msgId == UICTLDROPMENU_MSG_ADD_ENTRY);
            return true;
        }
        case UICTLDROPMENU_MSG_ADD_SEPARATOR:
            AddItem(frameId, param ? (FrameProc)param : UiCtlSeparatorProc, nullptr, 0, true);
            return true;
        case UICTLDROPMENU_MSG_GET_BUTTON:
            ASSERT(result);
            *(uint32_t*)result = ButtonOf(frameId);
            return true;
        case UICTLDROPMENU_MSG_REFILL:
            // A closed menu has no list to fill: it asks for its entries
            // when it opens.
            if (uint32_t list = ListOf(frameId)) {
                FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
                FrameNotifyParent(frameId, UICTLDROPMENU_NOTIFY_FILL, 0, 0);
            }
            return true;
        case UICTLDROPMENU_MSG_SET_IMAGE_PROC: {
            UiCtlDropMenu* self = static_cast<UiCtlDropMenu*>(ctl);
            const uint32_t button = ButtonOf(frameId);
            if (param && button && !self->m_imageProc) {
                self->m_imageProc = (FrameProc)param;
                FrameSubclass(button, self->m_imageProc, 0);
                FrameInvalidateSize(button);
                FrameClearContent(button);
            }
            return true;
        }
        case UICTLDROPMENU_MSG_SET_BUTTON_VALUE:
            if (uint32_t button = ButtonOf(frameId))
                *answer = FrameSendMsg(button, UICTLMENUTOGGLE_MSG_SET_VALUE, param, result);
            return true;
        default: return false;
        }
    }
};

}  // namespace

uint32_t UiCtlDropMenuProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlDropMenu>(hdr, param, result);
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

bool UiCtlMenuToggleDrawPart(uint32_t frameId, const FrameAddRectMsg& add, const UiCtlMenuToggleArt& art) {
    HFrameImageList list = nullptr;
    uint32_t        index = 0;
    switch (add.kind) {
    case UICTLMENUTOGGLE_PART_OPEN_BACKGROUND: list = art.backgrounds, index = art.openBackground; break;
    case UICTLMENUTOGGLE_PART_CLOSED_BACKGROUND: list = art.backgrounds, index = art.closedBackground; break;
    case UICTLMENUTOGGLE_PART_HIGHLIGHT: list = art.highlight; break;
    case UICTLMENUTOGGLE_PART_OPEN_ICON:
    case UICTLMENUTOGGLE_PART_CLOSED_ICON:
        if (!art.iconOf || !art.iconOf(add.value, add.kind == UICTLMENUTOGGLE_PART_OPEN_ICON, &index))
            return false;
        list = art.icons;
        break;
    default: return false;
    }
    if (!list)
        ErrAssert("imageList", __FILE__, __LINE__);
    FrameAddImage(frameId, add.rect, list, index, add.layer, add.model);
    return true;
}

namespace {

constexpr uint32_t ENTRY_ICON = 0;
constexpr uint32_t ENTRY_TEXT = 1;

// Text colour and icon lighting follow enable and the mouse.
void RefreshEntry(uint32_t frameId) {
    const bool enabled = FrameIsEnabled(frameId) != 0;
    const bool hover   = FrameHasMouseFocus(frameId) != 0;
    if (uint32_t text = FrameGetChild(frameId, ENTRY_TEXT))
        CtlTextSetColor(text, !enabled ? UI_COLOR_TEXT_DISABLED : hover ? UI_COLOR_TEXT_HIGHLIGHT : UI_COLOR_TEXT);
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

class UiCtlDropMenuEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const UiCtlDropMenuEntryParam* entry = (const UiCtlDropMenuEntryParam*)CreateParam(record);
        ASSERT(entry);
        if (entry->iconProc)
            FrameCreate(m_frameId, 0x1300, ENTRY_ICON, entry->iconProc, entry->iconParam, nullptr);
        if (entry->codedText) {
            uint32_t text = FrameCreate(m_frameId, 0xa0200, ENTRY_TEXT, CtlTextProc, entry->codedText, nullptr);
            if (text)
                CtlTextSetFormat(text, 64);
        }
        RefreshEntry(m_frameId);
    }
    void OnEnable(void*) override { Refresh(); }
    void OnMouseFocus(void*) override { Refresh(); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 0x1))
            UiArtAddHighlight(m_frameId, paint->content, 0, false, FrameHasMouseFocus(m_frameId) != 0);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, 2, 0, 2);
        Answer(1);
    }
    void OnSize(void* record) override {
        if (record)
            ArrangeEntry(m_frameId, (const FrameSizeMsg*)record);
    }
    void OnMeasure(void* record) override {
        if (!record)
            return;
        MeasureEntry(m_frameId, (FrameMeasureMsg*)record);
        Answer(0);
    }
    void OnMouseUp(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, UICTLDROPMENUENTRY_NOTIFY_CLICKED, 0, 0);
    }

private:
    // The lower classes take the change first; the looks follow it.
    void Refresh() {
        uint32_t frameId = m_frameId;
        PassOn();
        RefreshEntry(frameId);
    }
};

}  // namespace

uint32_t UiCtlDropMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlDropMenuEntry>(hdr, param, result);
}
