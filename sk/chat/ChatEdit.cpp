// The chat edit's module state: history, fragments, whisper partners and the
// completion names.
#include "sk/chat/Chat.h"
#include "base/rtl/Str.h"
#include "engine/controls/CtlEditAutoComplete.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>
#include <vector>

namespace {

// Keeps the chat edit's state in one static object, so it outlives the windows that use it. The
// history is a list with a cursor that Prev and Next walk, and the two fragments hold unsent texts
// with their focus state. Each change to the whisper partners rebuilds the completion list from
// the partners and the name sources, then broadcasts it. Nothing here locks, so calls have to stay
// on one thread.
struct Fragment {
    std::wstring text;
    bool         hadFocus;
};

// Process state: kept from one chat window to the next, and across logins
// but for the partners (ChatEditClearWhisperNames).
struct {
    std::vector<std::wstring> history;  // oldest first
    uint32_t                  cursor;   // history.size(): behind the newest
    Fragment                  message, name;
    std::vector<std::wstring> partners;  // most recent first
    // Rebuilt as a whole by ChatEditRefreshNames; each name keeps its terminator, which is what
    // separates it from the next.
    std::vector<wchar_t>      completions;
    bool                      gameShown;
} s_edit;

void (*s_broadcast)(uint32_t msgId, void* param);
ChatNameSources s_sources;  // set at start-up
constexpr uint32_t CHAT_SOURCE_NAMES = 1024;  // taken of one source at most

// chars counts the terminator and must be at least 1: with 123, a text of 130 characters is cut to
// 122. A null text is stored as an empty one.
void SetFragment(Fragment* fragment, const wchar_t* text, bool hadFocus, uint32_t chars) {
    fragment->text.assign(text ? text : L"");
    if (fragment->text.size() >= chars)
        fragment->text.resize(chars - 1);
    fragment->hadFocus = hadFocus;
}

// Either output may be null when the caller does not want it.
void GetFragment(const Fragment& fragment, wchar_t* text, uint32_t chars, bool* hadFocus) {
    if (text && chars)
        StrCopy(text, fragment.text.c_str(), chars);
    if (hadFocus)
        *hadFocus = fragment.hadFocus;
}

}  // namespace

void ChatEditHistoryAdd(const wchar_t* text) {
    std::vector<std::wstring>& h = s_edit.history;
    if (text && text[0] && (h.empty() || h.back() != text)) {
        h.emplace_back(text);
        // A 51st line pushes out the oldest, so the list never stays above the limit.
        if (h.size() > CHAT_HISTORY_LINES)
            h.erase(h.begin());
    }
    // Runs after the list has its final size, since the cursor is set from that size.
    ChatEditHistoryReset();
}

const wchar_t* ChatEditHistoryPrev() {
    if (!s_edit.cursor)
        return nullptr;
    // The cursor rests one past the newest line, so stepping down first gives the newest. With
    // three lines it goes 2, 1, 0 and then stays at 0 while null is returned.
    return s_edit.history[--s_edit.cursor].c_str();
}

const wchar_t* ChatEditHistoryNext() {
    if (s_edit.cursor + 1 >= s_edit.history.size()) {
        ChatEditHistoryReset();
        return nullptr;
    }
    return s_edit.history[++s_edit.cursor].c_str();
}

void ChatEditHistoryReset() { s_edit.cursor = (uint32_t)s_edit.history.size(); }

void ChatEditSetMessageFragment(const wchar_t* text, bool hadFocus) {
    SetFragment(&s_edit.message, text, hadFocus, CHAT_FRAGMENT_CHARS);
}

void ChatEditSetWhisperNameFragment(const wchar_t* text, bool hadFocus) {
    SetFragment(&s_edit.name, text, hadFocus, CHAT_NAME_CHARS + 1);
}

void ChatEditGetMessageFragment(wchar_t* text, uint32_t chars, bool* hadFocus) {
    GetFragment(s_edit.message, text, chars, hadFocus);
}

