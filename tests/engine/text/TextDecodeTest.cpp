// Decoding through string files: record unpacking, the loader's checks, the
// cache, enciphered records, the read throttle and callbacks that cancel or
// restart requests.
#include "TextTestSupport.h"
#include "base/crypt/Crypt.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "TestChild.h"
#include "TestWait.h"

#include <windows.h>

#include <cstdio>
#include <map>

namespace {

// Writes small string files, requests strings by id through TextDecode and checks which texts the
// callbacks receive and when. With four strings to a file, ids 0 to 3 lie in the first file.
// Record, Plain and Cat build the bytes, SetFiles writes and registers them, and Settle runs
// updates until the reads are over. Callbacks gather their texts in the shared s_results, which
// the fixture empties before each of its tests. The download case runs in a child process, and its
// parent compares the printed lines.
constexpr uint32_t PER_FILE = 4;

// One record: header and data bytes.
std::vector<uint8_t> Record(uint16_t base, uint8_t bits, const std::vector<uint8_t>& data) {
    // The six header bytes are the record's length, the base, the bits per character and a zero.
    // The length includes the header and is filled in last, when the size is known: two UTF-16
    // characters give 6 + 4 = 10. It has 16 bits, so a record must stay below 65536 bytes.
    std::vector<uint8_t> out = {0, 0, (uint8_t)base, (uint8_t)(base >> 8), bits, 0};
    out.insert(out.end(), data.begin(), data.end());
    out[0] = (uint8_t)out.size();
    out[1] = (uint8_t)(out.size() >> 8);
    return out;
}

// A plain UTF-16 record of text.
std::vector<uint8_t> Plain(const wchar_t* text) {
    std::vector<uint8_t> data;
    for (; *text; ++text) {
        data.push_back((uint8_t)*text);
        data.push_back((uint8_t)(*text >> 8));
    }
    // Base 0 with 16 bits marks units stored as they are. No ending zero is written; the record's
    // length ends the text.
    return Record(0, 16, data);
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> records) {
    std::vector<uint8_t> out;
    for (const auto& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Keyed by the request's parameter. Requests that share a parameter add to the same list, so a
// test gives each one it wants to tell apart its own number.
std::map<uintptr_t, std::vector<std::wstring>> s_results;
void Collect(uintptr_t param, const wchar_t* text) { s_results[param].push_back(text); }
void CollectMarked(uintptr_t param, const wchar_t* text) { s_results[param].push_back(L"marked " + std::wstring(text)); }

class TextDecodeFixture : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        s_results.clear();
        // Named after the running test, so that tests do not meet each other's strings0.dat.
        m_dir = TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        TextSetDownloadFunc(nullptr, PER_FILE);
    }
    std::wstring WriteFile(uint32_t k, const std::vector<uint8_t>& bytes) {
        std::string path = m_dir + "\\strings" + std::to_string(k) + ".dat";
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return std::wstring(path.begin(), path.end());
    }
    void SetFiles(uint32_t language, std::initializer_list<std::vector<uint8_t>> files) {
        std::vector<std::wstring> paths;
        // Files are numbered language * 100 + k. The first file of language 0 is thus
        // strings0.dat, the name that later tests remove or rewrite.
        uint32_t k = 0;
        for (const auto& bytes : files)
            paths.push_back(WriteFile(language * 100 + k++, bytes));
        // Filled after paths is complete: a growing vector moves its strings, which could leave
        // earlier c_str() pointers dangling.
        std::vector<const wchar_t*> ptrs;
        for (const auto& p : paths)
            ptrs.push_back(p.c_str());
        TextSetLanguageFiles(language, (uint32_t)ptrs.size(), ptrs.data());
    }
    // Updates without advancing the clock until every file read finished
    // (they are asynchronous).
    static void Settle() {
        EXPECT_TRUE(TestWaitFor([] {
            TextUpdate(0);
            return TextFilesLoadingForTest() == 0;
        }));
    }
    std::string m_dir;
};

std::wstring Unpack(uint16_t base, uint8_t bits, const std::vector<uint8_t>& data) {
    StringHeader header = {(uint16_t)(6 + data.size()), base, bits, 0};
    CTextBuffer out;
    TextUnpackRecord(header, data.data(), (uint32_t)data.size(), &out);
    EXPECT_EQ(0, *out.Top());
    // The buffer's count includes the ending zero checked above, hence the - 1.
    return std::wstring(out.Ptr(), out.Count() - 1);
}

// Packs codes least significant bit first.
std::vector<uint8_t> Pack(uint32_t bits, std::initializer_list<uint32_t> codes) {
    std::vector<uint8_t> out;
    uint32_t pos = 0;
    // A code may cross a byte border. With 6 bits, 33 and 27 start as 0xE1: all of 33 and the low
    // two bits of 27 in the top places. The other four bits of 27 go into the next byte, 0x06.
    for (uint32_t code : codes)
        for (uint32_t b = 0; b < bits; ++b, ++pos) {
            if (pos / 8 >= out.size())
                out.push_back(0);
            if ((code >> b) & 1)
                out[pos / 8] |= (uint8_t)(1 << (pos % 8));
        }
    return out;
}

TEST_F(TextFixture, RecordsUnpackByTheirCharacterRules) {
    EXPECT_EQ(std::wstring(L"ab\x3000Z"), Unpack(0, 16, {'a', 0, 'b', 0, 0, 0x30, 'Z', 0}));
    // Codes from 32 up count from the base: 33 gives 0x3000 + 33 - 32 = 0x3001. Code 27 is a space
    // from the table, and 0 ends the text, so the last 33 is not seen.
    EXPECT_EQ(std::wstring(L"\x3001 "), Unpack(0x3000, 6, Pack(6, {33, 27, 0, 33})));
    // Codes 1-31 are the fixed table; without a 0 code the text ends with its bits.
    EXPECT_EQ(std::wstring(L"0s]\n"), Unpack(0x41, 5, Pack(5, {1, 8, 17, 31})));
    EXPECT_EQ(std::wstring(L"AB"), Unpack(0x41, 8, {32, 33}));
    EXPECT_EQ(std::wstring(), Unpack(0, 0, {}));
    EXPECT_EQ(std::wstring(), Unpack(0x41, 0, {0xff, 0xff}));  // no bits per character: empty
    // An odd count with base 0 and 16 bits follows the general rule.
    EXPECT_EQ(std::wstring(L"AB"), Unpack(0, 16, {'a', 0, 'b'}));
}

TEST_F(TextDecodeFixture, CachedStringsAreServedBeforeDecodeReturns) {
    SetFiles(0, {Cat({Plain(L"zero"), Plain(L"one %num1%"), Plain(L"two"), Plain(L"three")})});
    // The file has not been read yet, so this request is answered during Settle.
    TextDecode(TextEncode(1, {{TEXT_PARAM_NUM1, 5}}), Collect, 1);
    Settle();
    ASSERT_EQ(1u, s_results[1].size());
    EXPECT_EQ(L"one 5", s_results[1][0]);
    // Now cached: served at once, nested string included once its file is read.
    TextDecode(TextEncode(1, {{TEXT_PARAM_NUM1, 7}}), Collect, 2);
    ASSERT_EQ(1u, s_results[2].size());
    EXPECT_EQ(L"one 7", s_results[2][0]);
    // "three" has no placeholder, so string 2 is passed along without showing in the result.
    TextDecode(TextEncode(3, {{TEXT_PARAM_CODED1, TextEncodeId(2)}}), Collect, 3);
    EXPECT_EQ(std::vector<std::wstring>{L"three"}, s_results[3]);
}

TEST_F(TextDecodeFixture, InvalidFileDataKeepsTheStringsBeforeIt) {
    std::vector<uint8_t> third = Plain(L"overrun");
    // The real length is 6 + 14 = 20. Claiming 200 makes the record reach past the end of the
    // file.
    third[0] = 200;
    SetFiles(0, {Cat({Plain(L"a"), Plain(L"b"), third})});
    for (uint32_t id = 0; id < 4; ++id)
        TextDecode(TextEncodeId(id), Collect, id);
    Settle();
    auto log = TakeLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(),
                                   std::wstring(L"Invalid text string file data at language 0 string 2")));
    EXPECT_TRUE(s_results[0].empty());  // an invalid file serves nothing at once
    EXPECT_TRUE(s_results[2].empty());
    // A later request serves the kept strings from the cache; 2 and 3 stay pending.
    TextDecode(TextEncodeId(0), Collect, 10);
    EXPECT_EQ(std::vector<std::wstring>{L"a"}, s_results[10]);
    // The new request for string 0 also brought the answer to the earlier one, which had been
    // waiting since the invalid read.
    EXPECT_EQ(std::vector<std::wstring>{L"a"}, s_results[0]);
    EXPECT_TRUE(s_results[3].empty());
}

