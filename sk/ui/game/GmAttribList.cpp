// The attribute list: one row per attribute of an agent (the button that
// lowers it labelled with the refund, the one that raises it labelled with
// the cost, the rank coloured against the base rank, the name), following
// the character client's attribute module; presses go to that module, which
// applies them at once and sends the request.
#include "sk/ui/game/GmAttrib.h"
#include "sk/ui/game/GmTipCharAttrib.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/CtlShared.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiArt.h"

namespace {

// The inner button, the name and the rank text each get their own style set, while VIEW_STYLES is
// for the scroll view the list creates.
constexpr uint32_t VIEW_STYLES = 0x20280, INNER_STYLES = 0x20080, NAME_STYLES = 0xa0000, LEVEL_STYLES = 0xa4000,
                   NAME_COLOR = 0xffffeab8, TEXT_FORMAT_CENTRE = 64;
// BUTTON is the side of the square rank button and of its image cell. A row measures BUTTON +
// ROW_GAP = 34 high, and ROW_GAP also separates the parts of a row from left to right.
constexpr float    BUTTON = 32, LEVEL_WIDTH = 32, ROW_GAP = 2, MEASURE_HEIGHT = 10000;

// The entry of the agent's attribute, or null while the agent has no
// attribute state.
const CharClient::AttribEntry* Entry(uint32_t agent, uint32_t attribute) {
    // The tests run left to right, so CharCliAttribGet is reached only with a nonzero agent, an
    // attribute below CHAR_ATTRIBS and a known attribute state. Callers have to handle null: the
    // rank buttons hide themselves and the rank display keeps what it has.
    return agent && attribute < CHAR_ATTRIBS && CharCliAttribHasState(agent) ? CharCliAttribGet(agent, attribute)
                                                                            : nullptr;
}

// The {agent, entry} record of the attribute module's change broadcast.
struct AttribChange {
    // Arrives as the param of UI_MSG_AGENT_SKILLBAR_CHANGED. The handlers compare this id first,
    // so changes of other agents are passed over.
    uint32_t                       agent;
    // May be null; each handler tests it before it reads attrib.
    const CharClient::AttribEntry* entry;
};

// --- Rank buttons ----------------------------------------------------------------------------

// The inner engine button of a rank button, drawn from the rank button art:
// its image by state, its label centred in the image's box. Its image index
// (0 lower, 1 raise) is set by the rank button that makes it.
HFrameImageList s_rankButtonArt;

// CtlBtnProc supplies the button behaviour. This class takes over the drawing: OnPaint adds the
// image and ClassMsg answers the request to draw the label. Both go through Look, so image and
// label follow the same state.
class CGmAttribBtnDraw : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    // The art is 128 x 64 and is cut into 32 x 32 images: 4 columns by 2 rows, 8 in all. That is
    // the layout GmAttribBtnLookFor counts on, with four states in a row for lowering and then
    // four for raising. The list is shared by the buttons of this class.
    static void      ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(GM_ATTRIB_ART_RANK_BUTTONS, path);
        const uint32_t imgDims[2] = {(uint32_t)BUTTON, (uint32_t)BUTTON}, artDims[2] = {128, 64};
        s_rankButtonArt = FrameImageListCreateFromArt(17, 7, 18, imgDims, artDims, path, RANK_BUTTON_IMAGES);
    }
    // The handle is cleared after closing because OnPaint tests it; a stale value would be taken
    // for a usable image list.
    static void ClassTerm() {
        HandleCloseSafe(s_rankButtonArt);
        s_rankButtonArt = nullptr;
    }
    // Drops the content already drawn, since that was made with the former index.
    void SetImage(uint32_t image) {
        m_image = image;
        FrameClearContent(m_frameId);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Adds the image only when its own layer is being painted (bit 4 of the mask, value 16)
        // and the art has been loaded. Without the art the button still draws its label.
        if (paint && (paint->layers & (1u << IMAGE_LAYER)) && s_rankButtonArt)
            FrameAddImage(m_frameId, Box(0, 0), s_rankButtonArt, Look().image, IMAGE_LAYER, nullptr);
    }
    // Returning false leaves a message to the normal handling. For the label request it draws the
    // text itself, sets the answer to 1 and returns true, so the label gets the colour and offset
    // of the current state.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != CTLBTN_MSG_DRAW_LABEL || !param)
            return false;
        CGmAttribBtnDraw*   self = static_cast<CGmAttribBtnDraw*>(ctl);
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        const GmAttribBtnLook look = self->Look();
        // The layout and font flags come from the message unchanged; only the box and the colour
        // are chosen here.
        FrameAddText(self->m_frameId, text->text, text->count, self->Box(look.dx, look.dy), text->layoutFlags, -1,
                     text->fontFlags, look.color, nullptr, nullptr, CTL_LAYER_TEXT);
        *answer = 1;
        return true;
    }

