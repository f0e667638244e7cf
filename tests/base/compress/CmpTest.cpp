// The stream compressor: round trips of every method and size, the symbols the
// encoder chooses, and corrupt, cut and fuzzed streams.
#include <gtest/gtest.h>
#include "base/compress/Cmp.h"
#include "base/compress/CmpHuff.h"
#include "base/compress/CmpIo.h"
#include "base/rtl/Log.h"
#include "TestDigest.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

static Bytes RandomBytes(uint32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(count);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

// Words from a small vocabulary: compresses well, with matches of all kinds.
static Bytes TextBytes(uint32_t count, uint32_t seed) {
    static const char* words[] = {"the ", "frame ", "archive ", "of ", "a ", "window ", "stream ",
                                  "compressed ", "\r\n", "Skarnhold ", "0123 ", "delta "};
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < count) {
        const char* w = words[rng() % (sizeof(words) / sizeof(words[0]))];
        b.insert(b.end(), w, w + strlen(w));
    }
    b.resize(count);
    return b;
}

// Compresses into a buffer of exactly sourceBytes with guard bytes behind it.
static Bytes Compress(const Bytes& src, const Bytes* old = nullptr) {
    const uint32_t guard = 64;
    Bytes out(src.size() + guard, 0x5A);
    uint32_t bytes = 0xFFFFFFFF;
    CmpCompress(out.data(), &bytes, src.data(), uint32_t(src.size()), old ? old->data() : nullptr,
                old ? uint32_t(old->size()) : 0, 0);
    EXPECT_LE(bytes, src.size());
    for (uint32_t i = 0; i < guard; ++i)
        if (out[src.size() + i] != 0x5A) {
            ADD_FAILURE() << "wrote past sourceBytes";
            break;
        }
    out.resize(bytes);
    return out;
}

// Decompresses into a buffer with guard bytes behind outputBytes and checks
// that they were not touched.
static bool Decompress(const Bytes& comp, uint32_t outputBytes, Bytes* result, const Bytes* old = nullptr) {
    const uint32_t guard = 64;
    Bytes out(outputBytes + guard, 0xA5);
    bool ok = CmpDecompress(out.data(), outputBytes, comp.data(), uint32_t(comp.size()),
                            old ? old->data() : nullptr, old ? uint32_t(old->size()) : 0);
    for (uint32_t i = 0; i < guard; ++i)
        if (out[outputBytes + i] != 0xA5) {
            ADD_FAILURE() << "wrote past outputBytes";
            break;
        }
    out.resize(outputBytes);
    if (result)
        *result = out;
    return ok;
}

static uint32_t Method(const Bytes& comp) { return comp.empty() ? 0xFF : comp[3] >> 4; }

TEST(Cmp, RoundTripsAndSizes) {
    Bytes zeros(100000, 0);
    Bytes run(1000, 'a');
    Bytes random1000 = RandomBytes(1000, 1);
    Bytes text = TextBytes(200000, 2);
    Bytes farRepeat = RandomBytes(40000, 3);
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.end());
    Bytes nearRepeat = RandomBytes(30000, 4);
    nearRepeat.insert(nearRepeat.end(), nearRepeat.begin(), nearRepeat.end());
    // Few matches among random bytes: their length and distance codes are
    // longer than the decoder's lookup and still carry extra bits.
    Bytes rareMatches = RandomBytes(60000, 5);
    {
        std::mt19937 rng(5);
        for (uint32_t at = 20000; at + 64 < rareMatches.size(); at += 1500) {
            uint32_t length = 20 + rng() % 40, back = 100 + rng() % 19000;
            for (uint32_t i = 0; i < length; ++i)
                rareMatches[at + i] = rareMatches[at - back + i];
        }
    }
    struct Case {
        const char* name;
        Bytes       data;
        uint32_t    maxOut;  // largest acceptable compressed size
        bool        stored;
    } cases[] = {
        {"empty", {}, 0, true},
        {"one byte", {7}, 1, true},
        {"seven equal bytes", Bytes(7, 0), 7, true},
        {"random 1000", random1000, 1000, true},
        {"100000 zeros", zeros, 999, false},
        {"run of one byte", run, 40, false},
        {"text", text, 200000 / 3, false},
        {"repeat farther than the window", farRepeat, 80000, true},
        {"repeat within the window", nearRepeat, 30000 + 1000, false},
        {"rare matches behind long codes", rareMatches, 59800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes comp = Compress(c.data);
        EXPECT_LE(comp.size(), c.maxOut);
        EXPECT_EQ(c.stored, comp.size() == c.data.size());
        if (!c.stored) {
            EXPECT_EQ(0u, Method(comp));
        }
        Bytes back;
        EXPECT_TRUE(Decompress(comp, uint32_t(c.data.size()), &back));
        EXPECT_TRUE(back == c.data);
    }
}