TEST_F(TextDecodeFixture, RecordsBelowTheirHeaderEndTheFile) {
    // A length of 3 is less than the 6-byte header, and stepping on by it would land inside the
    // same record. The reader stops there, so the good records "c" and "d" behind it are not
    // reached.
    std::vector<uint8_t> shortRecord = {3, 0, 0, 0, 16, 0};
    SetFiles(0, {Cat({Plain(L"a"), shortRecord, Plain(L"c"), Plain(L"d")})});
    TextDecode(TextEncodeId(3), Collect, 1);
    Settle();
    auto log = TakeLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(),
                                   std::wstring(L"Invalid text string file data at language 0 string 1")));
    EXPECT_TRUE(s_results[1].empty());
}

TEST_F(TextDecodeFixture, IdsPastTheFilesAndControlWordsGiveTheEmptyText) {
    // The unit 5 is a control character, which makes the whole text invalid. The log shows the
    // units in hex, 0078 for 'x' and then 0005.
    std::vector<uint8_t> control = Record(0, 16, {'x', 0, 5, 0});
    SetFiles(0, {Cat({Plain(L"a"), control, Record(0, 0, {}), Plain(L"d")})});
    // 9 / 4 is file 2, but just file 0 is set. No read can help, so the empty text comes at once,
    // without Settle.
    TextDecode(TextEncodeId(9), Collect, 1);
    EXPECT_EQ(std::vector<std::wstring>{L""}, s_results[1]);
    TextDecode(TextEncodeId(1), Collect, 2);
    TextDecode(TextEncodeId(2), Collect, 3);
    Settle();
    EXPECT_EQ(std::vector<std::wstring>{L""}, s_results[2]);
    EXPECT_EQ(std::vector<std::wstring>{L""}, s_results[3]);
    auto log = TakeLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), std::wstring(L"Invalid string:")));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), std::wstring(L"0078 0005 ")));
}

