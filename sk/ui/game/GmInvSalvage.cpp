// The salvage window and its option entries.
#include "sk/ui/game/GmInvSalvage.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiArt.h"

namespace {

// Runs the dialog in which the player picks what to take off an item. Salvage reads the item, kit
// and component ids from its create record, fills a list with SalvageOption rows and keeps the
// chosen code in m_selected. A list selection goes to Choose, which refreshes the explanation; the
// salvage button goes to Confirm, which acts on the verdict of InvSalvageOnPress. Requests are
// sent before the window is destroyed. The image lists are shared by all frames of a class, from
// its ClassInit to its ClassTerm.
constexpr uint32_t TEXT_CANCEL        = 24;
constexpr uint32_t TEXT_ACCEPT        = 25;
constexpr uint32_t TEXT_DECLINE       = 26;
constexpr uint32_t TEXT_SALVAGE       = 38526;
constexpr uint32_t TEXT_COMPONENT     = 38528;
constexpr uint32_t TEXT_MATERIALS     = 52136;
constexpr uint32_t TEXT_MATERIALS_OPTION = 44176;
constexpr uint32_t TEXT_CONFIRM       = 44177;
constexpr uint32_t NAME_FLAGS_ALL     = 255;
constexpr uint32_t NAME_FLAGS_PLAIN   = 1;
constexpr uint32_t CANCEL_STYLES      = 0x20000;
constexpr uint32_t SALVAGE_STYLES     = 0x20300;
constexpr uint32_t LIST_STYLES        = 0x18300;
constexpr uint32_t NAME_TEXT_STYLE    = 7;
constexpr uint32_t ITEM_SHOWS_ITSELF  = 0x80000;
constexpr uint32_t TITLE_SALVAGE_A    = 45, TITLE_SALVAGE_B = 46;
// Indexes into a title's words: the first must be nonzero for the title to count, the second is
// the key for the tier lookup.
constexpr uint32_t TITLE_WORD_POINTS  = 1, TITLE_WORD_TIER = 2;
constexpr uint32_t PICTURE_MATERIALS  = 0;
constexpr uint32_t PICTURE_IMAGES     = 3;
constexpr float    PICTURE_SIDE       = 64;
constexpr float    BUTTON_WIDTH       = 100;
constexpr float    OPTION_HEIGHT      = 64;
constexpr uint32_t COMPONENTS         = 3;
constexpr uint32_t OPTION_MSG_DESELECT = 70, OPTION_MSG_SELECT = 71;   // from the frame list

// The picture list (3 images of 64 x 64), made with the first window.
HFrameImageList s_pictures;

// Yields 0 when the title is not held, has no points or has no tier record, so Choose can add two
// ranks without checking either.
uint32_t TitleRank(uint32_t title) {
    const CharClient::Title* held = CharCliTitleGet(title);
    if (!held || !held->words[TITLE_WORD_POINTS])
        return 0;
    const CharClient::TitleTier* tier = CharCliTitleGetTier(held->words[TITLE_WORD_TIER]);
    return tier ? tier->rank : 0;
}

// The options' pictures and the slot backgrounds a selected option shows,
// made with the first option and closed with the last.
HFrameImageList s_optionPictures, s_optionBackgrounds;

// One row of the list. A nonzero m_item makes it a component row; zero makes it the materials row,
// which has no description child and no tooltip.
class SalvageOption : public CUiCtl {
public:
    enum : uint32_t { CHILD_PICTURE = 0, CHILD_DESCRIPTION = 1, CHILD_NAME = 2, CHILD_SELECTION = 3 };

