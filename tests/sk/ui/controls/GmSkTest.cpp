// The skill texts on the constant skill table and a recording character
// client: type texts with their plain and full-description variants, the
// values and placeholders of a description, quarters, the attribute and
// title levels (a title divisor of 0 gives 0), the mission rules, the
// hot-key use's target order; and the skill tooltip: its children, its
// hint lines, its layout, the description it keeps current, and the list
// entry, progress control and card that show it.
#include "../UiCharFakes.h"
#include "../UiTestSupport.h"
#include "../../pref/PrefTestSupport.h"

#include "engine/controls/CtlTextMl.h"
#include "engine/frame/FrPrivate.h"
#include "sk/const/Const.h"
#include "sk/const/ConstText.h"
#include "sk/pref/Pref.h"
#include "engine/controls/CtlView.h"
#include "sk/ui/controls/GmCtlSkCard.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkProgress.h"
#include "sk/ui/controls/GmCtlSkStat.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Coded texts are handled as character pointers, and comparing those would compare addresses. The
// copy makes a comparison by content possible; null becomes an empty string.
std::wstring S(CodedString coded) { return coded ? std::wstring(coded) : std::wstring(); }
std::wstring Number(uint32_t n) { return S(TextEncode(4, {TextParam(TEXT_PARAM_NUM1, n)})); }
std::wstring Range(uint32_t a, uint32_t b) {
    return S(TextEncode(859, {TextParam(TEXT_PARAM_NUM1, a), TextParam(TEXT_PARAM_NUM1 + 1, b)}));
}
// Markup can only be joined to other coded texts when it is coded itself, so the plain characters
// are wrapped as the string parameter of text 8.
std::wstring Literal(const wchar_t* text) { return S(TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)})); }
// A value that grows with the attribute: its number in light green.
std::wstring Scaled(const std::wstring& number) {
    // The parts are kept in named strings because each append takes raw pointers, which have to
    // stay valid during the call.
    const std::wstring open = Literal(L"<c=#8fff8f>");
    const std::wstring body = S(TextAppendCoded(open.c_str(), number.c_str()));
    return S(TextAppendCoded(body.c_str(), Literal(L"</c>").c_str()));
}
// The formatter works in a buffer that ends with this function, so the copy made by S has to be
// taken before the return.
std::wstring Value(int32_t rank0, int32_t rank15, uint32_t low, uint32_t high) {
    std::wstring buffer;
    return S(GmSkFormatValueRange(&buffer, rank0, rank15, low, high));
}

// The first skill of the table whose row passes the test.
uint32_t FindSkill(const std::function<bool(const ConstSkillData&)>& test) {
    // The search starts at 1, which leaves 0 free to mean that no row fits; the tests assert on
    // that before they use the number.
    for (uint32_t skill = 1; skill < CONST_SKILLS; ++skill)
        if (test(*ConstSkillGetData(skill)))
            return skill;
    return 0;
}

class GmSkTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Preference changes are passed on to the frames, which the open tooltips need to follow
        // the concise setting. Each test starts with full descriptions, since the setting would
        // otherwise carry over from the one before.
        g_prefFake.toFrames = true;
        PrefSetFlag(GM_SK_PREF_CONCISE, 0);
    }
};

}  // namespace

// --- Type texts -------------------------------------------------------------------------------

TEST(GmSkTypeText, TheTablesGiveEachTypeItsTextAndVariant) {
    // Elite and range flags choose a variant only where the type has one: type 4 goes from 64891
    // to 64889 with elite, while type 6 ignores touch and keeps 950. The last argument is the
    // skill's number, which the log line for a missing text names.
    struct Case {
        const char* what;
        uint32_t    type, flags, want;
    } cases[] = {
        {"type 1", 1, 0, 34036},
        {"type 3 elite", 3, SKILLFLAG_ELITE, 957},
        {"type 4 touch", 4, SKILLFLAG_TOUCH, 64891},
        {"type 4 touch elite", 4, SKILLFLAG_TOUCH | SKILLFLAG_ELITE, 64889},
        {"type 5 half range", 5, SKILLFLAG_HALF_RANGE, 64887},
        {"type 6 with touch: no variant", 6, SKILLFLAG_TOUCH, 950},
        {"type 6's second text", 6, 0x800000, 92313},
        {"type 6's second text, elite", 6, 0x800000 | SKILLFLAG_ELITE, 92312},
        {"type 7 half range elite", 7, SKILLFLAG_HALF_RANGE | SKILLFLAG_ELITE, 82818},
        {"type 10 touch", 10, SKILLFLAG_TOUCH, 64895},
        {"type 26 elite", 26, SKILLFLAG_ELITE, 39729},
        {"type 29", 29, 0, 51773},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, GmSkGetCommonTypeTextId(c.type, c.flags, 1)) << c.what;

    // The compatibility is a set of bits, as in 185 = 128 + 32 + 16 + 8 + 1, and such combinations
    // have texts too. With a combo state the text is chosen by that state as well.
    struct Attack {
        const char* what;
        uint32_t    compat, combo, flags, want;
    } attacks[] = {
        {"compatibility 1", 1, 0, 0, 913},
        {"compatibility 2 half range", 2, 0, SKILLFLAG_HALF_RANGE, 64883},
        {"compatibility 64 touch elite", 64, 0, SKILLFLAG_TOUCH | SKILLFLAG_ELITE, 71974},
        {"compatibility 255 elite", 255, 0, SKILLFLAG_ELITE, 912},
        {"compatibility 8, combo 1", 8, 1, 0, 927},
        {"compatibility 8, combo 3 elite", 8, 3, SKILLFLAG_ELITE, 926},
        {"compatibility 185, combo 2", 185, 2, 0, 919},
    };
    for (const Attack& c : attacks)
        EXPECT_EQ(c.want, GmSkGetAttackTypeTextId(c.compat, c.combo, c.flags, 1)) << c.what;
}

