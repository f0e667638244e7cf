// The floating labels: the registry of live labels, a label's timeline and
// layout, and the arrival label's texts by the map's icon kind.
#include "sk/ui/game/GmLabel.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/GmHelpGuide.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Shows announcement labels that run on timers from creation to their own destruction. Both ways
// in, the message record and the map arrival, fill a GmLabelRecord and hand it to Create, which
// checks the texts, sends the registered labels away and makes a frame run by CGmLabel. The label
// copies its times, builds two invisible text children and starts the first timer; each later
// stage is set off from OnTimer. The sorted registry s_labels is the shared state: labels enter it
// when created and leave it when destroyed or when GmLabelFadeAll empties it.
constexpr uint32_t LABEL_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t TEXT_STYLES = 0x24100;
constexpr float    SUB_TEXT_DELAY = 1, FADE_ALL_SECONDS = 1, TEXT_GAP = 12, MEASURE_HEIGHT = 10000;
constexpr float    ARRIVAL_DELAY = 3, ARRIVAL_HOLD = 6;
constexpr uint32_t TEXT_GUILD = 510, TEXT_CONTROLLED_TOWN = 33061;

// The process's live labels, sorted by frame id (game thread).
std::vector<uint32_t> s_labels;

// Inserts at the sorted place, because Unregister finds ids by binary search and would miss one in
// an unsorted list.
void Register(uint32_t frame) {
    s_labels.insert(std::lower_bound(s_labels.begin(), s_labels.end(), frame), frame);
}
// The id may be absent: GmLabelFadeAll empties the registry while its labels are still fading, and
// they arrive here later. Without the equality test, lower_bound's neighbour would be erased
// instead.
void Unregister(uint32_t frame) {
    auto at = std::lower_bound(s_labels.begin(), s_labels.end(), frame);
    if (at != s_labels.end() && *at == frame)
        s_labels.erase(at);
}

// Whole seconds, to the nearest, kept in 16 bits.
uint32_t WholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative times.
    if (!(seconds > 0))
        return 0;
    // The cap comes before the rounding, so a huge time cannot overflow the conversion. Halves
    // round up: 2.5 gives 3, while 0.4 gives 0.
    return (uint32_t)std::lround(std::min(seconds, 65535.0f));
}

// Null and empty texts pass, which lets a label go without a sub text; only a text with content is
// validated.
bool Readable(const wchar_t* coded) { return !coded || !coded[0] || TextValidateCoded(coded); }

class CGmLabel : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= LABEL_STYLES; }

    void OnCreate(void* record) override {
        const GmLabelRecord* r = (const GmLabelRecord*)CreateParam(record);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        // Done before the record check, so a label made without a record is also registered and
        // GmLabelFadeAll can still remove it; it gets no texts and no timers.
        Register(m_frameId);
        if (!r)
            return;
        // The times are copied because the record belongs to the creator's stack, while the timers
        // need them long after creation.
        m_hold = WholeSeconds(r->hold);
        m_fade = WholeSeconds(r->fade);
        MakeText(GM_LABEL_CHILD_MAIN, r->mainText, GM_LABEL_STYLE_MAIN, r->color);
        MakeText(GM_LABEL_CHILD_SUB, r->subText, r->subStyle, r->color);
        // A delay of zero or less still goes through the timer, so there is one path that shows
        // the label.
        FrameSetTimer(m_frameId, GM_LABEL_TIMER_SHOW, r->delay > 0 ? r->delay : 0);
    }
    void OnDestroy() override { Unregister(m_frameId); }
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer)
            return;
        switch (timer->code) {
        case GM_LABEL_TIMER_SHOW:
            // The hold is counted from here, so it includes the fade-in. For the arrival label
            // (delay 3, hold 6, fade 2) the main text fades in from 3 to 5 s, the sub text from 4
            // to 6 s, and the whole label fades out from 9 to 11 s.
            FadeIn(GM_LABEL_CHILD_MAIN);
            FrameSetTimer(m_frameId, GM_LABEL_TIMER_SHOW_SUB, SUB_TEXT_DELAY);
            FrameSetTimer(m_frameId, GM_LABEL_TIMER_HIDE, (float)m_hold);
            break;
        case GM_LABEL_TIMER_SHOW_SUB: FadeIn(GM_LABEL_CHILD_SUB); break;
        case GM_LABEL_TIMER_HIDE:
            FrameFade(m_frameId, 1, 0, (float)m_fade, FRAME_FADE_DESTROY);
            break;
        default: break;
        }
    }
    // A text measures once decoded: the layout follows.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note && note->notifyId == CTLTEXT_NOTIFY_TEXT_READY)
            FrameInvalidateSize(m_frameId);
    }
    // Both texts centred across; the sub text above the main one, 12 units
    // apart, the pair centred up and down.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        uint32_t            main = FrameGetChild(m_frameId, GM_LABEL_CHILD_MAIN);
        uint32_t            sub = FrameGetChild(m_frameId, GM_LABEL_CHILD_SUB);
        if (!size || !main || !sub)
            return;
        const float     w = size->contentWidth, h = size->contentHeight;
        // The large height lets a text wrap within the width and report its full height.
        const FrameSize ms = FrameMeasureSize(main, {w, MEASURE_HEIGHT});
        const FrameSize ss = FrameMeasureSize(sub, {w, MEASURE_HEIGHT});
        // Tops are counted downwards here and turned into distances from the bottom when placing.
        // With h 600, main 40 and sub 20 high: subTop is 264 and mainTop 296, so the sub text
        // spans 316 to 336 from the bottom and the main text 264 to 304, centred on 300 as a pair.
        const float     subTop = h / 2 - (ms.height + ss.height + TEXT_GAP) / 2;
        const float     mainTop = subTop + ss.height + TEXT_GAP;
        Place(sub, (w - ss.width) / 2, h - subTop - ss.height, ss);
        Place(main, (w - ms.width) / 2, h - mainTop - ms.height, ms);
    }

    void GetTimes(uint32_t* hold, uint32_t* fade) const {
        *hold = m_hold;
        *fade = m_fade;
    }

