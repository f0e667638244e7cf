// The account client on decoded records: the feature counts and their
// broadcasts, the account's unlock bits and unlocked skills, and the rows
// it drops; then the interface's account unlock types over those counts.
#include "sk/account/AccountCli.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiAccountFeature.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <cwchar>

#include <string>
#include <vector>

namespace {

// Broadcasts in the order heard. Tests compare the whole list, so an extra or missing announcement
// fails them too. It is a global because the broadcast procedure gets no context pointer.
std::vector<std::pair<uint32_t, std::vector<uint32_t>>> s_heard;

void Hear(uint32_t msgId, void* param) {
    // A message without a branch below is still recorded, with no words; the ready and reset
    // announcements are checked that way.
    std::vector<uint32_t> words;
    if (msgId == UI_MSG_ACCOUNT_FEATURE_CHANGED)
        words = {*(const uint32_t*)param};
    else if (msgId == UI_MSG_ACCOUNT_SKILL_UNLOCKED)
        words = {((const uint32_t*)param)[0], ((const uint32_t*)param)[1]};
    else if (msgId == UI_MSG_ACCOUNT_UNLOCK_TEXT) {
        const AccountUnlockTextMsg* m = (const AccountUnlockTextMsg*)param;
        // Texts are noted by length only. Both pointers must be non-null for wcslen, so a missing
        // description has to be broadcast as an empty string, although AccountCliGetUnlockText
        // reports it as null.
        words = {m->unlock, m->word, (uint32_t)std::wcslen(m->name), (uint32_t)std::wcslen(m->description)};
    }
    s_heard.push_back({msgId, words});
}

// Also used for rows the client drops: the dispatcher must answer 1 for those as well, so a
// dropped row shows only in the state and in s_heard.
void Dispatch(const CGcRecord& r) { EXPECT_EQ(1u, AccountCliDispatch(r.Bytes().data(), nullptr)); }

CGcRecord Feature(uint32_t feature, uint32_t granted, uint32_t used) {
    return CGcRecord(16).U32(feature).U32(granted).U32(used);
}
CGcRecord UnlockBits(const std::vector<uint32_t>& words) {
    // The row has a fixed size of 128 words behind the count. Three words are followed by 4 * 125
    // = 500 zero bytes. More than 128 would make the unsigned subtraction wrap.
    return CGcRecord(30).U32((uint32_t)words.size()).Raw(words.data(), 4 * words.size()).Zero(4 * (128 - words.size()));
}
CGcRecord SkillBits(uint32_t first, uint32_t last, const std::vector<uint32_t>& words) {
    CGcRecord r = CGcRecord(26).U32(first).U32(last).U32((uint32_t)words.size());
    r.Raw(words.data(), 4 * words.size());
    // Pads to 64 words, so one word is followed by 252 zero bytes. The clamp makes the padding
    // zero, instead of wrapping, for a longer list.
    return r.Zero(4 * (64 - (words.size() < 64 ? words.size() : 64)));
}

class AccountCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        AccountCliReset();
        s_heard.clear();
        // Installed after the reset, so that nothing the reset may announce gets into the list.
        AccountCliSetBroadcastProc(Hear);
    }
    void TearDown() override {
        // The client's state and procedure outlast the fixture, so both are put back for whatever
        // test runs next.
        AccountCliSetBroadcastProc(nullptr);
        AccountCliReset();
    }
};

TEST_F(AccountCliTest, FeatureRowsCountFreeUnitsAndAnnounceOnlyChanges) {
    Dispatch(Feature(5, 3, 1));
    Dispatch(Feature(5, 3, 1));    // the same again: quiet
    Dispatch(Feature(36, 1, 4));   // more used than granted: none free
    Dispatch(Feature(132, 9, 0));  // past the features: dropped
    // The count is what was granted, and the available number is granted less used: 3 - 1 = 2. For
    // feature 36, 1 - 4 would wrap to a huge unsigned number, so 0 is expected.
    EXPECT_EQ(3u, AccountCliFeatureGetCount(5));
    EXPECT_EQ(2u, AccountCliFeatureGetAvailable(5));
    EXPECT_EQ(0u, AccountCliFeatureGetAvailable(36));
    EXPECT_EQ(0u, AccountCliFeatureGetCount(132));
    const decltype(s_heard) heard = {{UI_MSG_ACCOUNT_FEATURE_CHANGED, {5}}, {UI_MSG_ACCOUNT_FEATURE_CHANGED, {36}}};
    EXPECT_EQ(heard, s_heard);
}

