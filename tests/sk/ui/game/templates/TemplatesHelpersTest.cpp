// The template rules as tables: the can-apply flags of skill and equipment
// templates for the player's character and for heroes, and the text chosen
// for a set of flags (none where the flags explain nothing).
#include "sk/ui/game/templates/TemplatesHelpers.h"

#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/shared/GmItem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the apply rules as pure functions of a TemplatesFacts value, with no window or live
// character. Outpost builds facts under which a skill template passes, and the cases spoil single
// facts or several at once to see which flags come back. The flags are then turned into a text
// with its names, where only the foremost reason is told. Equipment rules take armor rows from the
// constant item table, and the last test covers the skill ids a template keeps.
constexpr uint32_t PRIMARY = 1, SECONDARY = 2;

// The access masks hold one bit per chapter. If the secondary's chapter were 2, this would give 4,
// and ~4 would take away that chapter alone.
uint32_t ChapterBit() { return 1u << ConstCharGetProfessionChapter(SECONDARY); }

// The baseline: not observing, map 0, all masks full. A case changes only what it wants to fail,
// so a new fact needs a passing value here too. Passing false for controlled makes the target a
// hero.
TemplatesFacts Outpost(bool controlled, bool pvp = false) {
    TemplatesFacts f;
    f.observing           = false;
    f.map                 = 0;
    f.targetPrimary       = PRIMARY;
    f.controlled          = controlled;
    f.pvpCharacter        = pvp;
    f.pvpAccess           = 0xFFFFFFFFu;
    f.pvmAccess           = 0xFFFFFFFFu;
    f.professionsUnlocked = 0xFFFFFFFFu;
    return f;
}

// One attribute of the secondary at 9 makes the template really use that profession. Naming it in
// profSecondary alone does not bring the secondary rules into play, as the end of the next test
// shows.
AccountTemplateDataSkill UsingSecondary(uint32_t primary) {
    AccountTemplateDataSkill d;
    memset(&d, 0, sizeof(d));
    d.profPrimary   = primary;
    d.profSecondary = SECONDARY;
    uint32_t cursor = 0;
    d.attribCount   = 1;
    d.attrib[0]     = ConstAttribNext(SECONDARY, &cursor);
    d.attribValue[0] = 9;
    return d;
}

