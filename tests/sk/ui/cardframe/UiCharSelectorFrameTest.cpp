// The character card selector on the frame system: its carousel's choices
// reach the parent with the chosen card's name, cards are found, removed and
// renamed by name, character cards get their pictures in the eight render
// targets in turn only when the device can render into textures, and the
// card's background follows the region of the map the character is in.
#include "sk/ui/char/UiChSelector.h"

#include "../../../engine/frame/FrameTestSupport.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiCharModel.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

extern uint32_t g_cardTestMetric19;
extern Lines    g_cardTestTargets;

namespace {

struct Choice {
    std::wstring name;  // "-" for an empty slot
    uint32_t     activate, index;
};

class CharSelectorFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_parent = TestCreate(0, "Parent");
        TestOn("Parent", FRAME_MSG_NOTIFY, [this](const FrameMsgHdr*, void* param, void*) -> uint32_t {
            const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
            if (n && n->notifyId == 7 && n->param) {
                const CharSelectorNotify* c = (const CharSelectorNotify*)n->param;
                m_choices.push_back({c->name ? c->name : L"-", c->activate, c->index});
            }
            return 0;
        });
    }
    void TearDown() override {
        for (CCharModel* model : m_models)
            UiCharModelRelease(model);
        g_cardTestMetric19 = 0;
        g_cardTestTargets.clear();
        FrameTest::TearDown();
    }
    uint32_t Create() {
        m_selector = FrameCreate(m_parent, 0, 5, CharCardSelectorProc, nullptr, L"Selector");
        FrameSizeMsg size = {800.0f, 600.0f, {0.0f, 0.0f, 800.0f, 600.0f}};
        FrameMsgDispatch(FrameFromId(m_selector), FRAME_MSG_SIZE, &size, nullptr);
        return m_selector;
    }
    // A character card (with a figure) or, with a null name, an empty slot.
    void Add(const wchar_t* name) {
        GcApiCharacter character = {};
        CharSelectorAdd add = {nullptr, nullptr};
        if (name) {
            wcsncpy(character.name, name, 19);
            m_models.push_back(UiCharModelCreate());
            add = {&character, m_models.back()};
        }
        FrameSendMsg(m_selector, CHARSELECTOR_MSG_ADD, &add, nullptr);
    }
    int32_t Focused() {
        int32_t index = -2;
        FrameSendMsg(m_selector, CHARSELECTOR_MSG_GET_FOCUSED, nullptr, &index);
        return index;
    }
    void Key(uint32_t key) {
        FrameKeyMsg msg = {key, 0, 0};
        FrameMsgDispatch(FrameFromId(FrameGetChild(m_selector, 0)), FRAME_MSG_KEY_DOWN, &msg, nullptr);
    }
    void Render() {
        float seconds = 0.016f;
        FrameMsgDispatch(FrameFromId(m_selector), FRAME_MSG_RENDER, &seconds, nullptr);
    }

    uint32_t                 m_parent = 0, m_selector = 0;
    std::vector<CCharModel*> m_models;
    std::vector<Choice>      m_choices;
};

