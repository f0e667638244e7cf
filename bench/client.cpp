// The whole client as a player meets it: Sk.exe of the development build
// (its switch "benchreport" makes it write a line per presented frame with
// the device layer's counts, sk/main/MainBench.cpp) beside the development
// servers `make run` starts (SkDevServer.exe), driven through its window
// with keys and clicks as the end-to-end tests drive it, and timed against
// ClearWindow.exe (bench/client/ClearWindow.cpp), the least a Direct3D 9
// program of ours does to show frames, at the size of the client's window.
// The two take turns in the same run; every time is read from the
// performance counter, which the processes share, and nothing waits for a
// fixed time to let the product get somewhere.
//
// Rows:
// - start-up: from the start of the process to its first presented frame
//   (for Sk.exe the login screen's), the best of five starts each; goal:
//   ours within 3 times the reference's.
// - the first world frame: from the click on Play to the first frame with the
//   player's character drawn; goal within 2 s.
// - the world frame: the mean and the 95th percentile of the time between
//   presents over 600 frames standing in the fixture map from the first
//   swing of the loopback server's fight on (the ground, sky, water, props,
//   characters and the interface), against as many cleared frames of the
//   reference (the better of two runs, before and after); goal: the mean
//   within 4 times. Beside it what the device layer counts in a frame of
//   the world: draw calls, clears, states set and the bytes drawn from
//   memory, and over the 600 frames the texture and buffer uploads and the
//   device objects made, with the number of frames that had any: a frame
//   that uploads what did not change shows there.
// - memory: the private bytes (the committed private memory of the
//   program's address space, wine's share of the process included; what
//   Mesa, the software driver, keeps on the Linux side stands beside it as
//   the whole process's count) and the largest single allocation (the
//   largest committed private region of one reservation) of Sk.exe after
//   60 s in the world, read every 2 s from 40 s on: the highest reading
//   (goal under 300 MB) and the lowest, what the program holds between
//   the buffers of a moment (wine's and Mesa's come and go by tens of MB
//   on a loaded machine); and after the map is left and entered five times
//   more through the lost-connection question (the loopback server closes
//   the game, Yes joins again) and 60 s more in the world: goal, the least
//   bytes in use in the run-time heap then no more than 5 % above the first
//   stay's (what the program allocates, with the system libraries' own
//   blocks: a leak of the program's makes it grow). Beside it the growth of
//   the least private bytes, and Sk.exe's own count of them by owner
//   (MemCensus, base/os/Mem.h: the heaps' allocations with the bytes in use
//   in them, the threads' stacks, the rest), read with the heap as each
//   visit's first world frame comes: the private bytes grow where the heaps
//   keep more committed around the same bytes in use (their free blocks
//   after the map's loads), which is the heaps' own policy, not a leak; and
//   wine commits every thread's stack whole, so a worker pool grown by the
//   load (15 to 25 threads and back) adds some 30 MB that are not the
//   client's. Beside them the handle records in use and the threads: a leak
//   of handles grows the count from visit to visit.
// The x86_64 build's figures: the 32-bit product's pointers and records are
// smaller, so its memory is less.
#include "BenchGoal.h"
#include <gtest/gtest.h>  // the login helpers of the end-to-end tests assert with it
#include "TestChild.h"
#include "TestWait.h"
#include "tests/sk/main/login/ClientScreen.h"
#include "tests/sk/main/login/ClientServers.h"
#include "tests/sk/main/login/ClientText.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t STARTS = 5;
constexpr uint32_t WORLD_FRAMES = 600;
constexpr uint32_t VISITS = 5;
constexpr double   SETTLE_SECONDS = 60;
constexpr double   SAMPLE_FROM_SECONDS = 40;   // memory is read every 2 s from then on
constexpr uint32_t SAMPLE_MS = 2000;
constexpr auto     PRODUCT_WAIT = std::chrono::seconds(180);

