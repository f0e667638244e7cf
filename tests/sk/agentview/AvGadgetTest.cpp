// Gadget, item, mannequin, flag and music views on fake models, a fake
// session and the trigger clock.
#include "AvGroundFake.h"
#include "AvTestSupport.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvTrigger.h"
#include "sk/agentview/AvGadget.h"
#include "sk/agentview/AvProj.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvStreak.h"
#include "sk/ui/msg/UiMsg.h"
#include "base/rtl/File.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace IAgentView;

namespace {

// The fake session: gadget rows and items by id, mannequin models.
struct FakeSession {
    // Filled by each test before it makes its views. The gadget lookup hands out pointers to these
    // records, which std::map keeps valid while other entries are added, but not once the entry
    // itself is erased.
    std::map<uint32_t, AvGadgetRecord> gadgets;
    std::map<uint32_t, AvItemData>     items;
    std::vector<std::string>           calls;
    HModel                             mannequinModel = nullptr;
    // The table below holds plain function pointers, so its lambdas can't capture the fixture and
    // reach the running test's session through this pointer. It has to be set before the table is
    // installed.
    static inline FakeSession*         s = nullptr;
};

// The entries are matched to the members of AvSessionProcs by position alone, so a member added or
// moved there needs the same change here. Several entries share a signature, and the compiler
// wouldn't notice if those were swapped.
const AvSessionProcs s_fakeSession = {
    [](uint32_t index) -> const AvGadgetRecord* {
        // Uses find and not operator[], which would insert an empty record for an unknown index
        // and return it as if it were known.
        auto it = FakeSession::s->gadgets.find(index);
        return it == FakeSession::s->gadgets.end() ? nullptr : &it->second;
    },
    [](uint32_t) -> CodedString { return L"\x0108\x0107gadget\x0001"; },
    [](uint32_t item, AvItemData* data) {
        // An unknown item returns false and leaves *data as it was. Several tests make items with
        // ids that are in no map, such as 7 or 999, to get this answer.
        auto it = FakeSession::s->items.find(item);
        if (it == FakeSession::s->items.end())
            return false;
        *data = it->second;
        return true;
    },
    [](uint32_t, uint32_t form) -> CodedString { return form == 255 ? L"mine" : L"theirs"; },
    [](uint32_t) -> CodedString { return nullptr; },
    [](uint32_t) -> CodedString { return L"\x0108\x0107Owner\x0001"; },
    [](uint32_t, const MathVec3&) -> HModel { return nullptr; },
    [](HModel, uint32_t) {},
    [](HModel, uint32_t, uint32_t) { return false; },
    [](uint32_t, uint32_t*, const void**) { return false; },
    [](HModel, uint32_t, const void*, uint32_t) {},
    [](uint32_t effect) { return effect ? 5000u + effect : 0u; },
    [](uint32_t, int32_t*, int32_t*) { return false; },
    [](const void*, uint32_t, const uint32_t*, const uint32_t*, const uint32_t*, const MathVec3&,
       HModel* model) -> AvCompositeWord {
        *model = FakeSession::s->mannequinModel;
        return 0;
    },
    [](AvCompositeWord) {},
    [](HModel, uint32_t key, HModel) { FakeSession::s->calls.push_back("link " + std::to_string(key)); },
    [](HModel, uint32_t key, HModel) { FakeSession::s->calls.push_back("unlink " + std::to_string(key)); },
    [](uint32_t aura) { return aura < 4 ? 6000u + aura : 0u; },
};

// The sounds played, by archive file id.
std::vector<uint32_t> s_sounds;
// Tests compare archive ids while the player receives only a file name, so the name is turned back
// into its id before it is recorded.
const AvSoundPlayer s_recordingPlayer = {
    [](const wchar_t* fileName, uint32_t, const MathVec3&, float) {
        // Builds the name of each id from 91600 to 91629 and compares it with the one played. A
        // sound outside that range is not recorded, so an empty s_sounds means no sound from this
        // range. Widen the bounds when a test expects another id.
        for (uint32_t id = 91600; id < 91630; ++id) {
            wchar_t name[32];
            EmbedArchiveFileId(id, 0, name);
            if (!wcscmp(name, fileName))
                s_sounds.push_back(id);
        }
        // Each play returns the same non-null handle. It points at nothing, so it must never be
        // dereferenced, and the other entries ignore it.
        return (HSound)(uintptr_t)1;
    },
    [](HSound, uint32_t, int32_t) {},
    [](HSound) {},
    [] { return (int32_t)2; },
};

// The sound layer's music variables.
std::map<uint32_t, int32_t> s_globals;
std::vector<int32_t>        s_musicStates;
// Reading goes through operator[], so a variable that was never written reads as 0. The callback
// entry drops what it is given, which is why the tests call AvMusicCallback themselves to stand in
// for the sound layer.
const AvMusicSound s_fakeMusic = {
    [](uint32_t key) { return s_globals[key]; },
    [](uint32_t key, int32_t value) { s_globals[key] = value; },
    [](int32_t state, int32_t) {
        // The state is also stored as a variable, so that code reading this key through the first
        // entry sees the state last set, while s_musicStates keeps the whole sequence for the
        // tests.
        s_globals[0x4dd95b92] = state;
        s_musicStates.push_back(state);
    },
    [](SndCallback, uint32_t, uintptr_t) {},
    [](uint32_t) {},
};

// False means either that the agent has no view or that its view rejects the mask. A test
// expecting false has to know by other means that the view exists.
bool Passes(uint32_t agentId, uint32_t mask) {
    IAgentView::CAgent* view = ManagerFindAgent(agentId);
    return view && view->FilterTest(mask, nullptr);
}

class AvGadgetTest : public CAvTest {
protected:
    // The order matters: the session pointer is set before the table that uses it, and the fakes,
    // the ground and the map kind are in place before AvStartup runs. TearDown shuts the views
    // down while the fakes still answer, and only then removes them.
    void SetUp() override {
        CAvTest::SetUp();
        FakeSession::s = &m_session;
        AvSetSessionProcs(&s_fakeSession);
        AvSoundSetPlayerForTest(&s_recordingPlayer);
        AvMusicSetSoundForTest(&s_fakeMusic);
        AvStreakSetGraphicsForTest(&g_avNoStreakGraphics);
        m_ground.Install();
        // These containers live at file scope and outlast a fixture, so entries from an earlier
        // test would be counted here. m_session needs no clearing, since googletest builds a new
        // fixture for each test.
        s_sounds.clear();
        s_globals.clear();
        s_musicStates.clear();
        g_avTestCharFlags.clear();
        g_avTestAllegiance.clear();
        // Every model has one sequence of every kind, 1 s long, with trigger
        // key 1 at 0.5 s.
        m_models.made.rangeCount = 1;
        m_models.made.infos = { { 1, 1.0f, 1.0f } };
        m_models.made.triggers = { { 1, 0.5f } };
        // The two records differ in what the tests need: index 0 has kind 0x4, which can be
        // targeted, and a scale of 100 percent; index 1 has kind 0x1, which can't, and a scale of
        // 150 percent.
        m_session.gadgets[0] = { 7001, 0x4, 100, {} };
        m_session.gadgets[1] = { 7002, 0x1, 150, {} };
        g_avTestMapKind = AV_MAP_GAME;
        AvStartup();
    }
    void TearDown() override {
        AvShutdown();
        g_avTestMapKind = AV_MAP_NONE;
        m_ground.Uninstall();
        AvStreakSetGraphicsForTest(nullptr);
        AvMusicSetSoundForTest(nullptr);
        AvSoundSetPlayerForTest(nullptr);
        AvSetSessionProcs(nullptr);
        FakeSession::s = nullptr;
        CAvTest::TearDown();
    }
    // The agent has to exist before its view, or AvCreateGadget only logs that it does not.
    // Multiplying the id by 100 gives each gadget its own place, for example x = 200 for id 2.
    CGadget* Gadget(uint32_t id, uint32_t index = 0) {
        Create(id, 100.0f * id, 100.0f);
        AvCreateGadget(id, index);
        return (CGadget*)AvFindGadget(id);
    }
    // Takes two different ids: the agent's, by which the view is found, and the item's, by which
    // the session looks up its data. No drop is noted beforehand, so the item shows, and its drop
    // sound plays, at once.
    CItem* Item(uint32_t id, uint32_t itemId) {
        Create(id, 100.0f * id, 120.0f);
        AvCreateItem(id, itemId);
        return (CItem*)AvFindItem(id);
    }
    // The allegiance is entered before the view is made, so it is already there if creation asks
    // for it. The music tests use 3 for characters that count as a threat.
    CChar* Char(uint32_t id, uint32_t allegiance, float x = 0.0f, float y = 0.0f) {
        Create(id, x, y);
        g_avTestAllegiance[id] = allegiance;
        AvCreateChar(id, 0);
        return (CChar*)AvFindChar(id);
    }
    FakeSession m_session;
    CFakeGround m_ground;
};

TEST_F(AvGadgetTest, AGadgetShowsItsRecordsModelAtItsScaleInItsIdle) {
    CGadget* plain = Gadget(1, 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(0x4u, AvGetGadgetKind(1));
    EXPECT_TRUE(m_models.CallsOf("scale").empty()) << "scale 100 keeps 1";
    EXPECT_EQ(1u, m_models.CallsOf("layer 3").size());
    EXPECT_EQ(1u, m_models.CallsOf("play 0x36f05e31 7").size());
    // Forgets the first gadget's calls, so the next check sees only the second one, whose 150
    // percent becomes the factor 1.5.
    m_models.calls.clear();
    Gadget(2, 1);
    EXPECT_EQ(std::vector<std::string>{ "scale 1.5" }, m_models.CallsOf("scale"));
}

TEST_F(AvGadgetTest, OnlyTargetableGadgetsPassTheFilter) {
    CGadget* a = Gadget(1, 0);  // kind 0x4
    CGadget* b = Gadget(2, 1);  // kind 0x1
    EXPECT_TRUE(Passes(1, AV_TYPE_GADGET));
    EXPECT_FALSE(Passes(1, AV_TYPE_ITEM));
    EXPECT_FALSE(Passes(2, AV_TYPE_GADGET));
    // Selected first, so that there is a selection for the next call to take away; without this
    // line the flag check would pass for nothing.
    a->SetSelected(true);
    AvSetGadgetUntargetable(1, true);
    EXPECT_FALSE(a->GetFlags() & AV_FLAG_SELECTED);
    EXPECT_FALSE(Passes(1, AV_TYPE_GADGET));
    AvSetGadgetUntargetable(1, false);
    EXPECT_TRUE(Passes(1, AV_TYPE_GADGET));
    (void)b;
}

TEST_F(AvGadgetTest, ItemsDroppedByAGadgetAppearAtItsActionTrigger) {
    Gadget(1);
    Gadget(2);
    Create(10, 50.0f, 50.0f);
    Create(11, 60.0f, 50.0f);
    Create(12, 70.0f, 50.0f);
    for (uint32_t id : { 510u, 511u, 512u })
        m_session.items[id] = { 40, 0, 9000, 0 };
    // The drop is announced before the item has a view. It is remembered by agent id and found
    // when AvCreateItem runs, which is how the item can start out hidden. Items 10 and 11 belong
    // to gadget 1, and 12 to gadget 2.
    AvDropItem(10, 1);
    AvDropItem(11, 1);
    AvDropItem(12, 2);
    for (uint32_t id : { 10u, 11u, 12u })
        AvCreateItem(id, 500 + id);
    CItem* mine[2] = { (CItem*)AvFindItem(10), (CItem*)AvFindItem(11) };
    CItem* other = (CItem*)AvFindItem(12);
    ASSERT_TRUE(mine[0] && mine[1] && other);
    EXPECT_FALSE(mine[0]->IsShown() || mine[1]->IsShown() || other->IsShown());
    TArray<HGrModel> drawn;
    EXPECT_FALSE(mine[0]->Render(false, 0.0f, &drawn)) << "a hidden item is not drawn, so not under the cursor";
    EXPECT_EQ(0u, drawn.Count());
    AvGadgetPlayAction(1, 0);
    // The action's trigger lies at 0.5 s. This step stops at 0.4 s, and the next one of 0.2 s
    // reaches 0.6 s and crosses it.
    AvTriggerUpdate(0.4f);
    EXPECT_FALSE(mine[0]->IsShown());
    EXPECT_TRUE(s_sounds.empty());
    AvTriggerUpdate(0.2f);
    for (CItem* item : mine) {
        EXPECT_TRUE(item->IsShown());
        EXPECT_TRUE(item->GetDropModel()) << "the drop animation plays";
    }
    // Gadget 2 never played its action, so its item stays hidden. It is also the one drop still
    // counted at the end of the test.
    EXPECT_FALSE(other->IsShown());
    EXPECT_EQ(2u, std::count(m_session.calls.begin(), m_session.calls.end(), "link 36543"));
    EXPECT_TRUE(s_sounds.empty()) << "the drop sound waits for the animation's end";
    // The drop animation began in the previous step and lasts 1 s, so 1.1 s carries it past its
    // end. Only then do the drop model go, the glint appear and the sound play, once per item.
    AvTriggerUpdate(1.1f);
    EXPECT_FALSE(mine[0]->GetDropModel());
    EXPECT_TRUE(mine[0]->GetGlintModel());
    EXPECT_EQ((std::vector<uint32_t>{ 91607, 91607 }), s_sounds) << "unknown items: the default drop sound";
    EXPECT_EQ(1u, AvGadgetDropCount());
    EXPECT_TRUE(mine[0]->Render(false, 0.0f, &drawn));
    EXPECT_EQ(2u, drawn.Count()) << "the item and its glint";
}

TEST_F(AvGadgetTest, ItemsDroppedByACharacterAppearWithItsDeath) {
    Char(5, 3, 300.0f, 300.0f);
    Char(6, 3, 400.0f, 300.0f);
    for (uint32_t id : { 20u, 21u, 22u })
        m_session.items[500 + id] = { 40, 0, 9000, 0 };
    Create(20, 310.0f, 300.0f);
    AvDropItem(20, 5);
    AvCreateItem(20, 520);
    // Item 21 has neither an agent nor a view yet, but its drop is still counted, hence the 2
    // below.
    AvDropItem(21, 5);  // its view comes after the death
    CItem* item = (CItem*)AvFindItem(20);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->IsShown());
    EXPECT_EQ(2u, AvCharDropCount());
    AvUpdate(0.05f);
    EXPECT_FALSE(item->IsShown()) << "the dropper lives";

    // Changing the status shows nothing by itself. The death is taken up by the next AvUpdate, and
    // that same update releases the dropped items.
    AvChangeCharStatus(5, AV_CHAR_STATUS_DEAD);
    EXPECT_FALSE(item->IsShown()) << "the death is not shown yet";
    AvUpdate(0.05f);
    EXPECT_TRUE(item->IsShown());
    EXPECT_TRUE(item->GetDropModel()) << "with its drop animation";
    // The release also removes the entry of item 21, which has no view yet. When its view is made
    // later, nothing holds it back and it is shown straight away.
    EXPECT_EQ(0u, AvCharDropCount());
    Create(21, 320.0f, 300.0f);
    AvCreateItem(21, 521);
    ASSERT_TRUE(AvFindItem(21));
    EXPECT_TRUE(((CItem*)AvFindItem(21))->IsShown()) << "made after the death: shown";

    // The dead drop what shows when their view goes.
    AvChangeCharStatus(6, AV_CHAR_STATUS_DEAD);
    AvUpdate(0.05f);
    AvUpdate(0.05f);
    // Makes sure the death has already been shown before item 22 is dropped. The item has then
    // missed the moment of death and stays hidden until the dropper's view is gone.
    ASSERT_TRUE(((CChar*)AvFindChar(6))->GetViewFlags() & CHAR_VIEW_DEAD);
    Create(22, 410.0f, 300.0f);
    AvDropItem(22, 6);
    AvCreateItem(22, 522);
    ASSERT_TRUE(AvFindItem(22));
    EXPECT_FALSE(((CItem*)AvFindItem(22))->IsShown());
    AvDestroyChar(6);
    AvUpdate(0.05f);
    ASSERT_FALSE(AvFindChar(6));
    EXPECT_TRUE(((CItem*)AvFindItem(22))->IsShown());

    // Dropped by an agent without a view, or dropped again once made: shown.
    Create(23, 330.0f, 300.0f);
    AvDropItem(23, 77);
    AvCreateItem(23, 520);
    ASSERT_TRUE(AvFindItem(23));
    EXPECT_TRUE(((CItem*)AvFindItem(23))->IsShown());
    // The view of item 23 exists by now, so the drop is not remembered and the count stays at 0.
    AvDropItem(23, 5);
    EXPECT_EQ(0u, AvCharDropCount());
}

TEST_F(AvGadgetTest, AGadgetThatGoesShowsTheItemsItHeld) {
    Gadget(1);
    Create(10, 50.0f, 50.0f);
    AvDropItem(10, 1);
    AvCreateItem(10, 7);
    // The action is under way but its trigger at 0.5 s is never reached, because the clock doesn't
    // move in this test. The item appears through the gadget's destruction alone.
    AvGadgetPlayAction(1, 0);
    AvDestroyGadget(1);
    ASSERT_TRUE(AvFindItem(10));
    EXPECT_TRUE(((CItem*)AvFindItem(10))->IsShown());
}

TEST_F(AvGadgetTest, ALaunchWithoutItsAnimationLogsAndFiresAtOnce) {
    Gadget(1);
    // A model takes its sequences from this template when it is made, so gadget 1 keeps its launch
    // animation and only gadget 2 goes without.
    m_models.made.rangeCount = 0;
    Gadget(2);
    CLogLines log;
    // A launch takes two calls: this one starts the animation, and AvGadgetLaunchAt queues the
    // projectile. Without an animation the projectile is still queued, and it leaves with the next
    // trigger update, however short.
    AvGadgetLaunch(2);
    AvGadgetLaunchAt(2, { 900.0f, 100.0f, 0, 0 }, 1.5f, 3, 0);
    EXPECT_EQ(1u, log.Count(L"Gadget lacks launch animation"));
    EXPECT_EQ(1u, ((CGadget*)AvFindGadget(2))->GetPendingCount());
    AvTriggerUpdate(0.01f);
    EXPECT_EQ(0u, ((CGadget*)AvFindGadget(2))->GetPendingCount());
    EXPECT_EQ(1u, AvProjGetFlyingCount());
    // Two create calls come from the gadgets themselves, so taking 2 off leaves the model of the
    // projectile.
    EXPECT_EQ(1u, m_models.CallsOf("create").size() - 2) << "the effect's model";

    // With the animation the projectile waits for the execute trigger.
    AvGadgetLaunch(1);
    AvGadgetLaunchAt(1, { 900.0f, 100.0f, 0, 0 }, 1.0f, 3, 0);
    AvTriggerUpdate(0.4f);
    EXPECT_EQ(1u, ((CGadget*)AvFindGadget(1))->GetPendingCount());
    AvTriggerUpdate(0.2f);
    EXPECT_EQ(0u, ((CGadget*)AvFindGadget(1))->GetPendingCount());
    EXPECT_EQ(2u, AvProjGetFlyingCount());

    // A gadget that goes with a launch pending launches nothing.
    AvGadgetLaunch(1);
    AvGadgetLaunchAt(1, { 900.0f, 100.0f, 0, 0 }, 1.0f, 3, 0);
    AvDestroyGadget(1);
    AvTriggerUpdate(1.0f);
    // The trigger clock has by now run longer than both flight times, 1.5 s and 1 s, yet both
    // projectiles are still expected in the count. This clock launches them but doesn't land them,
    // so a third would show as 3.
    EXPECT_EQ(2u, AvProjGetFlyingCount()) << "no third";
}

TEST_F(AvGadgetTest, ThePickUpSoundAndMessageBelongToTheViewAgentOnly) {
    Char(1, 1);
    Char(2, 1);
    AvSetViewAgent(1);
    // The two types lead to different sounds. Type 2 has its own row, with 91612 for the drop and
    // 91613 for the pick-up, while type 40 falls back on 91607 and 91614.
    m_session.items[501] = { 2, 0, 0, 0 };
    m_session.items[502] = { 40, 0, 0, 0 };
    Item(10, 501);
    Item(11, 502);
    Item(12, 502);
    EXPECT_EQ((std::vector<uint32_t>{ 91612, 91607, 91607 }), s_sounds) << "drop sounds: type 2's row, the default";
    s_sounds.clear();
    AvPickUpItem(10, 1);
    AvPickUpItem(11, 1);
    AvPickUpItem(12, 2);
    EXPECT_FALSE(Passes(10, AV_TYPE_ITEM)) << "an item being picked up";
    // The request has no effect while the item is being picked up; AvItemPickUpDone removes the
    // view later.
    AvDestroyItem(10);
    EXPECT_TRUE(AvFindItem(10)) << "not while being picked up";
    m_broadcasts.sent.clear();
    // Finishes only the pick-ups of agent 2, so item 12 goes while 10 and 11 stay. Agent 2 is not
    // the view agent, hence no sound and no message.
    AvItemPickUpDone(2);
    EXPECT_FALSE(AvFindItem(12));
    EXPECT_TRUE(s_sounds.empty());
    EXPECT_TRUE(m_broadcasts.sent.empty());
    AvItemPickUpDone(1);
    EXPECT_FALSE(AvFindItem(10) || AvFindItem(11));
    EXPECT_EQ((std::vector<uint32_t>{ 91613, 91614 }), s_sounds);
    size_t acquired = 0;
    // In this message agentId carries the item's id, 501 or 502, and not the id of the item's
    // agent, 10 or 11.
    for (const CBroadcasts::Sent& s : m_broadcasts.sent)
        acquired += s.msgId == UI_MSG_ITEM_ACQUIRED && (s.agentId == 501 || s.agentId == 502);
    EXPECT_EQ(2u, acquired);
}

TEST_F(AvGadgetTest, AnotherPlayersItemIsGreyAndNotSelectableByOwnItems) {
    Char(1, 1);
    Char(2, 1);
    AvSetViewAgent(1);
    m_session.items[501] = { 2, 0, 0, 0 };
    CItem* item = Item(10, 501);
    AvNameTagInfo a, b;
    item->NameTagInfo(&a, &b);
    EXPECT_FALSE(b.text) << "no second line and no owner";
    // Agent 2 is not the view agent, so the item now counts as somebody else's: grey, with a
    // second line, its name suppressed, and turned away by the own-items filter. Making agent 1
    // the owner undoes the colour and the filter result.
    AvSetItemOwner(10, 2);
    item->NameTagInfo(&a, &b);
    EXPECT_TRUE(b.text) << "the line naming the owner";
    EXPECT_EQ(0xff808080u, a.color);
    EXPECT_STREQ(L"theirs", a.text);
    EXPECT_TRUE(item->GetFlags() & AV_FLAG_NAME_SUPPRESSED);
    EXPECT_FALSE(Passes(10, AV_TYPE_ITEM | AV_FILTER_OWN_ITEMS));
    EXPECT_TRUE(Passes(10, AV_TYPE_ITEM));
    AvSetItemOwner(10, 1);
    item->NameTagInfo(&a, &b);
    EXPECT_EQ(0u, a.color);
    // The fake answers "mine" only for form 255, so this text shows that the view asked for that
    // form once the owner was the view agent.
    EXPECT_STREQ(L"mine", a.text);
    EXPECT_TRUE(Passes(10, AV_TYPE_ITEM | AV_FILTER_OWN_ITEMS));
    // An item the item client does not know has no name tag.
    CItem* unknown = Item(11, 999);
    unknown->NameTagInfo(&a, &b);
    EXPECT_FALSE(a.text);
}

TEST_F(AvGadgetTest, AnItemReplacesAnotherViewAndValuesFromOutsideAreRefused) {
    Char(5, 1);
    CLogLines log;
    AvCreateItem(5, 77);
    EXPECT_EQ(1u, log.Count(L"Agentview type 219 replaced by item"));
    EXPECT_EQ(AV_TYPE_ITEM, AvGetType(5));

    // Two of the cases below need this view: the second creation must find one in place, and the
    // 60 s flight must be refused for its length and not for a missing gadget.
    Gadget(1);
    struct Case {
        const char* what;
        void (*call)();
        const wchar_t* line;
    } cases[] = {
        { "a second gadget view", [] { AvCreateGadget(1, 0); }, L"already has a view" },
        { "a gadget view of no agent", [] { AvCreateGadget(40, 0); }, L"does not exist" },
        { "an agent id past the limit", [] { AvCreateGadget(AGENT_ID_LIMIT, 0); }, L"refused" },
        { "destroying a missing gadget view", [] { AvDestroyGadget(3); }, L"has no gadget view" },
        { "playing a missing gadget", [] { AvGadgetPlayAction(3, 0); }, L"has no gadget view" },
        { "a flight of 60 s", [] { AvGadgetLaunchAt(1, { 0, 0, 0, 0 }, 60.0f, 1, 0); }, L"refused" },
        { "mannequin 64", [] { AvSetMannequinPlacement(64, {}, { 1, 0 }); }, L"mannequin 64 refused" },
        { "flag 8", [] { AvSetFlag(8, { 0, 0, 0, 0 }); }, L"flag 8 refused" },
    };
    for (const Case& c : cases) {
        c.call();
        // One log serves all the cases and "refused" fits several of them, so expecting 1 each
        // time relies on Count leaving out lines that an earlier call has already counted.
        EXPECT_EQ(1u, log.Count(c.line)) << c.what;
    }
    // The refused flight of 60 s must not leave a projectile waiting on the gadget.
    EXPECT_EQ(0u, ((CGadget*)AvFindGadget(1))->GetPendingCount());
    AvDestroyMannequin(63);  // never made: nothing
}

TEST_F(AvGadgetTest, MannequinsAreDrawnWithin5000UnitsAtScale2_5) {
    // The model reaches the mannequin through the composite entry of the fake session, so it has
    // to be set before AvCreateMannequin.
    m_session.mannequinModel = m_models.Add(CFakeModels::Model{});
    AvSetMannequinPlacement(3, { 4999.0f, 0.0f, 0.0f }, { 0.0f, 1.0f });
    AvCreateMannequin(3, nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{ "scale 2.5" }, m_models.CallsOf("scale"));
    EXPECT_EQ(1u, m_models.CallsOf("play 0x8985fc38 0").size());
    struct Case {
        float    x;
        uint32_t drawn;
    } cases[] = { { 4999.0f, 1 }, { 5001.0f, 0 } };
    // The same mannequin is moved across the limit and seen from the origin: at 4999 it is drawn,
    // at 5001 it is not. The list is new in each round, so its count covers that round alone.
    for (const Case& c : cases) {
        AvSetMannequinPlacement(3, { c.x, 0.0f, 0.0f }, { 0.0f, 1.0f });
        TArray<HGrModel> models;
        AvMannequinRender({ 0.0f, 0.0f, 0.0f }, &models);
        EXPECT_EQ(c.drawn, models.Count()) << c.x;
    }
    AvDestroyMannequin(3);
    EXPECT_FALSE(AvMannequinGetModel(3));
}

TEST_F(AvGadgetTest, AFlagHasOneGhostAndNoneWhileTheViewsAreDisabled) {
    AvSetFlag(2, { 10.0f, 10.0f, 0, 0 });
    AvSetFlag(2, { 20.0f, 10.0f, 0, 0 });
    EXPECT_TRUE(AvFlagIsSet(2));
    // Setting the flag again makes a new model and doesn't move the old one, so two calls give two
    // creations.
    EXPECT_EQ(2u, m_models.CallsOf("create").size());
    AvDisable();
    AvSetFlag(2, { 30.0f, 10.0f, 0, 0 });
    // Covers both ways a ghost could remain: the one set before AvDisable is gone, and the call
    // made while disabled added none.
    EXPECT_FALSE(AvFlagIsSet(2));
    AvEnable();
    AvSetFlag(2, { 30.0f, 10.0f, 0, 0 });
    AvClearFlag(2);
    EXPECT_FALSE(AvFlagIsSet(2));
}

TEST_F(AvGadgetTest, MusicIntensityByEnemiesAroundTheCamera) {
    struct Case {
        float    distance;
        uint32_t level;
        bool     boss;
        float    intensity;
    } cases[] = {
        { 1000.0f, 20, false, 20.0f },
        { 1500.0f, 20, false, 6.0f },  // a third, in whole numbers
        { 1000.0f, 10, true, 40.0f },
        { 2500.0f, 20, false, 0.0f },  // too far
    };
    // Each case gets a fresh id, from 21 upwards, so no level or flag carries over from the case
    // before.
    uint32_t id = 20;
    for (const Case& c : cases) {
        CChar* enemy = Char(++id, 3, 500.0f, 500.0f);
        ASSERT_TRUE(enemy);
        AvCharSetLevel(id, c.level);
        g_avTestCharFlags[id] = c.boss ? 0x800 : 0;
        MathVec3 p = enemy->GetPosition();
        // The segment ends on the enemy and starts c.distance away from it. At 1000 units level 20
        // counts in full; at 1500 it counts a third, 20 / 3 = 6.67, cut to 6. The boss counts
        // fourfold, 10 * 4 = 40.
        AvSetCameraSegment({ p.x, p.y - c.distance, p.z }, p);
        AvMusicUpdate(1.0f);
        EXPECT_FLOAT_EQ(c.intensity, AvMusicGetIntensity()) << c.distance << " " << c.level;
        EXPECT_EQ(c.boss, AvMusicGetBoss());
        // The enemy has to go before the next case, or its level would be added to the new
        // intensity.
        AvDestroyChar(id);
    }
}

TEST_F(AvGadgetTest, MusicCuesPastTheTableAndTheCallbackWithoutThreat) {
    AvPlayMusicCue(23);
    EXPECT_TRUE(s_musicStates.empty()) << "cue 23 does nothing";
    CChar* enemy = Char(30, 3, 500.0f, 500.0f);
    AvCharSetLevel(30, 20);
    MathVec3 p = enemy->GetPosition();
    AvSetCameraSegment({ p.x, p.y - 1000.0f, p.z }, p);
    ManagerAlertAddRef();
    // Combat music needs a recent attack, and the clock would otherwise start at 30 s. The reset
    // stands for that attack.
    AvMusicResetClock();
    AvMusicUpdate(1.0f);
    ASSERT_EQ(1u, AvMusicGetCombat());
    AvMusicCallback(0);
    EXPECT_EQ(1u, AvMusicGetCombat()) << "intensity 20 keeps the combat music";
    AvDestroyChar(30);
    // Brings the intensity to 0 while the clock is only 2 s on, too early for the update to end
    // combat by itself. The callback that follows is what ends it.
    AvMusicUpdate(1.0f);
    AvMusicCallback(0);
    EXPECT_EQ(0u, AvMusicGetCombat()) << "the sound layer ends it once the threat is gone";
    EXPECT_EQ((std::vector<int32_t>{ 2, 0 }), s_musicStates);
    ManagerAlertRelease();
}

TEST_F(AvGadgetTest, CombatMusicStartsAfterAnAttackAndEndsWhenTheThreatGoes) {
    CChar* enemy = Char(30, 3, 500.0f, 500.0f);
    AvCharSetLevel(30, 20);
    MathVec3 p = enemy->GetPosition();
    AvSetCameraSegment({ p.x, p.y - 1000.0f, p.z }, p);
    ManagerAlertAddRef();
    AvMusicUpdate(1.0f);
    EXPECT_EQ(0u, AvMusicGetCombat()) << "the clock starts at 30 s";
    AvMusicResetClock();
    AvMusicUpdate(0.1f);
    EXPECT_EQ(1u, AvMusicGetCombat());
    EXPECT_EQ(std::vector<int32_t>{ 2 }, s_musicStates);
    EXPECT_EQ(1, s_globals[0x8f249bb0]);
    // The enemy goes: the intensity falls to 0 at the next recomputation, and
    // combat ends once the clock is 5 s on, even while alerted.
    AvDestroyChar(30);
    AvMusicUpdate(1.0f);
    EXPECT_EQ(1u, AvMusicGetCombat()) << "1.1 s after the reset";
    // Four more seconds bring the clock from 1.1 s to 5.1 s, just past the 5 s after which combat
    // ends without a threat.
    for (int i = 0; i < 4; ++i)
        AvMusicUpdate(1.0f);
    EXPECT_EQ(0u, AvMusicGetCombat());
    EXPECT_EQ((std::vector<int32_t>{ 2, 0 }), s_musicStates);
    EXPECT_EQ(0, s_globals[0x8f249bb0]);
    ManagerAlertRelease();
}

}  // namespace

