// Device modes and metrics, the device-state callbacks the device interface
// reads them through, and the callback table itself.
//
// Each of the three modes keeps 26 metrics and a mask of the metrics that
// have a value. Changing a metric of the current mode marks the state the
// device interface must apply again (the dirty word, sent with command 17
// when the next sub-frame opens).
#include "engine/gr/GrInt.h"

#include "base/os/OsString.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <cstring>
#include <cwchar>
#include <vector>

// Dirty bits of each metric when it changes in the current mode.
static const uint32_t GR_METRIC_DIRTY[GR_METRICS] = {
    0x1,    0x4,     0x8,    0x10,    0x20,    0x100, 0x400, 0x400, 0x800, 0x1000, 0x2000, 0x2000, 0x4000,
    0x8000, 0x20000, 0x800,  0x82400, 0,       0,     0,     0,     0,     0,      0,      0,      0,
};

// Stores the value and sets its mask bit, which marks it as present even if it is 0. For metric 3
// of the current mode, the mask gains 0x8 and the dirty word 0x10. Metrics from 17 on have no
// dirty bits, so changing them is only recorded. Values for another mode are kept but mark nothing
// until that mode is selected.
void IGrDeviceSetModeMetric(CIGrDevice* device, uint32_t mode, uint32_t metric, uint32_t value, bool markDirty) {
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    device->m_metrics[mode][metric] = value;
    device->m_metricMasks[mode] |= 1u << metric;
    if (markDirty && mode == device->m_mode)
        device->m_dirty |= GR_METRIC_DIRTY[metric];
}

void IGrDeviceSetMode(CIGrDevice* device, uint32_t mode, bool markAllDirty) {
    ASSERT(mode < GR_MODES);
    // Selecting the current mode again costs nothing, as no state is marked for another apply.
    if (mode == device->m_mode)
        return;
    device->m_mode = mode;
    if (markAllDirty)
        device->m_dirty = GR_DIRTY_ALL_MODE;
}

// Resolves a handle for functions that cannot work without a device. Null gives the default
// device, and it is an error if there is none.
static CIGrDevice* GrDeviceResolve(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    ASSERT(ptr);
    return ptr;
}

// Outside a frame the device interface may still change modes and metrics
// while it applies pending state: apply it before answering.
static void GrDeviceValidateForRead(CIGrDevice* device) {
    if (!device->InFrame() && device->m_dirty)
        IGrDeviceValidate(device);
}

// Takes effect at the next validation, not here: the new mode is recorded and all of its state is
// marked dirty.
void GrDeviceSetMode(HGrDevice device, uint32_t mode) {
    IGrDeviceSetMode(GrDeviceResolve(device), mode, true);
}

// GR_MODES is the answer both for a missing device and for a device whose mode has not been
// chosen.
uint32_t GrDeviceGetMode(HGrDevice device) {
    CIGrDevice* ptr = IGrDeviceFromHandle(device);
    if (!ptr)
        return GR_MODES;
    GrDeviceValidateForRead(ptr);
    return ptr->m_mode;
}

void GrDeviceSetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric, uint32_t value) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    // The two texture size limits cannot be set from here. They can still arrive through
    // DdiDeviceSetModeMetric, which calls the shared setter without these checks.
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CX);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CY);
    IGrDeviceSetModeMetric(ptr, mode, metric, value, true);
}

// Gives 0 for a metric without a value, and also when no mode is chosen yet, because GR_MODES is
// not a valid index. Callers cannot tell an unset metric from one that is 0; DdiDeviceGetMetric
// reports the difference.
static uint32_t GrDeviceReadMetric(CIGrDevice* device, uint32_t mode, uint32_t metric) {
    ASSERT(metric < GR_METRICS);
    if (mode >= GR_MODES || !(device->m_metricMasks[mode] & (1u << metric)))
        return 0;
    return device->m_metrics[mode][metric];
}

uint32_t GrDeviceGetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(mode < GR_MODES);
    GrDeviceValidateForRead(ptr);
    return GrDeviceReadMetric(ptr, mode, metric);
}

uint32_t GrDeviceGetMetric(HGrDevice device, uint32_t metric) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    // Comes before m_mode is read below, since applying the state may change the mode as well as
    // the metrics.
    GrDeviceValidateForRead(ptr);
    return GrDeviceReadMetric(ptr, ptr->m_mode, metric);
}

