// The agent protocol on the game connection's channel 0: the field lists of
// client messages 12 and 13 and server messages 31 to 48, in the message
// layer's field words (code first), and the one receive handler. The
// network client registers them with the message layer.
//
// Field words used: 0x404 u32, 0x204 u16, 0x104 u8 (each a 32-bit word in
// the record), 0x01 and 0x21 one 32-bit word (a float here), 0x02 and 0x12
// two 32-bit words (two floats). A point is {x, y, plane}.
#pragma once
#include <cstdint>

enum : uint32_t {
    AGENT_MSG_STALLED = 12,  // client: no time message for 1250 ms
    AGENT_MSG_RESUMED = 13,  // client: time messages arrive again
    AGENT_MSG_TIME_STEP = 31,
    AGENT_MSG_SET_TIME = 32,
    AGENT_MSG_CREATE = 33,
    AGENT_MSG_REMOVE = 34,
    AGENT_MSG_DEF_EVENT = 35,
    AGENT_MSG_CHECK_POSITION = 36,
    AGENT_MSG_DEF_PARAM = 37,
    AGENT_MSG_SET_FACING = 38,
    AGENT_MSG_SET_FLAGS = 39,
    AGENT_MSG_SET_MAX_SPEED = 40,
    AGENT_MSG_STOP = 41,
    AGENT_MSG_MOVE_TO = 42,
    AGENT_MSG_MOVE_TO_AGENT = 43,
    AGENT_MSG_SET_MOVE_SPEED = 44,
    AGENT_MSG_PLACE = 45,
    AGENT_MSG_STOP_ROTATION = 46,
    AGENT_MSG_ROTATE_TO = 47,
    AGENT_MSG_SET_TEAM = 48,
};

inline constexpr uint32_t AGENT_MSG_C12[] = { 12 };
inline constexpr uint32_t AGENT_MSG_C13[] = { 13 };

inline constexpr uint32_t AGENT_MSG_S31[] = { 31, 0x404 };
inline constexpr uint32_t AGENT_MSG_S32[] = { 32, 0x404 };
inline constexpr uint32_t AGENT_MSG_S33[] = { 33,    0x404, 0x404, 0x104, 0x104, 0x12,  0x204, 0x02,  0x104,
                                              0x21,  0x01,  0x404, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404,
                                              0x02,  0x12,  0x204, 0x404, 0x12,  0x204 };
inline constexpr uint32_t AGENT_MSG_S34[] = { 34, 0x404 };
inline constexpr uint32_t AGENT_MSG_S35[] = { 35, 0x404, 0x404 };
inline constexpr uint32_t AGENT_MSG_S36[] = { 36, 0x404, 0x404 };
inline constexpr uint32_t AGENT_MSG_S37[] = { 37, 0x404, 0x404 };
inline constexpr uint32_t AGENT_MSG_S38[] = { 38, 0x404, 0x02, 0x104 };
inline constexpr uint32_t AGENT_MSG_S39[] = { 39, 0x404, 0x104 };
inline constexpr uint32_t AGENT_MSG_S40[] = { 40, 0x404, 0x21 };
inline constexpr uint32_t AGENT_MSG_S41[] = { 41, 0x404 };
inline constexpr uint32_t AGENT_MSG_S42[] = { 42, 0x404, 0x12, 0x204, 0x204 };
inline constexpr uint32_t AGENT_MSG_S43[] = { 43, 0x404, 0x12, 0x204, 0x204, 0x404 };
inline constexpr uint32_t AGENT_MSG_S44[] = { 44, 0x404, 0x01, 0x104 };
inline constexpr uint32_t AGENT_MSG_S45[] = { 45, 0x404, 0x12, 0x204 };
inline constexpr uint32_t AGENT_MSG_S46[] = { 46, 0x404 };
inline constexpr uint32_t AGENT_MSG_S47[] = { 47, 0x404, 0x404, 0x404 };
inline constexpr uint32_t AGENT_MSG_S48[] = { 48, 0x404, 0x404 };

// Handles one decoded server message (code first, then the fields as 32-bit
// words). Always non-zero: a message that breaks the protocol's rules is
// logged with its code and agent and dropped, and the connection goes on.
uint32_t AgentMsgDispatch(const void* record, void* param);
