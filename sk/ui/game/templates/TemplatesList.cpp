// The template list, its folder and template items, the template tooltip and
// the wait panel (TemplatesList.h).
#include "sk/const/ConstText.h"
#include "sk/ui/game/templates/TemplatesList.h"

#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/templates/TemplatesHelpers.h"
#include "sk/ui/game/templates/TemplatesListRules.h"
#include "sk/ui/game/templates/TemplatesSummary.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiArt.h"

#include <string>

namespace {

// Shows the account's templates as a folder view. List holds the path, type and agent and fills a
// sorted frame list with FolderItem and TemplateItem rows, which it rebuilds when the folder, the
// type or the loaded data changes. Rows report activation and a changed sort key upward by
// notification, and the sort function asks them for their keys by message. An item's code carries
// its kind in the low bit and its id above it. A type must be set before rows appear, and until
// its templates are ready a wait panel lies over the list.
constexpr uint32_t PATH_STYLES      = 0x300;
constexpr uint32_t PATH_TEXT_STYLE  = 3;
constexpr uint32_t VIEW_STYLES      = 0x20200;
constexpr uint32_t WAIT_STYLES      = 0x80;
constexpr uint32_t WAIT_LAYER       = 1;
constexpr float    WAIT_FADE        = 0.25f;
constexpr uint32_t ITEM_TEXT_STYLES = 0x20280;
constexpr float    ITEM_TEXT_LEFT   = 20;
constexpr float    ITEM_MIN_HEIGHT  = 20;
constexpr uint32_t HIGHLIGHT_LAYER  = 5;
// The paint pass bit of HIGHLIGHT_LAYER: 1 << 5 is 0x20, so the two constants must change
// together.
constexpr uint32_t HIGHLIGHT_PASS   = 0x20;
constexpr uint32_t TIP_SUMMARY_STYLES = 0x2280;
// Items at least this wide get the wide tooltip style, narrower ones the narrow style.
constexpr float    TIP_WIDE         = 250;
constexpr uint32_t TIP_STYLE_WIDE   = 3, TIP_STYLE_NARROW = 5;
// Tall enough to act as no limit, so that measuring a text gives the height its lines need.
constexpr float    MEASURE_HEIGHT   = 10000;
// The items' icons: three 16 x 16 cells of one art (open folder, closed
// folder, template) at the item's left edge, 4 below its top.
constexpr uint32_t ICON_ART         = 0x1045A56;
constexpr uint32_t ICON_OPEN_FOLDER = 0, ICON_FOLDER = 1, ICON_TEMPLATE = 2, ICON_COUNT = 3;
constexpr float    ICON_SIZE        = 16, ICON_TOP = 4;
constexpr uint32_t ICON_LAYER       = 4, ICON_PASS = 1u << ICON_LAYER;

HFrameImageList MakeIcons() { return UiArtImageList(ICON_ART, 16, 16, 64, 16, ICON_COUNT); }
// Leaves the caller's variable null, so that painting finds no icons after the class has ended and
// a later ClassInit passes its assertion.
void            CloseIcons(HFrameImageList& list) {
    HandleCloseSafe(list);
    list = nullptr;
}


// Sends a message that answers with one word. The word starts at 0, so a frame that does not
// answer reads as 0.
uint32_t Word(uint32_t frame, uint32_t msg) {
    uint32_t out = 0;
    FrameSendMsg(frame, msg, nullptr, &out);
    return out;
}

// What the order reads of an item frame.
TemplatesListEntry EntryOf(uint32_t item) {
    // The value word has two meanings, so the folder answer must be known before it is read. A
    // folder with value 0 is the parent entry, while a template with value 1 is one that cannot be
    // applied.
    TemplatesListEntry e;
    e.folder = Word(item, TEMPLATES_ITEM_MSG_IS_FOLDER) != 0;
    FrameSendMsg(item, TEMPLATES_ITEM_MSG_SORT_TEXT, nullptr, &e.text);
    const uint32_t value = Word(item, TEMPLATES_ITEM_MSG_VALUE);
    e.parent      = e.folder && value == 0;
    e.cannotApply = !e.folder && value != 0;
    return e;
}

// The frame list passes item frames, not item codes. The keys are fetched by message, so folders
// and templates compare through the same path.
uint32_t SortItems(uint32_t a, uint32_t b) {
    return TemplatesListSort(EntryOf(a), EntryOf(b)) ? 1 : 0;
}

// --- Items ---------------------------------------------------------------------------

// What folder and template items share: the text right of the icon, the
// highlight, the selection and the mouse.
class Item : public CUiCtl {
public:
    // Handles the messages both kinds of item share and passes the rest to ItemMsg. The return
    // value tells whether the message was taken, and *answer is written when it was.
    static bool ClassMsg(CUiCtl* base, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        Item* self = static_cast<Item*>(base);
        switch (hdr->msgId) {
        case TEMPLATES_ITEM_MSG_DESELECTED:
            // Selection messages must alternate: an item is deselected only after it was selected,
            // and the reverse below.
            ASSERT(self->m_selected && "m_selected");
            self->SetSelected(false);
            break;
        case TEMPLATES_ITEM_MSG_SELECTED:
            ASSERT(!self->m_selected && "!m_selected");
            self->SetSelected(true);
            break;
        case TEMPLATES_ITEM_MSG_IS_FOLDER:
            if (result)
                *(uint32_t*)result = self->IsFolder() ? 1 : 0;
            break;
        case TEMPLATES_ITEM_MSG_SORT_TEXT:
            ASSERT(result && "decodedText");
            if (result)
                *(std::wstring*)result = self->SortText();
            break;
        case TEMPLATES_ITEM_MSG_VALUE:
            ASSERT(result && "errorDetected");
            if (result)
                *(uint32_t*)result = self->Value();
            break;
        // Returns directly, because ItemMsg sets the answer itself for a message it takes.
        default: return self->ItemMsg(hdr->msgId, param, answer);
        }
        *answer = 0;
        return true;
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        const FrameRect& r = paint->frame;
        HFrameImageList  icons = Icons();
        // Vertical coordinates grow upward here, so top is the larger value. The icon is left out
        // when the row is too low for it: in a row from 0 to 20 it spans 0 to 16 and just fits,
        // which is what ITEM_MIN_HEIGHT allows for.
        if ((paint->layers & ICON_PASS) && icons && r.top - ICON_TOP - ICON_SIZE >= r.bottom)
            FrameAddImage(m_frameId, FrameRect{r.left, r.top - ICON_TOP - ICON_SIZE, r.left + ICON_SIZE, r.top - ICON_TOP},
                          icons, Icon(), ICON_LAYER, nullptr);
        if ((paint->layers & HIGHLIGHT_PASS) && (m_selected || m_hover))
            UiArtAddHighlight(m_frameId, paint->frame, HIGHLIGHT_LAYER, m_selected, m_hover);
    }
    void OnQueryRect(float* insets) override {
        if (!insets)
            return;
        insets[0] = 1, insets[1] = 0, insets[2] = 1, insets[3] = 2;
        Answer(1);
    }
    void OnMouseFocus(void* record) override {
        // A record means the mouse came over the item, null that it left.
        m_hover = record != nullptr;
        FrameInvalidateSize(m_frameId);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* m = (const FrameMouseMsg*)record;
        if (!m)
            return;
        // The parent may destroy this item while handling the first notification. The frame id is
        // therefore kept in a local, and its validity is tested before the second one, without
        // reading a member again.
        const uint32_t frame = m_frameId;
        FrameNotifyParent(frame, TEMPLATES_ITEM_NOTIFY_SELECT, 0, 0);
        if (m->doubleClick && FrameIsValid(frame))
            FrameNotifyParent(frame, TEMPLATES_ITEM_NOTIFY_ACTIVATE, 1, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // The text starts right of the icon, 16 for the cell and 4 for the gap, and takes the rest
        // of the width.
        if (size)
            FrameSetRect(Text(), {ITEM_TEXT_LEFT, 0}, {size->contentWidth - ITEM_TEXT_LEFT, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The text is measured in the width left beside the icon, which is then added back. At
        // width 220 it wraps within 200; a text 34 high gives a row of 34, and one 14 high gives a
        // row of 20.
        const FrameSize text = FrameMeasureSize(Text(), {m->width - ITEM_TEXT_LEFT, MEASURE_HEIGHT});
        *m->wanted = {text.width + ITEM_TEXT_LEFT, text.height > ITEM_MIN_HEIGHT ? text.height : ITEM_MIN_HEIGHT};
        Answer(1);
    }

protected:
    // Follows the selection messages; it picks the color, the highlight and the folder's icon.
    bool m_selected = false;
    bool m_hover    = false;

    virtual bool         IsFolder() const = 0;
    virtual std::wstring SortText() const = 0;
    // For a folder its id, 0 being the parent entry; for a template 1 when it cannot be applied
    // and 0 when it can.
    virtual uint32_t     Value() const    = 0;
    virtual uint32_t     Color() const    = 0;
    // The class's icon list (null before its class init) and the cell shown.
    virtual HFrameImageList Icons() const = 0;
    virtual uint32_t        Icon() const  = 0;
    // A subclass that takes a message sets *answer and returns true; false leaves the message
    // unhandled.
    virtual bool ItemMsg(uint32_t, void*, uint32_t*) { return false; }

    uint32_t Text() const { return FrameGetChild(m_frameId, 0); }
    // Call this once the subclass has set its own fields: Recolor asks the virtual Color(), which
    // reads them. The text frame must exist first, because Recolor looks it up as child 0.
    void     MakeText(const wchar_t* shown) {
        FrameCreate(m_frameId, ITEM_TEXT_STYLES, 0, CtlTextProc, ConstTextLiteral(shown), L"Text");
        Recolor();
    }
    void Recolor() { CtlTextSetColor(Text(), Color()); }
    // Stores the state before Recolor, since Color() depends on it.
    void SetSelected(bool selected) {
        m_selected = selected;
        Recolor();
        FrameClearContent(m_frameId);   // the highlight and the folder's icon
        FrameInvalidateSize(m_frameId);
    }
};

// Shared by the items of a class: made when the class starts and closed when it ends, not owned by
// a single item.
HFrameImageList s_folderIcons = nullptr, s_templateIcons = nullptr;

class FolderItem : public Item {
public:
    static void ClassInit() {
        ASSERT(!s_folderIcons);
        s_folderIcons = MakeIcons();
    }
    static void ClassTerm() { CloseIcons(s_folderIcons); }
    void OnCreate(void* record) override {
        const uint32_t* id = (const uint32_t*)CreateParam(record);
        // A missing create parameter gives folder 0, which shows as the parent entry.
        m_folder           = id ? *id : 0;
        const std::wstring path = SortText();
        const size_t       slash = path.rfind(L'\\');
        // Shows the last part of the path, while SortText keeps the full one: "Builds\Farm" is
        // shown as "Farm". The parent entry has no backslash to cut at and shows "..".
        MakeText(m_folder && slash != std::wstring::npos ? path.c_str() + slash + 1 : path.c_str());
    }

private:
    uint32_t m_folder = 0;   // 0: the parent entry

    bool         IsFolder() const override { return true; }
    std::wstring SortText() const override { return m_folder ? AccountCliTemplateDirGetName(m_folder) : L".."; }
    uint32_t     Value() const override { return m_folder; }
    uint32_t     Color() const override { return m_selected ? TEMPLATES_ITEM_COLOR_SELECTED : TEMPLATES_ITEM_COLOR; }
    HFrameImageList Icons() const override { return s_folderIcons; }
    uint32_t        Icon() const override { return m_selected ? ICON_OPEN_FOLDER : ICON_FOLDER; }
};

class TemplateItem : public Item {
public:
    static void ClassInit() {
        ASSERT(!s_templateIcons);
        s_templateIcons = MakeIcons();
    }
    static void ClassTerm() { CloseIcons(s_templateIcons); }
    void OnCreate(void* record) override {
        // The same structure creates the item and its tooltip, as both need the template and the
        // agent.
        const TemplatesTipCreate* c = (const TemplatesTipCreate*)CreateParam(record);
        m_template                  = c ? c->templateId : 0;
        m_agent                     = c ? c->agent : 0;
        // Evaluated before the text is made, because the text's first color depends on it.
        m_cannotApply               = Evaluate();
        MakeText(AccountCliTemplateGetName(m_template));
        SetTip();
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATE_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_PROFESSION_SECONDARY_CHANGED);
    }
    // A resize can carry the item across the width limit of the tooltip style.
    void OnRectChanged(void*) override { SetTip(); }

private:
    uint32_t m_template    = 0;
    uint32_t m_agent       = 0;
    bool     m_cannotApply = false;
    // The style the tooltip was last set with, compared in SetTip to avoid setting it again.
    bool     m_wideTip     = false;

    bool            IsFolder() const override { return false; }
    HFrameImageList Icons() const override { return s_templateIcons; }
    uint32_t        Icon() const override { return ICON_TEMPLATE; }
    std::wstring    SortText() const override { return AccountCliTemplateGetName(m_template); }
    uint32_t     Value() const override { return m_cannotApply ? 1 : 0; }
    uint32_t     Color() const override {
        if (m_cannotApply)
            return m_selected ? TEMPLATES_ITEM_COLOR_BARRED_SELECTED : TEMPLATES_ITEM_COLOR_BARRED;
        return m_selected ? TEMPLATES_ITEM_COLOR_SELECTED : TEMPLATES_ITEM_COLOR;
    }

    bool ItemMsg(uint32_t msg, void* param, uint32_t* answer) override {
        const bool     broadcast = msg == UI_MSG_TEMPLATE_CHANGED || msg == UI_MSG_PROFESSION_SECONDARY_CHANGED;
        // The two broadcasts pass a pointer to a word, while TEMPLATES_ITEM_MSG_SET_AGENT carries
        // the agent in the pointer value itself. The parameter may therefore be read through only
        // for the broadcasts.
        const uint32_t word      = broadcast && param ? *(const uint32_t*)param : 0;
        if (msg == TEMPLATES_ITEM_MSG_SET_AGENT) {
            if ((uint32_t)(uintptr_t)param != m_agent) {
                m_agent = (uint32_t)(uintptr_t)param;
                Reevaluate();
                // Forced, because the tooltip was set with the previous agent while the item's
                // width, which SetTip normally goes by, has not changed.
                SetTip(true);
            }
        } else if (msg == UI_MSG_TEMPLATE_CHANGED) {
            if (word == m_template)
                Reevaluate();
        } else if (msg == UI_MSG_PROFESSION_SECONDARY_CHANGED) {
            // A broadcast without a parameter gives word 0, which must not match an item that has
            // no agent.
            if (m_agent && word == m_agent)
                Reevaluate();
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

    // True when the template cannot be applied to the agent.
    bool Evaluate() const {
        // Without an agent there is nothing to judge against, so the template shows as usable.
        if (!m_agent)
            return false;
        const uint32_t type = AccountCliTemplateGetType(m_template);
        if (type == ACCOUNT_TEMPLATE_TYPE_SKILL) {
            AccountTemplateDataSkill data;
            // A template whose data cannot be read counts as one that cannot be applied.
            return !AccountCliTemplateGetSkill(m_template, &data, nullptr) ||
                   !TemplatesSkillsCanApply(m_agent, data, nullptr);
        }
        AccountTemplateDataEquip data;
        // A type that is neither skill nor equipment also counts as not applicable, and its data
        // is not read.
        return type != ACCOUNT_TEMPLATE_TYPE_EQUIP || !AccountCliTemplateGetEquip(m_template, &data, nullptr) ||
               !TemplatesEquipmentCanApply(m_agent, data, nullptr, nullptr);
    }

    void Reevaluate() {
        const bool cannot = Evaluate();
        // The result is a sort key as well as a color, so a change needs both a recolor and a new
        // place in the list. An unchanged result ends here and spares the list the resort.
        if (cannot == m_cannotApply)
            return;
        m_cannotApply = cannot;
        Recolor();
        FrameNotifyParent(m_frameId, TEMPLATES_ITEM_NOTIFY_RESORT, 0, 0);
    }

    // The tooltip for the agent; its style follows the item's width.
    void SetTip(bool always = false) {
        FrameSize size = {0, 0};
        FrameGetPlacement(m_frameId, nullptr, &size, nullptr, nullptr);
        const bool wide = size.width >= TIP_WIDE;
        // Keeps the present tooltip while the width stays on the same side of TIP_WIDE: going from
        // 240 to 245 changes nothing, going to 260 sets the wide style. An item that has no
        // tooltip yet gets one at either width.
        if (!always && wide == m_wideTip && FrameHasTooltip(m_frameId))
            return;
        m_wideTip                   = wide;
        const TemplatesTipCreate tip = {m_template, m_agent};
        FrameSetTooltip(m_frameId, wide ? TIP_STYLE_WIDE : TIP_STYLE_NARROW, TemplatesTipProc, &tip, sizeof(tip));
    }
};

// --- Tooltip and wait panel ----------------------------------------------------------

class Tip : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnCreate(void* record) override {
        const TemplatesTipCreate* c = (const TemplatesTipCreate*)CreateParam(record);
        ASSERT(c && c->templateId && "createParam.templateId");
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        const uint32_t summary = FrameCreate(m_frameId, TIP_SUMMARY_STYLES, 0, TemplatesSummaryProc, nullptr, L"Summary");
        if (!c)
            return;
        // The agent goes first, so the summary already has it when the template arrives.
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_AGENT, (void*)(uintptr_t)c->agent, nullptr);
        FrameSendMsg(summary, TEMPLATES_SUMMARY_MSG_SET_TEMPLATE, (void*)(uintptr_t)c->templateId, nullptr);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            FrameSetRect(FrameGetChild(m_frameId, 0), {0, 0}, {size->contentWidth, size->contentHeight});
    }
    // The tooltip takes its size from the summary, its one child, which OnSize then stretches over
    // the content area.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        *m->wanted = FrameMeasureSize(FrameGetChild(m_frameId, 0), {m->width, m->height});
        Answer(1);
    }
};

// A panel in the tip skin that checks its create parameter and keeps nothing of it. The list finds
// it by its child code and removes it.
class Wait : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    void OnCreate(void* record) override {
        const TemplatesWaitCreate* c = (const TemplatesWaitCreate*)CreateParam(record);
        ASSERT(c && c->type < ACCOUNT_TEMPLATE_TYPES && "createParam.templateType < ACCOUNT_TEMPLATE_TYPES");
        ASSERT(c && c->waitType < TEMPLATES_WAIT_TYPES && "createParam.waitType < TEMPLATES_WAIT_TYPES");
    }
};

// --- List ----------------------------------------------------------------------------

class List : public CUiCtlArranged {
public:
    static bool ClassMsg(CUiCtl* base, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        List* self = static_cast<List*>(base);
        // Messages that pass a number carry it in the pointer value, which is what this reads.
        // Those that pass data, such as TEMPLATES_LIST_MSG_SELECT and the template broadcasts, are
        // read through param instead.
        const uint32_t word = (uint32_t)(uintptr_t)param;
        switch (hdr->msgId) {
        case TEMPLATES_LIST_MSG_GET_PATH:
            // The caller's buffer must hold TEMPLATES_LIST_PATH_CHARS characters. wcsncpy does not
            // terminate a path that fills its limit, so the last character is set to 0 separately.
            if (result)
                wcsncpy((wchar_t*)result, self->m_path.c_str(), TEMPLATES_LIST_PATH_CHARS - 1),
                    ((wchar_t*)result)[TEMPLATES_LIST_PATH_CHARS - 1] = 0;
            break;
        case TEMPLATES_LIST_MSG_GET_SELECTION:
            ASSERT(result && "selectMsg");
            if (result)
                *(TemplatesListSelection*)result = self->Selection();
            break;
        case TEMPLATES_LIST_MSG_OPEN_SELECTED: self->OpenSelected(); break;
        case TEMPLATES_LIST_MSG_REFRESH: self->Refresh(); break;
        case TEMPLATES_LIST_MSG_SELECT:
            if (param)
                self->Select(*(const TemplatesListSelection*)param);
            break;
        case TEMPLATES_LIST_MSG_SET_AGENT: self->SetAgent(word); break;
        case TEMPLATES_LIST_MSG_SET_TYPE: self->SetType(word); break;
        case UI_MSG_TEMPLATE_ADDED:
            // The parameter points at the template's id. One added in another folder is ignored
            // here and appears when that folder is opened.
            if (param && self->InThisFolder(*(const uint32_t*)param))
                self->AddTemplate(*(const uint32_t*)param);
            break;
        case UI_MSG_TEMPLATE_REMOVED:
            // The removed template may lie in a folder that is not shown, so its row is looked up
            // before it is deleted.
            if (param && CtlFrameListGetItemFrameId(self->Page(), TemplatesListTemplateCode(*(const uint32_t*)param)))
                CtlFrameListDeleteItem(self->Page(), TemplatesListTemplateCode(*(const uint32_t*)param));
            break;
        case UI_MSG_TEMPLATES_READY:
            // Readiness of another type is ignored, as the list may have switched since that load
            // began.
            if (param && *(const uint32_t*)param == self->m_type) {
                // The panel fades from full to nothing and is destroyed at the end of the fade,
                // while the rows are built beneath it at once. A list without a wait panel is
                // rebuilt too.
                if (uint32_t wait = self->Child(TEMPLATES_LIST_CHILD_WAIT))
                    FrameFade(wait, 1, 0, WAIT_FADE, FRAME_FADE_DESTROY | FRAME_FADE_FROM_SOURCE);
                self->Rebuild();
            }
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

    void OnCreate(void*) override {
        const uint32_t path = FrameCreate(m_frameId, PATH_STYLES, TEMPLATES_LIST_CHILD_PATH, CtlTextProc, nullptr,
                                          L"TxtPath");
        CtlTextSetFormat(path, PATH_TEXT_STYLE);
        const CtlViewChild page = {0, CtlFrameListSelectProc, nullptr};
        const uint32_t     view = FrameCreate(m_frameId, VIEW_STYLES, TEMPLATES_LIST_CHILD_VIEW, UiCtlViewProc, &page,
                                              L"View");
        // The sort function belongs to the view's page, not to the view, and is set before rows
        // are added.
        CtlFrameListSetSortFunc(CtlViewGetPage(view), SortItems);
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATE_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATE_REMOVED);
        FrameRegisterMsg(m_frameId, UI_MSG_TEMPLATES_READY);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != TEMPLATES_LIST_CHILD_VIEW)
            return;
        switch (note->notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM: ItemNotify((const CtlFrameListNotify*)note->param); break;
        case CTL_FRAMELIST_NOTIFY_DESELECTED:
            // A deselected folder is not reported. For a template the id is the code halved: code
            // 11 gives 5.
            if (TemplatesListIsTemplateCode((uint32_t)note->param))
                FrameNotifyParent(m_frameId, TEMPLATES_LIST_NOTIFY_CHANGED, note->param / 2, 0);
            break;
        case CTL_FRAMELIST_NOTIFY_SELECTED: {
            // The code is split into id and kind: 11 is template 5 and 10 is folder 5. The parent
            // receives a pointer to this local, so it must copy what it wants to keep before it
            // returns.
            TemplatesListSelection s = {(uint32_t)note->param / 2, (uint32_t)note->param & 1};
            FrameNotifyParent(m_frameId, TEMPLATES_LIST_NOTIFY_SELECTED, (uintptr_t)&s, 0);
            break;
        }
        default: break;
        }
    }

private:
    // The folder shown, ending in a backslash; a length of 1 means the root.
    std::wstring m_path  = L"\\";
    uint32_t     m_agent = 0;
    // ACCOUNT_TEMPLATE_TYPES means that no type is set, and the list stays empty.
    uint32_t     m_type  = ACCOUNT_TEMPLATE_TYPES;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Page() const { return CtlViewGetPage(Child(TEMPLATES_LIST_CHILD_VIEW)); }

