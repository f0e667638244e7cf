// The loading screen: its picture, texts, progress bar and band, and the
// download tracking that runs while it is up.
#include "sk/ui/loading/UiLoading.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "base/os/win32/exe/ExeAddr.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/download/Download.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/shared/UiWorldView.h"
#include "sk/ui/char/UiChSummary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds the loading screen's frames, pins the frame limit while the screen lives and turns
// download status into bar and text updates. UiLoading passes frame events to free functions that
// share s_ld, which holds the state of one screen at a time. Create saves the old limit, builds
// the picture and the content and starts tracking; Layout places the children on each size event,
// and Tick refreshes them on time events. UI_LOADING_CLOSE freezes the updates and starts a fade
// that ends in the frame's destruction, where Destroy undoes what Create set up.
constexpr uint32_t FLAG_CONTENT = 0x1;
// Set by UI_LOADING_CLOSE and tested by Tick. Create overwrites the flags, so a new screen starts
// without it.
constexpr uint32_t FLAG_CLOSING = 0x2;

constexpr uint32_t PINNED_FRAME_LIMIT   = 60;
constexpr uint32_t MODE_SAVED           = 2;
// Has to include MODE_SAVED's mode only because that one is read before pinning; see the order in
// Create.
constexpr uint32_t MODES_PINNED[]       = {0, 2};

constexpr uint32_t MISSION_NO_PICTURE   = 855;
constexpr float    MAP_FOV              = 1.308997f;
constexpr uint32_t MAP_PICTURE_MAX      = 1024;
constexpr uint32_t CLIENT_DATA_LOADING_ART = 8;  // the loading art index of a mission's client data

constexpr uint32_t ART_BANNER   = 205453;
constexpr uint32_t ART_BAND     = 205455;  // 1024 x 256
constexpr uint32_t ART_DEFAULT  = 134761;
constexpr uint32_t ART_OVERLAY  = 132626;
// The art file is 1024 x 512 but is declared to the image control as 1024 x 768, so it is shown
// one and a half times as tall as it is stored.
constexpr float    ART_WIDTH    = 1024, ART_HEIGHT = 512, ART_SHOWN_HEIGHT = 768;
constexpr uint32_t TEXTURE_FLAGS_ART = 16;

constexpr uint32_t TEXT_CONNECTING  = 680;
constexpr uint32_t TEXT_KB          = 681;
constexpr uint32_t TEXT_MB          = 682;
constexpr uint32_t TEXT_DECOMPRESS  = 683;
constexpr uint32_t TEXT_LOADING     = 684;
constexpr uint32_t TEXT_FAILED      = 685;
constexpr uint32_t TEXT_FILES       = 686;
constexpr uint32_t TEXT_FORMAT      = 8;
constexpr uint32_t UPDATE_MS        = 100;
constexpr float    FADE_SECONDS     = 1.5f;

constexpr uint32_t STYLES_BANNER    = 256;
constexpr uint32_t STYLES_BAR       = 0x2100;
constexpr uint32_t STYLES_MISSION   = 0x24000;
constexpr uint32_t STYLES_PROGRESS  = 0x80100;
constexpr uint32_t STYLES_FILES     = 0x8100;
constexpr uint32_t STYLES_PICTURE   = 0x2080;
constexpr uint32_t STYLES_BAND      = 128;

constexpr uint32_t BAND_HEIGHT      = 128;
constexpr float    BAND_SIDE        = 384;
constexpr float    BAND_ART_WIDTH   = 1024, BAND_ART_HEIGHT = 256;
constexpr uint32_t BAND_LAYER       = 0;

constexpr uint32_t LAYER_FLAGS      = 0x192;
constexpr uint32_t TEX_OP_BLEND     = 7;
constexpr uint32_t TEX_OP_MODULATE  = 13;

// Indexed by the loading art index from the mission's client data, so the order matters. Entry 0
// is the default art, which is what a mission without a row gets.
const uint32_t ART_BY_INDEX[] = {
    ART_DEFAULT, 134767, 134771, 134773, 134769, 134763, 134775, 134765, 164522, 164516,
    164520,      164518, 205497, 205495, 205491, 205493, 205499, 283969, 283975, 283971,
    283973,      293929, 337363, 337357, 337361, 337359, 369352,
};