TEST_F(GmSkTest, AMissingTextIsLoggedAndShownAsTheFallback) {
    UiLogReader log;
    // Each miss gives the fallback and one log line, in the order of the calls. The third call has
    // a compatibility that does have a text by itself; it fails on the combo state 1 and so takes
    // a different message.
    EXPECT_EQ(GM_SK_TEXT_MISSING, GmSkGetCommonTypeTextId(14, 0, 77));
    EXPECT_EQ(GM_SK_TEXT_MISSING, GmSkGetAttackTypeTextId(8, 0, 0, 78));
    EXPECT_EQ(GM_SK_TEXT_MISSING, GmSkGetAttackTypeTextId(2, 1, 0, 79));
    std::vector<std::wstring> lines = log.Take();
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"There is no string to describe skill 77's type."));
    EXPECT_NE(
        std::wstring::npos,
        lines[1].find(L"There is no string to describe an attack skill with attackCompat flags of 0x0008. (skill 78)"));
    EXPECT_NE(std::wstring::npos,
              lines[2].find(L"provides combo state 1 and has attackCompat flags of 0x0002. (skill 79)"));
}

// Full descriptions drop the touch and half-range variants, the plain type
// name drops elite too; concise descriptions keep them all.
TEST_F(GmSkTest, PlainAndFullTypeTextsClearTheirFlags) {
    // The rows are found by their properties and not by fixed numbers. The expected ids tie in
    // with the table test above: 64889 is type 4 with touch and elite, 949 has only elite left,
    // and 948 has neither.
    const uint32_t touchElite = FindSkill([](const ConstSkillData& r) {
        return r.type == 4 && (r.flags & SKILLFLAG_TOUCH) && (r.flags & SKILLFLAG_ELITE);
    });
    const uint32_t half       = FindSkill([](const ConstSkillData& r) {
        return r.type == 5 && (r.flags & SKILLFLAG_HALF_RANGE) && !(r.flags & SKILLFLAG_ELITE);
    });
    ASSERT_TRUE(touchElite && half) << "the table holds both kinds of row";
    struct Case {
        uint32_t skill, concise;
        bool     plain;
        uint32_t want;
    } cases[] = {
        {touchElite, 1, false, 64889}, {touchElite, 0, false, 949}, {touchElite, 1, true, 948},
        {touchElite, 0, true, 948},    {half, 1, false, 64887},     {half, 0, false, 946},
    };
    for (const Case& c : cases) {
        PrefSetFlag(GM_SK_PREF_CONCISE, c.concise);
        EXPECT_EQ(c.want, GmSkGetTypeTextId(c.skill, c.plain))
            << c.skill << " concise " << c.concise << " plain " << c.plain;
    }
    // The name of a type is its plain text, so it gives 948 for a skill that is both touch and
    // elite.
    EXPECT_EQ(S(TextEncodeId(948)), S(GmSkGetTypeName(touchElite)));
}

TEST_F(GmSkTest, SomeTypesHaveNoTypeLine) {
    const uint32_t t17 = FindSkill([](const ConstSkillData& r) { return r.type == 17; });
    const uint32_t t29 = FindSkill([](const ConstSkillData& r) { return r.type == 29; });
    ASSERT_TRUE(t17 && t29);
    EXPECT_EQ(GM_SK_TEXT_NONE, GmSkGetTypeTextId(t17, false));
    EXPECT_EQ(51773u, GmSkGetTypeTextId(t29, false));
    // The same skill that just answered 51773 is asked again, so only the chapter setting can
    // account for the change.
    g_uiChar.chapterFive = true;
    EXPECT_EQ(GM_SK_TEXT_NONE, GmSkGetTypeTextId(t29, false)) << "type 29 has none in chapter 5";
}

// --- Values and descriptions -----------------------------------------------------------------

TEST_F(GmSkTest, ScalingValuesAreLightGreenAndNeverBelowZero) {
    // A value runs in a line from rank 0 to rank 15. With the ends -10 and 5, rank 12 gives -10 +
    // 15 x 12 / 15 = 2, and rank 0 gives -10, which is shown as 0. Colour depends on the ends
    // being different, not on the levels.
    EXPECT_EQ(Number(5), Value(5, 5, 0, 12)) << "equal ends: a plain number";
    EXPECT_EQ(Scaled(Range(5, 17)), Value(5, 20, 0, 12)) << "5 + round(15 x 12 / 15)";
    EXPECT_EQ(Scaled(Number(17)), Value(5, 20, 12, 12)) << "equal levels still scale";
    EXPECT_EQ(Scaled(Range(0, 2)), Value(-10, 5, 0, 12)) << "below 0 shows 0";
}

