// Data archive against plain files: 100,000 small files are stored in one
// archive (created, committed, closed), the archive is opened again and every
// file is read back by id in random order with its CRC checked. The same
// files are written to and read from one folder as plain files. Figures are
// files/s and MB/s of each, and the ratio archive / plain (above 1: the
// archive is faster). Creating a file in a folder costs time that grows with
// the folder under the test machines' emulation layer, so the plain files are
// measured on the first PLAIN_MAX files only: that favours the plain files.
//
// Usage: bench_archive [file count] [plain file count]
#include "BenchGoal.h"
#include "base/rtl/exe/ArchiveMgr.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The archive's I/O on a real file: reads and writes run at once in call
// order; flush and barrier completions are handed back after the call that
// issued them, as the platform's workers would.
struct BenchFile {
    // One handle serves reads and writes, and its file pointer is shared, so each transfer seeks
    // through At() first and calls on it must not overlap.
    HANDLE               handle = INVALID_HANDLE_VALUE;
    ArchiveMgr*          mgr = nullptr;
    // Codes queued by FileFlush and FileBarrier, kept in call order until Pump() hands them to the
    // manager.
    std::deque<uint32_t> completions;

    void At(uint64_t offset) {
        LARGE_INTEGER li;
        li.QuadPart = (LONGLONG)offset;
        SetFilePointerEx(handle, li, nullptr, FILE_BEGIN);
    }
    // The code is popped before the manager is notified, because handling it may issue another
    // flush or barrier that appends to the queue. The loop goes on until those are delivered too.
    // It needs mgr to be set.
    void Pump() {
        while (!completions.empty()) {
            uint32_t code = completions.front();
            completions.pop_front();
            ArchiveMgrNotify(mgr, code);
        }
    }
};

void FileFlush(uintptr_t user) {
    BenchFile* f = (BenchFile*)user;
    FlushFileBuffers(f->handle);
    f->completions.push_back(ARCHIVE_NOTIFY_FLUSH);
}

void FileBarrier(uintptr_t user) { ((BenchFile*)user)->completions.push_back(ARCHIVE_NOTIFY_BARRIER); }

// Whatever the file cannot supply is zero-filled, so the manager never sees stale buffer bytes. A
// 512-byte read of an empty file gives done = 0 and 512 zeroes.
void FileReadSync(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes) {
    BenchFile* f = (BenchFile*)user;
    f->At(offset);
    DWORD done = 0;
    ReadFile(f->handle, buffer, bytes, &done, nullptr);
    if (done < bytes)
        memset((uint8_t*)buffer + done, 0, bytes - done);
}

// The data is already in the buffer on return, and unlike a flush or barrier nothing is queued for
// Pump().
uint32_t FileReadAsync(uintptr_t user, uint64_t offset, void* buffer, uint32_t bytes) {
    FileReadSync(user, offset, buffer, bytes);
    return 1;
}

// Serves as both the synchronous and the asynchronous write callback. Writing past the end extends
// the file.
void FileWrite(uintptr_t user, uint64_t offset, const void* bytes, uint32_t count) {
    BenchFile* f = (BenchFile*)user;
    f->At(offset);
    DWORD done = 0;
    WriteFile(f->handle, bytes, count, &done, nullptr);
}

ArchiveMgr* OpenArchive(BenchFile* f, const std::string& path) {
    // OPEN_ALWAYS creates a missing file and keeps the contents of an existing one, so the same
    // function serves the first, empty open and the reopening for the read phase.
    f->handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f->handle == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    GetFileSizeEx(f->handle, &size);
    ArchiveMgrCallbacks cb = {};
    cb.flush = FileFlush;
    cb.readAsync = FileReadAsync;
    cb.readSync = FileReadSync;
    cb.barrier = FileBarrier;
    cb.writeAsync = FileWrite;
    cb.writeSync = FileWrite;
    cb.user = (uintptr_t)f;
    // Callbacks that run inside the create call find f->mgr still null. They touch only the handle
    // and the queue, and Pump() waits until the pointer is stored.
    f->mgr = ArchiveMgrCreate((uint64_t)size.QuadPart, true, cb);
    f->Pump();
    return f->mgr;
}

