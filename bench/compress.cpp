// Compression and CRC speed against zlib (level 6), on a corpus made here
// from fixed seeds (text-like and binary-like). Speed ratios are ours /
// reference in the same run (above 1 is faster); size ratio = our stream /
// reference stream. The delta method has no counterpart in the reference: its
// row shows figures only.
#include "base/compress/Cmp.h"
#include "base/rtl/Crc.h"
#include "BenchGoal.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Makes repeatable test data, then times our compressor, decompressor and CRC in turns with
// zlib's. Corpus measures one large buffer, alone or as a delta against an older one, and
// SmallFiles measures many short pieces. Both time compression first, because the decompression
// runs read the streams and lengths it leaves behind, and both check our round trip before
// printing figures. Ratios go to BenchRatio with their goals, and the exit code comes from the
// goal summary.
typedef std::vector<uint8_t> Bytes;

// The same bytes and seed give the same text on every platform, since the standard fixes the
// sequence of mt19937 and no library distribution is used.
static Bytes MakeText(uint32_t bytes, uint32_t seed) {
    static const char* words[] = {
        "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be", "by", "on",
        "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have", "an", "had", "they",
        "you", "were", "their", "one", "all", "we", "can", "her", "has", "there", "been", "if", "more", "when",
        "will", "would", "who", "so", "no", "archive", "window", "frame", "player", "guild", "sword", "quest",
        "skarnhold", "mountain", "river", "merchant", "silver", "dragon", "castle", "north", "winter",
    };
    const uint32_t n = sizeof(words) / sizeof(words[0]);
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(bytes + 64);
    uint32_t sentence = 0;
    while (b.size() < bytes) {
        // Skewed word choice, like natural text.
        uint32_t r = rng() % 1000;
        // Squaring favours the front of the list. With 65 words, r = 500 gives 250 * 65 / 1000 =
        // 16, so half the draws fall on the first 17 words; the largest r, 999, gives 64, the last
        // valid index.
        uint32_t w = (r * r / 1000) * n / 1000;
        const char* word = words[w];
        b.insert(b.end(), word, word + strlen(word));
        if (++sentence % 12 == 0) {
            b.push_back('.');
            b.push_back('\n');
            if (rng() % 3 == 0) {
                char num[16];
                int len = snprintf(num, sizeof(num), "%u ", unsigned(rng() % 100000));
                b.insert(b.end(), num, num + len);
            }
        } else {
            b.push_back(' ');
        }
    }
    // The last pass may run past the end, by 16 bytes at most, so the text is cut to the exact
    // size, perhaps inside a word.
    b.resize(bytes);
    return b;
}

// Records of slowly changing integers and floats, with some noise.
static Bytes MakeBinary(uint32_t bytes, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(bytes + 64);
    uint32_t id = 1000, t = 0;
    float x = 0, y = 0;
    while (b.size() < bytes) {
        id += 1 + rng() % 3;
        t += rng() % 50;
        // The cast to int comes before the subtraction, as an unsigned value below 100 would wrap
        // to a huge one. The steps run from -100/64 to 99/64.
        x += float(int(rng() % 200) - 100) / 64.0f;
        y += float(int(rng() % 200) - 100) / 64.0f;
        // Seven records in eight on average carry the same flags, and the others a random word,
        // which breaks up the repeats.
        uint32_t flags = (rng() % 8 == 0) ? rng() : 0x00010002;
        uint8_t rec[24];
        memcpy(rec, &id, 4);
        memcpy(rec + 4, &t, 4);
        memcpy(rec + 8, &x, 4);
        memcpy(rec + 12, &y, 4);
        memcpy(rec + 16, &flags, 4);
        uint32_t noise = rng() & 0xFF;
        memcpy(rec + 20, &noise, 4);
        b.insert(b.end(), rec, rec + sizeof(rec));
    }
    // Records are 24 bytes, so a size that is no multiple of 24 ends in a partial one: 4 MiB holds
    // 174762 whole records and the first 16 bytes of another.
    b.resize(bytes);
    return b;
}

