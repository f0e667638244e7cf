// Band geometry: one textured quad per band, indices restarting on every
// texture page.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"

#include <algorithm>

// Lays the bands out from left to right as quads and fills the vertex, index and page-start
// arrays, replacing what they held. The band object supplies each band's size, page and position
// in the page; x carries the pen from one quad to the next. Bands must come in rising page order,
// since index restarts and page starts are both derived from the page changes.
void FontBuildBandGeometry(float height, const float origin[3], const float clip[4], uint32_t,
                           uint32_t imageHeight, const CFontBand& band, uint32_t bandCount,
                           std::vector<float>* vertices, std::vector<uint16_t>* indices,
                           std::vector<uint32_t>* pageStarts) {
    uint32_t pages, full[2], last[2];
    band.GetPageLayout(&pages, full, last, nullptr, nullptr);
    // Four vertices of five floats (x, y, z, u, v) and two triangles per band.
    vertices->assign((size_t)bandCount * 20, 0.0f);
    indices->assign((size_t)bandCount * 6, 0);
    pageStarts->assign(pages + 1, 0);
    float x = std::max(origin[0], clip[0]), y = std::max(origin[1], clip[1]), z = origin[2];
    float scale = imageHeight ? height / (float)imageHeight : 0;
    // The quads end at the text's last row: the band's rows below it are
    // empty, and in a shared sheet they are someone else's.
    float rows = (float)(band.m_clip[3] - band.m_clip[1]);
    uint32_t lastPage = 0, pageFirstVertex = 0;
    for (uint32_t i = 0; i < bandCount; ++i) {
        uint32_t dims[2], page, pos[2];
        band.GetBandRect(i, dims, nullptr, nullptr);
        band.GetBandPlacement(i, &page, pos);
        ASSERT(page >= lastPage);
        if (page != lastPage)
            pageFirstVertex = 4 * i;
        lastPage = page;
        // The last page can have its own size, so texture coordinates must be divided by the size
        // of the page they refer to.
        const uint32_t* size = page + 1 == pages ? last : full;
        float pw = (float)size[0], ph = (float)size[1];
        float wb = (float)dims[0];
        float u0 = pos[0] / pw, u1 = (pos[0] + wb) / pw;
        float v0 = pos[1] / ph, v1 = (pos[1] + rows) / ph;
        // The quad spans one pixel less than the band's width, and the next quad starts at its
        // right edge: a width of 256 at scale 0.5 moves x by 127.5.
        float right = x + scale * (wb - 1), top = y + scale * rows;
        float quad[4][5] = {{x, top, z, u0, v0}, {right, top, z, u1, v0}, {x, y, z, u0, v1}, {right, y, z, u1, v1}};
        std::copy(&quad[0][0], &quad[0][0] + 20, vertices->data() + (size_t)i * 20);
        // Indices count from the page's first vertex: if band 3 opens a new page, pageFirstVertex
        // is 12 and its k is 0.
        uint16_t k = (uint16_t)(4 * i - pageFirstVertex);
        uint16_t pattern[6] = {k, (uint16_t)(k + 1), (uint16_t)(k + 2), (uint16_t)(k + 2), (uint16_t)(k + 1),
                               (uint16_t)(k + 3)};
        std::copy(pattern, pattern + 6, indices->data() + (size_t)i * 6);
        // Each band overwrites the end of its page, so the page's last band decides it.
        if (page + 1 < pageStarts->size())
            (*pageStarts)[page + 1] = 4 * (i + 1);
        x = right;
    }
    // A page without bands takes the start before it and so spans no vertices: 0, 8, 0, 12 becomes
    // 0, 8, 8, 12.
    for (size_t p = 1; p < pageStarts->size(); ++p)
        (*pageStarts)[p] = std::max((*pageStarts)[p], (*pageStarts)[p - 1]);
}
