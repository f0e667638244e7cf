// The party requests (messages 159-182): each checks the party client's
// state first and refuses with UI_MSG_PARTY_ERROR when it does not allow
// the request.
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/party/cli/PartyCliPrivate.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Turns function calls into party request records for the server. A request tests the client's
// state in order, and the first test that fails goes through PartyCliRefuse, which broadcasts the
// error and answers false, so nothing is sent. Otherwise a Request is built on the stack and
// handed to s_send, the sender that PartyCliSend shares. A true answer means that the checks
// passed, not that the server received or granted anything.
constexpr uint32_t NAME_CHARS = 20, KEY_CHARS = 64;

// Without a game connection the record is dropped without an error.
void SendToServer(const void* record, uint32_t bytes) {
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, bytes, record);
}

void (*s_send)(const void*, uint32_t) = SendToServer;
void (*s_showError)(const wchar_t*);

// A request record: the code, then 4-byte slots; a string takes its
// characters' UTF-16 units.
class Request {
public:
    explicit Request(uint32_t code) { Word(code); }
    // The caller keeps the record within m_data, which is sized for the longest one, 171: 4 + 4 +
    // 2 * 64 = 136 bytes.
    Request& Word(uint32_t v) {
        memcpy(m_data + m_bytes, &v, 4);
        m_bytes += 4;
        return *this;
    }
    // Writes a fixed field of chars units, cut or zero-filled, whose last unit stays 0: the name
    // field of 20 takes 19 characters and fills 40 bytes. Null text gives a field of zeros.
    Request& Str(const wchar_t* text, uint32_t chars) {
        const size_t length = text ? wcslen(text) : 0;
        for (uint32_t i = 0; i < chars; ++i) {
            uint16_t c = i + 1 < chars && i < length ? (uint16_t)text[i] : 0;
            memcpy(m_data + m_bytes + 2 * i, &c, 2);
        }
        m_bytes += 2 * chars;
        return *this;
    }
    // Answers true even without a sender, so that it can end a chain of checks.
    bool Send() const {
        if (s_send)
            s_send(m_data, m_bytes);
        return true;
    }

private:
    uint8_t  m_data[4 + 4 + 2 * KEY_CHARS];
    uint32_t m_bytes = 0;
};

bool Leader() {
    // The refusal answers false, so the second operand both reports the error and fails the check.
    return PartyCliIsLeader() || PartyCliRefuse(PARTY_CLI_ERROR_NOT_LEADER, PARTY_CLI_ERROR_TEXT_NOT_LEADER);
}

bool NotAllowed() { return PartyCliRefuse(PARTY_CLI_ERROR_NOT_ALLOWED, PARTY_CLI_ERROR_TEXT_NOT_ALLOWED); }

bool Unlocked() { return !PartyCliIsMembershipLocked() || NotAllowed(); }

bool Simple(uint32_t code) { return Leader() && Request(code).Send(); }

bool WithWord(uint32_t code, uint32_t value) { return Leader() && Request(code).Word(value).Send(); }

}  // namespace

bool PartyCliRefuse(uint32_t code, uint32_t textId) {
    CodedString      text = TextEncodeId(textId);
    PartyCliErrorMsg msg = {code, text};
    LogMsg(1, "Party client: request refused (%u)", code);
    PartyCliBroadcast(UI_MSG_PARTY_ERROR, &msg);
    if (s_showError)
        s_showError(text);
    return false;
}

bool PartyCliEnterQueue() { return Simple(159); }
bool PartyCliLeaveQueue() { return Simple(160); }

bool PartyCliReady() {
    if (!Leader())
        return false;
    // While a ready request is open nothing is sent. It is broadcast again, as a copy because the
    // broadcast takes a non-const pointer.
    if (const PartyCliReadyRequest* ready = PartyCliGetReadyRequest()) {
        PartyCliReadyRequest copy = *ready;
        PartyCliBroadcast(UI_MSG_PARTY_READY_REQUEST, &copy);
        return true;
    }
    return Request(161).Send();
}

bool PartyCliSetMode(uint32_t mode) {
    if (!Leader())
        return false;
    // The flag changes here at once, before the server has answered.
    PartyCliSetFlagBit(PARTY_CLI_FLAG_ALT_MODE, mode != 0);
    return Request(162).Word(mode ? 1 : 0).Send();
}

