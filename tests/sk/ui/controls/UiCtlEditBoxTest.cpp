// The game edit box: its background by focus and read-only state, its text
// colours and insets, the input-method indicator by language and conversion
// state; the completion field's popup (side, art, insets) and rows
// (candidates, selection keys, closing); the square and paging buttons; the
// input method windows the edit box opens in the game look.
#include "../UiCtlSkinSupport.h"

#include "base/os/win32/OsInput.h"
#include "base/os/win32/ime/ImeInput.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlEditAutoComplete.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/controls/CtlView.h"
#include "engine/event/Event.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>
#include <cmath>

namespace {

// Each test builds real frames, changes them through setters or synthesised key and mouse events,
// and then reads back what they drew. InputSend hands those events straight to the frame input
// handler, so key events depend on the focus set beforehand and mouse events on the rectangles
// laid out beforehand. SkinTick lies between a change and a look at the drawn layers, because the
// layers hold what was last drawn. The input-method status belongs to no frame, so the fixture
// puts it back after each test.
class UiCtlEditBoxTest : public UiTest {
protected:
    void TearDown() override {
        // The status is cleared before the base teardown; otherwise a language left by one test
        // would still be set when the next one focuses an edit box.
        EventSetImeStatus(0, 0);
        UiTest::TearDown();
    }
};

// The message points at a local stop flag and at the caller's payload, so both need to live only
// for this call. The byte count must be the size of the payload struct that belongs to the event
// id.
void InputSend(uint32_t eventId, const void* payload, uint32_t bytes) {
    uint32_t stop = 0;
    EventMsg msg  = {0, eventId, bytes, &stop, nullptr};
    FrameInputOnEvent(&msg, payload);
}

// Serves character events too: for EVENT_CHAR the key field carries the character instead of a key
// code.
void Key(uint32_t eventId, uint32_t key) {
    EventKeyPayload payload = {key, 0, 0};
    InputSend(eventId, &payload, sizeof(payload));
}

// Sends no character event, so it suits keys that act by themselves, such as the arrows and
// backspace; text goes through Type.
void Press(uint32_t key) {
    Key(EVENT_KEY_DOWN, key);
    Key(EVENT_KEY_UP, key);
}

// Characters reach the focus while a key it got is held.
void Type(const wchar_t* text) {
    for (; *text; ++text) {
        // The same key stands in for whichever character is typed; what reaches the field as text
        // is decided by the EVENT_CHAR alone.
        Key(EVENT_KEY_DOWN, 75);
        Key(EVENT_CHAR, *text);
        Key(EVENT_KEY_UP, 75);
    }
}

// The mouse at (x, y) of the 1024 x 768 root, buttons held.
void Mouse(uint32_t eventId, float x, float y, uint32_t buttons) {
    // Mouse events carry fractions of the root, not units: x 512 becomes 0.5 and y 192 becomes
    // 0.25.
    EventMousePayload payload = {0, 0, x / 1024, y / 768, buttons, 0};
    InputSend(eventId, &payload, sizeof(payload));
}

// Boxes made here share one rectangle, so two alive at once overlap; tests tell them apart by
// focus, not by clicking. The tick lays the box out and draws it before the caller goes on.
uint32_t MakeEditBox(uint32_t styles = 0) {
    uint32_t id = FrameCreate(0, styles, 0, SkinEditFieldProc, nullptr, nullptr);
    FrameSetRect(id, {100, 300}, {200, 30});
    SkinTick();
    return id;
}

// The buffer holds 64 characters with the terminator, so this suits the short texts typed here.
std::wstring Text(uint32_t edit) {
    wchar_t text[64];
    CtlEditGetText(edit, 64, text);
    return text;
}

FrameRect InsetsOf(uint32_t id) { return FrameGetInsets(id); }

// The order is left, bottom, right, top, and %g drops trailing zeros, so insets of 6, 3, 6 and 3
// read "6 3 6 3".
std::string Insets(uint32_t id) {
    FrameRect r = InsetsOf(id);
    char text[64];
    snprintf(text, sizeof(text), "%g %g %g %g", r.left, r.bottom, r.right, r.top);
    return text;
}

// The reference is to the frame's own list, so use it before the frame is redrawn or destroyed. A
// layer the frame does not have yields the shared empty list, which lets callers test Count()
// without a check first.
const TArray<HGrModel>& Layer(uint32_t frameId, uint32_t layer) {
    static const TArray<HGrModel> s_none;
    const auto& layers = FrameLookup(frameId)->content.m_layers;
    return layer < layers.Count() ? layers[layer] : s_none;
}

// The indicator images of the layer, found by the region of the indicator
// art they show (a list cut the same way gives the regions).
std::vector<int> IndicatorImages(uint32_t frameId, uint32_t layer) {
    // This list is a second one made for comparison and is closed before returning. The materials
    // fetched from it are closed at once, since just their position and size are wanted.
    HFrameImageList ref = UiArtImageList(17, 17, 17, 128, 128, 8959, UICTLEDIT_IME_IMAGES);
    std::vector<int> found;
    for (HGrModel model : Layer(frameId, layer)) {
        std::vector<float> u = GrTestColumn(model, 3), v = GrTestColumn(model, 4);
        // A model without vertices has no smallest or largest element, and reading through the end
        // iterator would be undefined.
        if (u.empty())
            continue;
        float u0 = *std::min_element(u.begin(), u.end()), v0 = *std::min_element(v.begin(), v.end());
        float u1 = *std::max_element(u.begin(), u.end()), v1 = *std::max_element(v.begin(), v.end());
        for (uint32_t i = 0; i < UICTLEDIT_IME_IMAGES; ++i) {
            float dims[2], pos[2];
            HGrMaterial material = FrameImageListGetMaterial(ref, i, dims, pos);
            HandleCloseSafe(material);
            float a[4] = {pos[0], pos[1], pos[0] + dims[0], pos[1] + dims[1]};
            auto near = [](float x, float y) { return std::fabs(x - y) < 1e-4f; };
            // The model may run v in either direction, so both are accepted. A region from v 0.25
            // to 0.375 also matches a model spanning 0.625 to 0.75, which is the same strip
            // counted from the other end.
            bool vUp = near(v0, a[1]) && near(v1, a[3]), vDown = near(v0, 1 - a[3]) && near(v1, 1 - a[1]);
            if (near(u0, a[0]) && near(u1, a[2]) && (vUp || vDown))
                found.push_back((int)i);
        }
    }
    HandleClose(ref);
    return found;
}

// v at the highest vertex of the model: small where the art's top row is on top.
float TopV(HGrModel model) {
    // Column 1 is the height, which grows upwards, so its largest value marks the top edge. The
    // model must have at least one vertex.
    std::vector<float> y = GrTestColumn(model, 1), v = GrTestColumn(model, 4);
    size_t top = (size_t)(std::max_element(y.begin(), y.end()) - y.begin());
    return v[top];
}

}  // namespace

