// The item image control and its placeholder.
//
// The slot is drawn from unit quads scaled by 10/9 of the paint height: the
// frame background (52 x 64 cells of a 128 x 128 sheet) in layer 1, the icon
// in layer 2, the overlay frame in layer 4, the marks and the key label in
// layer 5 and up to four digits (20 x 20 cells of a 128 x 64 sheet) in layer 6.
#include "sk/ui/controls/GmCtlItemImage.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/gr/Gr.h"
#include "sk/composite/Composite.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/GmTipItem.h"

namespace {

// The art, layer and timer numbers that the quads, Paint and the placeholder share. ART_MARK_A and
// ART_DIGITS are the same sheet: the digits take cells 0 to 9 and mark A is cell 11, so replacing
// that art changes both.
constexpr uint32_t ART_FRAME   = 108152;
constexpr uint32_t ART_MARK_A  = 107278;
constexpr uint32_t ART_KEY     = 143031;
constexpr uint32_t ART_SPECIAL = 197730;
constexpr uint32_t ART_MARK_B  = 337391;
constexpr uint32_t ART_OVERLAY = 108154;
constexpr uint32_t ART_DIGITS  = 107278;
constexpr uint32_t ART_PENDING = 257172;
constexpr uint32_t BLEND       = 7;
constexpr uint32_t PREF_FLAG_SHOW_RARITY = 88;
constexpr uint32_t WHITE       = 0xFFFFFFFF;
constexpr uint32_t ICON_TEX_OP = 7;
constexpr uint32_t ICON_LAYER_FLAGS    = 410;
constexpr uint32_t ICON_MATERIAL_FLAGS = 994;
// Four digit quads are the most that Paint has room for in its digits array, so larger counts are
// shown as 9999.
constexpr uint32_t STACK_SHOWN_MAX     = 9999;
constexpr uint32_t CHILD_PENDING       = 0;
constexpr uint32_t PENDING_STYLES      = 0x80;
constexpr uint32_t TIMER_POLL          = 0;
constexpr float    POLL_SECONDS        = 0.1f;
constexpr float    FADE_SECONDS        = 0.75f;
constexpr uint32_t TIP_STYLES          = 4096;
constexpr uint32_t TIP_NAME_FLAGS      = 255;
// Must name each layer the slot's paint code adds to, since Repaint clears exactly this set.
// Content added to a layer left out here would stay on screen when the item or flags change. Layer
// 0 is absent because the slot itself draws nothing there.
constexpr uint32_t LAYERS_PAINTED      = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6);

// A quad of the unit slot: its position and the art it shows.
struct Quad {
    // Corners in slot units with y growing upwards from the bottom of the paint frame; 1.0 is 10/9
    // of the frame's height. Values may leave the 0 to 1 range, as QUAD_KEY does by starting
    // slightly below the bottom edge.
    float    x0, y0, x1, y1;
    uint32_t art;
    FrameArtDims dims;
    float    w, h;  // texels shown
};
// 51 x 63 rather than 52 x 64 texels, because the cell origin is inset by half a texel. The shown
// area then ends half a texel inside the far edges too, which keeps filtering from pulling in the
// neighbouring cells.
const Quad QUAD_FRAME   = {0, 0, 0.734375f, 1, ART_FRAME, {128, 128}, 51, 63};
const Quad QUAD_KEY     = {0.34375f, -0.03125f, 0.84375f, 0.46875f, ART_KEY, {128, 128}, 24, 24};
const Quad QUAD_ICON    = {0, 0, 0.8125f, 1, ART_SPECIAL, {64, 64}, 52, 64};
const Quad QUAD_OVERLAY = {0, 0, 0.734375f, 1, ART_OVERLAY, {128, 128}, 51, 63};
const Quad QUAD_MARK_A  = {0.4375f, 0.0625f, 0.75f, 0.375f, ART_MARK_A, {128, 64}, 20, 20};
const Quad QUAD_MARK_B  = {0.3125f, 0, 0.8125f, 0.5f, ART_MARK_B, {64, 64}, 64, 64};
// One unit is 64 texels here: 20 / 64 = 0.3125. Paint steps the digits by 0.1875, less than this
// width, so neighbouring digit quads overlap.
const Quad QUAD_DIGIT   = {0, 0.625f, 0.3125f, 0.9375f, ART_DIGITS, {128, 64}, 20, 20};

