// The item tooltips (GmTipItem.h): one controller for the five kinds, made
// per kind and variant; the base class is the game's tooltip control (frame,
// border, placement).
#include "sk/ui/controls/GmTipItem.h"

#include "sk/const/ConstText.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "sk/agentview/AgentView.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

// The stack line's two texts take different parameters: 1060 the name, the count of whole stacks
// and the stack size, 1061 the name and the stack size. GmTipItemStackLine has to encode them to
// match.
constexpr uint32_t TEXT_STACKS         = 1060;
constexpr uint32_t TEXT_PART_STACK     = 1061;
constexpr uint32_t TEXT_ELEMENT        = 2457;
constexpr uint32_t TEXT_ELEMENT_MARKED = 2458;
constexpr uint32_t TEXT_STYLES         = 768;
constexpr uint32_t PLACE_TOP           = 276;
constexpr float    GAP                 = 5.0f;

// The kind decides the layout of the create record, which children exist, how they are placed and
// measured, and how the texts are built. A new kind needs a case in Read, and one in Build unless
// the plain name and description suit it.
enum Kind { KIND_ITEM, KIND_TYPED, KIND_STACK, KIND_PAIR, KIND_ELEMENT };

// The state of one tip. Kind and variant come from the constructor, the rest from Read. The
// defaults carry meaning: type ITEM_TYPES stands for no given type, stackSize is never 0, and item
// 0 makes ItemUpdated ignore every update, as for an element tip.
struct Tip : CUiCtl {
    Kind     kind = KIND_ITEM;
    uint32_t item = 0, second = 0, type = ITEM_TYPES, flags = 0, variant = 0, stackSize = 1, element = 0;
};

uint32_t Child(const Tip* t, uint32_t code) { return FrameGetChild(t->m_frameId, code); }

void CreateText(uint32_t frame, uint32_t code) {
    uint32_t text = FrameCreate(frame, TEXT_STYLES, code, CtlTextMlProc, nullptr, nullptr);
    FrameSetMouseFlags(text, 0, 0xFFFFFFFFu);
}

// A null name or description is replaced by the empty text, so a rebuild also clears what the
// child showed before.
void Show(uint32_t nameChild, uint32_t descChild, const wchar_t* name, const wchar_t* desc) {
    FrameSetTextStyle(nameChild, GMTIPITEM_NAME_STYLE);
    CtlTextMlSetCodedText(nameChild, name ? name : TextEncodeId(CONST_TEXT_EMPTY));
    CtlTextMlSetCodedText(descChild, desc ? desc : TextEncodeId(CONST_TEXT_EMPTY));
}

// The character value of the agent that holds the item: the agent itself
// when it is a character, else 0.
uint32_t OwnerValue(uint32_t item) {
    const uint32_t agent = GmItemGetInventoryAgent(ItemCliGetInventoryId(item));
    return agent && AvIsCharacter(agent) ? agent : 0;
}

// One half's texts: the item's name in the tip's form into the name child,
// its description (or the empty text) into the description child.
void SetTexts(const Tip* t, uint32_t item, uint32_t nameCode, uint32_t descCode, bool typed) {
    const wchar_t *name = nullptr, *desc = nullptr;
    // The variant counts for the item kind alone; the other kinds are made with variant 0 and end
    // in ItemCliBuildName.
    if (t->kind == KIND_ITEM && t->variant == GMTIPITEM_VARIANT_PVP)
        ItemCliBuildPvpItemName(item, t->flags, &name, &desc);
    else if (t->kind == KIND_ITEM && t->variant == GMTIPITEM_VARIANT_SECOND)
        ItemCliBuildSecondName(item, t->flags, &name, &desc);
    else {
        // The owner style is read from the frame at each build, so a style changed later shows
        // only after the next build. Without it the owner value passed is 0.
        const bool owner = t->kind == KIND_ITEM && FrameTestStyles(t->m_frameId, GMTIPITEM_STYLE_OWNER);
        ItemCliBuildName(item, t->flags, typed ? t->type : ITEM_TYPES, owner ? OwnerValue(item) : 0, &name, &desc);
    }
    Show(Child(t, nameCode), Child(t, descCode), name, desc);
}

