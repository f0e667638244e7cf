// The default control and dialog procedures, the static text and the image
// list picture.
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextBtn.h"
#include "../frame/FrameTestSupport.h"
#include "engine/frame/FrPrivate.h"
#include "../frame/FrameInputSupport.h"
#include "engine/event/Event.h"
#include "base/rtl/Handle.h"

namespace {

// These tests create real frames and read results back in three ways: through getters, through the
// notes that NoteProc collects in s_notes, and through the models and graphics calls that a redraw
// leaves behind. Frames that are drawn, focused or sent input go through Placed first, and the
// drawing tests then call FrameContentUpdate before they look at layers or the log. s_notes and
// s_insetBase are shared by the whole file, so a test clears or sets them itself before the step
// it measures. The log works the same way: GrTakeLog empties it, so a call just before the step
// limits the next reading to that step.
class CtlTest : public FrameTest {};

// Frames are placed with a size so that they are visible.
uint32_t Placed(uint32_t id) {
    // The rectangle is followed by a layout pass at once, so the caller gets back a frame that
    // already has its size.
    FrameSetRect(id, {0, 0}, {100, 100});
    FrameRectLayoutPass();
    return id;
}
// A tab stop unless told otherwise; styles of 0 give a plain container that traversal passes
// through.
uint32_t Control(uint32_t parent, uint32_t styles = CTL_STYLE_TAB_STOP) {
    return Placed(FrameCreate(parent, styles, 0, CtlDefProc, nullptr, nullptr));
}
// A top-level frame with the dialog procedure; the wrapping, the enabling of children and the
// handing on of focus below depend on that procedure.
uint32_t Dialog() { return Placed(FrameCreate(0, 0, 0, CtlDefDlgProc, nullptr, nullptr)); }

// The stops left after skipping are a, b and d, in creation order with the children of group taken
// in its place. group itself is no stop, yet b inside it is, so traversal has to descend into
// frames it does not stop at.
TEST_F(CtlTest, TabTraversalSkipsDisabledAndHiddenAndWrapsInADialog) {
    uint32_t dialog = Dialog();
    uint32_t a = Control(dialog);
    uint32_t group = Control(dialog, 0);  // not a tab stop itself
    uint32_t b = Control(group);
    uint32_t c = Control(group);
    uint32_t d = Control(dialog);
    uint32_t e = Control(dialog);
    FrameEnable(c, 0);
    FrameShow(e, 0);

    // Forward from b passes the disabled c and lands on d; forward from d passes the hidden e and
    // wraps to a. The last three rows walk the same ring backwards.
    struct Case {
        uint32_t from;
        bool     forward;
        uint32_t expect;
    } cases[] = {
        {a, true, b}, {b, true, d}, {d, true, a}, {a, false, d}, {d, false, b}, {b, false, a},
    };
    for (const Case& k : cases) {
        // Each case sets its own starting focus, so a wrong step in one row does not shift the
        // rows after it.
        FrameSetKeyFocus(k.from);
        EXPECT_EQ(k.expect, CtlFocusTraverse(k.from, k.forward, true)) << k.from << " " << k.forward;
        // The returned id is not enough: the focus must have moved to the same frame.
        EXPECT_EQ(k.expect, FrameGetKeyFocus());
    }
    // Focusing the dialog hands the focus to its first tab stop.
    FrameSetKeyFocus(dialog);
    // The dialog was created without the tab stop style, so reading a here means that the focus
    // was passed on and not kept.
    EXPECT_EQ(a, FrameGetKeyFocus());
}

// The parent runs CtlDefProc instead of the dialog procedure, and that alone takes the wrap away.
TEST_F(CtlTest, WithoutADialogTraversalDoesNotWrap) {
    uint32_t parent = Control(0, 0);
    uint32_t a = Control(parent);
    uint32_t b = Control(parent);
    FrameSetKeyFocus(b);
    // b is the last stop, so there is no next one and the result is 0.
    EXPECT_EQ(0u, CtlFocusTraverse(b, true, true));
    // The step starts from the frame passed in. The test focused b, not a, and the answer is still
    // a's successor.
    EXPECT_EQ(b, CtlFocusTraverse(a, true, true));
}

// Enabling travels down from the dialog through a to inner. It stops at own because of its style,
// and ownChild, which lacks that style, is spared only because it lies below own.
TEST_F(CtlTest, DialogEnableLeavesSubtreesOfStyle32Alone) {
    uint32_t dialog = Dialog();
    uint32_t a = Control(dialog);
    uint32_t inner = Control(a);
    uint32_t own = Control(dialog, CTL_STYLE_NO_DIALOG_ENABLE);
    uint32_t ownChild = Control(own);
    FrameEnable(dialog, 0);
    EXPECT_FALSE(FrameIsEnabled(a));
    EXPECT_FALSE(FrameIsEnabled(inner));
    EXPECT_TRUE(FrameIsEnabled(own));
    EXPECT_TRUE(FrameIsEnabled(ownChild));
    // The way back must reach the grandchildren too, or inner would stay disabled after the dialog
    // is enabled again.
    FrameEnable(dialog, 1);
    EXPECT_TRUE(FrameIsEnabled(inner));
}

// Count includes the terminator, hence the 1 taken off. The array must hold at least that
// terminator.
std::wstring Text(const TArray<wchar_t>& text) { return std::wstring(text.Ptr(), text.Count() - 1); }

// A coded text has two forms with a getter each: CtlTextGetText gives the decoded one,
// CtlTextGetCodedText the one that was set.
TEST_F(CtlTest, StaticTextPlainAndCoded) {
    uint32_t text = FrameCreate(0, 0, 0, CtlTextProc, nullptr, nullptr);
    TArray<wchar_t> out;
    CtlTextSetText(text, L"plain");
    CtlTextGetText(text, &out);
    EXPECT_EQ(L"plain", Text(out));
    CtlTextSetColor(text, 0xff102030);
    EXPECT_EQ(0xff102030u, CtlTextGetColor(text));
    // The test decoder turns 0x0104 into "text 4".
    const wchar_t coded[] = {0x0104, 0};
    // Setting the coded text discards "plain" at once, so the plain getter reads empty until the
    // decode arrives.
    CtlTextSetCodedText(text, coded);
    CtlTextGetText(text, &out);
    EXPECT_EQ(L"", Text(out));  // until decoded
    CtlTextGetCodedText(text, &out);
    EXPECT_EQ(std::wstring(coded), Text(out));
    // The pump completes the pending decode; without it the next read would still be empty.
    DecodePump();
    CtlTextGetText(text, &out);
    EXPECT_EQ(L"text 4", Text(out));
    // Decoding does not use up the coded form, which still reads back unchanged.
    CtlTextGetCodedText(text, &out);
    EXPECT_EQ(std::wstring(coded), Text(out));
    // A plain text drops the coded one.
    CtlTextSetText(text, L"again");
    // With no coded text left, this getter falls back to the plain one.
    CtlTextGetCodedText(text, &out);
    EXPECT_EQ(L"again", Text(out));
}

// The picture takes its size from the list's image dimensions, 32 x 16 here, not from the 100 x
// 100 it is offered.
TEST_F(CtlTest, ImageListPictureMeasuresItsImageAndHandsOutDuplicates) {
    const uint32_t dims[2] = {32, 16};
    HFrameImageList list = FrameImageListCreate(0, 1, 0, dims, 0);
    CtlImageListImage image = {list, 2};
    uint32_t picture = FrameCreate(0, 0, 0, CtlImageListProc, &image, nullptr);
    FrameSize size = FrameMeasureSize(picture, {100, 100});
    EXPECT_EQ(32.0f, size.width);
    EXPECT_EQ(16.0f, size.height);
    // The list in the result is a new handle that belongs to the caller, so it is compared as
    // unequal to the original and closed below.
    CtlImageListImage got = CtlImageListGetImage(picture);
    EXPECT_NE((void*)list, (void*)got.imageList);
    EXPECT_EQ(32.0f, FrameImageListGetImageDims(got.imageList).width);
    EXPECT_EQ(2, got.index);
    HandleClose(got.imageList);
    // The index reads back as set, although this test has put no image into the list.
    CtlImageListSetIndex(picture, 5);
    EXPECT_EQ(5, CtlImageListGetIndex(picture));
    HandleClose(list);  // the picture keeps its own
    FrameDestroy(picture);
}

}  // namespace

