// The chat log view (the chat window's child 4) and its line items.
//
// The view mirrors the chat log module's ring: one line item per line, at
// most CHAT_LOG_SIZE; once that many exist, each new line reuses the oldest
// item (moved to the end, its code kept). A new line is fully visible and
// fades out 18.5 s later over 2.5 s, unless the chat window is open.
#include "sk/ui/game/GmChat.h"
#include "base/os/win32/OsTime.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/comm/CommCli.h"
#include "sk/const/ConstTime.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/templates/TemplatesCode.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>
#include <vector>

namespace {

// Shows chat lines as text controls in a frame list inside a scrolling view, filled from the
// stored log at creation and from broadcasts afterwards. AddLine picks or makes the item and hands
// it the coded text; FormatLine passes that to the text control, which returns the decoded text
// through its filter notification for OnDecoded to mark up. Items reach the log by notifications,
// to fetch a disclaimer, pass on a clicked name or report an empty text. An item's code is also
// its timer's code, which is how OnTimer finds the line that has run out.
constexpr float    LINE_SHOW_SECONDS = 18.5f;
constexpr float    LINE_FADE_SECONDS = 2.5f;
// Live messages on this channel are dropped in OnShowMessage and never become an item.
constexpr uint32_t CHANNEL_HIDDEN = 7;
constexpr uint32_t CHANNEL_GM = 13;
constexpr uint32_t CHILD_VIEW = 0;
// Indexed by template type, and the numbers descend, so sorting them would swap the two texts. The
// index is also the key of the decode request, by which OnTextReady files the result.
constexpr uint32_t TEXT_TEMPLATE_DISCLAIMER[ACCOUNT_TEMPLATE_TYPES] = {75648, 75647};
// The line's notifications to the view (through the frame list).
enum : uint32_t { LINE_NOTIFY_DISCLAIMER = 46, LINE_NOTIFY_WHISPER = 47, LINE_NOTIFY_EMPTY = 48 };

struct CGmChatLog {
    uint32_t     frameId = 0;
    // Grows to CHAT_LOG_SIZE and stays there. Until then it is also the next free item code, so
    // codes run from 0 to 511 without gaps.
    uint32_t     itemCount = 0;
    bool         expanded = false;
    std::wstring disclaimers[ACCOUNT_TEMPLATE_TYPES];
};

struct CGmChatLine {
    uint32_t                      channel = 3;
    bool                          timedOut = false;
    // Set once a decode has produced no text; until then the item counts as having text.
    bool                          empty = false;
    // Recorded by the markup pass in OnDecoded and searched by key when a link is clicked.
    std::vector<GmChatLinkRecord> links;
};

uint32_t     View(const CGmChatLog* log) { return FrameGetChild(log->frameId, CHILD_VIEW); }
// The view's page is the frame list given to it in Create, so both lookups need the view to exist
// already.
uint32_t     List(const CGmChatLog* log) { return CtlViewGetPage(View(log)); }

// --- Line items ------------------------------------------------------------------------------

void FormatLine(uint32_t frameId, CGmChatLine* line, const GmChatLineData& data) {
    // Both fields are set before the control gets its text: OnDecoded reads the channel and writes
    // the empty flag, and a reused item still holds the values of its former line.
    line->empty   = false;
    line->channel = data.channel;
    CTextBuffer* buffer = TextBufferCreate();
    if (PrefGetFlag(PREF_FLAG_CHAT_TIME_STAMPS)) {
        wchar_t color[16];
        // The colour goes into the text as decimal digits, here 3372220415: ten characters and a
        // terminator, within the 16.
        StrPrintf(color, 16, L"%u", 0xc8ffffffu);
        TextBufferAppend(buffer, 100270,
                         {TextParam(TEXT_PARAM_STR1, color),
                          TextParam(TEXT_PARAM_CODED1 + 1, ConstTimeFormatClock(data.time, OsTimeGetClockFlags()))});
        TextBufferAppend(buffer, 8, {TextParam(TEXT_PARAM_STR1, L" ")});
    } else {
        TextBufferAppendId(buffer, 1);
    }
    if (data.channel == CHANNEL_GM)
        TextBufferAppendId(buffer, 57736);
    CodedString text = TextBufferAppendCoded(buffer, data.coded);
    CtlTextMlSetTextColor(frameId, GmChatGetTextColor(data.channel));
    CtlTextMlSetLinkColor(frameId, GmChatGetNameColor(data.channel));
    CtlTextMlSetCodedText(frameId, text);
    // Destroyed last, after the control has been handed the coded text that the buffer returned.
    TextBufferDestroy(buffer);
}

// Rewrites the text in the control's own array, which arrived with the notification. Quotes are
// marked before links because the link pass works on the quoted part.
void OnDecoded(uint32_t frameId, CGmChatLine* line, TArray<wchar_t>* decoded) {
    std::wstring text(decoded->Count() ? decoded->Ptr() : L"");
    GmChatLineMarkupQuotes(line->channel, &text);
    std::wstring disclaimers[ACCOUNT_TEMPLATE_TYPES];
    for (uint32_t type = 0; type < ACCOUNT_TEMPLATE_TYPES; ++type) {
        TArray<wchar_t> disclaimer;
        // The log view fills this local array during the call, by way of NotifyFromView. A
        // disclaimer that is not decoded yet comes back as an empty string; the line is decoded
        // again when OnTextReady receives it.
        FrameNotifyParent(frameId, LINE_NOTIFY_DISCLAIMER, type, (uintptr_t)&disclaimer);
        if (disclaimer.Count())
            disclaimers[type] = disclaimer.Ptr();
    }
    GmChatLineMarkupLinks(line->channel, &text, &line->links, disclaimers, PrefGetFilterLevel());
    decoded->Trim(0);
    // The terminator is counted, so an empty text leaves one element in the array rather than
    // none. Emptiness is therefore taken from the string, not from the array.
    decoded->Append(text.c_str(), (uint32_t)text.size() + 1);
    line->empty = text.empty();
    if (line->empty)
        FrameNotifyParent(frameId, LINE_NOTIFY_EMPTY, FrameGetChildCode(frameId), 0);
}

void OnLinkClicked(uint32_t frameId, CGmChatLine* line, uint32_t key, uintptr_t clickData) {
    // Key 1 is the name link; other keys are looked up among the recorded template links.
    if (key == 1) {
        wchar_t anchor[256];
        CtlTextMlGetAnchorText(frameId, 1, 256, anchor);
        wchar_t name[21];
        ChatCopyNameWithoutTag(name, anchor, 21);
        if (!clickData) {
            // The name lies on this function's stack, so whoever receives the notification has to
            // use or copy it before returning.
            FrameNotifyParent(frameId, LINE_NOTIFY_WHISPER, (uintptr_t)name, 0);
            return;
        }
        uint32_t player = CharCliPlayerFindByName(name);
        uint32_t agent  = player ? CharCliPlayerGetAgent(player) : 0;
        // A name with no known player, or a player with no valid agent, leaves both the focus and
        // the selection as they were.
        if (agent && AvValidate(agent)) {
            FrameSetKeyFocus(0);
            AvSetManualAgent(agent);
        }
        return;
    }
    for (const GmChatLinkRecord& link : line->links) {
        if (link.key != key)
            continue;
        ASSERT(link.templateType < ACCOUNT_TEMPLATE_TYPES);
        // The record's strings are passed by pointer, and the record belongs to the line, so
        // receivers may rely on them during the broadcast only.
        TemplatesCodeOpen open = {0, link.templateType, link.code.c_str(), link.name.c_str()};
        FrameBroadcastMsg(UI_MSG_OPEN_TEMPLATE, &open, nullptr);
        return;
    }
}

// A line item: the marked-up text with the line's record.
class CGmChatLineCtl : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextMlProc; }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        CtlTextMlSetTextFilter(m_frameId, 1);
        CtlTextMlSetFormat(m_frameId, 24);
        CtlTextMlSetLinkFormat(m_frameId, 24);
        CtlTextMlSetLinkHoverColor(m_frameId, 0xffff0000);
    }
    void OnQueryRect(float* insets) override {
        uint32_t language = TextGetLanguage();
        // Languages 1, 6, 7 and 8 get 6 units for the second inset, all others 2.
        UiSetInsets(insets, 0, (language == 1 || language == 6 || language == 7 || language == 8) ? 6.0f : 2.0f, 0, 0);
        Answer(1);
    }
    void OnNotifySelf(const FrameNotifyMsg* n, uint32_t* handled) override {
        // Handles what this control raised itself. Anything but a filter notification with data or
        // a link click returns before handled is set.
        if (n->childId != m_frameId)
            return;
        if (n->notifyId == CTL_TEXTML_NOTIFY_FILTER && n->data)
            OnDecoded(m_frameId, &m_line, (TArray<wchar_t>*)n->data);
        else if (n->notifyId == CTL_TEXTML_NOTIFY_LINK)
            OnLinkClicked(m_frameId, &m_line, (uint32_t)n->param, n->data);
        else
            return;
        *handled = 1;
        Answer(1);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGmChatLine* line = &static_cast<CGmChatLineCtl*>(ctl)->m_line;
        switch (hdr->msgId) {
        case GMCHATLINE_MSG_GET_TIMED_OUT: *(uint32_t*)result = line->timedOut; break;
        case GMCHATLINE_MSG_SET_TIMED_OUT: line->timedOut = (uintptr_t)param != 0; break;
        case GMCHATLINE_MSG_SET_DATA:
            // A null pointer is still answered with 1 but leaves the line unchanged.
            if (param)
                FormatLine(ctl->m_frameId, line, *(const GmChatLineData*)param);
            break;
        case GMCHATLINE_MSG_HAS_TEXT: *(uint32_t*)result = !line->empty; break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

    // Kept apart from the record's channel, which GMCHATLINE_MSG_SET_DATA sets for colours and
    // markup. AddLine writes this one and Filtered reads it.
    uint32_t m_filedChannel = 0;  // the channel the log filed the line under, for its filters

private:
    CGmChatLine m_line;
};

// --- The view ---------------------------------------------------------------------------------

bool AtEnd(uint32_t view) {
    CtlViewScrollData scroll = CtlViewGetVertScroll(view);
    // A view with no scroll size counts as being at the end. With a maximum of 300, position 300
    // is at the end and 280 is not.
    return !scroll.size || scroll.pos >= scroll.max;
}

void ScrollToEnd(uint32_t view) {
    CtlViewScrollData scroll = CtlViewGetVertScroll(view);
    if (scroll.size)
        CtlViewSetVertScrollPos(view, scroll.max);
}

bool LineHasText(uint32_t item) {
    // Starts at 1, so an item that does not answer the message counts as having text.
    uint32_t has = 1;
    FrameSendMsg(item, GMCHATLINE_MSG_HAS_TEXT, nullptr, &has);
    return has != 0;
}

bool Filtered(uint32_t item) {
    const CGmChatLineCtl* line = UiCtlFind<CGmChatLineCtl>(item);
    // A nonzero preference means the channel is hidden. A frame that is not a line item is judged
    // as channel 0.
    return ChatGetChannelPref(line ? line->m_filedChannel : 0) != 0;
}

// history marks lines read from the stored log: they start timed out and transparent, while a live
// line starts opaque. The coded text is passed on by pointer within this call.
void AddLine(CGmChatLog* log, uint32_t channel, const wchar_t* coded, uint64_t time, bool history) {
    ASSERT(log->itemCount <= CHAT_LOG_SIZE);  // m_itemCount <= CHAT_LOG_SIZE
    uint32_t list = List(log), view = View(log), item = 0, code;
    if (log->itemCount == CHAT_LOG_SIZE) {
        code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, &item);
        // For a reader who has scrolled up, taking a shown line off the top would shift the text
        // being read. The position drops by that line's height, for example from 300 to 286 for a
        // height of 14. This is measured before the move, while the item still stands first with
        // its old text.
        if (log->expanded && FrameIsShown(item) && !AtEnd(view)) {
            FrameSize size;
            FrameGetPlacement(item, nullptr, &size, nullptr, nullptr);
            CtlViewScrollData scroll = CtlViewGetVertScroll(view);
            CtlViewSetVertScrollPos(view, scroll.pos - (int32_t)size.height);
        }
        CtlFrameListMoveItem(list, code, CTL_FRAMELIST_LAST, 0);
    } else {
        // The first item gets code 0 and the 512th gets 511; after that the branch above reuses
        // codes.
        code = log->itemCount++;
        item = CtlFrameListAddItem(list, {0x8200, code, GmChatLineProc, nullptr});
    }
    if (CGmChatLineCtl* line = UiCtlFind<CGmChatLineCtl>(item))
        line->m_filedChannel = channel;
    // Decided before the text is handed over: a line that decodes to nothing asks to be hidden,
    // and showing it afterwards would undo that.
    CtlFrameListShowItem(list, code, !ChatGetChannelPref(channel));
    GmChatLineData data = {coded, channel, time};
    FrameSendMsg(item, GMCHATLINE_MSG_SET_DATA, &data, nullptr);
    FrameSendMsg(item, GMCHATLINE_MSG_SET_TIMED_OUT, (void*)(uintptr_t)history, nullptr);
    FrameSetOpacity(item, history ? 0.0f : 1.0f);
    // While expanded, the scroll position is left to the page size notification, which follows the
    // end only if the reader was there.
    if (!log->expanded)
        ScrollToEnd(view);
    // A reused code may still have its former line's timer running. If that line were 10 seconds
    // old, the timer would end the new line after 8.5 seconds instead of 18.5.
    FrameKillTimer(log->frameId, code);
    FrameSetTimer(log->frameId, code, LINE_SHOW_SECONDS);
}

