// Skill bars: loads that keep a skill's state, adrenaline, recharge ends,
// edits and swaps, the skill inventory.
#include "CharTestSupport.h"

#include "sk/const/Const.h"

#include <algorithm>

using namespace CharClient;

namespace {

// Works on the skill bar of one agent. Load fills it, Key reads a key back, and AdrenalineSkill
// finds a fitting skill in the constant tables so that no id has to be fixed in a test.
class CharSkill : public CharFixture {
protected:
    static constexpr uint32_t AGENT = 10;
    // The count comes from skills, so copies must have at least as many entries. With create 0 the
    // load updates a bar that exists but makes none.
    void Load(std::vector<uint32_t> skills, std::vector<uint32_t> copies, uint32_t create) {
        HotKeyLoad(AGENT, (uint32_t)skills.size(), skills.data(), copies.data(), create);
    }
    // Dereferences the result at once, so the index must be a key that was loaded.
    const HotKey& Key(uint32_t i) { return *HotKeyGet(AGENT, i); }
    // A skill id with a non-zero adrenaline cost, or 0.
    static uint32_t AdrenalineSkill() {
        // Starts at 1 because 0 is the answer for no such skill.
        for (uint32_t s = 1; s < CONST_SKILLS; ++s) {
            if (ConstSkillGetData(s)->adrenaline)
                return s;
        }
        return 0;
    }
};

}  // namespace

