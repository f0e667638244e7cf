// JPEG writing through the system's GDI+ library.
//
// "gdiplus.dll" is loaded from the system folder the first time a JPEG is
// written (never from the program's folder or the search path), started
// with external codecs suppressed, and its JPEG encoder found by MIME type.
// The library stays loaded until the process ends. The encoder writes into
// a minimal stream object whose only working operation appends to the
// caller's byte array. The few flat functions used are declared here and
// looked up by name; nothing links against the library.
#include "engine/gr/img/Img.h"
#include "base/os/Err.h"
#include "base/os/win32/OsLibrary.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t GDIP_OK = 0;
constexpr int32_t  PIXEL_FORMAT_32BPP_RGB = 0x22009;
constexpr uint32_t ENCODER_VALUE_LONG = 4;
constexpr uint32_t JPEG_QUALITY = 95;
// FindEncoder reads the encoder list into a stack buffer of this size; a longer list counts as no
// encoder found.
constexpr uint32_t MAX_ENCODER_BYTES = 8192;
constexpr int32_t  E_NOT_IMPLEMENTED = (int32_t)0x80004001;

struct Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t  data4[8];
};
static_assert(sizeof(Guid) == 16, "GUID");

// The published quality parameter of the encoders.
constexpr Guid ENCODER_QUALITY = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

// The library reads this structure by address, so field order and padding must match its own. In
// 64-bit builds four bytes of padding follow version, which makes 24 bytes; 32-bit builds need
// none and get 16.
struct StartupInput {
    uint32_t version;
    void*    debugEventCallback;
    int32_t  suppressBackgroundThread;
    int32_t  suppressExternalCodecs;
};
static_assert(sizeof(StartupInput) == (sizeof(void*) == 8 ? 24 : 16), "startup input");

// The library fills an array of these, so a wrong size would misplace each record after the first.
// The string pointers lead into the same buffer as the records and die with it.
struct CodecInfo {
    Guid            clsid;
    Guid            formatId;
    const wchar_t*  codecName;
    const wchar_t*  dllName;
    const wchar_t*  formatDescription;
    const wchar_t*  filenameExtension;
    const wchar_t*  mimeType;
    uint32_t        flags;
    uint32_t        version;
    uint32_t        sigCount;
    uint32_t        sigSize;
    const uint8_t*  sigPattern;
    const uint8_t*  sigMask;
};
static_assert(sizeof(CodecInfo) == 48 + 7 * sizeof(void*), "codec info");

struct EncoderParameter {
    Guid     guid;
    uint32_t numberOfValues;
    uint32_t type;
    void*    value;
};
// The library's structure ends in an array of count entries. One is enough here, as quality is the
// sole parameter passed.
struct EncoderParameters {
    uint32_t         count;
    EncoderParameter parameter[1];
};
static_assert(sizeof(EncoderParameter) == 24 + sizeof(void*), "encoder parameter");

typedef int32_t(__stdcall* StartupProc)(uintptr_t* token, const StartupInput* input, void* output);
typedef void(__stdcall* ShutdownProc)(uintptr_t token);
typedef int32_t(__stdcall* GetEncodersSizeProc)(uint32_t* count, uint32_t* size);
typedef int32_t(__stdcall* GetEncodersProc)(uint32_t count, uint32_t size, CodecInfo* encoders);
typedef int32_t(__stdcall* CreateBitmapProc)(int32_t width, int32_t height, int32_t stride, int32_t format,
                                             uint8_t* scan0, void** bitmap);
typedef int32_t(__stdcall* SaveImageProc)(void* image, void* stream, const Guid* clsid,
                                          const EncoderParameters* params);
typedef int32_t(__stdcall* DisposeImageProc)(void* image);

// The stream handed to the encoder: the 14 slots of the system's stream
// interface in their order; only Write does something. Every slot has its
// own argument list: under the 32-bit calling convention the callee pops
// the arguments.
struct OutStream;
template <typename... Args>
using Slot = int32_t(__stdcall*)(OutStream* self, Args... args);

// The encoder calls these functions by slot position, so entries must not be added, removed or
// reordered.
struct StreamTable {
    Slot<const Guid*, void**>                       queryInterface;
    uint32_t(__stdcall* addRef)(OutStream* self);
    uint32_t(__stdcall* release)(OutStream* self);
    Slot<void*, uint32_t, uint32_t*>                read;
    Slot<const void*, uint32_t, uint32_t*>          write;
    Slot<int64_t, uint32_t, uint64_t*>              seek;
    Slot<uint64_t>                                  setSize;
    Slot<void*, uint64_t, uint64_t*, uint64_t*>     copyTo;
    Slot<uint32_t>                                  commit;
    Slot<>                                          revert;
    Slot<uint64_t, uint64_t, uint32_t>              lockRegion;
    Slot<uint64_t, uint64_t, uint32_t>              unlockRegion;
    Slot<void*, uint32_t>                           stat;
    Slot<void*>                                     clone;
};
static_assert(sizeof(StreamTable) == 14 * sizeof(void*), "stream table");