// The next sibling is read after f returns, so f must not remove the item or move it within the
// list.
template <class F>
void ForEachItem(const CGmChatLog* log, F f) {
    uint32_t list = List(log);
    for (uint32_t item = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); item;
         item = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, item))
        f(item);
}

// Opening makes the items opaque and shows timed-out lines too; closing hides those again and
// leaves recent ones visible. Lines that are empty or filtered stay hidden in both states.
void SetExpanded(CGmChatLog* log, bool expanded) {
    log->expanded = expanded;
    uint32_t view = View(log), list = List(log);
    // The collapsed values are the ones Create gives the log frame itself.
    for (uint32_t frame : {view, list})
        FrameSetMouseFlags(frame, expanded ? 0x11 : 0, expanded ? 0x28 : ~0u);
    FrameSendMsg(view, CTL_VIEW_MSG_SHOW_SCROLL_BARS, (void*)(uintptr_t)expanded, nullptr);
    ForEachItem(log, [&](uint32_t item) {
        uint32_t timedOut = 0;
        FrameSendMsg(item, GMCHATLINE_MSG_GET_TIMED_OUT, nullptr, &timedOut);
        if (expanded)
            FrameSetOpacity(item, 1.0f);
        bool shown = (expanded || !timedOut) && LineHasText(item) && !Filtered(item);
        CtlFrameListShowItem(list, FrameGetChildCode(item), shown);
    });
}

