// The attributes window: the frame with its doll, name and professions, the
// experience header with its two statistics, the page control (factions,
// titles, account statistics, attributes), the account statistics page, and
// the rules of the experience bar and the rank buttons.
#include "sk/ui/game/GmAttrib.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlProgress.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlProgress.h"
#include "sk/ui/controls/UiCtlStat.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/msg/UiMsg.h"

#include <initializer_list>
#include <string>

namespace {

constexpr uint32_t TEXT_PAGE_FACTIONS = 27539, TEXT_PAGE_TITLES = 27540, TEXT_PAGE_STATS = 61659,
                   TEXT_PAGE_ATTRIBUTES = 706, TEXT_TWO_PROFESSIONS = 767, TEXT_EXPERIENCE = 776,
                   TEXT_EXP_TIP = 774, TEXT_EXP_TIP_TOP = 775, TEXT_STAT9 = 768, TEXT_STAT13 = 772,
                   TEXT_ACCOUNT = 59947, TEXT_SECTION = 68600, TEXT_ROW = 68598, TEXT_LITERAL = 8;
constexpr uint32_t STAT_EXPERIENCE = 0, STAT_LEFT = 9, STAT_RIGHT = 13, STAT_TIP_TOP_ABOVE = 19;
constexpr uint32_t EXP_STYLES = 0x100, DOLL_STYLES = 0x2100, PAGES_STYLES = 0x100, TEXT_STYLES = 0x80100,
                   VIEW_STYLES = 0x20000, LIST_STYLES = 0x1300;
constexpr int32_t  NAME_TEXT_STYLE = 8, PROFESSIONS_TEXT_STYLE = 7;
constexpr uint32_t BAR_SKIN = 4, DOLL_VIEW[3] = {0, 0, 14}, DOLL_PRESET[2] = {0, 1};
constexpr uint32_t ACCOUNT_VALUE = 5;  // the account record's value the statistics row shows
constexpr float    DOLL_SIZE = 52, NAME_GAP = 10, NAME_TOP = 8, LINE_GAP = 6, HEADER_GAP = 2, PAGES_GAP = 4,
                   WINDOW_WIDTH = 380, WINDOW_HEIGHT = 420, MEASURE_HEIGHT = 10000;

int32_t s_pageLast = GM_ATTRIB_PAGE_FACTIONS;

// --- The experience header -------------------------------------------------------------------

struct ExpTipCreate {
    UiTipCreateParam base;
};
class CExpTip : public CUiTipContent {
public:
    const wchar_t* GetText() override {
        uint32_t experience = CharCliStatGet(STAT_EXPERIENCE), start = 0, term = 0;
        CharCliExperienceGetSkillRange(experience, &start, &term);
        const uint32_t text = CharCliStatGet(STAT_LEFT) > STAT_TIP_TOP_ABOVE ? TEXT_EXP_TIP_TOP : TEXT_EXP_TIP;
        m_text = TextEncode(text, {TextParam(TEXT_PARAM_NUM1, experience < term ? term - experience : 0)});
        return m_text.c_str();
    }
    uint32_t FilterMsg(const FrameMsgHdr* hdr, void* param, void*) override {
        return hdr->msgId == UI_MSG_CHAR_STAT_CHANGED && (uint32_t)(uintptr_t)param == STAT_EXPERIENCE;
    }
    void GetSubscriptions(TArray<uint32_t>* ids) override { ids->Add(UI_MSG_CHAR_STAT_CHANGED); }

private:
    std::wstring m_text;
};
CUiTipContent* MakeExpTip(const UiTipCreateParam*) { return new CExpTip; }

class CGmAttribCharStat : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const uint32_t* stat = (const uint32_t*)CreateParam(record);
        ASSERT(stat && (*stat == STAT_LEFT || *stat == STAT_RIGHT) && "msg.createParam");
        m_stat = *stat;
        FrameSendMsg(m_frameId, UICTLSTAT_MSG_SET_NAME, (void*)TextEncodeId(m_stat == STAT_LEFT ? TEXT_STAT9 : TEXT_STAT13),
                     nullptr);
        Refresh();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
    }
    static FrameProc BaseProc() { return UiCtlStatProc; }
    static bool      ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmAttribCharStat* self = static_cast<CGmAttribCharStat*>(ctl);
        if (hdr->msgId == UI_MSG_CHAR_STAT_CHANGED && (uint32_t)(uintptr_t)param == self->m_stat)
            self->Refresh();
        return false;
    }

