// Self-update: image signatures, writing patch files, the command line, and a
// whole update round trip through copies of this test program.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/crypt/Crypt.h"
#include "base/os/win32/OsPatch.h"
#include "base/services/BigNum.h"

#include <windows.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A key pair for these tests only (big-endian modulus and private exponent).
const uint8_t s_testModulus[OS_PATCH_KEY_BYTES] = {
    0xC8, 0xD8, 0x8C, 0xAC, 0x0E, 0xE0, 0x0C, 0x21, 0xA2, 0x85, 0xA5, 0xF2, 0xAC, 0x95, 0x37, 0x9A,
    0x2A, 0x9F, 0x8A, 0xFD, 0xA9, 0xDC, 0x9B, 0xBD, 0x21, 0x13, 0xA7, 0xD1, 0x7F, 0x86, 0xDE, 0xF2,
    0x6E, 0xB5, 0x47, 0x94, 0xF6, 0xD0, 0x67, 0x7F, 0xF9, 0x82, 0xB8, 0x73, 0x25, 0x28, 0x12, 0x5F,
    0x00, 0x17, 0xE7, 0x7B, 0x46, 0xB5, 0xB6, 0x25, 0x92, 0x77, 0x6A, 0xA5, 0x20, 0xC4, 0x2B, 0xCB,
    0xED, 0x3D, 0x89, 0xE9, 0xCF, 0xA3, 0x8B, 0x33, 0x2C, 0x5E, 0xE6, 0xC3, 0x04, 0xE2, 0x48, 0xC1,
    0xCC, 0x4D, 0x8B, 0x6F, 0x8F, 0x72, 0x43, 0x58, 0xF2, 0xD2, 0x41, 0x2E, 0xD5, 0x31, 0x1A, 0xAE,
    0x7C, 0x7E, 0x6A, 0x2E, 0x2C, 0xB0, 0x55, 0xAE, 0x58, 0xE7, 0x6E, 0x7D, 0x08, 0xA9, 0x79, 0xB2,
    0x7B, 0x5D, 0x9A, 0xEB, 0x1C, 0x24, 0x36, 0x5C, 0x0C, 0x67, 0xEB, 0x8B, 0x90, 0x98, 0xA9, 0xA7,
    0xFF, 0x73, 0x27, 0xDC, 0xBA, 0x28, 0x07, 0x40, 0x9A, 0x89, 0x91, 0x14, 0x6B, 0xF6, 0xE0, 0x62,
    0x85, 0x3C, 0x52, 0x2E, 0x65, 0xFC, 0x6B, 0x7D, 0xE5, 0x8A, 0x16, 0x86, 0x40, 0x32, 0xBA, 0x47,
    0x53, 0x8A, 0x1A, 0x84, 0x1D, 0xBB, 0xD0, 0x02, 0x95, 0x15, 0x2B, 0xC9, 0x41, 0xA5, 0x99, 0x69,
    0xEC, 0xED, 0xDC, 0x43, 0x12, 0x76, 0x96, 0x5C, 0x1A, 0xF6, 0x42, 0x5E, 0x6D, 0xDC, 0x16, 0x55,
    0x9A, 0xCE, 0xD5, 0x89, 0x9C, 0xEC, 0xE1, 0xAF, 0x68, 0x09, 0xAB, 0x22, 0x4D, 0xDF, 0x98, 0xDA,
    0xA8, 0x99, 0x48, 0x5F, 0x45, 0x50, 0x7D, 0xAB, 0x21, 0xB3, 0x46, 0x18, 0x7C, 0x36, 0xBA, 0x9A,
    0x87, 0x25, 0xF7, 0xF1, 0x19, 0x61, 0x44, 0xA6, 0xDC, 0xC8, 0xA4, 0x12, 0x14, 0x66, 0x24, 0x59,
    0x8B, 0xE1, 0x56, 0x3A, 0x54, 0x8E, 0xA5, 0x71, 0x55, 0xB7, 0x93, 0x8D, 0x51, 0x49, 0x55, 0x67,};