namespace {

// The quad is the area drawn, as left, bottom, right, top; scale and offset choose the part of the
// texture shown in it. Containing shrinks the quad and leaves the texture whole, covering keeps
// the full quad and crops the texture.
TEST(CtlImg, PlacementCoversContainsOrStretches) {
    // The art is 200 x 100. Contained in 100 x 100 it scales by 0.5 to 100 x 50, leaving (100 -
    // 50) / 2 = 25 above and below. Covering the same box keeps the height and shows 100 / 200 =
    // 0.5 of the width, from (1 - 0.5) / 2 = 0.25 when centred or from 0 at the corner.
    CtlImgImage image = {nullptr, {1, 1}, {0, 0}, {200, 100}};
    struct Case {
        uint32_t  styles;
        float     w, h;
        FrameRect quad;
        float     scale[2], offset[2];
    } cases[] = {
        {0, 100, 100, {0, 0, 100, 100}, {1, 1}, {0, 0}},
        {CTLIMG_STYLE_CONTAIN, 100, 100, {0, 25, 100, 75}, {1, 1}, {0, 0}},
        {CTLIMG_STYLE_CONTAIN, 400, 100, {100, 0, 300, 100}, {1, 1}, {0, 0}},
        {CTLIMG_STYLE_COVER_CENTER, 100, 100, {0, 0, 100, 100}, {0.5f, 1}, {0.25f, 0}},
        {CTLIMG_STYLE_COVER_CORNER, 100, 100, {0, 0, 100, 100}, {0.5f, 1}, {0, 0}},
        {CTLIMG_STYLE_COVER_CENTER, 400, 100, {0, 0, 400, 100}, {1, 0.5f}, {0, 0.25f}},
    };
    for (const Case& c : cases) {
        CtlImgPlacement p = CtlImgPlace(c.styles, c.w, c.h, image);
        EXPECT_EQ(c.quad.left, p.quad.left) << c.styles << " " << c.w;
        EXPECT_EQ(c.quad.bottom, p.quad.bottom) << c.styles << " " << c.w;
        EXPECT_EQ(c.quad.right, p.quad.right) << c.styles << " " << c.w;
        EXPECT_EQ(c.quad.top, p.quad.top) << c.styles << " " << c.w;
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(c.scale[k], p.texScale[k]) << c.styles << " " << c.w;
            EXPECT_FLOAT_EQ(c.offset[k], p.texOffset[k]) << c.styles << " " << c.w;
        }
    }
    // The width limits here: 100 / 200 = 0.5, so the height becomes 50.
    FrameSize size = CtlImgMeasure(image.artSize, 100, 100);
    EXPECT_EQ(100.0f, size.width);
    EXPECT_EQ(50.0f, size.height);
    // Now the height limits: 20 / 100 = 0.2, so the width becomes 40 of the 300 offered.
    size = CtlImgMeasure(image.artSize, 300, 20);
    EXPECT_EQ(40.0f, size.width);
    EXPECT_EQ(20.0f, size.height);
}

}  // namespace

