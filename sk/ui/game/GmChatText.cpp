// The chat window's text rules: tabs, channels and designators, the line
// composed for sending, the check of typed text, and the local commands.
#include "sk/ui/game/GmChat.h"
#include "base/rtl/Str.h"
#include "net/gamelib/GmName.h"
#include "sk/chat/Chat.h"

#include <cwctype>

namespace {

// Maps tabs and keys to channels, builds the line that is sent, and decides whether a slash
// message is a local command or ordinary chat. A tab becomes a channel number and the channel a
// leading designator character, which GmChatComposeLine puts before the text unless the player
// typed one. GmChatCheckMessage validates into a separate buffer and compares the two texts to
// mark what changed. The tables are constant and no state is kept between calls, so the functions
// need no order.
struct Command {
    const wchar_t* keyword;
    GmChatAction   action;
};
const Command s_gmCommands[] = {
    {L".chatDump", GMCHAT_ACTION_CHAT_DUMP},
    {L".examine", GMCHAT_ACTION_EXAMINE},
    {L".toggleexamine", GMCHAT_ACTION_TOGGLE_EXAMINE},
};
const Command s_localCommands[] = {
    {L"wiki", GMCHAT_ACTION_WIKI},       {L"report", GMCHAT_ACTION_REPORT},     {L"help", GMCHAT_ACTION_HELP},
    {L"\xb3c4\xc6c0", GMCHAT_ACTION_HELP}, {L"\xb3c4\xc6c0\xc918", GMCHAT_ACTION_HELP},
    {L"aide", GMCHAT_ACTION_HELP},       {L"hilfe", GMCHAT_ACTION_HELP},      {L"aiuto", GMCHAT_ACTION_HELP},
    {L"ayuda", GMCHAT_ACTION_HELP},      {L"\x5e6b\x52a9", GMCHAT_ACTION_HELP}, {L"\x5e2e\x52a9", GMCHAT_ACTION_HELP},
    {L"\x30d8\x30eb\x30d7", GMCHAT_ACTION_HELP}, {L"pomoc", GMCHAT_ACTION_HELP},
};

bool IsBlank(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }

// Holds the six characters GmChatCommDesignator can return, plus '/', so a typed command is not
// given a channel prefix. A new designator has to be added in both places.
bool IsDesignator(wchar_t c) {
    return c == L'!' || c == L'"' || c == L'#' || c == L'$' || c == L'%' || c == L'/' || c == L'@';
}

template <size_t N>
GmChatAction Find(const Command (&table)[N], const wchar_t* keyword) {
    for (const Command& c : table) {
        if (!StrCmpI(c.keyword, keyword))
            return c.action;
    }
    // SEND doubles as "no such keyword", so the caller can go on to another table.
    return GMCHAT_ACTION_SEND;
}

}  // namespace

uint32_t GmChatTabToCommType(uint32_t tab) {
    static const uint32_t channels[CHAT_TABS] = {3, 0, 9, 11, 12, 14};
    return tab < CHAT_TABS ? channels[tab] : COMM_TYPES;
}

// Tabs do not follow key order: 53 gives tab 1 while 50 gives tab 2.
uint32_t GmChatKeyToTab(uint32_t key) {
    switch (key) {
    case 49: return 0;
    case 53: return 1;
    case 50: return 2;
    case 51: return 3;
    case 52: return 4;
    case 3: return 5;
    default: return CHAT_TABS;
    }
}

wchar_t GmChatCommDesignator(uint32_t channel) {
    switch (channel) {
    case 0: return L'%';
    case 3: return L'!';
    case 9: return L'@';
    case 11: return L'#';
    case 12: return L'$';
    case 14: return L'"';
    default: return 0;
    }
}

bool GmChatIsSayChannel(uint32_t channel) { return channel == 3 || channel == 11 || channel == 12; }

uint32_t GmChatMessageMaxChars(uint32_t tab, uint32_t nameLength) {
    if (tab != GM_CHAT_TAB_WHISPER)
        return GM_CHAT_MESSAGE_MAX;
    // A whisper's name and comma come out of the same budget: a name of 10 leaves
    // GM_CHAT_MESSAGE_MAX - 11. The test keeps the unsigned subtraction from wrapping on a long
    // name.
    return nameLength < GM_CHAT_MESSAGE_MAX - 1 ? GM_CHAT_MESSAGE_MAX - 1 - nameLength : 0;
}

