// Graphics devices: creation and destruction, the default device, the choice
// of device interface, the three command queues and their submission, frames
// and sub-frames, clear, flush, present and the adapter queries.
//
// Queues have fixed roles: 0 releases of device-side ids, 1 texture
// notifications, 2 everything else. A submission hands them over in the order
// 0, 1, 2; a command reserved while queue q is being handed over goes to queue
// (q + 1) mod 3, so the buffer being read never changes. Queues keep their
// allocation from frame to frame.
#include "engine/gr/GrInt.h"

#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <algorithm>

// Runs a device from creation to its destruction and carries queued commands to the device
// interface. Commands are reserved in a device's queues through IGrDeviceAllocCommand and wait
// there until IGrDeviceSubmit passes the queues to the process function that the device's
// interface id selects. Drawing belongs inside a sub-frame: opening one first applies the state
// pending in m_dirty, closing one submits, and GrDeviceEndFrame queues the present and ends the
// frame. Adapter, display mode and immediate present requests skip the queues and pass a command
// on the stack. The default device, interface choice and smoothed frame time in s_dev are shared
// by all devices.
constexpr uint32_t GR_QUEUE_CHUNK = 0x10000;

// Game-thread state for the whole run.
static struct {
    // Not a counted reference: the destructor clears it when this device goes away.
    CIGrDevice*    defaultDevice;
    uint32_t       count;
    uint32_t       interfaceId;  // 0 until chosen
    DdiProcessProc dx9Process = IDxDdiProcess;
    float          smoothedTime = 0.03f;  // seconds
    // Real time not yet shown by the smoothed graph line, in seconds; GrDeviceEndFrame pays it
    // back an eighth per frame.
    float          timeCarry;
} s_dev;

void IGrDeviceResetFrameTime() {
    s_dev.smoothedTime = 0.03f;
    s_dev.timeCarry = 0.0f;
}

// GR_MODES as the mode means that none is chosen yet, and GR_QUEUES as m_queueFlushing means that
// no queue is being handed over. All mode state starts dirty, so the first validation sends it.
CIGrDevice::CIGrDevice()
    : IGrIdObject(DDI_ID_DEVICE), m_debugDraw(nullptr), m_debugMode(0), m_skipPresent(0), m_inFrame(0),
      m_inSubFrame(0), interfaceId(-1), m_metrics{}, m_metricMasks{}, m_mode(GR_MODES), m_parentWindow(nullptr),
      m_queueFlushing(GR_QUEUES), m_cursorTexture(nullptr), m_renderTarget(nullptr), m_frameCount(0),
      m_title(nullptr), m_dirty(GR_DIRTY_ALL_MODE), m_lastFrameTime(0), m_frameTimeGraph(nullptr),
      m_categoryTriangles{} {
    // The fog stack needs a bottom entry from the start, because the fog setters write to its top
    // without checking for an empty stack.
    m_fogStack.Add(GrFogEntry{});
    static const wchar_t* const series[] = {L"Time", L"Smooth time"};
    static const uint32_t       colors[] = {0xff4040ff, 0xffffff00};
    static const float          range[] = {0.0f, 100.0f};
    m_frameTimeGraph = IGrPerfGraphCreate(L"Frame Time (ms)", 2, series, colors, range, 0, nullptr);
    for (uint32_t mode = 0; mode < GR_MODES; ++mode) {
        // Shader quality is the one metric that has a value in every mode from the start; the
        // others read as unset until their mask bit is set.
        m_metrics[mode][GR_METRIC_SHADER_QUALITY] = 3;
        m_metricMasks[mode] = 1u << GR_METRIC_SHADER_QUALITY;
    }
    ++s_dev.count;
}

static void GrDeviceReleaseRef(CRefObject** object) {
    if (*object)
        (*object)->Release();
    *object = nullptr;
}

