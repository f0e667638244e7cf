// The skill stat control: its figures, its icon list (art 9131, eleven
// 16 x 16 icons) and its live tooltip.
#include "sk/ui/controls/GmCtlSkStat.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <string>

namespace {

// The art file behind s_iconImageList. ClassInit turns its number into a path and cuts the icons
// from it.
constexpr uint32_t ART_ICONS = 9131;
constexpr uint32_t TEXT_NONE = 3, TEXT_NUMBER = 4, TEXT_UPKEEP = 5, TEXT_COST_PHRASE = 858;
// Indexed by kind. The largest entry, 10, is the last of the eleven images that ClassInit loads,
// so a larger number here needs a larger list there.
constexpr uint32_t ICONS[GM_CTL_SKILL_STAT_TYPES] = {8, 4, 5, 1, 7, 2, 3, 0, 6, 10};
// Indexed by kind as well. Kinds 0, 8 and 9 carry text 3, the same id as TEXT_NONE.
constexpr uint32_t TIPS[GM_CTL_SKILL_STAT_TYPES]  = {3, 905, 906, 907, 73188, 910, 908, 909, 3, 3};
constexpr uint32_t CHILD_ICON = 0, CHILD_VALUE = 1;
constexpr uint32_t ICON_STYLES = 768, VALUE_STYLES = 0x88300, VALUE_TEXT_STYLE = 1;
constexpr uint32_t PLACE_RIGHT_CONSUMED = 138;
constexpr float    GAP = 4;

// Shared by all controls of the class and owned by ClassInit and ClassTerm. OnCreate copes with a
// null list.
HFrameImageList s_iconImageList;

// Guards the table lookups: ICONS and TIPS have exactly GM_CTL_SKILL_STAT_TYPES entries, so a kind
// of 10 would read past them.
void CheckKind(uint32_t kind) {
    if (kind >= GM_CTL_SKILL_STAT_TYPES)
        ErrAssert("statType < GM_CTL_SKILL_STAT_TYPES", __FILE__, __LINE__);
}

CodedString Number(uint32_t n) { return TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, n)}); }
// The number is copied into a string of its own first, because coded text lives in the thread's
// text buffer and the outer TextEncode needs it as a parameter while it encodes.
CodedString Phrase(uint32_t n) {
    std::wstring number = Number(n);
    return TextEncode(TEXT_COST_PHRASE, {TextParam(TEXT_PARAM_CODED1, number.c_str())});
}

// The tooltip's create parameter and its content: the kind's tip text with
// the value inside.
struct TipCreate {
    // Must stay the first member: MakeTip receives a pointer to the base and casts it back to the
    // whole TipCreate.
    UiTipCreateParam base;
    uint32_t         skill, kind;
};
// The text is built once, in the constructor, and neither filters nor subscribes to messages, so
// an open tooltip keeps the figure it was made with.
class CStatTip : public CUiTipContent {
public:
    explicit CStatTip(const TipCreate& create) {
        std::wstring value = GmCtlSkillStatValue(create.skill, create.kind);
        m_text = TextEncode(GmCtlSkillStatTipText(create.kind), {TextParam(TEXT_PARAM_CODED1, value.c_str())});
    }
    // The pointer leads into m_text and is good only as long as this object lives.
    const wchar_t* GetText() override { return m_text.c_str(); }
    uint32_t FilterMsg(const FrameMsgHdr*, void*, void*) override { return 0; }
    void GetSubscriptions(TArray<uint32_t>*) override {}

private:
    std::wstring m_text;
};
// Valid only for a parameter that is really a TipCreate, as OnCreate passes. The new object
// belongs to the caller.
CUiTipContent* MakeTip(const UiTipCreateParam* param) { return new CStatTip(*(const TipCreate*)param); }

// OnCreate builds an icon child and a text child, OnMeasure reports their joint size and OnSize
// places them. Skill and kind are fixed at creation; no message here changes them.
class GmCtlSkillStat : public CUiCtl {
public:
    uint32_t m_skill = 0, m_kind = 0;

