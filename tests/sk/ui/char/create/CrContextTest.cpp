// The creation context on a test clock with a recording server: profession
// choices debounced and serialised, colour changes spaced and sent lowest
// slot first, the Create gate, the chapter's profession, the slot order
// written for a new character, the picker's key wraps and the random
// appearance's eligible colours.
#include "CrTestSupport.h"

#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/char/create/CrContext.h"

#include <string>
#include <vector>

namespace {

struct Server {
    uint32_t                 now = 100000;
    std::vector<std::string> sent;
    uint32_t                 canCreateChanges = 0;
} g_server;

void SendProfession(uint32_t chapter, uint32_t profession) {
    g_server.sent.push_back("102 " + std::to_string(chapter) + " " + std::to_string(profession));
}
void SendColor(uint32_t slot, uint32_t color) {
    g_server.sent.push_back("138 " + std::to_string(slot) + " " + std::to_string(color));
}
uint32_t Now() { return g_server.now; }
uint32_t NoItem(uint32_t) { return 0; }
uint32_t NoSlot(uint32_t) { return ITEM_EQUIP_SLOTS; }
void     NoCreate(const wchar_t*, const uint32_t*) {}
void     NoPlay(const wchar_t*) {}
uint32_t NoCharacter(uint32_t, GcApiCharacter*) { return 0; }
uint32_t NoAgent() { return 0; }

const CrContextNet s_net = {SendProfession, SendColor, Now, NoItem, NoSlot, NoCreate, NoPlay, NoCharacter, NoAgent};

class CrContextTest : public CrFixture {
protected:
    CrContextTest() : CrFixture(s_net) {}
    void SetUp() override {
        CrFixture::SetUp();
        g_server = Server();
        m_watch  = TestCreate(0, "Watch");
        FrameRegisterMsg(m_watch, CREATE_MSG_CAN_CREATE_CHANGED);
        TestOn("Watch", CREATE_MSG_CAN_CREATE_CHANGED, [](const FrameMsgHdr*, void*, void*) -> uint32_t {
            ++g_server.canCreateChanges;
            return 0;
        });
        m_c = CrContextCreate(0);
        ASSERT_NE(nullptr, m_c);
    }
    void TearDown() override {
        CrContextDestroy(m_c);
        CrFixture::TearDown();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> sent;
        sent.swap(g_server.sent);
        return sent;
    }
    // The server's answer to a profession request.
    void Confirm(uint32_t profession) { CrContextApplyProfession(m_c, profession); }
    void Advance(uint32_t ms) {
        g_server.now += ms;
        CrContextTick(m_c);
    }
    // The colours the profession request sends after its 102.
    std::vector<std::string> ProfessionRequest(uint32_t chapter, uint32_t profession) {
        std::vector<std::string> sent = {"102 " + std::to_string(chapter) + " " + std::to_string(profession)};
        for (uint32_t slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
            uint32_t b = CrEquipmentItemSlot(slot);
            if (b < ITEM_EQUIP_SLOTS)
                sent.push_back("138 " + std::to_string(b) + " " + std::to_string(CrContextGetColor(m_c, slot)));
        }
        return sent;
    }

    // A creation colour other than the slot's.
    uint32_t Other(uint32_t slot, uint32_t skip = 0) const {
        for (uint32_t i = 0; i < ConstItemColorGetCreationCount(); ++i) {
            uint32_t color = ConstItemColorGetCreation(i);
            if (color != CrContextGetColor(m_c, slot) && color != skip)
                return color;
        }
        return 0;
    }

