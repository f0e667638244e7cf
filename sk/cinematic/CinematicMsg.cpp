// The cinematic module's messages on the game-server channel (0): 1 message the client sends (code
// 105) and 8 it receives (codes 256-263, read by the cinematic client: sk/cinematic/cli/CineCli.h),
// registered before main.
#include "sk/cinematic/CinematicCli.h"
#include "sk/net/cli/GcCatalogue.h"

// Client to server.
static const MsgField s_send105[] = { 105 };

static const MsgSendDef s_send[] = {
    { s_send105, MSG_ROW_WORDS(s_send105) },
};

// Server to client.
static const MsgField s_recv256[] = { 256 };
static const MsgField s_recv257[] = { 257, MSG_U8, MSG_U8 };
static const MsgField s_recv258[] = { 258, MSG_U8 };
static const MsgField s_recv259[] = { 259, MSG_U8 };
static const MsgField s_recv260[] = { 260, MSG_U32, MSG_U16, MSG_STR(80) };
static const MsgField s_recv261[] = { 261 };
static const MsgField s_recv262[] = { 262, MSG_ARR(1024, 0) };
static const MsgField s_recv263[] = { 263 };

static const MsgRecvDef s_recv[] = {
    { s_recv256, MSG_ROW_WORDS(s_recv256), CinematicCliDispatch },
    { s_recv257, MSG_ROW_WORDS(s_recv257), CinematicCliDispatch },
    { s_recv258, MSG_ROW_WORDS(s_recv258), CinematicCliDispatch },
    { s_recv259, MSG_ROW_WORDS(s_recv259), CinematicCliDispatch },
    { s_recv260, MSG_ROW_WORDS(s_recv260), CinematicCliDispatch },
    { s_recv261, MSG_ROW_WORDS(s_recv261), CinematicCliDispatch },
    { s_recv262, MSG_ROW_WORDS(s_recv262), CinematicCliDispatch },
    { s_recv263, MSG_ROW_WORDS(s_recv263), CinematicCliDispatch },
};

const GcCatalogue GC_CINEMATIC_MSG_CATALOGUE = { "Cinematic", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_CINEMATIC_MSG_CATALOGUE);