// The order matters: queued completions must reach the manager while it exists, destroying it
// yields the end offset, and the file is cut at that offset while the handle is still open. The
// BenchFile can then be opened again.
void CloseArchive(BenchFile* f) {
    f->Pump();
    uint64_t end = 0;
    ArchiveMgrDestroy(f->mgr, &end);
    f->At(end);
    SetEndOfFile(f->handle);
    CloseHandle(f->handle);
    f->mgr = nullptr;
}

struct Figures {
    double writeSeconds;
    double readSeconds;
};

Figures RunArchive(const std::string& path, const std::vector<std::vector<uint8_t>>& files,
                   const std::vector<uint32_t>& order) {
    // A leftover file would be opened with its old contents. Deleting it comes before the clock
    // starts, so it costs the archive nothing.
    DeleteFileA(path.c_str());
    Figures fig;
    Clock::time_point start = Clock::now();
    BenchFile f;
    ArchiveMgr* mgr = OpenArchive(&f, path);
    // Automatic commits are off during the writes and on again before the close. Both switches and
    // the close lie inside the timed span.
    ArchiveMgrSetAutoCommit(mgr, false);
    for (uint32_t i = 0; i < files.size(); ++i)
        ArchiveMgrWriteStream(mgr, i + 1, 0, files[i].data(), (uint32_t)files[i].size(), 0);
    ArchiveMgrSetAutoCommit(mgr, true);
    CloseArchive(&f);
    fig.writeSeconds = Seconds(start);

    start = Clock::now();
    mgr = OpenArchive(&f, path);
    std::vector<uint8_t> buffer;
    uint32_t bad = 0;
    // order holds zero-based indexes, while stream ids start at 1, hence i + 1 here as in the
    // write loop. The lookup turns the id into the manager's own index, which the read takes.
    for (uint32_t i : order) {
        uint32_t index, size, extra, crc;
        if (!ArchiveMgrGetStream(mgr, i + 1, 0, &index, &size, &extra)) {
            ++bad;
            continue;
        }
        buffer.resize(size);
        ArchiveMgrReadStream(mgr, index, buffer.data(), &crc);
        // The CRC reported by the read is compared with one computed over the bytes received, and
        // the length with the original. This computation counts toward the archive's read time;
        // the plain side checks only the byte count.
        if (crc != CrcCompute(0, buffer.data(), size) || size != files[i].size())
            ++bad;
    }
    CloseArchive(&f);
    fig.readSeconds = Seconds(start);
    if (bad)
        printf("archive: %u files did not read back\n", bad);
    DeleteFileA(path.c_str());
    return fig;
}