TEST_F(UiCtlEditBoxTest, BackgroundShowsFocusUnlessReadOnly) {
    // Read-only outranks focus: of the four combinations, just the focused and writable one gets
    // the second art.
    struct Case {
        bool     focused, readOnly;
        uint32_t art;
    } cases[] = {
        {false, false, 134716},
        {true, false, 134717},
        {true, true, 134716},
        {false, true, 134716},
    };
    for (const Case& c : cases) {
        uint32_t id = MakeEditBox();
        if (c.readOnly)
            CtlEditSetReadOnly(id, 1);
        if (c.focused)
            FrameSetKeyFocus(id);
        SkinTick();
        Lines drawn = SkinLayer(id, 0);
        ASSERT_EQ(1u, drawn.size()) << c.focused << c.readOnly;
        // Finding the text at position 0 makes this a prefix test, so the rectangle after the art
        // number is not compared. The trailing space stops a longer number with the same first
        // digits from matching.
        EXPECT_EQ(0u, drawn[0].find("art " + std::to_string(c.art) + " ")) << c.focused << c.readOnly;
        FrameDestroy(id);
    }
    // Losing the focus draws the plain background again.
    uint32_t id = MakeEditBox();
    FrameSetKeyFocus(id);
    SkinTick();
    FrameSetKeyFocus(0);
    SkinTick();
    EXPECT_EQ(0u, SkinLayer(id, 0)[0].find("art 134716 "));
}

