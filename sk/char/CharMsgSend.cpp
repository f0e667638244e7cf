// Senders of the client-to-server character messages: each builds its
// message record {u32 code, one 4-byte slot per scalar field, strings as
// UTF-16 arrays of their declared size, arrays as {u32 count, elements}} and
// hands it to the game-server connection.
#include "sk/char/CharMsg.h"
#include "sk/char/CharMsgPrivate.h"
#include "sk/char/CharCliSeams.h"

#include <cstring>

// Builds each outgoing message in a fixed buffer on the stack and sends it at once. The
// constructor writes the code, the chained calls append fields at the current end, and Send passes
// the bytes used so far to the session. The order of the chained calls is thus the layout of the
// message. Values meant for 8 or 16 bits are masked but still fill a 4-byte slot, and strings and
// arrays take their full declared size however little they hold.
void CCharRecord::Send() const { CharCliGetSession().msgSend(m_bytes, m_data); }

CCharRecord& CCharRecord::Str(const wchar_t* text, uint32_t chars) {
    // The whole field is reserved up front, two bytes per unit, so the fields behind it keep their
    // offsets whatever the text's length.
    wchar_t* out = (wchar_t*)Room(chars * 2);
    uint32_t i = 0;
    // Stopping at i + 1 < chars keeps the last unit for the terminator: with chars 6, a text of
    // seven letters is cut to five. A null text gives an empty string.
    for (; text && i + 1 < chars && text[i]; ++i)
        out[i] = text[i];
    // Clears the rest of the field, not just one unit, because the buffer starts uninitialised and
    // the whole field is sent.
    for (; i < chars; ++i)
        out[i] = 0;
    return *this;
}

CCharRecord& CCharRecord::Arr(const void* data, uint32_t count, uint32_t elementBytes, uint32_t room) {
    // The count must not exceed room; the senders clamp or assert it before they get here.
    U32(count);
    uint8_t* out = (uint8_t*)Room(room * elementBytes);
    // Unused elements are sent too, so they are zeroed. With 2 words in a room of 8, the field is
    // 4 bytes of count, 8 of data and 24 of zeros.
    memset(out, 0, room * elementBytes);
    // An empty array may come with a null pointer, which memcpy does not allow even for 0 bytes.
    if (count)
        memcpy(out, data, count * elementBytes);
    return *this;
}

void* CCharRecord::Room(uint32_t bytes) {
    // The largest record built in this file is the preference upload with 264 bytes, well within
    // the buffer. A new sender with bigger fields has to keep to this bound.
    ASSERT(m_bytes + bytes <= sizeof(m_data));
    void* at = m_data + m_bytes;
    m_bytes += bytes;
    return at;
}

void CharMsgSendFacing(float angle, float fraction) { CCharRecord(70).F32(angle).F32(fraction).Send(); }

void CharMsgSendAttribDecrease(uint32_t agent, uint32_t sequence, uint32_t attrib) {
    CCharRecord(14).U32(agent).U32(sequence).U32(attrib).Send();
}

void CharMsgSendAttribIncrease(uint32_t agent, uint32_t sequence, uint32_t attrib) {
    CCharRecord(15).U32(agent).U32(sequence).U32(attrib).Send();
}

void CharMsgSendAttribSetMany(uint32_t agent, uint32_t count, const uint32_t* attribs, const uint32_t* values) {
    // Extra entries are dropped quietly. Both arrays use the clamped count, so attribute i keeps
    // its value i.
    count = count < 16 ? count : 16;
    CCharRecord(16).U32(agent).Arr(attribs, count, 4, 16).Arr(values, count, 4, 16).Send();
}

void CharMsgSendHotKeySet(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy) {
    CCharRecord(98).U32(agent).U32(hotKey).U32(skill).U32(copy).Send();
}

void CharMsgSendHotKeySetAll(uint32_t agent, uint32_t count, const uint32_t* skills) {
    // At most the first 8 skills go out, one for each hot key.
    count = count < 8 ? count : 8;
    CCharRecord(99).U32(agent).Arr(skills, count, 4, 8).Send();
}

void CharMsgSendHotKeySwap(uint32_t agent, uint32_t skill1, uint32_t copy1, uint32_t skill2, uint32_t copy2) {
    CCharRecord(100).U32(agent).U32(skill1).U32(copy1).U32(skill2).U32(copy2).Send();
}

void CharMsgSendHotKeyMove(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t hotKey) {
    CCharRecord(101).U32(agent).U32(skill).U32(copy).U32(hotKey).Send();
}

void CharMsgSendHotKeyUse(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t target) {
    CCharRecord(32).U32(agent).U32(skill).U32(copy).U32(target).Send();
}

void CharMsgSendHotKeyUseNoTarget(uint32_t agent, uint32_t skill, uint32_t copy) {
    CCharRecord(33).U32(agent).U32(skill).U32(copy).Send();
}

