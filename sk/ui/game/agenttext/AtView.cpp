// The game view's handling of the agent-text UI messages: a "show" creates
// the text frame as the view's child (layer -7, the message record as its
// create parameter), a "hide" destroys the children of that code; name
// updates and status changes go to the agent's plate; a chat line of a
// player near by, or a named line an agent speaks, becomes a bubble over
// the speaker (not in an explorable map whose mission flags have 0x40000);
// characters of other players get party markers. Agent and text ids come from the
// server: one that does not fit below the child-code ranges is dropped with
// a log line.
#include "sk/ui/game/agenttext/AtPrivate.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvAgent.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstddef>

// A plate's record is the agent view's name-tag message.
static_assert(sizeof(AtNameMsg) == sizeof(AvNameTagMsg), "AtNameMsg");
static_assert(offsetof(AtNameMsg, name) == offsetof(AvNameTagMsg, text), "AtNameMsg name");
static_assert(offsetof(AtNameMsg, desc) == offsetof(AvNameTagMsg, textB), "AtNameMsg desc");
static_assert(offsetof(AtNameMsg, descStyle) == offsetof(AvNameTagMsg, extraB), "AtNameMsg descStyle");
// A number's record is the agent view's.
static_assert(sizeof(AtNumberMsg) == sizeof(AvNumberMsg), "AtNumberMsg");
static_assert(offsetof(AtNumberMsg, skillName) == offsetof(AvNumberMsg, skillName), "AtNumberMsg skill name");
static_assert(offsetof(AtNumberMsg, sourceAgent) == offsetof(AvNumberMsg, sourceAgent), "AtNumberMsg source");
static_assert(offsetof(AtNumberMsg, number) == offsetof(AvNumberMsg, value), "AtNumberMsg number");
// A caption's record is the agent view's.
static_assert(sizeof(AtCaptionMsg) == sizeof(AvCaptionMsg), "AtCaptionMsg");
static_assert(offsetof(AtCaptionMsg, text) == offsetof(AvCaptionMsg, text), "AtCaptionMsg text");
static_assert(offsetof(AtCaptionMsg, sourceAgent) == offsetof(AvCaptionMsg, sourceAgent), "AtCaptionMsg source");

namespace {

constexpr int32_t  TEXT_LAYER = -7;
constexpr uint32_t NAME_STYLES = 256;
constexpr uint32_t CHILDREN_OF_ONE_CODE = 64;   // far more than one code ever has
constexpr uint32_t CHAT_BUBBLE_MS = 3000;
constexpr uint32_t PARTY_MARKER_COLOR = 0xFF9BBEFF;

const uint32_t s_messages[] = {
    UI_MSG_AGENT_FLOAT_SHOW,   UI_MSG_AGENT_FLOAT_HIDE,   UI_MSG_AGENT_NUMBER_SHOW, UI_MSG_AGENT_NUMBER_HIDE,
    UI_MSG_AGENT_CAPTION_HIDE, UI_MSG_MONOLOG_SHOW,       UI_MSG_MONOLOG_HIDE,      UI_MSG_AGENT_NAME_SHOW,
    UI_MSG_AGENT_NAME_HIDE,    UI_MSG_AGENT_NAME_UPDATE,  UI_MSG_CHAR_STATUS_CHANGED, UI_MSG_AGENT_CHAR_CREATED,
    UI_MSG_PLAYER_PARTY_MARKER, UI_MSG_CHAT_FROM_PLAYER,  UI_MSG_AGENT_CAPTION_SHOW, UI_MSG_CHAT_FROM_NAME,
};
constexpr uint32_t MISSION_FLAG_NO_CHAT_BUBBLES = 0x40000;

bool KeyFits(uint32_t msgId, uint32_t key) {
    if (key < AT_KEY_LIMIT)
        return true;
    LogMsg(2, "Agent text message 0x%08x for id %u dropped: ids are below 0x1000000", msgId, key);
    return false;
}

void Show(uint32_t view, uint32_t code, uint32_t styles, FrameProc proc, const void* record) {
    uint32_t child = FrameCreate(view, styles, code, proc, record, nullptr);
    if (FrameIsValid(child))
        FrameSetLayer(child, TEXT_LAYER);
}

void Hide(uint32_t view, uint32_t code) {
    for (uint32_t i = 0; i < CHILDREN_OF_ONE_CODE; ++i) {
        uint32_t child = FrameGetChild(view, code);
        if (!child)
            return;
        FrameDestroy(child);
    }
}

void ShowBubble(uint32_t view, const AtMonologMsg& m) {
    if (!KeyFits(UI_MSG_MONOLOG_SHOW, m.agent) || !m.text)
        return;
    Hide(view, AT_CODE_BUBBLE + m.agent);
    Show(view, AT_CODE_BUBBLE + m.agent, 0, AtBubbleProc, &m);
}

// No chat bubbles in an explorable map whose mission says so.
bool ChatBubblesShown() {
    return MissionCliGetMap() != MISSION_MAP_GAME || !(GmViewGetMissionFlags() & MISSION_FLAG_NO_CHAT_BUBBLES);
}

// Chat of channels 1, 3 and 11 from a player whose character is here.
void ChatBubble(uint32_t view, const CommChatFromPlayer* chat) {
    if (!chat || !chat->text || (chat->channel != 1 && chat->channel != 3 && chat->channel != 11))
        return;
    if (!ChatBubblesShown())
        return;
    uint32_t agent = AtGetWorld().playerAgent(chat->playerId);
    if (!agent)
        return;
    AtMonologMsg m = {agent, chat->text, CHAT_BUBBLE_MS, 1};
    ShowBubble(view, m);
}

// A named line of channels 1 and 11 that an agent speaks, unless a bubble
// shows it already.
void NamedChatBubble(uint32_t view, const CommChatFromName* chat) {
    if (chat->noBubble || !chat->agent || !chat->text || (chat->channel != 1 && chat->channel != 11))
        return;
    if (!ChatBubblesShown())
        return;
    AtMonologMsg m = {chat->agent, chat->text, CHAT_BUBBLE_MS, 0};
    ShowBubble(view, m);
}

}  // namespace