// Skill 3's row: attribute 5 and the pairs 3, 1 and 2 {5, 20}, {15, 75},
// {1, 7}; placeholder n takes pair n.
TEST_F(GmSkTest, ADescriptionFillsEachPlaceholderFromItsOwnPair) {
    const ConstSkillData* row = ConstSkillGetData(3);
    // These checks pin the row that the expected texts are built on, so a changed table shows up
    // here and not as an unreadable difference between two long texts.
    ASSERT_EQ(4u, row->type);
    ASSERT_EQ(5u, row->byte42);
    for (bool concise : {false, true}) {
        // At ranks 0 to 12, {15, 75} gives 15 to 15 + 48 = 63, and {1, 7} gives 1 to 5.8, rounded
        // to 6. The three ranges differ, so a placeholder filled from the wrong pair would be
        // noticed.
        const std::wstring body =
            S(TextEncode(concise ? 30003 : 20003, {TextParam(TEXT_PARAM_CODED1, Scaled(Range(15, 63)).c_str()),
                                                   TextParam(TEXT_PARAM_CODED1 + 1, Scaled(Range(1, 6)).c_str()),
                                                   TextParam(TEXT_PARAM_CODED3, Scaled(Range(5, 17)).c_str())}));
        const std::wstring attribute =
            S(TextEncode(878, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstAttribGetName(5)))}));
        // The description is nested: text 876 takes the type name, the body with its values
        // already filled in, and the attribute line. Concise and full differ only in the body's
        // text id here.
        const std::wstring want = S(TextEncode(
            876, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(948)), TextParam(TEXT_PARAM_CODED1 + 1, body.c_str()),
                  TextParam(TEXT_PARAM_CODED3, attribute.c_str())}));
        EXPECT_EQ(want, S(GmSkFormatDescription(3, 0, 12, concise))) << concise;
    }
    // The default description covers ranks 0 to 12 and follows the concise preference, while a
    // description at a level passes that level as both ends of the range.
    EXPECT_EQ(S(GmSkFormatDescription(3, 0, 12, false)), S(GmSkDescriptionDefault(3)));
    EXPECT_EQ(S(GmSkFormatDescription(3, 7, 7, false)), S(GmSkDescriptionAtLevel(3, 7)));
    PrefSetFlag(GM_SK_PREF_CONCISE, 1);
    EXPECT_EQ(S(GmSkFormatDescription(3, 0, 12, true)), S(GmSkDescriptionDefault(3)));
}

TEST_F(GmSkTest, DependencyLinesNameTheTitleOrTheAttribute) {
    // Skill 345: a title skill of title 0, described over 0 to 15; skill 1:
    // attribute 0 but of type 8, so no attribute line; skill 2: no attribute.
    const std::wstring title =
        S(TextEncode(97702, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstTitleGetClientData(0)[1]))}));
    const std::wstring desc345 = S(GmSkDescriptionDefault(345));
    EXPECT_NE(std::wstring::npos, desc345.find(title));
    // A title skill's default range runs to 15, whereas an attribute skill's ends at 12.
    EXPECT_EQ(S(GmSkFormatDescription(345, 0, 15, false)), desc345);
    const std::wstring none = S(TextEncodeId(GM_SK_TEXT_NONE));
    for (uint32_t skill : {1u, 2u}) {
        const ConstSkillData* row = ConstSkillGetData(skill);
        std::wstring          values[3];
        // The values come from the row itself, pair by pair, because these two skills are only
        // meant to show what stands in the place of the dependency line.
        for (uint32_t pair = 1; pair <= 3; ++pair)
            values[pair - 1] = Value(ConstSkillGetValuePair(row, pair)[0], ConstSkillGetValuePair(row, pair)[1], 0, 12);
        const std::wstring body = S(TextEncode(row->fullText, {TextParam(TEXT_PARAM_CODED1, values[0].c_str()),
                                                               TextParam(TEXT_PARAM_CODED1 + 1, values[1].c_str()),
                                                               TextParam(TEXT_PARAM_CODED3, values[2].c_str())}));
        // The third parameter is not left out for a skill without a dependency. It is filled with
        // the coded GM_SK_TEXT_NONE, so the outer text has the same shape for every skill.
        const std::wstring want = S(TextEncode(
            876, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(GmSkGetTypeTextId(skill, false))),
                  TextParam(TEXT_PARAM_CODED1 + 1, body.c_str()), TextParam(TEXT_PARAM_CODED3, none.c_str())}));
        EXPECT_EQ(want, S(GmSkDescriptionDefault(skill))) << skill << ": no dependency line";
    }
    EXPECT_EQ(none, S(GmSkGetAttributeName(2)));
    // Skill 1 does have an attribute name when asked directly; it is the description that leaves
    // the line out because of the skill's type.
    EXPECT_EQ(S(TextEncodeId(ConstAttribGetName(0))), S(GmSkGetAttributeName(1)));
}

