// Process entry of the product: the portal library's digest, timer
// resolution, client start-up, the wait for shutdown, client shutdown.
//
// The portal login library runs code in this process, so the network client
// loads it only when its bytes match a digest pinned before the start-up.
// The digest is a build setting compiled in here: the CMake cache variable
// SK_PORTAL_SHA256 (64 hexadecimal digits). Without it, only the development
// build (SK_DEV_PORTAL_STANDIN, which `make run` and `make test` turn on)
// pins the digest of the stand-in library that the development archive
// carries as its file 376457; any other build pins nothing, loads no library
// and fails portal logins. tools/make-portal-digest.py writes
// ExePortalDigest.h at build time. The digest never comes from the command
// line, the registry or a file read at run time: outside input must not
// choose what code runs.
#include "base/os/Exe.h"
#include "sk/main/Client.h"
#include "sk/net/cli/GcPortal.h"
#include "ExePortalDigest.h"

#include <windows.h>
#include <mmsystem.h>

int main() {
    UINT period = 0;
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof(caps)) == MMSYSERR_NOERROR) {
        period = caps.wPeriodMin ? caps.wPeriodMin : 1;
        if (period >= caps.wPeriodMax)
            period = caps.wPeriodMax;
        if (timeBeginPeriod(period) != TIMERR_NOERROR)
            period = 0;
    }

    GcPortalPinDigest(EXE_PORTAL_DIGEST);
    ClientStartup();
    ExeRun();
    ClientShutdown();

    if (period)
        timeEndPeriod(period);
    return 0;
}
