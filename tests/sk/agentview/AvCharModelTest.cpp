// Character models: composites, dolls, culling, answers and scale.
#include "AvGroundFake.h"
#include "AvTestSupport.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvTrigger.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvShadow.h"
#include "base/rtl/File.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsg.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <cmath>

using namespace IAgentView;

namespace {

// Composites as the game would make them: each a model with an idle, the
// scale the test chooses, and a record of what was asked.
struct FakeComposites {
    // The composite word handed to a view is the record's position plus one, so word 1 is made[0]
    // and word 2 is made[1], and 0 stays free to mean no composite. Records are only appended,
    // never removed, which keeps every word given out valid for the whole test.
    struct Made {
        uint32_t agentId, charNumber;
        bool     player;
        uint32_t flags, detail;
        HModel   model;
    };
    std::vector<Made>            made;
    // Words in the order of the calls, so a test can compare the whole list and catch an extra or
    // missing call as well as a wrong one.
    std::vector<AvCompositeWord> current, closed;
    std::vector<std::vector<uint32_t>>                  slots;  // {composite, slot, item}
    std::map<uint32_t, std::pair<uint32_t, uint32_t>>   items;  // id: {type, property 598}
    std::vector<std::pair<uint32_t, uint32_t>>          capes;  // {guild, team} of each call
    std::map<uint32_t, uint32_t>                        materials;  // slot: material flags
    // Filled on first use by the main-hand proc below and kept afterwards, so the same composite
    // gives the same handle each time and a test can look up which model a streak was drawn from.
    std::map<AvCompositeWord, HModel>                   hands;  // the main hand's model of each
    std::vector<std::vector<uint32_t>>                  pieces;  // {composite, index, piece, dye}
    // Reported by the create proc for each composite made from then on. A test has to set it
    // before it creates the character.
    float                        scale = 1.0f;
    CFakeModels*                 models = nullptr;
    // The procs are plain function pointers made from lambdas without captures, so this pointer is
    // their one way to the test's state. It must be set before the agent view makes its first
    // call.
    static inline FakeComposites* s = nullptr;
};

// The entries are matched to the fields of AvCompositeProcs by position. The second and third have
// the same signature, so swapping them would still compile and would record closes as
// makings-current.
const AvCompositeProcs s_fakeComposites = {
    [](uint32_t agentId, uint32_t charNumber, bool player, uint32_t flags, uint32_t detail, const MathVec3&,
       HModel* model, float* scale) -> AvCompositeWord {
        CFakeModels::Model m;
        m.name = L"body";
        // The body knows this one sequence, animation 2 with the letter u. A test that plays
        // anything else on a body by its sequence id has to add that id to the model first.
        m.sequenceIds = { CharAnimLetteredId(CHAR_ANIM_TABLE[2].seqA, 'u') };
        m.infos = { { m.sequenceIds[0], 2.0f, 1.0f } };
        // The first value is the radius the view reports: 10 at scale 1, and 200 when the scale is
        // clamped to 20.
        m.cylinder[0] = 10.0f;
        m.cylinder[1] = 0.0f;
        m.cylinder[2] = -70.0f;
        *model = FakeComposites::s->models->Add(m);
        *scale = FakeComposites::s->scale;
        // Recorded before the word is returned, because the word is the new size of the list: the
        // first character gets 1.
        FakeComposites::s->made.push_back({ agentId, charNumber, player, flags, detail, *model });
        return (AvCompositeWord)FakeComposites::s->made.size();
    },
    [](AvCompositeWord composite) { FakeComposites::s->current.push_back(composite); },
    [](AvCompositeWord composite) { FakeComposites::s->closed.push_back(composite); },
    [](AvCompositeWord composite, uint32_t slot, uint32_t item) {
        // Emptying a slot is recorded as well, as item 0. The main-hand proc below replays this
        // list to find what a slot holds now.
        FakeComposites::s->slots.push_back({ (uint32_t)composite, slot, item });
    },
    [](uint32_t item, uint32_t* type) {
        auto found = FakeComposites::s->items.find(item);
        // An item left out of the map is one the item client does not know. The type is then not
        // written, so the caller has to go by the return value.
        if (found == FakeComposites::s->items.end())
            return false;
        *type = found->second.first;
        return true;
    },
    [](uint32_t item, uint32_t property) {
        auto found = FakeComposites::s->items.find(item);
        // The stored value answers for property 598 alone; any other property, and any unknown
        // item, reads as 0.
        return found != FakeComposites::s->items.end() && property == 598 ? found->second.second : 0u;
    },
    // Guild 4 has a cape, others none.
    [](AvCompositeWord, uint32_t guild, uint32_t team) {
        // The call is recorded before the answer, so refused guilds show up too. Guild 0 counts as
        // accepted, which lets clearing a cape succeed; guild 9 is refused, and the view then
        // calls once more with guild 0 and the team.
        FakeComposites::s->capes.push_back({ guild, team });
        return guild == 0 || guild == 4;
    },
    // Model 77 is a beast with a transformation sequence (animation 15) at
    // twice the size; others have none.
    [](uint32_t agentId, uint32_t modelId, const MathVec3&, HModel* model, float* scale) -> AvCompositeWord {
        // Zero tells the view that there is no such composite. Neither output is written and
        // nothing is recorded, so made.size() does not move.
        if (modelId != 77)
            return 0;
        CFakeModels::Model m;
        m.name = L"beast";
        m.sequenceIds = { CharAnimLetteredId(CHAR_ANIM_TABLE[2].seqA, 'u'),
                          CharAnimLetteredId(CHAR_ANIM_TABLE[15].seqA, 'u') };
        // The ids are hashes whose numeric order is not evident here. The infos are filled after
        // the sort, so both lists stay parallel whichever of the two ids is smaller.
        std::sort(m.sequenceIds.begin(), m.sequenceIds.end());
        m.infos = { { m.sequenceIds[0], 2.0f, 1.0f }, { m.sequenceIds[1], 2.0f, 1.0f } };
        *model = FakeComposites::s->models->Add(m);
        *scale = 2.0f;
        // The model id is stored as the character number, which is how the portrait test
        // recognises a record of model 77.
        FakeComposites::s->made.push_back({ agentId, modelId, false, 0, 0, *model });
        return (AvCompositeWord)FakeComposites::s->made.size();
    },
    [](AvCompositeWord composite) { return FakeComposites::s->made.at(composite - 1).model; },
    [](AvCompositeWord, uint32_t slot) {
        auto found = FakeComposites::s->materials.find(slot);
        // A slot without an entry has no material flags, so characters sound no armour unless a
        // test sets some.
        return found == FakeComposites::s->materials.end() ? 0u : found->second;
    },
    // A slot holding an item draws it with a model of its own, with both
    // streak points.
    [](AvCompositeWord composite, uint32_t slot) -> HModel {
        uint32_t item = 0;
        // The last matching call wins. After { 1, 0, 500 } and { 1, 0, 0 } the item is 0 again and
        // the hand has no model, just as after an unequip.
        for (const std::vector<uint32_t>& call : FakeComposites::s->slots)
            if (call[0] == composite && call[1] == slot)
                item = call[2];
        if (!item)
            return nullptr;
        // The map creates a null entry on first access, and the reference lets the new model be
        // stored straight into it.
        HModel& hand = FakeComposites::s->hands[composite];
        if (!hand) {
            CFakeModels::Model m;
            m.name = L"hand";
            m.linkPoints = { { 0, 0, -40 }, { 0, 0, -90 } };
            hand = FakeComposites::s->models->Add(m);
        }
        return hand;
    },
    // A costume's body is a player composite of its appearance; its hat
    // (piece 2) is a single model with a link key of its own.
    [](uint32_t agentId, uint32_t appearance, uint32_t flags, uint32_t detail, const MathVec3& at, HModel* model,
       float* scale) -> AvCompositeWord {
        // Goes through the table's own create entry, so a costumed character lands in the same
        // record list, marked as a player and with the appearance as its number. Naming the table
        // inside its initialiser works because the body runs only when called.
        AvCompositeWord composite = s_fakeComposites.create(agentId, appearance, true, flags, detail, at, model, scale);
        // The create call has already filled in the model handle, so the link point is added to
        // the body just registered. Ordinary bodies have none until a test gives them one.
        FakeComposites::s->models->models.at(*model).linkPoints = { { 0, 0, -80 } };
        return composite;
    },
    [](AvCompositeWord composite, uint32_t index, uint32_t piece, uint32_t dye) -> HModel {
        // Each piece is recorded, whether or not it yields a model. With only index 2 returning
        // one, a costume ends up with exactly one linked object in the tests.
        FakeComposites::s->pieces.push_back({ (uint32_t)composite, index, piece, dye });
        if (index != 2)
            return nullptr;
        CFakeModels::Model m;
        m.name = L"hat";
        m.linkKey = 0x777;
        return FakeComposites::s->models->Add(m);
    },
};

// Puts fake composites under a running agent view. Everything the view may call is in place before
// AvStartup, and the teardown shuts the view down before it takes the fakes away.
class AvCharModelTest : public CAvTest {
protected:
    void SetUp() override {
        // The animation clock stands still at 1000, so no result depends on how fast the test
        // runs.
        CharAnimSetClockForTest([] { return 1000u; });
        CAvTest::SetUp();
        // Player 7 is the own character in these tests; characters created for player 3 or 9 are
        // other people's.
        g_avTestLocalPlayer = 7;
        m_composites.models = &m_models;
        // Set before the procs are installed, since they dereference this pointer without a check.
        FakeComposites::s = &m_composites;
        AvSetCompositeProcs(&s_fakeComposites);
        AvStartup();
    }
    void TearDown() override {
        // Shut down first, while the composites are still installed: whatever the views close on
        // their way out then reaches the fakes.
        AvShutdown();
        AvSetCompositeProcs(nullptr);
        g_avTestMapKind = AV_MAP_NONE;
        g_avTestLocalPlayer = 0;
        CAvTest::TearDown();
        CharAnimSetClockForTest(nullptr);
    }
    FakeComposites m_composites;
};

TEST_F(AvCharModelTest, CharactersWearTheirCompositeWhichTheUpdatePlaces) {
    Create(1, 100, 100);
    AvCreatePlayerChar(1, 0, 7);
    Create(2, 200, 100);
    AvCreateChar(2, 55);
    // The map becomes a game map only after the second character exists. The detail is chosen when
    // a composite is made, so the second record keeps detail 1 and the third gets 0. The count of
    // three below also shows that the map start rebuilt nobody.
    g_avTestMapKind = AV_MAP_GAME;
    AvMapStartup();
    Create(3, 300, 100);
    AvCreatePlayerChar(3, 0, 9);

    ASSERT_EQ(3u, m_composites.made.size());
    struct Expect {
        uint32_t agentId, charNumber;
        bool     player;
        uint32_t flags, detail;
        const char* why;
    } expected[] = {
        { 1, 0, true, 2, 0, "the own character: flag 2 and full detail" },
        { 2, 55, false, 0, 1, "another character by its number, reduced detail outside a game map" },
        { 3, 0, true, 0, 0, "full detail in a game map" },
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const FakeComposites::Made& m = m_composites.made[i];
        const Expect& e = expected[i];
        EXPECT_EQ(e.agentId, m.agentId) << e.why;
        EXPECT_EQ(e.charNumber, m.charNumber) << e.why;
        EXPECT_EQ(e.player, m.player) << e.why;
        EXPECT_EQ(e.flags, m.flags) << e.why;
        EXPECT_EQ(e.detail, m.detail) << e.why;
        EXPECT_EQ(m.model, AvFindChar(e.agentId)->GetModel()) << e.why;
    }
    EXPECT_EQ((std::vector<AvCompositeWord>{ 1 }), m_composites.current) << "only the own composite is current";
    IAgentView::CAgent* view = AvFindChar(2);
    view->Render(false, 0.016f, nullptr);
    EXPECT_EQ(1u, m_models.CallsOf("play").size()) << "the body plays its idle";

    HModel   body = view->GetModel();
    EXPECT_EQ(200.0f, m_models.models[body].position.x) << "placed where the agent stands";
    EXPECT_EQ(10.0f, view->GetRadius()) << "the cylinders come from the body";
    AgentMoveTo(2, Point(260, 160), 1.0f, 1, 0);
    // The client's clock and the view advance by the same 16 ms per round. The bound of 1000
    // frames turns an agent that never arrives into a failure instead of an endless loop.
    for (uint32_t frame = 0; Client(2)->IsMoving(); ++frame) {
        AdvanceClient(16);
        view->Update(0.016f);
        ASSERT_LT(frame, 1000u);
    }
    view->Update(0.016f);
    const CFakeModels::Model& placed = m_models.models[body];
    EXPECT_EQ(260.0f, placed.position.x);
    EXPECT_EQ(160.0f, placed.position.y);
    EXPECT_EQ(view->GetPosition().z, placed.position.z) << "on the ground";
    // The move goes from (200, 100) to (260, 160), 60 along each axis, so a view facing along it
    // has equal x and y. The check after this one rules out the exactly opposite direction, which
    // would have equal parts too.
    EXPECT_NEAR(placed.forward.x, placed.forward.y, 1e-4f) << "facing along the move";
    EXPECT_GT(placed.forward.x, 0.0f);

    AvDestroyChar(2);
    EXPECT_EQ((std::vector<AvCompositeWord>{ 2 }), m_composites.closed) << "the composite goes with its view";
}

// The doll's composite is word 2, made beside the view's word 1. Destroying the view may close
// only word 1, because the caller of AvGetModel owns what it was given.
TEST_F(AvCharModelTest, ADollGetsAFigureOfItsOwnThatTheViewNeverCloses) {
    Create(2, 200, 100);
    AvCreateChar(2, 55);
    HModel    model = nullptr;
    uintptr_t composite = 0;
    ASSERT_TRUE(AvGetModel(2, &model, &composite));
    ASSERT_EQ(2u, m_composites.made.size()) << "a second composite of the character";
    EXPECT_EQ((uintptr_t)2, composite);
    EXPECT_EQ(55u, m_composites.made[1].charNumber);
    EXPECT_NE(nullptr, model);
    EXPECT_NE(AvFindChar(2)->GetModel(), model);
    AvDestroyChar(2);
    EXPECT_EQ((std::vector<AvCompositeWord>{ 1 }), m_composites.closed) << "the doll's composite stays the doll's";

    // Both outputs start with values that are not null, so the checks show that a failing call
    // clears them and does not merely leave them alone.
    model = (HModel)1;
    composite = 1;
    EXPECT_FALSE(AvGetModel(2, &model, &composite)) << "no view any more";
    EXPECT_EQ(nullptr, model);
    EXPECT_EQ(0u, composite);
}

TEST_F(AvCharModelTest, ACharacterDrawsItsBodyUnlessCulled) {
    Create(1, 100, 100);
    AvCreatePlayerChar(1, 0, 7);
    IAgentView::CAgent* view = AvFindChar(1);
    TArray<HGrModel>    list;
    // Creating the character has already logged model calls. Clearing them makes the count of
    // prepare calls below belong to the culled draw alone.
    m_models.calls.clear();
    EXPECT_FALSE(view->Render(true, 0.016f, &list)) << "culled";
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(1u, m_models.CallsOf("prepare").size()) << "a culled body still advances";
    EXPECT_FALSE(view->GetFlags() & AV_FLAG_RENDERED);
    EXPECT_TRUE(view->Render(false, 0.016f, &list));
    EXPECT_EQ(1u, list.Count()) << "the body joins the list";
    EXPECT_TRUE(view->GetFlags() & AV_FLAG_RENDERED);
}

TEST_F(AvCharModelTest, TheViewAnswersItsTypePlayerAndStatus) {
    Create(1, 100, 100);
    AvCreatePlayerChar(1, 0, 7);
    Create(2, 200, 100);
    AvCreateChar(2, 55);
    EXPECT_EQ(AV_TYPE_CHAR, AvGetType(1));
    EXPECT_EQ(0u, AvGetType(99)) << "no view";
    EXPECT_EQ(7u, AvGetCharPlayer(1));
    EXPECT_EQ(0u, AvGetCharPlayer(2)) << "not a player's character";
    EXPECT_EQ(0u, AvGetCharPlayer(99));
    // Written straight into the view's visible data, without going through a status event, so only
    // the getter is under test here.
    static_cast<CChar*>(AvFindChar(2))->DataVisible().status = AV_CHAR_STATUS_DEAD;
    EXPECT_EQ(AV_CHAR_STATUS_DEAD, AvGetCharStatus(2));
    EXPECT_EQ(0u, AvGetCharStatus(99));
    // The answer without a view is not 0 here as it is for type, player and status, so callers
    // cannot use one test for all four getters.
    EXPECT_EQ(7u, AvGetAllegiance(99)) << "no character view";

    // An unlikely starting value tells a written result from an untouched one: the getter
    // overwrites it for agent 1 and must leave it as it is for agent 99.
    MathVec3 p = {-7, -7, -7};
    EXPECT_TRUE(AvGetPosition(&p, 1));
    EXPECT_EQ(100.0f, p.x);
    p = {-7, -7, -7};
    EXPECT_FALSE(AvGetPosition(&p, 99));
    EXPECT_EQ(-7.0f, p.x) << "untouched without a view";
    float h = 0;
    EXPECT_TRUE(AvGetHeight(&h, 1));
    EXPECT_EQ(AvFindChar(1)->GetHeight(), h);
    MathVec2 f = {};
    EXPECT_FALSE(AvGetDirection(&f, 99));
}

// The kept range runs from 0.05 to 20, both ends included. Zero, negative and infinite scales go
// to the nearer end. NaN compares false with either bound, so it needs a case of its own and
// becomes 1.
TEST_F(AvCharModelTest, AScaleOutsideTheModelRangeIsClamped) {
    struct Case {
        float scale, kept;
    } cases[] = {
        { 1.5f, 1.5f }, { 19.9f, 19.9f }, { 20.0f, 20.0f }, { 50.0f, 20.0f },   { 0.05f, 0.05f },
        { 0.0f, 0.05f }, { -3.0f, 0.05f }, { NAN, 1.0f },   { INFINITY, 20.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, AvCharModelScale(c.scale, 1)) << c.scale;

    // The composite proc reports 50, which becomes 20. The body's cylinder radius of 10 then gives
    // a view radius of 10 * 20 = 200, so the clamped scale and not the reported one reaches the
    // cylinders.
    m_composites.scale = 50.0f;
    Create(4, 100, 100);
    AvCreateChar(4, 0);
    EXPECT_EQ("scale 20", m_models.CallsOf("scale").back()) << "the model is drawn at the clamped scale";
    EXPECT_EQ(200.0f, AvFindChar(4)->GetRadius()) << "and its cylinders grow with it";
}

// Type 46 is an empty hand and 24 a shield. A shield turns set 2 of main type 2 into set 1, but
// leaves 22 at set 7 and 36 at set 11. The alt argument is tried on main type 6, where it turns
// set 6 into 3. The sound class follows the main hand: 2 stays 2 with or without the shield.
TEST_F(AvCharModelTest, TheHandsSelectTheWeaponSetAndSoundClass) {
    struct Case {
        uint32_t main, off, alt, set, sound;
    } cases[] = {
        { 2, 46, 0, 2, 2 },   { 5, 46, 0, 4, 1 },   { 6, 46, 0, 6, 0 },   { 6, 46, 1, 3, 0 },  { 15, 46, 0, 3, 3 },
        { 22, 46, 0, 7, 9 },  { 26, 46, 0, 8, 9 },  { 27, 46, 0, 2, 7 },  { 28, 46, 0, 5, 0 }, { 42, 46, 0, 5, 0 },
        { 32, 46, 0, 9, 4 },  { 35, 46, 0, 10, 5 }, { 36, 46, 0, 11, 6 }, { 46, 46, 0, 0, 0 }, { 3, 46, 0, 0, 0 },
        { 2, 24, 0, 1, 2 },   { 46, 24, 0, 1, 0 },  { 22, 24, 0, 7, 9 },  { 36, 24, 0, 11, 6 },
    };
    for (const Case& c : cases) {
        CharWeapons w = CharWeaponsFor(c.main, c.off, c.alt, 9);
        EXPECT_EQ(c.set, w.set) << c.main << "/" << c.off << " alt " << c.alt;
        EXPECT_EQ(c.sound, w.soundClass) << c.main << "/" << c.off;
    }
}

TEST_F(AvCharModelTest, EquipmentDressesTheCompositeAndSkipsUnreportedItems) {
    // Three known items of types 2, 24 and 7. Item 999 is left out on purpose, so asking for its
    // type fails.
    m_composites.items = { { 500, { 2, 0 } }, { 501, { 24, 0 } }, { 502, { 7, 0 } } };
    Create(5, 100, 100);
    AvCreateChar(5, 0);
    CChar* view = (CChar*)AvFindChar(5);
    ASSERT_NE(nullptr, view);

    // The type lookup fails, and the view must then neither dress the composite nor change its
    // hand type, which stays at 46 for empty.
    view->Equip(0, 999);
    EXPECT_TRUE(m_composites.slots.empty()) << "an item the item client does not know changes nothing";
    EXPECT_EQ(46u, view->GetMainHandType());

    view->Equip(0, 500);
    EXPECT_EQ(2u, view->GetWeaponSet());
    EXPECT_EQ(2u, view->GetWeaponSoundClass());
    view->Equip(1, 501);
    EXPECT_EQ(1u, view->GetWeaponSet()) << "a shield beside the main hand";
    view->Equip(3, 502);
    // Slots run from 0 to 8. Slot 9 is the first one refused and slot 200 is far outside; neither
    // leaves a record in the expected list.
    view->Equip(9, 502);
    // An unequip reaches the composite as item 0 in the same slot, the last entry of the expected
    // list. The shield stays on, so the set remains 1 although the main hand is empty again.
    view->Unequip(0);
    EXPECT_EQ(1u, view->GetWeaponSet()) << "the shield alone";
    EXPECT_EQ(46u, view->GetMainHandType());
    view->Unequip(200);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 1, 0, 500 }, { 1, 1, 501 }, { 1, 3, 502 }, { 1, 0, 0 } }),
              m_composites.slots)
        << "slots past the nine are refused";
}