TEST_F(GmSkTest, QuartersRoundTiesToEvenAndAnyTimeShowsOne) {
    const std::wstring none = S(TextEncodeId(GM_SK_TEXT_NONE));
    // The fraction is appended to the whole part. Below 1 that whole part is the coded empty text
    // and not the number 0, so a quarter appears without a leading zero.
    auto               with = [](const std::wstring& whole, const wchar_t* fraction) {
        return S(TextAppendCoded(whole.c_str(), Literal(fraction).c_str()));
    };
    struct Case {
        float        value;
        std::wstring want;
    } cases[] = {
        {0.0f, none},
        {0.1f, with(none, L"\u00BC")},    // raised to one quarter
        {0.375f, with(none, L"\u00BD")},  // 1.5 quarters: 2
        {0.625f, with(none, L"\u00BD")},  // 2.5 quarters: 2, the even one
        {0.5f, with(none, L"\u00BD")},
        {0.75f, with(none, L"\u00BE")},
        {0.875f, Number(1)},  // 3.5 quarters: 4
        {1.25f, with(Number(1), L"\u00BC")},
        {2.0f, Number(2)},
        {3.0f, Number(3)},
    };
    // The time is counted in quarters: 0.1 is 0.4 of a quarter and would round to nothing, so it
    // is raised to one; 0.875 is 3.5 quarters, rounds to 4 and becomes a plain 1.
    for (const Case& c : cases)
        EXPECT_EQ(c.want, S(GmSkFormatQuarters(c.value))) << c.value;
    EXPECT_FLOAT_EQ(1.5f, GmSkGetActivationTime(3));
}

// --- Levels --------------------------------------------------------------------------------

TEST_F(GmSkTest, AnAttributeSkillTakesTheAgentsRank) {
    // The two agents and agent 42, who has no attributes at all, show the lower end: a negative
    // rank and a missing state both give level 0.
    UiCharSetAttrib(40, 5, 9);
    UiCharSetAttrib(41, 5, -2);
    EXPECT_EQ(9u, GmSkGetAttributeLevel(3, 40));
    EXPECT_EQ(0u, GmSkGetAttributeLevel(3, 41)) << "never below 0";
    EXPECT_EQ(0u, GmSkGetAttributeLevel(3, 42)) << "no attribute state";
    EXPECT_EQ(0u, GmSkGetAttributeLevel(2, 40)) << "a skill of no attribute";
}

// rank x 30 / divisor, at most 15; a tier in tenths, a hero, a title the
// character lacks and a divisor of 0 give 0.
TEST_F(GmSkTest, ATitleSkillTakesTheTitleTierOverItsDivisor) {
    // The titles belong to the player's own character, so the level is only taken from them for
    // the controlled agent. Hero 50 further down gets 0 for this reason, whatever titles are set.
    g_uiChar.controlled = 40;
    struct Case {
        const char* what;
        uint32_t    tierFlags, rank, divisor, want;
    } cases[] = {
        {"rank 3 of 10", 0, 3, 10, 9}, {"rank 7 of 10: capped", 0, 7, 10, 15},
        {"rank 1 of 4", 0, 1, 4, 7},   {"rank in tenths", 1, 3, 10, 0},
        {"divisor 0", 0, 3, 0, 0},     {"rank past 32 bits x 30", 0, 0x10000000, 0x20000000, 15},
    };
    // Division drops the rest, so 1 x 30 / 4 = 7. For the last case the product 0x10000000 x 30
    // needs more than 32 bits: cut off it would be 0xE0000000 and give 7, in full it gives 15.
    for (const Case& c : cases) {
        UiCharSetTitle(0, 5, c.tierFlags, c.rank, c.divisor);
        EXPECT_EQ(c.want, GmSkGetAttributeLevel(345, 40)) << c.what;
    }
    g_uiChar.titles.clear();
    EXPECT_EQ(0u, GmSkGetAttributeLevel(345, 40)) << "the character lacks the title";
    UiCharSetTitle(3, 5, 0, 3, 10);
    EXPECT_EQ(0u, GmSkGetAttributeLevel(345, 40)) << "another title";
    g_uiChar.heroes[50].agent = 50;
    EXPECT_EQ(0u, GmSkGetAttributeLevel(345, 50)) << "a hero";
}

// --- Mission rules ---------------------------------------------------------------------------