// The initialiser below is positional: a new field needs its value at the same place, and the
// clock has to stay matched with now.
struct {
    uint32_t count;
    uint32_t frame;
    uint32_t mission;
    uint32_t flags;
    uint32_t shownChange;
    uint32_t lastUpdate;
    uint32_t savedMetric;
    uint32_t (*now)();
} s_ld = {0, 0, 0, 0, 0, 0, 0, TimeGetMs};

// Fills the caller's buffer and returns it, so the call can stand inside an argument list. The
// result lives only as long as that buffer.
wchar_t* ArtPath(uint32_t fileId, wchar_t (&path)[FILE_ID_MAX_PATH]) {
    EmbedArchiveFileId(fileId, 0, path);
    return path;
}

// Null for a mission outside the table. Both users handle that: BuildPicture takes art index 0 and
// BuildContent leaves the mission name without text.
const uint32_t* MissionRow(uint32_t mission) {
    return mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
}

// Lays the overlay over the given picture as a second, modulating layer. The caller keeps its own
// handle to the picture and has to close both that and the returned material; only the overlay
// handle is closed here.
HGrMaterial PictureMaterial(HGrTexture picture) {
    wchar_t        path[FILE_ID_MAX_PATH];
    HGrTexture     overlay     = GrTextureLoad(ArtPath(ART_OVERLAY, path), 0);
    HGrTexture     textures[2] = {picture, overlay};
    const uint32_t ops[2]      = {TEX_OP_BLEND, TEX_OP_MODULATE};
    const uint32_t flags[2]    = {LAYER_FLAGS, LAYER_FLAGS};
    HGrMaterial    material =
        GrMaterialCreate(2, textures, ops, flags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HandleCloseSafe(overlay);
    return material;
}

// The map picture when one is asked for and can be had, else the loading
// art; a map picture the device cannot draw gives way to the art as well.
void BuildPicture(uint32_t frame, uint32_t fromMap) {
    // The new picture uses the same child code, so an earlier one is removed first.
    if (uint32_t old = FrameGetChild(frame, UI_LOADING_CHILD_PICTURE))
        FrameDestroy(old);
    FrameRect   rect  = FrameGetRect(frame);
    // The vertical axis points up, so the height is top minus bottom.
    float       w     = rect.right - rect.left, h = rect.top - rect.bottom;
    CtlImgImage image = {};
    if (s_ld.mission != MISSION_NO_PICTURE && fromMap && (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & GR_CAPS_RENDER_TARGETS)) {
        // A frame without height would divide by zero, so it is pictured with an aspect of 1.
        HGrTexture picture = UiLoadingRenderMap(MAP_FOV, UI_WORLD_FAR_PLANE, h > 0 ? w / h : 1.0f, MAP_PICTURE_MAX);
        if (!picture)
            LogMsg(2, "Loading screen: no map to picture");
        if (picture) {
            image.material = PictureMaterial(picture);
            HandleClose(picture);
            if (image.material && !GrDeviceValidateMaterial(nullptr, image.material)) {
                LogMsg(2, "Loading screen: the map picture cannot be drawn");
                HandleCloseSafe(image.material);
                // Clearing the handle is what leads into the loading art branch below. That branch
                // sets the offset, scale and size anew, so the values written for the map picture
                // do not leak into it.
                image.material = nullptr;
            }
            image.texScale[0] = image.texScale[1] = 1;
            image.artSize[0] = w;
            image.artSize[1] = h;
        }
    }
    if (!image.material) {
        const uint32_t* row = MissionRow(s_ld.mission);
        wchar_t         path[FILE_ID_MAX_PATH];
        HGrTexture      art = GrTextureLoad(ArtPath(UiLoadingArtFile(row ? row[CLIENT_DATA_LOADING_ART] : 0), path),
                                            TEXTURE_FLAGS_ART);
        image.material = PictureMaterial(art);
        HandleCloseSafe(art);
        // Insets the art by half a texel on each side: horizontally the samples run from texel 0.5
        // to 1023.5 of 1024. This keeps filtering from reaching past the edge of the texture.
        image.texOffset[0] = 0.5f / ART_WIDTH;
        image.texOffset[1] = 0.5f / ART_HEIGHT;
        image.texScale[0]  = 1 - 1 / ART_WIDTH;
        image.texScale[1]  = 1 - 1 / ART_HEIGHT;
        image.artSize[0]   = ART_WIDTH;
        image.artSize[1]   = ART_SHOWN_HEIGHT;
    }
    uint32_t child = FrameCreate(frame, STYLES_PICTURE, UI_LOADING_CHILD_PICTURE, CtlImgProc, nullptr, nullptr);
    // Behind the texts and the bar, which are on layer 1, and the server address on layer 2.
    FrameSetLayer(child, -1);
    FrameSendMsg(child, CTLIMG_MSG_SET_IMAGE, &image, nullptr);
    // Closed only after the message has handed the image to the control.
    HandleCloseSafe(image.material);
}

uint32_t CreateText(uint32_t frame, uint32_t styles, uint32_t code, const wchar_t* text, const wchar_t* name) {
    uint32_t child = FrameCreate(frame, styles, code, CtlTextProc, text, name);
    FrameSetLayer(child, 1);
    return child;
}

// Declared ahead because BuildContent creates the band before its class is defined.
uint32_t UiLoadingBandProc(const FrameMsgHdr* hdr, void* param, void* result);

void BuildContent(uint32_t frame) {
    const uint32_t* row  = MissionRow(s_ld.mission);
    uint32_t mission = CreateText(frame, STYLES_MISSION, UI_LOADING_CHILD_MISSION,
                                  row ? TextEncodeId(row[MISSION_CLIENT_DATA_NAME_TEXT]) : nullptr, L"Mission");
    FrameSetTextStyle(mission, 8);
    CtlTextSetColor(mission, 0xFFFFFFFF);
    uint32_t bar = FrameCreate(frame, STYLES_BAR, UI_LOADING_CHILD_BAR, CtlProgressProc, nullptr, nullptr);
    FrameSetLayer(bar, 1);
    CtlProgressSetMax(bar, DOWNLOAD_PROGRESS_MAX);
    // Both texts start out with the connecting text; the first update in Tick replaces them.
    for (uint32_t code : {UI_LOADING_CHILD_PROGRESS, UI_LOADING_CHILD_FILES}) {
        uint32_t text = CreateText(frame, code == UI_LOADING_CHILD_PROGRESS ? STYLES_PROGRESS : STYLES_FILES, code,
                                   TextEncodeId(TEXT_CONNECTING), nullptr);
        CtlTextSetFormat(text, TEXT_FORMAT);
    }
    // Layout gives the band the whole frame; it paints only along the bottom.
    FrameCreate(frame, STYLES_BAND, UI_LOADING_CHILD_BAND, UiLoadingBandProc, nullptr, nullptr);
    wchar_t     path[FILE_ID_MAX_PATH];
    HGrTexture  banner = GrTextureLoad(ArtPath(ART_BANNER, path), 0);
    CtlImgImage image  = {};
    const uint32_t op = TEX_OP_BLEND, layerFlags = LAYER_FLAGS;
    image.material    = GrMaterialCreate(1, &banner, &op, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    image.texScale[0] = image.texScale[1] = 1;
    image.artSize[0]  = ART_WIDTH;
    image.artSize[1]  = BAND_HEIGHT;
    HandleCloseSafe(banner);
    FrameCreate(frame, STYLES_BANNER, UI_LOADING_CHILD_BANNER, CtlImgProc, &image, nullptr);
    HandleCloseSafe(image.material);
    // Applied last, once the children created here exist.
    FrameApplyForm(frame, L"Loading");
}

// Places the bar, its two texts, the banner, the picture and the band, with the origin at the
// bottom left. At 1024 x 768 the bar is offered a width of 819.2, its bottom is at 768 / 48 = 16
// and the banner is 768 * 25 / 192 = 100 high. The mission name and the server address are not
// positioned here.
void Layout(uint32_t frame, float w, float h) {
    uint32_t  bar     = FrameGetChild(frame, UI_LOADING_CHILD_BAR);
    if (!bar)
        return;  // sized before its content was built
    uint32_t  text    = FrameGetChild(frame, UI_LOADING_CHILD_PROGRESS);
    uint32_t  files   = FrameGetChild(frame, UI_LOADING_CHILD_FILES);
    FrameSize barSize = FrameMeasureSize(bar, FrameSize{0.8f * w, 0});
    float     left    = std::floor((w - barSize.width) / 2), y = std::floor(h / 48);
    FrameSetRect(bar, FramePoint{left, y}, barSize);
    FrameSize textSize  = FrameMeasureSize(text, FrameSize{barSize.width, 0});
    // The texts hang 4 below the bar, so the bar's position has to be known first.
    float     textY     = y - 4 - textSize.height;
    FrameSetRect(text, FramePoint{left, textY}, textSize);
    FrameSize filesSize = FrameMeasureSize(files, FrameSize{barSize.width, 0});
    // Aligns the file count with the bar's right end, on the same line as the progress text.
    float     filesLeft = left + barSize.width - filesSize.width;
    FrameSetRect(files, FramePoint{filesLeft, textY}, filesSize);
    // Hides the file count when it would run into the progress text. With left 102, a bar 819 wide
    // and texts 300 and 600 wide, the count would start at 321, before the progress text ends at
    // 402, so it is hidden.
    FrameShow(files, filesLeft >= left + textSize.width);
    FrameSetRect(FrameGetChild(frame, UI_LOADING_CHILD_BANNER), FramePoint{0, 0}, FrameSize{w, h * 25 / 192});
    FrameSetRect(FrameGetChild(frame, UI_LOADING_CHILD_PICTURE), FramePoint{0, 0}, FrameSize{w, h});
    FrameSetRect(FrameGetChild(frame, UI_LOADING_CHILD_BAND), FramePoint{0, 0}, FrameSize{w, h});
}

// Runs from Tick until an address is known. Create leaves the child hidden, and showing it marks
// the work as done, so later calls return at once.
void ShowServerAddress(uint32_t frame) {
    uint32_t child = FrameGetChild(frame, UI_LOADING_CHILD_SERVER_IP);
    if (!child || FrameIsShown(child))
        return;
    uint8_t address[24];
    MissionCliGetGameServerAddress(address);
    static const uint8_t NONE[24] = {};
    // An address of all zeros counts as not known yet; the next tick asks again.
    if (!memcmp(address, NONE, sizeof(address)))
        return;
    ExeSockAddr addr;
    // Copied rather than cast, since a byte array need not have the structure's alignment.
    // ExeSockAddr must not be larger than the 24 bytes read here.
    memcpy(&addr, address, sizeof(addr));
    wchar_t text[64];
    ExeAddrToString(&addr, text, 64, 0);
    CtlTextSetCodedText(child, TextEncode(CONST_TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, text)}));
    FrameShow(child, 1);
}

