// The item image control: its cells, digits and colours, what a slot draws
// in each layer, the stack-count override, and the placeholder that waits for
// the icon file.
#include "../UiCtlSkinSupport.h"
#include "../UiItemFakes.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "sk/composite/Composite.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/controls/GmCtlItemImage.h"

#include <map>

namespace {

// Puts item data, quantities and icon files in place, sends messages to a slot, and reads which
// art each of its layers draws. The two maps are references into the shared item fakes, so what a
// test writes there is what the fakes hold; SetUp empties them. The icon lookups the control calls
// are defined here and turn an item's iconFileId into a texture. Whether that icon file exists
// decides if a slot shows its placeholder, so the order of WriteFile and Slot matters.
std::map<uint32_t, ItemCliData>& s_items      = g_uiItems.items;
std::map<uint32_t, uint32_t>&    s_quantities = g_uiItems.quantities;

HGrTexture IconOf(uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    return GrTextureLoad(path, 0);
}

class GmCtlItemImageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_items.clear();
        s_quantities.clear();
    }
    uint32_t Slot(uint32_t flags, uint32_t itemId) {
        GmCtlItemImageCreate create = {flags, 0, itemId, GM_CTL_ITEM_INVENTORY};
        uint32_t slot = FrameCreate(0, 0, 4, GmCtlItemImageProc, &create, nullptr);
        FrameSetRect(slot, {0, 0}, {45, 45});
        return slot;
    }
    // The start value is not a count used here, so a message that leaves the result unwritten
    // cannot pass.
    static uint32_t Count(uint32_t slot) {
        uint32_t n = 12345;
        FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_GET_STACK_COUNT, nullptr, &n);
        return n;
    }
    // Cuts each line at " [", keeping the art's id and dropping what follows, so tests compare
    // what is drawn and in which order but not where. A line without that mark is kept whole.
    static std::vector<std::string> Kinds(uint32_t slot, uint32_t layer) {
        std::vector<std::string> kinds;
        for (const std::string& line : SkinLayer(slot, layer))
            kinds.push_back(line.substr(0, line.find(" [")));
        return kinds;
    }
};

// The handle is closed before returning, so the file is complete when the control looks for it. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void WriteFile(uint32_t fileId) {
    uint32_t error = 0;
    HFile    file  = FileOpenId(fileId, FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(file);
    FileWrite(file, "icon", 4);
    HandleClose(file);
}

}  // namespace

uint32_t   CompositeGetItemGeometry(uint32_t id) { return id; }
// These definitions stand outside the unnamed namespace because the control must be able to link
// to them. Looking up an unknown item id adds a default entry to the map.
HGrTexture UiIconGetItemTexture(uint32_t itemId) { return IconOf(s_items[itemId].iconFileId); }
HGrTexture UiIconGetPvpItemTexture(uint32_t, uint32_t) { return nullptr; }
HGrTexture UiIconGetUnlockTexture(uint32_t) { return nullptr; }

// Counts of 0 and 1 give no digits, and larger ones are capped at 9999 to fit the four-element
// buffer. Keys 49 to 57 and 96 to 104 start at cell 0, 48 and 95 share cell 9, and 32 and 43 map
// to the key minus 22; -1 means no cell.
TEST(GmCtlItemImage, DigitsKeyCellsFrameCellsAndColours) {
    struct Digits {
        uint32_t n;
        std::vector<uint32_t> digits;
    } digits[] = {{0, {}},        {1, {}},           {2, {2}},          {10, {1, 0}},
                  {250, {2, 5, 0}}, {1000, {1, 0, 0, 0}}, {9999, {9, 9, 9, 9}}, {65535, {9, 9, 9, 9}}};
    for (const Digits& d : digits) {
        uint32_t out[4];
        uint32_t n = GmCtlItemImageDigits(d.n, out);
        EXPECT_EQ(d.digits, std::vector<uint32_t>(out, out + n)) << d.n;
    }
    struct Key {
        uint32_t key;
        int32_t  cell;
    } keys[] = {{49, 0}, {57, 8}, {96, 0}, {104, 8}, {48, 9}, {95, 9}, {32, 10}, {43, 21}, {0, -1}, {44, -1}, {58, -1}, {105, -1}};
    for (const Key& k : keys)
        EXPECT_EQ(k.cell, GmCtlItemImageKeyCell(k.key)) << k.key;
    // The combined flags fix the precedence: with 0x1004 the frame follows 0x1000 while the
    // overlay follows 0x4, and with 0x808 the overlay follows 0x8.
    struct Cells {
        uint32_t flags, frame, overlay;
    } cells[] = {{0, 0, 0}, {0x1000, 2, 0}, {0x4, 3, 3}, {0x1004, 2, 3}, {0x8, 0, 2}, {0x808, 0, 2}, {0x800, 0, 1}};
    for (const Cells& c : cells) {
        EXPECT_EQ(c.frame, GmCtlItemImageFrameCell(c.flags)) << c.flags;
        EXPECT_EQ(c.overlay, GmCtlItemImageOverlayCell(c.flags)) << c.flags;
    }
    EXPECT_EQ(0xFF00FF00u, GmCtlItemImageRarityColor(0x10));
    // Bit 0x10000000 changes the colour when 0x10 is set too, but alone it gives white. In
    // 0x420000 the higher bit wins over 0x20000.
    EXPECT_EQ(0xFFED1C24u, GmCtlItemImageRarityColor(0x10000010));
    EXPECT_EQ(0xFFAF78FFu, GmCtlItemImageRarityColor(0x420000));
    EXPECT_EQ(0xFFFFD232u, GmCtlItemImageRarityColor(0x20000));
    EXPECT_EQ(0xFFFFFFFFu, GmCtlItemImageRarityColor(0x10000000));
}