    uint32_t    m_watch = 0;
    CCrContext* m_c     = nullptr;
};

TEST_F(CrContextTest, AFreshContextWaitsInNoStateWithOneColourOnEverySlot) {
    EXPECT_EQ(CREATE_STATE_NONE, m_c->state);
    EXPECT_EQ(1u, m_c->profession);
    EXPECT_EQ(0u, m_c->chapter);
    EXPECT_EQ(CR_PROFESSION_NONE, m_c->professionWaiting);
    for (uint32_t slot = 1; slot < EQUIPMENT_SLOTS; ++slot)
        EXPECT_EQ(CrContextGetColor(m_c, 0), CrContextGetColor(m_c, slot));
    EXPECT_NE(0u, CrContextGetColor(m_c, 0)) << "a colour of the creation list";
    EXPECT_EQ(1u, PrefGetFlag(13));
    EXPECT_TRUE(Take().empty());
}

// Choosing professions quickly sends at most one 102 per 50 ms and none
// while an answer is outstanding; the last choice wins.
TEST_F(CrContextTest, ProfessionChoicesAreDebouncedSerialisedAndTheLastWins) {
    CrContextSetChapter(m_c, 1);
    EXPECT_EQ(ProfessionRequest(1, 1), Take()) << "the chapter's profession goes at once";
    CrContextRequestProfession(m_c, 2);
    CrContextRequestProfession(m_c, 3);
    Advance(100);
    EXPECT_TRUE(Take().empty()) << "nothing while the first answer is outstanding";
    Confirm(1);
    Advance(10);
    EXPECT_EQ(ProfessionRequest(1, 3), Take()) << "the waiting choice, once answered and 50 ms on";
    Confirm(3);
    g_server.now += 10;
    CrContextRequestProfession(m_c, 4);  // 10 ms after the last request: waits
    g_server.now += 30;
    CrContextRequestProfession(m_c, 5);  // renews the wait
    Advance(40);
    EXPECT_TRUE(Take().empty()) << "40 ms after the last choice";
    Advance(10);
    EXPECT_EQ(ProfessionRequest(1, 5), Take());
    EXPECT_EQ(CR_PROFESSION_NONE, m_c->professionWaiting);
}

TEST_F(CrContextTest, AChapterKeepsAProfessionOfItsOwnElseFallsBackToTheFirst) {
    struct Case {
        uint32_t profession, chapter, sent;
    } const cases[] = {
        {7, 2, 7},  // home chapter 2
        {7, 3, 1},  // not of chapter 3
        {9, 3, 9},
        {4, 2, 1},  // a profession of every chapter falls back to 1 too
    };
    for (const Case& c : cases) {
        m_c->profession = c.profession;
        g_server.now += 1000;
        CrContextSetChapter(m_c, c.chapter);
        std::vector<std::string> sent = Take();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ("102 " + std::to_string(c.chapter) + " " + std::to_string(c.sent), sent[0]) << c.profession;
        EXPECT_EQ(c.chapter - 1, m_c->race);
        EXPECT_EQ(m_c->race,
                  CharCliAppearanceUnpack(APPEARANCE_RACE, CrContextGetWordOf(m_c, m_c->sex, m_c->profession)));
        Confirm(c.sent);
    }
    CrContextSetChapter(m_c, 0);
    EXPECT_TRUE(Take().empty()) << "chapter 0 asks for nothing";
}

TEST_F(CrContextTest, APvpCharacterSendsChapterZero) {
    CrContextSetPvp(m_c, true);
    CrContextSetChapter(m_c, 2);
    std::vector<std::string> sent = Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ("102 0 1", sent[0]);
    EXPECT_EQ(1u, PrefGetFlag(14));
}

// A colour changed within 500 ms of the previous request waits; each tick
// sends only the lowest waiting slot.
TEST_F(CrContextTest, ColourChangesAreSpacedAndTheLowestWaitingSlotGoesFirst) {
    const uint32_t    color = Other(0);
    const std::string c     = " " + std::to_string(color);
    CrContextSetItemColor(m_c, 2, color);
    EXPECT_EQ((std::vector<std::string>{"138 3" + c}), Take()) << "legs: item-client slot 3";
    CrContextItemAdded(m_c, 0);  // the answer clears the pending mark
    CrContextSetItemColor(m_c, 4, color);
    CrContextSetItemColor(m_c, 1, color);
    CrContextSetItemColor(m_c, 1, color);  // unchanged: nothing
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ((1u << 1) | (1u << 4), m_c->slotsWaiting);
    Advance(499);
    EXPECT_TRUE(Take().empty());
    Advance(1);
    EXPECT_EQ((std::vector<std::string>{"138 2" + c}), Take()) << "torso before feet";
    CrContextItemAdded(m_c, 0);
    Advance(499);
    EXPECT_TRUE(Take().empty());
    Advance(1);
    EXPECT_EQ((std::vector<std::string>{"138 5" + c}), Take());
    EXPECT_EQ(0u, m_c->slotsWaiting);
}

TEST_F(CrContextTest, APvpSlotWithoutAnItemIsNotDyed) {
    CrContextSetPvp(m_c, true);
    const uint32_t color = Other(3);
    CrContextSetItemColor(m_c, 3, color);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(0u, m_c->slotsWaiting);
    EXPECT_EQ(color, CrContextGetColor(m_c, 3));
}

TEST_F(CrContextTest, CreateNeedsAValidNameAndNothingWaitingOrUnanswered) {
    EXPECT_FALSE(CrContextCanCreate(m_c));
    CrContextSetNameValid(m_c, true);
    EXPECT_TRUE(CrContextCanCreate(m_c));
    EXPECT_EQ(1u, g_server.canCreateChanges);
    CrContextSetChapter(m_c, 1);  // a request in flight
    EXPECT_FALSE(CrContextCanCreate(m_c));
    Confirm(1);
    EXPECT_TRUE(CrContextCanCreate(m_c));
    CrContextSetItemColor(m_c, 1, Other(1));  // the profession's colours are not spaced: at once
    CrContextItemAdded(m_c, 0);
    CrContextSetItemColor(m_c, 2, Other(2));  // waits behind the previous colour request
    EXPECT_FALSE(CrContextCanCreate(m_c)) << "a waiting colour";
    Advance(500);
    EXPECT_FALSE(CrContextCanCreate(m_c)) << "sent, unanswered";
    CrContextItemAdded(m_c, 0);
    EXPECT_TRUE(CrContextCanCreate(m_c));
    CrContextSetClosing(m_c);
    Take();
    CrContextRequestProfession(m_c, 2);
    Advance(1000);
    EXPECT_TRUE(Take().empty()) << "nothing leaves once the character is created";
}

TEST_F(CrContextTest, TheSlotOrderTakesTheNewSlotWhereTheNameSorts) {
    const wchar_t* names[] = {L"Aldra", L"Cedric"};
    struct Case {
        const wchar_t* name;
        uint32_t       slot;
        std::wstring   order;
    } const cases[] = {
        {L"Zora", 4, L"\x2\x1\x5"},  // after every name: at the end
        {L"Abel", 0, L"\x1\x2\x1"},  // before every name: at the front
        {L"Brannoc", 2, L"\x2\x3\x1"},
    };
    for (const Case& c : cases) {
        wchar_t out[256];
        CrSlotOrderInsert(L"\x2\x1", names, 2, c.name, c.slot, out, 256);
        EXPECT_EQ(c.order, std::wstring(out));
    }
    wchar_t out[256];
    CrSlotOrderInsert(L"", nullptr, 0, L"Mary Ann", 0, out, 256);
    EXPECT_EQ(std::wstring(L"\x1"), std::wstring(out)) << "the first character";
}

// Down past the last row wraps to the same column of the first; up from the
// first row to the same column of the last row, or of the row above it when
// that column lies past the last choice.
TEST_F(CrContextTest, PickerKeysWrapAsTabled) {
    struct Case {
        uint32_t key, from, count, to;
    } const cases[] = {
        {28, 1, 10, 5}, {28, 9, 10, 1}, {28, 6, 10, 2},  // down
        {29, 0, 10, 9}, {29, 5, 10, 4},                  // left
        {30, 9, 10, 0}, {30, 3, 10, 4},                  // right
        {31, 5, 10, 1}, {31, 1, 10, 9}, {31, 3, 10, 7},  // up: column 3 has no third row
        {31, 0, 4, 0},  {28, 2, 4, 2},                   // one row
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.to, CrPickerKeyStep(c.key, c.from, c.count)) << c.key << " from " << c.from << " of " << c.count;
    EXPECT_EQ(3u, CrPickerKeyStep(28, 3, 0)) << "no choices: nothing moves";
}

// The flag table is flat over every race and profession: a list's colours
// are eligible by the flags from its own first entry on (the first race
// stores picker indices as they are).
TEST_F(CrContextTest, RandomHairAndSkinColoursAreEligibleOnesOfTheirOwnList) {
    uint32_t checked = 0;
    for (uint32_t race = 0; race < 1; ++race) {
        for (uint32_t profession = 1; profession < CR_PROFESSIONS; ++profession) {
            const uint32_t hairs = CrAppearanceChoiceCount(race, 0, profession, APPEARANCE_HAIR_COLOR);
            const uint32_t first = ConstColorHairGetFirst(race, profession);
            for (int draw = 0; draw < 20; ++draw) {
                uint32_t word = CrRandomAppearance(race, profession, 0);
                if (!word)
                    break;
                uint32_t index = CharCliAppearanceUnpack(APPEARANCE_HAIR_COLOR, word);
                ASSERT_LT(index, hairs);
                EXPECT_TRUE(ConstColorHairGetFlags(first + index) & 1) << race << "/" << profession;
                uint32_t skin = CharCliAppearanceUnpack(APPEARANCE_SKIN_COLOR, word);
                EXPECT_TRUE(ConstColorSkinGetFlags(ConstColorSkinGetFirst(race, profession) + skin) & 1);
                EXPECT_EQ(profession, CharCliAppearanceUnpack(APPEARANCE_PROFESSION, word));
                EXPECT_EQ(race, CharCliAppearanceUnpack(APPEARANCE_RACE, word));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

}  // namespace