const uint32_t* AtViewMessages(uint32_t* count) {
    *count = sizeof(s_messages) / sizeof(s_messages[0]);
    return s_messages;
}

void GmViewCreatePartyMarker(uint32_t view, uint32_t playerId) {
    uint32_t agent = AtGetWorld().playerAgent(playerId);
    if (!agent || !KeyFits(UI_MSG_PLAYER_PARTY_MARKER, agent) || agent == CharCliAgentGetControlled())
        return;
    AtPartyMsg m = {playerId, 0, PARTY_MARKER_COLOR};
    Hide(view, AT_CODE_PARTY + agent);
    Show(view, AT_CODE_PARTY + agent, 0, AtPartyProc, &m);
}

bool AtViewOnUiMsg(uint32_t view, uint32_t msgId, const void* param) {
    const uint32_t* words = (const uint32_t*)param;
    if (!words)
        return false;
    switch (msgId) {
    case UI_MSG_AGENT_FLOAT_SHOW:
        if (KeyFits(msgId, words[0]) && ((const AtFloatMsg*)param)->text)
            Show(view, AT_CODE_FLOATER + words[0], 0, AtFloatTextProc, param);
        return true;
    case UI_MSG_AGENT_NUMBER_SHOW:
        if (KeyFits(msgId, words[0]))
            Show(view, AT_CODE_FLOATER + words[0], 0, AtFloatNumberProc, param);
        return true;
    case UI_MSG_AGENT_CAPTION_SHOW:
        if (KeyFits(msgId, words[0]) && ((const AtCaptionMsg*)param)->text)
            Show(view, AT_CODE_FLOATER + words[0], 0, AtFloatCaptionProc, param);
        return true;
    case UI_MSG_AGENT_FLOAT_HIDE:
    case UI_MSG_AGENT_NUMBER_HIDE:
    case UI_MSG_AGENT_CAPTION_HIDE:
        if (KeyFits(msgId, words[0]))
            Hide(view, AT_CODE_FLOATER + words[0]);
        return true;
    case UI_MSG_MONOLOG_SHOW:
        ShowBubble(view, *(const AtMonologMsg*)param);
        return true;
    case UI_MSG_MONOLOG_HIDE:
        if (KeyFits(msgId, words[0]))
            Hide(view, AT_CODE_BUBBLE + words[0]);
        return true;
    case UI_MSG_AGENT_NAME_SHOW:
        if (KeyFits(msgId, words[0]) && ((const AtNameMsg*)param)->name)
            Show(view, AT_CODE_NAME + words[0], NAME_STYLES, AtNameProc, param);
        return true;
    case UI_MSG_AGENT_NAME_HIDE:
        if (KeyFits(msgId, words[0]))
            Hide(view, AT_CODE_NAME + words[0]);
        return true;
    case UI_MSG_AGENT_NAME_UPDATE:
        // An agent whose tag was due before its name arrived gets its plate
        // with the first update that has the name.
        if (KeyFits(msgId, words[0])) {
            if (uint32_t plate = FrameGetChild(view, AT_CODE_NAME + words[0]))
                FrameSendMsg(plate, UI_MSG_AGENT_NAME_SET, (void*)param, nullptr);
            else if (((const AtNameMsg*)param)->name)
                Show(view, AT_CODE_NAME + words[0], NAME_STYLES, AtNameProc, param);
        }
        return true;
    case UI_MSG_CHAR_STATUS_CHANGED:
        if ((int32_t)words[2] < 0 && KeyFits(msgId, words[0]))
            if (uint32_t plate = FrameGetChild(view, AT_CODE_NAME + words[0]))
                FrameSendMsg(plate, UI_MSG_CHAR_STATUS_CHANGED, (void*)param, nullptr);
        return true;
    case UI_MSG_AGENT_CHAR_CREATED:
        if (uint32_t player = AvGetCharPlayer(words[0]))
            GmViewCreatePartyMarker(view, player);
        return true;
    case UI_MSG_PLAYER_PARTY_MARKER:
        GmViewCreatePartyMarker(view, words[0]);
        return true;
    case UI_MSG_CHAT_FROM_PLAYER:
        ChatBubble(view, (const CommChatFromPlayer*)param);
        return true;
    case UI_MSG_CHAT_FROM_NAME:
        NamedChatBubble(view, (const CommChatFromName*)param);
        return true;
    default:
        return false;
    }
}
