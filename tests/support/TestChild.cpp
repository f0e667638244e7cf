// Child-process tests (TestChild.h).
#include "TestChild.h"
#include "TestWait.h"
#include "base/os/win32/OsInstance.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Product.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

static const char CHILD_ENV[] = "SK_TEST_CHILD";

bool TestIsChild() {
    return GetEnvironmentVariableA(CHILD_ENV, nullptr, 0) != 0;
}

static std::string BuildEnvironment(const char* extraEnv) {
    std::string env;
    char* block = GetEnvironmentStringsA();
    for (const char* p = block; *p; p += strlen(p) + 1) {
        // A child runs the one test it is named, whichever shard its parent is.
        if (!strncmp(p, "GTEST_SHARD_INDEX=", 18) || !strncmp(p, "GTEST_TOTAL_SHARDS=", 19) ||
            !strncmp(p, "GTEST_SHARD_STATUS_FILE=", 24))
            continue;
        env.append(p);
        env.push_back('\0');
    }
    FreeEnvironmentStringsA(block);
    env.append(CHILD_ENV).append("=1");
    env.push_back('\0');
    // Several entries are separated by line feeds.
    for (const char* p = extraEnv; p && *p;) {
        const char* end = strchr(p, '\n');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n) {
            env.append(p, n);
            env.push_back('\0');
        }
        p += n + (end ? 1 : 0);
    }
    env.push_back('\0');
    return env;
}

static void AdoptTempDirs(DWORD childPid);