// One line of a report: the present's time and, from Sk.exe, what the frame
// did (DxStats.h) and whether the player's character was drawn.
struct Frame {
    uint64_t ticks = 0, ticksPerSecond = 0;
    uint32_t draws = 0, clears = 0, states = 0, textureUploads = 0, textureBytes = 0, bufferUploads = 0,
             bufferBytes = 0, drawnBytes = 0, made = 0, textures = 0, textureMemory = 0, geosets = 0, world = 0;
    uint32_t handles = 0;  // Sk.exe's handle records in use
    // Its committed private memory by owner (MemCensus, base/os/Mem.h).
    struct Census {
        double privateBytes = 0, heaps = 0, heapsInUse = 0, runtime = 0, runtimeInUse = 0, stacks = 0, other = 0,
               otherLargest = 0;
    } census;
};

bool ParseFrame(const std::string& line, Frame* f) {
    unsigned long long ticks = 0, rate = 0, m[8] = {};
    int fields = sscanf(line.c_str(),
                        "skbench frame %llu %llu %u %u %u %u %u %u %u %u %u %u %u %u %u %llu %u %llu %llu %llu %llu "
                        "%llu %llu %llu",
                        &ticks, &rate, &f->draws, &f->clears, &f->states, &f->textureUploads, &f->textureBytes,
                        &f->bufferUploads, &f->bufferBytes, &f->drawnBytes, &f->made, &f->textures,
                        &f->textureMemory, &f->geosets, &f->world, &m[0], &f->handles, &m[1], &m[2], &m[3], &m[4],
                        &m[5], &m[6], &m[7]);
    f->ticks = ticks;
    f->ticksPerSecond = rate;
    f->census = {(double)m[1], (double)m[2], (double)m[3], (double)m[4], (double)m[0],
                 (double)m[5], (double)m[6], (double)m[7]};
    return (fields == 2 || fields == 24) && rate;
}

uint64_t Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint64_t)now.QuadPart;
}

// A program started with its standard output on a pipe, in a job that ends
// it with this one; the frames it reports are kept as they come.
class CReporting {
public:
    CReporting(const std::wstring& exe, const std::wstring& folder, const std::wstring& args) {
        m_job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit = {};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (m_job)
            SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limit, sizeof(limit));
        m_startTicks = Ticks();
        m_started = TestStartPiped(exe, L"\"" + exe + L"\" " + args, folder.c_str(), CREATE_SUSPENDED, &m_read, nullptr,
                                   &m_pi);
        if (!m_started)
            return;
        if (m_job)
            AssignProcessToJobObject(m_job, m_pi.hProcess);
        ResumeThread(m_pi.hThread);
        m_reader = std::thread([this] { Read(); });
    }
    ~CReporting() {
        if (m_started && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_pi.hProcess, 1);
        if (m_started)
            WaitForSingleObject(m_pi.hProcess, 30000);
        if (m_reader.joinable())
            m_reader.join();
        if (m_started) {
            CloseHandle(m_pi.hProcess);
            CloseHandle(m_pi.hThread);
        }
        if (m_read)
            CloseHandle(m_read);
        if (m_job)
            CloseHandle(m_job);
    }
    bool     Started() const { return m_started; }
    uint64_t StartTicks() const { return m_startTicks; }
    const PROCESS_INFORMATION& Process() const { return m_pi; }

    size_t Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    std::vector<Frame> Frames(size_t from = 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<Frame>(m_frames.begin() + (ptrdiff_t)std::min(from, m_frames.size()), m_frames.end());
    }
    // The index of the first frame from `from` on that passes test, waiting
    // for it; -1 when none came in time or the program ended first.
    template <class T>
    int64_t WaitFrame(size_t from, T test, std::chrono::milliseconds within = PRODUCT_WAIT) {
        int64_t found = -1;
        TestWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (; from < m_frames.size() && found < 0; ++from)
                    found = test(m_frames[from]) ? (int64_t)from : -1;
                return found >= 0 || m_ended;
            },
            within);
        return found;
    }
    // Waits until the program has ended and its output is read; false when
    // it did not end in time.
    bool WaitEnded(std::chrono::milliseconds within) {
        return TestWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(m_mutex);
                return m_ended;
            },
            within);
    }
    // Asks the program's window to close; its exit code, or -1 when it did
    // not end in time (it is ended then).
    int32_t Close(HWND window) {
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_pi.hProcess, 60000) != WAIT_OBJECT_0) {
            TerminateProcess(m_pi.hProcess, 1);
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(m_pi.hProcess, &code);
        return (int32_t)code;
    }

