// The chat window: its six children, its states and tabs, the keys in its
// edits, and sending what the player typed.
#include "sk/ui/game/GmChat.h"
#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlEditAutoComplete.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/chat/Chat.h"
#include "sk/chatlog/ChatLog.h"
#include "sk/comm/CommCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/msg/UiMsgVote.h"

#include <vector>

namespace {

enum : uint32_t { CHILD_BTN = 0, CHILD_MESSAGE = 1, CHILD_NAME = 2, CHILD_FILTERS = 3, CHILD_LOG = 4, CHILD_TABS = 5 };
// CLOSED leaves just the button and the log on screen, OPEN adds the edits, tabs, filters and
// panel look, and TYPING shows edits and tabs without filters or panel. NONE is never a target of
// SetState: it marks a window whose state has not been applied yet, or must be applied again.
enum : uint32_t { STATE_CLOSED = 0, STATE_OPEN = 1, STATE_TYPING = 2, STATE_NONE = 3 };
// Notifications of the edits' class to the window.
enum : uint32_t { NOTIFY_COLOR = 12, NOTIFY_KEY = 13 };
constexpr uint32_t KEY_ACTION_SLASH = 192;
constexpr uint32_t KEY_ESCAPE = 9, KEY_ENTER = 20, KEY_TAB = 22, KEY_DOWN = 28, KEY_UP = 31, KEY_PAD_ENTER = 105;
constexpr uint32_t MODIFIER_SHIFT = 4;
// Stands for "no text" in three places: no separate observer text in s_tabRows, no edit hint in
// SetState, and removal of the warning in EDIT_MSG_WARNING.
constexpr uint32_t TEXT_NONE = 100298;
constexpr uint32_t MSG_BTN_STATE = 81, MSG_PAGE_STATE = 79;
constexpr uint32_t EDIT_MSG_REDRAW = 84, EDIT_MSG_WARNING = 85;
constexpr uint32_t NAME_MAX_CHARS = 20;

// In flags, bit 1 disables the page while observing and bit 2 disables it while CGmChat::guild is
// false. An observerText other than TEXT_NONE replaces text while observing.
struct TabRow {
    uint32_t page, flags, text, observerText;
};
// Row order is the order in which the pages are added, and it differs from the tab code in page:
// the second row is tab 2 and the fifth is tab 1. Code that holds a tab must not use it as an
// index here.
const TabRow s_tabRows[CHAT_TABS] = {
    {0, 1, 722, TEXT_NONE}, {2, 2, 723, TEXT_NONE},   {3, 0, 725, 724},
    {4, 1, 726, TEXT_NONE}, {1, 2, 16194, TEXT_NONE}, {5, 0, 727, TEXT_NONE},
};
const uint32_t s_tabHotKeys[CHAT_TABS] = {49, 53, 50, 51, 52, 3};
// Indexed by tab code, not by row of s_tabRows. NotifyFromChild reads it only after ruling out a
// tab of CHAT_TABS or above.
const uint32_t s_editColors[CHAT_TABS] = {0xffffffff, 0xffffc060, 0xff00ff60, 0xff80c0ff, 0xffffc0c4, 0xffe0e0e0};

// The state of one chat window, a member of its controller.
struct CGmChat {
    uint32_t frameId  = 0;
    // Set by the first line that goes to the server, which also stores the tab. SetState skips
    // storing the first tab it applies, so a user who never changes tabs still gets the preference
    // written once they send something.
    bool     tabSaved = false;
    uint32_t state = STATE_NONE;
    // CHAT_TABS means no tab applied yet. CheckText returns early on it, and SetState uses it to
    // tell the first tab from a later change.
    uint32_t tab = CHAT_TABS;
    // Result of the last GmChatCheckMessage. While it is nonzero, Enter does not send and the
    // message text is drawn white.
    uint32_t failFlags = 0;
    bool     guild = true;
};

// The key record of notification 13, and the window's answer.
struct EditKey {
    // Points to the record of the key event, and the EditKey itself lives on the stack of
    // CGmChatEdit::OnKeyDown. Neither may be kept after the notification returns.
    const FrameKeyMsg* key;
    bool               handled;
};

// The window's forms, in design units of a 400 x 250 window (y down).
constexpr uint32_t FORM_W = 400, FORM_H = 250;
constexpr uint32_t BLR = FORM_CTL_BOTTOM | FORM_CTL_LEFT | FORM_CTL_RIGHT | FORM_CTL_DEFINED;
constexpr uint32_t BL = FORM_CTL_BOTTOM | FORM_CTL_LEFT | FORM_CTL_DEFINED;
constexpr uint32_t ALL = FORM_CTL_BOTTOM | FORM_CTL_LEFT | FORM_CTL_RIGHT | FORM_CTL_TOP | FORM_CTL_DEFINED;
// The rows stack without gaps: log 0 to 178, filters to 200, tabs to 226, edits to 250. Changing
// one height means moving its neighbours. Name and message overlap here; one of the two smaller
// forms sets the edits apart afterwards.
const FormControl s_formChat[] = {
    {CHILD_BTN, 0, 226, 24, 24, BL, 24, 24},          {CHILD_MESSAGE, 24, 226, 376, 24, BLR, 376, 24},
    {CHILD_NAME, 24, 226, 100, 24, BL, 100, 24},      {CHILD_FILTERS, 0, 178, 400, 22, BLR, 400, 22},
    {CHILD_LOG, 0, 0, 400, 178, ALL, 400, 178},       {CHILD_TABS, 24, 200, 376, 26, BLR, 376, 26},
};
const FormControl s_formMessageOnly[] = {{CHILD_MESSAGE, 24, 226, 376, 24, BLR, 376, 24}};
// The name takes 100 of the 376 units that the message has alone, so the message starts at 24 +
// 100 = 124 and keeps 276.
const FormControl s_formNameAndMessage[] = {
    {CHILD_NAME, 24, 226, 100, 24, BL, 100, 24}, {CHILD_MESSAGE, 124, 226, 276, 24, BLR, 276, 24}};

// A name that matches neither of the first two gets the name-and-message form. The counts 6, 1 and
// 2 are written by hand and must follow the array lengths.
void ApplyForm(uint32_t frameId, const wchar_t* name) {
    if (!StrCmp(name, L"GmChat"))
        FrameDefineForm(frameId, name, FORM_W, FORM_H, 6, s_formChat);
    else if (!StrCmp(name, L"GmChat-MessageOnly"))
        FrameDefineForm(frameId, name, FORM_W, FORM_H, 1, s_formMessageOnly);
    else
        FrameDefineForm(frameId, name, FORM_W, FORM_H, 2, s_formNameAndMessage);
}

uint32_t Child(const CGmChat* c, uint32_t code) { return FrameGetChild(c->frameId, code); }

std::wstring EditText(uint32_t edit) {
    wchar_t text[GM_CHAT_LINE_CHARS];
    CtlEditGetText(edit, GM_CHAT_LINE_CHARS, text);
    return text;
}

bool Observing() { return MissionCliIsObserving(); }
bool HintApplies() { return MissionCliGetMap() == 0 && PrefGetFlag(PREF_FLAG_CHAT_FIRST_MESSAGE_HINT); }

// Needs the pages in place, so it returns false until RebuildTabs has run, and also for a page
// that is missing or disabled.
bool PageUsable(const CGmChat* c, uint32_t tab) {
    uint32_t tabs = Child(c, CHILD_TABS);
    return tabs && CtlPageGetPageFrame(tabs, (int32_t)tab) && CtlPageIsPageEnabled(tabs, (int32_t)tab);
}

// Keeps the wanted tab if usable, otherwise takes the lowest usable tab code. For example,
// observing with guild false disables tabs 0, 1, 2 and 4, so a wanted tab 0 becomes 3. A value of
// CHAT_TABS or above, such as a bad stored preference, goes straight to the search.
uint32_t ChooseTab(const CGmChat* c, uint32_t tab) {
    if (tab < CHAT_TABS && PageUsable(c, tab))
        return tab;
    for (uint32_t t = 0; t < CHAT_TABS; ++t) {
        if (PageUsable(c, t))
            return t;
    }
    ASSERT(!"chosenTab != CHAT_TABS");
    return 0;
}

uint32_t NameLength(const CGmChat* c) { return CtlEditGetTextLength(Child(c, CHILD_NAME)); }

// The limit depends on both the tab and the length of the whisper name, so it has to be set again
// whenever either changes: SetState, Whisper and the change notification of the name edit do this.
void SetMessageLimit(const CGmChat* c) {
    CtlEditSetMaxChars(Child(c, CHILD_MESSAGE), GmChatMessageMaxChars(c->tab, NameLength(c)) + 1);
}

// Checks the message against the rules of the current tab's channel and refreshes highlights,
// warning and failFlags together. It must run after a change of text or tab, because OnEditKey
// trusts failFlags without checking the text again.
void CheckText(CGmChat* c) {
    if (c->tab >= CHAT_TABS)
        return;
    uint32_t channel      = GmChatTabToCommType(c->tab);
    // The text is restricted only if three things hold: the tab is a say channel, the player is
    // not observing, and the mission does not lift the restriction.
    bool     unrestricted = !(GmChatIsSayChannel(channel) && !Observing()) || MissionCliIsTextUnrestricted();
    uint32_t edit         = Child(c, CHILD_MESSAGE);
    std::vector<uint32_t> marks;
    uint32_t flags = GmChatCheckMessage(EditText(edit).c_str(), GcApiGetCurrentRegion(), unrestricted, &marks);
    // Sent even when marks is empty, so that highlights of an earlier, failing text go away.
    CtlEditSetHighlights(edit, (uint32_t)marks.size(), marks.data());
    // The warning is touched only when the flags change, which spares rebuilding it on every
    // keystroke. This relies on failFlags matching what the edit currently shows.
    if (flags != c->failFlags)
        FrameSendMsg(edit, EDIT_MSG_WARNING, (void*)(uintptr_t)GmChatHintForFlags(flags), nullptr);
    c->failFlags = flags;
}

// The one place where state and tab change together with everything that depends on them: visible
// children, form, mouse flags, hints, limit, text check and preferences. An unchanged pair returns
// at once, so a caller that needs a full refresh must first set c->state to STATE_NONE, as
// RebuildTabs does.
void SetState(CGmChat* c, uint32_t state, uint32_t tab) {
    if (state == c->state && tab == c->tab)
        return;
    bool message = false, name = false, filters = false, tabs = false;
    uint32_t hint = TEXT_NONE;
    const wchar_t* form = nullptr;
    switch (state) {
    case STATE_CLOSED: break;
    case STATE_OPEN: filters = tabs = true; break;
    case STATE_TYPING: tabs = true; break;
    default: ASSERT(!"No valid case for switch variable 'state'"); return;
    }
    // A closed window skips the tab check, so closing works with whatever tab is held. The other
    // states need a real tab, because it decides whether the name edit is shown.
    if (state != STATE_CLOSED) {
        if (tab >= CHAT_TABS) {
            ASSERT(!"No valid case for switch variable 'tab'");
            return;
        }
        message = true;
        name    = tab == GM_CHAT_TAB_WHISPER;
        form    = name ? L"GmChat-NameAndMessage" : L"GmChat-MessageOnly";
        hint    = name ? 729 : HintApplies() ? 728 : TEXT_NONE;
    }
    // The new values are stored before any child is touched. SetMessageLimit and CheckText below
    // read c->tab, and if selecting the page comes back as a notification, SetState finds the same
    // pair and returns instead of recursing.
    uint32_t oldState = c->state, oldTab = c->tab;
    c->state = state;
    c->tab   = tab;
    FrameShow(Child(c, CHILD_MESSAGE), message);
    FrameShow(Child(c, CHILD_NAME), name);
    FrameShow(Child(c, CHILD_FILTERS), filters);
    FrameShow(Child(c, CHILD_TABS), tabs);
    uint32_t log = Child(c, CHILD_LOG);
    FrameShow(log, 1);
    FrameSendMsg(log, GMCHATLOG_MSG_EXPANDED, (void*)(uintptr_t)(state == STATE_OPEN), nullptr);
    if (form)
        ApplyForm(c->frameId, form);
    // The window takes left clicks and hover only while open; in the other states all mouse flags
    // are cleared.
    FrameSetMouseFlags(c->frameId, state == STATE_OPEN ? FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER : 0,
                       state == STATE_OPEN ? 0 : ~0u);
    // OnPaint and OnQueryRect of the window depend on the state, so both the picture and the
    // layout have to be redone.
    FrameClearContent(c->frameId);
    FrameInvalidatePosition(c->frameId);
    FrameSendMsg(Child(c, CHILD_BTN), MSG_BTN_STATE, (void*)(uintptr_t)state, nullptr);
    FrameSendMsg(Child(c, CHILD_TABS), MSG_PAGE_STATE, (void*)(uintptr_t)state, nullptr);
    uint32_t edit = Child(c, CHILD_MESSAGE);
    CtlEditSetHint(edit, hint == TEXT_NONE ? nullptr : TextEncodeId(hint));
    FrameSendMsg(edit, EDIT_MSG_REDRAW, nullptr, nullptr);
    SetMessageLimit(c);
    CheckText(c);
    if (tab != oldTab && tab < CHAT_TABS)
        CtlPageSelectPage(Child(c, CHILD_TABS), (int32_t)tab);
    // Also true on the first call, since the old state is then STATE_NONE; the starting state is
    // therefore written back.
    if (state != STATE_NONE && state != oldState)
        PrefSetValue(PREF_VALUE_CHAT_STATE, state);
    // The first tab is not stored. Create may have replaced the preferred tab with a usable one,
    // and that stopgap must not overwrite the player's choice.
    if (oldTab != CHAT_TABS && tab != oldTab)
        PrefSetValue(PREF_VALUE_CHAT_TAB, tab);
}

// The state for an action that needs the edits: a closed window goes to TYPING, while an open or
// typing one stays as it is.
uint32_t OpenState(const CGmChat* c) { return c->state == STATE_CLOSED ? STATE_TYPING : c->state; }

// Replaces the page control with a new one, because page texts and enabled pages depend on
// observing and on guild. The old page and visibility are read before the old control is
// destroyed. On the first call, from Create, there is no old control and the state is still
// STATE_NONE, so no page is selected here.
void RebuildTabs(CGmChat* c) {
    uint32_t old = Child(c, CHILD_TABS);
    int32_t  page  = (int32_t)CHAT_TABS;
    uint32_t shown = 1;
    if (old) {
        page  = CtlPageGetCurrentPage(old);
        shown = FrameIsShown(old);
        FrameDestroy(old);
    }
    uint32_t tabs = FrameCreate(c->frameId, 0, CHILD_TABS, GmChatPageProc, nullptr, L"Tabs");
    FrameSetLayer(tabs, -1);
    // The new control is a new child without a position, so the full form is applied again.
    // SetState below then restores the form that fits the tab.
    ApplyForm(c->frameId, L"GmChat");
    bool observing = Observing();
    for (const TabRow& row : s_tabRows) {
        uint32_t   text = observing && row.observerText != TEXT_NONE ? row.observerText : row.text;
        CtlPageAdd add  = {TextEncodeId(text), 0, (int32_t)row.page, nullptr, nullptr};
        CtlPageAddPage(tabs, add);
        if (((row.flags & 1) && observing) || ((row.flags & 2) && !c->guild))
            CtlPageEnablePage(tabs, (int32_t)row.page, false);
    }
    // SetState selects a page only when the tab differs from c->tab, so an unchanged page has to
    // be selected here on the new control.
    if (page >= 0 && page < (int32_t)CHAT_TABS && PageUsable(c, (uint32_t)page))
        CtlPageSelectPage(tabs, page);
    FrameShow(tabs, shown);
    if (c->state != STATE_NONE) {
        uint32_t tab = ChooseTab(c, c->tab);
        // The page control was rebuilt: the tab is applied again.
        uint32_t state = c->state;
        // Without this, SetState would return early when ChooseTab keeps the old tab.
        c->state = STATE_NONE;
        SetState(c, state, tab);
    }
}

void FocusMessage(const CGmChat* c) { FrameSetKeyFocus(Child(c, CHILD_MESSAGE)); }

// Switches to the whisper tab and empties the message. A given name replaces the one in the edit;
// with a null or empty name the edit keeps its text, or gets the last whispered name if it is
// empty. If there is none either, the focus goes to the name edit instead of the message.
void Whisper(CGmChat* c, const wchar_t* name) {
    if (!PageUsable(c, GM_CHAT_TAB_WHISPER))
        return;
    SetState(c, OpenState(c), GM_CHAT_TAB_WHISPER);
    CtlEditSetText(Child(c, CHILD_MESSAGE), L"");
    uint32_t nameEdit = Child(c, CHILD_NAME);
    if (name && name[0]) {
        wchar_t cut[NAME_MAX_CHARS + 1];
        // Copied to a local buffer of 20 characters plus terminator, so a longer name is cut
        // rather than passed on.
        ChatCopyNameWithoutTag(cut, name, NAME_MAX_CHARS + 1);
        CtlEditSetText(nameEdit, cut);
    } else if (!CtlEditGetTextLength(nameEdit)) {
        const wchar_t* last = ChatEditGetLastWhisperName();
        if (!last) {
            FrameSetKeyFocus(nameEdit);
            return;
        }
        CtlEditSetText(nameEdit, last);
    }
    SetMessageLimit(c);
    FocusMessage(c);
}

// Used for the tab keys. It empties the message, unlike a click on a tab, which goes through
// NotifyFromChild and keeps what was typed. The whisper tab is handed to Whisper, since it needs a
// name first.
void SelectTab(CGmChat* c, uint32_t tab) {
    if (!PageUsable(c, tab))
        return;
    if (tab == GM_CHAT_TAB_WHISPER) {
        Whisper(c, nullptr);
        return;
    }
    SetState(c, OpenState(c), tab);
    CtlEditSetText(Child(c, CHILD_MESSAGE), L"");
    FocusMessage(c);
}

void Broadcast(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }

// A command run here; false when the line goes to the server.
bool RunCommand(const CGmChat* c, const wchar_t* message) {
    // Held in a local for the whole function, because context and the report record only point
    // into it.
    std::wstring         name = EditText(Child(c, CHILD_NAME));
    GmChatCommandContext context = {c->tab, name.c_str(), MissionCliIsGameMaster(), AvGetManualAgent() != 0};
    std::wstring         argument;
    char                 url[256];
    switch (GmChatClassifyCommand(message, context, &argument)) {
    case GMCHAT_ACTION_SEND: return false;
    case GMCHAT_ACTION_CHAT_DUMP: ChatLogDump(); break;
    case GMCHAT_ACTION_EXAMINE: Broadcast(UI_MSG_EXAMINE, nullptr); break;
    case GMCHAT_ACTION_TOGGLE_EXAMINE: Broadcast(UI_MSG_TOGGLE_EXAMINE, nullptr); break;
    case GMCHAT_ACTION_WIKI:
        if (argument.empty())
            UrlGet(20, sizeof(url), url);
        else
            UrlBuildSearch(argument.c_str(), sizeof(url), url);
        // url and the report below are on the stack, so receivers of the broadcast must copy what
        // they want to keep.
        if (url[0])
            Broadcast(UI_MSG_LAUNCH_URL, url);
        break;
    case GMCHAT_ACTION_REPORT: {
        UiMsgVoteStart report = {0, name.c_str()};
        Broadcast(UI_MSG_REPORT_PLAYER, &report);
        break;
    }
    case GMCHAT_ACTION_HELP: Broadcast(UI_MSG_SHOW_HELP, nullptr); break;
    }
    return true;
}

// The composed line goes to the server, but the history and the command check get the message as
// typed. A message that is empty or composes to a line without text does nothing, and leaves the
// first-message hint on.
void Send(CGmChat* c) {
    std::wstring message = EditText(Child(c, CHILD_MESSAGE));
    wchar_t      line[GM_CHAT_LINE_CHARS];
    GmChatComposeLine(c->tab, message.c_str(), EditText(Child(c, CHILD_NAME)).c_str(), line);
    if (message.empty() || !GmChatLineHasText(line))
        return;
    // Done before RunCommand, so commands that run locally can be recalled as well.
    ChatEditHistoryAdd(message.c_str());
    if (!RunCommand(c, message.c_str())) {
        // The target goes along only for lines that start with a slash and while there is a manual
        // agent; otherwise it is 0.
        uint32_t agent = message[0] == L'/' && AvGetManualAgent() ? AvGetTargetAgent() : 0;
        if (!c->tabSaved) {
            c->tabSaved = true;
            PrefSetValue(PREF_VALUE_CHAT_TAB, c->tab);
        }
        CommCliSendChat(line, agent);
    }
    // One sent line or local command is enough to retire the hint, both in the preferences and in
    // the edit.
    if (HintApplies()) {
        PrefSetFlag(PREF_FLAG_CHAT_FIRST_MESSAGE_HINT, 0);
        CtlEditSetHint(Child(c, CHILD_MESSAGE), nullptr);
    }
}

// Gives up the key focus and closes a window that was only open for typing; an OPEN window stays
// open. With clear false, as from the name edit, the message and the position in the history are
// kept.
void Escape(CGmChat* c, bool clear) {
    if (clear) {
        CtlEditSetText(Child(c, CHILD_MESSAGE), L"");
        ChatEditHistoryReset();
    }
    FrameSetKeyFocus(0);
    if (c->state == STATE_TYPING)
        SetState(c, STATE_CLOSED, c->tab);
}

// A null line means there is no entry in that direction, and the edit keeps its text. The recalled
// line is checked at once so that failFlags belongs to it.
void HistoryStep(CGmChat* c, const wchar_t* line) {
    if (!line)
        return;
    CtlEditSetText(Child(c, CHILD_MESSAGE), line);
    CheckText(c);
}

// Keys in the edits: true when the window took the key.
bool OnEditKey(CGmChat* c, uint32_t code, const FrameKeyMsg& key) {
    uint32_t edit = Child(c, code);
    bool     enter = key.key == KEY_ENTER || key.key == KEY_PAD_ENTER;
    if (code == CHILD_MESSAGE) {
        if (key.key == KEY_ESCAPE) {
            Escape(c, true);
            return true;
        }
        if (enter) {
            // With a failing text Enter is still taken, but nothing is sent or cleared, so the
            // player can correct it. Otherwise Escape runs even if Send ignored the message, so
            // Enter on an empty edit leaves the chat.
            if (!c->failFlags) {
                Send(c);
                Escape(c, true);
            }
            return true;
        }
        if (key.key == KEY_TAB) {
            FrameSetKeyFocus(Child(c, CHILD_NAME));
            return true;
        }
        if (key.key == KEY_DOWN || key.key == KEY_UP) {
            HistoryStep(c, key.key == KEY_DOWN ? ChatEditHistoryNext() : ChatEditHistoryPrev());
            return true;
        }
    } else {
        // Enter on an empty name acts like Escape; with a name it moves on to the message, as Tab
        // does.
        if (key.key == KEY_ESCAPE || (enter && !CtlEditGetTextLength(edit))) {
            Escape(c, false);
            return true;
        }
        if (enter || key.key == KEY_TAB) {
            FocusMessage(c);
            return true;
        }
    }
    uint32_t tab = GmChatKeyToTab(key.key);
    // A tab key works inside an edit only with Shift and only while that edit is empty. Once there
    // is text, the key just types its character.
    if (!CtlEditGetTextLength(edit) && tab < CHAT_TABS && (key.modifiers & MODIFIER_SHIFT)) {
        SelectTab(c, tab);
        // The key that switched the tab also yields a character. Registering for characters sends
        // it to the window, whose OnChar swallows it and unregisters, so it does not land in the
        // newly focused edit.
        FrameRegisterChars(c->frameId, KEY_REG_PRIORITY | KEY_REG_ANY_MODIFIERS);
    }
    return false;
}

void NotifyFromChild(CGmChat* c, const FrameNotifyMsg& n) {
    switch (n.childCode) {
    case CHILD_BTN:
        // The button closes from OPEN and from TYPING alike, and opens to the full window.
        if (n.notifyId == CTLBTN_NOTIFY_CLICKED)
            SetState(c, c->state == STATE_CLOSED ? STATE_OPEN : STATE_CLOSED, c->tab);
        break;
    case CHILD_MESSAGE:
    case CHILD_NAME:
        if (n.notifyId == CTLEDIT_NOTIFY_CHANGED) {
            if (n.childCode == CHILD_NAME)
                SetMessageLimit(c);
            CheckText(c);
        } else if (n.notifyId == NOTIFY_COLOR && n.childCode == CHILD_MESSAGE && n.data) {
            // text[0] is valid for an empty string too: it reads as the terminator, which is not a
            // slash.
            std::wstring text = EditText(Child(c, CHILD_MESSAGE));
            *(uint32_t*)n.data = c->failFlags || text[0] == L'/' || c->tab >= CHAT_TABS ? 0xffffffff
                                                                                         : s_editColors[c->tab];
        } else if (n.notifyId == NOTIFY_KEY && n.data) {
            EditKey* key = (EditKey*)n.data;
            key->handled = OnEditKey(c, n.childCode, *key->key);
        }
        break;
    case CHILD_LOG:
        if (n.notifyId == GMCHATLOG_NOTIFY_WHISPER)
            Whisper(c, (const wchar_t*)n.param);
        break;
    case CHILD_TABS:
        if (n.notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            uint32_t tab = (uint32_t)n.param;
            ASSERT(tab < CHAT_TABS);  // pageCode < CHAT_TABS
            // The state is kept, so clicking a tab while typing does not bring up the filters.
            SetState(c, c->state, tab);
            if (tab == GM_CHAT_TAB_WHISPER && !NameLength(c))
                FrameSetKeyFocus(Child(c, CHILD_NAME));
            else
                FocusMessage(c);
        }
        break;
    default: break;
    }
}

// Appends to the end of the message, not at the caret. A closed window is opened fully first.
void InsertText(CGmChat* c, const wchar_t* text) {
    if (!text)
        return;
    if (c->state == STATE_CLOSED)
        SetState(c, STATE_OPEN, c->tab);
    std::wstring message = EditText(Child(c, CHILD_MESSAGE));
    // The combined length may reach GM_CHAT_MESSAGE_MAX - 1. One character more refuses the whole
    // insertion with a message, and the edit stays unchanged rather than receiving a cut text.
    if (message.size() + StrLen(text) > GM_CHAT_MESSAGE_MAX - 1) {
        CommCliShowMessage(7, TextEncodeId(63457));
        return;
    }
    message += text;
    SetMessageLimit(c);
    CtlEditSetText(Child(c, CHILD_MESSAGE), message.c_str());
    CheckText(c);
}

void OnUiMsg(CGmChat* c, uint32_t msgId, void* param) {
    switch (msgId) {
    case UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED:
        if (param) {
            const CtlEditAutoCompleteCandidates* set = (const CtlEditAutoCompleteCandidates*)param;
            CtlEditAutoCompleteSetCandidates(Child(c, CHILD_NAME), set->strings, set->length);
        }
        break;
    case UI_MSG_GUILD_CHANGED:
    case UI_MSG_GUILD_LIST_RESET:
        // The two messages share a case: CHANGED sets guild to true, LIST_RESET to false. The
        // pages are rebuilt because flag bit 2 in s_tabRows depends on it.
        c->guild = msgId == UI_MSG_GUILD_CHANGED;
        RebuildTabs(c);
        break;
    case UI_MSG_PREF_FLAG_CHANGED: {
        // A null param reads as flag 0, which is not among the flags that rebuild the tabs.
        uint32_t flag = param ? *(const uint32_t*)param : 0;
        if (flag == 4 || (flag >= 7 && flag <= 10))
            RebuildTabs(c);
        break;
    }
    case UI_MSG_CHAT_INSERT_TEXT: InsertText(c, (const wchar_t*)param); break;
    case UI_MSG_WHISPER_TO:
        if (param)
            Whisper(c, (const wchar_t*)param);
        break;
    default: break;
    }
}

// Takes back what CGmChatEdit::OnDestroy stored. An empty fragment returns early, so its focus is
// not restored either. With focus, the caret goes behind the last character.
void RestoreFragment(uint32_t edit, void (*get)(wchar_t*, uint32_t, bool*)) {
    wchar_t text[GM_CHAT_LINE_CHARS];
    bool    focus = false;
    get(text, GM_CHAT_LINE_CHARS, &focus);
    if (!text[0])
        return;
    CtlEditSetText(edit, text);
    if (focus) {
        FrameSetKeyFocus(edit);
        CtlEditSetSelection(edit, StrLen(text), StrLen(text));
    }
}

// The interface's mark that a chat window exists.
uint32_t s_chatWindows;

// The order matters: the children must exist before the form and the fragments are applied, the
// name must be filled before the whisper tab is judged, and RebuildTabs must run before ChooseTab,
// which looks at the pages. SetState comes after these and brings the window to its first real
// state.
void Create(CGmChat* c) {
    const uint32_t frameId = c->frameId;
    FrameCreate(frameId, 0x10000, CHILD_BTN, GmChatBtnProc, nullptr, L"BtnStateSwitch");
    uint32_t message = FrameCreate(frameId, 0x2020000, CHILD_MESSAGE, UiCtlEditFieldProc, nullptr, L"EditMessage");
    FrameSubclass(message, GmChatEditSubclassProc, 0);
    uint32_t name = FrameCreate(frameId, 0x492e000, CHILD_NAME, UiCtlEditAutoCompleteProc, nullptr, L"EditName");
    FrameSubclass(name, GmChatEditSubclassProc, 0);
    CtlEditSetMaxChars(name, NAME_MAX_CHARS + 1);
    CtlEditSetHint(name, TextEncodeId(730));
    FrameCreate(frameId, 0, CHILD_FILTERS, GmChatFiltersProc, nullptr, L"Filters");
    uint32_t log = FrameCreate(frameId, 0, CHILD_LOG, GmChatLogProc, nullptr, L"Log");
    FrameSetLayer(log, -1);
    // Hidden until SetState shows it, which it does in every state it accepts.
    FrameShow(log, 0);
    ApplyForm(frameId, L"GmChat");
    RestoreFragment(message, ChatEditGetMessageFragment);
    RestoreFragment(name, ChatEditGetWhisperNameFragment);
    if (!CtlEditGetTextLength(name) && ChatEditGetLastWhisperName())
        CtlEditSetText(name, ChatEditGetLastWhisperName());
    RebuildTabs(c);
    uint32_t state = PrefGetValue(PREF_VALUE_CHAT_STATE);
    // Only 0, 1 and 2 are valid stored states; 3 or above falls back to closed.
    if (state >= STATE_NONE)
        state = STATE_CLOSED;
    uint32_t tab = PrefGetValue(PREF_VALUE_CHAT_TAB);
    // A whisper tab without a name to whisper to would be a poor start, so tab 0 is wanted
    // instead. ChooseTab may still replace it.
    if (tab == GM_CHAT_TAB_WHISPER && !CtlEditGetTextLength(name))
        tab = 0;
    tab = ChooseTab(c, tab);
    // A closed window hides the message edit and with it the first-message hint, so it starts in
    // TYPING while the hint applies.
    if (state == STATE_CLOSED && HintApplies())
        state = STATE_TYPING;
    SetState(c, state, tab);
    ++s_chatWindows;
    uint32_t length;
    const wchar_t* names = ChatEditGetNameCompletions(&length);
    CtlEditAutoCompleteSetCandidates(name, names, length);
    for (uint32_t key : s_tabHotKeys)
        FrameRegisterKey(frameId, key, KEY_REG_SHIFT);
    FrameRegisterKey(frameId, KEY_ACTION_SLASH, KEY_REG_ANY_MODIFIERS);
    for (uint32_t msg : {UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED, UI_MSG_GUILD_CHANGED, UI_MSG_GUILD_LIST_RESET,
                         UI_MSG_PREF_FLAG_CHANGED, UI_MSG_CHAT_INSERT_TEXT, UI_MSG_WHISPER_TO})
        FrameRegisterMsg(frameId, msg);
}

// Keys that reach the window itself. With the focus inside the window, the edits have already had
// the key through OnEditKey, and handling it here too would run it twice.
void KeyDown(CGmChat* c, const FrameKeyMsg& key) {
    if (FrameIsAncestor(c->frameId, FrameGetKeyFocus()))
        return;
    if (key.key == KEY_ACTION_SLASH) {
        SetState(c, OpenState(c), c->tab);
        uint32_t edit = Child(c, CHILD_MESSAGE);
        // Replaces any text left in the edit and puts the caret at 1, behind the slash, so the
        // player types the command directly.
        CtlEditSetText(edit, L"/");
        FrameSetKeyFocus(edit);
        CtlEditSetSelection(edit, 1, 1);
        return;
    }
    uint32_t tab = GmChatKeyToTab(key.key);
    if (tab < CHAT_TABS)
        SelectTab(c, tab);
}

uint32_t Command(CGmChat* c, uint32_t msgId, void* param, void* result) {
    switch (msgId) {
    case GMCHAT_MSG_CLOSE: SetState(c, STATE_CLOSED, c->tab); return 1;
    case GMCHAT_MSG_FOCUS: {
        uint32_t name = Child(c, CHILD_NAME), message = Child(c, CHILD_MESSAGE);
        // An empty, visible name comes first, since a whisper cannot go out without it. In a
        // closed window both edits are hidden and the focus stays where it is.
        if (FrameIsShown(name) && !CtlEditGetTextLength(name))
            FrameSetKeyFocus(name);
        else if (FrameIsShown(message))
            FrameSetKeyFocus(message);
        return 1;
    }
    case GMCHAT_MSG_IS_CLOSED:
        if (result)
            *(uint32_t*)result = c->state == STATE_CLOSED;
        return 1;
    case GMCHAT_MSG_OPEN:
        // Acts only on a closed window, so a window in TYPING is not widened to OPEN.
        // GMCHAT_MSG_TYPE likewise leaves an open window alone.
        if (c->state == STATE_CLOSED)
            SetState(c, STATE_OPEN, c->tab);
        return 1;
    case GMCHAT_MSG_TYPE:
        if (c->state == STATE_CLOSED)
            SetState(c, STATE_TYPING, c->tab);
        return 1;
    case GMCHAT_MSG_WHISPER: Whisper(c, (const wchar_t*)param); return 1;
    default: return 0;
    }
}

// The chat window: the game's panel while open, no look of its own else.
class CGmChatWindow : public CUiCtlPanel {
public:
    void OnCreate(void*) override {
        // Must be set before Create, which finds and makes all children through it.
        m_chat.frameId = m_frameId;
        Create(&m_chat);
    }
    void OnDestroy() override {
        if (s_chatWindows)
            --s_chatWindows;
    }
    void OnPaint(void* record) override {
        if (m_chat.state == STATE_OPEN)
            CUiCtlPanel::OnPaint(record);
    }
    void OnQueryRect(float* insets) override {
        if (m_chat.state == STATE_OPEN)
            CUiCtlPanel::OnQueryRect(insets);
    }
    void OnChar(void*) override {
        // Takes one character per registration; see OnEditKey.
        FrameUnregisterChars(m_frameId);
        Answer(1);
    }
    void OnKeyDown(void* record) override {
        if (record)
            KeyDown(&m_chat, *(const FrameKeyMsg*)record);
        Answer(1);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n)
            NotifyFromChild(&m_chat, *n);
        Answer(1);
    }

