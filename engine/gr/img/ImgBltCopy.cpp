// Copy kernels (same layout on both sides) and unpack kernels (a packed
// source widened into ARGB 8888). Widening replicates the top bits through the
// precision table.
#include "engine/gr/img/ImgBlt.h"
#include "base/rtl/Math.h"

#include <cstring>

// Moves whole areas from one image into another without reading the old destination pixels. The
// same-layout kernels only work out a row size in bytes and a row count and leave the rest to
// CopyRows, while the unpack kernels visit each pixel, split its fields and widen them through the
// Up helpers. Kernels keep no state between calls, and both sides step by their own pitch after
// each row. The ARGB unpackers store through a uint32_t pointer, so the destination and its pitch
// must suit 32-bit alignment.
static void CopyRows(uint8_t* dest, uint32_t destPitch, const uint8_t* source, uint32_t sourcePitch,
                     uint32_t rowBytes, uint32_t rows) {
    // Rows may be merged only when neither image has bytes between them. With 5 pixels of 3 bytes
    // and a pitch of 16, the row is 15 bytes, so the loop below runs and leaves each row's
    // sixteenth destination byte untouched.
    if (destPitch == rowBytes && sourcePitch == rowBytes) {
        // The cast comes before the multiplication, so the total is computed in size_t rather than
        // in 32 bits.
        memcpy(dest, source, (size_t)rowBytes * rows);
        return;
    }
    for (uint32_t y = 0; y < rows; ++y, dest += destPitch, source += sourcePitch)
        memcpy(dest, source, rowBytes);
}

#define COPY_PIXELS(name, bytes)                                                                                  \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        CopyRows(dest, destPitch, source, sourcePitch, width * (bytes), height);                                  \
    }
COPY_PIXELS(ImgBltCopy8, 1)
COPY_PIXELS(ImgBltCopy16, 2)
COPY_PIXELS(ImgBltCopy24, 3)
COPY_PIXELS(ImgBltCopy32, 4)

IMG_BLT_KERNEL(ImgBltCopyBlock8) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    // The width is rounded up to whole blocks, and 4 pixels times 2 give 8 bytes per block. An
    // area of 5 x 5 pixels copies 2 rows of 16 bytes.
    CopyRows(dest, destPitch, source, sourcePitch, ((width + 3) & ~3u) * 2, (height + 3) / 4);
}

IMG_BLT_KERNEL(ImgBltCopyBlock16) {
    (void)destPalette, (void)inversePalette, (void)sourcePalette;
    // As above with 16 bytes per block: 5 x 5 pixels copy 2 rows of 32 bytes.
    CopyRows(dest, destPitch, source, sourcePitch, ((width + 3) & ~3u) * 4, (height + 3) / 4);
}

static inline uint32_t Load16(const uint8_t* p) { return ImgBltLoad16(p); }
// The Up helpers index the table without masking, so callers must pass a value already cut to 4, 5
// or 6 bits.
static inline uint32_t Up4(uint32_t v) { return ImgBltW4(v); }
static inline uint32_t Up5(uint32_t v) { return ImgBltW5(v); }
static inline uint32_t Up6(uint32_t v) { return ImgBltW6(v); }
static inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// One ARGB 8888 word per source pixel of sourceBytes bytes; `pixel` reads the
// source pixel at p and yields the word.
#define UNPACK(name, sourceBytes, expr)                                                                           \
    IMG_BLT_KERNEL(name) {                                                                                        \
        (void)destPalette, (void)inversePalette, (void)sourcePalette;                                              \
        for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {                         \
            uint32_t* out = (uint32_t*)dest;                                                                      \
            const uint8_t* p = source;                                                                            \
            for (uint32_t x = 0; x < width; ++x, p += (sourceBytes))                                              \
                out[x] = (expr);                                                                                  \
        }                                                                                                         \
    }

