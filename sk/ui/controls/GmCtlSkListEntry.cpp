// A skill list entry: one copy of one skill inside a group, as a large icon
// (84 x 84), a small icon (44 x 44) or a row (the offered width x 26) with
// its selection highlight, icon, name and stat columns or tag; it keeps the
// skill's decoded name for the group's order, shows the skill tooltip at
// its agent's level and starts a drag of the skill when the host allows it.
#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/GmCtlSkListSort.h"
#include "sk/ui/controls/GmCtlSkStat.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/controls/GmSk.h"
#include "sk/ui/controls/UiCtl.h"

#include <string>

namespace {

// Presents one skill in the view mode its group sets and reports presses and the decoded name to
// that group. OnCreate copies the skill and its flags and starts decoding the name, but the
// children are made only by SetViewMode, which destroys and rebuilds them on each change. Name and
// view may arrive in either order, so both OnTextReady and BuildRow end up in SetNameText. The
// flags decide between the stat columns, a tag column and a tag within the name. A press goes
// through Press, which selects the entry before it asks about a drag.
enum : uint32_t {
    CHILD_SELECTION = 0,
    CHILD_IMAGE     = 1,
    CHILD_STAT_COST = 2,  // 2-5: cost, activation, recharge, upkeep or sacrifice
    CHILD_STAT_LAST = 5,
    CHILD_NAME      = 6,
    CHILD_TAG       = 7,
    CHILDREN        = 8,
};
constexpr uint32_t NAME_STYLES = 0x80100, TAG_STYLES = 0x88100, STAT_STYLES = 0x100;
constexpr int32_t  NAME_TEXT_STYLE = 0, TAG_TEXT_STYLE = 2;
constexpr uint32_t COLOR_FLAG25 = 0xFFB932E6, COLOR_ELITE = 0xFFE6B932;
// Bits of the skill's own flags, as SkillListGetFacts gives them; the next line's bits belong to
// the list entry and live in m_flags.
constexpr uint32_t SKILLFLAG_BIT25 = 0x2000000, SKILLFLAG_ELITE_MASK = 0x4, SKILLFLAG_SPECIAL_COST = 0x1;
// A tag bit shows its text in two ways: together with ENTRY_GREYED in a column of its own in place
// of the stats, without it as part of the name.
constexpr uint32_t ENTRY_GREYED = 0x1, ENTRY_TAG_903 = 0x2, ENTRY_TAG_904 = 0x4;
constexpr uint32_t TEXT_TAG_903 = 903, TEXT_TAG_904 = 904, TEXT_NAME_TAGGED = 31485;
// Tested on the entry's own frame: an entry with this style does not show itself as selected.
constexpr uint32_t NO_LIST_STYLE = 4096;
constexpr float    LARGE = 84, SMALL = 44, ROW_HEIGHT = 26, STAT_WIDTH = 35, DRAG_SIDE = 56;
// The tooltip's anchor and placement flags: an icon's, a row's in the left
// and in the right half of the screen.
constexpr uint32_t TIP_ANCHOR_ICON = 12, TIP_PLACE_ICON = 3;
constexpr uint32_t TIP_ANCHOR_ROW_LEFT = 5, TIP_PLACE_ROW_LEFT = 10;
constexpr uint32_t TIP_ANCHOR_ROW_RIGHT = 3, TIP_PLACE_ROW_RIGHT = 12;

// Holds a copy of its skill and flags, which stay fixed after OnCreate; agent, view mode and name
// can change during its life.
class GmCtlSkillListEntry : public CUiCtl {
public:
    uint32_t     m_skillId  = 0;
    uint32_t     m_flags    = 0xFFFFFFFF;
    // 0 means no agent, and the tooltip then uses the default levels.
    uint32_t     m_agent    = 0;
    // Empty until the first decoded text arrives, and replaced when the language changes.
    std::wstring m_name;
    // No view until the group sends one: until then the entry has no children and wants a size of
    // 0 x 0.
    uint32_t     m_viewMode = SKILL_LIST_VIEW_NONE;

    void OnCreate(void* record) override {
        const SkillListEntry* entry = (const SkillListEntry*)CreateParam(record);
        if (!entry)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        m_skillId = entry->skillId;
        m_flags   = entry->flags;
        if (!m_skillId)
            ErrAssert("m_skillId", __FILE__, __LINE__);
        // Key 0 marks this first decode, so that OnTextReady can tell it from one after a language
        // change.
        DecodeName(0);
        SetTooltip();
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    }

