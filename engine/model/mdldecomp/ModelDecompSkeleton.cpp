// The stored skeleton chunk expanded into the run-time skeleton chunk: key
// times and rotations decoded, sequences widened, sound effects bound to
// their sequences, and the sections put in their run-time order.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "engine/model/ModelLoad.h"
#include "base/rtl/Log.h"
#include "engine/model/mdldecomp/ModelDecompBytes.h"

#include <algorithm>
#include <cstring>

namespace {

using ModelDecompBytes::Append;
using ModelDecompBytes::Load;
using ModelDecompBytes::Put;

// Reads a stored skeleton once from front to back, gathering each section in its own byte vector
// while the counts go into a larger header. The sections are joined only at the end, because their
// run-time order differs from the stored one. ModelDecompressSkeleton drives this through Reader,
// and a failed read abandons the whole chunk with the output left empty. Sequences from partial
// skeletons are merged after parsing, and BindSoundEffects runs after that, since its indices
// refer to the final sequence list.
constexpr uint32_t STORED_HEAD = 44, RUNTIME_HEAD = 88, LOOPING_SOUND_ID = 0xD3BDF2C9u, LOOPING_SOUND_SEQ = 0x10000;

// These bits of the header word at byte 8 say which optional sections are present. Their numeric
// order is not the reading order: SK_KEYED_B is 0x400 but its section is read last.
enum : uint32_t {
    SK_POINTS     = 0x8,
    SK_TRANSFORMS = 0x10,
    SK_TEXANIMS   = 0x20,
    SK_KEYED_A    = 0x40,
    SK_VISTRACKS  = 0x80,
    SK_SEQKEYS    = 0x100,
    SK_SOUNDS     = 0x200,
    SK_KEYED_B    = 0x400,
    SK_KEYED_C    = 0x800,
    SK_KEYED_E    = 0x1000,
    SK_KEYED_D    = 0x2000,
    SK_LISTS      = 0x4000,
    SK_EVENTS     = 0x8000,
};

// A failed read may come after part of a record has been appended, so a caller must discard its
// vectors when a method returns false.
struct Reader {
    ModelCodecCursor c;

    bool           U32(uint32_t* v) { return c.Read(v); }
    const uint8_t* Take(uint64_t count, uint64_t size) { return c.TakeArray(count, size); }
    bool           Copy(std::vector<uint8_t>* out, uint64_t count, uint64_t size) {
                  const uint8_t* p = Take(count, size);
                  // Nothing is appended until Take has returned the array, so a count it refuses
                  // never becomes a copy length.
                  if (p)
            Append(out, p, static_cast<size_t>(count * size));
        return p != nullptr;
    }
    // n records {u32 id, u32 m, m x keyBytes}.
    bool Keyed(std::vector<uint8_t>* out, uint32_t n, uint32_t keyBytes) {
        for (uint32_t i = 0; i < n; ++i) {
            // The 8-byte head carries its own key count: with m = 3 and keyBytes = 8 the record
            // takes 8 + 24 = 32 bytes and is copied unchanged.
            const uint8_t* head = Take(1, 8);
            if (!head)
                return false;
            Append(out, head, 8);
            if (!Copy(out, Load<uint32_t>(head + 4), keyBytes))
                return false;
        }
        return true;
    }
    // count key times (delta-delta) and count x valueBytes values.
    bool Track(std::vector<uint8_t>* out, uint32_t count, uint32_t valueBytes) {
        std::vector<uint32_t> times;
        if (!ExpandUnsignedDeltaDeltaVLEToDword(&c, count, &times))
            return false;
        // Times leave as full 32-bit words and the values follow as stored: 2 keys of 12 bytes
        // give 8 + 24 = 32 bytes.
        Append(out, times.data(), 4 * times.size());
        return Copy(out, count, valueBytes);
    }
};


// Binds the 21-byte sound effect records to sequence indices; writes the
// section and returns the kept count.
uint32_t BindSoundEffects(const std::wstring& name, const std::vector<uint8_t>& sequences,
                          const std::vector<std::vector<uint8_t>>& records, const uint8_t* extras, uint32_t extraCount,
                          std::vector<uint8_t>* out) {
    // The id sits one byte into each 23-byte sequence. The binary search below needs these ids in
    // ascending order.
    std::vector<uint32_t> ids;
    for (size_t at = 0; at + 23 <= sequences.size(); at += 23)
        ids.push_back(Load<uint32_t>(sequences.data() + at + 1));
    struct Bound {
        uint32_t       seq;
        int32_t        time;
        const uint8_t* rec;
    };
    // Each kept entry points into records, which must therefore stay unchanged until the section
    // is written.
    std::vector<Bound> kept;
    for (const std::vector<uint8_t>& r : records) {
        const uint32_t id = Load<uint32_t>(r.data() + 4), variant = Load<uint16_t>(r.data() + 8);
        // The variant counts on from the first sequence with the id. With ids 5, 5, 9, id 5
        // variant 1 gives index 1; variant 2 gives index 2, whose id is 9, so that effect is not
        // bound.
        const size_t   first = std::lower_bound(ids.begin(), ids.end(), id) - ids.begin();
        const size_t   index = first + variant;
        if (index < ids.size() && ids[index] == id) {
            kept.push_back({static_cast<uint32_t>(index), Load<int32_t>(r.data()), r.data()});
        } else if (id == LOOPING_SOUND_ID) {
            // The looping id needs no sequence of its own: it gets the fixed index 0x10000 and
            // time 0, which sorts it behind the sequences with smaller indices.
            kept.push_back({LOOPING_SOUND_SEQ, 0, r.data()});
        } else {
            LogMsg(2, "Model (%S): Sound effect missing sequence %u:%u", name.c_str(), id, variant);
        }
    }
    // Sorted by sequence and then by time; the stable sort leaves effects with the same sequence
    // and time in stored order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Bound& a, const Bound& b) { return a.seq != b.seq ? a.seq < b.seq : a.time < b.time; });
    // The section is split into arrays: first a sequence index for each kept effect, then an
    // 18-byte body for each in the same order, then the 12-byte extras. The byte at record offset
    // 10 is widened to 32 bits.
    for (const Bound& b : kept)
        Put<uint32_t>(out, b.seq);
    for (const Bound& b : kept) {
        Put<int32_t>(out, b.time);
        Put<uint32_t>(out, b.rec[10]);
        Append(out, b.rec + 11, 10);  // distance scale, x, y, z
    }
    Append(out, extras, 12 * size_t(extraCount));
    return static_cast<uint32_t>(kept.size());
}

}  // namespace

