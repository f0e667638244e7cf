// The auto-complete edit: candidates read within their length and merged
// without regard to case, inline completion only when the text grew, the
// arrow keys and a shrinking candidate set.
#include "engine/controls/CtlEditAutoComplete.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "base/os/win32/OsInput.h"
#include "engine/event/Event.h"
#include "CtlNotes.h"

namespace {

class CtlEditAutoCompleteTest : public CtlNotesTest {
protected:
    uint32_t Edit() {
        uint32_t edit = FrameCreate(parent, 0, 0, CtlEditAutoCompleteProc, nullptr, nullptr);
        InputPlace(edit, 100, 400, 200, 20);
        FrameSetKeyFocus(edit);
        return edit;
    }
    std::wstring Text(uint32_t edit) {
        wchar_t text[64];
        CtlEditGetText(edit, 64, text);
        return text;
    }
    std::vector<uint32_t> Shown(uint32_t edit) {
        std::vector<uint32_t> codes;
        uint32_t list = FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST);
        if (!list)
            return codes;
        uint32_t page = CtlViewGetPage(list);
        for (uint32_t c = FrameGetRelative(page, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(page, FRAME_REL_NEXT_SIBLING, c))
            if (FrameIsShown(c))
                codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    // Characters reach the focus while a key it got is held.
    static void Type(const wchar_t* text) {
        for (; *text; ++text) {
            InputKey(EVENT_KEY_DOWN, 75);
            InputKey(EVENT_CHAR, *text);
            InputKey(EVENT_KEY_UP, 75);
        }
    }
    static void Press(uint32_t key) {
        InputKey(EVENT_KEY_DOWN, key);
        InputKey(EVENT_KEY_UP, key);
    }
    void Key(uint32_t edit, uint32_t key) {
        FrameKeyMsg msg = {key, 0, 0};
        FrameMsgDispatch(FrameLookup(edit), FRAME_MSG_KEY_DOWN, &msg, nullptr);
    }
};

TEST_F(CtlEditAutoCompleteTest, TypingCompletesOnlyWhenTheTextGrew) {
    uint32_t edit = Edit();
    // "APPLE" is "apple" again; the last string is cut by the length (no terminator read).
    const wchar_t strings[] = L"apple\0\0banana\0APPLE\0cherry\0applesauceX";
    CtlEditAutoCompleteSetCandidates(edit, strings, (uint32_t)(std::size(strings) - 2));
    Type(L"a");
    EXPECT_EQ((std::vector<uint32_t>{0, 3}), Shown(edit));  // apple, applesauce
    EXPECT_EQ(std::wstring(L"apple"), Text(edit));          // completed inline, "pple" selected
    Press(KEY_BACKSPACE);                                   // shorter: no completion
    EXPECT_EQ(std::wstring(L"a"), Text(edit));
    Key(edit, KEY_UP);  // nothing selected: the last shown
    EXPECT_EQ(std::wstring(L"applesauce"), Text(edit));
    Key(edit, KEY_DOWN);  // past the last: the typed text again
    EXPECT_EQ(std::wstring(L"a"), Text(edit));
    Key(edit, KEY_DOWN);
    EXPECT_EQ(std::wstring(L"apple"), Text(edit));

    // A smaller set removes the others from the open list.
    const wchar_t fewer[] = L"Banana\0applesauce";
    CtlEditAutoCompleteSetCandidates(edit, fewer, (uint32_t)std::size(fewer));
    EXPECT_EQ(std::vector<uint32_t>{3}, Shown(edit));
}

}  // namespace