TEST(TemplatesRules, SkillTemplateFlagsFollowTheTargetAndThePlace) {
    // Breaks several rules at once: observing, map 1 and target profession 5 against the
    // template's 7. Only the HERE flag is expected, so the check must return before it gathers
    // others.
    TemplatesFacts observing = Outpost(true);
    observing.observing      = true;
    observing.map            = 1;
    observing.targetPrimary  = 5;
    TemplatesFacts explorable = Outpost(true);
    explorable.map            = 1;
    TemplatesFacts locked = Outpost(true);
    locked.professionsUnlocked = 0;
    TemplatesFacts pvpNoPvpAccess = Outpost(true, true);
    pvpNoPvpAccess.pvpAccess      = ~ChapterBit();
    TemplatesFacts pveNoAccess = Outpost(true);
    // Both masks lose the chapter, which yields both access flags. With PvM access left, as in
    // pveHasPveOnly, a PvE character passes.
    pveNoAccess.pvpAccess = pveNoAccess.pvmAccess = ~ChapterBit();
    TemplatesFacts pveHasPveOnly = Outpost(true);
    pveHasPveOnly.pvpAccess      = ~ChapterBit();
    // Copied from locked and stripped of PvM access too, so the secondary would fail twice if
    // heroes were tested for it. Only the profession mismatch may show.
    TemplatesFacts hero = locked;
    hero.controlled     = false;
    hero.pvmAccess      = 0;

    const struct {
        const char*    what;
        TemplatesFacts facts;
        uint32_t       primary;
        uint32_t       flags;
    } cases[] = {
        {"all fine", Outpost(true), PRIMARY, 0},
        {"observing answers at once", observing, 7, TEMPLATE_APPLY_ERROR_HERE},
        {"not an outpost", explorable, PRIMARY, TEMPLATE_APPLY_ERROR_HERE},
        {"other profession, secondary locked", locked, 7,
         TEMPLATE_APPLY_ERROR_PROFESSION | TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED},
        {"a hero is never tested for the secondary", hero, 7, TEMPLATE_APPLY_ERROR_PROFESSION},
        {"PvP character without PvP access", pvpNoPvpAccess, PRIMARY, TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS},
        {"PvE character with PvE access only", pveHasPveOnly, PRIMARY, 0},
        {"no access at all", pveNoAccess, PRIMARY,
         TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS | TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.flags, TemplatesSkillsCanApplyWith(c.facts, UsingSecondary(c.primary))) << c.what;

    // The same locked facts that fail above pass here, since no attribute or skill needs the
    // secondary.
    AccountTemplateDataSkill unused = UsingSecondary(PRIMARY);
    unused.attribCount              = 0;   // names a secondary but uses nothing of it
    EXPECT_EQ(0u, TemplatesSkillsCanApplyWith(locked, unused));
}

// The order of the reasons is profession, then access, then the locked secondary. P | L therefore
// gives the profession text, and E | V | L the text for no access at all, not the locked one.
TEST(TemplatesRules, ErrorTextIsTheFirstFailingRuleAndNoneWithoutOne) {
    const uint32_t P = TEMPLATE_APPLY_ERROR_PROFESSION, L = TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED,
                   E = TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS, V = TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS;
    const uint32_t secondaryName = ConstCharGetProfessionName(SECONDARY);
    const uint32_t chapterName   = ConstChapterGetName(ConstCharGetProfessionChapter(SECONDARY));
    // name10 and name11 are the names that go into the text. For the profession text they come
    // from 7 and PRIMARY; the access texts name the secondary and its chapter, and the locked text
    // names the secondary only.
    const struct {
        bool     controlled;
        uint32_t flags, secondary;
        uint32_t text, name10, name11;
    } cases[] = {
        {true, P | L, SECONDARY, TEMPLATES_TEXT_PROFESSION, ConstCharGetProfessionName(7), ConstCharGetProfessionName(PRIMARY)},
        {true, E | V | L, SECONDARY, TEMPLATES_TEXT_NO_ACCESS, secondaryName, chapterName},
        {true, E, SECONDARY, TEMPLATES_TEXT_NO_PVM, secondaryName, chapterName},
        {true, V, SECONDARY, TEMPLATES_TEXT_NO_PVP, secondaryName, chapterName},
        {true, L, SECONDARY, TEMPLATES_TEXT_LOCKED, secondaryName, 0},
        {true, TEMPLATE_APPLY_ERROR_HERE, SECONDARY, 0, 0, 0},   // not here: no text
        {true, 0, SECONDARY, 0, 0, 0},                           // equipment refused without a flag
        {false, L, SECONDARY, 0, 0, 0},                          // a hero has no secondary rules
        {true, V, 0, 0, 0, 0},                                   // no secondary profession
    };
    for (const auto& c : cases) {
        TemplatesErrorText t = TemplatesChooseErrorText(c.controlled, c.flags, PRIMARY, 7, c.secondary);
        EXPECT_EQ(c.text, t.text) << std::hex << c.flags;
        EXPECT_EQ(c.name10, t.name10) << std::hex << c.flags;
        EXPECT_EQ(c.name11, t.name11) << std::hex << c.flags;
        // targetName is set with the profession text and with no other.
        EXPECT_EQ(c.text == TEMPLATES_TEXT_PROFESSION, t.targetName);
    }
}

// A PvP item row for an armor of the profession (0 when the table has none).
uint32_t ArmorRowOf(uint32_t profession) {
    // Row 0 is left out, so that 0 can stand for no match.
    for (uint32_t row = 1; row < ACCOUNT_TEMPLATE_PVP_ITEMS; ++row) {
        const uint32_t* r = ConstItemPvpGetItem(row);
        if (r[0] && r[2] == profession)
            return row;
    }
    return 0;
}

// A controlled PvE character is refused outright, a PvP character or a hero is judged by the
// armor's profession, and a weapon is not judged at all.
TEST(TemplatesRules, EquipmentChecksOnlyArmorAndOnlyPvpCharactersOrHeroes) {
    // Looks the slots up through their mask bits instead of fixing numbers: first a slot that
    // holds armor, then one that does not.
    uint32_t armorSlot = 0;
    while (armorSlot < 9 && !GmItemEquipMaskHasArmor(1u << armorSlot))
        ++armorSlot;
    ASSERT_LT(armorSlot, 9u);
    uint32_t weaponSlot = 0;
    while (weaponSlot < 9 && GmItemEquipMaskHasArmor(1u << weaponSlot))
        ++weaponSlot;
    // ownRow may be 0 when the table has no armor for PRIMARY, so its check further down is
    // conditional. A row for profession 7 is required.
    uint32_t otherRow = ArmorRowOf(7), ownRow = ArmorRowOf(PRIMARY);
    ASSERT_NE(0u, otherRow);

    // Uses the same profession 7 row as wrongArmor. Only the slot differs, so the slot decides
    // whether the row is checked.
    AccountTemplateDataEquip weaponOnly = {};
    weaponOnly.count                    = 1;
    weaponOnly.item[0]                  = {weaponSlot, otherRow, 0, {0, 0, 0}, 0};
    AccountTemplateDataEquip wrongArmor = {};
    wrongArmor.count                    = 1;
    wrongArmor.item[0]                  = {armorSlot, otherRow, 0, {0, 0, 0}, 0};

    // 99 is a marker: a refusal must leave the caller's profession untouched.
    uint32_t profession = 99;
    EXPECT_EQ(TEMPLATES_APPLY_REFUSED, TemplatesEquipmentCanApplyWith(Outpost(true, false), wrongArmor, &profession));
    EXPECT_EQ(99u, profession);
    EXPECT_EQ(0u, TemplatesEquipmentCanApplyWith(Outpost(true, true), weaponOnly, &profession));
    // CHAR_PROFESSIONS reports that no armor named a profession.
    EXPECT_EQ((uint32_t)CHAR_PROFESSIONS, profession);
    EXPECT_EQ(TEMPLATE_APPLY_ERROR_PROFESSION, TemplatesEquipmentCanApplyWith(Outpost(false), wrongArmor, &profession));
    EXPECT_EQ(7u, profession);
    if (ownRow) {
        wrongArmor.item[0].pvpItemIndex = ownRow;
        EXPECT_EQ(0u, TemplatesEquipmentCanApplyWith(Outpost(true, true), wrongArmor, &profession));
        EXPECT_EQ(PRIMARY, profession);
    }
    TemplatesFacts observing = Outpost(false);
    observing.observing      = true;
    // The profession pointer may be null here, as the observing answer comes without one.
    EXPECT_EQ(TEMPLATE_APPLY_ERROR_HERE, TemplatesEquipmentCanApplyWith(observing, wrongArmor, nullptr));
}

// One special id is swapped for the id it is stored as, while 0 and the first id past the table
// both give 0.
TEST(TemplatesRules, SlottedSkillsAreKeptAsTheTemplateNamesThem) {
    EXPECT_EQ(TEMPLATES_SKILL_STORED_AS, TemplatesStoredSkill(TEMPLATES_SKILL_REPLACED));
    EXPECT_EQ(0u, TemplatesStoredSkill(0));
    EXPECT_EQ(0u, TemplatesStoredSkill(CONST_SKILLS));
    // Searches the table for the first skill with a usable link and checks that one. Links to
    // TEMPLATES_SKILL_REPLACED are passed over, because that id has a mapping of its own.
    for (uint32_t s = 1; s < CONST_SKILLS; ++s) {
        const ConstSkillData* row = ConstSkillGetData(s);
        if ((row->flags & 0x400000) && row->linkedSkill < CONST_SKILLS && row->linkedSkill != TEMPLATES_SKILL_REPLACED) {
            EXPECT_EQ(row->linkedSkill, TemplatesStoredSkill(s)) << s;   // its alternative
            break;
        }
    }
}

}  // namespace