// Cell k of a grid of cells (cw, ch) in a sheet of width w: its texel origin.
void CellOrigin(uint32_t k, uint32_t cw, uint32_t ch, uint32_t w, float inset, float pos[2]) {
    // Whole cells per row; a partial cell at the right edge is not counted. With 20-texel cells in
    // a 128-wide sheet there are 6 columns, so cell 11 is column 5, row 1, at texel (100, 20).
    uint32_t columns = w / cw;
    pos[0]           = (float)(k % columns * cw) + inset;
    pos[1]           = (float)(k / columns * ch) + inset;
}

bool Painting(const FramePaintMsg* paint, uint32_t layer) { return (paint->layers & (1u << layer)) != 0; }

// Adds the quad, offset by dx in unit x, with the art cell at pos; the model
// comes back for colour and alpha when asked.
void AddQuad(uint32_t frameId, const FramePaintMsg* paint, const Quad& q, const float pos[2], float dx, uint32_t layer,
             HGrModel* model = nullptr) {
    // On a layer that is not being painted, model keeps the null the caller gave it, which is why
    // callers test it before use. A model that does come back is the caller's to close.
    if (!Painting(paint, layer))
        return;
    // A paint height of 90 gives a scale of 100. The width follows the height too, so the art
    // keeps its proportions whatever the frame's width; the top of a full-height quad lies a ninth
    // of the frame's height above the frame.
    float     scale = (paint->frame.top - paint->frame.bottom) * 10 / 9;
    float     x = paint->frame.left, y = paint->frame.bottom;
    FrameRect rect  = {x + (q.x0 + dx) * scale, y + q.y0 * scale, x + (q.x1 + dx) * scale, y + q.y1 * scale};
    wchar_t   path[FILE_ID_MAX_PATH];
    UiArtPath(q.art, path);
    const float size[2] = {q.w, q.h};
    FrameAddArt(frameId, rect, path, q.dims, pos, size, BLEND, 0, layer, model);
}

// The file and flags of what the slot shows; false without a record.
bool IconRecord(uint32_t itemId, uint32_t type, uint32_t index, uint32_t* fileId, uint32_t* flags) {
    // The id must be non-zero for every type, although the PvP and unlock branches look up by
    // index and use it just as the sign that the slot holds something.
    if (!itemId || type >= GM_CTL_ITEM_TYPES)
        ErrAssert("itemId && type < GM_CTL_ITEM_TYPES", __FILE__, __LINE__);
    // The type decides which key counts: the item id for inventory items, the index for the two
    // constant tables. On false the outputs are left untouched, so callers start them at 0.
    if (type == GM_CTL_ITEM_INVENTORY) {
        ItemCliData data;
        if (!ItemCliGetData(itemId, &data))
            return false;
        *fileId = data.iconFileId;
        *flags  = data.flags;
        return true;
    }
    if (type == GM_CTL_ITEM_PVP) {
        // Checked before the row is fetched, since the index comes from whoever filled the slot.
        // An index past the table is treated as having no record.
        if (index >= ITEM_PVP_ITEM_COUNT)
            return false;
        const uint32_t* row = ConstItemPvpGetItem(index);
        *fileId = row[CONST_PVP_ITEM_ICON_FILE];
        *flags  = row[CONST_PVP_ITEM_FLAGS];
        return true;
    }
    if (index >= ITEM_PVP_UNLOCK_COUNT)
        return false;
    const uint32_t* row = ConstItemPvpGetUnlock(index);
    *fileId = row[CONST_PVP_UNLOCK_ICON_FILE];
    *flags  = row[CONST_PVP_UNLOCK_FLAGS];
    return true;
}

