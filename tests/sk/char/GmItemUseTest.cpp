// An item used on an agent: the controlled character's request (54 {item}),
// a hero's (55 {agent, item}), and every other target dropped.
#include "CharTestSupport.h"

#include "sk/ui/game/GmViewModules.h"

TEST_F(CharFixture, AnItemIsUsedOnTheOwnCharacterOrAHeroOnly) {
    const uint32_t values[5] = {1, 2, 3, 4, 5};
    MakeControlled(1, 100);
    HeroDataAdd(3, 10, values, 0, 1, values, values, L"Hero");
    HeroActivate(3, 40, 9, 1);

    GmItemUseOnAgent(7, 100);
    GmItemUseOnAgent(8, 40);
    for (const auto& bad : {std::pair<uint32_t, uint32_t>{9, 41}, {0, 100}, {9, 0}})
        GmItemUseOnAgent(bad.first, bad.second);

    const std::vector<CharTestSent> own = SentOf(54), hero = SentOf(55);
    ASSERT_EQ(1u, own.size());
    EXPECT_EQ(7u, own[0].U32(4));
    ASSERT_EQ(1u, hero.size());
    EXPECT_EQ(40u, hero[0].U32(4));
    EXPECT_EQ(8u, hero[0].U32(8));
    EXPECT_TRUE(Logged(L"item 9 used on agent 41"));
}