void CharMsgSendQuestRequest(uint32_t challenge) { CharMsgSendValue(18, challenge); }
void CharMsgSendQuestChallengeRequest(uint32_t challenge) { CharMsgSendValue(19, challenge); }
void CharMsgSendQuestClearActive() { CharMsgSendNoFields(20); }
void CharMsgSendQuestSetActive(uint32_t challenge, uint32_t noPoint) {
    CCharRecord(22).U32(challenge).U32(noPoint).Send();
}
void CharMsgSendAgentAiMode(uint32_t agent, uint32_t mode) { CCharRecord(23).U32(agent).U32(mode).Send(); }
void CharMsgSendCommandAgentTarget(uint32_t agent, uint32_t target) { CCharRecord(24).U32(agent).U32(target).Send(); }
void CharMsgSendCommandAgent(uint32_t agent) { CharMsgSendValue(25, agent); }
void CharMsgSendHotKeyRequest(uint32_t agent, uint32_t hotKey) {
    ASSERT(hotKey < 8);
    CCharRecord(28).U32(agent).U32(hotKey).Send();
}
void CharMsgSendMarkerClick(uint32_t marker) { CCharRecord(73).U32(marker).Send(); }
void CharMsgSendTeleport(float x, float y, uint32_t plane) { CCharRecord(78).F32(x).F32(y).U32(plane).Send(); }
void CharMsgSendCompassAgentPoint(uint32_t agent, float x, float y, uint32_t value) {
    CCharRecord(30).U32(agent).F32(x).F32(y).U32(value).Send();
}
void CharMsgSendCompassPoint(float x, float y, uint32_t value) { CCharRecord(31).F32(x).F32(y).U32(value).Send(); }
// Keeps the low 16 bits, so 0x10005 is sent as 5.
void CharMsgSendHeroAdd(uint32_t hero) { CCharRecord(35).U32(hero & 0xFFFF).Send(); }
void CharMsgSendHeroKick(uint32_t hero) { CCharRecord(36).U32(hero & 0xFFFF).Send(); }
void CharMsgSendByte37(uint32_t value) { CharMsgSendByte(37, value); }
// The caller picks the code, which must belong to a message laid out as an agent and one full
// word. CharMsgSendAgentByte is the counterpart for a value of 8 bits.
void CharMsgSendAgentValue(uint32_t code, uint32_t agent, uint32_t value) {
    CCharRecord(code).U32(agent).U32(value).Send();
}
void CharMsgSendAgentInteract(uint32_t kind, uint32_t agent) { CCharRecord(40).U32(kind & 0xFF).U32(agent).Send(); }
void CharMsgSendWeaponBarRequest(uint32_t agent, uint32_t a, uint32_t b) {
    CCharRecord(43).U32(agent).U32(a).U32(b).Send();
}
void CharMsgSendAgentByte(uint32_t code, uint32_t agent, uint32_t value) {
    CCharRecord(code).U32(agent).U32(value & 0xFF).Send();
}
void CharMsgSendSkillUse(uint32_t code, uint32_t target, uint32_t skill, uint32_t copy, uint32_t extra) {
    CCharRecord(code).U32(target).U32(skill).U32(copy).U32(extra & 0xFF).Send();
}
void CharMsgSendNoFields(uint32_t code) { CCharRecord(code).Send(); }
void CharMsgSendValue(uint32_t code, uint32_t value) { CCharRecord(code).U32(value).Send(); }
void CharMsgSendByte(uint32_t code, uint32_t value) { CCharRecord(code).U32(value & 0xFF).Send(); }

void CharMsgSendCompassDraw(uint32_t value, uint32_t count, const uint16_t (*knots)[2]) {
    uint32_t knotData[16];
    ASSERT(count <= sizeof(knotData) / sizeof(knotData[0]));
    // Packs one knot into a word, first coordinate in the low half: {3, 5} becomes 0x00050003. The
    // cast comes before the shift because a uint16_t would be promoted to a signed int, which a
    // large second coordinate could overflow.
    for (uint32_t i = 0; i < count; ++i)
        knotData[i] = (uint32_t)knots[i][1] << 16 | knots[i][0];
    CCharRecord(49).U32(value).Arr(knotData, count, 4, 16).Send();
}

void CharMsgSendGameRequest50(uint32_t a, uint32_t b) { CCharRecord(50).U32(a).U32(b & 0xFF).Send(); }