    static void ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(SALVAGE_OPTION_ART, 0, path);
        // A 256 x 192 page holds 4 x 3 = 12 cells of 64 x 64, of which the list takes 11.
        const uint32_t pictureDims[2] = {64, 64}, pictureArt[2] = {256, 192};
        s_optionPictures = FrameImageListCreateFromArt(0, 7, 0, pictureDims, pictureArt, path, SALVAGE_OPTION_PICTURES);
        // Reuses the path buffer, so the picture list has to be created from it first. The
        // background follows the controlled agent's appearance at this moment and is then shared
        // by all options.
        UiArtPath(GmInvSlotBackgroundArt(CharCliAgentGetAppearance(CharCliAgentGetControlled())), path);
        const uint32_t slotDims[2] = {(uint32_t)GM_INV_SLOT_BACKGROUND_WIDTH, (uint32_t)GM_INV_SLOT_BACKGROUND_HEIGHT};
        const uint32_t slotArt[2] = {260, 256};
        s_optionBackgrounds = FrameImageListCreateFromArt(0, 7, 0, slotDims, slotArt, path, GM_INV_SLOT_BACKGROUNDS);
    }
    static void ClassTerm() {
        for (HFrameImageList* list : {&s_optionPictures, &s_optionBackgrounds}) {
            // Clearing the handle after closing it matters because OnPaint tests
            // s_optionBackgrounds before drawing.
            HandleCloseSafe(*list);
            *list = nullptr;
        }
    }

    // Reads the record here and keeps just the component id. Without a record the row becomes a
    // materials row with the stock picture.
    void OnCreate(void* record) override {
        const SalvageOptionCreate* create = (const SalvageOptionCreate*)CreateParam(record);
        m_item = create ? create->component : 0;
        FrameCreate(m_frameId, 0, CHILD_SELECTION, GmCtlSelectionProc, nullptr, nullptr);
        // The item shown and the item offered can differ: a record of {0, 77} draws item 77, yet
        // m_item stays 0, so the row still carries the materials text.
        const uint32_t shown = m_item ? m_item : create ? create->shownItem : 0;
        if (shown) {
            uint32_t image = FrameCreate(m_frameId, 0, CHILD_PICTURE, GmCtlItemImageProc, nullptr, nullptr);
            const GmCtlItemImageItem item = {0, shown, GM_CTL_ITEM_INVENTORY};
            FrameSendMsg(image, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&item, nullptr);
        } else {
            CtlImageListImage picture = {s_optionPictures, (int32_t)SALVAGE_OPTION_PICTURE_MATERIALS};
            FrameCreate(m_frameId, 0, CHILD_PICTURE, CtlImageListProc, &picture, nullptr);
        }
        // ItemCliBuildName fills both strings in one call; on the materials row the description
        // stays null and is not used.
        const wchar_t* name = nullptr;
        const wchar_t* description = nullptr;
        if (m_item)
            ItemCliBuildName(m_item, NAME_FLAGS_PLAIN, ITEM_TYPES, 0, &name, &description);
        else
            name = TextEncodeId(TEXT_MATERIALS_OPTION);
        uint32_t label = FrameCreate(m_frameId, 0, CHILD_NAME, CtlTextMlProc, name, nullptr);
        FrameSendMsg(label, CTL_TEXTML_MSG_SET_FORMAT, (void*)(uintptr_t)NAME_TEXT_STYLE, nullptr);
        if (m_item)
            FrameCreate(m_frameId, 0, CHILD_DESCRIPTION, CtlTextMlProc, description, nullptr);
        if (m_item) {
            // The tooltip asks for the name with NAME_FLAGS_ALL, while the label above was built
            // with NAME_FLAGS_PLAIN.
            const GmTipItemCreate tip = {m_item, NAME_FLAGS_ALL};
            FrameSetTooltip(m_frameId, 0, GmTipItemProc, &tip, sizeof(tip));
        }
    }

