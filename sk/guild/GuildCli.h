// The guild client, as far as the interface reads it. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t GUILD_TEXTS = 3;

// One of the player's guild's texts (index below GUILD_TEXTS) as a literal
// text, or null when it is not set.
const wchar_t* GuildCliGetGuildText(uint32_t index);
