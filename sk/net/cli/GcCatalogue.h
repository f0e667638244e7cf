// The game modules' message catalogues on the game-server channel (0).
//
// Each module keeps its pair of tables in its own folder and registers them
// from a static initialiser before main. A file that only registers tables is
// left out of the link unless something names it, so the catalogues are also
// listed here: GcCatalogueGetAll names every one, and the product's link
// (through GcCatalogueLinkAll, from the start-up's MainLinkModules) and the tests reference it.
#pragma once
#include "net/msg/Msg.h"

#include <cstdint>

struct GcCatalogue {
    const char*       module;
    const MsgSendDef* send;       // null when the module sends nothing
    uint32_t          sendCount;
    const MsgRecvDef* recv;
    uint32_t          recvCount;
};

#define GC_ROWS(rows) ((uint32_t)(sizeof(rows) / sizeof((rows)[0])))

// The game-server channel's id.
constexpr int32_t GC_GAME_CHANNEL = 0;

extern const GcCatalogue GC_ACCOUNT_MSG_CATALOGUE;
extern const GcCatalogue GC_AGENT_MSG_CATALOGUE;
extern const GcCatalogue GC_CHAR_MSG_CATALOGUE;
extern const GcCatalogue GC_CINEMATIC_MSG_CATALOGUE;
extern const GcCatalogue GC_COMM_MSG_CATALOGUE;
extern const GcCatalogue GC_GADGET_MSG_CATALOGUE;
extern const GcCatalogue GC_GUILD_MSG_CATALOGUE;
extern const GcCatalogue GC_ITEM_MSG_CATALOGUE;
extern const GcCatalogue GC_MISSION_MSG_CATALOGUE;
extern const GcCatalogue GC_PARTY_MSG_CATALOGUE;
extern const GcCatalogue GC_TRADE_MSG_CATALOGUE;

// Registers one module's tables on the game-server channel (static
// initialisers of the catalogue files). Returns true, for the initialiser.
bool GcCatalogueRegister(const GcCatalogue* catalogue);

// Every module catalogue, in a fixed order.
const GcCatalogue* const* GcCatalogueGetAll(uint32_t* count);

// Named by the product's link (a C name, so the linker can be told it) so
// that every catalogue is linked and registered whatever the start-up code
// references.
extern "C" uint32_t GcCatalogueLinkAll();