void ShowAllUnfiltered(CGmChatLog* log) {
    uint32_t list = List(log);
    ForEachItem(log, [&](uint32_t item) {
        // Works from text and filter alone, so timed-out lines are shown as well.
        FrameSetOpacity(item, 1.0f);
        CtlFrameListShowItem(list, FrameGetChildCode(item), LineHasText(item) && !Filtered(item));
    });
}

// Time stamps switched: the stored lines are handed again, the i-th from the
// oldest to the item of the first item's code plus i.
void ReloadLines(CGmChatLog* log) {
    uint32_t list = List(log);
    uint32_t first = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr);
    uint32_t index = 0, channel;
    uint64_t time;
    for (uint32_t i = 0; i < log->itemCount; ++i) {
        const wchar_t* coded = ChatLogEnumLines(&index, &channel, &time);
        if (!coded)
            break;
        uint32_t item = CtlFrameListGetItemFrameId(list, (first + i) % CHAT_LOG_SIZE);
        // The enumeration has already moved past this line, so skipping a missing item keeps the
        // later lines matched to their codes.
        if (!item)
            continue;
        GmChatLineData data = {coded, channel, time};
        FrameSendMsg(item, GMCHATLINE_MSG_SET_DATA, &data, nullptr);
    }
}

void Redecode(const CGmChatLog* log) {
    ForEachItem(log, [](uint32_t item) { FrameSendMsg(item, GMCHATLINE_MSG_REDECODE, nullptr, nullptr); });
}

