// One slot of the weapon bar: the set's icons over the background, the key
// glyph, the highlight of the active set and the fade between the two
// sizes; clicks and dropped weapons go to the bar.
//
// The drawn square is min(w, h) x fade wide, centred in the frame: the
// background's left half, the off-hand icon in the lower right, the weapon
// icon in the upper left, the key glyph in the top left corner, and the
// background's right half as the highlight whose alpha is (fade - 0.75) x 4
// (none for an inactive slot, opaque for the active one).
#include "sk/ui/game/hud/GmWeaponBar.h"
#include "sk/ui/controls/UiCtl.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/gr/Gr.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/game/agenttext/AgentText.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Both the resting fade of an inactive slot and its drawn size relative to the frame. The way from
// here to 1 takes 0.25 / 2 = 0.125 seconds.
constexpr float    FADE_INACTIVE = 0.75f;
constexpr float    FADE_RATE = 2.0f;   // per second
constexpr uint32_t KEY_TABLE = 117;
// Sets 0..3 are looked up as actions 129..132 in the key table.
constexpr uint32_t ACTION_FIRST_SET = 129;
constexpr uint32_t GLYPH_NONE = 24;
constexpr uint32_t DRAG_ITEM = 5;
constexpr int32_t  CURSOR_EQUIP = 6;
constexpr uint32_t LAYER = 0;
constexpr uint32_t ART_BLEND = 1;
constexpr float    GLYPH_SIDE = 24.0f;
constexpr float    GLYPH_CELL = 128.0f / 5.0f;   // art pixels
constexpr uint32_t TIP_NAME_FLAGS = 255;

// The slot's state; its handlers are SlotCtl's below.
struct Slot : CUiCtl {
    uint32_t    set    = 0;
    bool        active = false;
    // The frame's shorter side over 52, kept by OnSize for the hit test; Paint works out its own
    // unit from the frame it is given.
    float       scale = 1.0f;
    float       fade = FADE_INACTIVE;
    uint32_t    items[2] = {0, 0};
    // Handles owned by the slot: DropIcons closes them before they are replaced and when the slot
    // is destroyed.
    HGrMaterial icons[2] = {nullptr, nullptr};
    // Index of the bound key in the remap table, -1 for none. It matches the initial empty glyph,
    // so LookUpGlyph may return early for an unbound set.
    int32_t     key = -1;
    uint32_t    glyph = GLYPH_NONE;

    ~Slot() override { DropIcons(); }
    void DropIcons() {
        for (HGrMaterial& icon : icons) {
            HandleCloseSafe(icon);
            icon = nullptr;
        }
    }
};

void SetTip(const Slot* s) {
    const GmWeaponSlotTip tip = GmWeaponSlotTipFor(s->items);
    if (tip.proc)
        FrameSetTooltip(s->m_frameId, 0, tip.proc, tip.words, tip.bytes);
    else
        FrameClearTooltip(s->m_frameId);
}

// Runs at creation, when the set's items change and when one of their icons is released. The old
// materials are closed first, then the content that used them is cleared and the tip is rebuilt
// from the new items.
void ReadItems(Slot* s) {
    s->DropIcons();
    ItemCliGetEquipSetItems(s->set, s->items);
    for (uint32_t i = 0; i < 2; ++i)
        s->icons[i] = s->items[i] ? AtTextureMaterial(UiIconGetItemTexture(s->items[i])) : nullptr;
    FrameClearContent(s->m_frameId);
    SetTip(s);
}

// When several keys carry the set's action, the one with the lowest index supplies the glyph,
// since the loop ends at the first match.
void LookUpGlyph(Slot* s) {
    int32_t table[KEY_TABLE];
    FrameGetKeyRemapTable(KEY_TABLE, table);
    int32_t key = -1;
    for (uint32_t k = 0; k < KEY_TABLE && key < 0; ++k)
        if (table[k] == (int32_t)(ACTION_FIRST_SET + s->set))
            key = (int32_t)k;
    // An unchanged binding keeps the drawn content; a key remap message reaches every slot,
    // whichever key was changed.
    if (key == s->key)
        return;
    s->key = key;
    s->glyph = GmWeaponSlotGlyphCell(key);
    FrameClearContent(s->m_frameId);
}

