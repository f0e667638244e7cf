// The unlock pages' reward points panel and account features summary, and
// the linked-skill rule of the skill pages.
#include "sk/ui/game/vendor/VnUnlock.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstText.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiAccountFeature.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t TEXT_NONE          = 3;
constexpr uint32_t TEXT_NO_NAME       = 100298;
constexpr uint32_t TEXT_BALANCE       = 1070;
constexpr uint32_t TEXT_ITEM_FREE     = 1074;
constexpr uint32_t TEXT_ITEM_COST     = 1075;
constexpr uint32_t TEXT_SKILL_FREE    = 1080;
constexpr uint32_t TEXT_SKILL_COST    = 1081;
constexpr uint32_t TEXT_SUMMARY_ITEM  = 1065;
constexpr uint32_t TEXT_SUMMARY_LIST  = 1066;
constexpr uint32_t TEXT_SUMMARY_TWO   = 1067;
constexpr uint32_t TEXT_SUMMARY_FRONT = 1068;
constexpr uint32_t TEXT_SUMMARY_LAST  = 1069;
// Decides which way a linked pair is followed: VnSkillShown follows the link of a row without this
// flag, VnSkillRequested that of a row with it.
constexpr uint32_t SKILL_FLAG_VARIANT = 0x400000;

bool IsSkillKind(uint32_t kind) { return kind == VN_UNLOCK_KIND_SKILL || kind == VN_UNLOCK_KIND_SKILL_ELITE; }

uint32_t Balance() { return CharCliStatGet(VN_STAT_REWARD_POINTS); }

// True when an account unlock can pay instead of points. The range test comes first because
// VnUnlockAccountType answers ACCOUNT_UNLOCK_TYPES for kinds without a type, and that value must
// not reach the feature lookup.
bool Free(uint32_t kind) {
    const uint32_t type = VnUnlockAccountType(kind);
    return type < ACCOUNT_UNLOCK_TYPES && UiAccountFeatureGetAvailable(type) != 0;
}

// A type whose name id is TEXT_NO_NAME is shown with TEXT_NONE instead.
CodedString TypeName(uint32_t type) {
    const uint32_t name = UiAccountFeatureGetNameId(type);
    return TextEncodeId(name == TEXT_NO_NAME ? TEXT_NONE : name);
}

}  // namespace

// Maps an unlock kind to the account feature type that would pay for it. Both item kinds prefer
// their own type and fall back to type 1 without checking that type 1 has anything left, so
// callers must still test the count. With type 0 at 0 and type 1 at 2, VN_UNLOCK_KIND_ITEM gives
// 1; with both at 0 it also gives 1.
uint32_t VnUnlockAccountType(uint32_t kind) {
    switch (kind) {
    case VN_UNLOCK_KIND_ITEM: return UiAccountFeatureGetAvailable(0) ? 0 : 1;
    case VN_UNLOCK_KIND_ITEM_TARGETED: return UiAccountFeatureGetAvailable(2) ? 2 : 1;
    case VN_UNLOCK_KIND_SKILL: return 3;
    case VN_UNLOCK_KIND_SKILL_ELITE: return 4;
    // One past the last type: Free rejects it, and the summary's highlight matches nothing.
    default: return ACCOUNT_UNLOCK_TYPES;
    }
}

// An available account unlock makes any price affordable; otherwise the balance must reach the
// price. At price 500 a balance of 500 passes and 499 fails, unless Free(kind) holds. Kinds from
// VN_UNLOCK_KIND_NONE up are refused even at price 0.
bool VnUnlockCanAfford(uint32_t kind, uint32_t price, uint32_t balance) {
    if (kind >= VN_UNLOCK_KIND_NONE)
        return false;
    return Free(kind) || balance >= price;
}

// The balance style is tested first, so kind is ignored there and value is the balance. Otherwise
// value is a price, which is left out of the text when an account unlock covers it.
CodedString VnRewardPointsText(bool balanceStyle, uint32_t kind, uint32_t value) {
    if (balanceStyle)
        return TextEncode(TEXT_BALANCE, {TextParam(TEXT_PARAM_NUM1, value)});
    if (kind >= VN_UNLOCK_KIND_NONE)
        return TextEncodeId(TEXT_NONE);
    // The text names one unlock of the type that would pay, not how many remain.
    if (Free(kind))
        return TextEncode(IsSkillKind(kind) ? TEXT_SKILL_FREE : TEXT_ITEM_FREE,
                          {TextParam(TEXT_PARAM_NUM1, 1u), TextParam(TEXT_PARAM_CODED1, TypeName(VnUnlockAccountType(kind)))});
    return TextEncode(IsSkillKind(kind) ? TEXT_SKILL_COST : TEXT_ITEM_COST, {TextParam(TEXT_PARAM_NUM1, value)});
}

