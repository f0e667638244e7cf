// Shared by the message layer's own files: the channel and connection records.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/List.h"
#include "net/msg/Msg.h"

struct MsgChannel : public CRefObject {
    int32_t             id;
    const void*         owner;
    uint32_t            maxRecvBytes;  // largest receive record
    TArray<MsgSendDef>  m_sendMsgs;    // by code; count 0: not registered
    TArray<MsgRecvDef>  m_recvMsgs;
    MsgChannel*         next;          // registry list
};

// The receive row of a code, or null when it is not registered (the parser's
// lookup, once per message).
inline const MsgRecvDef* MsgChannelRecvRow(const MsgChannel* channel, uint32_t code) {
    if (code >= channel->m_recvMsgs.Count())
        return nullptr;
    const MsgRecvDef* row = &channel->m_recvMsgs[code];
    return row->count ? row : nullptr;
}

// The parser's place in the incoming stream (between messages: row null).
struct MsgParseState {
    const MsgRecvDef* row;          // message being decoded
    const MsgField*   field;        // current field word
    const MsgField*   structStart;  // first field of the repeated group
    uint32_t          recvStructCount;
    uint32_t          recvFieldOffset;
    uint32_t          recvFieldBytes;
    uint32_t          recvFieldMaxBytes;
    uint8_t*          out;          // next byte of the receive record
};

struct MsgConn {
    IoSocket*       socket;
    int32_t         channelId;
    MsgChannel*     channel;
    TLink<MsgConn>  queueLink;    // on the queue's list of connections with output
    TLink<MsgConn>  memberLink;   // on the queue's list of attached connections
    MsgQueue*       queue;
    MsgParseState   parse;
    uint32_t        alive;
    uint32_t        sendEnabled;
    uint8_t*        sendWrite;
    MsgBitReader    reader;
    uint32_t        mode;
    MsgConnCallback callback;
    uint8_t         keyMaterial[MSGCONN_KEY_BYTES];
    MsgRc4          recvCipher;
    MsgRc4          sendCipher;
    uint32_t        handshakeBytes;        // a handshake record collected so far
    uint8_t         handshake[255];
    uint8_t         sendBuffer[MSGCONN_SEND_BYTES];
    uint32_t        recvRecordBytes;
    uint8_t*        recvRecord;            // recvRecordBytes, behind the record
};

struct MsgQueue {
    TList<MsgConn> conns;    // with pending output, in order of their last message
    TList<MsgConn> members;  // every attached connection
    uint32_t       lastFlush;
    uint32_t       period;
};

// The per-field limit of one side of a channel.
uint32_t MsgChannelMaxFieldBytes(int32_t channelId, const void* owner, bool send);

// Room for one encoded message. Wire bytes never exceed the record's (every
// wire form is at most as wide as its slot, and the code is two bytes
// narrower); integers are stored as whole words, which may reach 3 bytes past
// the message's end.
constexpr uint32_t MSG_WIRE_BUFFER_SIZE = MSG_MAX_BUFFER_SIZE + 4;

// Encodes a record whose size matches its row into wire (MSG_WIRE_BUFFER_SIZE
// bytes); returns the wire bytes.
uint32_t MsgEncodeRecord(const MsgSendDef* row, const void* record, uint8_t* wire);

// Decodes what the connection's bit reader holds; 0 on a protocol error.
uint32_t MsgConnParseFields(MsgConn* conn, void* param);
