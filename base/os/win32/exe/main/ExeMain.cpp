// Process entry of the product: timer resolution, client start-up, the wait
// for shutdown, client shutdown.
#include "base/os/win32/exe/Exe.h"
#include "sk/main/Client.h"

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

    ClientStartup();
    ExeRun();
    ClientShutdown();

    if (period)
        timeEndPeriod(period);
    return 0;
}