// Expects order to hold only indexes below files.size(). Files are closed without an explicit
// flush, whereas the archive side flushes whenever its manager asks for it.
Figures RunPlain(const std::string& folder, const std::vector<std::vector<uint8_t>>& files,
                 const std::vector<uint32_t>& order) {
    CreateDirectoryA(folder.c_str(), nullptr);
    auto name = [&](uint32_t i) { return folder + "\\" + std::to_string(i + 1) + ".bin"; };
    Figures fig;
    Clock::time_point start = Clock::now();
    for (uint32_t i = 0; i < files.size(); ++i) {
        HANDLE h = CreateFileA(name(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        DWORD done = 0;
        WriteFile(h, files[i].data(), (DWORD)files[i].size(), &done, nullptr);
        CloseHandle(h);
    }
    fig.writeSeconds = Seconds(start);

    start = Clock::now();
    std::vector<uint8_t> buffer;
    uint32_t bad = 0;
    for (uint32_t i : order) {
        HANDLE h = CreateFileA(name(i).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size;
        GetFileSizeEx(h, &size);
        buffer.resize((size_t)size.QuadPart);
        DWORD done = 0;
        ReadFile(h, buffer.data(), (DWORD)buffer.size(), &done, nullptr);
        CloseHandle(h);
        if (done != files[i].size())
            ++bad;
    }
    fig.readSeconds = Seconds(start);
    if (bad)
        printf("plain: %u files did not read back\n", bad);
    // Cleanup is outside both timed spans. The files go first because RemoveDirectoryA removes
    // only an empty folder.
    for (uint32_t i = 0; i < files.size(); ++i)
        DeleteFileA(name(i).c_str());
    RemoveDirectoryA(folder.c_str());
    return fig;
}

} // namespace

int main(int argc, char** argv) {
    uint32_t count = argc > 1 ? (uint32_t)strtoul(argv[1], nullptr, 10) : 100000;
    // The cap keeps the slice of files taken below within range: with 1000 files and no second
    // argument, plainCount is 1000, not 5000.
    uint32_t plainCount = std::min(count, argc > 2 ? (uint32_t)strtoul(argv[2], nullptr, 10) : 5000);
    std::mt19937 rng(17);
    std::vector<std::vector<uint8_t>> files(count);
    double megabytes = 0;
    for (auto& f : files) {
        // Sizes run from 64 to 1563 bytes, about 814 on average, so the default 100,000 files come
        // to roughly 78 MB. The fixed seed repeats the same sizes and bytes on each run.
        f.resize(64 + rng() % 1500);
        for (uint8_t& b : f)
            b = (uint8_t)rng();
        megabytes += f.size() / 1048576.0;
    }
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id and tick count keep runs from sharing names. The base itself names the plain
    // folder, and with ".dat" added the archive.
    std::string base = std::string(temp) + "sk-bench-archive-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount());
    Figures arc = RunArchive(base + ".dat", files, order);
    std::vector<std::vector<uint8_t>> plainFiles(files.begin(), files.begin() + plainCount);
    std::vector<uint32_t> plainOrder;
    double plainMegabytes = 0;
    // Filtering keeps the shuffled order: with plainCount 5, the order 7, 2, 9, 0 becomes 2, 0.
    for (uint32_t i : order) {
        if (i < plainCount) {
            plainOrder.push_back(i);
            plainMegabytes += files[i].size() / 1048576.0;
        }
    }
    Figures plain = RunPlain(base, plainFiles, plainOrder);

    printf("archive: %u files, %.1f MB; plain files: %u files, %.1f MB\n", count, megabytes, plainCount,
           plainMegabytes);
    printf("%-28s %12s %10s %12s %10s\n", "", "archive/s", "MB/s", "plain/s", "MB/s");
    // Each side is divided by its own file count, which makes unequal counts comparable: 100,000
    // files in 2 s is 50,000/s, 5000 in 0.5 s is 10,000/s, a ratio of 5.00.
    double arcWrite = count / arc.writeSeconds, arcRead = count / arc.readSeconds;
    double plainWrite = plainCount / plain.writeSeconds, plainRead = plainCount / plain.readSeconds;
    printf("%-28s %12.0f %10.1f %12.0f %10.1f\n", "create and commit", arcWrite, megabytes / arc.writeSeconds,
           plainWrite, plainMegabytes / plain.writeSeconds);
    printf("%-28s %12.0f %10.1f %12.0f %10.1f\n", "reopen, read by id (random)", arcRead,
           megabytes / arc.readSeconds, plainRead, plainMegabytes / plain.readSeconds);
    printf("archive/plain in files/s (above 1: archive faster): create ");
    // Each call also counts toward the met or short total, so it must run once per ratio.
    BenchRatio(arcWrite / plainWrite, 1.0);
    printf(", read ");
    BenchRatio(arcRead / plainRead, 1.0);
    printf("\n");
    return BenchGoalSummary();
}
