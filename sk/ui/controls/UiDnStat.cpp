// The connection and download indicator (see UiDnStat.h).
#include "sk/ui/controls/UiDnStat.h"

#include "base/os/win32/exe/ExeAddr.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/download/Download.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"

#include <cstring>
#include <limits>

namespace {

// Shows connection quality as an icon, download activity as a child picture, and the figures
// behind both in a tooltip. A repeating timer fetches the latency, while the time message drives
// Tick, which watches download progress and starts or stops tracking. Both paths end in UpdateTip,
// which picks the icon and composes the text. Permission and tracking state are shared by the
// indicators, whereas byte count, activity and elapsed time belong to each one.
constexpr uint32_t PING_SLOW_MS = 250, PING_LAG_MS = 750;
constexpr uint32_t TEXT_FPS = 47357, TEXT_LINE = 2, TEXT_PING = 47339, TEXT_SERVER = 47338, TEXT_KB = 47336,
                   TEXT_MB = 47337, TEXT_LITERAL = 8;
constexpr uint32_t ICON_ART = 277147, ICON_FORMAT = 17, ACTIVITY_ART = 8976, ACTIVITY_STYLES = 0x100;
constexpr uint32_t TIMER_PING = 0, ICON_LAYER = 0, PERF_FPS = 4, PERF_PERIOD = 3, ADDRESS_CHARS = 32;
constexpr uint32_t MOUSE_SET = 0x10, MOUSE_CLEAR = 0x28;
constexpr float    SIZE = 16, PING_SECONDS = 1, ACTIVE_AFTER_CHANGE = 3;

// Shared by every indicator.
HFrameImageList s_icons;
// Starts false, so Tick begins no tracking until DownloadSetBackgroundAllowed permits it.
bool            s_allowed;
// True between DownloadTrackBegin and DownloadTrackEnd. Being shared, it keeps several indicators
// from beginning twice.
bool            s_tracking;

// Can be called repeatedly: the flag lets one end through for each begin.
void StopTracking() {
    if (s_tracking) {
        s_tracking = false;
        DownloadTrackEnd();
    }
}

class CDnStat : public CUiCtl {
public:
    static void ClassInit() { s_icons = UiArtImageList(ICON_FORMAT, 16, 16, 64, 16, ICON_ART, 3); }
    static void ClassTerm() {
        HandleCloseSafe(s_icons);
        s_icons = nullptr;
    }

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, MOUSE_SET, MOUSE_CLEAR);
        // Takes the present total as the baseline, so earlier downloads do not look like a change
        // on the first tracked tick.
        DownloadGetProgress(&m_bytes);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        uint32_t activity = FrameCreate(m_frameId, ACTIVITY_STYLES, DNSTAT_CHILD_ACTIVITY, CtlImgProc, nullptr, nullptr);
        wchar_t  path[FILE_ID_MAX_PATH];
        UiArtPath(ACTIVITY_ART, path);
        if (HGrMaterial material = CtlTextMl::ImageMaterialCreate(path)) {
            CtlImgSetImage(activity, CtlImgImage{material, {1, 1}, {0, 0}, {SIZE, SIZE}});
            HandleClose(material);
        }
        // Starts hidden to agree with m_active being false; Tick changes visibility only when that
        // flag flips.
        FrameShow(activity, 0);
        FrameSetTimer(m_frameId, TIMER_PING, PING_SECONDS);
        UpdateTip();
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // DNSTAT_ICON_NONE lies above the drawable icons, so this comparison also means that
        // nothing is drawn before a latency is known.
        if (paint && m_icon < DNSTAT_ICON_NONE && s_icons && (paint->layers & (1u << ICON_LAYER)))
            FrameAddImage(m_frameId, paint->frame, s_icons, m_icon, ICON_LAYER, nullptr);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            FrameSetRect(FrameGetChild(m_frameId, DNSTAT_CHILD_ACTIVITY), {0, 0},
                         {size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The base measures first and its result is then overwritten with 16 by 16.
        PassOn();
        if (measure && measure->wanted)
            *measure->wanted = {SIZE, SIZE};
    }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_PING)
            return;
        // Set again on each firing to keep the latency updates coming.
        FrameSetTimer(m_frameId, TIMER_PING, PING_SECONDS);
        GcApiGetLatency(&m_lastPing, &m_averagePing);
        UpdateTip();
    }
    void OnTime(void* record) override {
        const FrameTimeMsg* time = (const FrameTimeMsg*)record;
        if (time)
            Tick(time->elapsed);
    }

