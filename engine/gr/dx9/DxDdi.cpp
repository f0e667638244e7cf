// Entry points of the device interfaces and the Direct3D 9 command processor:
// the walk over a command buffer, the device contexts with their window and
// device, adapter queries, presenting, lost devices and the state commands.
//
// A buffer is a run of records {u32 bytes, u32 type, words}. The walk stops
// with 9 at a record shorter than its header or its type's record, or one
// that runs past the buffer (a zero size would never advance); an unknown
// type answers 9 and the walk goes on past it. Every other command runs
// whatever the results before it; the buffer answers the last result.
#include "engine/gr/dx9/DxInt.h"

#include "base/os/Err.h"
#include "base/os/OsString.h"
#include "base/rtl/Log.h"
#include "engine/gr/dx9/DxWindow.h"
#include "engine/gr/img/Img.h"

#include <float.h>
#include <windows.h>
#include <ddraw.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>

// Takes the same arguments as IDxDdiProcess and reads none of them, so a null buffer or an unused
// device index makes no difference to the answer.
uint32_t NullDdiProcess(uint32_t, uint32_t, const void*) {
    return DDI_RESULT_REFUSED;
}

// Process state, for the whole run.
// The thread that handed over the first buffer; every later one must come from it.
static uint32_t s_threadId;

// Nothing here is ever torn down: the library and the interface stay loaded until the process
// ends. The members have no lock and rely on the buffers coming from one thread; frameHook alone
// is atomic, so it alone may be set from another thread.
static struct {
    HMODULE                  module;
    IDirect3D9*              d3d;
    bool                     loadTried;
    std::vector<DxContext*>  contexts;  // by device index, grown on demand
    std::set<uint64_t>       logged;    // call sites and codes already logged
    std::atomic<DxFrameHook> frameHook;  // DxStats.h
} s_dx;

// Logs a failing call once per error code, so a Present that fails the same way on each frame
// leaves one line. The key is the address of the name, not its text, so callers must pass a string
// literal or other storage that stays put.
void DxLogFailure(const char* call, HRESULT hr) {
    // The cast to 32 bits matters: a failing HRESULT is negative and would otherwise sign-extend
    // over the address in the upper half.
    uint64_t key = ((uint64_t)(uintptr_t)call << 32) ^ (uint32_t)hr;
    if (s_dx.logged.insert(key).second)
        LogMsg(2, "Dx: %s failed (%#lx)", call, (unsigned long)hr);
}

// Makes the shared interface on the first call and returns the same pointer afterwards, without
// adding a reference. Callers must test for null and must not release it.
IDirect3D9* DxGetD3d() {
    if (s_dx.d3d || s_dx.loadTried)
        return s_dx.d3d;
    // Set before the attempt, so a failure is final: later calls return null at once instead of
    // loading and logging again.
    s_dx.loadTried = true;
    s_dx.module = LoadLibraryA("d3d9.dll");
    if (!s_dx.module) {
        LogMsg(2, "Dx: LoadLibrary(d3d9.dll) failed (%#lx)", GetLastError());
        return nullptr;
    }
    typedef IDirect3D9*(WINAPI * CreateProc)(UINT);
    CreateProc create = (CreateProc)(void*)GetProcAddress(s_dx.module, "Direct3DCreate9");
    s_dx.d3d = create ? create(D3D_SDK_VERSION) : nullptr;
    if (!s_dx.d3d)
        LogMsg(2, "Dx: Direct3DCreate9 failed");
    return s_dx.d3d;
}

// Looks the format up by its number, so the order of the table is part of the contract: 0 gives
// A8R8G8B8 and 15 gives DXT1. Numbers 10 and 20 to 22, and whatever lies past the end, give
// D3DFMT_UNKNOWN, which callers have to treat as no format.
D3DFORMAT DxFormatToD3d(uint32_t format) {
    static const D3DFORMAT table[] = {
        D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_R8G8B8, D3DFMT_R5G6B5,
        D3DFMT_X1R5G5B5, D3DFMT_R32F,     D3DFMT_A8L8,     D3DFMT_A4L4,     D3DFMT_UNKNOWN, D3DFMT_L8,
        D3DFMT_A8,       D3DFMT_P8,       D3DFMT_V8U8,     D3DFMT_DXT1,     D3DFMT_DXT2,    D3DFMT_DXT3,
        D3DFMT_DXT4,     D3DFMT_DXT5,     D3DFMT_UNKNOWN,  D3DFMT_UNKNOWN,  D3DFMT_UNKNOWN,
    };
    return format < sizeof(table) / sizeof(table[0]) ? table[format] : D3DFMT_UNKNOWN;
}

// ---------------------------------------------------------------------------
// Adapters

static uint32_t DxCapsFromD3d(IDirect3D9* d3d, uint32_t adapter, const D3DCAPS9& caps) {
    // Normalize and stretch are claimed without a test. The cursor bit is set first and taken back
    // if the adapter has no colour cursor.
    uint32_t word = DX_CAPS_HW_CURSOR | DX_CAPS_NORMALIZE | DX_CAPS_STRETCH_RECT;
    if (!(caps.CursorCaps & D3DCURSORCAPS_COLOR))
        word &= ~DX_CAPS_HW_CURSOR;
    static const struct {
        D3DMULTISAMPLE_TYPE type;
        uint32_t            bit;
    } ms[] = {{D3DMULTISAMPLE_2_SAMPLES, DX_CAPS_MULTISAMPLE_2},
              {D3DMULTISAMPLE_4_SAMPLES, DX_CAPS_MULTISAMPLE_4},
              {D3DMULTISAMPLE_6_SAMPLES, DX_CAPS_MULTISAMPLE_6},
              {D3DMULTISAMPLE_8_SAMPLES, DX_CAPS_MULTISAMPLE_8}};
    // Each sample count is probed by itself, for a windowed X8R8G8B8 target. DxBuildPresentParams
    // probes again with the format and mode really used, so a bit here does not promise that the
    // device will get that count.
    for (const auto& m : ms) {
        if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, m.type,
                                                      nullptr)))
            word |= m.bit;
    }
    // The low word holds the version as major and minor byte, so the comparisons are cumulative:
    // 1.4 is 0x104 and sets the PS_11 and PS_14 bits but not PS_20.
    uint32_t ps = caps.PixelShaderVersion & 0xffff;
    if (ps >= 0x101)
        word |= DX_CAPS_PS_11;
    if (ps >= 0x104)
        word |= DX_CAPS_PS_14;
    if (ps >= 0x200)
        word |= DX_CAPS_PS_20;
    uint32_t vs = caps.VertexShaderVersion & 0xffff;
    if (vs >= 0x101)
        word |= DX_CAPS_VS_11;
    if (vs >= 0x200)
        word |= DX_CAPS_VS_20;
    // The two halves have different thresholds: pixel programs need 2.0, vertex programs just 1.1.
    if (ps >= 0x200 && vs >= 0x101)
        word |= DX_CAPS_PROGRAMS;
    D3DDISPLAYMODE display{};
    d3d->GetAdapterDisplayMode(adapter, &display);
    // Asks whether the adapter can render in a window at the desktop's present format. When it
    // cannot, DxCreateDevice and DxApplyState force mode 0, full screen.
    if (FAILED(d3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, display.Format, display.Format, TRUE)))
        word |= DX_CAPS_NO_WINDOW;
    if (SUCCEEDED(d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display.Format, D3DUSAGE_RENDERTARGET,
                                         D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8))) {
        word |= DX_CAPS_RENDER_TARGETS;
        // Needs both the render target support found above and textures of at least 2048 by 2048.
        if (caps.MaxTextureWidth >= 2048 && caps.MaxTextureHeight >= 2048)
            word |= DX_CAPS_TARGET_SHEETS;
    }
    return word;
}

static uint32_t DxLevelMetrics(const D3DCAPS9& caps, uint32_t* level20, uint32_t* level21) {
    // The major version of the pixel shader, capped at 3: 2.0 gives level 2, no shader support
    // gives 0.
    uint32_t ps = (caps.PixelShaderVersion >> 8) & 0xff;
    *level20 = ps > 3 ? 3 : ps;
    // The second level counts texture stages: under 4 gives 0, from 4 on gives 1, and 8 or more
    // give 2 if the hardware also transforms vertices. Eight stages with software vertices
    // therefore stay at 1. The results go out through the pointers; the return value is 0 in each
    // case.
    uint32_t stages = caps.MaxSimultaneousTextures;
    bool     hwVertices = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    *level21 = stages < 4 ? 0 : (stages >= 8 && hwVertices) ? 2 : 1;
    return 0;
}