TEST_F(GmSkTest, TheMissionDecidesWhichSkillsAreAllowed) {
    // The elite skill is chosen with a byte25 of 0 and with a profession, so that the campaign
    // rule has no say and a refusal in mission 1 can only come from the elite rule.
    const uint32_t elite =
        FindSkill([](const ConstSkillData& r) { return (r.flags & SKILLFLAG_ELITE) && !r.byte25 && r.profession; });
    ASSERT_TRUE(elite);
    ASSERT_EQ(3u, ConstSkillGetData(11)->byte25);
    EXPECT_TRUE(GmSkIsSkillAllowed(0));
    g_uiChar.mission = 2;
    EXPECT_FALSE(GmSkIsSkillAllowed(11)) << "no access to campaign 3";
    // Access is one bit for each campaign, so bit 3 opens the skills whose byte25 is 3.
    g_uiChar.pvmAccess = 1u << 3;
    EXPECT_TRUE(GmSkIsSkillAllowed(11));
    // Mission and access stay as they were when the skill was allowed; only the kind of character
    // changes, which shows that a PvP character is measured by a different set of access bits.
    g_uiChar.pvpCharacter = true;
    EXPECT_FALSE(GmSkIsSkillAllowed(11)) << "a PvP character needs PvP access";
    g_uiChar.pvpCharacter = false;
    g_uiChar.pvmAccess    = 0;
    g_uiChar.mission      = 721;
    EXPECT_TRUE(GmSkIsSkillAllowed(11)) << "missions 721 to 725 allow every skill";
    // Mission 1 is of type 1 below level 20: no elite skills.
    g_uiChar.mission = 1;
    ASSERT_EQ(1u, ConstMissionGetClientData(1)[0]);
    EXPECT_FALSE(GmSkIsSkillAllowed(elite));
    EXPECT_TRUE(GmSkIsSkillAllowed(2));
}

TEST_F(GmSkTest, ASealedDeckMissionAllowsItsDeck) {
    const uint32_t seed    = 12345;
    // A deck follows from the seed and the profession, so the skills have to be looked up with the
    // same seed that the preference is given later.
    const uint32_t dealt   = FindSkill([&](const ConstSkillData& r) {
        return !(r.flags & SKILLFLAG_ELITE) && r.profession && ConstSealedDeckContains(r.id, seed, r.profession, false);
    });
    // The skill must be in neither its profession's deck nor the one for profession 0, and must
    // not carry flag 0x400000. Otherwise it could be allowed by another way and the last check
    // would prove nothing.
    const uint32_t undealt = FindSkill([&](const ConstSkillData& r) {
        return !(r.flags & SKILLFLAG_ELITE) && r.profession && !(r.flags & 0x400000) &&
               !ConstSealedDeckContains(r.id, seed, r.profession, false) &&
               !ConstSealedDeckContains(r.id, seed, 0, false);
    });
    ASSERT_TRUE(dealt && undealt);
    g_uiChar.mission = 796;
    ASSERT_TRUE(ConstSealedDeckIsMission(796));
    EXPECT_TRUE(GmSkIsSkillAllowed(undealt)) << "seed 0: the campaign rule decides";
    PrefSetValue(PREF_VALUE_SEALED_SEED, seed);
    EXPECT_TRUE(GmSkIsSkillAllowed(dealt));
    EXPECT_FALSE(GmSkIsSkillAllowed(undealt));
    // The seed is a preference that the fixture does not reset, so it is set back here to keep the
    // deck rule out of later tests.
    PrefSetValue(PREF_VALUE_SEALED_SEED, 0);
}

// --- Hot keys --------------------------------------------------------------------------------

// Skill 1's target rule is 5, skill 3 takes no target. The use goes to the
// manual selection, the user itself, the automatic selection (which then
// becomes the manual one), or the manual one for the client to refuse.
TEST_F(GmSkTest, AHotKeyUsesItsSkillOnTheFittingTarget) {
    ASSERT_EQ(5u, ConstSkillGetData(1)->targetType);
    ASSERT_EQ(0u, ConstSkillGetData(3)->targetType);
    // A pair in targetable is a target rule and an agent that fits it. The recorded use reads
    // agent, hot key, target and call flag, so "use 40 0 61 0" is agent 40 using key 0 on 61
    // without a call.
    struct Case {
        const char*                             what;
        uint32_t                                manual, automatic;
        std::set<uint32_t>                      valid;
        std::set<std::pair<uint32_t, uint32_t>> targetable;
        std::string                             use;
        uint32_t                                manualAfter;
    } cases[] = {
        {"the manual selection", 60, 61, {60, 61}, {{5, 60}, {5, 40}, {5, 61}}, "use 40 0 60 0", 60},
        {"the user", 60, 61, {60, 61}, {{5, 40}, {5, 61}}, "use 40 0 40 0", 60},
        {"the automatic selection", 60, 61, {60, 61}, {{5, 61}}, "use 40 0 61 0", 61},
        {"an invalid manual selection is none", 60, 62, {61}, {{5, 60}}, "use 40 0 0 0", 60},
        {"the manual selection, refused", 60, 61, {60}, {{5, 61}}, "use 40 0 60 0", 60},
    };
    for (const Case& c : cases) {
        // The whole fake is replaced for every case, because a use adds to the recorded list and
        // may change the manual selection.
        g_uiChar            = UiCharFake();
        g_uiChar.controlled = 40;
        g_uiChar.hotkeys    = {{0, 1}, {2, 3}};
        g_uiChar.manual     = c.manual;
        g_uiChar.automatic  = c.automatic;
        g_uiChar.valid      = c.valid;
        g_uiChar.targetable = c.targetable;
        // The client's answer has to come back unchanged from the hot key function; 9 is unlike
        // the 0 that an empty key gives.
        g_uiChar.useAnswer  = 9;
        EXPECT_EQ(9u, GmSkUseSkillHotkey(40, 0)) << c.what;
        EXPECT_EQ(std::vector<std::string>{c.use}, g_uiChar.uses) << c.what;
        EXPECT_EQ(c.manualAfter, g_uiChar.manual) << c.what;
    }
    g_uiChar.uses.clear();
    g_uiChar.callHeld = true;
    // Key 2 holds skill 3, which takes no target. The target is therefore 0 although the last case
    // left 60 as the manual selection.
    GmSkUseSkillHotkey(40, 2);
    EXPECT_EQ(std::vector<std::string>{"use 40 2 0 1"}, g_uiChar.uses) << "no target, the call key held";
    g_uiChar.uses.clear();
    EXPECT_EQ(0u, GmSkUseSkillHotkey(40, 5));
    EXPECT_TRUE(g_uiChar.uses.empty()) << "an empty hot key sends nothing";
}

