// The guild transaction manager (GuildTransaction.h): its records, the
// requests each type sends and the texts of the results.
#include "sk/ui/game/guild/GuildTransaction.h"

#include "base/os/Err.h"
#include "engine/text/Text.h"
#include "sk/comm/CommCli.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiSound.h"

#include <memory>
#include <vector>

namespace {

// Numbers each guild request, keeps a record of it while the answer is awaited and turns the
// result code into a chat line or an error box. GuildTransactionBegin stores the record and then
// lets Send pick the client call; GuildTransactionComplete finds it by id, removes it and reports.
// Both work on s_transactionMgr, which must exist before a request begins, whereas a result
// without a manager is ignored. The type indexes s_types directly, so it has to stay below
// GUILD_TRANSACTIONS.
constexpr uint32_t TEXT_GENERIC_ERROR = 617;
constexpr uint32_t TEXT_CODE_11       = 71292;
constexpr uint32_t CODE_11            = 11;

// The name is copied in, so the caller's string needn't outlive GuildTransactionBegin. The operand
// isn't kept, as only Send uses it.
struct GuildTransaction {
    uint32_t type;
    uint32_t id;
    wchar_t  name[GUILD_TRANSACTION_NAME_CHARS];
};

struct Manager {
    uint32_t                      nextId = 1;
    // The order means nothing, because a finished record is replaced by the last one.
    std::vector<GuildTransaction> pending;
};
std::unique_ptr<Manager> s_transactionMgr;

struct TypeRow {
    uint32_t successText;
    uint32_t typeName;
};
// Indexed by type, with an empty first row for GUILD_TRANSACTION_NONE. Rows must keep the order of
// the enum: type 13, removing a member, reads {1849, 604}.
const TypeRow s_types[GUILD_TRANSACTIONS] = {
    {0, 0},         {1836, 595},  {1837, 596},  {27934, 605}, {1846, 593},   {1845, 592},   {27935, 599},
    {27932, 594},   {27933, 607}, {1840, 598},  {1841, 600},  {1847, 602},   {1848, 603},   {1849, 604},
    {27936, 610},   {27937, 624}, {1851, 606},  {27938, 27532}, {27939, 27533},
};

struct ErrorRow {
    uint32_t type, code, text;
};
// Code 0xffffffff: every code of the type.
constexpr uint32_t ANY_CODE = 0xffffffff;
// The first matching row wins, so an ANY_CODE row has to come after its type's specific ones. For
// type 3, code 10 gives 1852 and code 19 gives 643, while any other code, 11 included, gives 641.
const ErrorRow s_errors[] = {
    {1, 25, 619},    {1, 26, 620},    {1, 29, 621},    {2, 25, 622},    {2, 26, 623},
    {3, 10, 1852},   {3, 19, 643},    {3, ANY_CODE, 641},
    {4, 3, 34372},   {4, 17, 642},    {7, 3, 34372},   {7, 17, 642},
    {5, 17, 1835},   {8, 17, 1835},
    {6, 3, 1842},    {6, 4, 32230},   {6, 5, 1843},    {6, 6, 32926},   {6, 7, 28236},
    {6, 13, 28234},  {6, 15, 28235},  {6, 22, 31698},  {6, 23, 28237},  {6, 25, 632},
    {11, 19, 643},   {11, 25, 634},   {11, 26, 635},   {13, 19, 643},   {13, 25, 634},   {13, 26, 635},
    {12, 13, 28239}, {12, 25, 28238}, {14, 20, 28240}, {15, 19, 643},   {15, 20, 28241},
    {16, 25, 637},   {16, 26, 638},   {16, 29, 639},   {17, 17, 1838},  {17, 25, 1839},
    {18, 17, 27928}, {18, 25, 27929},
};
// Types 9 and 10 share their codes.
const uint32_t s_inviteErrors[][2] = {
    {12, 629}, {14, 625}, {15, 626}, {16, 628}, {18, 627}, {21, 630}, {23, 631}, {25, 632}, {26, 633},
};

// Valid only for the types whose operand is a name; for the others the operand is an index, an id
// or 0, not an address.
const wchar_t* Name(uintptr_t operand) { return (const wchar_t*)operand; }

// Some types share one client call, such as disbanding and leaving, and differ only in the texts
// looked up for their results.
void Send(uint32_t type, uintptr_t operand, uint32_t id) {
    switch (type) {
    case GUILD_TRANSACTION_PROMOTE_OFFICER: GuildCliRequest186(Name(operand), id); break;
    case GUILD_TRANSACTION_PASS_LEADERSHIP: GuildCliRequest187(Name(operand), id); break;
    case GUILD_TRANSACTION_DISBAND:
    case GUILD_TRANSACTION_LEAVE_GUILD: GuildCliLeaveGuild(id); break;
    case GUILD_TRANSACTION_ACCEPT_ALLIANCE:
    case GUILD_TRANSACTION_ACCEPT_MEMBER: GuildCliAcceptInvite((uint32_t)operand, id); break;
    case GUILD_TRANSACTION_INVITE_ALLIANCE: GuildCliInviteAlliance(Name(operand), id); break;
    case GUILD_TRANSACTION_DECLINE_ALLIANCE:
    case GUILD_TRANSACTION_DECLINE_MEMBER: GuildCliDeclineInvite((uint32_t)operand, id); break;
    case GUILD_TRANSACTION_INVITE_GUEST: GuildCliInviteGuest(Name(operand), id); break;
    case GUILD_TRANSACTION_INVITE_MEMBER: GuildCliInviteMember(Name(operand), id); break;
    case GUILD_TRANSACTION_REMOVE_GUEST: GuildCliRequest191(Name(operand), id); break;
    case GUILD_TRANSACTION_REMOVE_ALLIANCE_GUILD: GuildCliRemoveAllianceGuild((uint32_t)operand, id); break;
    case GUILD_TRANSACTION_REMOVE_MEMBER: GuildCliRequest193(Name(operand), id); break;
    case GUILD_TRANSACTION_LEAVE_ALLIANCE: GuildCliLeaveAlliance(id); break;
    case GUILD_TRANSACTION_DEMOTE: GuildCliRequest196(Name(operand), id); break;
    case GUILD_TRANSACTION_CANCEL_ALLIANCE_INVITE: GuildCliCancelAllianceInvite(Name(operand), id); break;
    case GUILD_TRANSACTION_CANCEL_MEMBER_INVITE: GuildCliCancelMemberInvite(Name(operand), id); break;
    default: ASSERT_NO_CASE(type);
    }
}

// The pointer leads into the vector, so it is good only until a record is added or removed.
GuildTransaction* Find(uint32_t id) {
    if (!s_transactionMgr || !id)
        return nullptr;
    for (GuildTransaction& t : s_transactionMgr->pending)
        if (t.id == id)
            return &t;
    return nullptr;
}

void ShowError(const GuildTransaction& t, uint32_t code) {
    // A text of 0 selects the generic box. Type 1 with code 25 shows text 619 with the name; with
    // code 99, which has no entry, it shows text 617 with the type's name 595, the display name
    // and 99.
    const uint32_t text = GuildTransactionErrorText(t.type, code);
    CodedString    coded = text ? TextEncode(text, {TextParam(TEXT_PARAM_STR1, t.name)})
                                : TextEncode(TEXT_GENERIC_ERROR, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(s_types[t.type].typeName)),
                                                                  TextParam(TEXT_PARAM_STR1 + 1, t.name),
                                                                  TextParam(TEXT_PARAM_NUM1, code)});
    UiMsgBoxCreate(0, 0, coded, true, false);
}

