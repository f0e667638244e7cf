// The card carousel as a frame: its titles are laid out in the face's pixel
// box, again when a card is disabled or enabled, drawn with the cards, and a
// running carousel does not allocate from one frame to the next.
#include "sk/ui/cards/UiCardSelect.h"

#include "../../../engine/frame/FrameInputSupport.h"
#include "../cards/UiCardsAllocCount.h"

#include <cmath>

extern uint32_t g_cardTestLanguage;

namespace {

class CardSelectFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const CardSelectParams params = {0.5f, 0.7f, 0.2f, 0.8f, 1.0f, 4};
        m_frame   = FrameCreate(0, 0, 0, UiCardSelectProc, &params, nullptr);
        m_material = GrMaterialCreateSolid(&WHITE);
        for (uint32_t i = 0; i < 3; ++i) {
            CardSelectAdd add = {1, m_material, {0.0f, 0.0f}, {1.0f, 1.0f}};
            FrameSendMsg(m_frame, CARDSELECT_MSG_ADD, &add, nullptr);
        }
        FrameSizeMsg size = {800.0f, 600.0f, {0.0f, 0.0f, 800.0f, 600.0f}};
        System(FRAME_MSG_SIZE, &size, nullptr);
    }
    void TearDown() override {
        HandleCloseSafe(m_material);
        FrameTest::TearDown();
    }
    // What only the frame system sends.
    void System(uint32_t msgId, void* param, void* result) { FrameMsgDispatch(FrameFromId(m_frame), msgId, param, result); }
    // A title: a coded string the text layer's stand-in decodes at once.
    void Title(uint32_t index, const wchar_t* text, uint32_t flags = 0) {
        const wchar_t coded[2] = {(wchar_t)(0x101 + index), 0};
        DecodeSetMode(DECODE_IN_CALL);
        DecodeSetText(coded[0], text);
        CardSelectSetTitle title = {index, flags, m_frame, coded};
        FrameSendMsg(m_frame, CARDSELECT_MSG_SET_TITLE, &title, nullptr);
    }
    void Frame(float elapsed) {
        System(FRAME_MSG_RENDER, &elapsed, nullptr);
        FrameRenderCustomMsg custom = {{0.0f, 0.0f, 1.0f, 1.0f}, elapsed};
        System(FRAME_MSG_RENDER_CUSTOM, &custom, nullptr);
    }
    // The title models alive now, by text.
    static std::vector<GrTestObject*> TitleModels(const wchar_t* text) {
        std::vector<GrTestObject*> found;
        for (uint32_t serial = 1; serial < 100000; ++serial)
            if (GrTestObject* o = GrTestFindObject(serial))
                if (o->text == text)
                    found.push_back(o);
        return found;
    }

    static constexpr uint32_t WHITE = 0xFFFFFFFF;
    uint32_t    m_frame = 0;
    HGrMaterial m_material = nullptr;
};