namespace {

// A parent that records its children's notifications as "<child>:<id>".
std::vector<std::string> s_notes;
// Recording does not consume the message: it still goes on to FrameDefProc. The type of param
// depends on the message, so it is cast only after the id has been checked.
uint32_t NoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        s_notes.push_back(std::to_string(n->childId) + ":" + std::to_string(n->notifyId));
    }
    return FrameDefProc(hdr, param, result);
}

// Not placed, which is enough for clicking by call and for measuring; tests that draw or send keys
// wrap it in Placed.
uint32_t Button(uint32_t parent, uint32_t styles) {
    return FrameCreate(parent, styles, 0, CtlBtnProc, nullptr, nullptr);
}

// A radio button with the group style opens a group that runs until the next such button, so r1 to
// r3 belong together and r4 starts another.
TEST_F(CtlTest, ButtonChecksRadiosAndNotifies) {
    uint32_t parent = FrameCreate(0, 0, 0, NoteProc, nullptr, nullptr);
    uint32_t r1 = Button(parent, CTLBTN_STYLE_RADIO | CTLBTN_STYLE_GROUP);
    uint32_t r2 = Button(parent, CTLBTN_STYLE_RADIO);
    uint32_t r3 = Button(parent, CTLBTN_STYLE_RADIO);
    uint32_t r4 = Button(parent, CTLBTN_STYLE_RADIO | CTLBTN_STYLE_GROUP);
    for (uint32_t r : {r1, r3, r4})
        CtlBtnSetChecked(r, 1);
    // Drops whatever creating and setting the buttons has noted, so that only the click counts.
    s_notes.clear();
    // r2 sits in the middle of its group: clearing must reach back to r1 and forward to r3, and
    // stop before r4.
    CtlBtnClick(r2);
    EXPECT_EQ(0u, CtlBtnGetChecked(r1));
    EXPECT_EQ(1u, CtlBtnGetChecked(r2));
    EXPECT_EQ(0u, CtlBtnGetChecked(r3));
    EXPECT_EQ(1u, CtlBtnGetChecked(r4));
    // The check (7) is reported before the click (6), and the buttons that lose their check send
    // the parent nothing.
    EXPECT_EQ((std::vector<std::string>{std::to_string(r2) + ":7", std::to_string(r2) + ":6"}), s_notes);

    uint32_t box = Button(parent, CTLBTN_STYLE_CHECKBOX);
    s_notes.clear();
    CtlBtnClick(box);
    CtlBtnClick(box);
    std::string b = std::to_string(box);
    // 7 when checked, 8 when unchecked, each followed by the 6 of its click.
    EXPECT_EQ((std::vector<std::string>{b + ":7", b + ":6", b + ":8", b + ":6"}), s_notes);
    // Disabled: nothing at all.
    FrameEnable(box, 0);
    s_notes.clear();
    CtlBtnClick(box);
    EXPECT_TRUE(s_notes.empty());
    EXPECT_EQ(0u, CtlBtnGetChecked(box));
}

