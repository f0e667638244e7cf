// Self-update of the executable and relaunch.
//
// A running program cannot overwrite its own file, but it can rename it, so
// an update goes through a copy: the new image is written beside the program
// under its name with the extension ".tmp" and started with " -image"; that
// copy writes its own bytes over the program's .exe (moving a locked old file
// aside to ".000" .. ".099"), starts the real executable again and ends; the
// next start empties the .tmp file and deletes the moved-aside images. The
// system mutex "CV-Mutex-OsPatch" keeps two processes from patching at once:
// it is held from the first patch operation until OsPatchApplyImage releases
// it (a process that ends while holding it hands it over as abandoned).
//
// Program images are signed by the publisher: an RSA-2048 signature (PKCS#1
// v1.5 over the SHA-256 of the image) travels in a trailer appended to the
// image, which the system's loader ignores:
//   image bytes | signature (256 bytes, big-endian) | u32 256 | u32 'SIG1'
// OsPatchInstall writes nothing unless the image carries a valid signature.
//
// Everything runs on the thread that calls it (the downloader's start-up).
#pragma once
#include <cstdint>

// Takes the patch mutex (waits for another patching process to end).
void     OsPatchLock();
// Writes count bytes as the whole content of the file (clearing its read-only
// attribute first); a locked file is moved aside; waitMs bounds the waits on
// sharing violations. 1 when all was written.
uint32_t OsPatch(const wchar_t* path, const void* bytes, uint32_t count, uint32_t waitMs);
// Opens the file for writing (open always, no sharing) or reading (shared
// reading, must exist); the first failure moves the existing file aside to
// ".000" .. ".099". Returns the file handle or INVALID_HANDLE_VALUE.
void*    OsPatchOpen(const wchar_t* path, uint32_t forWrite, uint32_t waitMs);
// Starts the executable with the arguments of this process's command line,
// plus " -image" when imageFlag is set. Non-zero on success.
uint32_t OsPatchLaunch(const wchar_t* exePath, uint32_t imageFlag);
// The arguments of a command line: the rest behind its first token (the
// program name, quoted or not), from the space that ends it; "" when none.
const wchar_t* OsPatchArguments(const wchar_t* commandLine);
// The command line OsPatchLaunch uses: the executable in quotation marks,
// the arguments of commandLine (after its first token) and " -image".
void     OsPatchBuildCommand(wchar_t* dst, uint32_t dstChars, const wchar_t* exePath, const wchar_t* commandLine,
                             uint32_t imageFlag);
// Writes a signed image (count bytes, trailer included) beside the target
// (the given path when it names a file, else the running program) as ".tmp",
// else ".000" .. ".999", and starts it with the image flag; with count 0 only
// starts the target. Returns 1 when the copy was started; 0 when the image is
// refused (unsigned or tampered: nothing is written, the refusal is logged and
// the running program goes on). A file that cannot be written or started
// ends the program with its message.
uint32_t OsPatchInstall(const void* image, uint32_t count, const wchar_t* targetPath, uint32_t imageFlag);
// At start, before the data archive is opened: 0 when this process is the
// update copy and has just started the real executable (the caller ends the
// process), 1 to go on normally.
uint32_t OsPatchApplyImage();

// --- Signatures -----------------------------------------------------------

constexpr uint32_t OS_PATCH_KEY_BYTES     = 256;
constexpr uint32_t OS_PATCH_TRAILER_BYTES = OS_PATCH_KEY_BYTES + 8;
constexpr uint32_t OS_PATCH_TRAILER_MAGIC = 0x31474953;  // "SIG1"

// 1 when image (count bytes) ends in a trailer whose signature the publisher's
// key verifies over the bytes before it; *signedBytes (may be null) gets that
// length. Never reads outside the buffer.
uint32_t OsPatchVerifyImage(const void* image, uint32_t count, uint32_t* signedBytes);
// Test seam: the public key the images are checked against (modulus as 256
// big-endian bytes, public exponent); null restores the publisher's key.
void     OsPatchSetPublicKey(const uint8_t* modulus, uint32_t exponent);
