// The damage monitor and its entries: which entry a hit goes to, the
// entries' ageing and fading, and their layout.
#include "sk/ui/game/hud/GmDmgMonitor.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiPalette.h"

#include <cmath>
#include <vector>

namespace {

// Routes each damage record to an entry in the list and lets the entries age by themselves. The
// window keeps no table of skills: for each hit it walks the list and asks every entry what it
// holds, then answers with set, add and reset messages. An entry's skill number doubles as its
// state, with 0 meaning free, so an entry that has faded out stays in the list to be taken again.
// Setting an entry restarts its age and opacity but not its count, which is why the order of
// messages differs between a repeated hit and a reused entry.
constexpr uint32_t LIST_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr uint32_t NAME_STYLES = FRAME_STYLE_RELAYOUT_PARENT, COUNT_STYLES = 0x8101;
constexpr uint32_t TEXT_FORMAT = 16, TEXT_STYLE = 7;
constexpr float    ICON_SIDE = 32, COUNT_MIN_WIDTH = 25, NAME_MIN_WIDTH = 100, RIGHT_SHARE = 0.75f;
// An entry counts as gone a little before opacity 0, so freeing it does not depend on the fade
// landing exactly on its end value.
constexpr float    FREE_OPACITY = 0.05f;
constexpr uint32_t TIP_LEFT_TOP = FRAME_TIP_LEFT | FRAME_TIP_TOP, TIP_RIGHT_TOP = FRAME_TIP_RIGHT | FRAME_TIP_TOP;

// Where the monitor stands unless the player moved it: on the left, from
// 150 below the middle of the screen's height to 150 above it.
const FramePosition s_place = {FRAME_ANCHOR_LEFT, 8, 150, 228, 150};

uint32_t Child(uint32_t frame, uint32_t code) { return FrameGetChild(frame, code); }

bool ControlledLiesDead() {
    // Zeroed first, so a call that fills nothing in reads as not dead.
    AvCharStat energy = {};
    AvGetEnergy(CharCliAgentGetControlled(), &energy);
    return (energy.status & CHAR_STATUS_DEAD) != 0;
}

// --- An entry -------------------------------------------------------------------

class GmDmgMonitorEntry : public CUiCtl {
public:
    // Seconds since the last Set. It also decides which entry is replaced when the window is full.
    float    m_age = 0;
    // The count starts at 1 because an entry is made for a hit that has already happened. The sum
    // is the total damage of the counted hits, and skill 0 marks the entry as free.
    uint32_t m_count = 1, m_sum = 0, m_skill = 0;
    // True once the fade-out has been started, so that it is started once and not on every render.
    bool     m_fading = false;

    // The children are made before the create parameter is applied, since Set writes the name, the
    // icon and the count into them.
    void OnCreate(void* record) override {
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        if (uint32_t icon = FrameCreate(m_frameId, FRAME_STYLE_RELAYOUT_PARENT, GM_DMG_ENTRY_CHILD_ICON,
                                        GmCtlSkillImageProc, nullptr, nullptr))
            FrameSetMouseFlags(icon, FRAME_MOUSE_HOVER, 0);
        CreateText(GM_DMG_ENTRY_CHILD_NAME, NAME_STYLES);
        CreateText(GM_DMG_ENTRY_CHILD_COUNT, COUNT_STYLES);
        FrameShow(Child(m_frameId, GM_DMG_ENTRY_CHILD_COUNT), 0);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        if (const GmDmgMonitorHit* hit = (const GmDmgMonitorHit*)CreateParam(record))
            Set(*hit);
    }