// The hot key is the letter or digit after the first underscore, in upper case. An underscore at
// the end or before punctuation gives 0.
TEST_F(CtlTest, ButtonHotKeysAndMeasure) {
    struct Case {
        const wchar_t* label;
        uint32_t       key;
    } cases[] = {{L"_Options", 'O'}, {L"Save _2", '2'}, {L"a_", 0}, {L"_x_y", 'X'}, {L"no key", 0}, {L"_!", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.key, CtlBtnHotKey(c.label)) << c.label;

    uint32_t empty = Button(0, 0);
    float h = FrameGetFontHeight(empty);
    FrameSize size = FrameMeasureSize(empty, {1000, 1000});  // insets of 4 on each side included
    // Without a text the content is still one font height wide, so an empty button is square.
    EXPECT_EQ(h + 8, size.width);
    EXPECT_EQ(h + 8, size.height);
    // Minimum width 4.5 heights.
    uint32_t wide = Button(0, 0x200000);
    CtlBtnSetText(wide, L"x");
    size = FrameMeasureSize(wide, {1000, 1000});
    // The minimum applies to the content, so the insets come off both sides first: a content
    // height of 10 would give a width of 45 and a frame of 53.
    EXPECT_FLOAT_EQ((size.height - 8) * 4.5f, size.width - 8);
}

}  // namespace

