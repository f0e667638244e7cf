// The character select screen's delete and rename dialogs on the real frame
// system: when their buttons enable, what they send, and how they take the
// server's answers.
#include "../UiLoginTestSupport.h"
#include "../UiTestSupport.h"
#include "../store/StoreTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiNameCreator.h"
#include "sk/ui/char/UiChDialogs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lives outside the fixture because the frame procedure is a plain function with no test object to
// reach; SetUp empties it for each test.
std::vector<std::string> s_notes;  // "<notification>" or "6 <names>"

// Stops at n or at the terminator, so a name that fills its fixed field is not read past its end.
// The cast suits the plain ASCII names used here.
std::string Narrow(const wchar_t* text, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && text[i]; ++i)
        out += (char)text[i];
    return out;
}

// Stands in for the character select screen: it records the notifications its dialogs send up,
// except resizes, and still passes each message on to the default handling.
uint32_t ScreenProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == FRAME_NOTIFY_RESIZED)
            return FrameDefProc(hdr, param, result);
        std::string note = std::to_string(n->notifyId);
        if (n->notifyId == 6 && n->param) {
            // Notification 6 carries names in fields of 20 characters. The delete dialog, child
            // 15, sends one; the rename dialogs send the old name followed by the new one, so the
            // second field is read only for them.
            const wchar_t* names = (const wchar_t*)n->param;
            note += " " + Narrow(names, 20);
            if (n->childCode != 15)
                note += "|" + Narrow(names + 20, 20);
        }
        s_notes.push_back(note);
    }
    return FrameDefProc(hdr, param, result);
}

// The new name comes before the old one in the arguments. The old name is what ties an answer to
// the dialog that asked.
GcApiRenameResult Result(uint32_t error, const wchar_t* newName, const wchar_t* oldName) {
    GcApiRenameResult r = {};
    r.error             = error;
    wcsncpy(r.newName, newName, 20);
    wcsncpy(r.oldName, oldName, 20);
    return r;
}

class CharDialogsTest : public UiTest {
protected:
    // Calls recorded by earlier work are taken and dropped, so a test sees its own only. With the
    // store's products cleared, no paid rename is left unless a test adds one.
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        UiTakeCalls();
        LoginTakeCalls();
        g_storeFake.products.clear();
        m_screen = FrameCreate(0, 0x80, 3, ScreenProc, nullptr, nullptr);
    }
    void TearDown() override {
        // The screen goes first, while the base fixture's frame system is still up.
        FrameDestroy(m_screen);
        UiTest::TearDown();
    }
    // The change notification is sent by hand, so the dialog's check of the text does not depend
    // on the setter sending one.
    static void Type(uint32_t edit, const wchar_t* text) {
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    // Notifies the button's parent directly, without mouse input, so whether the button is enabled
    // has to be checked separately.
    static void Click(uint32_t button) { FrameNotifyParent(button, CTLBTN_NOTIFY_CLICKED, 0, 0); }
    uint32_t m_screen = 0;
};

TEST_F(CharDialogsTest, DeleteEnablesOnTheNormalisedNameAndAnswersOnce) {
    CharDeleteDlgOpen(m_screen, 15, L"Mary Ann");
    uint32_t dialog = FrameGetChild(m_screen, 15), del = FrameGetChild(dialog, 2);
    EXPECT_EQ((std::vector<std::string>{"2"}), s_notes) << "the screen hears of the dialog";
    EXPECT_TRUE(FrameHasKeyFocus(FrameGetChild(dialog, 1)));
    // Case, outer spaces and the kind or number of blanks between words are ignored, but the words
    // must all match: a tab between them passes, a missing, extra or longer word does not.
    struct {
        const wchar_t* typed;
        bool           enabled;
    } cases[] = {{L"", false},          {L"  mary   ANN ", true}, {L"Mary", false},
                 {L"Mary Ann X", false}, {L"mary\tann", true},     {L"Mary Anne", false}};
    for (const auto& c : cases) {
        Type(FrameGetChild(dialog, 1), c.typed);
        EXPECT_EQ(c.enabled, FrameIsEnabled(del) != 0) << Narrow(c.typed, 20);
    }
    // The last row left the button disabled, so a matching name is typed again. The notification
    // then carries the character's own spelling, "Mary Ann", not the typed one.
    Type(FrameGetChild(dialog, 1), L"mary ann");
    Click(del);
    EXPECT_EQ((std::vector<std::string>{"2", "6 Mary Ann", "3"}), s_notes);
    EXPECT_FALSE(FrameGetChild(m_screen, 15));

    s_notes.clear();
    CharDeleteDlgOpen(m_screen, 15, L"Mary Ann");
    // Child 3 leaves without deleting: the screen gets 7 in place of 6, and no name.
    Click(FrameGetChild(FrameGetChild(m_screen, 15), 3));
    EXPECT_EQ((std::vector<std::string>{"2", "7", "3"}), s_notes);
}