void Tick(uint32_t frame) {
    // The texts and the bar keep their last state while the screen fades out.
    if (s_ld.flags & FLAG_CLOSING)
        return;
    ShowServerAddress(frame);
    DownloadStatus status;
    DownloadGetStatus(&status);
    uint32_t now = s_ld.now();
    // Refreshes only on a new change counter and at most once per 100 ms. A change that comes too
    // early is not lost: shownChange is left alone, so a later tick still sees the difference. The
    // unsigned subtraction also holds across a clock wrap: from 0xFFFFFFF0 to 0x60 gives 112.
    if (status.change == s_ld.shownChange || now - s_ld.lastUpdate < UPDATE_MS)
        return;
    s_ld.shownChange = status.change;
    s_ld.lastUpdate  = now;
    CtlProgressSetCurrent(FrameGetChild(frame, UI_LOADING_CHILD_BAR), status.value);
    const wchar_t* text = UiLoadingProgressText(status.status, status.bytes, status.speed);
    // A state without a text is logged and shown as connecting, so the control is not handed null.
    if (!text) {
        LogMsg(2, "Loading screen: no text for download state %u", status.status);
        text = TextEncodeId(TEXT_CONNECTING);
    }
    CtlTextSetCodedText(FrameGetChild(frame, UI_LOADING_CHILD_PROGRESS), text);
    // While the number of files is unknown the text is emptied, which also removes the initial
    // connecting text.
    CtlTextSetCodedText(FrameGetChild(frame, UI_LOADING_CHILD_FILES),
                        status.files == DOWNLOAD_FILES_UNKNOWN
                            ? TextEncodeId(CONST_TEXT_EMPTY)
                            : TextEncode(TEXT_FILES, {TextParam(TEXT_PARAM_NUM1, status.files)}));
}