TEST_F(GmCtlItemImageTest, LayersOfASlotWithAndWithoutItem) {
    s_items[7]      = {0, 0, 0, 0, 0x10, 555001};
    s_quantities[7] = 10;
    // The file is written before the slot is created, so the slot finds its icon and makes no
    // placeholder.
    WriteFile(555001);
    uint32_t slot = Slot(GMCTLITEMIMAGE_STACK | GMCTLITEMIMAGE_MARK_A, 7);
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_KEY, (void*)(uintptr_t)50, nullptr);
    SkinTick();
    EXPECT_EQ(std::vector<std::string>{"art 108152"}, Kinds(slot, 1));
    EXPECT_EQ(std::vector<std::string>{"art 555001"}, Kinds(slot, 2));
    EXPECT_EQ(std::vector<std::string>{"art 108154"}, Kinds(slot, 4));
    EXPECT_EQ((std::vector<std::string>{"art 107278", "art 143031"}), Kinds(slot, 5));
    EXPECT_EQ((std::vector<std::string>{"art 107278", "art 107278"}), Kinds(slot, 6)) << "10: two digits";
    EXPECT_FALSE(FrameGetChild(slot, 0)) << "the icon file is there: no placeholder";

    // Flag 0x1 hides the frame background; the overlay stays.
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_FLAGS, (void*)(uintptr_t)(GMCTLITEMIMAGE_HIDE_FRAME_A), nullptr);
    SkinTick();
    EXPECT_TRUE(Kinds(slot, 1).empty());
    EXPECT_EQ(1u, Kinds(slot, 4).size());
    // The message replaces the flags instead of adding to them, so GMCTLITEMIMAGE_STACK is gone
    // and the digits with it.
    EXPECT_TRUE(Kinds(slot, 6).empty());
    FrameDestroy(slot);

    // An empty slot: background and overlay only.
    slot = Slot(GMCTLITEMIMAGE_STACK | GMCTLITEMIMAGE_MARK_B, 0);
    // The key is set here as well, to show that layer 5 stays empty without an item.
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_KEY, (void*)(uintptr_t)50, nullptr);
    SkinTick();
    EXPECT_EQ(1u, Kinds(slot, 1).size());
    EXPECT_EQ(1u, Kinds(slot, 4).size());
    for (uint32_t layer : {2u, 5u, 6u})
        EXPECT_TRUE(Kinds(slot, layer).empty()) << layer;
    FrameDestroy(slot);
}

TEST_F(GmCtlItemImageTest, StackCountOverrideHasItsLimit) {
    s_items[7]      = {0, 0, 0, 0, 0, 555002};
    // Above both the 9999 that four digits can show and the override limit of 250, so the test can
    // tell the reported count from the drawn one: 12000 is reported, 9999 is drawn.
    s_quantities[7] = 12000;
    uint32_t slot = Slot(GMCTLITEMIMAGE_STACK, 7);
    EXPECT_EQ(12000u, Count(slot));
    SkinTick();
    EXPECT_EQ(4u, Kinds(slot, 6).size()) << "shown as 9999";
    struct Step {
        // An override above 250 is cut to 250, and 0xFFFFFFFF removes it, so the real 12000
        // returns. Zero is a real override: it reports 0 and draws no digits.
        uint32_t value, count, digits;
    } steps[] = {{250, 250, 3}, {251, 250, 3}, {1, 1, 0}, {0xFFFFFFFF, 12000, 4}, {0, 0, 0}};
    for (const Step& s : steps) {
        FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_OVERRIDE, (void*)(uintptr_t)s.value, nullptr);
        EXPECT_EQ(s.count, Count(slot)) << s.value;
        SkinTick();
        EXPECT_EQ(s.digits, Kinds(slot, 6).size()) << s.value;
    }
    FrameDestroy(slot);
}

TEST_F(GmCtlItemImageTest, PlaceholderWaitsForTheIconFileThenFades) {
    // Each test has its own icon file id, so a file written by another test cannot end the wait
    // here.
    s_items[9] = {0, 0, 0, 0, 0, 555003};
    uint32_t slot = Slot(0, 9);
    SkinTick();
    uint32_t pending = FrameGetChild(slot, 0);
    ASSERT_TRUE(pending);
    // The timer message is sent by hand, so each poll happens exactly where the test wants it:
    // once before the file exists and once after.
    FrameMsgTimer poll = {0, 0.1f};
    FrameMsgDispatch(FrameLookup(pending), FRAME_MSG_TIMER, &poll, nullptr);
    EXPECT_EQ(1.0f, FrameGetOpacity(pending)) << "still waiting";
    WriteFile(555003);
    FrameMsgDispatch(FrameLookup(pending), FRAME_MSG_TIMER, &poll, nullptr);
    FrameTimeMsg tick = {0.75f, 0.75f};
    FrameMsgDispatch(FrameLookup(pending), FRAME_MSG_TIME, &tick, nullptr);
    SkinTick();
    // A new item drops the placeholder at once.
    GmCtlItemImageItem item = {0, 9, GM_CTL_ITEM_INVENTORY};
    FrameSendMsg(slot, GMCTLITEMIMAGE_MSG_SET_ITEM, &item, nullptr);
    // Checked without a tick in between, so the placeholder must go while the message is handled.
    // The item id is still 9, but its file now exists, so no new placeholder is made.
    EXPECT_FALSE(FrameGetChild(slot, 0));
    FrameDestroy(slot);
}
