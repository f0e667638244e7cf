// Stand-in for the portal login library until it lands: the library is never
// loaded, so the network client runs without portal login.
#include "sk/net/cli/win32/GcPortal.h"

uint32_t GcPortalLoad(const wchar_t*, uint32_t* needsElevation) {
    *needsElevation = 0;
    return 0;
}
void GcPortalStartCleanup() {}
void GcPortalCancelLogin() {}
void GcPortalUnload() {}
