// The trade module's messages on the game-server channel (0): 8 messages the client sends (codes 0-7)
// and 10 it receives (codes 0-9), registered before main; the trade client reads them (TradeCli.h).
#include "sk/net/cli/GcCatalogue.h"
#include "sk/trade/TradeCli.h"

// Client to server.
static const MsgField s_send0[] = { 0, MSG_U32 };
// A row that holds only its code describes a message without fields; SendCode sends such a record.
static const MsgField s_send1[] = { 1 };
// The count has one byte on the wire, although TradeCli.cpp hands over three 32-bit words. This
// width is what QUANTITY_MAX guards, so change the two together.
static const MsgField s_send2[] = { 2, MSG_U32, MSG_U8 };
static const MsgField s_send3[] = { 3, MSG_U32 };
static const MsgField s_send4[] = { 4 };
static const MsgField s_send5[] = { 5, MSG_U32, MSG_U8 };
static const MsgField s_send6[] = { 6 };
static const MsgField s_send7[] = { 7 };

// Rows stand in code order, row n for code n, matching the SEND_ values in TradeCli.cpp.
static const MsgSendDef s_send[] = {
    { s_send0, MSG_ROW_WORDS(s_send0) },
    { s_send1, MSG_ROW_WORDS(s_send1) },
    { s_send2, MSG_ROW_WORDS(s_send2) },
    { s_send3, MSG_ROW_WORDS(s_send3) },
    { s_send4, MSG_ROW_WORDS(s_send4) },
    { s_send5, MSG_ROW_WORDS(s_send5) },
    { s_send6, MSG_ROW_WORDS(s_send6) },
    { s_send7, MSG_ROW_WORDS(s_send7) },
};

// Server to client.
static const MsgField s_recv0[] = { 0, MSG_U32 };
static const MsgField s_recv1[] = { 1, MSG_U8 };
// The first field says what the second one means; TradeCliDispatch accepts only
// TRADE_STATUS_OFFER_COUNT.
static const MsgField s_recv2[] = { 2, MSG_U8, MSG_U32 };
static const MsgField s_recv3[] = { 3, MSG_U32 };
static const MsgField s_recv4[] = { 4, MSG_U32, MSG_U8 };
static const MsgField s_recv5[] = { 5, MSG_U32 };
static const MsgField s_recv6[] = { 6 };
static const MsgField s_recv7[] = { 7 };
static const MsgField s_recv8[] = { 8 };
static const MsgField s_recv9[] = { 9 };

// All rows share one handler, which branches on the record's code. A new message needs a row here
// and a case in TradeCliDispatch, or it is logged as unknown and dropped.
static const MsgRecvDef s_recv[] = {
    { s_recv0, MSG_ROW_WORDS(s_recv0), TradeCliDispatch },
    { s_recv1, MSG_ROW_WORDS(s_recv1), TradeCliDispatch },
    { s_recv2, MSG_ROW_WORDS(s_recv2), TradeCliDispatch },
    { s_recv3, MSG_ROW_WORDS(s_recv3), TradeCliDispatch },
    { s_recv4, MSG_ROW_WORDS(s_recv4), TradeCliDispatch },
    { s_recv5, MSG_ROW_WORDS(s_recv5), TradeCliDispatch },
    { s_recv6, MSG_ROW_WORDS(s_recv6), TradeCliDispatch },
    { s_recv7, MSG_ROW_WORDS(s_recv7), TradeCliDispatch },
    { s_recv8, MSG_ROW_WORDS(s_recv8), TradeCliDispatch },
    { s_recv9, MSG_ROW_WORDS(s_recv9), TradeCliDispatch },
};

const GcCatalogue GC_TRADE_MSG_CATALOGUE = { "Trade", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
// The bool exists so that its initialiser makes the registration call; nothing here reads it. It
// stands below the catalogue because objects in one file are initialised in order of definition.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_TRADE_MSG_CATALOGUE);