TEST_F(TextDecodeFixture, EncipheredRecordsNeedTheSegmentsKey) {
    const uint64_t key = 0x1122334455667788ull;
    std::vector<uint8_t> plain = {'h', 0, 'i', 0};
    uint8_t seed[8];
    // Seed bytes run from the low end of the key: 0x88, 0x77 and so on up to 0x11.
    for (uint32_t i = 0; i < 8; ++i)
        seed[i] = (uint8_t)(key >> (8 * i));
    TArray<uint8_t> cipherKey, cipher;
    CryptDeriveKey(CRYPT_ALG_RC4, 8, seed, &cipherKey);
    HCryptKey handle = CryptKeyCreate(CRYPT_ALG_RC4, cipherKey.Count(), cipherKey.Ptr());
    // RC4 is a stream cipher, so the four plain bytes give four enciphered ones and the record's
    // length stays that of a plain one.
    CryptProcess(handle, &cipher, (uint32_t)plain.size(), plain.data());
    HandleClose(handle);
    SetFiles(0, {Cat({Plain(L"a"), Record(0, 16, std::vector<uint8_t>(cipher.Ptr(), cipher.Ptr() + 4)),
                      Plain(L"c"), Plain(L"d")})});
    // The id 1 with its key (a value of several words, so its first has the top bit).
    CTextBuffer coded;
    // A coded string here is the id, the key and a closing zero, in that order. The check on
    // FindKey makes sure the key can be read back before the decoding relies on it.
    TextWriteValue(&coded, 1);
    TextWriteValue(&coded, key);
    coded.Add(0);
    ASSERT_EQ(key, CParser::FindKey(coded.Ptr(), 1));
    TextDecode(coded.Ptr(), Collect, 1);
    Settle();
    EXPECT_EQ(std::vector<std::wstring>{L"hi"}, s_results[1]);
    // Without the key the same record is not shown as stored.
    TextDecode(TextEncodeId(1), Collect, 2);
    ASSERT_EQ(1u, s_results[2].size());
    EXPECT_NE(L"hi", s_results[2][0]);
}

