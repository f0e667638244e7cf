// The name creator on the real frame system: the modes a region offers, the
// check rows a mode shows, the rows, feedback and marks after a change, and
// what its parent reads and hears.
#include "../UiLoginTestSupport.h"
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiNameCreator.h"

#include <string>
#include <vector>

namespace {

// The kinds from the last highlight message, one entry per character of the text.
std::vector<uint32_t> s_marks;
uint32_t              s_changes;

// Records what the creator marks in its edit box.
uint32_t MarkRecorderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Copies the array during the message, then passes it on, so the edit box still gets its
    // marks.
    if (hdr->msgId == CTLEDIT_MSG_SET_HIGHLIGHTS) {
        const CtlEditHighlights* h = (const CtlEditHighlights*)param;
        s_marks.assign(h->kinds, h->kinds + h->count);
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Counts notification 6, by which the creator tells its parent that the name or the mode has
    // changed.
    if (hdr->msgId == FRAME_MSG_NOTIFY && param && ((const FrameNotifyMsg*)param)->notifyId == 6)
        ++s_changes;
    return FrameDefProc(hdr, param, result);
}

// A string cannot be built from a null pointer, so null becomes the empty string.
std::wstring Coded(const wchar_t* coded) { return coded ? std::wstring(coded) : std::wstring(); }

class NameCreatorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_marks.clear();
        s_changes = 0;
        m_parent  = FrameCreate(0, 0x80, 3, ParentProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        // The region lives in a global fake and would otherwise reach the next test.
        g_loginFake.accountRegion = 0;
        UiTest::TearDown();
    }
    // The region has to be set before the frame is created, because the modes are read straight
    // after creation. The recorder goes on the edit box last and sees only the marks of later
    // changes.
    uint32_t Make(uint32_t region, uint32_t type) {
        g_loginFake.accountRegion = region;
        uint32_t creator = FrameCreate(m_parent, 768, 1, NameCreatorProc, (const void*)(uintptr_t)type, nullptr);
        FrameSubclass(FrameGetChild(creator, NAMECREATOR_CHILD_EDIT), MarkRecorderProc, 0);
        return creator;
    }
    void Type(uint32_t creator, const wchar_t* text) {
        uint32_t edit = FrameGetChild(creator, NAMECREATOR_CHILD_EDIT);
        CtlEditSetText(edit, text);
        // Sends the change notification by hand. One Type is expected to count as one change, so
        // setting the text must not report another by itself.
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    // The shown rows in sibling order, a cross as "-row", a tick as "+row".
    std::string Rows(uint32_t creator) {
        std::string rows;
        // Follows sibling order, not child codes, which is why row 2 can come last in strings such
        // as "+0 +1 +4 +2".
        for (uint32_t child = FrameGetRelative(creator, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(creator, FRAME_REL_NEXT_SIBLING, child)) {
            uint32_t code = FrameGetChildCode(child);
            // Lower codes belong to the creator's other children, and a hidden row is one that the
            // current mode does not use.
            if (code < NAMECREATOR_CHILD_RULES || !FrameIsShown(child))
                continue;
            // A row's child 0 holds its image. Index 1 reads as a tick and any other index as a
            // cross.
            int32_t image = CtlImageListGetIndex(FrameGetChild(child, 0));
            rows += (rows.empty() ? "" : " ") + std::string(image == 1 ? "+" : "-") +
                    std::to_string(code - NAMECREATOR_CHILD_RULES);
        }
        return rows;
    }
    std::wstring Feedback(uint32_t creator) {
        TArray<wchar_t> coded;
        FrameSendMsg(FrameGetChild(creator, NAMECREATOR_CHILD_FEEDBACK), CTL_TEXTML_MSG_GET_CODED_TEXT, nullptr,
                     &coded);
        // An empty array gives an empty string without its pointer being read.
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    std::wstring RowText(uint32_t creator, uint32_t row) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(FrameGetChild(creator, NAMECREATOR_CHILD_RULES + row), 1), &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    uint32_t m_parent = 0;
};

TEST_F(NameCreatorTest, RegionsOfferTheirModesAndOneModeHidesTheList) {
    struct {
        uint32_t              region, type;
        std::vector<uint32_t> modes;
        std::string           rows;  // before anything is typed: too short, and no second word or no script
    } cases[] = {
        {0, 0, {2}, "+0 -1 -4 +2"},         {9, 0, {2}, "+0 -1 -4 +2"},  // above 6 reads as region 0
        {1, 0, {4, 2}, "+0 -1 -3 +2"},      {1, 2, {4}, "+0 -1 +5 +2"},
        {5, 1, {0, 2}, "+0 -1 -3 +5 +2"},   {3, 2, {1}, "+0 -1 +5 +2"},
    };
    for (const auto& c : cases) {
        uint32_t creator = Make(c.region, c.type);
        uint32_t list    = FrameGetChild(creator, NAMECREATOR_CHILD_MODES);
        std::vector<uint32_t> modes;
        for (uint32_t i = 0; i < CtlDropListGetCount(list); ++i)
            modes.push_back(CtlDropListGetItemData(list, i));
        EXPECT_EQ(c.modes, modes) << c.region << " " << c.type;
        // The list and its label are worth showing only when there is a choice: region 1 offers
        // modes 4 and 2 for type 0, but only mode 4 for type 2.
        const uint32_t shown = c.modes.size() > 1 ? 1 : 0;
        EXPECT_EQ(shown, FrameIsShown(list)) << c.region << " " << c.type;
        EXPECT_EQ(shown, FrameIsShown(FrameGetChild(creator, NAMECREATOR_CHILD_LABEL))) << c.region;
        EXPECT_EQ(c.rows, Rows(creator)) << c.region << " " << c.type;
        // With nothing typed each case has at least one cross, so no new creator may count as
        // valid.
        EXPECT_FALSE(NameCreatorIsValid(creator));
        FrameDestroy(creator);
    }
}

// The number in the feedback is what remains of the 19 characters: "Mary Ann" has 8 and leaves 11,
// "Ma" leaves 17, "Mary2 Ann" leaves 10. At exactly 19 a different text without a number appears.
// Only the digit is marked, at index 4; a name that is too short gets a cross but no marks.
TEST_F(NameCreatorTest, CharacterNamesCheckRowsFeedbackAndMarks) {
    const std::vector<uint32_t> none(8, 0);
    struct {
        const wchar_t*        text;
        std::string           rows;
        std::wstring          feedback;
        std::vector<uint32_t> marks;
    } cases[] = {
        {L"Mary Ann", "+0 +1 +4 +2", Coded(TextEncode(1171, {TextParam(TEXT_PARAM_NUM1, 11)})), none},
        {L"Ma", "+0 -1 -4 +2", Coded(TextEncode(1171, {TextParam(TEXT_PARAM_NUM1, 17)})), {0, 0}},
        {L"Mary2 Ann", "+0 +1 +4 -2", Coded(TextEncode(1171, {TextParam(TEXT_PARAM_NUM1, 10)})),
         {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {L"Abcdefghi Jklmnopqr", "+0 +1 +4 +2", Coded(TextEncodeId(1172)), std::vector<uint32_t>(19, 0)},
    };
    uint32_t creator = Make(0, NAME_CREATOR_TYPE_CHARACTER);
    for (const auto& c : cases) {
        Type(creator, c.text);
        EXPECT_EQ(c.rows, Rows(creator)) << std::wstring(c.text).size();
        EXPECT_EQ(c.feedback, Feedback(creator)) << std::wstring(c.text).size();
        EXPECT_EQ(c.marks, s_marks) << std::wstring(c.text).size();
        // The creator is valid exactly when none of the shown rows has a cross.
        EXPECT_EQ(c.rows.find('-') == std::string::npos, NameCreatorIsValid(creator));
    }
    // Twenty letters in two words: too long, the maximum 19 in row 0, and
    // everything from the twentieth character on marked.
    Type(creator, L"Abcdefghij Klmnopqrst");
    EXPECT_EQ("-0 +1 +4 +2", Rows(creator));
    EXPECT_EQ(Coded(TextEncodeId(1173)), Feedback(creator));
    // The text has 21 characters with the space. Indices start at 0, so the first one beyond the
    // maximum of 19 is index 19.
    std::vector<uint32_t> marks(21, 0);
    marks[19] = marks[20] = 1;
    EXPECT_EQ(marks, s_marks);
    EXPECT_EQ(Coded(TextEncode(1179, {TextParam(TEXT_PARAM_NUM1, 19)})), RowText(creator, 0));
    // The minimum is 3, which is why "Ma" with two characters failed this row above.
    EXPECT_EQ(Coded(TextEncode(1182, {TextParam(TEXT_PARAM_NUM1, 3)})), RowText(creator, 1));
    EXPECT_EQ(Coded(TextEncode(1198, {TextParam(TEXT_PARAM_NUM1, -1)})), RowText(creator, 2));
}

TEST_F(NameCreatorTest, GuildTagsTakeAnyCaseAndRefuseSpaces) {
    uint32_t creator = Make(0, NAME_CREATOR_TYPE_GUILD_TAG);
    Type(creator, L"aBc");
    EXPECT_EQ("+0 +1 +5 +2", Rows(creator));
    EXPECT_TRUE(NameCreatorIsValid(creator));
    EXPECT_EQ(Coded(TextEncode(1204, {TextParam(TEXT_PARAM_NUM1, -1)})), RowText(creator, 2));
    Type(creator, L"A B");
    // The space still counts as a character, so the length rows keep their ticks and only row 5
    // fails.
    EXPECT_EQ("+0 +1 -5 +2", Rows(creator));
    EXPECT_FALSE(NameCreatorIsValid(creator));
}

TEST_F(NameCreatorTest, ChangingTheModeRebuildsRowsAndHintAndTellsTheParent) {
    // Region 1 gives two modes and starts in 4, so there is another one to change to.
    uint32_t creator = Make(1, NAME_CREATOR_TYPE_CHARACTER);
    uint32_t hint    = FrameGetChild(creator, NAMECREATOR_CHILD_HINT);
    EXPECT_TRUE(FrameIsShown(hint)) << "the Korean mode's hint";
    Type(creator, L"Mary Ann");
    EXPECT_EQ(1u, s_changes);
    EXPECT_FALSE(NameCreatorIsValid(creator)) << "no Hangul syllable";
    uint32_t list = FrameGetChild(creator, NAMECREATOR_CHILD_MODES);
    // Item 1 of the list is mode 2. The selection is made first and then announced by hand, so the
    // creator finds the new item when it reacts.
    FrameSendMsg(list, CTL_DROPLIST_MSG_SELECT, (void*)(uintptr_t)1, nullptr);
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, 1, 0);
    EXPECT_EQ(2u, s_changes);
    EXPECT_EQ("+0 +1 +4 +2", Rows(creator)) << "the Latin rows; the Korean row 3 hidden";
    // The typed text survives the change of mode and is checked again under the new rules.
    EXPECT_TRUE(NameCreatorIsValid(creator));
    wchar_t name[6] = {};
    // Room for six includes the terminator, so five characters arrive, the last of them the space.
    EXPECT_TRUE(NameCreatorGet(creator, name, 6));
    EXPECT_EQ(std::wstring(L"Mary "), name) << "cut to the destination";
    uint32_t length = 0;
    FrameSendMsg(creator, NAMECREATOR_MSG_GET_LENGTH, nullptr, &length);
    // The length is that of the whole name, not of the shortened copy.
    EXPECT_EQ(8u, length);
}

}  // namespace