private:
    static constexpr uint32_t IMAGE_LAYER = 4, RANK_BUTTON_IMAGES = 8;
    // The state is asked from the frame at each call and not stored, so there is no copy that
    // could fall behind when the frame is enabled, pushed, hovered or focused.
    GmAttribBtnLook Look() const {
        return GmAttribBtnLookFor(m_image, FrameIsEnabled(m_frameId) != 0, CtlBtnIsPushed(m_frameId) != 0,
                                  FrameHasMouseFocus(m_frameId) != 0, FrameHasKeyFocus(m_frameId) != 0);
    }
    // The 32 x 32 box centred in the content, moved by (dx, dy).
    FrameRect Box(float dx, float dy) const {
        // Top is the larger coordinate, so y grows upwards and a negative dy lowers the box. With
        // a content of 40 x 32 and an offset of (0, -1), the box starts at x = (40 - 32) / 2 = 4
        // and y = -1.
        const FrameRect c = FrameGetContentRect(m_frameId);
        const float     x = (c.right - c.left - BUTTON) / 2 + dx, y = (c.top - c.bottom - BUTTON) / 2 + dy;
        return FrameRect{x, y, x + BUTTON, y + BUTTON};
    }
    // Holds the lowering image until the rank button calls SetImage right after creating this
    // frame.
    uint32_t m_image = GM_ATTRIB_BTN_IMAGE_DEC;
};

uint32_t GmAttribBtnDrawProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribBtnDraw>(hdr, param, result);
}

// The part that lowering and raising share: the inner button, its size, the messages and the
// refresh. A derived class supplies the image index, the rule for the state and the action of a
// press.
class CGmAttribBtn : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const GmAttribRef* ref = (const GmAttribRef*)CreateParam(record);
        ASSERT(ref && "msg.createParam");
        // The record is copied because it belongs to the creator: CGmAttribList::Add keeps it as a
        // local and the row merely passes the pointer on. Later messages need the values after
        // that local is gone.
        m_ref = *ref;
        // The inner frame has to exist before Update runs, because Update finds it by its child
        // code to set its label and enabled state.
        uint32_t inner = FrameCreate(m_frameId, INNER_STYLES, GM_ATTRIB_BTN_CHILD_INNER, GmAttribBtnDrawProc,
                                     nullptr, nullptr);
        if (CGmAttribBtnDraw* draw = UiCtlFind<CGmAttribBtnDraw>(inner))
            draw->SetImage(ImageIndex());
        Update();
        // Two sources can alter a button: the agent's available points and the attribute's own
        // entry. ClassMsg filters both, so a button reacts only to its agent and, for the entry,
        // to its attribute.
        FrameRegisterMsg(m_frameId, UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SKILLBAR_CHANGED);
    }
    // A click changes nothing on the button here. Press hands it to the character client, and the
    // label and state follow when one of the registered messages arrives.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == GM_ATTRIB_BTN_CHILD_INNER && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Press(m_ref);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            FrameSetRect(FrameGetChild(m_frameId, GM_ATTRIB_BTN_CHILD_INNER), {0, 0},
                         {size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        // The size is fixed whatever room is offered. The answer is set to 1 only when a size has
        // been written.
        if (m && m->wanted) {
            *m->wanted = {BUTTON, BUTTON};
            Answer(1);
        }
    }
    // Returns false in every case, so these messages go on to the normal handling. For the points
    // message, the first word of the param is the agent.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmAttribBtn* self = static_cast<CGmAttribBtn*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        if (hdr->msgId == UI_MSG_ATTRIB_POINTS_AVAIL_CHANGED && words && words[0] == self->m_ref.agent)
            self->Update();
        if (hdr->msgId == UI_MSG_AGENT_SKILLBAR_CHANGED && param) {
            const AttribChange* change = (const AttribChange*)param;
            // The entry is tested before its attrib is read. The match on the attribute keeps a
            // change in one row from refreshing the buttons of the others.
            if (change->agent == self->m_ref.agent && change->entry && change->entry->attrib == self->m_ref.attribute)
                self->Update();
        }
        return false;
    }

