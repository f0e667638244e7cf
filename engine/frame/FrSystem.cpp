// Frame system start-up, the screen size and interface scale, and the three
// events the frame system lives on: the time tick smooths the frame time, the
// render tick runs timers, layout and drawing, and the size event re-derives
// the screen size.
//
// Event payloads may come from a replayed record file: a payload of the wrong
// size is logged and dropped, never trusted.
#include "engine/frame/FrPrivate.h"

#include "base/os/win32/OsPath.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/event/EvtGr.h"
#include "engine/gr/GrDdi.h"

#include <cmath>
#include <cstring>

// The interface never has fewer units than this.
constexpr float    MIN_UNITS_W = 792;
constexpr float    MIN_UNITS_H = 536;
// Screens with a diagonal under 1280 pixels get a smaller font scale.
constexpr uint64_t SMALL_DIAGONAL_SQ = 0x190000;
// A frame of this many seconds or more is not smoothed.
constexpr float    SMOOTH_LIMIT = 0.25f;
constexpr uint32_t CAPTURE_W = 640;
constexpr uint32_t CAPTURE_H = 480;

// Game thread.
static struct {
    // Set last in FrameInitialize and tested first by the handlers in this file, so events before
    // start-up or after shutdown are ignored.
    bool      initialized;
    HGrDevice device;
    float     smoothed, raw;          // seconds, of the last time tick
    float     average, carry;         // smoothing state
    bool      screenValid;
    // Added to on render ticks without a valid screen, used up by the first tick that has one, and
    // set to 0 when the screen loses its size.
    float     pendingRender;          // seconds gathered while the screen had no size
    bool      clearDepth;
    uint32_t  pixels[2];              // the screen size last broadcast
    // Also serves as the flag for capturing: non-null means each drawn frame is saved. Both images
    // are allocated and freed together.
    GrImage*  captureBits;            // 32-bit ARGB, while capturing
    GrImage*  bufferBits;             // 24-bit RGB, while capturing
    uint32_t  captureCount;
} s_sys;

HGrDevice FrameGetDevice() { return s_sys.device; }

// Derives the interface scale and the root size in units from a pixel size. With a font scale of
// 1, 640x480 is too small: the smaller ratio, 640 / 792 = 0.808, stretches it to 792x594 units.
// 800x600 is large enough but has a short diagonal, so the font scale drops to 0.9 and the root
// becomes about 889x667 units.
void FrameScreenSize(uint32_t width, uint32_t height) {
    float w = (float)width, h = (float)height;
    float c = FrameGetFontScale();
    if (w < MIN_UNITS_W || h < MIN_UNITS_H) {
        float s = fminf(h / MIN_UNITS_H, w / MIN_UNITS_W);
        // A width or height of 0 makes the ratio 0; skipping the division then avoids dividing by
        // zero.
        if (s > 0) {
            w /= s;
            h /= s;
        }
    } else if ((uint64_t)width * width + (uint64_t)height * height < SMALL_DIAGONAL_SQ) {
        c *= 0.9f;
    }
    s_interfaceScale = 1 / c;
    s_rootSize       = {w * s_interfaceScale, h * s_interfaceScale};
    // The scale and root size are already stored when the message goes out, so receivers can read
    // the new values. A change of font scale alone sends nothing, because only pixels are
    // compared.
    if (s_sys.pixels[0] != width || s_sys.pixels[1] != height) {
        s_sys.pixels[0] = width;
        s_sys.pixels[1] = height;
        FrameMsgBroadcast(FRAME_MSG_SCREEN_SIZE, nullptr, nullptr);
    }
}

// The client size again, then every frame is placed anew.
static void ScreenRederive() {
    uint32_t w, h;
    EventGetClientSize(&w, &h);
    FrameScreenSize(w, h);
    FrameRectReset(FrameGetRoot());
}