private:
    // The child is made even when there is no text to show, since OnSize places nothing unless
    // both children exist. It starts at opacity 0 and stays unseen until FadeIn.
    void MakeText(uint32_t code, const wchar_t* coded, int32_t style, uint32_t color) {
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return;
        FrameSetOpacity(text, 0);
        FrameSetTextStyle(text, style);
        if (color)
            CtlTextSetColor(text, color);
        if (coded && coded[0])
            CtlTextSetCodedText(text, coded);
    }
    void FadeIn(uint32_t code) {
        if (uint32_t text = FrameGetChild(m_frameId, code))
            FrameFade(text, 0, 1, (float)m_fade, 0);
    }
    static void Place(uint32_t child, float x, float y, FrameSize size) {
        FrameRect margins = {x, y, x + size.width, y + size.height};
        FramePlaceInMargins(child, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
    }

    uint32_t m_hold = 0, m_fade = 0;   // whole seconds
};

// The order matters. The texts are checked first, so an unreadable one leaves the current label on
// screen; the others fade before the new frame exists, because it registers itself in OnCreate and
// would otherwise be faded too.
void Create(uint32_t parent, uint32_t code, const GmLabelRecord& record) {
    if (!Readable(record.mainText) || !Readable(record.subText)) {
        LogMsg(2, "Label: an unreadable text; no label shown");
        return;
    }
    GmLabelFadeAll();
    FrameCreate(parent, 0, code, GmLabelProc, &record, L"Label");
}

// The arrival label's sub text by the map's icon kind (0: none).
uint32_t ArrivalSubText(uint32_t kind) {
    // Kind 4 has no case because GmLabelShowMapName handles guild halls before asking here.
    switch (kind) {
    case 0: return 819;
    case 1: case 12: case 15: return 23682;
    case 2: case 14: return 23681;
    case 5: case 6: return 31435;
    case 7: return 818;
    case 8: return 1213;
    case 9: return 820;
    case 10: return 32240;
    case 11: return 31434;
    case 13: return 32241;
    case 18: return 71287;
    case 19: return 77605;
    default: return 0;
    }
}
constexpr uint32_t KIND_GUILD_HALL = 4;
// These kinds get the arrival label whatever MissionCliGetMap returns; the others only when it
// returns 0.
bool AlwaysArrives(uint32_t kind) { return kind == 2 || kind == 14 || kind == 18; }

// "Name [tag]" of a guild or alliance as text 510.
std::wstring GuildText(const wchar_t* name, const wchar_t* tag) {
    return TextEncode(TEXT_GUILD, {TextParam(TEXT_PARAM_STR1, name ? name : L""),
                                   TextParam(TEXT_PARAM_STR1 + 1, tag ? tag : L"")});
}

}  // namespace

uint32_t GmLabelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmLabel>(hdr, param, result);
}