// Local video memory usable by 3D devices, through DirectDraw; 0 when it
// cannot tell.
static uint32_t DxVideoMemory() {
    // DirectDraw is loaded for this one question and let go again, so each call pays for a load
    // and an object creation.
    HMODULE ddraw = LoadLibraryA("ddraw.dll");
    if (!ddraw)
        return 0;
    typedef HRESULT(WINAPI * CreateProc)(GUID*, IDirectDraw**, IUnknown*);
    CreateProc   create = (CreateProc)(void*)GetProcAddress(ddraw, "DirectDrawCreate");
    DWORD        total = 0;
    IDirectDraw* dd = nullptr;
    if (create && SUCCEEDED(create(nullptr, &dd, nullptr)) && dd) {
        static const GUID iid7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};
        IDirectDraw7* dd7 = nullptr;
        if (SUCCEEDED(dd->QueryInterface(iid7, (void**)&dd7)) && dd7) {
            DDSCAPS2 caps{};
            caps.dwCaps = DDSCAPS_LOCALVIDMEM | DDSCAPS_3DDEVICE;
            DWORD free = 0;
            // The call may have touched total before failing, so it is put back to 0, the answer
            // for unknown.
            if (FAILED(dd7->GetAvailableVidMem(&caps, &total, &free)))
                total = 0;
            dd7->Release();
        }
        dd->Release();
    }
    // Has to follow both releases, because the code of the objects lives in this library.
    FreeLibrary(ddraw);
    return total;
}

// Each output is optional and is skipped when its pointer is null. The name is written before the
// caps are asked for, so DDI_RESULT_NO_DEVICE can come back with the name already filled in.
static uint32_t DxAdapterInfo(const DdiCmdAdapterInfo* cmd) {
    IDirect3D9* d3d = DxGetD3d();
    if (!d3d)
        return DDI_RESULT_NO_DIRECT3D;
    if (cmd->adapter >= d3d->GetAdapterCount())
        return DDI_RESULT_REFUSED;
    if (cmd->name && cmd->nameChars) {
        D3DADAPTER_IDENTIFIER9 id{};
        d3d->GetAdapterIdentifier(cmd->adapter, 0, &id);
        // Guarantees a terminator for the conversion below, even for a description that fills the
        // array.
        id.Description[sizeof(id.Description) - 1] = 0;
        OsStrToWide(cmd->name, id.Description, cmd->nameChars);
    }
    // The caps are fetched even if just the video memory is wanted, so an adapter without a
    // hardware device answers DDI_RESULT_NO_DEVICE for both.
    if (cmd->caps || cmd->videoMemory) {
        D3DCAPS9 caps{};
        if (FAILED(d3d->GetDeviceCaps(cmd->adapter, D3DDEVTYPE_HAL, &caps)))
            return DDI_RESULT_NO_DEVICE;
        if (cmd->caps)
            *cmd->caps = DxCapsFromD3d(d3d, cmd->adapter, caps);
        if (cmd->videoMemory)
            *cmd->videoMemory = DxVideoMemory();
    }
    return DDI_RESULT_OK;
}

// One mode number runs over two lists, the 32-bit modes first and the 16-bit ones after them. With
// 40 modes in the first list, mode 43 is entry 3 of the second. A number past both lists is
// refused, which lets a caller count upwards until it is. All four output pointers are required.
static uint32_t DxDisplayMode(const DdiCmdDisplayMode* cmd) {
    IDirect3D9* d3d = DxGetD3d();
    if (!d3d)
        return DDI_RESULT_NO_DIRECT3D;
    if (cmd->adapter >= d3d->GetAdapterCount() || !cmd->width || !cmd->height || !cmd->colorBits ||
        !cmd->refreshRate)
        return DDI_RESULT_REFUSED;
    static const struct {
        D3DFORMAT format;
        uint32_t  bits;
    } kinds[] = {{D3DFMT_X8R8G8B8, 32}, {D3DFMT_R5G6B5, 16}};
    uint32_t index = cmd->mode;
    for (const auto& kind : kinds) {
        uint32_t count = d3d->GetAdapterModeCount(cmd->adapter, kind.format);
        if (index >= count) {
            // What remains is the position within the next list.
            index -= count;
            continue;
        }
        D3DDISPLAYMODE mode{};
        if (FAILED(d3d->EnumAdapterModes(cmd->adapter, kind.format, index, &mode)))
            return DDI_RESULT_REFUSED;
        *cmd->width = mode.Width;
        *cmd->height = mode.Height;
        *cmd->colorBits = kind.bits;
        *cmd->refreshRate = mode.RefreshRate;
        return DDI_RESULT_OK;
    }
    return DDI_RESULT_REFUSED;
}

// ---------------------------------------------------------------------------
// Device contexts

static DxContext* DxContextGet(uint32_t deviceId) {
    // Asking for an index makes its slot, holding null until DxCreateDevice fills it. Growing may
    // move the table but not the contexts, so a DxContext pointer already held stays valid.
    if (deviceId >= s_dx.contexts.size())
        s_dx.contexts.resize((size_t)deviceId + 1, nullptr);
    return s_dx.contexts[deviceId];
}

// Checks the range instead of calling DxContextGet, so a query for an unused index does not grow
// the table.
IDirect3DDevice9* DxDeviceGet(uint32_t deviceId) {
    DxContext* ctx = deviceId < s_dx.contexts.size() ? s_dx.contexts[deviceId] : nullptr;
    return ctx ? ctx->dev : nullptr;
}

// Metrics of the core's current mode, as far as they are set.
static void DxReadMetrics(DxContext* ctx) {
    // Cleared first, so metrics of an earlier mode cannot be taken for current ones. If the core
    // has no mode, ctx->mode keeps its old value and DxMetric answers with its fallbacks.
    ctx->metricMask = 0;
    uint32_t mode;
    // Metrics belong to a mode: none are read while the core has none set.
    if (!ctx->cb.deviceGetMode || !ctx->cb.deviceGetMode(ctx->deviceId, &mode) || mode >= GR_MODES)
        return;
    ctx->mode = mode;
    if (!ctx->cb.deviceGetMetric)
        return;
    // A metric's number is also its bit in metricMask, so the numbers must stay below 32.
    for (uint32_t metric = 0; metric <= GR_METRIC_BORDERLESS; ++metric) {
        if (metric == 1)  // the one metric without a use
            continue;
        uint32_t value;
        if (ctx->cb.deviceGetMetric(ctx->deviceId, metric, &value)) {
            ctx->metrics[metric] = value;
            ctx->metricMask |= 1u << metric;
        }
    }
}

// The fallback stands in for a metric that was not read, not for one that is 0: a width set to 0
// comes back as 0.
static uint32_t DxMetric(const DxContext* ctx, uint32_t metric, uint32_t fallback) {
    return (ctx->metricMask & (1u << metric)) ? ctx->metrics[metric] : fallback;
}

// Index 0 is for the caps word and index 1 for the video memory. These starting values keep every
// bit and add none, so reports pass unchanged.
static uint32_t s_testKeep[2] = {0xffffffffu, 0xffffffffu}, s_testAdd[2] = {0, 0};

// Alters what later reports say and nothing else: capsWord, and with it the decisions made from it
// here, keeps the adapter's own bits. Nothing is reported again by this call.
bool DxSetTestMetricMask(uint32_t metric, uint32_t keep, uint32_t add) {
    if (metric != GR_METRIC_CAPS && metric != GR_METRIC_VIDEO_MEMORY)
        return false;
    uint32_t k = metric == GR_METRIC_CAPS ? 0 : 1;
    s_testKeep[k] = keep;
    s_testAdd[k] = add;
    return true;
}

// Files the value under ctx->mode, so the mode must be settled before metrics are reported.
// markDirty is 1 where the user changed the window, in DxCheckWindowMoved; reports of what the
// device already has pass 0.
static void DxReport(DxContext* ctx, uint32_t metric, uint32_t value, uint32_t markDirty) {
    if (metric == GR_METRIC_CAPS || metric == GR_METRIC_VIDEO_MEMORY) {
        uint32_t k = metric == GR_METRIC_CAPS ? 0 : 1;
        // The mask is applied before the addition, so an added bit survives: 0xf0 with keep 0x30
        // and add 0x01 reports 0x31.
        value = (value & s_testKeep[k]) | s_testAdd[k];
    }
    if (ctx->cb.deviceSetModeMetric)
        ctx->cb.deviceSetModeMetric(ctx->deviceId, ctx->mode, metric, value, markDirty);
}

// The mode in use can differ from the one the core set, since DX_CAPS_NO_WINDOW turns any mode
// into 0.
static void DxReportMode(DxContext* ctx) {
    if (ctx->cb.deviceSetMode)
        ctx->cb.deviceSetMode(ctx->deviceId, ctx->mode, 0);
}