TEST_F(AvCharModelTest, AnEffectWaitsForItsDownloadAndGoesWithItsOwner) {
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(4321, 0, path);
    // Names listed here count as files still to arrive. The text must match the submitted path
    // exactly, so both come from the same EmbedArchiveFileId call.
    m_models.notReady = { path };
    Create(6, 100, 100);
    AvCreateChar(6, 0);
    Create(7, 400, 100);
    AvCreateChar(7, 0);
    const MathVec3 at = { 0, 0, 0 };

    // Both effects wait for the same file but belong to different agents, so the later drop in the
    // count can only come from the owner that went.
    AvPendingGhostSubmit(6, path, 0, 1.0f, AV_GHOST_PLACE_FOLLOW, at, 0);
    AvPendingGhostSubmit(7, path, 0, 1.0f, 0, at, 0);
    EXPECT_EQ(2u, AvPendingGhostCount());
    AvCharPendingGhostStep();
    EXPECT_TRUE(m_models.CallsOf("create").empty()) << "nothing is made before the file is there";

    AvDestroyChar(7);
    EXPECT_EQ(1u, AvPendingGhostCount()) << "a gone owner's effects are dropped";
    m_models.notReady.clear();
    // Now that the file is ready, the step makes the remaining ghost. One create call in all shows
    // that the effect of agent 7 was dropped and not made late.
    AvCharPendingGhostStep();
    EXPECT_EQ(0u, AvPendingGhostCount());
    ASSERT_EQ(1u, m_models.CallsOf("create").size());
    EXPECT_EQ("layer 2", m_models.CallsOf("layer").back());

    AvPendingGhostSubmit(6, L"ready.mdl", 0, 1.0f, AV_GHOST_PLACE_AT_POSITION, { 50, 60, 0 }, 0);
    EXPECT_EQ(0u, AvPendingGhostCount()) << "a named file that is ready is made at once";
    EXPECT_EQ(2u, m_models.CallsOf("create").size());
}