static TestChildResult RunChild(const std::string& filter, uint32_t timeoutMs, const char* extraEnv, bool brief) {
    TestChildResult result{0xFFFFFFFFu, {}};
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string cmd = std::string("\"") + exe + "\" --gtest_also_run_disabled_tests" +
                      (brief ? " --gtest_brief=1" : "") + " --gtest_filter=" + filter;

    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE readPipe = nullptr, writePipe = nullptr;
    if (!CreatePipe(&readPipe, &writePipe, &sa, 0)) {
        result.output = "no pipe for the child's output: error " + std::to_string(GetLastError());
        return result;
    }
    SetHandleInformation(readPipe, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writePipe;
    si.hStdError = writePipe;
    PROCESS_INFORMATION pi{};
    std::string env = BuildEnvironment(extraEnv);
    std::vector<char> cmdBuf(cmd.begin(), cmd.end());
    cmdBuf.push_back('\0');
    // A loaded machine may refuse a new process for a moment: the start is
    // tried again until it is taken or the tests' generous wait is over.
    BOOL  ok = FALSE;
    DWORD startError = 0;
    TestWaitFor([&] {
        ok = CreateProcessA(nullptr, cmdBuf.data(), nullptr, nullptr, TRUE, 0, env.data(), nullptr, &si, &pi);
        startError = ok ? 0 : GetLastError();
        return ok != FALSE;
    }, TEST_WAIT, std::chrono::milliseconds(100));
    CloseHandle(writePipe);
    if (!ok) {
        CloseHandle(readPipe);
        result.output = "the child process did not start: error " + std::to_string(startError);
        return result;
    }

    // Drain the pipe on this thread while the child runs.
    DWORD start = GetTickCount();
    char buf[4096];
    for (;;) {
        DWORD avail = 0;
        if (PeekNamedPipe(readPipe, nullptr, 0, nullptr, &avail, nullptr) && avail) {
            DWORD got = 0;
            if (ReadFile(readPipe, buf, sizeof(buf), &got, nullptr) && got)
                result.output.append(buf, got);
            continue;
        }
        if (WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
            DWORD got = 0;
            while (PeekNamedPipe(readPipe, nullptr, 0, nullptr, &avail, nullptr) && avail &&
                   ReadFile(readPipe, buf, sizeof(buf), &got, nullptr) && got)
                result.output.append(buf, got);
            DWORD code = 0xFFFFFFFFu;
            GetExitCodeProcess(pi.hProcess, &code);
            result.exitCode = code;
            break;
        }
        if (GetTickCount() - start > timeoutMs) {
            TerminateProcess(pi.hProcess, 0xFFFFFFFFu);
            WaitForSingleObject(pi.hProcess, 5000);
            break;
        }
    }
    CloseHandle(readPipe);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    AdoptTempDirs(pi.dwProcessId);
    return result;
}

TestChildResult TestRunChild(const char* fullTestName, uint32_t timeoutMs, const char* extraEnv) {
    return RunChild(fullTestName, timeoutMs, extraEnv, true);
}

std::vector<TestChildResult> TestRunChildren(const std::vector<std::string>& fullTestNames, uint32_t timeoutMs,
                                             const char* extraEnv) {
    std::vector<TestChildResult> results(fullTestNames.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < fullTestNames.size(); ++i)
        threads.emplace_back([&, i] { results[i] = TestRunChild(fullTestNames[i].c_str(), timeoutMs, extraEnv); });
    for (auto& t : threads)
        t.join();
    return results;
}

// The wide calls, as the tests name files in every script.
static void RemoveTreeW(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeW(path);
            else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

static void RemoveTree(const std::string& dir) { RemoveTreeW(std::wstring(dir.begin(), dir.end())); }

static std::mutex               s_tempDirsLock;
static std::vector<std::string> s_tempDirs;
static std::vector<HArchive*>   s_tempDirArchives;
static std::vector<std::string> s_archiveDirs;  // folders of closed archives, removed once they can be

// <temp>\sk-test-<pid>-: the start of every folder of that process.
static std::string TempDirPrefix(DWORD pid) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    return std::string(tmp) + "sk-test-" + std::to_string(pid) + "-";
}

static void KeepTempDir(const std::string& dir) {
    std::lock_guard<std::mutex> hold(s_tempDirsLock);
    if (std::find(s_tempDirs.begin(), s_tempDirs.end(), dir) == s_tempDirs.end())
        s_tempDirs.push_back(dir);
}

std::string TestTempDir(const char* name) {
    std::string dir = TempDirPrefix(GetCurrentProcessId()) + name;
    RemoveTree(dir);
    CreateDirectoryA(dir.c_str(), nullptr);
    KeepTempDir(dir);
    return dir;
}

// The folders an ended child made become this process's: a child that ends
// at a fatal error or an assertion on purpose never removes its own.
static void AdoptTempDirs(DWORD childPid) {
    std::string      prefix = TempDirPrefix(childPid);
    std::string      parent = prefix.substr(0, prefix.rfind('\\') + 1);
    WIN32_FIND_DATAA fd;
    HANDLE           h = FindFirstFileA((prefix + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            KeepTempDir(parent + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void TestCloseArchiveAtEnd(HArchive* archive, const std::string& folder) {
    std::lock_guard<std::mutex> hold(s_tempDirsLock);
    s_tempDirArchives.push_back(archive);
    if (!folder.empty())
        s_archiveDirs.push_back(folder);
}

void TestRemoveTempDirs() {
    std::vector<HArchive*> archives;
    {
        std::lock_guard<std::mutex> hold(s_tempDirsLock);
        archives.swap(s_tempDirArchives);
    }
    for (HArchive* archive : archives) {
        std::thread([archive] { HandleCloseSafe(*archive); }).join();
        *archive = nullptr;
    }
    std::lock_guard<std::mutex> hold(s_tempDirsLock);
    for (const std::string& dir : s_archiveDirs)
        TestWaitFor(
            [&] {
                RemoveTree(dir);
                return GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES;
            },
            TEST_WAIT, std::chrono::milliseconds(10));
    s_archiveDirs.clear();
    for (const std::string& dir : s_tempDirs)
        RemoveTree(dir);
    s_tempDirs.clear();
}

// The output of one test in a child's full output: from its start line to
// the next test's; empty when it never started.
static std::string TestSection(const std::string& output, const std::string& name) {
    std::string start = "[ RUN      ] " + name;
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
        char next = at + start.size() < output.size() ? output[at + start.size()] : '\n';
        if (next != '\r' && next != '\n')
            continue;
        size_t end = output.find("[ RUN      ] ", at + start.size());
        return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return "";
}

void TestExpectAssertions(const TestAssertCase* cases, size_t count) {
    // All cases in one child, each failed assertion thrown on the test's
    // thread; a case whose section does not show its text as such a failure
    // (another thread asserted, the child ended, the text came from
    // elsewhere) runs again alone through the real fatal path.
    std::string filter;
    for (size_t i = 0; i < count; ++i)
        filter += (i ? ":" : "") + std::string(cases[i].test);
    TestChildResult batch = RunChild(filter, TEST_CHILD_TIMEOUT_MS, "SK_TEST_ASSERT_THROWS=1", false);
    std::vector<size_t> again;
    for (size_t i = 0; i < count; ++i) {
        std::string section = TestSection(batch.output, cases[i].test);
        bool thrown = section.find("[  FAILED  ] " + std::string(cases[i].test)) != std::string::npos &&
                      section.find("Assertion: ") != std::string::npos;
        if (!thrown || section.find(cases[i].expect) == std::string::npos)
            again.push_back(i);
    }
    std::vector<std::string> names;
    for (size_t i : again)
        names.push_back(cases[i].test);
    std::vector<TestChildResult> results = TestRunChildren(names);
    for (size_t k = 0; k < again.size(); ++k) {
        const TestAssertCase& c = cases[again[k]];
        const TestChildResult& r = results[k];
        EXPECT_EQ(1u, r.exitCode) << c.test << "\n" << r.output;
        EXPECT_NE(std::string::npos, r.output.find(c.expect)) << c.test << "\n" << r.output;
    }
}


// Every copy started here runs in one job of this process that ends its
// members when its last handle closes: when this process ends in any way (a
// crash, the test runner's kill at its time limit), no copy outlives it. A
// copy started by the operating system under wine is no child of this
// process in the host's terms, so nothing else would end it, and a product
// copy left running keeps the single-instance lock from the tests after it.
static const DWORD COPY_END_MS = 60000;

static HANDLE CopyJob() {
    static HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created && !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
            CloseHandle(created);
            created = nullptr;
        }
        return created;
    }();
    return job;
}

// The copies started and not yet waited for (own duplicates of their handles).
static std::mutex          s_copiesLock;
static std::vector<HANDLE> s_copies;

static void ForgetCopy(HANDLE process) {
    std::lock_guard<std::mutex> hold(s_copiesLock);
    for (size_t i = 0; i < s_copies.size(); ++i) {
        if (GetProcessId(s_copies[i]) == GetProcessId(process)) {
            CloseHandle(s_copies[i]);
            s_copies.erase(s_copies.begin() + i);
            return;
        }
    }
}

// Ends a copy and waits until it is gone: termination is asynchronous, and
// a copy still ending holds what it held (its locks, its windows).
static void EndCopy(HANDLE process) {
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
        TerminateProcess(process, 0xFFFFFFFF);
    WaitForSingleObject(process, COPY_END_MS);
}

bool TestStartCopy(const std::wstring& exe, const std::wstring& folder, const std::wstring& args,
                   PROCESS_INFORMATION* pi, const std::wstring& name) {
    std::wstring copy = folder + (name.empty() ? exe.substr(exe.find_last_of(L'\\') + 1) : name);
    if (!CopyFileW(exe.c_str(), copy.c_str(), FALSE))
        return false;
    std::wstring cmd = L"\"" + copy + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    *pi = PROCESS_INFORMATION{};
    // Suspended until it is in the job, so that whatever it starts is too.
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, folder.c_str(), &si,
                        pi))
        return false;
    // A copy that is itself a test program already runs in its parent's job;
    // one that cannot join this one still runs, and is still ended by the
    // waits below.
    if (HANDLE job = CopyJob())
        AssignProcessToJobObject(job, pi->hProcess);
    HANDLE own = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), pi->hProcess, GetCurrentProcess(), &own, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
        std::lock_guard<std::mutex> hold(s_copiesLock);
        s_copies.push_back(own);
    }
    ResumeThread(pi->hThread);
    return true;
}