// Colour is kept even when the alpha bit is clear. The RGB 555 unpacker reuses this by setting bit
// 15 first, which makes its pixels opaque.
static inline uint32_t FromArgb1555(uint32_t v) {
    return Argb(v & 0x8000 ? 255 : 0, Up5((v >> 10) & 0x1f), Up5((v >> 5) & 0x1f), Up5(v & 0x1f));
}
static inline uint32_t FromRgb565(uint32_t v) { return Argb(255, Up5(v >> 11), Up6((v >> 5) & 0x3f), Up5(v & 0x1f)); }
static inline uint32_t FromAl44(uint32_t v) {
    uint32_t l = Up4(v & 0xf);
    return Argb(Up4(v >> 4), l, l, l);
}

// 255 f truncated, wrapping above 1 as its low byte. Negative values and NaN
// read as 0 and huge values as the largest the conversion takes, so no value
// from a file reaches the conversion's range check.
static inline uint32_t FromR32f(const uint8_t* p) {
    float f;
    memcpy(&f, p, sizeof(f));
    float scaled = 255.0f * f;
    // The negated test also catches NaN, for which every ordered comparison is false.
    if (!(scaled >= 0.0f))
        scaled = 0.0f;
    else if (scaled > (float)0x003FFFFF)
        scaled = (float)0x003FFFFF;
    // 0.5 gives 127 and 1.0 gives 255, but 1.5 gives 382, whose low byte is 126. Values held at
    // the upper limit end as 255.
    uint32_t v = MathFloatToUnsignedFloor(scaled) & 0xff;
    return Argb(255, v, v, v);
}

// The VU 88 entry flips the top bit of each byte, so 0 becomes 128, 0x7f becomes 255 and 0x80
// becomes 0.
UNPACK(ImgBltUnpackArgb4444, 2, ImgBltFromArgb4444(Load16(p)))
UNPACK(ImgBltUnpackArgb1555, 2, FromArgb1555(Load16(p)))
UNPACK(ImgBltUnpackRgb888, 3, Argb(255, p[2], p[1], p[0]))
UNPACK(ImgBltUnpackRgb565, 2, FromRgb565(Load16(p)))
UNPACK(ImgBltUnpackRgb555, 2, FromArgb1555(Load16(p) | 0x8000))
UNPACK(ImgBltUnpackAl88, 2, Argb(p[1], p[0], p[0], p[0]))
UNPACK(ImgBltUnpackAl44, 1, FromAl44(p[0]))
UNPACK(ImgBltUnpackAl8, 1, Argb(p[0], p[0], p[0], p[0]))
UNPACK(ImgBltUnpackL8, 1, Argb(255, p[0], p[0], p[0]))
UNPACK(ImgBltUnpackA8, 1, Argb(p[0], 255, 255, 255))
UNPACK(ImgBltUnpackR32f, 4, FromR32f(p))
UNPACK(ImgBltUnpackXrgb8888, 4, (uint32_t)(p[0] | p[1] << 8 | p[2] << 16) | 0xFF000000u)
UNPACK(ImgBltUnpackVu88, 2, Argb(255, p[0] ^ 0x80u, p[1] ^ 0x80u, 255))

IMG_BLT_KERNEL(ImgBltUnpackP8) {
    (void)destPalette, (void)inversePalette;
    // All IMG_PALETTE_ENTRIES entries are read whatever indices the image uses, so sourcePalette
    // must hold that many. Lookups use the local copy, which stores into the destination do not
    // alter.
    uint32_t palette[IMG_PALETTE_ENTRIES];
    memcpy(palette, sourcePalette, sizeof(palette));
    for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        uint32_t* out = (uint32_t*)dest;
        for (uint32_t x = 0; x < width; ++x)
            out[x] = palette[source[x]];
    }
}

IMG_BLT_KERNEL(ImgBltUnpackP8ToRgb888) {
    (void)destPalette, (void)inversePalette;
    uint32_t palette[IMG_PALETTE_ENTRIES];
    memcpy(palette, sourcePalette, sizeof(palette));
    for (uint32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        uint8_t* out = dest;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            // The palette's alpha byte is dropped; blue is stored first, the order
            // ImgBltUnpackRgb888 reads.
            uint32_t c = palette[source[x]];
            out[0] = (uint8_t)c;
            out[1] = (uint8_t)(c >> 8);
            out[2] = (uint8_t)(c >> 16);
        }
    }
}