TEST_F(AvCharModelTest, AGroundEffectStandsAtItsPointOnceItsFileIsThereAndAnEffectWithoutAModelShowsNothing) {
    static AvSessionProcs session;
    // Starts from the table in use, so replacing effectFile leaves the other procs as they were.
    // The copy is static because it is installed by address.
    session = AvSession();
    // Effect 7 has a model file and any other effect has none. That is what separates the two
    // events below: one waits for its file and the other shows nothing.
    session.effectFile = [](uint32_t effect) { return effect == 7 ? 4321u : 0u; };
    AvSetSessionProcs(&session);
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(4321, 0, path);
    m_models.notReady = { path };

    AvCharEffect10(AvGroundPoint{ 50, 60, 0 }, 9, 7, 300, 2);
    AvCharEffect10(AvGroundPoint{ 70, 80, 0 }, 9, 8, 3, 0);
    EXPECT_EQ(1u, AvPendingGhostCount()) << "only the effect with a model waits, for its file";
    EXPECT_EQ(nullptr, AvCharGetStandAlone()->GetEffectQueue().Head()) << "unbound: shown at once";
    m_models.notReady.clear();
    AvCharPendingGhostStep();
    ASSERT_EQ(1u, m_models.CallsOf("create").size());
    // The handle of the new ghost is not returned to the test, so the model is looked for by its
    // file name and position together.
    bool placed = false;
    for (const auto& m : m_models.models)
        placed |= m.second.name == path && m.second.position.x == 50 && m.second.position.y == 60;
    EXPECT_TRUE(placed) << "at the event's point";
    AvSetSessionProcs(nullptr);
}

// Sounds by handle value: playing until the test ends them, at a level.
struct FakeSounds {
    // The count starts at 1 for the handle that playing returns. Duplicating adds one and closing
    // takes one away, so 0 at the end means that each handle was given back.
    struct Sound {
        std::wstring name;
        uint32_t     flags;
        bool         playing = true;
        float        level = 0.0f;
        MathVec3     position;
        int          handles = 1;
    };
    // Ordered by handle, and handles grow with each sound, so begin() is the first sound played
    // and rbegin() the latest. Entries are never erased, which lets a test look at a sound after
    // it ended.
    std::map<HSound, Sound> sounds;
    static inline FakeSounds* s = nullptr;
};

const AvSoundProcs s_fakeSounds = {
    [](const wchar_t* name, uint32_t flags, const MathVec3& p) {
        // Starts at 0x100 so that no handle is null. The size is a unique number because sounds
        // are only added.
        HSound h = (HSound)(uintptr_t)(0x100 + FakeSounds::s->sounds.size());
        FakeSounds::s->sounds[h] = { name, flags, true, 0.0f, p };
        return h;
    },
    [](HSound h) { return FakeSounds::s->sounds.at(h).playing; },
    [](HSound h, const MathVec3& p) { FakeSounds::s->sounds.at(h).position = p; },
    [](HSound h) { return FakeSounds::s->sounds.at(h).level; },
    [](HSound h) { FakeSounds::s->sounds.at(h).playing = false; },
    [](HSound h) {
        // The duplicate is the same handle with a higher count. It therefore has to be closed as
        // often as it was handed out.
        ++FakeSounds::s->sounds.at(h).handles;
        return h;
    },
    [](HSound h) { --FakeSounds::s->sounds.at(h).handles; },
};

// The views' sounds go to the fakes.
void ListenTo(FakeSounds* sounds) {
    // The sounds are locals of the test and are gone before TearDown runs. A test that calls this
    // has to remove the sound procs before it returns, or the shutdown could reach a destroyed
    // object.
    FakeSounds::s = sounds;
    AvSetSoundProcs(&s_fakeSounds);
}

TEST_F(AvCharModelTest, OneVoiceAtATimeAndTheMouthFollowsALipSyncedLine) {
    FakeSounds sounds;
    ListenTo(&sounds);
    Create(8, 100, 100);
    AvCreatePlayerChar(8, 0, 9);
    CChar* view = (CChar*)AvFindChar(8);

    // The flags change on the way to the player: 0x10040 loses 0x40 and gains 0x2000, which gives
    // the 0x12000 expected below, while 0x10000 passes through.
    view->Voice(L"hello.wav", 0x10040);
    view->Voice(L"again.wav", 0);
    ASSERT_EQ(1u, sounds.sounds.size()) << "a second line while the first plays is dropped";
    // A reference into a std::map stays valid when more sounds are added, so the test can steer
    // this line through it from here on.
    FakeSounds::Sound& line = sounds.sounds.begin()->second;
    EXPECT_EQ(0x12000u, line.flags) << "no-handle cleared, a player's line marked";
    EXPECT_EQ(1u, m_models.CallsOf("play 0x339ec012").size()) << "the mouth sequence starts";

    // The mouth takes the sound's level, limited to 1: a level of 1.7 gives 1, while 0.25 passes
    // unchanged.
    line.level = 1.7f;
    view->Update(0.016f);
    EXPECT_EQ(1.0f, view->GetMouth());
    line.level = 0.25f;
    view->Update(0.016f);
    EXPECT_EQ(0.25f, view->GetMouth());
    EXPECT_EQ(100.0f, line.position.x) << "the voice follows the speaker";

    // The fake never ends a sound by itself, so the test does it. The next update notices, shuts
    // the mouth and closes both the playing handle and its duplicate, which brings the count from
    // 2 to 0.
    line.playing = false;
    view->Update(0.016f);
    EXPECT_FALSE(view->IsSpeaking());
    EXPECT_EQ(0.0f, view->GetMouth());
    EXPECT_EQ(0, line.handles) << "both handles closed once the line ended";
    view->Voice(L"again.wav", 0);
    EXPECT_EQ(2u, sounds.sounds.size()) << "the next line plays";

    AvDestroyChar(8);
    // The second line is still playing when its speaker goes, so this shows that the view closes
    // its voice handles at its end too.
    EXPECT_EQ(0, sounds.sounds.rbegin()->second.handles);
    AvSetSoundProcs(nullptr);
}

// A player's emote that sets animation flag 0x2 plays the sound its model
// keeps under the sequence's hash; the next animation ends it, and so does
// the view's end.
TEST_F(AvCharModelTest, AnEmoteWithMusicPlaysItsCueUntilItEnds) {
    FakeSounds sounds;
    ListenTo(&sounds);
    Create(8, 100, 100);
    AvCreatePlayerChar(8, 0, 9);
    CChar* view = (CChar*)AvFindChar(8);
    const uint32_t song = 0x5000;
    // The model offers a sound under the sequence's own id. Without this entry the emote would
    // have no cue to play.
    m_models.models.at(view->GetModel()).sounds[song] = { L"song.mp3" };

    view->Play(12, song, 0, INFINITY);
    ASSERT_TRUE(view->IsMusicCuePlaying());
    ASSERT_EQ(1u, sounds.sounds.size());
    EXPECT_EQ(L"song.mp3", sounds.sounds.begin()->second.name);
    // Playing the same emote again must not start the song over, so the number of sounds stays at
    // one.
    view->Play(12, song, 0, INFINITY);
    EXPECT_EQ(1u, sounds.sounds.size()) << "flag 0x2 did not change: the cue goes on";
    // Another animation ends the cue, and the view has to do two things for it: stop the sound and
    // close its handle.
    view->PlayNumber(2);
    EXPECT_FALSE(view->IsMusicCuePlaying());
    EXPECT_FALSE(sounds.sounds.begin()->second.playing);
    EXPECT_EQ(0, sounds.sounds.begin()->second.handles);

    view->Play(12, song, 0, INFINITY);
    AvDestroyChar(8);
    EXPECT_EQ(0, sounds.sounds.rbegin()->second.handles) << "the view's end ends the cue";

    Create(9, 100, 100);
    AvCreateChar(9, 0);
    CChar* other = (CChar*)AvFindChar(9);
    // This model gets the same sound, so a missing cue can only be due to the character not
    // belonging to a player.
    m_models.models.at(other->GetModel()).sounds[song] = { L"song.mp3" };
    other->Play(12, song, 0, INFINITY);
    EXPECT_FALSE(other->IsMusicCuePlaying()) << "only players' characters";
    AvSetSoundProcs(nullptr);
}