private:
    void Refresh() {
        FrameSendMsg(m_frameId, UICTLSTAT_MSG_SET_NUMBER, (void*)(uintptr_t)CharCliStatGet(m_stat), nullptr);
    }
    uint32_t m_stat = 0;
};

class CGmAttribExpHeader : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        uint32_t bar = FrameCreate(m_frameId, 0, GM_ATTRIB_EXP_CHILD_BAR, UiCtlProgressStatProc, nullptr, nullptr);
        FrameSendMsg(bar, UICTL_STAT_MSG_SET_SKIN, (void*)(uintptr_t)BAR_SKIN, nullptr);
        const ExpTipCreate tip = {{MakeExpTip}};
        FrameSetTooltip(bar, 0, UiTipProc, &tip, sizeof(tip));
        FrameCreate(m_frameId, 0, GM_ATTRIB_EXP_CHILD_STAT9, GmAttribCharStatProc, &STAT_LEFT, nullptr);
        FrameCreate(m_frameId, 0, GM_ATTRIB_EXP_CHILD_STAT13, GmAttribCharStatProc, &STAT_RIGHT, nullptr);
        Refresh();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        if (hdr->msgId == UI_MSG_CHAR_STAT_CHANGED && (uint32_t)(uintptr_t)param == STAT_EXPERIENCE)
            static_cast<CGmAttribExpHeader*>(ctl)->Refresh();
        return false;
    }

private:
    void Refresh() {
        const uint32_t experience = CharCliStatGet(STAT_EXPERIENCE);
        uint32_t       start = 0, term = 0;
        CharCliExperienceGetSkillRange(experience, &start, &term);
        const GmAttribBar shown = GmAttribExperienceBar(experience, start, term);
        uint32_t          bar = FrameGetChild(m_frameId, GM_ATTRIB_EXP_CHILD_BAR);
        CtlProgressSetMax(bar, shown.max);
        CtlProgressSetCurrent(bar, shown.value);
        CtlProgressSetCodedText(bar, TextEncode(TEXT_EXPERIENCE, {TextParam(TEXT_PARAM_NUM1, experience)}));
    }
    // The bar across the top, the statistics under it at the left and right.
    void Arrange(float width, float height, FrameSize* wanted) override {
        uint32_t  bar = FrameGetChild(m_frameId, GM_ATTRIB_EXP_CHILD_BAR);
        uint32_t  left = FrameGetChild(m_frameId, GM_ATTRIB_EXP_CHILD_STAT9);
        uint32_t  right = FrameGetChild(m_frameId, GM_ATTRIB_EXP_CHILD_STAT13);
        FrameSize b = FrameMeasureSize(bar, {width, MEASURE_HEIGHT});
        FrameSize l = FrameMeasureSize(left, {width / 2, MEASURE_HEIGHT});
        FrameSize r = FrameMeasureSize(right, {width / 2, MEASURE_HEIGHT});
        const float row = l.height > r.height ? l.height : r.height;
        if (wanted) {
            *wanted = {width, b.height + row};
            return;
        }
        FrameSetRect(bar, {0, height - b.height}, {width, b.height});
        FrameSetRect(left, {0, height - b.height - row}, {l.width, row});
        FrameSetRect(right, {width - r.width, height - b.height - row}, {r.width, row});
    }
};

// --- The account statistics page -------------------------------------------------------------

