// The edit control: the character filter, typing, limits, keys, the
// clipboard, passwords, hints, the input method and the multi-line form.
#include "engine/controls/Ctl.h"
#include "../frame/FrameInputSupport.h"
#include "base/os/win32/OsReg.h"
#include "engine/event/Event.h"

#include <windows.h>
#include <algorithm>

namespace {

TEST(CtlEditFilter, CharactersByStyle) {
    const uint32_t ALPHA = CTLEDIT_STYLE_ALPHA, NUM = CTLEDIT_STYLE_NUMERIC, WORDS = CTLEDIT_STYLE_MULTIWORD;
    struct Case {
        uint32_t styles;
        wchar_t  ch, previous, next, expect;
    } cases[] = {
        {0, L'a', 0, 0, L'a'},
        {0, 9, 0, 0, L' '},                    // control characters as spaces
        {0, 127, L'a', 0, L' '},
        {0, 10, 0, 0, L' '},
        {CTLEDIT_STYLE_MULTILINE, 10, 0, 0, 10},
        {CTLEDIT_STYLE_MULTILINE | CTLEDIT_STYLE_NO_NEWLINE, 10, 0, 0, 0},
        {CTLEDIT_STYLE_LOWERCASE, L'Q', 0, 0, L'q'},
        {CTLEDIT_STYLE_UPPERCASE, L'q', 0, 0, L'Q'},
        {CTLEDIT_STYLE_CAPITALIZE, L'h', 0, 0, L'H'},
        {CTLEDIT_STYLE_CAPITALIZE, L'E', L'h', 0, L'e'},
        {CTLEDIT_STYLE_CAPITALIZE, L'w', L' ', 0, L'W'},
        {ALPHA, L'x', 0, 0, L'x'},
        {ALPHA, 0x00E9, 0, 0, 0x00E9},
        {ALPHA, L'5', 0, 0, 0},
        {NUM, L'5', 0, 0, L'5'},
        {NUM, L'x', 0, 0, 0},
        {ALPHA | NUM, L'-', 0, 0, 0},
        {CTLEDIT_STYLE_NO_WHITESPACE, L' ', L'a', L'b', 0},
        {CTLEDIT_STYLE_NO_WHITESPACE, L'a', 0, 0, L'a'},
        {ALPHA | WORDS, L' ', L'a', L'b', L' '},
        {ALPHA | WORDS, 9, L'a', 0, L' '},     // whitespace becomes a space
        {ALPHA | WORDS, L' ', 0, L'b', 0},     // not at the start
        {ALPHA | WORDS, L' ', L' ', 0, 0},     // not after whitespace
        {ALPHA | WORDS, L' ', L'a', L' ', 0},  // not before whitespace
    };
    for (const Case& c : cases)
        EXPECT_EQ((int)c.expect, (int)CtlEditFilterChar(c.styles, c.ch, c.previous, c.next))
            << std::hex << c.styles << " " << (int)c.ch;
}

// Logs notifications of children as "<id>" and the display texts drawn.
Lines s_notes, s_drawn, s_parts;
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
    if (hdr->msgId == FRAME_MSG_NOTIFY && n->notifyId >= FRAME_NOTIFY_EX)
        s_notes.push_back(std::to_string(n->notifyId));
    return FrameDefProc(hdr, param, result);
}
// A derived class that logs what the edit draws as text and may name the children.
CtlEditChildProcs s_procs = {nullptr, nullptr, nullptr};
const wchar_t*    s_capsText = nullptr;
Lines             s_childMsgs;
uint32_t ChildProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_EX)
        s_childMsgs.push_back("70@" + std::to_string(FrameGetChildCode(hdr->frameId)));
    return FrameDefProc(hdr, param, result);
}
uint32_t SkinProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        *((FrameGetBaseMsg*)param)->baseProc = CtlEditProc;
        return 0;
    }
    if (hdr->msgId == CTLEDIT_MSG_DRAW_TEXT) {
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        std::wstring w(text->text, text->count);
        s_drawn.push_back(std::string(w.begin(), w.end()));
    }
    if (hdr->msgId == FRAME_MSG_ADD_RECT && ((const FrameAddRectMsg*)param)->kind) {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        char line[96];
        snprintf(line, sizeof(line), "%u@%u %g..%g", add->kind, add->layer, add->rect.left, add->rect.right);
        s_parts.push_back(line);
    }
    if (hdr->msgId == CTLEDIT_MSG_CAPS_TEXT && s_capsText) {
        ((CtlEditCapsText*)result)->text = s_capsText;
        return 1;
    }
    if (hdr->msgId == CTLEDIT_MSG_CHILD_PROCS) {
        CtlEditChildProcs* procs = (CtlEditChildProcs*)result;
        if (s_procs.candidateList)
            procs->candidateList = s_procs.candidateList;
        if (s_procs.readingWindow)
            procs->readingWindow = s_procs.readingWindow;
        if (s_procs.scrollBar)
            procs->scrollBar = s_procs.scrollBar;
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class CtlEditTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        s_notes.clear();
        s_drawn.clear();
        s_parts.clear();
        s_childMsgs.clear();
        s_procs = {nullptr, nullptr, nullptr};
        s_capsText = nullptr;
        m_parent = FrameCreate(0, 0, 0, ParentProc, nullptr, nullptr);
        InputPlace(m_parent, 0, 0, 1024, 768);
    }
    // An edit at (100, 100), focused, of the logging class.
    uint32_t Edit(uint32_t styles, float w = 300, float h = 30) {
        uint32_t edit = FrameCreate(m_parent, styles, 0, SkinProc, nullptr, nullptr);
        InputPlace(edit, 100, 100, w, h);
        FrameSetKeyFocus(edit);
        FrameContentUpdate(0);
        Notes();
        return edit;
    }
    // Characters reach the focus while a key it got is held.
    static void Type(const wchar_t* text) {
        for (; *text; ++text) {
            InputKey(EVENT_KEY_DOWN, KEY_TYPING);
            InputKey(EVENT_CHAR, *text);
            InputKey(EVENT_KEY_UP, KEY_TYPING);
        }
    }
    static constexpr uint32_t KEY_TYPING = 75;  // K
    static void Key(uint32_t key, uint32_t modifiers = 0) {
        InputKey(EVENT_KEY_DOWN, key, 0, modifiers);
        InputKey(EVENT_KEY_UP, key, 0, modifiers);
    }
    static std::wstring Text(uint32_t edit) {
        wchar_t buffer[256];
        CtlEditGetText(edit, 256, buffer);
        return buffer;
    }
    static std::string Drawn() {
        s_drawn.clear();
        FrameContentUpdate(0);
        return s_drawn.empty() ? "" : s_drawn.back();
    }
    static std::wstring Clipboard() {
        TArray<wchar_t> clip;
        return OsClipboardGetText(64, &clip);
    }
    static Lines Notes() {
        Lines out;
        out.swap(s_notes);
        return out;
    }
    uint32_t m_parent = 0;
};

