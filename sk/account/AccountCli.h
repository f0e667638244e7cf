// The account client, as far as the interface reads it: the account's
// feature counts, its unlock bits and the skills unlocked for it. Login
// state: it lives from the first account row to AccountCliReset. Game thread.
//
// The server's account messages (codes 15-30, AccountMsg.cpp) are read this
// way (the loopback game server speaks the same):
//   15 {u16 unlock, u32 word, str64 name, str256 description}  the coded
//        name and description of an unlock (a PvP upgrade, below
//        ITEM_PVP_UNLOCK_COUNT) and the unlock row's word they were built
//        for, kept as AccountCliSetUnlockText keeps them (with its
//        broadcast); the name must not be empty, and both must be whole
//        coded texts (an empty description: none)
//   16 {u16 feature, u16 granted, u16 used}  a feature's counts; the free
//        units are granted minus used (0 when more are used than granted);
//        UI_MSG_ACCOUNT_FEATURE_CHANGED {feature} when they changed
//   18 {u16 skill}  a skill became unlocked for the account:
//        UI_MSG_ACCOUNT_SKILL_UNLOCKED {skill, 0}
//   26 {u16 first word, u8 last, u32 words[<= 64]}  a piece of the bit array
//        of unlocked skills, from word `first word` on; a piece from word 0
//        starts the array anew, and the piece marked last ends it with
//        UI_MSG_ACCOUNT_SKILLS_RESET
//   30 {u32 words[<= 128]}  the account's unlock bits, the whole array (bit n
//        = unlock n owned); from then on the unlocks count as arrived, and
//        UI_MSG_ACCOUNT_UNLOCKS_READY is broadcast
// Rows 17, 19-25, 27-29 carry nothing the client reads: accepted as they are.
// A feature of ACCOUNT_FEATURES or more, a skill of CONST_SKILLS or more, a
// piece that would end past the skill array's bound and an unlock text row
// past the unlocks or with a text that is not a coded one are logged and
// dropped.
#pragma once
#include <cstdint>

constexpr uint32_t ACCOUNT_TEMPLATE_TYPES     = 2;
constexpr uint32_t ACCOUNT_SKILL_BITS_WORDS   = 128;   // bound of the unlocked-skill array
constexpr uint32_t ACCOUNT_UNLOCK_BITS_WORDS  = 128;   // bound of the unlock bits (row 30)
constexpr uint32_t ACCOUNT_UNLOCK_NAME_CHARS  = 64;    // the texts of row 15, their zero included
constexpr uint32_t ACCOUNT_UNLOCK_DESCRIPTION_CHARS = 256;

// The type (0 or 1) of a template code text; ACCOUNT_TEMPLATE_TYPES or more
// when the text is no template code.
uint32_t AccountCliTemplateGetType(const wchar_t* code);

// Lifecycle: forget everything (a new account); the broadcast of the UI
// messages (null: none).
void AccountCliReset();
void AccountCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
// The server's rows 15-30; always 1 (a bad row is logged and dropped).
uint32_t AccountCliDispatch(const void* record, void* param);

// The account's unlock bits (one per unlockable content id). Until they
// arrive none is set, every unlock counts as missing and UnlocksReady is
// false. Set replaces them all (count words) as row 30 does, without the
// broadcast. GetUnlockBits gives the words and their count (the pointer
// stays valid until the next change).
void            AccountCliSetUnlockBits(const uint32_t* words, uint32_t count);
bool            AccountCliUnlockTest(uint32_t bit);
const uint32_t* AccountCliGetUnlockBits(uint32_t* count);
bool            AccountCliUnlocksReady();

// The name and description of an unlock (coded texts), once they are
// built: Set keeps them (replacing older ones) and broadcasts
// UI_MSG_ACCOUNT_UNLOCK_TEXT {AccountUnlockTextMsg}; Get gives them (the
// pointers stay valid until the next Set of that unlock or the reset) and
// false with both null while the unlock has none.
struct AccountUnlockTextMsg {
    uint32_t       unlock;
    const wchar_t* name;
    const wchar_t* description;
    uint32_t       word;   // the unlock row's word the texts were built for
};
void AccountCliSetUnlockText(uint32_t unlock, const wchar_t* name, const wchar_t* description, uint32_t word);
bool AccountCliGetUnlockText(uint32_t unlock, uint32_t flags, const wchar_t** name, const wchar_t** description);

// Whether a skill is unlocked for the account.
bool AccountCliIsSkillUnlocked(uint32_t skill);

// The account's feature counts (feature 100: bought storage panes), as the
// server grants them; a feature never granted counts 0. GetAvailable is the
// free units. Set replaces one feature's granted count (none used).
void     AccountCliFeatureSetCount(uint32_t feature, uint32_t count);
uint32_t AccountCliFeatureGetCount(uint32_t feature);
uint32_t AccountCliFeatureGetAvailable(uint32_t feature);

// The account's current promotion row; ACCOUNT_PROMOTIONS (10) for none.
uint32_t AccountCliGetPromotion();