// State follows the skill, not the slot: skill 6 takes its 40 from slot 1 to slot 0, skill 5 its
// recharge end from slot 0 to slot 2, and the new skill 7 starts at 0.
TEST_F(CharSkill, AReloadKeepsAKeptSkillsAdrenalineAndRechargeInItsNewSlot) {
    Load({5, 6}, {0, 0}, 1);
    Context()->hotKeyStates[0].hotKey[1].adrenaline = 40;
    RechargeStart(AGENT, 5, 0, 3);
    Load({6, 7, 5}, {0, 0, 0}, 0);
    EXPECT_EQ(40u, Key(0).adrenaline);
    EXPECT_EQ(0u, Key(1).adrenaline);
    EXPECT_EQ(CharTest().now + 3000, Key(2).rechargeEndMs);
    EXPECT_EQ(8u, Context()->hotKeyStates[0].activeHotKey);
    // No create flag and no bar for this agent, so the count of states stays at 1.
    HotKeyLoad(AGENT + 1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(1u, Context()->hotKeyStates.Count());
}

// Skill 5 pays with its whole 50. The others lose 25: 30 leaves 5, 25 leaves 0 and 26 leaves 1,
// the smallest count that survives.
TEST_F(CharSkill, SpendingTakesTwentyFiveElsewhereAndZeroesCountsBelowTwentySix) {
    Load({5, 6, 7, 8}, {0, 0, 0, 0}, 1);
    HotKeyState& state = Context()->hotKeyStates[0];
    uint32_t     counts[4] = {50, 30, 25, 26};
    for (uint32_t i = 0; i < 4; ++i)
        state.hotKey[i].adrenaline = state.hotKey[i].adrenalineShown = counts[i];
    AdrenalineSpend(AGENT, 5, 0);
    EXPECT_EQ(0u, Key(0).adrenaline);
    EXPECT_EQ(5u, Key(1).adrenaline);
    EXPECT_EQ(0u, Key(2).adrenaline);
    EXPECT_EQ(1u, Key(3).adrenalineShown);
}

// Neither key may take the 25: skill 5 has no adrenaline cost and the other skill is recharging.
// With nothing gained, there is no broadcast and nothing deferred.
TEST_F(CharSkill, GainsFillOnlyKeysWithACostThatAreNotRecharging) {
    uint32_t skill = AdrenalineSkill();
    Load({5, skill}, {0, 0}, 1);
    // If the tables hold no such skill, the second key is empty and there is nothing to recharge.
    if (skill)
        RechargeStart(AGENT, skill, 0, 2);
    AdrenalineGain(AGENT, 25);
    EXPECT_EQ(0u, Key(0).adrenaline);
    EXPECT_EQ(0u, Key(1).adrenaline);
    EXPECT_TRUE(BroadcastsOf(0x10000058).empty());
    EXPECT_TRUE(CharTest().deferred.empty());
}

// An end time of 0 would read as no recharge. At 4294966296 one second more makes 2^32, which
// wraps to 0 and is stored as 1. The plain case is 500 + 1500 = 2000.
TEST_F(CharSkill, RechargeEndsAreNeverZeroNorDisabled) {
    Load({5}, {0}, 1);
    struct Case {
        uint32_t now;
        float    seconds;
        uint32_t end;
    } cases[] = {{0xFFFFFFFF - 999, 1.0f, 1}, {0u - 1000, 1.0f, 1}, {500, 1.5f, 2000}};
    for (const Case& c : cases) {
        CharTest().now = c.now;
        RechargeSet(AGENT, 5, 0, 10, c.seconds);
        EXPECT_EQ(c.end, Key(0).rechargeEndMs) << c.now;
    }
    CharTest().now = 5000;
    RechargeSet(AGENT, 5, 0, 10, 1.0f);
    EXPECT_EQ(1000u, HotKeyGetRecharge(AGENT, 0));
    // The recharge ended at 6000, yet 1 ms is reported until RechargeDone comes: elapsed time
    // alone does not free the key.
    CharTest().now = 7000;
    EXPECT_EQ(1u, HotKeyGetRecharge(AGENT, 0));
    // A disabled key reports the largest signed value as its remaining time, and RechargeDone
    // clears that as well.
    RechargeDisable(AGENT, 5, 0);
    EXPECT_EQ(0x7FFFFFFFu, HotKeyGetRecharge(AGENT, 0));
    RechargeDone(AGENT, 5, 0);
    EXPECT_EQ(0u, HotKeyGetRecharge(AGENT, 0));
}

TEST_F(CharSkill, EditsAreOutpostOnlyAndSwapsOfEmptyKeysSendNothing) {
    Load({5, 0, 6}, {0, 0, 0}, 1);
    // Any edit is refused here: the call returns 1 and sends nothing. Kind 0, set below, allows
    // it.
    CharTest().mapKind = 1;
    EXPECT_EQ(1u, HotKeySet(AGENT, 1, 9, 0));
    EXPECT_TRUE(SentOf(98).empty());
    CharTest().mapKind = 0;
    // Three keys with the same skill are told apart by copy number, counted up from 0, so the last
    // one gets copy 2.
    const uint32_t bar[3] = {9, 9, 9};
    EXPECT_EQ(0u, HotKeySetAll(AGENT, 3, bar));
    EXPECT_EQ(2u, Key(2).copy);
    ASSERT_EQ(1u, SentOf(99).size());
    EXPECT_EQ(3u, SentOf(99)[0].U32(8));
    Load({5, 0, 0, 6}, {0, 0, 0, 0}, 0);
    CharTest().broadcasts.clear();
    // Both keys are empty: the bar still announces the swap locally, but the server is told
    // nothing.
    HotKeySwap(AGENT, 1, 2);
    EXPECT_TRUE(SentOf(100).empty() && SentOf(101).empty());
    EXPECT_EQ(1u, BroadcastsOf(0x1000005e).size());
    // A filled key and an empty one go out as message 101, two filled keys as 100. The bar runs
    // {5,0,0,6}, {0,5,0,6}, {0,6,0,5}.
    HotKeySwap(AGENT, 0, 1);
    ASSERT_EQ(1u, SentOf(101).size());
    EXPECT_EQ(1u, SentOf(101)[0].U32(16));
    HotKeySwap(AGENT, 1, 3);
    EXPECT_EQ(1u, SentOf(100).size());
    EXPECT_EQ(6u, Key(1).skill);
}

TEST_F(CharSkill, InventoryCopiesAndRemovals) {
    SkillCopiesAdd(30, 3);
    EXPECT_EQ(3u, SkillGetCopies(30));
    SkillCopiesSet(31, 1);
    EXPECT_EQ(1u, SkillGetCopies(31));
    // Removes the three copies one at a time, with a broadcast for each that carries the count
    // left: 2, 1, 0.
    SkillRemove(30);
    std::vector<CharTestBroadcast> removed = BroadcastsOf(0x10000060);
    ASSERT_EQ(3u, removed.size());
    EXPECT_EQ(2u, removed[0].Word(1));
    EXPECT_EQ(0u, removed[2].Word(1));
    EXPECT_EQ(0u, SkillGetCopies(30));
    PendingRemove(AGENT, 3, 0);
    Load({3}, {0}, 1);
    // Pending marks are counted, so two adds need two removes before the key is free.
    PendingAdd(AGENT, 3, 0);
    PendingAdd(AGENT, 3, 0);
    EXPECT_TRUE(HotKeyIsPending(AGENT, 0));
    PendingRemove(AGENT, 3, 0);
    EXPECT_TRUE(HotKeyIsPending(AGENT, 0));
    PendingRemove(AGENT, 3, 0);
    EXPECT_FALSE(HotKeyIsPending(AGENT, 0));
    PendingRemove(AGENT, 3, 0);
    EXPECT_TRUE(Logged(L"Pending skill 3 copy 0 not found"));
}

TEST_F(CharSkill, ALoadedSkillPreloadsItsEffectsModelFilesNotTheirIds) {
    // A skill with an effect whose row's model file differs from its id.
    uint32_t skill = 0, effect = 0;
    for (uint32_t s = 1; s < CONST_SKILLS && !skill; ++s) {
        for (uint32_t i = 0; i < 6 && !skill; ++i) {
            uint32_t e = ConstSkillGetData(s)->effects[i];
            // The range test has to come first, since an effect number outside the table must not
            // be looked up. The model file must be set and differ from the id, or the checks below
            // could not tell the two apart.
            if (e < CONST_EFFECTS && ConstEffectGet(e)[1] && ConstEffectGet(e)[1] != e) {
                skill = s;
                effect = e;
            }
        }
    }
    ASSERT_NE(0u, skill);
    Load({skill}, {0}, 1);
    const std::vector<uint32_t>& preloads = CharTest().preloads;
    EXPECT_NE(preloads.end(), std::find(preloads.begin(), preloads.end(), ConstEffectGet(effect)[1]));
    EXPECT_EQ(preloads.end(), std::find(preloads.begin(), preloads.end(), effect));
    CharTest().preloads.clear();
    // The list was emptied just before, so whatever turned up now would come from this load.
    CharTest().mapKind = 0;
    Load({skill}, {0}, 1);
    EXPECT_TRUE(CharTest().preloads.empty()) << "outside a game map nothing is preloaded";
}