protected:
    virtual uint32_t         ImageIndex() const = 0;
    // Gets an existing entry only; Update deals with a missing one itself.
    virtual GmAttribBtnState State(const CharClient::AttribEntry& entry) const = 0;
    virtual void             Press(const GmAttribRef& ref) = 0;

    // Reads the entry afresh and applies the rule's answer in three places: visibility on the
    // outer frame, enabling and label on the inner one. A state of {true, false, 5} therefore
    // leaves a visible, disabled button labelled 5. Without an entry the state is {false, false,
    // 0} and the whole button disappears.
    void Update() {
        const CharClient::AttribEntry* entry = Entry(m_ref.agent, m_ref.attribute);
        const GmAttribBtnState state = entry ? State(*entry) : GmAttribBtnState{false, false, 0};
        uint32_t               inner = FrameGetChild(m_frameId, GM_ATTRIB_BTN_CHILD_INNER);
        FrameShow(m_frameId, state.shown ? 1 : 0);
        FrameEnable(inner, state.enabled ? 1 : 0);
        CtlBtnSetCodedText(inner, TextEncode(4, {TextParam(TEXT_PARAM_NUM1, state.label)}));
    }
    GmAttribRef m_ref = {};
};

// Its rule looks at the entry, the current map and the PvP flag, and not at the available points.
class CGmAttribBtnDec : public CGmAttribBtn {
    uint32_t         ImageIndex() const override { return GM_ATTRIB_BTN_IMAGE_DEC; }
    GmAttribBtnState State(const CharClient::AttribEntry& entry) const override {
        return GmAttribDecreaseState(entry, MissionCliGetMap(), MissionCliIsPvpFlagged());
    }
    void Press(const GmAttribRef& ref) override { CharCliAttribDecrease(ref.agent, ref.attribute); }
};

// Its rule also needs the points the agent has available, so spending points on one attribute can
// change the raise buttons of the others. This is why the base class listens for the points
// message.
class CGmAttribBtnInc : public CGmAttribBtn {
    uint32_t         ImageIndex() const override { return GM_ATTRIB_BTN_IMAGE_INC; }
    GmAttribBtnState State(const CharClient::AttribEntry& entry) const override {
        return GmAttribIncreaseState(entry, CharCliAttribGetPointsAvail(m_ref.agent), MissionCliGetMap(),
                                     MissionCliGetMissionFlags());
    }
    void Press(const GmAttribRef& ref) override { CharCliAttribIncrease(ref.agent, ref.attribute); }
};

// --- The rank display ------------------------------------------------------------------------

