// The crafter's page ("VnCraft"), its entry kind and cost controls, and the
// element cache.
#include "sk/ui/game/vendor/VnCraft.h"

#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiSound.h"

#include <cwchar>
#include <string>
#include <vector>

// --- The element cache ---------------------------------------------------------------------------

namespace {

// Lets the player pick a product, shows what it costs against what is held, and sends the craft
// transaction. A shared cache keeps the carried materials in one list per element, smallest stack
// first, with a running total; the cost controls and limits read the totals, and stack selection
// walks the lists. The page creates the cache before its entries, edits it on item messages and
// tells the entries which element changed. Entries using that element recompute their limit, and
// the detail entry reports whether crafting is possible, which drives the button. Craft then
// chooses whole stacks and submits them.
struct ElementNode {
    // The quantity is the amount that was added to the element's total, not a live value, so it
    // must be changed only together with that total.
    uint32_t item, quantity, next;   // next 0: the end
};
// Lists are linked by index into one vector, so links survive when the vector grows and moves its
// storage; pointers to nodes would not.
struct ElementTable {
    struct {
        uint32_t total, first;   // first 0: empty
    } cache[VN_ELEMENTS] = {};
    // Since no item ever lives in node 0, the index 0 can stand for an empty list, the end of a
    // list and a failed search.
    std::vector<ElementNode> nodes = std::vector<ElementNode>(1);   // node 0 stays zero
    std::vector<uint32_t>    free;
    // The number of pages sharing the table; the last one to leave deletes it.
    uint32_t                 users = 0;
};
// Null while no crafter page holds the cache. The cache functions assert on it, so nothing may
// query a count before creation or after the last release.
ElementTable* s_elementTable;

// The most items the cache reads at creation: every carried bag slot and the equipment.
constexpr uint32_t COLLECT_MAX = 5 * ITEM_BAG_SIZE_MAX + 9;
constexpr uint32_t STAT_FREE_SKILL_POINTS = 13;

// Besides the item type this checks that the element is a valid index into the cache array. The
// output may already be written when the result is false, so callers must not use it then.
bool IsMaterial(uint32_t item, uint32_t* element) {
    ItemCliData data;
    if (!ItemCliGetData(item, &data) || data.type != VN_ITEM_TYPE_MATERIAL)
        return false;
    *element = ItemCliGetElement(item);
    return *element < VN_ELEMENTS;
}

// Links node n, which must not be in any list, into its place by quantity and adds the quantity to
// the total.
void Insert(uint32_t n, uint32_t item, uint32_t element) {
    ElementTable&  t = *s_elementTable;
    const uint32_t q = ItemCliGetQuantity(item);
    uint32_t       prev = 0, at = t.cache[element].first;
    // Equal quantities are passed as well, so a new stack lands behind its equals: inserting a 5
    // into 2, 5, 9 puts it between the old 5 and the 9.
    while (at && t.nodes[at].quantity <= q) {
        prev = at;
        at   = t.nodes[at].next;
    }
    t.nodes[n] = ElementNode{item, q, at};
    (prev ? t.nodes[prev].next : t.cache[element].first) = n;
    t.cache[element].total += q;
}

// The node of an item in the element's list and its predecessor; 0 for none.
uint32_t Find(uint32_t item, uint32_t element, uint32_t* prev) {
    const ElementTable& t = *s_elementTable;
    *prev = 0;
    // The predecessor is recorded before the step to the next node, so on a hit it is the node
    // just before, or 0 when the item is first.
    for (uint32_t at = t.cache[element].first; at; *prev = at, at = t.nodes[at].next)
        if (t.nodes[at].item == item)
            return at;
    return 0;
}

// The predecessor must come from a Find on this same element with no change in between; a stale
// one would cut other nodes out of the list.
void Unlink(uint32_t n, uint32_t prev, uint32_t element) {
    ElementTable& t = *s_elementTable;
    (prev ? t.nodes[prev].next : t.cache[element].first) = t.nodes[n].next;
    // The stored quantity is subtracted because the live one may already differ. If a stack
    // counted as 20 has dropped to 12 in a total of 50, this leaves 30 and the following Insert
    // brings it to 42.
    t.cache[element].total -= t.nodes[n].quantity;
    t.nodes[n].next = 0;
}

// Reuses a released index if there is one, or else grows the vector. Growth can move the nodes, so
// no reference to a node may be held across this call.
uint32_t TakeNode() {
    ElementTable& t = *s_elementTable;
    if (!t.free.empty()) {
        const uint32_t n = t.free.back();
        t.free.pop_back();
        return n;
    }
    t.nodes.push_back(ElementNode{});
    return (uint32_t)t.nodes.size() - 1;
}

}  // namespace