void OnShowMessage(CGmChatLog* log, uint32_t msgId, void* param) {
    if (!param)
        return;
    // Live lines are stamped with the time of arrival; lines from the stored log bring their own.
    uint64_t now = TimeGetFileTime();
    switch (msgId) {
    case UI_MSG_SHOW_MESSAGE: {
        const CommChatShow* m = (const CommChatShow*)param;
        if (m->channel != CHANNEL_HIDDEN && m->text)
            AddLine(log, m->channel, m->text, now, false);
        break;
    }
    case UI_MSG_CHAT_FROM_NAME:
    case UI_MSG_CHAT_FROM_NAME_TAG: {
        const CommChatFromName* m = (const CommChatFromName*)param;
        if (m->channel == CHANNEL_HIDDEN || !m->text || !m->sender)
            break;
        // UI_MSG_CHAT_FROM_NAME carries a sender that is already coded. The other message carries
        // plain text, which is inserted literally, or joined with the tag through text 2067 when
        // the tag is not empty.
        TextParam speaker = msgId == UI_MSG_CHAT_FROM_NAME ? TextParam(TEXT_PARAM_CODED1, m->sender)
                            : !m->tag || !m->tag[0]
                                ? TextParam(TEXT_PARAM_STR1, m->sender)
                                : TextParam(TEXT_PARAM_CODED1, TextEncode(2067, {TextParam(TEXT_PARAM_STR1, m->sender),
                                                                                 TextParam(8, m->tag)}));
        AddLine(log, m->channel, TextEncode(1643, {speaker, TextParam(TEXT_PARAM_CODED1 + 1, m->text)}), now, false);
        break;
    }
    case UI_MSG_CHAT_FROM_PLAYER: {
        const CommChatFromPlayer* m = (const CommChatFromPlayer*)param;
        if (m->channel == CHANNEL_HIDDEN || !m->text)
            break;
        CodedString name   = CharCliPlayerGetName(m->playerId);
        // Channel 11 uses text 1644 while observing a mission, and channel 1 uses 36304; the rest,
        // including channel 11 when not observing, use 1643.
        uint32_t    format = m->channel == 11 && MissionCliIsObserving() ? 1644 : m->channel == 1 ? 36304 : 1643;
        // A player without a name still gets a line, with an empty speaker.
        TextParam   speaker = name ? TextParam(TEXT_PARAM_CODED1, name) : TextParam(TEXT_PARAM_STR1, L"");
        AddLine(log, m->channel, TextEncode(format, {speaker, TextParam(TEXT_PARAM_CODED1 + 1, m->text)}), now, false);
        break;
    }
    default: break;
    }
}

