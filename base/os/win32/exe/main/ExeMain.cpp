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
//
// Downloaded program images install only with a valid signature
// (base/os/win32/OsPatch.h). The development build checks them against the
// modulus of its own key (ExePatchKey.h, written by tools/sign-image.py from
// a key made in the build folder), so that the development servers can serve
// an image signed with it; every other build keeps the publisher's key.
#include "base/os/Exe.h"
#include "base/os/win32/OsPatch.h"
#include "sk/main/Client.h"
#include "sk/net/cli/GcPortal.h"
#include "ExePatchKey.h"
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
    OsPatchSetPublicKey(EXE_PATCH_DEV_MODULUS, 65537);  // null: the publisher's key
    ClientStartup();
    ExeRun();
    ClientShutdown();

    if (period)
        timeEndPeriod(period);
    return 0;
}
