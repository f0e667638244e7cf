// The downloader's windows (512 x 360 download dialogs titled with the
// product name): the progress pages of the archive repair, the disc
// installation and the start-up splash, the disc prompt, the installer's
// pages, the message pages (errors, connection and installation failures)
// and the installation menu; and what the archive's start-up asks of the
// platform, which tests replace.
#pragma once
#include "base/rtl/File.h"
#include "sk/download/DnDlg.h"

#include <cstdint>

constexpr uint32_t DN_WINDOW_WIDTH = 512;
constexpr uint32_t DN_WINDOW_HEIGHT = 360;

// Compiled-in texts of the downloader (ConstTextEmbGet).
enum : uint32_t {
    DN_TEXT_INSTALLED_AT        = 0,
    DN_TEXT_WHAT_TO_DO          = 1,
    DN_TEXT_CAFE_SETUP          = 2,
    DN_TEXT_RUN                 = 3,
    DN_TEXT_REINSTALL           = 4,
    DN_TEXT_UNINSTALL           = 5,
    DN_TEXT_PATCH               = 6,
    DN_TEXT_REPAIRING           = 7,
    DN_TEXT_CANNOT_CONNECT      = 8,
    DN_TEXT_CANNOT_INSTALL      = 9,
    DN_TEXT_CANNOT_OPEN_ARCHIVE = 10,
    DN_TEXT_ALREADY_RUNNING     = 11,
    DN_TEXT_CHANGE              = 12,
    DN_TEXT_OK                  = 13,
    DN_TEXT_CONNECTING          = 14,
    DN_TEXT_CONNECTING_DOTS     = 15,
    DN_TEXT_DOWNLOADING         = 16,
    DN_TEXT_INSTALLING          = 24,
    DN_TEXT_INSERT_DISC         = 25,
    DN_TEXT_VIRUS_SCANNER       = 26,
    DN_TEXT_TITLE               = 27,
};

// Control ids of the pages.
enum : uint32_t {
    DN_CTL_BAR = 1,
    DN_CTL_OK = 2,
    DN_CTL_CHANGE = 3,
    DN_CTL_STATUS = 4,
    DN_CTL_FILES = 5,
    DN_CTL_FOLDER = 6,
    DN_CTL_CHOICE_FIRST = 10,  // menu choices: 10 + result
};

// Which bar a page carries.
enum DnBarKind : uint32_t {
    DN_BAR_NONE,
    DN_BAR_PLAIN,     // 0..4096
    DN_BAR_PERCENT,   // 0..100
    DN_BAR_ACTIVITY,
};

class DnWindow : public DnDialog {
public:
    // Shows the window at once (titled with the product name).
    DnWindow(uint32_t width, uint32_t height);
    ~DnWindow() override;

    // A text, an optional second text and a 0..4096 bar.
    void ShowProgressPage(const char* text, const char* text2);
    // The splash's first page: text 14, a status line, a files line and a
    // percent bar.
    void ShowSplashPage();
    // The installer's connecting page: text 15 and an activity bar.
    void ShowConnectingPage();
    // The location page: the folder, "Change..." and OK.
    void ShowLocationPage(const char* folder);
    // A message and OK at the lower right.
    void ShowMessagePage(const char* text);
    // The installation menu's page: the path and the choices
    // (DN_CTL_CHOICE_FIRST + result, in the order given).
    void ShowMenuPage(const char* heading, uint32_t headingColor, const char* path, const uint32_t* choiceTexts,
                      const uint32_t* results, uint32_t count);
    void SetBar(uint32_t value);
    void SetStatus(const char* status, const char* files);

    // Pumps the waiting messages; false once the window is gone.
    bool Pump();
    bool IsOpen();
    // The last command (0 none), cleared by the read.
    uint32_t TakeCommand();
    // The disc prompt: the text and OK, waiting (pumping every 10 ms) until
    // OK is pressed or a device arrives (true: try again) or the window is
    // gone (false).
    bool WaitForDisc(const char* text);

protected:
    void Command(uint32_t id) override { m_command = id; }
    void DeviceArrived() override { m_deviceArrived = true; }

private:
    void Background();

    uint32_t m_command = 0;
    bool     m_deviceArrived = false;
};

// "%S" of a compiled-in text replaced by the path; "%u" by the number. The
// text itself is never used as a format.
void DnFormatWithPath(char* out, uint32_t chars, const char* format, const char* path);
void DnFormatNumber(char* out, uint32_t chars, const char* format, uint32_t number);

// What the start-up's archive opening asks of the platform.
struct DnArchivePlatform {
    uint32_t (*applyPatch)();                                        // 0: this process ends
    uint32_t (*acquireInstance)(const wchar_t* name, uint32_t* timedOut);  // 1: another copy runs
    HArchive (*open)(const wchar_t* path, uint32_t* error);
    uint32_t (*isAdministrator)();
    void     (*showError)(const char* text);
    void     (*sleep)(uint32_t ms);
};
const DnArchivePlatform& DnArchivePlatformGet();
// Null restores the platform's own.
void     DnArchiveSetPlatformForTest(const DnArchivePlatform* platform);
// Forgets the archive and its references (tests).
void     DnArchiveResetForTest();
uint32_t DnArchiveRefCount();
// The archive layer's repair progress (done, total bytes).
void     DnArchiveRepairProgress(uint32_t done, uint32_t total);

// What the shutdown calls to close the start-up splash (null: nothing to close).
void DnSetSplashCloser(void (*closeSplash)());

// The error window: the text and OK; returns when it is closed.
void DownloadShowError(const char* text);
// The disc installation (see DnDisc.h): 1 done or nothing to do, 0 cancelled.
uint32_t DownloadInstallFromDiscs();
// Opens the archive when it is not open and required is set; adds a
// reference either way. 1 when open (or not required).
int      DownloadArchiveOpen(uint32_t required);
// Drops a reference; the last closes the archive (committing first).
void     DownloadArchiveClose();
// The open archive (it must be open and referenced).
HArchive DownloadArchiveGet();