    // A press changes nothing in the row itself. It asks the list to select the row, and the
    // list's select message then reaches ClassMsg, which updates the look.
    void OnMouseDown(void*) override {
        FrameNotifyParent(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
    }

    // The list's selection (class messages 70 deselect, 71 select) shows in
    // the highlight behind the entry.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != OPTION_MSG_DESELECT && hdr->msgId != OPTION_MSG_SELECT)
            return false;
        SalvageOption* self = static_cast<SalvageOption*>(ctl);
        const bool     selected = hdr->msgId == OPTION_MSG_SELECT;
        FrameSendMsg(FrameGetChild(self->m_frameId, CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     (void*)(uintptr_t)(selected ? 1 : 0), nullptr);
        // The selection child is told each time, but the background layer is cleared only on a
        // real change, so a repeated select causes no further redraw of it.
        if (selected != self->m_selected) {
            self->m_selected = selected;
            FrameClearContentLayers(self->m_frameId, 1u << BACKGROUND_LAYER);
        }
        *answer = 0;
        return true;
    }

    // Selected: the slot background behind the picture, 39 x 48 from half a
    // text line below the entry's top.
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << BACKGROUND_LAYER)) || !m_selected || !s_optionBackgrounds)
            return;
        const FrameRect c   = FrameGetContentRect(m_frameId);
        // Vertical positions count up from the bottom edge. With a row 64 high and a font height
        // of 14, top is 64 - 7 = 57 and the image spans 9 to 57.
        const float     top = c.top - c.bottom - FrameGetFontHeight(m_frameId) / 2;
        FrameAddImage(m_frameId, FrameRect{0, top - GM_INV_SLOT_CELL_HEIGHT, GM_INV_SLOT_CELL_WIDTH, top},
                      s_optionBackgrounds, SALVAGE_OPTION_SELECTED_BACKGROUND, BACKGROUND_LAYER, nullptr);
    }

    // Places the name over the description, to the right of the picture. For content of 300 x 64,
    // left is 68, width 232 and half 32, so the name sits at (68, 32) and the description at (68,
    // 0), both 232 x 32.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameSetRect(FrameGetChild(m_frameId, CHILD_PICTURE), FramePoint{0, 0}, FrameSize{PICTURE_SIDE, PICTURE_SIDE});
        // Content narrower than 68 gives a width of 0 instead of a negative one.
        const float left = PICTURE_SIDE + 4, width = size->contentWidth > left ? size->contentWidth - left : 0;
        const float half = size->contentHeight / 2;
        FrameSetRect(FrameGetChild(m_frameId, CHILD_SELECTION), FramePoint{0, 0},
                     FrameSize{size->contentWidth, size->contentHeight});
        FrameSetRect(FrameGetChild(m_frameId, CHILD_NAME), FramePoint{left, half}, FrameSize{width, half});
        // Looked up first because the materials row never creates this child.
        if (uint32_t description = FrameGetChild(m_frameId, CHILD_DESCRIPTION))
            FrameSetRect(description, FramePoint{left, 0}, FrameSize{width, half});
    }
    // The row takes whatever width it is offered, and its height is fixed at 64, the side of the
    // picture, however long the texts are.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{measure->width, OPTION_HEIGHT};
        Answer(0);
    }

private:
    static constexpr uint32_t BACKGROUND_LAYER = 0;
    uint32_t m_item = 0;
    // Written by ClassMsg and read by OnPaint.
    bool     m_selected = false;
};