void Create(uint32_t frame, const UiLoadingParam& p) {
    // The count before the increment has to be 0: s_ld can describe only one screen, and a second
    // would overwrite the first one's saved frame limit.
    if (s_ld.count++)
        ErrAssert("!count++", __FILE__, __LINE__);
    FrameSetMouseFlags(frame, 0, ~0u);
    // Read before the loop below, which pins this mode too; afterwards the value read would be the
    // pinned 60.
    s_ld.savedMetric = GrDeviceGetModeMetric(nullptr, MODE_SAVED, GR_METRIC_FRAME_LIMIT);
    for (uint32_t mode : MODES_PINNED)
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_FRAME_LIMIT, PINNED_FRAME_LIMIT);
    uint32_t ip = FrameCreate(frame, 0, UI_LOADING_CHILD_SERVER_IP, CtlTextProc, nullptr, L"ServerIp");
    FrameSetLayer(ip, 2);
    FrameSetTextStyle(ip, 2);
    FrameShow(ip, 0);
    // Set before the picture and the content are built, because both take the mission from s_ld.
    s_ld.frame   = frame;
    s_ld.mission = p.mission;
    s_ld.flags   = FLAG_CONTENT;
    BuildPicture(frame, p.fromMap);
    FrameRegisterMsg(frame, FRAME_MSG_TIME);
    // Cancelling comes before the manifest request, so that it concerns only downloads from before
    // this screen.
    DownloadCancelAll();
    DownloadRequestManifests(false);
    // These two values let the first tick through the test in Tick: the counter differs from any
    // ordinary one, and now - lastUpdate is already 100, which is not below UPDATE_MS.
    s_ld.shownChange = ~0u;
    s_ld.lastUpdate  = s_ld.now() - UPDATE_MS;
    DownloadTrackBegin(p.tracking, 1);
    BuildContent(frame);
}