private:
    void Read() {
        std::string pending;
        char        buffer[4096];
        DWORD       got = 0;
        while (ReadFile(m_read, buffer, sizeof(buffer), &got, nullptr) && got) {
            pending.append(buffer, got);
            size_t start = 0;
            for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
                Frame f;
                if (ParseFrame(pending.substr(start, end - start), &f)) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_frames.push_back(f);
                }
            }
            pending.erase(0, start);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }

    HANDLE              m_job = nullptr;
    HANDLE              m_read = nullptr;
    PROCESS_INFORMATION m_pi = {};
    bool                m_started = false;
    uint64_t            m_startTicks = 0;
    std::thread         m_reader;
    std::mutex          m_mutex;
    std::vector<Frame>  m_frames;
    bool                m_ended = false;
};

double Seconds(uint64_t from, uint64_t to, uint64_t rate) { return (double)(int64_t)(to - from) / (double)rate; }

// The mean and the 95th percentile of the times between presents.
struct Pace {
    double mean = 0, p95 = 0;
};
Pace PaceOf(const std::vector<Frame>& frames) {
    std::vector<double> gaps;
    for (size_t i = 1; i < frames.size(); ++i)
        gaps.push_back(Seconds(frames[i - 1].ticks, frames[i].ticks, frames[i].ticksPerSecond));
    Pace p;
    if (gaps.empty())
        return p;
    for (double g : gaps)
        p.mean += g / (double)gaps.size();
    std::sort(gaps.begin(), gaps.end());
    p.p95 = gaps[std::min(gaps.size() - 1, gaps.size() * 95 / 100)];
    return p;
}

// The memory of a process: the private bytes it has committed (as the
// program sees its address space), the largest committed private region of
// one reservation, and what the whole process holds by the system's count,
// the memory of wine and Mesa (a software driver's textures and programs)
// beside the program's included.
struct Memory {
    double   privateBytes = 0, largest = 0, process = 0;
    uint32_t textures = 0, textureMemory = 0, geosets = 0;  // what the device held at the last frame
    Frame::Census census;                                    // Sk.exe's own count then
    uint32_t handles = 0;                                    // and its handle records
    uint32_t threads = 0;  // each holds its stacks, a few MB of private bytes under wine
};
Memory MemoryOf(HANDLE process) {
    Memory                   m;
    MEMORY_BASIC_INFORMATION info;
    const uint8_t*           base = nullptr;
    double                   group = 0;
    for (const uint8_t* at = nullptr; VirtualQueryEx(process, at, &info, sizeof(info)) == sizeof(info);) {
        if (info.AllocationBase != base) {
            base = (const uint8_t*)info.AllocationBase;
            group = 0;
        }
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
            m.privateBytes += (double)info.RegionSize;
            group += (double)info.RegionSize;
            m.largest = std::max(m.largest, group);
        }
        const uint8_t* next = (const uint8_t*)info.BaseAddress + info.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(process, &counters, sizeof(counters)))
        m.process = (double)counters.PagefileUsage;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 thread = {};
    thread.dwSize = sizeof(thread);
    for (BOOL more = snapshot != INVALID_HANDLE_VALUE && Thread32First(snapshot, &thread); more;
         more = Thread32Next(snapshot, &thread))
        m.threads += thread.th32OwnerProcessID == GetProcessId(process) ? 1 : 0;
    if (snapshot != INVALID_HANDLE_VALUE)
        CloseHandle(snapshot);
    return m;
}