    TemplatesListSelection Selection() const {
        const CtlFrameListSelection s = CtlFrameListGetSelection(Page());
        // No selection is told as template 0, an id that Select treats as none, so the answer can
        // be handed back to it unchanged.
        if (!s.hasSelection)
            return {0, 1};
        return {s.code / 2, s.code & 1};
    }

    void ItemNotify(const CtlFrameListNotify* note) {
        if (!note)
            return;
        if (note->notifyId == TEMPLATES_ITEM_NOTIFY_RESORT) {
            // The row's sort key has changed, so the one item is moved and the others stay in
            // place.
            CtlFrameListResortItem(Page(), note->itemCode);
        } else if (note->notifyId == TEMPLATES_ITEM_NOTIFY_ACTIVATE) {
            if (TemplatesListIsTemplateCode(note->itemCode)) {
                FrameNotifyParent(m_frameId, TEMPLATES_LIST_NOTIFY_ACTIVATED, note->itemCode, 0);
                return;
            }
            // Entering a folder replaces the rows, including the one that sent this notification.
            // The parent is then told of a change with id 0, as no template was picked.
            Navigate(note->itemCode);
            FrameNotifyParent(m_frameId, TEMPLATES_LIST_NOTIFY_CHANGED, 0, 0);
        }
    }