void FrameOnTimeTick(uint32_t ms) {
    float raw = ms / 1000.0f;
    s_sys.raw = raw;
    // The carry holds real time not yet handed out, so smoothed times plus carry always add up to
    // the raw total, apart from rounding. Starting from zeros, a tick of 0.016 gives an average of
    // 0.002, a smoothed time of 0.002 and a carry of 0.014; a second one gives 0.00375, 0.0055 and
    // 0.0245.
    if (raw < SMOOTH_LIMIT) {
        s_sys.average += (raw - s_sys.average) * 0.125f;
        s_sys.smoothed = s_sys.average + s_sys.carry * 0.125f;
        s_sys.carry += raw - s_sys.smoothed;
    } else {
        // A long frame pays out the whole carry at once and leaves the average as it was, so one
        // stall does not distort the following frames.
        s_sys.smoothed = raw + s_sys.carry;
        s_sys.carry    = 0;
    }
    // Without positive time the tick neither releases ids nor sends the time message, and
    // FrameOnRenderTick skips its work too, as it tests the same value.
    if (s_sys.smoothed <= 0)
        return;
    FrameReleaseIds();
    FrameTimeMsg msg = {s_sys.smoothed, s_sys.raw};
    FrameMsgBroadcast(FRAME_MSG_TIME, &msg, nullptr);
}

static void Capture() {
    ASSERT(s_sys.bufferBits);
    wchar_t name[32], path[PATH_CHARS];
    // The counter advances even if the save fails, so names are not reused within a capture. The
    // first file is 00000000.bmp.
    StrPrintf(name, 32, L"%08u.bmp", s_sys.captureCount++);
    PathMake(path, PATH_CHARS, nullptr, L"Capture", name, nullptr);
    uint32_t size[2] = {CAPTURE_W, CAPTURE_H};
    GrImageReadBackBuffer(nullptr, GR_PIXEL_ARGB8888, size, s_sys.captureBits);
    // The back buffer is read as 32-bit ARGB and converted here, because the file is written from
    // 24-bit RGB.
    GrImageBlt(s_sys.bufferBits, nullptr, GR_PIXEL_RGB888, s_sys.captureBits, nullptr, GR_PIXEL_ARGB8888, size, 1, 0);
    if (!GrImageSave(path, s_sys.bufferBits, nullptr, GR_PIXEL_RGB888, size, 1))
        LogMsg(2, L"Frame: capture to %s failed", path);
}

// Updates and timers run on every tick with positive smoothed time, even without a screen size;
// layout and drawing need a valid one. Timers take the raw time, while drawing takes the smoothed
// time.
void FrameOnRenderTick(uintptr_t param) {
    ASSERT(param);
    if (s_sys.smoothed <= 0)
        return;
    FrameUpdateMsg update = {s_sys.smoothed, s_sys.raw, param};
    FrameMsgBroadcast(FRAME_MSG_UPDATE, &update, nullptr);
    FrameTimerTick(s_sys.raw);
    if (!s_sys.screenValid) {
        s_sys.pendingRender += s_sys.smoothed;
        return;
    }
    float renderElapsed = s_sys.smoothed;
    if (s_sys.pendingRender != 0) {
        renderElapsed       = s_sys.pendingRender;
        s_sys.pendingRender = 0;
    }
    ASSERT(renderElapsed >= 0);
    // After a long spell without a screen the gathered time may be many seconds; animation
    // advances by at most one second in a single drawn frame.
    if (renderElapsed >= 1)
        renderElapsed = 1;
    // Layout comes before the hit test so that the mouse is tested against the rectangles about to
    // be drawn.
    FrameRectLayoutPass();
    FrameMouseHitTestIfDue();
    GrDeviceValidate(nullptr);
    FrameMsgBroadcast(FRAME_MSG_RENDER, &renderElapsed, nullptr);
    FrameContentUpdate(renderElapsed);
    FrameCursorUpdate(renderElapsed);
    if (s_sys.clearDepth) {
        uint32_t color = 0;
        GrDeviceClear(nullptr, DDI_CLEAR_DEPTH, color);
        s_sys.clearDepth = false;
    }
    FrCacheRender(renderElapsed);
    FrameCursorRender(renderElapsed);
    // Taken after the frames and the cursor are drawn and before the device ends the frame, so the
    // image contains both.
    if (s_sys.captureBits)
        Capture();
    FrameMsgBroadcast(FRAME_MSG_RENDER_DONE, nullptr, nullptr);
    GrDeviceEndFrame(nullptr);
}

// A size with a zero side only stops drawing: the last scale, root size and layout stay until a
// usable size arrives.
void FrameOnSize(uint32_t width, uint32_t height) {
    bool valid = width && height;
    if (s_sys.screenValid && !valid)
        s_sys.pendingRender = 0;
    s_sys.screenValid = valid;
    if (!valid)
        return;
    FrameScreenSize(width, height);
    FrameRectReset(FrameGetRoot());
    FrameCursorRecreateModel();
    s_sys.clearDepth = true;
}