constexpr double MB = 1024.0 * 1024.0;

// The memory of the reporting program and what its device held at its last
// frame.
Memory Held(CReporting& run) {
    Memory             m = MemoryOf(run.Process().hProcess);
    std::vector<Frame> last = run.Frames(run.Count() - 1);
    if (!last.empty()) {
        m.textures = last[0].textures;
        m.textureMemory = last[0].textureMemory;
        m.geosets = last[0].geosets;
        m.census = last[0].census;
        m.handles = last[0].handles;
    }
    return m;
}

// The reference: its start-up to the first present, and its pace over
// `frames` frames (0 when it failed).
struct Reference {
    double startup = 0;
    Pace   pace;
};
Reference RunReference(const std::wstring& exe, const std::wstring& folder, uint32_t width, uint32_t height,
                       uint32_t frames) {
    Reference  r;
    CReporting run(exe, folder,
                   std::to_wstring(width) + L" " + std::to_wstring(height) + L" " + std::to_wstring(frames));
    if (!run.Started() || !run.WaitEnded(std::chrono::seconds(120)))
        return r;
    std::vector<Frame> got = run.Frames();
    DWORD              code = 1;
    GetExitCodeProcess(run.Process().hProcess, &code);
    if (code || got.size() != frames)
        return r;
    r.startup = Seconds(run.StartTicks(), got[0].ticks, got[0].ticksPerSecond);
    r.pace = PaceOf(got);
    return r;
}

// The development servers' file server, where the client's start-up
// download goes.
std::string s_fileServer;

std::wstring Args(const std::string& port) {
    return L"-benchreport -authsrv=127.0.0.1:" + Widen(port) + L" -filesrv=" + Widen(s_fileServer);
}

// One start of the client to its first frame (the login screen), closed
// again; the seconds, and the window's client size, or 0 when it failed.
double StartClient(const std::wstring& sk, const std::wstring& folder, const std::string& port, uint32_t* width,
                   uint32_t* height) {
    CReporting run(sk, folder, Args(port));
    if (!run.Started() || run.WaitFrame(0, [](const Frame&) { return true; }) < 0)
        return 0;
    Frame first = run.Frames()[0];
    HWND  window = (HWND)TestFindProductWindow(run.Process(), 60000);
    RECT  client = {};
    if (window && GetClientRect(window, &client)) {
        *width = (uint32_t)client.right;
        *height = (uint32_t)client.bottom;
    }
    return run.Close(window) == 0 && window ? Seconds(run.StartTicks(), first.ticks, first.ticksPerSecond) : 0;
}

// The lost-connection question and its Yes (their measures, centred).
const wchar_t* const QUESTION = L"You were disconnected. Go back into your game?";
Place YesButton(const RECT& c) { return Place{(int32_t)c.right / 2 - 50, (int32_t)c.bottom / 2 + 2, 84, 34}; }
Place Question(const RECT& c) { return Place{(int32_t)c.right / 2 - 200, (int32_t)c.bottom / 2 - 50, 480, 28}; }
POINT Middle(const Place& p) { return POINT{p.x + p.width / 2, p.y + p.height / 2}; }

// A press and release of the left button at a point of the window's client
// area with the pointer already there; the counter when the press went.
uint64_t PressAt(HWND window, POINT at) {
    POINT screen = ClientOrigin(window);
    SetCursorPos(screen.x + at.x, screen.y + at.y);
    SettleProduct(window);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    uint64_t ticks = Ticks();
    SendInput(2, in, sizeof(INPUT));
    SettleProduct(window, 1);
    return ticks;
}

// The world run's figures.
struct World {
    double             firstFrame = 0;  // Play to the first frame with the character
    std::vector<Frame> standing;        // WORLD_FRAMES + 1 frames of the fight
    Memory             settled, visited;          // the lowest readings
    Memory             settledPeak, visitedPeak;  // the highest
    std::vector<Memory> entries;        // as each visit's first world frame came
    uint32_t           left = 0;        // visits in which the character left the frames
    bool               ok = false;
    const char*        failed = "";     // the step that failed
};