// --- The skill tooltip -----------------------------------------------------------------------

namespace {

// The text readers are public because ShownTip, a free function further down, uses them for tips
// it has not created itself.
class GmTipSkillTest : public GmSkTest {
public:
    static std::wstring Text(uint32_t frame) {
        TArray<wchar_t> coded;
        CtlTextMlGetCodedText(frame, &coded);
        // An empty array has no characters to read, so its pointer is only used when there is a
        // count.
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    static std::wstring DescOf(uint32_t tip) { return Text(FrameGetChild(tip, TIP_SKILL_CHILD_DESC)); }

protected:
    // The record's members are skill, flags, power type, agent and level. It is passed by value,
    // and its address is only good until the frame has been created.
    uint32_t Tip(TipSkillMsgCreate record) { return FrameCreate(0, 0, 3, GmTipSkillProc, &record, nullptr); }
    static std::vector<uint32_t> Stats(uint32_t tip) {
        std::vector<uint32_t> codes;
        // A stat's child code is its stat type, so the children that exist tell which stats the
        // tip made, in rising order.
        for (uint32_t code = 0; code < GM_CTL_SKILL_STAT_TYPES; ++code)
            if (FrameGetChild(tip, code))
                codes.push_back(code);
        return codes;
    }
};

}  // namespace

TEST_F(GmTipSkillTest, TheTipMakesTheStatsItsSkillHasAndTheTexts) {
    struct Case {
        uint32_t              skill;
        std::vector<uint32_t> stats;
    } cases[] = {
        {1, {1, 5, 6}},     // adrenaline, activation, recharge
        {3, {3, 4, 5, 6}},  // energy, sacrifice, activation, recharge
        {4, {3, 5, 7}},     // energy, activation, upkeep (recharge never)
        {5, {5, 6, 9}},     // activation, recharge, the special cost
        {8, {}},            // nothing: name and description alone
    };
    for (const Case& c : cases) {
        uint32_t tip = Tip({c.skill, 0, TIP_SKILL_POWER_DEFAULT, 0, 0});
        EXPECT_EQ(c.stats, Stats(tip)) << c.skill;
        uint32_t name = FrameGetChild(tip, TIP_SKILL_CHILD_NAME), desc = FrameGetChild(tip, TIP_SKILL_CHILD_DESC);
        ASSERT_TRUE(name && desc);
        EXPECT_EQ(S(TextEncodeId(ConstSkillGetData(c.skill)->nameText)), Text(name));
        EXPECT_EQ(S(GmSkDescriptionDefault(c.skill)), Text(desc));
        FrameDestroy(tip);
    }
}

TEST_F(GmTipSkillTest, ThePowerTypeChoosesTheLevel) {
    UiCharSetAttrib(40, 5, 9);
    // The agent's tip takes 9 from the character client, the given one uses the 4 in its record,
    // and the default one must ignore both the agent and the 4.
    uint32_t agent     = Tip({3, 0, TIP_SKILL_POWER_AGENT, 40, 0});
    uint32_t given     = Tip({3, 0, TIP_SKILL_POWER_GIVEN, 40, 4});
    uint32_t byDefault = Tip({3, 0, TIP_SKILL_POWER_DEFAULT, 40, 4});
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 9)), Text(FrameGetChild(agent, TIP_SKILL_CHILD_DESC)));
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 4)), Text(FrameGetChild(given, TIP_SKILL_CHILD_DESC)));
    EXPECT_EQ(S(GmSkDescriptionDefault(3)), Text(FrameGetChild(byDefault, TIP_SKILL_CHILD_DESC)));

    // The agent's attribute rises: only the agent's tip follows, and only for
    // the agent and the skill's attribute.
    struct {
        uint32_t                       agent;
        const CharClient::AttribEntry* entry;
    } change                      = {41, nullptr};
    CharClient::AttribEntry entry = {};
    // The entry names the attribute and nothing more. The new rank is not in the message, so the
    // tip has to ask the character client for it again.
    entry.attrib                  = 5;
    change.entry                  = &entry;
    // The ranks are raised before the first broadcast. A tip that wrongly reacted to one meant for
    // another agent or attribute would then show 12, and the checks for 9 would catch it.
    UiCharSetAttrib(40, 5, 12);
    UiCharSetAttrib(41, 5, 12);
    FrameBroadcastMsg(UI_MSG_AGENT_SKILLBAR_CHANGED, &change, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 9)), Text(FrameGetChild(agent, TIP_SKILL_CHILD_DESC))) << "another agent";
    change.agent = 40;
    entry.attrib = 6;
    FrameBroadcastMsg(UI_MSG_AGENT_SKILLBAR_CHANGED, &change, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 9)), Text(FrameGetChild(agent, TIP_SKILL_CHILD_DESC))) << "another attribute";
    entry.attrib = 5;
    FrameBroadcastMsg(UI_MSG_AGENT_SKILLBAR_CHANGED, &change, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 12)), Text(FrameGetChild(agent, TIP_SKILL_CHILD_DESC)));
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 4)), Text(FrameGetChild(given, TIP_SKILL_CHILD_DESC)));

    // Switching to concise descriptions rewrites every open tip at once.
    PrefSetFlag(GM_SK_PREF_CONCISE, 1);
    EXPECT_EQ(S(GmSkFormatDescription(3, 12, 12, true)), Text(FrameGetChild(agent, TIP_SKILL_CHILD_DESC)));
    EXPECT_EQ(S(GmSkFormatDescription(3, 0, 12, true)), Text(FrameGetChild(byDefault, TIP_SKILL_CHILD_DESC)));
    for (uint32_t tip : {agent, given, byDefault})
        FrameDestroy(tip);
}

