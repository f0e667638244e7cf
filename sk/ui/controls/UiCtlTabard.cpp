// The tabard control and its shared registry of designs (UiCtlTabard.h).
#include "sk/ui/controls/UiCtlTabard.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Hash.h"
#include "base/rtl/IdMgr.h"
#include "base/rtl/Log.h"
#include "sk/composite/CompositeCape.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {

// Draws guild tabards and shares their materials between controls that show the same design. A
// control turns its cape, owner and styles into a description and registers it, and the registry
// returns the id of a matching entry or of a new one and counts the reference. Painting asks for
// the material by id, which builds it on first use; releasing the last reference destroys the
// entry and its material. An id of 0 means that a control shows nothing. The registry takes no
// lock, so its callers must stay on one thread.
constexpr uint32_t TABARD_LAYER          = 5;
constexpr uint32_t TABARD_LAYER_FLAG     = 1u << TABARD_LAYER;
constexpr uint32_t TABARD_MATERIAL_FLAGS = 992;
constexpr uint32_t TABARD_OVERLAY_FLAGS  = 16;
// The two-pass material: frame-buffer ops (S x Sa + D x (1 - Sa), then
// 2 x S x D) and a stage that takes its texture's colour and alpha.
constexpr uint32_t STAGE_TEXTURE_ARGS  = 0x3;
constexpr uint32_t DESC_WORDS            = sizeof(TabardDesc) / 4;

// The lookup key only borrows the description, which must stay alive during the call. The hash
// covers the raw bytes, so a field left unset would keep two equal designs from sharing an entry.
struct TabardKey {
    const TabardDesc* desc;
    uint32_t          GetHash() const { return HashKeyFromBytes(desc, sizeof(TabardDesc)); }
};

// Compares all words of the two descriptions, in step with the hash, which also reads the whole
// struct. Any new field in TabardDesc therefore takes part in deciding which designs are shared.
bool SameDesc(const TabardDesc& a, const TabardDesc& b) {
    uint32_t wa[DESC_WORDS], wb[DESC_WORDS];
    memcpy(wa, &a, sizeof wa);
    memcpy(wb, &b, sizeof wb);
    for (uint32_t i = 0; i < DESC_WORDS; ++i)
        if (wa[i] != wb[i])
            return false;
    return true;
}

// One shared design. The entry owns its material, which stays null until it is first asked for,
// and lives as long as m_refCount is above zero.
struct TabardEntry {
    TabardDesc                desc;
    THashLink<TabardEntry>    link;
    uint32_t                  m_refCount = 0;
    HGrMaterial               material   = nullptr;
    uint32_t                  id         = 0;
    bool operator==(const TabardKey& key) const { return SameDesc(desc, *key.desc); }
};

class CTabardRegistry {
public:
    CTabardRegistry() : m_table(HASH_OFFSET(TabardEntry, link)) {}