TEST_F(UiCtlEditBoxTest, TextColoursFollowTheEnabledStateAndInsetsAreTheGames) {
    uint32_t id = MakeEditBox();
    CtlEditSetText(id, L"abc");
    SkinTick();
    EXPECT_EQ(Lines{"text abc 0xfff0f0f0"}, SkinLayer(id, 6));
    FrameEnable(id, 0);
    SkinTick();
    EXPECT_EQ(Lines{"text abc 0xffa0a0a0"}, SkinLayer(id, 6));
    EXPECT_EQ("6 3 6 3", Insets(id));
    // Caret and selection: quads of the shared colour materials.
    FrameEnable(id, 1);
    FrameSetKeyFocus(id);
    // Equal ends make an empty selection, which shows as a caret on layer 7 and not as a
    // highlight.
    CtlEditSetSelection(id, 1, 1);
    SkinTick();
    ASSERT_EQ(1u, Layer(id, 7).Count());
    EXPECT_EQ(0xFFF0F0F0u, GrTestObjectOf(Layer(id, 7)[0])->material->color);
    // The selection runs backwards, from 3 to 0, and must still give one highlight quad on layer
    // 8. Its colour has alpha 0x60, about 38 per cent.
    CtlEditSetSelection(id, 3, 0);
    SkinTick();
    ASSERT_EQ(1u, Layer(id, 8).Count());
    EXPECT_EQ(0x60A096DCu, GrTestObjectOf(Layer(id, 8)[0])->material->color);
    // The multi-line form scrolls with the game's bar.
    uint32_t ml = MakeEditBox(CTLEDIT_STYLE_MULTILINE);
    uint32_t bar = FrameGetChild(ml, 0);
    ASSERT_NE(0u, bar);
    EXPECT_TRUE(FrameHasClass(bar, UiCtlScrollProc));
}

TEST_F(UiCtlEditBoxTest, ImeIndicatorByLanguageAndState) {
    // Language and state as the input method reports them; -1: nothing drawn.
    struct Case {
        // The upper 16 bits of the state are an indicator word that picks an image for two of the
        // languages. For IME_LANG_CHT the image is the word plus 4: 0x30001 holds 3 and gives 7,
        // 0x130001 holds 19 and gives 23. For IME_LANG_CHS it is the word plus 15: 0x20001 gives
        // 17. State 0 means the whole value, so 0x20000 does not count as it.
        uint32_t language, state;
        int      image;
    } cases[] = {
        {IME_LANG_KOR, 1, 1},
        {IME_LANG_JPN, 1, 4},
        {IME_LANG_JPN, 0, 0},
        {IME_LANG_CHT, 1, 2},
        {IME_LANG_CHT, 0x30001, 7},
        {IME_LANG_CHT, 0x130001, 23},
        {IME_LANG_CHT, 0x140001, -1},   // image 24: past the list
        {IME_LANG_CHS, 0x20001, 17},
        {IME_LANG_CHS, 0x90001, -1},    // image 24
        {IME_LANG_CHS, 0xFFFF0001, -1},
        {IME_LANG_KOR, 0x10001, -1},    // an indicator word outside languages 2 and 3
        {IME_LANG_JPN, 0x20000, -1},
        {IME_LANG_NONE, 1, -1},
        {5, 1, -1},
        {24, 1, -1},                    // an unknown language past the list
        {0xFFFFFFFF, 0, 0},             // state 0 is image 0 whatever the language
    };
    for (const Case& c : cases) {
        // The mapping is checked by itself first and then through the drawn field, so a failure
        // shows whether the choice or the drawing went wrong.
        EXPECT_EQ(c.image, UiCtlEditImeIndicator(c.state, c.language)) << c.language << " " << c.state;
        uint32_t id = MakeEditBox(CTLEDIT_STYLE_ENABLE_IME);
        FrameSetKeyFocus(id);
        // One call stores the status and the other passes it on to the frames, so both get the
        // same pair. The state comes first here, while the table lists the language first.
        EventSetImeStatus(c.state, c.language);
        FrameImeStatusRelay(c.state, c.language);
        SkinTick();
        std::vector<int> expect;
        // For -1 the expected list stays empty, so the comparison fails on a stray indicator as
        // well as on a wrong or doubled one.
        if (c.image >= 0)
            expect.push_back(c.image);
        EXPECT_EQ(expect, IndicatorImages(id, 7)) << c.language << " " << c.state;
        FrameDestroy(id);
    }
    // Without the focus the field shows no indicator.
    uint32_t id = MakeEditBox(CTLEDIT_STYLE_ENABLE_IME);
    uint32_t other = MakeEditBox();
    FrameSetKeyFocus(id);
    EventSetImeStatus(1, IME_LANG_KOR);
    FrameImeStatusRelay(1, IME_LANG_KOR);
    SkinTick();
    EXPECT_EQ(std::vector<int>{1}, IndicatorImages(id, 7));
    // No new status is relayed here: the loss of focus by itself has to remove the indicator.
    FrameSetKeyFocus(other);
    SkinTick();
    EXPECT_EQ(std::vector<int>{}, IndicatorImages(id, 7));
}

