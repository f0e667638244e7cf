// The stored geometry chunk expanded into the run-time geometry chunk: the
// header widened with the section counts, the sections copied or expanded
// in their order.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "engine/model/mdldecomp/ModelDecompBytes.h"

#include <cstring>

namespace {

using ModelDecompBytes::Load;

// The run-time head is the stored one plus 36 bytes of counts: lights at 48, streak systems at 49,
// streak emitters at 50, four emitter words from 52, geosets at 68, visibility lists at 72,
// collision at 76, the unread section at 78, keyed records at 80, lightning at 82. A section that
// is absent leaves its count 0.
constexpr uint32_t STORED_HEAD = 48, RUNTIME_HEAD = 84;

// The bit values do not give the order of the sections; the sequence of tests in
// ModelDecompressGeometry does. SECT_GROUPS has no section of its own and only changes how geosets
// are expanded.
enum : uint32_t {
    SECT_GROUPS    = 0x1,
    SECT_LIGHTS    = 0x2,
    SECT_EMITTERS  = 0x4,
    SECT_GEOSETS   = 0x8,
    SECT_COLLISION = 0x10,
    SECT_CLOTHS    = 0x20,
    SECT_KEYED     = 0x40,
    SECT_LIGHTNING = 0x80,
    SECT_VISLISTS  = 0x100,
    SECT_STREAKS   = 0x200,
    SECT_UNREAD    = 0x400,
};

template <class T>
void Store(std::vector<uint8_t>* out, size_t at, T v) {
    // Patches bytes that out already holds, so at + sizeof(T) must lie within it. memcpy because
    // the offset need not be aligned.
    memcpy(out->data() + at, &v, sizeof(T));
}

// Reads at c and appends to out in step, so sections copied unchanged keep their stored order.
struct Expander {
    ModelCodecCursor      c;
    std::vector<uint8_t>* out;

    bool U32(uint32_t* v) { return c.Read(v); }
    // Copies bytes (count x size) from the cursor to the output.
    bool Copy(uint64_t count, uint64_t size) {
        const uint8_t* p;
        if (!c.TakeArray(count, size, &p))
            return false;
        out->insert(out->end(), p, p + count * size);
        return true;
    }
    // n records of a head of headBytes and a tail the head gives.
    template <class TailOf>
    bool Records(uint32_t n, uint32_t headBytes, TailOf tail) {
        for (uint32_t i = 0; i < n; ++i) {
            // The tail size is computed from the head in place, so the head must be known to fit
            // before tail reads it. The cursor moves only in Copy, which takes head and tail as
            // one block.
            if (!c.Fits(headBytes))
                return false;
            const uint64_t bytes = headBytes + tail(c.Here());
            if (!Copy(1, bytes))
                return false;
        }
        return true;
    }
};

// The material block has no flag and is present in every chunk; its counts come from the stored
// head. A nonzero blit adds one byte to each of the S and T entries: L = 2, S = 3 with blit set
// copies 16 + 30 = 46 bytes.
bool Materials(Expander* e, const uint8_t* h) {
    const uint32_t L = h[24], M = h[25], K = Load<uint16_t>(h + 26), S = h[28], T = h[29], U = Load<uint16_t>(h + 30),
                   blit = Load<uint32_t>(h + 32);
    if (L == 255 || M == 255 || S >= 128 || blit >= 8 || K >= 256 || U >= 256)
        return false;
    const uint32_t B = blit ? 1 : 0;
    if (!e->Copy(1, 8ull * L + (9ull + B) * S))
        return false;
    if (!e->Copy(1, 9ull * M + (3ull + B) * T + 8ull * K))
        return false;
    for (uint32_t k = 0; k < K; ++k) {
        // K zero-terminated strings follow one another. The search is limited to the bytes left,
        // and the terminator is copied with its string.
        const uint8_t* start = e->c.Here();
        const void*    end   = memchr(start, 0, e->c.Left());
        if (!end)
            return false;
        if (!e->Copy(1, static_cast<const uint8_t*>(end) - start + 1))
            return false;
    }
    return e->Copy(U, 8);
}

}  // namespace