    void SetAgent(uint32_t agent) {
        if (agent == m_agent)
            return;
        // Kept even while no type is set, because rows made later are created with it.
        m_agent = agent;
        if (m_type >= ACCOUNT_TEMPLATE_TYPES)
            return;
        uint32_t cursor = 0, id = 0;
        // Tells the existing rows instead of rebuilding them. A template that is known to the
        // account but has no row is passed over.
        while (AccountCliTemplateEnum(m_type, m_path.c_str(), &cursor, &id))
            if (uint32_t item = CtlFrameListGetItemFrameId(Page(), TemplatesListTemplateCode(id)))
                FrameSendMsg(item, TEMPLATES_ITEM_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
    }

    void SetType(uint32_t type) {
        ASSERT(type <= ACCOUNT_TEMPLATE_TYPES && "templateType <= ACCOUNT_TEMPLATE_TYPES");
        if (type > ACCOUNT_TEMPLATE_TYPES) {
            LogMsg(2, "Template list: type %u is none", type);
            return;
        }
        if (type == m_type)
            return;
        m_type = type;
        // The panel was made for the previous type. Refresh makes one only when none exists, so
        // the old panel would otherwise stay.
        if (uint32_t wait = Child(TEMPLATES_LIST_CHILD_WAIT))
            FrameDestroy(wait);
        if (type == ACCOUNT_TEMPLATE_TYPES)
            CtlFrameListClear(Page());
        else
            Refresh();
    }

    void Refresh() {
        if (m_type >= ACCOUNT_TEMPLATE_TYPES)
            return;
        // Reloads first and asks for a load only if the type is not ready after that.
        AccountCliTemplatesReload(m_type);
        if (!AccountCliTemplateIsReady(m_type))
            AccountCliTemplateLoad(m_type);
        SetPathLine();
        // Asked again, because the load may have finished at once. Otherwise the rows wait for
        // UI_MSG_TEMPLATES_READY, and a panel that is already up is not made twice.
        if (AccountCliTemplateIsReady(m_type)) {
            Rebuild();
        } else if (!Child(TEMPLATES_LIST_CHILD_WAIT)) {
            const TemplatesWaitCreate wait = {m_type, 0};
            const uint32_t frame = FrameCreate(m_frameId, WAIT_STYLES, TEMPLATES_LIST_CHILD_WAIT, TemplatesWaitProc,
                                               &wait, L"Wait");
            FrameSetLayer(frame, WAIT_LAYER);
        }
    }

    void SetPathLine() {
        // Starts as an empty string, so the line shows just m_path when no root is filled in.
        wchar_t root[TEMPLATES_LIST_PATH_CHARS] = {};
        AccountCliTemplateGetRootPath(m_type, 0, root, TEMPLATES_LIST_PATH_CHARS);
        CtlTextSetCodedText(Child(TEMPLATES_LIST_CHILD_PATH),
                            TextAppendCoded(ConstTextLiteral(root), ConstTextLiteral(m_path.c_str())));
    }

    void Rebuild() {
        ASSERT(m_type != ACCOUNT_TEMPLATE_TYPES && "ACCOUNT_TEMPLATE_TYPES != m_templateType");
        ASSERT(AccountCliTemplateIsReady(m_type) && "AccountCliTemplateIsReady(m_templateType)");
        if (m_type >= ACCOUNT_TEMPLATE_TYPES || !AccountCliTemplateIsReady(m_type))
            return;
        const uint32_t              page = Page();
        // Taken before the list is cleared, because clearing removes the rows that the selection
        // refers to.
        const CtlFrameListSelection kept = CtlFrameListGetSelection(page);
        CtlFrameListClear(page);
        // The root has no folder above it, so it gets no parent entry.
        if (m_path.size() > 1)
            AddFolder(TEMPLATES_LIST_PARENT);
        uint32_t cursor = 0, id = 0;
        while (AccountCliTemplateDirEnum(m_type, m_path.c_str(), &cursor, &id))
            AddFolder(id);
        // The cursor belongs to one enumeration and has to start from 0 for the next.
        cursor = 0;
        while (AccountCliTemplateEnum(m_type, m_path.c_str(), &cursor, &id))
            AddTemplate(id);
        // The selection returns only if its item exists again; a removed template, for example,
        // leaves its code without a row.
        if (kept.hasSelection && CtlFrameListGetItemFrameId(page, kept.code))
            CtlFrameListSelect(page, kept.code);
    }

    void AddFolder(uint32_t id) {
        const CtlFrameListItem item = {0, TemplatesListFolderCode(id), TemplatesFolderItemProc, &id};
        CtlFrameListAddItem(Page(), item);
    }

    // Whether a template of the list's type lies directly in its folder (a
    // template saved elsewhere shows when that folder is opened).
    bool InThisFolder(uint32_t id) const {
        if (AccountCliTemplateGetType(id) != m_type)
            return false;
        const std::wstring relative = AccountCliTemplateGetRelativeName(id);
        const size_t       slash    = relative.rfind(L'\\');
        // Cuts after the last backslash and keeps it, to match the form of m_path: "\Farm\Solo"
        // gives "\Farm\", and a name without a backslash lies in the root.
        const std::wstring folder   = slash == std::wstring::npos ? L"\\" : relative.substr(0, slash + 1);
        return TemplatesNaturalCompare(folder.c_str(), m_path.c_str()) == 0;
    }

    void AddTemplate(uint32_t id) {
        const uint32_t code = TemplatesListTemplateCode(id), page = Page();
        // A code may appear once in the list. A second request for the same template is logged and
        // the existing row stays.
        if (CtlFrameListGetItemFrameId(page, code)) {
            LogMsg(2, "Template list: template %u is listed already", id);
            return;
        }
        const TemplatesTipCreate create = {id, m_agent};
        const CtlFrameListItem   item   = {0, code, TemplatesTemplateItemProc, &create};
        CtlFrameListAddItem(page, item);
    }

    void Select(const TemplatesListSelection& s) {
        const uint32_t code = s.isTemplate ? TemplatesListTemplateCode(s.id) : TemplatesListFolderCode(s.id);
        // Id 0 is no template, and as a folder it is the parent entry, which the root does not
        // have. These cases and an item that is not listed clear the selection instead of leaving
        // the old one.
        if ((s.isTemplate && !s.id) || (!s.isTemplate && !s.id && m_path.size() <= 1) ||
            !CtlFrameListGetItemFrameId(Page(), code)) {
            CtlFrameListClearSelection(Page());
            return;
        }
        CtlFrameListSelect(Page(), code);
    }

    void OpenSelected() {
        const CtlFrameListSelection s = CtlFrameListGetSelection(Page());
        // A selected template is left alone; this message opens folders only.
        if (s.hasSelection && !TemplatesListIsTemplateCode(s.code))
            Navigate(s.code);
    }

    void Navigate(uint32_t folderCode) {
        ASSERT(!(folderCode & 0x1) && "!(childCode & 0x1)");
        // The path is changed first, since the path line and the rows are both made from it. A
        // folder's code is twice its id, so code 10 opens folder 5.
        m_path = folderCode == TEMPLATES_LIST_PARENT
                     ? TemplatesListPathUp(m_path)
                     : TemplatesListPathInto(AccountCliTemplateDirGetName(folderCode / 2));
        SetPathLine();
        Rebuild();
    }

    // Serves two purposes: with wanted set it only measures, otherwise it places the children. The
    // path line and the two gaps must be counted alike in both parts, or the measured size will
    // not fit the layout.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float L    = FrameGetFontHeight(m_frameId) / 2;
        FrameRect   m    = {0, 0, width, height};
        const uint32_t path = Child(TEMPLATES_LIST_CHILD_PATH), view = Child(TEMPLATES_LIST_CHILD_VIEW);
        if (wanted) {
            const FrameSize line = FrameMeasureSize(path, {width, MEASURE_HEIGHT});
            const FrameSize list = FrameMeasureSize(view, {width, height - line.height - 2 * L});
            *wanted = {line.width > list.width ? line.width : list.width, line.height + 2 * L + list.height};
            return;
        }
        FrameMarginsShrink(L, FRAME_EDGE_TOP, &m);
        FramePlaceInMargins(path, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V, &m, nullptr);
        FrameMarginsShrink(L, FRAME_EDGE_TOP, &m);
        // Placing the path line has taken its height off the margins, so what remains is the
        // view's area, given by its lower left corner and its size.
        FrameSetRect(view, {m.left, m.bottom}, {m.right - m.left, m.top - m.bottom});
        // The wait panel covers the whole list, path line included, and takes no room from the
        // layout.
        if (uint32_t wait = Child(TEMPLATES_LIST_CHILD_WAIT))
            FrameSetRect(wait, {0, 0}, {width, height});
    }
};

}  // namespace

uint32_t TemplatesListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<List>(hdr, param, result);
}

uint32_t TemplatesFolderItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<FolderItem>(hdr, param, result);
}

uint32_t TemplatesTemplateItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<TemplateItem>(hdr, param, result);
}

uint32_t TemplatesTipProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Tip>(hdr, param, result);
}

uint32_t TemplatesWaitProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Wait>(hdr, param, result);
}

TemplatesListSelection TemplatesListGetSelection(uint32_t listFrame) {
    // Starts as the answer for no selection, so a frame that does not reply reads the same as a
    // list with nothing selected.
    TemplatesListSelection s = {0, 1};
    FrameSendMsg(listFrame, TEMPLATES_LIST_MSG_GET_SELECTION, nullptr, &s);
    return s;
}