// The destroy command has to be submitted while the id still resolves, since callbacks find the
// device by id; only then is the id freed and the held objects released.
CIGrDevice::~CIGrDevice() {
    IGrModelReleaseRenderRefs(m_id);
    GrFontEndFrame();
    IGrDeviceAllocCmd<DdiCmdDestroyDevice>(this, 2, DDI_CMD_DESTROY_DEVICE);
    IGrDeviceSubmit(this);
    IGrIdFreeDevice(m_id);
    GrDeviceReleaseRef(&m_debugDraw);
    GrDeviceReleaseRef(&m_cursorTexture);
    GrDeviceReleaseRef(&m_renderTarget);
    MemFree(m_title);
    m_title = nullptr;
    GrDeviceReleaseRef(&m_frameTimeGraph);
    if (s_dev.defaultDevice == this)
        s_dev.defaultDevice = nullptr;
    // The last device to go also takes down the transform states and purges the font ramps, which
    // are not tied to a single device.
    if (!--s_dev.count) {
        IGrTransformStateDestroyAll();
        FontRampPurge(true);
    }
}

// A null handle stands for the default device, so the result is null when there is none. Other
// handles are checked against the device key and id type.
CIGrDevice* IGrDeviceFromHandle(HGrDevice device) {
    if (!device)
        return s_dev.defaultDevice;
    return static_cast<CIGrDevice*>(IGrIdObjectFromHandle(device, HandleKey("grdv"), DDI_ID_DEVICE));
}

CIGrDevice* IGrDeviceFromId(uint32_t deviceId) {
    return static_cast<CIGrDevice*>(IGrIdLookup(DDI_ID_DEVICE, deviceId));
}

uint32_t IGrDeviceGetDefaultId() {
    return s_dev.defaultDevice ? s_dev.defaultDevice->m_id : DDI_INVALID_ID;
}

uint32_t IGrDeviceGetCount() {
    return s_dev.count;
}

// Forgetting the chosen interface makes the next IGrDeviceGetInterfaceId probe again, this time
// through the new procedure. Existing devices keep their interface id, but those on DX9 use the
// new procedure from their next submission.
void IGrDeviceSetDx9Process(DdiProcessProc proc) {
    s_dev.dx9Process = proc;
    s_dev.interfaceId = 0;
}

static uint32_t GrDeviceProcess(uint32_t interfaceId, uint32_t deviceId, uint32_t bytes, const void* buffer) {
    switch (interfaceId) {
    case DDI_INTERFACE_DX9:
        return s_dev.dx9Process(deviceId, bytes, buffer);
    case DDI_INTERFACE_NULL:
        return NullDdiProcess(deviceId, bytes, buffer);
    default:
        ASSERT_NO_CASE(interfaceId);
    }
}

// Sends one command straight to an interface, outside the queues, so the caller gets the answer to
// this very command. The header is filled in here; the rest must be set beforehand.
template <class T>
static uint32_t GrDeviceProcessCmd(uint32_t interfaceId, uint32_t deviceId, T* cmd, uint32_t type) {
    cmd->hdr.bytes = DdiCmdSize(sizeof(T));
    cmd->hdr.type = type;
    return GrDeviceProcess(interfaceId, deviceId, cmd->hdr.bytes, cmd);
}

uint32_t IGrDeviceGetInterfaceId() {
    if (s_dev.interfaceId)
        return s_dev.interfaceId;
    // The first candidate that answers OK and does not report DDI_CAPS_NO_WINDOW wins, so the null
    // interface is asked before DX9. If neither qualifies, DX9 stays chosen. The result is cached,
    // so the probing is not repeated.
    static const uint32_t candidates[] = {DDI_INTERFACE_NULL, DDI_INTERFACE_DX9};
    s_dev.interfaceId = DDI_INTERFACE_DX9;
    for (uint32_t candidate : candidates) {
        uint32_t          caps = 0;
        DdiCmdAdapterInfo cmd{};
        cmd.caps = &caps;
        uint32_t answer = GrDeviceProcessCmd(candidate, 0, &cmd, DDI_CMD_ADAPTER_INFO);
        if (answer == DDI_RESULT_OK && !(caps & DDI_CAPS_NO_WINDOW)) {
            s_dev.interfaceId = candidate;
            break;
        }
    }
    return s_dev.interfaceId;
}