TEST_F(CardSelectFrameTest, TitlesAreLaidOutInTheFaceBoxAgainOnDisableAndDrawn) {
    Title(0, L"Warrior");
    Title(1, L"Monk");
    std::vector<GrTestObject*> warrior = TitleModels(L"Warrior");
    ASSERT_EQ(1u, warrior.size());
    EXPECT_EQ(0xFFFFFFFFu, warrior[0]->color);
    // The face box in pixels: the layout fits the text inside it.
    float pixels[2];
    const float face[4] = {-0.4375f * 0.5f, -0.4375f * 0.7f, 0.4375f * 0.5f, 0.4375f * 0.7f};
    CardSelectTitlePixels(CARD_SELECT_WIDE_FOV, 800.0f, 600.0f, CardSelectParams{0.5f, 0.7f, 0.2f, 0.8f, 1.0f, 4},
                          face, pixels);
    EXPECT_GT(pixels[0], 7 * 10.0f) << "seven cells of the stand-in font fit across";
    EXPECT_LE(warrior[0]->rect[2], pixels[0] + 0.5f);

    // Disabling lays the title out again in grey; enabling in white again.
    FrameSendMsg(m_frame, CARDSELECT_MSG_DISABLE, (void*)(uintptr_t)0, nullptr);
    warrior = TitleModels(L"Warrior");
    ASSERT_EQ(1u, warrior.size());
    EXPECT_EQ(0xFFA0A0A0u, warrior[0]->color);
    FrameSendMsg(m_frame, CARDSELECT_MSG_ENABLE, (void*)(uintptr_t)0, nullptr);
    warrior = TitleModels(L"Warrior");
    ASSERT_EQ(1u, warrior.size());
    EXPECT_EQ(0xFFFFFFFFu, warrior[0]->color);

    // Once the cards stand, both titles are drawn with their cards.
    for (int i = 0; i < 120; ++i)
        Frame(0.05f);
    Lines drawn = GrTakeLog({"Render("});
    ASSERT_FALSE(drawn.empty());
    size_t titles = 0;
    for (size_t at = drawn.back().find("text"); at != std::string::npos; at = drawn.back().find("text", at + 1))
        ++titles;
    EXPECT_EQ(2u, titles) << drawn.back();

    // A new title replaces the old models.
    Title(0, L"Ranger");
    EXPECT_TRUE(TitleModels(L"Warrior").empty());
    EXPECT_EQ(1u, TitleModels(L"Ranger").size());

    // A vertical title is one turned line, or in language 7 one model per
    // character.
    Title(2, L"Kai", 1);
    EXPECT_EQ(1u, TitleModels(L"Kai").size());
    g_cardTestLanguage = 7;
    Title(2, L"Kai", 1);
    g_cardTestLanguage = 0;
    EXPECT_TRUE(TitleModels(L"Kai").empty());
    EXPECT_EQ(1u, TitleModels(L"K").size());
    EXPECT_EQ(1u, TitleModels(L"i").size());
}

// The frame system gives a 3D view its mouse position in -1..1 of the frame
// (y up): a click there takes the card drawn under it. Three cards on four
// places stand at track positions 1/6, 1/2 and 5/6; the middle one is at
// the frame's centre.
TEST_F(CardSelectFrameTest, AClickTakesTheCardUnderTheMouse) {
    for (int i = 0; i < 120; ++i)
        Frame(0.05f);
    struct Case {
        float   x, y;
        int32_t selected;
    } cases[] = {
        {0.0f, 0.0f, 1},     // the middle card
        {0.0f, 0.97f, 1},    // above every card: the selection stays
        {-0.69f, 0.0f, 0},   // the left card
        {0.69f, 0.0f, 2},    // the right card
        {0.0f, -0.1f, 1},    // the middle card again, below its centre
    };
    for (const Case& c : cases) {
        FrameMouseMsg down = {1, 0, c.x, c.y, 1, 1, 0};
        System(FRAME_MSG_MOUSE_DOWN, &down, nullptr);
        Frame(0.016f);
        int32_t selected = -2;
        FrameSendMsg(m_frame, CARDSELECT_MSG_GET_SELECTED, nullptr, &selected);
        EXPECT_EQ(c.selected, selected) << "click at " << c.x << ", " << c.y;
    }
}

TEST_F(CardSelectFrameTest, ARunningCarouselDoesNotAllocatePerFrame) {
    Title(0, L"Warrior");
    for (int i = 0; i < 60; ++i)
        Frame(0.05f);
    GrTestLogPause(true);
    const uint64_t before = UiCardsAllocations();
    for (int i = 0; i < 200; ++i) {
        FrameMouseMsg move = {0, 0, 100.0f + (float)i, 300.0f, 1, 0, 0};
        System(FRAME_MSG_MOUSE_MOVE, &move, nullptr);
        Frame(0.016f);
    }
    const uint64_t after = UiCardsAllocations();
    GrTestLogPause(false);
    EXPECT_EQ(before, after);
}

}  // namespace