// Tells whether the icon can be shown for real. Paint asks it to decide on a placeholder, and the
// placeholder asks it again on each poll, so both agree on what counts as missing.
bool IconFileAvailable(uint32_t itemId, uint32_t type, uint32_t index) {
    uint32_t fileId = 0, flags = 0;
    if (!IconRecord(itemId, type, index, &fileId, &flags))
        return false;
    // For a composite item the record's number is not itself the file to look for; it is first
    // mapped to its geometry file. A mapping to 0 counts as not available.
    if (flags & ITEM_FLAG_COMPOSITE)
        fileId = CompositeGetItemGeometry(fileId);
    return fileId && FileExists(nullptr, fileId, 0);
}

// Passed by pointer from Paint's stack, so the placeholder must copy what it needs during its
// create. The material is still the slot's own handle at that point.
struct PendingCreate {
    uint32_t    itemId;
    HGrMaterial material;
    uint32_t    type;
    uint32_t    index;
};

// The slot holds only what to show; nothing is drawn when a message arrives. Setters store the new
// state and call Repaint, and the next paint rebuilds the icon and adds the quads. If the icon's
// file is missing, that paint also creates a placeholder child, which polls for the file and
// notifies the slot when it arrives, leading to one more repaint.
class GmCtlItemImage : public CUiCtl {
public:
    uint32_t    m_flags    = 0;
    uint32_t    m_key      = 0;
    // Owned by the slot. Null until the first paint with an item, while the special icon is shown,
    // or when no texture could be had.
    HGrMaterial m_icon     = nullptr;
    uint32_t    m_itemId   = 0;
    float       m_wanted[2] = {1, 1};
    uint32_t    m_index    = 0;
    // The sentinel means the count is asked from the item itself. Zero is a real override and is
    // not the same thing: it shows no digits.
    uint32_t    m_override = GM_CTL_ITEM_NO_OVERRIDE;
    // Starts out of range, so a slot created without a parameter paints as empty instead of being
    // taken for an item of the first type.
    uint32_t    m_type     = GM_CTL_ITEM_TYPES;

    ~GmCtlItemImage() override { HandleCloseSafe(m_icon); }

    void OnCreate(void* record) override {
        if (const GmCtlItemImageCreate* create = (const GmCtlItemImageCreate*)CreateParam(record)) {
            m_flags  = create->flags;
            m_index  = create->index;
            m_itemId = create->itemId;
            m_type   = create->type;
        }
        RefreshTip();
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint)
            Paint(paint);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {m_wanted[0], m_wanted[1]};
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        // Sent by the placeholder as it starts to fade. Repainting now puts the real icon beneath
        // it, so the fade reveals the icon.
        if (note->childCode == CHILD_PENDING && note->notifyId == GMCTLITEMIMAGE_NOTIFY_ICON_READY)
            Repaint();
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmCtlItemImage* self = static_cast<GmCtlItemImage*>(ctl);
        *answer              = 0;
        switch (hdr->msgId) {
        case GMCTLITEMIMAGE_MSG_GET_ITEM:
            if (result)
                *(uint32_t*)result = self->m_itemId;
            return true;
        case GMCTLITEMIMAGE_MSG_GET_STACK_COUNT:
            if (result)
                *(uint32_t*)result = self->StackCount();
            return true;
        case GMCTLITEMIMAGE_MSG_SET_OVERRIDE:
            self->SetOverride((uint32_t)(uintptr_t)param);
            return true;
        case GMCTLITEMIMAGE_MSG_SET_FLAGS:
            self->m_flags = (uint32_t)(uintptr_t)param;
            self->Repaint();
            self->RefreshTip();
            return true;
        case GMCTLITEMIMAGE_MSG_SET_KEY:
            self->m_key = (uint32_t)(uintptr_t)param;
            self->Repaint();
            return true;
        case GMCTLITEMIMAGE_MSG_SET_ITEM:
            if (!param)
                ErrAssert("data", __FILE__, __LINE__);
            self->SetItem(*(const GmCtlItemImageItem*)param);
            return true;
        case GMCTLITEMIMAGE_MSG_SET_SIZE:
            if (!param)
                ErrAssert("data", __FILE__, __LINE__);
            self->m_wanted[0] = ((const GmCtlItemImageSize*)param)->width;
            self->m_wanted[1] = ((const GmCtlItemImageSize*)param)->height;
            // The wanted size is only handed out by OnMeasure, so the layout has to be told to
            // measure again.
            FrameInvalidateSize(self->m_frameId);
            return true;
        default:
            return false;
        }
    }