    // Each call adds one reference, for a found entry as well as a new one, and must be matched by
    // one Release. The entry keeps its own copy of the description, so the caller's may go away
    // afterwards.
    uint32_t Register(const TabardDesc& desc) {
        TabardEntry* entry = m_table.Find(TabardKey{&desc});
        if (!entry) {
            entry       = new TabardEntry();
            entry->desc = desc;
            m_table.Add(entry, TabardKey{&desc}.GetHash());
            entry->id = m_idMgr.Add(entry);
        }
        ++entry->m_refCount;
        return entry->id;
    }
    // The id must still hold a reference. With two controls on one design the count is 2: the
    // first release leaves 1 and returns, the second reaches 0 and frees the entry. The id is
    // removed before the delete so that it cannot lead to freed memory.
    void Release(uint32_t tabardId) {
        TabardEntry* entry = m_idMgr.Lookup(tabardId);
        ASSERT(entry && entry->m_refCount);
        if (--entry->m_refCount)
            return;
        m_idMgr.Remove(tabardId);
        HandleCloseSafe(entry->material);
        delete entry;  // leaves the table by its links
    }
    TabardEntry* Get(uint32_t tabardId) const {
        return m_idMgr.Validate(tabardId) ? m_idMgr.Lookup(tabardId) : nullptr;
    }
    // The registry keeps ownership of the returned handle, so callers do not close it. A failed
    // build leaves the material null, and the next request tries again.
    HGrMaterial Material(uint32_t tabardId) {
        ASSERT(tabardId);
        ASSERT(m_idMgr.Validate(tabardId));
        TabardEntry* entry = m_idMgr.Lookup(tabardId);
        if (!entry->material)
            entry->material = Build(entry->desc);
        return entry->material;
    }

private:
    // Composes the cape texture and wraps it in a material, or returns null when there is no
    // texture. The local texture handles are closed once the material has been made, on the
    // overlay path as well.
    static HGrMaterial Build(const TabardDesc& desc) {
        const bool  noCape = (desc.flags & TABARD_FLAG_NO_CAPE) != 0;
        GuildTabard cape;
        memcpy(&cape, desc.cape, sizeof(cape));
        HGrTexture texture =
            CompositeCreateTabardTexture(noCape ? nullptr : &cape, desc.owner, !(desc.flags & TABARD_FLAG_NO_BORDER));
        if (!texture) {
            LogMsg(1, "tabard: no texture for the cape of owner %u", desc.owner);
            return nullptr;
        }
        HGrMaterial material = nullptr;
        if (desc.flags & TABARD_FLAG_OVERLAY) {
            if (HGrTexture overlay = CompositeLoadTabardOverlay(TABARD_OVERLAY_FLAGS)) {
                material = TwoPassMaterial(texture, overlay);
                HandleClose(overlay);
            }
        }
        // Reached with null when no overlay was asked for, when it did not load or when the device
        // refused two passes; the tabard is then drawn from the cape texture alone.
        if (!material) {
            const uint32_t op = GR_TEXOP_BLEND;
            material          = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, TABARD_MATERIAL_FLAGS, 0);
        }
        HandleClose(texture);
        return material;
    }
    // The cape blended over what lies below, then the overlay over the cape,
    // modulated twice; null when the device cannot draw it.
    static HGrMaterial TwoPassMaterial(HGrTexture cape, HGrTexture overlay) {
        // The second pass doubles the product, so an overlay value of 0.5 leaves the cape's colour
        // unchanged, 0.25 halves it and 1 doubles it up to the limit.
        const uint32_t   bufferOps[2]   = {GR_TEXOP_BLEND, GR_TEXOP_MODULATE_2X};
        const uint32_t   stageCounts[2] = {1, 1};
        const uint32_t   args[2]        = {STAGE_TEXTURE_ARGS, STAGE_TEXTURE_ARGS};
        const HGrTexture textures[2]    = {cape, overlay};
        const uint32_t   ops[2]         = {GR_TEXOP_LOAD, GR_TEXOP_LOAD};
        HGrMaterial      material = GrMaterialCreatePasses(2, bufferOps, stageCounts, 2, args, textures, ops, ops,
                                                           nullptr, nullptr, nullptr, TABARD_MATERIAL_FLAGS, 0);
        if (material && !GrDeviceValidateMaterial(nullptr, material)) {
            LogMsg(2, "tabard: the device does not take the overlay pass; one texture is drawn");
            HandleClose(material);
            material = nullptr;
        }
        return material;
    }

    THashTable<TabardEntry, TabardKey> m_table;
    TIdMgr<TabardEntry>                m_idMgr;
};

CTabardRegistry s_registry;

class CTabardCtl : public CUiCtl {
public:
    // The own-guild style takes precedence and the create parameter is then not read. Registering
    // for the guild message keeps the tabard current; without that style a null parameter leaves
    // the control empty until a show message arrives.
    void OnCreate(void* record) override {
        if (FrameTestStyles(m_frameId, TABARDCTL_STYLE_OWN_GUILD)) {
            FrameRegisterMsg(m_frameId, UI_MSG_GUILD_UPDATED);
            ShowOwnGuild();
        } else if (const TabardCtlShowMsg* show = (const TabardCtlShowMsg*)CreateParam(record)) {
            Show(*show);
        }
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
    }
    void OnDestroy() override {
        if (m_tabardId)
            TabardRelease(m_tabardId);
        // Clearing the id keeps a later paint or Show from using or releasing the reference again.
        m_tabardId = 0;
    }
    // Replaces the base's answer with the largest 1:2 size that fits the offer and the maximum
    // width. An offer of 100 x 150, with a maximum of at least 100, first gives 100 x 200; that is
    // too high, so it becomes 75 x 150.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        PassOn();
        if (!measure || !measure->wanted)
            return;
        float width  = measure->width < TABARDCTL_MAX_WIDTH ? measure->width : TABARDCTL_MAX_WIDTH;
        float height = width * 2;
        if (height > measure->height) {
            height = measure->height;
            width  = height / 2;
        }
        *measure->wanted = {width, height};
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & TABARD_LAYER_FLAG) || !m_tabardId)
            return;
        HGrMaterial material = TabardMaterial(m_tabardId);
        if (!material)
            return;
        // The layer is drawn from the content rectangle's corner.
        const FrameRect& c    = paint->content;
        const FrameRect  quad = TabardQuad(c.right - c.left, c.top - c.bottom);
        const float size[2] = {1, -1}, offset[2] = {0, 1};  // upside down: the texture's rows run top down
        FrameAddMaterialQuad(m_frameId, quad, material, size, offset, TABARD_LAYER, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CTabardCtl* self = static_cast<CTabardCtl*>(ctl);
        switch (hdr->msgId) {
        case TABARDCTL_MSG_SHOW:
            // A null parameter changes nothing, yet the message still counts as handled.
            if (param)
                self->Show(*(const TabardCtlShowMsg*)param);
            break;
        case UI_MSG_GUILD_UPDATED:
            if (FrameTestStyles(self->m_frameId, TABARDCTL_STYLE_OWN_GUILD))
                self->ShowOwnGuild();
            break;
        default:
            return false;
        }
        *answer = 0;
        return true;
    }

    uint32_t m_tabardId = 0;

