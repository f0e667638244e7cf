// The dependency table: parse codes, hostile and repeated records, and
// expansion order over a table of tables.
#include "net/filecli/FcDep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the words in the machine's byte order, with zeros kept because the size is given. A
// record is a file id, its base id, any dependencies and a closing zero, so { 0, 100, 10, 0 } is
// the zero header and one record, 16 bytes.
std::string Table(const std::vector<uint32_t>& words) {
    return std::string((const char*)words.data(), words.size() * 4);
}

std::string Pairs(const std::vector<FcDepPair>& pairs) {
    std::string text;
    for (const FcDepPair& pair : pairs)
        text += (text.empty() ? "" : " ") + std::to_string(pair.fileId) + ":" + std::to_string(pair.baseId);
    return text;
}

// An error keeps the records closed before it: { 0, 100, 10, 0, 101 } leaves 100:10, while the
// unclosed { 0, 100, 10 } leaves nothing.
TEST(FcDep, ParseCodes) {
    struct Case {
        const char*           name;
        std::string           bytes;
        uint32_t              code;
        std::string           loaded;  // what stays loaded
    };
    const Case cases[] = {
        { "header only", Table({ 0 }), FC_DEP_LOADED, "" },
        { "empty", "", FC_DEP_SHORT, "" },
        { "three bytes", std::string(3, '\0'), FC_DEP_SHORT, "" },
        { "header not zero", Table({ 1 }), FC_DEP_BAD_HEADER, "" },
        { "cut after the file id", Table({ 0, 100, 10, 0, 101 }), FC_DEP_SHORT, "100:10" },
        { "no file id", Table({ 0, 0, 10, 0 }), FC_DEP_NO_FILE_ID, "" },
        { "no base id", Table({ 0, 100, 10, 0, 101, 0, 0 }), FC_DEP_NO_BASE_ID, "100:10" },
        { "no terminator", Table({ 0, 100, 10 }), FC_DEP_UNTERMINATED, "" },
        { "list runs to the end", Table({ 0, 100, 10, 11 }), FC_DEP_UNTERMINATED, "" },
        { "bytes after the last record", Table({ 0, 100, 10, 0 }) + "xy", FC_DEP_SHORT, "100:10" },
        { "repeated base id keeps the first", Table({ 0, 100, 10, 0, 101, 10, 0, 102, 11, 0 }), FC_DEP_LOADED,
          "100:10 102:11" },
        { "reserved and own ids dropped",
          Table({ 0, 0x80000005, 10, 0, 100, 0x80000001, 0, 101, 2, 0, 3, 12, 0, 102, 13, 0x80000000, 0, 103, 14,
                  0 }),
          FC_DEP_LOADED, "103:14" },
    };
    // The cases share one loaded table and their order matters: "no file id" follows a case that
    // left 100:10 and expects an empty list, which shows that a failed load also discards the
    // former table.
    for (const Case& c : cases) {
        EXPECT_EQ(FcDepLoad((uint32_t)c.bytes.size(), c.bytes.data()), c.code) << c.name;
        std::vector<FcDepPair> all;
        FcDepListAll(&all);
        EXPECT_EQ(Pairs(all), c.loaded) << c.name;
        std::vector<FcDepPair> parsed;
        EXPECT_EQ(FcDepParsePairs((uint32_t)c.bytes.size(), c.bytes.data(), &parsed), c.code == FC_DEP_LOADED)
            << c.name;
    }
    FcDepFree();
}

TEST(FcDep, Expansion) {
    // 10 needs 11 and 12; 11 and 12 both need 13; 14 stands alone; 20 and 21
    // need each other; 30 needs 99, which is not in the table.
    std::string table = Table({ 0, 100, 10, 11, 12, 0, 101, 11, 13, 0, 102, 12, 13, 0, 103, 13, 0, 104, 14, 0,
                                120, 20, 21, 0, 121, 21, 20, 0, 130, 30, 99, 0 });
    ASSERT_EQ(FcDepLoad((uint32_t)table.size(), table.data()), FC_DEP_LOADED);
    struct Case {
        const char*           name;
        std::vector<uint32_t> bases;
        bool                  noDeps;
        bool                  ok;
        std::string           out;
    };
    // Dependencies come before what needs them, and siblings in reverse of their record: 10 lists
    // 11 then 12, yet 102:12 precedes 101:11. For the cycle, 20 leads to 21, whose way back to 20
    // is cut, so 21 comes first. A missing dependency empties the whole list, including the
    // unrelated 14.
    const Case cases[] = {
        { "shared dependency once, before both", { 10 }, false, true, "103:13 102:12 101:11 100:10" },
        { "no dependencies: request order", { 14, 10, 11 }, true, true, "104:14 100:10 101:11" },
        { "unknown base id dropped quietly", { 77, 14 }, false, true, "104:14" },
        { "repeated request once", { 14, 14 }, false, true, "104:14" },
        { "already fetched subtree skipped", { 11, 10 }, false, true, "103:13 101:11 102:12 100:10" },
        { "cycle cut", { 20 }, false, true, "121:21 120:20" },
        { "missing dependency fails", { 14, 30 }, false, false, "" },
    };
    // Shared by the cases and freed once at the end. Base id 13 is expected again in a later case,
    // so marks left by one expansion must not hide files from the next.
    FcDepScratch* scratch = nullptr;
    for (const Case& c : cases) {
        std::vector<FcDepPair> list;
        // The file id is left 0 for the expansion to fill in: { 0, 14 } comes back as 104:14.
        for (uint32_t base : c.bases)
            list.push_back({ 0, base });
        EXPECT_EQ(FcDepExpand(&list, &scratch, c.noDeps), c.ok) << c.name;
        EXPECT_EQ(Pairs(list), c.out) << c.name;
    }
    FcDepFreeScratch(scratch);
    EXPECT_EQ(FcDepGetFileId(13), 103u);
    // Zero means not found; 99 is named only as a dependency and has no record.
    EXPECT_EQ(FcDepGetFileId(99), 0u);
    FcDepFree();
    EXPECT_EQ(FcDepGetFileId(13), 0u);
}

}  // namespace