void GrDeviceSetTitle(HGrDevice device, const wchar_t* title) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(title);
    MemFree(ptr->m_title);
    // Allows four bytes for each wide character plus the terminator, so a title of three
    // characters gets 13 bytes.
    uint32_t chars = 4 * (uint32_t)wcslen(title) + 1;
    ptr->m_title = (char*)MemAlloc(chars, 0, __FILE__, __LINE__);
    OsStrToNarrow(ptr->m_title, title, chars);
    // Makes the next validation send the change; the interface fetches the text through
    // DdiDeviceGetTitle.
    ptr->m_dirty |= 0x10000;
}

// The rectangle is x0, y0, x1, y1 in fractions of the full size, so 0, 0, 0.5, 1 is the left half.
// An empty rectangle passes the checks, a reversed one does not.
void GrDeviceSetViewport(HGrDevice device, const float rect[4]) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(rect[0] >= 0);
    ASSERT(rect[1] >= 0);
    ASSERT(rect[2] >= rect[0]);
    ASSERT(rect[3] >= rect[1]);
    ASSERT(rect[2] <= 1);
    ASSERT(rect[3] <= 1);
    DdiCmdViewport* cmd = IGrDeviceAllocCmd<DdiCmdViewport>(ptr, 2, DDI_CMD_VIEWPORT);
    cmd->x0 = rect[0];
    cmd->y0 = rect[1];
    cmd->x1 = rect[2];
    cmd->y1 = rect[3];
    // The command is queued either way. Outside a frame it only hands over the numbers, and the
    // dirty bit has them applied with the next validation.
    cmd->applyNow = ptr->InFrame() ? 1 : 0;
    if (!cmd->applyNow)
        ptr->m_dirty |= 0x40000;
}

// Applies pending state now instead of when the next sub-frame opens. It also returns true when
// there was nothing to apply.
bool GrDeviceValidate(HGrDevice device) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    if (!IGrDeviceOutsideSubFrame(ptr, "GrDeviceValidate"))
        return false;
    return IGrDeviceValidate(ptr);
}

// Outside a frame a setting waits for the next state validation (its dirty bit).
static uint32_t GrDeviceApplyNow(CIGrDevice* device, uint32_t dirtyBit) {
    if (device->InFrame())
        return 1;
    device->m_dirty |= dirtyBit;
    return 0;
}

// Sends colour and range from a stack entry, so setting and popping fog share one path. Haze uses
// the same dirty bit, 0x40, and one validation covers both.
static void GrDeviceQueueFog(CIGrDevice* device, const GrFogEntry& entry) {
    DdiCmdFog* cmd = IGrDeviceAllocCmd<DdiCmdFog>(device, 2, DDI_CMD_FOG);
    cmd->color = entry.fogColor;
    cmd->start = entry.fogStart;
    cmd->end = entry.fogEnd;
    cmd->applyNow = GrDeviceApplyNow(device, 0x40);
}

static void GrDeviceQueueHaze(CIGrDevice* device, const GrFogEntry& entry) {
    DdiCmdHaze* cmd = IGrDeviceAllocCmd<DdiCmdHaze>(device, 2, DDI_CMD_HAZE);
    cmd->start = entry.hazeStart;
    cmd->end = entry.hazeEnd;
    cmd->applyNow = GrDeviceApplyNow(device, 0x40);
}

// Changes the top entry in place, so the values last until the matching pop brings back the entry
// below. The stack has at least one entry: the constructor adds it and GrDevicePopFog refuses to
// remove it.
void GrDeviceSetFog(HGrDevice device, const uint32_t& color, float start, float end) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    GrFogEntry& top = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    top.fogColor = color;
    top.fogStart = start;
    top.fogEnd = end;
    GrDeviceQueueFog(ptr, top);
}

// Haze lives in the same stack entry as fog, so a push or pop saves or restores the two together,
// while this sends the haze part alone.
void GrDeviceSetHaze(HGrDevice device, float start, float end) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    GrFogEntry& top = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    top.hazeStart = start;
    top.hazeEnd = end;
    GrDeviceQueueHaze(ptr, top);
}

void GrDevicePushFog(HGrDevice device) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    // Copied by value on purpose: Add may move the array, and a reference to the old top would
    // then dangle. Nothing is sent, because the new top equals the old one.
    GrFogEntry  top = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    ptr->m_fogStack.Add(top);
}

void GrDevicePopFog(HGrDevice device) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    // The bottom entry must stay, so each pop needs an earlier push.
    ASSERT(ptr->m_fogStack.Count() > 1);
    ptr->m_fogStack.Trim(ptr->m_fogStack.Count() - 1);
    GrFogEntry top = ptr->m_fogStack[ptr->m_fogStack.Count() - 1];
    // The interface does not know the stack, so both halves of the uncovered entry have to be sent
    // again.
    GrDeviceQueueFog(ptr, top);
    GrDeviceQueueHaze(ptr, top);
}