// The character, guild and mission clients of the name and colour tests:
// names are text 1000 + agent; guild 5 is the player's own, guild 6 marked
// and counted twice, guild 7 any other, guild 8 unknown; team 2 is blue
// with a cyan second colour; agent 12's record value is 3.
std::vector<uint32_t> s_released;
// Coded text ends with a zero word, which both the tag and SameCoded rely on.
const TextWord        TAG[] = { 'T', 'A', 'G', 0 };
// Matched to the fields of AvCharClientProcs by position. The proc that releases an item appends
// to s_released, so tests can check which drops were let go and in which order.
const AvCharClientProcs s_client = {
    [](uint32_t agentId) { return TextEncodeId(1000 + agentId); },
    [](uint32_t guild, bool* own, uint32_t* marked) -> const TextWord* {
        *own = guild == 5;
        *marked = guild == 6 ? 2 : 0;
        // Guilds outside 5 to 7 give no tag, and a name then stays without one. Guild 4 is among
        // them: it has a cape in the composite fakes but no tag here.
        return guild >= 5 && guild <= 7 ? TAG : nullptr;
    },
    [](uint32_t agentId) { return TextEncodeId(3000 + agentId); },
    [] { return true; },
    [](uint32_t agentId) { return agentId == 12 ? 3u : 1u; },
    [](uint32_t team, bool secondary) { return team == 2 ? (secondary ? 0xff00ffffu : 0xff0000ffu) : 0u; },
    [] { return 2u; },
    [](uint32_t item) { s_released.push_back(item); },
    [](uint32_t marker, uint32_t variant) -> const wchar_t* {
        // Marker 1 is the one marker with files; variant 1 picks the second of its two.
        return marker == 1 ? (variant == 1 ? L"marker-b.mdl" : L"marker.mdl") : nullptr;
    },
    // The party holds heroes (record flag 0x20) and agent 14.
    [](uint32_t agentId, uint32_t record, bool) { return (record & 0x20) || agentId == 14; },
    // Agent 33 wears a costume of body 0x1234, record profession 3: a coat
    // (piece 0x11, variant 5), a hat (piece 42) and boots (piece 0x33).
    [](uint32_t agentId, AvCharCostume* costume) {
        // The costume is left unwritten for everybody else. In the costume below a piece carries
        // its variant in the upper half, so 0x50011 is piece 0x11 with variant 5, and the zero
        // entries at 1 and 3 are places without a piece.
        if (agentId != 33)
            return false;
        *costume = { 0x1234, { 0x50011, 0, 42, 0, 0x33 }, { 7, 0, 8, 0, 9 }, 3 };
        return true;
    },
    // Hat piece 42's set is 420 + the profession.
    [](uint32_t piece, uint32_t profession) { return piece == 42 ? 420 + profession : 0u; },
};

// Coded strings from separate calls may lie at different addresses, so the words are compared and
// not the pointers. Two null strings are equal; one null and one real string are not.
bool SameCoded(CodedString a, CodedString b) {
    if (!a || !b)
        return a == b;
    // Both strings are read in step. A difference, including one string ending earlier, returns
    // before the index can pass the shorter one's terminator.
    for (uint32_t i = 0;; ++i) {
        if (a[i] != b[i])
            return false;
        if (!a[i])
            return true;
    }
}

// Adds the character client and a text table to the running view. Tests that depend on the kind of
// map call Restart first and then make their characters with Make.
class AvCharLookTest : public AvCharModelTest {
protected:
    void SetUp() override {
        AvCharModelTest::SetUp();
        // One bit for each of 200000 strings, so the ids encoded here, the largest being 32577,
        // lie within the table. It is static because the text code is given its address.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
        AvSetCharClientProcs(&s_client);
        // The list is global, so releases of an earlier test would otherwise be counted in this
        // one.
        s_released.clear();
    }
    void TearDown() override {
        AvSetCharClientProcs(nullptr);
        AvCharModelTest::TearDown();
    }
    // The agent view started again on a map of the kind, in a mission whose
    // flags have (or lack) the teams bit.
    void Restart(uint32_t kind, bool teams) {
        // The map kind and the mission data are put in place between shutdown and startup, so the
        // new start reads them. Views made before are gone afterwards, and a CChar pointer from
        // before the call must not be used again.
        AvShutdown();
        g_avTestMapKind = kind;
        // Static for two reasons: the lambda below has no captures and can reach only static data,
        // and the pointer it returns must stay valid after this function ends. Only word 4, the
        // flags, is ever set.
        static uint32_t row[8];
        row[4] = teams ? 0x40000 : 0;
        static AvGameProcs game;
        game = g_avTestGame;
        game.missionClientData = [](uint32_t) -> const uint32_t* { return row; };
        AvSetGameProcs(&game);
        AvStartup();
        // Confirms that the bit travelled through the mission data into the map's flags, so a
        // later colour check cannot run on the wrong kind of mission unnoticed.
        ASSERT_EQ(teams, (AvMapGetFlags() & 0x40000) != 0);
    }
    CChar* Make(uint32_t id, uint32_t allegiance, uint32_t player) {
        // An agent that already exists is used again. After a Restart or a destroyed view, Make
        // with the same id therefore only creates a new view for it.
        if (!Sync(id))
            Create(id, 100, 100);
        AvTestCreateCharView(id, allegiance, player);
        return (CChar*)AvFindChar(id);
    }
};

// In an outpost the own guild, the marked guild and any other guild each have a text form of their
// own. A guild the client does not know leaves the plain name. In a game map the own guild falls
// back to the general form, 2067.
TEST_F(AvCharLookTest, NamesCarryTheGuildTagByGuildAndMapAndTheDeadForm) {
    Restart(AV_MAP_OUTPOST, false);
    CChar* player = Make(11, 1, 3);
    CodedString name = TextEncodeId(1011);
    struct Case {
        uint32_t guild, kind, text;  // text 0: the name alone
    } cases[] = {
        { 0, AV_MAP_OUTPOST, 0 },    { 5, AV_MAP_OUTPOST, 2068 }, { 6, AV_MAP_OUTPOST, 32577 },
        { 7, AV_MAP_OUTPOST, 2067 }, { 8, AV_MAP_OUTPOST, 0 },    { 5, AV_MAP_GAME, 2067 },
    };
    for (const Case& c : cases) {
        // Restart destroys the view, so the player has to be fetched again before it is used.
        if (c.kind != AvMapGetKind()) {
            Restart(c.kind, false);
            player = Make(11, 1, 3);
        }
        AvCharSetGuild(11, c.guild);
        CodedString expected =
            c.text ? TextEncode(c.text, { TextParam(TEXT_PARAM_CODED1, name), TextParam(TEXT_PARAM_STR1 + 1, TAG) })
                   : name;
        EXPECT_TRUE(SameCoded(expected, player->DisplayName())) << "guild " << c.guild << " map " << c.kind;
    }
    AvNameTagInfo a = {}, b = {};
    player->NameTagInfo(&a, &b);
    EXPECT_TRUE(SameCoded(TextEncodeId(3011), b.text)) << "the guild label below";
    // Each colour channel is scaled by three quarters: 0xff is 255, and 255 * 3 / 4 is 191, or
    // 0xbf. The alpha stays full here, while the dimmed colour below keeps the channels and lowers
    // alpha to 0xc0.
    EXPECT_EQ(0xff00bf00u, b.color) << "three quarters of the name colour";
    EXPECT_EQ(0xc000ff00u, a.dimColor);
    AvCharSetGuild(11, 0);
    // Either output is optional: passing null for the first line still fills in the second.
    player->NameTagInfo(nullptr, &b);
    EXPECT_EQ(nullptr, b.text) << "no guild: no second line";

    CChar* monster = Make(13, 3, 0);
    EXPECT_TRUE(SameCoded(TextEncodeId(1013), monster->DisplayName()));
    monster->SetViewFlag(CHAR_VIEW_DEAD, true);
    EXPECT_TRUE(SameCoded(TextEncode(2027, { TextParam(TEXT_PARAM_CODED1, TextEncodeId(1013)) }),
                          monster->DisplayName()));
    monster->NameTagInfo(&a, &b);
    EXPECT_EQ(nullptr, b.text) << "only players have a second line";
}

// Outside a team mission the colour depends on who plays the character and on the client's record
// value, which is 3 for agent 12 and 1 for the others. With teams, a team colour comes first, then
// hostile or friendly.
TEST_F(AvCharLookTest, NameColoursByMapTeamAndPlayer) {
    Restart(AV_MAP_OUTPOST, false);
    g_avTestLocalPlayer = 7;
    EXPECT_EQ(0xff40ff40u, Make(10, 1, 7)->NameColor(false)) << "the own character";
    EXPECT_EQ(0xff9bbeffu, Make(11, 1, 3)->NameColor(false)) << "another player, value below 2";
    EXPECT_EQ(0xff6060ffu, Make(12, 1, 4)->NameColor(false)) << "another player, value 3";

    Restart(AV_MAP_GAME, true);
    CChar* blue = Make(20, 1, 0);
    CChar* foe = Make(21, 3, 0);
    CChar* friendly = Make(22, 1, 0);
    AvCharSetTeamColor(20, 2);
    EXPECT_EQ(0xff0000ffu, blue->NameColor(false));
    EXPECT_EQ(0xff00ffffu, blue->NameColor(true)) << "the name tag takes the second colour";
    // Death darkens a team colour by the same three quarters as above: the blue channel goes from
    // 0xff to 0xbf, and the character still reads as one of its team.
    blue->SetViewFlag(CHAR_VIEW_DEAD, true);
    EXPECT_EQ(0xff0000bfu, blue->NameColor(false)) << "dead: darkened, not grey";
    EXPECT_EQ(0xffa0a0a0u, foe->NameColor(false)) << "a hostile without a team among two teams";
    EXPECT_EQ(0xff00ff00u, friendly->NameColor(false));
}