// The test account typed into the login screen, to the character select.
bool LogIn(HWND window, const CExpectedText& fonts) {
    std::vector<double> mismatch;
    return WaitForTexts(window, fonts, {{L"Account", AccountLabel}}, 120000, &mismatch) &&
           TypeTheTestAccount(window) && WaitForTexts(window, fonts, {{L"Play", PlayButton}}, 120000, &mismatch);
}

// Stays in the world until SETTLE_SECONDS after the frame at `since` (which
// has come), reading the memory every SAMPLE_MS from SAMPLE_FROM_SECONDS on:
// the reading with the least private bytes, so that a moment's buffer does
// not count as the memory held, with the least heap bytes and handles read
// (each least on its own), and the most private bytes read. False when the
// program stopped reporting frames.
bool StayInWorld(CReporting& run, size_t since, Memory* held, Memory* peak) {
    Frame               start = run.Frames(since)[0];
    std::vector<Memory> samples;
    auto                past = [&](double seconds) {
        return [&, seconds](const Frame& f) { return Seconds(start.ticks, f.ticks, f.ticksPerSecond) >= seconds; };
    };
    if (run.WaitFrame(since, past(SAMPLE_FROM_SECONDS)) < 0)
        return false;
    for (int64_t end = -1; end < 0;) {
        samples.push_back(Held(run));
        end = run.WaitFrame(since, past(SETTLE_SECONDS), std::chrono::milliseconds(SAMPLE_MS));
        if (end < 0 && WaitForSingleObject(run.Process().hProcess, 0) != WAIT_TIMEOUT)
            return false;
    }
    auto less = [](const Memory& a, const Memory& b) { return a.privateBytes < b.privateBytes; };
    *held = *std::min_element(samples.begin(), samples.end(), less);
    *peak = *std::max_element(samples.begin(), samples.end(), less);
    auto fewer = [](const Memory& a, const Memory& b) { return a.census.privateBytes < b.census.privateBytes; };
    held->census = std::min_element(samples.begin(), samples.end(), fewer)->census;
    for (const Memory& m : samples) {
        held->census.runtimeInUse = std::min(held->census.runtimeInUse, m.census.runtimeInUse);
        held->handles = std::min(held->handles, m.handles);
    }
    return true;
}

// The lost connection and Yes to go back in: the index of the first frame
// with the character drawn again, or -1 (w->failed names the step).
int64_t LeaveAndEnter(CReporting& run, CDevServers& dev, HWND window, const CExpectedText& fonts, World* w) {
    size_t before = dev.Lines().size();
    size_t frames = run.Count();
    int32_t closed = dev.Say("close game") ? dev.WaitLine("game: the connection closed as asked", before, LONG_WAIT) : -1;
    std::vector<double> mismatch;
    w->failed = "the game server did not close the game";
    if (closed < 0)
        return -1;
    w->failed = "the lost-connection question did not show";
    if (!WaitForTexts(window, fonts, {{QUESTION, Question}}, 120000, &mismatch))
        return -1;
    // Yes waits out its countdown: it is pressed again while the question
    // still shows, and never once the question went (a press then would
    // land on the loading screen or in the world).
    RECT client;
    GetClientRect(window, &client);
    int32_t again = -1;
    for (auto giveUp = std::chrono::steady_clock::now() + LONG_WAIT;
         again < 0 && std::chrono::steady_clock::now() < giveUp;) {
        if (MismatchNow(window, fonts, QUESTION, Question) <= MATCH)
            PressAt(window, Middle(YesButton(client)));
        again = dev.WaitLine("game: joined", (size_t)closed, std::chrono::seconds(5));
    }
    w->failed = "Yes did not join the game again";
    if (again < 0)
        return -1;
    w->failed = "the character was not drawn again";
    std::vector<Frame> since = run.Frames(frames);
    w->left += std::any_of(since.begin(), since.end(), [](const Frame& f) { return !f.world; }) ? 1 : 0;
    uint64_t joinedTicks = Ticks();
    return run.WaitFrame(frames, [&](const Frame& f) { return f.world && f.ticks > joinedTicks; });
}

