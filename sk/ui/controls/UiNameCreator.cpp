// The name creator and its check rows (see UiNameCreator.h).
#include "sk/ui/controls/UiNameCreator.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmName.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cwchar>
#include <vector>

namespace {

// Lets the user type a name, choose its mode and see at once which naming rules it breaks.
// CNameCreator owns the mode list, the edit field, the hint, the feedback and one CNameRuleCheck
// row for each rule group in force. A change of mode runs RebuildRows, UpdateHint and Check; a
// change of text runs Check alone. Check validates the text, marks bad characters, sends each row
// its tick or cross and stores the verdict that the validity query returns. RebuildRows has to
// come before Check, which asserts that every row it needs exists.
constexpr uint32_t NAME_CHARS          = 33;  // 32 characters and the terminator
// One past the last mode. Rows start with it, so the first real mode they are sent counts as a
// change and fills in their text.
constexpr uint32_t MODE_NOT_SET        = NAME_MODES;
// Contains the bits 0x01, 0x02, 0x10, 0x20 and 0x40, which select rows 0, 1, 5 and 2 in that
// order. Rows 3 and 4 need 0x04 and 0x08 and so do not appear for guild tags.
constexpr uint32_t TAG_RULE_FLAGS      = 0x73;
constexpr uint32_t EDIT_STYLES_TAG     = 0x922300;
constexpr uint32_t EDIT_STYLES_NAME    = 0x92E300;
constexpr uint32_t CHILD_STYLES        = 768;
constexpr uint32_t ROW_TEXT_STYLES     = 0x20300;
constexpr float    EDIT_WIDTH          = 250.0f;
constexpr uint32_t ART_CHECK_IMAGES    = 157942;
constexpr uint32_t TEXT_NOT_SET        = 3;
constexpr uint32_t TEXT_LABEL          = 1165;
constexpr uint32_t TEXT_VACANT         = 1171;
constexpr uint32_t TEXT_FULL           = 1172;
constexpr uint32_t TEXT_TOO_LONG       = 1173;

// Indexed by the mode number, as are the hints below, so both tables must follow the numbering of
// the modes.
const uint32_t s_modeLabels[NAME_MODES] = {1166, 1167, 1168, 1169, 1170};
// 0 means that the mode has no hint; UpdateHint then hides the hint text.
const uint32_t s_modeHints[NAME_MODES]  = {0, 1175, 1176, 1177, 1178};

// Rule bits to check rows, in the order the rows are shown.
struct RuleGroup {
    // May hold several bits. For 0x30 the row appears if either bit is in force and fails if
    // either bit failed.
    uint32_t bits;
    uint32_t row;
};
// The array order is the display order, while the row number picks the child code and the line in
// s_rowTexts. Reordering entries moves rows on screen; changing a row number changes its text.
const RuleGroup s_ruleGroups[RULE_CHECKS] = {
    {0x01, 0}, {0x02, 1}, {0x04, 3}, {0x08, 4}, {0x40, 5}, {0x30, 2},
};

// Row texts (the failed form) by row and mode; 0: none.
const uint32_t s_rowTexts[RULE_CHECKS][NAME_MODES] = {
    {1179, 1179, 1179, 1179, 1179}, {1181, 1181, 1181, 1181, 1181},
    {1193, 1195, 1197, 1199, 1201}, {18430, 1185, 0, 1187, 1189},
    {1191, 1191, 1191, 1191, 1191}, {1205, 1205, 1205, 1205, 1205},
};
constexpr uint32_t TEXT_TAG_CHARACTERS = 1203;

// Shared by all check rows: created at class init and closed at class term.
HFrameImageList s_checkImages;

// Guild tags use one fixed set of rules whatever the mode; other names take theirs from the mode.
uint32_t RuleFlags(uint32_t creatorType, uint32_t mode) {
    return creatorType == NAME_CREATOR_TYPE_GUILD_TAG ? TAG_RULE_FLAGS : GmNameGetRules(mode);
}

// Types other than character and guild get the short limits, just as Check validates them with the
// short form.
void Lengths(uint32_t creatorType, uint32_t mode, uint32_t* minimum, uint32_t* maximum) {
    switch (creatorType) {
    case NAME_CREATOR_TYPE_CHARACTER: GmNameGetLimits(mode, minimum, maximum); break;
    case NAME_CREATOR_TYPE_GUILD: GmNameGetLongLimits(mode, minimum, maximum); break;
    default: GmNameGetShortLimits(mode, minimum, maximum); break;
    }
}

// --- Check row ----------------------------------------------------------------------------

class CNameRuleCheck : public CUiCtl {
public:
    static void ClassInit() { NameCheckImagesClassMsg(FRAME_MSG_CLASS_INIT, &s_checkImages); }
    static void ClassTerm() { NameCheckImagesClassMsg(FRAME_MSG_CLASS_TERM, &s_checkImages); }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CNameRuleCheck* row = static_cast<CNameRuleCheck*>(self);
        switch (hdr->msgId) {
        case NAMERULECHECK_MSG_SET_MODE: {
            uint32_t mode = (uint32_t)(uintptr_t)param;
            // NAME_MODES itself is accepted, because it stands for "no mode set".
            if (mode > NAME_MODES)
                ErrAssert("nameMode <= NAME_MODES", __FILE__, __LINE__);
            if (mode != row->m_nameMode) {
                row->m_nameMode = mode;
                row->UpdateText();
            }
            break;
        }
        case NAMERULECHECK_MSG_SET_SATISFIED: {
            // The flag travels in the pointer itself, so any value but 0 means satisfied.
            bool satisfied = param != nullptr;
            // The text has a separate form for each state and is encoded again only when the state
            // changes.
            if (satisfied != row->m_satisfied) {
                row->m_satisfied = satisfied;
                row->UpdateText();
            }
            CtlImageListSetIndex(FrameGetChild(row->m_frameId, 0),
                                 satisfied ? NAMECREATOR_IMAGE_TICK : NAMECREATOR_IMAGE_CROSS);
            break;
        }
        default:
            return false;
        }
        *answer = 0;
        return true;
    }

