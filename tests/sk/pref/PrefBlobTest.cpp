// Account and character blobs: golden bytes both ways, sizes, the writer's
// edge cases, upgrades from older versions and damaged input.
#include <gtest/gtest.h>
#include "PrefTestSupport.h"
#include "sk/pref/Pref.h"

#include <random>
#include <vector>

namespace {

// Checks the packed preference blobs by comparing what PrefBuildBlob writes with hand-encoded
// bytes, and by applying blobs and reading the result through the getters. A blob is a two-byte
// version followed by sections, each with a tag, a 16-bit length and a body; older versions lay
// this out differently. Blobs refer to rows by persistent id while the getters take row numbers,
// so the two differ in the expectations. The preferences are shared state, reset before each test
// and again inside a test wherever a result must come from the blob alone.
typedef std::vector<uint8_t> Bytes;

class PrefBlob : public testing::Test {
protected:
    void SetUp() override { PrefTestReset(); }
    static Bytes Build(uint32_t location) {
        TArray<uint8_t> out;
        PrefBuildBlob(location, &out);
        return Bytes(out.Ptr(), out.Ptr() + out.Count());
    }
    // The body of a section, by walking the lengths.
    static Bytes Section(const Bytes& blob, char tag) {
        // Starts behind the version word and steps over header and body. In the account golden 'f'
        // has length 9, so the next tag is at 2 + 3 + 9 = 14, where 'K' stands. The length is not
        // compared with the end of the blob, so pass only blobs that Build returned.
        for (size_t at = 2; at + 3 <= blob.size();) {
            size_t length = blob[at + 1] | (blob[at + 2] << 8);
            if (blob[at] == (uint8_t)tag)
                return Bytes(blob.begin() + at + 3, blob.begin() + at + 3 + length);
            at += 3 + length;
        }
        // A missing section and one with an empty body look the same to the caller, which is why
        // callers check the size before indexing.
        return Bytes();
    }
};

// Every value within its row's checks.
void ExpectWithinBounds() {
    // Used after damaged input: whatever was read, each stored value must still be one its row
    // allows.
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref) {
        const PrefValueInfo& info = PrefCatValue(pref);
        uint32_t             v    = PrefGetValue(pref);
        // A value is in range when clamping leaves it unchanged.
        if (info.clampProc) {
            EXPECT_EQ(v, info.clampProc(pref, v)) << "value " << pref;
        }
        // Mapped rows accept only the client values listed in their table, so lying between two of
        // them is not enough.
        if (info.getMappingProc) {
            uint32_t           count;
            const PrefMapping* table = info.getMappingProc(&count);
            bool               found = false;
            for (uint32_t i = 0; i < count; ++i)
                found |= table[i].clientValue == v;
            EXPECT_TRUE(found) << "value " << pref;
        }
    }
    for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref)
        EXPECT_LT(PrefGetEnumIndex(pref), PrefCatEnum(pref).valueCount);
    // Strictly less, which leaves room for the terminator.
    for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref)
        EXPECT_LT(wcslen(PrefGetString(pref)), PREF_STRING_CHARS);
}

// The character blob of the defaults.
const Bytes s_charGolden = {
    0x05, 0x00,
    'f', 17, 0, 8, 0xc0, 0x3c, 0, 0, 0x10, 0, 0, 0x04, 0x40, 0x3c, 0, 0, 0x10, 0, 0, 0x04,
    's', 0, 0,
    'v', 1, 0, 0,
    'w', 18, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x60, 0, 0, 0, 0,
};

// An account blob: flag id 5 on and id 9 off; action 2 on key 300; slot
// order "ab"; AutoTournPartySort stored 1 and ClockMode 2; window id 3 shown
// and anchored left at x -5, width 100, y 7; then a section nobody knows.
const Bytes s_acctGolden = {
    0x08, 0x00,
    'f', 9, 0, 4, 0x20, 0x02, 0, 0, 0x20, 0, 0, 0,
    'K', 6, 0, 1, 0, 2, 0, 0x2c, 0x01,
    's', 7, 0, 3, 'a', 0, 'b', 0, 0, 0,
    'v', 11, 0, 8, 0, 0, 0, 0x08, 0, 0x01, 0, 0, 0x04, 0x02,
    'w', 10, 0, 4, 0x08, 0, 0, 0, 0x63, 0xfb, 100, 7, 0,
    'z', 2, 0, 'z', 'z',
};