static double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best times of two pieces of work run in turns, so that a noisy machine
// slows both alike.
template <class A, class B>
static void BestPair(int runs, A ours, B reference, double* oursSeconds, double* referenceSeconds) {
    *oursSeconds = *referenceSeconds = 1e30;
    // The minimum is kept because interruptions can only add time. At least one run is needed, or
    // both results stay at 1e30.
    for (int i = 0; i < runs; ++i) {
        auto t = std::chrono::steady_clock::now();
        ours();
        *oursSeconds = std::min(*oursSeconds, Seconds(t));
        t = std::chrono::steady_clock::now();
        reference();
        *referenceSeconds = std::min(*referenceSeconds, Seconds(t));
    }
}

// Lowest accepted speed ratios. At 0.8 our compression may take up to 1.25 times as long as the
// reference; at 1.2 our decompression may take at most about 0.83 of its time.
static const double COMPRESS_GOAL = 0.8, DECOMPRESS_GOAL = 1.2, CRC_GOAL = 1.0;

// Both sides handle the same bytes, so speed ours / reference is the times turned over: 0.10 s for
// the reference and 0.08 s for ours give 1.25.
static void SpeedRow(const char* name, double tComp, double tDecomp, double tRefComp, double tRefDecomp) {
    printf("%-22s compress ", name);
    BenchRatio(tRefComp / tComp, COMPRESS_GOAL);
    printf("   decompress ");
    BenchRatio(tRefDecomp / tDecomp, DECOMPRESS_GOAL);
    printf("\n");
}

static int Corpus(const char* name, const Bytes& src, const Bytes* old) {
    const uint32_t n = uint32_t(src.size());
    const uint8_t* oldData = old ? old->data() : nullptr;
    const uint32_t oldBytes = old ? uint32_t(old->size()) : 0;
    // CmpCompress is passed no separate output capacity, so its stream has to fit in the n bytes
    // given here.
    Bytes ours(n), back(n);
    uint32_t oursBytes = 0;
    bool ok = true;
    auto compressOurs = [&] { CmpCompress(ours.data(), &oursBytes, src.data(), n, oldData, oldBytes, 0); };
    auto decompressOurs = [&] { ok &= CmpDecompress(back.data(), n, ours.data(), oursBytes, oldData, oldBytes); };
    uLongf refBytes = compressBound(n);
    Bytes ref(refBytes), refBack(n);
    auto compressRef = [&] {
        // compress2 reads the capacity from refBytes and overwrites it with the stream length.
        // Without the reset, the second run would offer only the length the first one wrote.
        refBytes = compressBound(n);
        compress2(ref.data(), &refBytes, src.data(), n, Z_DEFAULT_COMPRESSION);
    };
    auto decompressRef = [&] {
        uLongf outBytes = n;
        uncompress(refBack.data(), &outBytes, ref.data(), refBytes);
    };
    double tComp, tDecomp, tRefComp, tRefDecomp;
    if (old) {
        // No counterpart in the reference: our figures only.
        BestPair(3, compressOurs, [] {}, &tComp, &tRefComp);
        BestPair(5, decompressOurs, [] {}, &tDecomp, &tRefDecomp);
    } else {
        BestPair(5, compressOurs, compressRef, &tComp, &tRefComp);
        BestPair(9, decompressOurs, decompressRef, &tDecomp, &tRefDecomp);
    }
    // ok gathers the result of every decompression run, while the byte comparison looks at what
    // the last run left in back.
    if (!ok || back != src) {
        BenchFail((std::string(name) + ": round trip").c_str());
        return 1;
    }
    if (old) {
        printf("%-22s %8u bytes  ours %.3f of input, compress %.0f MB/s, decompress %.0f MB/s\n", name, n,
               double(oursBytes) / n, n / tComp / 1e6, n / tDecomp / 1e6);
        return 0;
    }
    // A size ratio below 1 means our stream is the smaller one.
    printf("%-22s %8u bytes  size ratio %.3f (ours %.3f of input, reference %.3f)\n", name, n,
           double(oursBytes) / double(refBytes), double(oursBytes) / n, double(refBytes) / n);
    printf("%-22s reference %.0f MB/s compress, %.0f MB/s decompress\n", "", n / tRefComp / 1e6,
           n / tRefDecomp / 1e6);
    SpeedRow("", tComp, tDecomp, tRefComp, tRefDecomp);
    return 0;
}