bool ModelDecompressGeometry(const void* data, uint32_t bytes, std::vector<uint8_t>* out, uint32_t* classFlags) {
    out->clear();
    *classFlags = 0;
    if (bytes < 5)
        return true;
    // From 5 to 47 bytes there is something stored but no complete head, which is an error, unlike
    // the empty chunk above.
    if (bytes < STORED_HEAD)
        return false;
    const uint8_t* h = static_cast<const uint8_t*>(data);
    *classFlags      = Load<uint32_t>(h + 36);
    out->assign(h, h + STORED_HEAD);
    out->resize(RUNTIME_HEAD, 0);
    Expander e{ModelCodecCursor{h, bytes}, out};
    // The cursor covers the whole chunk, so its positions are offsets from the head, and the
    // closing test can compare against the full size.
    e.c.Seek(STORED_HEAD);
    const uint32_t flags = Load<uint32_t>(h + 8);
    uint32_t       n     = 0;

    if (flags & SECT_LIGHTS) {
        if (!e.U32(&n) || n > 4 || !e.Copy(n, 28))
            return false;
        (*out)[48] = static_cast<uint8_t>(n);
    }
    if (flags & SECT_KEYED) {
        if (!e.U32(&n) || n > 0xFFFF)
            return false;
        const bool ok = e.Records(n, 24, [](const uint8_t* head) {
            // Summed in 64 bits so that large counts cannot wrap to a small size. Counts of 2, 1,
            // 0 and 3 give a record of 24 + 14 + 32 = 70 bytes.
            const uint64_t a = Load<uint32_t>(head + 8), b = Load<uint32_t>(head + 12), c = Load<uint32_t>(head + 16),
                           d = Load<uint32_t>(head + 20);
            return 7 * a + 8 * (b + c + d);
        });
        if (!ok)
            return false;
        Store<uint16_t>(out, 80, static_cast<uint16_t>(n));
    }
    if (!Materials(&e, h))
        return false;
    if (flags & SECT_CLOTHS) {
        uint32_t         storedBytes, count;
        ModelCodecCursor records;
        // The records get a cursor of their own, limited to storedBytes, so a bad record cannot
        // read into the next section.
        if (!e.U32(&storedBytes) || !e.U32(&count) || !count || !e.c.Sub(storedBytes, &records))
            return false;
        // Kept as an offset, not a pointer, since expanding the records can reallocate out. The 8
        // bytes are filled in afterwards, when the run-time size is known.
        const size_t head = out->size();
        out->resize(head + 8);
        // The records must use up exactly the announced bytes; a shortfall fails as well.
        if (!ModelClothDecompress(&records, count, out) || records.pos != storedBytes)
            return false;
        Store<uint32_t>(out, head, static_cast<uint32_t>(out->size() - head - 8));
        Store<uint32_t>(out, head + 4, count);
    }
    if (flags & SECT_LIGHTNING) {
        uint32_t systems, sources, targets;
        if (!e.U32(&systems) || !e.U32(&sources) || !e.U32(&targets) || !systems || !sources || !targets ||
            systems > 0xFFFF || !e.Copy(systems, 48) || !e.Copy(sources, 24) || !e.Copy(targets, 16))
            return false;
        Store<uint16_t>(out, 82, static_cast<uint16_t>(systems));
    }
    if (flags & SECT_GEOSETS) {
        if (!e.U32(&n) || n > 254)
            return false;
        const float reduce1 = Load<float>(h + 40), reduce2 = Load<float>(h + 44);
        // The geosets read through e.c itself, so the cursor stands behind the last one when the
        // loop ends.
        for (uint32_t i = 0; i < n; ++i)
            if (!ModelDecompressGeoset(&e.c, flags & SECT_GROUPS, reduce1, reduce2, out))
                return false;
        Store<uint32_t>(out, 68, n);
    }
    if (flags & SECT_COLLISION) {
        if (!e.U32(&n) || n > 0xFFFF)
            return false;
        const bool ok = e.Records(n, 8, [](const uint8_t* head) {
            // 36 indices and 24 vertices make a record of 8 + 2 * (36 + 144) = 368 bytes.
            const uint64_t indices = Load<uint32_t>(head), vertices = Load<uint32_t>(head + 4);
            // A count of 0 is refused: a tail past any chunk.
            return indices && vertices ? 2 * (indices + 6 * vertices) : UINT64_MAX / 2;
        });
        if (!ok)
            return false;
        Store<uint16_t>(out, 76, static_cast<uint16_t>(n));
    }
    if (flags & SECT_UNREAD) {
        if (!e.U32(&n) || n > 0xFFFF)
            return false;
        const bool ok = e.Records(n, 12, [](const uint8_t* head) {
            const uint64_t a = Load<uint32_t>(head + 4), b = Load<uint32_t>(head + 8);
            // Half the 64-bit range, so adding the 12 head bytes cannot wrap round to a size that
            // fits.
            return a && b ? 2 * (a + 6 * b) : UINT64_MAX / 2;
        });
        if (!ok)
            return false;
        Store<uint16_t>(out, 78, static_cast<uint16_t>(n));
    }
    if (flags & SECT_STREAKS) {
        uint32_t systems, emitters;
        if (!e.U32(&systems) || !e.U32(&emitters) || systems < 1 || systems > 32 || emitters < 1 || emitters > 255 ||
            !e.Copy(systems, 16) || !e.Copy(emitters, 84))
            return false;
        (*out)[49] = static_cast<uint8_t>(systems);
        (*out)[50] = static_cast<uint8_t>(emitters);
    }
    if (flags & SECT_VISLISTS) {
        if (!e.U32(&n))
            return false;
        // n needs no limit of its own: each record takes at least 4 bytes, so too large a count
        // soon runs out of input.
        const bool ok = e.Records(n, 4, [](const uint8_t* head) { return 8ull * Load<uint32_t>(head); });
        if (!ok)
            return false;
        Store<uint32_t>(out, 72, n);
    }
    if (flags & SECT_EMITTERS) {
        uint32_t w[4];
        for (uint32_t& word : w)
            if (!e.U32(&word))
                return false;
        // The first word is the byte length of the data that follows; all four go into the head.
        if (!w[1] || !w[2] || !e.Copy(1, w[0]))
            return false;
        for (int k = 0; k < 4; ++k)
            Store<uint32_t>(out, 52 + 4 * k, w[k]);
    }
    // Bytes left over fail the chunk, which catches a section whose size disagrees with its
    // counts.
    return e.c.pos == e.c.size;
}