void VnElementCacheCreate() {
    if (s_elementTable) {
        LogMsg(1, "Vendor: a second crafter page shares the element cache");
        // A further page adds itself as a user and skips the inventory scan, because the existing
        // table is already filled.
        ++s_elementTable->users;
        return;
    }
    // The table is installed before the scan because VnElementCacheAddItem works on the global and
    // asserts that it exists.
    s_elementTable        = new ElementTable;
    s_elementTable->users = 1;
    s_elementTable->nodes.reserve(18);
    std::vector<uint32_t> items(COLLECT_MAX);
    const uint32_t        n = ItemCliInventoryCollect(ItemCliGetPlayerInventoryId(), COLLECT_MAX, items.data());
    for (uint32_t i = 0; i < n && i < COLLECT_MAX; ++i)
        VnElementCacheAddItem(items[i]);
}

// Has to be called once for each VnElementCacheCreate. While other users remain it only lowers
// their number.
void VnElementCacheDestroy() {
    ASSERT(s_elementTable && "s_elementTable");
    if (--s_elementTable->users)
        return;
    delete s_elementTable;
    s_elementTable = nullptr;
}

uint32_t VnElementCacheGetCount(uint32_t element) {
    ASSERT(s_elementTable && "s_elementTable");
    // An element outside the table counts as none held, so cost controls may ask without checking
    // first.
    return element < VN_ELEMENTS ? s_elementTable->cache[element].total : 0;
}

// True means that the cache changed, which the page takes as its cue to refresh. Other item types
// and items already listed give false.
bool VnElementCacheAddItem(uint32_t item) {
    ASSERT(s_elementTable && "s_elementTable");
    uint32_t element = 0, prev = 0;
    if (!IsMaterial(item, &element) || Find(item, element, &prev))
        return false;
    Insert(TakeNode(), item, element);
    return true;
}

// The list to search is found from the item's current data. If that data no longer names it as a
// material, the call returns false and leaves the cache as it was.
bool VnElementCacheRemoveItem(uint32_t item) {
    ASSERT(s_elementTable && "s_elementTable");
    uint32_t element = 0, prev = 0;
    if (!IsMaterial(item, &element))
        return false;
    const uint32_t n = Find(item, element, &prev);
    if (!n)
        return false;
    Unlink(n, prev, element);
    // The node is wiped before its index is put up for reuse, so a leftover index reads item 0 and
    // next 0, which ends a walk. The vector itself never shrinks.
    s_elementTable->nodes[n] = ElementNode{};
    s_elementTable->free.push_back(n);
    return true;
}

bool VnElementCacheUpdateItem(uint32_t item) {
    ASSERT(s_elementTable && "s_elementTable");
    uint32_t element = 0, prev = 0;
    if (!ItemCliIsInInventory(item) || !IsMaterial(item, &element))
        return false;
    const uint32_t n = Find(item, element, &prev);
    // An unknown item or an unchanged quantity reports false, which saves the page a refresh of
    // all its entries.
    if (!n || s_elementTable->nodes[n].quantity == ItemCliGetQuantity(item))
        return false;
    Unlink(n, prev, element);
    // The same node goes back in at its new place, because a new quantity can change its rank and
    // the lists must stay ordered by size.
    Insert(n, item, element);
    return true;
}

// Walks one element's stacks in stored order. The caller starts with a cursor of 0; afterwards it
// holds the next node's index, or -1 at the end, from where each further call returns 0. The
// cursor is a plain index, so the cache must not change during a walk.
uint32_t VnElementCacheNextItem(uint32_t element, int32_t* cursor) {
    ASSERT(s_elementTable && "s_elementTable");
    if (element >= VN_ELEMENTS || *cursor < 0)
        return 0;
    const ElementTable& t = *s_elementTable;
    const uint32_t      at = *cursor == 0 ? t.cache[element].first : (uint32_t)*cursor;
    if (!at || at >= t.nodes.size()) {
        *cursor = -1;
        return 0;
    }
    *cursor = t.nodes[at].next ? (int32_t)t.nodes[at].next : -1;
    return t.nodes[at].item;
}

// --- Limits, stacks, icons --------------------------------------------------------------------

uint32_t VnCraftLimit(const VnFormula& formula, uint32_t multiplier, uint32_t gold, uint32_t skillPoints,
                      uint32_t dataFlags) {
    // Starts from no limit, and each cost can only lower it. With 1000 gold at 100 apiece, and 50
    // of a material at 2 x 10 apiece, the bounds are 10 and 2, so 2 is returned for a product
    // without flag 0x2. Division rounds down, so a remainder buys nothing.
    uint32_t maximum = 0xFFFFFFFFu;
    // A gold price of 0 sets no bound, and skipping it also avoids a division by zero; skill
    // points are treated the same way below.
    if (formula.gold)
        maximum = gold / formula.gold;
    if (formula.skillPoints && skillPoints / formula.skillPoints < maximum)
        maximum = skillPoints / formula.skillPoints;
    for (uint32_t i = 0; i < formula.costCount && i < VN_FORMULA_COSTS_MAX; ++i) {
        // Multiplied in 64 bits, since two 32-bit factors could wrap and make a costly product
        // look cheap. A product of 0 skips the division and gives a bound of 0.
        const uint64_t per = (uint64_t)multiplier * formula.costs[i].count;
        const uint64_t can = per ? VnElementCacheGetCount(formula.costs[i].element) / per : 0;
        if (can < maximum)
            maximum = (uint32_t)can;
    }
    if (dataFlags & 0x2)
        return 1;
    // This cap is the whole limit when the formula sets no bound of its own, and it also keeps the
    // starting value from being returned.
    const uint32_t cap = (dataFlags & ITEM_FLAG_STACKABLE) ? 250 : 10;
    return maximum < cap ? maximum : cap;
}