// Many small files, as the archive holds them: per-call costs show here.
static int SmallFiles(const Bytes& src, uint32_t pieceBytes) {
    // Division drops a tail shorter than one piece. For 4 MiB in pieces of 2048 bytes there are
    // 2048 pieces and no tail.
    const uint32_t pieces = uint32_t(src.size()) / pieceBytes;
    std::vector<Bytes> ours(pieces, Bytes(pieceBytes)), refs(pieces);
    std::vector<uint32_t> oursBytes(pieces);
    std::vector<uLongf> refBytes(pieces);
    Bytes back(pieceBytes);
    uLongf refBound = compressBound(pieceBytes);
    bool ok = true;
    auto piece = [&](uint32_t i) { return src.data() + size_t(i) * pieceBytes; };
    double tComp, tDecomp, tRefComp, tRefDecomp;
    BestPair(
        5,
        [&] {
            for (uint32_t i = 0; i < pieces; ++i)
                CmpCompress(ours[i].data(), &oursBytes[i], piece(i), pieceBytes, nullptr, 0, 0);
        },
        [&] {
            for (uint32_t i = 0; i < pieces; ++i) {
                // Only the first run allocates here; later ones find the size already right, so
                // the best of the five is free of that cost.
                refs[i].resize(refBound);
                refBytes[i] = refBound;
                compress2(refs[i].data(), &refBytes[i], piece(i), pieceBytes, Z_DEFAULT_COMPRESSION);
            }
        },
        &tComp, &tRefComp);
    BestPair(
        9,
        [&] {
            // All pieces unpack into the one buffer, so only the return values are checked while
            // the clock runs.
            for (uint32_t i = 0; i < pieces; ++i)
                ok &= CmpDecompress(back.data(), pieceBytes, ours[i].data(), oursBytes[i], nullptr, 0);
        },
        [&] {
            for (uint32_t i = 0; i < pieces; ++i) {
                uLongf outBytes = pieceBytes;
                uncompress(back.data(), &outBytes, refs[i].data(), refBytes[i]);
            }
        },
        &tDecomp, &tRefDecomp);
    uint64_t oursTotal = 0, refTotal = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        // This untimed pass compares the contents, piece by piece, before the buffer is
        // overwritten. The comparison is skipped when decompression reports failure.
        ok &= CmpDecompress(back.data(), pieceBytes, ours[i].data(), oursBytes[i], nullptr, 0) &&
              memcmp(back.data(), piece(i), pieceBytes) == 0;
        oursTotal += oursBytes[i];
        refTotal += refBytes[i];
    }
    if (!ok) {
        BenchFail("small files: round trip");
        return 1;
    }
    printf("%-22s %8u x %u bytes  size ratio %.3f\n", "small text files", pieces, pieceBytes,
           double(oursTotal) / double(refTotal));
    SpeedRow("", tComp, tDecomp, tRefComp, tRefDecomp);
    return 0;
}

int main() {
    Bytes text = MakeText(4 << 20, 1);
    Bytes binary = MakeBinary(4 << 20, 2);
    // A new version of the text: a few edits and an insertion.
    Bytes textNew = text;
    for (uint32_t i = 0; i < textNew.size(); i += 65536)
        textNew[i] ^= 0x20;
    // Everything from offset 1000 moves up by 100, so the old byte at 65536 is now at 65636 and
    // the delta has to match across differing offsets.
    textNew.insert(textNew.begin() + 1000, 100, 'x');

    int rc = 0;
    rc |= Corpus("text", text, nullptr);
    rc |= Corpus("binary", binary, nullptr);
    rc |= Corpus("text delta (vs full)", textNew, &text);
    rc |= SmallFiles(text, 2048);

    Bytes big(16 << 20);
    std::mt19937 rng(3);
    for (auto& b : big)
        b = uint8_t(rng());
    // Being volatile, sink makes each checksum count as used, so the optimizer cannot drop the
    // calls being timed.
    volatile uint32_t sink = 0;
    double tCrc, tRef;
    BestPair(
        9, [&] { sink = sink + CrcCompute(0, big.data(), uint32_t(big.size())); },
        [&] { sink = sink + uint32_t(crc32(0, big.data(), uInt(big.size()))); }, &tCrc, &tRef);
    printf("%-22s reference %.0f MB/s, ", "crc", big.size() / tRef / 1e6);
    BenchRatio(tRef / tCrc, CRC_GOAL);
    printf("\n");
    (void)rc;
    return BenchGoalSummary();
}