class CGmAttribLevel : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlPanelProc; }
    void OnCreate(void* record) override {
        const GmAttribRef* ref = (const GmAttribRef*)CreateParam(record);
        ASSERT(ref && "msg.createParam");
        m_ref = *ref;
        // Created before Refresh, which looks the text up by its child code.
        uint32_t text = FrameCreate(m_frameId, LEVEL_STYLES, GM_ATTRIB_LEVEL_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        CtlTextSetFormat(text, TEXT_FORMAT_CENTRE);
        Refresh();
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SKILLBAR_CHANGED);
    }
    void OnSize(void* record) override {
        // The offset of -1 sets the number one unit lower, as y grows upwards.
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            FrameSetRect(FrameGetChild(m_frameId, GM_ATTRIB_LEVEL_CHILD_TEXT), {0, -1},
                         {size->contentWidth, size->contentHeight});
    }
    // Listens for the entry change alone, since the colour and the number are both taken from the
    // entry.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmAttribLevel* self = static_cast<CGmAttribLevel*>(ctl);
        if (hdr->msgId == UI_MSG_AGENT_SKILLBAR_CHANGED && param) {
            const AttribChange* change = (const AttribChange*)param;
            if (change->agent == self->m_ref.agent && change->entry && change->entry->attrib == self->m_ref.attribute)
                self->Refresh();
        }
        return false;
    }

private:
    // Without an entry it returns before touching the text, so colour and number stay as they
    // were. With one it sets both together, which keeps the colour in step with the rank it
    // belongs to.
    void Refresh() {
        const CharClient::AttribEntry* entry = Entry(m_ref.agent, m_ref.attribute);
        uint32_t                       text = FrameGetChild(m_frameId, GM_ATTRIB_LEVEL_CHILD_TEXT);
        if (!entry)
            return;
        CtlTextSetColor(text, GmAttribRankColor(*entry));
        CtlTextSetCodedText(text, TextEncode(4, {TextParam(TEXT_PARAM_NUM1, GmAttribRankShown(*entry))}));
    }
    GmAttribRef m_ref = {};
};

// --- A row -----------------------------------------------------------------------------------

class CGmAttribListItem : public CUiCtl {
public:
    // The row stores nothing. It passes its create parameter on to the two buttons, the rank
    // display and the tooltips; the buttons and the display copy it and then follow the messages
    // on their own.
    void OnCreate(void* record) override {
        const GmAttribRef* ref = (const GmAttribRef*)CreateParam(record);
        // The bound matters for the name lookup below, and CGmAttribList::Add checks the same
        // limit before it creates a row.
        ASSERT(ref && ref->attribute < (unsigned)CHAR_ATTRIBS && "createParam.attrib < (unsigned)CHAR_ATTRIBS");
        uint32_t dec = FrameCreate(m_frameId, 0, GM_ATTRIB_ROW_CHILD_DEC, GmAttribBtnDecProc, ref, L"BtnDec");
        uint32_t inc = FrameCreate(m_frameId, 0, GM_ATTRIB_ROW_CHILD_INC, GmAttribBtnIncProc, ref, L"BtnInc");
        uint32_t level = FrameCreate(m_frameId, 0, GM_ATTRIB_ROW_CHILD_LEVEL, GmAttribLevelProc, ref, L"Level");
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, GM_ATTRIB_ROW_CHILD_NAME, CtlTextProc, nullptr, L"Name");
        // Each part explains itself: what lowering returns, what raising
        // costs, the levels, and the attribute's description.
        const uint32_t tips[4][2] = {{dec, GM_TIP_ATTRIB_STYLE_LOWER}, {inc, GM_TIP_ATTRIB_STYLE_RAISE},
                                     {level, GM_TIP_ATTRIB_STYLE_LEVELS}, {name, 0}};
        // All four parts get the same record; the style tells the tip which text to show.
        for (const auto& tip : tips)
            FrameSetTooltip(tip[0], tip[1], GmTipCharAttribProc, ref, sizeof(*ref));
        CtlTextSetColor(name, NAME_COLOR);
        CtlTextSetFormat(name, TEXT_FORMAT_CENTRE);
        CtlTextSetCodedText(name, TextEncodeId(ConstAttribGetName(ref->attribute)));
    }
    // Decrease, increase, rank, then the name in the rest of the row.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float h = size->contentHeight;
        float       x = 0;
        // In a row 34 high the parts stand at y = (34 - 32) / 2 = 1, with x = 0, 34 and 68. After
        // the loop x is 102, where the name begins.
        for (uint32_t code : {GM_ATTRIB_ROW_CHILD_DEC, GM_ATTRIB_ROW_CHILD_INC, GM_ATTRIB_ROW_CHILD_LEVEL}) {
            const float w = code == GM_ATTRIB_ROW_CHILD_LEVEL ? LEVEL_WIDTH : BUTTON;
            FrameSetRect(FrameGetChild(m_frameId, code), {x, (h - BUTTON) / 2}, {w, BUTTON});
            x += w + ROW_GAP;
        }
        // In a row 300 wide the name gets 300 - 102 = 198. In one narrower than 102 its width is 0
        // instead of negative.
        FrameSetRect(FrameGetChild(m_frameId, GM_ATTRIB_ROW_CHILD_NAME), {x, 0},
                     {size->contentWidth > x ? size->contentWidth - x : 0, h});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (m && m->wanted) {
            *m->wanted = {m->width, BUTTON + ROW_GAP};
            Answer(1);
        }
    }
};

