// Glyph streams: the reader, the checker for streams from files, and the
// glyph record's measuring and drawing.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"

#include <algorithm>

// Decodes run-length coded glyphs, checks such streams before use, and measures and draws glyphs
// from them. Open reads the header and the first span; ReadPixel, ReadSpan and Skip then consume
// pixels in row order and load the next span as soon as one runs out. CFontRleReader has no limit
// on its input, so FontRleCheck repeats its parsing with bounds. The table gives the coverage of
// the 16 levels of stream type 1.
const uint8_t FONT_COVERAGE[16] = {0x00, 0x66, 0x79, 0x8D, 0x97, 0xA5, 0xAF, 0xBD,
                                   0xC6, 0xCE, 0xD6, 0xDE, 0xE7, 0xEF, 0xF7, 0xFF};

// The low half of a byte comes first: 0x21 yields 1, then 2. The pointer moves on only after the
// high half.
uint32_t CFontRleReader::Nibble() {
    uint32_t n;
    if (m_high) {
        n = *m_cur++ >> 4;
        m_high = false;
    } else {
        n = *m_cur & 0xf;
        m_high = true;
    }
    return n;
}

// Values up to 7 take one nibble; a set top bit brings in a second as the upper bits. Nibbles 10
// and 3 give 3 * 8 + 2 = 26, and the largest value is 127.
uint32_t CFontRleReader::SmallNumber() {
    uint32_t n = Nibble();
    if (n < 8)
        return n;
    return ((Nibble() << 3) | (n & 7)) & 0x7f;
}

// The first nibble stores the count less one, and each 15 asks for another nibble, added as it is:
// 15, 15, 4 gives 16 + 15 + 4 = 35, and 15, 0 gives 16.
uint32_t CFontRleReader::ReadCount() {
    uint32_t a = Nibble();
    uint32_t count = a + 1;
    while (a == 15) {
        a = Nibble();
        count += a;
    }
    return count;
}

void CFontRleReader::NextSpan() {
    if (m_rleType == 1) {
        uint32_t level = Nibble();
        m_value = FONT_COVERAGE[level];
        // Only the empty and full levels carry a run length; a level between them stands for one
        // pixel.
        m_spanCount = (level == 0 || level == 15) ? ReadCount() : 1;
    } else {
        m_value = (uint8_t)~m_value;
        m_spanCount = ReadCount();
    }
}

void CFontRleReader::Open(const uint8_t* stream) {
    m_cur = stream;
    m_high = false;
    m_top = SmallNumber();
    m_width = SmallNumber() + 1;
    m_height = SmallNumber() + 1;
    m_rleType = Nibble();
    if (m_rleType != 0 && m_rleType != 15) {
        ASSERT(m_rleType == 0x1);
        m_rleType = 1;
    }
    // Two-level runs flip before each span: start from the other value.
    m_value = m_rleType == 0 ? 0xff : 0x00;
    // Both sizes are stored less one, so there is at least one pixel and the first NextSpan has a
    // span to read.
    m_remaining = m_width * m_height;
    m_spanCount = 0;
    NextSpan();
}

// Returns 0 once the glyph is used up and leaves the value untouched.
uint32_t CFontRleReader::ReadPixel(uint8_t* value) {
    if (!m_remaining)
        return 0;
    ASSERT(m_spanCount);
    *value = m_value;
    --m_spanCount;
    --m_remaining;
    // No span is loaded after the last pixel, so the reader stops at the end of its own stream,
    // where GetEnd is used to find the next one.
    if (!m_spanCount && m_remaining)
        NextSpan();
    return 1;
}

// Hands out what is left of the current span in one step; a span may run across row ends.
uint32_t CFontRleReader::ReadSpan(uint8_t* value, uint32_t* count) {
    if (!m_remaining)
        return 0;
    ASSERT(m_spanCount);
    ASSERT(m_remaining >= m_spanCount);
    *value = m_value;
    *count = m_spanCount;
    m_remaining -= m_spanCount;
    m_spanCount = 0;
    if (m_remaining)
        NextSpan();
    return 1;
}

// Crosses as many spans as needed, and returns 0 if the glyph ends before the count is used up.
uint32_t CFontRleReader::Skip(uint32_t count) {
    while (count) {
        if (!m_remaining)
            return 0;
        ASSERT(m_spanCount);
        uint32_t advance = std::min(count, m_spanCount);
        ASSERT(advance <= m_remaining);
        m_spanCount -= advance;
        m_remaining -= advance;
        if (!m_spanCount && m_remaining)
            NextSpan();
        count -= advance;
    }
    return 1;
}

// --- Checking streams from files -------------------------------------------

namespace {

// A nibble reader that fails instead of reading past the end.
struct BoundedNibbles {
    const uint8_t* data;
    size_t         bytes;
    size_t         pos = 0;  // in nibbles
    bool           ok = true;