const uint8_t s_testPrivate[OS_PATCH_KEY_BYTES] = {
    0x3C, 0x77, 0xCD, 0xEA, 0x63, 0x54, 0x1A, 0xF2, 0xE9, 0x6E, 0x59, 0x66, 0xF5, 0x84, 0xBB, 0x47,
    0xC3, 0xFB, 0x62, 0xAA, 0x3A, 0x40, 0xBB, 0xF6, 0xB6, 0x05, 0xA7, 0xE9, 0xCF, 0xFE, 0x38, 0x13,
    0x3F, 0x37, 0x7E, 0xC4, 0x9F, 0x86, 0x61, 0x12, 0xCB, 0x79, 0x0A, 0xB5, 0x48, 0x03, 0x87, 0x7C,
    0x68, 0x97, 0xC9, 0xCE, 0x78, 0x9C, 0x6E, 0xA9, 0x63, 0x2E, 0x66, 0xC2, 0x2E, 0x5A, 0x41, 0x61,
    0x55, 0x1C, 0xC8, 0xEF, 0xC6, 0xDE, 0xD3, 0x22, 0xE6, 0x01, 0xF0, 0x71, 0xD8, 0x7F, 0x94, 0x2E,
    0x1C, 0xA7, 0x60, 0x0A, 0x87, 0x62, 0x7C, 0x5A, 0x44, 0x48, 0xFE, 0xEC, 0xED, 0xAC, 0xA9, 0xFE,
    0xCC, 0x66, 0x76, 0xEB, 0x4D, 0xF3, 0x0C, 0xE8, 0xBF, 0xC5, 0x75, 0xA3, 0x59, 0x3F, 0x44, 0xEF,
    0x72, 0x6A, 0xDD, 0x20, 0x59, 0xC9, 0xA1, 0x40, 0x17, 0x50, 0x16, 0x3F, 0x5F, 0x9A, 0x46, 0xC1,
    0x4F, 0x71, 0xF3, 0x1E, 0xE7, 0xC1, 0x8F, 0xE4, 0x10, 0x07, 0x29, 0x76, 0x7C, 0x96, 0xC2, 0x28,
    0xFB, 0x9C, 0xA9, 0x37, 0x4B, 0x7A, 0xA2, 0xB2, 0x90, 0x6C, 0x0F, 0xD8, 0xD2, 0x63, 0xB7, 0xC5,
    0xF4, 0x56, 0x93, 0x46, 0x51, 0xA2, 0xEF, 0xFA, 0x30, 0x55, 0xE6, 0x71, 0xAF, 0xE6, 0x65, 0xE0,
    0xBD, 0xB8, 0x20, 0x45, 0x90, 0x97, 0x9B, 0xB0, 0x38, 0x81, 0x44, 0xD7, 0x43, 0xBB, 0x00, 0xA0,
    0x4A, 0x23, 0x3D, 0x07, 0xCC, 0x4E, 0x47, 0x72, 0x6E, 0x5F, 0x0C, 0x94, 0xFC, 0x13, 0x14, 0xA0,
    0x06, 0x27, 0xD2, 0xBD, 0xE3, 0x40, 0x9A, 0xA1, 0xE4, 0xC1, 0x4A, 0x13, 0xB2, 0x2B, 0x25, 0x73,
    0xBF, 0xD4, 0x84, 0x38, 0xC6, 0x1C, 0xED, 0x03, 0xB7, 0x05, 0x23, 0xC4, 0x89, 0x39, 0xCB, 0xD4,
    0xDE, 0x53, 0x27, 0x7A, 0xDC, 0x44, 0xBC, 0x2F, 0xF4, 0x98, 0x99, 0xD4, 0x6A, 0x4C, 0xC0, 0xF1,};

CBigNum FromBigEndian(const uint8_t* bytes, uint32_t count) {
    std::vector<uint8_t> le(bytes, bytes + count);
    std::reverse(le.begin(), le.end());
    return CBigNum(count, le.data());
}

