// The text button, the selectable text and the natural-order compare.
#include "engine/controls/CtlTextBtn.h"
#include "../frame/FrameInputSupport.h"
#include "CtlNotes.h"

namespace {

// The tests send mouse and key events, or call the setters, and compare the notes that reach the
// notes parent as "id:value" strings. Decoding is held back until DecodePump, so a test can look
// at a control both before and after its text arrives. Selectable rows do not select themselves:
// they ask their parent, which SelectingParent plays by sending the select or deselect message
// back. NotesTake empties the list, so a call just before the input keeps the notes of creation
// and focusing out of the comparison.
typedef std::vector<std::string> Notes;
// Passed as the button of mouse moves, where no button changes state; presses and releases pass 0.
constexpr uint32_t NO_BUTTON = 5;

// Owns no frames itself: the tests create their controls below parent, which records the notes.
class CtlTextBtnTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // Set before a test creates any control, so that a coded text given at creation stays
        // pending too.
        DecodeSetMode(DECODE_AT_PUMP);
        parent = NotesParent();
    }
    void TearDown() override {
        // Delivers what a test has left pending while the frame system is still up.
        DecodePump();
        FrameTest::TearDown();
    }
    // Covers 100 to 180 across and 100 to 120 along the other axis, so a pointer at (110, 110) is
    // inside and one at x = 300 is outside.
    uint32_t Place(uint32_t id) {
        InputPlace(id, 100, 100, 80, 20);
        return id;
    }
    // Goes out to the frames as a broadcast, as a real change of language would, not to one
    // control.
    void Language() {
        FrameLanguageMsg msg = {0, 0};
        FrameMsgBroadcast(FRAME_MSG_LANGUAGE, &msg, nullptr);
    }
    uint32_t parent = 0;
};

// Holds 31 characters and the terminator; longer texts would come back cut.
std::wstring ButtonText(uint32_t id) {
    wchar_t text[32];
    CtlTextBtnGetText(id, text, 32);
    return text;
}

// Each case plays its steps on a new button and compares the complete list of notes, so an extra
// note fails as surely as a missing one.
TEST_F(CtlTextBtnTest, ButtonInputAgainstNotifications) {
    enum Kind { MOVE, DOWN, UP, KEY_DOWN, KEY_UP };
    struct Step {
        Kind     kind;
        float    x;         // or the key
        // The buttons that are down after the event: 1 from the press on, 0 with the release.
        uint32_t held;
    };
    struct Case {
        uint32_t          styles;
        std::vector<Step> steps;
        Notes             notes;
    } cases[] = {
        // A click inside: hover on, notified on release.
        {0, {{MOVE, 110, 0}, {DOWN, 110, 1}, {UP, 110, 0}}, {"7:1", "6:0"}},
        // Released outside: nothing (the mouse focus stays while the button is held).
        {0, {{DOWN, 110, 1}, {MOVE, 300, 1}, {UP, 300, 0}}, {"7:1"}},
        // On press: at once, nothing on the release.
        {CTL_TEXTBTN_STYLE_ON_PRESS, {{DOWN, 110, 1}, {UP, 110, 0}}, {"7:1", "6:0"}},
        // Enter, Space and keypad Enter push on the key down and notify on its key up.
        {0, {{KEY_DOWN, 20, 0}, {KEY_UP, 20, 0}, {KEY_DOWN, 21, 0}, {KEY_UP, 21, 0}, {KEY_DOWN, 105, 0}, {KEY_UP, 105, 0}},
         {"6:0", "6:0", "6:0"}},
        {CTL_TEXTBTN_STYLE_ON_PRESS, {{KEY_DOWN, 105, 0}, {KEY_UP, 105, 0}, {KEY_DOWN, 65, 0}, {KEY_UP, 65, 0}},
         {"6:0"}},
    };
    for (const Case& c : cases) {
        uint32_t btn = Place(FrameCreate(parent, c.styles, 0, CtlTextBtnProc, nullptr, nullptr));
        // Key events reach the focused frame only; the mouse cases do not need this.
        FrameSetKeyFocus(btn);
        NotesTake();
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case MOVE: InputMouse(EVENT_MOUSE_MOVE, NO_BUTTON, s.x, 110, s.held); break;
            case DOWN: InputMouse(EVENT_MOUSE_DOWN, 0, s.x, 110, s.held); break;
            case UP: InputMouse(EVENT_MOUSE_UP, 0, s.x, 110, s.held); break;
            // For key steps x carries the key code, hence the cast.
            case KEY_DOWN: InputKey(EVENT_KEY_DOWN, (uint32_t)s.x); break;
            case KEY_UP: InputKey(EVENT_KEY_UP, (uint32_t)s.x); break;
            }
        }
        EXPECT_EQ(c.notes, NotesTake()) << c.styles << " " << c.steps.size();
        // Moves the pointer off before the button goes, so that the next one, at the same place,
        // starts without hover and can report its own "7:1". It comes after the comparison, so
        // what it causes is not counted.
        InputMouse(EVENT_MOUSE_MOVE, NO_BUTTON, 600, 600, 0);
        FrameDestroy(btn);
    }
    // Message 70 notifies unless the button is held down.
    uint32_t btn = Place(FrameCreate(parent, 0, 0, CtlTextBtnProc, nullptr, nullptr));
    NotesTake();
    // Gives the first 6:0. The press that follows gives the hover note 7:1, the second call is
    // ignored while the button is held, and the release gives the last 6:0.
    CtlTextBtnClick(btn);
    InputMouse(EVENT_MOUSE_DOWN, 0, 110, 110, 1);
    CtlTextBtnClick(btn);
    InputMouse(EVENT_MOUSE_UP, 0, 110, 110, 0);
    EXPECT_EQ((Notes{"6:0", "7:1", "6:0"}), NotesTake());
}