// Fills ctx->pp from scratch for CreateDevice or Reset. Mode 0 is full screen and sized by the
// metrics; other modes are sized by the client area as it is now, so DxPlaceWindow has to run
// first.
static void DxBuildPresentParams(DxContext* ctx) {
    IDirect3D9*            d3d = DxGetD3d();
    D3DPRESENT_PARAMETERS& pp = ctx->pp;
    pp = D3DPRESENT_PARAMETERS{};
    bool windowed = ctx->mode != 0;
    pp.Windowed = windowed;
    pp.hDeviceWindow = ctx->window;
    // Discard is the swap effect Direct3D 9 accepts together with multisampling. It also leaves
    // the back buffer's contents undefined after each Present.
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferCount = 1;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval =
        DxMetric(ctx, GR_METRIC_VSYNC, 0) ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    // Direct3D does not allow a lockable back buffer to be multisampled, so this flag rules out
    // the sample test below.
    if (DxMetric(ctx, GR_METRIC_MS_LOCKED, 0))
        pp.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    D3DDISPLAYMODE display{};
    d3d->GetAdapterDisplayMode(ctx->adapter, &display);
    if (windowed) {
        RECT client{};
        GetClientRect(ctx->window, &client);
        // A minimized or hidden window can have an empty client area. Direct3D reads a size of 0
        // as a request to pick the size itself, so 1 keeps the size explicit.
        pp.BackBufferWidth = client.right > 0 ? client.right : 1;
        pp.BackBufferHeight = client.bottom > 0 ? client.bottom : 1;
        pp.BackBufferFormat = display.Format;
    } else {
        pp.BackBufferWidth = DxMetric(ctx, GR_METRIC_WIDTH, display.Width);
        pp.BackBufferHeight = DxMetric(ctx, GR_METRIC_HEIGHT, display.Height);
        pp.BackBufferFormat = DxMetric(ctx, GR_METRIC_COLOR_BITS, 32) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
        // 0 stands for the adapter's default rate.
        pp.FullScreen_RefreshRateInHz = DxMetric(ctx, GR_METRIC_REFRESH, 0);
    }
    // The fallback D16 has no stencil bits; DxClear looks at the surface's format for that reason.
    if (FAILED(d3d->CheckDepthStencilMatch(ctx->adapter, D3DDEVTYPE_HAL, display.Format, pp.BackBufferFormat,
                                           D3DFMT_D24S8)))
        pp.AutoDepthStencilFormat = D3DFMT_D16;
    // From 2 to 16 the enumeration's value equals the sample count, hence the plain cast. An
    // unsupported count leaves the field at 0, which is no multisampling, rather than failing the
    // device.
    uint32_t samples = DxMetric(ctx, GR_METRIC_MULTISAMPLE, 0);
    if (samples >= 2 && samples <= 16 && !(pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) &&
        SUCCEEDED(d3d->CheckDeviceMultiSampleType(ctx->adapter, D3DDEVTYPE_HAL, pp.BackBufferFormat, pp.Windowed,
                                                  (D3DMULTISAMPLE_TYPE)samples, nullptr)))
        pp.MultiSampleType = (D3DMULTISAMPLE_TYPE)samples;
}

// Puts the window where the mode and the metrics want it: mode 0 is a topmost popup over the
// screen, mode 1 is hidden, other modes are an ordinary or borderless window.
static void DxPlaceWindow(DxContext* ctx) {
    HWND window = ctx->window;
    DxWindowSetImeUiOwner(ctx->mode == 0 ? 1 : 0);
    if (ctx->mode == 1) {
        // A hidden window gets no new size, no stored rectangle and no size message.
        ShowWindow(window, SW_HIDE);
        return;
    }
    uint32_t width = DxMetric(ctx, GR_METRIC_WIDTH, 800), height = DxMetric(ctx, GR_METRIC_HEIGHT, 600);
    if (ctx->mode == 0) {
        SetWindowLongA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, width, height, SWP_FRAMECHANGED);
    } else {
        uint32_t borderless = DxMetric(ctx, GR_METRIC_BORDERLESS, 0);
        DWORD    style = borderless ? WS_POPUP : WS_OVERLAPPEDWINDOW;
        SetWindowLongA(window, GWL_STYLE, style | WS_VISIBLE);
        SetWindowLongA(window, GWL_EXSTYLE, 0);
        // The metrics give the client size and AdjustWindowRect grows it to the outer one. With
        // borders of 8 and a top of 31, 800 by 600 becomes {-8, -31, 808, 608}, so the window is
        // made 816 by 639.
        RECT rect{0, 0, (LONG)width, (LONG)height};
        AdjustWindowRect(&rect, style, FALSE);
        RECT now{};
        GetWindowRect(window, &now);
        // Read as signed, because a window on a monitor left of or above the main one has negative
        // coordinates. Without a stored position the window stays where it is.
        int x = (ctx->metricMask & (1u << GR_METRIC_POS_X)) ? (int32_t)ctx->metrics[GR_METRIC_POS_X] : now.left;
        int y = (ctx->metricMask & (1u << GR_METRIC_POS_Y)) ? (int32_t)ctx->metrics[GR_METRIC_POS_Y] : now.top;
        SetWindowPos(window, HWND_NOTOPMOST, x, y, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_FRAMECHANGED);
    }
    ShowWindow(window, SW_SHOW);
    // Remembered so that DxCheckWindowMoved does not take this placement for a move by the user.
    GetWindowRect(window, &ctx->windowRect);
    // A placement that keeps the size sends no size message: the window (and
    // with it the input queue) hears its client size in any case.
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

// Both calls add a reference, which the context owns until DxDropBackBuffer. They read whatever is
// bound, so this belongs right after creation or reset, while the device's own surfaces are the
// target.
static void DxTakeBackBuffer(DxContext* ctx) {
    ctx->dev->GetRenderTarget(0, &ctx->backBuffer);
    ctx->dev->GetDepthStencilSurface(&ctx->backDepth);
}

static void DxDropBackBuffer(DxContext* ctx) {
    if (ctx->backBuffer)
        ctx->backBuffer->Release();
    if (ctx->backDepth)
        ctx->backDepth->Release();
    // Nulled so that a second drop does nothing, and so that DxSetRenderTarget and
    // DxCopyBackBuffer refuse the back buffer until it is taken again.
    ctx->backBuffer = ctx->backDepth = nullptr;
}

// Fixed render states and everything the commands keep.
static void DxRestoreState(DxContext* ctx) {
    // Comes before the sets below: a new or reset device is at Direct3D's defaults, so a record of
    // earlier states no longer describes it.
    DxForgetStates(ctx);
    DxSetRenderState(ctx, D3DRS_ZENABLE, D3DZB_TRUE);
    DxSetRenderState(ctx, D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    DxSetRenderState(ctx, D3DRS_CULLMODE, D3DCULL_NONE);
    DxSetRenderState(ctx, D3DRS_LIGHTING, FALSE);
    DxSetRenderState(ctx, D3DRS_NORMALIZENORMALS, TRUE);
    // The viewport is kept as fractions, so applying it again fits it to a back buffer of another
    // size.
    DxApplyViewport(ctx);
    DxDrawApplyFog(ctx);
    DxDrawApplyClipPlanes(ctx);
    DxDrawApplySamplers(ctx);
    DxDrawResetConstants(ctx);
    // Creation and reset both bind the back buffer, so a texture that was the target before has to
    // be selected again by a command.
    ctx->renderTarget = DDI_INVALID_ID;
}

static void DxReportCaps(DxContext* ctx) {
    // The disabled bits are taken out of the report alone; capsWord stays whole for the tests made
    // here.
    DxReport(ctx, GR_METRIC_CAPS, ctx->capsWord & ~ctx->disabledCaps, 0);
}

// Reports what the adapter and the device are: metrics 17 to 22 and 25.
static void DxReportAdapter(DxContext* ctx) {
    IDirect3D9*            d3d = DxGetD3d();
    D3DADAPTER_IDENTIFIER9 id{};
    d3d->GetAdapterIdentifier(ctx->adapter, 0, &id);
    D3DDISPLAYMODE display{};
    d3d->GetAdapterDisplayMode(ctx->adapter, &display);
    uint32_t level20, level21;
    DxLevelMetrics(ctx->caps, &level20, &level21);
    DxReport(ctx, GR_METRIC_DEVICE_ID, id.DeviceId, 0);
    DxReport(ctx, GR_METRIC_VENDOR_ID, id.VendorId, 0);
    DxReportCaps(ctx);
    DxReport(ctx, GR_METRIC_RECOMMEND_A, level20, 0);
    DxReport(ctx, GR_METRIC_RECOMMEND_B, level21, 0);
    DxReport(ctx, GR_METRIC_DISPLAY_RATE, display.RefreshRate, 0);
    // DirectDraw's figure is preferred; the device's own estimate of texture memory steps in when
    // that is 0. This is why the device must exist before this method runs.
    uint32_t memory = DxVideoMemory();
    DxReport(ctx, GR_METRIC_VIDEO_MEMORY, memory ? memory : ctx->dev->GetAvailableTextureMem(), 0);
}

static void DxReportSize(DxContext* ctx, uint32_t markDirty) {
    DxReport(ctx, GR_METRIC_WIDTH, ctx->pp.BackBufferWidth, markDirty);
    DxReport(ctx, GR_METRIC_HEIGHT, ctx->pp.BackBufferHeight, markDirty);
}

// Direct3D refuses to reset a device while default-pool resources are still held, and the
// references to the back buffer and its depth count among them.
static void DxReleaseDefaultPool(DxContext* ctx) {
    DxDropBackBuffer(ctx);
    DxTextureReleaseDefaultPool(ctx);
}

// Resets the device with new present parameters; default-pool resources are
// made again on their next use.
static bool DxReset(DxContext* ctx) {
    // An open scene must be closed before the reset. The order after it is fixed too: release,
    // then new parameters, then Reset, since the parameters read the window as DxPlaceWindow left
    // it.
    DxEndScene(ctx);
    DxReleaseDefaultPool(ctx);
    DxBuildPresentParams(ctx);
    HRESULT hr = ctx->dev->Reset(&ctx->pp);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::Reset", hr);
        // Set for any failure, not just a lost device, so DxCheckLost tries again at the next
        // command that needs the device.
        ctx->lost = true;
        return false;
    }
    ctx->lost = false;
    DxTakeBackBuffer(ctx);
    DxRestoreState(ctx);
    // The back buffer's contents are gone: show a cleared frame and tell the core.
    DxCountClear(ctx)->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Goes straight to the device rather than through DxPresent, so this cleared frame causes no
    // frame report and no check of the window's place.
    ctx->dev->Present(nullptr, nullptr, nullptr, nullptr);
    DxWindowFramePresented(ctx->window);
    if (ctx->cb.deviceNotePresented)
        ctx->cb.deviceNotePresented(ctx->deviceId);
    return true;
}

