// The start-up download's order (see DnStart.h).
#include "sk/download/DnStart.h"
#include "base/rtl/Log.h"
#include "net/filecli/FileCli.h"
#include "sk/const/Const.h"

void DnStartFlow::Follow(DnStartPhase running, DnStartPhase complete) {
    uint32_t state = TaskState(m_task);
    m_fileState = state;
    if (state == FILECLI_STATE_COMPLETE)
        m_phase = complete;
    else if (state == FILECLI_STATE_CONNECT_FAILURE)
        m_phase = DN_PHASE_FAILED;
    else
        m_phase = running;
}

void DnStartFlow::WaitForId(uint32_t image, uint32_t updateOrRepair) {
    PollStorage();
    uint32_t id = 0;
    m_fileState = GetProgramFileId(&id);
    if (m_fileState == FILECLI_STATE_CONNECT_FAILURE) {
        m_phase = DN_PHASE_FAILED;
        return;
    }
    if (m_fileState != FILECLI_STATE_COMPLETE)
        return;
    m_programFileId = id;
    bool newer = id != CONST_PROGRAM_FILE_ID;
    if (newer) {
        DnWriteCheck check = CheckWriteBeside();
        if (check == DN_WRITE_NEEDS_RIGHTS) {
            m_end = true;
            return;
        }
    }
    if (newer || m_notInstalled) {
        LogMsg(1, "Start-up: program file %u announced (this build %u): fetching it", id, CONST_PROGRAM_FILE_ID);
        m_task = RequestProgramFile();
        Follow(DN_PHASE_PROGRAM, DN_PHASE_INSTALL);
        return;
    }
    if (updateOrRepair) {
        CloseWindow();
        m_windowMade = false;
        if (!InstallFromDiscs()) {
            m_end = true;
            return;
        }
    }
    m_task = RequestManifest(image);
    Follow(DN_PHASE_MANIFEST, DN_PHASE_DONE);
}

uint32_t DnStartFlow::Run(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair) {
    m_notInstalled = notInstalled;
    if (notInstalled && !IsAdministrator())
        return 0;
    m_phase = DN_PHASE_WAIT_ID;
    m_waitedForIdMs = 0;
    for (;;) {
        switch (m_phase) {
            case DN_PHASE_WAIT_ID:
                WaitForId(image, updateOrRepair);
                if (m_end) {
                    if (m_windowMade)
                        CloseWindow();
                    return 0;
                }
                break;
            case DN_PHASE_PROGRAM:
                Follow(DN_PHASE_PROGRAM, DN_PHASE_INSTALL);
                break;
            case DN_PHASE_MANIFEST:
                Follow(DN_PHASE_MANIFEST, DN_PHASE_DONE);
                break;
            default:
                break;
        }
        if (!m_windowMade) {
            MakeWindow(notInstalled != 0);
            m_windowMade = true;
        }
        if (!UpdateWindow(m_fileState, m_phase)) {
            CloseWindow();
            return 0;
        }
        if (m_phase == DN_PHASE_INSTALL && WindowReady()) {
            if (InstallProgram(m_programFileId)) {
                CloseWindow();
                return 0;
            }
            LogMsg(2, "Start-up: program file %u was not installed", m_programFileId);
            ShowInstallFailure();
            m_phase = DN_PHASE_FAILED;
        }
        if (m_phase == DN_PHASE_DONE) {
            UpdateWindow(m_fileState, m_phase);
            if (image)
                CloseWindow();
            return image ? 0 : 1;
        }
        if (m_phase == DN_PHASE_WAIT_ID) {
            m_waitedForIdMs += DN_START_POLL_MS;
            if (m_waitedForIdMs >= ConnectLimitMs()) {
                LogMsg(2, "Start-up: no file server answered in %u ms (state %u)", m_waitedForIdMs, m_fileState);
                m_phase = DN_PHASE_FAILED;
                continue;
            }
        }
        WaitBetweenPolls(DN_START_POLL_MS);
    }
}
