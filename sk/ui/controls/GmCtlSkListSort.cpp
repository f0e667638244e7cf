// The eight grouping strategies of the skill lists and the group and entry
// orders.
#include "sk/ui/controls/GmCtlSkListSort.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmSk.h"

#include <cmath>
#include <string>

namespace {

// Maps a skill's facts to a group key, sort code and header title for each sort method, and
// decides the order of groups and entries. SkillListGroupOf builds the key; SkillListGroupTitle
// takes that result with the same method and facts, and for several methods undoes the key's
// encoding, so the two must change together. The frame comparators fetch names, codes and titles
// by message and leave the verdict to the plain comparisons. Nothing here keeps state between
// calls.
constexpr uint32_t TEXT_NEITHER         = 886;
constexpr uint32_t TEXT_NO_CHAPTER      = 888;
constexpr uint32_t TEXT_NO_COST         = 892;
constexpr uint32_t TEXT_STRIKES         = 58915;
constexpr uint32_t TEXT_ENERGY          = 58916;
constexpr uint32_t TEXT_NO_RECHARGE     = 58917;
constexpr uint32_t TEXT_NEVER_RECHARGES = 58918;
constexpr uint32_t TEXT_RECHARGE        = 58919;
constexpr uint32_t TEXT_INSTANT         = 58920;
constexpr uint32_t TEXT_ACTIVATION      = 58921;
constexpr uint32_t TEXT_NOT_ELITE       = 59869;
constexpr uint32_t TEXT_ELITE           = 59870;
// Profession group titles by sort code: none, primary, secondary, other, a
// profession of a list without agent (with its name).
constexpr uint32_t TEXT_PROFESSION[5] = {57818, 57820, 57822, 57819, 57821};
// These codes order the groups and also index TEXT_PROFESSION, so renumbering one means reordering
// that table.
constexpr uint32_t PROFESSION_SORT_NONE = 0, PROFESSION_SORT_PRIMARY = 1, PROFESSION_SORT_SECONDARY = 2,
                   PROFESSION_SORT_OTHER = 3, PROFESSION_SORT_NO_AGENT = 4;
// This one is a mask, while SKILLFLAG_TYPE6_BIT below is a shift count.
constexpr uint32_t SKILLFLAG_ELITE_BIT = 0x4;
constexpr uint32_t SKILLFLAG_TYPE6_BIT = 23;
constexpr uint32_t TYPE_ALIAS_FROM = 16, TYPE_ALIAS_TO = 10, TYPE_FLAGGED = 6, TYPE_ATTACK = 14,
                   TYPE_PROFESSION = 22;
constexpr uint32_t TYPE_DEFAULT_A = 4, TYPE_DEFAULT_B = 11;

// Exactly one of attribute and title must be set and in range. Attribute 20 with title 48 gives
// key 20; attribute 51 with title 3 gives 55. Both set, or a value past its limit, falls back to
// key 51.
uint32_t Key0(const SkillListFacts& f) {
    const bool attribute = f.attribute != SKILL_LIST_NO_ATTRIBUTE, title = f.title != SKILL_LIST_NO_TITLE;
    if (attribute && !title && f.attribute < SKILL_LIST_NO_ATTRIBUTE)
        return f.attribute;
    if (!attribute && title && f.title < SKILL_LIST_NO_TITLE)
        return f.title + SKILL_LIST_TITLE_KEY;
    // Attribute 51 with title 48 is the ordinary neither case and passes without a log line.
    if (attribute || title)
        LOG_MSG_ONCE(2, "Skill list: a skill of attribute %u and title %u groups with neither", f.attribute, f.title);
    return SKILL_LIST_NO_ATTRIBUTE;
}

// Energy wins when a skill has both costs. Energy 10 gives 0x2000A; adrenaline 130 is 6 strikes
// and gives 0x10006. As the key is also the sort code, free skills come first, then strikes, then
// energy.
uint32_t CostKey(const SkillListFacts& f) {
    if (f.energy)
        return SKILL_LIST_KEY_ENERGY + f.energy;
    if (f.adrenaline)
        return SKILL_LIST_KEY_ADRENALINE + SkillListStrikes(f.adrenaline);
    return 0;
}

// Packs four fields into one key: a from bit 28, d from bit 16, t from bit 8 and b from bit 0.
// Type 14 with weaponMask 2 and attackKind 1 gives 0x10020E0B. A field too wide for its slot (d
// above 0xFFF, t or b above 0xFF) would carry into the next one and could merge groups.
uint32_t TypeKey(const SkillListFacts& f) {
    uint32_t a = TYPE_DEFAULT_A, d = 0, b = TYPE_DEFAULT_B, t = f.type;
    if (t == TYPE_ALIAS_FROM)
        t = TYPE_ALIAS_TO;
    // One flag bit splits this type into two groups.
    if (t == TYPE_FLAGGED)
        d = (f.flags >> SKILLFLAG_TYPE6_BIT) & 1;
    if (t == TYPE_ATTACK) {
        d = f.weaponMask;
        a = f.attackKind;
    }
    if (t == TYPE_PROFESSION)
        b = f.profession;
    return ((a * 0x1000 + d) * 0x100 + t) * 0x100 + b;
}

// Rounds to whole milliseconds, so 0.75 s gives 750. The negated comparison sends NaN to 0 along
// with zero and negative times.
uint32_t ActivationKey(float seconds) {
    if (!(seconds > 0))
        return 0;
    double ms = std::floor((double)seconds * 1000 + 0.5);
    // Saturates first, because converting a double outside the range of uint32_t is undefined.
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : (uint32_t)ms;
}

// Profession 0 is tested before the agent, so it keeps code 0 in a list without one. There the
// other professions share code 4 and fall into title order.
uint32_t ProfessionSortCode(uint32_t p, const SkillListAgentProfessions& agent) {
    if (!p)
        return PROFESSION_SORT_NONE;
    if (!agent.hasAgent)
        return PROFESSION_SORT_NO_AGENT;
    if (p == agent.primary)
        return PROFESSION_SORT_PRIMARY;
    return p == agent.secondary ? PROFESSION_SORT_SECONDARY : PROFESSION_SORT_OTHER;
}

CodedString Number(uint32_t id, uint32_t n) { return TextEncode(id, {TextParam(TEXT_PARAM_NUM1, n)}); }

// Both switches below handle activation in their default branch, so a method out of range has to
// be caught before them.
void CheckMethod(uint32_t method) {
    if (method >= SKILL_LIST_SORT_METHODS)
        ErrAssert("sortMethod < SKILL_LIST_SORT_METHODS", __FILE__, __LINE__);
}

}  // namespace

