// The category frame the roster and the alliance page share, and the
// guild window's date and travel helpers (GuildPrivate.h).
#include "sk/ui/game/guild/GuildPrivate.h"

#include "base/os/win32/OsTime.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/ConstTime.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlTabard.h"
#include "sk/ui/game/guild/GuildWindow.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {
// MEASURE_HEIGHT is the height offered to the hint when it is measured, large so that the wrapped
// text reports its own height instead of being cut to the category's.
constexpr float    LINE_HEIGHT = 18, GAP = 4, EDIT_HEIGHT = 20, MEASURE_HEIGHT = 1000;
}  // namespace

// The tabard starts hidden because it has no cape yet; GuildUiShowTabard shows it once a guild's
// cape is found.
uint32_t GuildUiCreateTabard(uint32_t parent, uint32_t styles, uint32_t childCode) {
    uint32_t tabard = FrameCreate(parent, styles, childCode, TabardCtlProc, nullptr, L"Tabard");
    FrameSetLayer(tabard, -1);
    FrameShow(tabard, 0);
    return tabard;
}

void GuildUiEntryMouseDown(uint32_t entry, const void* record) {
    const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
    if (!mouse || mouse->button != 0)
        return;
    // Selection goes out before the double click. An invitation list answers the double click by
    // clicking its accept button, and Accept works on the selected entry, so the reverse order
    // would act on the previous selection.
    FrameNotifyParent(entry, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
    if (mouse->doubleClick)
        FrameNotifyParent(entry, GUILD_INVITE_ENTRY_NOTIFY_DOUBLE, 0, 0);
}

void GuildUiShowTabard(uint32_t tabard, uint32_t guild) {
    if (!tabard)
        return;
    const GuildTabard* cape = GuildCliGetGuildCape(guild);
    // The cape is set before the frame is shown, and a guild without a cape hides the tabard, so
    // the last guild's cape doesn't stay on screen.
    if (cape) {
        TabardCtlShowMsg show = {0, cape};
        FrameSendMsg(tabard, TABARDCTL_MSG_SHOW, &show, nullptr);
    }
    FrameShow(tabard, cape ? 1 : 0);
}

std::wstring GuildUiDateText(uint32_t packed) {
    return ConstTimeFormatDate(OsTimeFromPacked(packed), CONST_DATE_LOCAL);
}

uint32_t GuildUiViewPage(uint32_t view) {
    // Stays 0 if the view doesn't fill in a page.
    uint32_t page = 0;
    FrameSendMsg(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
    return page;
}

void GuildUiTravelToKey(const uint8_t* key) {
    if (!key)
        return;
    GuildTravelTarget target;
    // The key must hold at least sizeof(target.words) bytes. The broadcast gets a pointer to this
    // local, which is valid only until the call returns.
    memcpy(target.words, key, sizeof(target.words));
    FrameBroadcastMsg(UI_MSG_TRAVEL_TO_TARGET, &target, nullptr);
}

// The mask belongs to the caller and must outlive the category, since OnNotify writes to it. A set
// bit means closed: key 3 uses bit value 8. The key must be below 32 for the shift to be defined.
void CGuildCategory::CreateParts(uint32_t key, uint32_t (*sort)(uint32_t, uint32_t), uint32_t* mask, float entryHeight) {
    m_key = key;
    m_mask = mask;
    m_entryHeight = entryHeight;
    uint32_t header = FrameCreate(m_frameId, 0, GUILD_CATEGORY_CHILD_HEADER, UiCtlGroupHeaderProc, nullptr, nullptr);
    FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)1, nullptr);
    uint32_t list = FrameCreate(m_frameId, 0, GUILD_CATEGORY_CHILD_LIST, CtlFrameListSelectProc, nullptr, nullptr);
    CtlFrameListSetSortFunc(list, sort);
    if (*m_mask & (1u << m_key)) {
        FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)0, nullptr);
        ShowBody(false);
    }
}

bool CGuildCategory::CommonMsg(const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
    if (hdr->msgId != GUILD_CATEGORY_MSG_IS_EMPTY && hdr->msgId != GUILD_CATEGORY_MSG_REMOVE)
        return false;
    // For the removal message param is the id itself, cast to a pointer, and not an address. The
    // emptiness query ignores param and gives 1 for a count of 0.
    const uint32_t value = hdr->msgId == GUILD_CATEGORY_MSG_IS_EMPTY ? m_count == 0 : Remove((uint32_t)(uintptr_t)param);
    if (result)
        *(uint32_t*)result = value;
    *answer = 1;
    return true;
}

uint32_t CGuildCategory::Entry(uint32_t id) const {
    return CtlFrameListGetItemFrameId(Child(GUILD_CATEGORY_CHILD_LIST), id);
}

void CGuildCategory::SetHeaderText(const std::wstring& coded) {
    FrameSendMsg(Child(GUILD_CATEGORY_CHILD_HEADER), UICTLGROUPHEADER_MSG_SET_NAME, (void*)coded.c_str(), nullptr);
}