    void OnRender(void* record) override {
        if (record)
            Age(*(const float*)record);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Layout(size->contentWidth, size->contentHeight);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The height depends on the font alone, not on the texts, so the window can work out how
        // many entries fit without asking them.
        if (measure && measure->wanted) {
            *measure->wanted = {-1.0f, GmDmgMonitorEntryHeight(FrameGetFontHeight(m_frameId))};
            Answer(1);
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmDmgMonitorEntry* self = static_cast<GmDmgMonitorEntry*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        // Touches only the count; the sum and skill stay until the set message that Reuse sends
        // next.
        case GM_DMG_ENTRY_MSG_RESET: self->SetCount(1); return true;
        case GM_DMG_ENTRY_MSG_GET_AGE:
            if (result)
                *(float*)result = self->m_age;
            return true;
        case GM_DMG_ENTRY_MSG_GET_HIT:
            if (result)
                *(GmDmgMonitorHit*)result = {self->m_sum, self->m_skill};
            return true;
        case GM_DMG_ENTRY_MSG_ADD_HIT: self->SetCount(self->m_count + 1); return true;
        case GM_DMG_ENTRY_MSG_SET:
            // Unlike the getters, which tolerate a null result, a set needs its record.
            if (!param)
                ErrAssert("hit", __FILE__, __LINE__);
            self->Set(*(const GmDmgMonitorHit*)param);
            return true;
        case GM_DMG_ENTRY_MSG_GET_COUNT:
            if (result)
                *(uint32_t*)result = self->m_count;
            return true;
        default: return false;
        }
    }

private:
    void CreateText(uint32_t code, uint32_t styles) {
        uint32_t text = FrameCreate(m_frameId, styles, code, CtlTextMlProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return;
        FrameSetTextStyle(text, TEXT_STYLE);
        CtlTextMlSetFormat(text, TEXT_FORMAT);
        CtlTextMlSetTextColor(text, UI_COLOR_TEXT);
        FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
    }

    // The text is rewritten only for counts above 1. A count of 1 just hides it, so the old text
    // may remain in the hidden frame.
    void SetCount(uint32_t count) {
        m_count = count;
        uint32_t text = Child(m_frameId, GM_DMG_ENTRY_CHILD_COUNT);
        if (count > 1)
            CtlTextMlSetCodedText(text, TextEncode(GM_DMG_TEXT_COUNT, {TextParam(TEXT_PARAM_NUM1, count)}));
        FrameShow(text, count > 1);
    }

    // Stores the sum as given instead of adding to it, and leaves m_count alone. A repeated hit
    // therefore needs an add message after this one, and a reused entry a reset before it.
    void Set(const GmDmgMonitorHit& hit) {
        // Starts from the present opacity, so an entry hit in the middle of its fade-out comes
        // back from where it is without a jump.
        FrameFade(m_frameId, FrameGetOpacity(m_frameId), 1.0f, GM_DMG_ENTRY_FADE, FRAME_FADE_FROM_SOURCE);
        m_fading = false;
        m_age = 0;
        m_sum = hit.amount;
        m_skill = hit.skill;
        // The skill number is used to look up the skill table and must be below CONST_SKILLS;
        // OnDamage drops other numbers before they reach an entry.
        CtlTextMlSetCodedText(Child(m_frameId, GM_DMG_ENTRY_CHILD_NAME),
                              TextEncodeId(ConstSkillGetData(hit.skill)->nameText));
        const uint32_t icon = Child(m_frameId, GM_DMG_ENTRY_CHILD_ICON);
        FrameSendMsg(icon, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)hit.skill, nullptr);
        GmTipSkillSet(icon, {hit.skill, 0, TIP_SKILL_POWER_DEFAULT, 0, 0});
        const bool right = OnTheRight();
        FrameSetTooltipStyle(icon, right ? TIP_LEFT_TOP : TIP_RIGHT_TOP, right ? TIP_RIGHT_TOP : TIP_LEFT_TOP, {0, 0});
        SetCount(m_count);
    }

    // An entry on the screen's right quarter opens its tip to the left.
    bool OnTheRight() const { return FrameGetRect(m_frameId).right > FrameGetRootSize().width * RIGHT_SHARE; }

    // The focus may lie on a frame inside the icon, so descendants count as the icon too.
    bool Hovered() const {
        uint32_t icon = Child(m_frameId, GM_DMG_ENTRY_CHILD_ICON), focus = FrameGetMouseFocus();
        return icon && (FrameHasMouseFocus(icon) || (focus && FrameIsAncestor(icon, focus)));
    }

    // Entries stay while the character lies dead and while the mouse rests
    // on their icon; otherwise they fade once they are old, and are free
    // when nearly gone.
    void Age(float seconds) {
        // The age runs on even while the entry is held back below. An entry older than 4.75
        // seconds thus begins to fade on the first render after the hold ends, and Oldest still
        // compares true ages.
        m_age += seconds;
        if (!m_skill || Hovered() || (!MissionCliIsObserving() && ControlledLiesDead()))
            return;
        if (m_age <= GM_DMG_ENTRY_STAY)
            return;
        // Without this test each render would start the fade again from full opacity and it could
        // not finish.
        if (!m_fading) {
            m_fading = true;
            FrameFade(m_frameId, 1.0f, 0.0f, GM_DMG_ENTRY_FADE, FRAME_FADE_FROM_SOURCE);
        }
        // Freeing clears only the skill. The frame keeps its place in the list, where OnDamage
        // finds it by the zero.
        if (FrameGetOpacity(m_frameId) < FREE_OPACITY)
            m_skill = 0;
    }