bool VnAccountFeaturesDepleted() {
    for (uint32_t type = 0; type < ACCOUNT_UNLOCK_TYPES; ++type)
        if (UiAccountFeatureGetAvailable(type))
            return false;
    return true;
}

// Builds one nested coded string from the types that still have unlocks, with the one that would
// pay for highlightKind in colour. The strings are held in a vector because the text parameters
// take plain pointers into them.
CodedString VnAccountFeaturesText(uint32_t highlightKind) {
    const uint32_t           highlighted = VnUnlockAccountType(highlightKind);
    std::vector<std::wstring> items;
    // Runs from the highest type down to 0; testing before the decrement keeps the unsigned
    // counter from wrapping inside the body.
    for (uint32_t type = ACCOUNT_UNLOCK_TYPES; type-- > 0;) {
        const uint32_t count = UiAccountFeatureGetAvailable(type);
        if (!count)
            continue;
        CodedString item = TextEncode(TEXT_SUMMARY_ITEM, {TextParam(TEXT_PARAM_NUM1, count),
                                                          TextParam(TEXT_PARAM_CODED1, TypeName(type))});
        if (type == highlighted)
            item = ConstTextInColour(L"@Quest", item);
        items.emplace_back(item);
    }
    std::wstring list;
    const size_t n = items.size();
    if (n == 0)
        list = TextEncodeId(TEXT_NONE);
    else if (n == 1)
        list = items[0];
    else if (n == 2)
        list = TextEncode(TEXT_SUMMARY_TWO, {TextParam(TEXT_PARAM_CODED1, items[0].c_str()),
                                             TextParam(TEXT_PARAM_CODED1 + 1, items[1].c_str())});
    else {
        // Three or more items nest from the back: the last two are joined first, then each earlier
        // item is put in front of the result. For a, b, c, d this makes LAST(c, d), then FRONT(b,
        // ...), then FRONT(a, ...).
        list = TextEncode(TEXT_SUMMARY_LAST, {TextParam(TEXT_PARAM_CODED1, items[n - 2].c_str()),
                                              TextParam(TEXT_PARAM_CODED1 + 1, items[n - 1].c_str())});
        // Starts at n - 3, since the last two items are already in list; with n = 3 it runs once,
        // for item 0.
        for (size_t i = n - 2; i-- > 0;)
            list = TextEncode(TEXT_SUMMARY_FRONT, {TextParam(TEXT_PARAM_CODED1, items[i].c_str()),
                                                   TextParam(TEXT_PARAM_CODED1 + 1, list.c_str())});
    }
    return TextEncode(TEXT_SUMMARY_LIST, {TextParam(TEXT_PARAM_CODED1, list.c_str())});
}

// Swaps an unflagged skill for its linked one and leaves a flagged skill alone. If unflagged 10
// links to flagged 20 and 20 links back, both 10 and 20 give 20 here, while VnSkillRequested gives
// 10 for both. Ids outside the table, and rows whose link is outside it, come back unchanged.
uint32_t VnSkillShown(uint32_t skill) {
    if (skill >= CONST_SKILLS)
        return skill;
    const ConstSkillData* row = ConstSkillGetData(skill);
    return row->linkedSkill < CONST_SKILLS && !(row->flags & SKILL_FLAG_VARIANT) ? row->linkedSkill : skill;
}

// The opposite direction of VnSkillShown: only a flagged skill is swapped for its link.
uint32_t VnSkillRequested(uint32_t skill) {
    if (skill >= CONST_SKILLS)
        return skill;
    const ConstSkillData* row = ConstSkillGetData(skill);
    return row->linkedSkill < CONST_SKILLS && (row->flags & SKILL_FLAG_VARIANT) ? row->linkedSkill : skill;
}

namespace {

constexpr uint32_t CHILD_TEXT = 0;

// --- The reward points panel ------------------------------------------------------------------

class CVnRewardPoints : public CUiCtl {
public:
    void OnCreate(void*) override {
        m_balanceStyle = FrameTestStyles(m_frameId, VN_REWARD_STYLE_BALANCE) != 0;
        m_color = FrameTestStyles(m_frameId, VN_REWARD_STYLE_COLOR) != 0;
        // The text child must exist before Rebuild, which writes its text and colour.
        FrameCreate(m_frameId, 0x380, CHILD_TEXT, CtlTextProc, nullptr, L"Text");
        // In the price style the value stays 0 until VN_REWARD_MSG_SET_PRICE arrives.
        if (m_balanceStyle)
            m_value = Balance();
        Rebuild();
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            FrameSetRect(Text(), {0, 0}, {size->contentWidth, size->contentHeight});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = FrameMeasureSize(Text(), {measure->width, measure->height});
        Answer(1);
    }