// Adding the remainder test instead of 24 up front avoids overflow near the top of the range. 25
// gives 1, 26 gives 2, 0 gives 0.
uint32_t SkillListStrikes(uint32_t adrenaline) { return adrenaline / 25 + (adrenaline % 25 != 0); }

SkillListGroupKey SkillListGroupOf(uint32_t method, const SkillListFacts& f, const SkillListAgentProfessions& agent) {
    CheckMethod(method);
    switch (method) {
    case SKILL_LIST_SORT_ATTRIBUTE: {
        uint32_t key = Key0(f);
        // The code does not follow the key: attributes (0..50) get 0, titles (52 and up) get 1,
        // and key 51, which lies between them, gets 2 and comes last. Within one code the titles
        // decide.
        return {key, key < SKILL_LIST_NO_ATTRIBUTE ? 0u : key == SKILL_LIST_NO_ATTRIBUTE ? 2u : 1u};
    }
    case SKILL_LIST_SORT_CHAPTER: {
        uint32_t c = f.chapter;
        if (c >= SKILL_LIST_CHAPTERS) {
            LOG_MSG_ONCE(2, "Skill list: chapter %u of a skill is past the chapters; grouped with chapter 0", c);
            c = 0;
        }
        return {c, c};
    }
    case SKILL_LIST_SORT_COST: {
        uint32_t key = CostKey(f);
        return {key, key};
    }
    // Elite skills take 0 so that their group comes first.
    case SKILL_LIST_SORT_ELITE: {
        uint32_t key = (f.flags & SKILLFLAG_ELITE_BIT) ? 0 : 1;
        return {key, key};
    }
    case SKILL_LIST_SORT_PROFESSION: return {f.profession, ProfessionSortCode(f.profession, agent)};
    // SKILL_LIST_RECHARGE_NEVER is a huge number, so its group sorts behind those with ordinary
    // recharge times.
    case SKILL_LIST_SORT_RECHARGE: return {f.recharge, f.recharge};
    // All types share sort code 0, which leaves their order to the titles.
    case SKILL_LIST_SORT_TYPE: return {TypeKey(f), 0};
    default: {
        uint32_t key = ActivationKey(f.activation);
        return {key, key};
    }
    }
}

