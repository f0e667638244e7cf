// Storing into a real archive: current files, kept versions for a delta
// download, and the ids after a newer version is stored.
#include "net/filecli/FcStore.h"
#include "base/rtl/Handle.h"
#include "base/rtl/exe/ArcFile.h"
#include "FcTestArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class FcStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_archive = FcTestOpenArchive("FcStore");
        ASSERT_NE(nullptr, m_archive);
    }
    void TearDown() override { HandleClose(m_archive); }

    std::string Range(uint32_t id) {
        uint32_t lo = 0, hi = 0;
        if (!FileGetIdRange(m_archive, id, &lo, &hi))
            return "none";
        char text[32];
        snprintf(text, sizeof(text), "%x-%x", lo, hi);
        return text;
    }

    HArchive m_archive = nullptr;
};

TEST_F(FcStoreTest, NewerVersionUsesTheOldOneAsItsBaseAndReplacesIt) {
    const uint32_t base = 300, v1 = 5000, v2 = 5001;
    std::vector<uint8_t> one = Bytes("version one of the file"), two = Bytes("version two of the file");
    uint32_t held = 99;
    EXPECT_EQ(FcStoreQuery(m_archive, v1, base, &held), 0u);
    EXPECT_EQ(held, 0u);
    ASSERT_TRUE(FcStoreWrite(m_archive, v1, base, one.data(), (uint32_t)one.size()));
    EXPECT_EQ(Range(base), "12c-1388");
    EXPECT_EQ(FcStoreQuery(m_archive, v1, base, &held), 1u);

    // The newer version: the old one becomes the kept base of the delta.
    EXPECT_EQ(FcStoreQuery(m_archive, v2, base, &held), 0u);
    EXPECT_EQ(held, v1);
    EXPECT_EQ(Range(base), "none");
    EXPECT_EQ(Range(v1), "none");
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "8000012c-80001388");
    std::vector<uint8_t> kept;
    ASSERT_TRUE(FcStoreReadKept(m_archive, v1, &kept));
    EXPECT_EQ(kept, one);
    // Asking again changes nothing.
    EXPECT_EQ(FcStoreQuery(m_archive, v2, base, &held), 0u);
    EXPECT_EQ(held, v1);

    ASSERT_TRUE(FcStoreWrite(m_archive, v2, base, two.data(), (uint32_t)two.size()));
    EXPECT_EQ(Range(base), "12c-1389");
    EXPECT_EQ(Range(v1 | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(Range(base | FILE_ID_RESERVED_BIT), "none");
    EXPECT_EQ(FcStoreQuery(m_archive, v2, base, &held), 1u);
    EXPECT_FALSE(FcStoreReadKept(m_archive, v1, &kept));
}

TEST_F(FcStoreTest, IdsThatCannotServeAreDropped) {
    std::vector<uint8_t> data = Bytes("content");
    // A file id above the one asked for goes; the content stays kept under
    // the base id, which then serves as the held version.
    ASSERT_TRUE(FcStoreWrite(m_archive, 7000, 400, data.data(), (uint32_t)data.size()));
    uint32_t held = 0;
    EXPECT_EQ(FcStoreQuery(m_archive, 6000, 400, &held), 0u);
    EXPECT_EQ(held, 400u);
    EXPECT_EQ(Range(7000), "none");
    EXPECT_EQ(Range(400 | FILE_ID_RESERVED_BIT), "80000190-80000190");
    // A file that is its own base id.
    ASSERT_TRUE(FcStoreWrite(m_archive, 8000, 8000, data.data(), (uint32_t)data.size()));
    EXPECT_EQ(FcStoreQuery(m_archive, 8000, 8000, &held), 1u);
}

}  // namespace