    // Returns true with the answer set to 0 for the panel's own messages. Stat changes return
    // false even when acted on, and leave the answer untouched.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnRewardPoints* panel = static_cast<CVnRewardPoints*>(self);
        switch (hdr->msgId) {
        case VN_REWARD_MSG_CAN_AFFORD:
            ASSERT(result && "canBeAfforded");
            ASSERT(!panel->m_balanceStyle && "!FrameTestStyles(m_frameId, REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL)");
            *(uint32_t*)result = panel->Affordable() ? 1 : 0;
            break;
        case VN_REWARD_MSG_SET_PRICE:
        case VN_REWARD_MSG_SET_KIND: {
            ASSERT(!panel->m_balanceStyle && "!FrameTestStyles(m_frameId, REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL)");
            // Price and kind share one path: the reference picks the field, and the number travels
            // in the pointer value of param itself. An unchanged value skips the rebuild.
            uint32_t& field = hdr->msgId == VN_REWARD_MSG_SET_PRICE ? panel->m_value : panel->m_kind;
            if (field != (uint32_t)(uintptr_t)param) {
                field = (uint32_t)(uintptr_t)param;
                panel->Rebuild();
            }
            break;
        }
        case UI_MSG_CHAR_STAT_CHANGED:
            if ((uintptr_t)param == VN_STAT_REWARD_POINTS) {
                if (panel->m_balanceStyle) {
                    panel->m_value = Balance();
                    panel->Rebuild();
                } else if (panel->m_color) {
                    // A price text does not contain the balance, so only its colour can change
                    // here.
                    panel->Recolor();
                }
            }
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    bool     m_balanceStyle = false, m_color = false;
    uint32_t m_value = 0;
    // Until a kind is set, the price style shows TEXT_NONE and reports the item as not affordable.
    uint32_t m_kind = VN_UNLOCK_KIND_NONE;

    uint32_t Text() const { return FrameGetChild(m_frameId, CHILD_TEXT); }
    bool     Affordable() const { return VnUnlockCanAfford(m_kind, m_value, Balance()); }

    void Rebuild() {
        CodedString text = VnRewardPointsText(m_balanceStyle, m_kind, m_value);
        ASSERT(text && "codedText");
        CtlTextSetCodedText(Text(), text);
        Recolor();
    }

    // In the balance style only a balance of 0 counts as short; in the price style it is whatever
    // Affordable refuses. Without the colour style the normal colour is always used.
    void Recolor() {
        const bool shortOf = m_color && (m_balanceStyle ? Balance() == 0 : !Affordable());
        CtlTextSetColor(Text(), shortOf ? VN_REWARD_COLOR_SHORT : VN_REWARD_COLOR_NORMAL);
    }
};

// --- The account features summary ------------------------------------------------------------

class CVnAccountFeaturesSummary : public CUiCtl {
public:
    void OnCreate(void*) override {
        ASSERT(FrameTestStyles(m_frameId, VN_SUMMARY_STYLE_INCLUDE_ALL) &&
               "FrameTestStyles(m_frameId, ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_ALL)");
        FrameCreate(m_frameId, 0x300, CHILD_TEXT, CtlTextMlProc, nullptr, L"Text");
        Rebuild();
        FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_FEATURE_CHANGED);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            FrameSetRect(Text(), {0, 0}, {size->contentWidth, size->contentHeight});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = FrameMeasureSize(Text(), {measure->width, measure->height});
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnAccountFeaturesSummary* summary = static_cast<CVnAccountFeaturesSummary*>(self);
        switch (hdr->msgId) {
        case VN_SUMMARY_MSG_DEPLETED:
            ASSERT(result && "featuresAreDepleted");
            *(uint32_t*)result = VnAccountFeaturesDepleted() ? 1 : 0;
            break;
        case VN_SUMMARY_MSG_SET_KIND:
            // The kind only moves the highlight, so setting the same one again needs no new text.
            if (summary->m_kind != (uint32_t)(uintptr_t)param) {
                summary->m_kind = (uint32_t)(uintptr_t)param;
                summary->Rebuild();
            }
            break;
        // The counts are read afresh on each rebuild, so a change needs no stored state; false is
        // returned as the message is not the summary's own.
        case UI_MSG_ACCOUNT_FEATURE_CHANGED: summary->Rebuild(); return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_kind = VN_UNLOCK_KIND_NONE;

    uint32_t Text() const { return FrameGetChild(m_frameId, CHILD_TEXT); }
    void     Rebuild() { CtlTextMlSetCodedText(Text(), VnAccountFeaturesText(m_kind)); }
};

}  // namespace

uint32_t VnRewardPointsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnRewardPoints>(hdr, param, result);
}

uint32_t VnAccountFeaturesSummaryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnAccountFeaturesSummary>(hdr, param, result);
}
