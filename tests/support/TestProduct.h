// Sk.exe started as a copy the way a player's installation starts it: its
// installation registered in the test prefix (the user's "Path" value names
// the copy), and its start-up download aimed at a file server on loopback
// (the development build's filesrv switch): the caller's, or one this test
// program keeps for its whole run, serving the development manifest
// (FcTestLoopbackFileServer.h).
#pragma once
#include <string>

struct _PROCESS_INFORMATION;

// Registers folder's Sk.exe as the installation, then starts exe copied
// there as TestStartCopy does, with args and, unless args name one,
// " -filesrv=" and this program's file server; false when it could not.
bool TestStartProduct(const std::wstring& exe, const std::wstring& folder, const std::wstring& args,
                      struct _PROCESS_INFORMATION* pi);
// Names path (a program's full path) as the installed program of the user.
bool TestRegisterInstallation(const std::wstring& path);
// "127.0.0.1:port" of this program's file server, started on first use;
// empty when it could not listen.
std::string TestProductFileServer();