// A lost device is reset once the system lets it; false while it stays lost.
static bool DxCheckLost(DxContext* ctx) {
    // The flag is raised by DxPresent or by a failed DxReset, and nothing but a successful reset
    // lowers it.
    if (!ctx->lost)
        return true;
    HRESULT hr = ctx->dev->TestCooperativeLevel();
    // A reset cannot succeed in this state, so it is not tried. Any other answer,
    // D3DERR_DEVICENOTRESET included, goes on to DxReset.
    if (hr == D3DERR_DEVICELOST)
        return false;
    return DxReset(ctx);
}

// Frees the device at this index; an empty slot is left alone, so freeing twice does no harm.
static void DxContextFree(uint32_t deviceId) {
    DxContext* ctx = DxContextGet(deviceId);
    if (!ctx)
        return;
    if (ctx->dev) {
        // The resources go before the device that made them, and the window goes last because the
        // device presents into it.
        DxEndScene(ctx);
        DxDropBackBuffer(ctx);
        DxTextureReleaseAll(ctx);
        DxDrawReleaseAll(ctx);
        DxProgramReleaseAll(ctx);
        ctx->dev->Release();
    }
    DxWindowDestroy(ctx->window);
    delete ctx;
    // The slot stays in the table as null, and later commands for this index answer
    // DDI_RESULT_NO_DEVICE.
    s_dx.contexts[deviceId] = nullptr;
}

// Builds a context in a fixed order: caps, metrics, window, device, states, reports. Each step
// reads what the one before it set.
static uint32_t DxCreateDevice(uint32_t deviceId, const DdiCmdCreateDevice* cmd) {
    IDirect3D9* d3d = DxGetD3d();
    if (!d3d)
        return DDI_RESULT_NO_DIRECT3D;
    if (!cmd->callbacks || cmd->adapter >= d3d->GetAdapterCount())
        return DDI_RESULT_REFUSED;
    // A device already at this index is destroyed here, so a failure further down leaves the index
    // without one. The two refusals above still leave the old device running.
    DxContextFree(deviceId);
    DxContext* ctx = new DxContext;
    ctx->deviceId = deviceId;
    ctx->adapter = cmd->adapter;
    // Copied, so the caller's table of callbacks need not outlive the command.
    ctx->cb = *cmd->callbacks;
    if (FAILED(d3d->GetDeviceCaps(ctx->adapter, D3DDEVTYPE_HAL, &ctx->caps))) {
        delete ctx;
        return DDI_RESULT_NO_DEVICE;
    }
    ctx->capsWord = DxCapsFromD3d(d3d, ctx->adapter, ctx->caps);
    DxReadMetrics(ctx);
    // If either size is missing, both are replaced: a width of 1024 without a height gives 800 by
    // 600, not 1024 by 600.
    if (!(ctx->metricMask & (1u << GR_METRIC_WIDTH)) || !(ctx->metricMask & (1u << GR_METRIC_HEIGHT))) {
        ctx->metrics[GR_METRIC_WIDTH] = 800;
        ctx->metrics[GR_METRIC_HEIGHT] = 600;
        ctx->metricMask |= (1u << GR_METRIC_WIDTH) | (1u << GR_METRIC_HEIGHT);
    }
    const uint32_t width = ctx->metrics[GR_METRIC_WIDTH], height = ctx->metrics[GR_METRIC_HEIGHT];
    // One size outside 1 to 16384 again resets the pair.
    if (width < 1 || width > 16384 || height < 1 || height > 16384) {
        ctx->metrics[GR_METRIC_WIDTH] = 800;
        ctx->metrics[GR_METRIC_HEIGHT] = 600;
    }
    // Decided before the window is placed, as both the placement and the present parameters branch
    // on the mode.
    if (ctx->mode != 0 && (ctx->capsWord & DX_CAPS_NO_WINDOW))
        ctx->mode = 0;
    const char* title = ctx->cb.deviceGetTitle ? ctx->cb.deviceGetTitle(deviceId) : nullptr;
    wchar_t     wide[256];
    OsStrToWide(wide, title ? title : "", 256);
    ctx->window = (HWND)DxWindowCreate(wide, ctx->metrics[GR_METRIC_WIDTH], ctx->metrics[GR_METRIC_HEIGHT], 0);
    if (!ctx->window) {
        delete ctx;
        return DDI_RESULT_NO_DEVICE;
    }
    // Must come before the parameters, which take the windowed back buffer's size from the client
    // area.
    DxPlaceWindow(ctx);
    DxBuildPresentParams(ctx);
    // With D3DCREATE_FPU_PRESERVE Direct3D leaves the floating-point precision to its caller;
    // IDxDdiProcess sets it around each buffer on 32-bit x86.
    DWORD behaviour = D3DCREATE_FPU_PRESERVE | ((ctx->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                                                    ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                    : D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    HRESULT hr = d3d->CreateDevice(ctx->adapter, D3DDEVTYPE_HAL, ctx->window, behaviour, &ctx->pp, &ctx->dev);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3D9::CreateDevice", hr);
        DxWindowDestroy(ctx->window);
        delete ctx;
        return DDI_RESULT_NO_DEVICE;
    }
    // Stored once the device exists, so the table never holds a half-made context. The failures
    // above free what they made themselves.
    s_dx.contexts[deviceId] = ctx;
    DxTakeBackBuffer(ctx);
    DxRestoreState(ctx);
    // The mode goes first because the metrics after it are reported under that mode.
    DxReportMode(ctx);
    DxReportAdapter(ctx);
    DxReportSize(ctx, 0);
    return DDI_RESULT_OK;
}

// ---------------------------------------------------------------------------
// Scenes and presenting

bool DxBeginScene(DxContext* ctx) {
    // Lets a caller ask for a scene without knowing whether one is open. The scene then stays open
    // over several commands until something such as a present, a reset or a read of the back
    // buffer ends it.
    if (ctx->inScene)
        return true;
    HRESULT hr = ctx->dev->BeginScene();
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::BeginScene", hr);
        return false;
    }
    ctx->inScene = true;
    return true;
}

// Does nothing without an open scene, so callers need not check.
void DxEndScene(DxContext* ctx) {
    if (!ctx->inScene)
        return;
    ctx->dev->EndScene();
    ctx->inScene = false;
}

// A window the user moved or resized: the new place goes to the core as a
// change of its own (marked dirty), so the next state validation resizes the
// back buffer.
static void DxCheckWindowMoved(DxContext* ctx) {
    // Only mode 2 is watched. A minimized window is left out because its position is a placeholder
    // off the screen and its client area is empty.
    if (ctx->mode != 2 || IsIconic(ctx->window))
        return;
    RECT now{};
    GetWindowRect(ctx->window, &now);
    if (now.left != ctx->windowRect.left || now.top != ctx->windowRect.top) {
        // A negative position travels as its 32-bit pattern, -8 as 0xfffffff8, and DxPlaceWindow
        // casts it back to signed.
        DxReport(ctx, GR_METRIC_POS_X, (uint32_t)now.left, 1);
        DxReport(ctx, GR_METRIC_POS_Y, (uint32_t)now.top, 1);
    }
    // Stored each time, so one move is reported once.
    ctx->windowRect = now;
    RECT client{};
    GetClientRect(ctx->window, &client);
    // Compared with the back buffer, not with the last rectangle, so a new size is reported after
    // each present until a reset has made the buffer match.
    if (client.right > 0 && client.bottom > 0 &&
        ((uint32_t)client.right != ctx->pp.BackBufferWidth || (uint32_t)client.bottom != ctx->pp.BackBufferHeight)) {
        DxReport(ctx, GR_METRIC_WIDTH, (uint32_t)client.right, 1);
        DxReport(ctx, GR_METRIC_HEIGHT, (uint32_t)client.bottom, 1);
    }
}