TEST_F(UiCtlEditBoxTest, CompletionPopupOpensBelowOrAboveWithItsArtAndInsets) {
    // Heights are measured from the bottom of the root. At 500 there is plenty of room under the
    // field; at 20 there are just 20 units, so the popup has to go above.
    struct Case {
        float y;
        bool  above;
    } cases[] = {{500, false}, {20, true}};
    const wchar_t strings[] = L"apple\0apricot\0banana";
    for (const Case& c : cases) {
        uint32_t edit = FrameCreate(0, 0, 0, UiCtlEditAutoCompleteProc, nullptr, nullptr);
        EXPECT_TRUE(FrameHasClass(edit, UiCtlEditBoxProc));
        FrameSetRect(edit, {100, c.y}, {200, 24});
        SkinTick();
        FrameSetKeyFocus(edit);
        // The candidates lie in one buffer, parted by zero characters, so the length must be
        // passed. std::size gives 21 here, counting the two separators and the final terminator; a
        // length taken up to the first zero would cover apple alone.
        CtlEditAutoCompleteSetCandidates(edit, strings, (uint32_t)std::size(strings));
        Type(L"a");
        SkinTick();
        uint32_t popup = FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST);
        ASSERT_NE(0u, popup);
        EXPECT_TRUE(FrameHasClass(popup, UiCtlEditPopupProc));
        FrameRect p = FrameGetRect(popup), e = FrameGetRect(edit);
        // Against the field: one unit in from its left, just under or over it.
        EXPECT_NEAR(e.left + 1, p.left, 0.5f) << c.y;
        EXPECT_NEAR(c.above ? e.top : e.bottom, c.above ? p.bottom : p.top, 0.5f) << c.y;
        // The narrow inset of 2 is on the side that touches the field: the bottom when the popup
        // is above, the top when it is below.
        EXPECT_EQ(c.above ? "4 2 4 4" : "4 4 4 2", Insets(popup)) << c.y;
        Lines drawn = SkinLayer(popup, 0);
        ASSERT_EQ(1u, drawn.size()) << c.y;
        EXPECT_EQ(0u, drawn[0].find("art 142998 ")) << c.y;
        EXPECT_EQ(c.above, TopV(Layer(popup, 0)[0]) > 0.5f) << c.y;  // upside down above
        FrameDestroy(edit);
    }
}