    // A row's tooltip side depends on where the row stands, so it is chosen again when the row
    // moves.
    void OnRectChanged(void*) override { PlaceTooltip(); }

    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        if (!ready)
            return;
        // A decode without text leaves an empty name rather than the previous one.
        m_name = ready->text ? ready->text : L"";
        SetNameText();
        // Only the decode started at creation, with key 0, is reported to the group; a later one
        // with another key just replaces the text.
        if (!ready->key)
            FrameNotifyParent(m_frameId, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_NAME_READY, 0, 0);
    }

    void OnLanguageChanged(void* record) override {
        // The message's second word becomes the decode key and comes back in OnTextReady.
        if (record)
            DecodeName(((const uint32_t*)record)[1]);
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            Press(mouse->button);
    }

    // The record is present when the mouse comes and null when it leaves; icons show it on the
    // image, rows on the selection highlight.
    void OnMouseFocus(void* record) override {
        void* flag = (void*)(uintptr_t)(record != nullptr);
        if (m_viewMode == SKILL_LIST_VIEW_LARGE || m_viewMode == SKILL_LIST_VIEW_SMALL)
            FrameSendMsg(Child(CHILD_IMAGE), GM_CTL_SKILL_IMAGE_MSG_OVERLAY8, flag, nullptr);
        else if (m_viewMode == SKILL_LIST_VIEW_ROWS)
            FrameSendMsg(Child(CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, flag, nullptr);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        if (m_viewMode == SKILL_LIST_VIEW_LARGE || m_viewMode == SKILL_LIST_VIEW_SMALL) {
            FrameMarginsShrink(2, FRAME_EDGE_FLAGS, &margins);
            FramePlaceInMargins(Child(CHILD_IMAGE), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
        } else if (m_viewMode == SKILL_LIST_VIEW_ROWS) {
            LayOutRow(margins);
        }
    }

    // The group sizes its entries from this answer. Only a row depends on the offered width.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        switch (m_viewMode) {
        case SKILL_LIST_VIEW_LARGE: *measure->wanted = {LARGE, LARGE}; break;
        case SKILL_LIST_VIEW_SMALL: *measure->wanted = {SMALL, SMALL}; break;
        case SKILL_LIST_VIEW_ROWS: *measure->wanted = {measure->width, ROW_HEIGHT}; break;
        default: *measure->wanted = {0, 0}; break;
        }
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmCtlSkillListEntry* self = static_cast<GmCtlSkillListEntry*>(ctl);
        *answer                   = 0;
        switch (hdr->msgId) {
        // The drag frame is closed, but false is returned, so the message is not claimed as
        // handled.
        case FRAME_MSG_DRAG_END: FrameDragFrameClose(); return false;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_DESELECTED: self->ShowSelected(false); return true;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_SELECTED:
            // Only showing the selection depends on the style; deselecting is carried out in
            // either case.
            if (!FrameTestStyles(self->m_frameId, NO_LIST_STYLE))
                self->ShowSelected(true);
            return true;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_GET_NAME:
            if (!result)
                ErrAssert("decodedText", __FILE__, __LINE__);
            *(std::wstring*)result = self->m_name;
            return true;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY:
            if (!result)
                ErrAssert("entry", __FILE__, __LINE__);
            *(SkillListEntry*)result = {self->m_skillId, self->m_flags};
            return true;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT:
            // The tooltip holds the agent it was built for, so a new agent means setting it again.
            if ((uint32_t)(uintptr_t)param != self->m_agent) {
                self->m_agent = (uint32_t)(uintptr_t)param;
                self->SetTooltip();
            }
            return true;
        case GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW: self->SetViewMode((uint32_t)(uintptr_t)param); return true;
        default: return false;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The skill tooltip at the agent's level, at the default levels without
    // an agent.
    void SetTooltip() const {
        GmTipSkillSet(m_frameId, {m_skillId, 0, m_agent ? TIP_SKILL_POWER_AGENT : TIP_SKILL_POWER_DEFAULT, m_agent, 0});
    }

    // Icons show their tip below and beside them; a row shows it on the side
    // of the screen it does not stand in.
    void PlaceTooltip() const {
        if (m_viewMode == SKILL_LIST_VIEW_LARGE || m_viewMode == SKILL_LIST_VIEW_SMALL) {
            FrameSetTooltipStyle(m_frameId, TIP_ANCHOR_ICON, TIP_PLACE_ICON, FramePoint{0, 0});
        } else if (m_viewMode == SKILL_LIST_VIEW_ROWS) {
            const FrameRect self  = FrameGetRect(m_frameId);
            // The row's middle is compared with the screen's: on a screen 1000 wide, a row from
            // 600 to 900 has its middle at 750, past 500, and counts as right. A middle at exactly
            // 500 counts as left.
            const bool      right = (self.left + self.right) / 2 > FrameGetRootSize().width / 2;
            FrameSetTooltipStyle(m_frameId, right ? TIP_ANCHOR_ROW_RIGHT : TIP_ANCHOR_ROW_LEFT,
                                 right ? TIP_PLACE_ROW_RIGHT : TIP_PLACE_ROW_LEFT, FramePoint{0, 0});
        }
    }

    // Only starts the decode; the text arrives in OnTextReady together with the key.
    void DecodeName(uint32_t key) {
        const ConstSkillData* row = ConstSkillGetData(GmCtlSkillImageCheckSkill(m_skillId));
        FrameTextDecode(m_frameId, TextEncodeId(row->nameText), key);
    }

    // Does nothing before a view is set, as there is no child to show it on.
    void ShowSelected(bool selected) {
        void* flag = (void*)(uintptr_t)selected;
        if (m_viewMode == SKILL_LIST_VIEW_LARGE || m_viewMode == SKILL_LIST_VIEW_SMALL)
            FrameSendMsg(Child(CHILD_IMAGE), GM_CTL_SKILL_IMAGE_MSG_OVERLAY14, flag, nullptr);
        else if (m_viewMode == SKILL_LIST_VIEW_ROWS)
            FrameSendMsg(Child(CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED, flag, nullptr);
    }

    // A press asks the host, step by step, whether and how to drag; the
    // entry may be gone after any of them.
    void Press(uint32_t button) {
        // Kept in a local, because the notification below can destroy the entry, and m_frameId
        // could then no longer be read.
        const uint32_t self = m_frameId;
        // Selecting comes first, so that a press which leads to no drag still selects the skill.
        FrameNotifyParent(self, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_SELECT_ME, 0, 0);
        if (!FrameIsValid(self))
            return;
        FrameSize size;
        if (!GmCtlSkillImageAskDrag(self, GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_ALLOW,
                                    GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE, DRAG_SIDE, &size))
            return;
        // The dragged image gets the same setup as the entry's own, so it looks like the skill
        // that was picked up.
        GmCtlSkillImageStartDrag(self, button, size, {m_skillId, m_agent, GM_SK_DRAG_NO_HOT_KEY},
                                 [this](uint32_t image) { SetUpImage(image); });
    }

    // Serves both the child image and the drag image, and therefore takes the frame instead of
    // looking up CHILD_IMAGE.
    void SetUpImage(uint32_t image) const {
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED, (void*)(uintptr_t)!GmSkIsSkillAllowed(m_skillId),
                     nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED, (void*)(uintptr_t)(m_flags & ENTRY_GREYED),
                     nullptr);
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)GmCtlSkillImageCheckSkill(m_skillId),
                     nullptr);
    }