private:
    void Repaint() { FrameClearContentLayers(m_frameId, LAYERS_PAINTED); }

    uint32_t StackCount() const {
        // The override wins for every item type. Without one, PvP and unlock slots count as 0 and
        // so show no digits.
        if (m_override != GM_CTL_ITEM_NO_OVERRIDE)
            return m_override;
        return m_itemId && m_type == GM_CTL_ITEM_INVENTORY ? ItemCliGetQuantity(m_itemId) : 0;
    }

    // An override past the largest stack is refused (the caller's number, not ours to trust).
    void SetOverride(uint32_t count) {
        // The sentinel is let through explicitly, because it is how a caller goes back to the
        // item's own quantity.
        if (count > ITEM_STACK_SIZE_MAX && count != GM_CTL_ITEM_NO_OVERRIDE) {
            LogMsg(2, "Item image: stack count override %u refused (at most %u)", count, ITEM_STACK_SIZE_MAX);
            return;
        }
        m_override = count;
        Repaint();
    }

    void SetItem(const GmCtlItemImageItem& item) {
        // An id of 0 is allowed for the other types and empties the slot, but a PvP item must have
        // one because the composite check below calls IconRecord, which requires it.
        if (item.type >= GM_CTL_ITEM_TYPES || (item.type == GM_CTL_ITEM_PVP && !item.itemId))
            ErrAssert("itemId && type < GM_CTL_ITEM_TYPES", __FILE__, __LINE__);
        m_index  = item.index;
        m_itemId = item.itemId;
        m_type   = item.type;
        uint32_t fileId = 0, flags = 0;
        // A composite PvP item without geometry could never pass IconFileAvailable, so its
        // placeholder would poll forever. Dropping the id makes the slot paint as empty and clears
        // its tip.
        if (m_type == GM_CTL_ITEM_PVP && IconRecord(m_itemId, m_type, m_index, &fileId, &flags) &&
            (flags & ITEM_FLAG_COMPOSITE) && !CompositeGetItemGeometry(fileId))
            m_itemId = 0;
        Repaint();
        // The old placeholder polls for the previous item and would also stop Paint from creating
        // one for the new item, since only one child with this code is made. If the new icon is
        // missing as well, the next paint creates a fresh one.
        if (uint32_t pending = FrameGetChild(m_frameId, CHILD_PENDING))
            FrameDestroy(pending);
        RefreshTip();
    }

    // The item's tooltip: none while dimmed or held, cleared without an
    // item, else the tip of the slot's name form with every name flag.
    void RefreshTip() {
        if (m_flags & (GMCTLITEMIMAGE_DIMMED | GMCTLITEMIMAGE_NO_TIP))
            return;
        // An empty slot has no tip procedure, so it takes the same path as a type without one.
        FrameProc proc = m_itemId ? GmTipItemVariantProc(m_type) : nullptr;
        if (!proc) {
            FrameClearTooltip(m_frameId);
            return;
        }
        const GmTipItemCreate tip = {m_itemId, TIP_NAME_FLAGS};
        FrameSetTooltip(m_frameId, TIP_STYLES, proc, &tip, sizeof(tip));
        const bool below = (m_flags & GMCTLITEMIMAGE_TIP_BELOW) != 0;
        FrameSetTooltipStyle(m_frameId, below ? 10 : 12, below ? 5 : 3, FramePoint{0, 0});
    }

    uint32_t ItemFlags() const {
        uint32_t fileId = 0, flags = 0;
        // Flags of 0 mean the plain white frame, so unlocks and items without a record get no
        // rarity tint.
        if (m_type == GM_CTL_ITEM_UNLOCK || !IconRecord(m_itemId, m_type, m_index, &fileId, &flags))
            return 0;
        return flags;
    }

    // Runs on each paint of a filled slot instead of caching, so an icon whose file arrived since
    // the last paint is picked up without further bookkeeping. The old material is closed first
    // and the member cleared, so the early returns leave null and not a closed handle.
    void BuildIcon() {
        HandleCloseSafe(m_icon);
        m_icon = nullptr;
        if (m_flags & GMCTLITEMIMAGE_SPECIAL_ICON)
            return;
        HGrTexture texture = m_type == GM_CTL_ITEM_INVENTORY ? UiIconGetItemTexture(m_itemId)
                             : m_type == GM_CTL_ITEM_PVP     ? UiIconGetPvpItemTexture(m_index, 0)
                                                             : UiIconGetUnlockTexture(m_index);
        if (!texture)
            return;
        const uint32_t texOp = ICON_TEX_OP, layerFlags = ICON_LAYER_FLAGS;
        m_icon = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, ICON_MATERIAL_FLAGS, 0);
        // The texture handle was needed just to build the material; m_icon is the one handle kept.
        HandleClose(texture);
    }

    void Paint(const FramePaintMsg* paint) {
        // Decides once whether the slot is filled. IconRecord asserts on a zero id or a bad type,
        // so the calls below that reach it depend on this test.
        bool item = m_itemId != 0 && m_type < GM_CTL_ITEM_TYPES;
        // Must come before PaintIcon, which draws m_icon, and before the placeholder's create,
        // which passes it on.
        if (item)
            BuildIcon();
        float pos[2];
        // Either flag alone hides the frame background; the overlay is still drawn.
        if (!(m_flags & (GMCTLITEMIMAGE_HIDE_FRAME_A | GMCTLITEMIMAGE_HIDE_FRAME_B))) {
            uint32_t cell = GmCtlItemImageFrameCell(m_flags);
            CellOrigin(cell, 52, 64, 128, 0.5f, pos);
            HGrModel model = nullptr;
            AddQuad(m_frameId, paint, QUAD_FRAME, pos, 0, 1, &model);
            if (model) {
                uint32_t color = WHITE;
                // Rarity tints only the plain frame cell, and only with the preference set. Cells
                // 2 and 3 stay white, so their art shows in its own colours.
                if (cell == 0 && item && PrefGetFlag(PREF_FLAG_SHOW_RARITY))
                    color = GmCtlItemImageRarityColor(ItemFlags());
                GrModelSetColor(model, &color);
                HandleClose(model);
            }
        }
        CellOrigin(GmCtlItemImageOverlayCell(m_flags), 52, 64, 128, 0.5f, pos);
        AddQuad(m_frameId, paint, QUAD_OVERLAY, pos, 0, 4);
        // An empty slot ends here with just its frame and overlay.
        if (!item)
            return;
        PaintIcon(paint);
        const float whole[2] = {0, 0};
        // The two marks share the upper right area, so at most one is drawn and mark B wins when
        // both flags are set.
        if (m_flags & GMCTLITEMIMAGE_MARK_B) {
            AddQuad(m_frameId, paint, QUAD_MARK_B, whole, 0, 5);
        } else if (m_flags & GMCTLITEMIMAGE_MARK_A) {
            CellOrigin(11, 20, 20, 128, 0, pos);
            AddQuad(m_frameId, paint, QUAD_MARK_A, pos, 0, 5);
        }
        int32_t keyCell = GmCtlItemImageKeyCell(m_key);
        if (keyCell >= 0) {
            CellOrigin((uint32_t)keyCell, 24, 24, 128, 0.5f, pos);
            AddQuad(m_frameId, paint, QUAD_KEY, pos, 0, 5);
        }
        if (m_flags & GMCTLITEMIMAGE_STACK) {
            uint32_t digits[4];
            uint32_t count = GmCtlItemImageDigits(StackCount(), digits);
            for (uint32_t slot = 0; slot < count; ++slot) {
                // A digit's value is also its cell number. For a stack of 250 the cells are 2, 5
                // and 0, at x offsets 0, 0.1875 and 0.375.
                CellOrigin(digits[slot], 20, 20, 128, 0, pos);
                AddQuad(m_frameId, paint, QUAD_DIGIT, pos, 0.1875f * (float)slot, 6);
            }
        }
        // Paint may run many times while the file is missing; the child test keeps it to one
        // placeholder. m_icon may be null here, which the placeholder accepts.
        if (!IconFileAvailable(m_itemId, m_type, m_index) && !FrameGetChild(m_frameId, CHILD_PENDING)) {
            PendingCreate create = {m_itemId, m_icon, m_type, m_index};
            uint32_t pending = FrameCreate(m_frameId, PENDING_STYLES, CHILD_PENDING, GmCtlItemImagePendingProc, &create,
                                           nullptr);
            if (pending) {
                FrameSetLayer(pending, 1);
                FrameSetMouseFlags(pending, 0, 0xFFFFFFFF);
            }
        }
    }

    void PaintIcon(const FramePaintMsg* paint) {
        const uint32_t layer = 2;
        if (!Painting(paint, layer))
            return;
        // Dimming also selects another overlay cell; here it lowers the icon to 192 of 255, about
        // three quarters opaque.
        uint8_t  alpha = (m_flags & GMCTLITEMIMAGE_DIMMED) ? 0xC0 : 0xFF;
        HGrModel model = nullptr;
        if (m_flags & GMCTLITEMIMAGE_SPECIAL_ICON) {
            const float whole[2] = {0, 0};
            AddQuad(m_frameId, paint, QUAD_ICON, whole, 0, layer, &model);
        } else if (m_icon) {
            // The same scale as in AddQuad, repeated because a material quad does not go through
            // it. Both must change together, or the icon will no longer line up with its frame.
            float     scale = (paint->frame.top - paint->frame.bottom) * 10 / 9;
            FrameRect rect  = {paint->frame.left, paint->frame.bottom, paint->frame.left + QUAD_ICON.x1 * scale,
                               paint->frame.bottom + QUAD_ICON.y1 * scale};
            const float size[2] = {QUAD_ICON.x1, QUAD_ICON.y1}, offset[2] = {0, 0};
            FrameAddMaterialQuad(m_frameId, rect, m_icon, size, offset, layer, &model);
        }
        if (model) {
            GrModelSetAlpha(model, alpha);
            HandleClose(model);
        }
    }
};