    // The icon on the screen's outer side, the count beside it and the name
    // beyond, when 100 units remain for it.
    void Layout(float width, float height) {
        const float line = FrameGetFontHeight(m_frameId), half = line / 2;
        const bool  right = OnTheRight();
        // Takes x as the distance from the icon's side and mirrors it on the right: with width
        // 300, x 40 and w 25 the child stands at 235. The height is held at 0 when the entry is
        // lower than half a line.
        auto place = [&](uint32_t code, float x, float w) {
            if (uint32_t child = Child(m_frameId, code))
                FrameSetRect(child, {right ? width - x - w : x, half}, {w, std::fmax(height - half, 0.0f)});
        };
        if (uint32_t icon = Child(m_frameId, GM_DMG_ENTRY_CHILD_ICON)) {
            FrameSetRect(icon, {right ? width - ICON_SIDE : 0, half}, {ICON_SIDE, ICON_SIDE});
            const uint32_t side = right ? TIP_RIGHT_TOP : TIP_LEFT_TOP;
            FrameSetTooltipStyle(icon, side, side, {right ? -ICON_SIDE : ICON_SIDE, 0});
        }
        // With a line height of 16 the count begins at 40. At its least width of 25 the name
        // begins at 40 + 25 + 16 = 81, so the name shows from an entry width of 181.
        float x = half + ICON_SIDE;
        if (uint32_t count = Child(m_frameId, GM_DMG_ENTRY_CHILD_COUNT)) {
            // The width is set aside whether or not the count is shown, so the name does not shift
            // when a second hit makes the count appear.
            const float w = std::fmax(COUNT_MIN_WIDTH, FrameMeasureSize(count, FrameSize{width, height}).width);
            place(GM_DMG_ENTRY_CHILD_COUNT, x, w);
            x += w + line;
        }
        const uint32_t name = Child(m_frameId, GM_DMG_ENTRY_CHILD_NAME);
        const bool     room = width - x >= NAME_MIN_WIDTH;
        FrameShow(name, room);
        if (room)
            place(GM_DMG_ENTRY_CHILD_NAME, x, width - x);
    }
};

// --- The window -----------------------------------------------------------------

class GmDmgMonitor : public CUiCtl {
public:
    // Zero until the first usable size arrives. Until then no entry can be added, and with an
    // empty list a hit is dropped.
    float    m_height = 0;
    // Only ever counts up, so a new entry does not take the code of one deleted by OnSize.
    uint32_t m_nextCode = 0;

    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        FrameSetPosition(m_frameId, &s_place);
        if (uint32_t list = FrameCreate(m_frameId, LIST_STYLES, GM_DMG_MONITOR_CHILD_LIST, CtlFrameListProc, nullptr,
                                        nullptr))
            FrameSetMouseFlags(list, 0, 0xFFFFFFFF);
        FrameRegisterMsg(m_frameId, UI_MSG_SKILL_DAMAGE_TAKEN);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // A collapsed window is ignored, which keeps the entries and the last good height.
        if (!size || size->contentWidth <= 0 || size->contentHeight <= 0)
            return;
        m_height = size->contentHeight;
        const float entry = EntryHeight();
        // Keeps one entry more than fits whole: a height of 200 with entries of 40 gives 5 + 1 =
        // 6. OnDamage is stricter and adds only where the whole entry fits.
        const size_t keep = (size_t)std::floor(m_height / entry) + 1;
        std::vector<uint32_t> codes = EntryCodes();
        // Deletes from the end of the list, so the entries at the front survive. The codes are a
        // copy taken beforehand and stay usable while items go.
        for (size_t i = codes.size(); i > keep; --i)
            CtlFrameListDeleteItem(List(), codes[i - 1]);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_SKILL_DAMAGE_TAKEN)
            return false;
        *answer = 0;
        if (param)
            static_cast<GmDmgMonitor*>(ctl)->OnDamage(*(const GmDmgMonitorHit*)param);
        return true;
    }