World RunWorld(const std::wstring& sk, const std::wstring& folder, const std::string& port, CDevServers& dev,
               const CExpectedText& fonts) {
    World      w;
    CReporting run(sk, folder, Args(port));
    HWND       window = run.Started() ? (HWND)TestFindProductWindow(run.Process(), 120000) : nullptr;
    w.failed = "the client did not log in to the character select";
    if (!window || !LogIn(window, fonts)) {
        run.Close(window);
        return w;
    }
    RECT client;
    GetClientRect(window, &client);
    size_t   before = dev.Lines().size();
    uint64_t clicked = PressAt(window, Middle(PlayButton(client)));
    int64_t  entered = run.WaitFrame(0, [&](const Frame& f) { return f.world && f.ticks > clicked; });
    int32_t  joined = dev.WaitLine("game: joined", before, LONG_WAIT);
    w.failed = "Play did not bring the character into the world";
    if (entered < 0 || joined < 0) {
        run.Close(window);
        return w;
    }
    Frame first = run.Frames((size_t)entered)[0];
    w.firstFrame = Seconds(clicked, first.ticks, first.ticksPerSecond);

    // Standing in the world, in front, the pointer in a corner, from the
    // fight's first swing on.
    POINT corner = ClientOrigin(window);
    SetCursorPos(corner.x + 8, corner.y + 8);
    SetForegroundWindow(window);
    int32_t swing = dev.WaitLine("swings at agent", (size_t)joined, LONG_WAIT);
    size_t  fightFrom = run.Count();
    w.failed = "the fight did not start or its frames did not come";
    if (swing < 0 || run.WaitFrame(fightFrom + WORLD_FRAMES, [](const Frame&) { return true; }) < 0) {
        run.Close(window);
        return w;
    }
    w.standing = run.Frames(fightFrom);
    w.standing.resize(WORLD_FRAMES + 1);
    w.failed = "the client stopped presenting frames in the world";
    bool ok = StayInWorld(run, (size_t)entered, &w.settled, &w.settledPeak);
    int64_t last = entered;
    for (uint32_t visit = 0; ok && visit < VISITS; ++visit) {
        last = LeaveAndEnter(run, dev, window, fonts, &w);
        ok = last >= 0;
        if (ok)
            w.entries.push_back(Held(run));
    }
    if (ok)
        w.failed = "the client stopped presenting frames in the world";
    ok = ok && StayInWorld(run, (size_t)last, &w.visited, &w.visitedPeak);
    if (ok)
        w.failed = "the client did not close with exit code 0";
    w.ok = run.Close(window) == 0 && ok;
    return w;
}

// The figures of a world frame, summed over the standing frames (the first
// one only starts the count).
Frame Sum(const std::vector<Frame>& frames) {
    Frame s;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        s.draws += f.draws;
        s.clears += f.clears;
        s.states += f.states;
        s.textureUploads += f.textureUploads;
        s.textureBytes += f.textureBytes;
        s.bufferUploads += f.bufferUploads;
        s.bufferBytes += f.bufferBytes;
        s.drawnBytes += f.drawnBytes;
        s.made += f.made;
        s.world += f.world;
    }
    return s;
}