    void OnCreate(void* record) override {
        const NameRuleCheckParam* p = (const NameRuleCheckParam*)CreateParam(record);
        if (!p)
            ErrAssert("createParam", __FILE__, __LINE__);
        // The values are copied because the creator passes a local structure that is gone once the
        // row has been created.
        m_creatorType = p->creatorType;
        m_row         = p->row;
        if (m_creatorType >= NAME_CREATOR_TYPES)
            ErrAssert("m_creatorType < NAME_CREATOR_TYPES", __FILE__, __LINE__);
        if (m_row >= RULE_CHECKS)
            ErrAssert("m_rulesCheck < RULE_CHECKS", __FILE__, __LINE__);
        // The cross agrees with m_satisfied starting as false, so a new row is consistent before
        // its first check.
        CtlImageListImage image = {s_checkImages, NAMECREATOR_IMAGE_CROSS};
        FrameCreate(m_frameId, 0, 0, CtlImageListProc, &image, nullptr);
        FrameCreate(m_frameId, ROW_TEXT_STYLES, 1, CtlTextProc, TextEncodeId(TEXT_NOT_SET), nullptr);
    }

    // The image at its art size on the left, the text beside it.
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        if (!size)
            return;
        const float side = ImageSide();
        // Centres the image vertically in the row.
        FrameSetRect(FrameGetChild(m_frameId, 0), FramePoint{0, (size->contentHeight - side) / 2},
                     FrameSize{side, side});
        // A row narrower than the image leaves the text a width of 0 and not a negative one.
        float w = size->contentWidth > side ? size->contentWidth - side : 0;
        FrameSetRect(FrameGetChild(m_frameId, 1), FramePoint{side, 0}, FrameSize{w, size->contentHeight});
    }
    // Uses the same split as OnSize, so the measured height fits the layout. With a side of 16 and
    // a width of 200 the text is measured in 184; text 30 high makes the row 30 high, text 10 high
    // makes it 16.
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (!m || !m->wanted)
            return;
        const float side = ImageSide();
        FrameSize   text = FrameMeasureSize(FrameGetChild(m_frameId, 1),
                                            FrameSize{m->width > side ? m->width - side : 0, m->height});
        *m->wanted       = FrameSize{side + text.width, text.height > side ? text.height : side};
    }