// Reserves space at the end of a queue and writes only the byte count; the caller fills in the
// rest. The pointer holds until the next reservation in the same queue, which may move the buffer.
void* IGrDeviceAllocCommand(CIGrDevice* device, uint32_t queue, uint32_t bytes) {
    ASSERT(bytes >= sizeof(DdiCmd));
    // Every size is a multiple of the command alignment, so the next command's offset is aligned
    // too.
    ASSERT(!(bytes % alignof(DdiCmd)));
    // While queue 2 is handed over, its new commands land in queue 0 and wait for the next
    // submission; those diverted from 0 to 1 still go out in the current one.
    if (queue == device->m_queueFlushing)
        queue = (queue + 1) % GR_QUEUES;
    TArray<uint8_t>& q = device->m_queues[queue];
    uint32_t         offset = q.Count();
    // Keeps offset + bytes from wrapping around.
    ASSERT(bytes <= 0x7fffffffu - offset);
    uint32_t used = offset + bytes;
    // Growth goes in 64 KB steps: with 0xfff0 bytes used, a 0x20 byte command needs 0x10010 and
    // the allocation becomes 0x20000.
    if (used > q.AllocCount())
        q.SetAlloc(MathNextMultiplePow2(used, GR_QUEUE_CHUNK), used);
    else
        q.Resize(0, used);
    DdiCmd* cmd = (DdiCmd*)(q.Ptr() + offset);
    cmd->bytes = bytes;
    return cmd;
}

void* IGrDeviceAllocCommandById(uint32_t deviceId, uint32_t type, uint32_t bytes) {
    ASSERT(type < GR_QUEUES);
    return IGrDeviceAllocCommand(IGrDeviceFromId(deviceId), type, bytes);
}

bool IGrDeviceSubmit(CIGrDevice* device) {
    // Submissions do not nest: a callback that runs during one may reserve commands but must not
    // submit.
    ASSERT(device->m_queueFlushing == GR_QUEUES);
    // Both calls come before the loop so that whatever they queue leaves with this submission.
    IGrIdQueueTouched(device->m_id);
    IGrTextureFlushDirtyRects();
    bool result = true;
    for (uint32_t q = 0; q < GR_QUEUES; ++q) {
        device->m_queueFlushing = q;
        TArray<uint8_t>& queue = device->m_queues[q];
        if (!queue.Count())
            continue;
        uint32_t answer = GrDeviceProcess((uint32_t)device->interfaceId, device->m_id, queue.Count(), queue.Ptr());
        // Empties the queue after the interface has read it. Nothing new is lost, since
        // reservations made meanwhile went to another queue.
        queue.Trim(0);
        result = answer == DDI_RESULT_OK;
    }
    device->m_queueFlushing = GR_QUEUES;
    IGrIdClearTouched(device->m_id);
    return result;
}

// Sends the dirty word, along with everything already queued, and clears it only after a
// successful submission. After a failure the bits remain and the next call tries again.
bool IGrDeviceValidate(CIGrDevice* device) {
    if (!device->m_dirty)
        return true;
    IGrDeviceAllocCmd<DdiCmdApplyState>(device, 2, DDI_CMD_APPLY_STATE)->dirty = device->m_dirty;
    if (!IGrDeviceSubmit(device))
        return false;
    device->m_dirty = 0;
    return true;
}

void IGrDeviceOpenSubFrame(CIGrDevice* device) {
    device->m_inFrame = 1;
    // State is applied once, when the sub-frame opens. A second call while it is open does nothing
    // more, so a mode or metric changed in between stays in m_dirty.
    if (!device->m_inSubFrame) {
        IGrDeviceValidate(device);
        device->m_inSubFrame = 1;
    }
}