// The symbols of a stream, as the encoder chose them: a literal, a window
// match (length, distance) or a delta match (length, signed offset).
struct Sym {
    char    kind;  // 'l', 'w', 'd'
    int32_t length, where;
    bool operator==(const Sym& o) const { return kind == o.kind && length == o.length && where == o.where; }
};

static std::vector<Sym> ParseSymbols(const Bytes& comp, uint32_t outputBytes) {
    static const uint32_t base[29] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  14,  16,  20, 24,
                                      28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 255};
    auto extra = [](uint32_t c) { return c < 8 || c == 28 ? 0u : (c - 4) / 4; };
    auto distBase = [](uint32_t k) { return k < 4 ? k : (2u + (k & 1)) << (k / 2 - 1); };
    CmpBitReader r;
    r.Init(comp.data(), uint32_t(comp.size()));
    bool delta = r.Read(4) == 1;
    uint32_t m = r.Read(4) + 1, d = delta ? r.Read(4) + 1 : 0;
    std::vector<Sym> out;
    uint32_t produced = 0;
    while (produced < outputBytes) {
        HuffDecodeTable lit, win, del;
        EXPECT_TRUE(HuffReadTable(&lit, &r, delta ? 314 : 285));
        EXPECT_TRUE(HuffReadTable(&win, &r, 32));
        if (delta) {
            EXPECT_TRUE(HuffReadTable(&del, &r, 124));
        }
        uint32_t n = (r.Read(4) + 1) * 4096;
        for (; n && produced < outputBytes; --n) {
            uint32_t s = HuffDecodeSymbol(&lit, &r);
            if (s < 256) {
                out.push_back({'l', 1, int32_t(s)});
                ++produced;
                continue;
            }
            bool isDelta = s >= 285;
            uint32_t c = s - (isDelta ? 285 : 256);
            if (c >= 29)
                return out;
            uint32_t len = base[c] + r.Read(extra(c)) + (isDelta ? d : m);
            uint32_t k = HuffDecodeSymbol(isDelta ? &del : &win, &r);
            if (k >= (isDelta ? 124u : 30u))
                return out;
            uint32_t cls = isDelta ? k / 2 : k;
            uint32_t v = distBase(cls) + r.Read(cls < 4 ? 0 : cls / 2 - 1);
            out.push_back({isDelta ? 'd' : 'w', int32_t(len), isDelta ? ((k & 1) ? -int32_t(v) : int32_t(v))
                                                                         : int32_t(v + 1)});
            produced += len;
        }
    }
    return out;
}

TEST(Cmp, EncoderChoosesTheExpectedSymbols) {
    // A run: one literal, then distance-1 matches of 258 and the remainder.
    Bytes run(1000, 'a');
    std::vector<Sym> expect = {{'l', 1, 'a'}, {'w', 258, 1}, {'w', 258, 1}, {'w', 258, 1}, {'w', 225, 1}};
    EXPECT_TRUE(ParseSymbols(Compress(run), 1000) == expect);

    // Identical old and new data: delta matches of 261, all at offset 0.
    Bytes old = RandomBytes(100000, 21);
    std::vector<Sym> same = ParseSymbols(Compress(old, &old), 100000);
    ASSERT_EQ(384u, same.size());
    for (size_t i = 0; i < same.size(); ++i)
        ASSERT_TRUE(same[i] == (Sym{'d', i + 1 < same.size() ? 261 : 100000 % 261, 0})) << i;

    // Three bytes inserted at 100: after them the offset is -3 once, then 0.
    Bytes inserted = old;
    inserted.insert(inserted.begin() + 100, {'x', 'y', 'z'});
    std::vector<Sym> syms = ParseSymbols(Compress(inserted, &old), uint32_t(inserted.size()));
    ASSERT_GE(syms.size(), 6u);
    EXPECT_TRUE(syms[0] == (Sym{'d', 100, 0}));
    EXPECT_EQ('l', syms[1].kind);
    EXPECT_EQ('l', syms[3].kind);
    EXPECT_TRUE(syms[4] == (Sym{'d', 261, -3}));
    for (size_t i = 5; i < syms.size(); ++i)
        ASSERT_TRUE(syms[i].kind == 'd' && syms[i].where == 0) << i;
}