constexpr uint32_t CTRL = EVENT_MODIFIER_CTRL, SHIFT = EVENT_MODIFIER_SHIFT;

TEST_F(CtlEditTest, TypingFiltersByStyleAndMultiwordTrimsOneTrailingSpace) {
    uint32_t words = Edit(CTLEDIT_STYLE_ALPHA | CTLEDIT_STYLE_MULTIWORD);
    Type(L" ab  cd ");
    EXPECT_EQ(L"ab cd", Text(words));
    EXPECT_EQ(5u, CtlEditGetTextLength(words));
    EXPECT_EQ(6u, Notes().size());  // one change per kept character

    uint32_t caps = Edit(CTLEDIT_STYLE_CAPITALIZE);
    Type(L"hELLO wORLD");
    EXPECT_EQ(L"Hello World", Text(caps));
    // A set text is filtered as a whole.
    uint32_t digits = Edit(CTLEDIT_STYLE_NUMERIC);
    CtlEditSetText(digits, L"a1b2c3");
    EXPECT_EQ(L"123", Text(digits));
}

TEST_F(CtlEditTest, SelectionAndCaretPartsFollowTheTextScrolledBy80) {
    // The parts lie in content space: the content (inside the edit's
    // margins of 4) runs from x 0 to 92; characters 10 wide.
    uint32_t edit = Edit(0, 100, 30);
    Type(L"abc");
    Key(29, SHIFT);
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"13@8 20..30"}), s_parts);
    Key(30);
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"1@7 29..31"}), s_parts);
    // Past the right edge the text moves left (by 80, then no further than
    // its end needs); the caret stays inside the content.
    Type(L"defghijkl");
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"1@7 90..92"}), s_parts);
    Key(29);
    Key(29);
    Key(29);
    Key(29);
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"1@7 51..53"}), s_parts);
    // Highlights are runs of equal kinds.
    const uint32_t kinds[] = {1, 1, 0, 3};
    CtlEditSetHighlights(edit, 4, kinds);
    Key(24);
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"3@4 0..20", "5@4 30..40", "1@7 0..2"}), s_parts);
}