// The table pointer must stay the first field, because a COM caller takes the first word of an
// object as the address of its function table. The byte array is borrowed from the caller of
// ImgJpegEncode.
struct OutStream {
    const StreamTable* table;
    TArray<uint8_t>*   out;
};

template <typename... Args>
int32_t __stdcall NotImplemented(OutStream*, Args...) {
    return E_NOT_IMPLEMENTED;
}
// The result pointer is cleared before refusing, so a caller that overlooks the status finds null
// and not a stray value.
int32_t __stdcall StreamQueryInterface(OutStream*, const Guid*, void** object) {
    if (object)
        *object = nullptr;
    return E_NOT_IMPLEMENTED;
}
// No references are counted: the stream is a local of ImgJpegEncode and ends with that call, so
// Release has nothing to free.
uint32_t __stdcall StreamAddRef(OutStream*) { return 1; }
uint32_t __stdcall StreamRelease(OutStream*) { return 1; }
int32_t __stdcall StreamWrite(OutStream* self, const void* data, uint32_t bytes, uint32_t* written) {
    // Written as a subtraction so that the sum cannot wrap the 32-bit element count. With
    // 0xFFFFFFF0 bytes already held, 15 more are accepted and 16 are not; a refused block counts
    // as 0 bytes written.
    if (bytes && data && bytes <= 0xFFFFFFFFu - self->out->Count())
        memcpy(self->out->New(bytes), data, bytes);
    else
        bytes = 0;
    if (written)
        *written = bytes;
    return 0;
}

const StreamTable STREAM_TABLE = {
    StreamQueryInterface,
    StreamAddRef,
    StreamRelease,
    NotImplemented<void*, uint32_t, uint32_t*>,
    StreamWrite,
    NotImplemented<int64_t, uint32_t, uint64_t*>,
    NotImplemented<uint64_t>,
    NotImplemented<void*, uint64_t, uint64_t*, uint64_t*>,
    NotImplemented<uint32_t>,
    NotImplemented<>,
    NotImplemented<uint64_t, uint64_t, uint32_t>,
    NotImplemented<uint64_t, uint64_t, uint32_t>,
    NotImplemented<void*, uint32_t>,
    NotImplemented<void*>,
};

// A non-null module is the sign that startup worked and an encoder was found; the other two fields
// have meaning only then.
struct Gdip {
    void*     module = nullptr;
    Guid      encoder = {};
    uintptr_t token = 0;
};
Gdip           s_gdip;
std::once_flag s_once;

// Runs at process exit. The library must be shut down with its startup token before it is
// unloaded, since the shutdown function lives in it. Clearing module makes a repeated call do
// nothing.
void Shutdown() {
    if (!s_gdip.module)
        return;
    if (ShutdownProc shutdown = (ShutdownProc)OsLibraryGetProc(s_gdip.module, "GdiplusShutdown"))
        shutdown(s_gdip.token);
    OsLibraryFree(s_gdip.module);
    s_gdip.module = nullptr;
}

// Asks for the size of the encoder list, fetches the list, then searches it by MIME type. The
// library must already be started. On false, clsid is left unwritten.
bool FindEncoder(void* module, Guid* clsid) {
    GetEncodersSizeProc getImageEncodersSize = (GetEncodersSizeProc)OsLibraryGetProc(module, "GdipGetImageEncodersSize");
    GetEncodersProc     getImageEncoders = (GetEncodersProc)OsLibraryGetProc(module, "GdipGetImageEncoders");
    ASSERT(getImageEncodersSize && getImageEncoders);
    uint32_t count = 0, size = 0;
    // The size covers the records and the strings behind them, so it may exceed count records but
    // must not be less. The product is taken in 64 bits so that a large count cannot wrap.
    if (getImageEncodersSize(&count, &size) != GDIP_OK || !size || size > MAX_ENCODER_BYTES ||
        (uint64_t)count * sizeof(CodecInfo) > size)
        return false;
    alignas(CodecInfo) uint8_t buffer[MAX_ENCODER_BYTES];
    CodecInfo* codecs = (CodecInfo*)buffer;
    if (getImageEncoders(count, size, codecs) != GDIP_OK)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const wchar_t* mime = codecs[i].mimeType;
        if (!mime)
            continue;
        const wchar_t* want = L"image/jpeg";
        uint32_t k = 0;
        // Compares without regard to ASCII case. A mismatch leaves the loop with both characters
        // non-zero, so the test below succeeds only if both strings end together: "image/jpe"
        // stops at its end while want still has "g".
        for (; mime[k] && want[k]; ++k) {
            wchar_t c = mime[k] >= L'A' && mime[k] <= L'Z' ? (wchar_t)(mime[k] - L'A' + L'a') : mime[k];
            if (c != want[k])
                break;
        }
        if (!mime[k] && !want[k]) {
            *clsid = codecs[i].clsid;
            return true;
        }
    }
    return false;
}

