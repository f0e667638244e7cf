// The guild transaction manager: every change the guild window asks of the
// game server. A page starts a request with GuildTransactionBegin (a type,
// its operand and a display name); the manager numbers it, keeps a record and
// sends it through the guild client, whose UI_MSG_GUILD_TRANSACTION_RESULT
// {id, code} the guild window hands to GuildTransactionComplete: success is a
// chat line (channel 10), failure a message box. One manager lives while the
// guild window does; ids start at 1 in each and are never reused. Game
// thread.
#pragma once
#include <cstdint>

enum : uint32_t {
    GUILD_TRANSACTION_NONE                 = 0,
    GUILD_TRANSACTION_PROMOTE_OFFICER      = 1,    // 186 (member name)
    GUILD_TRANSACTION_PASS_LEADERSHIP      = 2,    // 187 (member name)
    GUILD_TRANSACTION_DISBAND              = 3,    // 194, the leader as the last member
    GUILD_TRANSACTION_ACCEPT_ALLIANCE      = 4,    // 189 (invitation index)
    GUILD_TRANSACTION_ACCEPT_MEMBER        = 5,    // 189 (invitation index)
    GUILD_TRANSACTION_INVITE_ALLIANCE      = 6,    // 188 (guild name)
    GUILD_TRANSACTION_DECLINE_ALLIANCE     = 7,    // 190 (invitation index), also a guest's
    GUILD_TRANSACTION_DECLINE_MEMBER       = 8,    // 190 (invitation index)
    GUILD_TRANSACTION_INVITE_GUEST         = 9,    // 188 (name)
    GUILD_TRANSACTION_INVITE_MEMBER        = 10,   // 188 (name)
    GUILD_TRANSACTION_REMOVE_GUEST         = 11,   // 191 (member name)
    GUILD_TRANSACTION_REMOVE_ALLIANCE_GUILD = 12,  // 192 (guild id)
    GUILD_TRANSACTION_REMOVE_MEMBER        = 13,   // 193 (member name)
    GUILD_TRANSACTION_LEAVE_ALLIANCE       = 14,   // 195
    GUILD_TRANSACTION_LEAVE_GUILD          = 15,   // 194
    GUILD_TRANSACTION_DEMOTE               = 16,   // 196 (member name)
    GUILD_TRANSACTION_CANCEL_ALLIANCE_INVITE = 17, // 198 (guild name)
    GUILD_TRANSACTION_CANCEL_MEMBER_INVITE = 18,   // 198 (name)
    GUILD_TRANSACTIONS                     = 19,
};

constexpr uint32_t GUILD_TRANSACTION_NAME_CHARS = 32;
constexpr uint32_t GUILD_TRANSACTION_CHAT_CHANNEL = 10;
constexpr uint32_t GUILD_TRANSACTION_JOIN_SOUND = 134892;   // the sound of a member invitation accepted

// The result of a request (UI_MSG_GUILD_TRANSACTION_RESULT's payload).
struct GuildTransactionResult {
    uint32_t id;
    uint32_t code;
};

// Creates and destroys the one manager (with the guild window); records
// still pending at the destruction are dropped.
void GuildTransactionMgrCreate();
void GuildTransactionMgrDestroy();
bool GuildTransactionMgrExists();

// Starts a request: the operand is the name (a const wchar_t*) or the
// number (an invitation index, a guild id) the type's request takes, 0 for
// the types without one (3, 14, 15); name (null: none) is shown with the
// result, cut to GUILD_TRANSACTION_NAME_CHARS - 1. Returns the id while the
// request is pending, 0 when its result came at once (the box is shown then).
uint32_t GuildTransactionBegin(uint32_t type, uintptr_t operand, const wchar_t* name);
// Finishes the request with the result's id: the chat line or the box; an
// id with no record (or no manager) does nothing.
void GuildTransactionComplete(const GuildTransactionResult& result);
// Whether a request of that id is pending.
bool GuildTransactionIsPending(uint32_t id);

// The text ids: the chat line of a type's success, the box of a failure
// (code 11 without an entry of its own: 71292; 0: the generic box, text 617
// with the type's name, the name and the code).
uint32_t GuildTransactionSuccessText(uint32_t type);
uint32_t GuildTransactionErrorText(uint32_t type, uint32_t code);