// The frame's figures to the hook (DxStats.h), then a new frame begins.
static void DxReportFrame(DxContext* ctx) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    ctx->frame.presentTicks   = (uint64_t)now.QuadPart;
    ctx->frame.ticksPerSecond = (uint64_t)frequency.QuadPart;
    // Loaded once into a local, so the hook that was tested is the one called even if another is
    // set meanwhile. The counting below is done only when there is a hook.
    if (DxFrameHook hook = s_dx.frameHook.load()) {
        for (const DxTexture& tex : ctx->textures)
            ctx->frame.textures += tex.Base() ? 1 : 0;
        for (const DxGeoset& g : ctx->geosets)
            ctx->frame.geosets += g.valid ? 1 : 0;
        // Clamped instead of cut off: 5 GiB reports as UINT32_MAX rather than as 1 GiB.
        ctx->frame.textureMemory = (uint32_t)std::min<uint64_t>(ctx->textureBytes, UINT32_MAX);
        hook(ctx->deviceId, ctx->frame);
    }
    // Reset even without a hook, so a hook set later does not receive the sums of many frames.
    ctx->frame = DxFrameStats{};
}

// The hook runs inside DxPresent, on the thread that processes the buffers. Null turns the reports
// off.
void DxSetFrameHook(DxFrameHook hook) { s_dx.frameHook = hook; }

static uint32_t DxPresent(DxContext* ctx) {
    // Direct3D wants the scene closed before Present.
    DxEndScene(ctx);
    DxTextureReportMemory(ctx);
    HRESULT hr = ctx->dev->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        // This frame is not reported, so its figures run on into the next one presented.
        // IDxDdiProcess turns the skipped result into success.
        ctx->lost = true;
        return DX_RESULT_SKIPPED;
    }
    // Failures other than a lost device are logged and the frame still counts as presented.
    if (FAILED(hr))
        DxLogFailure("IDirect3DDevice9::Present", hr);
    DxReportFrame(ctx);
    DxWindowFramePresented(ctx->window);
    DxCheckWindowMoved(ctx);
    return DDI_RESULT_OK;
}

// ---------------------------------------------------------------------------
// State commands

// The viewport clips the target (a scissor); the projection always spans the
// whole target. Viewport fractions count y from the bottom, the target's
// rows from the top.
void DxApplyViewport(DxContext* ctx) {
    // Measures the target bound at this moment, so it has to run again after each change of
    // target; DxSetRenderTarget and DxRestoreState do so.
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* target = nullptr;
    if (FAILED(ctx->dev->GetRenderTarget(0, &target)) || !target)
        return;
    target->GetDesc(&desc);
    // GetRenderTarget added a reference; keeping it would make a later reset fail.
    target->Release();
    D3DVIEWPORT9 vp = {0, 0, desc.Width, desc.Height, 0, 1};
    DxCountState(ctx)->SetViewport(&vp);
    RECT& r  = ctx->scissor;
    // Adding one half rounds to the nearest pixel, so two viewports that share a fraction share an
    // edge. The fractions {0, 0.25, 1, 1} on 800 by 600 give left 0, right 800, top 0 and bottom
    // 450, the upper three quarters.
    r.left   = (LONG)(ctx->viewport[0] * desc.Width + 0.5f);
    r.right  = (LONG)(ctx->viewport[2] * desc.Width + 0.5f);
    r.top    = (LONG)((1 - ctx->viewport[3]) * desc.Height + 0.5f);
    r.bottom = (LONG)((1 - ctx->viewport[1]) * desc.Height + 0.5f);
    DxCountState(ctx)->SetScissorRect(&r);
    DxSetRenderState(ctx, D3DRS_SCISSORTESTENABLE, TRUE);
}

static uint32_t DxSetViewport(DxContext* ctx, const DdiCmdViewport* cmd) {
    float v[4] = {cmd->x0, cmd->y0, cmd->x1, cmd->y1};
    for (float& f : v) {
        // Written as a negation so that NaN, which fails every comparison, becomes 0 as well.
        if (!(f >= 0))
            f = 0;
        if (f > 1)
            f = 1;
    }
    // Equal edges pass: they make an empty scissor, for which DxClear has nothing to do.
    if (v[2] < v[0] || v[3] < v[1])
        return DDI_RESULT_REFUSED;
    memcpy(ctx->viewport, v, sizeof(v));
    // The values are kept but the device still has the old ones until DxApplyState runs with
    // DX_DIRTY_VIEWPORT, or a reset restores the states.
    if (!cmd->applyNow)
        return DX_RESULT_LATER;
    DxApplyViewport(ctx);
    return DDI_RESULT_OK;
}

static uint32_t DxClear(DxContext* ctx, const DdiCmdClear* cmd) {
    DWORD flags = 0;
    if (cmd->flags & DDI_CLEAR_COLOR)
        flags |= D3DCLEAR_TARGET;
    IDirect3DSurface9* depth = nullptr;
    // The target may have no depth surface, and Direct3D fails the whole Clear when asked for a
    // depth or stencil that is not there. Those flags are therefore added only after a look at
    // what is bound.
    ctx->dev->GetDepthStencilSurface(&depth);
    if (depth) {
        D3DSURFACE_DESC desc{};
        depth->GetDesc(&desc);
        depth->Release();
        if (cmd->flags & DDI_CLEAR_DEPTH)
            flags |= D3DCLEAR_ZBUFFER;
        // D24S8 is the one depth format with stencil that is chosen here; on the D16 fallback a
        // stencil request is dropped without an error.
        if ((cmd->flags & DDI_CLEAR_STENCIL) && desc.Format == D3DFMT_D24S8)
            flags |= D3DCLEAR_STENCIL;
    }
    if (!flags)
        return DDI_RESULT_OK;
    if (!DxBeginScene(ctx))
        return DDI_RESULT_REFUSED;
    // Only the viewport's part of the target.
    const RECT& r = ctx->scissor;
    // Returns before the device sees an empty rectangle.
    if (r.right <= r.left || r.bottom <= r.top)
        return DDI_RESULT_OK;
    D3DRECT area = {r.left, r.top, r.right, r.bottom};
    HRESULT hr = DxCountClear(ctx)->Clear(1, &area, flags, cmd->color, 1.0f, 0);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::Clear", hr);
        return DDI_RESULT_REFUSED;
    }
    return DDI_RESULT_OK;
}

static uint32_t DxSetFog(DxContext* ctx, const DdiCmdFog* cmd) {
    // Stored before the test of applyNow, so DxDrawApplyFog finds the values whether it runs here,
    // from DxApplyState or after a reset.
    ctx->fogColor = cmd->color;
    ctx->fogStart = cmd->start;
    ctx->fogEnd = cmd->end;
    if (!cmd->applyNow)
        return DX_RESULT_LATER;
    DxDrawApplyFog(ctx);
    return DDI_RESULT_OK;
}

static uint32_t DxSetHaze(DxContext* ctx, const DdiCmdHaze* cmd) {
    ctx->hazeStart = cmd->start;
    ctx->hazeEnd = cmd->end;
    if (!cmd->applyNow)
        return DX_RESULT_LATER;
    // Haze has no apply step of its own and shares the one for fog, so DX_DIRTY_FOG covers both.
    DxDrawApplyFog(ctx);
    return DDI_RESULT_OK;
}

static uint32_t DxSetClipPlanes(DxContext* ctx, const DdiCmdClipPlanes* cmd) {
    // A plane takes 16 bytes. Dividing the room avoids a product that could wrap: 0x10000001
    // planes times 16 is 16 in 32 bits and would pass. The subtraction cannot go below 0, as
    // DxWalk has checked the record's size against DxMinBytes.
    if (cmd->count > (cmd->hdr.bytes - sizeof(*cmd)) / 16)
        return DDI_RESULT_REFUSED;
    // Planes beyond the limit are dropped without an error, though the record must still hold all
    // that it claims.
    uint32_t count = cmd->count < DX_MAX_CLIP_PLANES ? cmd->count : DX_MAX_CLIP_PLANES;
    memcpy(ctx->clipPlanes, DdiCmdClipPlaneData(cmd), count * 16);
    ctx->clipCount = count;
    if (!cmd->applyNow)
        return DX_RESULT_LATER;
    DxDrawApplyClipPlanes(ctx);
    return DDI_RESULT_OK;
}