TEST_F(CharDialogsTest, RenameNeedsAValidOtherNameAndTakesOnlyItsOwnAnswer) {
    CharRenameDlgOpen(m_screen, 20, L"Mary Ann");
    uint32_t same = FrameGetChild(m_screen, 20);
    Type(FrameGetChild(FrameGetChild(same, 4), NAMECREATOR_CHILD_EDIT), L"mary ann");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(same, 1))) << "the same name, as the edit box capitalises it";
    FrameDestroy(same);
    s_notes.clear();

    // The old name is now in a spelling the edit box does not produce, so "Mary Ann" counts as a
    // different name: after capitalising, the comparison minds case.
    CharRenameDlgOpen(m_screen, 20, L"MARY Ann");
    uint32_t dialog = FrameGetChild(m_screen, 20), ok = FrameGetChild(dialog, 1);
    uint32_t edit   = FrameGetChild(FrameGetChild(dialog, 4), NAMECREATOR_CHILD_EDIT);
    struct {
        const wchar_t* typed;
        bool           enabled;
    } cases[] = {{L"", false}, {L"Mary Ann", true}, {L"Mary", false}, {L"Jo4 Ann", false}, {L"Jo Ann", true}};
    // The last row leaves "Jo Ann" in the box with OK enabled, which the click below relies on.
    for (const auto& c : cases) {
        Type(edit, c.typed);
        EXPECT_EQ(c.enabled, FrameIsEnabled(ok) != 0) << Narrow(c.typed, 20);
    }
    Click(ok);
    EXPECT_EQ((std::vector<std::string>{"GcApiRenameCharacter MARY Ann|Jo Ann"}), UiTakeCalls({"GcApiRename"}));
    EXPECT_FALSE(FrameIsEnabled(dialog));
    EXPECT_FALSE(FrameIsEnabled(ok));
    uint32_t wait = FrameGetChild(dialog, 2);
    ASSERT_TRUE(wait) << "the network wait dialog";
    // Cancelling in the wait dialog only asks for the request to be cancelled; the rename dialog
    // stays disabled until the answer arrives.
    FrameNotifyParent(wait, 7, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiCancelRequests 19"}), LoginTakeCalls());

    // Answers for other names are logged and ignored; a cancelled request
    // changes nothing; a refusal keeps the name and shows the error.
    GcApiRenameResult other = Result(0, L"Jo Ann", L"Someone Else");
    UiPostEvent(GCAPI_EVENT_RENAME_CHARACTER, &other, sizeof(other));
    // The same event cut to 12 bytes, shorter than a full result, must be ignored too.
    UiPostEvent(GCAPI_EVENT_RENAME_CHARACTER, &other, 12);
    EXPECT_FALSE(FrameIsEnabled(dialog));
    // Error 1 with this dialog's old name is the cancelled answer: the wait dialog goes and OK
    // works again, with no error box.
    GcApiRenameResult cancelled = Result(1, L"Jo Ann", L"MARY Ann");
    UiPostEvent(GCAPI_EVENT_RENAME_CHARACTER, &cancelled, sizeof(cancelled));
    EXPECT_TRUE(FrameIsEnabled(dialog));
    EXPECT_TRUE(FrameIsEnabled(ok));
    EXPECT_FALSE(FrameGetChild(dialog, 2));
    EXPECT_FALSE(FrameGetChild(dialog, 3));
    Click(ok);
    GcApiRenameResult refused = Result(5, L"Jo Ann", L"MARY Ann");
    UiPostEvent(GCAPI_EVENT_RENAME_CHARACTER, &refused, sizeof(refused));
    EXPECT_TRUE(FrameGetChild(dialog, 3)) << "the error box";
    EXPECT_TRUE(FrameIsValid(dialog));
    FrameDestroy(FrameGetChild(dialog, 3));
    Click(ok);
    GcApiRenameResult done = Result(0, L"Jo Ann", L"MARY Ann");
    UiPostEvent(GCAPI_EVENT_RENAME_PAID, &done, sizeof(done));
    EXPECT_TRUE(FrameIsValid(dialog)) << "the paid dialog's event is not this one's";
    UiPostEvent(GCAPI_EVENT_RENAME_CHARACTER, &done, sizeof(done));
    // Three requests were sent, yet 6 appears once: the screen is told of a rename only when it
    // succeeds, just before the dialog closes.
    EXPECT_EQ((std::vector<std::string>{"2", "6 MARY Ann|Jo Ann", "3"}), s_notes);
    EXPECT_FALSE(FrameGetChild(m_screen, 20));
}