void ChatEditGetWhisperNameFragment(wchar_t* text, uint32_t chars, bool* hadFocus) {
    GetFragment(s_edit.name, text, chars, hadFocus);
}

void ChatEditAddWhisperName(const wchar_t* name) {
    wchar_t cut[CHAT_NAME_CHARS + 1];
    // The local copy makes the comparison and the stored name use the same cut form. It also stays
    // good if name points into the partner list, which is changed below.
    StrCopy(cut, name ? name : L"", CHAT_NAME_CHARS + 1);
    if (!cut[0])
        return;
    std::vector<std::wstring>& p = s_edit.partners;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!StrCmpI(p[i].c_str(), cut)) {
            // The old entry goes and the new spelling takes its place at the front; one match is
            // enough because the list holds no name twice.
            p.erase(p.begin() + i);
            break;
        }
    }
    p.insert(p.begin(), cut);
    if (p.size() > CHAT_WHISPER_NAMES)
        p.pop_back();
    ChatEditRefreshNames();
}

const wchar_t* ChatEditGetLastWhisperName() {
    return s_edit.partners.empty() ? nullptr : s_edit.partners.front().c_str();
}

void ChatEditClearWhisperNames() {
    s_edit.partners.clear();
    ChatEditRefreshNames();
}

const wchar_t* ChatEditGetNameCompletions(uint32_t* length) {
    *length = (uint32_t)s_edit.completions.size();
    // data() of an empty vector may be null, so callers get an empty text instead.
    return s_edit.completions.empty() ? L"" : s_edit.completions.data();
}

void ChatEditSetNameSources(const ChatNameSources* sources) {
    // The structure is copied, so the caller's need not live on. The completion list is not
    // rebuilt here.
    s_sources = sources ? *sources : ChatNameSources{};
}

// Partners first, then the party but for the player, the friends and the
// guild.
void ChatEditRefreshNames() {
    s_edit.completions.clear();
    std::vector<std::wstring> offered;
    auto offer = [&offered](const wchar_t* name, const wchar_t* skip) {
        wchar_t cut[CHAT_NAME_CHARS + 1];
        ChatCopyNameWithoutTag(cut, name, CHAT_NAME_CHARS + 1);
        if (!cut[0] || (skip && !StrCmpI(cut, skip)))
            return;
        for (const std::wstring& known : offered) {
            if (!StrCmpI(known.c_str(), cut))
                return;
        }
        offered.emplace_back(cut);
        // The extra 1 takes the terminator along: "Ann" and "Bo" together fill 7 characters.
        s_edit.completions.insert(s_edit.completions.end(), cut, cut + offered.back().size() + 1);
    };
    for (const std::wstring& name : s_edit.partners)
        offer(name.c_str(), nullptr);
    // The player's own name is stripped and cut like the offered ones, or the comparison with the
    // party's names would miss it.
    wchar_t self[CHAT_NAME_CHARS + 1] = {};
    if (s_sources.self)
        ChatCopyNameWithoutTag(self, s_sources.self(), CHAT_NAME_CHARS + 1);
    const struct {
        const wchar_t* (*next)(uint32_t* cursor);
        const wchar_t* skip;
    } lists[] = {{s_sources.party, self[0] ? self : nullptr}, {s_sources.friends, nullptr},
                 {s_sources.guild, nullptr}};
    for (const auto& list : lists) {
        uint32_t cursor = 0;
        // The bound ends the loop even if a source never returns null.
        for (uint32_t n = 0; list.next && n < CHAT_SOURCE_NAMES; ++n) {
            const wchar_t* name = list.next(&cursor);
            if (!name)
                break;
            offer(name, list.skip);
        }
    }
    uint32_t                      length;
    CtlEditAutoCompleteCandidates candidates = {ChatEditGetNameCompletions(&length), 0, 0};
    candidates.length                        = length;
    ChatBroadcast(UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED, &candidates);
}

void ChatEditSetGameShown(bool shown) { s_edit.gameShown = shown; }
bool ChatEditIsGameShown() { return s_edit.gameShown; }

void ChatSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param)) { s_broadcast = broadcast; }

void ChatBroadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}
