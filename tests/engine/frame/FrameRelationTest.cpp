// Frame relations: layers, siblings, children by code and name, pop-ups and
// overlays.
#include "FrameTestSupport.h"

#include "base/rtl/Str.h"

#include <map>

namespace {

// Checks the orders in which frames are linked: creation order, depth order by layer, the popup
// list and the overlays. Make records a one-letter name for each frame it creates, and the helpers
// walk the links and join these names, so an order reads as a string such as "ABC". Walk goes
// through the public calls by id, while Popups uses the collecting function and frame pointers.
// Frames must be created through Make, or they show up in these strings as empty names.
class FrameRelationTest : public FrameTest {
protected:
    // Keyed by frame id. Entries stay after a frame is destroyed, and looking up an unknown id
    // adds an empty name.
    std::map<uint32_t, std::string> m_names;

    uint32_t Make(uint32_t parent, const char* name, uint32_t styles = 0, uint32_t code = 0,
                  const wchar_t* ctlName = nullptr) {
        uint32_t id = TestCreate(parent, name, TC_A, styles, code, ctlName);
        m_names[id] = name;
        return id;
    }
    // The children of p in one order, as names.
    std::string Walk(uint32_t p, uint32_t first, uint32_t next) {
        std::string text;
        // The first step takes no frame (0). Each later step starts from the frame just found, and
        // an id of 0 ends the walk.
        for (uint32_t id = FrameGetRelative(p, first, 0); id; id = FrameGetRelative(p, next, id))
            text += m_names[id];
        return text;
    }
    std::string ChildOrder(uint32_t p) { return Walk(p, FRAME_REL_FIRST_CHILD, FRAME_REL_NEXT_SIBLING); }
    std::string DepthOrder(uint32_t p) { return Walk(p, FRAME_REL_FIRST_DEPTH, FRAME_REL_NEXT_DEPTH); }
    // The list runs from back to front, so the popup activated last stands at the end.
    std::string Popups() {
        TArray<Frame*> popups;
        FrameRelCollectPopups(&popups);
        std::string text;
        for (uint32_t i = 0; i < popups.Count(); ++i)
            text += m_names[popups[i]->msg.id];
        return text;
    }
};

}  // namespace

TEST_F(FrameRelationTest, LayersOrderDepthButNotChildren) {
    uint32_t p = Make(0, "P");
    uint32_t a = Make(p, "A");
    Make(p, "B");
    uint32_t c = Make(p, "C");
    EXPECT_EQ("ABC", ChildOrder(p));
    EXPECT_EQ("ABC", DepthOrder(p));
    FrameSetLayer(a, 1);
    // A higher layer comes later in depth order, and frames of one layer keep their order among
    // themselves: B and C in layer 0, then A in layer 1.
    EXPECT_EQ("BCA", DepthOrder(p));
    FrameSetLayer(c, -1);
    EXPECT_EQ("CBA", DepthOrder(p));
    EXPECT_EQ("ABC", ChildOrder(p));
    // Backwards, and a new child of layer 0 lands among its layer, last.
    EXPECT_EQ("ABC", Walk(p, FRAME_REL_LAST_DEPTH, FRAME_REL_PREV_DEPTH));
    Make(p, "D");
    // The layers are C -1, B 0, D 0, A 1. The child order is not touched by layers and simply
    // gains D at its end.
    EXPECT_EQ("CBDA", DepthOrder(p));
    EXPECT_EQ("DCBA", Walk(p, FRAME_REL_LAST_CHILD, FRAME_REL_PREV_SIBLING));
    bool changed = false;
    // The flag reports that the step crossed from one layer to another, here from C in -1 to B in
    // 0.
    Frame* next = FrameRelGetRelativeLayer(FrameLookup(p), FRAME_REL_NEXT_DEPTH, FrameLookup(c), &changed);
    EXPECT_EQ("B", m_names[next->msg.id]);
    EXPECT_TRUE(changed);
}