void CharMsgSendGuildServiceBuy(uint32_t a, uint32_t b, uint32_t count, const uint32_t* items) {
    ASSERT(count <= 4);
    CCharRecord(58).U32(a).U32(b & 0xFF).Arr(items, count, 4, 4).Send();
}
void CharMsgSendGuildAdjustFaction(uint32_t a, uint32_t b, uint32_t c) {
    CCharRecord(59).U32(a).U32(b & 0xFF).U32(c).Send();
}
void CharMsgSendGuildRegister(uint32_t a, const wchar_t* name, const wchar_t* tag) {
    // With their terminators, the name holds up to 31 units and the tag up to 5.
    CCharRecord(60).U32(a).Str(name, 32).Str(tag, 6).Send();
}
void CharMsgSendGuildTabard(uint32_t a, const uint32_t words[7]) {
    CCharRecord record(62);
    record.U32(a);
    // Each of the seven words has its own slot. The one at index 5 keeps 16 bits, the others 8:
    // 0x1234 stays whole there and becomes 0x34 elsewhere.
    for (uint32_t i = 0; i < 7; ++i)
        record.U32(i == 5 ? words[i] & 0xFFFF : words[i] & 0xFF);
    record.Send();
}
// The code parameter is the last field of the message, not its message code, which is fixed at 67.
// The point's extra member is not sent.
void CharMsgSendMoveInDirection(const CharClient::Point& position, float dx, float dy, uint32_t code) {
    CCharRecord(67).F32(position.x).F32(position.y).U32(position.plane).F32(dx).F32(dy).U32(code).Send();
}
void CharMsgSendPoint(uint32_t code, const CharClient::Point& point) {
    CCharRecord(code).F32(point.x).F32(point.y).U32(point.plane).Send();
}
void CharMsgSendPrefUpload(uint32_t bytes, const void* data) {
    ASSERT(bytes <= 256);
    // With elements of one byte, the count is the length in bytes.
    CCharRecord(75).Arr(data, bytes, 1, 256).Send();
}

void CharMsgSendTransact(uint32_t kind, uint32_t a, uint32_t giveCount, const uint32_t* give,
                         const uint32_t* giveQuantities, uint32_t b, uint32_t recvCount, const uint32_t* recv,
                         const uint32_t* recvQuantities) {
    ASSERT(giveCount <= 16 && recvCount <= 16);
    // Without any quantities the shorter message 80 is enough. One list of quantities is
    // sufficient to switch to message 83, which carries both.
    if (!giveQuantities && !recvQuantities) {
        CCharRecord(80).U32(kind & 0xFF).U32(a).Arr(give, giveCount, 4, 16).U32(b).Arr(recv, recvCount, 4, 16).Send();
        return;
    }
    uint8_t giveBytes[16], recvBytes[16];
    for (uint32_t i = 0; i < 16; ++i) {
        // A side without quantities counts 1 of each item. Testing i against the count keeps the
        // loop from reading past the caller's array; the filler behind the count is not sent,
        // since Arr copies just count entries.
        giveBytes[i] = (uint8_t)(giveQuantities && i < giveCount ? giveQuantities[i] : 1);
        recvBytes[i] = (uint8_t)(recvQuantities && i < recvCount ? recvQuantities[i] : 1);
    }
    CCharRecord(83)
        .U32(kind & 0xFF)
        .U32(a)
        .Arr(give, giveCount, 4, 16)
        .Arr(giveBytes, giveCount, 1, 16)
        .U32(b)
        .Arr(recv, recvCount, 4, 16)
        .Arr(recvBytes, recvCount, 1, 16)
        .Send();
}

void CharMsgSendTraderQuote(uint32_t a, uint32_t flag, uint32_t b, uint32_t giveCount, const uint32_t* give,
                            uint32_t c, uint32_t recvCount, const uint32_t* recv) {
    ASSERT(giveCount <= 16);
    ASSERT(recvCount <= 16);
    // The flag is reduced to 0 or 1, so any nonzero value, such as 0x100, counts as set; a mask of
    // 8 bits would lose that one.
    CCharRecord(82)
        .U32(a & 0xFF)
        .U32(flag ? 1 : 0)
        .U32(b)
        .Arr(give, giveCount, 4, 16)
        .U32(c)
        .Arr(recv, recvCount, 4, 16)
        .Send();
}

void CharMsgSendAccountNameChange(uint32_t a, const wchar_t* name) {
    CCharRecord(84).U32(a & 0xFF).Str(name, 122).Send();
}
void CharMsgSendItemHelper(uint32_t a, uint32_t b, uint32_t c) {
    CCharRecord(85).U32(a & 0xFF).U32(b & 0xFFFF).U32(c & 0xFF).Send();
}
void CharMsgSendItemHelperAgent(uint32_t agent, uint32_t a, uint32_t b, uint32_t c) {
    CCharRecord(86).U32(agent).U32(a & 0xFF).U32(b & 0xFFFF).U32(c & 0xFF).Send();
}
void CharMsgSendHeroLook(uint32_t hero, uint32_t look) { CCharRecord(92).U32(hero & 0xFFFF).U32(look).Send(); }
void CharMsgSendCharCreateRequest(uint32_t a, uint32_t b) { CCharRecord(102).U32(a & 0xFF).U32(b & 0xFF).Send(); }
// The name always fills 64 bytes, so the vote sits at offset 68 even when the name is short.
void CharMsgSendVote(const wchar_t* name, uint32_t vote) { CCharRecord(199).Str(name, 32).U32(vote & 0xFF).Send(); }