static void DxApplyGamma(DxContext* ctx) {
    // The ramp affects the whole display, so it is set in full screen only.
    if (ctx->mode != 0)
        return;
    // The metric is fixed point with 16 fraction bits, so 0x10000 is 1.0. A value of 0 is read as
    // 1.0, which keeps the division below defined.
    uint32_t     gamma = DxMetric(ctx, GR_METRIC_GAMMA, 0x10000);
    double       g = gamma ? gamma / 65536.0 : 1.0;
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        // With a gamma of 2.0, entry 64 rises from 16448 to about 32831, while entries 0 and 255
        // keep their ends at 0 and 65535.
        double v = 65535.0 * pow(i / 255.0, 1.0 / g);
        WORD   w = (WORD)(v > 65535.0 ? 65535 : v);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = w;
    }
    DxCountState(ctx)->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
}

static uint32_t DxApplyState(DxContext* ctx, uint32_t dirty) {
    // Kept because DxReadMetrics overwrites the mode, and a change of mode calls for work even
    // when the core marked nothing dirty.
    uint32_t oldMode = ctx->mode;
    DxReadMetrics(ctx);
    if (ctx->mode != 0 && (ctx->capsWord & DX_CAPS_NO_WINDOW)) {
        ctx->mode = 0;
        DxReportMode(ctx);
    }
    // Windowed and full screen differ in both window style and present parameters, so a new mode
    // brings a placement and a reset along.
    if (ctx->mode != oldMode)
        dirty |= DX_DIRTY_RESET | DX_DIRTY_POSITION;
    // Before the reset, which sizes a windowed back buffer from the client area set here.
    if (dirty & (DX_DIRTY_RESET | DX_DIRTY_POSITION))
        DxPlaceWindow(ctx);
    if (dirty & DX_DIRTY_TITLE) {
        const char* title = ctx->cb.deviceGetTitle ? ctx->cb.deviceGetTitle(ctx->deviceId) : nullptr;
        wchar_t     wide[256];
        OsStrToWide(wide, title ? title : "", 256);
        SetWindowTextW(ctx->window, wide);
    }
    if (dirty & DX_DIRTY_RESET) {
        // The remaining dirty bits are not handled after a failure. Samplers, fog, clip planes and
        // viewport are applied again by DxRestoreState once a later reset succeeds.
        if (!DxReset(ctx))
            return DDI_RESULT_REFUSED;
        // The client area can come out different from the size asked for, so the core hears the
        // real one. In full screen the size came from the metrics or the display mode.
        if (ctx->pp.Windowed)
            DxReportSize(ctx, 0);
    }
    if (dirty & DX_DIRTY_GAMMA)
        DxApplyGamma(ctx);
    if (dirty & DX_DIRTY_SAMPLERS)
        DxDrawApplySamplers(ctx);
    if (dirty & DX_DIRTY_FOG)
        DxDrawApplyFog(ctx);
    if (dirty & DX_DIRTY_CLIP_PLANES)
        DxDrawApplyClipPlanes(ctx);
    if (dirty & DX_DIRTY_VIEWPORT)
        DxApplyViewport(ctx);
    return DDI_RESULT_OK;
}

static uint32_t DxDisableCaps(DxContext* ctx, uint32_t bits) {
    // One bit outside the permitted set refuses the whole request and disables nothing.
    if (bits & ~DX_CAPS_DISABLEABLE)
        return DDI_RESULT_REFUSED;
    // The order of the two tests matters: disabling VS_20 brings in VS_11, and that in turn brings
    // in DX_CAPS_PROGRAMS.
    if (bits & DX_CAPS_VS_20)
        bits |= DX_CAPS_VS_11;
    // Program materials need both kinds of program.
    if (bits & (DX_CAPS_PS_11 | DX_CAPS_VS_11))
        bits |= DX_CAPS_PROGRAMS;
    // Bits add up over calls and no command here takes one back, so a disabled cap stays off for
    // the life of the context.
    ctx->disabledCaps |= bits;
    DxReportCaps(ctx);
    return DDI_RESULT_OK;
}

// The render target of the texture, or the back buffer for DDI_INVALID_ID.
static uint32_t DxSetRenderTarget(DxContext* ctx, uint32_t textureId, uint32_t useDepth) {
    IDirect3DSurface9* color = nullptr;
    IDirect3DSurface9* depth = nullptr;
    if (textureId == DDI_INVALID_ID) {
        color = ctx->backBuffer;
        depth = ctx->backDepth;
        // Evens out the paths: GetSurfaceLevel below returns a reference of its own, and the one
        // Release after SetRenderTarget serves both.
        if (color)
            color->AddRef();
    } else {
        DxTexture* tex = DxTextureGet(ctx, textureId);
        if (!tex || !(tex->flags & DDI_TEXTURE_RENDER_TARGET))
            return DDI_RESULT_REFUSED;
        tex->tex->GetSurfaceLevel(0, &color);
        // The depth surface is made on first use and kept with the texture. If that fails, the
        // target is still set, without depth.
        if (useDepth && !tex->depth) {
            HRESULT hr = DxCountMade(ctx)->CreateDepthStencilSurface(tex->dims[0], tex->dims[1],
                                                                     ctx->pp.AutoDepthStencilFormat,
                                                             D3DMULTISAMPLE_NONE, 0, TRUE, &tex->depth, nullptr);
            if (FAILED(hr))
                DxLogFailure("IDirect3DDevice9::CreateDepthStencilSurface", hr);
        }
        depth = useDepth ? tex->depth : nullptr;
    }
    if (!color)
        return DDI_RESULT_REFUSED;
    HRESULT hr = DxCountState(ctx)->SetRenderTarget(0, color);
    color->Release();
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::SetRenderTarget", hr);
        return DDI_RESULT_REFUSED;
    }
    // Set after the colour target. A null depth unbinds the previous surface, which could be
    // smaller than the new target.
    DxCountState(ctx)->SetDepthStencilSurface(depth);
    ctx->renderTarget = textureId;
    ctx->targetDepth = useDepth != 0;
    // Direct3D sets the viewport to the full target on a change, but the scissor rectangle must be
    // worked out again for the new size.
    DxApplyViewport(ctx);
    return DDI_RESULT_OK;
}

static uint32_t DxCopyBackBuffer(DxContext* ctx, uint32_t textureId) {
    DxTexture* tex = DxTextureGet(ctx, textureId);
    if (!tex || !(tex->flags & DDI_TEXTURE_RENDER_TARGET) || !ctx->backBuffer)
        return DDI_RESULT_REFUSED;
    DxEndScene(ctx);
    IDirect3DSurface9* dest = nullptr;
    tex->tex->GetSurfaceLevel(0, &dest);
    // The texture need not have the back buffer's size, hence the linear filter. A missing surface
    // counts as a failure.
    HRESULT hr = dest ? ctx->dev->StretchRect(ctx->backBuffer, nullptr, dest, nullptr, D3DTEXF_LINEAR) : E_FAIL;
    if (dest)
        dest->Release();
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::StretchRect", hr);
        return DDI_RESULT_REFUSED;
    }
    return DDI_RESULT_OK;
}

// GR_FORMATS, one past the real formats, says that there is no match.
static uint32_t DxGrFormatOfSurface(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return GR_FORMAT_ARGB8888;
    case D3DFMT_X8R8G8B8: return GR_FORMAT_XRGB8888;
    case D3DFMT_R5G6B5: return GR_FORMAT_RGB565;
    case D3DFMT_X1R5G5B5: return GR_FORMAT_RGB555;
    case D3DFMT_A1R5G5B5: return GR_FORMAT_ARGB1555;
    default: return GR_FORMATS;
    }
}