// Submits first, so the interface has read the commands before the render references and light
// slots are dropped. The frame itself stays open; only GrDeviceEndFrame clears m_inFrame.
bool IGrDeviceCloseSubFrame(CIGrDevice* device) {
    bool result = IGrDeviceSubmit(device);
    IGrModelReleaseRenderRefs(device->m_id);
    IGrLightForgetSlots(device->m_id);
    device->m_inSubFrame = 0;
    return result;
}

// Creates a device and returns its handle, or null if the interface refuses. A source device lends
// its metrics, masks, mode and title, but not its fog, constants or textures. A null source means
// no copying, not the default device.
HGrDevice GrDeviceCreate(uint32_t interfaceId, uint32_t adapter, HGrDevice sourceHandle) {
    CIGrDevice* source = nullptr;
    if (sourceHandle) {
        source = IGrDeviceFromHandle(sourceHandle);
        ASSERT(source);
    }
    CIGrDevice* ptr = new CIGrDevice;
    ptr->AddRef();
    // Must be set before the first submission, which uses it to pick the process function.
    ptr->interfaceId = (int32_t)(interfaceId ? interfaceId : IGrDeviceGetInterfaceId());
    if (source) {
        memcpy(ptr->m_metrics, source->m_metrics, sizeof(ptr->m_metrics));
        memcpy(ptr->m_metricMasks, source->m_metricMasks, sizeof(ptr->m_metricMasks));
        ptr->m_mode = source->m_mode;
        if (source->m_title) {
            ASSERT(!ptr->m_title);
            // Each device frees its own title, so the text is duplicated rather than shared.
            ptr->m_title = StrDup(source->m_title);
        }
    }
    DdiCmdCreateDevice* cmd = IGrDeviceAllocCmd<DdiCmdCreateDevice>(ptr, 2, DDI_CMD_CREATE_DEVICE);
    cmd->adapter = adapter;
    cmd->callbacks = &g_grDdiCallbacks;
    if (!IGrDeviceSubmit(ptr)) {
        ptr->Release();
        return nullptr;
    }
    if (!s_dev.defaultDevice)
        s_dev.defaultDevice = ptr;
    ASSERT(PropIsInteractive());
    HGrDevice device = (HGrDevice)HandleCreate(ptr, "HGrDevice", HandleKey("grdv"), nullptr, nullptr);
    // Drops the reference taken above; from here on the handle keeps the device alive.
    ptr->Release();
    return device;
}

void GrDeviceSetDefault(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    s_dev.defaultDevice = ptr;
}

bool GrDeviceHasDefault() {
    return s_dev.defaultDevice != nullptr;
}

uint32_t GrDeviceGetInterface(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    return ptr ? (uint32_t)ptr->interfaceId : 3;
}

void GrDeviceClear(HGrDevice device, uint32_t flags, const uint32_t& color) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    IGrDeviceOpenSubFrame(ptr);
    DdiCmdClear* cmd = IGrDeviceAllocCmd<DdiCmdClear>(ptr, 2, DDI_CMD_CLEAR);
    cmd->flags = flags;
    cmd->color = color;
}

// Opening before closing ensures that pending state is sent even if nothing was drawn. The frame
// stays open afterwards.
bool GrDeviceFlush(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    IGrDeviceOpenSubFrame(ptr);
    return IGrDeviceCloseSubFrame(ptr);
}

// Presents at once instead of at the end of the frame, and returns the interface's own answer. The
// frame count rises whatever that answer is.
uint32_t GrDevicePresent(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    IGrDeviceSubmit(ptr);
    DdiCmdPresentNow cmd{};
    uint32_t answer = GrDeviceProcessCmd((uint32_t)ptr->interfaceId, ptr->m_id, &cmd, DDI_CMD_PRESENT_NOW);
    ++ptr->m_frameCount;
    return answer;
}