void ExpectAcctGoldenApplied() {
    EXPECT_EQ(1u, PrefGetFlag(22));
    EXPECT_EQ(0u, PrefGetFlag(21));
    EXPECT_EQ(300u, PrefGetKeys()[2]);
    EXPECT_STREQ(L"ab", PrefGetString(PREF_STRING_SLOT_ORDER));
    // The blob holds 1 for this row and the client reads 0; stored and client values are linked by
    // a mapping and are not equal.
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_AUTO_TOURN_PARTY_SORT));
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_CLOCK_MODE));
    PrefWindow w;
    PrefGetWindow(4, &w);
    // Flags 5 is 1 | 4, shown and anchored left. The window is stored as position and width, so
    // the right edge is computed: 0xfb is -5 as a signed byte, and -5 + 100 = 95.
    EXPECT_EQ(5u, w.flags);
    EXPECT_EQ(-5.0f, w.c1);
    EXPECT_EQ(95.0f, w.c3);
    EXPECT_EQ(7.0f, w.c2);
}

TEST_F(PrefBlob, CharacterGoldenBothWays) {
    EXPECT_EQ(s_charGolden, Build(PREF_LOCATION_CHAR));
    Bytes changed = s_charGolden;
    // Offsets into the golden: the flag section's body starts at 5 with its mask size, the mask
    // takes 6 to 13 and the values start at 14. The window section's body starts at 32, its mask
    // takes 33 to 44, and the only window's record starts at 45.
    changed[14] = 0x40 | 0x80;   // id 7 on
    changed[45] = 0x21 | 0x40;   // window id 94 shown
    changed[46] = 10;
    changed[47] = 20;
    PrefApplyCharData((uint32_t)changed.size(), changed.data());
    EXPECT_EQ(1u, PrefGetFlag(49));
    EXPECT_EQ(1u, PrefGetWindowVisible(93));
    // The changed coordinates still fit single bytes, so no section grows and the rebuilt blob has
    // to match byte for byte.
    EXPECT_EQ(changed, Build(PREF_LOCATION_CHAR));
}

TEST_F(PrefBlob, AccountGoldenBothWays) {
    // Taken as a baseline because only the difference matters: applying one account blob must
    // remap the keys exactly once.
    uint32_t remaps = g_prefFake.remaps;
    PrefApplyAccountData((uint32_t)s_acctGolden.size(), s_acctGolden.data());
    ExpectAcctGoldenApplied();
    EXPECT_EQ(remaps + 1, g_prefFake.remaps);
    Bytes blob = Build(PREF_LOCATION_ACCT);
    // Count 1, action 2, key 0x012c = 300, each 16 bits with the low byte first. Only keys that
    // differ from the defaults are written.
    EXPECT_EQ((Bytes{1, 0, 2, 0, 0x2c, 0x01}), Section(blob, 'K'));
    EXPECT_EQ((Bytes{3, 'a', 0, 'b', 0, 0, 0}), Section(blob, 's'));
    Bytes f = Section(blob, 'f');
    // One byte for the mask size, 16 bytes of mask and 16 bytes of values.
    ASSERT_EQ(33u, f.size());
    EXPECT_EQ(16u, f[0]);
    EXPECT_EQ(0x20, f[17] & 0x22) << "id 5 on, id 9 off";
    // Without this reset the values from the first apply would still be in place, and the second
    // could pass without reading anything.
    PrefTestReset();
    PrefApplyAccountData((uint32_t)blob.size(), blob.data());
    ExpectAcctGoldenApplied();
    EXPECT_EQ(blob, Build(PREF_LOCATION_ACCT));
}