// The back buffer, resolved and copied to system memory, to the copy procedure.
static uint32_t DxReadBackBuffer(DxContext* ctx, const DdiCmdReadBackBuffer* cmd) {
    if (!cmd->copyProc)
        return DDI_RESULT_REFUSED;
    // The two sizes may differ; any scaling is left to the copy procedure.
    uint32_t destDims[2] = {cmd->width, cmd->height};
    uint32_t srcDims[2] = {ctx->pp.BackBufferWidth, ctx->pp.BackBufferHeight};
    DxEndScene(ctx);
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* source = ctx->backBuffer;
    IDirect3DSurface9* resolved = nullptr;
    IDirect3DSurface9* system = nullptr;
    HRESULT            hr = E_FAIL;
    if (source) {
        source->GetDesc(&desc);
        // GetRenderTargetData does not accept a multisampled surface, so the samples are first
        // resolved into a plain target of the same size and format.
        if (desc.MultiSampleType != D3DMULTISAMPLE_NONE) {
            hr = DxCountMade(ctx)->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0,
                                                      FALSE,
                                              &resolved, nullptr);
            if (SUCCEEDED(hr))
                hr = ctx->dev->StretchRect(source, nullptr, resolved, nullptr, D3DTEXF_NONE);
            // A null source skips the steps below, and hr keeps the error for the result.
            source = SUCCEEDED(hr) ? resolved : nullptr;
        }
    }
    // Direct3D requires the system surface to match the source in size and format.
    if (source)
        hr = DxCountMade(ctx)->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                           &system,
                                                   nullptr);
    if (source && SUCCEEDED(hr))
        hr = ctx->dev->GetRenderTargetData(source, system);
    D3DLOCKED_RECT locked{};
    if (system && SUCCEEDED(hr))
        hr = system->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (system && SUCCEEDED(hr)) {
        // The pitch is passed on because locked rows can be longer than their pixels. The pixel
        // pointer is valid only until UnlockRect, so the procedure must finish with it before it
        // returns.
        cmd->copyProc(cmd->bits, cmd->format, destDims, locked.pBits, DxGrFormatOfSurface(desc.Format), srcDims,
                      (uint32_t)locked.Pitch);
        system->UnlockRect();
    } else {
        DxLogFailure("IDirect3DDevice9::GetRenderTargetData", hr);
        // The procedure is called here too, with a null source and GR_FORMATS, so it runs exactly
        // once whether the read worked or not.
        cmd->copyProc(cmd->bits, cmd->format, destDims, nullptr, GR_FORMATS, srcDims, 0);
    }
    if (system)
        system->Release();
    if (resolved)
        resolved->Release();
    return SUCCEEDED(hr) ? DDI_RESULT_OK : DDI_RESULT_REFUSED;
}

static uint32_t DxSetCursor(DxContext* ctx, const DdiCmdCursor* cmd) {
    // DDI_INVALID_ID hides the cursor; the device keeps the last image set.
    if (cmd->textureId == DDI_INVALID_ID) {
        ctx->dev->ShowCursor(FALSE);
        ctx->cursorTexture = DDI_INVALID_ID;
        return DDI_RESULT_OK;
    }
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr =
        DxCountMade(ctx)->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DDevice9::CreateOffscreenPlainSurface", hr);
        return DDI_RESULT_REFUSED;
    }
    uint32_t result = DDI_RESULT_REFUSED;
    if (DxTextureCopyCursor(ctx, cmd->textureId, surface)) {
        // The hot spot is forced into the 32 by 32 image: -5 becomes 0 and 40 becomes 31.
        uint32_t x = cmd->hotX < 0 ? 0 : cmd->hotX > 31 ? 31 : (uint32_t)cmd->hotX;
        uint32_t y = cmd->hotY < 0 ? 0 : cmd->hotY > 31 ? 31 : (uint32_t)cmd->hotY;
        hr = ctx->dev->SetCursorProperties(x, y, surface);
        if (SUCCEEDED(hr)) {
            ctx->dev->ShowCursor(TRUE);
            // Recorded only after the device took the image, so a failure leaves the earlier
            // cursor and its id in place.
            ctx->cursorTexture = cmd->textureId;
            result = DDI_RESULT_OK;
        } else {
            DxLogFailure("IDirect3DDevice9::SetCursorProperties", hr);
        }
    }
    // Direct3D copies the bitmap, so the surface is not needed past this point.
    surface->Release();
    return result;
}

static uint32_t DxReleaseId(DxContext* ctx, const DdiCmdReleaseId* cmd) {
    // Runs ahead of the check for a lost device, so ids can be released while the device is lost.
    // An unknown kind of id counts as skipped, which the caller sees as success.
    switch (cmd->idType) {
    case DDI_ID_TEXTURE: DxTextureRelease(ctx, cmd->id); break;
    case DDI_ID_GEOSET: DxDrawReleaseGeoset(ctx, cmd->id); break;
    case DDI_ID_SHADER: DxDrawReleasePasses(ctx, cmd->id); break;
    case DDI_ID_PIXEL_PROGRAM:
    case DDI_ID_VERTEX_PROGRAM: DxProgramRelease(ctx, cmd->idType, cmd->id); break;
    default: return DX_RESULT_SKIPPED;
    }
    return DDI_RESULT_OK;
}

static uint32_t DxSetLight(DxContext* ctx, const DdiCmdLightSlot* cmd) {
    // The slot is tested before it is used as an array index and as a bit position in lightValid.
    if (cmd->slot >= DDI_LIGHT_SLOTS || cmd->light.type > 1)
        return DDI_RESULT_REFUSED;
    ctx->lights[cmd->slot] = cmd->light;
    ctx->lightValid |= 1u << cmd->slot;
    return DDI_RESULT_OK;
}

// Every texture whose bit is set is made now.
static uint32_t DxTouchTextures(DxContext* ctx, const DdiCmdTouchedTextures* cmd) {
    // The number of mask words that fit behind the header and the count; a larger claim is refused
    // before a word is read.
    uint32_t room = (cmd->hdr.bytes - sizeof(DdiCmd) - sizeof(uint32_t)) / sizeof(uint32_t);
    if (cmd->words > room)
        return DDI_RESULT_REFUSED;
    const uint32_t* bits = DdiCmdTouchedBits(cmd);
    for (uint32_t w = 0; w < cmd->words; ++w) {
        for (uint32_t b = 0; b < 32; ++b) {
            if (bits[w] & (1u << b))
                DxTextureGet(ctx, w * 32 + b);
        }
    }
    return DDI_RESULT_OK;
}

// ---------------------------------------------------------------------------
// The walk

static uint32_t DxMinBytes(uint32_t type) {
    // The casts in DxRunCommand depend on this table: a command that reads fields past the header
    // needs its entry here, or a short record would be read beyond its end. Unlisted types need
    // just the header, which still makes the walk advance.
    switch (type) {
    case DDI_CMD_CLEAR: return sizeof(DdiCmdClear);
    case DDI_CMD_CLIP_PLANES: return sizeof(DdiCmdClipPlanes);
    case DDI_CMD_COPY_BACK_BUFFER: return sizeof(DdiCmdCopyBackBuffer);
    case DDI_CMD_CURSOR: return sizeof(DdiCmdCursor);
    case DDI_CMD_DISABLE_CAPS: return sizeof(DdiCmdDisableCaps);
    case DDI_CMD_GET_WINDOW: return sizeof(DdiCmdGetWindow);
    case DDI_CMD_FOG: return sizeof(DdiCmdFog);
    case DDI_CMD_HAZE: return sizeof(DdiCmdHaze);
    case DDI_CMD_IME: return sizeof(DdiCmdIme);
    case DDI_CMD_CREATE_DEVICE: return sizeof(DdiCmdCreateDevice);
    case DDI_CMD_PERF_OVERLAY: return sizeof(DdiCmdPerfOverlay);
    case DDI_CMD_PRESENT: return sizeof(DdiCmdPresent);
    case DDI_CMD_READ_BACK_BUFFER: return sizeof(DdiCmdReadBackBuffer);
    case DDI_CMD_APPLY_STATE: return sizeof(DdiCmdApplyState);
    case DDI_CMD_RENDER_TARGET: return sizeof(DdiCmdRenderTarget);
    case DDI_CMD_VIEWPORT: return sizeof(DdiCmdViewport);
    case DDI_CMD_BATCH: return sizeof(DdiCmdBatch);
    case DDI_CMD_BATCH_TEXTURE_SET: return sizeof(DdiCmdBatchTextureSet);
    case DDI_CMD_BATCH_DRAW_GEOMETRY:
    case DDI_CMD_BATCH_DRAW_GEOSET: return sizeof(DdiCmdBatchDraw);
    case DDI_CMD_BATCH_SHADER: return sizeof(DdiCmdBatchShader);
    case DDI_CMD_ADAPTER_INFO: return sizeof(DdiCmdAdapterInfo);
    case DDI_CMD_DISPLAY_MODE: return sizeof(DdiCmdDisplayMode);
    case DDI_CMD_RELEASE_ID: return sizeof(DdiCmdReleaseId);
    case DDI_CMD_LIGHT_SLOT: return sizeof(DdiCmdLightSlot);
    case DDI_CMD_PERF_GRAPH_VALUES: return sizeof(DdiCmdPerfGraphValues);
    case DDI_CMD_VALIDATE_MATERIAL: return sizeof(DdiCmdValidateMaterial);
    case DDI_CMD_TOUCHED_TEXTURES: return sizeof(DdiCmdTouchedTextures);
    case DDI_CMD_TEXTURE_REGION: return sizeof(DdiCmdTextureRegion);
    default: return sizeof(DdiCmd);
    }
}