TEST_F(GmTipSkillTest, ATitleTipFollowsItsTitle) {
    g_uiChar.controlled = 40;
    UiCharSetTitle(0, 5, 0, 3, 10);
    uint32_t tip = Tip({345, 0, TIP_SKILL_POWER_AGENT, 40, 0});
    EXPECT_EQ(S(GmSkDescriptionAtLevel(345, 9)), Text(FrameGetChild(tip, TIP_SKILL_CHILD_DESC)));
    // The title now gives 4 x 30 / 10 = 12, but the tip may only show it after the broadcast for
    // title 0. The title's number is the parameter itself, not an address.
    UiCharSetTitle(0, 6, 0, 4, 10);
    FrameBroadcastMsg(UI_MSG_CHAR_TITLE_CHANGED, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(345, 9)), Text(FrameGetChild(tip, TIP_SKILL_CHILD_DESC))) << "another title";
    FrameBroadcastMsg(UI_MSG_CHAR_TITLE_CHANGED, (void*)(uintptr_t)0, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(345, 12)), Text(FrameGetChild(tip, TIP_SKILL_CHILD_DESC)));
    FrameDestroy(tip);
}

// With no key bound to key code 208 the hint names the code itself.
TEST_F(GmTipSkillTest, HintLinesFollowTheDescription) {
    for (uint32_t flag : {TipSkillMsgCreate::FLAG_KEY_HINT, TipSkillMsgCreate::FLAG_SHOW_ENABLE_AI_HINT}) {
        uint32_t           tip   = Tip({3, flag, TIP_SKILL_POWER_DEFAULT, 0, 0});
        const std::wstring desc  = S(GmSkDescriptionDefault(3));
        // The expected text is built in two steps, first the description with text 7 appended,
        // then the hint with the key's name, 54515 for flag 1 and 56680 for the other.
        const std::wstring broke = S(TextEncodeAppendId(desc.c_str(), 7));
        uint32_t           index = 0, osKey = 0;
        // Whether the key is bound depends on the key table in use, so the test takes either the
        // bound key or the code itself. A bound key outside the range of known key codes counts as
        // unbound.
        const bool         bound = FrameEnumKeys(TIP_SKILL_HINT_KEY_CODE, &index, &osKey) && osKey < CONST_KEY_CODES;
        const std::wstring key   = S(ConstKeyEncodeName(bound ? osKey : TIP_SKILL_HINT_KEY_CODE));
        const std::wstring want =
            S(TextEncodeAppend(broke.c_str(), flag == 1 ? 54515 : 56680, {TextParam(TEXT_PARAM_CODED1, key.c_str())}));
        EXPECT_EQ(want, Text(FrameGetChild(tip, TIP_SKILL_CHILD_DESC))) << flag;
        FrameDestroy(tip);
    }
}