class CGmAttribStatsPage : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, TEXT_STYLES, GM_ATTRIB_STATS_CHILD_ACCOUNT, CtlTextProc, nullptr, nullptr);
        uint32_t note = FrameCreate(m_frameId, TEXT_STYLES, GM_ATTRIB_STATS_CHILD_NOTE, CtlTextProc, nullptr, nullptr);
        FrameShow(note, 0);
        LookForNote();
        uint32_t title = FrameCreate(m_frameId, TEXT_STYLES, GM_ATTRIB_STATS_CHILD_SECTION, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(title, NAME_TEXT_STYLE);
        CtlTextSetCodedText(title, TextEncodeId(TEXT_SECTION));
        uint32_t row = FrameCreate(m_frameId, 0, GM_ATTRIB_STATS_CHILD_ROW, UiCtlStatProc, nullptr, nullptr);
        FrameSendMsg(row, UICTLSTAT_MSG_SET_NAME, (void*)TextEncodeId(TEXT_ROW), nullptr);
        Refresh();
        for (uint32_t msg : std::initializer_list<uint32_t>{UI_MSG_ACCOUNT_NAME_DATA_SET, UI_MSG_ACCOUNT_NAME_CHANGED,
                                                             UI_MSG_ACCOUNT_NAME_DATA_CHANGED, UI_MSG_HERO_DATA_ADDED,
                                                             UI_MSG_CHAR_UNLOCKS_CHANGED, MSG_MAP_UNLOCKED})
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnDestroy() override { TextDecodeCancel(NoteDecoded, m_frameId); }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmAttribStatsPage* self = static_cast<CGmAttribStatsPage*>(ctl);
        const uint32_t*     words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_ACCOUNT_NAME_DATA_SET:
        case UI_MSG_ACCOUNT_NAME_CHANGED:
        case UI_MSG_ACCOUNT_NAME_DATA_CHANGED: self->Refresh(); break;
        case MSG_MAP_UNLOCKED:
            if (words && words[0] == GM_ATTRIB_NOTE_MAP)
                self->LookForNote();
            break;
        case UI_MSG_HERO_DATA_ADDED:
        case UI_MSG_CHAR_UNLOCKS_CHANGED: self->LookForNote(); break;
        default: break;
        }
        return false;
    }

private:
    // The character client's map unlock {map, value} (the hero unlock
    // notice's id).
    static constexpr uint32_t MSG_MAP_UNLOCKED = UI_MSG_UNLOCK_NOTICE_HERO;

    // The note shows exactly when the string file has its text: a missing
    // string decodes to the empty text.
    void LookForNote() {
        TextDecodeCancel(NoteDecoded, m_frameId);
        TextDecode(TextEncodeId(GM_ATTRIB_TEXT_NOTE), NoteDecoded, m_frameId);
    }
    static void NoteDecoded(uintptr_t frameId, const wchar_t* text) {
        uint32_t note = FrameGetChild((uint32_t)frameId, GM_ATTRIB_STATS_CHILD_NOTE);
        if (!note)
            return;
        const bool shown = text && text[0];
        FrameShow(note, shown ? 1 : 0);
        if (shown)
            CtlTextSetCodedText(note, TextEncodeId(GM_ATTRIB_TEXT_NOTE));
        FrameInvalidateSize((uint32_t)frameId);
    }
    void Refresh() {
        const wchar_t* name = CharCliGetAccountNameData();
        uint32_t       account = FrameGetChild(m_frameId, GM_ATTRIB_STATS_CHILD_ACCOUNT);
        FrameShow(account, name && name[0] ? 1 : 0);
        if (name && name[0])
            CtlTextSetCodedText(account, TextEncode(TEXT_ACCOUNT, {TextParam(TEXT_PARAM_STR1, name)}));
        FrameSendMsg(FrameGetChild(m_frameId, GM_ATTRIB_STATS_CHILD_ROW), UICTLSTAT_MSG_SET_NUMBER,
                     (void*)(uintptr_t)CharCliGetAccountNameValue(ACCOUNT_VALUE), nullptr);
        FrameInvalidateSize(m_frameId);
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float font = FrameGetFontHeight(m_frameId);
        float       top = height, used = 0;
        for (uint32_t code : {GM_ATTRIB_STATS_CHILD_ACCOUNT, GM_ATTRIB_STATS_CHILD_NOTE, GM_ATTRIB_STATS_CHILD_SECTION,
                              GM_ATTRIB_STATS_CHILD_ROW}) {
            uint32_t child = FrameGetChild(m_frameId, code);
            if (!FrameIsShown(child))
                continue;
            FrameSize s = FrameMeasureSize(child, {width, MEASURE_HEIGHT});
            if (!wanted)
                FrameSetRect(child, {0, top - s.height}, {width, s.height});
            const float step = s.height + (code < GM_ATTRIB_STATS_CHILD_SECTION ? font : 0);
            top -= step;
            used += step;
        }
        if (wanted)
            *wanted = {width, used};
    }
};

// --- The window ------------------------------------------------------------------------------

