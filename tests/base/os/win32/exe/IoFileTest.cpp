// Asynchronous file I/O: reads past the end, queue order, open flags and errors,
// flushes and sizes, and the ANSI systems.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "TestWait.h"
#include "base/os/IoFile.h"
#include "base/os/OsString.h"
#include "base/rtl/Log.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Notice {
    uint32_t     code;
    IoFileOpInfo info;
    DWORD        thread;
    std::string  data;  // what a read put in its buffer
};

// What a barrier's notification snapshots (4 bytes), when set.
const uint32_t* s_barrierSees = nullptr;

// Collects a file's notifications; its address is the file's user value.
struct Recorder {
    std::mutex          lock;
    std::vector<Notice> notices;
};

void RecordNotice(IoFile*, uint32_t code, void* info, uintptr_t* userValue) {
    Recorder* rec = reinterpret_cast<Recorder*>(*userValue);
    Notice n{code, *static_cast<IoFileOpInfo*>(info), GetCurrentThreadId(), {}};
    if (code == IO_FILE_OP_READ)
        n.data.assign(static_cast<const char*>(n.info.rw.buffer), n.info.rw.bytes);
    if (code == IO_FILE_OP_BARRIER && s_barrierSees)
        n.data.assign(reinterpret_cast<const char*>(s_barrierSees), 4);
    std::lock_guard<std::mutex> hold(rec->lock);
    rec->notices.push_back(n);
}

// A fresh scratch folder (each call empties it).
std::wstring TempDir(const char* test) {
    std::string dir = TestTempDir(test);
    return std::wstring(dir.begin(), dir.end()) + L"\\";
}

void WriteWholeFile(const std::wstring& path, const std::string& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written;
    WriteFile(h, data.data(), DWORD(data.size()), &written, nullptr);
    CloseHandle(h);
}

uint64_t SizeOnDisk(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a))
        return ~0ull;
    return uint64_t(a.nFileSizeHigh) << 32 | a.nFileSizeLow;
}

IoFile* Open(const std::wstring& path, uint32_t flags, Recorder* rec, uint32_t* error, uint64_t* size = nullptr) {
    return IoFileOpen(path.c_str(), RecordNotice, error, flags, reinterpret_cast<uintptr_t>(rec), size, nullptr);
}

}  // namespace

TEST(IoFile, ReadPastTheEndIsZeroFilledAndNotifiedOnAWorker) {
    std::wstring path = TempDir("IoFileRead") + L"fifty.bin";
    std::string content(50, 'a');
    for (int i = 0; i < 50; ++i)
        content[i] = char('A' + i % 26);
    WriteWholeFile(path, content);

    Recorder rec;
    uint32_t error = 99;
    uint64_t size = 0;
    IoFile* file = Open(path, 0, &rec, &error, &size);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, error);
    EXPECT_EQ(50u, size);

    std::string buf(100, '\xCC');
    uint32_t id = IoFileRead(file, 40, &buf[0], 100, IO_FILE_NOTIFY, 1234);
    ASSERT_NE(0u, id);
    EXPECT_EQ(1u, IoOpWait(file, id, TEST_WAIT_MS));
    EXPECT_EQ(content.substr(40) + std::string(90, '\0'), buf);
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);

    ASSERT_EQ(1u, rec.notices.size());
    const Notice& n = rec.notices[0];
    EXPECT_EQ(uint32_t(IO_FILE_OP_READ), n.code);
    EXPECT_EQ(1234u, n.info.param);
    EXPECT_EQ(id, n.info.opId);
    EXPECT_EQ(40u, n.info.rw.offsetLow);
    EXPECT_EQ(0u, n.info.rw.offsetHigh);
    EXPECT_EQ(100u, n.info.rw.bytes);
    EXPECT_NE(GetCurrentThreadId(), n.thread);
}