private:
    // The image is a square as high as the frame's font, so it follows the text size.
    float ImageSide() const { return FrameGetFontHeight(m_frameId); }

    // Needs both the mode and the satisfied state, so either message can trigger it. Without a
    // mode, or for a row that has no text in this mode, the placeholder text is set.
    void UpdateText() {
        uint32_t text = FrameGetChild(m_frameId, 1);
        if (m_nameMode >= NAME_MODES) {
            CtlTextSetCodedText(text, TextEncodeId(TEXT_NOT_SET));
            return;
        }
        uint32_t id = NameRuleCheckTextId(m_row, m_nameMode, m_creatorType);
        if (id == TEXT_NOT_SET) {
            CtlTextSetCodedText(text, TextEncodeId(TEXT_NOT_SET));
            return;
        }
        uint32_t minimum = 0, maximum = 0;
        Lengths(m_creatorType, m_nameMode, &minimum, &maximum);
        // Only two rows quote a length: row 0 the maximum and row 1 the minimum. The others are
        // given -1.
        int32_t number = m_row == 0 ? (int32_t)maximum : m_row == 1 ? (int32_t)minimum : -1;
        // The satisfied form of a text is the id after its failed form: row 0 uses 1179 while it
        // fails and 1180 once satisfied. A new text therefore needs two consecutive ids.
        CtlTextSetCodedText(text, TextEncode(id + (m_satisfied ? 1 : 0), {TextParam(TEXT_PARAM_NUM1, number)}));
    }

    uint32_t m_creatorType = 0;
    uint32_t m_row         = 0;
    bool     m_satisfied   = false;
    uint32_t m_nameMode    = MODE_NOT_SET;
};

// --- Name creator -------------------------------------------------------------------------

