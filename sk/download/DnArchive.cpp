// The data archive: the single-instance lock and the archive's opening at
// start-up, the repair progress window, the references the run takes, and
// the installation of the archive from the game's discs.
#include "base/os/Exe.h"
#include "base/os/OsString.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsInstance.h"
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/OsWindow.h"
#include "base/os/win32/install/Install.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Product.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "base/rtl/exe/ArcFile.h"
#include "base/services/Profile.h"
#include "sk/const/ConstText.h"
#include "sk/download/DnDisc.h"
#include "sk/download/DnWindows.h"
#include "sk/download/Download.h"

namespace {

// Shares one data archive handle among counted users: each DownloadArchiveOpen needs a
// DownloadArchiveClose, and the last close ends the handle. OpenArchive works through a
// replaceable platform table, retries failed opens and passes on repair reports, which
// DnArchiveRepairProgress shows in a window. DiscInstall supplies the files, windows and clock for
// the step order in DnDiscInstall and copies into that same shared archive. The archive must
// therefore be open, with a reference held, before DownloadInstallFromDiscs starts copying.
constexpr uint32_t OPEN_ATTEMPTS = 10;
// The sleep follows each failed try, the tenth included, so giving up takes 10 * 500 ms = 5 s plus
// the opens themselves.
constexpr uint32_t OPEN_RETRY_MS = 500;

// Archive state: from the start-up's opening to the last reference's close.
struct {
    HArchive archive;
    // Counts calls to DownloadArchiveOpen, including those that left no archive open.
    uint32_t refCount;
    // Non-null only between the first unfinished repair report and the final one.
    DnWindow* repairWindow;
} s_arc;

// Passes the repair callback along, so a report can arrive while the open call is still running.
HArchive PlatformOpen(const wchar_t* path, uint32_t* error) {
    return ArchiveOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, error, DnArchiveRepairProgress);
}

const DnArchivePlatform s_real = {OsPatchApplyImage, OsAcquireSingleInstance, PlatformOpen,
                                  InstallIsAdministrator, DownloadShowError, ExeSleep};
const DnArchivePlatform* s_platform = &s_real;

void ArchivePath(wchar_t* path, uint32_t chars) {
    wchar_t dir[PATH_CHARS], name[64];
    PathGetProgramDir(dir, PATH_CHARS);
    StrPrintf(name, 64, L"%s.dat", ProductGetShortName());
    PathJoin(path, dir, name, chars);
}

bool OpenArchive() {
    wchar_t path[PATH_CHARS];
    ArchivePath(path, PATH_CHARS);
    for (uint32_t attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
        uint32_t error = 0;
        s_arc.archive = s_platform->open(path, &error);
        if (s_arc.archive)
            break;
        LogMsg(2, L"Unable to open archive %s (%u)", path, error);
        // Without administrator rights the first failure ends it at once, with a log line but no
        // error window and no retries.
        if (attempt == 0 && !s_platform->isAdministrator())
            return false;
        s_platform->sleep(OPEN_RETRY_MS);
    }
    if (!s_arc.archive) {
        char narrow[PATH_CHARS * 2], text[1024];
        OsStrToNarrow(narrow, path, sizeof(narrow));
        DnFormatWithPath(text, sizeof(text), ConstTextEmbGet(DN_TEXT_CANNOT_OPEN_ARCHIVE), narrow);
        s_platform->showError(text);
        return false;
    }
    // With a replaced platform the handle need not be a real archive, so these calls are skipped;
    // DownloadArchiveClose makes the same test.
    if (s_platform == &s_real) {
        OsFileSetOpenSecurity(path);
        ArchiveSetDefault(s_arc.archive);
    }
    return true;
}

}  // namespace

const DnArchivePlatform& DnArchivePlatformGet() { return *s_platform; }

void DnArchiveSetPlatformForTest(const DnArchivePlatform* platform) { s_platform = platform ? platform : &s_real; }

void DnArchiveResetForTest() {
    if (s_arc.archive && s_platform == &s_real)
        HandleClose(s_arc.archive);
    s_arc.archive = nullptr;
    s_arc.refCount = 0;
}

uint32_t DnArchiveRefCount() { return s_arc.refCount; }

// The count goes up before the result is known and stays up on failure, so a close is due whatever
// is returned. With required at zero, 1 can mean that no archive is open.
int DownloadArchiveOpen(uint32_t required) {
    ++s_arc.refCount;
    if (s_arc.archive || !required)
        return 1;
    return OpenArchive() ? 1 : 0;
}

void DownloadArchiveClose() {
    // Without a matching open the unsigned count would wrap below zero and the handle would never
    // be closed.
    ASSERT(s_arc.refCount);
    if (--s_arc.refCount)
        return;
    if (!s_arc.archive)
        return;
    if (s_platform == &s_real) {
        // Turned back on before the close so that changes held while it was off are committed.
        ArchiveSetAutoCommit(s_arc.archive, true);
        HandleClose(s_arc.archive);
    }
    s_arc.archive = nullptr;
}

void DownloadArchiveSetAutoCommit(bool on) {
    ASSERT(s_arc.archive && s_arc.refCount);
    ArchiveSetAutoCommit(s_arc.archive, on);
}

// Auto-commit ends up on whatever it was before; a caller that had it off must turn it off again.
void DownloadArchiveCommit() {
    ASSERT(s_arc.archive && s_arc.refCount);
    // Turning auto-commit off and on commits what is pending.
    ArchiveSetAutoCommit(s_arc.archive, false);
    ArchiveSetAutoCommit(s_arc.archive, true);
}

// The handle is lent, not given: it ends with the last reference, so callers must not close it.
HArchive DownloadArchiveGet() {
    ASSERT(s_arc.archive && s_arc.refCount);
    return s_arc.archive;
}

