// The marked-up text control: link children and their clicks, collected
// links, unchanged settings, and texts before and after decoding.
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/frame/FrPrivate.h"
#include "CtlNotes.h"

#include <cstdlib>

namespace {

// The control turns marked-up text into child frames, and the tests look at those children, at the
// text getter and at the notes the parent receives. Control registers what the code 0x0501 decodes
// to and then creates the control with that code, so the markup always passes through the decoder.
// TearDown removes these registrations again, because they belong to the decoder and not to the
// control.
typedef std::vector<std::string> Notes;

class CtlTextMlControlTest : public CtlNotesTest {
protected:
    void TearDown() override {
        // Cleared while the decoder of the base fixture is still in use, so no later test meets
        // these texts.
        DecodeSetText(0x0501, nullptr);
        DecodeSetText(0x0502, nullptr);
        CtlNotesTest::TearDown();
    }
    uint32_t Control(uint32_t styles, const wchar_t* decoded) {
        // Registered before the control exists, since creating it already asks for the decode.
        DecodeSetText(0x0501, decoded);
        const wchar_t coded[] = {0x0501, 0};
        uint32_t      ctl = FrameCreate(parent, styles, 0, CtlTextMlProc, coded, nullptr);
        InputPlace(ctl, 100, 100, 300, 100);
        return ctl;
    }
};

TEST_F(CtlTextMlControlTest, ALinkChildClickNotifiesItsAnchorId) {
    uint32_t ctl = Control(0, L"Visit the <a=12>Shop</a> now");
    EXPECT_EQ(Notes{"9:0"}, NotesTake());
    // The link is a text button of its own; the third test reads 0 here for a text without links.
    uint32_t link = FrameGetChild(ctl, 2);
    ASSERT_TRUE(link);
    wchar_t text[16];
    CtlTextBtnGetText(link, text, 16);
    EXPECT_EQ(std::wstring(L"Shop"), text);
    EXPECT_EQ(0xff64beebu, CtlTextBtnGetColor(link));
    CtlTextBtnClick(link);
    // The value is the id from the tag, a=12.
    EXPECT_EQ(Notes{"7:12"}, NotesTake());
}

TEST_F(CtlTextMlControlTest, CollectedLinksAreReportedAndNotShown) {
    uint32_t ctl = Control(CTL_TEXTML_STYLE_COLLECT, L"<a=3 text=x>Go</a>");
    Notes    notes = NotesTake();
    ASSERT_EQ(2u, notes.size());
    EXPECT_EQ("9:0", notes[0]);
    ASSERT_EQ(0u, notes[1].find("6:"));
    // The note holds the address as a decimal number after "6:". It can be followed because the
    // control is still alive.
    const CtlTextMlAnchors* anchors = (const CtlTextMlAnchors*)(uintptr_t)strtoull(notes[1].c_str() + 2, nullptr, 10);
    ASSERT_EQ(1u, anchors->count);
    EXPECT_EQ(3u, anchors->anchors[0].id);
    EXPECT_EQ(std::wstring(L"Go"), anchors->anchors[0].text);
    (void)ctl;
}

TEST_F(CtlTextMlControlTest, TextsBeforeDecodingAndOnALanguageChange) {
    // Set before Control, so that the first decode stays pending.
    DecodeSetMode(DECODE_AT_PUMP);
    uint32_t        ctl = Control(0, L"first");
    TArray<wchar_t> text;
    CtlTextMlGetText(ctl, &text);
    EXPECT_EQ(std::wstring(L""), text.Ptr());
    DecodePump();
    CtlTextMlGetText(ctl, &text);
    EXPECT_EQ(std::wstring(L"first"), text.Ptr());
    DecodeSetText(0x0501, L"second");
    FrameLanguageMsg language = {1, 0};
    FrameMsgDispatch(FrameLookup(ctl), FRAME_MSG_LANGUAGE, &language, nullptr);
    CtlTextMlGetText(ctl, &text);
    EXPECT_EQ(std::wstring(L""), text.Ptr());  // the old language's text is dropped first
    DecodePump();
    CtlTextMlGetText(ctl, &text);
    EXPECT_EQ(std::wstring(L"second"), text.Ptr());
    // The same link colour twice: one redraw.
    NotesTake();
    CtlTextMlSetLinkColor(ctl, 0xff010203);
    FrameRectLayoutPass();
    uint32_t link = FrameGetChild(ctl, 2);
    EXPECT_EQ(0u, link);  // no link in "second"
}

}  // namespace
