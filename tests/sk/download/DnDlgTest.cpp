// The download dialogs' control kinds drawn into a pixel buffer, their data
// changed by id, and the input that reaches them.
#include "sk/download/DnDlg.h"
#include "base/compress/Cmp.h"
#include "base/os/win32/OsInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The size in pixels of the buffer that the paint tests draw into. Rectangles are given as left,
// top, right, bottom, with the right and bottom edges outside: { 0, 4, 32, 8 } covers x 0 to 31
// and y 4 to 7.
constexpr int W = 64, H = 16;

// Stands in for a product dialog by recording what reaches the two virtual hooks and by painting
// into plain memory, so most tests here need no window. Paint and Tap call the dialog's own
// OnPaint and OnInput, so the real drawing and focus code runs.
class TestDialog : public DnDialog {
public:
    TestDialog() : DnDialog(W, H) {}
    std::vector<uint32_t> m_commands;
    uint32_t              m_devices = 0;

    // Each call starts from a fresh buffer with every byte set to fill. A pixel that still reads
    // as fill was therefore not drawn, and nothing of an earlier paint can remain.
    std::vector<uint8_t> Paint(uint8_t fill) {
        std::vector<uint8_t> pixels(W * H * 3, fill);
        OnPaint(pixels.data(), W);
        return pixels;
    }
    // Sends both the press and the release, as a real key would. The event's fourth field carries
    // the key here; a mouse move puts x and y in the second and third.
    void Tap(uint32_t key) {
        OnInput({ OS_INPUT_KEY_DOWN, 0, 0, key, 0, nullptr });
        OnInput({ OS_INPUT_KEY_UP, 0, 0, key, 0, nullptr });
    }

protected:
    void Command(uint32_t id) override { m_commands.push_back(id); }
    void DeviceArrived() override { ++m_devices; }
};

// The pixel as 0xRRGGBB.
uint32_t At(const std::vector<uint8_t>& pixels, int x, int y) {
    // Rows follow each other without padding, three bytes to a pixel, with blue in the lowest byte
    // and red in the highest. Pixel (31, 1) starts at byte (1 * 64 + 31) * 3 = 285.
    const uint8_t* p = &pixels[(y * W + x) * 3];
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
}

// One 4 x 4 block image in the stored form; c0 <= c1 makes index 3 transparent.
std::vector<uint8_t> OneBlock(uint16_t c0, uint16_t c1, uint8_t rowBits) {
    // An 8-byte head comes first: width 4 and height 4 as 16-bit values, low byte first, then the
    // expanded size, 8. The block follows with two 16-bit colours and one byte of 2-bit indices
    // per row. The top two bits belong to the rightmost texel, so rowBits 0xC0 gives index 3 to
    // the last column only.
    return { 4, 0, 4, 0, 8, 0, 0, 0, (uint8_t)c0, (uint8_t)(c0 >> 8), (uint8_t)c1, (uint8_t)(c1 >> 8),
             rowBits, rowBits, rowBits, rowBits };
}

// A plain bar's value is a share of 4096: 2048 on a 64-pixel bar fills 64 * 2048 / 4096 = 32
// pixels, so x 31 is filled and x 32 is not. A percent bar measures its share inside a frame two
// pixels thick.
TEST(DnDlgPaint, BarsFillTheirShareAndClampTheirValues) {
    TestDialog d;
    d.Add({ AlertControl::Bar(1, { 0, 0, 64, 4 }, 0xFFFF0000, 2048),
            AlertControl::Bar(2, { 0, 4, 32, 8 }, 0xFF00FF00, 99999),
            AlertControl::PercentBar(3, { 0, 8, 24, 16 }, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 250),
            AlertControl::PercentBar(4, { 24, 8, 48, 16 }, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 50) });
    std::vector<uint8_t> p = d.Paint(0x10);
    EXPECT_EQ(0xFF0000u, At(p, 31, 1));
    EXPECT_EQ(0x101010u, At(p, 32, 1)) << "half of 4096 fills half";
    EXPECT_EQ(0x00FF00u, At(p, 31, 5)) << "above 4096 fills the whole bar";
    EXPECT_EQ(0x101010u, At(p, 32, 5)) << "and nothing past it";
    EXPECT_EQ(0x0000FFu, At(p, 0, 8)) << "the percent bar's frame";
    EXPECT_EQ(0x0000FFu, At(p, 23, 15));
    EXPECT_EQ(0xFFFFFFu, At(p, 21, 10)) << "above 100 % fills inside the frame";
    // The bar spans x 24 to 47 and its inside x 26 to 45, 20 pixels. Half of that ends at x 35.
    EXPECT_EQ(0xFFFFFFu, At(p, 35, 10)) << "50 %: 10 of 20 inner pixels";
    EXPECT_EQ(0x101010u, At(p, 36, 10));

    // A quarter of 4096 now fills 16 of the 64 pixels. Controls are found by id, not by their
    // place in the list.
    DnDlgSetControlValue(&d, 1, 1024);
    DnDlgSetControlData(&d, 2, "\x01", 1);  // too short for a value: 0
    p = d.Paint(0x10);
    EXPECT_EQ(0xFF0000u, At(p, 15, 1));
    EXPECT_EQ(0x101010u, At(p, 16, 1));
    EXPECT_EQ(0x101010u, At(p, 0, 5));
}