private:
    void ShowOwnGuild() {
        // When there is no cape to read, the design already shown stays in place.
        if (const GuildTabard* cape = GuildCliGetGuildCape(0))
            Show({0, cape});
    }
    void Show(const TabardCtlShowMsg& show) {
        // Starting from zeros gives unused fields fixed values, which the byte-wise hash and
        // comparison need to find equal designs.
        TabardDesc desc = {};
        desc.owner      = show.owner;
        if (show.cape)
            memcpy(desc.cape, show.cape, TABARD_CAPE_BYTES);
        else
            desc.flags |= TABARD_FLAG_NO_CAPE;
        if (FrameTestStyles(m_frameId, TABARDCTL_STYLE_NO_BORDER))
            desc.flags |= TABARD_FLAG_NO_BORDER;
        if (FrameTestStyles(m_frameId, TABARDCTL_STYLE_OVERLAY))
            desc.flags |= TABARD_FLAG_OVERLAY;
        // The new design is registered before the old one is released. If both are the same, the
        // count goes from 1 to 2 and back to 1 and the material survives; the other order would
        // destroy it and build it again.
        uint32_t id = TabardRegister(desc);
        if (m_tabardId)
            TabardRelease(m_tabardId);
        m_tabardId = id;
        FrameClearContent(m_frameId);
    }
};

}  // namespace

// Show copies the cape into the description and Build copies it back out, so both copies rely on
// the sizes being equal.
static_assert(sizeof(GuildTabard) == TABARD_CAPE_BYTES, "a cape design fills the description");

uint32_t TabardRegister(const TabardDesc& desc) { return s_registry.Register(desc); }
void     TabardRelease(uint32_t tabardId) { s_registry.Release(tabardId); }
uint32_t TabardRefCount(uint32_t tabardId) {
    const TabardEntry* entry = s_registry.Get(tabardId);
    return entry ? entry->m_refCount : 0;
}
HGrMaterial TabardMaterial(uint32_t tabardId) {
    // The id is checked first, so an unknown one gives null here instead of reaching the
    // assertions in Material.
    return s_registry.Get(tabardId) ? s_registry.Material(tabardId) : nullptr;
}

// Fits a centred quad, half as wide as it is high, into the given area. 100 x 100 has the ratio 1,
// so the width shrinks to 50 and the quad is {25, 0, 75, 100}; 60 x 200 has 0.3, so the height
// becomes 120 and the quad is {0, 40, 60, 160}. An empty or negative area returns early, which
// also avoids dividing by zero.
FrameRect TabardQuad(float width, float height) {
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    const float r = width / height;
    float       w = width, h = height;
    if (r > 0.5f)
        w = width * (0.5f / r);
    else
        h = height * (2 * r);
    const float x = (width - w) / 2, y = (height - h) / 2;
    return {x, y, x + w, y + h};
}

uint32_t TabardCtlProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CTabardCtl>(hdr, param, result);
}

// Gives 0 when the frame has no tabard control or shows nothing. No reference is added, so the id
// is good only while the control or another holder keeps the design registered.
uint32_t TabardCtlGetTabardId(uint32_t frameId) {
    const CTabardCtl* ctl = UiCtlFind<CTabardCtl>(frameId);
    return ctl ? ctl->m_tabardId : 0;
}