bool ModelDecompressSkeleton(const std::wstring& name, const void* data, uint32_t bytes, std::vector<uint8_t>* out,
                             uint32_t* classFlags, std::vector<uint8_t>* cylinders, uint32_t* cylinderCount, HRiff in,
                             uint32_t selfId, std::vector<std::wstring>* partials) {
    out->clear();
    cylinders->clear();
    *classFlags    = 0;
    *cylinderCount = 0;
    // A chunk of fewer than 5 bytes counts as an empty skeleton and succeeds with no output; from
    // 5 to 43 bytes the header is incomplete and the chunk is refused.
    if (bytes < 5)
        return true;
    if (bytes < STORED_HEAD)
        return false;
    const uint8_t* h = static_cast<const uint8_t*>(data);
    Reader         r{ModelCodecCursor{h, bytes}};
    r.c.Seek(STORED_HEAD);
    *classFlags          = Load<uint32_t>(h + 28);
    // The class flags are handed out before any section is parsed, so the caller has them for its
    // log and signature even when parsing fails.
    const uint32_t flags = Load<uint32_t>(h + 8), cylCount = Load<uint32_t>(h + 20), seqCount = Load<uint32_t>(h + 24);
    std::vector<uint8_t> head(h, h + STORED_HEAD);
    // The 44 added bytes start at zero, so a section whose flag is clear reads as count 0 without
    // further work.
    head.resize(RUNTIME_HEAD, 0);
    auto set32 = [&head](size_t at, uint32_t v) { memcpy(head.data() + at, &v, 4); };
    auto set16 = [&head](size_t at, uint32_t v) {
        const uint16_t w = static_cast<uint16_t>(v);
        memcpy(head.data() + at, &w, 2);
    };

    std::vector<uint8_t> cyl, points, transforms, seqKeys, sequences, lists, sounds, texAnims, keyed[5], events,
        visTracks;
    uint32_t n = 0;
    // Cylinders have no flag bit; their count comes straight from the header and may be zero.
    if (!r.Copy(&cyl, cylCount, 16))
        return false;
    if (flags & SK_POINTS) {
        if (!r.U32(&n) || !r.Copy(&points, n, 24))
            return false;
        set32(52, n);
    }
    if (flags & SK_TRANSFORMS) {
        uint32_t chunkFlags;
        if (!r.U32(&n) || !r.U32(&chunkFlags))
            return false;
        // The 16-byte heads of all transforms must stand together before the variable-length key
        // data, so the counts and tracks collect in tails and are appended after the loop.
        std::vector<uint8_t> tails;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* th = r.Take(1, 22);
            if (!th)
                return false;
            Append(&transforms, th, 16);
            const uint16_t t = Load<uint16_t>(th + 16), rot = Load<uint16_t>(th + 18), s = Load<uint16_t>(th + 20);
            Append(&tails, th + 16, 6);
            if (!r.Track(&tails, t, 12))
                return false;
            std::vector<uint32_t> times;
            std::vector<float>    quats;
            // Rotation keys have their own coding, so they bypass Track, but they leave in the
            // same shape: all times, then all values.
            if (!ModelDecodeRotationKeys(&r.c, rot, &times, &quats))
                return false;
            Append(&tails, times.data(), 4 * times.size());
            Append(&tails, quats.data(), 4 * quats.size());
            if (!r.Track(&tails, s, 12))
                return false;
        }
        Append(&transforms, tails.data(), tails.size());
        set32(44, n);
        set32(48, chunkFlags);
    }
    if (flags & SK_SEQKEYS) {
        // All the 4-byte times come first, then all the 1-byte values, so n keys take 5n bytes.
        // The limit on n exists because the header holds this count in 16 bits.
        if (!r.U32(&n) || n > 0xFFFF || !r.Copy(&seqKeys, n, 4) || !r.Copy(&seqKeys, n, 1))
            return false;
        set16(60, n);
    }
    for (uint32_t i = 0; i < seqCount; ++i) {
        const uint8_t* stored = r.Take(1, 22);
        if (!stored)
            return false;
        uint8_t wide[23];
        // A stored sequence has 22 bytes and a run-time one 23; the merging and binding below rely
        // on the wider size.
        ModelWidenSequence(stored, wide);
        Append(&sequences, wide, 23);
    }
    if (flags & SK_LISTS) {
        // A set flag with zero lists is refused here, unlike the other counted sections.
        if (!r.U32(&n) || !n || n > 0xFFFF)
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* lh = r.Take(1, 16);
            if (!lh)
                return false;
            Append(&lists, lh, 16);
            if (!r.Copy(&lists, Load<uint32_t>(lh + 12), 4))
                return false;
        }
        set16(82, n);
    }
    std::vector<std::vector<uint8_t>> soundRecords;
    const uint8_t*                    soundExtras     = nullptr;
    uint32_t                          soundExtraCount = 0;
    if (flags & SK_SOUNDS) {
        uint32_t w;
        if (!r.U32(&w) || !r.U32(&soundExtraCount))
            return false;
        // The low 16 bits are the record count and bit 16 picks the record size: 0x10003 means
        // three records of 21 bytes, 0x3 means three of 20. The short ones are widened, so binding
        // sees a single layout.
        const uint32_t count = w & 0xFFFF, size = (w & 0x10000) ? 21 : 20;
        soundRecords.assign(count, std::vector<uint8_t>(21));
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* rec = r.Take(1, size);
            if (!rec)
                return false;
            if (size == 21)
                memcpy(soundRecords[i].data(), rec, 21);
            else
                ModelWidenSoundEffect(rec, soundRecords[i].data());
        }
        soundExtras = r.Take(soundExtraCount, 12);
        if (!soundExtras)
            return false;
    }
    if (flags & SK_KEYED_A) {
        if (!r.U32(&n) || n > 0xFFFF || !r.Keyed(&keyed[0], n, 8))
            return false;
        set16(80, n);
    }
    if (flags & SK_TEXANIMS) {
        uint32_t parameter;
        if (!r.U32(&n) || !r.U32(&parameter))
            return false;
        std::vector<uint8_t> tails;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* th = r.Take(1, 24);
            if (!th)
                return false;
            Append(&texAnims, th, 20);
            Append(&tails, th + 20, 4);
            if (!r.Track(&tails, Load<uint16_t>(th + 20), 12) || !r.Track(&tails, Load<uint16_t>(th + 22), 12))
                return false;
        }
        Append(&texAnims, tails.data(), tails.size());
        set32(72, n);
        set32(76, parameter);
    }
    // Each row gives the flag, key size, index in keyed and header byte for the count. The row
    // order is the stored order, so D is read before E, and a one-byte count limits n to 255.
    const struct {
        uint32_t flag, keyBytes, list, at;
    } lists8[] = {{SK_KEYED_C, 8, 2, 85}, {SK_KEYED_D, 5, 3, 86}, {SK_KEYED_E, 20, 4, 87}};
    for (const auto& k : lists8) {
        if (!(flags & k.flag))
            continue;
        if (!r.U32(&n) || n > 0xFF || !r.Keyed(&keyed[k.list], n, k.keyBytes))
            return false;
        head[k.at] = static_cast<uint8_t>(n);
    }
    if (flags & SK_EVENTS) {
        if (!r.U32(&n) || n > 0xFFFF)
            return false;
        const uint8_t* times    = r.Take(n, 4);
        const uint8_t* disabled = r.Take(n, 1);
        const uint8_t* names    = r.Take(n, 1);
        if (!times || !disabled || !names)
            return false;
        // The times stay together, while the two byte arrays are interleaved as pairs of 32-bit
        // words, turning 2n stored bytes into 8n.
        Append(&events, times, 4 * size_t(n));
        for (uint32_t i = 0; i < n; ++i) {
            Put<uint32_t>(&events, disabled[i]);
            Put<uint32_t>(&events, names[i]);
        }
        set16(62, n);
    }
    if (flags & SK_VISTRACKS) {
        if (!r.U32(&n))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* vh = r.Take(1, 12);
            if (!vh)
                return false;
            Append(&visTracks, vh, 12);
            if (!r.Copy(&visTracks, Load<uint32_t>(vh + 4), 4))
                return false;
        }
        set32(56, n);
    }
    if (flags & SK_KEYED_B) {
        if (!r.U32(&n) || n > 0xFF || !r.Keyed(&keyed[1], n, 8))
            return false;
        head[84] = static_cast<uint8_t>(n);
    }
    // The sections must use up the chunk exactly; even one byte left over makes it invalid.
    if (r.c.pos != r.c.size)
        return false;

    if (in) {
        // Partial skeleton files add the sequences their ids bring.
        std::vector<ModelPartialSkeleton> records(1);
        // Entry 0 is this skeleton itself, with the key table split back into its 4-byte times and
        // 1-byte values.
        const uint32_t                    keys = static_cast<uint32_t>(seqKeys.size() / 5);
        records[0].sequences                   = sequences;
        records[0].keyTimes.resize(keys);
        memcpy(records[0].keyTimes.data(), seqKeys.data(), 4 * size_t(keys));
        records[0].keyValues.assign(seqKeys.begin() + 4 * keys, seqKeys.end());
        uint32_t transformCount;
        memcpy(&transformCount, head.data() + 44, 4);
        MdlBloat(in, selfId, Load<uint32_t>(h + 12), transformCount, Load<uint32_t>(h + 16), &records);
        std::vector<uint8_t> merged, table;
        // After a failed merge the last partial is dropped and the rest are tried again. If the
        // third of three cannot be combined, the first two are still used; if none can, the
        // skeleton keeps its own sequences.
        while (records.size() > 1 && !ModelMergeSequences(records, &merged, &table)) {
            LogMsg(2, "failed to combine skeleton %S", ModelFileIdText(records.back().name.c_str()).c_str());
            records.pop_back();
        }
        if (records.size() > 1) {
            sequences = std::move(merged);
            seqKeys   = std::move(table);
            // The merge changes both totals, so the header counts written earlier must be replaced
            // to match the new sections.
            set32(24, static_cast<uint32_t>(sequences.size() / 23));
            set16(60, static_cast<uint32_t>(seqKeys.size() / 5));
            for (size_t k = 1; k < records.size() && partials; ++k)
                partials->push_back(records[k].name);
        }
    }
    // Binding waits until now because merged sequences can shift the indices. The header gets the
    // kept count, which may be lower than the stored one.
    if (flags & SK_SOUNDS) {
        set32(64, BindSoundEffects(name, sequences, soundRecords, soundExtras, soundExtraCount, &sounds));
        set32(68, soundExtraCount);
    }

    *out = std::move(head);
    // This order is the run-time layout. It differs from the reading order: visibility tracks move
    // ahead of the sequence keys, and events go last.
    for (const std::vector<uint8_t>* part :
         {&cyl, &points, &transforms, &visTracks, &seqKeys, &sequences, &lists, &sounds, &texAnims, &keyed[0],
          &keyed[1], &keyed[2], &keyed[3], &keyed[4], &events})
        Append(out, part->data(), part->size());
    *cylinders     = cyl;
    *cylinderCount = cylCount;
    return true;
}