void NotifyFromView(CGmChatLog* log, const FrameNotifyMsg& n) {
    if (n.childCode != CHILD_VIEW)
        return;
    if (n.notifyId == CTL_VIEW_NOTIFY_PAGE_SIZE) {
        const CtlViewPageChange* change = (const CtlViewPageChange*)n.param;
        // Judged by the scroll data from before the change, since the new size may already include
        // the added line. An old position of 300 with a maximum of 300 follows to the new end; an
        // old position of 200 stays put.
        if (change && (!change->oldVert.size || change->oldVert.pos >= change->oldVert.max))
            ScrollToEnd(View(log));
        return;
    }
    if (n.notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n.param)
        return;
    const CtlFrameListNotify* item = (const CtlFrameListNotify*)n.param;
    switch (item->notifyId) {
    case LINE_NOTIFY_DISCLAIMER: {
        // This is the local array of the line's OnDecoded, to be filled before the notification
        // returns.
        TArray<wchar_t>* out = (TArray<wchar_t>*)item->data;
        ASSERT(item->param < ACCOUNT_TEMPLATE_TYPES);  // templateType < arrsize(m_decodedTemplateDisclaimers)
        const std::wstring& text = log->disclaimers[item->param];
        out->Trim(0);
        out->Append(text.c_str(), (uint32_t)text.size() + 1);
        break;
    }
    case LINE_NOTIFY_WHISPER: FrameNotifyParent(log->frameId, GMCHATLOG_NOTIFY_WHISPER, item->param, 0); break;
    // The parameter is the item's code, which the line read from its own frame.
    case LINE_NOTIFY_EMPTY: CtlFrameListShowItem(List(log), (uint32_t)item->param, 0); break;
    default: break;
    }
}

// The view's page, 12 in from the left.
class CPageInsets : public CUiCtl {
public:
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 12, 0, 0, 0);
        Answer(1);
    }
};

uint32_t PageInsetsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPageInsets>(hdr, param, result);
}