// --- The list --------------------------------------------------------------------------------

class CGmAttribList : public CUiCtl {
public:
    // The view holds a frame list as its page. The panel is put over the view unless the creator
    // asked for the bare style. No rows are made here, since there is no agent until
    // GM_ATTRIB_LIST_MSG_SET_AGENT comes.
    void OnCreate(void*) override {
        const CtlViewChild list = {0, CtlFrameListProc, nullptr};
        uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, GM_ATTRIB_PAGE_CHILD_VIEW, UiCtlViewProc, &list, nullptr);
        if (!FrameTestStyles(m_frameId, GM_ATTRIB_LIST_STYLE_BARE))
            FrameSubclass(view, UiCtlPanelProc, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SKILLS_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_SKILLBAR_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_PROFESSIONS_CHANGED);
    }
    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            FrameSetRect(View(), {0, 0}, {size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        // The list asks its view for the size and passes the offered room on, so its own size
        // follows from the view's content.
        if (m && m->wanted) {
            *m->wanted = FrameMeasureSize(View(), {m->width, m->height});
            Answer(1);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmAttribList*  self = static_cast<CGmAttribList*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        // The param is the agent id itself, not a pointer. Setting the same agent again does
        // nothing, so the rows are not rebuilt for it. Setting 0 empties the list.
        case GM_ATTRIB_LIST_MSG_SET_AGENT:
            if ((uint32_t)(uintptr_t)param != self->m_agent) {
                self->m_agent = (uint32_t)(uintptr_t)param;
                self->Rebuild();
            }
            *answer = 0;
            return true;
        // The second word is used as the item code to delete, and the item codes of this list are
        // attribute indices.
        case UI_MSG_AGENT_SKILLS_CHANGED:
            if (words && self->m_agent && words[0] == self->m_agent)
                FrameSendMsg(self->List(), CTL_FRAMELIST_MSG_DELETE_ITEM, (void*)(uintptr_t)words[1], nullptr);
            return false;
        // Adds a row when the attribute has none yet. For an attribute already listed Add returns
        // early, and the parts of its row refresh themselves from this same message.
        case UI_MSG_AGENT_SKILLBAR_CHANGED:
            if (param && self->m_agent && ((const AttribChange*)param)->agent == self->m_agent &&
                ((const AttribChange*)param)->entry)
                self->Add(((const AttribChange*)param)->entry->attrib);
            return false;
        // The rows are cleared and enumerated again from the agent's state, as no single attribute
        // is named for this change.
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            if (words && self->m_agent && words[0] == self->m_agent)
                self->Rebuild();
            return false;
        default: return false;
        }
    }

private:
    uint32_t View() const { return FrameGetChild(m_frameId, GM_ATTRIB_PAGE_CHILD_VIEW); }
    uint32_t List() const { return CtlViewGetPage(View()); }
    // Asks the list for the attribute's frame first, so an attribute gets one row however often it
    // is reported.
    void     Add(uint32_t attribute) {
        uint32_t list = List(), existing = 0;
        if (attribute >= CHAR_ATTRIBS)
            return;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)attribute, &existing);
        if (existing)
            return;
        // Both the record and the item are locals, so they are valid only until the send returns.
        // The parts of the row copy what they need while they are being created.
        const GmAttribRef ref = {m_agent, attribute};
        // The attribute is the item code, by which the lookup above and the deletion in ClassMsg
        // find the row.
        CtlFrameListItem  item = {0, attribute, GmAttribListItemProc, &ref};
        uint32_t          frame = 0;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, &item, &frame);
    }
    // Clears before it tests the agent, so that switching to no agent, or to one without attribute
    // state, leaves an empty list and not the former agent's rows.
    void Rebuild() {
        FrameSendMsg(List(), CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        if (!m_agent || !CharCliAttribHasState(m_agent))
            return;
        // The cursor starts at 0 and is advanced by the enumeration, which ends the loop by
        // returning false.
        uint32_t cursor = 0, attribute = 0;
        while (CharCliAttribEnum(m_agent, &cursor, &attribute))
            Add(attribute);
    }
    // 0 means that no agent is set; the broadcast cases in ClassMsg then do nothing.
    uint32_t m_agent = 0;
};

}  // namespace

