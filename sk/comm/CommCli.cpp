// The chat's client side: the lines the player sends and the messages shown.
#include "sk/comm/CommCli.h"
#include "sk/comm/CommPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "engine/text/Text.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/chat/Chat.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Client message 106: the line (designator first) and the agent it names.
struct CommSendChatRecord {
    uint32_t code;
    wchar_t  line[COMM_CHAT_LINE_CHARS];
    uint32_t agent;
};
static_assert(sizeof(CommSendChatRecord) == 4 + 2 * COMM_CHAT_LINE_CHARS + 4, "CommSendChatRecord");

// Session state: emptied by CommCliClearPartners (partners) and kept for
// the process (the sent lines, oldest first).
struct {
    std::vector<std::wstring> sent;
    std::vector<std::wstring> partners;  // most recent first
} s_comm;

void (*s_send)(uint32_t bytes, const void* record);

void Send(uint32_t bytes, const void* record) {
    if (s_send)
        s_send(bytes, record);
    else
        LogMsgOnce(2, __FILE__, __LINE__, "CommCliSendChat: no connection to send on");
}

void RememberPartner(const wchar_t* name) {
    wchar_t cut[CHAT_NAME_CHARS + 1];
    ChatCopyNameWithoutTag(cut, name, CHAT_NAME_CHARS + 1);
    if (!cut[0])
        return;
    std::vector<std::wstring>& p = s_comm.partners;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!StrCmpI(p[i].c_str(), cut)) {
            p.erase(p.begin() + i);
            break;
        }
    }
    p.insert(p.begin(), cut);
    if (p.size() > COMM_PARTNERS)
        p.pop_back();
    ChatEditAddWhisperName(cut);
}

CodedString (*s_playerName)(uint32_t playerId) = CharCliPlayerGetName;

// The id comes from a coded text's parameter: one with class bits names no
// player.
CodedString PlayerName(uint32_t playerId) {
    return playerId & CHAR_CLASS_BASE_MASK ? nullptr : s_playerName(playerId);
}

}  // namespace

void CommCliShowMessage(uint32_t channel, const wchar_t* coded) {
    ASSERT(coded && TextValidateCoded(coded));
    CommChatShow msg = {channel, TextSubstitute(coded, TEXT_PARAM_ID1, TEXT_PARAM_ID3, PlayerName)};
    ChatBroadcast(UI_MSG_SHOW_MESSAGE, &msg);
}

void CommCliSendChat(const wchar_t* line, uint32_t agent) {
    ASSERT(line);
    s_comm.sent.emplace_back(line);
    if (s_comm.sent.size() > COMM_SENT_LINES)
        s_comm.sent.erase(s_comm.sent.begin());
    CommSendChatRecord record = {106, {}, agent};
    StrCopy(record.line, line, COMM_CHAT_LINE_CHARS);
    Send(sizeof(record), &record);
    if (line[0] == L'"') {
        const wchar_t* comma = StrChr(line + 1, L',');
        if (comma) {
            std::wstring name(line + 1, comma);
            RememberPartner(name.c_str());
        }
    }
}

void CommCliClearPartners() {
    s_comm.partners.clear();
    ChatEditClearWhisperNames();
}

const wchar_t* CommCliGetLastPartner() {
    return s_comm.partners.empty() ? nullptr : s_comm.partners.front().c_str();
}

void CommCliSetSendProc(void (*send)(uint32_t bytes, const void* record)) { s_send = send; }

void CommOnWhisperFrom(const wchar_t* name) { RememberPartner(name); }

void CommCliSetPlayerNameProcForTest(const wchar_t* (*name)(uint32_t playerId)) {
    s_playerName = name ? name : CharCliPlayerGetName;
}