TEST_F(UiCtlEditBoxTest, CompletionRowsFollowTheKeysAndThePopupCloses) {
    uint32_t edit = FrameCreate(0, 0, 0, UiCtlEditAutoCompleteProc, nullptr, nullptr);
    uint32_t other = MakeEditBox();
    FrameSetRect(edit, {100, 500}, {200, 24});
    SkinTick();
    FrameSetKeyFocus(edit);
    const wchar_t strings[] = L"apple\0apricot\0banana";
    CtlEditAutoCompleteSetCandidates(edit, strings, (uint32_t)std::size(strings));
    Type(L"ap");
    EXPECT_EQ(L"apple", Text(edit));  // completed inline
    uint32_t popup = FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST);
    ASSERT_NE(0u, popup);
    // The rows are children of the view's page, not of the popup itself. The page goes away with
    // the popup, so this id and the row ids are of no use after the click below closes it.
    uint32_t page = CtlViewGetPage(popup);
    // The rows in order, each as the text it draws; hidden rows draw nothing.
    auto rows = [&] {
        SkinTick();
        Lines all;
        for (uint32_t row = FrameGetRelative(page, FRAME_REL_FIRST_CHILD, 0); row;
             row = FrameGetRelative(page, FRAME_REL_NEXT_SIBLING, row)) {
            EXPECT_TRUE(FrameHasClass(row, UiCtlTextSelectableProc));
            if (FrameIsShown(row))
                for (const std::string& line : SkinLayer(row, 6))
                    all.push_back(line);
        }
        return all;
    };
    // The typed "ap" rules out banana. Although apple is completed in the field, its row is not
    // selected yet, so both rows have the plain colour.
    EXPECT_EQ((Lines{"text apple 0xfff0f0f0", "text apricot 0xfff0f0f0"}), rows());
    // The inline completion does not count as a selection, so the first press selects apple and
    // the second moves on to apricot.
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    EXPECT_EQ(L"apricot", Text(edit));
    EXPECT_EQ((Lines{"text apple 0xfff0f0f0", "text apricot 0xffffeab8"}), rows());
    Press(KEY_UP);
    EXPECT_EQ(L"apple", Text(edit));
    EXPECT_EQ((Lines{"text apple 0xffffeab8", "text apricot 0xfff0f0f0"}), rows());
    Press(KEY_UP);  // before the first: the typed text, no row selected
    EXPECT_EQ(L"ap", Text(edit));
    EXPECT_EQ((Lines{"text apple 0xfff0f0f0", "text apricot 0xfff0f0f0"}), rows());
    EXPECT_EQ("1 0 1 2", Insets(FrameGetRelative(page, FRAME_REL_FIRST_CHILD, 0)));

    // A click on a row takes its text and closes the popup.
    uint32_t second = FrameGetRelative(page, FRAME_REL_NEXT_SIBLING, FrameGetRelative(page, FRAME_REL_FIRST_CHILD, 0));
    FrameRect r = FrameGetRect(second);
    float x = (r.left + r.right) / 2, y = (r.bottom + r.top) / 2;
    // The pointer is moved onto the row before the button goes down, as a real mouse would do.
    Mouse(EVENT_MOUSE_MOVE, x, y, 0);
    Mouse(EVENT_MOUSE_DOWN, x, y, 1);
    Mouse(EVENT_MOUSE_UP, x, y, 0);
    EXPECT_EQ(L"apricot", Text(edit));
    EXPECT_EQ(0u, FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST));

    // Typing opens it again; moving the focus away closes it.
    Press(KEY_BACKSPACE);
    Type(L"b");
    EXPECT_NE(0u, FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST));
    FrameSetKeyFocus(other);
    EXPECT_EQ(0u, FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST));
}