class CGmAttribFrame : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, EXP_STYLES, GM_ATTRIB_CHILD_EXPERIENCE, GmAttribExpHeaderProc, nullptr, nullptr);
        uint32_t doll = FrameCreate(m_frameId, DOLL_STYLES, GM_ATTRIB_CHILD_DOLL, GmAgentDollProc, nullptr, nullptr);
        FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        FrameSendMsg(doll, AGENT_DOLL_MSG_PRESET, (void*)DOLL_PRESET, nullptr);
        FrameSendMsg(doll, AGENT_DOLL_MSG_VIEW, (void*)DOLL_VIEW, nullptr);
        uint32_t pages = FrameCreate(m_frameId, PAGES_STYLES, GM_ATTRIB_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
        uint32_t professions = FrameCreate(m_frameId, TEXT_STYLES, GM_ATTRIB_CHILD_PROFESSIONS, CtlTextProc, nullptr,
                                           nullptr);
        FrameSetTextStyle(professions, PROFESSIONS_TEXT_STYLE);
        uint32_t name = FrameCreate(m_frameId, TEXT_STYLES, GM_ATTRIB_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(name, NAME_TEXT_STYLE);
        const uint32_t player = MissionCliGetPlayerId();
        CodedString    coded = CharCliPlayerGetName(player);
        const wchar_t* plain = CharCliPlayerGetNameText(player);
        // The record's character name as a literal; the client's own name for
        // the player is a plain text too, so it is never taken as coded.
        if (plain && plain[0])
            CtlTextSetCodedText(name, TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, plain)}));
        else if (TextValidateCoded(coded))
            CtlTextSetCodedText(name, coded);
        AddPages(pages);
        SetProfessions();
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_PROFESSIONS_CHANGED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_ATTRIB_CHILD_PAGES && n->notifyId == CTL_PAGE_NOTIFY_SELECTED)
            s_pageLast = (int32_t)n->param;
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted) {
            *measure->wanted = {WINDOW_WIDTH, WINDOW_HEIGHT};
            Answer(1);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        const uint32_t* words = (const uint32_t*)param;
        if (hdr->msgId == UI_MSG_AGENT_PROFESSIONS_CHANGED && words && words[0] == CharCliAgentGetControlled())
            static_cast<CGmAttribFrame*>(ctl)->SetProfessions();
        return false;
    }

private:
    void AddPages(uint32_t pages) {
        const uint32_t     agent = CharCliAgentGetControlled();
        const CtlViewChild stats = {0, GmAttribStatsPageProc, nullptr};
        struct Row {
            uint32_t    tabText, pageStyle;
            int32_t     pageCode;
            FrameProc   pageProc;
            const void* pageParam;
        };
        const Row rows[] = {
            {TEXT_PAGE_FACTIONS, 0, GM_ATTRIB_PAGE_FACTIONS, GmAttribFactionsPageProc, nullptr},
            {TEXT_PAGE_TITLES, 0, GM_ATTRIB_PAGE_TITLES, GmAttribTitlesPageProc, nullptr},
            {TEXT_PAGE_STATS, VIEW_STYLES, GM_ATTRIB_PAGE_STATS, UiCtlViewProc, &stats},
            {TEXT_PAGE_ATTRIBUTES, LIST_STYLES, GM_ATTRIB_PAGE_ATTRIBUTES, GmAttribListProc, nullptr},
        };
        for (const Row& row : rows) {
            const CtlPageAdd add = {TextEncodeId(row.tabText), row.pageStyle, row.pageCode, row.pageProc, row.pageParam};
            uint32_t         page = CtlPageAddPage(pages, add);
            if (row.pageCode == GM_ATTRIB_PAGE_ATTRIBUTES && page)
                FrameSendMsg(page, GM_ATTRIB_LIST_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        }
        CtlPageSelectPage(pages, s_pageLast);
    }
    void SetProfessions() {
        const uint32_t agent = CharCliAgentGetControlled();
        const uint32_t primary = agent ? CharCliAgentGetProfessionPrimary(agent) : 0;
        const uint32_t secondary = agent ? CharCliAgentGetProfessionSecondary(agent) : 0;
        uint32_t       line = FrameGetChild(m_frameId, GM_ATTRIB_CHILD_PROFESSIONS);
        auto known = [](uint32_t p) { return p && p < CHAR_PROFESSION_UNKNOWN; };
        if (known(primary) && known(secondary)) {
            std::wstring first = TextEncodeId(ConstCharGetProfessionName(primary));
            CtlTextSetCodedText(line, TextEncode(TEXT_TWO_PROFESSIONS,
                                                 {TextParam(TEXT_PARAM_CODED1, first.c_str()),
                                                  TextParam(TEXT_PARAM_CODED1 + 1,
                                                            TextEncodeId(ConstCharGetProfessionName(secondary)))}));
        } else if (known(primary)) {
            CtlTextSetCodedText(line, TextEncodeId(ConstCharGetProfessionName(primary)));
        } else {
            CtlTextSetText(line, L"");
        }
        FrameInvalidateSize(m_frameId);
    }
    // The doll at the top left, the name and the professions beside it, the
    // experience header under the lower of them, the pages in the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, height};
            return;
        }
        auto      child = [&](uint32_t code) { return FrameGetChild(m_frameId, code); };
        const float textWidth = width - DOLL_SIZE - NAME_GAP > 0 ? width - DOLL_SIZE - NAME_GAP : 0;
        FrameSetRect(child(GM_ATTRIB_CHILD_DOLL), {0, height - DOLL_SIZE}, {DOLL_SIZE, DOLL_SIZE});
        FrameSize n = FrameMeasureSize(child(GM_ATTRIB_CHILD_NAME), {textWidth, MEASURE_HEIGHT});
        FrameSize p = FrameMeasureSize(child(GM_ATTRIB_CHILD_PROFESSIONS), {textWidth, MEASURE_HEIGHT});
        float     top = height - NAME_TOP;
        FrameSetRect(child(GM_ATTRIB_CHILD_NAME), {DOLL_SIZE + NAME_GAP, top - n.height}, {textWidth, n.height});
        top -= n.height + LINE_GAP;
        FrameSetRect(child(GM_ATTRIB_CHILD_PROFESSIONS), {DOLL_SIZE + NAME_GAP, top - p.height}, {textWidth, p.height});
        top -= p.height;
        float below = (top < height - DOLL_SIZE ? top : height - DOLL_SIZE) - HEADER_GAP;
        FrameSize e = FrameMeasureSize(child(GM_ATTRIB_CHILD_EXPERIENCE), {width, MEASURE_HEIGHT});
        FrameSetRect(child(GM_ATTRIB_CHILD_EXPERIENCE), {0, below - e.height}, {width, e.height});
        below -= e.height + PAGES_GAP;
        FrameSetRect(child(GM_ATTRIB_CHILD_PAGES), {0, 0}, {width, below > 0 ? below : 0});
    }
};

}  // namespace