// A negative alpha leaves the art as it is. From 0 up the model is requested so that its alpha can
// be set, and the handle received for that is closed again here. The value must not exceed 255,
// since it is cut to a byte.
void AddArt(const Slot* s, uint32_t fileId, const FrameRect& r, FrameArtDims dims, const float pos[2],
            const float size[2], int32_t alpha) {
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, path);
    HGrModel model = nullptr;
    FrameAddArt(s->m_frameId, r, path, dims, pos, size, ART_BLEND, 0, LAYER, alpha >= 0 ? &model : nullptr);
    if (model) {
        GrModelSetAlpha(model, (uint8_t)alpha);
        HandleClose(model);
    }
}

void Paint(const Slot* s, const FramePaintMsg& paint) {
    if (!(paint.layers & (1u << LAYER)))
        return;
    // Frame rectangles have y pointing up, so the height is top minus bottom.
    float w = paint.frame.right - paint.frame.left, h = paint.frame.top - paint.frame.bottom;
    if (!(w > 0.0f) || !(h > 0.0f))
        return;
    // A 52 x 52 frame at fade 0.75 gives a side of 39, a unit of 0.75 and an inset of 6.5 on each
    // edge. All parts are placed in 52-unit coordinates through at, so they shrink together.
    float side = (w < h ? w : h) * s->fade, unit = side / GM_WEAPON_SLOT_SIDE;
    float x0 = paint.frame.left + (w - side) / 2, y0 = paint.frame.bottom + (h - side) / 2;
    auto  at = [&](float l, float b, float r, float t) {
        return FrameRect{x0 + l * unit, y0 + b * unit, x0 + r * unit, y0 + t * unit};
    };
    const float half[2] = {64, 64}, left[2] = {0, 0}, right[2] = {64, 0};
    AddArt(s, GM_WEAPON_ART_BACKGROUND, at(0, 0, 52, 52), FrameArtDims{128, 64}, left, half, -1);
    const float texSize[2] = {1, 1}, texOffset[2] = {0, 0};
    // The off-hand icon is added before the weapon icon; the two rectangles share the area 20..40
    // by 14..32.
    if (s->icons[1])
        FrameAddMaterialQuad(s->m_frameId, at(20, 4, 48, 32), s->icons[1], texSize, texOffset, LAYER, nullptr);
    if (s->icons[0])
        FrameAddMaterialQuad(s->m_frameId, at(4, 14, 40, 50), s->icons[0], texSize, texOffset, LAYER, nullptr);
    if (s->glyph != GLYPH_NONE) {
        // The offset of 1 and the size of 24 stay within a cell of 25.6 art pixels, clear of the
        // neighbouring glyphs. Cell 11 is column 1, row 2, so it starts at 26.6, 52.2.
        const float pos[2] = {(float)(s->glyph % 5) * GLYPH_CELL + 1, (float)(s->glyph / 5) * GLYPH_CELL + 1};
        const float size[2] = {GLYPH_SIDE, GLYPH_SIDE};
        AddArt(s, GM_WEAPON_ART_GLYPHS, at(0, 52 - GLYPH_SIDE, GLYPH_SIDE, 52), FrameArtDims{128, 128}, pos, size, -1);
    }
    // Maps 0.75..1 to 0..255: a fade of 0.875 gives 127.5, cut to 127. At rest an inactive slot
    // gets 0 and adds no highlight at all.
    int32_t alpha = (int32_t)((s->fade - FADE_INACTIVE) * 4.0f * 255.0f);
    if (alpha > 0)
        AddArt(s, GM_WEAPON_ART_BACKGROUND, at(0, 0, 52, 52), FrameArtDims{128, 64}, right, half, alpha);
}

// The drawn square: 52 x fade x scale, centred in a frame of 52 x scale.
void HitTest(const Slot* s, FrameHitMsg& hit) {
    float frameSide = GM_WEAPON_SLOT_SIDE * s->scale, side = frameSide * s->fade;
    float lo = (frameSide - side) / 2;
    bool  inside = hit.x >= lo && hit.x < lo + side && hit.y >= lo && hit.y < lo + side;
    if (!inside && hit.element)
        *hit.element = 0;
}