TEST_F(CharSelectorFrameTest, ChoicesReachTheParentWithTheCardsNameAndCardsAreFoundByName) {
    Create();
    Add(L"Aldra");
    Add(nullptr);
    Add(L"Brannoc");

    FrameSendMsg(m_selector, CHARSELECTOR_MSG_FOCUS, (void*)L"Brannoc", nullptr);
    EXPECT_EQ(2, Focused());
    Key(30);  // right from the last card wraps to the first
    Key(29);  // and left goes back
    Key(29);  // to the empty slot
    ASSERT_EQ(3u, m_choices.size());
    EXPECT_EQ(L"Aldra", m_choices[0].name);
    EXPECT_EQ(0u, m_choices[0].index);
    EXPECT_EQ(L"Brannoc", m_choices[1].name);
    EXPECT_EQ(L"-", m_choices[2].name);
    EXPECT_EQ(1u, m_choices[2].index);

    FrameSendMsg(m_selector, CHARSELECTOR_MSG_FOCUS, (void*)L"Nobody", nullptr);
    EXPECT_EQ(-1, Focused());

    // A renamed card answers to its new name only; a removed one leaves an
    // empty slot in its place.
    wchar_t names[40] = {};
    wcscpy(names, L"Brannoc");
    wcscpy(names + 20, L"Cedric");
    FrameSendMsg(m_selector, CHARSELECTOR_MSG_RENAME, names, nullptr);
    FrameSendMsg(m_selector, CHARSELECTOR_MSG_FOCUS, (void*)L"Brannoc", nullptr);
    EXPECT_EQ(-1, Focused());
    FrameSendMsg(m_selector, CHARSELECTOR_MSG_FOCUS, (void*)L"Cedric", nullptr);
    EXPECT_EQ(2, Focused());
    FrameSendMsg(m_selector, CHARSELECTOR_MSG_REMOVE, (void*)L"Aldra", nullptr);
    m_choices.clear();
    Key(30);
    ASSERT_EQ(1u, m_choices.size());
    EXPECT_EQ(L"-", m_choices[0].name);
    EXPECT_EQ(0u, m_choices[0].index);

    // Cleared, the carousel has no card left to step to.
    FrameSendMsg(m_selector, CHARSELECTOR_MSG_CLEAR, nullptr, nullptr);
    m_choices.clear();
    Key(30);
    EXPECT_TRUE(m_choices.empty());
}

TEST_F(CharSelectorFrameTest, CardPicturesTakeTheEightTargetsInTurnOnlyWhenTheDeviceRendersIntoTextures) {
    struct Case {
        uint32_t metric;
        size_t   targets, renders;
    } const cases[] = {
        {0, 0, 0},              // no render targets: the cards stay plain
        {0x80000, 8, 10},       // ten pictures go round the eight targets
    };
    for (const Case& c : cases) {
        g_cardTestMetric19 = c.metric;
        g_cardTestTargets.clear();
        Create();
        for (const wchar_t* name : {L"Aldra", L"Brannoc", L"Cedric", L"Dagny", L"Eirik"})
            Add(name);
        Add(nullptr);
        size_t made = 0;
        for (const std::string& line : g_cardTestTargets)
            made += line.rfind("create", 0) == 0;
        EXPECT_EQ(c.targets, made) << c.metric;
        g_cardTestTargets.clear();
        // Cards on screen are asked for every render: two renders of five
        // character cards are ten pictures.
        Render();
        Render();
        std::vector<std::string> into;
        for (const std::string& line : g_cardTestTargets)
            if (line.rfind("into ", 0) == 0)
                into.push_back(line);
        ASSERT_EQ(c.renders, into.size()) << c.metric;
        if (c.renders) {
            EXPECT_EQ("into 1", into[0]);
            EXPECT_EQ("into 8", into[7]);
            EXPECT_EQ("into 1", into[8]) << "after the eighth target the first comes again";
        }
        FrameDestroy(m_selector);
        for (CCharModel* model : m_models)
            UiCharModelRelease(model);
        m_models.clear();
    }
}

TEST(CharSelectorArtTest, TheBackgroundFollowsTheRegionAndAnUnreadableSummaryCountsAsRegion7) {
    const struct {
        uint32_t region, art;
    } cases[] = {{0, 164400}, {25, 164400}, {7, 164404}, {11, 164412}, {24, 164412}, {21, 293931},
                 {13, 256674}, {22, 256674}, {26, 164400}, {0xFFFFFFFF, 164400}};
    for (const auto& c : cases)
        EXPECT_EQ(c.art, CharSelectorBackgroundArt(c.region)) << c.region;
    const uint8_t garbage[64] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(7u, CharSelectorRegionOf(0, nullptr));
    EXPECT_EQ(7u, CharSelectorRegionOf(64, garbage));
    EXPECT_EQ(7u, CharSelectorRegionOf(1000, garbage)) << "a length beyond the record is not read";
}

}  // namespace