// The type and activation titles come from the facts and not from the key, so the facts must be
// those of a skill in the group. The sort code is used as an array index and must come from
// SkillListGroupOf.
CodedString SkillListGroupTitle(uint32_t method, const SkillListFacts& f, SkillListGroupKey group) {
    CheckMethod(method);
    switch (method) {
    case SKILL_LIST_SORT_ATTRIBUTE:
        if (group.key < SKILL_LIST_NO_ATTRIBUTE)
            return TextEncodeId(ConstAttribGetName(group.key));
        if (group.key == SKILL_LIST_NO_ATTRIBUTE)
            return TextEncodeId(TEXT_NEITHER);
        return TextEncodeId(ConstTitleGetClientData(group.key - SKILL_LIST_TITLE_KEY)[1]);
    case SKILL_LIST_SORT_CHAPTER:
        return TextEncodeId(group.key ? ConstChapterGetName(group.key) : TEXT_NO_CHAPTER);
    case SKILL_LIST_SORT_COST:
        // The higher base must be tested first: 0x2000A is also above the adrenaline base and
        // would otherwise read as 65546 strikes.
        if (group.key > SKILL_LIST_KEY_ENERGY)
            return Number(TEXT_ENERGY, group.key - SKILL_LIST_KEY_ENERGY);
        if (group.key > SKILL_LIST_KEY_ADRENALINE)
            return Number(TEXT_STRIKES, group.key - SKILL_LIST_KEY_ADRENALINE);
        return Number(TEXT_NO_COST, 0);
    case SKILL_LIST_SORT_ELITE: return TextEncodeId(group.key ? TEXT_NOT_ELITE : TEXT_ELITE);
    case SKILL_LIST_SORT_PROFESSION:
        if (group.sortCode == PROFESSION_SORT_NO_AGENT)
            return TextEncode(TEXT_PROFESSION[PROFESSION_SORT_NO_AGENT],
                              {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstCharGetProfessionName(f.profession)))});
        return TextEncodeId(TEXT_PROFESSION[group.sortCode]);
    case SKILL_LIST_SORT_RECHARGE:
        if (!group.key)
            return Number(TEXT_NO_RECHARGE, 0);
        // Tested before the general case, which would print the marker as a number of seconds.
        if (group.key == SKILL_LIST_RECHARGE_NEVER)
            return Number(TEXT_NEVER_RECHARGES, 0);
        return Number(TEXT_RECHARGE, group.key);
    case SKILL_LIST_SORT_TYPE: return TextEncodeId(f.typeText);
    default: {
        if (!(f.activation > 0))
            return TextEncodeId(TEXT_INSTANT);
        // The local string keeps the characters alive while TextEncode reads them.
        const std::wstring quarters(GmSkFormatQuarters(f.activation));
        return TextEncode(TEXT_ACTIVATION, {TextParam(TEXT_PARAM_CODED1, quarters.c_str())});
    }
    }
}

// Equal names give false, so neither entry counts as after the other and a stable sort keeps their
// order.
bool SkillListEntryAfter(const wchar_t* a, const wchar_t* b) { return StrCmp(a, b) > 0; }

bool SkillListGroupAfter(uint32_t codeA, const wchar_t* titleA, uint32_t codeB, const wchar_t* titleB) {
    if (codeA != codeB)
        return codeB < codeA;
    return StrCmp(titleA, titleB) > 0;
}

uint32_t SkillListEntryCompare(uint32_t a, uint32_t b) {
    std::wstring nameA, nameB;
    nameA.reserve(100);
    nameB.reserve(100);
    FrameSendMsg(a, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME, nullptr, &nameA);
    FrameSendMsg(b, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME, nullptr, &nameB);
    return SkillListEntryAfter(nameA.c_str(), nameB.c_str());
}

uint32_t SkillListGroupCompare(uint32_t a, uint32_t b) {
    uint32_t codeA = 0, codeB = 0;
    FrameSendMsg(a, GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_CODE, nullptr, &codeA);
    FrameSendMsg(b, GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_CODE, nullptr, &codeB);
    // Differing codes settle the order, so the titles are requested only on a tie.
    if (codeA != codeB)
        return codeB < codeA;
    std::wstring titleA, titleB;
    titleA.reserve(100);
    titleB.reserve(100);
    FrameSendMsg(a, GM_CTL_SKILL_LIST_GROUP_MSG_GET_TITLE, nullptr, &titleA);
    FrameSendMsg(b, GM_CTL_SKILL_LIST_GROUP_MSG_GET_TITLE, nullptr, &titleB);
    return SkillListGroupAfter(codeA, titleA.c_str(), codeB, titleB.c_str());
}
