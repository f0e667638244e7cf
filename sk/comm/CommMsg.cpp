// The chat's messages on the game-server channel (0): the line the client
// sends (106) and the four lines it receives, one per chat UI message:
//   492 {channel, coded message (256), player id}        UI_MSG_CHAT_FROM_PLAYER
//   493 {channel, coded message (256), coded sender (64)} UI_MSG_CHAT_FROM_NAME
//   494 {channel, coded message (256), name (32), tag (8)} UI_MSG_CHAT_FROM_NAME_TAG
//   495 {channel, coded message (256)}                    UI_MSG_SHOW_MESSAGE
// Every received line is checked before it is shown: a channel out of range,
// a coded text that does not validate, a player id with class bits or a
// literal name or tag with a control character drops the line with a log
// line; the connection goes on.
#include "sk/comm/CommCli.h"
#include "sk/comm/CommPrivate.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/chat/Chat.h"
#include "sk/char/CharCliTypes.h"
#include "sk/net/cli/GcCatalogue.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstddef>

namespace {

constexpr uint32_t TEXT_CHARS   = 256;
constexpr uint32_t SENDER_CHARS = 64;
constexpr uint32_t NAME_CHARS   = 32;
constexpr uint32_t TAG_CHARS    = 8;

struct RecvFromPlayer {
    uint32_t code, channel;
    wchar_t  text[TEXT_CHARS];
    uint32_t playerId;
};
struct RecvFromName {
    uint32_t code, channel;
    wchar_t  text[TEXT_CHARS];
    wchar_t  sender[SENDER_CHARS];
};
struct RecvFromNameTag {
    uint32_t code, channel;
    wchar_t  text[TEXT_CHARS];
    wchar_t  name[NAME_CHARS];
    wchar_t  tag[TAG_CHARS];
};
struct RecvShow {
    uint32_t code, channel;
    wchar_t  text[TEXT_CHARS];
};
static_assert(sizeof(RecvFromPlayer) == 8 + 2 * TEXT_CHARS + 4, "RecvFromPlayer");
static_assert(sizeof(RecvFromName) == 8 + 2 * (TEXT_CHARS + SENDER_CHARS), "RecvFromName");
static_assert(sizeof(RecvFromNameTag) == 8 + 2 * (TEXT_CHARS + NAME_CHARS + TAG_CHARS), "RecvFromNameTag");
static_assert(sizeof(RecvShow) == 8 + 2 * TEXT_CHARS, "RecvShow");

// The channel and the coded texts of a received line are fit to show; a
// line that is not is logged (never its text) and dropped.
bool Valid(uint32_t code, uint32_t channel, const wchar_t* text, const wchar_t* coded2 = nullptr) {
    const char* fault = channel >= COMM_TYPES         ? "channel out of range"
                        : !TextValidateCoded(text)     ? "the message is not a valid coded text"
                        : coded2 && !TextValidateCoded(coded2) ? "the sender is not a valid coded text"
                                                                : nullptr;
    if (fault)
        LogMsg(2, "Chat line %u on channel %u dropped: %s", code, channel, fault);
    return !fault;
}

uint32_t OnFromPlayer(const void* record, void*) {
    const RecvFromPlayer* r = (const RecvFromPlayer*)record;
    if (r->playerId & CHAR_CLASS_BASE_MASK) {
        LogMsg(2, "Chat line %u on channel %u dropped: player id 0x%x", r->code, r->channel, r->playerId);
        return 1;
    }
    if (Valid(r->code, r->channel, r->text)) {
        CommChatFromPlayer msg = {r->channel, r->text, r->playerId};
        ChatBroadcast(UI_MSG_CHAT_FROM_PLAYER, &msg);
    }
    return 1;
}

uint32_t OnFromName(const void* record, void*) {
    const RecvFromName* r = (const RecvFromName*)record;
    if (Valid(r->code, r->channel, r->text, r->sender)) {
        CommChatFromName msg = {r->channel, r->text, r->sender, L""};
        ChatBroadcast(UI_MSG_CHAT_FROM_NAME, &msg);
    }
    return 1;
}

uint32_t OnFromNameTag(const void* record, void*) {
    const RecvFromNameTag* r = (const RecvFromNameTag*)record;
    if (!GcRecordTextHasNoControls(r->name) || !GcRecordTextHasNoControls(r->tag)) {
        LogMsg(2, "Chat line %u on channel %u dropped: a name or tag with a control character", r->code, r->channel);
        return 1;
    }
    if (Valid(r->code, r->channel, r->text)) {
        if (r->channel == COMM_CHANNEL_WHISPER)
            CommOnWhisperFrom(r->name);
        CommChatFromName msg = {r->channel, r->text, r->name, r->tag};
        ChatBroadcast(UI_MSG_CHAT_FROM_NAME_TAG, &msg);
    }
    return 1;
}

uint32_t OnShow(const void* record, void*) {
    const RecvShow* r = (const RecvShow*)record;
    if (Valid(r->code, r->channel, r->text))
        CommCliShowMessage(r->channel, r->text);
    return 1;
}

const MsgField s_send106[] = { 106, MSG_STR(COMM_CHAT_LINE_CHARS), MSG_U32 };
const MsgField s_recv492[] = { 492, MSG_U32, MSG_STR(TEXT_CHARS), MSG_U32 };
const MsgField s_recv493[] = { 493, MSG_U32, MSG_STR(TEXT_CHARS), MSG_STR(SENDER_CHARS) };
const MsgField s_recv494[] = { 494, MSG_U32, MSG_STR(TEXT_CHARS), MSG_STR(NAME_CHARS), MSG_STR(TAG_CHARS) };
const MsgField s_recv495[] = { 495, MSG_U32, MSG_STR(TEXT_CHARS) };

const MsgSendDef s_send[] = { { s_send106, MSG_ROW_WORDS(s_send106) } };
const MsgRecvDef s_recv[] = {
    { s_recv492, MSG_ROW_WORDS(s_recv492), OnFromPlayer },
    { s_recv493, MSG_ROW_WORDS(s_recv493), OnFromName },
    { s_recv494, MSG_ROW_WORDS(s_recv494), OnFromNameTag },
    { s_recv495, MSG_ROW_WORDS(s_recv495), OnShow },
};

}  // namespace

const GcCatalogue GC_COMM_MSG_CATALOGUE = { "Comm", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_COMM_MSG_CATALOGUE);