TEST_F(PrefBlob, EverySectionIsWrittenAndTheLargestFit) {
    Bytes blob = Build(PREF_LOCATION_ACCT);
    // With nothing to store, the sections are still present with a zero count: two bytes for keys,
    // one for the string.
    EXPECT_EQ((Bytes{0, 0}), Section(blob, 'K'));
    EXPECT_EQ((Bytes{0}), Section(blob, 's'));
    uint32_t keys[KEYS];
    for (uint32_t& k : keys)
        k = 0xffff;
    PrefSetKeys(KEYS, keys);
    // One character more than is kept. The count is a single byte and includes the terminator, so
    // 254 + 1 = 255 is the most it can express.
    std::wstring slots(255, L'\x1234');
    PrefSetString(PREF_STRING_SLOT_ORDER, slots.c_str());
    PrefSetValue(29, 0xffffffff);
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref)
        PrefSetWindow(pref, {1 | 0x10, -30000.0f, 30000.0f, 30000.0f, -30000.0f});
    blob = Build(PREF_LOCATION_ACCT);
    EXPECT_LE(blob.size(), 2048u);
    Bytes s = Section(blob, 's');
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(255u, s[0]) << "254 characters and the terminator";
    PrefTestReset();
    PrefApplyAccountData((uint32_t)blob.size(), blob.data());
    EXPECT_EQ(254u, wcslen(PrefGetString(PREF_STRING_SLOT_ORDER)));
    // 116 is the last action; 117 is already out of range in the key test below.
    EXPECT_EQ(0xffffu, PrefGetKeys()[116]);
    EXPECT_EQ(0xffffffffu, PrefGetValue(29));
    EXPECT_LE(Build(PREF_LOCATION_CHAR).size(), 256u);
}