TEST_F(UiCtlEditBoxTest, ArrowAndPagingButtonsByState) {
    enum { NONE, HOVER, PUSHED, CHECKED };
    // The back is read from layer 0 and the mark from layer 4. Pushing moves the content 2 units
    // right and down without resizing it: insets of 10 all round become left 12, bottom 8, right
    // 8, top 12.
    struct Case {
        FrameProc   proc;
        int         state;
        Lines       back, mark;
        const char* insets;
    } cases[] = {
        {UiCtlArrowBtnProc, NONE, {}, {}, "10 10 10 10"},
        {UiCtlArrowBtnProc, HOVER, {"art 134696 [0,0,40,40]"}, {}, "10 10 10 10"},
        {UiCtlArrowBtnProc, PUSHED, {"art 134698 [0,0,40,40]"}, {}, "12 8 8 12"},
        {UiCtlArrowBtnProc, CHECKED, {}, {"art 157942"}, "10 10 10 10"},
        {UiCtlImeNextProc, NONE, {}, {}, "4 4 4 4"},
        {UiCtlImePrevProc, PUSHED, {"art 134698 [0,0,40,40]"}, {}, "6 2 2 6"},
    };
    for (const Case& c : cases) {
        // The checked case needs a button made as a checkbox; the other cases are plain buttons.
        uint32_t styles = c.state == CHECKED ? (uint32_t)CTLBTN_STYLE_CHECKBOX : 0u;
        uint32_t id = FrameCreate(0, styles, 0, c.proc, nullptr, nullptr);
        FrameSetRect(id, {200, 200}, {40, 40});
        SkinTick();
        if (c.state == HOVER)
            Mouse(EVENT_MOUSE_MOVE, 220, 220, 0);
        if (c.state == PUSHED) {
            Mouse(EVENT_MOUSE_MOVE, 220, 220, 0);
            Mouse(EVENT_MOUSE_DOWN, 220, 220, 1);
        }
        if (c.state == CHECKED)
            CtlBtnSetChecked(id, 1);
        SkinTick();
        EXPECT_EQ(c.back, SkinLayer(id, 0)) << c.state;
        Lines mark;
        // The rectangle is cut off so that the mark is compared by its art alone; a line without
        // one is kept whole.
        for (const std::string& line : SkinLayer(id, 4))
            mark.push_back(line.substr(0, line.find(" [")));
        EXPECT_EQ(c.mark, mark) << c.state;
        EXPECT_EQ(c.insets, Insets(id)) << c.state;
        // The release comes before the button is destroyed, so the next case does not start with a
        // mouse button held.
        if (c.state == PUSHED)
            Mouse(EVENT_MOUSE_UP, 220, 220, 0);
        // The next button is made at the same place, so a pointer left at (220, 220) would already
        // be over it and spoil the cases that expect no hover.
        Mouse(EVENT_MOUSE_MOVE, 900, 700, 0);
        FrameDestroy(id);
    }
    float metrics[3] = {};
    uint32_t arrow = FrameCreate(0, 0, 0, UiCtlArrowBtnProc, nullptr, nullptr);
    FrameSendMsg(arrow, 80, nullptr, metrics);
    EXPECT_EQ(32.0f, metrics[0]);
    EXPECT_EQ(32.0f, metrics[1]);
    EXPECT_EQ(8.0f, metrics[2]);
}