TEST(DnDlgPaint, PatternsAndImagesRepeatOverTheirRectangles) {
    // Opaque red, a colour with zero alpha and black at alpha 0x80. The row repeats every three
    // pixels, so x 3, 4 and 5 show entries 0, 1 and 2. Over white the last gives 255 * (255 - 128)
    // / 255 = 127, which is 0x7F.
    const uint32_t row[3] = { 0xFFFF0000, 0x00FFFFFF, 0x80000000 };
    std::vector<uint8_t> holed = OneBlock(0x0000, 0xFFFF, 0xC0);  // last column transparent, others black
    TestDialog d;
    d.Add({ AlertControl::Pattern({ 0, 0, 64, 2 }, row, 3),
            AlertControl::TiledImage({ 0, 2, 10, 10 }, DN_IMAGE_BAR, DN_IMAGE_BAR_BYTES),
            AlertControl::TiledImage({ 10, 2, 18, 6 }, holed.data(), (uint32_t)holed.size()),
            AlertControl::TintImage({ 20, 2, 28, 10 }, DN_IMAGE_BAR, DN_IMAGE_BAR_BYTES),
            AlertControl::TintImage({ 30, 2, 38, 10 }, DN_IMAGE_SHADE, DN_IMAGE_SHADE_BYTES) });
    std::vector<uint8_t> p = d.Paint(0xFF);
    EXPECT_EQ(0xFF0000u, At(p, 3, 1)) << "the row repeats across";
    EXPECT_EQ(0xFFFFFFu, At(p, 4, 0)) << "an invisible colour draws nothing";
    EXPECT_EQ(0x7F7F7Fu, At(p, 5, 1)) << "half opacity blends";

    // The bar texture: light top row, the middle steps, the dark base.
    const uint32_t bar[4] = { 0x94C3FF, 0x6D9DE1, 0x4777C3, 0x2151A5 };
    // The expected colours repeat every four rows. The tinted copy is read along its diagonal, so
    // one loop covers all of its columns as well as its rows.
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(bar[y % 4], At(p, 0, 2 + y)) << y;
        EXPECT_EQ(bar[y % 4], At(p, 9, 2 + y)) << "repeated at the right, cut at the edge";
        EXPECT_EQ(bar[y % 4], At(p, 20 + y, 2 + y)) << "tinting white gives the image";
    }
    // The holed image covers y 2 to 5 only, which makes y 6 the first row below it.
    EXPECT_EQ(0xFFFFFFu, At(p, 10, 6)) << "the image stays inside its rectangle";
    EXPECT_EQ(0x000000u, At(p, 12, 2));
    EXPECT_EQ(0xFFFFFFu, At(p, 13, 2)) << "transparent texels leave the pixels";
    EXPECT_EQ(0xFFFFFFu, At(p, 30, 2)) << "white times white";

    std::vector<uint8_t> grey = d.Paint(0x80);
    // 0x94 * 0x80 / 255 is 74.3 and gives 0x4A; 0xC3 * 0x80 / 255 is 97.9 and gives 0x62. Cutting
    // off the fraction would give 0x61, so the middle channel shows the rounding.
    EXPECT_EQ(0x4A6280u, At(grey, 20, 2)) << "multiplied into what is below, rounded";
}