void GmLabelCreate(uint32_t parent, uint32_t code, const UiMsgShowLabel* msg) {
    if (!msg)
        return;
    // The large style needs both the flag and a text with content; the flag alone gives the small
    // style.
    const bool    hasSub = msg->subText && msg->subText[0];
    GmLabelRecord record = {msg->mainText, msg->subText,
                            msg->subTextLarge && hasSub ? GM_LABEL_STYLE_SUB_LARGE : GM_LABEL_STYLE_SUB_SMALL,
                            msg->color,   0,
                            msg->seconds > 0 ? msg->seconds : GM_LABEL_DEFAULT_HOLD,
                            GM_LABEL_FADE};
    Create(parent, code, record);
}

void GmLabelShowMapName(uint32_t parent) {
    const uint32_t mission = MissionCliGetMission();
    // The range test must come before the mission is used to look up its data row.
    if (mission >= CONST_MISSIONS || mission == GM_LABEL_NO_ARRIVAL_MISSION)
        return;
    const uint32_t kind = GmMissionGetMapIconKind(mission);
    if (!AlwaysArrives(kind) && MissionCliGetMap() != 0)
        return;
    const uint32_t*    row = ConstMissionGetClientData(mission);
    // The strings are owned here until Create returns, because the record carries only pointers
    // into them.
    const std::wstring main = TextEncodeId(row[MISSION_CLIENT_DATA_NAME_TEXT]);
    std::wstring       sub;
    int32_t            style = GM_LABEL_STYLE_SUB_SMALL;
    if (kind == KIND_GUILD_HALL) {
        if (uint32_t guild = GuildCliGetHallGuild()) {
            sub = GuildText(GuildCliGetGuildName(guild), GuildCliGetGuildTag(guild));
            style = GM_LABEL_STYLE_SUB_LARGE;
        } else {
            LogMsg(2, "Label: the guild of hall %u is not known; shown without it", mission);
        }
    } else if (uint32_t text = ArrivalSubText(kind)) {
        sub = TextEncodeId(text);
    }
    GuildTownController controller = {};
    // The controlling alliance is added to the sub text found so far instead of replacing it. If
    // the map's kind gave none, an encoded text 8 takes its place, so that text 33061 still
    // receives two coded parameters.
    if (row[GM_MAP_DATA_FACTION_THRESHOLD] && GuildCliGetTownController(mission, &controller)) {
        const std::wstring alliance = GuildText(controller.allianceName, controller.allianceTag);
        const std::wstring kindText = sub.empty() ? std::wstring(TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"")})) : sub;
        sub = TextEncode(TEXT_CONTROLLED_TOWN,
                         {TextParam(TEXT_PARAM_CODED1, kindText.c_str()), TextParam(TEXT_PARAM_CODED1 + 1, alliance.c_str())});
        style = GM_LABEL_STYLE_SUB_LARGE;
    }
    const GmLabelRecord record = {main.c_str(), sub.empty() ? nullptr : sub.c_str(), style, 0,
                                  ARRIVAL_DELAY, ARRIVAL_HOLD, GM_LABEL_FADE};
    Create(parent, 0, record);
}

void GmLabelFadeAll() {
    // The list is taken over before any frame is touched, so an Unregister during the loop cannot
    // disturb the iteration. The clear is needed because a moved-from vector has no guaranteed
    // content.
    const std::vector<uint32_t> labels = std::move(s_labels);
    s_labels.clear();
    for (uint32_t label : labels) {
        if (!FrameIsValid(label))
            continue;
        // A pending timer would otherwise fade texts in, or start a second fade-out, on a label
        // that is already leaving.
        for (uint32_t timer : {GM_LABEL_TIMER_SHOW, GM_LABEL_TIMER_SHOW_SUB, GM_LABEL_TIMER_HIDE})
            FrameKillTimer(label, timer);
        FrameFade(label, 1, 0, FADE_ALL_SECONDS, FRAME_FADE_DESTROY);
    }
}

void GmLabelReset() { GmLabelFadeAll(); }
void GmLabelInit() { GmLabelReset(); }

// A label fading out by its own hide timer still counts until it is destroyed; one sent away by
// GmLabelFadeAll no longer does.
uint32_t GmLabelCountRegistered() { return (uint32_t)s_labels.size(); }

// Both pointers must be valid, as they are written unchecked; on false they are left untouched.
bool GmLabelGetTimes(uint32_t frameId, uint32_t* holdSeconds, uint32_t* fadeSeconds) {
    const CGmLabel* label = UiCtlFind<CGmLabel>(frameId);
    if (!label)
        return false;
    label->GetTimes(holdSeconds, fadeSeconds);
    return true;
}