// A coded text is dropped and decoded again when the language changes, while a plain one is left
// alone.
TEST_F(CtlTextBtnTest, ButtonTextsAcrossALanguageChange) {
    const wchar_t coded[] = {0x105, 0};
    uint32_t btn = FrameCreate(parent, 0, 0, CtlTextBtnProc, coded, nullptr);
    // The decode is still pending, so the button has no text yet.
    EXPECT_EQ(0u, CtlTextBtnGetTextLength(btn));
    DecodePump();
    EXPECT_EQ(L"text 5", ButtonText(btn));
    Language();
    // The old text goes with the message and not with the next decode, so no text of the former
    // language remains visible.
    EXPECT_EQ(L"", ButtonText(btn));
    DecodePump();
    EXPECT_EQ(L"text 5", ButtonText(btn));
    // Nothing was taken before, so this list covers the creation, both decodes and the language
    // change.
    EXPECT_EQ(Notes({"8:1", "8:2"}), NotesTake());
    wchar_t small[4];
    // A buffer of 4 takes three characters and the terminator.
    CtlTextBtnGetText(btn, small, 4);
    EXPECT_EQ(std::wstring(L"tex"), small);

    // The count limits the text: 5 of the 7 characters are used. It also replaces the coded text,
    // so the language change below has nothing to decode.
    CtlTextBtnSetText(btn, L"plainly", 5);
    Language();
    EXPECT_EQ(0, DecodePending());
    EXPECT_EQ(L"plain", ButtonText(btn));
    EXPECT_EQ(0xff64beebu, CtlTextBtnGetColor(btn));
    CtlTextBtnSetHoverColor(btn, 0xff010203);
    EXPECT_EQ(0xff010203u, CtlTextBtnGetHoverColor(btn));
    float font = FrameGetFontHeight(btn);
    FrameSize size = FrameMeasureSize(btn, {1000, 1000});
    // The height is the font height with no insets added.
    EXPECT_EQ(font, size.height);
    EXPECT_GT(size.width, 0.0f);
}