void GrDeviceEndFrame(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    IGrDeviceOpenSubFrame(ptr);
    ASSERT(ptr->InFrame());
    if (ptr->m_frameTimeGraph) {
        uint64_t now = TimeGetFileTime();
        // File time counts units of 100 ns, so 10000 make a millisecond. A device's first frame is
        // measured from zero and therefore always takes the hitch branch, leaving smoothedTime
        // alone.
        float    ms = (float)(now - ptr->m_lastFrameTime) / 10000.0f;
        float    seconds = ms / 1000.0f;
        float    shown;
        if (seconds < 0.25f) {
            // The average moves an eighth of the way to the new time, and the carry keeps shown
            // time equal to real time in the long run. From 0.030 with no carry, a frame of 0.046
            // gives an average and shown time of 0.032 and a carry of 0.014; a next frame of 0.032
            // shows 0.03375 and leaves 0.01225.
            s_dev.smoothedTime = s_dev.smoothedTime + (seconds - s_dev.smoothedTime) * 0.125f;
            shown = s_dev.smoothedTime + s_dev.timeCarry * 0.125f;
            s_dev.timeCarry = s_dev.timeCarry + seconds - shown;
        } else {  // a hitch of a quarter second or more
            shown = seconds + s_dev.timeCarry;
            s_dev.timeCarry = 0.0f;
        }
        ptr->m_lastFrameTime = now;
        const float sample[2] = {ms, shown * 1000.0f};
        IGrPerfGraphAddValues(ptr->m_frameTimeGraph, sample);
    }
    IGrDeviceAllocCmd<DdiCmdPresent>(ptr, 2, DDI_CMD_PRESENT)->skipPresent = ptr->m_skipPresent;
    // Cleared before the submission below, so a DdiDeviceNotePresented that arrives during it
    // counts for the next frame.
    ptr->m_skipPresent = 0;
    if (ptr->m_inSubFrame)
        IGrDeviceCloseSubFrame(ptr);
    ptr->m_inFrame = 0;

    GrFontEndFrame();
    IGrLightEndFrame();
    IGrPerfCountFrame();
    IGrTextureResetModifyCount();
    GrMaterialPollFiles();
    IGrTextureFrame();
    IGrTextureCubeFrame();
    FontRampPurge(false);
}

uint32_t GrDeviceGetFrameCount(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    return ptr ? ptr->m_frameCount : 0;
}

void* GrDeviceGetWindow(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    ASSERT(!ptr->InSubFrame());
    IGrDeviceValidate(ptr);
    void* window = nullptr;
    // The command points at a local variable, so it has to be submitted before this function
    // returns. The result stays null if the interface writes nothing.
    IGrDeviceAllocCmd<DdiCmdGetWindow>(ptr, 2, DDI_CMD_GET_WINDOW)->window = &window;
    IGrDeviceSubmit(ptr);
    return window;
}

// Needs no device: the command goes directly to the interface, with 0 meaning the chosen one.
// Outputs are zeroed first, so they are defined after a failure, and each may be null.
bool GrDeviceGetAdapterInfo(uint32_t interfaceId, uint32_t adapter, uint32_t nameChars, wchar_t* name,
                            uint32_t* caps, uint32_t* videoMemory) {
    if (nameChars && name)
        name[0] = 0;
    if (caps)
        *caps = 0;
    if (videoMemory)
        *videoMemory = 0;
    if (!interfaceId)
        interfaceId = IGrDeviceGetInterfaceId();
    DdiCmdAdapterInfo cmd{};
    cmd.adapter = adapter;
    cmd.nameChars = name ? nameChars : 0;
    cmd.name = name;
    cmd.caps = caps;
    cmd.videoMemory = videoMemory;
    return GrDeviceProcessCmd(interfaceId, 0, &cmd, DDI_CMD_ADAPTER_INFO) == DDI_RESULT_OK;
}