// Replaces the whole set of planes. Each plane is four floats, or 16 bytes, stored in the queue
// right behind the command, so three planes add 48 bytes and the caller's array is free after the
// call. With a count of 0 the command still goes out, and planes may be null.
void GrDeviceSetClipPlanes(HGrDevice device, uint32_t count, const float (*planes)[4]) {
    CIGrDevice*       ptr = GrDeviceResolve(device);
    uint32_t          bytes = 16 * count;
    DdiCmdClipPlanes* cmd = IGrDeviceAllocCmd<DdiCmdClipPlanes>(ptr, 2, DDI_CMD_CLIP_PLANES, bytes);
    cmd->applyNow = GrDeviceApplyNow(ptr, 0x2);
    cmd->count = count;
    if (count)
        memcpy(DdiCmdClipPlaneData(cmd), planes, bytes);
}

// Sets one constant of four floats in a table that grows on demand. No command is queued: the
// interface reads the table through DdiDeviceGetMatConsts and sees it as it stands at that moment.
void GrDeviceSetMatConst(HGrDevice device, uint32_t id, const float value[4]) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    uint32_t    count = ptr->m_matConstValues.Count();
    if (4 * (id + 1) > count) {
        ptr->m_matConstValues.Resize(count, 4 * (id + 1));
        // Ids that were skipped must read as zero. If the table holds ids 0 and 1, it has 8
        // floats; setting id 5 grows it to 24, clears 8 to 23 and then writes 20 to 23.
        for (uint32_t i = count; i < 4 * (id + 1); ++i)
            ptr->m_matConstValues[i] = 0.0f;
    }
    memcpy(&ptr->m_matConstValues[4 * id], value, 4 * sizeof(float));
}

// Puts an object in a counted slot, or empties the slot when given null. The new reference is
// taken before the old one is dropped; in the other order, storing the object already held could
// destroy it.
static void GrDeviceHold(CRefObject** slot, CRefObject* object) {
    if (object)
        object->AddRef();
    if (*slot)
        (*slot)->Release();
    *slot = object;
}

// Resolves the texture (null allowed) and sends everything queued with the
// pending state; a texture change inside a sub-frame is refused.
static bool GrDeviceSettleForTexture(CIGrDevice* device, HGrTexture texture, const char* operation,
                                     CGrTexture** owner) {
    // Null skips the sub-frame check, so going back to no texture is possible even while drawing.
    if (texture) {
        *owner = IGrTextureFromHandle(texture);
        ASSERT(*owner);
        if (!IGrDeviceOutsideSubFrame(device, operation))
            return false;
    }
    if (!device->m_dirty || !IGrDeviceValidate(device))
        IGrDeviceSubmit(device);  // validation submits when there is state
    // True means only that the change was not refused; whether the submission succeeded is not
    // reported.
    return true;
}

// Directs drawing to a texture, or back to the device's own target when the texture is null, in
// which case the depth buffer must be used. A texture leaves the sub-frame open for the drawing
// that follows, so a second texture is refused until that sub-frame is closed, for instance by
// GrDeviceFlush or by a null target.
void GrDeviceSetRenderTarget(HGrDevice device, HGrTexture texture, uint32_t useDepthBuffer) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(texture || useDepthBuffer);
    CGrTexture* owner = nullptr;
    if (!GrDeviceSettleForTexture(ptr, texture, "GrDeviceSetRenderTarget", &owner))
        return;
    // Drawing meant for the old target was submitted just above, so its reference can go. The new
    // one is held for as long as it stays the target.
    GrDeviceHold(&ptr->m_renderTarget, owner);
    DdiCmdRenderTarget* cmd = IGrDeviceAllocCmd<DdiCmdRenderTarget>(ptr, 2, DDI_CMD_RENDER_TARGET);
    cmd->textureId = owner ? IGrTextureGetId(owner) : DDI_INVALID_ID;
    cmd->useDepthBuffer = useDepthBuffer;
    IGrDeviceOpenSubFrame(ptr);
    // For the device's own target the sub-frame is closed at once, which submits the command and
    // lets the next call set a texture again.
    if (!owner)
        IGrDeviceCloseSubFrame(ptr);
}