// Quantity and name are fetched anew on each call, which is why an update of the item has to come
// through here again.
void SetStackLine(const Tip* t) {
    const wchar_t* name = ItemCliGetName(t->item, t->flags, 0);
    CtlTextMlSetCodedText(Child(t, GMTIPITEM_CHILD_STACK),
                          GmTipItemStackLine(name ? name : TextEncodeId(CONST_TEXT_EMPTY), ItemCliGetQuantity(t->item),
                                             t->stackSize));
}

void Build(const Tip* t) {
    switch (t->kind) {
    case KIND_ELEMENT: {
        const wchar_t*  name = ItemCliGetElementName(t->element);
        // The bound check keeps an index outside the element table from reading a row; such an
        // element gets the unmarked text, as does a row whose second word has bit 0 clear.
        const uint32_t* row  = t->element < ITEM_ELEMENTS ? ConstItemGetElement(t->element) : nullptr;
        Show(Child(t, GMTIPITEM_CHILD_NAME), Child(t, GMTIPITEM_CHILD_DESC), name,
             TextEncodeId(row && (row[1] & 1) ? TEXT_ELEMENT_MARKED : TEXT_ELEMENT));
        break;
    }
    case KIND_PAIR:
        SetTexts(t, t->item, GMTIPITEM_CHILD_NAME, GMTIPITEM_CHILD_DESC, false);
        SetTexts(t, t->second, GMTIPITEM_CHILD_SECOND_NAME, GMTIPITEM_CHILD_SECOND_DESC, false);
        break;
    case KIND_STACK:
        SetTexts(t, t->item, GMTIPITEM_CHILD_NAME, GMTIPITEM_CHILD_DESC, false);
        SetStackLine(t);
        break;
    default:
        SetTexts(t, t->item, GMTIPITEM_CHILD_NAME, GMTIPITEM_CHILD_DESC, t->kind == KIND_TYPED);
        break;
    }
}

// The create parameter into the record; false (and a line) for a parameter
// that names no item, which makes an empty tip.
bool Read(Tip* t, const void* p) {
    if (!p) {
        LogMsg(2, "Item tip: created without its parameter");
        return false;
    }
    const uint32_t* w = (const uint32_t*)p;
    // The flags word moves with the kind: second in the item record, third in the typed, stack and
    // pair records, whose second word is the type, the stack size or the second item.
    switch (t->kind) {
    case KIND_ITEM:    t->item = w[0]; t->flags = w[1]; break;
    case KIND_TYPED:   t->item = w[0]; t->type = w[1]; t->flags = w[2]; break;
    // A stack size of 0 counts as 1, as it does in GmTipItemStackLine.
    case KIND_STACK:   t->item = w[0]; t->stackSize = w[1] ? w[1] : 1; t->flags = w[2]; break;
    case KIND_PAIR:    t->item = w[0]; t->second = w[1]; t->flags = w[2]; break;
    // Returns before the item test below, because an element tip leaves item at 0 and would be
    // refused there.
    case KIND_ELEMENT: t->element = w[0]; return true;
    }
    if (!t->item || (t->kind == KIND_PAIR && !t->second)) {
        LogMsg(2, "Item tip: no item to show");
        return false;
    }
    return true;
}

// Runs before the parameter is read, so that even a tip without an item has the children that
// Place and Measure ask for.
void Create(Tip* t) {
    CreateText(t->m_frameId, GMTIPITEM_CHILD_DESC);
    CreateText(t->m_frameId, GMTIPITEM_CHILD_NAME);
    if (t->kind == KIND_PAIR) {
        CreateText(t->m_frameId, GMTIPITEM_CHILD_SECOND_DESC);
        CreateText(t->m_frameId, GMTIPITEM_CHILD_SECOND_NAME);
    } else if (t->kind == KIND_STACK) {
        CreateText(t->m_frameId, GMTIPITEM_CHILD_STACK);
    }
}