TEST_F(AvGadgetTest, AGadgetsImpactReleasesTheActionsWaitingForIt) {
    Gadget(1);
    CChar* standAlone = AvCharGetStandAlone();
    ASSERT_TRUE(standAlone);
    // The impact is not handled on the spot. It is queued as a wait action with the number 9 in
    // p[0] on the stand-alone character, and the next trigger update completes it.
    AvGadgetTrigger(1, 9, 0);
    ActionChar* wait = standAlone->GetActionQueue().Head();
    ASSERT_TRUE(wait);
    EXPECT_EQ((uint32_t)CHAR_ACTION_PROJECTILE_WAIT, wait->code);
    EXPECT_EQ(9u, wait->p[0]);
    EXPECT_EQ(1u, AvCharActionSequenceCount()) << "it holds the sequence";
    AvTriggerUpdate(0.01f);
    EXPECT_EQ(0u, ((CGadget*)AvFindGadget(1))->GetPendingCount());
    EXPECT_FALSE(standAlone->GetActionQueue().Head());
    EXPECT_FALSE(standAlone->GetSidelineQueue().Head());
    EXPECT_EQ(0u, AvCharActionSequenceCount()) << "what waited behind it may go";
}

TEST_F(AvGadgetTest, ACharactersProjectileIsItsEffectsModel) {
    CChar* view = Char(1, 1, 100.0f, 100.0f);
    // Main-hand items: 60 of the type that shoots itself (model 8060), 61 of
    // that type made of a composite, 62 of another type.
    m_session.items[60] = { 36, 0, 8060, 0 };
    m_session.items[61] = { 36, AV_ITEM_FLAG_COMPOSITE, 8061, 0 };
    m_session.items[62] = { 27, 0, 8062, 0 };
    // A lambda that becomes a function pointer can't capture a local, but it can use a static one.
    // The pointer is set again on every run, because m_session belongs to the fixture.
    static std::map<uint32_t, AvItemData>* items;
    items = &m_session.items;
    AvCompositeProcs composites{};
    composites.itemType = [](uint32_t item, uint32_t* type) {
        auto it = items->find(item);
        // The comma makes the assignment yield true, so a known item of type 0 is still reported
        // as known.
        return it != items->end() && (*type = it->second.type, true);
    };
    composites.itemProperty = [](uint32_t, uint32_t) { return 0u; };
    const struct {
        uint32_t effect, mainHand;
        uint32_t file;  // 0: flies unseen
    } cases[] = {
        { 3, 0, 5003 }, { 0, 0, 0 }, { 143, 60, 8060 }, { 144, 60, 5144 },
        { 143, 61, 5143 }, { 143, 62, 5143 }, { 143, 0, 5143 },
    };
    // Only effect 143 with item 60 takes the item's own model, 8060. Effect 144, a composite,
    // another type or an empty hand all give the effect's model, for example 5000 + 143 = 5143.
    for (const auto& c : cases) {
        // The composite functions are needed only while the weapons are set, and are removed right
        // after, so no pointer to the local table outlives the test.
        AvSetCompositeProcs(&composites);
        view->SetWeapons(c.mainHand, 0);
        AvSetCompositeProcs(nullptr);
        uint32_t flying = AvProjGetFlyingCount();
        m_models.calls.clear();
        CLogLines log;
        AvCharAction11(1, { 900.0f, 100.0f, 0, 0 }, 1.0f, c.effect, 7);
        // Runs at most 40 * 0.05 = 2 s and stops once the action releases its sequence. The bound
        // turns an action that never ends into a failed check and not a hang.
        for (int i = 0; i < 40 && AvCharActionSequenceCount(); ++i)
            AvUpdate(0.05f);
        EXPECT_EQ(0u, AvCharActionSequenceCount()) << "released";
        EXPECT_EQ(flying + (c.file ? 1 : 0), AvProjGetFlyingCount()) << "effect " << c.effect;
        if (c.file) {
            wchar_t name[32];
            EmbedArchiveFileId(c.file, 0, name);
            char expected[64];
            // The space after the name keeps an expected file from matching a longer name that
            // begins the same way.
            snprintf(expected, sizeof expected, "create %ls ", name);
            EXPECT_FALSE(m_models.CallsOf(expected).empty()) << expected << " for item " << c.mainHand;
        }
        EXPECT_EQ(c.file ? 0u : 1u, log.Count(L"has no model"));
        // Lets the projectile land before the next case. The bound of 60 * 0.05 = 3 s leaves ample
        // room for a flight of 1 s.
        for (int i = 0; i < 60 && AvProjGetFlyingCount(); ++i)
            AvUpdate(0.05f);
    }
}
