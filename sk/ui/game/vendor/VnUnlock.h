// What the unlock pages share: the unlock kinds, and the two panels that
// show what an unlock costs. An unlock costs reward points (character
// statistic 11) unless the account holds a free unlock of the matching
// account unlock type (sk/ui/shared/UiAccountFeature.h).
//
// The reward points panel (VnRewardPointsProc) shows the balance (style
// VN_REWARD_STYLE_BALANCE, following it) or the price of the selected
// unlock and whether it is free; with VN_REWARD_STYLE_COLOR its text turns
// red when nothing is affordable. The account features summary
// (VnAccountFeaturesSummaryProc, style VN_SUMMARY_STYLE_INCLUDE_ALL) lists
// the free unlocks left, the one the selection would use highlighted.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

// Unlock kinds, set by the pages on both panels.
enum : uint32_t {
    VN_UNLOCK_KIND_ITEM          = 0,   // a component without a target type
    VN_UNLOCK_KIND_ITEM_TARGETED = 1,   // a component for a target item type
    VN_UNLOCK_KIND_SKILL         = 2,
    VN_UNLOCK_KIND_SKILL_ELITE   = 3,   // a skill whose row has flag 0x4
    VN_UNLOCK_KIND_NONE          = 4,
};
constexpr uint32_t VN_STAT_REWARD_POINTS = 11;

// The account unlock type an unlock of a kind uses: 0 → 0 while one of
// type 0 is free, else 1; 1 → 2 while one of type 2 is free, else 1;
// 2 → 3; 3 → 4; ACCOUNT_UNLOCK_TYPES for kind 4 and past.
uint32_t VnUnlockAccountType(uint32_t kind);
// Kind 4 never; a free unlock of the kind's type always; else the balance
// must reach the price.
bool VnUnlockCanAfford(uint32_t kind, uint32_t price, uint32_t balance);
// The panels' texts (thread buffers).
CodedString VnRewardPointsText(bool balanceStyle, uint32_t kind, uint32_t value);
CodedString VnAccountFeaturesText(uint32_t highlightKind);
// True when no account unlock type has a free unlock.
bool VnAccountFeaturesDepleted();

enum : uint32_t {
    VN_REWARD_STYLE_COLOR   = 0x1000,
    VN_REWARD_STYLE_BALANCE = 0x2000,
    VN_SUMMARY_STYLE_INCLUDE_ALL = 0x1000,
};
enum : uint32_t {
    VN_REWARD_MSG_CAN_AFFORD = 70,   // out u32; not in the balance style
    VN_REWARD_MSG_SET_PRICE  = 71,   // param price
    VN_REWARD_MSG_SET_KIND   = 72,   // param kind
    VN_SUMMARY_MSG_DEPLETED  = 70,   // out u32: 1 when no free unlock is left
    VN_SUMMARY_MSG_SET_KIND  = 71,   // param the highlighted kind
};
constexpr uint32_t VN_REWARD_COLOR_SHORT  = 0xfffc423b;
constexpr uint32_t VN_REWARD_COLOR_NORMAL = 0xffffeab8;

uint32_t VnRewardPointsProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnAccountFeaturesSummaryProc(const FrameMsgHdr* hdr, void* param, void* result);

// The skill a trainer or the unlock page shows for an offered one (its
// linked skill when the row has one and lacks flag 0x400000) and the skill
// a request names for a selected one (its linked skill when the row has
// one and flag 0x400000). Skills off the table stay as they are.
uint32_t VnSkillShown(uint32_t skill);
uint32_t VnSkillRequested(uint32_t skill);

// The lists the game server sends for an unlock page: UI_MSG_CHAR_TRANSACTION_
// SKILLS {service, the unlocked skills, the locked ones}.
struct VnTransactionSkills {
    uint32_t        service, countA;
    const uint32_t* skillsA;
    uint32_t        countB;
    const uint32_t* skillsB;
};

// The skill unlock page (service 16): children and requests.
enum : uint32_t {
    VN_UNLOCK_SKILL_CHILD_SUMMARY = 0,
    VN_UNLOCK_SKILL_CHILD_UNLOCK  = 1,
    VN_UNLOCK_SKILL_CHILD_CANCEL  = 2,
    VN_UNLOCK_SKILL_CHILD_BOX     = 3,
    VN_UNLOCK_SKILL_CHILD_LIST    = 4,
    VN_UNLOCK_SKILL_CHILD_BALANCE = 5,
    VN_UNLOCK_SKILL_CHILD_PRICE   = 6,
    VN_UNLOCK_SKILL_CHILD_HELP    = 7,
    VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION = 8,   // 8-17, professions 1-8, 10, 9
    VN_UNLOCK_SKILL_PROFESSION_BUTTONS     = 10,
};
constexpr uint32_t VN_UNLOCK_SKILL_ACTION       = 0x10000000;   // | skill, or | profession << 16 for a list
constexpr uint32_t VN_UNLOCK_SKILL_PRICE        = 1000;
constexpr uint32_t VN_UNLOCK_SKILL_PRICE_ELITE  = 3000;
constexpr uint32_t VN_UNLOCK_ENTRY_UNLOCKED     = 5;
// The profession of a profession button (child code).
uint32_t VnUnlockSkillButtonProfession(uint32_t childCode);

