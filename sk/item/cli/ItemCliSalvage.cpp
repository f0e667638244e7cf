// The salvage requests: records of the code alone on the game server.
#include "sk/item/cli/ItemCli.h"

#include "net/msg/Msg.h"
#include "sk/net/cli/GcApi.h"

namespace {

void SendCode(uint32_t code) {
    if (MsgConn* conn = GcApiGetGameMsgConn())
        MsgConnSend(conn, sizeof(code), &code);
}

}  // namespace

void ItemCliSalvageCancel() { SendCode(126); }
void ItemCliSalvageEnd() { SendCode(127); }
void ItemCliSalvageConfirm() { SendCode(128); }