TEST_F(AvCharLookTest, ColoursTintOthersCapePlayersAndAGlowStays) {
    Restart(AV_MAP_GAME, true);
    CChar* monster = Make(20, 3, 0);
    CChar* player = Make(21, 1, 5);
    AvCharSetTeamColor(20, 2);
    EXPECT_TRUE(m_models.CallsOf("param").empty()) << "nothing before the first draw";
    monster->Render(false, 0.0f, nullptr);
    EXPECT_TRUE(monster->GetViewFlags() & CHAR_VIEW_TINT);
    ASSERT_FALSE(m_models.CallsOf("param").empty());
    // The parameter index 0 is followed by red, green, blue and alpha as fractions, so the team's
    // 0xff0000ff arrives as 0 0 1 1 behind it.
    EXPECT_EQ("param 0 0 0 1 1", m_models.CallsOf("param").back()) << "the team's primary colour";
    AvCharSetTeamColor(20, 0);
    EXPECT_FALSE(monster->GetViewFlags() & CHAR_VIEW_TINT) << "no team: the tint goes";
    // The tint is shared by the team colour and the glow. Setting and removing the team colour
    // after this must not switch off the tint that the glow still needs.
    monster->Glow(1);
    AvCharSetTeamColor(20, 2);
    AvCharSetTeamColor(20, 0);
    EXPECT_TRUE(monster->GetViewFlags() & CHAR_VIEW_TINT) << "a glow keeps the tint";

    player->Render(false, 0.0f, nullptr);
    // Earlier cape calls are thrown away, so each list below holds what a single change caused.
    m_composites.capes.clear();
    AvCharSetGuild(21, 4);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { 0, 0 }, { 4, 0 } }), m_composites.capes)
        << "cleared, then the guild's cape without a team";
    m_composites.capes.clear();
    AvCharSetTeamColor(21, 2);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { 0, 0 }, { 4, 2 } }), m_composites.capes);
    m_composites.capes.clear();
    // The cape is cleared with { 0, 0 }, guild 9 is tried and refused, and the team colour is then
    // put on without a guild. That makes three calls where guild 4 needed two.
    AvCharSetGuild(21, 9);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { 0, 0 }, { 9, 2 }, { 0, 2 } }), m_composites.capes)
        << "a guild without a cape: the team colour alone";
    // A guild's new cape: its characters put it on again, others keep theirs.
    m_composites.capes.clear();
    AvCharRefreshGuildCapes(4);
    // Guild 0 means no guild, so it must not refresh everyone without one, although the monster
    // here is such a character.
    AvCharRefreshGuildCapes(0);
    EXPECT_TRUE(m_composites.capes.empty()) << "no character of guild 4";
    AvCharRefreshGuildCapes(9);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{ { 0, 0 }, { 9, 2 }, { 0, 2 } }), m_composites.capes);
}

TEST_F(AvCharLookTest, LinkObjectsAttachOnceFadeOutAndMarkersFollowTheRecord) {
    Restart(AV_MAP_GAME, false);
    CChar* view = Make(30, 1, 0);
    HModel body = view->GetModel();
    // The fake body comes without link points, and the objects below need a place to hang.
    m_models.models.at(body).linkPoints = { { 0, 0, -90 } };
    // Models whose particles live for half a second do not vanish when removed, which gives the
    // test a fading state to look at.
    m_models.made.emitterLife = 0.5f;
    EXPECT_TRUE(view->AttachLinkObject(CHAR_LINK_AURA, 7, L"aura.mdl", 1.0f, CHAR_LINK_ONCE));
    EXPECT_FALSE(view->AttachLinkObject(CHAR_LINK_AURA, 7, L"aura.mdl", 1.0f, CHAR_LINK_ONCE)) << "only once";
    m_models.notReady = { L"late.mdl" };
    EXPECT_FALSE(view->AttachLinkObject(CHAR_LINK_AURA, 8, L"late.mdl", 1.0f, 0)) << "the file is not ready";
    // The same file as in the refused call before it. With this flag the object is attached at
    // once, though its file is still not there.
    EXPECT_TRUE(view->AttachLinkObject(CHAR_LINK_AURA, 8, L"late.mdl", 1.0f, CHAR_LINK_NO_WAIT));
    EXPECT_TRUE(view->AttachLinkObject(CHAR_LINK_EMOTE_PROP, 0, L"prop.mdl", 1.0f, 0));
    // The two auras account for the first two links, so what is left over belongs to the emote
    // prop.
    EXPECT_EQ(2u, m_models.CallsOf("link").size() - 2) << "the emote prop has two models";

    view->RemoveLinkObjects(CHAR_LINK_AURA, 7);
    // The second argument chooses the group: true counts objects that are fading out, false those
    // still attached. Aura 7 moves from one to the other while aura 8 stays where it is.
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_AURA, true)) << "its particles take time: it fades";
    size_t closes = m_models.CallsOf("close").size();
    view->RemoveLinkObjects(CHAR_LINK_AURA, 7);
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_AURA, true)) << "a fading object is not removed again";
    // Sixty steps of 0.01 are 0.6 seconds, just past the emitter life of 0.5.
    for (int i = 0; i < 60; ++i)
        AvTriggerUpdate(0.01f);
    EXPECT_EQ(0u, view->CountLinkObjects(CHAR_LINK_AURA, true));
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_AURA, false));
    EXPECT_EQ(closes + 1, m_models.CallsOf("close").size()) << "gone once faded";

    m_models.made.emitterLife = 0.0f;
    view->RemoveAllLinkObjects(true, CHAR_LINK_EMOTE_PROP);
    EXPECT_EQ(0u, view->CountLinkObjects(CHAR_LINK_AURA, false)) << "no particles: at once";
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_EMOTE_PROP, false)) << "the excepted type stays";

    // Set before the marker, because the flag decides which of the marker's two files is loaded.
    g_avTestCharFlags[30] = 0x40;
    view->SetMarker(1);
    EXPECT_TRUE(view->GetViewFlags() & CHAR_VIEW_MARKER);
    EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_MARKER, false));
    EXPECT_EQ(1u, m_models.CallsOf("create marker-b.mdl").size()) << "record flag 0x40: the second file";
    EXPECT_NE(std::string::npos, m_models.CallsOf("link").back().find("0x8ebf")) << "over the head";
    view->SetMarker(0);
    EXPECT_FALSE(view->GetViewFlags() & CHAR_VIEW_MARKER);
    EXPECT_EQ(0u, view->CountLinkObjects(CHAR_LINK_MARKER, false));

    view->SetViewFlag(CHAR_VIEW_DEAD, true);
    EXPECT_FALSE(view->AttachLinkObject(CHAR_LINK_AURA, 9, L"aura.mdl", 1.0f, 0)) << "nothing on the dead";

    // The view's end closes every link object, the kind a rebuild keeps too.
    CChar* other = Make(31, 1, 0);
    ASSERT_TRUE(other->AttachLinkObject(CHAR_LINK_KEPT, 0, L"kept.mdl", 1.0f, 0));
    // The type given as the second argument is the one to spare, so nothing is removed here. Only
    // the end of the view takes this object away.
    other->RemoveAllLinkObjects(false, CHAR_LINK_KEPT);
    EXPECT_EQ(1u, other->CountLinkObjects(CHAR_LINK_KEPT, false));
    size_t closed = m_models.CallsOf("close").size(), unlinks = m_models.CallsOf("unlink").size();
    AvDestroyChar(31);
    EXPECT_EQ(unlinks + 1, m_models.CallsOf("unlink").size()) << "unlinked from the body";
    // A lower bound, since other models of the view may be closed in the same call.
    EXPECT_LE(closed + 1, m_models.CallsOf("close").size()) << "and closed";
}

TEST_F(AvCharLookTest, WeaponModesAndSheathedWeaponsDressProps) {
    Restart(AV_MAP_GAME, false);
    m_composites.items[100] = { 2, 0 };   // a sword
    m_composites.items[101] = { 24, 0 };  // a shield
    m_composites.items[102] = { 6, 0 };
    CChar* view = Make(40, 1, 0);
    view->Equip(0, 100);
    view->Equip(1, 101);
    // The main-hand mode sits in the status from bit 16 up and the off-hand one from bit 24 up, so
    // 0x1010000 is mode 1 in both. Bit 0x8000 stands for sheathed weapons. A mode can replace the
    // weapon set: sword and shield are set 1, but mode 1 gives 11 and mode 4 gives 9.
    struct Case {
        uint32_t    status, main;
        uint32_t    set;
        uint32_t    mainProps, offProps, backProps, sheathed;
        const char* why;
    } cases[] = {
        { 0x10000, 100, 11, 1, 0, 0, 0, "mode 1: prop A in the main hand" },
        { 0x20000, 100, 1, 1, 0, 1, 0, "mode 2: prop B and prop C on the back" },
        { 0x30000, 100, 1, 1, 0, 0, 0, "mode 3 with a sword" },
        { 0x40000, 100, 9, 1, 1, 0, 0, "mode 4: props D and E" },
        { 0x1010000, 100, 11, 1, 1, 0, 0, "off-hand mode 1: prop F" },
        { 0x8000, 100, 1, 1, 0, 0, 0, "sheathed sword: its prop in the main hand's link" },
        { 0, 100, 1, 0, 0, 0, 0, "no mode: the items" },
        { 0x10000, 102, 1, 0, 0, 0, 0, "a type-6 weapon keeps its items" },
    };
    // All cases run on one view in a row, so each also checks that the props of the one before
    // were taken off. The case without a mode follows a sheathed sword and must end with no props
    // at all.
    for (const Case& c : cases) {
        view->Equip(0, c.main);
        view->DataVisible().status = c.status;
        m_composites.slots.clear();
        // The status was written directly into the data, so the view has to be told to look at it
        // again. The slots are cleared just before, which keeps the calls of Equip out of the
        // check.
        view->Redress();
        EXPECT_EQ(c.set, view->GetWeaponSet()) << c.why;
        EXPECT_EQ(c.mainProps, view->CountLinkObjects(CHAR_LINK_MAIN_HAND, false)) << c.why;
        EXPECT_EQ(c.offProps, view->CountLinkObjects(CHAR_LINK_OFF_HAND, false)) << c.why;
        EXPECT_EQ(c.backProps, view->CountLinkObjects(CHAR_LINK_BACK, false)) << c.why;
        bool emptied = false;
        for (const auto& slot : m_composites.slots)
            emptied |= slot[1] == 0 && slot[2] == 0;
        EXPECT_EQ(c.mainProps != 0, emptied) << c.why << ": a main-hand prop empties slot 0";
    }
}

TEST_F(AvCharLookTest, ADeadOwnersDropsAreReleasedAndADanceEndsWithItsAnimation) {
    Restart(AV_MAP_GAME, false);
    CChar* owner = Make(50, 3, 0);
    // Drops are kept per owner. The third belongs to agent 51 and has to survive all that happens
    // to agent 50.
    AvCharDropAdd(900, 50);
    AvCharDropAdd(901, 50);
    AvCharDropAdd(902, 51);
    AvDestroyChar(50);
    EXPECT_EQ(3u, AvCharDropCount()) << "a living owner's view keeps its drops";
    // The drops outlive the first view, and a new view of the same agent finds them again. This
    // time the owner is dead when the view goes, so they are released in the order they were
    // added.
    owner = Make(50, 3, 0);
    owner->SetViewFlag(CHAR_VIEW_DEAD, true);
    AvDestroyChar(50);
    EXPECT_EQ((std::vector<uint32_t>{ 900, 901 }), s_released);
    EXPECT_EQ(1u, AvCharDropCount());

    CChar* dancer = Make(52, 1, 0);
    m_models.made.infos = { { 0, 1.0f, 1.0f } };
    HGhost ghost = AvGhostCreate(L"dance.mdl", 0, INFINITY, { 0, 0, 0 }, 0);
    ASSERT_TRUE(ghost);
    // The character plays the dance itself before its ghost is registered, so the first update
    // below finds it still dancing.
    dancer->PlayNumber(12);
    AvCharDancerAdd(52, ghost);
    dancer->AttachLinkObject(CHAR_LINK_EMOTE_PROP, 0, L"fan.mdl", 1.0f, 0);
    dancer->SetViewFlag(CHAR_VIEW_DANCE_PROPS, true);
    EXPECT_TRUE(dancer->GetViewFlags() & CHAR_VIEW_DANCER);
    dancer->Update(0.01f);
    EXPECT_EQ(1u, AvCharDancerCount()) << "dancing on";
    // Leaving the dance animation is enough. The next update takes the dancer off the list,
    // releases its ghost, removes the emote prop and clears both dance flags.
    dancer->PlayNumber(2);
    dancer->Update(0.01f);
    EXPECT_EQ(0u, AvCharDancerCount());
    EXPECT_FALSE(AvGhostIsLive(ghost)) << "the dancer ghost is released";
    EXPECT_EQ(0u, dancer->CountLinkObjects(CHAR_LINK_EMOTE_PROP, false));
    EXPECT_FALSE(dancer->GetViewFlags() & (CHAR_VIEW_DANCER | CHAR_VIEW_DANCE_PROPS));
}