namespace {

// Controls whose class reports insets: the text is laid out in the content
// (where its layer is drawn and clipped), not in the frame, so a centred line
// that fits the content stays inside it (it used to run past the content's
// right and top edges by the insets).
FrameProc s_insetBase;
// Works as a derived class: it names s_insetBase as its base when asked, answers the inset query
// itself and leaves the rest to the default.
uint32_t InsetProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        *((FrameGetBaseMsg*)param)->baseProc = s_insetBase;
        return 0;
    }
    // The query can come without a result to fill, and is then left to the default.
    if (hdr->msgId == FRAME_MSG_QUERY_RECT && result) {
        float* insets = (float*)result;
        insets[0] = insets[2] = 10;  // left, right
        insets[1] = insets[3] = 6;   // bottom, top
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

TEST_F(CtlTest, TextsOfControlsWithInsetsAreLaidOutInTheirContent) {
    struct Case {
        FrameProc base;
        uint32_t  styles;
    } const cases[] = {{CtlTextProc, CTLTEXT_STYLE_FLAG1 | CTLTEXT_STYLE_FLAG4}, {CtlTextBtnProc, 0}};
    for (const Case& c : cases) {
        // InsetProc reads this variable whenever it is asked for its base, so it must be set
        // before the frame is created.
        s_insetBase   = c.base;
        uint32_t ctl = Placed(FrameCreate(0, c.styles, 0, InsetProc, nullptr, nullptr));
        // Eight cells of the stand-in font: the content's 80 units exactly.
        if (c.base == CtlTextProc)
            CtlTextSetText(ctl, L"abcdefgh");
        else
            CtlTextBtnSetText(ctl, L"abcdefgh", 8);
        FrameContentUpdate(0);
        const FrameRect content = FrameGetContentRect(ctl);
        // 100 less 10 on each side. The eight cells of 10 fill this width, so a shift of even one
        // unit would show.
        ASSERT_FLOAT_EQ(80, content.right - content.left);
        const TArray<HGrModel>& models = FrameLookup(ctl)->content.m_layers[6];
        // Asserted, since models[0] is read next.
        ASSERT_EQ(1u, models.Count());
        const GrTestObject* line = GrTestObjectOf(models[0]);
        EXPECT_EQ(L"abcdefgh", line->text);
        // The line's rectangle is relative to the content. Centred in the frame's 100 units
        // instead, it would run from 10 to 90 and break the limit of 80 below.
        EXPECT_GE(line->rect[0], 0.0f);
        EXPECT_LE(line->rect[2], 80.0f);
        EXPECT_GE(line->rect[1], 0.0f);
        EXPECT_LE(line->rect[3], content.top - content.bottom);
        // This frame has to go before the next pass points s_insetBase at another class.
        FrameDestroy(ctl);
    }
}

TEST_F(CtlTest, ButtonDrawsItsBackgroundAsOneQuad) {
    uint32_t button = Placed(Button(0, CTLBTN_STYLE_CHECKBOX));
    CtlBtnSetText(button, L"box");
    // The layer lists are filled by the update, so they are counted only after it.
    FrameContentUpdate(0);
    EXPECT_EQ(1u, FrameLookup(button)->content.m_layers[0].Count());
}

}  // namespace

