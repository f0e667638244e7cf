// The start-up download: waits for the file server to name the program file,
// fetches and installs a newer build (this process then ends) or, for the
// build the server names, fetches the base manifest before the interface
// comes up.
//
// Phases:
//   0 waiting for the program file id     4 base manifest downloading
//   1 program file downloading            5 base manifest complete
//   2 program file to be installed        6 failed or finished: the window decides
//
// DnStartFlow holds the order; the file client, the windows, the rights and
// the clock are virtual so that tests drive it with a recording server. A
// program image is installed only when its signature verifies (the platform
// refuses it otherwise): the installer's failure page shows and nothing runs.
#pragma once
#include <cstdint>

enum DnStartPhase : uint32_t {
    DN_PHASE_WAIT_ID = 0,
    DN_PHASE_PROGRAM = 1,
    DN_PHASE_INSTALL = 2,
    DN_PHASE_MANIFEST = 4,
    DN_PHASE_DONE = 5,
    DN_PHASE_FAILED = 6,
};

constexpr uint32_t DN_START_POLL_MS = 10;
// How long the start-up waits for a file server to name the program file
// (counted in polls): a server that is found but never answers ends the
// start-up on the connection failure page, as one that is not found does.
constexpr uint32_t DN_START_CONNECT_LIMIT_MS = 30000;

// Whether a file can be written beside the program.
enum DnWriteCheck : uint32_t {
    DN_WRITE_OK,
    DN_WRITE_NEEDS_RIGHTS,  // refused (code 4) for a user without administrator rights
    DN_WRITE_FAILED,        // another failure: the download goes on
};

class DnStartFlow {
public:
    virtual ~DnStartFlow() = default;
    // 1 to go on, 0 to end the program.
    uint32_t Run(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair);
    DnStartPhase Phase() const { return m_phase; }

protected:
    // --- the file client ---
    virtual void     PollStorage() = 0;
    // The file client's state (FILECLI_STATE_*); *id once it is known.
    virtual uint32_t GetProgramFileId(uint32_t* id) = 0;
    virtual uint32_t RequestProgramFile() = 0;
    // The base manifest at priority 2 (image: every file of the table).
    virtual uint32_t RequestManifest(uint32_t image) = 0;
    virtual uint32_t TaskState(uint32_t task) = 0;
    // --- the machine ---
    virtual uint32_t     IsAdministrator() = 0;
    virtual DnWriteCheck CheckWriteBeside() = 0;
    // 1 when the new program was started; 0 when it was refused or failed.
    virtual uint32_t     InstallProgram(uint32_t programFileId) = 0;
    // 1 done, 0 cancelled.
    virtual uint32_t     InstallFromDiscs() = 0;
    // Lets ms go by between two looks at the file client (a test's clock
    // only advances).
    virtual void         WaitBetweenPolls(uint32_t ms) = 0;
    // --- the window ---
    // Creates the installer window (notInstalled) or the progress splash.
    virtual void MakeWindow(bool installer) = 0;
    // Shows the file client's state and progress; false when the window was
    // closed or a failure page confirmed.
    virtual bool UpdateWindow(uint32_t fileState, DnStartPhase phase) = 0;
    // The installer's download page is reached (a folder chosen), or the
    // splash's first page is up.
    virtual bool WindowReady() = 0;
    virtual void ShowInstallFailure() = 0;
    virtual void CloseWindow() = 0;
    // The wait for the program file id before the start-up fails.
    virtual uint32_t ConnectLimitMs() { return DN_START_CONNECT_LIMIT_MS; }

private:
    void WaitForId(uint32_t image, uint32_t updateOrRepair);
    void Follow(DnStartPhase running, DnStartPhase complete);

    DnStartPhase m_phase = DN_PHASE_WAIT_ID;
    uint32_t     m_notInstalled = 0;
    uint32_t     m_task = 0;
    uint32_t     m_programFileId = 0;
    uint32_t     m_fileState = 0;
    uint32_t     m_waitedForIdMs = 0;
    bool         m_windowMade = false;
    bool         m_end = false;
};