private:
    uint32_t List() const { return Child(m_frameId, GM_DMG_MONITOR_CHILD_LIST); }
    float    EntryHeight() const { return GmDmgMonitorEntryHeight(FrameGetFontHeight(m_frameId)); }

    // The entries' frames in list order.
    std::vector<uint32_t> Entries(std::vector<uint32_t>* codes = nullptr) const {
        std::vector<uint32_t> frames;
        uint32_t              frame = 0;
        // The end is told by the frame, not by the code, because 0 is the code of the first entry
        // made.
        uint32_t              code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_FIRST, 0, &frame);
        while (frame) {
            frames.push_back(frame);
            if (codes)
                codes->push_back(code);
            // Cleared before each step so that a frame left over from the previous one cannot keep
            // the loop running.
            frame = 0;
            code = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_AFTER, code, &frame);
        }
        return frames;
    }
    std::vector<uint32_t> EntryCodes() const {
        std::vector<uint32_t> codes;
        Entries(&codes);
        return codes;
    }

    // The reset goes first because Set redraws the count it finds; the new hit's amount then
    // replaces the old sum.
    static void Reuse(uint32_t entry, const GmDmgMonitorHit& hit) {
        FrameSendMsg(entry, GM_DMG_ENTRY_MSG_RESET, nullptr, nullptr);
        FrameSendMsg(entry, GM_DMG_ENTRY_MSG_SET, (void*)&hit, nullptr);
    }

    void OnDamage(GmDmgMonitorHit hit) {
        if (!hit.skill)
            return;
        // This test must precede the help guide and the entries, which both take the number as a
        // valid skill.
        if (hit.skill >= CONST_SKILLS) {
            LogMsg(2, "Damage monitor: skill %u is not in the skill table; the hit is dropped", hit.skill);
            return;
        }
        HelpGuideGetSkillEntry(hit.skill);
        const std::vector<uint32_t> entries = Entries();
        uint32_t                    free = 0;
        for (uint32_t entry : entries) {
            GmDmgMonitorHit held = {0, 0};
            FrameSendMsg(entry, GM_DMG_ENTRY_MSG_GET_HIT, nullptr, &held);
            if (held.skill == hit.skill) {
                // The total is formed here because the set message replaces the stored sum: 30
                // held and a hit of 12 are sent as 42. The add message then raises the count.
                GmDmgMonitorHit sum = {held.amount + hit.amount, hit.skill};
                FrameSendMsg(entry, GM_DMG_ENTRY_MSG_SET, &sum, nullptr);
                FrameSendMsg(entry, GM_DMG_ENTRY_MSG_ADD_HIT, nullptr, nullptr);
                return;
            }
            // The first free entry is remembered, but the search goes on, since a later entry may
            // already hold this skill and a second one for it must not appear.
            if (!held.skill && !free)
                free = entry;
        }
        // A free entry is preferred to a new one. With entries of 40 and 4 in the list, a new one
        // needs a height of at least 200; otherwise the oldest gives way.
        if (free) {
            Reuse(free, hit);
        } else if (m_height >= EntryHeight() * (float)(entries.size() + 1)) {
            CtlFrameListAddItem(List(), {0, m_nextCode++, GmDmgMonitorEntryProc, &hit});
        } else if (uint32_t oldest = Oldest(entries)) {
            Reuse(oldest, hit);
        }
        // Else the window holds no entry at all: the hit is dropped.
    }

    static uint32_t Oldest(const std::vector<uint32_t>& entries) {
        uint32_t oldest = 0;
        // Starts below any real age so that an entry of age 0 can still be chosen. On equal ages
        // the earlier one in the list wins, and an empty list gives 0.
        float    greatest = -1;
        for (uint32_t entry : entries) {
            float age = 0;
            FrameSendMsg(entry, GM_DMG_ENTRY_MSG_GET_AGE, nullptr, &age);
            if (age > greatest) {
                greatest = age;
                oldest = entry;
            }
        }
        return oldest;
    }
};

}  // namespace

// A line height of 16 gives 40. Both the entry's own measuring and the window's capacity use this,
// so the two agree.
float GmDmgMonitorEntryHeight(float lineHeight) { return lineHeight / 2 + 32; }

uint32_t GmDmgMonitorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmDmgMonitor>(hdr, param, result);
}

uint32_t GmDmgMonitorEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmDmgMonitorEntry>(hdr, param, result);
}
