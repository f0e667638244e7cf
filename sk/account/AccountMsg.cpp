// The account module's messages on the game-server channel (0): no messages the client sends and 16 it
// receives (codes 15-30), registered before main; the account client reads them (AccountCli.h).
#include "sk/account/AccountCli.h"
#include "sk/net/cli/GcCatalogue.h"

// Server to client.
static const MsgField s_recv15[] = { 15, MSG_U16, MSG_U32, MSG_STR(64), MSG_STR(256) };
// The row's code comes first, then its fields in wire order. OnFeature gets these three as record
// words 0, 1 and 2, so reordering them here means changing AccountCliDispatch too.
static const MsgField s_recv16[] = { 16, MSG_U16, MSG_U16, MSG_U16 };
static const MsgField s_recv17[] = { 17, MSG_U8 };
static const MsgField s_recv18[] = { 18, MSG_U16 };
static const MsgField s_recv19[] = { 19, MSG_U16 };
static const MsgField s_recv20[] = { 20, MSG_U8 };
static const MsgField s_recv21[] = { 21, MSG_U8, MSG_U32, MSG_U32 };
static const MsgField s_recv22[] = { 22, MSG_U8, MSG_U32 };
static const MsgField s_recv23[] = { 23, MSG_STR(122) };
static const MsgField s_recv24[] = { 24, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8 };
static const MsgField s_recv25[] = { 25, MSG_ARR(8, 2) };
// The repeat count becomes a record word of its own: first, last, count, then the words from 3 on.
// Its limit of 64 has to agree with PIECE_WORDS in AccountCli.cpp.
static const MsgField s_recv26[] = { 26, MSG_U16, MSG_U8, MSG_REP(64), MSG_U32 };
static const MsgField s_recv27[] = { 27, MSG_U16, MSG_REP(64), MSG_U32 };
static const MsgField s_recv28[] = { 28 };
static const MsgField s_recv29[] = { 29, MSG_U16, MSG_U8 };
// OnUnlockBits reads the count as word 0, and the limit of 128 matches ACCOUNT_UNLOCK_BITS_WORDS.
static const MsgField s_recv30[] = { 30, MSG_ARR(128, 2) };

// Every row shares one handler, which switches on the code; a row added here does nothing until
// that switch has a case for it.
static const MsgRecvDef s_recv[] = {
    { s_recv15, MSG_ROW_WORDS(s_recv15), AccountCliDispatch },
    { s_recv16, MSG_ROW_WORDS(s_recv16), AccountCliDispatch },
    { s_recv17, MSG_ROW_WORDS(s_recv17), AccountCliDispatch },
    { s_recv18, MSG_ROW_WORDS(s_recv18), AccountCliDispatch },
    { s_recv19, MSG_ROW_WORDS(s_recv19), AccountCliDispatch },
    { s_recv20, MSG_ROW_WORDS(s_recv20), AccountCliDispatch },
    { s_recv21, MSG_ROW_WORDS(s_recv21), AccountCliDispatch },
    { s_recv22, MSG_ROW_WORDS(s_recv22), AccountCliDispatch },
    { s_recv23, MSG_ROW_WORDS(s_recv23), AccountCliDispatch },
    { s_recv24, MSG_ROW_WORDS(s_recv24), AccountCliDispatch },
    { s_recv25, MSG_ROW_WORDS(s_recv25), AccountCliDispatch },
    { s_recv26, MSG_ROW_WORDS(s_recv26), AccountCliDispatch },
    { s_recv27, MSG_ROW_WORDS(s_recv27), AccountCliDispatch },
    { s_recv28, MSG_ROW_WORDS(s_recv28), AccountCliDispatch },
    { s_recv29, MSG_ROW_WORDS(s_recv29), AccountCliDispatch },
    { s_recv30, MSG_ROW_WORDS(s_recv30), AccountCliDispatch },
};

const GcCatalogue GC_ACCOUNT_MSG_CATALOGUE = { "Account", nullptr, 0, s_recv, GC_ROWS(s_recv) };
// The variable exists for its initializer, which makes the call; it stands after the catalogue it
// registers.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_ACCOUNT_MSG_CATALOGUE);
