// The test protocol, registered from a static initialiser like the game's.
#include "MsgTestChannel.h"

// In each list the first entry carries the message code, by which MsgTestRecordBytes finds the
// row; the fields follow in record order.
static const MsgField s_none[] = { TEST_MSG_NONE };
static const MsgField s_words[] = { TEST_MSG_WORDS, MSG_U32_TAG(1), MSG_U32B_TAG(0), MSG_U32X2_TAG(0),
                                    MSG_U32X3_TAG(5) };
static const MsgField s_ints[] = { TEST_MSG_INTS, MSG_U8, MSG_U16, MSG_U32, MSG_FIELD(MSG_FIELD_INT_B, 0, 2) };
static const MsgField s_blocks[] = { TEST_MSG_BLOCKS, MSG_BLK(6), MSG_FIELD(MSG_FIELD_BLOCK_B, 0, 2), MSG_U32 };
static const MsgField s_arrays[] = { TEST_MSG_ARRAYS, MSG_ARR(8, 1), MSG_FIELD(MSG_FIELD_VAR_COUNT, 2, 4),
                                     MSG_FIELD(MSG_FIELD_VAR_BLOCK_B, 0, 0), MSG_U8 };
static const MsgField s_string[] = { TEST_MSG_STRING, MSG_STR(8), MSG_U16 };
static const MsgField s_group[] = { TEST_MSG_GROUP, MSG_U16, MSG_REP(3), MSG_U8, MSG_STR(4) };
static const MsgField s_groupArr[] = { TEST_MSG_GROUP_ARR, MSG_REP(2), MSG_ARR(4, 0) };
static const MsgField s_refused[] = { TEST_MSG_REFUSED, MSG_U8 };
static const MsgField s_mixed[] = { TEST_MSG_MIXED, MSG_U8, MSG_U32_TAG(2), MSG_U32X2_TAG(0), MSG_BLK(4),
                                    MSG_ARR(4, 1), MSG_STR(6), MSG_FIELD(MSG_FIELD_INT_B, 0, 2), MSG_REP(3),
                                    MSG_U8, MSG_STR(4), MSG_ARR(4, 0), MSG_U32 };

// s_mixed has to stay last: Register leaves it off the plain test channel by passing ROWS - 1. A
// new row goes before it, at the same index here and in s_counts.
static const MsgField* const s_lists[] = { s_none, s_words, s_ints, s_blocks, s_arrays, s_string, s_group,
                                            s_groupArr, s_refused, s_mixed };
// Taken from the arrays themselves, because s_lists holds bare pointers that no longer know their
// length.
static const uint32_t s_counts[] = { MSG_ROW_WORDS(s_none), MSG_ROW_WORDS(s_words), MSG_ROW_WORDS(s_ints),
                                     MSG_ROW_WORDS(s_blocks), MSG_ROW_WORDS(s_arrays), MSG_ROW_WORDS(s_string),
                                     MSG_ROW_WORDS(s_group), MSG_ROW_WORDS(s_groupArr),
                                     MSG_ROW_WORDS(s_refused), MSG_ROW_WORDS(s_mixed) };
constexpr uint32_t ROWS = sizeof(s_lists) / sizeof(s_lists[0]);

MsgTestReceived& MsgTestGetReceived() {
    // Built on first use, so it exists whenever it is asked for, whatever the order of static
    // initialisation across files.
    static MsgTestReceived received;
    return received;
}

MsgTestCallbackLog& MsgTestGetCallbackLog() {
    static MsgTestCallbackLog log;
    return log;
}

uint32_t MsgTestCallback(void*, uint32_t status) {
    MsgTestGetCallbackLog().statuses.push_back(status);
    // A test can change the answer the connection gets by setting result in the log.
    return MsgTestGetCallbackLog().result;
}

uint32_t MsgTestRecordBytes(uint32_t code) {
    for (uint32_t i = 0; i < ROWS; ++i)
        if (s_lists[i][0] == code)
            return MsgChannelCalcMsgBytes(s_lists[i], s_counts[i], MSG_FIELD_MAX_SEND_BYTES);
    // A code without a row gives 0, with which Keep would store an empty record.
    return 0;
}

static uint32_t Keep(const void* record, void* param) {
    uint32_t code;
    memcpy(&code, record, 4);
    MsgTestReceived& received = MsgTestGetReceived();
    // The handler is given no length, so the size is worked out from the row's field list.
    received.records.emplace_back((const char*)record, MsgTestRecordBytes(code));
    received.params.push_back(param);
    // The refused message is stored before it is refused, so it still shows up among the records.
    return code == TEST_MSG_REFUSED ? 0 : 1;
}

static bool Register() {
    MsgSendDef send[ROWS];
    MsgRecvDef recv[ROWS];
    for (uint32_t i = 0; i < ROWS; ++i) {
        send[i] = { s_lists[i], s_counts[i] };
        recv[i] = { s_lists[i], s_counts[i], Keep };
    }
    // With ten rows, this channel gets the first nine, codes 1 to 9, and the mixed channel gets
    // all ten.
    MsgChannelRegisterProtocol(MSG_TEST_CHANNEL, nullptr, send, ROWS - 1, recv, ROWS - 1);
    MsgChannelRegisterProtocol(MSG_TEST_MIXED_CHANNEL, nullptr, send, ROWS, recv, ROWS);
    return true;
}
// Initialising this constant is what runs Register, before the tests start. It must stay below the
// tables that Register reads.
[[maybe_unused]] static const bool s_registered = Register();