TEST(DnDlgPaint, BadImagesDrawNothing) {
    std::vector<uint8_t> good = OneBlock(0x0000, 0xFFFF, 0x00);
    // Each row breaks one rule of the stored form. The bytes 0x01, 0x10 make a width of 4097, and
    // an expanded size of 16 does not fit a single 4 x 4 block, which takes 8 bytes.
    struct Case {
        const char*          what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "shorter than its head", { 4, 0, 4, 0, 8 } },
        { "no width", { 0, 0, 4, 0, 8, 0, 0, 0 } },
        { "larger than a side may be", { 0x01, 0x10, 4, 0, 8, 0, 0, 0 } },
        { "expanded size not the blocks'", { 4, 0, 4, 0, 16, 0, 0, 0 } },
        { "blocks cut short", std::vector<uint8_t>(good.begin(), good.end() - 1) },
        { "corrupt stream", { 4, 0, 4, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF } },
    };
    // A refused image leaves the control in the dialog with an empty image, and painting it must
    // leave the fill as it was.
    for (Case& c : cases) {
        TestDialog d;
        d.Add({ AlertControl::TiledImage({ 0, 0, 8, 8 }, c.bytes.data(), (uint32_t)c.bytes.size()) });
        EXPECT_TRUE(d.Controls()[0].image.empty()) << c.what;
        EXPECT_EQ(0x333333u, At(d.Paint(0x33), 0, 0)) << c.what;
    }
    TestDialog d;
    d.Add({ AlertControl::TiledImage({ 0, 0, 8, 8 }, nullptr, 0) });
    EXPECT_TRUE(d.Controls()[0].image.empty());
}

// The band is 64 pixels wide and starts at the value minus 64, so 64 + 10 lights x 10 onwards. A
// pixel is lightened only if each channel lies between the two keys: 0x204060 does, 0xF0F0F0 does
// not. Halfway to white takes 0x20 to (32 + 255) / 2 = 143.5, rounded up to 0x90.
TEST(DnDlgPaint, TheActivityBarLightensKeyedPixelsInItsBand) {
    TestDialog d;
    d.Add({ AlertControl::Fill({ 0, 0, 64, 16 }, 0xFF204060), AlertControl::Fill({ 0, 8, 64, 16 }, 0xFFF0F0F0),
            AlertControl::ActivityBar(1, { 0, 0, 64, 16 }, 0x00102030, 0x00306090, 64 + 10) });
    std::vector<uint8_t> p = d.Paint(0);
    EXPECT_EQ(0x204060u, At(p, 9, 0)) << "before the band";
    EXPECT_EQ(0x90A0B0u, At(p, 10, 0)) << "halfway to white";
    EXPECT_EQ(0x90A0B0u, At(p, 63, 7));
    EXPECT_EQ(0xF0F0F0u, At(p, 20, 8)) << "outside the colour keys";
    DnDlgSetControlValue(&d, 1, 0);  // the band starts left of the bar
    p = d.Paint(0);
    EXPECT_EQ(0x204060u, At(p, 0, 0));
    // 448 modulo 128 is 64, so the band starts exactly at the left edge and x 0 is lit.
    DnDlgSetControlValue(&d, 1, 3 * 128 + 64);  // positions wrap at width + 64
    p = d.Paint(0);
    EXPECT_EQ(0x90A0B0u, At(p, 0, 0));
}