// Counterpart of Create, run from OnDestroy, so it also serves a screen that is destroyed without
// the closing fade.
void Destroy(uint32_t frame) {
    if (--s_ld.count)
        ErrAssert("!--count", __FILE__, __LINE__);
    // Writes the single value read from MODE_SAVED to each of the pinned modes.
    for (uint32_t mode : MODES_PINNED)
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_FRAME_LIMIT, s_ld.savedMetric);
    DownloadTrackEnd();
    FrameUnregisterMsg(frame, FRAME_MSG_TIME);
    s_ld.frame = 0;
}

// The band along the bottom: left and right ends 384 wide (half the width
// each on a narrower frame) and a stretched middle.
class UiLoadingBand : public CUiCtl {
public:
    void OnCreate(void*) override { FrameSetMouseFlags(m_frameId, 0, ~0u); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << BAND_LAYER)))
            return;
        const FrameRect& f    = paint->frame;
        float            x    = f.left, w = std::floor(f.right - f.left);
        // At a width of 1024 the pieces are 384, 256 and 384 wide, the art's own proportions; at
        // 1920 the middle grows to 1152. At 600 each end gets 300 and the middle is empty.
        // Rounding down at 601 leaves a middle of 1, so the ends never overlap.
        float            side = w < 2 * BAND_SIDE ? std::floor(w / 2) : BAND_SIDE;
        wchar_t          path[FILE_ID_MAX_PATH];
        ArtPath(ART_BAND, path);
        // Each row holds the left and right edge on the screen, then the start and width in the
        // art. The half texel at the start and the one texel less in width keep neighbouring
        // pieces of the art from bleeding in: the right end reads from 640.5 to 1023.5.
        const float pieces[3][4] = {
            {x, x + side, 0.5f, BAND_SIDE - 1},                                              // left end
            {x + side, x + w - side, BAND_SIDE + 0.5f, BAND_ART_WIDTH - 2 * BAND_SIDE - 1},  // middle
            {x + w - side, x + w, BAND_ART_WIDTH - BAND_SIDE + 0.5f, BAND_SIDE - 1},         // right end
        };
        for (const auto& piece : pieces) {
            const float pos[2] = {piece[2], 0.5f}, size[2] = {piece[3], BAND_ART_HEIGHT - 1};
            // The art's 256 rows are drawn 128 high, measured up from the frame's bottom edge.
            FrameAddArt(m_frameId, FrameRect{piece[0], f.bottom, piece[1], f.bottom + BAND_HEIGHT}, path,
                        FrameArtDims{(uint32_t)BAND_ART_WIDTH, (uint32_t)BAND_ART_HEIGHT}, pos, size, 7, 0,
                        BAND_LAYER, nullptr);
        }
    }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        return hdr->msgId >= FRAME_MSG_EX;
    }
};

uint32_t UiLoadingBandProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiLoadingBand>(hdr, param, result);
}