TEST_F(FrameRelationTest, SiblingOrder) {
    struct {
        const char* frame;
        // 0 puts the frame before the sibling and 1 after it. Without a sibling, 0 means the front
        // of the list and 1 the end.
        uint32_t    where;
        const char* sibling;
        const char* order;
    } cases[] = {
        {"C", 0, "A", "ACB"},
        {"C", 0, nullptr, "CAB"},
        {"A", 1, nullptr, "BCA"},
        {"A", 1, "C", "BAC"},
        {"A", 2, "C", "ABC"},  // other values change nothing
    };
    for (const auto& c : cases) {
        // Every row needs a new parent, as the expected orders all start from "ABC".
        uint32_t p = Make(0, "P");
        std::map<std::string, uint32_t> ids = {{"A", Make(p, "A")}, {"B", Make(p, "B")}, {"C", Make(p, "C")}};
        FrameSetSiblingOrder(ids[c.frame], c.where, c.sibling ? ids[c.sibling] : 0);
        EXPECT_EQ(c.order, ChildOrder(p)) << c.frame << c.where << (c.sibling ? c.sibling : "0");
        // Siblings and depth are separate lists: moving a frame in one leaves the other as it was.
        EXPECT_EQ("ABC", DepthOrder(p));
        FrameDestroy(p);
    }
}

TEST_F(FrameRelationTest, ChildrenFoundByCodeAndFirstName) {
    static const wchar_t name[] = {'O', 'k', 0};
    static const wchar_t upper[] = {'O', 'K', 0};
    uint32_t p = Make(0, "P");
    uint32_t a = Make(p, "A", 0, 5, name);
    // Shares its name with A but has another code, so a search by code can tell the two apart and
    // a search by name cannot.
    uint32_t b = Make(p, "B", 0, 6, name);
    EXPECT_EQ(a, FrameGetChild(p, 5));
    EXPECT_EQ(b, FrameGetChild(p, 6));
    EXPECT_EQ(0u, FrameGetChild(p, 7));
    // Parent 0 stands for the root, and P was made with code 0.
    EXPECT_EQ(p, FrameGetChild(0, 0));
    // The hash ignores case, so "OK" finds the frame named "Ok". Of two children with that name
    // the first is found.
    EXPECT_EQ(FrameLookup(a), FrameRelChildByNameHash(FrameLookup(p), StrHashI(upper)));
    FrameDestroy(a);
    // B bears the same name but does not take over the entry when A goes.
    EXPECT_EQ(nullptr, FrameRelChildByNameHash(FrameLookup(p), StrHashI(name)));
    EXPECT_EQ(FrameGetRoot(), FrameLookup(1));
}

TEST_F(FrameRelationTest, PopupsActivateInOrder) {
    uint32_t p1 = Make(0, "1", FRAME_STYLE_POPUP);
    // At its creation a popup's activation comes before its classes exist.
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_ACTIVATE}));
    uint32_t p2 = Make(0, "2", FRAME_STYLE_POPUP);
    EXPECT_EQ(Lines{}, TestTakeLog({FRAME_MSG_ACTIVATE}));
    EXPECT_EQ("12", Popups());

    FrameActivate(p1);
    // The popup that loses activation hears of it before the one that gains it, and the activated
    // popup moves to the end of the list.
    EXPECT_EQ((Lines{"A:2=0@2", "A:2=1@1"}), TestTakeLog({FRAME_MSG_ACTIVATE}));
    EXPECT_EQ("21", Popups());

    // A child of a popup activates it; a frame in no popup only deactivates.
    uint32_t inner = Make(p2, "i");
    // The search goes up from the frame to the popup that contains it, so message 2 goes to that
    // popup and not to i.
    FrameActivate(inner);
    EXPECT_EQ((Lines{"A:2=0@1", "A:2=1@2"}), TestTakeLog({FRAME_MSG_ACTIVATE}));
    uint32_t plain = Make(0, "x");
    FrameActivate(plain);
    EXPECT_EQ((Lines{"A:2=0@2"}), TestTakeLog({FRAME_MSG_ACTIVATE}));

    // Destroying the active popup hands activation to the one before it.
    TestTakeLog();
    FrameDestroy(p2);
    EXPECT_EQ((Lines{"A:2=0@2", "A:2=1@1"}), TestTakeLog({FRAME_MSG_ACTIVATE}));
    EXPECT_EQ("1", Popups());
}