bool PartyCliAcceptInvite(uint32_t party) {
    if (!Leader() || !Unlocked())
        return false;
    if (!PartyCliHasInviteIn(party))
        return NotAllowed();
    return Request(163).Word(party).Send();
}

bool PartyCliCancelInvite(uint32_t party) {
    std::vector<uint32_t> out;
    PartyCliEnumInvitesOut(&out);
    if (!Leader())
        return false;
    // The party must be among the outgoing invites. The membership lock is not tested, unlike in
    // PartyCliAcceptInvite.
    for (uint32_t p : out)
        if (p == party)
            return Request(164).Word(party).Send();
    return NotAllowed();
}

bool PartyCliDeclineInvite(uint32_t party) {
    if (!Leader())
        return false;
    if (!PartyCliHasInviteIn(party))
        return NotAllowed();
    return Request(165).Word(party).Send();
}

bool PartyCliInviteAgent(uint32_t agent) {
    return Leader() && Unlocked() && (agent || NotAllowed()) && Request(166).Word(agent).Send();
}

bool PartyCliInvitePlayer(uint32_t playerId) {
    return Leader() && Unlocked() && (playerId || NotAllowed()) && Request(167).Word(playerId).Send();
}

bool PartyCliInviteByName(const wchar_t* name) {
    if (!Leader() || !Unlocked())
        return false;
    if (!name || !GcRecordTextIsPlain(name, NAME_CHARS))
        return NotAllowed();
    return Request(168).Str(name, NAME_CHARS).Send();
}

bool PartyCliLeave() {
    // Needs no leader. The count includes henchmen, so a lone player with one henchman counts 2
    // and may leave.
    if (PartyCliOwnMemberCount() < 2 || PartyCliIsMembershipLocked())
        return NotAllowed();
    return Request(169).Send();
}

bool PartyCliConfirmStart() {
    if (!Leader())
        return false;
    if (PartyCliIsConfirmSent())
        return PartyCliRefuse(PARTY_CLI_ERROR_PENDING, PARTY_CLI_ERROR_TEXT_PENDING);
    // Set before sending, so a second call is refused as pending until the wait ends.
    PartyCliSetConfirmSent(true);
    return Request(170).Send();
}

bool PartyCliEnterBattle(uint32_t battle, const wchar_t* key) {
    if (!Leader())
        return false;
    // A null key is allowed and goes out as 64 zero units.
    if (!PartyCliGetBattle(battle) || (key && !GcRecordTextHasNoControls(key)))
        return NotAllowed();
    return Request(171).Word(battle).Str(key, KEY_CHARS).Send();
}

// Shares code 171 with PartyCliEnterBattle, but the number fills the first slot without a lookup
// among the known battles.
bool PartyCliJoinBattleByKey(uint32_t key) { return Leader() && Request(171).Word(key).Str(L"", KEY_CHARS).Send(); }

bool PartyCliStartMission(uint32_t flag) { return WithWord(172, flag ? 1 : 0); }

bool PartyCliRequestMission(uint32_t mission, uint32_t value) {
    // A mission outside 0 to PARTY_CLI_MISSIONS - 1 is not refused: it becomes request 172 with
    // flag 0.
    if (mission >= PARTY_CLI_MISSIONS)
        return PartyCliStartMission(0);
    return Leader() && Request(173).Word(mission).Word(value).Word(0).Send();
}

bool PartyCliRedirect() { return Simple(174); }

bool PartyCliKickHenchman(uint32_t agent) {
    if (!Leader() || !Unlocked())
        return false;
    if (!PartyCliFindHenchman(0, agent))
        return NotAllowed();
    return Request(175).Word(agent).Send();
}

bool PartyCliKickPlayer(uint32_t playerId) {
    if (!Leader() || !Unlocked())
        return false;
    if (!PartyCliFindPlayer(0, playerId))
        return NotAllowed();
    return Request(176).Word(playerId).Send();
}

void PartyCliSendPlayerToggle(uint32_t value) { Request(182).Word(value ? 1 : 0).Send(); }

void PartyCliSend(const void* record, uint32_t bytes) {
    if (s_send)
        s_send(record, bytes);
}

// Null makes both send paths drop their records.
void PartyCliSetSendProc(void (*send)(const void*, uint32_t)) { s_send = send; }
void PartyCliSetErrorTextProc(void (*show)(const wchar_t*)) { s_showError = show; }