void FrameOnPosted(const void* payload, uint32_t bytes) {
    EventPostedPayload head;
    if (bytes < sizeof(head)) {
        LogMsg(1, "Frame: dropped a posted event of %u bytes", bytes);
        return;
    }
    memcpy(&head, payload, sizeof(head));
    // The first check guarantees that bytes is at least the header size, so this subtraction
    // cannot wrap. Comparing this way round also avoids adding the header size to an untrusted
    // count, which could overflow. Surplus bytes after the data are accepted.
    if (head.bytes > bytes - sizeof(head)) {
        LogMsg(1, "Frame: dropped posted message %u: %u data bytes in an event of %u", head.msgId, head.bytes, bytes);
        return;
    }
    // The data pointer refers into the event's own payload, not to a copy, so a receiver that
    // needs it after the broadcast must copy it.
    FramePostedMsg msg = {head.msgId, head.key, head.bytes, (const uint8_t*)payload + sizeof(head)};
    FrameMsgBroadcast(FRAME_MSG_POSTED, &msg, nullptr);
}

// --- Event handlers ---------------------------------------------------------------
//
// They stay installed for the life of the context; after FrameShutdown they
// take their events and do nothing.

// A fixed-size payload, copied out; false (logged) for any other size.
bool FramePayloadIs(const EventMsg* msg, const void* payload, void* out, uint32_t bytes) {
    if (msg->bytes != bytes) {
        LogMsg(1, "Frame: dropped event %u of %u bytes (%u expected)", msg->id, msg->bytes, bytes);
        return false;
    }
    memcpy(out, payload, bytes);
    return true;
}

static void OnTick(const EventMsg* msg, const void* payload) {
    uint32_t ms;
    // The initialized test comes first, so after shutdown a payload is neither checked nor logged.
    if (s_sys.initialized && FramePayloadIs(msg, payload, &ms, sizeof(ms)))
        FrameOnTimeTick(ms);
}

static void OnRender(const EventMsg* msg, const void*) {
    if (s_sys.initialized)
        FrameOnRenderTick((uintptr_t)msg->result);
}

static void OnSize(const EventMsg* msg, const void* payload) {
    uint32_t size[2];
    if (s_sys.initialized && FramePayloadIs(msg, payload, size, sizeof(size)))
        FrameOnSize(size[0], size[1]);
}

static void OnMouseCapture(const EventMsg* msg, const void* payload) {
    uint32_t released;
    if (s_sys.initialized && FramePayloadIs(msg, payload, &released, sizeof(released)))
        FrameCursorOnCapture(released);
}

static void OnImeStatus(const EventMsg* msg, const void* payload) {
    uint32_t rec[3];
    if (!s_sys.initialized || !FramePayloadIs(msg, payload, rec, sizeof(rec)))
        return;
    if (rec[2] == 3 && rec[0] == 0 && GrDeviceGetModeMetric(s_sys.device, 0, 2) == 0) {
        GrDeviceSetModeMetric(s_sys.device, 0, 2, 1);
        GrDeviceSetModeMetric(s_sys.device, 0, 5, 0);
    }
    // The status is read on both sides of the relay, so the broadcast goes out only when the relay
    // really changed it.
    uint32_t old = FrameImeGetStatus();
    FrameImeStatusRelay(rec[1], rec[2]);
    uint32_t now = FrameImeGetStatus();
    if (now != old) {
        FrameImeStatusMsg change = {old, now};
        FrameMsgBroadcast(FRAME_MSG_IME_STATUS, &change, nullptr);
    }
}

static void OnPosted(const EventMsg* msg, const void* payload) {
    if (s_sys.initialized)
        FrameOnPosted(payload, msg->bytes);
}