TEST_F(AccountCliTest, UnlockBitsArriveWholeAndMarkTheUnlocksReady) {
    EXPECT_FALSE(AccountCliUnlocksReady());
    EXPECT_FALSE(AccountCliUnlockTest(0));
    // Unlock n is bit n % 32 of word n / 32. The top bit of word 2 is therefore unlock 2 * 32 + 31
    // = 95, and 96 would need a fourth word.
    Dispatch(UnlockBits({0x1, 0, 0x80000000u}));
    EXPECT_TRUE(AccountCliUnlocksReady());
    EXPECT_TRUE(AccountCliUnlockTest(0));
    EXPECT_TRUE(AccountCliUnlockTest(95));
    EXPECT_FALSE(AccountCliUnlockTest(96)) << "past the words: not owned";
    uint32_t count = 0;
    ASSERT_NE(nullptr, AccountCliGetUnlockBits(&count));
    EXPECT_EQ(3u, count);
    Dispatch(CGcRecord(30).U32(129).Zero(4 * 128));   // a count past the bound
    EXPECT_TRUE(AccountCliUnlockTest(95)) << "a bad row leaves the bits";
    // Only the good row is announced; the one with 129 words is dropped without a broadcast.
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ((uint32_t)UI_MSG_ACCOUNT_UNLOCKS_READY, s_heard[0].first);
}

// An unlock's texts are unknown until set; a new set replaces them and is
// announced each time; the reset forgets them.
TEST_F(AccountCliTest, UnlockTextsAreKeptAnnouncedAndForgotten) {
    // Set to non-null first, so that the nulls checked below must have been written by the failing
    // call.
    const wchar_t *name = L"x", *description = L"x";
    EXPECT_FALSE(AccountCliGetUnlockText(7, 0, &name, &description));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(nullptr, description);
    AccountCliSetUnlockText(7, L"ab", nullptr, 3);
    AccountCliSetUnlockText(7, L"abc", L"d", 4);
    ASSERT_TRUE(AccountCliGetUnlockText(7, 0, &name, &description));
    EXPECT_STREQ(L"abc", name);
    EXPECT_STREQ(L"d", description);
    EXPECT_FALSE(AccountCliGetUnlockText(8, 0, &name, &description));
    // Each entry is unlock, word, name length and description length. The first set passed no
    // description, hence the 0.
    const decltype(s_heard) heard = {{UI_MSG_ACCOUNT_UNLOCK_TEXT, {7, 3, 2, 0}}, {UI_MSG_ACCOUNT_UNLOCK_TEXT, {7, 4, 3, 1}}};
    EXPECT_EQ(heard, s_heard);
    AccountCliReset();
    EXPECT_FALSE(AccountCliGetUnlockText(7, 0, &name, &description));
}

// A coded text holding a literal, as a server builds one.
std::wstring Coded(const std::wstring& literal) { return std::wstring{(wchar_t)0x108, (wchar_t)0x107} + literal + L'\x1'; }

// Both texts go into slots of fixed width, so the row has the same size however long they are.
CGcRecord UnlockTextRow(uint32_t unlock, uint32_t word, const std::wstring& name, const std::wstring& description) {
    return CGcRecord(15).U32(unlock).U32(word).Str(name, ACCOUNT_UNLOCK_NAME_CHARS)
        .Str(description, ACCOUNT_UNLOCK_DESCRIPTION_CHARS);
}