// Picks whole stacks from the front of each element's list until the units are covered. Needing 12
// from stacks of 3, 4 and 10 takes all three, 17 in total, since there is no output for partial
// amounts. When it returns false, give and count may be partly filled.
bool VnCraftChooseStacks(const VnFormula& formula, uint64_t units, uint32_t give[VN_TRANSACT_ITEMS], uint32_t* count,
                         bool* tooMany) {
    *count   = 0;
    *tooMany = false;
    for (uint32_t i = 0; i < formula.costCount && i < VN_FORMULA_COSTS_MAX; ++i) {
        const uint64_t need = units * formula.costs[i].count;
        uint64_t       sum  = 0;
        int32_t        cursor = 0;
        while (sum < need) {
            const uint32_t item = VnElementCacheNextItem(formula.costs[i].element, &cursor);
            if (!item)
                return false;
            // Tested before the write, so the array cannot overrun. It is reached only when
            // another stack is still needed, so a choice of exactly VN_TRANSACT_ITEMS stacks
            // succeeds.
            if (*count == VN_TRANSACT_ITEMS) {
                *tooMany = true;
                return false;
            }
            give[(*count)++] = item;
            sum += ItemCliGetQuantity(item);
        }
    }
    return true;
}

// Maps an element to its cell in the icon sheet: 38 and 40 trade places and the others map to
// themselves. An invalid element becomes VN_ELEMENTS, which OnPaint treats as nothing to draw.
uint32_t VnCraftElementIcon(uint32_t element) {
    if (element == 38)
        return 40;
    if (element == 40)
        return 38;
    return element < VN_ELEMENTS ? element : VN_ELEMENTS;
}

// --- Cost controls ----------------------------------------------------------------------------

namespace {

constexpr uint32_t COLOR_ENOUGH = 0xffffeab8, COLOR_SHORT = 0xfffc423b;
constexpr uint32_t TEXT_NUMBER = 4, TEXT_COST = 2506, TEXT_HELD = 973, TEXT_MISSING = 974, TEXT_NO_NAME = 3;
constexpr uint32_t TEXT_SKILL_POINTS = 69952;
// Style bits that the formula control passes on to its cost children: one adds the number beside
// the icon, the other the tooltip.
constexpr uint32_t COST_STYLE_TEXT = 0x1000, COST_STYLE_TIP = 0x2000;
// Shared by three controls that read the parameter differently: a cost takes an ElementCostSet
// pointer, the formula row a FormulaSet pointer, and the skill point control the cost itself as
// the parameter value.
constexpr uint32_t MSG_SET = 70;
constexpr float    ICON_SIDE = 16, COST_WIDTH = 40;

void SetTip(uint32_t frameId, const wchar_t* text) {
    if (!text)
        return;
    // The size is in bytes and includes the terminator, so a text of 4 characters is passed as 5 x
    // sizeof(wchar_t).
    FrameSetTooltip(frameId, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipStyle(frameId, 10, 3, FramePoint{0, 0});
}

// The cost tip: text 2506 {needed, what}, as held (973) or missing (974 with how many).
const wchar_t* CostTip(uint32_t needed, const wchar_t* what, uint32_t held) {
    // Copied into a string of its own because TextEncode is called again below with this text as a
    // parameter, and the copy does not depend on what that call does to the earlier result.
    const std::wstring base = TextEncode(TEXT_COST, {TextParam(TEXT_PARAM_NUM1, needed), TextParam(TEXT_PARAM_CODED1, what)});
    if (held >= needed)
        return TextEncode(TEXT_HELD, {TextParam(TEXT_PARAM_CODED1, base.c_str())});
    return TextEncode(TEXT_MISSING, {TextParam(TEXT_PARAM_CODED1, base.c_str()), TextParam(TEXT_PARAM_NUM1, needed - held)});
}

// One image list serves all cost controls: ClassInit creates it and ClassTerm closes it, so
// instances use it without owning it.
HFrameImageList s_elementImageList;

struct ElementCostSet {
    uint32_t element, needed, held;
};

// One element's icon with an optional number and tip. It keeps only the icon index, so the number,
// color and tip change when a new MSG_SET arrives.
class CVnCraftElementCost : public CUiCtl {
public:
    static void ClassInit() {
        ASSERT(!s_elementImageList && "!s_elementImageList");
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(143027, path);
        const uint32_t dims[2] = {16, 16}, sheet[2] = {128, 128};
        s_elementImageList = FrameImageListCreateFromArt(17, 7, 18, dims, sheet, path, VN_ELEMENTS);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_elementImageList);
        s_elementImageList = nullptr;
    }
    void OnCreate(void*) override {
        if (Msg().styles & COST_STYLE_TEXT)
            FrameCreate(m_frameId, 0x20300, 0, CtlTextProc, nullptr, nullptr);
        if (Msg().styles & COST_STYLE_TIP)
            FrameSetMouseFlags(m_frameId, 16, 0);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // The number starts 2 to the right of the icon and takes the rest, never less than 0: a
        // width of 40 leaves it 22.
        if (uint32_t text = FrameGetChild(m_frameId, 0))
            if (size)
                FrameSetRect(text, FramePoint{ICON_SIDE + 2, 0},
                             FrameSize{size->contentWidth > ICON_SIDE + 2 ? size->contentWidth - ICON_SIDE - 2 : 0,
                                       ICON_SIDE});
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1u) && s_elementImageList && m_icon < VN_ELEMENTS) {
            const FrameRect c = FrameGetContentRect(m_frameId);
            // The icon hangs from the top edge of the content, so extra height opens up below it.
            FrameAddImage(m_frameId, FrameRect{c.left, c.top - 16, c.left + 16, c.top}, s_elementImageList, m_icon, 0,
                          nullptr);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != MSG_SET || !param)
            return false;
        static_cast<CVnCraftElementCost*>(ctl)->Set(*(const ElementCostSet*)param);
        *answer = 0;
        return true;
    }