TEST_F(PrefBlob, ValueCodesFollowTheSize) {
    // Vote (id 33) is the ninth account value id in order: 24..27, 29..33.
    struct {
        // Each value is preceded by a two-bit code giving its width as 4 << code bits. The steps
        // come at half of the unsigned range: 7 is the last to fit 4 bits, 127 the last for 8 and
        // 32767 the last for 16, so 40000 takes 32.
        uint32_t value, code;
    } const cases[] = {{7, 0}, {8, 1}, {127, 1}, {128, 2}, {32767, 2}, {40000, 3}};
    for (const auto& c : cases) {
        PrefSetValue(29, c.value);
        Bytes v = Section(Build(PREF_LOCATION_ACCT), 'v');
        ASSERT_GE(v.size(), 9u);
        uint32_t bit = 0;
        // Reads bits from the lowest up, across byte borders, and moves the shared position on.
        // The stream starts at byte 9, after the mask size and 8 mask bytes. In the account
        // golden, 0x04 0x02 reads as code 0, value 1, code 0, value 2.
        auto read = [&](uint32_t n) {
            uint32_t r = 0;
            for (uint32_t i = 0; i < n; ++i, ++bit)
                r |= (uint32_t)((v[9 + bit / 8] >> (bit % 8)) & 1) << i;
            return r;
        };
        uint32_t code = 0, value = 0;
        // Values have no offsets of their own, so reaching the ninth means decoding the eight
        // before it, each with its own width. After the loop, code and value hold the ninth.
        for (int id = 0; id < 9; ++id) {
            code  = read(2);
            value = read(4u << code);
        }
        EXPECT_EQ(c.code, code) << c.value;
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(PrefBlob, WindowPairsAndTheBitsThatAreNotStored) {
    struct {
        uint32_t flags;
        float    c1;
        bool     written;
        uint8_t  packed;
    } const cases[] = {
        {1 | 4, -127.0f, true, 0x01 | 0x02 | 0x40},
        {1 | 4, -126.0f, true, 0x01 | 0x02 | 0x20 | 0x40},
        {3, 0.0f, false, 0},
        {2, 0.0f, true, 0x60},
    };
    for (const auto& c : cases) {
        // The width stays 100 and the second pair stays 0, so c1 alone decides the first pair. At
        // -126 the expected byte has 0x20 set; at -127 it is gone, while 0x40 for the other pair
        // remains.
        PrefSetWindow(4, {c.flags, c.c1, 0.0f, c.c1 + 100.0f, 0.0f});
        Bytes w = Section(Build(PREF_LOCATION_ACCT), 'w');
        ASSERT_GE(w.size(), 17u);
        // Window 4 has persistent id 3, hence bit 3 of the first mask byte. Its record is looked
        // for right after the 16 mask bytes, at 17, which holds only while no window with a lower
        // id is written.
        EXPECT_EQ(c.written, (w[1] & 0x08) != 0) << c.flags << " " << c.c1;
        if (c.written) {
            EXPECT_EQ(c.packed, w[17]) << c.flags << " " << c.c1;
        }
    }
}

TEST_F(PrefBlob, KeysStopAtAnActionOutOfRange) {
    const Bytes blob = {8, 0, 'K', 10, 0, 2, 0, 1, 0, 99, 0, 117, 0, 5, 0, 'f', 5, 0, 1, 0x20, 0x20};
    PrefApplyAccountData((uint32_t)blob.size(), blob.data());
    // The pair before the bad one stays applied; stopping the parse does not undo it.
    EXPECT_EQ(99u, PrefGetKeys()[1]);
    EXPECT_EQ(0u, PrefGetFlag(22)) << "the parse stopped before 'f'";
}

TEST_F(PrefBlob, RefusedBlobsChangeNothing) {
    const Bytes cases[] = {
        {8},                         // too short
        {9, 0, 'f', 5, 0, 1, 0x20, 0x20},   // too new
        {0, 0, 'f', 5, 0, 1, 0x20, 0x20},   // no upgrade from 0
    };
    // Comparing the whole built blob catches a change in any account row, not only in the flag the
    // refused blobs carry.
    Bytes before = Build(PREF_LOCATION_ACCT);
    PrefLogCapture log;
    for (const Bytes& b : cases)
        PrefApplyAccountData((uint32_t)b.size(), b.data());
    EXPECT_EQ(before, Build(PREF_LOCATION_ACCT));
    EXPECT_EQ(3u, log.Take().size());
    // Version 1 is upgraded for account blobs but has no counterpart for character blobs.
    const Bytes v1 = {1, 0, 'f', 5, 0};
    Bytes charBefore = Build(PREF_LOCATION_CHAR);
    PrefApplyCharData((uint32_t)v1.size(), v1.data());
    EXPECT_EQ(charBefore, Build(PREF_LOCATION_CHAR)) << "character version 1 is ignored";
}

TEST_F(PrefBlob, OlderAccountVersionsAreUpgraded) {
    // Versions 4 to 7 reset windows after the sections.
    struct {
        // Versions 4 to 7 can be tried with the current golden under another version number, since
        // their sections read the same. ClockMode arriving as 2 shows that the sections were
        // applied as well as the window reset.
        uint32_t version, window;
    } const resets[] = {{4, 18}, {4, 56}, {5, 7}, {6, 73}, {7, 55}};
    for (const auto& r : resets) {
        PrefTestReset();
        PrefSetWindow(r.window, {1, 5, 5, 5, 5});
        Bytes blob = s_acctGolden;
        blob[0]    = (uint8_t)r.version;
        PrefApplyAccountData((uint32_t)blob.size(), blob.data());
        EXPECT_EQ(1u, PrefGetWindowDefault(r.window)) << r.version;
        EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_CLOCK_MODE)) << r.version;
    }
    // Version 1: 'f' one word of bits, 'k' byte pairs.
    PrefTestReset();
    // Both flags are turned on first, so reading 0 afterwards shows that clear bits in the version
    // 1 word switch flags off. The word 0x0008 sets only bit 3, which ends up in flag 23.
    PrefSetFlag(47, 1);
    PrefSetFlag(22, 1);
    const Bytes v1 = {1, 0, 'f', 0x08, 0x00, 'k', 1, 2, 5};
    PrefApplyAccountData((uint32_t)v1.size(), v1.data());
    EXPECT_EQ(1u, PrefGetFlag(23));
    EXPECT_EQ(0u, PrefGetFlag(47));
    EXPECT_EQ(0u, PrefGetFlag(22));
    EXPECT_EQ(5u, PrefGetKeys()[2]);
    // Version 3: windows 44 to 72 come back hidden.
    PrefTestReset();
    // These sections have no length field: the tag is followed directly by the mask size. In the
    // window mask, byte 5 with bit 7 is id 5 * 8 + 7 = 47. Its record 0x61 has the shown bit set,
    // and the upgrade hides the window all the same.
    const Bytes v3 = {3, 0, 'f', 1, 0x20, 0x20, 'w', 8, 0, 0, 0, 0, 0, 0x80, 0, 0, 0x61, 1, 2, 3, 4};
    PrefApplyAccountData((uint32_t)v3.size(), v3.data());
    EXPECT_EQ(1u, PrefGetFlag(22));
    EXPECT_EQ(0u, PrefGetWindowVisible(45)) << "id 47 is window 45";
}