void PrintWorld(const World& w, const Pace& ours, const Pace& ref) {
    printf("  %-52s %8.2f s   ", "first world frame after Play", w.firstFrame);
    printf("(%s)\n", BenchGoalMark(w.firstFrame, 2.0, BENCH_AT_MOST));
    printf("  %-52s mean %6.2f ms, 95th percentile %6.2f ms\n", "world frame, 600 frames of the fight",
           ours.mean * 1e3, ours.p95 * 1e3);
    printf("  %-52s mean %6.2f ms, 95th percentile %6.2f ms\n", "cleared frame of the reference", ref.mean * 1e3,
           ref.p95 * 1e3);
    printf("  mean ");
    BenchRatio(ours.mean / ref.mean, 4.0, BENCH_AT_MOST);
    printf(", 95th percentile ratio %.2f\n", ours.p95 / ref.p95);
    Frame  s = Sum(w.standing);
    double n = (double)(w.standing.size() - 1);
    printf("  a world frame: %.1f draws, %.1f clears, %.0f states set, %.1f KB drawn from memory\n", s.draws / n,
           s.clears / n, s.states / n, s.drawnBytes / n / 1024);
    uint32_t textureFrames = 0, bufferFrames = 0;
    for (size_t i = 1; i < w.standing.size(); ++i) {
        textureFrames += w.standing[i].textureUploads ? 1 : 0;
        bufferFrames += w.standing[i].bufferUploads ? 1 : 0;
    }
    printf("  in the %u frames: %u texture uploads (%.1f KB) in %u frames, %u buffer uploads (%.1f KB) in %u frames,\n"
           "    %u objects made; the character drawn in %u\n",
           (uint32_t)n, s.textureUploads, s.textureBytes / 1024.0, textureFrames, s.bufferUploads,
           s.bufferBytes / 1024.0, bufferFrames, s.made, s.world);
    printf("  %-52s %8.1f MB private at most (%s), %.1f MB at least,\n"
           "    largest allocation %.1f MB, %.1f MB for the whole process with wine's and Mesa's\n",
           "memory after 60 s in the world", w.settledPeak.privateBytes / MB,
           BenchGoalMark(w.settledPeak.privateBytes / MB, 300.0, BENCH_AT_MOST), w.settled.privateBytes / MB,
           std::max(w.settled.largest, w.settledPeak.largest) / MB, w.settledPeak.process / MB);
    printf("  %-52s %8.1f MB private at most, %.1f MB at least,\n"
           "    largest allocation %.1f MB, %.1f MB for the whole process (the map left in %u of %u visits)\n",
           "after 5 more visits and 60 s in the world", w.visitedPeak.privateBytes / MB,
           w.visited.privateBytes / MB, std::max(w.visited.largest, w.visitedPeak.largest) / MB,
           w.visitedPeak.process / MB, w.left, VISITS);
    printf("  held, MB: private | Sk.exe's count: private = heaps (in use; the run-time heap's, in use) + stacks\n"
           "    + other (largest) | handles, threads | device textures (MB), geosets; after 60 s, at each entry, after\n"
           "    the visits:\n");
    std::vector<Memory> all = w.entries;
    all.insert(all.begin(), w.settled);
    all.push_back(w.visited);
    for (const Memory& m : all) {
        const Frame::Census& c = m.census;
        printf("    %5.1f | %5.1f = %5.1f (%5.1f; %5.1f, %5.1f) + %4.1f + %5.1f (%4.1f) | %u, %u | %u (%.1f), %u\n",
               m.privateBytes / MB, c.privateBytes / MB, c.heaps / MB, c.heapsInUse / MB, c.runtime / MB,
               c.runtimeInUse / MB, c.stacks / MB, c.other / MB, c.otherLargest / MB, m.handles, m.threads, m.textures,
               m.textureMemory / MB, m.geosets);
    }
    const Frame::Census &a = w.settled.census, &b = w.visited.census;
    auto                 growth = [](double from, double to) { return from ? to / from : 0.0; };
    printf("  growth over the visits: private bytes %.3f (heaps %.3f, their free bytes %.1f -> %.1f MB, stacks %.3f,\n"
           "    other %.3f), handles %u -> %u, the least run-time heap in use (the client's own blocks) ",
           growth(w.settled.privateBytes, w.visited.privateBytes), growth(a.heaps, b.heaps),
           (a.heaps - a.heapsInUse) / MB, (b.heaps - b.heapsInUse) / MB, growth(a.stacks, b.stacks),
           growth(a.other, b.other), w.settled.handles, w.visited.handles);
    BenchRatio(growth(a.runtimeInUse, b.runtimeInUse), 1.05, BENCH_AT_MOST);
    printf("\n");
}

}  // namespace