// The placeholder over an icon whose file is not in the archive yet.
HFrameImageList s_pendingImages;

// Watches for one icon file on behalf of the slot that created it. It copies the item's identity
// at create, polls on a timer that it sets again after each miss, and on success fades out and
// notifies its parent once. The image list is shared by all placeholders and lives from ClassInit
// to ClassTerm.
class GmCtlItemImagePending : public CUiCtl {
public:
    static void ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(ART_PENDING, path);
        const uint32_t imgDims[2] = {56, 56}, artDims[2] = {64, 64};
        s_pendingImages = FrameImageListCreateFromArt(0, 7, 410, imgDims, artDims, path, 1);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_pendingImages);
        s_pendingImages = nullptr;
    }

    uint32_t    m_itemId   = 0;
    HGrMaterial m_material = nullptr;
    uint32_t    m_type     = GM_CTL_ITEM_TYPES;
    uint32_t    m_index    = 0;
    bool        m_fading   = false;

    ~GmCtlItemImagePending() override { HandleCloseSafe(m_material); }

    void OnCreate(void* record) override {
        const PendingCreate* create = (const PendingCreate*)CreateParam(record);
        if (!create)
            ErrAssert("m_itemId", __FILE__, __LINE__);
        m_itemId = create->itemId;
        m_type   = create->type;
        m_index  = create->index;
        if (!m_itemId)
            ErrAssert("m_itemId", __FILE__, __LINE__);
        if (m_type >= GM_CTL_ITEM_TYPES)
            ErrAssert("m_type < GM_CTL_ITEM_TYPES", __FILE__, __LINE__);
        // The slot closes its own handle at its next BuildIcon, so the placeholder needs a
        // duplicate, which its destructor closes.
        if (create->material)
            m_material = (HGrMaterial)HandleDuplicate(create->material);
        FrameSetTimer(m_frameId, TIMER_POLL, POLL_SECONDS);
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 1u) && s_pendingImages)
            FrameAddImage(m_frameId, paint->frame, s_pendingImages, 0, 0, nullptr);
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        // Once the fade has begun, a late tick must not start it again or notify the parent twice.
        if (!timer || timer->code != TIMER_POLL || m_fading)
            return;
        if (!IconFileAvailable(m_itemId, m_type, m_index)) {
            FrameSetTimer(m_frameId, TIMER_POLL, POLL_SECONDS);
            return;
        }
        // Set before the parent is notified, since the notification makes the slot repaint.
        m_fading = true;
        FrameFade(m_frameId, 1, 0, FADE_SECONDS, 1);
        FrameNotifyParent(m_frameId, GMCTLITEMIMAGE_NOTIFY_ICON_READY, 0, 0);
    }
};

}  // namespace