class CNameCreator : public CUiCtl {
public:
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CNameCreator* creator = static_cast<CNameCreator*>(self);
        switch (hdr->msgId) {
        case FRAME_MSG_KEY_FOCUS:
            // Focus given to the creator goes on to its edit field.
            if (!(uint32_t)(uintptr_t)param)
                return false;
            creator->FocusEdit();
            *answer = 0;
            return true;
        case NAMECREATOR_MSG_GET_NAME: {
            const NameCreatorGetName* get = (const NameCreatorGetName*)param;
            if (!get || !get->dest)
                ErrAssert("dest", __FILE__, __LINE__);
            // With a size of 0 nothing is written to the destination, not even a terminator.
            if (get->maxChars)
                CtlEditGetText(creator->Child(NAMECREATOR_CHILD_EDIT), get->maxChars, get->dest);
            break;
        }
        case NAMECREATOR_MSG_GET_LENGTH:
            if (!result)
                ErrAssert("textLen", __FILE__, __LINE__);
            *(uint32_t*)result = CtlEditGetTextLength(creator->Child(NAMECREATOR_CHILD_EDIT));
            break;
        // Answers with the verdict of the last Check and does not validate again.
        case NAMECREATOR_MSG_IS_VALID:
            if (!result)
                ErrAssert("nameIsValid", __FILE__, __LINE__);
            *(uint32_t*)result = creator->m_nameIsValid ? 1 : 0;
            break;
        default:
            return false;
        }
        *answer = 1;
        return true;
    }

    void OnCreate(void* record) override;
    // Goes through the whole range of child codes, since rows are created on demand and some codes
    // may have no frame yet.
    void OnEnable(void* param) override {
        for (uint32_t code = 0; code < CHILD_RULES_CHECK_TERM; ++code) {
            if (uint32_t child = Child(code))
                FrameEnable(child, (uint32_t)(uintptr_t)param);
        }
    }
    // Reacts to two events only: a new selection in the mode list and a change in the edit field.
    // Everything else returns before the check.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == NAMECREATOR_CHILD_MODES && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
            // The new mode may bring rules whose rows do not exist yet, and Check below asserts on
            // a missing row.
            RebuildRows();
            UpdateHint();
        } else if (n->childCode != NAMECREATOR_CHILD_EDIT || n->notifyId != CTLEDIT_NOTIFY_CHANGED) {
            return;
        }
        Check();
        // Sent after Check, so a parent that queries the validity in response gets the new
        // verdict.
        FrameNotifyParent(m_frameId, NAMECREATOR_NOTIFY_CHANGED, 0, 0);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param)
            Stack(size->contentWidth, size->contentHeight, true);
    }
    // Runs the same Stack as OnSize but without placing anything. The height passed is 0 because
    // the returned size does not depend on it.
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted)
            *m->wanted = Stack(m->width, 0, false);
    }
    void FocusEdit() { FrameSetKeyFocus(Child(NAMECREATOR_CHILD_EDIT)); }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Mode() const;
    void     RebuildRows();
    void     UpdateHint();
    bool     Check();
    FrameSize Stack(float width, float height, bool place);

    uint32_t m_creatorType = 0;
    bool     m_nameIsValid = false;
    // The row numbers in display order, valid up to m_rowCount. Each rule group adds at most one
    // entry, so RULE_CHECKS places are enough.
    uint32_t m_rowOrder[RULE_CHECKS] = {};
    uint32_t m_rowCount = 0;
};

void CNameCreator::OnCreate(void* record) {
    // The creator type is the create parameter's value itself, not something it points to.
    m_creatorType = (uint32_t)(uintptr_t)CreateParam(record);
    if (m_creatorType >= NAME_CREATOR_TYPES)
        ErrAssert("m_creatorType < NAME_CREATOR_TYPES", __FILE__, __LINE__);
    uint32_t modes = FrameCreate(m_frameId, CHILD_STYLES, NAMECREATOR_CHILD_MODES, UiCtlDropListProc, nullptr, nullptr);
    uint32_t editStyles = m_creatorType == NAME_CREATOR_TYPE_GUILD_TAG ? EDIT_STYLES_TAG : EDIT_STYLES_NAME;
    FrameCreate(m_frameId, editStyles, NAMECREATOR_CHILD_EDIT, UiCtlEditFieldProc, nullptr, nullptr);
    FrameCreate(m_frameId, CHILD_STYLES, NAMECREATOR_CHILD_HINT, CtlTextProc, nullptr, nullptr);
    uint32_t label = FrameCreate(m_frameId, CHILD_STYLES, NAMECREATOR_CHILD_LABEL, CtlTextProc,
                                 TextEncodeId(TEXT_LABEL), nullptr);
    FrameCreate(m_frameId, CHILD_STYLES, NAMECREATOR_CHILD_FEEDBACK, CtlTextMlProc, nullptr, nullptr);

    uint32_t        count  = 0;
    // Guild tags choose from a list of their own for the account's region. An empty list is a
    // fatal error, as there would be nothing to select.
    const uint32_t* list   = m_creatorType == NAME_CREATOR_TYPE_GUILD_TAG
                                 ? GmNameGetNativeModes(GcApiGetAccountRegion(), &count)
                                 : GmNameGetModes(GcApiGetAccountRegion(), &count);
    if (!list || !count)
        ErrAssert("nameModes && nameModeCount", __FILE__, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
        if (list[i] >= NAME_MODES)
            ErrAssert("TEXTSTRS != nameModeTextStr", __FILE__, __LINE__);
        // The mode number is stored as item data because the list holds only the region's modes,
        // so a position in it is not a mode number. Mode() reads it back.
        CtlDropListAddItem(modes, TextEncodeId(s_modeLabels[list[i]]), list[i]);
    }
    FrameSendMsg(modes, CTL_DROPLIST_MSG_SELECT, (void*)(uintptr_t)0, nullptr);
    // With a single mode there is nothing to choose; Stack sees the hidden list and leaves out the
    // whole line.
    if (count == 1) {
        FrameShow(modes, 0);
        FrameShow(label, 0);
    }
    // These three bring the new creator into the state that a mode change produces, so rows and
    // verdict are valid before the first keystroke.
    RebuildRows();
    UpdateHint();
    Check();
}