// A skin's wider margins (a framed field) narrow the content: the text
// scrolls within it, so the caret at the end of a long text stays in view.
uint32_t s_skinInset = 0;
uint32_t WideSkinProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_QUERY_RECT && result) {
        float* insets = (float*)result;
        insets[0] = insets[1] = insets[2] = insets[3] = (float)s_skinInset;
        return 1;
    }
    return SkinProc(hdr, param, result);
}

TEST_F(CtlEditTest, TheCaretStaysInsideTheContentThatASkinsMarginsLeave) {
    s_skinInset = 10;  // content 80 wide in a 100-wide field
    uint32_t edit = FrameCreate(m_parent, 0, 0, WideSkinProc, nullptr, nullptr);
    InputPlace(edit, 100, 100, 100, 30);
    FrameSetKeyFocus(edit);
    FrameContentUpdate(0);
    EXPECT_EQ(80.0f, FrameGetContentRect(edit).right - FrameGetContentRect(edit).left);
    Type(L"abcdefghijkl");  // 120 wide
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"1@7 78..80"}), s_parts);
    Key(24);  // home: the text moves back to its start
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_EQ((Lines{"1@7 0..2"}), s_parts);
}

TEST_F(CtlEditTest, TheMaximumCountsTheTerminator) {
    uint32_t edit = Edit(0);
    CtlEditSetMaxChars(edit, 5);
    Type(L"abcdefg");
    EXPECT_EQ(L"abcd", Text(edit));
    EXPECT_EQ(4u, Notes().size());
    CtlEditSetMaxChars(edit, 3);
    EXPECT_EQ(L"ab", Text(edit));
    Key(18);  // the caret was clamped to the end
    EXPECT_EQ(L"a", Text(edit));
    // A short buffer gets what fits.
    wchar_t small[1] = {L'x'};
    CtlEditGetText(edit, 1, small);
    EXPECT_EQ(0, small[0]);
}

TEST_F(CtlEditTest, KeysMoveTheCaretAndEditsNotify) {
    uint32_t edit = Edit(0);
    Type(L"one two  three");
    Notes();
    struct Step {
        uint32_t       key, modifiers;
        const wchar_t* typed;   // typed after the key, to show where the caret is
        const wchar_t* expect;
    } steps[] = {
        {24, 0, L"<", L"<one two  three"},
        {30, CTRL, L"|", L"<one |two  three"},       // to the next word's start
        {30, CTRL, L"|", L"<one |two  |three"},
        {30, CTRL, L"|", L"<one |two  |three|"},     // at the end it stays
        {29, CTRL, L"^", L"<one |two  ^|three|"},    // back to the previous word's start
        {23, 0, L"$", L"<one |two  ^|three|$"},
    };
    for (const Step& s : steps) {
        Key(s.key, s.modifiers);
        Type(s.typed);
        EXPECT_EQ(s.expect, Text(edit)) << s.key;
    }
    CtlEditSetText(edit, L"abcdef");
    Notes();
    Key(29, SHIFT);
    Key(29, SHIFT);  // "ef" selected
    Key(19);
    EXPECT_EQ(L"abcd", Text(edit));
    Key(24);
    Key(19);  // delete at the caret
    Key(18);  // nothing before the caret: no change
    EXPECT_EQ(L"bcd", Text(edit));
    EXPECT_EQ((Lines{"6", "6"}), Notes());
    // Escape, Enter and Tab notify.
    Key(9);
    Key(20);
    Key(22);
    EXPECT_EQ((Lines{"10", "9", "11"}), Notes());
}