TEST_F(TextDecodeFixture, AStringUnusedForAMinuteIsReadAgain) {
    SetFiles(0, {Cat({Plain(L"a"), Plain(L"b"), Plain(L"c"), Plain(L"d")})});
    TextDecode(TextEncodeId(0), Collect, 1);
    Settle();
    TextUpdate(60000);
    TextDecode(TextEncodeId(0), Collect, 2);  // 60000 ms is not more than a minute
    // Answered with no Settle in between, so the string came from the cache.
    EXPECT_EQ(1u, s_results[2].size());
    TextUpdate(60001);
    // Rewrite the file: an evicted string comes from it again.
    WriteFile(0, Cat({Plain(L"A"), Plain(L"b"), Plain(L"c"), Plain(L"d")}));
    // The file now says "A" while the cached copy said "a", so the result shows which of the two
    // was used.
    TextDecode(TextEncodeId(0), Collect, 3);
    Settle();
    EXPECT_EQ(std::vector<std::wstring>{L"A"}, s_results[3]);
}

TEST_F(TextDecodeFixture, CancelStopsEveryRequestOfThePair) {
    // The file appears only after the requests, so that none is served at once.
    std::vector<uint8_t> bytes = Cat({Plain(L"a"), Plain(L"b"), Plain(L"c"), Plain(L"d")});
    SetFiles(0, {bytes});
    // Registers the path with SetFiles, then takes the file away, so the requests below have to
    // wait.
    remove((m_dir + "\\strings0.dat").c_str());
    TextDecode(TextEncodeId(0), Collect, 1);
    TextDecode(TextEncodeId(1), Collect, 1);
    TextDecode(TextEncodeId(2), Collect, 2);
    // Another pair with the same hash key (function XOR parameter) stays.
    uintptr_t twin = (uintptr_t)Collect ^ 1 ^ (uintptr_t)CollectMarked;
    // twin is chosen so that CollectMarked XOR twin equals Collect XOR 1. Both pairs get the same
    // hash key, and the cancel has to compare function and parameter themselves.
    TextDecode(TextEncodeId(3), CollectMarked, twin);
    EXPECT_TRUE(s_results[2].empty());
    TextDecodeCancel(Collect, 1);
    WriteFile(0, bytes);
    Settle();
    // Strings 0 and 1 were both asked for by the cancelled pair. The request with parameter 2 uses
    // the same function and is still answered.
    EXPECT_TRUE(s_results[1].empty());
    EXPECT_EQ(std::vector<std::wstring>{L"c"}, s_results[2]);
    EXPECT_EQ(std::vector<std::wstring>{L"marked d"}, s_results[twin]);
}

// A callback that cancels and restarts its own pair, as a frame whose text is
// set again from its result does.
uint32_t s_restarts = 0;
void Restart(uintptr_t param, const wchar_t* text) {
    s_results[param].push_back(text);
    // The counter is raised before it is used as the id. "a" makes it 1 and asks for "b", "b"
    // makes it 2 and asks for "c", and "c" finds 2 and stops. Parameter 5 thus gets a, b, c, and
    // parameter 9 gets "d" twice.
    if (s_restarts++ < 2) {
        TextDecodeCancel(Restart, param);
        TextDecode(TextEncodeId(s_restarts), Restart, param);
        TextDecode(TextEncodeId(3), Collect, 9);
    }
}