// Reads of several pages into a block at any place in a page, queued and
// immediate, whole and past the end: exactly the file's bytes then zeros, and
// not a byte written before or after the destination.
TEST(IoFile, ReadsOfSeveralPagesFillExactlyTheirDestination) {
    std::wstring path = TempDir("IoFilePages") + L"pages.bin";
    std::string content(20000, 0);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 251);
    WriteWholeFile(path, content);
    Recorder rec;
    uint32_t error = 0;
    IoFile* file = Open(path, 0, &rec, &error);
    ASSERT_NE(nullptr, file);

    struct Case {
        uint32_t at, bytes, offset, flags;
    } cases[] = {
        {0, 20000, 0, IO_FILE_NOTIFY},      // from a page's start, whole
        {4095, 8193, 1, IO_FILE_NOTIFY},    // last byte of a page to first of the third after
        {17, 12000, 15000, IO_FILE_NOTIFY}, // past the end: zeros after the file's last byte
        {4000, 9000, 3, IO_FILE_NOW},
    };
    const uint32_t GUARD = 64;
    for (const Case& c : cases) {
        // A fresh block each time, so its pages have never been touched.
        std::vector<char> block(8192 + c.bytes + GUARD, '\xCC');
        char* page = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block.data()) + 4095) & ~uintptr_t(4095));
        char* dest = page + c.at;
        if (c.flags & IO_FILE_NOW) {
            EXPECT_EQ(0u, IoFileRead(file, c.offset, dest, c.bytes, c.flags, 0));
        } else {
            uint32_t id = IoFileRead(file, c.offset, dest, c.bytes, c.flags, 0);
            ASSERT_NE(0u, id);
            EXPECT_EQ(1u, IoOpWait(file, id, TEST_WAIT_MS));
        }
        std::string expected = content.substr(c.offset, c.bytes);
        expected.resize(c.bytes, '\0');
        EXPECT_EQ(expected, std::string(dest, c.bytes)) << c.at << " " << c.bytes;
        EXPECT_EQ(std::string(dest - block.data(), '\xCC'), std::string(block.data(), dest)) << c.at;
        EXPECT_EQ(std::string(GUARD, '\xCC'), std::string(dest + c.bytes, GUARD)) << c.at;
    }
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
}

// Two workers take operations, yet a file's operations run one at a time in
// queue order: 200 writes to one place leave the last value, a read queued
// after them sees it, and when the barrier notifies, the read has run.
// (Notifications come after the file is free again, so their order may differ.)
TEST(IoFile, OperationsOnOneFileRunInQueueOrder) {
    std::wstring path = TempDir("IoFileOrder") + L"order.bin";
    Recorder rec;
    uint32_t error = 99;
    IoFile* file = Open(path, IO_FILE_OPEN_WRITE, &rec, &error);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, error);

    const uint32_t WRITES = 200;
    std::vector<uint32_t> values(WRITES);
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < WRITES; ++i) {
        values[i] = i * 7 + 1;
        ids.push_back(IoFileWrite(file, 0, &values[i], 4, IO_FILE_NOTIFY, i));
    }
    uint32_t back = 0;
    ids.push_back(IoFileRead(file, 0, &back, 4, IO_FILE_NOTIFY, WRITES));
    s_barrierSees = &back;
    uint32_t barrier = IoFileBarrier(file, 1, WRITES + 1);
    ids.push_back(barrier);
    EXPECT_EQ(1u, IoOpWait(file, barrier, TEST_WAIT_MS));
    for (uint32_t id : ids)
        EXPECT_EQ(1u, IoOpWait(file, id, TEST_WAIT_MS));
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);

    EXPECT_EQ(values.back(), back);
    ASSERT_EQ(WRITES + 2, rec.notices.size());
    std::vector<const Notice*> byParam(WRITES + 2, nullptr);
    for (const Notice& n : rec.notices) {
        ASSERT_LT(n.info.param, WRITES + 2);
        byParam[n.info.param] = &n;
    }
    for (uint32_t i = 0; i < WRITES + 2; ++i) {
        ASSERT_NE(nullptr, byParam[i]);
        uint32_t expectCode = i < WRITES ? IO_FILE_OP_WRITE : i == WRITES ? IO_FILE_OP_READ : IO_FILE_OP_BARRIER;
        EXPECT_EQ(expectCode, byParam[i]->code) << i;
        EXPECT_EQ(ids[i], byParam[i]->info.opId) << i;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&values.back()), 4), byParam[WRITES + 1]->data);
}

