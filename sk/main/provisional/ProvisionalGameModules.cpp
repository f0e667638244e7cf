// Stand-ins for what the game view's party, hero, upgrade, person and
// pop-up handlers ask of modules not in the product yet. Each logs once.
// Without them the party never plays its alternate mode, there is no observed party, no party flag or slot list, no
// recent contact, no person context and no guild member of the player's own,
// no upgrade request, the party window and the pop-ups are the dialogs' empty
// stand-in window and the animation monitor an empty frame.
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewModules.h"

bool PartyCliIsAltMode() {
    NOT_YET("PartyCliIsAltMode");
    return false;
}
uint32_t PartyCliGetObservedPartyId() {
    NOT_YET("PartyCliGetObservedPartyId");
    return 0;
}
bool PartyCliGetFlag(uint32_t) {
    NOT_YET("PartyCliGetFlag");
    return false;
}
uint32_t PartyCliGetSlots(GmPartySlot*, uint32_t) {
    NOT_YET("PartyCliGetSlots");
    return 0;
}
bool PartyCliGetOwnRecord(uint32_t*) {
    NOT_YET("PartyCliGetOwnRecord");
    return false;
}
void FriendAddRecentContact(const wchar_t*, uint32_t) { NOT_YET("FriendAddRecentContact"); }
void PersonSetFriendName(uint32_t, const wchar_t*, const wchar_t*) { NOT_YET("PersonSetFriendName"); }
void PersonSetGuildMemberName(uint32_t, const wchar_t*, const wchar_t*) { NOT_YET("PersonSetGuildMemberName"); }
const wchar_t* GuildCliGetLocalMemberName() {
    NOT_YET("GuildCliGetLocalMemberName");
    return nullptr;
}
void ItemCliUpgradeItem(uint32_t) { NOT_YET("ItemCliUpgradeItem"); }
void ItemCliUpgradeComponent(uint32_t, uint32_t) { NOT_YET("ItemCliUpgradeComponent"); }
uint32_t GmStartMenuFindByKey(uint32_t, uint32_t*, uint32_t) {
    NOT_YET("GmStartMenuFindByKey");
    return 0;
}


uint32_t GmPartyWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmPartyWindowProc");
    return GmDialogStandInProc(hdr, param, result);
}
uint32_t GmPopupWindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmPopupWindowProc");
    return GmDialogStandInProc(hdr, param, result);
}
// The animation monitor: an empty frame that takes no rows.
uint32_t GmAnimMonitorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmAnimMonitorProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