// --- The rules -------------------------------------------------------------------------------

GmAttribBar GmAttribExperienceBar(uint32_t experience, uint32_t start, uint32_t term) {
    if (term == 0xffffffffu || term <= start)
        return {1, 1};
    if (experience < start || experience > term)
        LogMsg(2, "Attributes: experience %u outside its level [%u, %u], shown clamped", experience, start, term);
    const uint32_t clamped = experience < start ? start : experience > term ? term : experience;
    return {term - start, clamped - start};
}

GmAttribBtnState GmAttribDecreaseState(const CharClient::AttribEntry& entry, uint32_t mapKind, bool pvpFlagged) {
    return {entry.baseValue > 0, mapKind == MISSION_MAP_OUTPOST || pvpFlagged,
            entry.rankCost > 0 ? (uint32_t)entry.rankCost : 0};
}

GmAttribBtnState GmAttribIncreaseState(const CharClient::AttribEntry& entry, int32_t points, uint32_t mapKind,
                                       uint32_t missionFlags) {
    const bool raisable = entry.nextRankCost != -1;
    const bool barred = (missionFlags & GM_ATTRIB_MISSION_NO_RAISE) && mapKind != MISSION_MAP_OUTPOST;
    return {raisable, raisable && entry.nextRankCost >= 0 && points >= entry.nextRankCost && !barred,
            raisable ? (uint32_t)entry.nextRankCost : 0};
}

uint32_t GmAttribRankShown(const CharClient::AttribEntry& entry) {
    return entry.value > 0 ? (uint32_t)entry.value : 0;
}

uint32_t GmAttribRankColor(const CharClient::AttribEntry& entry) {
    return entry.value < entry.baseValue ? GM_ATTRIB_RANK_BELOW
           : entry.value > entry.baseValue ? GM_ATTRIB_RANK_ABOVE
                                           : GM_ATTRIB_RANK_EQUAL;
}

int32_t GmAttribPageLast() { return s_pageLast; }
void    GmAttribPageLastResetForTest() { s_pageLast = GM_ATTRIB_PAGE_FACTIONS; }

uint32_t GmAttribFrameProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribFrame>(hdr, param, result);
}
uint32_t GmAttribExpHeaderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribExpHeader>(hdr, param, result);
}
uint32_t GmAttribCharStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribCharStat>(hdr, param, result);
}
uint32_t GmAttribStatsPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribStatsPage>(hdr, param, result);
}