// Commands that need no device context.
static bool DxRunAdapterCommand(const DdiCmd* cmd, uint32_t* result) {
    // These leave the device index aside, so adapters and modes can be listed before a device
    // exists.
    switch (cmd->type) {
    case DDI_CMD_ADAPTER_INFO: *result = DxAdapterInfo((const DdiCmdAdapterInfo*)cmd); return true;
    case DDI_CMD_DISPLAY_MODE: *result = DxDisplayMode((const DdiCmdDisplayMode*)cmd); return true;
    default: return false;
    }
}

static uint32_t DxRunCommand(uint32_t deviceId, const DdiCmd* cmd) {
    // The order of the stages sets what each command needs: none for the adapter queries, no
    // existing context for creation, a context for the first switch, and a working device for the
    // second. A new command belongs in the stage that matches its needs.
    uint32_t result;
    if (DxRunAdapterCommand(cmd, &result))
        return result;
    if (cmd->type == DDI_CMD_CREATE_DEVICE)
        return DxCreateDevice(deviceId, (const DdiCmdCreateDevice*)cmd);
    DxContext* ctx = DxContextGet(deviceId);
    if (!ctx)
        return DDI_RESULT_NO_DEVICE;
    switch (cmd->type) {
    // The context is gone after this call, so the case must return without touching ctx.
    case DDI_CMD_DESTROY_DEVICE: DxContextFree(deviceId); return DDI_RESULT_OK;
    case DDI_CMD_GET_WINDOW: *((const DdiCmdGetWindow*)cmd)->window = ctx->window; return DDI_RESULT_OK;
    case DDI_CMD_DISABLE_CAPS: return DxDisableCaps(ctx, ((const DdiCmdDisableCaps*)cmd)->caps);
    case DDI_CMD_RELEASE_ID: return DxReleaseId(ctx, (const DdiCmdReleaseId*)cmd);
    case DDI_CMD_LIGHT_SLOT: return DxSetLight(ctx, (const DdiCmdLightSlot*)cmd);
    // These have meaning only inside a batch, which DxWalk hands over whole; met on their own they
    // are refused.
    case DDI_CMD_BATCH_TEXTURE_SET:
    case DDI_CMD_BATCH_DRAW_GEOMETRY:
    case DDI_CMD_BATCH_DRAW_GEOSET:
    case DDI_CMD_BATCH_SHADER: return DDI_RESULT_REFUSED;
    case DDI_CMD_IME: {
        const DdiCmdIme* ime = (const DdiCmdIme*)cmd;
        return DxWindowImeCommand(ctx->window, ime->args[0], ime->args[1], ime->args[2]) ? DDI_RESULT_OK
                                                                                         : DDI_RESULT_REFUSED;
    }
    // Accepted without effect; the skipped result becomes success in IDxDdiProcess.
    case DDI_CMD_PERF_OVERLAY:
    case DDI_CMD_PERF_GRAPH_VALUES:
    case DDI_CMD_VALIDATE_MATERIAL: return DX_RESULT_SKIPPED;
    default: break;
    }
    // Each command past this point first tries to bring a lost device back. While that fails the
    // command is dropped, not kept for later.
    if (!DxCheckLost(ctx))
        return DX_RESULT_SKIPPED;
    switch (cmd->type) {
    case DDI_CMD_CLEAR: return DxClear(ctx, (const DdiCmdClear*)cmd);
    case DDI_CMD_CLIP_PLANES: return DxSetClipPlanes(ctx, (const DdiCmdClipPlanes*)cmd);
    case DDI_CMD_COPY_BACK_BUFFER: return DxCopyBackBuffer(ctx, ((const DdiCmdCopyBackBuffer*)cmd)->textureId);
    case DDI_CMD_CURSOR: return DxSetCursor(ctx, (const DdiCmdCursor*)cmd);
    case DDI_CMD_FOG: return DxSetFog(ctx, (const DdiCmdFog*)cmd);
    case DDI_CMD_HAZE: return DxSetHaze(ctx, (const DdiCmdHaze*)cmd);
    case DDI_CMD_PRESENT_NOW: return DxPresent(ctx);
    case DDI_CMD_PRESENT:
        // Closes the frame without showing it. The frame's figures are not reported or cleared, so
        // they add to those of the next frame presented.
        if (((const DdiCmdPresent*)cmd)->skipPresent) {
            DxEndScene(ctx);
            DxTextureReportMemory(ctx);
            return DDI_RESULT_OK;
        }
        return DxPresent(ctx);
    case DDI_CMD_READ_BACK_BUFFER: return DxReadBackBuffer(ctx, (const DdiCmdReadBackBuffer*)cmd);
    case DDI_CMD_APPLY_STATE: return DxApplyState(ctx, ((const DdiCmdApplyState*)cmd)->dirty);
    case DDI_CMD_RENDER_TARGET: {
        const DdiCmdRenderTarget* rt = (const DdiCmdRenderTarget*)cmd;
        return DxSetRenderTarget(ctx, rt->textureId, rt->useDepthBuffer);
    }
    case DDI_CMD_VIEWPORT: return DxSetViewport(ctx, (const DdiCmdViewport*)cmd);
    case DDI_CMD_TOUCHED_TEXTURES: return DxTouchTextures(ctx, (const DdiCmdTouchedTextures*)cmd);
    case DDI_CMD_TEXTURE_REGION: {
        const DdiCmdTextureRegion* region = (const DdiCmdTextureRegion*)cmd;
        return DxTextureUpdateRect(ctx, region->textureId, region->rect);
    }
    default: return DDI_RESULT_UNKNOWN_TYPE;
    }
}

static uint32_t DxWalk(uint32_t deviceId, uint32_t bytes, const uint8_t* buffer) {
    uint32_t result = DDI_RESULT_OK;
    for (uint32_t offset = 0; offset < bytes;) {
        uint32_t remaining = bytes - offset;
        if (remaining < sizeof(DdiCmd))
            return DDI_RESULT_UNKNOWN_TYPE;
        DdiCmd head;
        memcpy(&head, buffer + offset, sizeof(head));
        // The lower bound covers both reading past a short record and standing still on a size of
        // 0; the upper bound keeps the record within the buffer.
        if (head.bytes < DxMinBytes(head.type) || head.bytes > remaining) {
            LogMsg(2, "Dx: command %u of %u bytes at %u of %u stops the buffer", head.type, head.bytes, offset, bytes);
            return DDI_RESULT_UNKNOWN_TYPE;
        }
        const DdiCmd* cmd = (const DdiCmd*)(buffer + offset);
        uint32_t      step = head.bytes;
        if (head.type == DDI_CMD_BATCH) {
            // A batch has two sizes: the header's covers its own record, totalBytes also the
            // records that belong to it. The total must contain the first and fit in what is left.
            uint32_t total = ((const DdiCmdBatch*)cmd)->totalBytes;
            if (total < head.bytes || total > remaining) {
                LogMsg(2, "Dx: batch of %u bytes at %u of %u stops the buffer", total, offset, bytes);
                return DDI_RESULT_UNKNOWN_TYPE;
            }
            DxContext* ctx = DxContextGet(deviceId);
            // A missing or lost device skips the batch as a whole, and the walk goes on behind it.
            result = !ctx ? DDI_RESULT_NO_DEVICE
                          : !DxCheckLost(ctx) ? DX_RESULT_SKIPPED : DxDrawBatch(ctx, buffer + offset, total);
            step = total;
        } else {
            result = DxRunCommand(deviceId, cmd);
        }
        // The step is at least a header and at most what remained, so offset grows each time and
        // cannot pass the end or wrap.
        offset += step;
    }
    return result;
}

uint32_t IDxDdiProcess(uint32_t deviceId, uint32_t bytes, const void* buffer) {
    uint32_t threadId = GetCurrentThreadId();
    // Windows does not give out a thread id of 0, so 0 can mean that no thread is recorded yet.
    if (!s_threadId)
        s_threadId = threadId;
    ASSERT(s_threadId == threadId);
    // A null buffer of 0 bytes is an empty one: the walk does nothing and the answer is
    // DDI_RESULT_OK.
    if (!buffer && bytes)
        return DDI_RESULT_UNKNOWN_TYPE;
#if defined(__i386__) || defined(_M_IX86)
    // The device was created to leave the precision alone, so it is lowered to 24 bits here and
    // put back below. Callbacks and copy procedures called during the walk run at the lowered
    // precision as well.
    unsigned int precision = _controlfp(0, 0) & _MCW_PC;
    _controlfp(_PC_24, _MCW_PC);
#endif
    uint32_t result = DxWalk(deviceId, bytes, (const uint8_t*)buffer);
#if defined(__i386__) || defined(_M_IX86)
    _controlfp(precision, _MCW_PC);
#endif
    // Skipped and postponed are results for use within this code; callers see both as success.
    return result == DX_RESULT_SKIPPED || result == DX_RESULT_LATER ? DDI_RESULT_OK : result;
}