// The hero unlock page (service 14): a hero list with a preview of the
// chosen hero, the balance, the chosen hero's price, Unlock and Cancel.
// Unlock asks for skill action 0x0e000000 | hero; the done outcome for
// service 14 marks the hero unlocked and the window stays open. Heroes come
// with UI_MSG_CHAR_TRANSACTION_HEROES {u32, count, records}; a hero past
// the hero table is logged and not listed.
enum : uint32_t {
    VN_UNLOCK_HERO_CHILD_HELP    = 0,
    VN_UNLOCK_HERO_CHILD_BALANCE = 1,
    VN_UNLOCK_HERO_CHILD_PRICE   = 2,
    VN_UNLOCK_HERO_CHILD_LIST    = 3,
    VN_UNLOCK_HERO_CHILD_UNLOCK  = 4,
    VN_UNLOCK_HERO_CHILD_CANCEL  = 5,
    VN_UNLOCK_HERO_CHILD_BOX     = 6,
};
constexpr uint32_t VN_UNLOCK_HERO_ACTION = 0x0e000000;
constexpr uint32_t VN_HERO_FLAG_UNLOCKED = 0x2;   // of a hero record's and definition's flags

// A hero as the list's entries keep it and the preview shows it.
struct VnHeroDef {
    uint32_t hero, profession, compositeA, compositeB, price, flags;
};
static_assert(sizeof(VnHeroDef) == 24, "six words");

// The hero preview (VnHeroPreviewProc): class message 70 hides it, 71
// (const VnHeroDef*) shows that hero's model, name, profession and
// description. It measures the width given, at most 150 high.
enum : uint32_t {
    VN_HERO_PREVIEW_MSG_CLEAR = 70,
    VN_HERO_PREVIEW_MSG_SHOW  = 71,
    VN_HERO_PREVIEW_CHILD_DOLL = 0,
    VN_HERO_PREVIEW_CHILD_NAME = 1,
    VN_HERO_PREVIEW_CHILD_PROFESSION = 2,
    VN_HERO_PREVIEW_CHILD_DESCRIPTION = 3,
};
constexpr float VN_HERO_PREVIEW_MAX_HEIGHT = 150;
uint32_t VnHeroPreviewProc(const FrameMsgHdr* hdr, void* param, void* result);

// The item unlock page (service 15): upgrade components in sections by
// profession, filtered by twelve item type buttons. A type button asks for
// its components with skill action 0x0f000000 | type; the list comes as
// UI_MSG_CHAR_TRANSACTION_ITEMS {service, count, item ids}. Unlock sends
// the item transaction receiving the selected component; the server swaps
// the entry with UI_MSG_CHAR_TRANSACTION_ITEM_REPLACED {15, old, new}.
enum : uint32_t {
    VN_UNLOCK_ITEM_CHILD_SUMMARY = 0,
    VN_UNLOCK_ITEM_CHILD_UNLOCK  = 1,
    VN_UNLOCK_ITEM_CHILD_CANCEL  = 2,
    VN_UNLOCK_ITEM_CHILD_BOX     = 3,
    VN_UNLOCK_ITEM_CHILD_DETAIL  = 4,
    VN_UNLOCK_ITEM_CHILD_LIST    = 5,
    VN_UNLOCK_ITEM_CHILD_BALANCE = 6,
    VN_UNLOCK_ITEM_CHILD_PRICE   = 7,
    VN_UNLOCK_ITEM_CHILD_HELP    = 8,
    VN_UNLOCK_ITEM_CHILD_FIRST_TYPE = 9,   // 9-20
    VN_UNLOCK_ITEM_TYPE_BUTTONS     = 12,
};
// Children of a section and of an entry.
enum : uint32_t {
    VN_UNLOCK_ITEM_SECTION_HEADER = 0,
    VN_UNLOCK_ITEM_SECTION_ITEMS  = 1,
    VN_UNLOCK_ITEM_ENTRY_TAG      = 4,
};
// Class messages of a section.
enum : uint32_t {
    VN_UNLOCK_ITEM_SECTION_MSG_DESELECT = 70,
    VN_UNLOCK_ITEM_SECTION_MSG_ADD      = 72,   // param: pointer to the item id
    VN_UNLOCK_ITEM_SECTION_MSG_SELECTED = 74,   // out: the selected item, 0 for none
};
constexpr uint32_t VN_UNLOCK_ITEM_ACTION      = 0x0f000000;   // | item type
constexpr uint32_t VN_UNLOCK_ITEM_NO_HEADER   = 11;           // section parameter
// The item type of a type button (child code); VN_ITEM_TYPE_NONE off the row.
uint32_t VnUnlockItemButtonType(uint32_t childCode);
// The unlock kind of a component: 4 for no component; by its target item
// type 0 → 0, a weapon or offhand type → 1. False (and kind 4) for any other
// target type.
bool VnUnlockItemKind(uint32_t item, uint32_t* kind);
uint32_t VnUnlockItemSectionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t VnUnlockItemEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
