// The portal login library behind the network client: loading it at start-up,
// its clean-up and unloading at shutdown, and cancelling a login under way.
#pragma once
#include <cstdint>

// 1 when the library is loaded; *needsElevation is 1 when it could only be
// written by an elevated restart. portalText is the portal switch's text.
uint32_t GcPortalLoad(const wchar_t* portalText, uint32_t* needsElevation);
void     GcPortalStartCleanup();
void     GcPortalCancelLogin();
void     GcPortalUnload();