TEST_F(CtlEditTest, ClipboardCopiesCutsAndPastesWithinTheRoomButNeverFromAPassword) {
    uint32_t edit = Edit(0);
    Type(L"hello world");
    Key(29, CTRL | SHIFT);  // "world"
    Key(67, CTRL);
    EXPECT_EQ(L"world", Clipboard());
    Key(88, CTRL);
    EXPECT_EQ(L"hello ", Text(edit));
    Notes();
    // Two characters of room: only the first two are pasted.
    CtlEditSetMaxChars(edit, 9);
    OsClipboardSetText(L"WXYZ");
    Key(86, CTRL);
    EXPECT_EQ(L"hello WX", Text(edit));
    EXPECT_EQ((Lines{"6"}), Notes());
    Key(86, CTRL);  // no room
    EXPECT_EQ(L"hello WX", Text(edit));
    EXPECT_EQ(Lines{}, Notes());
    // Pasted characters are filtered.
    uint32_t digits = Edit(CTLEDIT_STYLE_NUMERIC);
    OsClipboardSetText(L"1a2b");
    Key(86, CTRL);
    EXPECT_EQ(L"12", Text(digits));
    uint32_t noPaste = Edit(CTLEDIT_STYLE_NO_PASTE);
    Key(86, CTRL);
    EXPECT_EQ(L"", Text(noPaste));

    uint32_t password = Edit(CTLEDIT_STYLE_PASSWORD);
    Type(L"secret");
    EXPECT_EQ("******", Drawn());
    OsClipboardSetText(L"before");
    Key(65, CTRL);
    Key(67, CTRL);
    Key(88, CTRL);
    EXPECT_EQ(L"before", Clipboard());
    EXPECT_EQ(L"secret", Text(password));
}

void SetCapsLock(bool on) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CAPITAL] = on ? 1 : 0;
    SetKeyboardState(keys);
}

TEST_F(CtlEditTest, APasswordShowsItsCapsLockIndicatorOnlyWithATextForIt) {
    SetCapsLock(true);
    uint32_t plain = Edit(CTLEDIT_STYLE_PASSWORD);
    EXPECT_EQ(0u, FrameGetChild(plain, 3));  // no text: no indicator
    static const wchar_t caps[] = {0x0105, 0};
    s_capsText = caps;
    uint32_t password = Edit(CTLEDIT_STYLE_PASSWORD);
    uint32_t indicator = FrameGetChild(password, 3);
    ASSERT_NE(0u, indicator);
    EXPECT_TRUE(FrameHasClass(indicator, CtlTextProc));
    SetCapsLock(false);
    Key(5);
    EXPECT_EQ(indicator, FrameGetChild(password, 3));  // kept, fading out
    SetCapsLock(false);
}

TEST_F(CtlEditTest, AnEmptyFieldShowsItsHintAndAClickPutsTheCaretAtTheStart) {
    DecodeSetMode(DECODE_IN_CALL);
    uint32_t edit = Edit(0);
    const wchar_t hint[] = {0x0107, 0};
    CtlEditSetHint(edit, hint);
    EXPECT_EQ("text 7", Drawn());
    InputMouse(EVENT_MOUSE_DOWN, 0, 250, 115, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 250, 115, 0);
    Type(L"ab");
    EXPECT_EQ(L"ab", Text(edit));
    EXPECT_EQ("ab", Drawn());
    // A click between the characters (10 units each, content from x 104).
    InputMouse(EVENT_MOUSE_DOWN, 0, 115, 115, 1);
    InputMouse(EVENT_MOUSE_UP, 0, 115, 115, 0);
    Type(L"|");
    EXPECT_EQ(L"a|b", Text(edit));
    CtlEditSetText(edit, L"");
    EXPECT_EQ("text 7", Drawn());
    CtlEditSetHint(edit, nullptr);
    EXPECT_EQ("", Drawn());
    DecodeSetMode(DECODE_AT_PUMP);
}