// Selecting happens in the parent: the notes parent selects on 7 unless told
// to destroy the row instead.
uint32_t s_destroyOnSelect;
// Passes each extended notification up with 100 added, so a row's 7 appears as 107 in the notes,
// and then answers it.
uint32_t SelectingParent(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
    // param is a notification only when the id says so, so the id is tested before any field is
    // read.
    if (hdr->msgId == FRAME_MSG_NOTIFY && n->notifyId >= FRAME_NOTIFY_EX) {
        // Forwarded before the answer, so the notes keep the order of the requests even if the
        // answer sets off another one.
        FrameNotifyParent(hdr->frameId, 100 + n->notifyId, 0, 0);  // to the notes parent
        if (n->notifyId == CTL_TEXTSELECTABLE_NOTIFY_SELECT) {
            if (s_destroyOnSelect)
                FrameDestroy(n->childId);
            else
                FrameSendMsg(n->childId, CTL_TEXTSELECTABLE_MSG_SELECT, nullptr, nullptr);
        }
        if (n->notifyId == CTL_TEXTSELECTABLE_NOTIFY_DESELECT)
            FrameSendMsg(n->childId, CTL_TEXTSELECTABLE_MSG_DESELECT, nullptr, nullptr);
    }
    return FrameDefProc(hdr, param, result);
}

TEST_F(CtlTextBtnTest, SelectableRowsAskTheirParent) {
    uint32_t list = FrameCreate(parent, 0, 0, SelectingParent, nullptr, nullptr);
    // The rows lie inside the list, so it needs an area that contains them to let the mouse reach
    // them.
    InputPlace(list, 0, 0, 1024, 768);
    struct Case {
        uint32_t styles;
        bool     destroy;
        Notes    notes;
    } cases[] = {
        {0, false, {"107:0", "108:0"}},                      // select, then activate
        {0, true, {"107:0"}},                                // destroyed by its selection: no 8
        {CTL_TEXTSELECTABLE_STYLE_ON_RELEASE, false, {"107:0", "108:0"}},  // 8 on the release
    };
    for (const Case& c : cases) {
        s_destroyOnSelect = c.destroy;
        // A new row each time, because the second case destroys its own.
        uint32_t row = Place(FrameCreate(list, c.styles, 0, CtlTextSelectableProc, nullptr, nullptr));
        NotesTake();
        InputMouse(EVENT_MOUSE_DOWN, 0, 110, 110, 1);
        InputMouse(EVENT_MOUSE_UP, 0, 110, 110, 0);
        EXPECT_EQ(c.notes, NotesTake()) << c.styles << c.destroy;
        // A destroyed row must be neither queried nor destroyed again.
        if (!c.destroy) {
            // Selected only because the parent sent the message back.
            EXPECT_EQ(1u, CtlTextSelectableIsSelected(row));
            FrameDestroy(row);
        }
    }
    // Shared by the file, so it is put back before the rows below rely on a parent that selects.
    s_destroyOnSelect = false;
    // Disabled or made unselectable while selected: asks to be deselected.
    uint32_t row = Place(FrameCreate(list, 0, 0, CtlTextSelectableProc, nullptr, nullptr));
    FrameSendMsg(row, CTL_TEXTSELECTABLE_MSG_SELECT, nullptr, nullptr);
    FrameEnable(row, 0);
    // Already 0 here: the request, the parent's answer and the deselection all run inside
    // FrameEnable.
    EXPECT_EQ(0u, CtlTextSelectableIsSelected(row));
    FrameEnable(row, 1);
    FrameSendMsg(row, CTL_TEXTSELECTABLE_MSG_SELECT, nullptr, nullptr);
    CtlTextSelectableSetSelectable(row, 0);
    EXPECT_EQ(0u, CtlTextSelectableIsSelected(row));
    // Two requests to deselect, and no note from the select messages sent directly.
    EXPECT_EQ((Notes{"106:0", "106:0"}), NotesTake());
    // Unselectable rows ignore the mouse.
    InputMouse(EVENT_MOUSE_DOWN, 0, 110, 110, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 110, 110, 0);
    EXPECT_EQ(Notes{}, NotesTake());
}