void ShowSuccess(const GuildTransaction& t) {
    const uint32_t text = s_types[t.type].successText;
    // A request begun without a display name has nothing to fill in, so its text is encoded
    // without parameters.
    CommCliShowMessage(GUILD_TRANSACTION_CHAT_CHANNEL,
                       t.name[0] ? TextEncode(text, {TextParam(TEXT_PARAM_STR1, t.name)}) : TextEncodeId(text));
    if (t.type == GUILD_TRANSACTION_ACCEPT_MEMBER)
        UiSoundPlayFile(GUILD_TRANSACTION_JOIN_SOUND, 0);
}

}  // namespace

void GuildTransactionMgrCreate() {
    // A second manager would drop the pending records and start the ids at 1 again, so the old one
    // must be destroyed first.
    ASSERT(!s_transactionMgr);
    s_transactionMgr = std::make_unique<Manager>();
}
void GuildTransactionMgrDestroy() { s_transactionMgr.reset(); }
bool GuildTransactionMgrExists() { return s_transactionMgr != nullptr; }

uint32_t GuildTransactionBegin(uint32_t type, uintptr_t operand, const wchar_t* name) {
    ASSERT(type > GUILD_TRANSACTION_NONE && type < GUILD_TRANSACTIONS);
    if (type == GUILD_TRANSACTION_DISBAND || type == GUILD_TRANSACTION_LEAVE_ALLIANCE ||
        type == GUILD_TRANSACTION_LEAVE_GUILD)
        ASSERT(!operand);
    ASSERT(s_transactionMgr);
    GuildTransaction t = {type, s_transactionMgr->nextId++, {}};
    // Stops after 31 characters. The array was zeroed above, so the last element stays the
    // terminator, and a null name leaves an empty string.
    for (uint32_t i = 0; name && name[i] && i + 1 < GUILD_TRANSACTION_NAME_CHARS; ++i)
        t.name[i] = name[i];
    // The record must be in place before Send, because the result can arrive while Send is still
    // running and would otherwise find nothing to complete.
    s_transactionMgr->pending.push_back(t);
    Send(type, operand, t.id);
    // Looked up again by the local copy's id: the record may already be gone, and the vector may
    // have changed meanwhile.
    return Find(t.id) ? t.id : 0;
}

void GuildTransactionComplete(const GuildTransactionResult& result) {
    GuildTransaction* found = Find(result.id);
    if (!found)
        return;
    // Copied out first, because the slot is about to be overwritten and the texts still need the
    // type and name. Finishing 4 among 4, 5, 6 leaves 6, 5.
    const GuildTransaction t = *found;
    // The last record moves into the finished one's place.
    *found = s_transactionMgr->pending.back();
    // Removed before anything is shown, so the request no longer counts as pending during the
    // report, and a second result with the same id does nothing.
    s_transactionMgr->pending.pop_back();
    if (result.code)
        ShowError(t, result.code);
    else
        ShowSuccess(t);
}

bool GuildTransactionIsPending(uint32_t id) { return Find(id) != nullptr; }

uint32_t GuildTransactionSuccessText(uint32_t type) { return type < GUILD_TRANSACTIONS ? s_types[type].successText : 0; }

// Goes from the specific to the general: the type's own rows, then the table shared by the two
// invitation types, then code 11. Type 10 gives 625 for code 14 and 71292 for code 11; type 5 with
// code 25 gives 0.
uint32_t GuildTransactionErrorText(uint32_t type, uint32_t code) {
    for (const ErrorRow& row : s_errors)
        if (row.type == type && (row.code == code || row.code == ANY_CODE))
            return row.text;
    if (type == GUILD_TRANSACTION_INVITE_GUEST || type == GUILD_TRANSACTION_INVITE_MEMBER)
        for (const auto& row : s_inviteErrors)
            if (row[0] == code)
                return row[1];
    return code == CODE_11 ? TEXT_CODE_11 : 0;
}