// Returns the dragged item's id, or 0 unless it can be equipped and belongs to a hand class. Both
// the drag cursor and the drop use it, so they agree on what is accepted.
uint32_t DraggedWeapon(const FrameDragTargetMsg& drag) {
    if (drag.type != DRAG_ITEM || !drag.data)
        return 0;
    uint32_t item = *(const uint32_t*)drag.data;
    return ItemCliCanEquip(item) && (ItemCliGetEquipClass(item) & ITEM_EQUIP_CLASS_HANDS) ? item : 0;
}

void Drop(Slot* s, const FrameDragTargetMsg& drag) {
    uint32_t item = DraggedWeapon(drag);
    if (!item)
        return;
    if (!s->active) {
        // The bar's Select answers this by sending the set change back to the slot, which sets
        // active. The test below relies on that happening before the call returns; if the bar
        // ignores the request, for instance while another switch waits, the slot stays inactive
        // and the item is not equipped.
        FrameNotifyParent(s->m_frameId, GM_WEAPON_SLOT_NOTIFY_SELECT, s->set, 0);
        if (!s->active)
            return;
    }
    uint32_t equip[2] = {item, CharCliAgentGetControlled()};
    FrameBroadcastMsg(UI_MSG_EQUIP_ITEM, equip, nullptr);
}

// A slot told of a set change that leaves it as it was (an inactive slot
// when another inactive one becomes active) stops at once and keeps its models.
void Step(Slot* s, float seconds) {
    float fade = GmWeaponSlotFadeStep(s->fade, s->active, seconds);
    // Exact comparison works because GmWeaponSlotFadeStep clamps to these very values. The clock
    // is released before the test for an unchanged fade, or a slot already at rest would keep
    // receiving time messages.
    if (fade == (s->active ? 1.0f : FADE_INACTIVE))
        FrameUnregisterMsg(s->m_frameId, FRAME_MSG_TIME);
    if (fade == s->fade)
        return;
    s->fade = fade;
    FrameClearContent(s->m_frameId);
}

// Messages held for the slot's whole life. FRAME_MSG_TIME is not among them: it is registered on a
// set change and dropped when the fade ends.
const uint32_t s_messages[] = {UI_MSG_ITEM_ICON_RELEASED, UI_MSG_EQUIP_SET_ITEMS_CHANGED, FRAME_MSG_KEY_REMAP};

class SlotCtl : public Slot {
public:
    void OnCreate(void* param) override {
        const uint32_t* first = (const uint32_t*)CreateParam(param);
        // Missing create data or a set out of range falls back to set 0.
        set    = first && *first < ITEM_PLAYER_EQUIP_SETS ? *first : 0u;
        active = ItemCliGetActiveEquipSet() == set;
        // Starts at the resting value for its state, so a new slot neither fades in nor needs the
        // clock.
        fade   = active ? 1.0f : FADE_INACTIVE;
        FrameSetLayer(m_frameId, active ? 1 : 0);
        FrameSetMouseFlags(m_frameId, 8, 0);
        FrameSetTooltipStyle(m_frameId, 10, 3, FramePoint{0, 0});
        for (uint32_t msg : s_messages)
            FrameRegisterMsg(m_frameId, msg);
        // Both lookups depend on set, so they come after it has been read.
        ReadItems(this);
        LookUpGlyph(this);
        Answer(1);
    }
    void OnDestroy() override {
        for (uint32_t msg : s_messages)
            FrameUnregisterMsg(m_frameId, msg);
        // The slot may be destroyed in the middle of a fade, for example when its preference is
        // turned off, with the clock still registered.
        FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
        Answer(1);
    }
    void OnPaint(void* param) override {
        if (param)
            Paint(this, *(const FramePaintMsg*)param);
    }
    void OnMouseDown(void* param) override {
        // Only button 0 selects. The slot does not change its own state here; it waits for the bar
        // to tell it.
        if (param && ((const FrameMouseMsg*)param)->button == 0)
            FrameNotifyParent(m_frameId, GM_WEAPON_SLOT_NOTIFY_SELECT, set, 0);
        Answer(1);
    }
    void OnSize(void* param) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)param) {
            float side = size->contentWidth < size->contentHeight ? size->contentWidth : size->contentHeight;
            scale      = side / GM_WEAPON_SLOT_SIDE;
            FrameClearContent(m_frameId);
        }
    }
    void OnTime(void* param) override {
        if (param)
            Step(this, ((const FrameTimeMsg*)param)->elapsed);
        Answer(1);
    }
    void OnKeyRemap() override { LookUpGlyph(this); }
    // The hit test, the drops and every class message stop here.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        Slot*           s     = static_cast<SlotCtl*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer               = 1;
        switch (hdr->msgId) {
        case FRAME_MSG_HIT_CONTENT:
            if (param)
                HitTest(s, *(FrameHitMsg*)param);
            return true;
        case FRAME_MSG_DROP:
            if (param)
                Drop(s, *(const FrameDragTargetMsg*)param);
            return true;
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
            // The cursor is written only for an item that Drop would take; otherwise accept keeps
            // the value it came with.
            if (drag && drag->accept && DraggedWeapon(*drag))
                *drag->accept = CURSOR_EQUIP;
            return true;
        }
        // Comes from the bar's TellSlots, not from a registration of the slot's own, so active
        // follows the requested set even before the server answers.
        case UI_MSG_EQUIP_SET_CHANGED:
            if (words) {
                s->active = words[1] == s->set;
                FrameSetLayer(s->m_frameId, s->active ? 1 : 0);
                // Step does the fading from here on and unregisters the message once the target is
                // reached.
                FrameRegisterMsg(s->m_frameId, FRAME_MSG_TIME);
            }
            return true;
        case UI_MSG_EQUIP_SET_ITEMS_CHANGED:
            if (words && words[1] == s->set)
                ReadItems(s);
            return true;
        case UI_MSG_ITEM_ICON_RELEASED:
            // An empty hand is stored as item 0, so a message naming item 0 must be ruled out
            // first or it would match and reload the icons for nothing.
            if (words && *words && (*words == s->items[0] || *words == s->items[1]))
                ReadItems(s);
            return true;
        default:
            *answer = 0;
            // Unlisted frame messages go on to the ordinary handlers; unlisted class messages end
            // here with the answer 0.
            return hdr->msgId >= FRAME_MSG_EX;
        }
    }
};