TEST(DnDlgInput, ChoicesButtonsTextsAndDevices) {
    TestDialog d;
    d.Add({ AlertControl::Text({ 0, 0, 64, 4 }, 0xFF000000, 0, "before"),
            AlertControl::Choice(7, { 0, 4, 64, 8 }, 0xFF000000, 0xFFFF0000, 0, "> Reinstall"),
            DnDlgButton(8, { 0, 8, 32, 16 }, 0xFFECE9D8, 0xFF000000, ALERT_CTL_DEFAULT, "OK") });
    // The flags are compared as a whole, so an unexpected hover or focus bit on the button would
    // fail here too.
    EXPECT_EQ(ALERT_CTL_PRESSABLE | ALERT_CTL_FOCUSABLE | ALERT_CTL_DEFAULT,
              d.Controls()[2].flags)
        << "download buttons do not hover; the choice has the focus";
    // Enter presses the focused choice, Down moves the focus on to the button and Space presses
    // that. The recorded ids 7 and 8 prove both the move and the two keys.
    d.Tap(KEY_ENTER);
    d.Tap(KEY_DOWN);
    d.Tap(KEY_SPACE);
    EXPECT_EQ((std::vector<uint32_t>{ 7, 8 }), d.m_commands);

    d.OnInput({ OS_INPUT_MOUSE_MOVE, 5, 5, 0, 0, nullptr });
    EXPECT_TRUE(d.Controls()[1].flags & ALERT_CTL_HOVERED);
    d.OnInput({ OS_INPUT_MOUSE_MOVE, 5, 12, 0, 0, nullptr });
    EXPECT_FALSE(d.Controls()[1].flags & ALERT_CTL_HOVERED) << "the button does not take the hover";

    DnDlgSetControlText(&d, 7, "> Uninstall");
    EXPECT_EQ("> Uninstall", d.Controls()[1].text);

    // The fourth field tells the two device events apart, and only the one with 1 may reach
    // DeviceArrived.
    d.OnInput({ OS_INPUT_DEVICE_CHANGE, 0, 0, 0, 0, nullptr });  // removal
    d.OnInput({ OS_INPUT_DEVICE_CHANGE, 0, 0, 1, 0, nullptr });  // arrival
    EXPECT_EQ(1u, d.m_devices);

    // With no controls left, neither the key nor the mouse may act on the former focus or hover;
    // the two earlier commands stay the only ones.
    d.RemoveAll();
    EXPECT_TRUE(d.Controls().empty());
    d.Tap(KEY_ENTER);
    d.OnInput({ OS_INPUT_MOUSE_MOVE, 5, 5, 0, 0, nullptr });
    EXPECT_EQ(2u, d.m_commands.size());
}

}  // namespace

// --- On a real window: the percent bar's text -------------------------------------

#include <windows.h>

namespace {

// Keeps a copy of the last painted frame so that a test can read the text after the redraw is
// over. At counts rows in steps of W, so the copy can be read correctly only while the window
// paints at that width.
class ShownDialog : public TestDialog {
public:
    std::vector<uint8_t> m_last;
    void OnPaint(uint8_t* pixels, uint32_t width) override {
        TestDialog::OnPaint(pixels, width);
        // GDI may hold drawing calls back in a batch. Without the flush the text could be missing
        // from the pixels copied next.
        GdiFlush();
        m_last.assign(pixels, pixels + (size_t)width * H * 3);
    }
};

TEST(DnDlgWindow, ThePercentBarWritesItsValueInTheMiddle) {
    ShownDialog d;
    d.Show("Download");
    d.Add({ AlertControl::Fill({ 0, 0, W, H }, 0xFFFFFFFF),
            AlertControl::PercentBar(1, { 0, 0, W, H }, 0xFF808080, 0xFFFFFFFF, 0xFF000000, 7) });
    // Finds the leftmost and rightmost black pixel inside the frame. The frame is grey and the
    // rest white, so black can only come from the text. If there is none, left stays W and right
    // stays -1, which fails the l7 <= r7 check.
    auto darkSpan = [&](int* left, int* right) {
        *left = W, *right = -1;
        for (int y = 2; y < H - 2; ++y) {
            for (int x = 2; x < W - 2; ++x) {
                if (At(d.m_last, x, y) == 0) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                }
            }
        }
    };
    // The redraw has to come before darkSpan, because m_last is empty until OnPaint has run once.
    ASSERT_EQ(0u, OsWindowRedraw(&d));
    int l7, r7;
    darkSpan(&l7, &r7);
    ASSERT_LE(l7, r7) << "\"7%\" drawn";
    EXPECT_NEAR(W / 2, (l7 + r7) / 2, 3) << "centred";

    DnDlgSetControlValue(&d, 1, 1000);  // shown as 100 %
    ASSERT_EQ(0u, OsWindowRedraw(&d));
    int l100, r100;
    darkSpan(&l100, &r100);
    EXPECT_GT(r100 - l100, r7 - l7) << "\"100%\" is wider";
    EXPECT_NEAR(W / 2, (l100 + r100) / 2, 3);
}

}  // namespace