TEST(Cmp, SourcesOfEverySmallSizeRoundTrip) {
    for (uint32_t n = 0; n < 600; n += 1 + n / 16) {
        Bytes text = TextBytes(n, n);
        Bytes comp = Compress(text);
        if (n < 8) {
            EXPECT_EQ(n, comp.size());
        }
        Bytes back;
        ASSERT_TRUE(Decompress(comp, n, &back)) << n;
        ASSERT_TRUE(back == text) << n;
    }
}

// Method 1 only when the sizes are within a factor of 2.
TEST(Cmp, DeltaMethodRoundTripsAndIsChosenBySize) {
    // Random old data, so that only the old version offers long matches.
    Bytes old = RandomBytes(120000, 5);
    Bytes textOld = TextBytes(120000, 5);
    Bytes inserted = old;
    inserted.insert(inserted.begin() + 100, {'x', 'y', 'z'});
    Bytes edited = old;
    for (uint32_t i = 0; i < edited.size(); i += 5000)
        edited[i] ^= 0x55;
    Bytes randomOld = RandomBytes(100000, 6);
    Bytes shortNew = TextBytes(100, 7);
    Bytes oldOf300 = TextBytes(300, 8);
    struct Case {
        const char*  name;
        const Bytes* data;
        const Bytes* old;
        uint32_t     method;
        uint32_t     maxOut;
    } cases[] = {
        {"identical random", &randomOld, &randomOld, 1, 100},
        {"identical text", &textOld, &textOld, 1, 120000 / 8},
        {"bytes inserted near the start", &inserted, &old, 1, 1200},
        {"bytes changed throughout", &edited, &old, 1, 3000},
        {"new 100 with old 300", &shortNew, &oldOf300, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes comp = Compress(*c.data, c.old);
        EXPECT_LE(comp.size(), c.maxOut);
        if (comp.size() < c.data->size()) {
            EXPECT_EQ(c.method, Method(comp));
        }
        Bytes back;
        EXPECT_TRUE(Decompress(comp, uint32_t(c.data->size()), &back, c.old));
        EXPECT_TRUE(back == *c.data);
    }
    // A delta stream needs its old data.
    Bytes comp = Compress(old, &old);
    EXPECT_FALSE(Decompress(comp, uint32_t(old.size()), nullptr));
}

TEST(Cmp, BadSizesAndMethodsFailWithoutWritingPastTheOutput) {
    Bytes text = TextBytes(50000, 9);
    Bytes comp = Compress(text);
    ASSERT_LT(comp.size(), text.size());
    // Too small an output: fails, never overruns.
    EXPECT_FALSE(Decompress(comp, 40000, nullptr));
    // Too large an output: fails or returns wrong bytes; either way in bounds.
    Decompress(comp, 60000, nullptr);
    // Compressed size beyond the output size is corrupt, not a crash.
    EXPECT_FALSE(Decompress(comp, uint32_t(comp.size()) - 1, nullptr));

    Bytes method2 = comp;
    method2[3] = uint8_t((method2[3] & 0x0F) | 0x20);
    LogQueue* log = LogQueueOpen(0);
    EXPECT_FALSE(Decompress(method2, uint32_t(text.size()), nullptr));
    uint32_t severity;
    const wchar_t* line = LogQueueRead(log, &severity);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(std::wstring(L"CmpDecompress(): corrupt data"), line);
    EXPECT_EQ(2u, severity);
    LogQueueClose(log);
}

// Streams with symbols or matches the format forbids.
TEST(Cmp, ForbiddenSymbolsAndMatchesAreCorruptData) {
    enum Kind { DIST_30, MATCH_BEFORE_START, LITLEN_TABLE_TOO_LONG, LITLEN_285_IN_WINDOW, DELTA_OUTSIDE_OLD };
    for (int kind = DIST_30; kind <= DELTA_OUTSIDE_OLD; ++kind) {
        SCOPED_TRACE(kind);
        bool delta = kind == DELTA_OUTSIDE_OLD;
        Bytes buf(256, 0);
        CmpBitWriter w;
        w.Init(buf.data(), uint32_t(buf.size()));
        w.Write(4, delta ? 1 : 0);
        w.Write(4, 2);
        if (delta)
            w.Write(4, 5);
        std::vector<uint32_t> litLen(314, 0), dist(32, 0), deltaDist(124, 0);
        litLen['a'] = 1;
        uint32_t matchSymbol = 256;  // length code 0: 3 bytes
        if (kind == LITLEN_285_IN_WINDOW || kind == DELTA_OUTSIDE_OLD)
            matchSymbol = 285;
        litLen[matchSymbol] = 1;
        uint32_t distSymbol = kind == DIST_30 ? 30 : kind == MATCH_BEFORE_START ? 2 : 0;
        dist[distSymbol] = 1;
        deltaDist[0] = 1;
        HuffEncodeTable tl, td, tx;
        if (kind == LITLEN_TABLE_TOO_LONG) {
            w.Write(16, 286);
        } else {
            HuffBuildTable(&tl, delta ? 314 : 286, litLen.data(), &w);
        }
        HuffBuildTable(&td, 32, dist.data(), &w);
        if (delta)
            HuffBuildTable(&tx, 124, deltaDist.data(), &w);
        w.Write(4, 0);
        if (kind != LITLEN_TABLE_TOO_LONG) {
            HuffWriteSymbol(&tl, &w, 'a');
            HuffWriteSymbol(&tl, &w, matchSymbol);
            HuffWriteSymbol(delta ? &tx : &td, &w, delta ? 0 : distSymbol);
        }
        buf.resize(w.Flush());
        Bytes old(4, 'a');
        EXPECT_FALSE(Decompress(buf, 16 + uint32_t(buf.size()), nullptr, delta ? &old : nullptr));
    }
}

// Random and mutated streams of both methods: decoding may fail or succeed,
// but never crashes and never writes past outputBytes.
TEST(Cmp, FuzzedStreamsStayInBounds) {
    std::mt19937 rng(12345);
    Bytes text = TextBytes(20000, 10);
    Bytes old = TextBytes(20000, 11);
    Bytes seeds[] = {Compress(text), Compress(text, &old), Compress(Bytes(5000, 'q'))};
    for (const Bytes& s : seeds)
        ASSERT_LT(s.size(), 5000u);
    for (int iter = 0; iter < 4000; ++iter) {
        Bytes stream;
        if (iter % 3 == 0) {
            stream = RandomBytes(4 + rng() % 400, rng());
        } else {
            stream = seeds[rng() % 3];
            uint32_t flips = 1 + rng() % 8;
            for (uint32_t f = 0; f < flips; ++f)
                stream[rng() % stream.size()] ^= uint8_t(1u << (rng() % 8));
            if (rng() % 4 == 0)
                stream.resize(rng() % stream.size() + 1);
        }
        uint32_t outputBytes = uint32_t(stream.size()) + 1 + rng() % 30000;
        Decompress(stream, outputBytes, nullptr, (iter & 1) ? &old : nullptr);
        if (HasFailure()) {
            ADD_FAILURE() << "iteration " << iter;
            return;
        }
    }
}

// A block whose symbols run on past the last word decodes from zero bits that
// the stream does not hold: it was cut short, whatever those zeros decode to.
// Streams the encoder makes stay within the documented expansion bound.
TEST(Cmp, StreamsCutShortFailAndExpansionStaysBounded) {
    Bytes buf(256, 0);
    CmpBitWriter w;
    w.Init(buf.data(), uint32_t(buf.size()));
    w.Write(4, 0);
    w.Write(4, 2);
    std::vector<uint32_t> litLen(286, 0), dist(32, 0);
    litLen['a'] = litLen['b'] = 1;
    HuffEncodeTable tl, td;
    HuffBuildTable(&tl, 286, litLen.data(), &w);
    HuffBuildTable(&td, 32, dist.data(), &w);
    w.Write(4, 15);  // 65536 symbols, of one bit each
    Bytes written;
    for (int i = 0; i < 800; ++i) {
        written.push_back(i % 3 ? 'a' : 'b');
        HuffWriteSymbol(&tl, &w, written.back());
    }
    buf.resize(w.Flush());
    Bytes out;
    EXPECT_TRUE(Decompress(buf, 800, &out));
    EXPECT_EQ(written, out);
    EXPECT_FALSE(Decompress(buf, 65536, nullptr)) << "symbols past the last word";

    Bytes same(1 << 20, 'q');
    Bytes comp = Compress(same);
    ASSERT_LT(comp.size(), same.size());
    EXPECT_LE(uint64_t(same.size()), CmpMaxDecompressedBytes(uint32_t(comp.size())));
    EXPECT_LT(CmpMaxDecompressedBytes(64), uint64_t(0x7FFFFFFF)) << "a few bytes never claim 2 GiB";
}

// Records of slowly changing integers and floats with some noise, as game
// data files hold them.
static Bytes RecordBytes(uint32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    uint32_t id = 1000, t = 0;
    float x = 0;
    while (b.size() < count) {
        id += 1 + rng() % 3;
        t += rng() % 50;
        x += float(int(rng() % 200) - 100) / 64.0f;
        uint32_t flags = (rng() % 8 == 0) ? rng() : 0x00010002;
        uint32_t noise = rng() & 0xFF;
        uint8_t rec[20];
        memcpy(rec, &id, 4);
        memcpy(rec + 4, &t, 4);
        memcpy(rec + 8, &x, 4);
        memcpy(rec + 12, &flags, 4);
        memcpy(rec + 16, &noise, 4);
        b.insert(b.end(), rec, rec + sizeof(rec));
    }
    b.resize(count);
    return b;
}

// Natural-looking text: a skewed choice of words, sentences and numbers.
static Bytes ProseBytes(uint32_t count, uint32_t seed) {
    static const char* words[] = {"the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was",
                                  "with", "be", "by", "on", "not", "this", "from", "which", "archive", "window",
                                  "frame", "player", "guild", "sword", "quest", "mountain", "river", "silver"};
    const uint32_t n = sizeof(words) / sizeof(words[0]);
    std::mt19937 rng(seed);
    Bytes b;
    for (uint32_t w = 1; b.size() < count; ++w) {
        uint32_t r = rng() % 1000;
        const char* word = words[(r * r / 1000) * n / 1000];
        b.insert(b.end(), word, word + strlen(word));
        if (w % 12 == 0) {
            std::string number = ".\n" + std::to_string(rng() % 100000) + " ";
            b.insert(b.end(), number.begin(), number.end());
        } else {
            b.push_back(' ');
        }
    }
    b.resize(count);
    return b;
}

// Today's streams, pinned byte for byte: the encoder may get faster, but a
// stream it writes never changes (stored files and peers compare them).
TEST(Cmp, StreamsStayByteForByte) {
    Bytes prose = ProseBytes(300000, 7), records = RecordBytes(200000, 8);
    Bytes mixed = prose;
    mixed.resize(100000);
    Bytes tail = RecordBytes(100000, 9);
    mixed.insert(mixed.end(), tail.begin(), tail.end());
    Bytes runs(70000);
    for (uint32_t i = 0; i < runs.size(); ++i)
        runs[i] = uint8_t((i / 3000) * 7 + (i % 97 == 0 ? i : 0));
    Bytes edited = prose;
    for (uint32_t i = 0; i < edited.size(); i += 9000)
        edited[i] ^= 0x20;
    edited.insert(edited.begin() + 5000, 300, 'x');
    edited.erase(edited.begin() + 150000, edited.begin() + 150700);
    Bytes small[3] = {ProseBytes(64, 10), ProseBytes(700, 11), RecordBytes(2048, 12)};
    Bytes text = TextBytes(120000, 13);
    // Random bytes twice: every match of the copy lies exactly a window back,
    // and most chain links span the whole window.
    Bytes edge = RandomBytes(32768, 14);
    edge.insert(edge.end(), edge.begin(), edge.end());
    Bytes edgeTail = ProseBytes(20000, 15);
    edge.insert(edge.end(), edgeTail.begin(), edgeTail.end());

    struct Case {
        const char*  name;
        const Bytes* source;
        const Bytes* old;
        uint32_t     bytes;
        uint64_t     digest;
    } cases[] = {
        {"prose", &prose, nullptr, 85984, 0x8e649e7eb1576fc5ull},
        {"records", &records, nullptr, 95300, 0xce8dc3e2e2a2cafeull},
        {"prose then records", &mixed, nullptr, 76836, 0xecc8b4ba0066148full},
        {"runs", &runs, nullptr, 2160, 0x2c6d6e6c51b361beull},
        {"text", &text, nullptr, 17384, 0x999b320e383d0d8bull},
        {"window edge", &edge, nullptr, 41060, 0x520825696e0c3e5full},
        {"delta", &edited, &prose, 2192, 0x49b17e6793c06c0aull},
        {"small prose", &small[0], nullptr, 64, 0xa9eba90c5ff06f3eull},
        {"small prose 700", &small[1], nullptr, 332, 0x61744a147e467c10ull},
        {"small records", &small[2], nullptr, 1004, 0xcc092881be598d3bull},
    };
    for (const Case& c : cases) {
        Bytes stream = Compress(*c.source, c.old);
        uint64_t digest = TestDigest(stream.data(), stream.size());
        EXPECT_EQ(c.bytes, stream.size()) << c.name;
        EXPECT_EQ(c.digest, digest) << c.name << ": " << TestDigestText(digest);
        Bytes back;
        EXPECT_TRUE(Decompress(stream, uint32_t(c.source->size()), &back, c.old)) << c.name;
        EXPECT_TRUE(back == *c.source) << c.name;
    }
}

// Blocks of a texture's DXT1 data: two 565 endpoints that follow a smooth
// field and four-level indices with some noise. Long literal codes, short
// matches.
static Bytes DxtBytes(uint32_t blocks, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    for (uint32_t i = 0; i < blocks; ++i) {
        uint32_t x = i % 64, y = i / 64;
        uint16_t c0 = uint16_t(((x / 2 + 8) & 31) << 11 | ((y + 20) & 63) << 5 | (rng() % 3 + 12));
        uint16_t c1 = uint16_t(c0 - (rng() % 4 == 0 ? 0x0841 : 0x0020));
        uint32_t indices = 0;
        for (uint32_t p = 0; p < 16; ++p)
            indices |= uint32_t((p + x + (rng() % 4 == 0 ? rng() : 0)) / 4 % 4) << (2 * p);
        uint8_t block[8];
        memcpy(block, &c0, 2);
        memcpy(block + 2, &c1, 2);
        memcpy(block + 4, &indices, 4);
        b.insert(b.end(), block, block + 8);
    }
    return b;
}

// Matches of every short distance and of lengths on both sides of the copy
// widths, in the middle of the output and as its very last bytes.
TEST(Cmp, ShortDistancesAndCopyWidthsRoundTrip) {
    Bytes lead = TextBytes(1500, 21), trail = TextBytes(300, 22);
    std::mt19937 rng(23);
    for (uint32_t distance = 1; distance <= 16; ++distance)
        for (uint32_t length : {3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 40u, 100u, 258u})
            for (bool atEnd : {false, true}) {
                Bytes src = lead;
                // Bytes the text never holds, so that the repeat is the match.
                for (uint32_t i = 0; i < distance; ++i)
                    src.push_back(uint8_t(0x80 + rng() % 0x80));
                for (uint32_t i = 0; i < length; ++i)
                    src.push_back(src[src.size() - distance]);
                if (!atEnd)
                    src.insert(src.end(), trail.begin(), trail.end());
                Bytes comp = Compress(src), back;
                ASSERT_LT(comp.size(), src.size());
                EXPECT_TRUE(Decompress(comp, uint32_t(src.size()), &back))
                    << "distance " << distance << " length " << length << (atEnd ? " at the end" : "");
                EXPECT_TRUE(back == src)
                    << "distance " << distance << " length " << length << (atEnd ? " at the end" : "");
            }
}

// Texture data whose stream ends at every position of its last words, and a
// stream cut short at every byte: each cut fails without writing past the
// output (the guard bytes behind it) or reading past the stream.
TEST(Cmp, TextureStreamsRoundTripAndEveryCutFails) {
    for (uint32_t blocks = 300; blocks < 308; ++blocks) {
        Bytes src = DxtBytes(blocks, blocks);
        for (uint32_t extra = 0; extra < 8; ++extra) {
            Bytes sized(src.begin(), src.end() - extra);
            Bytes comp = Compress(sized), back;
            ASSERT_LT(comp.size(), sized.size());
            EXPECT_TRUE(Decompress(comp, uint32_t(sized.size()), &back)) << blocks << " blocks less " << extra;
            EXPECT_TRUE(back == sized) << blocks << " blocks less " << extra;
        }
    }
    Bytes src = DxtBytes(512, 31);
    Bytes comp = Compress(src);
    ASSERT_LT(comp.size(), src.size());
    for (uint32_t cut = 0; cut < comp.size(); ++cut) {
        // An exact-size copy, so that a read past the stream leaves its buffer.
        Bytes part(comp.begin(), comp.begin() + cut);
        EXPECT_FALSE(Decompress(part, uint32_t(src.size()), nullptr)) << "cut at " << cut << " of " << comp.size();
    }
}

// Mutated streams of long texture, record and text data, and the same
// streams given too little or too much output: whether each decodes, and the
// bytes of those that do, pinned from today's decoder. A faster decoder must
// keep every answer, a failure where a failure was and the same bytes where
// a stream was taken.
TEST(Cmp, MutatedStreamsKeepTheirResults) {
    std::mt19937 rng(777);
    Bytes sources[] = {DxtBytes(6000, 41), RecordBytes(60000, 42), TextBytes(50000, 43)};
    Bytes streams[3];
    for (uint32_t i = 0; i < 3; ++i) {
        streams[i] = Compress(sources[i]);
        ASSERT_LT(streams[i].size(), sources[i].size());
    }
    uint64_t digest = TestDigest(nullptr, 0);
    uint32_t decoded = 0;
    for (int iter = 0; iter < 600; ++iter) {
        uint32_t which = uint32_t(iter) % 3;
        Bytes stream = streams[which];
        uint32_t outputBytes = uint32_t(sources[which].size());
        switch (rng() % 4) {
            case 0:  // a few flipped bits anywhere
                for (uint32_t f = 1 + rng() % 3; f > 0; --f)
                    stream[rng() % stream.size()] ^= uint8_t(1u << (rng() % 8));
                break;
            case 1:  // one flipped bit in the last 64 bytes
                stream[stream.size() - 1 - rng() % 64] ^= uint8_t(1u << (rng() % 8));
                break;
            case 2:  // output a little shorter or longer than the data
                outputBytes += uint32_t(int32_t(rng() % 600) - 300);
                break;
            default:  // a random word overwritten
                stream[rng() % (stream.size() - 4)] = uint8_t(rng());
                break;
        }
        Bytes back;
        bool ok = Decompress(stream, outputBytes, &back);
        uint8_t mark = ok ? 1 : 0;
        digest = TestDigest(&mark, 1, digest);
        if (ok) {
            ++decoded;
            digest = TestDigest(back.data(), back.size(), digest);
        }
    }
    EXPECT_EQ(250u, decoded);
    EXPECT_EQ(0xd2f33bff9642374bull, digest) << TestDigestText(digest);
}