void GrDeviceSetCursor(HGrDevice device, HGrTexture texture, const uint32_t hotSpot[2]) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    CGrTexture* owner = nullptr;
    if (!GrDeviceSettleForTexture(ptr, texture, "GrDeviceSetCursor", &owner))
        return;
    // Brings the texture up to date before the cursor command that refers to it is queued.
    if (owner)
        IGrTextureUpdate(owner);
    GrDeviceHold(&ptr->m_cursorTexture, owner);
    DdiCmdCursor* cmd = IGrDeviceAllocCmd<DdiCmdCursor>(ptr, 2, DDI_CMD_CURSOR);
    cmd->textureId = owner ? IGrTextureGetId(owner) : DDI_INVALID_ID;
    // The hot spot is read even without a texture, so the pointer must not be null. The command
    // waits in the queue for the next submission.
    cmd->hotX = (int32_t)hotSpot[0];
    cmd->hotY = (int32_t)hotSpot[1];
}

// The debug-draw objects of modes 2 to 5 come with the debug drawing; mode 1
// (the performance overlay) needs none.
void GrDeviceSetDebugMode(HGrDevice device, uint32_t debugMode) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    ASSERT(debugMode < GR_DEBUGS);
    // Whatever object the previous mode held is released on every call, even if the mode stays the
    // same.
    GrDeviceHold(&ptr->m_debugDraw, nullptr);
    ptr->m_debugMode = debugMode;
}

uint32_t GrDeviceGetDebugMode(HGrDevice device) {
    return GrDeviceResolve(device)->m_debugMode;
}

void GrDeviceDisableCaps(HGrDevice device, uint32_t caps) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    IGrDeviceAllocCmd<DdiCmdDisableCaps>(ptr, 2, DDI_CMD_DISABLE_CAPS)->caps = caps;
    // Sent immediately, so the caps are off before later work is queued; the answer is not passed
    // on.
    IGrDeviceSubmit(ptr);
}

// Passes three values through unread and submits at once, so the result is known on return.
// Refused with false inside a sub-frame.
bool GrDeviceImeCommand(HGrDevice device, uint32_t a, uint32_t b, uint32_t c) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    if (!IGrDeviceOutsideSubFrame(ptr, "GrDeviceImeCommand"))
        return false;
    DdiCmdIme* cmd = IGrDeviceAllocCmd<DdiCmdIme>(ptr, 2, DDI_CMD_IME);
    cmd->args[0] = a;
    cmd->args[1] = b;
    cmd->args[2] = c;
    return IGrDeviceSubmit(ptr);
}

// Resolves all the handles before touching anything, so one bad handle leaves every texture
// unmarked. An empty list succeeds without a submission.
bool GrDeviceTouchTextures(HGrDevice device, uint32_t count, const HGrTexture* textures) {
    CIGrDevice* ptr = GrDeviceResolve(device);
    if (!count)
        return true;
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) {
        CGrTexture* owner = IGrTextureFromHandleChecked(textures[i]);
        if (!owner) {
            LOG_MSG_ONCE(2, "GrDeviceTouchTextures: texture %u is no texture; nothing marked", i);
            return false;
        }
        ids[i] = IGrTextureGetId(owner);
    }
    IGrIdTouchTextures(ptr->m_id, count, ids.data(), 0xffffffffu, 0);
    return IGrDeviceSubmit(ptr);
}

// Asks the interface about the material's shader. Returns 0 for a missing or invalid material
// without asking, otherwise 1 if the submission succeeds. Of the five values fetched, only the
// shader id is used.
uint32_t GrDeviceValidateMaterial(HGrDevice device, HGrMaterial material) {
    CIGrDevice*   ptr = GrDeviceResolve(device);
    CIGrMaterial* m = IGrMaterialFromHandle(material);
    if (!m || !IGrMaterialIsValid(m))
        return 0;
    uint32_t shaderId, ddiFlags, textureSetId, materialFlags, sortOrder;
    IGrMaterialGetDdi(m, &shaderId, &ddiFlags, &textureSetId, &materialFlags, &sortOrder);
    IGrDeviceAllocCmd<DdiCmdValidateMaterial>(ptr, 2, DDI_CMD_VALIDATE_MATERIAL)->shaderId = shaderId;
    return IGrDeviceSubmit(ptr) ? 1 : 0;
}

// Callbacks of the device interface, by device id.

static void DdiNop() {}

// The count is in constants of four floats, not in floats. The pointer leads into the device's own
// table and holds until GrDeviceSetMatConst grows it.
static const float* DdiDeviceGetMatConsts(uint32_t deviceId, uint32_t* count) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    *count = ptr->m_matConstValues.Count() / 4;
    return ptr->m_matConstValues.Ptr();
}

