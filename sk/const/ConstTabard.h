// A guild's tabard (the cape its members wear): seven little-endian words,
// as the guild server sends them, the tabard purchase carries them and the
// composite models paint them. Colours are packed guild colours
// (ConstColorPackGuild: id << 4 | brightness); the pattern group, pattern and
// emblem index the guild tables (Const.h); the server's words are checked
// against those tables where they are used.
#pragma once
#include <cstdint>

struct GuildTabard {
    uint32_t backgroundColor;
    uint32_t patternColor;
    uint32_t emblemColor;
    uint32_t patternGroup;   // 0..8 (ConstGuildGetPatternGroupCount)
    uint32_t pattern;        // 0..31 (ConstGuildGetPatternCount)
    uint32_t emblem;         // 0..171 (ConstGuildGetValidEmblemCount)
    uint32_t overlay;        // kept from the guild's tabard; never chosen
};
static_assert(sizeof(GuildTabard) == 28, "seven words");
