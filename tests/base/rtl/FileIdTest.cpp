// Archive file ids embedded in names and read back.
#include <gtest/gtest.h>
#include "base/rtl/File.h"

#include <string>

TEST(FileId, EmbedWritesUnitsAndExtractReadsThemBack) {
    const struct {
        uint32_t       fileId, stream;
        std::u16string units;
    } cases[] = {
        {1, 0, {256, 256}},
        {65280, 0, {65535, 256}},
        {65281, 0, {256, 257}},
        {1, 3, {256, 256, 259}},
        {9400365, 5, {300, 400, 261}},
        {FILE_ID_MAX, 255, {65535, 65535, 511}},
        {FILE_ID_RESERVED_BIT | 7, 1, {uint16_t((0x80000006u % 65280) + 256), uint16_t(0x80000006u / 65280 + 256), 257}},
    };
    for (const auto& c : cases) {
        wchar_t buf[FILE_ID_MAX_PATH + 1];
        for (auto& w : buf)
            w = 0x7777;
        EmbedArchiveFileId(c.fileId, c.stream, buf);
        std::u16string got;
        for (uint32_t i = 0; buf[i]; ++i)
            got += char16_t(buf[i]);
        EXPECT_EQ(c.units, got) << c.fileId;
        uint32_t stream = 99;
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(buf, &stream));
        EXPECT_EQ(c.stream, stream);
    }
}

TEST(FileId, OnlyTwoOrThreeHighUnitsAreAFileId) {
    const struct {
        std::u16string text;
        uint32_t       fileId, stream;
    } cases[] = {
        {{256, 256}, 1, 0},
        {{300, 400}, 9400365, 0},
        {{300, 400, 261}, 9400365, 5},
        {{300, 40}, 0, 0},
        {{300, 400, 5}, 0, 0},
        {{300, 400, 261, 7}, 0, 0},
        {{300, 400, 261, 300}, 0, 0},
        {{300}, 0, 0},
        {{}, 0, 0},
        {u"C:\\Skarnhold\\Data.arc", 0, 0},
    };
    for (const auto& c : cases) {
        std::wstring path(c.text.begin(), c.text.end());
        uint32_t stream = 99;
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(path.c_str(), &stream)) << c.text.size();
        EXPECT_EQ(c.stream, stream);
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(path.c_str(), nullptr));
    }
}