    void OnCreate(void* record) override {
        const GmCtlSkillStatCreate* create = (const GmCtlSkillStatCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // Checked before the kind is stored or used, as the icon, the value and the tooltip all
        // depend on it.
        CheckKind(create->kind);
        m_skill = create->skillId;
        m_kind  = create->kind;
        CtlImageListImage icon = {s_iconImageList, (int32_t)GmCtlSkillStatIcon(m_kind)};
        // The icon child is created even when the image list is missing, with no image, so that
        // OnSize and OnMeasure still have a child to look up.
        FrameCreate(m_frameId, ICON_STYLES, CHILD_ICON, CtlImageListProc, s_iconImageList ? &icon : nullptr, nullptr);
        if (uint32_t value = FrameCreate(m_frameId, VALUE_STYLES, CHILD_VALUE, CtlTextProc, nullptr, nullptr)) {
            FrameSetTextStyle(value, VALUE_TEXT_STYLE);
            CtlTextSetCodedText(value, GmCtlSkillStatValue(m_skill, m_kind));
        }
        // The tooltip is given skill and kind, not finished text; CStatTip encodes the text when
        // MakeTip is called.
        const TipCreate tip = {{MakeTip}, m_skill, m_kind};
        FrameSetTooltip(m_frameId, 0, UiTipProc, &tip, sizeof(tip));
    }

    // The icon at the right edge, the value to its left.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        // The icon goes first: both placements work on the same margins, and the value gets what
        // is left of them.
        FramePlaceInMargins(FrameGetChild(m_frameId, CHILD_ICON), PLACE_RIGHT_CONSUMED, &margins, nullptr);
        FrameMarginsShrink(GAP, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(FrameGetChild(m_frameId, CHILD_VALUE), PLACE_RIGHT_CONSUMED, &margins, nullptr);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        const FrameSize unlimited = {0, 0};
        // The widths add up and the larger height wins: an icon of 16 x 16 and a value of 20 x 12
        // want 36 x 16.
        FrameSize icon  = FrameMeasureSize(FrameGetChild(m_frameId, CHILD_ICON), unlimited);
        FrameSize value = FrameMeasureSize(FrameGetChild(m_frameId, CHILD_VALUE), unlimited);
        *measure->wanted = {icon.width + value.width, icon.height > value.height ? icon.height : value.height};
        Answer(1);
    }

    static void ClassInit() {
        if (s_iconImageList)
            ErrAssert("!s_iconImageList", __FILE__, __LINE__);
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(ART_ICONS, path);
        // Cells of 16 x 16 in art of 128 x 32 make two rows of eight, of which the list takes the
        // first eleven.
        const uint32_t imgDims[2] = {16, 16}, artDims[2] = {128, 32};
        s_iconImageList = FrameImageListCreateFromArt(19, 7, 18, imgDims, artDims, path, 11);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_iconImageList);
        // Cleared so that the assertion in ClassInit holds if the class is initialised again.
        s_iconImageList = nullptr;
    }
};

}  // namespace

uint32_t GmCtlSkillStatTipText(uint32_t kind) {
    CheckKind(kind);
    return TIPS[kind];
}

uint32_t GmCtlSkillStatIcon(uint32_t kind) {
    CheckKind(kind);
    return ICONS[kind];
}

// Reads the skill's facts and formats the one figure asked for. Both the value child and the
// tooltip take their text from here, so the two agree.
CodedString GmCtlSkillStatValue(uint32_t skill, uint32_t kind) {
    CheckKind(kind);
    SkillListFacts f;
    SkillListGetFacts(skill, &f);
    switch (kind) {
    // The stored adrenaline is turned into strikes first: 130 points at 25 a strike show as 6.
    case GM_CTL_SKILL_STAT_ADRENALINE: return Number(SkillListStrikes(f.adrenaline));
    case GM_CTL_SKILL_STAT_FIVE: return Phrase(5);
    case GM_CTL_SKILL_STAT_ENERGY: return Number(f.energy);
    case GM_CTL_SKILL_STAT_SACRIFICE: return Phrase(f.healthSacrifice);
    // A negative activation is shown as zero.
    case GM_CTL_SKILL_STAT_ACTIVATION: return GmSkFormatQuarters(f.activation >= 0 ? f.activation : 0);
    case GM_CTL_SKILL_STAT_RECHARGE: return Number(f.recharge);
    // The upkeep text gets a fixed 1; no amount is read from the facts.
    case GM_CTL_SKILL_STAT_UPKEEP: return TextEncode(TEXT_UPKEEP, {TextParam(TEXT_PARAM_NUM1, 1u)});
    case GM_CTL_SKILL_STAT_SPECIAL: return Number(f.specialCost);
    // Kinds 0 and 8 end here.
    default: return TextEncodeId(TEXT_NONE);
    }
}

uint32_t GmCtlSkillStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillStat>(hdr, param, result);
}

uint32_t GmCtlEditDropFocusProc(const FrameMsgHdr* hdr, void* param, void* result) {
    constexpr uint32_t FIRST_NOTIFY = 9, LAST_NOTIFY = 11;
    switch (hdr->msgId) {
    // Names the edit field as the base class, so this procedure adds the focus rule and leaves the
    // rest to it.
    case FRAME_MSG_GET_BASE:
        if (param)
            *((FrameGetBaseMsg*)param)->baseProc = UiCtlEditFieldProc;
        return 0;
    case FRAME_MSG_NOTIFY_SELF:
        if (const FrameNotifyMsg* note = (const FrameNotifyMsg*)param) {
            const uint32_t id = note->notifyId;
            // The range test comes first and keeps the shift within 0 to 2. Notification 10 tests
            // bit 1 << 1, which is 0x2; if the class flags have it, the focus stays.
            if (id >= FIRST_NOTIFY && id <= LAST_NOTIFY && !(hdr->classFlags & (1u << (id - FIRST_NOTIFY))))
                FrameSetKeyFocus(0);
        }
        // No return here: the notification still goes on to FrameDefProc after the focus is
        // dropped.
        break;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