// image | signature | u32 256 | u32 magic, signed with the test key.
std::vector<uint8_t> Sign(std::vector<uint8_t> image) {
    static const uint8_t info[19] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                     0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};
    uint8_t em[OS_PATCH_KEY_BYTES];
    memset(em, 0xFF, sizeof(em));
    em[0] = 0;
    em[1] = 1;
    em[OS_PATCH_KEY_BYTES - 52] = 0;
    memcpy(em + OS_PATCH_KEY_BYTES - 51, info, sizeof(info));
    CryptHash(CRYPT_ALG_SHA256, em + OS_PATCH_KEY_BYTES - 32, (uint32_t)image.size(), image.data());
    CBigNum signature;
    signature.PowMod(FromBigEndian(em, OS_PATCH_KEY_BYTES), FromBigEndian(s_testPrivate, OS_PATCH_KEY_BYTES),
                     FromBigEndian(s_testModulus, OS_PATCH_KEY_BYTES));
    uint32_t       bytes = 0;
    const uint8_t* data  = (const uint8_t*)signature.GetData(&bytes);
    uint8_t        be[OS_PATCH_KEY_BYTES] = {};
    for (uint32_t k = 0; k < bytes && k < OS_PATCH_KEY_BYTES; ++k)
        be[OS_PATCH_KEY_BYTES - 1 - k] = data[k];
    image.insert(image.end(), be, be + OS_PATCH_KEY_BYTES);
    uint32_t tail[2] = {OS_PATCH_KEY_BYTES, OS_PATCH_TRAILER_MAGIC};
    image.insert(image.end(), (const uint8_t*)tail, (const uint8_t*)(tail + 2));
    return image;
}

struct TestKey {
    TestKey() { OsPatchSetPublicKey(s_testModulus, 65537); }
    ~TestKey() { OsPatchSetPublicKey(nullptr, 0); }
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<uint8_t> ReadAll(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, nullptr), got = 0;
    bytes.resize(size);
    if (size && !ReadFile(file, bytes.data(), size, &got, nullptr))
        bytes.clear();
    bytes.resize(got);
    CloseHandle(file);
    return bytes;
}

void WriteAll(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD wrote = 0;
    if (!bytes.empty())
        WriteFile(file, bytes.data(), (DWORD)bytes.size(), &wrote, nullptr);
    CloseHandle(file);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(OsPatch, SignatureAcceptsOnlyTheSignedImage) {
    TestKey key;
    std::vector<uint8_t> image(5000);
    for (size_t k = 0; k < image.size(); ++k)
        image[k] = (uint8_t)(k * 7);
    std::vector<uint8_t> good = Sign(image);
    uint32_t signedBytes = 0;
    EXPECT_EQ(1u, OsPatchVerifyImage(good.data(), (uint32_t)good.size(), &signedBytes));
    EXPECT_EQ(image.size(), signedBytes);

    struct {
        const char* what;
        size_t      offset;   // byte flipped (from the start)
        size_t      cut;      // bytes dropped from the end
    } cases[] = {
        {"image byte", 10, 0},
        {"last image byte", 4999, 0},
        {"signature byte", 5100, 0},
        {"length word", 5256, 0},
        {"magic", 5262, 0},
        {"trailer cut", SIZE_MAX, 1},
        {"no trailer", SIZE_MAX, OS_PATCH_TRAILER_BYTES},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.offset != SIZE_MAX)
            bad[c.offset] ^= 0x40;
        bad.resize(bad.size() - c.cut);
        EXPECT_EQ(0u, OsPatchVerifyImage(bad.data(), (uint32_t)bad.size(), &signedBytes)) << c.what;
        EXPECT_EQ(0u, signedBytes) << c.what;
    }
    // A signature of the modulus' size or more, and buffers too short for a
    // trailer, are refused without reading outside them.
    std::vector<uint8_t> big = good;
    memset(big.data() + image.size(), 0xFF, OS_PATCH_KEY_BYTES);
    EXPECT_EQ(0u, OsPatchVerifyImage(big.data(), (uint32_t)big.size(), nullptr));
    EXPECT_EQ(0u, OsPatchVerifyImage(good.data() + image.size(), OS_PATCH_TRAILER_BYTES, nullptr));
    EXPECT_EQ(0u, OsPatchVerifyImage(nullptr, 0, nullptr));
    // The publisher's key does not accept the test key's signature.
    OsPatchSetPublicKey(nullptr, 0);
    EXPECT_EQ(0u, OsPatchVerifyImage(good.data(), (uint32_t)good.size(), nullptr));
}

