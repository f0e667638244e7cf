// The list of every module catalogue on the game-server channel.
#include "sk/net/cli/GcCatalogue.h"
#include "base/os/Err.h"

// Holds one constant table of catalogue pointers, which the getter exposes and the link hook
// reaches through it; registration takes a single catalogue from its caller and never walks this
// table.
static const GcCatalogue* const s_catalogues[] = {
    &GC_ACCOUNT_MSG_CATALOGUE, &GC_AGENT_MSG_CATALOGUE,   &GC_CHAR_MSG_CATALOGUE,
    &GC_CINEMATIC_MSG_CATALOGUE, &GC_COMM_MSG_CATALOGUE,  &GC_GADGET_MSG_CATALOGUE, &GC_GUILD_MSG_CATALOGUE,
    &GC_ITEM_MSG_CATALOGUE,    &GC_MISSION_MSG_CATALOGUE, &GC_PARTY_MSG_CATALOGUE,
    &GC_TRADE_MSG_CATALOGUE,
};

bool GcCatalogueRegister(const GcCatalogue* catalogue) {
    ASSERT(catalogue);
    MsgChannelRegisterProtocol(GC_GAME_CHANNEL, nullptr, catalogue->send, catalogue->sendCount, catalogue->recv,
                               catalogue->recvCount);
    return true;
}

// The count comes from the array's size, so a new row needs no other change here; the array is
// static and the caller must not free it.
const GcCatalogue* const* GcCatalogueGetAll(uint32_t* count) {
    ASSERT(count);
    *count = GC_ROWS(s_catalogues);
    return s_catalogues;
}

uint32_t GcCatalogueLinkAll() {
    uint32_t count;
    // Registers nothing itself: the reference to the table is what matters, and the count, 11 with
    // the present rows, is a by-product.
    GcCatalogueGetAll(&count);
    return count;
}