uint32_t GmAttribListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribList>(hdr, param, result);
}
uint32_t GmAttribListItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribListItem>(hdr, param, result);
}
uint32_t GmAttribBtnDecProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribBtnDec>(hdr, param, result);
}
uint32_t GmAttribBtnIncProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribBtnInc>(hdr, param, result);
}
uint32_t GmAttribLevelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmAttribLevel>(hdr, param, result);
}

GmAttribBtnLook GmAttribBtnLookFor(uint32_t imageIndex, bool enabled, bool pushed, bool hovered, bool keyFocus) {
    const bool      raise = imageIndex == GM_ATTRIB_BTN_IMAGE_INC;
    // The first match wins: disabled gives 3, then pushed 2, then hovered or key focus 1, else 0.
    // A disabled button thus looks disabled even while it is hovered.
    const uint32_t  state = !enabled ? 3 : pushed ? 2 : hovered || keyFocus ? 1 : 0;
    // The index picks a group of four images and the state one of them: with raise as 1, a pushed
    // raise button shows 1 * 4 + 2 = 6. The label starts at -1 for lowering, -2 for raising and -3
    // for raising while pushed.
    GmAttribBtnLook look  = {imageIndex * 4 + state, 0xfff0f0f0, !raise ? -1.0f : pushed ? -3.0f : -2.0f, 0};
    // Disabled outranks the highlight here too. Being pushed has no colour of its own: a pushed
    // button keeps the base colour unless it is also hovered or focused.
    if (!enabled)
        look.color = 0xffa0a0a0;
    else if (hovered || keyFocus)
        look.color = 0xfffff5df;
    // Only the mouse lifts the label; key focus changes image and colour but not the position. A
    // raise button pushed under the mouse ends at -3 + 1 = -2.
    if (hovered)
        look.dy += 1;
    // The offsets add up: a disabled raise button that is not hovered has its label at dx = -1, dy
    // = -2 + 1 = -1, and a disabled lower button at dx = 0, dy = -1 + 1 = 0.
    if (!enabled) {
        look.dy += 1;
        look.dx -= raise ? 1 : 0;
    }
    return look;
}