void GmChatComposeLine(uint32_t tab, const wchar_t* message, const wchar_t* name,
                       wchar_t line[GM_CHAT_LINE_CHARS]) {
    message = message ? message : L"";
    // A typed designator overrides the tab: on tab 0 "hi" becomes "!hi", but "#hi" stays "#hi".
    if (IsDesignator(message[0])) {
        StrCopy(line, message, GM_CHAT_LINE_CHARS);
        return;
    }
    line[0] = GmChatCommDesignator(GmChatTabToCommType(tab));
    line[1] = 0;
    if (tab == GM_CHAT_TAB_WHISPER) {
        StrAppend(line, name ? name : L"", GM_CHAT_LINE_CHARS);
        StrAppend(line, L",", GM_CHAT_LINE_CHARS);
    }
    StrAppend(line, message, GM_CHAT_LINE_CHARS);
}

bool GmChatLineHasText(const wchar_t* line) {
    if (!line || !line[0])
        return false;
    // Starts after the designator, so "!" and "!  " both count as empty.
    for (const wchar_t* c = line + 1; *c; ++c) {
        if (!IsBlank(*c))
            return true;
    }
    return false;
}

uint32_t GmChatCheckMessage(const wchar_t* message, uint32_t region, bool unrestricted,
                            std::vector<uint32_t>* marks) {
    message = message ? message : L"";
    wchar_t  checked[GM_CHAT_LINE_CHARS] = {};
    uint32_t flags = 0;
    GmChatTextValidate(checked, message, GM_CHAT_LINE_CHARS, region, unrestricted, &flags);
    GmChatMarkChanges(message, checked, marks);
    return flags;
}

// Compares position by position: typed "abcd" against "abxd" gives {0,0,1,0}, against "ab"
// {0,0,1,1}. A character dropped in the middle also marks those after it that no longer line up.
void GmChatMarkChanges(const wchar_t* typed, const wchar_t* checked, std::vector<uint32_t>* marks) {
    const uint32_t length = StrLen(typed), checkedLength = StrLen(checked);
    marks->assign(length, 0);
    bool differs = false;
    for (uint32_t i = 0; i < length; ++i) {
        if (i >= checkedLength || checked[i] != typed[i]) {
            (*marks)[i] = 1;
            differs     = true;
        }
    }
    // An empty vector means that nothing changed.
    if (!differs)
        marks->clear();
}

uint32_t GmChatHintForFlags(uint32_t flags) {
    // The lowest of these bits wins: flags 6 gives 715, not 713.
    return flags & 2 ? 715 : flags & 4 ? 713 : flags & 8 ? 714 : 100298;
}

GmChatAction GmChatClassifyCommand(const wchar_t* message, const GmChatCommandContext& context,
                                   std::wstring* argument) {
    argument->clear();
    if (!message || message[0] != L'/')
        return GMCHAT_ACTION_SEND;
    wchar_t  keyword[GM_CHAT_LINE_CHARS];
    uint32_t k = 0;
    const wchar_t* c = message + 1;
    for (; *c && !IsBlank(*c); ++c) {
        // When the buffer is full the loop still runs to the end of the word, so the argument
        // never starts inside the keyword.
        if (k + 1 < GM_CHAT_LINE_CHARS)
            keyword[k++] = *c;
    }
    keyword[k] = 0;
    while (IsBlank(*c))
        ++c;
    argument->assign(c);
    if (context.gameMaster) {
        GmChatAction action = Find(s_gmCommands, keyword);
        // An examine that is refused here becomes SEND and falls through to the local table, which
        // has no such keyword, so it goes out as chat.
        if (action == GMCHAT_ACTION_EXAMINE && (!context.manualAgent || !argument->empty()))
            action = GMCHAT_ACTION_SEND;
        if (action != GMCHAT_ACTION_SEND)
            return action;
    }
    GmChatAction action = Find(s_localCommands, keyword);
    // A report counts only in the whisper tab with a name set and nothing typed after it.
    if (action == GMCHAT_ACTION_REPORT &&
        (!argument->empty() || context.tab != GM_CHAT_TAB_WHISPER || !context.name || !context.name[0]))
        return GMCHAT_ACTION_SEND;
    return action;
}
