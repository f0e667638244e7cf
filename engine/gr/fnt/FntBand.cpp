// Text bands: the coverage image of a line, cut into bands that overlap by
// one column, and their placement on texture pages 256 rows high.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Works out which pixels of a line of text are visible, allocates the coverage image for one band
// with its mip levels, and maps band numbers to text columns and to places on texture pages. The
// constructor turns the world-space clip into a pixel rectangle and Alloc derives the band size
// from it; the band and page queries compute from those two and store nothing. A full band is 256
// texels wide and advances 255 columns, which gives the shared column.
static uint32_t Pow2AtLeast(uint32_t v) {
    uint32_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Rounds down, so it is exact for the powers of two passed here; 0 and 1 both give 0.
static uint32_t Log2(uint32_t v) {
    uint32_t l = 0;
    while (v > 1) {
        v >>= 1;
        ++l;
    }
    return l;
}

CFontBand::CFontBand(float height, float x, float y, const float clip[4], uint32_t w, uint32_t h)
    : m_bandDims{4, 4}, m_levelCount(0), m_levels(nullptr), m_clip{0, 0, 0, 0} {
    float width = w && h ? height * (float)w / (float)h : 0;
    if (w && h && width > 0 && height > 0) {
        // World y points up but image rows count down, so the lower clip edge moves bottom and the
        // upper one moves top. Near edges round down and far edges up, so a partly visible pixel
        // is kept.
        double left = 0, top = 0, right = w, bottom = h;
        if (x < clip[0])
            left = std::floor((clip[0] - x) * w / width);
        if (x + width > clip[2])
            right = std::ceil(w * std::max(0.0f, clip[2] - x) / width);
        if (y < clip[1])
            bottom = h - std::floor((clip[1] - y) * h / height);
        if (y + height > clip[3])
            top = std::floor((y + height - clip[3]) * h / height);
        // Tested as doubles, since a negative edge can't be converted to unsigned. Text wholly
        // outside leaves the clip all zero, and Alloc still makes a minimal 4 x 4 band.
        if (left < right && top < bottom) {
            m_clip[0] = (uint32_t)std::max(0.0, left);
            m_clip[1] = (uint32_t)std::max(0.0, top);
            m_clip[2] = (uint32_t)std::min((double)w, right);
            m_clip[3] = (uint32_t)std::min((double)h, bottom);
            if (m_clip[0] >= m_clip[2] || m_clip[1] >= m_clip[3])
                memset(m_clip, 0, sizeof(m_clip));
        }
    }
    Alloc(true);
}

CFontBand::~CFontBand() { free(m_levels); }

void CFontBand::Alloc(bool mipChain) {
    // The extra columns are one before and one after the text; the extra row is one more than the
    // text's. A clip of 300 x 20 gives 302 x 21, and so a band of 256 x 32 with 9 levels.
    uint32_t w = m_clip[2] - m_clip[0] + 2, h = m_clip[3] - m_clip[1] + 1;
    if (mipChain) {
        w = std::max(4u, Pow2AtLeast(std::min(w, FONT_MAX_CY)));
        h = std::max(4u, Pow2AtLeast(std::min(h, FONT_MAX_CY)));
        m_levelCount = std::max(Log2(w), Log2(h)) + 1;
    } else {
        w = std::max(4u, w);
        h = std::max(4u, h);
        m_levelCount = 1;
    }
    m_bandDims[0] = w;
    m_bandDims[1] = h;
    size_t bytes = 0;
    for (uint32_t i = 0; i < m_levelCount; ++i)
        bytes += (size_t)std::max(w >> i, 1u) * std::max(h >> i, 1u);
    // The pointer table and the pixels of all levels share one block, so the destructor frees
    // once. A repeated call may move the block and invalidates pointers taken from GetLevels.
    size_t table = sizeof(uint8_t*) * (m_levelCount + 1);
    m_levels = (uint8_t**)realloc(m_levels, table + bytes);
    uint8_t* p = (uint8_t*)m_levels + table;
    for (uint32_t i = 0; i < m_levelCount; ++i) {
        m_levels[i] = p;
        p += (size_t)std::max(w >> i, 1u) * std::max(h >> i, 1u);
    }
    m_levels[m_levelCount] = nullptr;
}

uint8_t* CFontBand::Clear() {
    memset(m_levels[0], 0, (size_t)m_bandDims[0] * m_bandDims[1]);
    return m_levels[0];
}

bool CFontBand::GetBandRect(uint32_t band, uint32_t dims[2], uint32_t rect[4], uint32_t* nextClipLeft) const {
    ASSERT(dims || rect || nextClipLeft);
    uint32_t bw = m_bandDims[0];
    // With 256-wide bands and a clip of 0 to 300, band 0 covers columns -1 to 254 and band 1
    // starts at 255 with its first column at 254, the shared one.
    uint32_t s = m_clip[0] + band * (bw - 1);
    if (s > m_clip[2])
        return false;
    uint32_t end = s + bw - 1, texels = bw;
    // The last band ends one column past the text and shrinks to the power of two it needs: in
    // that example 300 - 255 + 2 = 47 columns take 64 texels.
    if (s + bw - 2 > m_clip[2]) {
        end = m_clip[2] + 1;
        texels = std::max(4u, Pow2AtLeast(m_clip[2] - s + 2));
    }
    if (dims) {
        dims[0] = texels;
        dims[1] = m_bandDims[1];
    }
    if (rect) {
        // For a clip starting at 0 this wraps to 0xffffffff, to be read as -1.
        rect[0] = s - 1;  // one column before the text for band 0
        rect[1] = m_clip[1];
        rect[2] = end;
        rect[3] = m_clip[3];
    }
    if (nextClipLeft)
        *nextClipLeft = end - 1;
    return true;
}

// Bands 32 high stack 8 to a page; a band taller than a page still counts as one.
static uint32_t BandsPerPage(uint32_t bandHeight) { return std::max(1u, FONT_MAX_CY / bandHeight); }

void CFontBand::GetBandPlacement(uint32_t band, uint32_t* page, uint32_t pos[2]) const {
    uint32_t perPage = BandsPerPage(m_bandDims[1]);
    *page = band / perPage;
    pos[0] = 0;
    pos[1] = (band % perPage) * m_bandDims[1];
}

uint32_t CFontBand::GetPageLayout(uint32_t* pages, uint32_t fullDims[2], uint32_t lastDims[2], uint32_t* fullLevels,
                                  uint32_t* lastLevels) const {
    uint32_t bh = m_bandDims[1];
    uint32_t perPage = BandsPerPage(bh);
    uint32_t e = m_clip[2] - m_clip[0] + 2;
    // Rounds up (e - 2) / 255, with at least one band: 256 columns fit in one, 257 need two. The
    // constants assume the power-of-two sizes of Alloc(true).
    uint32_t n = (e + 253) / 255;
    uint32_t count = (n + perPage - 1) / perPage;
    uint32_t onLast = (n - 1) % perPage + 1;
    uint32_t lastWidth = e <= 256 ? e : e - (n - 1) * 255;
    uint32_t w, h;
    // Several bands on the last page mean full width; a lone band may use a narrower page, though
    // never narrower than it is high.
    if (onLast > 1) {
        w = 256;
        h = std::max(4u, Pow2AtLeast(onLast * bh));
    } else {
        w = std::max(std::max(4u, bh), Pow2AtLeast(lastWidth));
        h = bh;
    }
    // Keeps the width at most 8 times the height: 256 x 16 becomes 256 x 32.
    while (Log2(w) > Log2(h) + 3)
        h *= 2;
    uint32_t last = std::min(m_levelCount, std::max(Log2(w), Log2(h)) + 1);
    *pages = count;
    lastDims[0] = w;
    lastDims[1] = h;
    // With two or more pages, all but the last are full 256 x 256 pages; a single page is both the
    // first and the last.
    fullDims[0] = count >= 2 ? 256 : w;
    fullDims[1] = count >= 2 ? 256 : h;
    if (fullLevels)
        *fullLevels = count >= 2 ? m_levelCount : last;
    if (lastLevels)
        *lastLevels = last;
    return last;
}
