// The game's dialog frame: art by styles and tint, insets, hit areas, the
// title line, the close key and the moved broadcast.
#include "../UiCtlSkinSupport.h"

#include "sk/pref/Pref.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

// These tests pin down what the dialog frame procedure measures, hits, paints and broadcasts for
// given combinations of style bits. Most of them walk a table of styles: each row builds a fresh
// dialog, probes it, compares the answer with literal numbers and destroys the frame before the
// next row. Geometry is read back through frame messages and queries, while painting is read from
// the graphics log and the skin layers after a tick. The log is shared and emptied by reading it,
// so it is drained just before the action under test.
class UiCtlDlgTest : public UiTest {};

uint32_t MakeDialog(uint32_t dlgStyles, FrameSize size = {300, 200}) {
    uint32_t id = TestCreate(0, "dlg");
    FrameSubclass(id, UiCtlDlgProc, dlgStyles);
    FrameSetRect(id, {10, 10}, size);
    return id;
}

// Asks the frame which part lies under a point given in its own coordinates, so the {10, 10}
// position plays no part. The y axis runs upward, hence top minus bottom for the height. The 99 is
// a sentinel: it comes back when the procedure leaves the element unwritten, meaning nothing was
// hit.
uint32_t Hit(uint32_t id, float x, float y) {
    FrameRect   r       = FrameGetRect(id);
    uint32_t    element = 99;
    FrameHitMsg hit     = {x, y, r.right - r.left, r.top - r.bottom, &element};
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_HIT_FRAME, &hit, nullptr);
    return element;
}

std::vector<float> Insets(uint32_t id) {
    FrameRect r = FrameGetInsets(id);
    return {r.left, r.bottom, r.right, r.top};
}

}  // namespace

// A title bar adds 20 to the top inset: 10 becomes 30, and with 0x20 the 3 becomes 23. Either
// resize bit brings the bar too. A close button raises the top to 16 only when there is no bar;
// with one, 30 stands.
TEST_F(UiCtlDlgTest, InsetsFollowTheStyles) {
    struct Case {
        uint32_t           styles;
        std::vector<float> insets;
    } cases[] = {
        {0, {14, 16, 14, 10}},
        {0x20, {9, 10, 9, 3}},
        {0x40, {14, 16, 14, 30}},
        {0x08, {14, 16, 14, 30}},  // a resize grip implies the title bar
        {0x10 | 0x20, {9, 10, 9, 23}},
        {0x01, {14, 16, 14, 16}},  // close button without title: top becomes 16
        {0x01 | 0x40, {14, 16, 14, 30}},
    };
    for (const Case& c : cases) {
        uint32_t id = MakeDialog(c.styles);
        EXPECT_EQ(c.insets, Insets(id)) << c.styles;
        FrameDestroy(id);
    }
}

// Points sit on the edges because the areas include their lower bounds and exclude their upper
// ones: y 24 misses the corner and x 292 misses the close button, while y 180 still counts as
// caption. The two resize bits give separate codes alone, 9 and 10, and 6 together.
TEST_F(UiCtlDlgTest, HitAreasInOrderResizeCloseCaption) {
    // 300 x 200: resize corner x 272..300, y 0..24; close button with title
    // x 276..292, y 182..198; caption y 180..200.
    struct Case {
        uint32_t styles;
        float    x, y;
        uint32_t code;
    } cases[] = {
        {0x08 | 0x10, 280, 10, 6},
        {0x08, 280, 10, 9},
        {0x10, 280, 10, 10},
        {0x08 | 0x10, 271, 10, 99},  // just outside: untouched
        {0x08 | 0x10, 280, 24, 99},
        {0x01 | 0x40, 280, 190, 2},
        {0x01 | 0x40, 292, 190, 12},  // past the close button: the caption
        {0x40, 280, 190, 12},
        {0x40, 0, 180, 12},
        {0x40, 150, 179, 99},
        {0x01, 275, 200, 2},          // without title: x 274..290, y 186..202
        {0x01, 275, 185, 99},
        {0, 150, 195, 99},            // no title bar, no caption
    };
    for (const Case& c : cases) {
        uint32_t id = MakeDialog(c.styles);
        FrameRectLayoutPass();
        EXPECT_EQ(c.code, Hit(id, c.x, c.y)) << c.styles << " at " << c.x << "," << c.y;
        FrameDestroy(id);
    }
}