    uint32_t CreateImage() {
        uint32_t image = FrameCreate(m_frameId, 0, CHILD_IMAGE, GmCtlSkillImageProc, nullptr, nullptr);
        // The image takes no mouse input itself, so a press on it goes to the entry and its
        // OnMouseDown.
        if (image)
            FrameSetMouseFlags(image, 0, 0xFFFFFFFF);
        return image;
    }

    void SetViewMode(uint32_t mode) {
        if (mode == m_viewMode)
            return;
        // An entry cannot go back to no view once it has one.
        if (mode >= SKILL_LIST_VIEW_NONE)
            ErrAssert("No valid case for switch variable 'm_viewMode'", __FILE__, __LINE__);
        m_viewMode = mode;
        // Clears out whatever the previous view made. CHILDREN bounds the loop, so a new child
        // code must stay below it or its frame would survive the change.
        for (uint32_t code = 0; code < CHILDREN; ++code)
            if (uint32_t child = Child(code))
                FrameDestroy(child);
        if (mode == SKILL_LIST_VIEW_ROWS)
            BuildRow();
        else if (uint32_t image = CreateImage())
            SetUpImage(image);
        // The tooltip placement and the wanted size both follow the view mode, so they are renewed
        // after the rebuild.
        PlaceTooltip();
        FrameInvalidateSize(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }

    void BuildRow() {
        uint32_t image = CreateImage();
        if (uint32_t selection = FrameCreate(m_frameId, 0, CHILD_SELECTION, GmCtlSelectionProc, nullptr, nullptr))
            FrameSetLayer(selection, -1);
        SkillListFacts facts;
        SkillListGetFacts(m_skillId, &facts);
        if (uint32_t name = FrameCreate(m_frameId, NAME_STYLES, CHILD_NAME, CtlTextProc, nullptr, nullptr)) {
            FrameSetTextStyle(name, NAME_TEXT_STYLE);
            // The order decides for a skill with both flags: bit 25 wins over elite.
            if (facts.flags & SKILLFLAG_BIT25)
                CtlTextSetColor(name, COLOR_FLAG25);
            else if (facts.flags & SKILLFLAG_ELITE_MASK)
                CtlTextSetColor(name, COLOR_ELITE);
        }
        // Flags 0x3 give a tag column with text 903 and no stats; 0x2 gives the stats and a tagged
        // name; 0x1 gives the stats and a plain name. With both tag bits set, 903 wins.
        if ((m_flags & ENTRY_GREYED) && (m_flags & (ENTRY_TAG_903 | ENTRY_TAG_904))) {
            if (uint32_t tag = FrameCreate(m_frameId, TAG_STYLES, CHILD_TAG, CtlTextProc, nullptr, nullptr)) {
                FrameSetTextStyle(tag, TAG_TEXT_STYLE);
                CtlTextSetCodedText(tag, TextEncodeId((m_flags & ENTRY_TAG_903) ? TEXT_TAG_903 : TEXT_TAG_904));
            }
        } else {
            uint32_t kinds[4];
            GmCtlSkillStatRow(facts, kinds);
            for (uint32_t i = 0; i < 4; ++i) {
                // A missing stat makes no child but keeps its code: without kinds[1] code 3 stays
                // free, and LayOutRow can tell which column is absent.
                if (kinds[i] == GM_CTL_SKILL_STAT_TYPES)
                    continue;
                GmCtlSkillStatCreate create = {m_skillId, kinds[i]};
                if (uint32_t stat = FrameCreate(m_frameId, STAT_STYLES, CHILD_STAT_COST + i, GmCtlSkillStatProc,
                                                &create, nullptr))
                    FrameSetMouseFlags(stat, 0, 0xFFFFFFFF);
            }
        }
        // The name may have been decoded before this row existed, in which case OnTextReady found
        // no child to fill.
        SetNameText();
        if (image)
            SetUpImage(image);
    }

    void SetNameText() {
        uint32_t name = Child(CHILD_NAME);
        if (!name)
            return;
        // A greyed entry with a tag already shows it in a column, so its name stays plain.
        if ((m_flags & ENTRY_GREYED) || !(m_flags & (ENTRY_TAG_903 | ENTRY_TAG_904))) {
            CtlTextSetText(name, m_name.c_str());
            return;
        }
        // The name goes in as decoded text and the tag as coded text; the local string keeps the
        // tag alive while TextEncode reads it.
        std::wstring tag = TextEncodeId((m_flags & ENTRY_TAG_903) ? TEXT_TAG_903 : TEXT_TAG_904);
        CtlTextSetCodedText(name, TextEncode(TEXT_NAME_TAGGED, {TextParam(TEXT_PARAM_STR1, m_name.c_str()),
                                                                 TextParam(TEXT_PARAM_CODED1 + 1, tag.c_str())}));
    }

    // The margins are a private copy that each step narrows: highlight, image from the left, tag
    // or stats from the right, and the name in what is left.
    void LayOutRow(FrameRect margins) {
        FrameMarginsShrink(1, FRAME_EDGE_BOTTOM, &margins);
        FramePlaceInMargins(Child(CHILD_SELECTION), FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &margins, nullptr);
        FrameMarginsShrink(1, FRAME_EDGE_LEFT, &margins);
        // In a row of 26 the line above leaves 25, so the image is 23 x 23. A row too low for that
        // gives 0 instead of a negative side.
        float side = margins.top - margins.bottom - 2;
        FrameMarginsParams square = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, side > 0 ? side : 0,
                                     side > 0 ? side : 0, 0, 0, 0, 0};
        FramePlaceInMargins(Child(CHILD_IMAGE), FRAME_PLACE_CONSUME_H | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER,
                            &margins, &square);
        FrameMarginsShrink(2, FRAME_EDGE_RIGHT, &margins);
        if (uint32_t tag = Child(CHILD_TAG)) {
            // A separate copy, so the 8 units taken off the top for the tag do not also lower the
            // name; only the new right edge is carried back.
            FrameRect tagMargins = margins;
            FrameMarginsShrink(8, FRAME_EDGE_TOP, &tagMargins);
            FramePlaceInMargins(tag, FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | FRAME_PLACE_RIGHT, &tagMargins, nullptr);
            margins.right = tagMargins.right;
        } else {
            // Columns 4, 3 and 2 keep their 35 units when missing; column 5 takes none then.
            for (uint32_t code : {CHILD_STAT_COST + 2u, CHILD_STAT_COST + 1u, (uint32_t)CHILD_STAT_COST, (uint32_t)CHILD_STAT_LAST}) {
                uint32_t stat = Child(code);
                if (!stat) {
                    // Keeping the gap lines the columns up from row to row, whichever stats a
                    // skill has.
                    if (code != CHILD_STAT_LAST)
                        FrameMarginsShrink(STAT_WIDTH, FRAME_EDGE_RIGHT, &margins);
                    continue;
                }
                FrameMarginsParams column = {FRAME_MARGINS_MIN_WIDTH, STAT_WIDTH, 0, 0, 0, 0, 0};
                FramePlaceInMargins(stat, FRAME_PLACE_CONSUME_H | FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER, &margins,
                                    &column);
            }
        }
        FrameMarginsShrink(3, FRAME_EDGE_LEFT, &margins);
        FrameMarginsShrink(5, FRAME_EDGE_RIGHT, &margins);
        FrameMarginsShrink(8, FRAME_EDGE_TOP, &margins);
        FramePlaceInMargins(Child(CHILD_NAME), FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | FRAME_PLACE_LEFT, &margins,
                            nullptr);
    }
};

}  // namespace