// Holds one salvage choice. m_selected is either SALVAGE_OPTION_MATERIALS or the index of a
// nonzero entry in m_components; CreateOptions sets it up that way and Choose refuses any code
// that would break it.
class Salvage : public CUiCtlLaidOut {
public:
    static void ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(SALVAGE_PICTURE_ART, 0, path);
        const uint32_t imgDims[2] = {64, 64}, artDims[2] = {256, 64};
        s_pictures = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, PICTURE_IMAGES);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_pictures);
        s_pictures = nullptr;
    }

    // The order counts: the ids come first because the children depend on them, CreateOptions
    // settles m_selected, and Choose runs last because it updates the picture and explanation
    // children.
    void OnCreate(void* record) override {
        const GmSalvageRecord* create = (const GmSalvageRecord*)CreateParam(record);
        if (create) {
            // Two item ids are kept. This one supplies the name, the flags and the formula;
            // pairFirst is the one whose quantity, slot and picture are used.
            m_nameItem = create->item;
            for (uint32_t i = 0; i < COMPONENTS; ++i)
                m_components[i] = create->values[i];
            m_item = create->pairFirst;
            m_kit  = create->kit;
        }
        // Taken once. For a stack of 3 it stays true while the stack shrinks, so the question and
        // OnDestroy go by the opening quantity, whereas Confirm reads the current one.
        m_multiple = ItemCliGetQuantity(m_item) > 1;
        const uint32_t equipSlot = ItemCliGetEquipSlot(m_item);
        // The explanation exists only for equip slots 0 and 1, for no slot, or for an item in the
        // player's own inventory. Choose therefore has to cope with its absence.
        if (equipSlot <= 1 || equipSlot == ITEM_EQUIP_SLOT_NONE ||
            ItemCliGetInventoryId(m_item) == ItemCliGetPlayerInventoryId())
            FrameCreate(m_frameId, 0, SALVAGE_CHILD_EXPLAIN, CtlTextMlProc, nullptr, nullptr);
        FrameCreate(m_frameId, CANCEL_STYLES, SALVAGE_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"cancel");
        FrameCreate(m_frameId, SALVAGE_STYLES, SALVAGE_CHILD_SALVAGE, UiCtlBtnProc, TextEncodeId(TEXT_SALVAGE),
                    L"salvage");
        CtlImageListImage picture = {s_pictures, PICTURE_MATERIALS};
        FrameCreate(m_frameId, 0, SALVAGE_CHILD_PICTURE, CtlImageListProc, &picture, nullptr);
        CreateOptions();
        // The name may come back null; the question is then encoded without a parameter.
        CodedString name     = ItemCliGetName(m_nameItem, NAME_FLAGS_ALL, 0);
        uint32_t    question = InvSalvageQuestion(m_multiple, AnyComponent());
        FrameCreate(m_frameId, 0, SALVAGE_CHILD_QUESTION, CtlTextMlProc,
                    name ? TextEncode(question, {TextParam(TEXT_PARAM_CODED1, name)}) : TextEncodeId(question),
                    nullptr);
        // Needed for ClassMsg to hear that the kit has gone.
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        BuildLayout();
        // Called directly, so the explanation is filled in even if the list's initial selection
        // sent no notification.
        Choose(m_selected);
    }

    // Cancelling, a finished salvage and the loss of the kit all go through FrameDestroy, so the
    // end of the session is announced here once instead of on each path.
    void OnDestroy() override {
        if (m_multiple)
            return;
        const uint32_t over[2] = {0, 0};
        FrameBroadcastMsg(UI_MSG_SALVAGE_KIT_SELECTED, (void*)over, nullptr);
    }

    // The title bar's close cancels, as the cancel button does.
    void OnClose(uint32_t* veto) override {
        // The veto stops the default close. The click then takes the cancel button's path, which
        // sends the cancel request before destroying the window.
        if (veto)
            *veto = 1;
        FrameSendMsg(FrameGetChild(m_frameId, SALVAGE_CHILD_CANCEL), CTLBTN_MSG_CLICK, nullptr, nullptr);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case SALVAGE_CHILD_OPTIONS:
            // The parameter is the code given to CtlFrameListAddItem, not the row's position, and
            // Choose checks it again.
            if (note->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
                Choose((uint32_t)note->param);
            break;
        case SALVAGE_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                ItemCliSalvageCancel();
                FrameDestroy(m_frameId);
            }
            break;
        case SALVAGE_CHILD_SALVAGE:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Confirm();
            break;
        case SALVAGE_CHILD_CONFIRM:
            // Button 6 is accept and button 4 is decline, as labelled in Ask. Accepting destroys
            // the whole window, the box included.
            if (note->notifyId == DLG_MSG_NOTIFY_BUTTON6) {
                ItemCliSalvageMaterials();
                FrameDestroy(m_frameId);
            } else if (note->notifyId == DLG_MSG_NOTIFY_BUTTON4) {
                // Undoes the disabling done by Confirm. m_selected is untouched, so the player can
                // press salvage again or choose another option.
                FrameEnable(m_frameId, 1);
            }
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_ITEM_MOVED)
            return false;
        Salvage*        self  = static_cast<Salvage*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer = 0;
        // Tested before the comparison, because a kit id of 0 would match any message whose second
        // word is 0.
        if (!self->m_kit)
            LogMsg(2, "Salvage: a removal with no kit kept: ignored");
        else if (words && words[1] == self->m_kit)
            FrameDestroy(self->m_frameId);
        return true;
    }