TEST_F(AvCharModelTest, ATransformationWearsItsOwnModelUntilItEnds) {
    m_composites.items[100] = { 2, 0 };
    Create(60, 100, 100);
    AvCreateChar(60, 0);
    CChar* view = (CChar*)AvFindChar(60);
    HModel body = view->GetModel();
    view->Equip(0, 100);
    m_composites.slots.clear();

    // Model 5 has no composite in the fakes, so the proc returns 0 and the view has to keep its
    // body and its state.
    view->Transform(5);
    EXPECT_EQ(0u, view->GetTransformation()) << "a model without a composite changes nothing";
    EXPECT_EQ(body, view->GetModel());

    AvCharTransform(60, 77);
    EXPECT_EQ(77u, view->GetTransformation());
    EXPECT_NE(body, view->GetModel());
    EXPECT_EQ(2.0f, view->m_scale);
    EXPECT_EQ(15u, view->GetBaseAnimation()) << "its transformation sequence";
    bool armed = false;
    // The transformation is the newest composite, so its word equals the number made. Item 100 was
    // equipped before the list was cleared, so finding it here means it was carried over.
    for (const auto& slot : m_composites.slots)
        armed |= slot[0] == m_composites.made.size() && slot[1] == 0 && slot[2] == 100;
    EXPECT_TRUE(armed) << "the main hand's item goes into the transformation";

    view->RefreshComposite();
    EXPECT_NE(body, view->GetModel()) << "a refresh keeps the transformation's model";
    EXPECT_EQ(6u, view->GetBaseAnimation());
    // The refresh rebuilt the ordinary composite underneath the transformation. It has to be read
    // now, because the preview below adds a newer record.
    HModel rebuilt = m_composites.made.back().model;

    HModel          preview = nullptr;
    AvCompositeWord portrait = 0;
    ASSERT_TRUE(view->CreatePreview(&preview, &portrait));
    EXPECT_EQ(77u, m_composites.made.at(portrait - 1).charNumber) << "the transformation's portrait";
    EXPECT_EQ("play 0x8985fc38 0", m_models.CallsOf("play 0x8985fc38").back());

    // Model 0 ends the transformation. The view returns to the rebuilt body, since the first one
    // was replaced by the refresh, and scale and idle go back with it.
    AvCharTransform(60, 0);
    EXPECT_EQ(0u, view->GetTransformation());
    EXPECT_EQ(rebuilt, view->GetModel()) << "the (rebuilt) composite's model again";
    EXPECT_EQ(1.0f, view->m_scale);
    EXPECT_EQ(2u, view->GetBaseAnimation());
    AvDestroyChar(60);
}

// The entry points reach the view's looks; ids out of range are refused and
// a view made later finds the pooled values.
TEST_F(AvCharLookTest, TheLookEntryPointsReachTheViewAndRefuseBadIds) {
    Restart(AV_MAP_GAME, true);
    CChar* view = Make(40, 3, 0);
    m_models.models.at(view->GetModel()).linkPoints = { { 0, 0, -90 } };
    // Colours reach the model only once it has been drawn, so the glow check below needs this
    // first draw.
    view->Render(false, 0.0f, nullptr);

    struct Case {
        void (*call)();
        uint32_t    flag;
        bool        on;
        const char* why;
    } cases[] = {
        { [] { AvCharSetBang(40, 1); }, CHAR_VIEW_MARKER, true, "the bang's marker over the head" },
        { [] { AvCharClearBang(40); }, CHAR_VIEW_MARKER, false, "and gone" },
        { [] { AvCharSetTeamColorHidden(40, true); }, CHAR_VIEW_TEAM_HIDDEN, true, "the team colour hidden" },
        { [] { AvCharSetTeamColorHidden(40, false); }, CHAR_VIEW_TEAM_HIDDEN, false, "and shown" },
        { [] { AvCharSetGlow(40, 99); }, CHAR_VIEW_GLOW, true, "an unknown glow row glows white" },
        { [] { AvCharSetBang(0x1000028, 1); }, CHAR_VIEW_MARKER, false, "an id of the interface's range" },
    };
    // The cases build on each other: the marker is set, cleared, and must then stay cleared for
    // the last one. Its id 0x1000028 is 0x1000000 plus 40, so an entry point that dropped the high
    // bits would hit this very character.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(c.on, (view->GetViewFlags() & c.flag) != 0) << c.why;
    }
    EXPECT_EQ("param 0 1 1 1 1", m_models.CallsOf("param").back()) << "white";

    EXPECT_TRUE(AvCharAttachFile(40, CHAR_PROP_SPLASH, 4));
    EXPECT_FALSE(AvCharAttachFile(40, CHAR_PROP_SPLASH, 4)) << "once per file";
    EXPECT_EQ(1u, view->CountLinkObjects(4, false));
    EXPECT_FALSE(AvCharAttachFile(40, CHAR_PROP_SPLASH, 12)) << "no such link type";
    EXPECT_FALSE(AvCharAttachFile(40, 0, 4)) << "no file";
    EXPECT_FALSE(AvCharAttachFile(40, 0xFFFFFFFF, 4)) << "no archive path names it";
    EXPECT_FALSE(AvCharAttachFile(41, CHAR_PROP_SPLASH, 4)) << "no view";

    const uint32_t scripted = 0x7000;
    CFakeModels::Model& m = m_models.models.at(view->GetModel());
    // Inserted at the front of both lists, so that each info still stands at the index of its
    // sequence id.
    m.sequenceIds.insert(m.sequenceIds.begin(), scripted);
    m.infos.insert(m.infos.begin(), { scripted, 3.0f, 1.0f });
    EXPECT_FALSE(AvCharPlaySequence(40, 0x7001, true)) << "a sequence the model lacks";
    EXPECT_TRUE(AvCharPlaySequence(40, scripted, true));
    // A scripted sequence is played under animation number 60, whichever sequence id was asked
    // for.
    EXPECT_EQ(60u, view->GetBaseAnimation());
    AvCharEndSequence(40);
    EXPECT_NE(60u, view->GetBaseAnimation());

    // Without a view the pooled record keeps level, professions and pose.
    AvSetCharLevel(42, 12);
    AvSetProfessions(42, 3, 4);
    AvSetCharPose(42, 2);
    AvSetCharLevel(0x1000000, 12);
    EXPECT_FALSE(AvCharDataKnown(0x1000000)) << "refused, no record made";
    // The view is made after the values were set and reads them from the pooled record, so events
    // that arrive before a character is visible are not lost.
    CChar* later = Make(42, 1, 0);
    EXPECT_EQ(12u, later->GetDataVisible().level);
    EXPECT_EQ(3u, later->GetDataVisible().primary);
    EXPECT_EQ(4u, later->GetDataVisible().secondary);
    EXPECT_EQ(2u, later->GetDataVisible().pose);

    HModel    portrait = (HModel)1;
    uintptr_t composite = 1;
    EXPECT_FALSE(AvCreateCharPortrait(43, &portrait, &composite));
    EXPECT_EQ(nullptr, portrait);
    EXPECT_EQ(0u, composite);
    AvDestroyChar(40);
    AvDestroyChar(42);
}

// The same agent can differ by map: 13 with record flag 0x20 is no party member in an outpost but
// is one in a game map. Agent 14 has no record flag at all and counts because the client says so.
TEST_F(AvCharLookTest, ThePartyFlagFollowsTheMissionsPartyAndElsewherePlayersAndHenchmen) {
    g_avTestCharFlags[12] = 0x10;  // a henchman
    g_avTestCharFlags[13] = 0x20;  // a hero
    struct Case {
        uint32_t kind, id, player;
        bool     party;
    } cases[] = {
        { AV_MAP_OUTPOST, 11, 3, true }, { AV_MAP_OUTPOST, 12, 0, true }, { AV_MAP_OUTPOST, 13, 0, false },
        { AV_MAP_GAME, 11, 3, false },   { AV_MAP_GAME, 13, 0, true },    { AV_MAP_GAME, 14, 0, true },
    };
    // Each case makes a fresh view and destroys it, since the flag is worked out when the view is
    // made and would otherwise carry over to the next case.
    for (const Case& c : cases) {
        if (c.kind != AvMapGetKind())
            Restart(c.kind, false);
        CChar* view = Make(c.id, 1, c.player);
        EXPECT_EQ(c.party, (view->GetViewFlags() & CHAR_VIEW_PARTY) != 0) << c.kind << " agent " << c.id;
        AvDestroyChar(c.id);
    }
}

// A step of the view agent: the armour of the chest and legs sounds on the
// two layers of step extras, soft ground keeps the step's mark and wet
// ground splashes.
TEST_F(AvCharModelTest, AStepSoundsTheArmourAndMarksOrSplashesTheGround) {
    CFakeGround ground;
    ground.Install();
    CStepRecorder steps;
    std::vector<std::wstring>& played = steps.sounds;
    auto file = [](uint32_t id) {
        wchar_t text[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(id, 0, text);
        return std::wstring(text);
    };
    // Counts all models ever registered under the prop's path, earlier cases included. The loop
    // therefore takes a count before the step and compares the difference.
    auto made = [this](uint32_t id) {
        std::wstring name = CharPropPath(id).text;
        return std::count_if(m_models.models.begin(), m_models.models.end(),
                             [&](const auto& m) { return m.second.name == name; });
    };
    // The marks and splashes play one sequence of a second.
    m_models.made.sequenceIds = { 1 };
    m_models.made.infos = { { 1, 1.0f, 1.0f } };
    // Slot 2 is the chest and slot 3 the legs. The flags select which sound each of them adds to a
    // step.
    m_composites.materials = { { 2, 0x20 }, { 3, 0x40 } };
    Create(70, 100, 100);
    AvCreatePlayerChar(70, 0, 9);
    AvSetViewAgent(70);
    CChar* view = (CChar*)AvFindChar(70);
    ASSERT_NE(nullptr, view);

    struct Case {
        uint32_t    surface;
        long        marks, splashes;
        const char* why;
    } cases[] = {
        { 4, 1, 0, "plain ground keeps the mark" },
        { 44, 1, 0, "so does soft ground" },
        { 24, 0, 1, "wet ground splashes" },
        { 48, 0, 1, "and so does the wetter" },
        { 8, 0, 0, "other grounds keep nothing" },
    };
    for (const Case& c : cases) {
        ground.surface = c.surface;
        long marks = made(CHAR_PROP_STEP_MARK), splashes = made(CHAR_PROP_SPLASH);
        played.clear();
        // Arming with a delay of 0 does not act yet; the trigger update after it does, and only
        // then are sound, mark and splash there to be counted.
        view->Arm(CHAR_TRIGGER_FOOTSTEP, 0.0f, 1);
        AvTriggerUpdate(0.01f);
        EXPECT_EQ(c.marks, made(CHAR_PROP_STEP_MARK) - marks) << c.why;
        EXPECT_EQ(c.splashes, made(CHAR_PROP_SPLASH) - splashes) << c.why;
        // The whole list is compared, so the order counts too: chest first, then legs, and no
        // further sound.
        std::vector<std::wstring> armour = { file(230139), file(230062) };
        EXPECT_EQ(armour, played) << "chest (0x20) on layer 0, legs (0x40) on layer 1";
    }

    view->Transform(77);
    played.clear();
    view->Arm(CHAR_TRIGGER_FOOTSTEP, 0.0f, 0);
    AvTriggerUpdate(0.01f);
    EXPECT_TRUE(played.empty()) << "a transformation wears no armour";
    // The view goes before the ground fake is uninstalled, while everything it may still use is in
    // place.
    AvDestroyChar(70);
    ground.Uninstall();
}

}  // namespace