// Fills the four columns in the order of the child codes and marks an empty one with
// GM_CTL_SKILL_STAT_TYPES. Energy 10, activation 0, recharge 8 and a health sacrifice give energy,
// none, recharge, sacrifice.
void GmCtlSkillStatRow(const SkillListFacts& f, uint32_t kinds[4]) {
    // The two costs share the first column, so a skill with both could not be shown; the same
    // holds for upkeep and sacrifice in the last.
    if (f.energy && f.adrenaline)
        ErrAssert("!(energyCost && skillData.adrenaline)", __FILE__, __LINE__);
    if (f.energyUpkeep && f.healthSacrifice)
        ErrAssert("!(hasEnergyUpkeep && skillData.healthSacrifice)", __FILE__, __LINE__);
    const uint32_t none = GM_CTL_SKILL_STAT_TYPES;
    kinds[0] = f.energy ? GM_CTL_SKILL_STAT_ENERGY : f.adrenaline ? GM_CTL_SKILL_STAT_ADRENALINE : none;
    kinds[1] = f.activation != 0 ? GM_CTL_SKILL_STAT_ACTIVATION : none;
    // Neither a recharge of 0 nor SKILL_LIST_RECHARGE_NEVER is a time to show.
    kinds[2] = f.recharge && f.recharge != SKILL_LIST_RECHARGE_NEVER ? GM_CTL_SKILL_STAT_RECHARGE : none;
    // A special cost is shown only if neither upkeep nor sacrifice takes the column, and needs
    // both the skill's flag and a cost other than 0.
    kinds[3] = f.energyUpkeep                                            ? GM_CTL_SKILL_STAT_UPKEEP
               : f.healthSacrifice                                       ? GM_CTL_SKILL_STAT_SACRIFICE
               : (f.flags & SKILLFLAG_SPECIAL_COST) && f.specialCost ? GM_CTL_SKILL_STAT_SPECIAL
                                                                         : none;
}

// The frame procedure for one entry; the create parameter must point to a SkillListEntry with a
// skill id, or OnCreate asserts.
uint32_t GmCtlSkillListEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillListEntry>(hdr, param, result);
}