private:
    void Tick(float seconds) {
        // The time starts at infinity and adding to it leaves it there, so the 3 second test below
        // fails until a request or a change resets it to 0.
        m_sinceChange += seconds;
        bool     active = false, changed = false;
        uint32_t bytes  = m_bytes;
        if (s_allowed) {
            bool pending = DownloadHasRequests();
            if (!s_tracking && pending) {
                // Counts the start of tracking as a change, so the picture shows even before the
                // first byte arrives.
                m_sinceChange = 0;
                s_tracking    = true;
                DownloadTrackBegin(0, 0);
            }
            if (s_tracking) {
                DownloadGetProgress(&bytes);
                changed = bytes != m_bytes;
                // Pending requests keep the picture on. Without them it outlasts the last change
                // by 3 seconds: at 3.0 it still shows, at 3.1 it is hidden and tracking ends.
                active  = changed || m_sinceChange <= ACTIVE_AFTER_CHANGE || pending;
            }
        }
        if (active != m_active) {
            m_active = active;
            FrameShow(FrameGetChild(m_frameId, DNSTAT_CHILD_ACTIVITY), active ? 1 : 0);
            if (!active)
                StopTracking();
        }
        if (changed) {
            m_sinceChange = 0;
            // Stored after the comparison above. While nothing is tracked, bytes equals m_bytes,
            // so the tooltip keeps the last total.
            m_bytes       = bytes;
            UpdateTip();
        }
    }
    void UpdateTip() {
        uint32_t icon = DnStatIcon(m_lastPing, m_averagePing);
        // The picture is redrawn only when the icon changes, though the tooltip is rebuilt on each
        // call.
        if (icon != m_icon) {
            m_icon = icon;
            FrameClearContent(m_frameId);
        }
        uint8_t record[sizeof(ExeAddrRecord)] = {};
        MissionCliGetGameServerAddress(record);
        static const uint8_t NONE[sizeof(ExeAddrRecord)] = {};
        wchar_t              address[ADDRESS_CHARS]      = {};
        // A record of zeros means no server address, and the tooltip then leaves out that line.
        if (memcmp(record, NONE, sizeof(record))) {
            ExeSockAddr addr;
            // Copied rather than cast, because a byte array need not have the alignment of the
            // address type.
            memcpy(&addr, record, sizeof(addr));
            ExeAddrToString(&addr, address, ADDRESS_CHARS, EXE_ADDR_FORMAT_HOST);
        }
        const wchar_t* text = DnStatTipText(GrPerfGetCounter(PERF_FPS, PERF_PERIOD), m_lastPing, m_averagePing,
                                            address[0] ? address : nullptr, m_bytes);
        // The size is in bytes and includes the terminator: 10 characters of 2 bytes each give 22.
        FrameSetTooltip(m_frameId, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
        FrameSetTooltipStyle(m_frameId, 3, 12, {0, 0});
    }

    uint32_t m_lastPing = 0, m_averagePing = 0, m_bytes = 0, m_icon = DNSTAT_ICON_NONE;
    bool     m_active      = false;
    float    m_sinceChange = std::numeric_limits<float>::infinity();
};

// Puts the line text between the parts twice before appending the new one.
CodedString Line(CodedString before, CodedString part) {
    return TextAppendCoded(TextEncodeAppendId(TextEncodeAppendId(before, TEXT_LINE), TEXT_LINE), part);
}

}  // namespace

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CDnStat>(hdr, param, result);
}

// The average matters only for telling whether there is any measurement. By the last ping, 249 is
// fast, 250 to 749 slow and 750 lag; a last ping of 0 with an average of 300 is fast.
uint32_t DnStatIcon(uint32_t lastPing, uint32_t averagePing) {
    if (!lastPing && !averagePing)
        return DNSTAT_ICON_NONE;
    return lastPing < PING_SLOW_MS ? DNSTAT_ICON_FAST : lastPing < PING_LAG_MS ? DNSTAT_ICON_SLOW : DNSTAT_ICON_LAG;
}

// Kilobytes are 1024 bytes, but the switch to megabytes comes at 1000 of them. 1536000 bytes are
// 1500 KB, giving 1 and tenth 5. Values are cut, not rounded, so 1999 KB gives 1.9 and 500 bytes
// give 0 KB.
DnStatBytesPart DnStatBytes(uint32_t bytes) {
    uint32_t k = bytes / 1024;
    return k < 1000 ? DnStatBytesPart{TEXT_KB, k, 0} : DnStatBytesPart{TEXT_MB, k / 1000, (k / 100) % 10};
}

// The frame rate line is always present; the others are left out when their value is zero or null.
// The ping line uses the same test as DnStatIcon, so it appears exactly when an icon does.
const wchar_t* DnStatTipText(uint32_t framesPerSecond, uint32_t lastPing, uint32_t averagePing,
                             const wchar_t* serverAddress, uint32_t bytes) {
    CodedString text = TextEncode(TEXT_FPS, {TextParam(TEXT_PARAM_NUM1, framesPerSecond)});
    if (lastPing || averagePing)
        text = Line(text, TextEncode(TEXT_PING, {TextParam(TEXT_PARAM_NUM1, lastPing),
                                                 TextParam(TEXT_PARAM_NUM1 + 1, averagePing)}));
    if (serverAddress)
        text = Line(text, TextEncode(TEXT_SERVER, {TextParam(TEXT_PARAM_STR1, serverAddress)}));
    if (bytes) {
        DnStatBytesPart b    = DnStatBytes(bytes);
        CodedString     part = b.text == TEXT_KB ? TextEncode(TEXT_KB, {TextParam(TEXT_PARAM_NUM1, b.whole)})
                                                 : TextEncode(TEXT_MB, {TextParam(TEXT_PARAM_NUM1, b.whole),
                                                                        TextParam(TEXT_PARAM_NUM1 + 1, b.tenth)});
        text = Line(text, TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_CODED1, part)}));
    }
    return text;
}

// Withdrawing permission ends tracking at once. Each indicator then finds itself inactive on its
// next tick and hides its picture.
void DownloadSetBackgroundAllowed(uint32_t allowed) {
    s_allowed = allowed != 0;
    if (!s_allowed)
        StopTracking();
}
