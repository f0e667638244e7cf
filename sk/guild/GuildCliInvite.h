// A guild invitation as the guild client holds it and announces it
// (UI_MSG_GUILD_INVITE_NOTICE carries a pointer to one). The texts come from
// the server: readers bound them by their arrays, a missing terminator
// included.
#pragma once
#include <cstdint>

constexpr uint32_t GUILD_INVITE_NAME_CHARS = 32;
constexpr uint32_t GUILD_INVITE_TAG_CHARS  = 5;

// Invite types.
enum : uint32_t {
    GUILD_INVITE_ALLIANCE = 0,
    GUILD_INVITE_GUEST    = 1,
    GUILD_INVITE_MEMBER   = 2,
};

struct GuildCliInvite {
    wchar_t  guildName[GUILD_INVITE_NAME_CHARS];  // the inviting guild
    wchar_t  guildTag[GUILD_INVITE_TAG_CHARS];
    wchar_t  inviter[GUILD_INVITE_NAME_CHARS];    // who sent it
    uint32_t minutesElapsed;                      // as received
    uint32_t timeReceived;                        // TimeGetMs at reception
    uint32_t date;                                // packed date it was made
    uint32_t index;                               // in the guild client's list
    uint32_t inviteType;                          // GUILD_INVITE_*
    uint8_t  guildKey[16];
};
static_assert(sizeof(wchar_t) == 2, "the invitation's texts are UTF-16");
static_assert(sizeof(GuildCliInvite) == 176, "invitation record");

// The notice's record: the invitation it announces.
struct GuildCliInviteNotice {
    const GuildCliInvite* invite;
};