// One rectangle runs through all the calls, so their order is the order of the children from the
// top down. The spaces before the second half (half a font height) and before the stack line (a
// whole one) are those Measure adds; change them in both places.
void Place(const Tip* t, const FrameSizeMsg* size) {
    FrameRect m = {0, 0, size->contentWidth, size->contentHeight};
    FramePlaceInMargins(Child(t, GMTIPITEM_CHILD_NAME), PLACE_TOP, &m, nullptr);
    FrameMarginsShrink(GAP, FRAME_EDGE_TOP, &m);
    FramePlaceInMargins(Child(t, GMTIPITEM_CHILD_DESC), PLACE_TOP, &m, nullptr);
    const float font = FrameGetFontHeight(t->m_frameId);
    if (t->kind == KIND_PAIR) {
        FrameMarginsShrink(font / 2, FRAME_EDGE_TOP, &m);
        FramePlaceInMargins(Child(t, GMTIPITEM_CHILD_SECOND_NAME), PLACE_TOP, &m, nullptr);
        FrameMarginsShrink(GAP, FRAME_EDGE_TOP, &m);
        FramePlaceInMargins(Child(t, GMTIPITEM_CHILD_SECOND_DESC), PLACE_TOP, &m, nullptr);
    } else if (t->kind == KIND_STACK) {
        FrameMarginsShrink(font, FRAME_EDGE_TOP, &m);
        FramePlaceInMargins(Child(t, GMTIPITEM_CHILD_STACK), PLACE_TOP, &m, nullptr);
    }
}

// Each half is measured against the full limits and only the sum is cut to the height. With a font
// height of 16, halves of 40 and 30 give 40 + 30 + 8 = 78, or the given height if that is less.
FrameSize Measure(const Tip* t, float width, float height) {
    const FrameSize limits = {std::min(width, GMTIPITEM_MAX_WIDTH), height};
    FrameSize size = GmTipItemMeasure(Child(t, GMTIPITEM_CHILD_NAME), Child(t, GMTIPITEM_CHILD_DESC), limits);
    const float font = FrameGetFontHeight(t->m_frameId);
    if (t->kind == KIND_PAIR) {
        FrameSize second = GmTipItemMeasure(Child(t, GMTIPITEM_CHILD_SECOND_NAME),
                                            Child(t, GMTIPITEM_CHILD_SECOND_DESC), limits);
        size = {std::max(size.width, second.width), std::min(size.height + second.height + font / 2, height)};
    } else if (t->kind == KIND_STACK) {
        FrameSize line = FrameMeasureSize(Child(t, GMTIPITEM_CHILD_STACK), limits);
        size = {std::min(std::max(size.width, line.width), limits.width),
                std::min(size.height + font + line.height, height)};
    }
    return size;
}

// One tip of kind K (and variant V for the item kind).
template <Kind K, uint32_t V>
class CTipOf : public Tip {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }

    CTipOf() {
        kind    = K;
        variant = V;
    }

    void OnCreate(void* record) override {
        Create(this);
        if (Read(this, CreateParam(record)))
            Build(this);
        // An element tip shows no item, so it has no update to wait for.
        if (K != KIND_ELEMENT)
            FrameRegisterMsg(m_frameId, UI_MSG_ITEM_UPDATED);
    }

    void OnSize(void* record) override {
        if (record)
            Place(this, (const FrameSizeMsg*)record);
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted)
            *m->wanted = Measure(this, m->width, m->height);
        Answer(1);
    }

    // The tip's class messages stop here; the item update is the only one it reads.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId < FRAME_MSG_EX)
            return false;
        // A message without a parameter becomes item 0, which ItemUpdated ignores.
        if (hdr->msgId == UI_MSG_ITEM_UPDATED)
            static_cast<CTipOf*>(ctl)->ItemUpdated(param ? *(const uint32_t*)param : 0);
        *answer = 0;
        return true;
    }

