// The records of the unlock notices that name a hero or a reward
// (UI_MSG_UNLOCK_NOTICE_SKILL and UI_MSG_UNLOCK_NOTICE_ITEM, whose ids are
// the game view's kinds 0 and 1 of the unlock blurb): the layout a module
// that announces such an unlock fills and the unlock blurb reads. The other
// two notices carry two words: {mission, value} (UI_MSG_UNLOCK_NOTICE_HERO,
// the character client's map unlock) and {skill, flag}
// (UI_MSG_UNLOCK_NOTICE_ACCOUNT, the account's skill unlock). Texts live
// for the broadcast.
#pragma once
#include <cstdint>

// A hero: its row, and the monster composite and appearance its doll shows.
struct UiMsgUnlockHero {
    uint32_t hero;
    uint32_t reserved;
    uint32_t composite;
    uint32_t appearance;
};
static_assert(sizeof(UiMsgUnlockHero) == 16, "four words");

// A reward: its coded name and description (null: none) and the composite
// whose interface texture is its icon.
struct UiMsgUnlockReward {
    uint32_t       reserved;
    const wchar_t* name;
    const wchar_t* description;
    uint32_t       composite;
};