// The record's frame id must be set beforehand, because AddLine finds the view and the list
// through it.
void Create(CGmChatLog* log) {
    const uint32_t frameId = log->frameId;
    FrameSetMouseFlags(frameId, 0, ~0u);
    CtlViewChild page = {0, CtlFrameListProc, nullptr};
    uint32_t     view = FrameCreate(frameId, 0x92080, CHILD_VIEW, UiCtlViewProc, &page, nullptr);
    FrameAddAnchor(frameId, CHILD_VIEW, FRAME_LAYOUT_PARENT | FRAME_LAYOUT_FILL_WIDTH | FRAME_LAYOUT_FILL_HEIGHT, 0);
    FrameSubclass(CtlViewGetPage(view), PageInsetsProc, 0);
    uint32_t index = 0, channel;
    uint64_t time;
    // Stored lines are added before the chat broadcasts are registered, so they come first in the
    // list.
    while (const wchar_t* coded = ChatLogEnumLines(&index, &channel, &time))
        AddLine(log, channel, coded, time, true);
    // Requested once the stored lines exist; each text that arrives makes every item decode again,
    // which puts the disclaimer into lines already shown.
    for (uint32_t type = 0; type < ACCOUNT_TEMPLATE_TYPES; ++type)
        FrameTextDecode(frameId, TextEncodeId(TEXT_TEMPLATE_DISCLAIMER[type]), type);
    FrameRegisterMsg(frameId, FRAME_MSG_LANGUAGE);
    for (uint32_t msg : {UI_MSG_SHOW_MESSAGE, UI_MSG_CHAT_FROM_NAME, UI_MSG_CHAT_FROM_NAME_TAG, UI_MSG_CHAT_FROM_PLAYER,
                         UI_MSG_CHAT_LINES_REFRESH, UI_MSG_PREF_FLAG_CHANGED})
        FrameRegisterMsg(frameId, msg);
}

// The log view's controller; its state is the record above.
class CGmChatLogCtl : public CUiCtl {
public:
    void OnCreate(void*) override {
        m_log.frameId = m_frameId;
        Create(&m_log);
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (uint32_t item = CtlFrameListGetItemFrameId(List(&m_log), timer->code)) {
            // Marked even while the window is open, so that SetExpanded hides the line on closing.
            // The fade runs only when collapsed.
            FrameSendMsg(item, GMCHATLINE_MSG_SET_TIMED_OUT, (void*)(uintptr_t)1, nullptr);
            if (!m_log.expanded)
                FrameFade(item, 1.0f, 0.0f, LINE_FADE_SECONDS, 0);
        }
        Answer(1);
    }
    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        // The key is the template type given with the request; other keys are ignored, and a null
        // text is stored as an empty string.
        if (ready && ready->key < ACCOUNT_TEMPLATE_TYPES) {
            m_log.disclaimers[ready->key] = ready->text ? ready->text : L"";
            Redecode(&m_log);
        }
        Answer(1);
    }
    void OnLanguageChanged(void*) override {
        // The old texts stay in use until the new ones arrive in OnTextReady, which replaces them
        // and has the lines decoded again.
        for (uint32_t type = 0; type < ACCOUNT_TEMPLATE_TYPES; ++type)
            FrameTextDecode(m_frameId, TextEncodeId(TEXT_TEMPLATE_DISCLAIMER[type]), type);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            NotifyFromView(&m_log, *n);
        Answer(1);
    }

    // The expanded state and the broadcasts it registered for answer 1.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmChatLog* log = &static_cast<CGmChatLogCtl*>(ctl)->m_log;
        *answer         = 1;
        switch (hdr->msgId) {
        case GMCHATLOG_MSG_EXPANDED: SetExpanded(log, (uintptr_t)param != 0); return true;
        case UI_MSG_SHOW_MESSAGE:
        case UI_MSG_CHAT_FROM_NAME:
        case UI_MSG_CHAT_FROM_NAME_TAG:
        case UI_MSG_CHAT_FROM_PLAYER: OnShowMessage(log, hdr->msgId, param); return true;
        case UI_MSG_CHAT_LINES_REFRESH: Redecode(log); return true;
        case UI_MSG_PREF_FLAG_CHANGED: {
            uint32_t flag = param ? *(const uint32_t*)param : 0;
            // Flags 4 to 10, both ends included, reapply the channel filters to the existing items
            // without reloading their text.
            if (flag >= 4 && flag <= 10)
                ShowAllUnfiltered(log);
            else if (flag == PREF_FLAG_CHAT_TIME_STAMPS)
                ReloadLines(log);
            return true;
        }
        // The answer was preset to 1 for the handled cases, so it has to be taken back here.
        default: *answer = 0; return false;
        }
    }

private:
    CGmChatLog m_log;
};

}  // namespace

uint32_t GmChatLineProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmChatLineCtl>(hdr, param, result);
}

uint32_t GmChatLogProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmChatLogCtl>(hdr, param, result);
}