TEST(OsPatch, RefusedImagesWriteNothing) {
    TestKey      key;
    std::wstring dir    = Wide(TestTempDir("OsPatchRefused"));
    std::wstring target = dir + L"\\Game.exe";
    WriteAll(target, {1, 2, 3});
    std::vector<uint8_t> image(3000, 0x5A);
    std::vector<uint8_t> tampered = Sign(image);
    tampered[100] ^= 1;
    EXPECT_EQ(0u, OsPatchInstall(image.data(), (uint32_t)image.size(), target.c_str(), 1));
    EXPECT_EQ(0u, OsPatchInstall(tampered.data(), (uint32_t)tampered.size(), target.c_str(), 1));
    EXPECT_FALSE(Exists(dir + L"\\Game.tmp"));
    EXPECT_FALSE(Exists(dir + L"\\Game.000"));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), ReadAll(target));
}

TEST(OsPatch, WritesWholeFilesAndMovesLockedOnesAside) {
    std::wstring dir  = Wide(TestTempDir("OsPatchWrite"));
    std::wstring path = dir + L"\\Game.exe";
    WriteAll(path, std::vector<uint8_t>(100, 1));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    const uint8_t small[3] = {7, 8, 9};
    ASSERT_EQ(1u, OsPatch(path.c_str(), small, 3, 0));   // read-only cleared, old tail cut
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), ReadAll(path));

    // Held open sharing only reading and deletion, as a running image is:
    // the file moves to .000 (replacing an older one) and the new one is written.
    WriteAll(dir + L"\\Game.000", {0xEE});
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::vector<uint8_t> big(200000);
    for (size_t k = 0; k < big.size(); ++k)
        big[k] = (uint8_t)(k >> 3);
    EXPECT_EQ(1u, OsPatch(path.c_str(), big.data(), (uint32_t)big.size(), 200));
    CloseHandle(held);
    EXPECT_EQ(big, ReadAll(path));
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9}), ReadAll(dir + L"\\Game.000"));

    // A file held without any sharing cannot be written, also after waiting.
    HANDLE locked = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    EXPECT_EQ(INVALID_HANDLE_VALUE, OsPatchOpen(path.c_str(), 1, 120));
    CloseHandle(locked);
}

TEST(OsPatch, CommandLineKeepsTheArguments) {
    struct {
        const wchar_t* commandLine;
        uint32_t       image;
        const wchar_t* expect;
    } cases[] = {
        {L"\"C:\\Game Dir\\Game.exe\" -uninstall x", 1, L"\"D:\\New.tmp\" -uninstall x -image"},
        {L"\"C:\\Game Dir\\Game.exe\"", 1, L"\"D:\\New.tmp\" -image"},
        {L"\"C:\\Game Dir\\Game.exe -a", 0, L"\"D:\\New.tmp\""},   // unmatched quote: no arguments
        {L"C:\\Game.exe -a  -b", 0, L"\"D:\\New.tmp\" -a  -b"},
        {L"C:\\Game.exe", 1, L"\"D:\\New.tmp\" -image"},
    };
    for (const auto& c : cases) {
        wchar_t command[520];
        OsPatchBuildCommand(command, 520, L"D:\\New.tmp", c.commandLine, c.image);
        EXPECT_STREQ(c.expect, command);
    }
}