TEST_F(FrameRelationTest, SystemPopupsKeepTheirPlaces) {
    uint32_t p1 = Make(0, "1", FRAME_STYLE_POPUP);
    uint32_t tip = Make(0, "T", FRAME_STYLE_POPUP, FRAME_CODE_TOOLTIP);
    EXPECT_EQ("1T", Popups());
    uint32_t p2 = Make(0, "2", FRAME_STYLE_POPUP);
    // An ordinary popup is put before the tooltip, not at the end of the list.
    EXPECT_EQ("12T", Popups());
    uint32_t drag = Make(0, "D", FRAME_STYLE_POPUP, FRAME_CODE_DRAG);
    EXPECT_EQ("12DT", Popups());
    FrameActivate(p1);
    // Activation moves an ordinary popup to the end of the ordinary ones, still before D and T.
    EXPECT_EQ("21DT", Popups());
    FrameDestroy(drag);
    FrameDestroy(p1);
    FrameDestroy(p2);
    EXPECT_EQ("T", Popups());
    Make(0, "3", FRAME_STYLE_POPUP);
    // With T as the single popup left, the new one lands behind it, unlike 2 above. Activating T
    // then moves it to the end.
    EXPECT_EQ("T3", Popups());
    FrameActivate(tip);
    EXPECT_EQ("3T", Popups());
}

TEST_F(FrameRelationTest, OverlaysAreTopLevelInCreationOrder) {
    uint32_t o1 = Make(0, "o", FRAME_STYLE_OVERLAY);
    Make(0, "q", FRAME_STYLE_OVERLAY);
    TArray<Frame*> overlays;
    FrameRelCollectOverlays(&overlays);
    ASSERT_EQ(2u, overlays.Count());
    EXPECT_EQ(FrameLookup(o1), overlays[0]);
    FrameDestroy(o1);
    // Emptied so that the count below can come from the second collection alone.
    overlays.SetCount(0);
    FrameRelCollectOverlays(&overlays);
    EXPECT_EQ(1u, overlays.Count());
    // Overlays are kept apart from popups although both are created at the top level.
    EXPECT_EQ("", Popups());
}

// A walk with a marker survives the destruction of the frame it stands on.
TEST_F(FrameRelationTest, MarkerWalkSurvivesDestruction) {
    uint32_t p = Make(0, "P");
    Make(p, "A");
    uint32_t b = Make(p, "B");
    Make(p, "C");
    std::string seen;
    {
        // The marker lives in a block of its own, so it is gone before the final walks check both
        // directions of the list.
        FrameRel marker;
        FrameRelMarkerInit(&marker);
        Frame* parent = FrameLookup(p);
        // The marker holds the position in the list, and the next step starts from it and not from
        // f. That is why f may be destroyed inside the loop; a step from f itself would read a
        // dead frame.
        for (Frame* f = FrameRelStep(parent, FRAME_REL_FIRST_CHILD, &marker); f;
             f = FrameRelStep(parent, FRAME_REL_NEXT_SIBLING, &marker)) {
            // The id is read before the destruction below, after which f must not be used until
            // the next step sets it.
            seen += m_names[f->msg.id];
            if (f->msg.id == b)
                FrameDestroy(b);
            // The marker never shows in the public walks.
            EXPECT_EQ(ChildOrder(p).size(), seen == "A" ? 3u : 2u);
        }
    }
    EXPECT_EQ("ABC", seen);
    EXPECT_EQ("AC", ChildOrder(p));
    EXPECT_EQ("CA", Walk(p, FRAME_REL_LAST_CHILD, FRAME_REL_PREV_SIBLING));
}