TEST_F(PrefBlob, OlderCharacterVersionsAreUpgraded) {
    struct {
        Bytes blob;
        uint32_t flag49;
    } const cases[] = {
        {{4, 0, 'f', 0x80, 0, 0x80, 0, 'k', 1, 3, 4, 'w', 1, 94, 0x61, 1, 2, 3, 4}, 1},
        {{3, 0, 'f', 0x80, 0, 'k', 1, 3, 4}, 1},
        {{2, 0, 0x07, 3, 4}, 0},   // its flags are the account's now
    };
    for (const auto& c : cases) {
        PrefTestReset();
        PrefSetFlag(12, 0);
        PrefLogCapture log;
        PrefApplyCharData((uint32_t)c.blob.size(), c.blob.data());
        // An upgrade is silent, whereas a refused blob leaves a line in the log.
        EXPECT_TRUE(log.Take().empty()) << c.blob[0];
        EXPECT_EQ(c.flag49, PrefGetFlag(49)) << c.blob[0];
        EXPECT_EQ(0u, PrefGetFlag(12)) << "ids missing from the mask keep their value";
    }
}

TEST_F(PrefBlob, TruncatedAndDamagedBlobsStayWithinBounds) {
    const Bytes olderBlobs[] = {
        {1, 0, 'f', 0x08, 0x00, 'k', 1, 2, 5},
        {3, 0, 'f', 1, 0x20, 0x20, 'w', 8, 0, 0, 0, 0, 0, 0x80, 0, 0, 0x61, 1, 2, 3, 4},
        {4, 0, 'f', 0x80, 0, 0x80, 0, 'k', 1, 3, 4, 'w', 1, 94, 0x61, 1, 2, 3, 4},
        {2, 0, 0x07, 3, 4},
    };
    // Remembered before any blob is applied: neither preference may be altered by blob data,
    // however damaged.
    uint32_t    music = PrefGetValue(PREF_VALUE_VOL_MUSIC);
    std::wstring email = PrefGetString(PREF_STRING_EMAIL);
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(36);
    // Each blob goes to both readers, so each also meets data meant for the other. An empty one is
    // passed as null with size 0.
    auto both = [&](const Bytes& b) {
        PrefApplyAccountData((uint32_t)b.size(), b.empty() ? nullptr : b.data());
        PrefApplyCharData((uint32_t)b.size(), b.empty() ? nullptr : b.data());
    };
    for (const Bytes* golden : {&s_acctGolden, &s_charGolden, &olderBlobs[0], &olderBlobs[1], &olderBlobs[2],
                                &olderBlobs[3]}) {
        // Covers every cut, from no bytes at all to the complete blob.
        for (size_t n = 0; n <= golden->size(); ++n)
            both(Bytes(golden->begin(), golden->begin() + n));
        for (int round = 0; round < 300; ++round) {
            Bytes b = *golden;
            // One to three bits are flipped, never in the first two bytes. A damaged version would
            // often be refused at once and the section parsers would not be reached.
            for (int flips = 1 + round % 3; flips; --flips)
                b[2 + rng() % (b.size() - 2)] ^= (uint8_t)(1u << (rng() % 8));
            both(b);
        }
        ExpectWithinBounds();
    }
    EXPECT_EQ(music, PrefGetValue(PREF_VALUE_VOL_MUSIC));
    EXPECT_EQ(email, PrefGetString(PREF_STRING_EMAIL));
}

TEST_F(PrefBlob, AStringWithoutTerminatorIsTakenWhole) {
    // The count is 2 and covers just the two characters, where the writer would store 3 and
    // include the terminator.
    const Bytes blob = {8, 0, 's', 5, 0, 2, 'x', 0, 'y', 0};
    PrefApplyAccountData((uint32_t)blob.size(), blob.data());
    EXPECT_STREQ(L"xy", PrefGetString(PREF_STRING_SLOT_ORDER));
}

}  // namespace