TEST_F(AvCharModelTest, ACinematicHoldsTheViewsAndDressesTheCharactersAgainAfterwards) {
    m_composites.items = { { 500, { 2, 0 } }, { 501, { 24, 0 } } };
    // Keys are agent and slot, values the item the character client reports. Agent 6 has no entry
    // and shows what happens when nothing is reported.
    g_avTestCharProperty = { { { 5, 0 }, 500 }, { { 5, 1 }, 501 } };
    Create(5, 100, 100);
    Create(6, 200, 100);
    AvCreateChar(5, 0);
    AvCreateChar(6, 0);
    CChar* dressed = (CChar*)AvFindChar(5);
    CChar* bare = (CChar*)AvFindChar(6);
    // Read before the cinematic lowers the setting to 1, so that the end can be checked against
    // the earlier value and not a fixed number.
    uint32_t pref = AvShadowGetPref();

    AvBeginCinematic();
    EXPECT_TRUE(AvIsCinematic());
    EXPECT_FALSE(ManagerIsEnabled());
    EXPECT_EQ(1u, AvShadowGetPref()) << "blob shadows only";
    AvEndCinematic();
    EXPECT_FALSE(AvIsCinematic());
    EXPECT_TRUE(ManagerIsEnabled());
    EXPECT_EQ(pref, AvShadowGetPref());
    // Dressing after a cinematic is checked after an update, not straight after AvEndCinematic.
    // Neither view was equipped by the test itself, so the sword and shield can only come from the
    // reported properties.
    AvUpdate(0.05f);
    EXPECT_EQ(2u, dressed->GetMainHandType());
    EXPECT_EQ(1u, dressed->GetWeaponSet()) << "sword and shield from the character client";
    EXPECT_EQ(46u, bare->GetMainHandType()) << "nothing reported, nothing queued";
    g_avTestCharProperty.clear();
}

TEST_F(AvCharModelTest, AResurrectedNonPlayerTakesItsWeaponsAgainAndAPlayerKeepsItsOwn) {
    m_composites.items = { { 500, { 2, 0 } } };
    // The off hand is an item the item client does not know: skipped.
    g_avTestCharProperty = { { { 5, 0 }, 500 }, { { 5, 1 }, 999 }, { { 6, 0 }, 500 } };
    Create(5, 100, 100);
    Create(6, 200, 100);
    AvCreateChar(5, 0);
    AvCreatePlayerChar(6, 0, 3);
    for (uint32_t id : { 5u, 6u }) {
        // Both characters get the same sword, so the different hand types after death come from
        // one of them belonging to a player.
        AvCharSetWeaponSet(id, 0, 500);
        AvChangeCharStatus(id, AV_CHAR_STATUS_DEAD);
    }
    AvUpdate(0.05f);
    AvUpdate(0.05f);
    CChar* npc = (CChar*)AvFindChar(5);
    CChar* player = (CChar*)AvFindChar(6);
    ASSERT_TRUE(npc->GetViewFlags() & CHAR_VIEW_DEAD);
    EXPECT_EQ(46u, npc->GetMainHandType()) << "the dead drop their weapons";
    EXPECT_EQ(2u, player->GetMainHandType()) << "a player's character keeps them";

    m_composites.slots.clear();
    AvChangeCharStatus(5, 0);
    AvChangeCharStatus(6, 0);
    AvUpdate(0.05f);
    EXPECT_EQ(2u, npc->GetMainHandType());
    EXPECT_EQ(46u, npc->GetOffHandType());
    // Word 1 is the composite of agent 5. A redressed player would have added an entry for word 2,
    // and the unknown off-hand item 999 would have added one for slot 1.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 1, 0, 500 } }), m_composites.slots)
        << "only the non-player is dressed again";
    g_avTestCharProperty.clear();
}

TEST_F(AvCharLookTest, TheDeadLeaveTheSelectionUnlessTheirOwnSideReleaseTheirDropsAndKeepOnlyTheirAuras) {
    Restart(AV_MAP_GAME, false);
    // Without particle life a removed object is gone at once, so no fading remains can blur the
    // counts below.
    m_models.made.emitterLife = 0.0f;
    const struct {
        uint32_t allegiance;
        bool     staysSelected;
    } cases[] = { { 3, false }, { 1, true }, { 6, false } };
    uint32_t id = 40;
    for (const auto& c : cases) {
        // The id grows before it is used, so the three cases run as agents 41, 42 and 43, and
        // their drops are the items 841, 842 and 843.
        CChar* view = Make(++id, c.allegiance, 0);
        m_models.models.at(view->GetModel()).linkPoints = { { 0, 0, -90 } };
        ASSERT_TRUE(view->AttachLinkObject(CHAR_LINK_AURA, 7, L"aura.mdl", 1.0f, 0));
        ASSERT_TRUE(view->AttachLinkObject(CHAR_LINK_EMOTE_PROP, 0, L"prop.mdl", 1.0f, 0));
        AvSetManualAgent(id);
        ASSERT_EQ(id, AvGetManualAgent());
        AvCharDropAdd(800 + id, id);
        s_released.clear();
        AvChangeCharStatus(id, AV_CHAR_STATUS_DEAD);
        AvUpdate(0.05f);
        AvUpdate(0.05f);
        ASSERT_TRUE(view->GetViewFlags() & CHAR_VIEW_DEAD);
        EXPECT_EQ(c.staysSelected ? id : 0u, AvGetManualAgent()) << "allegiance " << c.allegiance;
        EXPECT_EQ(1u, view->CountLinkObjects(CHAR_LINK_AURA, false)) << "the aura stays";
        EXPECT_EQ(0u, view->CountLinkObjects(CHAR_LINK_EMOTE_PROP, false)) << "the rest goes";
        EXPECT_EQ((std::vector<uint32_t>{ 800 + id }), s_released) << "its drops show at its death";
        // The friendly character is still selected at this point, and the next case has to start
        // without a selection.
        AvClearSelection();
    }
    // The dead are not remembered: a new view of the agent is not selected.
    AvDestroyChar(41);
    Make(41, 3, 0);
    EXPECT_EQ(0u, AvGetManualAgent());
}

TEST_F(AvCharLookTest, ATeamColourOrAllegianceChangeReappliesTheSelectionMarks) {
    Restart(AV_MAP_GAME, false);
    Make(50, 3, 0);
    AvSetManualAgent(50);
    // Returns how many selection messages were sent since the last call and empties the record, so
    // each call measures just the step before it.
    auto selectionMessages = [this] {
        uint32_t n = 0;
        for (const CBroadcasts::Sent& s : m_broadcasts.sent)
            n += s.msgId == UI_MSG_AGENT_SELECTION_CHANGED;
        m_broadcasts.sent.clear();
        return n;
    };
    // The result is thrown away: this only removes the message of the selection made above.
    selectionMessages();
    AvSetCharTeamColor(50, 2);
    EXPECT_EQ(2u, AvGetCharTeamColor(50));
    EXPECT_EQ(2u, selectionMessages()) << "dropped and selected again";
    AvSetCharTeamColor(50, 2);
    EXPECT_EQ(0u, selectionMessages()) << "no change, nothing to re-apply";
    AvSetCharTeamColor(0x1000000, 2);
    // Agent 51 has no view. The value goes into its pooled record, unlike the call before it,
    // whose id is out of range and is refused.
    AvSetCharTeamColor(51, 4);
    EXPECT_EQ(4u, AvCharDataPeek(51).teamColor) << "kept for a view still to come";

    // The character was made with allegiance 3, so this event changes nothing and must not touch
    // the selection. The next one, with 1, drops and restores it, which gives two messages and
    // leaves agent 50 selected.
    AvCharEffect8(50, 3);
    AvUpdate(0.05f);
    EXPECT_EQ(0u, selectionMessages());
    AvCharEffect8(50, 1);
    AvUpdate(0.05f);
    EXPECT_EQ(2u, selectionMessages());
    EXPECT_EQ(1u, AvGetAllegiance(50));
    EXPECT_EQ(50u, AvGetManualAgent());
}

TEST_F(AvCharLookTest, TheAlertCountFollowsThePartyOutsideOutposts) {
    for (uint32_t kind : { AV_MAP_GAME, AV_MAP_OUTPOST }) {
        Restart(kind, false);
        // The character starts outside the party, so its combat stance alone must not raise the
        // alert.
        g_avTestCharFlags[60] = 0;
        CChar* view = Make(60, 1, 0);
        view->SetCombatStance(true);
        ASSERT_FALSE(ManagerIsAlerted());
        // Game maps: the party holds record flag 0x20; outposts: henchmen.
        g_avTestCharFlags[60] = kind == AV_MAP_GAME ? 0x20 : 0x10;
        // A changed record flag does nothing by itself; the refresh reads it again. In an outpost
        // flag 0x10 makes a party member too, yet the alert has to stay off there.
        AvRefreshCharAlert(60);
        EXPECT_EQ(kind == AV_MAP_GAME, ManagerIsAlerted()) << "map kind " << kind;
        g_avTestCharFlags[60] = 0;
        AvRefreshAllCharAlerts();
        EXPECT_FALSE(ManagerIsAlerted());
        AvDestroyChar(60);
    }
    // The flags are global and would otherwise reach the tests that run later.
    g_avTestCharFlags.clear();
}