private:
    // Starts out of range so that nothing is painted before the first Set.
    uint32_t m_icon = VN_ELEMENTS;

    void Set(const ElementCostSet& s) {
        m_icon = VnCraftElementIcon(s.element);
        FrameClearContent(m_frameId);
        if (uint32_t text = FrameGetChild(m_frameId, 0)) {
            // The sender supplies both numbers, so the color compares the needed amount for the
            // current quantity with the total at the time of sending.
            CtlTextSetCodedText(text, TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, s.needed)}));
            CtlTextSetColor(text, s.held >= s.needed ? COLOR_ENOUGH : COLOR_SHORT);
        }
        if (FrameTestStyles(m_frameId, COST_STYLE_TIP)) {
            const wchar_t*     name = s.element < VN_ELEMENTS ? ItemCliGetElementName(s.element) : nullptr;
            const std::wstring what = name ? name : TextEncodeId(TEXT_NO_NAME);
            SetTip(m_frameId, CostTip(s.needed, what.c_str(), s.held));
        }
    }
};

uint32_t VnCraftElementCostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCraftElementCost>(hdr, param, result);
}

// Lives for one message only: the formula pointer refers to the sender's local and must not be
// kept. Multiplier and quantity are separate factors of every cost.
struct FormulaSet {
    const VnFormula* formula;   // null: none
    uint32_t         multiplier, quantity;
};

class CVnCraftFormula : public CUiCtl {
public:
    void OnCreate(void*) override {
        // The text and tip bits come from this control's own styles. Created with 0x3300, as in
        // the crafter entry, it passes on 0x3000 and its children get 0x3301, so they show both.
        const uint32_t styles = 0x301 | (Msg().styles & (COST_STYLE_TEXT | COST_STYLE_TIP));
        for (uint32_t i = 0; i < VN_FORMULA_COSTS_MAX; ++i)
            FrameCreate(m_frameId, styles, i, VnCraftElementCostProc, nullptr, nullptr);
    }
    // The costs in a row from the left, COST_WIDTH each.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        for (uint32_t i = 0; i < VN_FORMULA_COSTS_MAX; ++i)
            if (uint32_t cost = FrameGetChild(m_frameId, i))
                FrameSetRect(cost, FramePoint{COST_WIDTH * i, 0}, FrameSize{COST_WIDTH, ICON_SIDE});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != MSG_SET || !param)
            return false;
        const FormulaSet& set = *(const FormulaSet*)param;
        for (uint32_t i = 0; i < VN_FORMULA_COSTS_MAX; ++i) {
            uint32_t cost = FrameGetChild(ctl->m_frameId, i);
            // The child codes are the cost indices. A null formula hides the whole row, and a
            // shorter formula hides the places past its count, which may still hold an earlier
            // product's costs.
            if (!set.formula || i >= set.formula->costCount) {
                FrameShow(cost, 0);
                continue;
            }
            const VnElementCost& c = set.formula->costs[i];
            // A cost of 5 with multiplier 10 and quantity 3 needs 150. The product is formed in 64
            // bits and held at the 32-bit maximum, so a huge need stays huge and does not wrap to
            // an affordable number.
            const uint64_t       needed = (uint64_t)c.count * set.multiplier * set.quantity;
            const ElementCostSet s = {c.element, needed > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)needed,
                                      VnElementCacheGetCount(c.element)};
            FrameSendMsg(cost, MSG_SET, (void*)&s, nullptr);
            FrameShow(cost, 1);
        }
        *answer = 0;
        return true;
    }
};

uint32_t VnCraftFormulaProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCraftFormula>(hdr, param, result);
}