bool GrDeviceEnumModes(uint32_t interfaceId, uint32_t adapter, uint32_t mode, uint32_t* width, uint32_t* height,
                       uint32_t* colorBits, uint32_t* refreshRate) {
    // Outputs that are present are zeroed even when another is null and the call is about to fail.
    for (uint32_t* out : {width, height, colorBits, refreshRate}) {
        if (out)
            *out = 0;
    }
    if (!width || !height || !colorBits || !refreshRate)
        return false;
    if (!interfaceId)
        interfaceId = IGrDeviceGetInterfaceId();
    DdiCmdDisplayMode cmd{};
    cmd.adapter = adapter;
    cmd.mode = mode;
    cmd.width = width;
    cmd.height = height;
    cmd.colorBits = colorBits;
    cmd.refreshRate = refreshRate;
    return GrDeviceProcessCmd(interfaceId, 0, &cmd, DDI_CMD_DISPLAY_MODE) == DDI_RESULT_OK;
}

// Runs inside the device interface with the back buffer locked.
static void GrDeviceCopyPixels(void* destBits, uint32_t destFormat, const uint32_t destDims[2],
                               const void* sourceBits, uint32_t sourceFormat, const uint32_t sourceDims[2],
                               uint32_t sourcePitch) {
    // Destination rows are packed without padding: 640 pixels of 32 bits take 2560 bytes.
    uint32_t destPitch = destDims[0] * ImgFmtGetBitCount((EGrFormat)destFormat) / 8;
    if (!sourceBits) {
        memset(destBits, 0, (size_t)destPitch * destDims[1]);
        return;
    }
    // Only the overlap is copied. With a destination of 800x600 and a source of 640x480, 640x480
    // pixels are written and the rest of the destination is left as it was.
    Coord2u        dims = {std::min(destDims[0], sourceDims[0]), std::min(destDims[1], sourceDims[1])};
    const ImgLevel dest[] = {(ImgLevel)destBits, nullptr};
    const ImgLevel source[] = {(ImgLevel)sourceBits, nullptr};
    ImgBlt(dest, nullptr, (EGrFormat)destFormat, &destPitch, source, nullptr, (EGrFormat)sourceFormat, &sourcePitch,
           dims, 1, 0, nullptr);
}

void GrDeviceReadPixels(HGrDevice device, uint32_t format, const uint32_t size[2], GrImage* pixels) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    void* bits = pixels;
    ASSERT(bits);
    ASSERT(format < GR_FORMATS);
    uint32_t flags = ImgFmtClassify((EGrFormat)format);
    // Compressed formats are refused because GrDeviceCopyPixels works out the row size from the
    // bits per pixel.
    ASSERT(!(flags & IMG_FMT_COMPRESSED));
    // Closing the sub-frame sends the drawing queued so far, so it is in the back buffer before
    // the read.
    if (ptr->m_inSubFrame)
        IGrDeviceCloseSubFrame(ptr);
    DdiCmdReadBackBuffer* cmd = IGrDeviceAllocCmd<DdiCmdReadBackBuffer>(ptr, 2, DDI_CMD_READ_BACK_BUFFER);
    cmd->copyProc = GrDeviceCopyPixels;
    cmd->format = format;
    cmd->width = size[0];
    cmd->height = size[1];
    cmd->bits = bits;
    IGrDeviceSubmit(ptr);
}

bool GrDeviceCopyBackBuffer(HGrDevice device, HGrTexture texture) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    if (!IGrDeviceOutsideSubFrame(ptr, "GrDeviceCopyBackBuffer"))
        return false;
    CGrTexture* owner = IGrTextureFromHandle(texture);
    ASSERT(owner);
    IGrDeviceAllocCmd<DdiCmdCopyBackBuffer>(ptr, 2, DDI_CMD_COPY_BACK_BUFFER)->textureId = IGrTextureGetId(owner);
    return IGrDeviceSubmit(ptr);
}

// Guard for operations that must not come between draws: the caller gives up when this returns
// false, and the refusal is logged rather than asserted.
bool IGrDeviceOutsideSubFrame(CIGrDevice* device, const char* operation) {
    if (!device->InSubFrame())
        return true;
    LOG_MSG_ONCE(2, "%s: not allowed while drawing; ignored", operation);
    return false;
}