// One process of the update round trip, run from the copies in SK_PATCH_DIR.
TEST(OsPatchChild, DISABLED_Update) {
    TestKey key;
    wchar_t dir[MAX_PATH], program[MAX_PATH];
    ASSERT_NE(0u, GetEnvironmentVariableW(L"SK_PATCH_DIR", dir, MAX_PATH));
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring log  = std::wstring(dir) + L"\\log.txt";
    uint32_t     kept = OsPatchApplyImage();
    auto append = [&](const std::string& line) {
        HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, 0, nullptr);
        DWORD  wrote;
        std::string text = line + "\n";
        WriteFile(file, text.data(), (DWORD)text.size(), &wrote, nullptr);
        CloseHandle(file);
    };
    bool image = wcsstr(GetCommandLineW(), L" -image") != nullptr;
    append(std::string(wcsstr(program, L".exe") ? "exe " : "tmp ") + std::to_string(kept) + (image ? " image" : ""));
    if (!kept)
        return;
    std::wstring pending = std::wstring(dir) + L"\\new.bin";
    if (Exists(pending)) {
        std::vector<uint8_t> bytes = ReadAll(pending);
        MoveFileW(pending.c_str(), (std::wstring(dir) + L"\\new.used").c_str());
        append("install " + std::to_string(OsPatchInstall(bytes.data(), (uint32_t)bytes.size(), nullptr, 1)));
        return;
    }
    append("done");
}

TEST(OsPatch, UpdateRoundTripThroughACopy) {
    TestKey      key;
    std::wstring dir = Wide(TestTempDir("OsPatchTrip"));
    wchar_t      self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = dir + L"\\Upd.exe";
    ASSERT_TRUE(CopyFileW(self, exe.c_str(), FALSE));
    std::vector<uint8_t> signedImage = Sign(ReadAll(self));
    WriteAll(dir + L"\\new.bin", signedImage);
    WriteAll(dir + L"\\Upd.001", {1});   // older moved-aside images: .002 is missing
    WriteAll(dir + L"\\Upd.003", {3});

    // The running program's file, held open as the system holds an image.
    HANDLE held = CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::wstring command = L"\"" + exe + L"\" --gtest_also_run_disabled_tests --gtest_brief=1 "
                                         L"--gtest_filter=OsPatchChild.DISABLED_Update";
    SetEnvironmentVariableW(L"SK_PATCH_DIR", dir.c_str());
    SetEnvironmentVariableW(L"SK_TEST_CHILD", L"1");
    STARTUPINFOW        si = {};
    si.cb                  = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(0);
    BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(L"SK_PATCH_DIR", nullptr);
    SetEnvironmentVariableW(L"SK_TEST_CHILD", nullptr);
    ASSERT_TRUE(started);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    std::string log;
    for (int k = 0; k < 600 && log.find("done") == std::string::npos; ++k) {
        Sleep(100);
        std::vector<uint8_t> bytes = ReadAll(dir + L"\\log.txt");
        log.assign(bytes.begin(), bytes.end());
    }
    // The process that wrote "done" may still be running: wait for the mutex.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"CV-Mutex-OsPatch");
    DWORD  wait  = WaitForSingleObject(mutex, 60000);
    EXPECT_TRUE(wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    CloseHandle(held);

    // The relaunched program keeps the copy's arguments, " -image" included:
    // the downloader learns from it that an update just ended.
    EXPECT_EQ("exe 1\ninstall 1\ntmp 0 image\nexe 1 image\ndone\n", log);
    EXPECT_TRUE(ReadAll(exe) == signedImage) << "the program file holds the new image";
    EXPECT_TRUE(Exists(dir + L"\\Upd.tmp"));
    EXPECT_TRUE(ReadAll(dir + L"\\Upd.tmp").empty());
    EXPECT_FALSE(Exists(dir + L"\\Upd.000"));
    EXPECT_FALSE(Exists(dir + L"\\Upd.001"));
    EXPECT_TRUE(Exists(dir + L"\\Upd.003")) << "the clean-up stops at the first missing name";
}