TEST(IoFile, OpenFlagsAndErrors) {
    std::wstring dir = TempDir("IoFileOpen");
    std::wstring existing = dir + L"existing.txt";
    WriteWholeFile(existing, "data");
    // A reader that lets others read but not write, and a writer.
    std::wstring read = dir + L"read.txt";
    WriteWholeFile(read, "read");
    HANDLE reader = CreateFileW(read.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    std::wstring written = dir + L"written.txt";
    WriteWholeFile(written, "written");
    HANDLE writer = CreateFileW(written.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    std::wstring folder = dir.substr(0, dir.size() - 1);

    const struct {
        const char*  name;
        std::wstring path;
        uint32_t     flags;
        bool         opens;
        uint32_t     error;
    } cases[] = {
        {"shared read of an existing file", existing, IO_FILE_OPEN_SHARED_READ, true, 5},
        {"read-write of an existing file", existing, 0, true, 0},
        {"write creates a missing file", dir + L"new.txt", IO_FILE_OPEN_WRITE, true, 0},
        {"write must-exist on a missing file", dir + L"none.txt",
         IO_FILE_OPEN_WRITE | IO_FILE_OPEN_MUST_EXIST, false, 2},
        {"read of a missing file", dir + L"none.txt", 0, false, 2},
        {"missing folder", dir + L"no\\such.txt", 0, false, 3},
        {"file held shared for reading falls back to reading", read, 0, true, 5},
        {"file held shared for reading, writing asked", read, IO_FILE_OPEN_WRITE, false, 5},
        {"file held for writing", written, 0, false, 5},
        {"directory", folder, 0, false, 2},
        {"device", L"NUL", 0, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t error = 99;
        IoFile* file = Open(c.path, c.flags, nullptr, &error);
        EXPECT_EQ(c.opens, file != nullptr);
        EXPECT_EQ(c.error, error);
        if (file)
            IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
    }
    CloseHandle(reader);
    CloseHandle(writer);
    EXPECT_EQ(0u, SizeOnDisk(dir + L"new.txt"));
}

// On the Windows 95 family the ANSI calls open the same files.
TEST(IoFile, AnsiOnlySystemsOpenThroughTheAnsiCalls) {
    std::wstring dir = TempDir("IoFileAnsi");
    WriteWholeFile(dir + L"ansi.txt", "ansi");
    OsSetAnsiOnly(1);
    uint32_t error = 99;
    IoFile* file = Open(dir + L"ansi.txt", 0, nullptr, &error);
    uint32_t missingError = 99;
    IoFile* missing = Open(dir + L"missing.txt", 0, nullptr, &missingError);
    IoFile* folder = Open(dir.substr(0, dir.size() - 1), 0, nullptr, &missingError);
    OsSetAnsiOnly(0);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, error);
    char back[4];
    IoFileRead(file, 0, back, 4, IO_FILE_NOW, 0);
    EXPECT_EQ(0, memcmp(back, "ansi", 4));
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
    EXPECT_EQ(nullptr, missing);
    EXPECT_EQ(nullptr, folder);
    EXPECT_EQ(2u, missingError);
}

// The caller's CreateFile values; the error is the call's, also on success.
TEST(IoFile, OpenExReportsTheErrorOfTheCallEvenOnSuccess) {
    std::wstring dir = TempDir("IoFileOpenEx");
    std::wstring existing = dir + L"existing.txt";
    WriteWholeFile(existing, "12345");
    const struct {
        const char*  name;
        std::wstring path;
        uint32_t     disposition;
        bool         opens;
        uint32_t     error;
    } cases[] = {
        {"open-always on an existing file", existing, OPEN_ALWAYS, true, 4},
        {"open-always on a new file", dir + L"new.txt", OPEN_ALWAYS, true, 0},
        {"open-existing on a missing file", dir + L"none.txt", OPEN_EXISTING, false, 2},
        {"device", L"NUL", OPEN_EXISTING, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t error = 99;
        uint64_t size = 99;
        IoFile* file = IoFileOpenEx(c.path.c_str(), nullptr, &error, GENERIC_READ | GENERIC_WRITE, c.disposition, 0,
                                    FILE_ATTRIBUTE_NORMAL, 0, &size, nullptr);
        EXPECT_EQ(c.opens, file != nullptr);
        EXPECT_EQ(c.error, error);
        if (file) {
            EXPECT_EQ(c.path == existing ? 5u : 0u, size);
            IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
        }
    }
}

TEST(IoFile, FlushKeepsOrCutsTheSizeAndSetSizeWaitsForQueuedOperations) {
    std::wstring path = TempDir("IoFileFlush") + L"flush.bin";
    Recorder rec;
    uint32_t error;
    IoFile* file = Open(path, IO_FILE_OPEN_WRITE, &rec, &error);
    ASSERT_NE(nullptr, file);
    std::string data(100, 'x');
    IoFileWrite(file, 0, data.data(), 100, 0, 0);
    EXPECT_EQ(1u, IoOpWait(file, IoFileFlush(file, IO_FILE_DONT_TRUNCATE, 1, 1), TEST_WAIT_MS));
    EXPECT_EQ(100u, SizeOnDisk(path));
    EXPECT_EQ(1u, IoOpWait(file, IoFileFlush(file, 40, 1, 2), TEST_WAIT_MS));
    EXPECT_EQ(40u, SizeOnDisk(path));
    ASSERT_EQ(2u, rec.notices.size());
    for (const Notice& n : rec.notices) {
        EXPECT_EQ(uint32_t(IO_FILE_OP_FLUSH), n.code);
        EXPECT_EQ(0u, n.info.flush.result);
    }
    EXPECT_EQ(40u, rec.notices[1].info.flush.sizeLow);

    // The opener lets go while a read is still queued: the read runs, then the
    // handle closes (the file can be opened exclusively again).
    std::string back(40, '\xCC');
    uint32_t id = IoFileRead(file, 0, &back[0], 40, IO_FILE_NOTIFY, 3);
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
    EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
    EXPECT_EQ(std::string(40, 'x'), back);
    IoFile* again = Open(path, IO_FILE_OPEN_WRITE, nullptr, &error);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0u, error);
    IoFileSetSize(again, 10);
    EXPECT_EQ(10u, SizeOnDisk(path));
}

namespace {

// What a notify procedure that lets go of its file sees: whether the path
// could be opened exclusively right after, and the size on disk then.
struct LetGoProbe {
    std::wstring path;
    uint32_t     openError = 99;
    uint64_t     size = 0;
};

void LetGoInNotice(IoFile* file, uint32_t, void*, uintptr_t* userValue) {
    LetGoProbe* probe = reinterpret_cast<LetGoProbe*>(*userValue);
    IoFileSetSize(file, 40);
    HANDLE h = CreateFileW(probe->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    probe->openError = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    probe->size = SizeOnDisk(probe->path);
}

}  // namespace

// An owner that lets go of the file in the notification of its last operation
// (as a closing archive does) leaves the path free before the worker is done
// with that operation: a new open right after it does not meet the old handle.
TEST(IoFile, LettingGoInTheLastNotificationFreesThePathAtOnce) {
    LetGoProbe probe;
    probe.path = TempDir("IoFileLetGo") + L"letgo.bin";
    uint32_t error;
    IoFile* file = IoFileOpen(probe.path.c_str(), LetGoInNotice, &error, IO_FILE_OPEN_WRITE,
                              reinterpret_cast<uintptr_t>(&probe), nullptr, nullptr);
    ASSERT_NE(nullptr, file);
    std::string data(100, 'x');
    uint32_t id = IoFileWrite(file, 0, data.data(), 100, IO_FILE_NOTIFY, 0);
    EXPECT_EQ(1u, IoOpWait(nullptr, id, TEST_WAIT_MS));
    EXPECT_EQ(0u, probe.openError);
    EXPECT_EQ(40u, probe.size);
}

TEST(IoFile, ImmediateOperationsRunOnTheCallerAndNotifyNothing) {
    std::wstring path = TempDir("IoFileNow") + L"now.bin";
    Recorder rec;
    uint32_t error;
    uint64_t time = 0;
    IoFile* file = IoFileOpen(path.c_str(), RecordNotice, &error, IO_FILE_OPEN_WRITE, reinterpret_cast<uintptr_t>(&rec),
                              nullptr, &time);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0u, IoFileWrite(file, 3, "abc", 3, IO_FILE_NOW | IO_FILE_NOTIFY, 0));
    char back[8];
    memset(back, '\xCC', sizeof(back));
    EXPECT_EQ(0u, IoFileRead(file, 0, back, 8, IO_FILE_NOW | IO_FILE_NOTIFY, 0));
    EXPECT_EQ(0, memcmp(back, "\0\0\0abc\0\0", 8));
    EXPECT_TRUE(rec.notices.empty());

    const uint64_t when = 0x01D0000012345670ull;  // a time in 2015
    EXPECT_NE(0u, IoFileSetTime(file, when));
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
    IoFile* again = IoFileOpen(path.c_str(), nullptr, &error, 0, 0, nullptr, &time);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(when, time);
    IoFileSetSize(again, IO_FILE_DONT_TRUNCATE);
}

// Writes that fail for another reason than a full disk are logged.
TEST(IoFile, FailedWriteIsLogged) {
    std::wstring path = TempDir("IoFileWriteError") + L"readonly.bin";
    WriteWholeFile(path, "0123456789");
    uint32_t error;
    IoFile* file = Open(path, IO_FILE_OPEN_SHARED_READ, nullptr, &error);
    ASSERT_NE(nullptr, file);
    LogQueue* log = LogQueueOpen(0);
    IoFileWrite(file, 0, "zz", 2, IO_FILE_NOW, 0);
    uint32_t severity;
    const wchar_t* line = LogQueueRead(log, &severity);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(2u, severity);
    EXPECT_EQ(0, wcsncmp(line, L"WriteFile failed", 16)) << line;
    LogQueueClose(log);
    IoFileSetSize(file, IO_FILE_DONT_TRUNCATE);
}

TEST(IoFileChild, DISABLED_WriteAndSharedTogether) {
    uint32_t error;
    IoFileOpen(L"x", nullptr, &error, IO_FILE_OPEN_WRITE | IO_FILE_OPEN_SHARED_READ, 0, nullptr, nullptr);
}

TEST(IoFile, WriteWithSharedReadFailsTheAssertion) {
    TestChildResult r = TestRunChild("IoFileChild.DISABLED_WriteAndSharedTogether");
    EXPECT_EQ(1u, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("(flags & FLAGS) != FLAGS")) << r.output;
}