uint32_t TestWaitCopy(const PROCESS_INFORMATION& pi, uint32_t ms) {
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        EndCopy(pi.hProcess);
    ForgetCopy(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

uint32_t TestEndCopies() {
    std::vector<HANDLE> copies;
    {
        std::lock_guard<std::mutex> hold(s_copiesLock);
        copies.swap(s_copies);
    }
    uint32_t running = 0;
    for (HANDLE process : copies) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            ++running;
            EndCopy(process);
        }
        CloseHandle(process);
    }
    return running;
}

void* TestFindProductWindow(const PROCESS_INFORMATION& pi, uint32_t ms) {
    for (uint32_t waited = 0; waited < ms; waited += 100) {
        Sleep(100);
        // Other programs on the test desktop may have windows of this class.
        HWND found = nullptr;
        while ((found = FindWindowExA(nullptr, found, "Corvane_Dx_Window_Class", nullptr)) != nullptr) {
            DWORD pid = 0;
            GetWindowThreadProcessId(found, &pid);
            if (pid == pi.dwProcessId && IsWindowVisible(found))
                return found;
        }
        // A copy that ended shows no window any more.
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

// The product's single-instance lock is a named mutex that the first copy
// owns for its whole run; one that this process can take for a moment is free.
static bool ProductLockHeld() {
    char name[OS_INSTANCE_MUTEX_CHARS];
    OsSingleInstanceMutexName(ProductGetName(), name);
    HANDLE mutex = OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
    if (!mutex)
        return false;
    DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return wait == WAIT_TIMEOUT;
}

std::string TestProductLockHolder(uint32_t waitMs) {
    if (TestWaitFor([] { return !ProductLockHeld(); }, std::chrono::milliseconds(waitMs),
                    std::chrono::milliseconds(100)))
        return "";
    std::string text = "another product copy holds the single-instance lock; running:";
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = snapshot != INVALID_HANDLE_VALUE && Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID != GetCurrentProcessId())
            text += std::string(" ") + entry.szExeFile + " (" + std::to_string(entry.th32ProcessID) + ")";
    }
    if (snapshot != INVALID_HANDLE_VALUE)
        CloseHandle(snapshot);
    return text;
}