    uint32_t Nibble() {
        // Failure sticks in ok, so callers can read several values and test once.
        if (pos / 2 >= bytes) {
            ok = false;
            return 0;
        }
        uint8_t b = data[pos / 2];
        uint32_t n = (pos & 1) ? b >> 4 : b & 0xf;
        ++pos;
        return n;
    }
    uint32_t SmallNumber() {
        uint32_t n = Nibble();
        return n < 8 ? n : ((Nibble() << 3) | (n & 7)) & 0x7f;
    }
    uint32_t Count() {
        uint32_t a = Nibble(), count = a + 1;
        while (ok && a == 15) {
            a = Nibble();
            count += a;
        }
        return count;
    }
};

}  // namespace

// Returns the stream's length in bytes, or 0 if it is cut short, has an unknown type or holds a
// run longer than the pixels left.
size_t FontRleCheck(const uint8_t* data, size_t bytes) {
    BoundedNibbles in{data, bytes};
    in.SmallNumber();
    uint32_t width = in.SmallNumber() + 1;
    uint32_t height = in.SmallNumber() + 1;
    uint32_t type = in.Nibble();
    if (!in.ok || (type != 0 && type != 1 && type != 15))
        return 0;
    uint32_t remaining = width * height;
    while (remaining) {
        uint32_t count = 1;
        if (type == 1) {
            uint32_t level = in.Nibble();
            if (level == 0 || level == 15)
                count = in.Count();
        } else {
            count = in.Count();
        }
        // Must come before the subtraction, which would wrap for a run that is too long.
        if (!in.ok || count > remaining)
            return 0;
        remaining -= count;
    }
    // A stream takes whole bytes: 7 nibbles occupy 4, and the next stream starts on the following
    // byte.
    return (in.pos + 1) / 2;
}

// Counts back-to-back streams. A bad stream or one more than maxGlyphs gives -1, exactly maxGlyphs
// is accepted, and an empty range gives 0.
int32_t FontRleCheckRange(const uint8_t* data, size_t bytes, uint32_t maxGlyphs) {
    size_t   offset = 0;
    uint32_t count = 0;
    while (offset < bytes) {
        size_t length = FontRleCheck(data + offset, bytes - offset);
        if (!length || count == maxGlyphs)
            return -1;
        offset += length;
        ++count;
    }
    return (int32_t)count;
}

// --- Glyph records -----------------------------------------------------------

uint32_t CFontGlyph::Measure(const uint8_t* data, uint32_t glyphOffset, uint32_t rangeIndex) {
    offset = glyphOffset;
    range = rangeIndex;
    CFontRleReader reader;
    reader.Open(data + glyphOffset);
    // The count exceeds the largest glyph, 128 x 128 pixels, so this runs to the end and GetEnd
    // then gives the length.
    reader.Skip(0xffffffffu);
    return (uint32_t)(reader.GetEnd() - (data + glyphOffset));
}

void CFontGlyph::GetDims(const uint8_t* data, uint32_t dims[2]) const {
    CFontRleReader reader;
    reader.Open(data + offset);
    dims[0] = reader.Width();
    dims[1] = reader.Height();
}

void CFontGlyph::ComputeProfile(const uint8_t* data, const uint32_t cell[2], uint8_t threshold, bool letter) {
    CFontRleReader reader;
    reader.Open(data + offset);
    // Anything but a letter gets its full width in all zones, so that nothing tucks under it.
    if (!letter) {
        profile.InitFull(reader.Width(), reader.Height());
        return;
    }
    uint32_t used = reader.Top() + reader.Height();
    // A glyph that reaches below its cell gets no space under it instead of a wrapped difference.
    uint32_t bottom = cell[1] > used ? cell[1] - used : 0;
    profile.Compute(&reader, reader.Top(), bottom, threshold);
}

void CFontGlyph::Blit(uint8_t* dest, const uint8_t* data, uint32_t pitch, const uint32_t clip[4]) const {
    CFontRleReader reader;
    reader.Open(data + offset);
    uint32_t top = reader.Top(), width = reader.Width();
    uint32_t row0 = std::max(top, clip[1]);
    uint32_t row1 = std::min(clip[3], top + reader.Height());
    uint32_t col0 = clip[0];
    uint32_t col1 = std::min(clip[2], width);
    // Also protects the unsigned subtractions below from wrapping when nothing is visible.
    if (row0 >= row1 || col0 >= col1)
        return;
    // Dest stands for the clip's top-left corner: a glyph with top 5 and a clip from row 2 starts
    // 3 rows down.
    dest += (size_t)(row0 - clip[1]) * pitch;
    reader.Skip((row0 - top) * width + col0);
    uint32_t visible = col1 - col0;
    for (uint32_t row = row0; row < row1; ++row) {
        for (uint32_t i = 0; i < visible; ++i) {
            uint8_t v = 0;
            reader.ReadPixel(&v);
            // Keeping the larger coverage stops a glyph's empty pixels from erasing a neighbour it
            // overlaps.
            if (v > dest[i])
                dest[i] = v;
        }
        // Passes the hidden right end of this row and the hidden left start of the next: width 10
        // showing columns 2 to 7 skips 4.
        if (row + 1 < row1)
            reader.Skip(width - visible);
        dest += pitch;
    }
}