TEST_F(TextDecodeFixture, CallbacksMayCancelAndRestart) {
    SetFiles(0, {Cat({Plain(L"a"), Plain(L"b"), Plain(L"c"), Plain(L"d")})});
    s_restarts = 0;
    TextDecode(TextEncodeId(0), Restart, 5);
    // Waits for the same string as the restarting request, so it must still be answered although
    // that callback changes the requests while they are being served.
    TextDecode(TextEncodeId(0), Collect, 6);
    Settle();
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), s_results[5]);
    EXPECT_EQ(std::vector<std::wstring>{L"a"}, s_results[6]);
    EXPECT_EQ((std::vector<std::wstring>{L"d", L"d"}), s_results[9]);
}

// Downloads: the file appears in the archive only after the first attempt.
std::vector<uint32_t> s_downloads;
// Just notes the id and fetches nothing; the test writes the file itself later.
void Download(uint32_t fileId) { s_downloads.push_back(fileId); }

// The DISABLED_ prefix keeps this out of a normal run; the test below starts it by name. It prints
// its findings for the parent to compare instead of checking them here.
TEST(TextDecodeChild, DISABLED_DownloadAndThrottle) {
    std::string dir = TestTempDir("TextDecodeArchive");
    uint32_t error = 0;
    HArchive archive = ArchiveOpen(std::wstring(dir.begin(), dir.end()).append(L"\\Text.arc").c_str(),
                                   FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    // Has to come before the request, as the pseudo path names a file by its id in the default
    // archive.
    ArchiveSetDefault(archive);
    PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    wchar_t pseudo[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(0x4321, 0, pseudo);
    const wchar_t* paths[] = {pseudo};
    TextSetDownloadFunc(Download, PER_FILE);
    TextSetLanguageFiles(0, 1, paths);
    TextDecode(TextEncodeId(2), Collect, 1);
    // Printed before the first update: the failed read already asked for the download within
    // TextDecode.
    printf("downloads %zu id %x\n", s_downloads.size(), s_downloads.empty() ? 0 : s_downloads[0]);
    std::vector<uint8_t> bytes = Cat({Plain(L"a"), Plain(L"b"), Plain(L"c"), Plain(L"d")});
    HFile file = FileOpenId(0x4321, FILE_OPEN_WRITE, &error);
    FileWrite(file, bytes.data(), (uint32_t)bytes.size());
    // Closed before the updates, so that the next attempt finds the finished file.
    HandleClose(file);
    // Attempts: none before the next 32 ms period begins.
    TextUpdate(31);
    printf("after 31: %zu\n", s_results[1].size());
    TestWaitFor([] {
        // Steps of 32 ms let each round enter a new period, and so a new attempt.
        TextUpdate(32);
        return !s_results[1].empty();
    });
    printf("later: %zu downloads %zu\n", s_results[1].size(), s_downloads.size());
    printf("text %ls\n", s_results[1].empty() ? L"-" : s_results[1][0].c_str());
    // Flushed before the cleanup, so that the parent has the lines even if the cleanup fails.
    fflush(stdout);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    HandleClose(archive);
}

TEST(TextDecode, DownloadsOnceAndReadsOnTheThrottledSchedule) {
    TestChildResult r = TestRunChild("TextDecodeChild.DISABLED_DownloadAndThrottle");
    EXPECT_EQ(0u, r.exitCode) << r.output;
    // The id is printed in hex, so 4321 stands for 0x4321, the file embedded in the path.
    EXPECT_NE(std::string::npos, r.output.find("downloads 1 id 4321")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("after 31: 0")) << r.output;
    // One text and still one download: the later attempts did not ask for the file again.
    EXPECT_NE(std::string::npos, r.output.find("later: 1 downloads 1")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("text c")) << r.output;
}

}  // namespace
