// The gadget module's messages on the game-server channel (0): no messages the client sends and 15 it
// receives (codes 266-280), registered before main. The gadget client reads the ones it acts on
// (GadgetCli.h); the others are accepted as they are.
#include "sk/gadget/GadgetCli.h"
#include "sk/net/cli/GcCatalogue.h"

// Server to client.
static const MsgField s_recv266[] = { 266, MSG_U32_TAG(1), MSG_U32, MSG_U32, MSG_U8, MSG_STR(32) };
static const MsgField s_recv267[] = { 267, MSG_U32_TAG(1) };
// Each table starts with its message code, then lists the fields in order. That order fixes the
// slots GadgetCliDispatch reads: here the agent in word 0 and the coded name from word 1.
static const MsgField s_recv268[] = { 268, MSG_U32, MSG_STR(122) };
// The text fills words 1 to 61, which puts the 32-bit value at 62 and the 16-bit extra at 63,
// where DialogButton looks for them.
static const MsgField s_recv269[] = { 269, MSG_U8, MSG_STR(122), MSG_U32, MSG_U16 };
static const MsgField s_recv270[] = { 270, MSG_STR(122) };
static const MsgField s_recv271[] = { 271, MSG_U32 };
static const MsgField s_recv272[] = { 272, MSG_U32 };
static const MsgField s_recv273[] = { 273, MSG_U16, MSG_U8, MSG_U32 };
static const MsgField s_recv274[] = { 274, MSG_U16, MSG_U8 };
static const MsgField s_recv275[] = { 275, MSG_U16, MSG_U32 };
static const MsgField s_recv276[] = { 276, MSG_U16, MSG_U32, MSG_U32 };
static const MsgField s_recv277[] = { 277, MSG_U32, MSG_U8 };
static const MsgField s_recv278[] = { 278, MSG_U32, MSG_STR(32) };
static const MsgField s_recv279[] = { 279, MSG_U32, MSG_U32 };
static const MsgField s_recv280[] = { 280, MSG_U32, MSG_U32 };

// Pairs each field table with its receiver. Codes 273 to 276 go to MsgDispatchAccept and do not
// reach GadgetCliDispatch, whose switch has no case for them.
static const MsgRecvDef s_recv[] = {
    { s_recv266, MSG_ROW_WORDS(s_recv266), GadgetCliDispatch },
    { s_recv267, MSG_ROW_WORDS(s_recv267), GadgetCliDispatch },
    { s_recv268, MSG_ROW_WORDS(s_recv268), GadgetCliDispatch },
    { s_recv269, MSG_ROW_WORDS(s_recv269), GadgetCliDispatch },
    { s_recv270, MSG_ROW_WORDS(s_recv270), GadgetCliDispatch },
    { s_recv271, MSG_ROW_WORDS(s_recv271), GadgetCliDispatch },
    { s_recv272, MSG_ROW_WORDS(s_recv272), GadgetCliDispatch },
    { s_recv273, MSG_ROW_WORDS(s_recv273), MsgDispatchAccept },
    { s_recv274, MSG_ROW_WORDS(s_recv274), MsgDispatchAccept },
    { s_recv275, MSG_ROW_WORDS(s_recv275), MsgDispatchAccept },
    { s_recv276, MSG_ROW_WORDS(s_recv276), MsgDispatchAccept },
    { s_recv277, MSG_ROW_WORDS(s_recv277), GadgetCliDispatch },
    { s_recv278, MSG_ROW_WORDS(s_recv278), GadgetCliDispatch },
    { s_recv279, MSG_ROW_WORDS(s_recv279), GadgetCliDispatch },
    { s_recv280, MSG_ROW_WORDS(s_recv280), GadgetCliDispatch },
};

// The null and 0 stand for the empty send side.
const GcCatalogue GC_GADGET_MSG_CATALOGUE = { "Gadget", nullptr, 0, s_recv, GC_ROWS(s_recv) };
// Initialising this otherwise unread flag is what makes the registration call.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_GADGET_MSG_CATALOGUE);