// With a title the button spans y 182..198 at height 200, so at height 20 it drops to 2..18. The
// point (280, 10) then lies in both areas, and the corner's code 6 must win over the button's 2.
TEST_F(UiCtlDlgTest, ResizeCornerWinsOverAnOverlappingCloseButton) {
    // A short window: the close button reaches down into the corner.
    uint32_t id = MakeDialog(0x01 | 0x08 | 0x10, {300, 20});
    FrameRectLayoutPass();
    EXPECT_EQ(6u, Hit(id, 280, 10));
}

// Without a title one piece of art covers the whole frame, reaching 3 past the sides, 5 below and
// 12 above. With a title it splits at y 180, which is the height 200 less the 20 of the bar.
TEST_F(UiCtlDlgTest, ArtFollowsStylesAndTint) {
    struct Case {
        uint32_t styles, tint;
        Lines    layer1;
        size_t   layer0;
    } cases[] = {
        {0, 0, {"art 134710 [-3,-5,303,212]"}, 0},
        {0x40, 0, {"art 134731 [-3,180,303,212]", "art 134712 [-3,-5,303,180]"}, 0},
        {0x08 | 0x10, 0, {"art 134731 [-3,180,303,212]", "art 134711 [-3,-5,303,180]"}, 0},
        {0x08, 0, {"art 134731 [-3,180,303,212]", "art 293020 [-3,-5,303,180]"}, 0},
        {0x10, 0, {"art 134731 [-3,180,303,212]", "art 293021 [-3,-5,303,180]"}, 0},
        {0x40, 0xBE102030, {"art 134731 [-3,180,303,212]", "art 158484 [-3,-5,303,180]"}, 1},
        {0x40, 0x00FFFFFF, {"art 134731 [-3,180,303,212]", "art 134712 [-3,-5,303,180]"}, 0},
    };
    for (const Case& c : cases) {
        uint32_t id = MakeDialog(c.styles);
        // A zero in the table means that no tint message is sent. The 0x00FFFFFF row does send
        // one, and expects the same art as an untinted dialog and no quad.
        if (c.tint) {
            uint32_t tint = c.tint;
            FrameSendMsg(id, UICTLDLG_MSG_SET_TINT, &tint, nullptr);
        }
        GrTakeLog();
        SkinTick();
        EXPECT_EQ(c.layer1, SkinLayer(id, 1)) << c.styles;
        // The tint quad: a flat quad of the tint colour inside the body.
        Lines expected0(c.layer0, "image [7,9,293,180]");
        EXPECT_EQ(expected0, SkinLayer(id, 0)) << c.styles;
        EXPECT_EQ(c.layer0, GrTakeLog({"TextureColor(be102030"}).size()) << c.styles;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlDlgTest, TranslucentOnlyWithoutTitleBar) {
    for (uint32_t styles : {0x80u, 0x80u | 0x40u}) {
        uint32_t id = MakeDialog(styles);
        GrTakeLog();
        SkinTick();
        Lines colors = GrTakeLog({"Color("});
        bool  translucent = false;
        for (const std::string& line : colors)
            translucent |= line.find("50ffffff") != std::string::npos;
        // One matching colour line is enough to count as translucent. The title bit 0x40 must
        // cancel the effect of 0x80.
        EXPECT_EQ(!(styles & 0x40), translucent) << styles;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlDlgTest, TitleLineWithHotKeyIsCutAt63) {
    wchar_t text[64];
    UiCtlDlgFormatTitle(text, 64, L"Map", L"");
    EXPECT_EQ(std::wstring(L"Map"), text);
    UiCtlDlgFormatTitle(text, 64, L"Map", L"M");
    EXPECT_EQ(std::wstring(L"Map  [M]"), text);
    UiCtlDlgFormatTitle(text, 64, nullptr, nullptr);
    EXPECT_EQ(std::wstring(L""), text);
    // The 60 letters plus two spaces and a bracket make 63 characters, which with the terminator
    // fill the 64-element buffer exactly. The key's name is lost, but the text stays terminated.
    std::wstring longTitle(60, L'x');
    UiCtlDlgFormatTitle(text, 64, longTitle.c_str(), L"Ctrl+M");
    EXPECT_EQ(63u, wcslen(text));
    EXPECT_EQ(longTitle + L"  [", text);
}

TEST_F(UiCtlDlgTest, CloseKeyRegistrationFollowsStylesAndPreference) {
    auto registered = [](uint32_t id) {
        for (KeyRegNode* node = FrameLookup(id)->key.m_registerList.Head(); node;
             node = FrameLookup(id)->key.m_registerList.Next(node))
            if (node->key == UICTLDLG_CLOSE_KEY)
                return true;
        return false;
    };
    struct Case {
        uint32_t styles;
        bool     registered;
    } cases[] = {{0x01, true}, {0x01 | 0x02, false}, {0, false}, {0x02, false}};
    for (const Case& c : cases) {
        uint32_t id = MakeDialog(c.styles);
        EXPECT_EQ(c.registered, registered(id)) << c.styles;
        FrameDestroy(id);
    }
    // The preference withdraws it and gives it back.
    uint32_t id = MakeDialog(0x01);
    // The value is stored before the broadcast, so a handler that looks the flag up while handling
    // the message finds the new value.
    auto setFlag = [](uint32_t value) {
        PrefSetFlag(UICTLDLG_PREF_FLAG_NO_CLOSE_KEY, value);
        PrefUiMsg changed = {UICTLDLG_PREF_FLAG_NO_CLOSE_KEY, value};  // what the preferences broadcast
        FrameBroadcastMsg(UI_MSG_PREF_FLAG_CHANGED, &changed, nullptr);
    };
    setFlag(1);
    EXPECT_FALSE(registered(id));
    // A dialog created while the flag is already set has missed the broadcast, so it must consult
    // the stored preference itself.
    uint32_t other = MakeDialog(0x01);
    EXPECT_FALSE(registered(other));
    setFlag(0);
    EXPECT_TRUE(registered(id));
}

// Style 0x02 leaves the key unregistered, so the message is dispatched straight to the frame. The
// handler must close the dialog without checking the styles again.
TEST_F(UiCtlDlgTest, CloseKeyClosesWhateverTheStyles) {
    uint32_t    id  = MakeDialog(0x02);
    FrameKeyMsg key = {UICTLDLG_CLOSE_KEY, 0, 0};
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(UiCtlDlgTest, MovedBroadcastUnlessSuppressed) {
    uint32_t listener = TestCreate(0, "listener");
    TestNoteBroadcast(listener, "listener", UI_MSG_DIALOG_MOVED);
    for (uint32_t styles : {0u, 0x04u}) {
        uint32_t id = MakeDialog(styles);
        GrTakeLog();
        FrameMsgDispatch(FrameLookup(id), FRAME_MSG_MOVE_END, nullptr, nullptr);
        FrameMsgDispatch(FrameLookup(id), FRAME_MSG_SIZE_END, nullptr, nullptr);
        // The end of a move and the end of a resize each produce one broadcast, hence two; style
        // 0x04 silences both.
        EXPECT_EQ(styles ? 0u : 2u, GrTakeLog({"listener:"}).size()) << styles;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlDlgTest, MessageBoxHandsOutTheGameProcedures) {
    UiCtlMsgBoxProcs procs = {};
    uint32_t         box   = FrameCreate(0, 0, 0, UiCtlMsgBoxProc, nullptr, nullptr);
    FrameSendMsg(box, UICTLMSGBOX_MSG_CHILD_PROCS, nullptr, &procs);
    EXPECT_EQ((FrameProc)UiCtlBtnProc, procs.button);
    FrameProc scroll = nullptr;
    uint32_t  view   = TestCreate(0, "view");
    // The text view procedure is checked by its behaviour: it is attached to a plain frame, which
    // must then name the game's scroll procedure when asked.
    FrameSubclass(view, procs.textView, 0);
    FrameSendMsg(view, UICTLVIEW_MSG_SCROLL_PROC, nullptr, &scroll);
    EXPECT_EQ((FrameProc)UiCtlScrollProc, scroll);
}