// Row 15 sets an unlock's texts as Set does; a row past the unlocks, without
// a name or with a text that is no coded text leaves what was there.
TEST_F(AccountCliTest, UnlockTextRowsSetTheTextsAndHostileOnesAreDropped) {
    const std::wstring name = Coded(L"Sundering"), description = Coded(L"Armor penetration"), other = Coded(L"Vampiric");
    // 389 is the highest unlock the client takes, and 390 below is the first one dropped.
    Dispatch(UnlockTextRow(389, 6, name, description));
    Dispatch(UnlockTextRow(12, 0, other, L""));
    const struct {
        uint32_t     unlock;
        std::wstring name, description;
    } hostile[] = {
        {390, other, L""},              // past the unlocks
        {0xFFFF, other, L""},
        {389, L"", description},        // no name
        {389, L"plain", L""},           // not coded
        {389, other, L"plain"},
    };
    // Three of these rows aim at unlock 389, which already has good texts, so a row applied even
    // in part would show in the checks below. The last one pairs a good name with a bad
    // description and must be dropped whole.
    for (const auto& h : hostile)
        Dispatch(UnlockTextRow(h.unlock, 1, h.name, h.description));
    const wchar_t *n = nullptr, *d = nullptr;
    ASSERT_TRUE(AccountCliGetUnlockText(389, 0, &n, &d));
    EXPECT_EQ(name, n);
    EXPECT_EQ(description, d);
    ASSERT_TRUE(AccountCliGetUnlockText(12, 0, &n, &d));
    EXPECT_EQ(other, n);
    EXPECT_EQ(nullptr, d) << "an empty description is none";
    // The lengths include the three characters that Coded adds, so the nine letters of the first
    // name are heard as 12.
    const decltype(s_heard) heard = {{UI_MSG_ACCOUNT_UNLOCK_TEXT, {389, 6, (uint32_t)name.size(), (uint32_t)description.size()}},
                                     {UI_MSG_ACCOUNT_UNLOCK_TEXT, {12, 0, (uint32_t)other.size(), 0}}};
    EXPECT_EQ(heard, s_heard);
}

TEST_F(AccountCliTest, SkillsUnlockOneByOneOrInPiecesWithinTheirBound) {
    Dispatch(CGcRecord(18).U32(6));
    Dispatch(CGcRecord(18).U32(3422));   // past the skill table: dropped
    EXPECT_TRUE(AccountCliIsSkillUnlocked(6));
    EXPECT_FALSE(AccountCliIsSkillUnlocked(3422));

    Dispatch(SkillBits(0, 0, {0x4}));       // word 0 starts anew: skill 6 gone, 2 in
    // A piece that starts beyond word 0 adds to what is there: bit 0 of word 2 is skill 2 * 32 =
    // 64, and skill 2 from the piece before stays.
    Dispatch(SkillBits(2, 1, {0x1}));       // skill 64
    // Words 100 to 128 make 29, and the end, 129, is one past the limit of 128. Skill 3200 is the
    // first bit of word 100, so it would be set if the piece were cut short instead of dropped.
    Dispatch(SkillBits(100, 1, std::vector<uint32_t>(29, 0xFFFFFFFFu)));   // ends past word 128
    EXPECT_FALSE(AccountCliIsSkillUnlocked(6));
    EXPECT_TRUE(AccountCliIsSkillUnlocked(2));
    EXPECT_TRUE(AccountCliIsSkillUnlocked(64));
    EXPECT_FALSE(AccountCliIsSkillUnlocked(3200)) << "the piece past the bound was dropped";
    // The two accepted pieces give a single reset announcement between them, and the dropped rows
    // give none.
    const decltype(s_heard) heard = {{UI_MSG_ACCOUNT_SKILL_UNLOCKED, {6, 0}}, {UI_MSG_ACCOUNT_SKILLS_RESET, {}}};
    EXPECT_EQ(heard, s_heard);
}

TEST_F(AccountCliTest, UnlockTypesSumTheirFeaturesAndNameTheFirst) {
    const struct {
        uint32_t feature, type;
    } types[] = {{5, 0}, {36, 1}, {4, 2}, {2, 3}, {44, 3}, {3, 4}, {45, 4}, {1, 5}, {100, 5}};
    for (const auto& t : types)
        EXPECT_EQ(t.type, UiAccountFeatureToUnlockType(t.feature)) << t.feature;

    Dispatch(Feature(2, 2, 0));
    Dispatch(Feature(44, 3, 1));
    Dispatch(Feature(45, 1, 0));
    // Type 3 adds up features 2 and 44: (2 - 0) + (3 - 1) = 4. Type 4 has only feature 45's one
    // unit, and types without any row received stay at 0.
    const uint32_t available[] = {0, 0, 0, 4, 1, 0};
    for (uint32_t type = 0; type < 6; ++type)
        EXPECT_EQ(available[type], UiAccountFeatureGetAvailable(type)) << type;
    // A type has its name even when nothing of it is available, as types 0, 1, 2 and 5 show here.
    const uint32_t names[] = {2076, 78987, 2077, 2074, 2075, 100298};
    for (uint32_t type = 0; type < 6; ++type)
        EXPECT_EQ(names[type], UiAccountFeatureGetNameId(type)) << type;
}

}  // namespace