// CELL_2 takes precedence over CELL_RAISED when both are set. A result of 0 is the plain frame,
// the one Paint may tint by rarity.
uint32_t GmCtlItemImageFrameCell(uint32_t flags) {
    if (flags & GMCTLITEMIMAGE_CELL_2)
        return 2;
    return (flags & GMCTLITEMIMAGE_CELL_RAISED) ? 3 : 0;
}

// The order differs from the frame's: raised comes first, then dimmed, then OVERLAY_1. A slot that
// is both raised and dimmed gets overlay 3, though its icon is still painted dimmed.
uint32_t GmCtlItemImageOverlayCell(uint32_t flags) {
    if (flags & GMCTLITEMIMAGE_CELL_RAISED)
        return 3;
    if (flags & GMCTLITEMIMAGE_DIMMED)
        return 2;
    return (flags & GMCTLITEMIMAGE_OVERLAY_1) ? 1 : 0;
}

// Two key ranges map to the same cells: 49 to 57 and 96 to 104 both give 0 to 8, and 48 and 95
// both give 9. Keys 32 to 43 follow as cells 10 to 21. Other keys, including the initial 0, give
// -1 and no label is drawn.
int32_t GmCtlItemImageKeyCell(uint32_t key) {
    if (key >= 49 && key <= 57)
        return (int32_t)(key - 49);
    if (key >= 96 && key <= 104)
        return (int32_t)(key - 96);
    if (key == 48 || key == 95)
        return 9;
    if (key >= 32 && key <= 43)
        return (int32_t)(key - 32 + 10);
    return -1;
}