// Follows one row from empty through coded to plain, watching the text, the width and the pending
// decodes.
TEST_F(CtlTextBtnTest, SelectableTextNumberAndMeasure) {
    const wchar_t coded[] = {0x107, 0};
    uint32_t row = FrameCreate(parent, CTL_TEXTSELECTABLE_STYLE_SINGLE_LINE, 0, CtlTextSelectableProc, nullptr,
                               nullptr);
    float font = FrameGetFontHeight(row);
    EXPECT_EQ(font + 2, FrameMeasureSize(row, {500, 500}).height);  // one empty line plus the insets
    CtlTextSelectableSetCodedText(row, coded);
    TArray<wchar_t> text;
    CtlTextSelectableGetText(row, &text);
    // An empty text still has its terminator, so element 0 can be read.
    EXPECT_EQ(0, text[0]);
    DecodePump();
    CtlTextSelectableGetText(row, &text);
    EXPECT_EQ(std::wstring(L"text 7"), text.Ptr());
    CtlTextSelectableSetCodedText(row, coded);  // the same: no new decode
    EXPECT_EQ(0, DecodePending());
    float plain = FrameMeasureSize(row, {500, 500}).width;
    CtlTextSelectableSetNumber(row, 12, 30);
    // The third argument is the width kept for the number: 30 more than the text alone, whatever
    // digits are shown.
    EXPECT_EQ(plain + 30, FrameMeasureSize(row, {500, 500}).width);
    EXPECT_EQ(12, CtlTextSelectableGetNumber(row).number);
    CtlTextSelectableSetText(row, L"plain");
    Language();
    // The plain text has replaced the coded one, so the language change asks for no decode.
    EXPECT_EQ(0, DecodePending());
    CtlTextSelectableGetText(row, &text);
    EXPECT_EQ(std::wstring(L"plain"), text.Ptr());
}

// Digit runs compare by value, so item2 comes before item10. They count only when the letters are
// equal: in a10b and a9c the b against c decides, although 10 is more than 9. Prefixes are read as
// in C, so 010 equals 8 and 0x10 equals 16.
TEST(CtlTextSelectableCompare, NaturalOrder) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int32_t        order;
    } cases[] = {
        {L"item2", L"item10", -1},
        {L"a10b", L"a9c", -1},   // the letters decide before the numbers
        {L"x010", L"x8", 0},     // octal
        {L"x0x10", L"x16", 0},   // hexadecimal
        {L"a08", L"a0", 1},      // 0 then the 8 compared as a character
        {L"abc", L"abd", -1},
        {L"", L"", 0},
        {L"b", L"", 1},
        {L"v99999999999", L"v4294967295", 0},  // saturates as wcstoul does
        {L"a2", L"a2", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.order, CtlTextSelectableCompareStr(c.a, c.b)) << (&c - cases);
        // Swapping the texts must negate the result; a sort relies on that.
        EXPECT_EQ(-c.order, CtlTextSelectableCompareStr(c.b, c.a));
    }
}

TEST_F(CtlTextBtnTest, CompareRowsByTheirTexts) {
    uint32_t a = FrameCreate(parent, 0, 0, CtlTextSelectableProc, nullptr, nullptr);
    uint32_t b = FrameCreate(parent, 0, 0, CtlTextSelectableProc, nullptr, nullptr);
    CtlTextSelectableSetText(a, L"item10");
    CtlTextSelectableSetText(b, L"item2");
    // The answer is 1 or 0 and not a three-way order: 1 because item10 comes after item2.
    EXPECT_EQ(1u, CtlTextSelectableCompare(a, b));
    EXPECT_EQ(0u, CtlTextSelectableCompare(b, a));
}

}  // namespace