// Shows a skill point price, colored by whether the character's free points cover it. The free
// points are read when the message arrives, so a change in them shows after the next MSG_SET.
class CVnCraftSkillPoint : public CUiCtl {
public:
    void OnCreate(void*) override { FrameCreate(m_frameId, 0x300, 0, CtlTextProc, nullptr, nullptr); }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // There is no test for a zero parameter as in the other two controls, because here the
        // parameter is a number and 0 is a valid one.
        if (hdr->msgId != MSG_SET)
            return false;
        const uint32_t cost = (uint32_t)(uintptr_t)param, free = CharCliStatGet(STAT_FREE_SKILL_POINTS);
        uint32_t       text = FrameGetChild(ctl->m_frameId, 0);
        CtlTextSetCodedText(text, TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, cost)}));
        CtlTextSetColor(text, free < cost ? 0xffff0000 : 0xffffffff);
        const std::wstring what = TextEncodeId(TEXT_SKILL_POINTS);
        SetTip(ctl->m_frameId, CostTip(cost, what.c_str(), free));
        *answer = 0;
        return true;
    }
};

uint32_t VnCraftSkillPointProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCraftSkillPoint>(hdr, param, result);
}

// --- The crafter entry ------------------------------------------------------------------------

enum : uint32_t {
    // These children share the entry's frame with those of the base class, so their codes must
    // stay distinct from the VN_ITEM_CHILD codes.
    ENTRY_FORMULA     = 4,
    ENTRY_GOLD        = 5,
    ENTRY_QUANTITY    = 6,
    ENTRY_SKILL_POINT = 7,
    ENTRY_MSG_ELEMENT_CHANGED = 78,   // param: the element (41: any)
    ENTRY_NOTIFY_CRAFTABLE    = 9,
};
constexpr float    COLUMN = 80, LIST_HEIGHT = 50, DETAIL_HEIGHT = 155;

// One product, either as a list row or as the detail with a quantity editor. Both run the same
// limit calculation; the detail alone has an editable quantity and reports craftability to the
// page.
class CVnCraftItem : public CVnItem {
public:
    void OnCreate(void* record) override {
        // The mode decides whether the editor exists, which sizes apply and what UpdateLimit does,
        // so it is read first. The children are also made before Create takes over the item
        // record.
        m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
        FrameCreate(m_frameId, 0x20300, ENTRY_GOLD, GmGoldProc, nullptr, L"Gold");
        FrameCreate(m_frameId, 0x3300, ENTRY_FORMULA, VnCraftFormulaProc, nullptr, L"Formula");
        FrameCreate(m_frameId, 0x301, ENTRY_SKILL_POINT, VnCraftSkillPointProc, nullptr, L"SkillPoint");
        if (m_detail)
            FrameCreate(m_frameId, 0x301, ENTRY_QUANTITY, VnQuantityProc, nullptr, L"QuantityEdit");
        Create(CreateParam(record));
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        // A new quantity changes the displayed costs but not the limit, so UpdateLimit is not
        // needed here.
        if (n && n->childCode == ENTRY_QUANTITY && n->notifyId == VN_QUANTITY_NOTIFY_CHANGED)
            ShowCosts((uint32_t)n->param);
    }

    void Refresh(bool full) override {
        CVnItem::Refresh(full);
        // A full refresh doubles as a reset: the detail's quantity goes back to 1 and its
        // craftability is reported even if unchanged.
        UpdateLimit(full);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{measure->width, m_detail ? DETAIL_HEIGHT : LIST_HEIGHT};
        Answer(1);
    }

    // A list entry: the image and name on the left, the gold, the formula
    // and the skill points in a column on the right. The detail: the image
    // and name at the top, the costs and the quantity on the right, the
    // description below.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight, right = w - COLUMN - 2;
        // Skips children this mode did not create and clamps sizes at 0, so a narrow frame cannot
        // give a child a negative extent.
        auto place = [&](uint32_t code, float x, float y, float cw, float ch) {
            if (uint32_t child = Child(code))
                FrameSetRect(child, FramePoint{x, y}, FrameSize{cw > 0 ? cw : 0, ch > 0 ? ch : 0});
        };
        place(VN_ITEM_CHILD_SELECTION, 2, 2, w - 4, h - 4);
        // Vertical positions count from the bottom. In a row 50 high the gold takes 34 to 48, the
        // formula 18 to 34 and the skill points 2 to 18, so the three stack without overlap.
        place(ENTRY_GOLD, right, h - 16, COLUMN, 14);
        const float costs = COST_WIDTH * VN_FORMULA_COSTS_MAX;
        if (!m_detail) {
            place(VN_ITEM_CHILD_IMAGE, 2, h - 26, 20, 24);
            place(VN_ITEM_CHILD_NAME, 26, 2, w - 26 - costs - 4, h - 4);
            place(ENTRY_FORMULA, w - costs - 2, h - 32, costs, ICON_SIDE);
            place(ENTRY_SKILL_POINT, right, h - 48, COLUMN, ICON_SIDE);
            return;
        }
        place(VN_ITEM_CHILD_IMAGE, 2, h - 50, 39, 48);
        place(VN_ITEM_CHILD_NAME, 45, h - 50, w - 45 - COLUMN - 6, 48);
        place(ENTRY_FORMULA, w - costs - 2, h - 70, costs, ICON_SIDE);
        place(ENTRY_SKILL_POINT, right, h - 88, COLUMN, ICON_SIDE);
        // With the detail's height of 155 the editor spans 31 to 63, below the skill points at 67
        // to 83. The description keeps to the left of it through its width of w - 84.
        place(ENTRY_QUANTITY, w - 78, h - 124, 76, 32);
        place(VN_ITEM_CHILD_DESC, 2, 2, w - 84, h - 56);
    }

    bool OnKindMsg(uint32_t msgId, void* param, void* result) override {
        switch (msgId) {
        // Only the detail can answer this, since a list entry has no editor; the page therefore
        // sends it to its detail frame.
        case VN_ITEM_MSG_GET_QUANTITY: {
            ASSERT(m_item && "m_itemId");
            ASSERT(result && "quantity");
            uint32_t editor = Child(ENTRY_QUANTITY);
            ASSERT(editor && "quantityFrame");
            *(uint32_t*)result = UiCtlQuery70(editor);
            return true;
        }
        case ENTRY_MSG_ELEMENT_CHANGED:
            // The page sends element changes to all entries, and this filter spares those whose
            // formula does not use the element.
            if (m_item && UsesElement((uint32_t)(uintptr_t)param))
                UpdateLimit(false);
            return true;
        case UI_MSG_CHAR_STAT_CHANGED:
            if (m_item && (uint32_t)(uintptr_t)param == STAT_FREE_SKILL_POINTS)
                UpdateLimit(false);
            return false;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
            if (m_detail && m_item)
                UpdateLimit(false);
            return false;
        default: return false;
        }
    }