// The loading screen; its state is the one screen's (s_ld).
class UiLoading : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const UiLoadingParam* p = (const UiLoadingParam*)CreateParam(record);
        // Without a parameter the mission is CONST_MISSIONS, one past the last valid one, so
        // MissionRow gives null and the screen shows the default art and no mission name.
        Create(m_frameId, p ? *p : UiLoadingParam{CONST_MISSIONS, 0, 0});
    }
    void OnDestroy() override { Destroy(m_frameId); }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Layout(m_frameId, size->contentWidth, size->contentHeight);
    }
    void OnTime(void*) override { Tick(m_frameId); }

    // Closing does not destroy the frame at once: the fade from 1 to 0 over 1.5 seconds does so at
    // its end, and OnDestroy then restores the frame limits and ends the tracking.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        *answer = 0;
        if (hdr->msgId == UI_LOADING_CLOSE) {
            // Set before the fade starts, so a tick during the fade already finds it.
            s_ld.flags |= FLAG_CLOSING;
            if (s_ld.flags & FLAG_CONTENT)
                FrameFade(ctl->m_frameId, 1, 0, FADE_SECONDS, FRAME_FADE_DESTROY);
        }
        return hdr->msgId >= FRAME_MSG_EX;
    }
};

}  // namespace

// Scales the size down to fit maxSide with the proportions kept; it never enlarges, and a maxSide
// of 0 means no limit. 1920 x 1080 with 1024 gives 1024 x 576. Neither side falls below 1: 4000 x
// 1 gives 1024 x 1, where plain division would give 0.
void UiLoadingPictureSize(uint32_t width, uint32_t height, uint32_t maxSide, uint32_t dims[2]) {
    dims[0] = width ? width : 1;
    dims[1] = height ? height : 1;
    const uint32_t longer = std::max(dims[0], dims[1]);
    if (maxSide && longer > maxSide) {
        // Multiplied in 64 bits, as a large side times maxSide can exceed 32. The longer side was
        // saved beforehand, so changing dims[0] does not disturb the second division.
        dims[0] = std::max<uint32_t>(1, (uint32_t)((uint64_t)dims[0] * maxSide / longer));
        dims[1] = std::max<uint32_t>(1, (uint32_t)((uint64_t)dims[1] * maxSide / longer));
    }
}

// An index past the table, such as 27, gives the default art instead of reading beyond the end.
uint32_t UiLoadingArtFile(uint32_t artIndex) {
    return artIndex < sizeof(ART_BY_INDEX) / sizeof(ART_BY_INDEX[0]) ? ART_BY_INDEX[artIndex] : ART_DEFAULT;
}

const wchar_t* UiLoadingProgressText(uint32_t state, uint32_t bytes, uint32_t speed) {
    // Size is cut to whole kilobytes, while speed is rounded to the nearest: 1535 gives 1 and 1536
    // gives 2.
    uint32_t k = bytes / 1024, r = (speed + 512) / 1024;
    switch (state) {
    case DOWNLOAD_STATUS_CONNECTING: return TextEncodeId(TEXT_CONNECTING);
    case DOWNLOAD_STATUS_DOWNLOADING:
        if (k < 1000)
            return TextEncode(TEXT_KB, {TextParam(TEXT_PARAM_NUM1, k), TextParam(TEXT_PARAM_NUM1 + 1, r)});
        // Switches at 1000 kilobytes, not 1024, so that k / 1000 and the next digit form a decimal
        // number: 1572864 bytes are k = 1536, passed as 1 and 5. The remaining digits are dropped,
        // not rounded.
        return TextEncode(TEXT_MB, {TextParam(TEXT_PARAM_NUM1, k / 1000), TextParam(TEXT_PARAM_NUM1 + 1, (k / 100) % 10),
                                    TextParam(TEXT_PARAM_NUM1 + 2, r)});
    case DOWNLOAD_STATUS_DECOMPRESSING: return TextEncodeId(TEXT_DECOMPRESS);
    case DOWNLOAD_STATUS_LOADING: return TextEncodeId(TEXT_LOADING);
    case DOWNLOAD_STATUS_FAILED: return TextEncodeId(TEXT_FAILED);
    // Null tells the caller that the state has no text; Tick then chooses a substitute.
    default: return nullptr;
    }
}

// Null restores the real clock, so s_ld.now can be called without a check. Create and Tick both
// read it, so a change between them alters when the next refresh is due.
void UiLoadingSetClockForTest(uint32_t (*now)()) { s_ld.now = now ? now : TimeGetMs; }

uint32_t UiLoadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiLoading>(hdr, param, result);
}