// Shadows without a device: blobs on overlays that go nowhere.
const AvShadowProcs s_inertShadows = {
    [] { return false; },
    [](uint32_t, uint32_t) { return (HGrTexture) nullptr; },
    [] { return (HGrTexture)(uintptr_t)1; },
    [](HGrTexture) {},
    [](bool) {},
    [](HModel, float, float* radius, float* lowest) { *radius = *lowest = 0.0f; },
    [](const AvShadowPass&, HGrTexture) {},
    [](float, HGrTexture) { return (HMapOverlay)(uintptr_t)1; },
    [](const float*, HGrTexture) { return (HMapOverlay)(uintptr_t)1; },
    [](HMapOverlay, float) {},
    [](HMapOverlay, const float*) {},
    [](HMapOverlay, const MathVec3&) {},
    [](HMapOverlay, uint32_t) {},
    [](HMapOverlay, HGrTexture) {},
    [](HMapOverlay) {},
    [] { return AvShadowGetPref() == 4; },
};

TEST_F(AvCharModelTest, TheShadowIsReleasedAtItsDistanceAndWhenItMustNotShow) {
    // The shadow procs are exchanged while the agent view is down, both here and at the end, so a
    // shadow made with one set is not released through the other.
    AvShutdown();
    AvShadowSetProcsForTest(&s_inertShadows);
    AvStartup();
    Create(1, 100, 100);
    AvCreateChar(1, 0);
    CChar*   view = (CChar*)AvFindChar(1);
    MathVec3 at = view->GetPosition();
    uint32_t pref = AvShadowGetPref();
    // At setting 3 the shadow goes at 1500 exactly, while 1499 still has one. At setting 4 it
    // holds at 2400 and is gone at 2500. Status 0x1000 and culling remove it even close by, and
    // the case between those two shows that it comes back.
    const struct {
        uint32_t pref;
        float    distance;
        uint32_t status;
        bool     culled, shadow;
    } cases[] = {
        { 3, 1000.0f, 0, false, true },      { 3, 1500.0f, 0, false, false },  // the maximum itself
        { 3, 1499.0f, 0, false, true },      { 3, 2400.0f, 0, false, false },
        { 4, 2400.0f, 0, false, true },      { 4, 2500.0f, 0, false, false },
        { 4, 500.0f, 0x1000, false, false }, { 4, 500.0f, 0, false, true },
        { 4, 500.0f, 0, true, false },
    };
    for (const auto& c : cases) {
        AvShadowSetPref(c.pref);
        // The camera is placed along the x axis from the character, so the distance in the table
        // is the true distance between them.
        AvSetCameraSegment({ at.x + c.distance, at.y, at.z }, at);
        view->DataVisible().status = c.status;
        TArray<HGrModel> list;
        view->Render(c.culled, 0.016f, &list);
        EXPECT_EQ(c.shadow, view->GetShadow() != nullptr)
            << "pref " << c.pref << " at " << c.distance << " status " << c.status << " culled " << c.culled;
    }
    view->DataVisible().status = 0;
    AvShadowSetPref(pref);
    AvShutdown();
    AvShadowSetProcsForTest(nullptr);
    // Started again with the normal procs, because TearDown will shut the view down once more.
    AvStartup();
}

TEST_F(AvCharLookTest, TheMissileInHandShowsFromItsTriggerUntilTheRelease) {
    Restart(AV_MAP_GAME, false);
    m_models.made.emitterLife = 0.0f;
    CChar* archer = Make(70, 1, 0);
    Make(71, 3, 0);
    archer->SetAttackSpeed(1.0f, 1.0f);
    AvCharAction3(70, 71, 0);
    AvCharAction0(70);
    archer->ActionStep();
    // The missile's trigger is armed by hand, so the test need not wait for the point in the
    // animation that would raise it.
    archer->Arm(CHAR_TRIGGER_MISSILE, 0.0f, 0);
    AvTriggerUpdate(0.01f);
    EXPECT_EQ(1u, archer->CountLinkObjects(CHAR_LINK_MISSILE, false));
    // At most 40 updates of 0.05, two seconds in all, and it stops as soon as the swing is over.
    // The check after it turns a swing that never ends into a failure.
    for (int i = 0; i < 40 && AvCharActionSequenceCount(); ++i)
        AvUpdate(0.05f);
    ASSERT_EQ(0u, AvCharActionSequenceCount()) << "the swing released";
    EXPECT_EQ(0u, archer->CountLinkObjects(CHAR_LINK_MISSILE, false)) << "gone with the release";
}

TEST_F(AvCharLookTest, AWeaponModeSwingStreaksFromTheWindUpUntilTheRelease) {
    Restart(AV_MAP_GAME, false);
    AvStreakSetGraphicsForTest(&g_avNoStreakGraphics);
    // Agent 80 swings in weapon mode 2 and agent 81 without a mode. The second run shows that the
    // streak depends on the mode and not on the swing alone.
    for (uint32_t mode : { 2u, 0u }) {
        CChar* fighter = Make(mode ? 80 : 81, 1, 0);
        Make(82, 3, 0);
        // A streak runs between two points of the model, and the fake body has none of its own.
        m_models.models.at(fighter->GetModel()).linkPoints = { { 0, 0, -40 }, { 0, 0, -90 } };
        fighter->SetAttackSpeed(1.0f, 1.0f);
        fighter->DataVisible().status = mode << 24;
        m_models.calls.clear();
        AvCharAction3(fighter->GetAgentId(), 82, 0);
        fighter->ActionStep();
        EXPECT_EQ(35u, fighter->GetBaseAnimation()) << "the wind-up";
        EXPECT_TRUE(m_models.CallsOf("duplicate").empty()) << "not during the wind-up";
        // Thirty steps of 0.02 are 0.6 seconds, long enough for the wind-up to pass and the streak
        // to begin. A duplicated model is the trace that a streak leaves in the fakes.
        for (int i = 0; i < 30; ++i)
            AvTriggerUpdate(0.02f);
        EXPECT_EQ(mode == 2, !m_models.CallsOf("duplicate").empty()) << "weapon mode " << mode;
    }
    AvStreakSetGraphicsForTest(nullptr);
}

TEST_F(AvCharLookTest, ASwingStreaksAlongTheMainHandsModelWhenItHoldsAnItem) {
    Restart(AV_MAP_GAME, false);
    AvStreakSetGraphicsForTest(&g_avNoStreakGraphics);
    m_composites.items[500] = { 2, 0 };
    for (bool armed : { true, false }) {
        CChar* fighter = Make(armed ? 83 : 84, 1, 0);
        Make(85, 3, 0);
        // The body gets both points for the armed fighter too, so using the hand's model is a real
        // choice and not the only one possible.
        m_models.models.at(fighter->GetModel()).linkPoints = { { 0, 0, -40 }, { 0, 0, -90 } };
        fighter->SetAttackSpeed(1.0f, 1.0f);
        fighter->DataVisible().status = 2u << 24;
        if (armed)
            fighter->Equip(0, 500);
        m_models.calls.clear();
        AvCharAction3(fighter->GetAgentId(), 85, 0);
        fighter->ActionStep();
        for (int i = 0; i < 30; ++i)
            AvTriggerUpdate(0.02f);
        char body[32], hand[32];
        // The fake logs a duplicate with the handle printed as a pointer. Printing the expected
        // handles the same way makes the texts comparable.
        snprintf(body, sizeof body, "duplicate %p", (void*)fighter->GetModel());
        snprintf(hand, sizeof hand, "duplicate %p", (void*)m_composites.hands[fighter->GetComposite()]);
        std::vector<std::string> streaks = m_models.CallsOf("duplicate");
        ASSERT_EQ(1u, streaks.size()) << "armed " << armed;
        EXPECT_EQ(armed ? hand : body, streaks[0]) << "armed " << armed;
    }
    AvStreakSetGraphicsForTest(nullptr);
}

TEST_F(AvCharLookTest, ACostumeDressesItsBodyWithItsPiecesAndHangsAHatOfOneModelAtItsKey) {
    CChar* dressed = Make(33, 1, 0);
    Make(34, 1, 0);
    ASSERT_EQ(2u, m_composites.made.size());
    EXPECT_TRUE(m_composites.made[0].player) << "a player composite";
    EXPECT_EQ(0x1234u, m_composites.made[0].charNumber) << "of the costume's body";
    EXPECT_FALSE(m_composites.made[1].player) << "no costume: the character's own";
    // The coat already has variant 5 and passes unchanged. The hat, piece 42, becomes set 420 + 3
    // = 423, and like the boots it takes variant 43 in the upper half. Places 1 and 3 are empty
    // and cause no call.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 1, 0, 0x50011, 7 }, { 1, 2, 43u << 16 | 423, 8 },
                                                    { 1, 4, 43u << 16 | 0x33, 9 } }),
              m_composites.pieces)
        << "pieces without a variant take 43; the hat by its set for the record's profession";
    EXPECT_EQ(1u, dressed->CountLinkObjects(CHAR_LINK_COSTUME, false));
    bool linked = false;
    for (const std::string& call : m_models.CallsOf("link "))
        linked |= call.find(" 0x777 ") != std::string::npos;
    EXPECT_TRUE(linked) << "the hat hangs at its own key";

    // Until now the hat followed profession 3 from the costume record. A shown profession of 5
    // takes precedence, so the rebuilt hat is set 420 + 5 = 425.
    AvSetProfessions(33, 5, 0);
    m_composites.pieces.clear();
    dressed->RefreshComposite();
    ASSERT_EQ(3u, m_composites.pieces.size());
    EXPECT_EQ(43u << 16 | 425, m_composites.pieces[1][2]) << "the shown profession's hat";
    EXPECT_EQ(1u, dressed->CountLinkObjects(CHAR_LINK_COSTUME, false)) << "the old hat went with the old body";
}

TEST_F(AvCharLookTest, ACancelledOrInterruptedSkillShowsTheCancelGhostAndEnds) {
    Restart(AV_MAP_GAME, false);
    // Keeping the cancel model unready holds its ghost in the pending list, where the test can
    // count it.
    m_models.notReady = { CharPropPath(CHAR_PROP_CANCEL).text };
    CChar* caster = Make(90, 1, 0);
    uint32_t id = 0;
    for (void (*entry)(uint32_t) : { AvCharAction19, AvCharAction23 }) {
        // Set again for each entry, because the entry before has cleared it.
        caster->SetCurrentSkill(5);
        // The ghost of the first entry is still waiting when the second runs, so the count is
        // compared with the one before and not with 1.
        uint32_t pending = AvPendingGhostCount();
        m_broadcasts.sent.clear();
        entry(90);
        caster->ActionStep();
        EXPECT_EQ(pending + 1, AvPendingGhostCount()) << "entry " << id;
        EXPECT_EQ(0u, caster->GetCurrentSkill()) << "entry " << id;
        ASSERT_FALSE(m_broadcasts.sent.empty());
        EXPECT_EQ(UI_MSG_SKILL_INTERRUPTED, m_broadcasts.sent.back().msgId);
        ++id;
    }
}