void FrameCaptureBegin() {
    TArray<PathFindEntry> found;
    PathFindFiles(&found, L"Capture", PATH_FIND_FILES | PATH_FIND_DIRS);
    // Capturing is switched on by the presence of a file or directory named Capture; without one,
    // the device mode and images stay untouched.
    if (!found.Count())
        return;
    GrDeviceSetModeMetric(s_sys.device, 1, GR_METRIC_WIDTH, CAPTURE_W);
    GrDeviceSetModeMetric(s_sys.device, 1, GR_METRIC_HEIGHT, CAPTURE_H);
    GrDeviceSetMode(s_sys.device, 1);
    ASSERT(!s_sys.captureBits);
    ASSERT(!s_sys.bufferBits);
    uint32_t size[2]  = {CAPTURE_W, CAPTURE_H};
    s_sys.captureBits = GrImageAlloc(GR_PIXEL_ARGB8888, size, 1, nullptr);
    s_sys.bufferBits  = GrImageAlloc(GR_PIXEL_RGB888, size, 1, nullptr);
}

void FrameCaptureEnd() {
    if (!s_sys.captureBits)
        return;
    ASSERT(s_sys.bufferBits);
    GrImageFree(s_sys.captureBits);
    GrImageFree(s_sys.bufferBits);
    s_sys.captureBits = s_sys.bufferBits = nullptr;
    // A later capture starts numbering at 0 again.
    s_sys.captureCount = 0;
}

// Must not be called twice without FrameShutdown in between. The device is stored first because
// FrameCaptureBegin, used during playback, changes its mode through s_sys.
void FrameInitialize(HGrDevice device) {
    ASSERT(!s_sys.initialized);
    ASSERT(device);
    s_sys.device = device;
    if (EventIsPlayback()) {
        FrameCursorShow(0);
        FrameCaptureBegin();
    }
    EvtGrSetDevice(device);
    EventSetHandler(EVENT_TICK, OnTick, 0);
    EventSetHandler(EVENT_RENDER, OnRender, 0);
    EventSetHandler(EVENT_CHAR, FrameInputOnEvent, 0);
    EventSetHandler(EVENT_MOUSE_CAPTURE, OnMouseCapture, 0);
    // One event in this range goes to OnImeStatus; the rest share the general input handler.
    for (uint32_t id = EVENT_IME_0; id <= EVENT_IME_8; ++id)
        EventSetHandler(id, id == EVENT_IME_4 ? OnImeStatus : FrameInputOnEvent, 0);
    EventSetHandler(EVENT_KEY_DOWN, FrameInputOnEvent, 0);
    EventSetHandler(EVENT_KEY_UP, FrameInputOnEvent, 0);
    for (uint32_t id = EVENT_MOUSE_MOVE_RELATIVE; id <= EVENT_MOUSE_WHEEL; ++id)
        EventSetHandler(id, FrameInputOnEvent, 0);
    EventSetHandler(EVENT_POSTED, OnPosted, 0);
    EventSetHandler(EVENT_SIZE, OnSize, 0);

    uint32_t w, h;
    EventGetClientSize(&w, &h);
    s_sys.screenValid = w && h;
    if (!s_sys.screenValid) {
        w = 1024;
        h = 768;
    }
    FrameScreenSize(w, h);
    FrameRootCreate();
    s_sys.initialized = true;
}

// Does nothing if the system is not running, so a repeated call is harmless. Frames are destroyed
// before the art and font caches are emptied, and the initialized flag falls only after that.
void FrameShutdown() {
    if (!s_sys.initialized)
        return;
    FrameRootDestroy();
    FrameCaptureEnd();
    FrameModelEmptyArtCache();
    FrameFontEmptyCache();
    s_sys.initialized = false;
    s_sys.device      = nullptr;
}

FrameSize FrameGetRootSize() { return s_rootSize; }

void FrameSetInterfaceSize(uint32_t step) {
    // The step must be set before the screen is derived again, since FrameScreenSize reads the
    // font scale.
    FrameFontSetStep(step);
    ScreenRederive();
}

uint32_t FrameGetInterfaceSize() { return FrameFontGetStep(); }

uint32_t FrameIsInterfaceSizeAuto() { return 0; }

// Bit 1 of the flags skips the font switch and the new layout; bit 2 is passed to the receivers as
// 1. Flags of 3 therefore leave the fonts alone and send 1. Titles are decoded again and the
// message is sent in every case.
void FrameSetFontSet(uint32_t language, uint32_t useFlags) {
    if (!(useFlags & 1)) {
        FrameFontSelectSet(language);
        ScreenRederive();
    }
    FrameNcRedecodeTitles();
    FrameLanguageMsg msg = {language, (useFlags & 2) ? 1u : 0u};
    FrameMsgBroadcast(FRAME_MSG_LANGUAGE, &msg, nullptr);
}