// Turns the selection into a mode number. No selection or a value out of range gives English, so
// callers can index the mode tables without checking.
uint32_t CNameCreator::Mode() const {
    uint32_t modes = Child(NAMECREATOR_CHILD_MODES);
    uint32_t index = CtlDropListGetSelection(modes);
    uint32_t mode  = index == CTL_DROPLIST_NONE ? NAME_MODE_ENGLISH : CtlDropListGetItemData(modes, index);
    return mode < NAME_MODES ? mode : NAME_MODE_ENGLISH;
}

// Hides all existing rows, then shows or creates those the mode needs. Rows are reused and not
// destroyed, so switching back to an earlier mode finds them again by their child code.
void CNameCreator::RebuildRows() {
    for (uint32_t code = NAMECREATOR_CHILD_RULES; code < CHILD_RULES_CHECK_TERM; ++code) {
        if (uint32_t row = Child(code))
            FrameShow(row, 0);
    }
    const uint32_t mode = Mode(), flags = RuleFlags(m_creatorType, mode);
    m_rowCount = 0;
    for (const RuleGroup& group : s_ruleGroups) {
        if (!(flags & group.bits))
            continue;
        uint32_t code = NAMECREATOR_CHILD_RULES + group.row;
        uint32_t row  = Child(code);
        if (row) {
            FrameShow(row, 1);
            FrameSetSiblingOrder(row, 1, 0);
        } else {
            NameRuleCheckParam p = {group.row, m_creatorType};
            row = FrameCreate(m_frameId, CHILD_STYLES, code, NameRuleCheckProc, &p, nullptr);
        }
        // Reused rows need it too, since their text and length limits depend on the mode.
        FrameSendMsg(row, NAMERULECHECK_MSG_SET_MODE, (void*)(uintptr_t)mode, nullptr);
        m_rowOrder[m_rowCount++] = group.row;
    }
    // The number of rows and their texts may have changed, and with them the height of the
    // creator.
    FrameInvalidateSize(m_frameId);
}

void CNameCreator::UpdateHint() {
    uint32_t hint = Child(NAMECREATOR_CHILD_HINT), mode = Mode();
    // Guild tags show no hint in any mode.
    bool     shown = m_creatorType != NAME_CREATOR_TYPE_GUILD_TAG && s_modeHints[mode];
    if (shown)
        CtlTextSetCodedText(hint, TextEncodeId(s_modeHints[mode]));
    // A new layout is requested only when the hint appears or disappears.
    if ((FrameIsShown(hint) != 0) != shown) {
        FrameShow(hint, shown ? 1 : 0);
        FrameInvalidateSize(m_frameId);
    }
}

