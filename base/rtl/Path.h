// File paths composed from their parts (drive, directory, file name,
// extension) on top of PathSplit and PathMake. Results are cut to dstChars
// (terminator included) and always terminated. dst may be the same buffer as
// an argument unless said otherwise. Every operation asserts "dst" and
// "dstChars" (non-zero), and "src" where it has one. Any thread.
#pragma once
#include "base/os/win32/OsPath.h"

#include <cstdint>

// directory + file name (a separator between them).
void PathJoin(wchar_t* dst, const wchar_t* directory, const wchar_t* fileName, uint32_t dstChars);
// Drive and directory of src (with the trailing separator).
void PathGetDirectory(wchar_t* dst, const wchar_t* src, uint32_t dstChars);
// File name and extension of src.
void PathGetFileName(wchar_t* dst, const wchar_t* src, uint32_t dstChars);
// src without its extension.
void PathRemoveExtension(wchar_t* dst, const wchar_t* src, uint32_t dstChars);
// src with its extension replaced by ext (dst must not be ext).
void PathSetExtension(wchar_t* dst, const wchar_t* src, const wchar_t* ext, uint32_t dstChars);
// src unchanged when it has an extension, else src with ext (dst must not be ext).
void PathAddDefaultExtension(wchar_t* dst, const wchar_t* src, const wchar_t* ext, uint32_t dstChars);
// Drive and directory of the running executable.
void PathGetProgramDir(wchar_t* dst, uint32_t dstChars);