private:
    // The last craftability worked out, kept so that UpdateLimit acts on a change and not on every
    // message.
    bool m_craftable = false;

    // ITEM_ELEMENT_NONE stands for any element and always matches. A product without a known
    // formula matches nothing else.
    bool UsesElement(uint32_t element) const {
        VnFormula formula = {};
        uint32_t  multiplier = 0;
        if (element == ITEM_ELEMENT_NONE || !VnCraftGetItemFormula(m_item, &formula, &multiplier))
            return element == ITEM_ELEMENT_NONE;
        for (uint32_t i = 0; i < formula.costCount; ++i)
            if (formula.costs[i].element == element)
                return true;
        return false;
    }

    // Sends the costs of the given quantity to the child controls. Gold and skill points are
    // multiplied in 64 bits and held at the 32-bit maximum, because the messages carry them as
    // 32-bit values.
    void ShowCosts(uint32_t quantity) {
        VnFormula  formula = {};
        uint32_t   multiplier = 0;
        const bool known = VnCraftGetItemFormula(m_item, &formula, &multiplier);
        const uint64_t gold = (uint64_t)quantity * formula.gold, skill = (uint64_t)quantity * formula.skillPoints;
        FrameSendMsg(Child(ENTRY_GOLD), GM_GOLD_MSG_SET_AMOUNT,
                     (void*)(uintptr_t)(gold > 0xFFFFFFFFu ? 0xFFFFFFFFu : gold), nullptr);
        uint32_t points = Child(ENTRY_SKILL_POINT);
        if (formula.skillPoints)
            FrameSendMsg(points, MSG_SET, (void*)(uintptr_t)(skill > 0xFFFFFFFFu ? 0xFFFFFFFFu : skill), nullptr);
        FrameShow(points, formula.skillPoints ? 1 : 0);
        // An unknown formula is passed as null, which makes the row hide all its costs.
        const FormulaSet set = {known ? &formula : nullptr, multiplier, quantity};
        FrameSendMsg(Child(ENTRY_FORMULA), MSG_SET, (void*)&set, nullptr);
    }

    // Recomputes how many can be made and brings the editor, costs and craftable state into line.
    // An unknown formula leaves the maximum at 0, so the product counts as not craftable.
    void UpdateLimit(bool reset) {
        if (!m_item)
            return;
        VnFormula   formula = {};
        uint32_t    maximum = 0, multiplier = 0;
        ItemCliData data;
        ItemCliGetData(m_item, &data);
        if (VnCraftGetItemFormula(m_item, &formula, &multiplier))
            maximum = VnCraftLimit(formula, multiplier, ItemCliGetGold(), CharCliStatGet(STAT_FREE_SKILL_POINTS),
                                   data.flags);
        else
            LogMsg(2, "Vendor: product %u has no formula the client knows; not craftable", m_item);
        uint32_t quantity = 1;
        if (m_detail) {
            uint32_t editor = Child(ENTRY_QUANTITY);
            // The editor gets its new maximum first, then 1 on a reset, and is read back last, so
            // the costs below match the quantity it actually holds. An unaffordable product still
            // gets a maximum of 1, so the price of one is shown.
            UiCtlSend72(editor, maximum ? maximum : 1);
            // With a maximum of 0 or 1 there is nothing to choose, so the editor is hidden; it
            // still exists and can be asked for its quantity.
            FrameShow(editor, maximum > 1);
            if (reset)
                UiCtlSend73(editor, 1);
            quantity = UiCtlQuery70(editor);
        }
        ShowCosts(quantity);
        const bool craftable = maximum != 0;
        // A reset reports even when the state is the same, because the detail may have switched
        // products while the page's button was disabled by a deselection.
        if (reset || craftable != m_craftable) {
            m_craftable = craftable;
            UpdateImageFlags();
            if (m_detail)
                FrameNotifyParent(m_frameId, ENTRY_NOTIFY_CRAFTABLE, craftable ? 1 : 0, 0);
        }
    }
};