// Validates the current text and passes the outcome to the edit field, the feedback, the rows and
// m_nameIsValid. It reads the mode afresh, so it must run after every change of mode or text.
bool CNameCreator::Check() {
    const uint32_t edit = Child(NAMECREATOR_CHILD_EDIT), mode = Mode();
    // Both buffers start zeroed, so they are terminated strings even if nothing is written to
    // them.
    wchar_t        text[NAME_CHARS] = {}, cleaned[NAME_CHARS] = {};
    CtlEditGetText(edit, NAME_CHARS, text);
    uint32_t failed = 0, vacant = 0;
    switch (m_creatorType) {
    case NAME_CREATOR_TYPE_CHARACTER: GmNameValidate(cleaned, text, NAME_CHARS, mode, &failed, &vacant); break;
    case NAME_CREATOR_TYPE_GUILD: GmNameValidateLong(cleaned, text, NAME_CHARS, mode, &failed, &vacant); break;
    default: GmNameValidateShort(cleaned, text, NAME_CHARS, mode, &failed, &vacant); break;
    }
    // Marks: every refused character and everything past what was checked.
    const uint32_t        length = CtlEditGetTextLength(edit);
    // The cleaned text has L'#' where a character was refused and may be shorter than what the
    // field holds.
    const uint32_t        kept   = (uint32_t)wcslen(cleaned);
    // At least one element, so that an empty field still yields an array to point to.
    std::vector<uint32_t> marks(length ? length : 1, 0);
    // With a cleaned text of "Ab#d" and 6 characters in the field, kept is 4 and the marks are 0,
    // 0, 1, 0, 1, 1.
    for (uint32_t i = 0; i < length; ++i)
        marks[i] = i >= kept || cleaned[i] == L'#' ? 1 : 0;
    CtlEditSetHighlights(edit, length, marks.data());

    // Too long takes precedence over the number of vacant places; with neither, the text for a
    // full name is shown.
    const wchar_t* feedback = (failed & NAME_RULE_FLAG_MAXIMUM_CHARS) ? TextEncodeId(TEXT_TOO_LONG)
                              : vacant ? TextEncode(TEXT_VACANT, {TextParam(TEXT_PARAM_NUM1, vacant)})
                                       : TextEncodeId(TEXT_FULL);
    FrameSendMsg(Child(NAMECREATOR_CHILD_FEEDBACK), CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)feedback, nullptr);

    // Picks the groups by the same test as RebuildRows, so a missing row means that the two ran in
    // the wrong order.
    const uint32_t flags = RuleFlags(m_creatorType, mode);
    for (const RuleGroup& group : s_ruleGroups) {
        if (!(flags & group.bits))
            continue;
        uint32_t row = Child(NAMECREATOR_CHILD_RULES + group.row);
        if (!row)
            ErrAssert("childFrameId", __FILE__, __LINE__);
        // One failed bit of a group is enough for the cross: of 0x30, a failed 0x10 alone fails
        // the row.
        FrameSendMsg(row, NAMERULECHECK_MSG_SET_SATISFIED, (void*)(uintptr_t)((failed & group.bits) ? 0 : 1),
                     nullptr);
    }
    // Every failed bit counts here, even one that belongs to no visible row.
    m_nameIsValid = failed == 0;
    return m_nameIsValid;
}