int main() {
    const std::wstring own = OwnFolder(), bin = own + L"..\\bin\\";
    const std::wstring sk = bin + L"Sk.exe", servers = bin + L"SkDevServer.exe", clear = own + L"ClearWindow.exe";
    for (const std::wstring& need : {sk, servers, bin + L"Sk.dat", clear}) {
        if (GetFileAttributesW(need.c_str()) == INVALID_FILE_ATTRIBUTES) {
            BenchFail("Sk.exe, SkDevServer.exe, Sk.dat or ClearWindow.exe is not built");
            return BenchGoalSummary();
        }
    }
    // The client runs from a scratch copy with a copy of the development
    // archive, which keeps its preferences.
    const std::wstring folder = Widen(TestTempDir("bench-client")) + L"\\";
    const std::wstring copy = folder + L"Sk.exe";
    if (!CopyFileW(sk.c_str(), copy.c_str(), FALSE) ||
        !CopyFileW((bin + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE)) {
        BenchFail("cannot copy the client");
        return BenchGoalSummary();
    }
    CExpectedText fonts{bin + L"Sk.dat"};
    std::string   port;
    std::unique_ptr<CDevServers> dev = fonts.Ready() ? StartDevServers(servers, &port) : nullptr;
    if (!dev) {
        BenchFail("the development servers did not start or the archive's font is missing");
        return BenchGoalSummary();
    }
    // The copy starts as the installation, at the servers' file server.
    s_fileServer = DevFileServer(*dev);
    if (s_fileServer.empty() || !TestRegisterInstallation(copy)) {
        BenchFail("no file server, or the installation could not be registered");
        return BenchGoalSummary();
    }

    // Start-ups in turns; the reference at the client's window size.
    uint32_t width = 0, height = 0;
    double   ours = 0, ref = 0;
    for (uint32_t i = 0; i < STARTS; ++i) {
        double a = StartClient(copy, folder, port, &width, &height);
        double b = width ? RunReference(clear, own, width, height, 1).startup : 0;
        if (!a || !b) {
            BenchFail("a start-up did not reach its first frame");
            return BenchGoalSummary();
        }
        ours = i == 0 || a < ours ? a : ours;
        ref = i == 0 || b < ref ? b : ref;
    }
    printf("client: Sk.exe (x86_64, development build) in a %u x %u window, ClearWindow.exe the reference\n", width,
           height);
    char what[64];
    snprintf(what, sizeof(what), "start-up to the first frame (best of %u)", STARTS);
    printf("  %-52s ours %.2f s, reference %.2f s, ", what, ours, ref);
    BenchRatio(ours / ref, 3.0, BENCH_AT_MOST);
    printf("\n");

    // The world between two runs of the reference's frames.
    Reference before = RunReference(clear, own, width, height, WORLD_FRAMES + 1);
    World     world = RunWorld(copy, folder, port, *dev, fonts);
    Reference after = RunReference(clear, own, width, height, WORLD_FRAMES + 1);
    if (!world.ok || !before.pace.mean || !after.pace.mean) {
        std::string why = world.ok ? "the reference did not present its frames" : world.failed;
        if (!world.ok) {
            std::vector<std::string> lines = dev->Lines();
            why += " (the development servers' last lines:";
            for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
                why += "\n    " + lines[i];
            why += ")";
        }
        BenchFail(why.c_str());
        return BenchGoalSummary();
    }
    Pace best = before.pace.mean <= after.pace.mean ? before.pace : after.pace;
    PrintWorld(world, PaceOf(world.standing), best);
    TestRemoveTempDirs();
    return BenchGoalSummary();
}