TEST_F(UiCtlEditBoxTest, CandidatePartsLabelsAndNumbers) {
    uint32_t next = FrameCreate(0, 0, 0, UiCtlImeNextProc, nullptr, nullptr);
    uint32_t prev = FrameCreate(0, 0, 1, UiCtlImePrevProc, nullptr, nullptr);
    FrameSetRect(next, {0, 0}, {60, 30});
    FrameSetRect(prev, {100, 0}, {60, 30});
    SkinTick();
    EXPECT_EQ((Lines{"text > 0xffffffff"}), SkinLayer(next, 6));
    EXPECT_EQ((Lines{"text < 0xffffffff"}), SkinLayer(prev, 6));

    // The page label's font flags; a candidate row's number is centred.
    // A text line from its pen position, in cells of the built-in font (10 wide).
    auto extent = [](HGrModel model) {
        // The end is worked out from the text length, so a single digit is taken as 10 units wide.
        const GrTestObject* line = GrTestObjectOf(model);
        return std::make_pair(line->pos[0], line->pos[0] + 10.0f * (float)line->text.size());
    };
    uint32_t number = FrameCreate(0, 0, 2, UiCtlImeNumberProc, nullptr, nullptr);
    FrameSetRect(number, {0, 200}, {100, 20});
    CtlTextSetText(number, L"1/3");
    uint32_t row = FrameCreate(0, 0, 3, UiCtlImeItemProc, nullptr, nullptr);
    FrameSetRect(row, {0, 100}, {200, 20});
    CtlTextSelectableSetText(row, L"x");
    CtlTextSelectableSetNumber(row, 1, 40);
    SkinTick();
    ASSERT_EQ(1u, Layer(number, 6).Count());
    EXPECT_EQ(1u, GrTestObjectOf(Layer(number, 6)[0])->fontFlags);  // 17: 0x01 wins over 0x10
    EXPECT_EQ((Lines{"text 1 0xfff0f0f0", "text x 0xfff0f0f0"}), SkinLayer(row, 6));
    // The number is drawn before the row's text, so it is the first model. Centred in a 40-wide
    // column, a 10-wide digit spans about 15 to 25; one set against either edge would break a
    // limit below.
    auto digit = extent(Layer(row, 6)[0]);
    EXPECT_GT(digit.first, 10.0f);  // in the middle of its 40-wide column
    EXPECT_LT(digit.second, 30.0f);
}

TEST_F(UiCtlEditBoxTest, InputMethodWindowsWearTheGameLook) {
    uint32_t edit = MakeEditBox(CTLEDIT_STYLE_ENABLE_IME);
    FrameSetKeyFocus(edit);
    const wchar_t strings[] = L"a\0b";
    // The size here is in bytes, unlike the character count given to the completion field. The
    // message points to the strings without owning them, so they must outlive the dispatch.
    FrameImeListMsg list = {{0, 2, 1, 0, 0, 2, 2, sizeof(strings)}, strings};
    FrameMsgDispatch(FrameLookup(edit), 24, &list, nullptr);
    FrameImeReadingMsg reading = {{0, 2, 0, sizeof(strings)}, strings};
    FrameMsgDispatch(FrameLookup(edit), 27, &reading, nullptr);
    uint32_t cand = FrameGetChild(edit, 1), read = FrameGetChild(edit, 2);
    ASSERT_TRUE(cand && read);
    // One frame carries both classes: the window's own procedure on top of the game's panel.
    EXPECT_TRUE(FrameHasClass(cand, UiCtlImeCandProc) && FrameHasClass(cand, UiCtlPanelProc));
    EXPECT_TRUE(FrameHasClass(read, UiCtlImeReadingProc) && FrameHasClass(read, UiCtlPanelProc));
    // The candidate window's parts are the game's.
    struct Part {
        uint32_t  code;
        FrameProc proc;
    } parts[] = {{0, UiCtlImeNextProc},  {1, UiCtlImePrevProc},    {2, UiCtlImeItemProc},
                 {11, UiCtlImeItemProc}, {13, UiCtlScrollProc}, {14, UiCtlImeNumberProc}};
    for (const Part& p : parts)
        EXPECT_TRUE(FrameHasClass(FrameGetChild(cand, p.code), p.proc)) << p.code;
    EXPECT_TRUE(FrameIsShown(FrameGetChild(cand, 0)));
    FrameSetRect(cand, {100, 400}, {300, 40});
    FrameSetRect(read, {100, 500}, {60, 80});
    SkinTick();
    // Neither draws the engine's dark background: only the panel's art.
    for (uint32_t frame : {cand, read}) {
        Lines background = SkinLayer(frame, 0);
        // Without this check an empty layer would pass, as the loop below would have nothing to
        // test.
        ASSERT_FALSE(background.empty());
        for (const std::string& line : background)
            EXPECT_EQ(0u, line.rfind("art ", 0)) << line;
    }
    EXPECT_EQ((Lines{"text a 0xffffffff", "text b 0xffffffff"}), SkinLayer(read, 6));
}
