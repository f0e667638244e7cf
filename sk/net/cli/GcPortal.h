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

// The library's digest (SHA-256) that the archive's copy must match before it
// is written beside the program or loaded. The product pins the digest of its
// build setting at start-up (base/os/win32/exe/main/ExeMain.cpp); without a
// pinned digest the library is never read or loaded (GcPortalLoad logs "Portal
// DLL not loaded: no digest is pinned") and portal logins fail with 248.
// Null unpins.
void GcPortalPinDigest(const uint8_t digest[32]);
// Tests: the folder the library is written to instead of the program's.
void GcPortalSetFolderForTest(const wchar_t* folder);
// Game thread: hands the notifications the library delivered on its own
// threads to the notification rules (called with every flush).
void GcPortalPoll();