// --- Repair progress --------------------------------------------------------------

void DnArchiveRepairProgress(uint32_t done, uint32_t total) {
    // The 64-bit product avoids overflow and the clamp keeps the bar in range: 50 of 200 gives a
    // quarter of ALERT_BAR_MAX. A zero total gives 0 without dividing.
    uint32_t value = total ? (uint32_t)((uint64_t)(done < total ? done : total) * ALERT_BAR_MAX / total) : 0;
    if (done != total) {
        // Created at the first unfinished report, so an open that needs no repair shows no window.
        if (!s_arc.repairWindow) {
            s_arc.repairWindow = new DnWindow(DN_WINDOW_WIDTH, DN_WINDOW_HEIGHT);
            s_arc.repairWindow->ShowProgressPage(ConstTextEmbGet(DN_TEXT_REPAIRING), nullptr);
        }
        s_arc.repairWindow->SetBar(value);
        // Lets the window paint between reports.
        OsWindowPumpMessages(0);
        return;
    }
    // A lone final report, such as 0 of 0, has no window to finish.
    if (!s_arc.repairWindow)
        return;
    s_arc.repairWindow->SetBar(ALERT_BAR_MAX);
    OsWindowPumpMessages(0);
    delete s_arc.repairWindow;
    s_arc.repairWindow = nullptr;
}

// --- Discs ---------------------------------------------------------------------------

namespace {

class DiscInstall : public DnDiscInstall {
protected:
    bool GetSource() override {
        // An empty recorded path counts as no source.
        return InstallGetCdPath(PATH_CHARS, m_source) && m_source[0];
    }
    void OpenWindow() override {
        m_window = new DnWindow(DN_WINDOW_WIDTH, DN_WINDOW_HEIGHT);
        InstallPage();
    }
    void CloseWindow() override {
        delete m_window;
        m_window = nullptr;
    }
    bool ReadDescription(DnDiscDescription* out) override {
        wchar_t path[PATH_CHARS];
        // The description lies one level above the source folder.
        PathJoin(path, m_source, L"..\\CDROM.ini", PATH_CHARS);
        HProfile profile = ProfileCreate();
        bool     read = ProfileAddFile(profile, path) != 0;
        if (read) {
            // The last argument picks the value within a key: for Bytes, 0 is this disc and 1 the
            // series.
            out->discBytes = ProfileGetUnsigned(profile, L"CDROM", L"Bytes", 0, 0);
            out->seriesBytes = ProfileGetUnsigned(profile, L"CDROM", L"Bytes", 0, 1);
            out->disc = ProfileGetUnsigned(profile, L"CDROM", L"Disc", 0, 0);
            out->discs = ProfileGetUnsigned(profile, L"CDROM", L"Disc", 0, 1);
            out->chapter = ProfileGetUnsigned(profile, L"CDROM", L"Chapter", 0, 0);
        }
        HandleClose(profile);
        return read;
    }
    bool OpenDisc(uint32_t disc) override {
        wchar_t name[64], path[PATH_CHARS];
        // Disc 1 has no number in its name, while disc 2 adds a 2 before the extension.
        if (disc >= 2)
            StrPrintf(name, 64, L"%s%u.dat", ProductGetShortName(), disc);
        else
            StrPrintf(name, 64, L"%s.dat", ProductGetShortName());
        PathJoin(path, m_source, name, PATH_CHARS);
        uint32_t error = 0;
        m_disc = ArcOpen(path, FILE_OPEN_READ, &error, nullptr);
        return m_disc != nullptr;
    }
    bool CopyDisc() override {
        TArray<ArcFileRec> files;
        ArcListFiles(m_disc, &files);
        uint32_t canceled = 0;
        // Passes this object as the callback value, which Progress casts back; a 0 returned from
        // there stops the copy.
        ArcCopyFiles(m_disc, (ExeArchive*)FileGetArchive(DownloadArchiveGet()), &files, Progress, (uintptr_t)this,
                     &canceled);
        // Released after a canceled copy too, so the next OpenDisc does not overwrite a live
        // pointer.
        ArcRelease(m_disc);
        m_disc = nullptr;
        return !canceled;
    }
    bool AskForDisc(uint32_t disc) override {
        char formatted[256];
        DnFormatNumber(formatted, sizeof(formatted), ConstTextEmbGet(DN_TEXT_INSERT_DISC), disc);
        bool again = m_window->WaitForDisc(formatted);
        // Puts the progress page back after the prompt.
        if (again)
            InstallPage();
        return again;
    }
    void SetPercent(uint32_t percent) override { m_window->SetBar(percent * ALERT_BAR_MAX / 100); }
    bool Pump() override { return m_window->Pump(); }
    void RecordChapter(uint32_t chapter) override { InstallSetChapter(chapter); }
    uint32_t Now() override { return TimeGetMs(); }

private:
    static uint32_t Progress(uintptr_t value, uint64_t done, uint64_t total) {
        return ((DiscInstall*)value)->CopyProgress(done, total);
    }
    void InstallPage() {
        m_window->ShowProgressPage(ConstTextEmbGet(DN_TEXT_INSTALLING), ConstTextEmbGet(DN_TEXT_VIRUS_SCANNER));
    }

    wchar_t     m_source[PATH_CHARS] = {};
    DnWindow*   m_window = nullptr;
    // Held from a successful OpenDisc until CopyDisc releases it.
    ExeArchive* m_disc = nullptr;
};

}  // namespace

// Also returns 1 when no disc source is recorded, so 1 does not prove that anything was copied.
uint32_t DownloadInstallFromDiscs() {
    DiscInstall install;
    return install.Run();
}
