// The guild client, as far as the interface reads it. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t GUILD_TEXTS = 3;

// One of the player's guild's texts (index below GUILD_TEXTS) as a literal
// text, or null when it is not set.
const wchar_t* GuildCliGetGuildText(uint32_t index);

// The player's guild (0: none) and a guild's cape record (a
// CompositeCapeRecord; null: none). The guild list is not kept yet: the
// product answers none.
uint32_t    GuildCliGetPlayerGuild();
const void* GuildCliGetGuildCape(uint32_t guild);
