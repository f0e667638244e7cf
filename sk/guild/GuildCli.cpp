// The guild client's members and texts from the server's guild messages.
#include "sk/guild/GuildCli.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "sk/net/cli/GcRecordRead.h"

#include <string>
#include <vector>

namespace {

// Login state: the player's guild's members and texts.
struct {
    std::vector<std::wstring> members;
    std::wstring              texts[GUILD_TEXTS];
} s_guild;

void (*s_namesChanged)();

void NamesChanged() {
    if (s_namesChanged)
        s_namesChanged();
}

size_t FindMember(const std::wstring& name) {
    for (size_t i = 0; i < s_guild.members.size(); ++i) {
        if (!StrCmpI(s_guild.members[i].c_str(), name.c_str()))
            return i;
    }
    return s_guild.members.size();
}

void MemberJoined(const void* r) {
    std::wstring name = GcRecordText(r, 0, GUILD_CLI_NAME_CHARS);
    if (!GcRecordTextIsPlain(name, GUILD_CLI_NAME_CHARS)) {
        LogMsg(2, "Guild client: a bad member name");
        return;
    }
    if (FindMember(name) < s_guild.members.size())
        return;
    if (s_guild.members.size() >= GUILD_CLI_MAX_MEMBERS) {
        LogMsg(2, "Guild client: more than %u members; one dropped", GUILD_CLI_MAX_MEMBERS);
        return;
    }
    s_guild.members.push_back(std::move(name));
    NamesChanged();
}

void MemberLeft(const void* r) {
    size_t at = FindMember(GcRecordText(r, 0, GUILD_CLI_NAME_CHARS));
    if (at >= s_guild.members.size()) {
        LogMsg(2, "Guild client: a member who is not listed leaves");
        return;
    }
    s_guild.members.erase(s_guild.members.begin() + (ptrdiff_t)at);
    NamesChanged();
}

void TextSet(const void* r) {
    const uint32_t index = GcRecordWord(r, 0);
    std::wstring   text  = GcRecordText(r, 1, GUILD_CLI_TEXT_CHARS);
    if (index >= GUILD_TEXTS || (!text.empty() && !GcRecordTextIsPlain(text, GUILD_CLI_TEXT_CHARS))) {
        LogMsg(2, "Guild client: a bad guild text (number %u)", index);
        return;
    }
    s_guild.texts[index] = std::move(text);
}

}  // namespace

const wchar_t* GuildCliGetGuildText(uint32_t index) {
    return index < GUILD_TEXTS && !s_guild.texts[index].empty() ? s_guild.texts[index].c_str() : nullptr;
}

const wchar_t* GuildCliNextMemberName(uint32_t* cursor) {
    return *cursor < s_guild.members.size() ? s_guild.members[(*cursor)++].c_str() : nullptr;
}

void GuildCliSetNamesChangedProc(void (*proc)()) { s_namesChanged = proc; }

void GuildCliReset() {
    const bool hadMembers = !s_guild.members.empty();
    s_guild.members.clear();
    for (std::wstring& text : s_guild.texts)
        text.clear();
    if (hadMembers)
        NamesChanged();
}

uint32_t GuildCliDispatch(const void* record, void* param) {
    (void)param;
    switch (GcRecordCode(record)) {
    case 299:
        MemberJoined(record);
        break;
    case 300:
        MemberLeft(record);
        break;
    case 302:
        TextSet(record);
        break;
    case 308:
        GuildCliReset();
        break;
    default:
        break;
    }
    return 1;
}