namespace {

TEST_F(CtlTest, ImageComposesItsTextureTransformsOnTheTextureStack) {
    const uint32_t color = 0xff00ff00;
    uint32_t       texOp = 0, layerFlags = 0;
    HGrTexture     texture = GrTextureCreateColorEx(&color, 0);
    HGrMaterial    material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, 0, 0);
    CtlImgImage    image = {material, {1, 1}, {0, 0}, {64, 64}};
    uint32_t       img = Placed(FrameCreate(0, 0, 0, CtlImgProc, &image, nullptr));
    // The twelve matrix values come back in the same order in the Multiply line; the 0.5 is the
    // shift in the first row.
    const CtlImgTextureTransform transforms[] = {{1, {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}};
    CtlImgSetTextureTransforms(img, 1, transforms);
    // Empties the log, so that creating the texture, material and frame is not counted.
    GrTakeLog();
    FrameContentUpdate(0);
    Lines log = GrTakeLog({"Push", "Identity(3", "Multiply", "TexTransform", "Pop"});
    ASSERT_EQ(5u, log.size());
    // The order matters: push saves the stack's top, identity clears it, the product is built and
    // handed over, and pop restores what was there. Without the pop, later drawing would inherit
    // this transform.
    EXPECT_EQ("Push(3)", log[0]);
    EXPECT_EQ("Identity(3)", log[1]);
    EXPECT_EQ("Multiply(3,1,0,0,0.5,0,1,0,0,0,0,1,0)", log[2]);
    EXPECT_EQ("TexTransform", log[3].substr(0, 12));
    EXPECT_EQ(",1)", log[3].substr(log[3].size() - 3));
    EXPECT_EQ("Pop(3,1)", log[4]);
    HandleClose(material);
    HandleClose(texture);
}

// A model text takes its colour from the models, so a new colour can be applied without laying the
// text out again.
TEST_F(CtlTest, ModelTextColoursItsModelsAndButtonsReportInsets) {
    uint32_t text = Placed(FrameCreate(0, CTLTEXT_STYLE_MODEL, 0, CtlTextProc, nullptr, nullptr));
    CtlTextSetText(text, L"ab");
    GrTakeLog();
    FrameContentUpdate(0);
    Lines colors = GrTakeLog({"Color("});
    ASSERT_FALSE(colors.empty());
    for (const std::string& line : colors)
        EXPECT_EQ(",ffffffff)", line.substr(line.size() - 10));
    CtlTextSetModelColor(text, 0xff102030);
    // No content update lies in between: the setter recolours the existing models directly, one
    // call for each earlier one.
    Lines again = GrTakeLog({"Color("});
    ASSERT_EQ(colors.size(), again.size());
    EXPECT_EQ(",ff102030)", again[0].substr(again[0].size() - 10));
    CtlTextSetModelColor(text, 0xff102030);
    // Setting the colour it already has touches no model.
    EXPECT_EQ(Lines{}, GrTakeLog({"Color("}));

    uint32_t button = Placed(Button(0, 0));
    FrameRect insets = FrameGetInsets(button);
    EXPECT_EQ(4.0f, insets.left);
    EXPECT_EQ(4.0f, insets.bottom);
    EXPECT_EQ(4.0f, insets.right);
    EXPECT_EQ(4.0f, insets.top);
}

}  // namespace

namespace {

TEST_F(CtlTest, AFocusedButtonIsClickedByEnterAndSpaceButNotByOtherKeys) {
    uint32_t parent = Placed(FrameCreate(0, 0, 0, NoteProc, nullptr, nullptr));
    uint32_t button = Placed(Button(parent, CTL_STYLE_TAB_STOP));
    // Keys go to the focused frame, so without this the button would see none of them.
    FrameSetKeyFocus(button);
    s_notes.clear();
    // Enter and Space come last, so the two clicks also show that the focus is still on the button
    // after Tab and Escape.
    for (uint32_t key : {22u, 65u, 9u, 20u, 21u}) {  // Tab, A, Escape, Enter, Space
        InputKey(EVENT_KEY_DOWN, key);
        InputKey(EVENT_KEY_UP, key);
    }
    std::string b = std::to_string(button);
    EXPECT_EQ((std::vector<std::string>{b + ":6", b + ":6"}), s_notes);
}

}  // namespace