// Writes the digits from the highest down and returns how many. 1205 gives 1, 2, 0, 5, and 12000
// is capped to 9999. The thresholds test the whole number, not the digit, so inner and trailing
// zeros are kept: 10 gives 1, 0.
uint32_t GmCtlItemImageDigits(uint32_t n, uint32_t digits[4]) {
    if (n > STACK_SHOWN_MAX)
        n = STACK_SHOWN_MAX;
    uint32_t count = 0;
    if (n > 999)
        digits[count++] = n / 1000;
    if (n > 99)
        digits[count++] = n / 100 % 10;
    if (n > 9)
        digits[count++] = n / 10 % 10;
    // Tests for more than 1, not more than 0, so a count of 0 or 1 returns no digits and a single
    // item carries no number.
    if (n > 1)
        digits[count++] = n % 10;
    return count;
}

// The first matching test wins, so 0x10 outranks 0x400000, which outranks 0x20000. Bit 0x10000000
// matters only together with 0x10; alone it leaves the frame white.
uint32_t GmCtlItemImageRarityColor(uint32_t itemFlags) {
    if (itemFlags & 0x10)
        return (itemFlags & 0x10000000) ? 0xFFED1C24 : 0xFF00FF00;
    if (itemFlags & 0x400000)
        return 0xFFAF78FF;
    if (itemFlags & 0x20000)
        return 0xFFFFD232;
    return WHITE;
}

uint32_t GmCtlItemImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlItemImage>(hdr, param, result);
}

uint32_t GmCtlItemImagePendingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlItemImagePending>(hdr, param, result);
}