// Top down: the label and the mode list side by side, a quarter font height,
// the edit box, half a font height, the feedback, the hint after a full font
// height, every row after half a font height.
FrameSize CNameCreator::Stack(float width, float height, bool place) {
    // Coordinates grow upwards: top starts at the full height and sinks, and each rectangle is
    // given by its lower left corner. At height 200 and font 16, without the mode line, an edit
    // box 24 high lies at 176, and feedback 12 high after a gap of 8 lies at 156, with 44 used.
    const float font = FrameGetFontHeight(m_frameId);
    float       top = height, used = 0, widest = 0;
    // Places one child below the previous one, with the gap above it. used and top move by the
    // same amount whether placing or only measuring, which keeps OnMeasure and OnSize in step.
    auto put = [&](uint32_t child, float x, float w, float gap) {
        FrameSize size = FrameMeasureSize(child, FrameSize{w, 0});
        used += gap + size.height;
        top -= gap + size.height;
        if (place)
            FrameSetRect(child, FramePoint{x, top}, FrameSize{w, size.height});
        widest = x + size.width > widest ? x + size.width : widest;
        return size;
    };
    uint32_t label = Child(NAMECREATOR_CHILD_LABEL), modes = Child(NAMECREATOR_CHILD_MODES);
    if (FrameIsShown(modes)) {
        FrameSize l = FrameMeasureSize(label, FrameSize{width, 0});
        FrameSize m = FrameMeasureSize(modes, FrameSize{width > l.width ? width - l.width : 0, 0});
        // The label and the list share the height of the taller one.
        float     h = l.height > m.height ? l.height : m.height;
        top -= h;
        used += h;
        if (place) {
            FrameSetRect(label, FramePoint{0, top}, FrameSize{l.width, h});
            FrameSetRect(modes, FramePoint{l.width, top}, FrameSize{width > l.width ? width - l.width : 0, h});
        }
        widest = l.width + m.width;
        used += font / 4;
        top -= font / 4;
    }
    // Needs no gap of its own, because the quarter font height was already added with the mode
    // line and is not wanted when that line is hidden.
    put(Child(NAMECREATOR_CHILD_EDIT), 0, EDIT_WIDTH, 0);
    // The creator asks for at least the fixed width of the edit box, even if the box measures
    // narrower.
    widest = widest > EDIT_WIDTH ? widest : EDIT_WIDTH;
    put(Child(NAMECREATOR_CHILD_FEEDBACK), 0, width, font / 2);
    uint32_t hint = Child(NAMECREATOR_CHILD_HINT);
    if (FrameIsShown(hint))
        put(hint, 0, width, font);
    // Goes by the recorded order and not by child codes, which would put row 2 before row 3 and
    // count hidden rows.
    for (uint32_t i = 0; i < m_rowCount; ++i)
        put(Child(NAMECREATOR_CHILD_RULES + m_rowOrder[i]), 0, width, font / 2);
    return FrameSize{widest, used};
}

}  // namespace

// Returns the failed form of the text. An unset mode, a row out of range and a 0 in the table all
// give TEXT_NOT_SET, which UpdateText takes as "no text". Row 2 of a guild tag has one text for
// all modes.
uint32_t NameRuleCheckTextId(uint32_t row, uint32_t mode, uint32_t creatorType) {
    if (row >= RULE_CHECKS || mode >= NAME_MODES)
        return TEXT_NOT_SET;
    if (row == 2 && creatorType == NAME_CREATOR_TYPE_GUILD_TAG)
        return TEXT_TAG_CHARACTERS;
    return s_rowTexts[row][mode] ? s_rowTexts[row][mode] : TEXT_NOT_SET;
}

bool NameCheckImagesClassMsg(uint32_t msgId, HFrameImageList* list) {
    if (msgId != FRAME_MSG_CLASS_INIT && msgId != FRAME_MSG_CLASS_TERM)
        return false;
    // Closes the list held so far on both messages, so a repeated init does not leak one. The
    // caller's handle must therefore be null or valid beforehand.
    HandleCloseSafe(*list);
    *list = msgId == FRAME_MSG_CLASS_INIT ? UiArtImageList(17, 32, 32, 64, 64, ART_CHECK_IMAGES, 4) : nullptr;
    return true;
}

uint32_t NameRuleCheckProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CNameRuleCheck>(hdr, param, result);
}

uint32_t NameCreatorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CNameCreator>(hdr, param, result);
}

// Copies the text even when the name is invalid, so callers have to look at the result before
// using it. A null destination asserts.
bool NameCreatorGet(uint32_t creator, wchar_t* dest, uint32_t maxChars) {
    NameCreatorGetName get = {maxChars, dest};
    FrameSendMsg(creator, NAMECREATOR_MSG_GET_NAME, &get, nullptr);
    return NameCreatorIsValid(creator);
}

bool NameCreatorIsValid(uint32_t creator) {
    // Preset to 0, so a frame that does not answer counts as invalid.
    uint32_t valid = 0;
    FrameSendMsg(creator, NAMECREATOR_MSG_IS_VALID, nullptr, &valid);
    return valid != 0;
}