// Runs once through call_once. Each early return leaves s_gdip.module null, and since a normal
// return counts as done, a failed load is not tried again in this process.
void Initialize() {
    void* module = OsLibraryLoadSystem(L"gdiplus.dll");
    if (!module)
        return;
    StartupProc  startup = (StartupProc)OsLibraryGetProc(module, "GdiplusStartup");
    ShutdownProc shutdown = (ShutdownProc)OsLibraryGetProc(module, "GdiplusShutdown");
    // Interface version 1, no debug callback, background thread left on, external codecs off. The
    // output argument of startup may be null only while the background thread is not suppressed.
    StartupInput input = {1, nullptr, 0, 1};
    uintptr_t    token = 0;
    if (!startup || startup(&token, &input, nullptr) != GDIP_OK) {
        OsLibraryFree(module);
        return;
    }
    Guid clsid;
    if (!FindEncoder(module, &clsid)) {
        // Startup has succeeded by this point, so it has to be undone before the library is
        // unloaded.
        if (shutdown)
            shutdown(token);
        OsLibraryFree(module);
        return;
    }
    s_gdip.module = module;
    s_gdip.encoder = clsid;
    s_gdip.token = token;
    atexit(Shutdown);
}

}  // namespace

// Accepts a single XRGB 8888 level with tightly packed rows and appends the JPEG to out, after
// what is already there. On failure it returns false with out at its former length.
bool ImgJpegEncode(const ImgLevel* bits, const uint32_t* palette, EGrFormat format, const Coord2u& dims,
                   uint32_t levels, TArray<uint8_t>* out) {
    (void)palette;
    if (format != GR_FORMAT_XRGB8888 || levels != 1 || (!dims.x && !dims.y))
        return false;
    // The stride is passed as a signed 32-bit number. The largest width accepted gives 0x1FFFFFFF
    // * 4 = 0x7FFFFFFC; one more pixel would give 0x80000000, which is negative.
    if (dims.x > 0x1FFFFFFF || dims.y > 0x7FFFFFFF)
        return false;
    std::call_once(s_once, Initialize);
    if (!s_gdip.module)
        return false;
    CreateBitmapProc createBitmap = (CreateBitmapProc)OsLibraryGetProc(s_gdip.module, "GdipCreateBitmapFromScan0");
    SaveImageProc    saveImage = (SaveImageProc)OsLibraryGetProc(s_gdip.module, "GdipSaveImageToStream");
    DisposeImageProc disposeImage = (DisposeImageProc)OsLibraryGetProc(s_gdip.module, "GdipDisposeImage");
    ASSERT(createBitmap && saveImage && disposeImage);
    void* bitmap = nullptr;
    // The bitmap refers to the caller's pixels without copying them, so bits[0] must stay valid
    // until disposeImage has run.
    if (createBitmap((int32_t)dims.x, (int32_t)dims.y, (int32_t)(dims.x * 4), PIXEL_FORMAT_32BPP_RGB, bits[0],
                     &bitmap) != GDIP_OK)
        return false;
    uint32_t          quality = JPEG_QUALITY;
    // The parameter holds the address of quality, not its value, so quality must live until
    // saveImage returns.
    EncoderParameters params = {1, {{ENCODER_QUALITY, 1, ENCODER_VALUE_LONG, &quality}}};
    OutStream         stream = {&STREAM_TABLE, out};
    uint32_t          start = out->Count();
    int32_t           status = saveImage(bitmap, &stream, &s_gdip.encoder, &params);
    // Released before the status is looked at, so the failure path gives the bitmap back too.
    disposeImage(bitmap);
    if (status != GDIP_OK) {
        // The encoder may have appended part of a file before it failed; cutting back to the
        // starting count drops that part and keeps the earlier bytes.
        out->Trim(start);
        return false;
    }
    return true;
}