// A hint of 0 or a null inviteType removes that part. An existing hint only gets new text, while
// an existing edit is left as it is, so a name being typed survives a refresh.
void CGuildCategory::SetHintAndEdit(uint32_t hint, const uint32_t* inviteType) {
    uint32_t hintFrame = Child(GUILD_CATEGORY_CHILD_HINT);
    if (hint && !hintFrame)
        hintFrame = FrameCreate(m_frameId, 0, GUILD_CATEGORY_CHILD_HINT, CtlTextMlProc, nullptr, nullptr);
    if (hint)
        CtlTextMlSetCodedText(hintFrame, TextEncodeId(hint));
    else if (hintFrame)
        FrameDestroy(hintFrame);
    uint32_t edit = Child(GUILD_CATEGORY_CHILD_INVITE);
    if (inviteType && !edit)
        FrameCreate(m_frameId, 0, GUILD_CATEGORY_CHILD_INVITE, GuildInviteEditProc, inviteType, nullptr);
    else if (!inviteType && edit)
        FrameDestroy(edit);
    // Both parts count in the height Arrange reports, so the parent has to measure again.
    FrameInvalidateSize(m_frameId);
}

void CGuildCategory::OnNotify(const FrameNotifyMsg* n) {
    if (!n)
        return;
    if (n->childCode == GUILD_CATEGORY_CHILD_LIST) {
        // For an item notification param points to a record, but for a selection it is the item's
        // code, so item may be read only after notifyId has been checked.
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
            FrameNotifyParent(m_frameId, GUILD_CATEGORY_NOTIFY_SELECTION, n->param, 0);
        else if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && item && item->notifyId == GUILD_INVITE_ENTRY_NOTIFY_DOUBLE)
            FrameNotifyParent(m_frameId, GUILD_CATEGORY_NOTIFY_DOUBLE, item->itemCode, 0);
    } else if (n->childCode == GUILD_CATEGORY_CHILD_HEADER && n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN && m_mask) {
        *m_mask = n->param ? *m_mask & ~(1u << m_key) : *m_mask | (1u << m_key);
        // With key 2 and mask 5, opening clears bit 4 and leaves 1; closing sets it again and
        // gives 5. The body must be switched before the new measure, because Arrange takes the
        // open state from the list's visibility.
        ShowBody(n->param != 0);
        FrameInvalidateSize(m_frameId);
    }
}

void CGuildCategory::OnSize(void* record) {
    if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
        Arrange(size->contentWidth, size->contentHeight, nullptr);
}

void CGuildCategory::OnMeasure(void* record) {
    FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
    if (measure && measure->wanted) {
        Arrange(measure->width, measure->height, measure->wanted);
        Answer(1);
    }
}

// The header is left out so that a closed category can be opened again. The hint and the edit are
// optional, hence the check on each child.
void CGuildCategory::ShowBody(bool open) {
    for (uint32_t code : {GUILD_CATEGORY_CHILD_INVITE, GUILD_CATEGORY_CHILD_LIST, GUILD_CATEGORY_CHILD_HINT})
        if (uint32_t child = Child(code))
            FrameShow(child, open);
}

// The header on top, then the hint, the invite edit and the list, each
// only while shown.
void CGuildCategory::Arrange(float width, float height, FrameSize* wanted) {
    // With wanted set this only measures. A 36 high hint, an edit and three entries of 20 give 18
    // + 40 + 24 + 64 = 146, or 18 when closed.
    const bool     open = FrameIsShown(Child(GUILD_CATEGORY_CHILD_LIST)) != 0;
    const uint32_t hint = Child(GUILD_CATEGORY_CHILD_HINT), edit = Child(GUILD_CATEGORY_CHILD_INVITE);
    const float    hintHeight = hint && open ? FrameMeasureSize(hint, {width, MEASURE_HEIGHT}).height : 0;
    const float    listHeight = (float)m_count * m_entryHeight;
    if (wanted) {
        *wanted = {width, LINE_HEIGHT + (open ? (hintHeight ? hintHeight + GAP : 0) + (edit ? EDIT_HEIGHT + GAP : 0) +
                                                    listHeight + GAP
                                              : 0)};
        return;
    }
    // Rectangles are placed by their lower edge, so top moves down from the full height. In the
    // 146 example the header sits at 128, the hint at 88, the edit at 64 and the list at 0. The
    // steps must match the measured sum.
    float top = height;
    FrameSetRect(Child(GUILD_CATEGORY_CHILD_HEADER), {0, top - LINE_HEIGHT}, {width, LINE_HEIGHT});
    top -= LINE_HEIGHT + GAP;
    if (!open)
        return;
    if (hint && hintHeight) {
        FrameSetRect(hint, {0, top - hintHeight}, {width, hintHeight});
        top -= hintHeight + GAP;
    }
    if (edit) {
        FrameSetRect(edit, {0, top - EDIT_HEIGHT}, {width, EDIT_HEIGHT});
        top -= EDIT_HEIGHT + GAP;
    }
    FrameSetRect(Child(GUILD_CATEGORY_CHILD_LIST), {0, top - listHeight > 0 ? top - listHeight : 0}, {width, listHeight});
}
