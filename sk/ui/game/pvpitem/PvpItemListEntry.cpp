// An entry of a PvP equipment list: the image of its PvP item, upgrade or
// worn item, its name and description in the colours of its state, and the
// press that tells the list.
#include "sk/ui/game/pvpitem/PvpItemList.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/shared/UiSound.h"

#include <utility>

namespace {

// Each entry is one frame that shows a row of its parent list and reports presses to that parent
// by row index. Creation copies the parameter, settles whether the row is locked, builds the
// children and ends in Refresh, which takes the strings from Texts and sets the colours, the
// enabled state and the tip. A refresh message runs that same path again, so access and texts can
// change during the entry's life while the lock stays as created. Children are looked up by code
// at each use, not held in fields.
constexpr uint32_t TEXT_NONE = 410, TEXT_NO_ACCESS = 373;
constexpr uint32_t NAME_FLAGS_WORN = 256, NAME_FLAGS_ROW = 0;
constexpr uint32_t SOUND_CLICK = 175328;
// 514 is 2 with 512 added, so a locked upgrade's image keeps the usual flag and gains one more.
constexpr uint32_t IMAGE_FLAGS = 2, IMAGE_FLAGS_LOCKED = 514;
constexpr float    GAP = 4, NAME_HEIGHT = 16, SELECTION_INSET = 2;

// The two off states differ. Without access the frame itself is disabled and carries a tip. A
// locked upgrade is only dimmed: its frame stays enabled, and the press and highlight handlers
// have to refuse it themselves.
class CPvpItemEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        if (const PvpItemEntryParam* p = (const PvpItemEntryParam*)CreateParam(record))
            m_param = *p;
        const bool upgrade = m_param.kind == PVP_LIST_UPGRADES;
        // Only an upgrade with a real row can be locked; testing the index first keeps entry 0
        // choosable. Refresh does not read this again.
        m_locked = upgrade && m_param.index && PvpItemUpgradeLocked(m_param.index);
        // Index 0 in an item list means the worn item, which is drawn from its item id as an
        // inventory item; other item rows are drawn from their row index.
        const uint32_t type = upgrade ? GM_CTL_ITEM_UNLOCK : m_param.index ? GM_CTL_ITEM_PVP : GM_CTL_ITEM_INVENTORY;
        const GmCtlItemImageCreate image = {m_locked ? IMAGE_FLAGS_LOCKED : IMAGE_FLAGS, m_param.index, m_param.item,
                                            type};
        if (uint32_t selection = FrameCreate(m_frameId, 0, PVP_ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr,
                                             L"Selection"))
            FrameSetLayer(selection, -1);
        // Entry 0 gets no image when there is no worn item or when it stands for no upgrade, so
        // later code must expect this child to be missing.
        if (m_param.index || m_param.item)
            FrameCreate(m_frameId, 0, PVP_ENTRY_CHILD_IMAGE, GmCtlItemImageProc, &image, nullptr);
        FrameCreate(m_frameId, 0, PVP_ENTRY_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0, PVP_ENTRY_CHILD_DESCRIPTION, CtlTextProc, nullptr, nullptr);
        for (uint32_t code : {PVP_ENTRY_CHILD_NAME, PVP_ENTRY_CHILD_DESCRIPTION})
            FrameSetMouseFlags(Child(code), 0, 0xFFFFFFFF);   // the entry takes the clicks
        // This has to follow the creation of the name and description, since it writes into both.
        Refresh();
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        // The size is clamped at 0 so that a frame smaller than the two insets does not get a
        // negative extent.
        FrameSetRect(Child(PVP_ENTRY_CHILD_SELECTION), {SELECTION_INSET, SELECTION_INSET},
                     {w > 2 * SELECTION_INSET ? w - 2 * SELECTION_INSET : 0,
                      h > 2 * SELECTION_INSET ? h - 2 * SELECTION_INSET : 0});
        // An upgrade's image takes half the width and height of an item's. The width counts even
        // when the image is missing, so texts line up down the list: in an upgrade entry 200 wide
        // they start at 26 + 4 = 30 and are 170 wide.
        const float iw = m_param.kind == PVP_LIST_UPGRADES ? 26 : 52, ih = m_param.kind == PVP_LIST_UPGRADES ? 32 : 64;
        if (uint32_t image = Child(PVP_ENTRY_CHILD_IMAGE))
            FrameSetRect(image, {0, h > ih ? h - ih : 0}, {iw, ih});
        const float x = iw + GAP, tw = w > x ? w - x : 0;
        // Positions count from the lower edge. At a height of 64 the name lies at 48 to 64 and the
        // description fills 0 to 48 beneath it.
        FrameSetRect(Child(PVP_ENTRY_CHILD_NAME), {x, h > NAME_HEIGHT ? h - NAME_HEIGHT : 0}, {tw, NAME_HEIGHT});
        FrameSetRect(Child(PVP_ENTRY_CHILD_DESCRIPTION), {x, 0}, {tw, h > NAME_HEIGHT ? h - NAME_HEIGHT : 0});
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // The lock test matters most here, because Refresh leaves a locked entry's frame enabled
        // and clicks still arrive.
        if (!m_access || m_locked)
            return;
        UiSoundPlayFile(SOUND_CLICK, 0);
        // A double click sends its own notification in place of the pressed one, not both. A
        // missing mouse record counts as a single press.
        FrameNotifyParent(m_frameId, mouse && mouse->doubleClick ? PVP_ENTRY_NOTIFY_DOUBLE : PVP_ENTRY_NOTIFY_PRESSED,
                          m_param.index, 0);
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPvpItemEntry* entry = static_cast<CPvpItemEntry*>(self);
        switch (hdr->msgId) {
        case PVP_ENTRY_MSG_GET_INDEX:
            if (result)
                *(uint32_t*)result = entry->m_param.index;
            break;
        case PVP_ENTRY_MSG_HIGHLIGHT:
            // A locked upgrade stays without its highlight even if the list asks for it.
            FrameSendMsg(entry->Child(PVP_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                         (void*)(uintptr_t)(param && !entry->m_locked), nullptr);
            break;
        case PVP_ENTRY_MSG_REFRESH: entry->Refresh(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    PvpItemEntryParam m_param = {PVP_LIST_ITEMS, 0, 0};
    bool              m_locked = false, m_access = true;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The coded name and description, the chapter, of the entry's row.
    void Texts(CodedString* name, CodedString* description, uint32_t* chapter) const {
        *name = *description = nullptr;
        *chapter = 0;
        // Entry 0 of an item list shows the worn item's name, or the text for none when nothing is
        // worn or the item's name cannot be had.
        if (m_param.kind == PVP_LIST_ITEMS && !m_param.index) {
            const wchar_t *n = nullptr, *d = nullptr;
            if (m_param.item && ItemCliGetNameEx(m_param.item, NAME_FLAGS_WORN, 0, &n, &d))
                *name = n, *description = d;
            else
                *name = TextEncodeId(TEXT_NONE);
            return;
        }
        if (!m_param.index) {
            *name = TextEncodeId(TEXT_NONE);
            return;
        }
        // These defaults stand when the row cannot be read: the type stays none and the chapter
        // stays 0.
        uint32_t type = PVP_ITEM_TYPE_NONE;
        const wchar_t *n = nullptr, *d = nullptr;
        bool           named = false;
        if (m_param.kind == PVP_LIST_ITEMS) {
            PvpItemRow row;
            if (PvpItemGetItemRow(m_param.index, &row))
                type = row.type, *chapter = row.chapter;
            named = ItemCliBuildPvpItemName(m_param.index, NAME_FLAGS_ROW, &n, &d);
        } else {
            PvpUnlockRow row;
            if (PvpItemGetUnlockRow(m_param.index, &row))
                type = row.target, *chapter = row.chapter;
            named = AccountCliGetUnlockText(m_param.index, NAME_FLAGS_ROW, &n, &d);
        }
        // Success alone is not enough, as the name pointer must be set too. The description may
        // still be null, which Refresh accepts.
        if (named && n) {
            *name = n, *description = d;
            return;
        }
        // Until its texts are built an upgrade shows the type it fits.
        *name = TextEncodeId(ItemCliGetType(type)->nameText);
    }

    void Refresh() {
        CodedString name = nullptr, description = nullptr;
        uint32_t    chapter = 0;
        Texts(&name, &description, &chapter);
        // Access is asked for again on each refresh, so a change in the account's chapters shows
        // up without making the entry anew.
        m_access = PvpItemEntryHasAccess(m_param.kind, m_param.index);
        const bool dim = !m_access || m_locked;
        const uint32_t nameText = Child(PVP_ENTRY_CHILD_NAME), descText = Child(PVP_ENTRY_CHILD_DESCRIPTION);
        for (const auto& [frame, coded] : {std::pair<uint32_t, CodedString>{nameText, name}, {descText, description}}) {
            // A null string must clear the control, or the text of an earlier refresh would
            // remain.
            if (coded)
                CtlTextSetCodedText(frame, coded);
            else
                CtlTextSetText(frame, L"");
        }
        CtlTextSetColor(nameText, dim ? PVP_ENTRY_OFF_NAME_COLOUR : PVP_ENTRY_NAME_COLOUR);
        CtlTextSetColor(descText, dim ? PVP_ENTRY_OFF_DESCRIPTION_COLOUR : PVP_ENTRY_DESCRIPTION_COLOUR);
        FrameEnable(m_frameId, m_access ? 1 : 0);
        if (m_access) {
            // An earlier refresh may have set the tip, so it is taken away once the chapter is
            // accessible.
            FrameClearTooltip(m_frameId);
            return;
        }
        const CodedString tip =
            TextEncode(TEXT_NO_ACCESS, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstChapterGetName(chapter)))});
        FrameSetTooltip(m_frameId, 8192, CtlTextProc, &tip, sizeof(tip));
    }
};

}  // namespace

uint32_t PvpItemEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpItemEntry>(hdr, param, result);
}
