// The drop-down list: keys against the selection and notifications, typing
// ahead, late texts under a sort, and where the list opens.
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlList.h"
#include "../frame/FrameInputSupport.h"
#include "CtlNotes.h"

#include <cwchar>
#include <map>

namespace {

typedef std::vector<std::string> Notes;
constexpr uint32_t NONE = CTL_DROPLIST_NONE;

class CtlDropListTest : public CtlNotesTest {
protected:
    void TearDown() override {
        for (auto& c : codes)
            DecodeSetText(c.second[0], nullptr);
        CtlNotesTest::TearDown();
    }
    // A coded string that decodes to text.
    const wchar_t* Coded(const wchar_t* text) {
        std::vector<wchar_t>& c = codes[text];
        if (c.empty()) {
            c = {(wchar_t)(0x400 + codes.size()), 0};
            DecodeSetText(c[0], text);
        }
        return c.data();
    }
    uint32_t Drop(uint32_t styles, std::initializer_list<const wchar_t*> texts, float y = 400) {
        uint32_t drop = FrameCreate(parent, styles, 0, CtlDropListProc, nullptr, nullptr);
        InputPlace(drop, 100, y, 120, 20);
        for (const wchar_t* t : texts)
            CtlDropListAddItem(drop, Coded(t), 0);
        return drop;
    }
    void Key(uint32_t key) {
        InputKey(EVENT_KEY_DOWN, key);
        InputKey(EVENT_KEY_UP, key);
    }
    std::wstring Text(uint32_t drop, uint32_t index) {
        wchar_t text[32];
        CtlDropListGetItemText(drop, index, text, 32);
        return text;
    }
    void Timer(uint32_t frameId) {
        FrameMsgTimer timer = {0, 1};
        FrameMsgDispatch(FrameLookup(frameId), FRAME_MSG_TIMER, &timer, nullptr);
    }
    std::map<std::wstring, std::vector<wchar_t>> codes;
};

TEST_F(CtlDropListTest, KeysOpenStepAndClose) {
    uint32_t drop = Drop(0, {L"one", L"two", L"three"});
    CtlDropListAddDisabledItem(drop, Coded(L"off"), 4);
    FrameSetKeyFocus(drop);
    struct Case {
        uint32_t key;
        bool     open;       // after
        uint32_t selection;  // after
        Notes    notes;
    } cases[] = {
        {31, false, NONE, {}},           // closed: up does nothing
        {28, true, NONE, {"8:0"}},       // down opens
        {28, true, 0, {"6:0"}},          // none selected: the first
        {30, true, 1, {"6:1"}},
        {28, true, 2, {"6:2"}},
        {28, true, 3, {"6:3"}},          // onto the disabled item
        {28, true, 3, {}},               // the last stays
        {65, true, 3, {}},               // no typing without the tab-stop style
        {29, true, 2, {"6:2"}},
        {9, false, 2, {"7:0"}},          // Escape closes the list (it closes itself)
        {9, false, 2, {}},
        {28, true, 2, {"8:0"}},
        {105, false, 2, {}},             // keypad Enter closes it
    };
    for (const Case& c : cases) {
        Key(c.key);
        EXPECT_EQ(c.open, CtlDropListIsOpen(drop) != 0) << c.key;
        EXPECT_EQ(c.selection, CtlDropListGetSelection(drop)) << c.key;
        EXPECT_EQ(c.notes, NotesTake()) << c.key;
    }
    // The disabled item is a row the open list itself skips.
    CtlDropListOpen(drop);
    uint32_t list = FrameGetChild(drop, 0);
    CtlListSelect(list, 3);
    EXPECT_EQ(CTL_LIST_INDEX_NULL, CtlListGetSelection(list));
    EXPECT_EQ(4u, CtlDropListGetItemData(drop, 3));
}

TEST_F(CtlDropListTest, TypingAheadWithinASecond) {
    uint32_t drop = Drop(CTL_DROPLIST_STYLE_TYPE_AHEAD, {L"banana", L"Cherry", L"cabbage", L"cat"});
    CtlDropListSelect(drop, NONE);  // the last
    EXPECT_EQ(3u, CtlDropListGetSelection(drop));
    CtlDropListOpen(drop);
    EXPECT_EQ(drop, FrameGetKeyFocus());
    NotesTake();
    Key('C');
    EXPECT_EQ(1u, CtlDropListGetSelection(drop));
    Key('A');
    EXPECT_EQ(2u, CtlDropListGetSelection(drop));
    Key('T');
    EXPECT_EQ(3u, CtlDropListGetSelection(drop));
    Key('Z');  // nothing begins so: stays
    EXPECT_EQ(3u, CtlDropListGetSelection(drop));
    Timer(drop);  // a second later: a new search
    Key('B');
    EXPECT_EQ(0u, CtlDropListGetSelection(drop));
    EXPECT_EQ((Notes{"6:1", "6:2", "6:3", "6:0"}), NotesTake());
    Key(20);  // Enter closes
    EXPECT_FALSE(CtlDropListIsOpen(drop));
}

int Before(const wchar_t* a, uint32_t, const wchar_t* b, uint32_t) { return wcscmp(a, b) < 0; }

TEST_F(CtlDropListTest, LateTextsUnderASortKeepTheSelectionOnItsItem) {
    DecodeSetMode(DECODE_AT_PUMP);
    uint32_t drop = Drop(0, {});
    CtlDropListSetSortFunc(drop, Before);
    for (const wchar_t* t : {L"pear", L"fig", L"apple"})
        CtlDropListAddItem(drop, Coded(t), 0);
    CtlDropListSelect(drop, 0);  // pear
    EXPECT_EQ(L"", Text(drop, 0));
    DecodePump();
    EXPECT_EQ(L"apple", Text(drop, 0));
    EXPECT_EQ(L"fig", Text(drop, 1));
    EXPECT_EQ(L"pear", Text(drop, 2));
    EXPECT_EQ(2u, CtlDropListGetSelection(drop));
    // A late arrival sorts again, the open list too.
    CtlDropListAddItem(drop, Coded(L"banana"), 7);
    EXPECT_EQ(L"", Text(drop, 3));
    CtlDropListOpen(drop);
    DecodePump();
    DecodePump();  // the rows of the refilled list
    uint32_t list = FrameGetChild(drop, 0);
    wchar_t row[16];
    CtlListItem get = {};
    get.fieldMask = CtlListItem::FIELD_TEXT;
    get.row = 1;
    get.text = row;
    get.textChars = 16;
    CtlListGetItem(list, &get);
    EXPECT_EQ(std::wstring(L"banana"), row);
    EXPECT_EQ(3u, CtlListGetSelection(list));
    EXPECT_EQ(L"banana", Text(drop, 1));
    EXPECT_EQ(7u, CtlDropListGetItemData(drop, 1));
    EXPECT_EQ(3u, CtlDropListGetSelection(drop));
    EXPECT_EQ(L"pear", Text(drop, CtlDropListGetSelection(drop)));
    CtlDropListClear(drop);
    EXPECT_EQ(0u, CtlDropListGetCount(drop));
    EXPECT_EQ(NONE, CtlDropListGetSelection(drop));
    CtlDropListSelect(drop, NONE);
    EXPECT_EQ(NONE, CtlDropListGetSelection(drop));
}

TEST_F(CtlDropListTest, OpensAboveNearTheBottomAndAClickChooses) {
    uint32_t low = Drop(0, {L"one", L"two", L"three"}, 5);
    uint32_t high = Drop(0, {L"one", L"two", L"three"}, 400);
    InputMouse(EVENT_MOUSE_DOWN, 0, 110, 10, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 110, 10, 0);
    ASSERT_TRUE(CtlDropListIsOpen(low));
    FrameRectLayoutPass();
    FrameRect lowList = FrameGetRect(FrameGetChild(low, 0));
    EXPECT_EQ(25.0f, lowList.bottom);  // above the field
    EXPECT_EQ(120.0f, lowList.right - lowList.left);
    EXPECT_EQ((Notes{"8:0"}), NotesTake());
    CtlDropListClose(low);
    CtlDropListOpen(high);
    FrameRectLayoutPass();
    FrameContentUpdate(0);
    FrameRect highList = FrameGetRect(FrameGetChild(high, 0));
    EXPECT_EQ(400.0f, highList.top);  // below the field
    // A click on the second row chooses it and closes the list.
    float y = highList.top - 14 - 7;
    InputMouse(EVENT_MOUSE_MOVE, 5, 110, y, 0);
    InputMouse(EVENT_MOUSE_DOWN, 0, 110, y, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 110, y, 0);
    EXPECT_EQ(1u, CtlDropListGetSelection(high));
    EXPECT_FALSE(CtlDropListIsOpen(high));
    EXPECT_EQ((Notes{"6:1"}), NotesTake());
}

}  // namespace