    // The broadcasts it registered for answer 1; its own messages, and 0
    // for every other from FRAME_MSG_EX up.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CGmChat* c = &static_cast<CGmChatWindow*>(ctl)->m_chat;
        // Tested before the FRAME_MSG_EX check, because broadcasts also lie above that bound and
        // would otherwise end up in Command.
        if (hdr->msgId >= FRAME_MSG_UI) {
            OnUiMsg(c, hdr->msgId, param);
            *answer = 1;
            return true;
        }
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        *answer = Command(c, hdr->msgId, param, result);
        return true;
    }

private:
    CGmChat m_chat;
};

}  // namespace

namespace {

// The edits' class: keys and text colour through the window, the warning hint.
class CGmChatEdit : public CUiCtl {
public:
    // Asks the window first. The parent fills in handled during the call, and a key it did not
    // take stays unanswered for the edit itself.
    void OnKeyDown(void* record) override {
        EditKey key = {(const FrameKeyMsg*)record, false};
        FrameNotifyParent(m_frameId, NOTIFY_KEY, 0, (uintptr_t)&key);
        if (key.handled)
            Answer(1);
    }
    // What the edit holds stays for the next chat window.
    void OnDestroy() override {
        std::wstring text = EditText(m_frameId);
        bool         focus = FrameHasKeyFocus(m_frameId) != 0;
        // Both edits share this class, so the child code decides which fragment is stored.
        if (FrameGetChildCode(m_frameId) == CHILD_MESSAGE)
            ChatEditSetMessageFragment(text.c_str(), focus);
        else
            ChatEditSetWhisperNameFragment(text.c_str(), focus);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        const uint32_t frame = ctl->m_frameId;
        switch (hdr->msgId) {
        case CTLEDIT_MSG_DRAW_TEXT: {
            // Zero means that the window gave no colour, as for the name edit, and the text keeps
            // its own. Returning false lets the drawing go on with the changed record.
            uint32_t color = 0;
            FrameNotifyParent(frame, NOTIFY_COLOR, 0, (uintptr_t)&color);
            if (color && param)
                ((FrameTextMsg*)param)->color = color;
            return false;
        }
        case EDIT_MSG_REDRAW: FrameClearContent(frame); break;
        case EDIT_MSG_WARNING: {
            uint32_t text = (uint32_t)(uintptr_t)param;
            // The warning is a child of the edit, made on the first failing text and reused for
            // later ones; TEXT_NONE removes it.
            uint32_t hint = FrameGetChild(frame, 0x1000000);
            if (text == TEXT_NONE) {
                FrameDestroy(hint);
            } else {
                if (!hint)
                    hint = FrameCreate(frame, 288, 0x1000000, GmChatHintProc, nullptr, nullptr);
                CtlTextMlSetCodedText(hint, TextEncodeId(text));
            }
            break;
        }
        default: return false;
        }
        *answer = 1;
        return true;
    }
};

// The check buttons of the shown channels.
class CGmChatFilters : public CUiCtl {
public:
    void OnCreate(void*) override {
        for (uint32_t i = 0; i < 6; ++i) {
            uint32_t text = Observing() ? BUTTONS[i].observerText : BUTTONS[i].text;
            uint32_t btn  = FrameCreate(m_frameId, 0x8000, i, UiCtlBtnProc, TextEncodeId(text), nullptr);
            // The preference is a hide flag: a checked button means the flag is 0. OnNotify keeps
            // the same inversion by storing 1 when a button is unchecked.
            CtlBtnSetChecked(btn, !ChatGetChannelPref(BUTTONS[i].channel));
        }
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n->childCode < 6 && (n->notifyId == CTLBTN_NOTIFY_CHECKED || n->notifyId == CTLBTN_NOTIFY_UNCHECKED)) {
            uint32_t flag = ChatGetChannelPrefId(BUTTONS[n->childCode].channel);
            ASSERT(flag != PREF_FLAGS);  // PREF_FLAGS != prefFilterFlag
            PrefSetFlag(flag, n->notifyId == CTLBTN_NOTIFY_UNCHECKED);
        }
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // Six equal columns over the full height. A content width of 420 gives buttons 70 wide at
        // 0, 70 and so on up to 350.
        float width = size->contentWidth / 6;
        for (uint32_t i = 0; i < 6; ++i)
            FrameSetRect(FrameGetChild(m_frameId, i), {i * width, 0}, {width, size->contentHeight});
        Answer(1);
    }

private:
    // The index in BUTTONS is also the child code of the button, which is how OnNotify gets back
    // to the channel.
    struct Button {
        uint32_t channel, text, observerText;
    };
    static constexpr Button BUTTONS[6] = {{3, 718, 718}, {9, 717, 717},     {11, 720, 719},
                                          {12, 721, 721}, {0, 27504, 27504}, {6, 716, 716}};
};

class CGmChatHint : public CUiCtl {
public:
    // Builds on the multi-line text control, so CtlTextMlSetCodedText can be used on the warning
    // frame.
    static FrameProc BaseProc() { return CtlTextMlProc; }
};

}  // namespace

uint32_t GmChatEditSubclassProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmChatEdit>(hdr, param, result);
}

uint32_t GmChatFiltersProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmChatFilters>(hdr, param, result);
}

uint32_t GmChatHintProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmChatHint>(hdr, param, result);
}

// Several OS keys can be listed for the one code, so the loop goes through them until one is down;
// FrameEnumKeys advances index. While observing, the answer is false whatever is pressed.
bool GmChatIsCallTargetHeld() {
    if (Observing())
        return false;
    uint32_t index = 0, osKey;
    while (FrameEnumKeys(148, &index, &osKey)) {
        if (FrameIsKeyDown(osKey))
            return true;
    }
    return false;
}

uint32_t GmChatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmChatWindow>(hdr, param, result);
}

bool GmChatWindowExists() {
    return s_chatWindows != 0;
}