// The header row holds the name and the stats (placed from the right, at
// least 35 wide); the description starts 5 below the taller of the two.
TEST_F(GmTipSkillTest, TheHeaderRowStandsAboveTheDescription) {
    // Skill 8 has no stats, so its name alone sets the height of the header; skill 3 has four
    // stats that may be taller than the name.
    for (uint32_t skill : {8u, 3u}) {
        uint32_t tip = Tip({skill, 0, TIP_SKILL_POWER_DEFAULT, 0, 0});
        for (uint32_t code : {TIP_SKILL_CHILD_NAME, TIP_SKILL_CHILD_DESC}) {
            // A text frame's size depends on its finished text. The test delivers fixed words
            // itself, so the measuring does not have to wait for the real texts and gives the same
            // result each time.
            FrameTextReadyMsg ready = {0, L"Some words of the tip"};
            FrameMsgDispatch(FrameLookup(FrameGetChild(tip, code)), FRAME_MSG_TEXT_READY, &ready, nullptr);
        }
        const FrameSize size = FrameMeasureSize(tip, {1000, 1000});
        FrameSetRect(tip, {0, 0}, size);
        FrameRectLayoutPass();
        const FrameRect name   = FrameGetRect(FrameGetChild(tip, TIP_SKILL_CHILD_NAME));
        const FrameRect desc   = FrameGetRect(FrameGetChild(tip, TIP_SKILL_CHILD_DESC));
        float           header = name.top - name.bottom, right = FrameGetRect(tip).right;
        for (uint32_t code : Stats(tip)) {
            const FrameRect stat = FrameGetRect(FrameGetChild(tip, code));
            EXPECT_GE(stat.right - stat.left, 35.0f) << skill << " stat " << code;
            EXPECT_LE(stat.right, right + 0.01f) << skill << " stat " << code;
            EXPECT_GE(stat.left, name.right - 0.01f) << skill << " stat " << code << " right of the name";
            // A stat counts with 4 less than its height. A name 16 high beside a stat 24 high
            // would give a header of 20 and put the description's top 25 below the name's top.
            header = std::max(header, stat.top - stat.bottom - 4);
        }
        // Coordinates grow upwards, so lower on the screen means a smaller number and the header
        // is subtracted.
        EXPECT_NEAR(name.top - header - 5, desc.top, 0.01f) << skill;
        FrameDestroy(tip);
    }
}

// --- The windows that show the tip ---------------------------------------------------------

namespace {

// The description the tip window shows for the frame under the mouse.
std::wstring ShownTip(uint32_t owner) {
    // Making a frame active opens its tip as a child of the root under FRAME_CODE_TOOLTIP. The
    // text is copied before the tip is let go again, and without a tip the result is empty.
    FrameTooltipSetActive(FrameLookup(owner));
    const uint32_t tip  = FrameGetChild(0, FRAME_CODE_TOOLTIP);
    std::wstring   text = tip ? GmTipSkillTest::DescOf(tip) : std::wstring();
    FrameTooltipSetActive(nullptr);
    return text;
}

}  // namespace

// A list entry's tip is at the default levels until it has an agent, then at
// the agent's level; the progress control's icon shows the default levels.
TEST_F(GmTipSkillTest, ListEntriesAndProgressOpenTheSkillTip) {
    UiCharSetAttrib(40, 5, 9);
    const SkillListEntry record = {3, 0};
    uint32_t             entry  = FrameCreate(0, 0, 4, GmCtlSkillListEntryProc, &record, nullptr);
    FrameSetRect(entry, {0, 0}, {84, 84});
    EXPECT_EQ(S(GmSkDescriptionDefault(3)), ShownTip(entry));
    // The agent is set after the entry was made and after a tip was already shown once, so the
    // next tip has to be built from the entry's current agent.
    FrameSendMsg(entry, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT, (void*)40, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 9)), ShownTip(entry));
    FrameDestroy(entry);

    uint32_t progress = FrameCreate(0, 0, 5, GmCtlSkillProgressProc, nullptr, nullptr);
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, (void*)3, nullptr);
    const uint32_t icon = FrameGetChild(progress, GM_CTL_SKILL_PROGRESS_CHILD_ICON);
    // The tip belongs to the icon and not to the progress control around it, so the icon is the
    // frame that gets a size and is activated.
    FrameSetRect(icon, {0, 0}, {32, 32});
    EXPECT_EQ(S(GmSkDescriptionDefault(3)), ShownTip(icon));
    FrameSendMsg(progress, GM_CTL_SKILL_PROGRESS_MSG_SET_SKILL, (void*)0, nullptr);
    EXPECT_FALSE(FrameHasTooltip(icon)) << "no skill, no tip";
    FrameDestroy(progress);
}

// The card shows the description at the level the agent has for the skill.
TEST_F(GmTipSkillTest, TheCardShowsTheAgentsLevel) {
    UiCharSetAttrib(40, 5, 9);
    uint32_t card = FrameCreate(0, 0, 6, GmCtlSkillCardProc, nullptr, nullptr);
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_SKILL, (void*)3, nullptr);
    // The card's description is the page of a view, the card's child 5, so the text is read from
    // that page. It is looked up anew on each call and thus still right if the page is replaced.
    auto shown = [&] {
        TArray<wchar_t> coded;
        CtlTextMlGetCodedText(CtlViewGetPage(FrameGetChild(card, 5)), &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    };
    EXPECT_EQ(S(GmSkDescriptionDefault(3)), shown()) << "no agent: the default levels";
    // The skill is already set when the agent arrives, so the card has to rewrite its description
    // on this message alone.
    FrameSendMsg(card, GM_CTL_SKILL_CARD_MSG_SET_AGENT, (void*)40, nullptr);
    EXPECT_EQ(S(GmSkDescriptionAtLevel(3, 9)), shown());
    FrameDestroy(card);
}