const Slot* SlotOf(uint32_t frame) { return UiCtlFind<SlotCtl>(frame); }

}  // namespace

// From 0.75, an active slot reaches 0.85 after 0.05 seconds, and a long step of 1 second stops at
// 1 instead of 2.75. A time of zero, below zero or NaN changes nothing.
float GmWeaponSlotFadeStep(float fade, bool active, float seconds) {
    if (!(seconds > 0.0f))
        return fade;
    fade += (active ? FADE_RATE : -FADE_RATE) * seconds;
    return fade > 1.0f ? 1.0f : fade < FADE_INACTIVE ? FADE_INACTIVE : fade;
}

float GmWeaponSlotGetFade(uint32_t slot) {
    const Slot* s = SlotOf(slot);
    return s ? s->fade : 0.0f;
}

bool GmWeaponSlotIsActive(uint32_t slot) {
    const Slot* s = SlotOf(slot);
    return s && s->active;
}

// Keys 32..43 map to cells 10..21, and 49..57 and 96..104 both to 0..8, with 48 and 95 sharing
// cell 9. Any other key, including -1 for no binding, gets the empty cell.
uint32_t GmWeaponSlotGlyphCell(int32_t key) {
    if (key >= 32 && key <= 43)
        return (uint32_t)(key - 22);
    if (key == 48 || key == 95)
        return 9;
    if (key >= 49 && key <= 57)
        return (uint32_t)(key - 49);
    if (key >= 96 && key <= 104)
        return (uint32_t)(key - 96);
    return GLYPH_NONE;
}

// With one item its id moves to the first word whichever hand holds it, and bytes is the size of
// the chosen tip's create structure. With no items the zeroed result has a null proc, on which
// SetTip clears the tooltip.
GmWeaponSlotTip GmWeaponSlotTipFor(const uint32_t items[2]) {
    GmWeaponSlotTip tip = {};
    if (items[0] && items[1]) {
        tip = {GmTipItemPairProc, {items[0], items[1], TIP_NAME_FLAGS}, 0};
        tip.bytes = sizeof(GmTipItemPairCreate);
    } else if (items[0] || items[1]) {
        tip = {GmTipItemProc, {items[0] ? items[0] : items[1], TIP_NAME_FLAGS, 0}, 0};
        tip.bytes = sizeof(GmTipItemCreate);
    }
    return tip;
}

uint32_t GmWeaponSlotProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<SlotCtl>(hdr, param, result);
}
