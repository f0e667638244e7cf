// The chat window (the game view's child 12, "Chat") and its parts: the log
// view of every channel's lines, the state button and the tab control.
//
// A line the player writes is composed from the chosen tab's channel
// designator and the typed message (a whisper also carries the partner's
// name) into a buffer of GM_CHAT_LINE_CHARS, with bounded copies; the typed
// text is checked against the characters the district allows, and a text
// that fails the check cannot be sent. A few slash commands run locally;
// everything else goes to CommCliSendChat. Received lines reach the log view
// through the chat UI messages. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/api/GmApi.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t CHAT_TABS          = 6;   // 0..5; CHAT_TABS: no tab yet
constexpr uint32_t CHAT_LOG_SIZE      = 512; // line items of the log view
constexpr uint32_t GM_CHAT_LINE_CHARS = 123; // a composed line and its terminator
constexpr uint32_t GM_CHAT_MESSAGE_MAX = 121;
constexpr uint32_t GM_CHAT_TAB_WHISPER = 5;

// Class messages of the chat window.
enum : uint32_t {
    GMCHAT_MSG_CLOSE       = 70,  // state 0
    GMCHAT_MSG_FOCUS       = 71,  // key focus to the name edit when it is shown and empty, else the message edit
    GMCHAT_MSG_IS_CLOSED   = 72,  // out u32
    GMCHAT_MSG_OPEN        = 73,  // from state 0 to state 1
    GMCHAT_MSG_TYPE        = 74,  // from state 0 to state 2
    GMCHAT_MSG_WHISPER     = 75,  // wide name or null
};
// Class message of the log view: the chat window is open in state 1 (u32).
constexpr uint32_t GMCHATLOG_MSG_EXPANDED = 70;
// Class messages of a line item. A line is a marked-up text control with
// the line's class on top, so its own messages follow the control's (70 to
// 83); redecoding is the control's own message 70.
enum : uint32_t {
    GMCHATLINE_MSG_REDECODE      = 70,
    GMCHATLINE_MSG_GET_TIMED_OUT = 91,  // out u32
    GMCHATLINE_MSG_SET_TIMED_OUT = 92,  // u32
    GMCHATLINE_MSG_SET_DATA      = 93,  // const GmChatLineData*
    GMCHATLINE_MSG_HAS_TEXT      = 94,  // out u32
};
struct GmChatLineData {
    const wchar_t* coded;
    uint32_t       channel;
    uint64_t       time;  // 100 ns since 1601
};

// The frame procedures (create parameters: none).
uint32_t GmChatProc(const FrameMsgHdr* hdr, void* param, void* result);
// True from a chat window's creation to its destruction.
bool     GmChatWindowExists();
uint32_t GmChatLogProc(const FrameMsgHdr* hdr, void* param, void* result);
// The log's notification: a line's name was clicked to whisper to (param: the name).
constexpr uint32_t GMCHATLOG_NOTIFY_WHISPER = 6;
uint32_t GmChatLineProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmChatBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmChatPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmChatTabBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// Added to both edits: keys and the text colour through the window, message
// 84 redraws, message 85 (text id, 100298 none) sets the warning hint.
uint32_t GmChatEditSubclassProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmChatFiltersProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmChatHintProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- Composing and checking a line --------------------------------------------------

// The channel of a tab (COMM_TYPES for another), the tab of a hotkey
// (CHAT_TABS for another key) and the designator of a channel (0 for none).
uint32_t GmChatTabToCommType(uint32_t tab);
uint32_t GmChatKeyToTab(uint32_t key);
wchar_t  GmChatCommDesignator(uint32_t channel);
// The channels whose text the district may restrict: 3, 11 and 12.
bool     GmChatIsSayChannel(uint32_t channel);
// The characters the message edit takes: 121, or in the whisper tab 120
// minus the partner's name (0 at least).
uint32_t GmChatMessageMaxChars(uint32_t tab, uint32_t nameLength);
// The line to send for a message typed in a tab: the message as typed when
// it starts with a designator or '/', else the tab's designator, in the
// whisper tab the name and ',', and the message; cut to fit line.
void     GmChatComposeLine(uint32_t tab, const wchar_t* message, const wchar_t* name,
                           wchar_t line[GM_CHAT_LINE_CHARS]);
// The line holds a character other than white space after its first one.
bool     GmChatLineHasText(const wchar_t* line);
// The check of a message (ChatTextCheck): the failure flags (1 truncated, 2
// a character outside every class, 8 one the district does not allow) and
// one mark per character (0 or 1; none when nothing differs).
uint32_t GmChatCheckMessage(const wchar_t* message, uint32_t region, bool unrestricted,
                            std::vector<uint32_t>* marks);
// One mark per character of typed: 1 where checked (the typed text after a
// check) differs or has ended, else 0; none at all when nothing differs.
void     GmChatMarkChanges(const wchar_t* typed, const wchar_t* checked, std::vector<uint32_t>* marks);
// The hint text of failure flags: 715, 713, 714, or 100298 for none.
uint32_t GmChatHintForFlags(uint32_t flags);

// What a typed message asks for when it is a command run here.
enum GmChatAction : uint32_t {
    GMCHAT_ACTION_SEND = 0,        // not a local command: goes to the server
    GMCHAT_ACTION_CHAT_DUMP,
    GMCHAT_ACTION_EXAMINE,
    GMCHAT_ACTION_TOGGLE_EXAMINE,
    GMCHAT_ACTION_WIKI,            // argument: the search text, or empty
    GMCHAT_ACTION_REPORT,          // the whisper name is reported
    GMCHAT_ACTION_HELP,
};
struct GmChatCommandContext {
    uint32_t       tab;
    const wchar_t* name;          // the whisper name edit's text
    bool           gameMaster;
    bool           manualAgent;   // an agent was selected by hand
};
GmChatAction GmChatClassifyCommand(const wchar_t* message, const GmChatCommandContext& context,
                                   std::wstring* argument);

// --- Formatting a line of the log ------------------------------------------------------

struct GmChatLinkRecord {
    uint32_t     key;
    std::wstring code, name;
    uint32_t     templateType;
};
// Colours of a channel's names and links (table A) and text (table B).
uint32_t GmChatGetNameColor(uint32_t channel);
uint32_t GmChatGetTextColor(uint32_t channel);
// Marks the text after the first "<quote>" as quoted; on channel 11 each
// paragraph before a "<p>" becomes a quote of its own length.
void GmChatLineMarkupQuotes(uint32_t channel, std::wstring* text);
// Turns "[name;code]" in the quoted part into template links (not on
// channels 3 and 12), records them in links, and passes the result through
// the chat word filter at filterLevel. disclaimers: the decoded texts of the
// two template types.
void GmChatLineMarkupLinks(uint32_t channel, std::wstring* text, std::vector<GmChatLinkRecord>* links,
                           const std::wstring disclaimers[2], uint32_t filterLevel);