private:
    bool AnyComponent() const { return m_components[0] || m_components[1] || m_components[2]; }

    // Mixes two sources: flags and formula belong to the name item, the class to the kit. flags
    // starts at 0, so a lookup that writes nothing counts as no flags.
    bool OffersMaterials() const {
        uint32_t flags = 0;
        ItemCliGetConstFlags(m_nameItem, &flags);
        return InvSalvageOffersMaterials(flags, ItemCliGetFormula(m_nameItem), ItemCliGetModifierClass(m_kit));
    }

    // Uses the component's index as the row's code, so empty places leave gaps. Components {0, 40,
    // 41} with materials allowed give rows 1, 2 and 3, with 1 selected at the start.
    void CreateOptions() {
        uint32_t list = FrameCreate(m_frameId, LIST_STYLES, SALVAGE_CHILD_OPTIONS, CtlFrameListSelectProc, nullptr,
                                    nullptr);
        bool first = true;
        for (uint32_t i = 0; i < COMPONENTS; ++i) {
            if (!m_components[i])
                continue;
            const SalvageOptionCreate option = {m_components[i], 0};
            CtlFrameListAddItem(list, CtlFrameListItem{0, i, SalvageOptionProc, &option});
            if (first)
                m_selected = i;
            first = false;
        }
        if (OffersMaterials()) {
            uint32_t flags = 0;
            ItemCliGetConstFlags(m_item, &flags);
            // The materials row is marked by component 0; the second word passes the salvaged item
            // to be drawn, or 0 for the stock picture.
            const SalvageOptionCreate option = {0, (flags & ITEM_SHOWS_ITSELF) ? m_item : 0};
            CtlFrameListAddItem(list, CtlFrameListItem{0, SALVAGE_OPTION_MATERIALS, SalvageOptionProc, &option});
        }
        // With no component added, m_selected is still 3, and that row exists only if the
        // materials were offered, hence the lookup before selecting.
        if (CtlFrameListGetItemFrameId(list, m_selected))
            CtlFrameListSelect(list, m_selected);
    }

    void Choose(uint32_t code) {
        // The range tests come first so that m_components is indexed with 0 to 2 only. A code for
        // an empty place is dropped and the earlier choice stands.
        if (code > SALVAGE_OPTION_MATERIALS || (code < SALVAGE_OPTION_MATERIALS && !m_components[code]))
            return;
        m_selected = code;
        uint32_t    explain = FrameGetChild(m_frameId, SALVAGE_CHILD_EXPLAIN);
        CodedString text = nullptr;
        if (code == SALVAGE_OPTION_MATERIALS) {
            FrameShow(FrameGetChild(m_frameId, SALVAGE_CHILD_PICTURE), 1);
            text = TextEncodeId(TEXT_MATERIALS);
        } else {
            FrameShow(FrameGetChild(m_frameId, SALVAGE_CHILD_PICTURE), 0);
            // With ranks 2 and 3 and a kit of a class other than 6, the sum is 5 and the text
            // shows 35 percent.
            const uint32_t percent =
                InvSalvagePercent(TitleRank(TITLE_SALVAGE_A) + TitleRank(TITLE_SALVAGE_B), ItemCliGetModifierClass(m_kit));
            CodedString name = ItemCliGetName(m_components[code], NAME_FLAGS_PLAIN, 0);
            text = name ? TextEncode(TEXT_COMPONENT, {TextParam(TEXT_PARAM_NUM1, percent),
                                                      TextParam(TEXT_PARAM_CODED1, name)})
                        : TextEncode(TEXT_COMPONENT, {TextParam(TEXT_PARAM_NUM1, percent)});
        }
        if (explain)
            FrameSendMsg(explain, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)text, nullptr);
        // The new text may need a different height and the picture may have appeared or gone, so
        // the layout has to be worked out again.
        FrameInvalidateSize(m_frameId);
    }

    void Confirm() {
        // Disabled before any request goes out, so a second press cannot send another one.
        FrameEnable(m_frameId, 0);
        switch (InvSalvageOnPress(m_selected, AnyComponent(), ItemCliGetQuantity(m_item))) {
        case INV_SALVAGE_COMPONENT_CLOSE:
            // Here m_selected is the component's index, 0 to 2, not its item id.
            ItemCliSalvageComponent(m_selected);
            FrameDestroy(m_frameId);
            break;
        case INV_SALVAGE_ASK_FIRST: Ask(); break;
        case INV_SALVAGE_MATERIALS_OPEN: ItemCliSalvageMaterials(); break;
        default:
            ItemCliSalvageMaterials();
            FrameDestroy(m_frameId);
            break;
        }
    }

    void Ask() {
        // A box left from an earlier question is removed first, since the new one takes the same
        // child code and OnNotify tells children apart by that code.
        if (uint32_t old = FrameGetChild(m_frameId, SALVAGE_CHILD_CONFIRM))
            FrameDestroy(old);
        uint32_t box = FrameCreate(m_frameId, UICTLMSGBOX_STYLES_CONFIRM, SALVAGE_CHILD_CONFIRM, UiCtlMsgBoxProc,
                                   TextEncodeId(TEXT_CONFIRM), nullptr);
        if (!box)
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(TEXT_ACCEPT), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(TEXT_DECLINE), nullptr);
    }

    // Question at the top, the buttons at the bottom right (cancel
    // rightmost), the options across the width below the question, then the
    // picture and the explanation.
    void BuildLayout() {
        // Frames are named by child code, and each row or column pushed needs its own Pop: two for
        // the rows and a last one for the outer column.
        m_layout.SetFrame(m_frameId);
        m_layout.PushColumn(3, 3, false);
        m_layout.PushFrame(SALVAGE_CHILD_QUESTION, 3, 0, true);
        m_layout.AddSpace(4, 0, 0);
        m_layout.PushFrame(SALVAGE_CHILD_OPTIONS, 3, 0, true);
        m_layout.AddSpace(4, 0, 0);
        m_layout.PushRow(3, 0, true);
        m_layout.PushFrame(SALVAGE_CHILD_PICTURE, 0, 0, true)->SetDims({PICTURE_SIDE, PICTURE_SIDE},
                                                                       Ui::CLayout::DIMS_FIXED);
        m_layout.PushFrame(SALVAGE_CHILD_EXPLAIN, 3, 0, true);
        m_layout.Pop();
        m_layout.PushRow(2, 2, true);
        // Pushed before cancel so that cancel ends up to its right.
        m_layout.PushFrame(SALVAGE_CHILD_SALVAGE, 2, 0, true)->SetDims({BUTTON_WIDTH, 0}, Ui::CLayout::DIMS_FIXED);
        m_layout.PushFrame(SALVAGE_CHILD_CANCEL, 2, 0, true)->SetDims({BUTTON_WIDTH, 0}, Ui::CLayout::DIMS_FIXED);
        m_layout.Pop();
        m_layout.Pop();
    }

    uint32_t m_nameItem = 0, m_item = 0, m_kit = 0;
    // The index doubles as the option code; 0 marks a place with nothing to offer.
    uint32_t m_components[COMPONENTS] = {};
    uint32_t m_selected = SALVAGE_OPTION_MATERIALS;
    bool     m_multiple = false;
};

}  // namespace

uint32_t SalvageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Salvage>(hdr, param, result);
}

uint32_t SalvageOptionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<SalvageOption>(hdr, param, result);
}