TEST_F(CtlEditTest, TheInputMethodOpensWithTheFocusAndItsIndexesAreClamped) {
    uint32_t other = Edit(0);
    GrTakeLog();
    uint32_t edit = Edit(CTLEDIT_STYLE_ENABLE_IME);
    EXPECT_EQ((Lines{"ImeCommand(1,0,0)"}), GrTakeLog({"ImeCommand"}));
    const wchar_t text[] = L"\x65e5\x672c";
    uint32_t runs[] = {0, 2, 1, 1, 900, 3};
    FrameImeCompositionMsg comp = {{0, 500, 700, 1, 0}, text, 3, runs, 2};
    FrameMsgDispatch(FrameLookup(edit), 29, &comp, nullptr);
    EXPECT_EQ(L"\x65e5\x672c", Text(edit));
    EXPECT_EQ((Lines{"6"}), Notes());
    // With a candidate record the composition caret is drawn for the input
    // method's window to be placed at.
    FrameImeStatusRelayMsg status = {1, 1};
    FrameMsgDispatch(FrameLookup(edit), 25, &status, nullptr);
    s_parts.clear();
    FrameContentUpdate(0);
    EXPECT_NE(s_parts.end(), std::find_if(s_parts.begin(), s_parts.end(),
                                          [](const std::string& p) { return p.rfind("12@7 ", 0) == 0; }));
    // A typed character completes the composition first.
    Type(L"x");
    EXPECT_EQ((Lines{"ImeCommand(6,0,0)"}), GrTakeLog({"ImeCommand"}));
    EXPECT_EQ(L"\x65e5\x672cx", Text(edit));
    // Without a candidate list procedure no child is made; with one it is.
    FrameImeListMsg list = {{0, 0, 0, 0, 0, 0, 0, 0}, nullptr};
    FrameMsgDispatch(FrameLookup(edit), 24, &list, nullptr);
    EXPECT_EQ(0u, FrameGetChild(edit, 1));
    s_procs.candidateList = ChildProc;
    FrameMsgDispatch(FrameLookup(edit), 24, &list, nullptr);
    EXPECT_NE(0u, FrameGetChild(edit, 1));
    EXPECT_EQ((Lines{"70@1"}), s_childMsgs);
    // Losing the focus closes the input method and its children; the
    // composition had not been reported ended.
    Notes();
    FrameSetKeyFocus(other);
    EXPECT_EQ((Lines{"ImeCommand(5,0,0)", "ImeCommand(2,0,0)", "ImeCommand(0,0,0)"}), GrTakeLog({"ImeCommand"}));
    EXPECT_EQ(0u, FrameGetChild(edit, 1));
    EXPECT_EQ((Lines{"6", "8", "7"}), Notes());
    // A composition while closed is ignored.
    FrameMsgDispatch(FrameLookup(edit), 29, &comp, nullptr);
    EXPECT_EQ(L"\x65e5\x672cx", Text(edit));
}

TEST_F(CtlEditTest, MultiLineScrollsWithItsBarAndMovesByLines) {
    // Content 92 x 42: three lines of 14; the bar takes 12, leaving 8 characters a line.
    uint32_t edit = Edit(CTLEDIT_STYLE_MULTILINE, 100, 50);
    uint32_t bar = FrameGetChild(edit, 0);
    ASSERT_NE(0u, bar);
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollProc));
    CtlEditSetText(edit, L"abcdef\nab\nabcdef\nl4\nl5");
    FrameContentUpdate(0);
    EXPECT_EQ(0, CtlScrollGetPos(bar));
    EXPECT_EQ(2, CtlScrollGetRange(bar).max);
    EXPECT_EQ(1u, CtlScrollGetSize(bar));
    // Down keeps the caret's x: from index 5 over "ab" to index 5 of the third line.
    for (int i = 0; i < 5; ++i)
        Key(30);
    Key(28);
    Key(28);
    Type(L"|");
    EXPECT_EQ(L"abcdef\nab\nabcde|f\nl4\nl5", Text(edit));
    Key(28);
    Key(28);
    FrameContentUpdate(0);
    EXPECT_EQ(2, CtlScrollGetPos(bar));  // the view followed the caret
    // The bar's notifications move the view: a step back is one line.
    FrameNotifyParent(bar, CTLSCROLL_NOTIFY_STEP_BACK, 0, 0);
    FrameContentUpdate(0);
    EXPECT_EQ(1, CtlScrollGetPos(bar));
    FrameNotifyParent(bar, CTLSCROLL_NOTIFY_GOTO, 0, 0);
    FrameContentUpdate(0);
    EXPECT_EQ(0, CtlScrollGetPos(bar));
    // The wheel pages: towards the end for a negative value.
    FrameMouseMsg wheel = {(uint32_t)-120, 0, 0, 0, 1, 0, 0};
    FrameMsgDispatch(FrameLookup(edit), FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    FrameContentUpdate(0);
    EXPECT_EQ(2, CtlScrollGetPos(bar));
    // Page Up moves the caret three lines up (from the last to the second),
    // and the view follows it.
    Key(27);
    FrameContentUpdate(0);
    EXPECT_EQ(1, CtlScrollGetPos(bar));
    Key(26);
    // Enter types a line feed and notifies.
    Notes();
    Key(20);
    EXPECT_EQ((Lines{"6", "9"}), Notes());
    EXPECT_EQ(L"abcdef\nab\nabcde|f\nl4\nl5\n", Text(edit));

    // A subclass may name the bar's procedure.
    s_procs.scrollBar = ChildProc;
    uint32_t other = Edit(CTLEDIT_STYLE_MULTILINE, 100, 50);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(other, 0), ChildProc));
}

}  // namespace