TEST_F(CharDialogsTest, PaidRenameNeedsTheRetypedNameAndARenameLeftThenConfirms) {
    // None left: the cross and its text, OK disabled whatever is typed.
    CharPaidRenameDlgOpen(m_screen, 19, L"Mary Ann");
    uint32_t dialog = FrameGetChild(m_screen, 19);
    EXPECT_EQ(3, CtlImageListGetIndex(FrameGetChild(dialog, 9)));
    TArray<wchar_t> coded;
    CtlTextGetCodedText(FrameGetChild(dialog, 10), &coded);
    EXPECT_EQ(std::wstring(TextEncodeId(87733)), std::wstring(coded.Ptr()));
    Type(FrameGetChild(dialog, 4), L"mary ann");
    Type(FrameGetChild(FrameGetChild(dialog, 5), NAMECREATOR_CHILD_EDIT), L"Jo Ann");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, 1)));
    FrameDestroy(dialog);

    // One more than the number already used leaves exactly one rename.
    g_storeFake.products[89] = GcApiGetRenamesUsed() + 1;
    CharPaidRenameDlgOpen(m_screen, 19, L"Mary Ann");
    dialog      = FrameGetChild(m_screen, 19);
    uint32_t ok = FrameGetChild(dialog, 1);
    EXPECT_EQ(1, CtlImageListGetIndex(FrameGetChild(dialog, 9)));
    // A valid new name is entered first, so the rows below turn on the retyped old name alone.
    // Retyping the new name instead is refused.
    Type(FrameGetChild(FrameGetChild(dialog, 5), NAMECREATOR_CHILD_EDIT), L"Jo Ann");
    struct {
        const wchar_t* retyped;
        int32_t        image;
        bool           enabled;
    } cases[] = {{L"Mary", 3, false}, {L" mary  ann", 1, true}, {L"Jo Ann", 3, false}, {L"MARY ANN", 1, true}};
    for (const auto& c : cases) {
        Type(FrameGetChild(dialog, 4), c.retyped);
        EXPECT_EQ(c.image, CtlImageListGetIndex(FrameGetChild(dialog, 11))) << Narrow(c.retyped, 20);
        EXPECT_EQ(c.enabled, FrameIsEnabled(ok) != 0) << Narrow(c.retyped, 20);
    }
    Click(ok);
    uint32_t box = FrameGetChild(dialog, 13);
    ASSERT_TRUE(box) << "the confirmation comes first";
    EXPECT_TRUE(UiTakeCalls({"GcApiRename"}).empty());
    // This button of the box confirms, and only now does the request go out.
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiRenameCharacterPaid Mary Ann|Jo Ann"}), UiTakeCalls({"GcApiRename"}));
    // Read before the answer is posted, because a successful paid rename raises the count by one.
    const uint32_t    used = GcApiGetRenamesUsed();
    GcApiRenameResult done = Result(0, L"Jo Ann", L"Mary Ann");
    UiPostEvent(GCAPI_EVENT_RENAME_PAID, &done, sizeof(done));
    EXPECT_EQ(used + 1, GcApiGetRenamesUsed());
    // The leading "2" and "3" belong to the first dialog, which was destroyed without a rename.
    EXPECT_EQ((std::vector<std::string>{"2", "3", "2", "6 Mary Ann|Jo Ann", "3"}), s_notes);
}

}  // namespace