uint32_t VnCraftItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCraftItem>(hdr, param, result);
}

// --- The page -----------------------------------------------------------------------------------

enum : uint32_t {
    PAGE_BTN_CRAFT   = 0,
    PAGE_BTN_EXIT    = 1,
    PAGE_LIST        = 2,
    PAGE_GOLD        = 3,
    PAGE_DETAIL      = 4,
    PAGE_HELP        = 5,
    PAGE_GOLD_LABEL  = 6,
    PAGE_MESSAGE_BOX = 7,
};
constexpr uint32_t SOUND_CRAFTED = 144760, TEXT_TOO_MANY_STACKS = 976;
constexpr FrameSize PAGE_SIZE = {360, 420};

// The page control. It stores little itself: the chosen product and quantity live in the detail
// entry, and the material totals in the element cache.
class CVnCraft : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnCraftOffer* offer = (const VnCraftOffer*)CreateParam(record);
        ASSERT(offer && "msg.createParam");
        ASSERT(offer->head.service == CHAR_TRANSACTION_CRAFT && "service.service == CHAR_TRANSACTION_CRAFT");
        CVnPending::Register(m_frameId);
        for (uint32_t msg : {UI_MSG_ITEM_PLACED, UI_MSG_ITEM_MOVED, UI_MSG_ITEM_UPDATED})
            FrameRegisterMsg(m_frameId, msg);
        // Must come before AddProducts and the detail, whose cost controls and limits read the
        // totals and would hit the cache's assertion.
        VnElementCacheCreate();
        // Records that this page holds a use of the cache, so OnDestroy gives back exactly one and
        // does nothing if creation never got this far.
        m_cache = true;
        FrameCreate(m_frameId, 0x40000, PAGE_HELP, CtlTextProc, TextEncodeId(975), L"TxtHelp");
        FrameCreate(m_frameId, GM_GOLD_STYLE_CHARACTER | GM_GOLD_STYLE_NO_DRAG, PAGE_GOLD, GmGoldProc, nullptr,
                    L"GoldInv");
        uint32_t label = FrameCreate(m_frameId, 0x10000, PAGE_GOLD_LABEL, CtlTextProc, TextEncodeId(1043), L"TxtGold");
        CtlTextSetColor(label, COLOR_ENOUGH);
        const CtlViewChild listPage = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20000, PAGE_LIST, UiCtlViewProc, &listPage, L"ListItems");
        FrameCreate(m_frameId, 0x1001, PAGE_DETAIL, VnCraftItemProc, nullptr, L"Detail");
        FrameCreate(m_frameId, 0x20002, PAGE_BTN_CRAFT, UiCtlBtnProc, TextEncodeId(972), L"BtnCraft");
        FrameCreate(m_frameId, 0x20000, PAGE_BTN_EXIT, UiCtlBtnProc, TextEncodeId(967), L"BtnExit");
        AddProducts(*offer);
        // Comes after the children exist, since the form is applied to the frame that holds them;
        // the page has no size handler of its own.
        FrameApplyForm(m_frameId, L"VnCraft");
    }

    void OnDestroy() override {
        if (m_cache)
            VnElementCacheDestroy();
        m_cache = false;
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PAGE_BTN_CRAFT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Craft();
            break;
        case PAGE_BTN_EXIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case PAGE_LIST: OnList(n); break;
        case PAGE_DETAIL:
            // The detail decides whether the button is enabled when it recomputes its limit; the
            // page merely passes the state on.
            if (n->notifyId == ENTRY_NOTIFY_CRAFTABLE)
                FrameEnable(Child(PAGE_BTN_CRAFT), n->param ? 1 : 0);
            break;
        default: break;
        }
    }

    // Takes the transaction results and keeps the element cache in step with the inventory.
    // Entries are notified after the cache has changed, so the totals they read are already the
    // new ones.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnCraft*       self  = static_cast<CVnCraft*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (self->m_pending.Take(words))
                VnShowRefusal(self->m_frameId, PAGE_MESSAGE_BOX, words[0], words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (self->m_pending.Take(words))
                UiSoundPlayFile(SOUND_CRAFTED, 0);
            break;
        case UI_MSG_ITEM_PLACED:
            // The tests run in this order so that an item outside the carried bags is never added;
            // the notification then needs a real change in the cache.
            if (ItemCliIsBagSlotCarried(words[2]) && VnElementCacheAddItem(words[1]))
                self->OnElementChanged(ItemCliGetElement(words[1]));
            return false;
        case UI_MSG_ITEM_MOVED:
            if (ItemCliIsBagSlotCarried(words[2]) && VnElementCacheRemoveItem(words[1]))
                self->OnElementChanged(ItemCliGetElement(words[1]));
            return false;
        case UI_MSG_ITEM_UPDATED:
            if (VnElementCacheUpdateItem(words[0]))
                self->OnElementChanged(ItemCliGetElement(words[0]));
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    CVnPending m_pending{CHAR_TRANSACTION_CRAFT};
    bool       m_cache = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(PAGE_LIST)); }

    void AddProducts(const VnCraftOffer& offer) {
        if (offer.count && !offer.items) {
            LogMsg(2, "Vendor: a crafter offer of %u products without its list", offer.count);
            return;
        }
        uint32_t list = List();
        for (uint32_t i = 0; i < offer.count; ++i) {
            const uint32_t item = offer.items[i];
            // The item id is also the entry's code in the list, so each product can appear once
            // and 0 cannot be used.
            if (!item || CtlFrameListGetItemFrameId(list, item)) {
                LogMsg(2, "Vendor: the crafter offer names product %u again or none; skipped", item);
                continue;
            }
            CtlFrameListAddItem(list, CtlFrameListItem{0, item, VnCraftItemProc, &item});
        }
    }

    void OnElementChanged(uint32_t element) {
        // The detail is not a list entry, so it is told separately before the walk over the list.
        FrameSendMsg(Child(PAGE_DETAIL), ENTRY_MSG_ELEMENT_CHANGED, (void*)(uintptr_t)element, nullptr);
        uint32_t list = List();
        // The walk goes by entry code, here the product's item id, and ends at 0, which
        // AddProducts never files.
        for (uint32_t code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); code;
             code = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, code, nullptr))
            FrameSendMsg(CtlFrameListGetItemFrameId(list, code), ENTRY_MSG_ELEMENT_CHANGED,
                         (void*)(uintptr_t)element, nullptr);
    }

    void OnList(const FrameNotifyMsg* n) {
        uint32_t detail = Child(PAGE_DETAIL);
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED) {
            UiCtlSend72NoArg(detail);
            FrameShow(detail, 0);
            // An empty detail has no product to report on, so the page disables the button itself.
            // After a selection it does not enable it here but waits for the detail's
            // ENTRY_NOTIFY_CRAFTABLE.
            FrameEnable(Child(PAGE_BTN_CRAFT), 0);
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
            uint32_t record[1] = {};
            // Copies the entry's record into the detail, which then answers for the item in Craft.
            UiCtlQuery73Out(CtlFrameListGetItemFrameId(List(), (uint32_t)n->param), record);
            UiCtlSend75(detail, (uintptr_t)record);
            FrameShow(detail, 1);
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                   ((const CtlFrameListNotify*)n->param)->notifyId == VN_ITEM_NOTIFY_DOUBLE) {
            FrameSendMsg(Child(PAGE_BTN_CRAFT), CTLBTN_MSG_CLICK, nullptr, nullptr);
        }
    }

    // Reads the product and quantity from the detail, works out the cost afresh and chooses stacks
    // at this moment, so the request reflects the cache as it is now and not the last display.
    void Craft() {
        uint32_t detail = Child(PAGE_DETAIL);
        uint32_t item = UiCtlQuery74(detail);
        ASSERT(item && "itemId");
        uint32_t quantity = 0;
        FrameSendMsg(detail, VN_ITEM_MSG_GET_QUANTITY, nullptr, &quantity);
        VnFormula formula = {};
        uint32_t  multiplier = 0;
        if (!VnCraftGetItemFormula(item, &formula, &multiplier)) {
            LogMsg(2, "Vendor: product %u has no formula; not crafted", item);
            return;
        }
        // Kept in 64 bits so that the test below can see a total beyond 32 bits; only after that
        // test is the value narrowed for the call.
        const uint64_t gold = (uint64_t)quantity * formula.gold;
        uint32_t       give[VN_TRANSACT_ITEMS], count = 0;
        bool           tooMany = false;
        // The multiplier scales material needs but not gold: multiplier 10 and quantity 3 ask for
        // 30 units of each cost's count, while the gold is 3 times its price.
        if (!VnCraftChooseStacks(formula, (uint64_t)multiplier * quantity, give, &count,
                                 &tooMany) || gold > 0xFFFFFFFFu) {
            if (tooMany) {
                if (uint32_t old = Child(PAGE_MESSAGE_BOX))
                    FrameDestroy(old);
                UiMsgBoxCreate(m_frameId, PAGE_MESSAGE_BOX, TextEncodeId(TEXT_TOO_MANY_STACKS), true, false);
            } else {
                LogMsg(2, "Vendor: %u of product %u are not covered by the materials held; not crafted", quantity,
                       item);
            }
            return;
        }
        // The amounts argument is null because whole stacks are named here, unlike the collector's
        // page, which sends an amount with each stack.
        CharCliTransactItems(CHAR_TRANSACTION_CRAFT, (uint32_t)gold, count, give, nullptr, 0, 1, &item, &quantity);
        // Marks the request as outstanding, so that the page's message handler can check a later
        // result against it before playing the sound or showing a refusal.
        m_pending.Set();
    }
};

}  // namespace

uint32_t VnCraftProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCraft>(hdr, param, result);
}