private:
    void ItemUpdated(uint32_t changed) {
        if (!changed || !item)
            return;
        // A stack tip is rebuilt whole because its stack line depends on the quantity; the other
        // kinds renew only the half that shows the changed item.
        if (changed == item && K == KIND_STACK)
            Build(this);
        else if (changed == item)
            SetTexts(this, item, GMTIPITEM_CHILD_NAME, GMTIPITEM_CHILD_DESC, K == KIND_TYPED);
        // A separate test, not an else: a pair that holds the same item twice renews both halves.
        if (changed == second && K == KIND_PAIR)
            SetTexts(this, second, GMTIPITEM_CHILD_SECOND_NAME, GMTIPITEM_CHILD_SECOND_DESC, false);
    }
};

}  // namespace

// Stacks two texts, the second measured in the height the first leaves. Within limits of 200 x
// 100, texts of 120 x 20 and 180 x 30 give the width 180 and the height 20 + 5 + 30 = 55. An empty
// second text adds no gap, and every sum is cut to the limits.
FrameSize GmTipItemMeasure(uint32_t first, uint32_t second, FrameSize limits) {
    const FrameSize a = FrameMeasureSize(first, limits);
    float w = std::min(a.width, limits.width), h = std::min(a.height, limits.height);
    const FrameSize b = FrameMeasureSize(second, {limits.width, limits.height - h});
    if (b.height > 0)
        h = std::min(h + GAP, limits.height);
    w = std::min(std::max(w, b.width), limits.width);
    h = std::min(h + b.height, limits.height);
    return {w, h};
}

// Whole division drops the remainder: 25 items in stacks of 10 give the count 2. With 7 items the
// count is 0, so the other text is used, which receives the stack size but not the quantity.
CodedString GmTipItemStackLine(CodedString name, uint32_t quantity, uint32_t stackSize) {
    const uint32_t size = stackSize ? stackSize : 1;
    if (quantity / size >= 1)
        return TextEncode(TEXT_STACKS, {TextParam(TEXT_PARAM_CODED1, name), TextParam(TEXT_PARAM_NUM1, quantity / size),
                                        TextParam(TEXT_PARAM_NUM1 + 1, size)});
    return TextEncode(TEXT_PART_STACK, {TextParam(TEXT_PARAM_CODED1, name), TextParam(TEXT_PARAM_NUM1, size)});
}

uint32_t GmTipItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_ITEM, GMTIPITEM_VARIANT_ITEM>>(hdr, param, result);
}
uint32_t GmTipItemPvpProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_ITEM, GMTIPITEM_VARIANT_PVP>>(hdr, param, result);
}
uint32_t GmTipItemSecondProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_ITEM, GMTIPITEM_VARIANT_SECOND>>(hdr, param, result);
}
FrameProc GmTipItemVariantProc(uint32_t variant) {
    // The table is indexed by variant, so its order has to follow the GMTIPITEM_VARIANT values. An
    // unknown variant gives null, which the caller has to test before use.
    static const FrameProc procs[GMTIPITEM_VARIANTS] = {GmTipItemProc, GmTipItemPvpProc, GmTipItemSecondProc};
    return variant < GMTIPITEM_VARIANTS ? procs[variant] : nullptr;
}
uint32_t GmTipItemTypedProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_TYPED, 0>>(hdr, param, result);
}
uint32_t GmTipItemStackProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_STACK, 0>>(hdr, param, result);
}
uint32_t GmTipItemPairProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_PAIR, 0>>(hdr, param, result);
}
uint32_t GmTipItemElementProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTipOf<KIND_ELEMENT, 0>>(hdr, param, result);
}