// Returns false and leaves the output alone when the current mode has no value for the metric. A
// mode must have been chosen before this is called.
static bool DdiDeviceGetMetric(uint32_t deviceId, uint32_t metric, uint32_t* value) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    uint32_t    mode = ptr->m_mode;
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    if (!(ptr->m_metricMasks[mode] & (1u << metric)))
        return false;
    *value = ptr->m_metrics[mode][metric];
    return true;
}

// False until a mode is chosen, since a new device starts at GR_MODES; the output is then not
// written.
static bool DdiDeviceGetMode(uint32_t deviceId, uint32_t* mode) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    if (ptr->m_mode >= GR_MODES)
        return false;
    *mode = ptr->m_mode;
    return true;
}

static void* DdiDeviceGetParentWindow(uint32_t deviceId) {
    return IGrDeviceFromId(deviceId)->m_parentWindow;
}

// The text belongs to the device and is freed by the next GrDeviceSetTitle, so it should not be
// kept.
static const char* DdiDeviceGetTitle(uint32_t deviceId) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    return ptr->m_title ? ptr->m_title : "Untitled";
}

// Lets the interface record metrics itself. With markDirty at 0 the value is stored without asking
// the interface to apply it again.
static void DdiDeviceSetModeMetric(uint32_t deviceId, uint32_t mode, uint32_t metric, uint32_t value,
                                   uint32_t markDirty) {
    IGrDeviceSetModeMetric(IGrDeviceFromId(deviceId), mode, metric, value, markDirty != 0);
}

// With markAllDirty at 0 the mode is switched without marking its state for another apply.
static void DdiDeviceSetMode(uint32_t deviceId, uint32_t mode, uint32_t markAllDirty) {
    IGrDeviceSetMode(IGrDeviceFromId(deviceId), mode, markAllDirty != 0);
}

// Reports that a frame has already been presented. It is counted here, and the flag travels with
// the present command of the next GrDeviceEndFrame, which does not count frames itself.
static void DdiDeviceNotePresented(uint32_t deviceId) {
    CIGrDevice* ptr = IGrDeviceFromId(deviceId);
    ++ptr->m_frameCount;
    ptr->m_skipPresent = 1;
}

// Slots whose modules are not built yet stay empty until those modules fill them.
const DdiCallbacks g_grDdiCallbacks = {
    DdiMaterialGetTextureIds,    // 0
    DdiNop,                      // 1
    DdiDeviceGetMatConsts,       // 2
    DdiDeviceGetMetric,          // 3
    DdiDeviceGetMode,            // 4
    DdiDeviceGetParentWindow,    // 5
    DdiDeviceGetTitle,           // 6
    DdiDeviceSetModeMetric,      // 7
    DdiDeviceSetMode,            // 8
    DdiDeviceNotePresented,      // 9
    DdiGeometryGetFvf,           // 10
    DdiGeometryGetIndexCount,    // 11
    DdiGeometryGetVertexCount,   // 12
    DdiGeometryOutputVertices,   // 13
    DdiComputeVertexDepths,      // 14
    DdiConvertVertices,          // 15
    DdiGeosetGetIndices,         // 16
    DdiGeosetGetVertices,        // 17
    DdiIdMarkCreated,            // 18
    DdiModelGetTag,              // 19
    DdiPerfAddCounter,           // 20
    DdiPerfGraphGetInfo,         // 21
    DdiPerfGraphSetToggles,      // 22
    DdiMaterialGetPass,          // 23
    GrMatConstRegister,          // 24
    DdiMatConstGetName,          // 25
    DdiMaterialGetBinary,        // 26
    DdiMaterialGetPixelProgram,  // 27
    DdiMaterialGetVertexProgram, // 28
    DdiMaterialIsBinary,         // 29
    DdiTextureReleaseBits,       // 30
    DdiTextureBlt,               // 31
    DdiTextureBltRect,           // 32
    DdiTextureCubeBlt,           // 33
    DdiTextureGetBits,           // 34
    DdiTextureGetFormat,         // 35
    DdiTextureGetType,           // 36
    DdiTextureExists,            // 37
    DdiTransformStateGet,                // 38
    DdiTransformStateGetSubmodelMatrix,  // 39
    DdiModelGetSubmodelMatrix,           // 40
    DdiModelGetSubmodelMatrices,         // 41
    DdiModelGetPerturbMatrices,          // 42
    DdiModelGetTextureMatrices,          // 43
};
